// The standard dialogs on Qt Widgets, for the main frame's shell link to answer
// PZYarroShellLink::AskMessageBox, AskColour, AskFileName and AskAviCompression with: message box
// (always plain text), colour chooser (RGB bytes), file chooser (filters in the
// "Name|*.a|Name|*.b||" form) and the choice of a film's compressor.
#pragma once

#include "API/core/PZOString.h"

#include <QStringList>

class QWidget;

class PZStandardDialogs
{
public:
    static int MessageBox(QWidget* owner, const PZString& text, const PZString& caption, int buttons, int icon);
    static bool Colour(QWidget* owner, unsigned char* rgb);
    static PZString FileName(QWidget* owner, bool save, const PZString& title, const PZString& filter,
                             const PZString& initialName, int& filterIndex, bool mustExist);
    // The frames of an AVI film: 0 uncompressed (offered first), 1 Motion-JPEG; -1 on Cancel.
    static int AviCompression(QWidget* owner);
    // "A (*.a)|*.a|B|*.b;*.c||" -> {"A (*.a)", "B (*.b *.c)"}: a name without its patterns in
    // brackets gets them, since the file chooser filters by what the brackets hold.
    static QStringList ConvertFilter(const PZString& filter);
};
