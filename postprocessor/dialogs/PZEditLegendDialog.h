// "Edit Legend": renames the curves of the active viewport's graph, as its legend shows them.
// Owned by the graph options dialog; the names go to the curves only on "Apply", directly and
// without a command. "Rename" opens the curve-name box, which this dialog owns.
#pragma once

#include "postprocessor/dialogs/PZModelessDialog.h"

#include <QPointer>

class PZEditCurveName;
class QListWidget;

class PZEditLegendDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ApplyButton = 1,
        CloseButton = 1269,
        CurvesList = 1021,
        RenameButton = 1011,
    };

    explicit PZEditLegendDialog(QWidget* owner);

    // Fills the list; false (the dialog closed) when the active viewport has no graph.
    bool Create() override;
    // The curve-name box confirmed its name: it replaces the selected line (or, with none
    // selected, becomes a new last line).
    void TakeCurveName();
    PZEditCurveName* GetCurveNameBox() const;

private:
    bool Fill();
    void Apply();
    void Rename();

    QListWidget* m_curves = nullptr;
    QPointer<PZEditCurveName> m_nameBox;
};
