// What the command and message window runs its lines through: the active document's command
// session in the program, a recording stand-in in tests. Qt-free, so the command language can
// provide the session's form from its own layer.
#pragma once

#include "API/core/PZOString.h"

class PZYarroCommandTarget
{
public:
    virtual ~PZYarroCommandTarget() = default;
    virtual void ExecuteCommandLine(const PZString& line) = 0;
    // The command table's completion: the entry index and the whole token; -2 and the longest
    // common completion of an ambiguous text; -1 when nothing matches.
    virtual int CompleteToken(const PZString& input, PZString& completion) = 0;
    // Parameter syntax and description of the entry the last completion matched; false when none.
    virtual bool GetLastMatchHelp(PZString& syntax, PZString& description) = 0;
};
