// One view: a picture of its frame sets, superimposed frame sets and embedded plots in one
// render context, with its draw context, settings, viewport, projection, model scale, navigation
// handler and cube, animation and the current position. It turns pixels into pick rays and
// selection volumes and draws itself in one pass. Cost: the owned draw context, one pointer per
// frame set and plot, one small record per animation frame; a pass costs what its frame sets
// draw, a bounding box over all frame sets per pass, a ray or volume a few matrix inversions,
// and a volume selection one point test per node or element of the current frame.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOVector.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/drawing/PZOPlot.h"
#include "API/render/PZOViewSettings.h"

#include <functional>
#include <memory>

class PZBitmapFont;
class PZColorLegend;
class PZLightConfigBase;
class PZOpenGLLighting;
class PZAnimationControl;
class PZPropertyGroup;
class PZPropertyGroupAPI;
struct PZBoundingBox;
class PZDrawContext;
class PZFrame;
class PZNavigationCube;
class PZNavigationHandler;
class PZViewManager;
class PZViewTextManager;
class PZPartitionerPlanes;
class PZSelectionManager;
class PZPickResult;
class PZRenderContext;
struct PZMatrix4;
struct PZPickNotification;
struct PZRaySpecification;

// --- view selection: what a volume selection asks of the view ---
// Two pixel points (rows from the top), the volume kind and side (as BuildSelectionVolume takes
// them) and the selection to fill. A given partitioner receives the planes and stays the
// caller's; without one the view makes and deletes its own.
struct PZSelectionRequest
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int kind = 4;
    bool inside = true;
    PZSelectionManager* selection = nullptr;
    PZPartitionerPlanes* partitioner = nullptr;
};

class PZView : public PZObject, public PZErrorBase
{
public:
    explicit PZView(int viewID);
    ~PZView() override;
    PZView(const PZView&) = delete;
    PZView& operator=(const PZView&) = delete;
    int GetViewID() const { return m_viewID; }
    void SetViewID(int id) { m_viewID = id; }
    // Expires when the view is deleted. A holder that does not own the view (a program's
    // window, while the view manager owns the view) keeps it to know whether its pointer still
    // points at a view.
    std::weak_ptr<const void> GetLifetime() const { return m_lifetime; }
    void SetTitle(const PZString& title) { m_title = title; }
    // Copies the title into the given string; a program's own view may answer another title.
    virtual void GetTitle(PZString& title) const { title = m_title; }

    PZViewSettings& GetViewSettings() { return m_settings; }
    const PZViewSettings& GetViewSettings() const { return m_settings; }
    PZDrawContext* GetDrawContext() const { return m_drawContext; }
    PZNavigationHandler* GetNavigationHandler() const { return m_navigationHandler; }
    PZNavigationCube* GetNavigationCube() const { return m_navigationCube; }

    // The viewport in pixels: x, y, width, height.
    void SetViewport(int x, int y, int width, int height);
    void GetViewport(int viewport[4]) const;
    void GetViewportSize(int* width, int* height) const;

    int GetNumFrameSets() const { return m_frameSets.GetCount(); }
    PZFrameSet* GetFrameSet(int index) const;
    // Index of the frame set with the ID, -1 when the view does not show it.
    int GetFrameSetIndexByID(int frameSetID) const { return m_frameSets.FindByID(frameSetID); }
    // Index of the added frame set, -1 when it is null or the list cannot grow.
    int AddFrameSet(PZFrameSet* frameSet);
    bool RemoveFrameSetByID(int frameSetID);
    // Null when either index is out of range.
    PZFrame* GetFrame(int frameSetIndex, int frameIndex) const;
    // Whether the pair names a frame or an allowed "none" (-1) position.
    bool HasFrame(int frameSetIndex, int frameIndex) const;

    const PZViewPosition& GetCurrentPosition() const { return m_position; }
    void SetCurrentPosition(const PZViewPosition& position) { m_position = position; }

    // A new change stamp makes the view redraw and stored pictures of it stale.
    virtual void Touch();
    unsigned int GetChangeStamp() const { return m_changeStamp; }

    // --- least members the display model reads ---
    // The draw context's title font (font 5); null while it has none.
    PZBitmapFont* GetTitleFont() const;
    // Whether what the view shows needs two-sided lighting (faces seen from behind); off until
    // the view's lighting says otherwise.
    bool NeedsTwoSidedLighting() const { return m_twoSidedLightingNeeded; }
    void SetTwoSidedLightingNeeded(bool on) { m_twoSidedLightingNeeded = on; }

    // --- animation: the view manager that runs the animation timer (not owned, may be null) ---
    PZViewManager* GetViewManager() const { return m_viewManager; }
    void SetViewManager(PZViewManager* manager) { m_viewManager = manager; }
    // --- least camera members the navigation reads (until the view's drawing and projection join) ---
    PZViewTextManager* GetViewTextManager() const { return m_textManager; }
    using PaintCallback = void (*)(PZView* view, void* data);
    // The window's paint handler; headless views have none.
    void SetPaintCallback(PaintCallback callback, void* data) { m_paintCallback = callback, m_paintData = data; }
    // Pictures drawn so far; the draw pass counts them.
    int GetDrawCount() const { return m_drawCount; }
    void NoteDrawn() { ++m_drawCount; }
    // Marks the picture out of date; with now the paint callback draws it at once.
    void Redraw(bool now);
    // --- camera, projection and picking (PZOViewCamera.cpp) ---
    // Viewport changes reach the draw context, the plots and the flipbook; a new size keeps the
    // vertical extent of the frustum.
    void GetViewportOrigin(int* x, int* y) const;
    // width / height, 1 for a zero height.
    float GetAspectRatio() const;

    void SetPerspective(bool perspective, bool redraw = false);
    // Only the projection kind: the camera stays where it is (the frustum is for the caller).
    void SetPerspectiveFlag(bool perspective);
    bool IsPerspective() const { return m_perspective; }
    // False (nothing changed) unless 0 < near < far and the frustum is not empty.
    bool SetClipAndFrustum(float nearValue, float farValue, const float frustum[4]);
    // Vertical angle in degrees, symmetric frustum from the aspect ratio.
    bool SetFieldOfView(float nearValue, float farValue, float angle);
    bool SetFieldOfViewAngle(float angle);
    // left, bottom, right, top at the near distance for zoom factor 1.
    void GetFrustum(float frustum[4]) const;
    // Vertical angle in degrees; the horizontal one when asked (0 for an off-centre frustum).
    float GetFieldOfView(float* horizontal = nullptr) const;
    // A value above 2.99e38 keeps that distance; perspective keeps the field of view.
    bool SetClipPlanes(float nearValue, float farValue);
    void GetClipPlanes(float* nearValue, float* farValue) const;
    bool HasDefaultClipPlanes() const;
    void SetAutoClip(bool on) { m_autoClip = on; }
    bool IsAutoClip() const { return m_autoClip; }
    // Clip distances that hold the frame set's box in front of the eye.
    virtual bool ComputeClipPlanes(PZFrameSet* frameSet);
    // Clip distances for a camera just placed: the whole scene lies between them from the eye
    // point, and still does while the camera turns about a point of the scene. With L the box's
    // largest edge and R its half diagonal, near is 0.01 L and far the larger of 8 L and the eye's
    // distance from the box's centre plus 3 R (a far eye point would otherwise see nothing);
    // near rises when far / near would pass the maximum ratio. False, nothing changed, without
    // a scene box.
    bool FitClipPlanesToScene();

    // Loads viewport and projection into the draw context when they changed (or when forced).
    virtual void SetupProjection(PZDrawContext* context, bool force);
    virtual void ApplyViewMatrix(PZDrawContext* context);

    // Camera onto the scene's box, zoom 1; then the frustum fitted.
    virtual void ResetViewpoint(bool redraw);
    void FitFrustumToScene(bool redraw, bool resetClip);
    // Pixel rectangle x0, y0, x1, y1 with rows from the top.
    bool ZoomToRectangle(const int rect[4]);
    // The point is in model coordinates; a scaled view moves it into the scaled scene.
    void SetRotationPoint(const PZVector& point);

    // Union of the boxes of all frame sets and superimposed frame sets (mode as for a frame
    // set's box); false when none gave a box.
    virtual bool ComputeBoundingBox(PZBoundingBox& box, int flags, bool inModelScale, int moreFlags) const;

    void SetModelScale(const PZVector& scale);
    void SetModelScale(float x, float y, float z) { SetModelScale(PZVector(x, y, z)); }
    const PZVector& GetModelScale() const { return m_modelScale; }
    bool HasModelScale() const;
    // Scaling about the centre of the unscaled scene box; the identity when not scaled.
    void GetModelScaleMatrix(PZMatrix4& matrix) const;

    // Rows from the top. Without own projection the draw context's cached matrices are used
    // (false while they are stale); with it the camera's, and OpenGL is left as it was.
    bool ComputeRay(int x, int y, PZRaySpecification& ray, bool ownProjection);
    // The ray comes from the camera: once a draw has finished, the draw context's cached matrices
    // are those of its last pass (the overlay's), not the scene's.
    bool Pick(int x, int y, PZPickResult* result, int pickFlags, bool notify, int pickMode);
    bool PickWithRay(const PZRaySpecification& ray, PZPickResult* result, int pickFlags, bool notify, int pickMode);
    bool PickAlongLine(const PZVector& point, const PZVector& direction, PZPickResult* result, int pickFlags,
                       bool notify, int pickMode);
    // Kinds 0-3 half-spaces, 4 rectangle, 5 line segment; planes keep the inside (or outside).
    // Built from the camera: after a draw the draw context holds its last pass's matrices.
    bool BuildSelectionVolume(int x0, int y0, int x1, int y1, int kind, bool inside, PZPartitionerPlanes& planes);

    // The current frame set and frame (null when the position names none).
    PZFrameSet* GetCurrentFrameSet() const;
    PZFrame* GetCurrentFrame() const;

    // Forms the navigation handler reads.
    void GetFrustumWindow(float rect[4]) const { GetFrustum(rect); }
    void SetFrustumWindow(const float rect[4]);
    float GetNearDistance() const { return m_near; }
    void GetFieldOfView(float* horizontal, float* vertical) const;
    bool Pick(int x, int y, int pickFlags, bool notify, int pickMode)
    {
        return Pick(x, y, nullptr, pickFlags, notify, pickMode);
    }

    // --- lists and position (PZOViewLists.cpp) ---
    // Plots drawn over the view; each added plot gets the view's viewport.
    int GetNumPlots() const { return m_plots.GetCount(); }
    PZPlot* GetPlot(int index) const { return m_plots[index]; }
    int FindPlotIndex(int plotID) const;
    PZPlot* GetPlotByID(int plotID) const;
    // Index of the added plot, -1 when it is null or the list cannot grow.
    int AddPlot(PZPlot* plot);
    bool RemovePlot(PZPlot* plot);
    bool RemovePlotAt(int index);
    bool RemovePlotByID(int plotID);
    PZPlotIPArray& GetPlotArray() { return m_plots; }

    // Frame sets drawn together with the current one.
    int GetNumSuperimposedFrameSets() const { return m_superimposed.GetCount(); }
    PZFrameSet* GetSuperimposedFrameSet(int index) const { return m_superimposed[index]; }
    int FindSuperimposedFrameSetIndex(int frameSetID) const { return m_superimposed.FindByID(frameSetID); }
    bool AddSuperimposedFrameSet(PZFrameSet* frameSet);
    bool RemoveSuperimposedFrameSetByID(int frameSetID) { return m_superimposed.RemoveByID(frameSetID); }
    void RemoveAllSuperimposedFrameSets() { m_superimposed.SetSize(0); }
    // Lets each superimposed frame set update for the position, its frame index clamped to its
    // own last frame (a shorter set does not lower the index for the sets after it).
    virtual bool SetSuperimposedPosition(const PZViewPosition& position);
    // The frame index a superimposed frame set shows at the position; -1 when it has no frames.
    static int GetSuperimposedFrameIndex(const PZFrameSet* frameSet, int frameIndex);

    // Clamps the position onto a shown frame set and frame; (-1, -1) without frame sets.
    virtual void ValidateCurrentPosition();
    // Whether (frame set, frame) may be the position: -1 means none.
    bool IsValidPosition(int frameSetIndex, int frameIndex) const { return HasFrame(frameSetIndex, frameIndex); }

    void SetRedrawEnabled(bool on) { m_redrawEnabled = on; }
    bool IsRedrawEnabled() const { return m_redrawEnabled; }

    // --- draw pass (PZOViewDraw.cpp) ---
    // One picture into the render context; false on re-entry or when the scene failed.
    bool Draw(bool noSwap, bool interruptible);
    // The scene in drawing order; the time spent in the frame sets in ms.
    virtual bool DrawScene(PZDrawContext* context, bool interruptible, int* frameSetTime);
    virtual bool DrawSuperimposedFrameSets(PZDrawContext* context, const PZViewPosition& position,
                                           bool interruptible);
    // Four lines half a line width inside the viewport edges.
    void DrawBorder(PZDrawContext* context);
    void SetShowBorder(bool on) { m_showBorder = on; }
    bool IsShowBorder() const { return m_showBorder; }
    void SetBorderColor(const PZColorByte& color) { m_borderColor = color; }
    const PZColorByte& GetBorderColor() const { return m_borderColor; }
    void SetBorderWidth(int width) { m_borderWidth = width; }
    int GetBorderWidth() const { return m_borderWidth; }
    void SetSuspended(bool on) { m_suspended = on; }
    bool IsSuspended() const { return m_suspended; }
    bool IsDrawComplete() const { return m_drawComplete; }
    // Frame-set time when asked, else the whole pass, in ms of the monotonic clock.
    int GetLastDrawTime(bool frameSetsOnly) const { return frameSetsOnly ? m_lastFrameSetTime : m_lastDrawDuration; }
    int GetLastDrawStart() const { return m_lastDrawStart; }

    // Steps the view's animation when it runs and its frame delay has elapsed.
    bool StepAnimationIfDue();

    // --- draw pass: lighting, decorations, texts, stereo and flipbook (PZOViewDraw.cpp) ---
    // The view's lighting, made with it; the light configuration is shared and installed into it.
    PZOpenGLLighting* GetLighting() const { return m_lighting; }
    PZLightConfigBase* GetLightConfiguration() const { return m_lightConfig; }
    // Releases the configuration held, takes a reference on the given one and installs it into
    // the lighting; null keeps the one held.
    void SetLightConfiguration(PZLightConfigBase* config);
    bool IsTwoSidedLighting() const;
    // The legends of the current and the superimposed frame sets side by side as one series;
    // only while legends are shown. False when the list cannot be made.
    bool DrawSuperimposedLegends(PZDrawContext* context);
    void DrawLegendList(PZDrawContext* context, const PZOArray<PZColorLegend*>& legends, PZFrameSet* frameSet,
                        int first, int total);
    // Information box, title, description, state information and frame number.
    void DrawOverlayTexts(PZDrawContext* context);
    // A column of internal values in the top right corner; start is the pass start in ms.
    void DrawDebugOverlay(PZDrawContext* context, int start);
    // Shows the stored picture of the current animation step when it is still valid, or makes
    // the flipbook record this step. False when the flipbook fails.
    bool PlayFlipbook(bool* shown, bool stateChanged);
    // The frame number's three pieces: "Frame: ", the step + 1 right-aligned in a field as wide
    // as the step count's digits (in widths of "0"), and "/count", placed from x with the text
    // widths given. False without more than one step or a current step.
    struct PZFrameNumberText
    {
        PZString label, number, total;
        float labelX = 0, numberX = 0, totalX = 0;
    };
    static bool LayoutFrameNumber(int step, int count, float x, const std::function<int(const PZString&)>& width,
                                  PZFrameNumberText& text);

    // --- property groups (PZOViewProperties.cpp) ---
    // Class 101, context [view ID], every view-settings property in ID order per target.
    virtual bool GetPropertyGroup(PZPropertyGroupAPI& group) const;
    // Routes each property of a group below class 500 to its target by ID; false for a
    // program's class (500 and up), which a program's own view handles.
    virtual bool ApplyPropertyGroup(const PZPropertyGroup& group);
    // Appends the groups of the view and everything it owns as sub-groups of the list.
    virtual bool GetAllPropertyGroups(PZPropertyGroupAPI& list) const;
    // Applies such a list; groups applied before a failure stay applied.
    virtual bool ApplyAllPropertyGroups(const PZPropertyGroupAPI& list);

protected:
    // The camera's model-view and projection, as a draw would set them.
    void GetCameraMatrices(double modelView[16], double projection[16]) const;

private:

    int m_viewID;
    PZString m_title;
    PZViewSettings m_settings;
    PZDrawContext* m_drawContext = nullptr;
    PZViewPosition m_position;
    unsigned int m_changeStamp;
    int m_viewport[4] = {0, 0, 0, 0};
    PZNavigationHandler* m_navigationHandler = nullptr;
    PZNavigationCube* m_navigationCube = nullptr;
    PZFrameSetIPNoParentArray m_frameSets;
    // --- least members the display model reads ---
    bool m_twoSidedLightingNeeded = false;
    // --- animation ---
    PZViewManager* m_viewManager = nullptr;
    // --- least camera members the navigation reads ---
    PZViewTextManager* m_textManager = nullptr;
    PaintCallback m_paintCallback = nullptr;
    void* m_paintData = nullptr;
    int m_drawCount = 0;
    // --- draw pass ---
    bool m_suspended = false;
    bool m_drawComplete = false;
    int m_drawDepth = 0;
    int m_lastDrawStart = 0;
    int m_lastDrawDuration = 0;
    int m_lastFrameSetTime = 0;
    bool m_showBorder = false;
    PZColorByte m_borderColor{0, 255, 0};
    int m_borderWidth = 2;
    // --- lists and position ---
    PZPlotIPArray m_plots;
    PZFrameSetIPNoParentArray m_superimposed;
    bool m_redrawEnabled = true;
    // --- camera, projection and picking ---
    void NotifyPick(PZPickNotification& notification) const;
    void SetDefaultFrustum();
    bool m_perspective = true;
    float m_near = 0.01f;
    float m_far = 8.0f;
    float m_frustum[4];
    bool m_autoClip = false;
    float m_maxClipRatio = 10000.0f;
    PZVector m_modelScale{1.0f, 1.0f, 1.0f};

    // --- view object: texts, flags, frame-set and plot slots, position, render context, animation ---
public:
    virtual void SetDescription(const PZString& description) { m_description = description; }
    // Copies the description into the given string.
    virtual void GetDescription(PZString& description) const { description = m_description; }

    void SetUpdatePositionBeforeDraw(bool on) { m_updatePositionBeforeDraw = on; }
    bool IsUpdatePositionBeforeDraw() const { return m_updatePositionBeforeDraw; }
    void SetDebugOverlay(bool on) { m_debugOverlay = on; }
    bool IsDebugOverlayOn() const { return m_debugOverlay; }
    // Draw the scene even when the current frame set has no frames.
    void SetDrawWhenEmpty(bool on) { m_drawWhenEmpty = on; }
    bool IsDrawWhenEmpty() const { return m_drawWhenEmpty; }
    // Takes effect at the next SetRenderContext, where the context's support is known.
    void SetFlipbookEnabled(bool on) { m_flipbookEnabled = on; }
    bool IsFlipbookEnabled() const { return m_flipbookEnabled; }
    // Whether this is the view manager's active view.
    void SetActive(bool on) { m_active = on; }
    bool IsActive() const { return m_active; }

    PZBackground& GetBackground() { return m_settings.GetBackground(); }
    const PZBackground& GetBackground() const { return m_settings.GetBackground(); }
    PZAnimationControl* GetAnimationControl() { return &m_animation; }
    const PZAnimationControl* GetAnimationControl() const { return &m_animation; }
    PZViewTextManager* GetTextManager() const { return m_textManager; }

    // Hands the context to the draw context and answers the one held before (the caller's now).
    // A new context gets the renderer work-arounds detected and the flipbook switched as the
    // view asks and the context allows.
    PZRenderContext* SetRenderContext(PZRenderContext* context);
    PZRenderContext* GetRenderContext() const;
    bool HasRenderContext() const { return GetRenderContext() != nullptr; }

    // Grows with empty slots or releases the sets beyond n; false when the list cannot grow.
    bool SetNumFrameSets(int n);
    int FindFrameSetIndex(int frameSetID) const { return m_frameSets.FindByID(frameSetID); }
    PZFrameSet* GetFrameSetByID(int frameSetID) const { return m_frameSets.GetByID(frameSetID); }
    // Takes a reference on the new set, releases the old one; false for an index out of range.
    bool SetFrameSet(int index, PZFrameSet* frameSet);
    // Removes the first slot holding a set with the given set's ID.
    bool RemoveFrameSet(PZFrameSet* frameSet);
    bool RemoveFrameSetAt(int index);
    // Frame count of the slot, 0 when it is empty or out of range.
    int GetNumFrames(int frameSetIndex) const;

    // Empty slots or release of the plots beyond n; false when the list cannot grow.
    bool SetNumPlots(int n);
    // The plot gets the view's viewport; false for an index out of range.
    bool SetPlot(int index, PZPlot* plot);

    // The frame-set index INT_MAX keeps the current one; the particle time stays.
    void SetPosition(int frameSetIndex, int frameIndex);
    void SetPositionRecord(const PZViewPosition& position) { m_position = position; }
    const PZViewPosition& GetPosition() const { return m_position; }
    // The current frame set is being generated and must not be drawn.
    bool IsCurrentFrameSetBlocked() const;

    // One animation frame per frame of every frame set, in order, from the first.
    bool SetupAnimationFrames();

    // Nothing while suspended or when the context cannot be made current.
    void SwapBuffers(bool finish);

    // The current frame selects its items inside the request's volume (false without a
    // current frame or when the volume cannot be built).
    bool SelectInVolume(const PZSelectionRequest& request);
    // The current frame selects its items inside a prepared partitioner.
    bool SelectWithPartitioner(const PZPartitionerPlanes& partitioner, PZSelectionManager& selection);

private:
    void ValidateAnimationFrames();
    std::shared_ptr<const void> m_lifetime = std::make_shared<char>(0);
    PZString m_description;
    bool m_updatePositionBeforeDraw = true;
    bool m_debugOverlay = false;
    bool m_drawWhenEmpty = true;
    bool m_flipbookEnabled = false;
    bool m_active = false;
    PZAnimationControl m_animation;
    // --- draw pass: lighting, decorations, texts, stereo and flipbook ---
    bool SendBlockedInfo() const;
    const PZPlot* FindFullViewPlot() const;
    bool Draw3DScene(PZDrawContext* context, PZFrameSet* frameSet, bool interruptible, int* frameSetTime);
    void PrepareDropShadow(PZDrawContext* context);
    void DrawFrameNumber(PZDrawContext* context, float x, float y);
    bool DrawStereo(PZDrawContext* context, bool interruptible, int* frameSetTime);
    // Viewport and projection of the last pass: stored pictures are stale once they change.
    struct DrawnState
    {
        int viewport[4] = {0, 0, 0, 0};
        float frustum[4] = {0, 0, 0, 0};
        float nearValue = 0, farValue = 0, zoom = 0;
        bool perspective = true;
        bool operator==(const DrawnState&) const = default;
    };
    DrawnState m_drawnState;
    PZOpenGLLighting* m_lighting = nullptr;
    PZLightConfigBase* m_lightConfig = nullptr;
};
