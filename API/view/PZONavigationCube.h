// The navigation cube of a view: a small labelled cube in a corner that turns with the scene,
// lit by head lights of its own, its faces captioned or covered by images, with solid axis
// arrows and arrow, roll and home buttons around it. Hovering highlights the face, edge, corner
// or button under the pointer; a click turns the view's camera to look from there in a short
// animation timed by a clock that tests can replace. Cost: a few hundred bytes per view; a draw
// uploads each face image as a texture for that draw; a hit test is one ray against six faces,
// an animation a few dozen camera steps.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOVector.h"

#include <functional>

class PZDrawContext;
class PZPropertyGroup;
class PZRGBImage;
class PZView;
struct PZMatrix4;
struct PZViewpoint;

class PZNavigationCube : public PZObject
{
public:
    // Where the cube sits in the view; hidden keeps it out of the view whatever the switch says.
    enum Anchor { TOP_LEFT = 0, TOP_RIGHT = 1, BOTTOM_LEFT = 2, BOTTOM_RIGHT = 3, HIDDEN = 4 };

    // Regions under the pointer: 1-8 corners, 9-20 edges, 21-26 faces, then the buttons.
    enum Region { REGION_NONE = 0, ARROW_LEFT = 27, ARROW_RIGHT = 28, ARROW_UP = 29, ARROW_DOWN = 30,
                  HOME = 31, ROLL_CLOCKWISE = 32, ROLL_COUNTER_CLOCKWISE = 33 };
    // A monotonic time in milliseconds; replaceable so a test runs an animation to its end
    // without waiting.
    using Clock = std::function<int()>;

    explicit PZNavigationCube(PZView* view = nullptr);
    ~PZNavigationCube() override;
    PZNavigationCube(const PZNavigationCube&) = delete;
    PZNavigationCube& operator=(const PZNavigationCube&) = delete;

    // Back to the defaults: off, top right, 2 pixels from the corner, 125 x 125 pixels, the
    // default names, colours and axis cross, no images.
    void Reset();

    PZView* GetView() const { return m_view; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    int GetAnchor() const { return m_anchor; }
    void SetAnchor(int anchor) { m_anchor = anchor; }
    void GetAnchorOffset(int* x, int* y) const;
    void SetAnchorOffset(int x, int y);
    void GetViewportSize(int* x, int* y) const;
    void SetViewportSize(int x, int y);
    // Off by default: the cube keeps its size. On, it shrinks in views too small for it (see
    // GetViewportRect); the programs turn it on for their viewports, pictures and frames.
    bool GetFitSmallViews() const { return m_fitSmallViews; }
    void SetFitSmallViews(bool on) { m_fitSmallViews = on; }

    // The cube's rectangle in a viewport of the given size (window coordinates, origin bottom
    // left, y up), smaller than the set size in a small view when it fits small views. False
    // when the cube has no size, is hidden, or does not fit the viewport.
    bool GetViewportRect(int viewWidth, int viewHeight, int position[2], int size[2]) const;
    // The same inside the owning view's viewport.
    bool GetViewportRect(int position[2], int size[2]) const;
    // Whether the window pixel (x, y), y downwards from the top, lies in the cube's rectangle
    // inside the owning view's viewport.
    bool IsInViewport(int x, int y) const;

    // Faces 1 +X, 2 -X, 3 +Y, 4 -Y, 5 +Z, 6 -Z; other numbers are ignored ("N/A" for names).
    void SetFaceName(int face, const PZString& name);
    PZString GetFaceName(int face) const;
    // Takes a reference on the image and releases the previous one.
    void SetFaceImage(int face, PZRGBImage* image);
    PZRGBImage* GetFaceImage(int face) const;
    // Axes 0 X, 1 Y, 2 Z; colours set from a packed 0x00BBGGRR value.
    void SetFaceColor(int axis, unsigned int packed);
    PZColorByte GetFaceColor(int axis) const;
    void SetAxisColor(int axis, unsigned int packed);
    PZColorByte GetAxisColor(int axis) const;
    void SetAxisLabel(int axis, const PZString& label);
    PZString GetAxisLabel(int axis) const;
    void SetFontSize(float size) { m_fontSize = size; }
    float GetFontSize() const { return m_fontSize; }
    void SetShowAxisCross(bool on) { m_showAxisCross = on; }
    bool IsShowAxisCross() const { return m_showAxisCross; }
    void SetShowAxisLabels(bool on) { m_showAxisLabels = on; }
    bool IsShowAxisLabels() const { return m_showAxisLabels; }
    void SetCaptionUp(const PZVector& up) { m_captionUp = up; }
    PZVector GetCaptionUp() const { return m_captionUp; }
    void SetCaptionUpAlternative(const PZVector& up) { m_captionUpAlternative = up; }
    PZVector GetCaptionUpAlternative() const { return m_captionUpAlternative; }
    int GetHighlightedRegion() const { return m_highlighted; }
    bool IsAnimating() const { return m_animating; }
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // Draws the cube into its corner of the view when enabled; the scene pass calls it last.
    void Draw(PZDrawContext& drawContext);

    // Region under the window pixel (x, y), y downwards from the top; 0 for none.
    int HitTest(int x, int y) const;
    void UpdateHighlight(int x, int y);
    void ClearHighlight();
    // Performs the action of the region under the pointer; false when there is none.
    bool ClickAt(int x, int y);
    // Animated camera change; targetZoom 0 keeps the zoom (after a zoom-out for close views).
    void AnimateTo(const PZViewpoint& target, float targetZoom);
    // Direction 1-6 (+X, -X, +Y, -Y, +Z, -Z) the camera looks along when it looks straight along
    // an axis with an axis-aligned up vector, else 0.
    int GetAlignedDirection() const;
    // The up vector a turn to look from direction g (centre to new eye) should end with.
    static PZVector ComputeNewUp(const PZVector& g, const PZViewpoint& current);

    bool ApplyPropertyGroup(const PZPropertyGroup& group);
    bool GetPropertyGroup(PZPropertyGroup& group, int context) const;

private:
    void DrawFace(PZDrawContext& drawContext, int face);
    void DrawAxisCross(PZDrawContext& drawContext);
    void DrawButtons(PZDrawContext& drawContext);
    // Button colours against the background behind the cube; axis labels use the normal one.
    struct ButtonColorPair { PZColorByte normal, highlight; };
    ButtonColorPair ButtonColors() const;
    int HitButton(int x, int y) const;
    int HitCube(int x, int y) const;
    void StartPhase() { m_phaseStart = m_clock(); }
    int Elapsed() const { return m_clock() - m_phaseStart; }
    void ShowStep(const PZViewpoint& viewpoint);
    void ShowZoom(float zoom);
    bool SceneCentre(PZVector* centre, float* largestEdge) const;
    void AnimateZoom(float from, float delta, bool out);
    void AnimateAim(const PZVector& centre);
    void AnimateDistance(const PZViewpoint& target, const PZVector& centre, float largestEdge);
    void AnimateTurn(const PZViewpoint& target, const PZVector& centre);

    PZView* m_view;
    bool m_enabled = false;
    int m_anchor = TOP_RIGHT;
    int m_offset[2] = {2, 2};
    int m_size[2] = {125, 125};
    bool m_fitSmallViews = false;
    PZVector m_captionUp;
    PZVector m_captionUpAlternative;
    PZString m_faceNames[6];
    PZRGBImage* m_faceImages[6] = {};
    PZColorByte m_faceColors[3];
    float m_fontSize = 0.18f;
    bool m_showAxisCross = true;
    PZColorByte m_axisColors[3];
    bool m_showAxisLabels = false;
    PZString m_axisLabels[3];
    int m_highlighted = 0;
    bool m_animating = false;
    Clock m_clock;
    int m_phaseStart = 0;
};
