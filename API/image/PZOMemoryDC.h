// The "memory DC" of off-screen drawing: caller pixel memory that a render context copies its
// picture into (a DIB section's pixels, say).
#pragma once

// Rows of width pixels, 3 bytes each (B G R), stride bytes apart, bottom row first; the row
// padding is left untouched.
struct PZMemoryDC
{
    int width = 0;
    int height = 0;
    void* bits = nullptr;
    int stride = 0;
};
