#include "viewer/panels/LVAboutBox.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/panels/LVSystemDetailsDialog.h"
#include "viewer/platform/PZQStringConvert.h"
#include "viewer/views/LVView.h"

#include "API/render/PZORenderContextWin.h"

#include <QDesktopServices>
#include <QUrl>

namespace
{

// Shows a contact row with its text, or hides both of its labels when the text is empty.
void ShowContactRow(QLabel* name, QLabel* value, const QString& text)
{
    const bool shown = !text.isEmpty();
    if (shown)
        value->setText(text);
    name->setVisible(shown);
    value->setVisible(shown);
}

} // namespace

LVAboutBox::LVAboutBox(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi(this);
    LVUIMediaHint* hint = LVUIHintRegistry::instance()->mediaHint();
    const QString applicationName = hint ? hint->GetApplicationTitle() : QString();
    setWindowTitle(tr("About") + QLatin1Char(' ') + applicationName);

    m_pAppLogo->setPixmap(hint ? hint->GetAboutLogo() : QPixmap());
    m_pAppNameLabel->setText(applicationName);
    m_pVersionLabel->setText(hint ? hint->GetVersionText() : QString());
    m_pVersionLabel->setOpenExternalLinks(true);
    m_pNumBitsLabel->setText(sizeof(void*) == 8 ? QStringLiteral("64-bit") : QStringLiteral("32-bit"));
    m_pBrakmoLogo->setPixmap(QPixmap(QStringLiteral(":/brakmo_logo_228x52.png")));

    const QString partnerText = hint ? hint->GetAboutText() : QString();
    const QPixmap partnerLogo = hint ? hint->GetBrandLogo() : QPixmap();
    if (!partnerText.isEmpty())
        m_pOEMCopyrightLabel->setText(partnerText);
    else
        m_pOEMCopyrightLabel->hide();
    if (!partnerLogo.isNull())
        m_pOEMLogo->setPixmap(partnerLogo);
    else
        m_pOEMLogo->hide();
    // Kept as a small gap under a partner block, gone without one.
    if (!partnerText.isEmpty() || !partnerLogo.isNull())
        m_pLogoSpacerLabel->clear();
    else
        m_pLogoSpacerLabel->hide();

    ShowContactRow(m_pTelephoneLabel, m_pTelephoneNumberLabel, hint ? hint->GetPhone() : QString());
    ShowContactRow(m_pFaxLabel, m_pFaxNumberLabel, hint ? hint->GetFax() : QString());
    ShowContactRow(m_pSkypeLabel, m_pSkypeIDLabel, hint ? hint->GetMessengerLink() : QString());
    ShowContactRow(m_pEmailLabel, m_pEmailAddressLabel, hint ? hint->GetMailLink() : QString());
    ShowContactRow(m_pInternetLabel, m_pInternetURLLabel, hint ? hint->GetWebLink() : QString());
    m_pInternetURLLabel->setOpenExternalLinks(true);

    m_pLegalLabel->setText(hint ? hint->GetLegalNotice() : QString());

    connect(m_pDetailsButton, &QPushButton::clicked, this, &LVAboutBox::slotShowSystemDetailsDialog);
    adjustSize();
}

void LVAboutBox::slotEMailLinkActivated(const QString& link)
{
    if (link.startsWith(QStringLiteral("mailto:")))
        QDesktopServices::openUrl(QUrl(link));
}

PZRenderContext* LVAboutBox::activeRenderContext() const
{
    LVApplication* application = LVApplication::instance();
    PZView* view = application ? application->activeView() : nullptr;
    return view ? view->GetRenderContext() : nullptr;
}

void LVAboutBox::slotShowSystemDetailsDialog()
{
    // The dialog reads the driver's strings from the current context.
    PZRenderContext* context = activeRenderContext();
    if (context)
        context->MakeCurrent();
    close();

    // The about box's parent is the main window, which parents the details too.
    LVSystemDetailsDialog dialog(context, parentWidget(), Qt::Tool);
    dialog.activateWindow();
    // The date this program was compiled, in the compiler's "Mmm dd yyyy" form.
    dialog.addVersionInfo(PZString("Trovik Lumen"), versionString(true) + PZString(" " __DATE__));
    if (!context)
        dialog.addVersionInfo(PZQStringConvert::toPZString(tr("Note")),
                              PZQStringConvert::toPZString(tr("Load a PZF(x) file to obtain OpenGL information.")));
    dialog.exec();
}
