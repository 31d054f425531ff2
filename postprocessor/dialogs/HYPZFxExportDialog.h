// "Export to PZFx file": the modeless dialog that collects the case name, description, preview
// image and file of an "exportpzfx" command and runs it. "Save" writes a new file (asking before
// it replaces one) and closes whatever the export's outcome; "Append", the default button, adds
// the case to an existing file without asking and closes only when that worked.
#pragma once

#include "API/core/PZOString.h"
#include "postprocessor/dialogs/PZModelessDialog.h"

class HYPZFxExportDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        SaveButton = 1,
        AppendButton = 3,
        FileNameEdit = 1251,
        BrowseButton = 1010,
        StartAnimationCheck = 1019,
        SavePreviewCheck = 1299,
        PreviewWidthEdit = 1007,
        PreviewHeightEdit = 1008,
        CaseNameEdit = 1009,
        CaseDescriptionEdit = 1012,
    };

    explicit HYPZFxExportDialog(QWidget* owner);

    // Sets the first preview size and file name, fills the controls and shows the window.
    bool Create() override;

    PZString m_caseName;
    PZString m_caseDescription;
    int m_previewWidth = 0;    // 0..2000
    int m_previewHeight = 0;   // 0..2000
    PZString m_fileName;
    bool m_startAnimation = true;
    bool m_savePreviewImage = true;

private:
    // Controls <-> fields; false when a field failed its check.
    bool Exchange(bool save);
    void Browse();
    void Save();
    void Append();
    // The command's result.
    int Export(bool append);
};
