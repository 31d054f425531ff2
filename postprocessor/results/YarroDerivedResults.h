// Element results derived from the stored tensors of one element: strain and stress components,
// von Mises and principal values, the membrane and bending parts of shell stresses, the shell
// resultants from stresses and thickness, and beam cross-section stresses from beam forces and
// the section values. The loaders call one evaluator per element; the user cases use the same
// rules.
//
// Every function works on one element's values and allocates nothing; the phase scans cost one
// decomposition per scan step.
#pragma once

class PZYarroBeamSectionTable;
class PZYarroElementValues;
struct PZMatrix4;
struct PZYarroEvaluationSettings;

// First and last through-thickness point of ply k (counted from the end of the list of n plies)
// within m points; false when the ply does not exist or holds fewer than two points.
bool GetPlyPointRange(int ply, const int* pointsPerPly, int plyCount, int points, int* first, int* last);

// Membrane (SIGMX, SIGMY, TAUMXY) or bending (SIGBX, SIGBY, TAUBXY) part of shell stresses from
// the lower and upper point tensors; MVONMISES and the membrane principal values from the
// membrane tensor. Undefined for any other component.
float DecomposeStress(int component, const float* lower, const float* upper, int parts,
                      const PZYarroEvaluationSettings& settings);
// DecomposeStress with the transverse shears (TAUBXZ, TAUBYZ from the lower point, 1.5 times
// for a single ply) and the phase scans of the membrane von Mises and principal values.
float EvaluateDecomposedStress(int component, const float* lower, const float* upper, int parts,
                               const PZYarroEvaluationSettings& settings, bool severalPlies);

// The section value that divides the B-STRESS component (0..7 of the section record), -1 for a
// component that is none of them; and the G-FORCE component it divides.
int GetBeamDivisorIndex(int component);
int GetBeamForceComponent(int component);
// The section record of a result point by its first local coordinate: 0 below -0.5, above 0.5
// the last (2, or 1 when the element has exactly 3 points), else 1.
int GetBeamSubIndexOfPoint(float x, int pointCount);
// The beam stress: the force divided by the section value of (element, sub-index). A missing or
// non-positive section value gives the undefined value and, when warn is set, the warning.
float DivideByBeamSection(float force, int component, const PZYarroBeamSectionTable* table, int element,
                          int subIndex, bool warn);

// Shell resultant of an R-STRESS component from the evaluated stress at a node of thickness t
// (membrane forces t x stress, transverse forces t x shear, times 2/3 for at most one ply,
// moments t^2 x bending / 6; membranes t x stress); undefined for an undefined t or stress.
float ShellResultantFromStress(int component, float stress, float thickness, bool membrane, bool severalPlies);

// The values of one element at its nodes (node i takes block point perm[i] of the family type):
// out receives one value per node of the family type, undefined where nothing is defined.
// transform (or null) turns the tensors when the element has no coordinate systems of its own;
// rotationAngles (or null) are the element-axis rotation of the element's points; thickness
// (or null) one value per node for R-STRESS; beams the model's section table for B-STRESS.
// False when the element has no usable values (out stays undefined).
bool EvaluateElementNodes(const PZYarroElementValues& block, int element, int familyType, int parts, int attribute,
                          int component, const PZYarroEvaluationSettings& settings, const PZMatrix4* transform,
                          const float* rotationAngles, int angleCount, const float* thickness,
                          const PZYarroBeamSectionTable* beams, float* out);
