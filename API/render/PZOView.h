// One view, in the form the display model and legend placement need before the draw pass
// exists: its ID, title, draw context, settings, viewport, navigation handler and cube, the
// frame sets it shows with their frame look-ups, the current position and the change stamp that
// tells stored pictures whether they are still current. Drawing, camera, projection, picking
// and property groups join later. Cost: the owned draw context plus one pointer per frame set.
#pragma once

#include "core/PZOObject.h"
#include "core/PZOString.h"
#include "display/PZOAnimation.h"
#include "display/PZOFrameSetManager.h"
#include "render/PZOViewSettings.h"

class PZBitmapFont;
class PZBoundingBox;
class PZDrawContext;
class PZFrame;
class PZNavigationCube;
class PZNavigationHandler;
class PZViewManager;

class PZView : public PZObject, public PZErrorBase
{
public:
    explicit PZView(int viewID);
    ~PZView() override;
    PZView(const PZView&) = delete;
    PZView& operator=(const PZView&) = delete;

    int GetViewID() const { return m_viewID; }
    void SetViewID(int id) { m_viewID = id; }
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
    using PaintCallback = void (*)(PZView* view, void* data);
    // The window's paint handler; headless views have none.
    void SetPaintCallback(PaintCallback callback, void* data) { m_paintCallback = callback, m_paintData = data; }
    // Pictures drawn so far; the draw pass counts them.
    int GetDrawCount() const { return m_drawCount; }
    void NoteDrawn() { ++m_drawCount; }
    // Marks the picture out of date; with now the paint callback draws it at once.
    void Redraw(bool now);
    // The scene box of the shown frame sets; false when there is none (the least form has none).
    virtual bool ComputeBoundingBox(PZBoundingBox& box, int frameSetOption, int frameOption,
                                    bool withModelTransform) const;
    // Picks at window (x, y); the least form picks nothing.
    virtual bool Pick(int x, int y, int pickFlags, bool notify, int pickMode);
    bool IsPerspective() const { return m_perspective; }
    void SetPerspective(bool on) { m_perspective = on; }
    // left, bottom, right, top of the frustum at the near plane.
    void GetFrustumWindow(float rect[4]) const;
    void SetFrustumWindow(const float rect[4]);
    float GetNearDistance() const { return m_nearDistance; }
    void SetNearDistance(float distance) { m_nearDistance = distance; }
    // Full opening angles in degrees: vertical 40; horizontal from the aspect ratio when the
    // frustum is centred (left edge negative), else 0.
    void GetFieldOfView(float* horizontal, float* vertical) const;
    // --- declared for animation control, built by 56 ---
    // Steps the view's animation when its frame delay has elapsed.
    bool StepAnimationIfDue();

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
    PaintCallback m_paintCallback = nullptr;
    void* m_paintData = nullptr;
    int m_drawCount = 0;
    bool m_perspective = true;
    float m_frustum[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    float m_nearDistance = 1.0f;
};
