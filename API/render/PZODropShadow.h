// The drop shadow of a view: before the scene the model is rendered in one flat colour from a
// shadow camera into a square texture (through a framebuffer object, or by copying the
// framebuffer); during the scene that texture lies on a quad in the shadow plane, optionally
// blurred by a generated mean-filter fragment shader. PZDropShadow holds one view's settings
// and does the work; PZDropShadowContext holds the OpenGL objects of one draw context.
// Cost: one RGBA texture of size x size (1 MiB at the default 512) per draw context, one extra
// flat-coloured pass over the model per picture, and with blur k x k texture reads per shadow
// pixel (k = 13 by default).
#pragma once

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOColor.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOVector.h"
#include "API/render/PZOContextObjects.h"

#include <vector>

class PZDrawContext;
class PZClipPlaneManager;
class PZFlipbookAnimTexture;
class PZFrame;
class PZFrameBufferObject;
class PZRenderBufferObject;
class PZRenderContext;
class PZViewSettings;
struct PZTextureParameters;

// What the view supplies for one shadow: its bounding box, its camera (eye, reference point, up
// vector and model-view matrix as OpenGL takes it), the viewport and the kind of projection,
// and the frames to draw into the shadow.
struct PZDropShadowView
{
    PZBoundingBox box;
    PZVector eye{0, 0, 1};
    PZVector reference{0, 0, 0};
    PZVector up{0, 1, 0};
    PZMatrix4 modelView = Identity();
    int viewportWidth = 1;
    int viewportHeight = 1;
    bool orthographic = false;
    std::vector<PZFrame*> frames;
    // Where the shadow's own clip planes go (the current frame set's planes); none: no clipping.
    PZClipPlaneManager* clipPlanes = nullptr;

    static PZMatrix4 Identity()
    {
        PZMatrix4 m;
        m.SetIdentity();
        return m;
    }
};

// The shadow camera: where it looks from and to, and its orthographic near, far and half height.
struct PZShadowCamera
{
    PZVector eye, target, up;
    float nearValue = 0, farValue = 0, halfHeight = 0;
};

class PZDropShadowContext : public PZContextObject
{
public:
    static constexpr int kType = 103;
    static constexpr int kID = 1;

    explicit PZDropShadowContext(PZViewSettings* owner);
    ~PZDropShadowContext() override;
    int GetType() const override { return kType; }
    void ReleaseResources(PZRenderContext* context) override { ReleaseAll(context); }

    // (Re)makes the texture of w x h, with a framebuffer object and depth buffer when asked;
    // anything that fails releases everything and answers false.
    bool Prepare(PZRenderContext* context, int width, int height, bool useFramebufferObject);
    void ReleaseAll(PZRenderContext* context);

    PZFrameBufferObject* GetFramebuffer() const { return m_framebuffer; }
    PZFlipbookAnimTexture* GetTexture() const { return m_texture; }
    std::vector<PZubyte>& GetReadBackBuffer() { return m_readBack; }
    int GetKernelWidth() const { return m_kernelWidth; }
    void SetKernelWidth(int width) { m_kernelWidth = width; }
    int GetMaxKernelWidth() const { return m_maxKernelWidth; }
    // The IDs of the model plane (0) and the shadow-model plane (1) in the clip planes; -1 none.
    int GetClipPlaneID(int which) const { return m_clipPlaneIDs[which == 1 ? 1 : 0]; }
    void SetClipPlaneID(int which, int id) { m_clipPlaneIDs[which == 1 ? 1 : 0] = id; }
    // Switches the plane off in OpenGL, removes it and forgets its ID.
    void RemoveClipPlane(int which, PZClipPlaneManager& planes, PZDrawContext& drawContext);

private:
    PZViewSettings* m_owner;
    PZFrameBufferObject* m_framebuffer = nullptr;
    PZRenderBufferObject* m_depth = nullptr;
    PZFlipbookAnimTexture* m_texture = nullptr;
    PZTextureParameters* m_parameters = nullptr;
    std::vector<PZubyte> m_readBack;
    int m_kernelWidth = 0;
    int m_maxKernelWidth = 25;
    int m_clipPlaneIDs[2] = {-1, -1};
};

class PZDropShadow : public PZObject
{
public:
    enum : int
    {
        COPY_FRAMEBUFFER = 0,
        FRAMEBUFFER_OBJECT = 1,
        AUTOMATIC = 2
    };
    static constexpr int kBlurProgramID = 10002;

    PZDropShadow();
    PZDropShadow(const PZDropShadow&) = delete;
    PZDropShadow& operator=(const PZDropShadow&) = delete;

    // --- settings: each setter stores a changed value and redraws the view ---
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on);
    // 0 horizontal plane below the model, 1 floor as the camera sees it from its reference
    // point, 2 floor below the model centre along the camera's up vector.
    int GetPlaneMode() const { return m_planeMode; }
    void SetPlaneMode(int mode);
    int GetRenderMethodSetting() const { return m_renderMethod; }
    void SetRenderMethod(int method);
    int GetBlur() const { return m_blur; }
    void SetBlur(int percent);   // above 100 stored as 100
    float GetDistanceFactor() const { return m_distanceFactor; }
    void SetDistanceFactor(float factor);
    // Above 2.99e38: the automatic plane; otherwise stored as its absolute value.
    float GetFixedDistance() const { return m_fixedDistance; }
    void SetFixedDistance(float distance);
    const PZColorByte& GetColor() const { return m_color; }
    void SetColor(const PZColorByte& color);
    int GetTextureSize() const { return m_textureSize; }
    void SetTextureSize(int size);   // the largest power of two not above it
    float GetScale() const { return m_scale; }
    void SetScale(float scale);
    bool GetClipModel() const { return m_clipModel; }
    void SetClipModel(bool on);
    bool GetClipShadowModel() const { return m_clipShadowModel; }
    void SetClipShadowModel(bool on);
    bool GetOverlayModelOnShadow() const { return m_overlayModel; }
    void SetOverlayModelOnShadow(bool on);
    bool GetShowTexture() const { return m_showTexture; }
    void SetShowTexture(bool on);
    void GetTextureOverlayRect(float rect[4]) const;
    void SetTextureOverlayRect(const float rect[4]);

    // --- queries ---
    // The framebuffer-object support of the owner view's render context (false without one).
    bool IsFramebufferObjectSupported() const;
    // The method with automatic resolved for the owner view, or for the given context.
    int GetRenderMethod() const;
    int GetRenderMethodFor(const PZRenderContext* context) const;
    bool IsMethodSupported(int method) const;
    bool UsesShaderBlur() const { return m_blur > 0 && GetRenderMethod() == FRAMEBUFFER_OBJECT; }
    bool UsesCopyBlur() const { return m_blur > 0 && GetRenderMethod() == COPY_FRAMEBUFFER; }
    bool IsShadowQuadValid() const;
    const PZVector* GetShadowQuad() const { return m_quad; }
    void InvalidateShadowQuad();
    bool GetAlphaAvailable() const { return m_alphaAvailable; }
    // The side of the square texture: the setting with framebuffer objects; with the copy
    // method no more than the smaller viewport side, rounded down to a power of two.
    int GetRenderTextureSize(PZDrawContext& drawContext) const;
    // The odd blur kernel width for a maximum width and a blur percentage (at least 3).
    static int ComputeKernelWidth(int maxKernelWidth, int blurPercent);

    // --- shadow camera and quad ---
    bool ComputeShadowCamera(const PZDropShadowView& view, PZShadowCamera& camera) const;
    bool ComputeShadowQuad(const PZDropShadowView& view);

    // --- per-frame work, called by the view ---
    // Renders the shadow texture from the view's frames; false (objects released) when the
    // shadow is off or its method is not supported here.
    bool RenderShadowTexture(PZDrawContext& drawContext, const PZDropShadowView& view);
    bool BeginShadowRender(PZDrawContext& drawContext, PZDropShadowContext& context, const PZDropShadowView& view,
                           bool& targetStarted);
    void EndShadowRender(PZDrawContext& drawContext, PZDropShadowContext& context);
    void DrawModelForShadow(PZDrawContext& drawContext, const PZDropShadowView& view) const;
    void DrawFrameForShadow(PZDrawContext& drawContext, const PZFrame& frame) const;
    void DrawShadow(PZDrawContext& drawContext);
    // The plane through the shadow quad in the clip planes: which 1 clips the model while its
    // shadow is rendered (set adds it, clear removes it); which 0 keeps the model above the
    // shadow in the view. False without a valid quad or a context object.
    bool UpdateClipPlane(int which, PZDrawContext& drawContext, bool set, PZClipPlaneManager& planes);
    // Removes the planes the settings no longer ask for: the model plane once clip model or the
    // shadow is off, the shadow-model plane once the shadow is off.
    void RemoveUnusedClipPlanes(PZDrawContext& drawContext, PZClipPlaneManager& planes);
    void DrawTextureOverlay(PZDrawContext& drawContext);
    void OnSceneDrawn(PZDrawContext&) {}

    // --- context object ---
    PZDropShadowContext* CreateContext(PZDrawContext& drawContext, int id);
    PZDropShadowContext* FindContext(PZDrawContext& drawContext, int id) const;

    // --- blur shader ---
    static void GenerateMeanFilterShader(PZString& source, float step, int kernelWidth, bool debug);
    bool BeginShaderBlur(PZDrawContext& drawContext, PZDropShadowContext& context, int programID);
    void EndShaderBlur(PZDrawContext& drawContext, PZDropShadowContext& context, int programID, bool remove);

    PZViewSettings* m_owner = nullptr;

private:
    PZRenderContext* OwnerRenderContext() const;
    // UsesShaderBlur for the context actually drawn into.
    bool ShaderBlurOn(PZDrawContext& drawContext) const;
    void Changed();
    template <class T>
    void Store(T& field, const T& value);
    bool BeginCopyRender(PZDrawContext& drawContext, PZDropShadowContext& context, int width, int height);
    void EndCopyRender(PZDrawContext& drawContext, PZDropShadowContext& context);
    bool BeginFramebufferRender(PZDrawContext& drawContext, PZDropShadowContext& context, int width, int height);
    void EndFramebufferRender(PZDrawContext& drawContext, PZDropShadowContext& context);

    bool m_enabled = false;
    int m_planeMode = 2;
    int m_renderMethod = AUTOMATIC;
    int m_blur = 50;
    float m_distanceFactor = 0.5f;
    float m_fixedDistance;
    PZColorByte m_color{64, 64, 64};
    int m_textureSize = 512;
    float m_scale = 0.75f;
    bool m_clipModel = false;
    bool m_clipShadowModel = true;
    bool m_overlayModel = false;
    bool m_showTexture = false;
    float m_overlayRect[4] = {0.8f, 0.05f, 0.95f, 0.2f};   // x0, y0, x1, y1
    PZVector m_quad[4];
    bool m_alphaAvailable = false;
    int m_renderSize = 0;   // the texture side of the last render
};

// Blurs the bound w x h texture through the framebuffer: each pass draws four copies shifted
// by half a texel with alphas 1, 1/2, 1/3, 1/4 (a running mean) and copies the result back.
void PZApplyCopyBlur(PZDrawContext& drawContext, int passes, int width, int height);
