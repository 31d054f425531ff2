// "Graph options": the look of the active viewport's graph (axis scaling, titles, legend, grid,
// transparency, stippling, min/max marks, background colour), applied through the graph
// commands so each change is journalled; it also opens the legend editor, which it owns.
#pragma once

#include "dialogs/PZModelessDialog.h"

#include <QPointer>

class PZEditLegendDialog;

class PZGraphOptionsDialog : public PZModelessDialog
{
    Q_OBJECT

public:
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
