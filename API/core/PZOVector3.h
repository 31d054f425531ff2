// Arithmetic on plain float 3-vectors (three consecutive floats), as vertex data is stored.
// Cost: constant; no allocation.
#pragma once

// out = a - b; returns out. out may be a or b.
float* PZVector3Subtract(float* out, const float* a, const float* b);
// out = a x b; returns out. out may be a or b.
float* PZVector3Cross(float* out, const float* a, const float* b);
