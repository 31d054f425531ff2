// The pictures of the commands, on the tool bar and beside their menu items: the desktop's icon
// theme for the common actions, our own drawings for the field's own ones.
#pragma once

#include <QIcon>

// The picture of a command id; a null icon for an id without one.
QIcon ToolBarPicture(int commandId);
