#include "viewer/panels/LVPreferencesDialog.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVMessageBoxes.h"
#include "viewer/app/LVPreferences.h"
#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/platform/PZQStringConvert.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewports.h"

#include "API/core/PZOTrace.h"
#include "API/view/PZOAnimation.h"
#include "API/files/PZOSystemUtils.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOFlipbook.h"
#include "API/render/PZOGLExtensions.h"
#include "API/render/PZORenderContextWin.h"

#include "platform/settings/DesktopAssociation.h"

#include <QFile>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The association is the desktop's own: a MIME type package, a desktop entry with the program's
// icon, and the entry as the types' default application, all in the user's XDG folders. This id
// names the entry, the package and the icon.
const char* const kDesktopID = "BrkTrvLumn.viewer.8";

std::vector<std::string> associationTypes()
{
    return {"application/x-pzf", "application/x-pzfx"};
}

// The main window's viewports, null when there is no window yet (command-line association).
LVViewports* currentViewports()
{
    LVApplication* application = LVApplication::instance();
    auto* window = application ? dynamic_cast<LVMainWindow*>(application->mainWindow()) : nullptr;
    return window ? window->viewports() : nullptr;
}

LVMainWindow* currentMainWindow()
{
    LVApplication* application = LVApplication::instance();
    return application ? dynamic_cast<LVMainWindow*>(application->mainWindow()) : nullptr;
}

// Every view of the current layout; widgets without a view are skipped.
template <class F>
void forEachView(F&& f)
{
    LVViewports* viewports = currentViewports();
    if (!viewports)
        return;
    for (int i = 0; i < viewports->GetNumViewWidgets(); ++i)
        if (LVView* view = viewports->view(i))
            f(view);
}

// The stored byte of fastSingleFrame; the in-memory -1 is the automatic 255.
int fastSingleFrameByte() { return static_cast<uint8_t>(LVPreferences().fastSingleFrame); }

}  // namespace

LVPreferencesDialog::LVPreferencesDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi(this);
    fillControls();
    connect(m_pAssociateWithPZFxButton, &QToolButton::clicked, this,
            qOverload<>(&LVPreferencesDialog::slotAssociateWithPZFxButtonClicked));
    connect(m_pUnassociateWithPZFxButton, &QToolButton::clicked, this,
            &LVPreferencesDialog::slotUnassociateWithPZFxButtonClicked);
    connect(m_pChbMaxAnimationFPS, &QCheckBox::stateChanged, this, &LVPreferencesDialog::slotChbMaxAnimationFPSChanged);
    connect(m_pChbUseSoftwareOpenGL, &QCheckBox::stateChanged, this,
            &LVPreferencesDialog::slotChbUseSoftwareOpenGLChanged);
    m_pCmbToolbarIconSize->setItemData(0, 24, Qt::UserRole);
    m_pCmbToolbarIconSize->setItemData(1, 16, Qt::UserRole);
    updateAssociationButtons();
}

void LVPreferencesDialog::fillControls()
{
    LVPreferenceValues& preferences = LVPreferences();
    m_pCmbNavigationProfile->clear();
    m_pCmbNavigationProfile->addItem(tr("Automatic"), -1);
    LVUIHintRegistry* registry = LVUIHintRegistry::instance();
    for (const auto& [id, hint] : registry->inputHints())
        if (hint && hint->GetID() == id)
            m_pCmbNavigationProfile->addItem(QIcon(), hint->GetName(), id);
    if (registry->hasOverrideInputHint())
    {
        LVUIInputHint* current = registry->inputHint();
        m_pCmbNavigationProfile->setCurrentIndex(
            current ? m_pCmbNavigationProfile->findText(current->GetName(), Qt::MatchExactly | Qt::MatchCaseSensitive)
                    : -1);
    }
    else
        m_pCmbNavigationProfile->setCurrentIndex(0);

    m_pChbUseFlipbook->setChecked(preferences.useFlipbookAnim);

    switch (fastSingleFrameByte())
    {
    case 255: m_pCmbBFastSingleFrame->setCurrentIndex(0); break;
    case 1: m_pCmbBFastSingleFrame->setCurrentIndex(1); break;
    case 0: m_pCmbBFastSingleFrame->setCurrentIndex(2); break;
    default: m_pCmbBFastSingleFrame->setCurrentIndex(-1); break;
    }

    m_pChbUseSoftwareOpenGL->setChecked(preferences.useSoftwareOpenGL);
    if (preferences.useSoftwareOpenGL)
    {
        m_pChbUseFlipbook->setChecked(false);
        m_pChbUseFlipbook->setEnabled(false);
        preferences.useFlipbookAnim = false;
        m_pLblFastSingleFrame->setEnabled(false);
        m_pCmbBFastSingleFrame->setEnabled(false);
    }

    m_pChbKeepDataInMemory->setChecked(preferences.keepData);

    if (preferences.maxAnimFPS >= 1)
    {
        m_pChbMaxAnimationFPS->setChecked(true);
        m_pSpbMaxAnimationFPS->setEnabled(true);
        m_pSpbMaxAnimationFPS->setValue(preferences.maxAnimFPS);
    }
    else
    {
        m_pChbMaxAnimationFPS->setChecked(false);
        m_pSpbMaxAnimationFPS->setEnabled(false);
        const QSignalBlocker blocker(m_pSpbMaxAnimationFPS);
        m_pSpbMaxAnimationFPS->setValue(25);
    }

    if (preferences.toolbarIconSize == 24)
        m_pCmbToolbarIconSize->setCurrentIndex(0);
    else if (preferences.toolbarIconSize == 16)
        m_pCmbToolbarIconSize->setCurrentIndex(1);
}

void LVPreferencesDialog::slotChbMaxAnimationFPSChanged(int state)
{
    m_pSpbMaxAnimationFPS->setEnabled(state == Qt::Checked);
}

void LVPreferencesDialog::slotChbUseSoftwareOpenGLChanged(int state)
{
    if (state == Qt::PartiallyChecked)
        return;
    const bool software = state == Qt::Checked;
    if (software)
        m_pChbUseFlipbook->setChecked(false);
    m_pChbUseFlipbook->setEnabled(!software);
    m_pLblFastSingleFrame->setEnabled(!software);
    m_pCmbBFastSingleFrame->setEnabled(!software);
}

void LVPreferencesDialog::accept()
{
    LVPreferenceValues& preferences = LVPreferences();

    const int profile =
        m_pCmbNavigationProfile->currentIndex() == 0 ? -1 : m_pCmbNavigationProfile->currentData().toInt();
    if (profile != preferences.prefNavProfile)
    {
        preferences.prefNavProfile = profile;
        LVUIHintRegistry::instance()->setOverrideInputHint(profile != -1, profile);
        if (LVViewports* viewports = currentViewports())
            viewports->applyInputHint();
    }

    const bool flipbook = m_pChbUseFlipbook->isChecked();
    if (flipbook != preferences.useFlipbookAnim)
    {
        preferences.useFlipbookAnim = flipbook;
        forEachView([flipbook](LVView* view) {
            view->SetFlipbookEnabled(flipbook);
            PZDrawContext* drawContext = view->GetDrawContext();
            if (!drawContext)
                return;
            if (PZFlipbookAnimation* animation = drawContext->GetFlipbookAnimation())
                animation->Enable(view->GetRenderContext(), flipbook);
            if (!flipbook)
                drawContext->ResetStateCache(true);
        });
    }

    int fastSingleFrame = 0;
    if (m_pCmbBFastSingleFrame->currentIndex() == 0)
        fastSingleFrame = 255;
    else if (m_pCmbBFastSingleFrame->currentIndex() == 1)
        fastSingleFrame = 1;
    if (fastSingleFrame != fastSingleFrameByte())
    {
        preferences.fastSingleFrame = static_cast<int8_t>(static_cast<uint8_t>(fastSingleFrame));
        forEachView([fastSingleFrame](LVView* view) { view->applyFastSingleFrame(fastSingleFrame); });
    }

    const int maxFPS = m_pChbMaxAnimationFPS->isChecked() ? m_pSpbMaxAnimationFPS->value() : -1;
    if (maxFPS != preferences.maxAnimFPS)
    {
        preferences.maxAnimFPS = maxFPS;
        const uint32_t delay = maxFPS >= 1 ? uint32_t(1000 / maxFPS) : 40u;
        forEachView([delay](LVView* view) { view->GetAnimationControl()->SetFrameChangeDelay(delay); });
    }

    const bool software = m_pChbUseSoftwareOpenGL->isChecked();
    if (software != preferences.useSoftwareOpenGL)
    {
        preferences.useSoftwareOpenGL = software;
        if (LVViewports* viewports = currentViewports())
            viewports->setLayout(viewports->GetLayout(), true);
    }

    const bool keepData = m_pChbKeepDataInMemory->isChecked();
    if (keepData != preferences.keepData)
        preferences.keepData = keepData;

    const int iconSize = m_pCmbToolbarIconSize->currentData(Qt::UserRole).toInt();
    if (iconSize != preferences.toolbarIconSize)
    {
        preferences.toolbarIconSize = iconSize;
        if (LVMainWindow* window = currentMainWindow())
            window->setToolBarIconSize(iconSize);
    }

    QDialog::accept();
}

void LVPreferencesDialog::slotAssociateWithPZFxButtonClicked()
{
    slotAssociateWithPZFxButtonClicked(true);
}

void LVPreferencesDialog::slotAssociateWithPZFxButtonClicked(bool ask)
{
    if (ask &&
        !LVInteraction::current().askYesNo(
            tr("PZF(x) file type association."),
            tr("This program will be associated with .pzf and .pzfx files,\noverwriting previous program associations "
               "for these file types.\n\nDo you want to continue?")))
        return;
    QString failure;
    const bool associated = writeAssociation(&failure);
    if (ask)
    {
        if (associated)
            LVInteraction::current().showInformation(
                tr("PZF(x) file type association."),
                tr("This program now opens .pzf and .pzfx files, with its icon, as the default application."));
        else
            showWarningMessage(tr("Could not associate PZF(x) files with this program.") + QStringLiteral("\n\n") +
                               failure);
    }
    else if (!associated)
        PZTrace("%s", (tr("Could not associate PZF(x) files with this program.") + QStringLiteral(" ") + failure)
                          .toUtf8()
                          .constData());
    updateAssociationButtons();
}

void LVPreferencesDialog::slotUnassociateWithPZFxButtonClicked()
{
    std::string error;
    const bool removed = hesko::settings::RemoveDesktopAssociation(kDesktopID, associationTypes(), std::string(),
                                                                   std::string(), &error);
    hesko::settings::RefreshDesktopDatabases(std::string());
    if (removed)
        LVInteraction::current().showInformation(tr("PZF(x) file type association."),
                                                 tr("This program no longer opens .pzf and .pzfx files."));
    else
        showWarningMessage(tr("Could not remove the association of PZF(x) files with this program.") +
                           QStringLiteral("\n\n") + QString::fromStdString(error));
    updateAssociationButtons();
}

void LVPreferencesDialog::updateAssociationButtons()
{
    const auto state = hesko::settings::GetAssociationState(kDesktopID, associationTypes(), std::string(), std::string());
    m_pAssociateWithPZFxButton->setEnabled(state != hesko::settings::AssociationState::kFull);
    m_pUnassociateWithPZFxButton->setEnabled(state != hesko::settings::AssociationState::kNone);
}

bool LVPreferencesDialog::writeAssociation(QString* failure)
{
    LVUIMediaHint* media = LVUIHintRegistry::instance()->mediaHint();
    const std::string name = (media ? media->GetApplicationName() : QStringLiteral("YarroViewer")).toStdString();
    hesko::settings::DesktopAssociation association;
    association.id = kDesktopID;
    association.name = name;
    association.program = ~PZGetModulePath(nullptr, false, false);
    association.comment = tr("View PZF and PZFx results files").toStdString();
    association.types = {{"application/x-pzf", name + " File", ".pzf"},
                         {"application/x-pzfx", name + " File (PZFx)", ".pzfx"}};
    QFile icon(QStringLiteral(":/hesk/yarroviewer.svg"));
    if (icon.open(QIODevice::ReadOnly))
        association.iconSvg = icon.readAll().toStdString();
    std::string error;
    const bool ok = hesko::settings::WriteDesktopAssociation(association, std::string(), &error) &&
                    hesko::settings::SetDefaultApplication(association, std::string(), &error);
    hesko::settings::RefreshDesktopDatabases(std::string());
    if (!ok && failure)
        *failure = tr("Writing the desktop association failed: %1").arg(QString::fromStdString(error));
    return ok;
}

bool associateFileTypes(QString* failure)
{
    return LVPreferencesDialog::writeAssociation(failure);
}
