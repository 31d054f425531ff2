#include "postprocessor/dialogs/PZEditLegendDialog.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/dialogs/PZEditCurveName.h"
#include "API/drawing/PZOPlot.h"

#include <QHBoxLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

PZEditLegendDialog::PZEditLegendDialog(QWidget* owner)
    : PZModelessDialog(363, owner)
{
    setWindowTitle(QStringLiteral("Edit Legend"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Curves in plot"), this);
    auto* column = new QVBoxLayout(box);
    m_curves = Number(new QListWidget(box), CurvesList);
    column->addWidget(m_curves);
    layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    QPushButton* rename = AddButton(RenameButton, QStringLiteral("Rename"));
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    buttons->addWidget(rename);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(rename, &QPushButton::clicked, this, &PZEditLegendDialog::Rename);
    connect(apply, &QPushButton::clicked, this, &PZEditLegendDialog::Apply);
    connect(close, &QPushButton::clicked, this, &PZEditLegendDialog::Close);
}

PZEditCurveName* PZEditLegendDialog::GetCurveNameBox() const
{
    return m_nameBox;
}

bool PZEditLegendDialog::Create()
{
    if (!Fill())
    {
        Close();
        return false;
    }
    return PZModelessDialog::Create();
}

bool PZEditLegendDialog::Fill()
{
    m_curves->clear();
    PZPlot* plot = GetActivePlot();
    if (!plot)
        return false;
    for (int k = 0; k < plot->GetNumCurves(); ++k)
    {
        const PZPlotCurve* curve = plot->GetCurve(k);
        const PZString name = curve ? curve->GetName() : PZString("");
        m_curves->addItem(QString::fromUtf8(name.IsEmpty() ? "" : ~name));
    }
    return true;
}

void PZEditLegendDialog::TakeCurveName()
{
    if (!m_nameBox)
        return;
    const QString name = QString::fromUtf8(~m_nameBox->GetName());
    const int row = m_curves->currentRow();
    if (row >= 0 && row < m_curves->count())
    {
        delete m_curves->takeItem(row);
        m_curves->insertItem(row, name);
        m_curves->setCurrentRow(row);
    }
    else
    {
        m_curves->addItem(name);
    }
    m_nameBox = nullptr;
}

void PZEditLegendDialog::Apply()
{
    PZPlot* plot = GetActivePlot();
    if (!plot)
        return;
    // Lines beyond the curves (names confirmed with no line selected) are left out.
    for (int k = 0; k < plot->GetNumCurves() && k < m_curves->count(); ++k)
        if (PZPlotCurve* curve = plot->GetCurve(k))
            curve->SetName(PZString(m_curves->item(k)->text().toUtf8().constData()));
    if (PZYarroShellLink* link = GetShellLink())
        link->ApplyGraphSettings(0);
}

void PZEditLegendDialog::Rename()
{
    if (!m_nameBox || m_nameBox->IsClosing())
    {
        auto* box = new PZEditCurveName(this);
        m_nameBox = box;
        // The box is a child of this dialog, so it never outlives the member it clears.
        box->SetOwnerMember([this] { m_nameBox = nullptr; });
        box->Create();
    }
    if (QListWidgetItem* line = m_curves->currentItem(); line && line->isSelected())
        m_nameBox->SetName(PZString(line->text().toUtf8().constData()));
}
