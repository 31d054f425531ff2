// The "Contours" page of the "Result settings" window: the contour mode of the active viewport
// (min-max range with steps or levels, a number of levels, explicit values, or a datum with
// steps or levels) and filled or line contours, on a working copy of the viewport's contour
// settings. The four number rows are relabelled, shown and hidden by mode; what is typed into
// them goes into the working copy when an edit loses focus, so a change of mode keeps it. Apply
// issues the "contour" commands.
#pragma once

#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/dialogs/DatabaseManagerSource.h"
#include "postprocessor/dialogs/PZResultSettingsPage.h"

class PZFloatArray;

class PZContourSettingsDialog : public PZResultSettingsPage
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        MinMaxRadio = 1127,
        LevelsRadio = 1125,
        ValuesRadio = 1126,
        DatumRadio = 1124,
        Row1Label = 1112,
        Row2Label = 1113,
        Row3Label = 1114,
        Row4Label = 1117,
        Row1Edit = 1001,
        Row2Edit = 1015,
        Row3Edit = 1017,
        Row4Edit = 1002,
        UseStepsRadio = 1118,
        UseLevelsRadio = 1119,
        ResetRangeButton = 1010,
        AddValueButton = 1057,
        DeleteValueButton = 1058,
        ValuesList = 1120,
        FilledRadio = 1208,
        LinesRadio = 1209,
        LimitRangeGroup = 1128,
        VisibleItemsCheck = 1129,
        SelectedResultPointsCheck = 1130,
        SelectedElementTypesCheck = 1131,
    };

    // managers: the document's current database manager, asked when the range is reset.
    PZContourSettingsDialog(QWidget* parent, DatabaseManagerSource managers);

    void Refresh() override;
    void Apply() override;

    const PZYarroContourSettings& GetWorkingCopy() const { return m_contour; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Rows -> working copy, by mode.
    void ReadRows();
    // Working copy -> rows, labels and the controls shown for the mode.
    void FillAndLayOut();
    void SetRow(int label, int edit, const char* text, const PZString& value, bool shown, bool enabled = true);
    // The range of the result the view shows into the working copy; false when there is none.
    bool ResetRange();
    void ModeClicked(int mode);
    void StepsOrLevelsClicked();
    void AddValue();
    void DeleteValue();
    // The values the list shows, in list order.
    void ListValues(PZFloatArray& values) const;

    PZYarroContourSettings m_contour;
};
