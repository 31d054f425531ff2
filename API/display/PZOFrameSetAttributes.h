// Settings of a whole frame set: outline and smooth-normal angles, the undeformed model and the
// bounding box display, label limits, part highlighting, culling by size, the complement mesh
// and the legend layout. A plain record embedded in every frame set; readers use its fields
// directly and whoever changes one marks the frame set. Cost: about 50 bytes.
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOTypes.h"

class PZFrameSetAttributes : public PZObject
{
public:
    PZFrameSetAttributes() { SetClassName("PZFrameSetAttributes"); }

    void SetOutlineCreaseAngle(float radians) { m_outlineCreaseAngle = radians; }
    float GetOutlineCreaseAngle() const { return m_outlineCreaseAngle; }
    void SetNormalEdgeThreshold(float radians) { m_normalEdgeThreshold = radians; }
    float GetNormalEdgeThreshold() const { return m_normalEdgeThreshold; }

    float m_outlineCreaseAngle = 1.0471976f;    // 60 degrees
    float m_normalEdgeThreshold = 1.0471976f;   // 60 degrees
    bool m_showUndeformedModel = false;
    PZubyte m_undeformedColor[3] = {0, 0, 255};
    bool m_showBoundingBox = false;
    bool m_showBoundingBoxAnnotations = true;
    PZubyte m_boundingBoxColor[3] = {255, 255, 255};
    int m_maxNumLabelsToDraw = 233;
    int m_maxNumLabelsToSort = 1000;
    int m_partHighlightMode = 1;   // 0 none, 1 box, 2 outline in text colour, 3 outline in part colour
    int m_minNumPixelsPartCull = 20;
    bool m_showComplementMesh = false;
    int m_minNumLegendRows = 1;
    bool m_legendsLeftSideOnly = false;
};
