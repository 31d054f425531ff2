#include "postprocessor/dialogs/HYAnimMaxFPSDialog.h"

#include "postprocessor/commands/AnimationCommands.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/dialogs/PZDataExchange.h"
#include "API/view/PZOAnimation.h"
#include "API/view/PZOView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

HYAnimMaxFPSDialog::HYAnimMaxFPSDialog(QWidget* owner)
    : PZDialog(370, owner)
{
    setWindowTitle(QStringLiteral("Maximum number of frames per second"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Max FPS:"), this), 0, 0);
    grid->addWidget(Number(new QLineEdit(this), MaxFpsEdit), 0, 1);
    grid->addLayout(MakeOkCancelRow([this] { return Exchange(true); }), 1, 0, 1, 2);
}

void HYAnimMaxFPSDialog::showEvent(QShowEvent* event)
{
    PZDialog::showEvent(event);
    Exchange(false);
}

bool HYAnimMaxFPSDialog::Exchange(bool save)
{
    PZDataExchange exchange(*this, save);
    float fps = float(m_fps);
    exchange.Float(MaxFpsEdit, fps, 1e-10, 1e9);
    if (save && !exchange.Failed())
        m_fps = fps;
    return !exchange.Failed();
}

int RunMaxFps(QWidget* parent, const PZYarroDatabaseManager* manager)
{
    PZView* view = GetView(0);
    if (!view || !manager)
        return -1;
    const uint32_t interval = view->GetAnimationControl()->GetFrameChangeDelay();
    if (interval == 0)
        return -1;
    HYAnimMaxFPSDialog dialog(parent);
    dialog.SetMaxFps(1000.0 / double(interval));
    if (dialog.DoModal() != 1)
        return -1;
    CommandSession* session = GetCommandSession();
    return session ? session->animation.AnimationMaxFps(float(dialog.GetMaxFps())) : 1;
}
