// The animated GIF writer: joins a numbered series of single-picture GIF files (as the GIF writer
// makes them) into one looping GIF89a file. The first file gives the header, screen descriptor
// and colour table; every frame's compressed data is copied unchanged, and the file gains the
// looping extension, a delay and transparency per frame, and a closing comment.
//
// Frame files are untrusted: a frame without an image separator, a sub-block running past the
// end of the file, an undefined LZW code, codes growing past 12 bits, or data that never reaches
// its end code ends the merge with 1105 and a trace line naming the file and byte position.
// The LZW codes are followed (not decoded into pixels) only to find where a frame ends.
// The output is written beside its target and renamed over it only when the merge succeeded:
// a failure or an abort leaves no partial file. Each call keeps its state in its own object.
// Cost: one pass over the frame files with a 64 KiB read buffer; memory does not grow with the
// number or size of frames.
#pragma once

#include "API/core/PZOString.h"

class PZProgress;

// framePattern: a printf pattern with exactly one integer conversion (as "frame%04d.gif") giving
// frame file i for i = 0 .. frameCount - 1. delay in hundredths of a second. progress may be
// null. Answers 0, or 1006 (no frames: nothing written), 1102 (output not created), 1104 (a frame
// file or the pattern unusable), 1105 (a damaged frame file), 1106 (output not written) or 2001
// (aborted through progress).
int PZAnimatedGifWriter(const PZString& framePattern, int frameCount, bool loopForever, int loopCount,
                        bool transparent, int transparentIndex, int delay, const PZString& outputName,
                        PZProgress* progress);

// Whether pattern may be used as a frame file format: exactly one integer conversion (d, i, u,
// x, X or o, with flags and a width of at most two digits) and any number of "%%".
bool PZIsFramePattern(const char* pattern);
