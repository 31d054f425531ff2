// Stereo settings of one view and the per-eye projection of a quad-buffered picture: each eye
// gets an off-axis perspective frustum and an eye offset, so both eyes look in parallel and
// their pictures coincide at the focal distance. The view draws its scene once per eye between
// BeginEye and EndEye, which select the left or right draw buffer.
// Cost: a few floats per view; per eye two matrix pushes and one projection.
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOVector.h"

class PZDrawContext;
class PZViewSettings;

// What the view's camera and projection supply for one picture.
struct PZStereoCamera
{
    PZVector eye{0, 0, 0};
    PZVector direction{0, 0, -1};   // viewing direction (any length)
    PZVector reference{0, 0, -1};   // the camera's reference point
    float zoom = 1.0f;
    float nearValue = 0.1f;
    float farValue = 100.0f;
    float rect[4] = {-1, -1, 1, 1};   // left, bottom, right, top at the near plane
    bool doubleBuffered = true;
};

// One eye's projection: the shifted rectangle at the near plane, the eye offset along eye-space
// x (negative for the left eye) and the focal distance it was made for.
struct PZStereoEye
{
    float rect[4] = {0, 0, 0, 0};
    float nearValue = 0;
    float farValue = 0;
    float eyeOffset = 0;
    float focalDistance = 1;
};

// Shifts the near-plane rectangle (l, b, r, t) for one eye; eyeOffset gets the eye's offset.
void PZStereoShiftFrustum(bool rightEye, float nearValue, const float rect[4], float focalDistance,
                          float separationFactor, float convergenceFactor, float shifted[4], float& eyeOffset);
// The draw buffer of one eye: back or front, left or right.
unsigned int PZStereoEyeDrawBuffer(bool rightEye, bool doubleBuffered);
// Debug aid: "L", "R" or "?" for the current draw buffer, in magenta at the view's centre.
void PZStereoDrawBufferLabel(PZDrawContext& drawContext);

class PZStereo : public PZObject
{
public:
    enum : int
    {
        FOCAL_POINT = 1,
        FOCAL_REFERENCE_POINT = 2,
        FOCAL_FIXED_DISTANCE = 0   // any other value than 1 and 2
    };

    PZStereo() { SetClassName("PZStereo"); }
    // Copies the six settings, never the owner.
    PZStereo(const PZStereo& other);
    PZStereo& operator=(const PZStereo&) = delete;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on);
    int GetFocalMode() const { return m_focalMode; }
    void SetFocalMode(int mode);
    // Negative values are stored as 0.
    float GetFocalDistance() const { return m_focalDistance; }
    void SetFocalDistance(float distance);
    const PZVector& GetFocalPoint() const { return m_focalPoint; }
    void SetFocalPoint(float x, float y, float z);
    float GetEyeSeparationFactor() const { return m_separation; }
    void SetEyeSeparationFactor(float factor);
    float GetConvergenceFactor() const { return m_convergence; }
    void SetConvergenceFactor(float factor);

    // Focal distance for the camera: along the viewing direction to the focal point or the
    // reference point (1 when that is not in front of the eye), or the fixed distance (1 when 0).
    float GetEffectiveFocalDistance(const PZStereoCamera& camera) const;
    void ComputeEyeFrustum(bool rightEye, const PZStereoCamera& camera, PZStereoEye& eye) const;
    void ApplyEyeProjection(bool rightEye, const PZStereoCamera& camera, PZDrawContext& drawContext) const;
    // Selects the eye's draw buffer and saves both matrices; with apply the eye's projection is
    // set (without it both eyes see the view's own projection).
    bool BeginEye(bool rightEye, const PZStereoCamera& camera, PZDrawContext& drawContext, bool apply) const;
    void EndEye(const PZStereoCamera& camera, PZDrawContext& drawContext) const;

    PZViewSettings* m_owner = nullptr;

private:
    void Changed();

    bool m_enabled = false;
    int m_focalMode = FOCAL_REFERENCE_POINT;
    float m_focalDistance = 1.0f;
    PZVector m_focalPoint{0, 0, 0};
    float m_separation = 1.0f;
    float m_convergence = 1.0f;
};
