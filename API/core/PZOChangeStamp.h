// The library-wide change stamp: one unsigned counter that views, frame sets and their
// attributes draw a new value from whenever their content changes, so that stored pictures and
// compiled lists can tell whether they are still up to date by comparing stamps.
// Cost: one atomic increment per change.
#pragma once

// The next stamp; every call answers a larger value than the one before (until the counter wraps
// after 2^32 changes).
unsigned int PZNextChangeStamp();
