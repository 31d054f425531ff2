// "Save image": the modeless dialog that writes the active view, or all visible views side by
// side, to an image file through the "plot" and "plotall" commands. After each successful Apply
// the file name advances (Yarro001, Yarro002, ...), so successive presses write a series.
#pragma once

#include "core/PZOString.h"
#include "dialogs/PZModelessDialog.h"

class HYSaveImageDlg : public PZModelessDialog
{
    Q_OBJECT

public:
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
