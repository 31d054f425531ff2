// Element results derived from the stored tensors of one element: strain and stress components,
// von Mises and principal values, the membrane and bending parts of shell stresses, the shell
// resultants from stresses and thickness, and beam cross-section stresses from beam forces and
// the section values. The loaders call one evaluator per element; the user cases use the same
// rules.
//
// Every function works on one element's values and allocates nothing; the phase scans cost one
// decomposition per scan step.
#pragma once

class PZDataElementResult1D;
class PZDataElementResult3D;
class PZFloatArray;
class PZIntArray;
class PZString;
class PZStringArray;
class PZVectorArray;
class PZYarroBeamSectionTable;
class PZYarroCombinationValues;
class PZYarroElementValues;
struct PZMatrix4;
struct PZYarroEvaluationSettings;
struct PZVector;

// What an evaluator writes beside the values, each part optional.
struct PZYarroEvaluatorOutputs
{
    // The element's principal directions: P1, P2, P3 for P-STRESS, the membrane P1 and P2 for
    // PM-STRESS (other attributes leave them empty). Each gets one vector per point, placed at
    // the point (natural coordinates: the block's result-point coordinates, the library type's
    // node coordinates, the origin for an element average), style 104 for a principal value >= 0
    // and 105 below, unit length or |value| long as the settings ask; an undefined value gives a
    // zero vector.
    PZDataElementResult3D* vectors[3] = {nullptr, nullptr, nullptr};
    // Point labels: pointTexts holds one text per in-plane point of the element in the block's
    // point order (pointTextCount of them); the evaluator places them in texts from firstText on
    // in the order of its values (element nodes through the type's node order).
    const PZString* pointTexts = nullptr;
    int pointTextCount = 0;
    PZStringArray* texts = nullptr;
    int firstText = 0;
    // Result points only: each point's natural coordinates and its element, from firstText on.
    PZVectorArray* pointPositions = nullptr;
    PZIntArray* pointElements = nullptr;
};

// The most points the combination helpers take from one element; an element with more is left
// undefined.
constexpr int kYarroMaxCombinationPoints = 100;

// First (lowest) and last (highest) through-thickness point of ply k within m points: plies and
// points are counted from the bottom, entry k of the list of n plies being ply k + 1 of the
// "shell" command. False when the ply does not exist or holds fewer than two points.
bool GetPlyPointRange(int ply, const int* pointsPerPly, int plyCount, int points, int* first, int* last);

// Membrane (SIGMX, SIGMY, TAUMXY) or bending (SIGBX, SIGBY, TAUBXY) part of shell stresses from
// the lower and upper point tensors; MVONMISES and the membrane principal values from the
// membrane tensor. Undefined for any other component.
// directions (three, or null) receives the membrane principal directions for P1 and P2.
float DecomposeStress(int component, const float* lower, const float* upper, int parts,
                      const PZYarroEvaluationSettings& settings, PZVector* directions = nullptr);
// DecomposeStress with the transverse shears (TAUBXZ, TAUBYZ from the lower point, 1.5 times
// for a single ply) and the phase scans of the membrane von Mises and principal values.
// directions as for DecomposeStress (a scan gives those of its best phase).
float EvaluateDecomposedStress(int component, const float* lower, const float* upper, int parts,
                               const PZYarroEvaluationSettings& settings, bool severalPlies,
                               PZVector* directions = nullptr);

// The section value that divides the B-STRESS component (0..7 of the section record), -1 for a
// component that is none of them; and the G-FORCE component it divides.
int GetBeamDivisorIndex(int component);
int GetBeamForceComponent(int component);
// The section record of a beam's result point by its first local coordinate x: that of the
// family type's node nearest to it (local node order, as the section table holds them), a tie
// going to the node nearer the element's middle, and between the two nodes of a two-node beam
// at x 0 to the second. So a three-node beam takes node 0 below -0.5, node 2 above 0.5 and
// the middle node between; a two-node beam node 0 below 0 and node 1 from 0 on. 0 for a type
// without nodes.
int GetBeamSubIndexOfPoint(float x, int familyType);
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
                          const PZYarroBeamSectionTable* beams, float* out,
                          const PZYarroEvaluatorOutputs* outputs = nullptr);
// The same into the library's value array from position on (the element's slots; false, with
// nothing written, when they do not fit).
bool EvaluateElementNodes(const PZYarroElementValues& block, int element, int familyType, int parts, int attribute,
                          int component, const PZYarroEvaluationSettings& settings, const PZMatrix4* transform,
                          const float* rotationAngles, int angleCount, const float* thickness,
                          const PZYarroBeamSectionTable* beams, PZFloatArray& values, int position,
                          const PZYarroEvaluatorOutputs* outputs = nullptr);
// EvaluateElementNodes over the elements first .. first + count - 1 of the block in one call,
// their values one element after the other from out on (each element its family type's node
// count, familyTypes[i] the type of element first + i); thickness, when given, in the same
// layout. Without element-axis rotation, vectors or labels (those take the form above). The
// values equal the element-by-element ones; the elements are cut into fixed chunks that run on
// the library's worker threads (PZOParallel.h) when several are set, and the call returns when
// all are done (beam stresses run on the calling thread, as they may warn). Answers the number
// of values written.
long long EvaluateElementNodesBatch(const PZYarroElementValues& block, int first, int count, const int* familyTypes,
                                    int parts, int attribute, int component,
                                    const PZYarroEvaluationSettings& settings, const PZMatrix4* transform,
                                    const float* thickness, const PZYarroBeamSectionTable* beams, float* out);
// The same from one element of a user-combination record (element indexes the section table).
bool EvaluateCombinationElement(const PZYarroCombinationValues& record, int element, int familyType, int parts,
                                int attribute, int component, const PZYarroEvaluationSettings& settings,
                                const PZMatrix4* transform, const float* rotationAngles, int angleCount,
                                const float* thickness, const PZYarroBeamSectionTable* beams, float* out,
                                const PZYarroEvaluatorOutputs* outputs = nullptr);
// The values at the element's result points (at most capacity), with their coordinates from the
// block when points is given; beam stresses take the section record by the point's first local
// coordinate. The number of points written; 0 when the element has no usable values.
int EvaluateResultPoints(const PZYarroElementValues& block, int element, int familyType, int parts, int attribute,
                         int component, const PZYarroEvaluationSettings& settings, const PZMatrix4* transform,
                         const float* rotationAngles, int angleCount, const float* thickness,
                         const PZYarroBeamSectionTable* beams, float* out, int capacity, PZVector* points,
                         const PZYarroEvaluatorOutputs* outputs = nullptr);
// The same into the element's library result: one position (the point's coordinates) and value
// per result point. The number of points; 0 (the result emptied) without usable values or for
// an element of more than kYarroMaxCombinationPoints points.
int EvaluateResultPoints(const PZYarroElementValues& block, int element, int familyType, int parts, int attribute,
                         int component, const PZYarroEvaluationSettings& settings, const PZMatrix4* transform,
                         const float* rotationAngles, int angleCount, const float* thickness,
                         const PZYarroBeamSectionTable* beams, PZDataElementResult1D& result,
                         const PZYarroEvaluatorOutputs* outputs = nullptr);
// The one value of an element average (its first point; beams the first section record).
float EvaluateElementAverage(const PZYarroElementValues& block, int element, int familyType, int parts, int attribute,
                             int component, const PZYarroEvaluationSettings& settings, const PZMatrix4* transform,
                             const float* rotationAngles, int angleCount, const float* thickness,
                             const PZYarroBeamSectionTable* beams,
                             const PZYarroEvaluatorOutputs* outputs = nullptr);
// The component at every in-plane point of a real record under default settings (scans): out
// receives at most kYarroMaxCombinationPoints values. The number written; 0 for a record with
// more points or no usable values.
int EvaluateCombinationPoints(const PZYarroCombinationValues& record, int element, int familyType, int attribute,
                              int component, const PZYarroBeamSectionTable* beams, float* out);
// One phase (radians) per point of a complex record, for a combination with one complex source:
// without base the phase each point's component gives under the settings' phase kind (both
// points of a ply the phase of the pair for membrane and bending parts); with base (the real
// sum of the other sources, same layout) the scan phase where source + base reaches the
// kind's extreme. The number of points; 0 for a record of more than kYarroMaxCombinationPoints.
int ComputePointPhases(const PZYarroCombinationValues& source, const PZYarroCombinationValues* base, int familyType,
                       int attribute, int component, const PZYarroEvaluationSettings& settings, float* phases);
// The P1, P2 and P3 directions at the element's nodes (3 per node, node after node): the
// principal directions of the turned tensor, turned back by the element-axis rotation and by the
// element's coordinate system, of length |value| when the settings scale principal vectors (else
// unit); colour code 104 for a value >= 0, 105 below. The node count; 0 without usable tensors.
int EvaluatePrincipalVectorsAtNodes(const PZYarroElementValues& block, int element, int familyType, int parts,
                                    const PZYarroEvaluationSettings& settings, const PZMatrix4* transform,
                                    const float* rotationAngles, int angleCount, PZVector* vectors, int* colourCodes);
