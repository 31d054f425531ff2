// Mirror copies of a frame set's model. A model often holds one sector of a symmetric
// structure; from two mirror planes the handler gives, for each extra copy (a pass), a matrix
// made of reflections through the planes and rotations about their line of intersection, and a
// reflection of the whole picture through a third, master plane. The frame drawing draws the
// frame once per copy with these matrices (copy 0 untransformed, copy k + 1 with pass k's
// matrix; clockwise front faces where a pass mirrors) and a second sweep with the master matrix;
// the handler itself only computes matrices and flags and draws the planes.
// Settings from files are untrusted: a pass count outside 0 to the pass limit (a library-wide
// setting, 1000 at start) is refused with a warning, and planes with values that are not finite
// give no copies. Cost: constant per matrix; the frame drawing costs one frame per copy.
#pragma once

#include "API/core/PZOMatrix.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOPlane.h"
#include "API/core/PZOString.h"
#include "API/core/PZOVector.h"

class PZDrawContext;
class PZFrame;
class PZPropertyGroup;
class PZPropertyGroupAPI;

class PZMirrorHandler : public PZObject
{
public:
    PZMirrorHandler();

    // Copies drawn per sweep: 1 + the passes while mirroring is enabled and the planes are
    // finite, else 1.
    int GetNumCopies() const;
    // Every setting back to its default.
    void SetDefaults();

    // The largest pass count the handler takes (library-wide, 1000 at start; negative values
    // are ignored).
    static int GetMaxNumPasses();
    static void SetMaxNumPasses(int limit);

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    bool IsReflectiveSymmetry() const { return m_reflective; }
    void SetReflectiveSymmetry(bool on) { m_reflective = on; }
    int GetNumPasses() const { return m_numPasses; }
    // Refuses (false, warning to the information handler) a count below 0 or above the limit.
    bool SetNumPasses(int passes);
    float GetArrowSize() const { return m_arrowSize; }
    void SetArrowSize(float size) { m_arrowSize = size; }

    // Plane 1, or plane 2 for any other number; the orientation vector is reset to the plane's
    // in-plane direction, whose success is the result.
    bool SetPlane(int number, const PZPlane& plane);
    const PZPlane& GetPlane(int number) const { return number == 1 ? m_plane1 : m_plane2; }
    bool SetMasterPlane(const PZPlane& plane);
    void ClearMasterPlane() { m_masterPlane = PZPlane(0, 0, 0, 0); }
    const PZPlane& GetMasterPlane() const { return m_masterPlane; }
    void SetOrientation(int number, const PZVector& v) { (number == 1 ? m_orientation1 : m_orientation2) = v; }
    const PZVector& GetOrientation(int number) const { return number == 1 ? m_orientation1 : m_orientation2; }
    void SetMasterOrientation(const PZVector& v) { m_masterOrientation = v; }
    const PZVector& GetMasterOrientation() const { return m_masterOrientation; }
    // which: 0 both, 1 or 2 one plane; other values change nothing.
    void SetShowPlane(int which, bool on);
    bool GetShowPlane(int number) const { return number == 1 ? m_showPlane1 : m_showPlane2; }
    void SetShowMasterPlane(bool on) { m_showMasterPlane = on; }
    bool GetShowMasterPlane() const { return m_showMasterPlane; }

    // The extra copies that complete the circle, trunc(2 pi / theta) - 1 for the opening angle
    // theta between the planes, stored as the pass count (refused like SetNumPasses above the
    // limit); the stored count.
    int ComputeNumPasses();
    // Whether pass k reverses the winding: never for rotational symmetry, else when k / 2 is even.
    bool IsPassMirrored(int pass) const;
    // The matrix of pass k (identity and false for parallel planes, except pass 0 of the
    // reflective symmetry, the reflection through plane 1). False without an output.
    bool GetPassMatrix(int pass, PZMatrix4* matrix) const;
    // The reflection through the master plane; the identity and false without one.
    bool GetMasterMirrorMatrix(PZMatrix4* matrix) const;
    // Plane 2 through the point, with plane 1's normal turned about the axis by the angle
    // (degrees) and reversed.
    bool SetPlane2ByRotation(float angleDegrees, const PZVector& axis, const PZVector& point);
    // Plane 1, mirroring on, one pass.
    bool SetSinglePlane(const PZPlane& plane);

    // The shown planes as half-transparent squares over the frame's own box, red plane 1, blue
    // plane 2, green master plane.
    void DrawPlanes(PZDrawContext* context, PZFrame* frame) const;
    PZString GetDumpText() const;

    // Class 120: the plane values first (the older IDs win), then every other property in the
    // group's order. True.
    bool ApplyPropertyGroup(const PZPropertyGroup& group);
    bool CreatePropertyGroup(PZPropertyGroupAPI& group, int frameSetID) const;

private:
    bool HasFinitePlanes() const;
    // Opening angle (radians), axis point and axis direction; false for parallel planes.
    bool GetAxis(float& theta, PZVector& point, PZVector& direction) const;

    bool m_reflective = true;
    bool m_enabled = false;
    int m_numPasses = 0;
    bool m_showPlane1 = false;
    bool m_showPlane2 = false;
    PZPlane m_plane1{1, 0, 0, 0};
    PZPlane m_plane2{0, 0, 1, 0};
    PZVector m_orientation1{0, 1, 0};
    PZVector m_orientation2{1, 0, 0};
    PZPlane m_masterPlane{0, 0, 0, 0};
    bool m_showMasterPlane = false;
    PZVector m_masterOrientation{0, 1, 0};
    float m_arrowSize = 1.0f;
};
