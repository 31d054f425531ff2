// Element starts as a loop over many elements reads them: each element's first entry in the
// node list, from the array that holds them, or (no array) from the rule first + step x i they
// follow, as the starts of a block of one element type do. Cheap to copy; valid while the
// elements that gave it are not changed.
#pragma once

struct PZElementStarts
{
    const int* stored = nullptr;
    int first = 0;
    int step = 0;

    int operator[](int i) const { return stored ? stored[i] : first + step * i; }
};
