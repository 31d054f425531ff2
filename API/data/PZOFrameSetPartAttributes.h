// Display attributes of one part: visibility, draw style, lighting, material, texture, fringe,
// contour and vector switches, the result points to label and an extra transformation.
//
// The metadata keeps one record per part as the part's default look; a frame set keeps one per
// part slot and hears of every change through the record's setters (by property ID). Setters
// are addressed by property ID through one table of fields, so the property group, the
// commands and the dialogs all go through the same compare-store-report step.
// Cost: a few hundred bytes a record, plus a counted reference to a shared texture image; a
// setter is one table look-up (a short linear scan over about 70 entries).
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOColor.h"
#include "API/core/PZOObject.h"

class PZRGBImage;
class PZFrameSet;
class PZFrameSetPartAttributes;
class PZDataManager;
class PZPropertyValue;
class PZPropertyGroup;
class PZPropertyGroupAPI;

// Who owns a record, as written into context entry 1 of its property group.
enum PZPartAttributesOwnerKind
{
    PZ_PA_OWNER_PART = 0,
    PZ_PA_OWNER_ISO_SURFACE = 1,
    PZ_PA_OWNER_CUT_PLANE = 2,
    PZ_PA_OWNER_CUT_SURFACE = 3,
};

// One of 16 built-in part colours (index modulo 16; a negative index gives the first).
struct PZDefaultColor
{
    PZubyte r, g, b;
};
PZDefaultColor PZGetDefaultColor(int index);
// Keeps a copy of 16 floats in storage (allocated on first use), or frees it for null; false,
// reported for the location, when it cannot be allocated.
bool PZStoreMatrix(float*& storage, const float* matrix, const char* location);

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

    // Ambient and diffuse of both sides (each side reported as its own colour properties).
    void SetFrontAndBackColor(const float* rgb);
    void SetFrontColor(const float* rgb);
    void SetBackColor(const float* rgb);
    // Made into a GL material, applied and set from one by the drawing layer
    // (drawing/PZOPartMaterial.h).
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
    // --- shrunken elements, mesh, outline and contour lines ---
    // Letters on the contour levels: set by the display commands, no property number of its own.
    bool contourLetterLabels = false;
    void SetContourLetterLabels(bool on) { contourLetterLabels = on; }
    // --- numeric values and element results ---
    // One label at the face centre when a face's element-node values are all equal: set by the
    // display commands, no property number of its own.
    bool mergeEqualElementNodeValues = false;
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

    // A sorted copy of the list (null: every point labelled); false when it cannot be copied.
    bool SetResultPoints(const PZIntArray* points);
    bool IsResultPointHidden(int n) const;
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
    // What a record asks of the frame set it is attached to. Frame sets live above the data
    // model, so their layer registers the answers; without them a change goes unreported and
    // no texture image is found by name.
    struct FrameSetHooks
    {
        void (*changed)(PZFrameSet& frameSet, int propertyID) = nullptr;
        PZDataManager* (*dataManager)(const PZFrameSet& frameSet) = nullptr;
    };
    static void SetFrameSetHooks(const FrameSetHooks& hooks);

    // A copy of the 16 floats, or none for null; false after an allocation failure.
    bool SetTransformationMatrix(const float* matrix);
    // Fills the stored matrix (true) or the identity (false when there is none).
    bool GetTransformationMatrix(float* matrix) const;

    // Takes a reference to the image (or none), releasing the previous one; a change reports
    // the texture image name.
    bool SetTextureImage(PZRGBImage* image);
    PZRGBImage* GetTextureImage() const { return m_texture.image; }

    // The field setters, addressed by property ID: each compares with the stored value and, when
    // it differs, stores it, reports the ID to the frame set and answers true; an equal value
    // gives false (material colours answer true either way). Material setters count in the
    // material's change counter. The tile factor is stored only when above 0 but reported
    // anyway; the wrap mode takes 10497 or 10496 through SetInt and repeat (true) or clamp
    // through SetBool. False for an ID of another type.
    bool SetBool(int propertyID, bool value);
    bool SetInt(int propertyID, int value);
    bool SetFloat(int propertyID, float value);
    bool SetColor(int propertyID, const PZColorByte& value);   // material colours divided by 255
    bool SetMaterialColor(int propertyID, const float* rgb);   // material colours only
    bool SetModelScale(const float* scale);
    // The coordinate box reports both its corners, the image scale both its factors.
    bool SetCoordBox(const float* min, const float* max);
    bool SetImageScale(float i, float j);
    bool IsTextureTiled() const { return m_texture.wrapMode == 10497; }

    // One property value by its ID; IDs without a single field (16111, 16112, 16114, 16115) and
    // unknown IDs set the not-handled flag and answer false. The texture image is looked up by
    // name in the image manager of the frame set's data manager and set only when found.
    bool ApplyProperty(const PZPropertyValue& property, bool* notHandled = nullptr);
    // The field's value with the property's type; false for 16056, 16111, 16112, 16114, 16115
    // and unknown IDs.
    bool GetProperty(int propertyID, PZPropertyValue& property) const;
    // Applies every property, then the coordinate box and image scale (each half falling back to
    // the current value).
    bool ApplyPropertyGroup(const PZPropertyGroup& group);
    // Class 119 with context (frame set ID, owner kind, FEM model ID, part ID).
    bool GetPropertyGroup(PZPropertyGroupAPI& group, int frameSetID, int ownerKind) const;

    // Tells the frame set (when attached) which property changed.
    void ReportChange(int propertyID);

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
    static FrameSetHooks s_frameSetHooks;
};
