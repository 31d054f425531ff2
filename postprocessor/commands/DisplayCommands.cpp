#include "postprocessor/commands/DisplayCommands.h"

void DisplayCommands::Bind(CommandSession* session)
{
    for (CommandGroup* group : {static_cast<CommandGroup*>(&style), static_cast<CommandGroup*>(&settings),
                                static_cast<CommandGroup*>(&info), static_cast<CommandGroup*>(&labels),
                                static_cast<CommandGroup*>(&viewportCopy), static_cast<CommandGroup*>(&camera)})
        group->Bind(session);
}
