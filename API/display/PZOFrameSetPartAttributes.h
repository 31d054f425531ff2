// Display attributes of one part: visibility, draw style, lighting, material, texture, fringe,
// contour and vector switches, the result points to label and an extra transformation.
//
// This is the record itself with its defaults, identifiers, matrix and copy; the metadata keeps
// one per part as the part's default look, and drawing reads the texture fields. Setters with
// change reports and property access come with the frame sets. Cost: a few hundred bytes a
// record, plus a counted reference to a shared texture image.
#pragma once

#include "core/PZOArray.h"
#include "core/PZOObject.h"

class PZRGBImage;
class PZFrameSet;
class PZFrameSetPartAttributes;

// One of 16 built-in part colours (index modulo 16; a negative index gives the first).
struct PZDefaultColor
{
    PZubyte r, g, b;
};
PZDefaultColor PZGetDefaultColor(int index);

struct PZPartGeneralAttributes
{
    bool visible = true;
    int drawStyle = 0;   // 0 surface, 1 lines, 2 points, 3 outline, 4 hidden lines, 5 hidden, 6 none
    bool displacements = false;
    bool transformations = true;
    bool smooth = false;
    bool mesh = false;
    bool drawNormals = false;
    bool showReferencedNodesOnly = true;
    int nodeLabelType = 0;
    int elementLabelType = 0;
    bool outlineMesh = false;
    bool outlineMeshPartColor = true;
    bool transparent = false;
    bool lighting = true;
    int pointSize = 1;
    int lineWidth = 1;
    int polygonLineWidth = 1;
    int polygonPointSize = 1;
    int polygonStipple = 99;
    int lineStipple = 0;
    int meshLineWidth = 1;
    bool shrunkenElements = false;
    float shrinkFactor = 0.3f;
    bool shrunkenIncludeAll = false;
    bool expandElements = true;
    float eccentricityScale = 1.0f;
    bool highlight = false;
    bool backfaceCulling = false;
    bool visualPriority = false;
    float minVisibleDistance = 3.4028235e38f;
    float maxVisibleDistance = 3.4028235e38f;
    bool pixelSizeCulling = true;
    PZFrameSetPartAttributes* owner = nullptr;
};

struct PZPartMaterialAttributes
{
    float ambientFront[3] = {}, ambientBack[3] = {};
    float diffuseFront[3] = {}, diffuseBack[3] = {};
    float specularFront[3] = {}, specularBack[3] = {};
    float emissiveFront[3] = {}, emissiveBack[3] = {};
    PZubyte shininessFront = 0, shininessBack = 0;
    PZubyte alphaFront = 0, alphaBack = 0;
    bool differentFrontAndBack = false;
    int changeCount = 0;
    PZFrameSetPartAttributes* owner = nullptr;
};

struct PZPartTextureAttributes
{
    bool enableTextureMapping = false;
    bool environmentMapping = false;
    bool decal = true;
    bool filterNearest = false;
    int wrapMode = 10497;   // repeat; 10496 clamp
    float tileFactor = 4.0f;
    PZRGBImage* image = nullptr;   // counted reference
    int texturePlane = 4;          // 0 XY, 1 XZ, 2 YZ, 3 auto, 4 nearest
    bool keepTextureAspect = false;
    float modelScale[3] = {1.0f, 1.0f, 1.0f};
    bool autoModelScale = true;
    bool coordBoxValid = true;
    float coordBoxMin[3] = {0.0f, 0.0f, 0.0f};
    float coordBoxMax[3] = {1.0f, 1.0f, 1.0f};
    bool autoCoordBox = true;
    float imageScale[2] = {1.0f, 1.0f};
    bool autoImageScale = true;
    PZFrameSetPartAttributes* owner = nullptr;
};

struct PZPartResultAttributes
{
    bool drawFringeColors = false;
    int fringesType = 3;
    bool drawNumericValues = false;
    bool numericFringeColors = false;
    bool numericValueOption = false;
    bool contourLines = false;
    int contourMappingType = 3;
    bool contourColorByScalar = false;
    int contourLineWidth = 1;
    PZubyte contourSingleColor[3] = {255, 255, 255};
    bool contourColorFlag = false;
    PZubyte allUndefinedColor[3] = {150, 150, 150};
    PZFrameSetPartAttributes* owner = nullptr;
};

struct PZPartVectorAttributes
{
    bool drawVectors = false;
    bool drawArrowHeads = true;
    bool vectorsNodeAverage = false;
    PZFrameSetPartAttributes* owner = nullptr;
};

struct PZPartResultPointAttributes
{
    PZubyte enable = 0;
    float ranges[3][2] = {{-1e30f, 1e30f}, {-1e30f, 1e30f}, {0.0f, 0.0f}};
    PZIntArray* resultPoints = nullptr;   // owned, ascending; null means all points
    PZFrameSetPartAttributes* owner = nullptr;
};

class PZFrameSetPartAttributes : public PZObject
{
public:
    PZFrameSetPartAttributes();
    PZFrameSetPartAttributes(const PZFrameSetPartAttributes&) = delete;
    PZFrameSetPartAttributes& operator=(const PZFrameSetPartAttributes&) = delete;
    ~PZFrameSetPartAttributes() override;

    // IDs, the general, material, texture, fringe and vector records (the texture image shared)
    // and the matrix; not the result points, and nothing is reported. False when the matrix
    // could not be copied (this record then has none).
    virtual bool Copy(const PZFrameSetPartAttributes& other);
    // Every default; the front ambient and diffuse colour is the default colour of the index.
    virtual void SetDefaults(int colorIndex);

    void SetIDs(int partID, int femModelID);
    void GetIDs(int* partID, int* femModelID) const;
    void SetFrameSet(PZFrameSet* frameSet) { m_frameSet = frameSet; }
    PZFrameSet* GetFrameSet() const { return m_frameSet; }

    // A copy of the 16 floats, or none for null; false after an allocation failure.
    bool SetTransformationMatrix(const float* matrix);
    // Fills the stored matrix (true) or the identity (false when there is none).
    bool GetTransformationMatrix(float* matrix) const;

    // Takes a reference to the image (or none), releasing the previous one.
    void SetTextureImage(PZRGBImage* image);
    PZRGBImage* GetTextureImage() const { return m_texture.image; }

    PZPartGeneralAttributes m_general;
    PZPartMaterialAttributes m_material;
    PZPartTextureAttributes m_texture;
    PZPartResultAttributes m_fringe;
    PZPartVectorAttributes m_vector;
    PZPartResultPointAttributes m_resultPoints;

private:
    int m_partID = -1;
    int m_femModelID = -1;
    float* m_matrix = nullptr;
    PZFrameSet* m_frameSet = nullptr;
};
