// Numbers in texts and files are written and read in the "C" notation (a point as decimal
// separator) whatever locale the program runs in; a program on a desktop toolkit takes the
// user's locale at start. A PZCNumberScope switches the calling thread to the "C" locale for
// its lifetime, around printf- and strtod-family calls. Costs two thread-local pointer swaps.
#pragma once

#include <locale.h>

// The "C" locale, made once, for the *_l conversion functions (strtod_l, strtof_l).
locale_t PZCLocale();

class PZCNumberScope
{
public:
    PZCNumberScope();
    ~PZCNumberScope();
    PZCNumberScope(const PZCNumberScope&) = delete;
    PZCNumberScope& operator=(const PZCNumberScope&) = delete;

private:
    locale_t m_previous;
};
