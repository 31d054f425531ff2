// Rigid-body motion of a floating structure turned into nodal translations, and the rotation
// matrices other routines need (rotation vector, Rodrigues parameters, 3 x 3 products).
//
// Numeric-routine conventions: every argument by address, arrays 1-based in the formulas and
// stored column by column (A(i,j) at A[(j-1)*3 + i-1]), single-precision data with sums in
// double. Errors come back in IERR (0 success, -1 a failure passed up, below -1 the routine's
// own error, above 0 a note to the caller) and are reported to the message file
// (NumericReports.h). REARBM reads the current superelement of the interface-file library.
//
// Cost: CNVRBM forms its one or two rotation matrices once, then one 3 x 3 product per node
// and part, allocating nothing; the rest is constant work.
#pragma once

// Reads the body record "WBODY" (key 1) and the first-order motion "W1MOTION" (keys 1, IRES):
// TRB (3 x 4) the body's orientation and origin, XRB the motion reference point in global
// axes, TRBM (12) the motion, real parts (and imaginary parts of a complex case) of the six
// components; ICOMPL the record's complex flag (0 real, 1 complex). IERR -1 when a record cannot
// be read or lacks the words used, -12 when the complex flag is not 0 or 1.
void REARBM(const int* IRES, float* XRB, float* TRB, float* TRBM, int* ICOMPL, int* IERR);

// Translations of NGNOD nodes (coordinates TNC, 3 x NGNOD) under the motion RBM (NP x 6,
// NP = ICOMPL + 1) about XRB with the body axes TRB: node i, part k moves by
// (R - I)(x - XRB) + TRB t with R the rotation of TRB r. Written at 1 + (i-1) 6 NP +
// (c-1) NP + (k-1) for component c; the rotation places are left alone. IERR -1 (nothing
// written) when a rotation is too large; -2 for an ICOMPL other than 0 or 1 or a negative
// node count.
void CNVRBM(const int* ICOMPL, const int* NGNOD, const float* RBM, const float* XRB, const float* TRB,
            const float* TNC, float* OUT, int* IERR);

// Rotation matrix of a rotation vector (radians); the identity for a vector shorter than
// 1.0e-16; IERR -12 (TROT untouched) from a length of 3.1416 on.
void ROTMAT(const float* AROT, float* TROT, int* IERR);

// IOP 1: the matrix T of the Rodrigues parameters Q1..Q3. IOP 0: the parameters of T; for a
// half turn they stay 0 and IERR gives the axis (1 to 3) the caller flips about. IERR -2 for
// any other IOP or a matrix that is no rotation.
void RODRIG(const int* IOP, float* Q1, float* Q2, float* Q3, float* T, int* IERR);

// C = A B, y = A x, y = A-transposed x (3 x 3).
void MatrixProduct3(const float* A, const float* B, float* C);
void MatrixTimesVector3(const float* A, const float* x, float* y);
void TransposedMatrixTimesVector3(const float* A, const float* x, float* y);
// For n above 0, negates every row of A but row n: a half turn about axis n applied to A.
void AxisFlip(const int* n, float* A);

// The results access's entry points. Nodal translations of a scratch case (REARBM, then
// CNVRBM with the case's complex flag): coordinates 3 x nodeCount, output 6 (or 12 when
// complex) values a node; status the last IERR. True on success. A motion record whose complex
// flag differs from the case's fails (status -12, a message naming the case and both flags):
// the output would be laid out for the one and read as the other.
bool RigidBodyMotionToNodes(int scratchCase, bool complex, int nodeCount, const float* coordinates,
                            float* output, int* status);
// Turns a vector by the rotation of the Rodrigues parameters (x, y, z), flipped about the
// half-turn axis when that is above 0. False without a vector or when RODRIG fails.
bool RotateByRotationVector(float x, float y, float z, int halfTurnAxis, float* vector);
