#include "postprocessor/commands/ActiveSessionTarget.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"

namespace {

class ActiveSessionTarget : public PZYarroCommandTarget
{
public:
    void ExecuteCommandLine(const PZString& line) override
    {
        if (CommandSession* session = GetCommandSession())
            session->ExecuteCommandLine(line);
    }
    int CompleteToken(const PZString& input, PZString& completion) override
    {
        return CompleteCommandLineToken(input, completion);
    }
    bool GetLastMatchHelp(PZString& syntax, PZString& description) override
    {
        CommandSession* session = GetCommandSession();
        const CommandTableEntry* entry = session ? session->GetCurrentToken() : nullptr;
        if (!entry)
            return false;
        syntax = entry->parameters;
        description = entry->description;
        return true;
    }
};

}  // namespace

PZYarroCommandTarget& GetActiveSessionCommandTarget()
{
    static ActiveSessionTarget target;
    return target;
}
