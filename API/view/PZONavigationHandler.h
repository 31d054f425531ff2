// The camera of a view and the mouse navigation that moves it: pan, trackball rotation about the
// rotation point, zoom and walk, plus the programmatic moves (look-at, turning, looking from a
// direction, zoom-to-fit, spinning) and the camera's property group. The handler draws nothing;
// it touches its view after each change. Cost: one 4x4 inversion and a few vector operations
// per mouse step; no allocation.
#pragma once

#include "API/core/PZOMatrix.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOVector.h"

class PZPropertyGroup;
class PZView;

// Mouse messages and key bits as the window system numbers them; the programs translate their
// toolkit's events into these.
enum PZMouseMessage
{
    PZ_WM_MOUSEMOVE = 0x0200,
    PZ_WM_LBUTTONDOWN = 0x0201,
    PZ_WM_LBUTTONUP = 0x0202,
    PZ_WM_RBUTTONDOWN = 0x0204,
    PZ_WM_RBUTTONUP = 0x0205,
    PZ_WM_MBUTTONDOWN = 0x0207,
    PZ_WM_MBUTTONUP = 0x0208,
    PZ_WM_USER_MOUSEMOVE = 1025,
    PZ_WM_USER_BUTTONDOWN = 1026,
    PZ_WM_USER_BUTTONUP = 1027,
};

enum PZMouseKeyFlag
{
    PZ_MK_LBUTTON = 1,
    PZ_MK_RBUTTON = 2,
    PZ_MK_SHIFT = 4,
    PZ_MK_CONTROL = 8,
    PZ_MK_MBUTTON = 16,
};

// A camera as eye, point looked at and up vector.
struct PZViewpoint
{
    PZVector eye;
    PZVector vrp;
    PZVector vup;

    PZViewpoint() = default;
    PZViewpoint(const PZVector& e, const PZVector& r, const PZVector& u) : eye(e), vrp(r), vup(u) {}
    void Clear() { *this = PZViewpoint(); }
    void Set(const PZVector& e, const PZVector& r, const PZVector& u) { eye = e, vrp = r, vup = u; }
    bool operator==(const PZViewpoint& o) const { return eye == o.eye && vrp == o.vrp && vup == o.vup; }
    bool operator!=(const PZViewpoint& o) const { return !(*this == o); }
    void SetFromDirection(const PZVector& e, const PZVector& direction, const PZVector& u);
    // vrp = eye + direction, stretched to at least 100 units from the eye.
    void SetDirection(const PZVector& direction);
    PZVector GetDirection(bool normalize) const;
    bool IsValid() const;
};

// Camera matrix (world to eye, OpenGL order) looking from eye at vrp resp. along direction;
// false (out unchanged) when the look is undefined.
bool PZLookAt(const PZVector& eye, const PZVector& vrp, const PZVector& vup, PZMatrix4& out);
bool PZLookAtDir(const PZVector& eye, const PZVector& direction, const PZVector& vup, PZMatrix4& out);
// Height of a point (x, y) on a sphere of radius r blended into a hyperbolic sheet.
float PZProjectToSphere(float r, float x, float y);
// Rotation of a virtual trackball dragged from p1 to p2 (normalised window coordinates), in
// world coordinates of the given navigation matrix.
PZQuaternion PZTrackball(float p1x, float p1y, float p2x, float p2y, const PZMatrix4& navigation,
                         float sensitivity, float distanceDivisor, const PZVector* rotationPoint,
                         const PZVector* eye, float sceneSize);

class PZNavigationHandler : public PZObject
{
public:
    enum Mode { NAV_PAN = 0, NAV_ROTATE = 1, NAV_ZOOM = 2, NAV_WALK = 3, NAV_NONE = 4 };

    explicit PZNavigationHandler(PZView* view = nullptr);

    void Reset();
    PZView* GetView() const { return m_view; }

    PZMatrix4& GetNavigationMatrix() { return m_matrix; }
    const PZMatrix4& GetNavigationMatrix() const { return m_matrix; }
    void SetNavigationMatrix(const PZMatrix4& matrix);
    float GetZoomFactor() const { return m_zoom; }
    void SetZoomFactor(float zoom);
    float GetRotateSensitivity() const { return m_rotateSensitivity; }
    void SetRotateSensitivity(float factor) { m_rotateSensitivity = factor; }
    float GetWalkSensitivity() const { return m_walkSensitivity; }
    void SetWalkSensitivity(float factor) { m_walkSensitivity = factor; }
    bool IsZoomAllowed() const { return m_allowZoom; }
    bool IsWalkAllowed() const { return m_allowWalk; }
    bool IsPanAllowed() const { return m_allowPan; }
    bool IsRotationAllowed() const { return m_allowRotation; }
    void SetAllowZoom(bool on) { m_allowZoom = on; }
    void SetAllowWalk(bool on) { m_allowWalk = on; }
    void SetAllowPan(bool on) { m_allowPan = on; }
    void SetAllowRotation(bool on) { m_allowRotation = on; }
    bool GetInvertZoom() const { return m_invertZoom; }
    void SetInvertZoom(bool on) { m_invertZoom = on; }
    bool IsNavigating() const { return m_navigating; }
    void SetNavigating(bool on) { m_navigating = on; }
    int GetNavigationMode() const { return m_mode; }
    int GetLastNavigationMode() const { return m_lastMode; }
    bool IsInitialViewpoint() const { return m_initialViewpoint; }
    void SetInitialViewpoint(bool on) { m_initialViewpoint = on; }
    PZVector GetRotationPoint() const { return m_rotationPoint; }
    const PZQuaternion& GetSpin() const { return m_spin; }
    bool IsRotationStartedInCube() const { return m_rotationInCube; }

    void WindowToNormalized(int x, int y, float* nx, float* ny) const;

    // Mouse navigation; window coordinates with y downwards from the top of the viewport.
    bool HandleMouseMessage(unsigned int message, int x, int y, unsigned int keyFlags);
    bool BeginNavigation(int mode);
    bool BeginNavigation(int mode, int x, int y);
    bool MouseMove(int x, int y, bool redraw);
    bool EndNavigation(bool redraw);

    bool LookAt(const PZVector& eye, const PZVector& vrp, const PZVector& vup);
    bool LookAtDir(const PZVector& eye, const PZVector& direction, const PZVector& vup);
    void SetViewpoint(const PZViewpoint& viewpoint);
    bool GetViewpoint(PZVector* eye, PZVector* vrp, PZVector* vup) const;
    bool GetViewpoint(PZViewpoint& viewpoint) const;
    PZViewpoint GetViewpoint() const;
    bool GetEyeDirectionUp(PZVector* eye, PZVector* direction, PZVector* up) const;
    // adjust: 1 moves the camera so the picture stays put, -1 only when zooming is allowed, 0 never.
    void SetRotationPoint(const PZVector& point, signed char adjust);
    void Rotate(float angle, int axis);
    bool ViewFrom(const PZVector& direction, const PZVector* up);
    void ZoomToFit(bool zoomOnly, float fill);
    void EnsureEyeDistance(float factor);
    bool Spin(bool redraw);
    void ResetSpin() { m_spin = PZQuaternion(); }

    bool ApplyPropertyGroup(const PZPropertyGroup& group);
    bool GetPropertyGroup(PZPropertyGroup& group) const;

private:
    void TouchView();
    void RedrawView(bool now);
    int GetViewDrawCount() const;
    bool MoveAsModeRedraws() const;
    bool CubeContains(int x, int y) const;
    void ForgetFlipbookTexture();
    void ReadCamera(PZVector* eye, PZVector* vrp, PZVector* vup, const PZVector& forward) const;
    bool PanOrWalk(int dx, int dy, int height, float unitHeight);
    void RotateStep(int x, int y, int lx, int ly, int width, int height);
    void ApplyRotation(const PZQuaternion& q);
    float GetSceneSize() const;
    PZVector GetEye() const;
    void ZoomToFitParallel(const PZVector corners[8], const PZVector& eye, const PZVector& dir,
                           const PZVector& right, const PZVector& up, float fill);
    void ZoomToFitPerspective(const PZVector corners[8], const PZVector& eye, const PZVector& dir,
                              const PZVector& right, const PZVector& up, float fill);

    PZView* m_view;
    PZMatrix4 m_matrix;
    float m_rotateSensitivity = 1.0f;
    float m_walkSensitivity = 1.0f;
    float m_zoom = 1.0f;
    bool m_invertZoom = false;
    bool m_navigating = false;
    int m_mode = NAV_NONE;
    int m_lastMode = NAV_NONE;
    int m_startDrawCount = 0;
    bool m_allowZoom = true;
    bool m_allowWalk = true;
    bool m_allowPan = true;
    bool m_allowRotation = true;
    int m_lastMouse[2] = {-1, -1};
    PZVector m_rotationPoint;
    PZQuaternion m_spin;
    bool m_initialViewpoint = true;
    bool m_rotationInCube = false;
};
