// The pictures both programs take from the desktop's icon theme: the common actions (open, save,
// copy, zoom, play ...) look as they do in the user's other programs, by their freedesktop names;
// where the theme has no picture of a name, the program's own drawing stands in.
#pragma once

#include <QIcon>

class QString;

// Takes the icon theme every Linux desktop installs when the session names none (a bare X
// session, the off-screen platform).
void UseDesktopIconTheme();

// The theme's picture of a freedesktop icon name, its one-colour (symbolic) form where the theme
// ships only that, or `own` where it has neither.
QIcon ThemedIcon(const QString& name, const QIcon& own);
