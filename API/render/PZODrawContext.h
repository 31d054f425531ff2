// The draw context: the one object through which a view's drawing code talks to OpenGL state.
//
// It caches every switch and value it sets (a repeated request issues no OpenGL call), the
// viewport, the projection and the model-view matrix with its inverse, and derives eye position,
// view direction and pixel scales from them; switches into and out of 2D overlay drawing (nested
// Begin/End pairs each restore their own level); generates texture coordinates; draws text with
// its ten bitmap fonts; queues labels in its label drawer; and owns every OpenGL object a view
// makes on its render context (display lists, textures, buffer objects, shader programs, the
// flipbook), releasing them with that context current before it is detached or replaced.
// Every OpenGL call of the cache and the immediate-mode helpers goes through the drawing seam.
// Cost: a state request is one byte or int comparison; matrices are read back once per change;
// the records hold one name per display list or texture the frame sets compile.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOColor.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOPlane.h"
#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOVector.h"
#include "API/render/PZODisplayLists.h"

#include <vector>

class PZBitmapFont;
class PZContextObject;
class PZFlipbookAnimation;
class PZFrameSetCtxObj;
class PZGeometricArrays;
class PZLabel;
class PZLabelDrawer;
class PZPartitionerPlanes;
class PZRenderContext;
class PZShaderProgramINPArray;
class PZVectorArray;

class PZDrawContext : public PZObject
{
public:
    static constexpr int kNumFonts = 10;

    PZDrawContext();
    ~PZDrawContext() override;
    PZDrawContext(const PZDrawContext&) = delete;
    PZDrawContext& operator=(const PZDrawContext&) = delete;

    // --- render context and cache control ---
    PZRenderContext* GetRenderContext() const { return m_renderContext; }
    bool MakeCurrent();
    bool IsCurrent() const;
    // Detaches the old context (releasing its objects), attaches the new one; answers the old
    // one, which the caller owns. Null only detaches.
    PZRenderContext* SetRenderContext(PZRenderContext* context);
    // Releases every object of the attached context with it current and detaches it.
    PZRenderContext* ReleaseRenderContext();
    void ResetStateCache(bool invalid);
    // Forgets only the cached switches, sizes, stipples and texture state (what outside OpenGL
    // code may change behind the cache); viewport, projection and model-view stay known.
    void ResetSwitchCache();
    void InvalidateViewportCache(bool invalid);
    void InvalidateProjectionCache(bool invalid);
    bool IsStateCacheInvalid() const { return m_stateInvalid; }
    bool IsViewportCacheInvalid() const { return m_viewportInvalid; }
    bool IsProjectionCacheInvalid() const { return m_projectionInvalid; }
    void ApplyDefaultState();
    // The switch cache forgotten as above, and the model-view matrix read back: for code that
    // changed OpenGL behind the cache or popped its attributes; the viewport, projection, zoom
    // and open 2D levels stay, so drawing after it still knows where it draws.
    void ForgetSwitches();

    // --- cached switches and values: OpenGL is called only on a change ---
    void SetSmoothShading(bool on);
    void EnableLighting(bool on);
    void EnableNormalize(bool on);
    // True only when the cache holds normalising as on (unset counts as off).
    bool IsNormalizeEnabled() const { return m_switches[NORMALIZE] == 1; }
    // The same for lighting, two-sided lighting, the depth test and depth writes.
    bool IsLightingEnabled() const { return m_switches[LIGHTING] == 1; }
    bool IsTwoSidedLightingEnabled() const { return m_switches[TWO_SIDED] == 1; }
    bool IsDepthTestEnabled() const { return m_switches[DEPTH_TEST] == 1; }
    bool IsDepthWriteEnabled() const { return m_switches[DEPTH_WRITE] == 1; }
    // The depth test and depth writes as OpenGL has them: the cached value, or, after the cache
    // was reset, OpenGL's answer (then cached). For drawings that put the state back afterwards.
    bool QueryDepthTest();
    bool QueryDepthWrite();
    // --- face-set drawing and part painters: the cached texturing switch and winding ---
    bool IsTexturingEnabled() const { return m_switches[TEXTURE_2D] == 1; }
    bool IsFrontFaceClockwise() const { return m_switches[FRONT_FACE_CW] == 1; }
    // --- the polygon-offset switch as cached (vectors and depth passes restore it) ---
    bool IsPolygonOffsetEnabled() const { return m_switches[POLYGON_OFFSET] == 1; }
    // The frame set being drawn has highlighted parts (set by its draw before the parts draw).
    bool IsHighlightMarked() const { return m_highlightMark; }
    void SetHighlightMark(bool on) { m_highlightMark = on; }
    void EnableTwoSidedLighting(bool on);
    void EnableColorMaterial(bool on);
    void EnableDither(bool on);
    void EnableDepthTest(bool on);
    void EnableDepthWrite(bool on);
    void EnableColorWrite(bool on);
    void EnableLineSmoothing(bool on);
    void EnableBlending(bool on);
    void EnableFog(bool on);
    void EnablePolygonOffset(bool on);
    void EnableTexturing(bool on);
    void EnableSphereMapping(bool on);
    void EnableTextureModulate(bool on);
    void EnableSeparateSpecularColor(bool on);
    void SetFrontFaceClockwise(bool on);
    void SetPointSize(int size);
    void SetLineWidth(int width);
    void SetColorMaterialMode(unsigned int mode);
    void SetDepthFunc(unsigned int function);
    void SetLineStipple(int index);      // 0..8; 0 switches stippling off
    void SetPolygonStipple(int index);   // 0..16 of 16 pixels let through; 99 switches it off
    // The 128-byte mask of polygon stipple pattern 0..16.
    static void GetPolygonStippleMask(int index, uint8_t mask[128]);

    // --- viewport, projection and matrices ---
    // Mode 0: no call when unchanged; 255: read OpenGL's viewport only; other: force.
    bool SetViewport(int x, int y, int width, int height, int mode = 0);
    // rect = left, bottom, right, top at the near plane. Modes as for SetViewport.
    bool SetProjection(float nearValue, float farValue, bool perspective, const float rect[4], int mode = 0);
    bool ReapplyViewportAndProjection();
    // Each Begin saves the projection and zoom of its level; each End restores its own level.
    bool Begin2DDrawing();
    bool BeginNormalized2DDrawing();
    bool BeginPerspectiveDrawing(float nearValue, float farValue, float fieldOfView);
    bool BeginOrthoDrawing(float nearValue, float farValue, float halfHeight);
    bool BeginProjectionDrawing(float nearValue, float farValue, bool perspective, const float rect[4]);
    // False and no change without an open Begin. restore false leaves the inner projection set.
    bool End2DDrawing(bool restore = true);
    int Get2DNestingLevel() const { return int(m_saved2D.size()); }
    bool PushViewport(int x, int y, int width, int height);
    bool PopViewport();
    void UpdateModelViewMatrix();
    void ReadProjectionMatrix();
    void ReadViewport();

    const int* GetViewport() const { return m_viewport; }
    PZIntPair GetViewportOrigin() const { return PZIntPair(m_viewport[0], m_viewport[1]); }
    PZIntPair& GetViewportSize(PZIntPair& size) const;
    const double* GetProjectionMatrix() const { return m_projection; }
    const PZMatrix4& GetModelViewMatrix() const { return m_modelView; }
    const double* GetModelViewMatrixDouble() const { return m_modelViewDouble; }
    const PZMatrix4& GetInverseModelViewMatrix() const { return m_inverseModelView; }
    const float* GetFrustumRect() const { return m_frustum; }
    void GetNearFar(float& nearValue, float& farValue) const;
    bool IsPerspective() const { return m_perspective == 1; }
    float GetZoomFactor() const { return m_zoom; }
    void SetZoomFactor(float zoom) { m_zoom = zoom; }
    float GetSceneSize() const { return m_sceneSize; }
    void SetSceneSize(float size) { m_sceneSize = size; }
    // Cache loaders for owners that compute the matrices and the viewport themselves (drawing
    // without a context, tests): they fill the caches exactly as the read-back would.
    void SetModelViewMatrix(const double matrix[16]);
    void SetProjectionMatrix(const double matrix[16]);
    void SetViewportCache(int x, int y, int width, int height);

    void SetModelTransformation(const PZMatrix4* matrix);
    const PZMatrix4* GetModelTransformation() const { return m_hasModelTransformation ? &m_modelTransformation : nullptr; }
    void SetViewTransformation(const PZMatrix4* matrix);
    bool HasViewTransformation() const { return m_hasViewTransformation; }
    const PZMatrix4& GetViewTransformation() const { return m_viewTransformation; }

    // --- derived quantities ---
    const PZVector& GetEyePosition() const { return m_eye; }
    PZVector GetViewDirection() const;
    PZVector GetUpVector() const;
    PZVector GetRightVector() const;
    PZVector GetEyeOffsetVector(float factor) const;
    float ComputeScreenScale(float length, float distance) const;
    float GetPixelSizeAt(const PZVector& point) const;
    // gluProject with the cached matrices; false when the point cannot be projected or a window
    // coordinate leaves the int range. x and y rounded (+0.5, truncated).
    bool ProjectToWindow(const PZVector& point, int& x, int& y, double* depth = nullptr) const;
    // The same unrounded: window x, y (viewport origin included) and depth; false when the
    // point cannot be projected or a coordinate is not finite.
    bool ProjectToWindowExact(const PZVector& point, double window[3]) const;
    bool UnprojectFromWindow(int x, int y, double depth, PZVector& point) const;
    bool GetNearPlane(PZPlane& plane) const;

    // --- textures ---
    // On: binds the texture of the current record's colour legend at that handler index.
    bool UseTexture(bool on, int legendIndex);
    void ResetTextureBinding();
    void ResetTextureState();
    void RememberTextureBinding(unsigned int name, bool fromDisplayLists);
    bool NeedsTextureBinding(unsigned int name, bool fromDisplayLists) const;
    // normals: signed byte triples; alternative normals are used when given and the vertex
    // index lies outside the first array.
    void SetTextureCoordinate(const PZVectorArray& vertices, int vertexIndex, const int8_t* normals, int normalCount,
                              int normalIndex, const int8_t* alternativeNormals, int alternativeIndex);
    void SetTextureMappingMode(int mode) { m_textureMode = mode; }
    int GetTextureMappingMode() const { return m_textureMode; }
    void SetTextureScale(float sx, float sy, float sz);
    const float* GetTextureScale() const { return m_textureScale; }
    void SetTextureRepeat(float s, float t);
    const float* GetTextureRepeat() const { return m_textureRepeat; }
    void SetTextureBox(const PZBoundingBox& box) { m_textureBox = box; }
    const PZBoundingBox& GetTextureBox() const { return m_textureBox; }

    // --- text and labels ---
    bool SetCurrentFont(int index);
    int GetCurrentFontIndex() const { return m_currentFont; }
    // Null outside 0..9.
    PZBitmapFont* GetFont(int index) const { return index >= 0 && index < kNumFonts ? m_fonts[index] : nullptr; }
    // Set the raster position and draw in the current font; false and no call when the render
    // context is not current.
    bool DrawText2D(float x, float y, const char* text);
    bool DrawText(const PZVector& position, const char* text);
    void SetNumberFormat(const PZString& format) { m_numberFormat = format; }
    const PZString& GetNumberFormat() const { return m_numberFormat; }
    PZString GetVectorFormat() const;
    bool DrawLabel(const PZString& text, const PZVector& position, const PZubyte* rgb = nullptr);
    bool DrawLabelXYZ(const PZString& text, float x, float y, float z, const PZubyte* rgb = nullptr);
    bool DrawValueLabel(double value, const PZVector& position, const PZubyte* rgb = nullptr);
    bool AddLabel(const PZLabel& label);
    bool DrawLabels();
    void RemoveAllLabels();
    PZLabelDrawer* GetLabelDrawer() const { return m_labelDrawer; }

    // --- immediate-mode helpers ---
    void SetColor(PZubyte red, PZubyte green, PZubyte blue);
    void SetColor3f(float r, float g, float b);
    void SetColor4f(float r, float g, float b, float a);
    void SetNormal3b(int8_t x, int8_t y, int8_t z);
    void SetNormal3f(float x, float y, float z);
    void AddVertex(const PZVector& v);
    void AddVertices(const PZVectorArray& vertices, int first = 0, int count = -1);
    void DrawPoint(const PZVector& p);
    void DrawPoints(const PZVectorArray& points, int first = 0, int count = -1);
    void DrawLine(const PZVector& a, const PZVector& b);
    void DrawLines(const PZVectorArray& points, int first = 0, int count = -1);
    void DrawLineStrip(const PZVectorArray& points, int first = 0, int count = -1);
    void DrawLineLoop(const PZVectorArray& points, int first = 0, int count = -1);

    // --- other ---
    void Clear(const PZubyte* backgroundRGB);
    void SetClipPlane(int index, const float* plane);
    // False before a projection is set (no view volume) or when the frustum cannot be built.
    bool SetupPartitioner(PZPartitionerPlanes* partitioner, bool useModelTransformation);
    void SetPartsFlag(bool on) { m_partsFlag = on; }
    bool GetPartsFlag() const { return m_partsFlag; }

    // --- display-list records, context objects, shader programs, flipbook ---
    bool AddFrameSetDisplayLists(int frameSetID);
    bool SelectFrameSetDisplayLists(int frameSetID);
    PZFrameSetDisplayLists* FindFrameSetDisplayLists(int frameSetID) const;
    PZFrameSetDisplayLists* GetCurrentFrameSetDisplayLists() const;
    void RemoveAllFrameSetDisplayLists(bool deleteObjects);
    PZDisplayListArray* GetDisplayLists() { return &m_displayLists; }
    bool AddFrameSetCtxObj(PZFrameSetCtxObj* record);
    PZFrameSetCtxObj* FindFrameSetCtxObj(int frameSetID) const;
    void RemoveAllFrameSetCtxObjs(PZRenderContext* context);
    bool AddContextObject(PZContextObject* object);
    int GetNumContextObjects() const { return int(m_contextObjects.size()); }
    PZContextObject* GetContextObject(int index) const { return m_contextObjects[size_t(index)]; }
    PZContextObject* FindContextObject(int id, int type) const;
    int FindContextObjectIndex(int id, int type) const;
    PZShaderProgramINPArray* GetShaderPrograms() const { return m_shaderPrograms; }
    PZFlipbookAnimation* GetFlipbookAnimation() const { return m_flipbook; }

private:
    enum Switch
    {
        SMOOTH_SHADING, LIGHTING, NORMALIZE, TWO_SIDED, COLOR_MATERIAL, DITHER, DEPTH_TEST, DEPTH_WRITE,
        COLOR_WRITE, LINE_SMOOTH, BLEND, FOG, POLYGON_OFFSET, TEXTURE_2D, SPHERE_MAP, TEXTURE_MODULATE,
        SEPARATE_SPECULAR, FRONT_FACE_CW, NUM_SWITCHES
    };
    // The projection a Begin form saved for its End.
    struct SavedProjection
    {
        PZubyte perspective;
        float nearValue, farValue;
        float rect[4];
        float zoom;
    };

    // True when the switch must change (and is then stored).
    bool Changes(Switch which, bool on);
    void SetCapability(unsigned int capability, bool on);
    void ResetViewportCache();
    void ResetProjectionCache();
    bool BeginProjection(float nearValue, float farValue, bool perspective, const float rect[4]);
    float Aspect(bool strictlyPositive) const;
    PZVector TurnByInverse(const PZVector& v) const;
    void BeginPrimitive(unsigned int mode, const PZVectorArray& points, int first, int count);

    int m_viewport[4];
    double m_projection[16];
    PZubyte m_perspective;
    float m_near, m_far;
    float m_frustum[4];
    PZMatrix4 m_modelView;
    double m_modelViewDouble[16];
    PZMatrix4 m_inverseModelView;
    PZVector m_eye;
    float m_zoom;
    PZMatrix4 m_viewTransformation;
    bool m_hasViewTransformation = false;
    int m_savedViewport[4];
    std::vector<SavedProjection> m_saved2D;
    int m_viewportPushCount = 0;
    PZMatrix4 m_modelTransformation;
    bool m_hasModelTransformation = false;
    PZubyte m_switches[NUM_SWITCHES];
    int m_pointSize, m_lineWidth;
    unsigned int m_colorMaterialMode, m_depthFunc;
    int m_lineStipple, m_polygonStipple;
    float m_sceneSize = 1.0f;
    PZString m_numberFormat;
    bool m_partsFlag = false;
    int m_textureMode;
    float m_textureScale[3];
    float m_textureRepeat[2];
    PZBoundingBox m_textureBox;
    std::vector<PZFrameSetDisplayLists*> m_frameSetLists;
    int m_currentFrameSetLists = 0;
    PZDisplayListArray m_displayLists;
    bool m_textureBound = false;
    unsigned int m_boundTexture = 0;
    bool m_boundFromDisplayLists = true;
    PZRenderContext* m_renderContext = nullptr;
    PZLabelDrawer* m_labelDrawer;
    bool m_highlightMark = false;   // frame set draw: highlighted parts present
    PZBitmapFont* m_fonts[kNumFonts];
    int m_currentFont = 0;
    PZShaderProgramINPArray* m_shaderPrograms;
    std::vector<PZFrameSetCtxObj*> m_frameSetCtxObjs;
    std::vector<PZContextObject*> m_contextObjects;
    PZFlipbookAnimation* m_flipbook;
    bool m_stateInvalid = true;
    bool m_viewportInvalid = true;
    bool m_projectionInvalid = true;
};

// World length of the fraction of the view at the point's depth: ((P - eye) . direction) x
// fraction / zoom; negative behind the eye.
float PZSizeAtDepth(const PZDrawContext* context, const PZVector& point, float fraction);
