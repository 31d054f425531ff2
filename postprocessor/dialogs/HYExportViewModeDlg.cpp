#include "postprocessor/dialogs/HYExportViewModeDlg.h"

#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/database/PZYarroViewAttributes.h"

#include <QPushButton>
#include <QVBoxLayout>

HYExportViewModeDlg::HYExportViewModeDlg(QWidget* owner, const PZYarroDatabaseManager* manager)
    : PZDialog(365, owner), m_manager(manager)
{
    setWindowTitle(QStringLiteral("Export View Mode"));
    auto* layout = new QVBoxLayout(this);
    // Button numbers and what a modal run gives back for each.
    const struct
    {
        int id;
        const char* text;
        int result;
    } buttons[] = {{WhiteBackgroundButton, "Export With &White Background", 1},
                   {BlackAndWhiteButton, "Export in &Black&&White Mode", 2},
                   {AsIsButton, "&Export As Is", 0},
                   {CancelButton, "&Cancel", 3}};
    for (const auto& b : buttons)
    {
        QPushButton* button = AddButton(b.id, QString::fromUtf8(b.text), b.id == WhiteBackgroundButton);
        layout->addWidget(button);
        const int result = b.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    }
    SetCancelResult(3);
}

int HYExportViewModeDlg::DoModal()
{
    if (!m_manager)
        return -1;
    const PZYarroViewAttributes* record = m_manager->GetDisplayState().GetActiveRecord();
    if (record && record->GetBlackText())
        return 0;
    return PZDialog::DoModal();
}
