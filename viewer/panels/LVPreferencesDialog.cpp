#include "panels/LVPreferencesDialog.h"

#include "app/LVApplication.h"
#include "app/LVMessageBoxes.h"
#include "app/LVPreferences.h"
#include "app/LVUIHintRegistry.h"
#include "platform/PZQStringConvert.h"
#include "views/LVMainWindow.h"
#include "views/LVView.h"
#include "views/LVViewports.h"

#include "core/PZOTrace.h"
#include "display/PZOAnimation.h"
#include "files/PZOSystemUtils.h"
#include "render/PZODrawContext.h"
#include "render/PZOFlipbook.h"
#include "render/PZOGLExtensions.h"
#include "render/PZORenderContextWin.h"

#include <cstdint>

namespace {

const char* const kPZFType = "BrkTrvLumn.pzf.8";
const char* const kPZFxType = "BrkTrvLumn.pzfx.8";
// File name of the desktop entry and the type package written beside the store's classes.
const char* const kDesktopID = "BrkTrvLumn.viewer.8";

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
    const PZString program = PZGetModulePath(nullptr, false, false);
    if (ask &&
        !LVInteraction::current().askYesNo(
            tr("PZF(x) file type association."),
            tr("This program will be associated with .pzf and .pzfx files,\noverwriting previous program associations "
               "for these file types.\n\nDo you want to continue?")))
        return;

    LVUIMediaHint* media = LVUIHintRegistry::instance()->mediaHint();
    const PZString name = PZQStringConvert::toPZString(media ? media->GetApplicationName() : QString());
    const PZString arguments = "\"%1\"";
    const PZString verb = PZString("&Open with ") + name;

    // The first failing step is named in the message; the rest still run, as each is independent.
    QString failure;
    auto step = [&failure](bool ok, const QString& what) {
        if (!ok && failure.isEmpty())
            failure = what;
    };
    step(PZRegisterFileType(kPZFType, name + " File", program, 1, arguments, verb, true, true),
         QStringLiteral("registering %1").arg(QString::fromLatin1(kPZFType)));
    step(PZRegisterFileExtension(".pzf", kPZFType, true, true), QStringLiteral("associating .pzf"));
    step(PZRegisterFileType(kPZFxType, name + " File (PZFx)", program, 2, arguments, verb, true, true),
         QStringLiteral("registering %1").arg(QString::fromLatin1(kPZFxType)));
    step(PZRegisterFileExtension(".pzfx", kPZFxType, true, true), QStringLiteral("associating .pzfx"));

    const PZDesktopFileType types[] = {{"application/x-pzf", name + " File", ".pzf"},
                                       {"application/x-pzfx", name + " File (PZFx)", ".pzfx"}};
    PZString desktopError;
    step(PZWriteDesktopAssociation(kDesktopID, name, program, types, 2, PZString(), &desktopError),
         QStringLiteral("writing the desktop association: %1").arg(PZQStringConvert::toQString(desktopError)));
    PZNotifyAssociationChanged();

    if (failure.isEmpty())
        return;
    const QString text = tr("Could not associate PZF(x) files with this program.") + QStringLiteral("\n\n") + failure;
    if (ask)
        showWarningMessage(text);
    else
        PZTrace("%s", text.toUtf8().constData());
}

void LVPreferencesDialog::slotUnassociateWithPZFxButtonClicked()
{
    // The desktop files serve both types: they go once one of the extensions was ours.
    const bool ours = PZIsFileTypeRegistered(".pzf", kPZFType) || PZIsFileTypeRegistered(".pzfx", kPZFxType);
    PZUnregisterFileExtension(".pzf", kPZFType, true);
    PZUnregisterFileExtension(".pzfx", kPZFxType, true);
    if (ours)
        PZRemoveDesktopAssociation(kDesktopID);
    PZNotifyAssociationChanged();
}

void associateFileTypes()
{
    auto* dialog = new LVPreferencesDialog(nullptr, Qt::WindowFlags(11));
    dialog->hide();
    dialog->slotAssociateWithPZFxButtonClicked(false);
    delete dialog;
}
