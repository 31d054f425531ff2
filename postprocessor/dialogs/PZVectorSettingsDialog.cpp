#include "postprocessor/dialogs/PZVectorSettingsDialog.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/dialogs/PZColourSwatch.h"
#include "postprocessor/dialogs/PZDataExchange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <utility>

PZVectorSettingsDialog::PZVectorSettingsDialog(QWidget* parent, DatabaseManagerSource managers)
    : PZResultSettingsPage(300, parent, std::move(managers))
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Absolute scaling:"), this), 0, 0);
    grid->addWidget(Number(new QLineEdit(this), AbsoluteScaleEdit), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Autoscaling:"), this), 1, 0);
    grid->addWidget(Number(new QLineEdit(this), AutoScaleEdit), 1, 1);
    auto* autoScaling = Number(new QCheckBox(QStringLiteral("Use autoscaling"), this), UseAutoScalingCheck);
    grid->addWidget(autoScaling, 2, 0, 1, 2);
    grid->addWidget(
        Number(new QCheckBox(QStringLiteral("Scale P-stress vectors according to value"), this), ScalePStressCheck), 3,
        0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Arrow head size:"), this), 4, 0);
    grid->addWidget(Number(new QLineEdit(this), ArrowHeadSizeEdit), 4, 1);
    auto* arrowHeads = Number(new QCheckBox(QStringLiteral("Draw arrow heads"), this), ArrowHeadsCheck);
    grid->addWidget(arrowHeads, 5, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Color:"), this), 6, 0);
    auto* swatch = Number(new PZColourSwatch(this), ColourSwatch);
    grid->addWidget(swatch, 6, 1);
    grid->setRowStretch(7, 1);

    for (QCheckBox* box : {autoScaling, arrowHeads})
        connect(box, &QCheckBox::clicked, this, [this] {
            Exchange(true);
            EnableControls();
        });
    connect(swatch, &PZColourSwatch::Clicked, this, &PZVectorSettingsDialog::PickColour);
}

bool PZVectorSettingsDialog::Exchange(bool save)
{
    PZDataExchange dx(*this, save);
    dx.Float(AbsoluteScaleEdit, m_absoluteScale);
    dx.Float(AutoScaleEdit, m_autoScale);
    dx.Check(UseAutoScalingCheck, m_autoScaling);
    dx.Check(ScalePStressCheck, m_scalePStress);
    dx.Float(ArrowHeadSizeEdit, m_arrowSize, 0.0, 100.0);
    dx.Check(ArrowHeadsCheck, m_arrowHeads);
    return !dx.Failed();
}

void PZVectorSettingsDialog::EnableControls()
{
    EnableControl(ArrowHeadSizeEdit, m_arrowHeads);
    EnableControl(AbsoluteScaleEdit, !m_autoScaling);
    EnableControl(AutoScaleEdit, m_autoScaling);
}

void PZVectorSettingsDialog::Refresh()
{
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    if (!record)
        return;
    const PZYarroVectorScaling& vectors = record->vectorScaling;
    m_autoScaling = vectors.automaticScale;
    m_colour[0] = vectors.color.red;
    m_colour[1] = vectors.color.green;
    m_colour[2] = vectors.color.blue;
    m_autoScale = vectors.maxVectorRatio;
    m_absoluteScale = vectors.scale;
    m_arrowSize = vectors.arrowSize;
    m_arrowHeads = vectors.arrowHeads;
    m_scalePStress = record->evaluation.scalePrincipalVectors;
    Exchange(false);
    FindControl<PZColourSwatch>(ColourSwatch)->SetColour(m_colour[0], m_colour[1], m_colour[2]);
    EnableControls();
}

void PZVectorSettingsDialog::PickColour()
{
    PZYarroShellLink* link = GetShellLink();
    // The chooser starts at the current colour.
    unsigned char chosen[3] = {m_colour[0], m_colour[1], m_colour[2]};
    if (!link || !link->AskColour(chosen))
        return;
    for (int i = 0; i < 3; ++i)
        m_colour[i] = chosen[i];
    FindControl<PZColourSwatch>(ColourSwatch)->SetColour(m_colour[0], m_colour[1], m_colour[2]);
}

void PZVectorSettingsDialog::Apply()
{
    if (!Exchange(true))
        return;
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    ResultCommands& result = session->result;
    result.VectorScale(m_autoScaling ? m_autoScale : m_absoluteScale, m_autoScaling);
    result.VectorColor(PZColorByte(m_colour[0], m_colour[1], m_colour[2]));
    result.VectorArrows(&m_arrowHeads);
    result.VectorArrowSize(m_arrowSize);
    result.VectorScalePStress(&m_scalePStress);
}
