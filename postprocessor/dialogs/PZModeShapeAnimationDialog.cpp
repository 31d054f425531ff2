#include "postprocessor/dialogs/PZModeShapeAnimationDialog.h"

#include "postprocessor/commands/AnimationCommands.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/dialogs/PZDataExchange.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PZModeShapeAnimationDialog::PZModeShapeAnimationDialog(QWidget* owner)
    : PZDialog(341, owner)
{
    setWindowTitle(QStringLiteral("Mode shape animation setup"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Number of frames:"), this), 0, 0);
    grid->addWidget(Number(new QLineEdit(this), FramesEdit), 0, 1);
    grid->addLayout(MakeOkCancelRow([this] { return Exchange(true); }), 1, 0, 1, 2);
}

void PZModeShapeAnimationDialog::showEvent(QShowEvent* event)
{
    PZDialog::showEvent(event);
    Exchange(false);
}

bool PZModeShapeAnimationDialog::Exchange(bool save)
{
    PZDataExchange exchange(*this, save);
    exchange.Int(FramesEdit, m_frames, 1, 1000000);
    return !exchange.Failed();
}

int RunModeShapeAnimation(QWidget* parent)
{
    PZModeShapeAnimationDialog dialog(parent);
    if (dialog.DoModal() != 1)
        return -1;
    CommandSession* session = GetCommandSession();
    return session ? session->animation.AnimationModeShape(dialog.m_frames) : 1;
}
