#include "postprocessor/dialogs/PZYarroFrequencyAnimationDialog.h"

#include "postprocessor/commands/AnimationCommands.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/dialogs/PZDataExchange.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PZYarroFrequencyAnimationDialog::PZYarroFrequencyAnimationDialog(QWidget* owner)
    : PZDialog(338, owner)
{
    setWindowTitle(QStringLiteral("Setup frequency animation"));
    auto* grid = new QGridLayout(this);
    const struct
    {
        const char* label;
        int id;
    } fields[] = {{"Start angle:", StartAngleEdit}, {"Stop angle:", StopAngleEdit}, {"Skip by:", SkipByEdit}};
    int row = 0;
    for (const auto& field : fields)
    {
        grid->addWidget(new QLabel(QString::fromUtf8(field.label), this), row, 0);
        grid->addWidget(Number(new QLineEdit(this), field.id), row, 1);
        ++row;
    }
    grid->addLayout(MakeOkCancelRow([this] { return Exchange(true); }), row, 0, 1, 2);
}

void PZYarroFrequencyAnimationDialog::showEvent(QShowEvent* event)
{
    PZDialog::showEvent(event);
    Exchange(false);
}

bool PZYarroFrequencyAnimationDialog::Exchange(bool save)
{
    PZDataExchange exchange(*this, save);
    exchange.Float(StartAngleEdit, m_startAngle, 0.0, 360.0);
    exchange.Float(StopAngleEdit, m_stopAngle, 0.0, 360.0);
    exchange.Float(SkipByEdit, m_skipBy, 0.0, 360.0);
    return !exchange.Failed();
}

int RunFrequencyAnimation(QWidget* parent)
{
    PZYarroFrequencyAnimationDialog dialog(parent);
    dialog.m_startAngle = 0.0f;
    dialog.m_stopAngle = 359.0f;
    dialog.m_skipBy = 10.0f;
    if (dialog.DoModal() != 1)
        return -1;
    CommandSession* session = GetCommandSession();
    return session ? session->animation.AnimationFrequency(dialog.m_startAngle, dialog.m_stopAngle, dialog.m_skipBy)
                   : 1;
}
