// "Graph options": the look of the active viewport's graph (axis scaling, titles, legend, grid,
// transparency, stippling, min/max marks, background colour), applied through the graph
// commands so each change is journalled; it also opens the legend editor, which it owns.
#pragma once

#include "postprocessor/dialogs/PZModelessDialog.h"

#include <QPointer>

class PZEditLegendDialog;

class PZGraphOptionsDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ApplyButton = 1,
        CloseButton = 2,
        XMinAutoCheck = 1149,
        XMinEdit = 1150,
        XMaxAutoCheck = 1151,
        XMaxEdit = 1152,
        XUnitAutoCheck = 1153,
        XUnitEdit = 1154,
        YMinAutoCheck = 1155,
        YMinEdit = 1156,
        YMaxAutoCheck = 1157,
        YMaxEdit = 1158,
        YUnitAutoCheck = 1159,
        YUnitEdit = 1160,
        GraphTitleEdit = 1161,
        XTitleEdit = 1162,
        YTitleEdit = 1163,
        LegendCheck = 1164,
        MinMaxCheck = 1169,
        GridCheck = 1167,
        TransparentCheck = 1166,
        StippledCheck = 1168,
        BackgroundButton = 1170,
        EditLegendButton = 1010,
    };

    explicit PZGraphOptionsDialog(QWidget* owner);

    bool Create() override;
    // The open legend editor, or null.
    PZEditLegendDialog* GetLegendEditor() const;

protected:
    void Refresh() override;

private:
    void Apply();
    void Background();
    void EditLegend();

    QPointer<PZEditLegendDialog> m_legendEditor;
};
