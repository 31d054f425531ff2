// "Save image": the modeless dialog that writes the active view, or all visible views side by
// side, to an image file through the "plot" and "plotall" commands. After each successful Apply
// the file name advances (Yarro001, Yarro002, ...), so successive presses write a series.
#pragma once

#include "API/core/PZOString.h"
#include "postprocessor/dialogs/PZModelessDialog.h"

class HYSaveImageDlg : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ApplyButton = 3,
        CloseButton = 2,
        FileNameEdit = 1251,
        BrowseButton = 1010,
        FileTypeList = 1252,
        XSizeEdit = 1007,
        YSizeEdit = 1008,
        CurrentSizeButton = 1011,
        HeaderEdit = 1270,
        HeaderAlignmentList = 1271,
        FooterEdit = 1272,
        FooterAlignmentList = 1273,
        PlotAllCheck = 1018,
    };

    // managers: the document's current database manager, asked at each use.
    HYSaveImageDlg(QWidget* owner, DatabaseManagerSource managers);

    bool Create() override;

private:
    // Controls <-> fields; false when a field failed its check.
    bool Exchange(bool save);
    void GetCurrentSize();
    void Browse();
    void PlotAllClicked();
    void EnableHeaderAndFooter();
    void Apply();

    PZString m_fileName;
    int m_xSize = 0;
    int m_ySize = 0;
    PZString m_header;
    int m_headerAlignment = -1;
    PZString m_footer;
    int m_footerAlignment = -1;
    bool m_plotAll = false;
    int m_fileType = 0;
};
