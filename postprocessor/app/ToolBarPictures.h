// The pictures of the default tool bar's buttons, drawn by the program: playback symbols for the
// animation buttons and a short label for every other command.
#pragma once

#include <QIcon>

// The button picture of a command id; a null icon for an id without one.
QIcon ToolBarPicture(int commandId);
