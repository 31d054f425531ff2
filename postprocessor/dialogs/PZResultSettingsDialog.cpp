#include "postprocessor/dialogs/PZResultSettingsDialog.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/dialogs/PZContourSettingsDialog.h"
#include "postprocessor/dialogs/PZMiscResultSettingsDialog.h"
#include "postprocessor/dialogs/PZResTransformDlg.h"
#include "postprocessor/dialogs/PZVectorSettingsDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

PZResultSettingsDialog::PZResultSettingsDialog(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(293, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("Result settings"));
    auto* layout = new QVBoxLayout(this);
    // The pages show one viewport's settings: without an active view there is nothing to show.
    if (GetView(0))
    {
        m_tabs = Number(new QTabWidget(this), TabWindow);
        m_contour = new PZContourSettingsDialog(m_tabs, Managers());
        m_vector = new PZVectorSettingsDialog(m_tabs, Managers());
        m_transform = new PZResTransformDlg(m_tabs, Managers());
        m_misc = new PZMiscResultSettingsDialog(m_tabs, Managers());
        m_tabs->addTab(m_contour, QStringLiteral("Contours"));
        m_tabs->addTab(m_vector, QStringLiteral("Vectors"));
        m_tabs->addTab(m_transform, QStringLiteral("Transformations"));
        m_tabs->addTab(m_misc, QStringLiteral("Misc"));
        m_tabs->setCurrentIndex(0);
        layout->addWidget(m_tabs);
    }
    auto* buttons = new QHBoxLayout;
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &PZResultSettingsDialog::Apply);
    connect(close, &QPushButton::clicked, this, &PZResultSettingsDialog::OnCancel);
}

bool PZResultSettingsDialog::Create()
{
    if (!PZModelessDialog::Create())
        return false;
    if (m_tabs)
    {
        RefreshPages();
        m_initialised = true;
    }
    return true;
}

void PZResultSettingsDialog::Refresh()
{
    if (m_initialised)
        RefreshPages();
}

void PZResultSettingsDialog::RefreshPages()
{
    PZView* view = GetView(0);
    if (!view)
        return;
    PZResultSettingsPage* pages[4] = {m_contour, m_vector, m_misc, m_transform};
    for (PZResultSettingsPage* page : pages)
    {
        page->SetView(view);
        page->Refresh();
    }
}

void PZResultSettingsDialog::Apply()
{
    if (!m_tabs)
        return;
    PZResultSettingsPage* pages[4] = {m_contour, m_vector, m_transform, m_misc};
    const int tab = m_tabs->currentIndex();
    if (tab >= 0 && tab < 4)
        pages[tab]->Apply();
}
