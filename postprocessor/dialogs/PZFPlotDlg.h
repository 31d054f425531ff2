// "Plot Setup": picks a plot block of the session's plot file and the series of it to draw in the
// active viewport's graph. Opening it with no plot file open asks for one first. "Close" keeps the
// file open for the next opening; "Close file" hides the graph and closes the file.
#pragma once

#include "postprocessor/dialogs/PZModelessDialog.h"

class PlotFileData;
class QComboBox;
class QListWidget;

class PZFPlotDlg : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        FileNameEdit = 1251,
        BlocksList = 1266,
        AvailableList = 1031,
        SelectedList = 1009,
        SelectAllButton = 1022,
        AddSeriesButton = 1010,
        RemoveSeriesButton = 1011,
        AutoApplyCheck = 1018,
        CloseFileButton = 1023,
        ApplyButton = 1267,
        CloseButton = 1268,
    };

    // managers: the document's current database manager, asked at each use.
    PZFPlotDlg(QWidget* owner, DatabaseManagerSource managers);

    // Asks for and opens a file when none is open; false (the dialog closed) when there is no
    // file or it has no plot block.
    bool Create() override;

private:
    // The database manager's plot file, or null.
    PlotFileData* GetPlotFile() const;
    bool Fill();
    void BlockChanged();
    void SelectAll();
    void Add();
    void Remove();
    void Apply();
    void CloseFile();
    void AutoApplyToggled();
    // Refills the available list with every series of the block not named in the selected list.
    void RebuildAvailable();

    QComboBox* m_blocks = nullptr;
    QListWidget* m_available = nullptr;
    QListWidget* m_selected = nullptr;
    int m_autoApply = 0;
};
