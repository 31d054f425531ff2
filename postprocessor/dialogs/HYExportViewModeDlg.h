// "Export View Mode": asks whether an image is taken as shown, with a white background or in
// black and white. Used by the save-image dialog, copying to the clipboard and printing.
#pragma once

#include "postprocessor/dialogs/PZDialog.h"

class PZYarroDatabaseManager;

class HYExportViewModeDlg : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        AsIsButton = 1,
        WhiteBackgroundButton = 3,
        BlackAndWhiteButton = 4,
    };

    // manager: the document's database manager (null: none), whose record of the active viewport
    // tells whether it already shows black text; the modal dialog ends before the manager can go.
    HYExportViewModeDlg(QWidget* owner, const PZYarroDatabaseManager* manager);

    // The view mode: 0 as is, 1 white background, 2 black and white, 3 cancelled; -1 without a
    // database manager; 0 without asking when the active viewport already shows black text.
    int DoModal();

private:
    const PZYarroDatabaseManager* m_manager;
};
