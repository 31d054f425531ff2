// Vector settings: how one vector result is shown within one frame set: drawn or not, as lines
// with flat heads or as lit glyphs, arrow type and size, line width, colouring, a fixed or an
// automatic scale (relative to the model's extent), filtering and clamping by length, null
// vectors, thinning, a display offset and local coordinates. Plain data with change-reporting
// setters, the automatic-scale computation and the conversion to and from a property group of
// class 109 (untrusted when it comes from a file: float and vector values that are not finite
// keep the current ones; thinning is computed in 64 bits so no skip overflows).
// Cost: a few dozen bytes; every operation is O(1) or linear in the group's properties.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOVector.h"

#include <cstdint>

struct PZBoundingBox;
class PZPropertyGroup;
class PZPropertyGroupAPI;

class PZVectorSettings : public PZObject
{
public:
    PZVectorSettings();

    PZIntPair GetResultID() const { return m_resultID; }
    bool SetResultID(const PZIntPair& id);

    bool GetShowVectors() const { return m_showVectors; }
    int GetDrawMode() const { return m_drawMode; }   // 0 lines with flat heads, 1 glyphs
    bool GetLocalCoords() const { return m_localCoords; }
    int GetVectorType() const { return m_vectorType; }
    float GetArrowSize() const { return m_arrowSize; }
    int GetLineWidth() const { return m_lineWidth; }
    int GetColorMode() const { return m_colorMode; }   // 0 one colour, 1 by the scalar colours
    PZColorByte GetVectorColor() const { return m_vectorColor; }
    bool GetShowOnlyRefNodes() const { return m_showOnlyRefNodes; }
    float GetNullVectorThreshold() const { return m_nullVectorThreshold; }
    bool GetNullVectorPoints() const { return m_nullVectorPoints; }
    int GetNullVectorPointSize() const { return m_nullVectorPointSize; }
    bool GetAutomaticScale() const { return m_automaticScale; }
    float GetMaxVectorModelExtRatio() const { return m_maxVectorModelExtRatio; }
    float GetAutomaticScaleFactor() const { return m_automaticScaleFactor; }
    float GetVectorScaleFactor() const { return m_vectorScaleFactor; }
    PZVector GetDisplayOffsetVector() const { return m_displayOffset; }
    bool GetClamp() const { return m_clamp; }
    PZFloatRange GetClampRange() const { return m_clampRange; }
    bool GetFilter() const { return m_filter; }
    PZFloatRange GetVisibleRange() const { return m_visibleRange; }
    int GetDrawSkipBy() const { return m_drawSkipBy; }
    int GetDrawStartOffset() const { return m_drawStartOffset; }

    // Each answers true when the value changed. Arrow size and null threshold compare with
    // PZFloatEqual, ranges and the offset end by end (component by component), the rest exactly.
    bool SetShowVectors(bool on);
    bool SetDrawMode(int mode);
    void SetLocalCoords(bool on) { m_localCoords = on; }
    bool SetVectorType(int type);
    bool SetArrowSize(float size);
    bool SetLineWidth(int width);
    bool SetColorMode(int mode);
    bool SetVectorColor(const PZColorByte& color);
    bool SetShowOnlyRefNodes(bool on);
    bool SetNullVectorThreshold(float threshold);
    bool SetNullVectorPoints(bool on);
    bool SetNullVectorPointSize(int size);
    bool SetAutomaticScale(bool on);
    // A negative ratio is refused. Otherwise the automatic factor follows the ratio (divided by
    // the old one unless that is 0, multiplied by the new one) and the answer is true.
    bool SetMaxVectorModelExtRatio(float ratio);
    bool SetVectorScaleFactor(float factor);
    bool SetDisplayOffsetVector(const PZVector& offset);
    bool SetClamp(bool on);
    bool SetClampRange(float min, float max);
    bool SetClampRange(const PZFloatRange& range) { return SetClampRange(range.min, range.max); }
    bool SetFilter(bool on);
    bool SetVisibleRange(float min, float max);
    bool SetVisibleRange(const PZFloatRange& range) { return SetVisibleRange(range.min, range.max); }
    void SetDrawSkipBy(int skip) { m_drawSkipBy = skip; }
    void SetDrawStartOffset(int offset) { m_drawStartOffset = offset; }

    // Factor = largest box edge x ratio / longest length; 1 when either is not positive.
    bool ComputeAutomaticScaleFactor(const PZBoundingBox& box, float longestLength);

    // How painters use the values: the scale of a part's vectors (partScale: the part vector
    // result's own scale), the null threshold for the drawer, and the thinning loop
    // for (i = GetDrawFirst(); i < n; i += GetDrawStep()). The step is 64-bit: skip + 1 never
    // overflows, so the largest skip draws the first vector only.
    float GetEffectiveScale(float partScale) const;
    float GetNullThreshold(float sceneSize) const { return m_nullVectorThreshold * sceneSize; }
    int64_t GetDrawStep() const { return m_drawSkipBy < 0 ? 1 : int64_t(m_drawSkipBy) + 1; }
    int GetDrawFirst() const { return m_drawStartOffset < 0 ? 0 : m_drawStartOffset; }

    bool ApplyProperties(const PZPropertyGroup& group);
    bool GetProperties(PZPropertyGroupAPI& group, int frameSetID) const;

private:
    PZIntPair m_resultID = PZIntPair(-1, -1);
    bool m_showVectors = true;
    int m_drawMode = 0;
    bool m_localCoords = true;
    int m_vectorType = 1;
    float m_arrowSize = 1.0f;
    int m_lineWidth = 1;
    int m_colorMode = 0;
    PZColorByte m_vectorColor = PZColorByte(255, 255, 255);
    bool m_showOnlyRefNodes = true;
    float m_nullVectorThreshold = 0.003f;
    bool m_nullVectorPoints = false;
    int m_nullVectorPointSize = 2;
    bool m_automaticScale = true;
    float m_maxVectorModelExtRatio = 0.2f;
    float m_automaticScaleFactor = 1.0f;
    float m_vectorScaleFactor = 1.0f;
    PZVector m_displayOffset = PZVector(0, 0, 0);
    bool m_clamp = false;
    PZFloatRange m_clampRange = PZFloatRange(0.0f, 0.0f);
    bool m_filter = false;
    PZFloatRange m_visibleRange = PZFloatRange(0.0f, 0.0f);
    int m_drawSkipBy = 0;
    int m_drawStartOffset = 0;
};
