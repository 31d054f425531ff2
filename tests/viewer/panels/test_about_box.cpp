// The about box with a branding hint of the test's own: which rows show for which texts, and
// Details, which closes the box and opens the system details of the active view's context.
#include "viewer/app/LVApplication.h"
#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/panels/LVAboutBox.h"
#include "viewer/panels/LVSystemDetailsDialog.h"

#include "tests/viewer/panels/dialog_support.h"
#include "tests/viewer/viewer_support.h"

#include "API/render/PZORenderContextWin.h"

#include <QClipboard>
#include <QDate>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace
{

// An edition whose texts the test chooses; registered in the edition's place while it lives.
class TestMedia : public LVUIMediaHint
{
public:
    explicit TestMedia(LVUIMediaHint* edition) : LVUIMediaHint(LVUIHintRegistry::kDefaultHintID), m_edition(edition) {}
    ~TestMedia() override { LVUIHintRegistry::instance()->registerMediaHint(LVUIHintRegistry::kDefaultHintID, m_edition); }

    QIcon GetWindowIcon() override { return QIcon(); }
    QIcon GetApplicationIcon() override { return QIcon(); }
    QPixmap GetAboutLogo() override { return QPixmap(QStringLiteral(":/hesk/hesk_yarro_64x64.png")); }
    QString GetApplicationTitle() override { return QStringLiteral("Test Viewer"); }
    QString GetVersionText() override { return QStringLiteral("1.2.3"); }
    QString GetAboutText() override { return partnerText; }
    QPixmap GetBrandLogo() override { return partnerLogo; }
    QString GetPhone() override { return phone; }
    QString GetFax() override { return fax; }
    QString GetMessengerLink() override { return messenger; }
    QString GetMailLink() override { return mail; }
    QString GetWebLink() override { return web; }
    QString GetExtraLine1() override { return QStringLiteral("never shown"); }
    QString GetExtraLine2() override { return QString(); }
    QString GetExtraLine3() override { return QString(); }
    QString GetLegalNotice() override { return QStringLiteral("All rights reserved."); }
    QString GetStartLogo() override { return QString(); }
    QString GetHelpFile() override { return QString(); }

    QString partnerText, phone, fax, messenger, mail, web;
    QPixmap partnerLogo;

private:
    LVUIMediaHint* m_edition;
};

class AboutBox : public ::testing::Test
{
protected:
    AboutBox()
    {
        UseOffscreenPlatform();
        app = std::make_unique<LVApplication>(arguments.argc, arguments.argv);
        media = std::make_unique<TestMedia>(LVUIHintRegistry::instance()->mediaHint());
    }
    ~AboutBox() override
    {
        media.reset();
        app.reset();
    }

    TestArguments arguments;
    std::unique_ptr<LVApplication> app;
    std::unique_ptr<TestMedia> media;
};

// The about box, with the render context a test gives as the active view's.
class ContextAboutBox : public LVAboutBox
{
public:
    explicit ContextAboutBox(PZRenderContext* context) : LVAboutBox(nullptr, Qt::Tool), m_context(context) {}

protected:
    PZRenderContext* activeRenderContext() const override { return m_context; }

private:
    PZRenderContext* m_context;
};

TEST_F(AboutBox, ShowsTheEditionsTextsAndHidesWhatItLacks)
{
    LVAboutBox box(nullptr, Qt::Tool);
    box.show();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About Test Viewer"));
    EXPECT_EQ(box.m_pAppNameLabel->text(), QStringLiteral("Test Viewer"));
    EXPECT_EQ(box.m_pVersionLabel->text(), QStringLiteral("1.2.3"));
    EXPECT_EQ(box.m_pNumBitsLabel->text(), QStringLiteral("64-bit"));
    EXPECT_EQ(box.m_pLegalLabel->text(), QStringLiteral("All rights reserved."));
    EXPECT_FALSE(box.m_pAppLogo->pixmap().isNull());
    EXPECT_EQ(box.m_pBrakmoLogo->pixmap().size(), QSize(228, 52));

    // No contact texts: the whole grid is hidden, the lines around it stay.
    for (QLabel* label : {box.m_pTelephoneLabel, box.m_pTelephoneNumberLabel, box.m_pFaxLabel, box.m_pFaxNumberLabel,
                          box.m_pSkypeLabel, box.m_pSkypeIDLabel, box.m_pEmailLabel, box.m_pEmailAddressLabel,
                          box.m_pInternetLabel, box.m_pInternetURLLabel})
        EXPECT_FALSE(label->isVisible()) << label->objectName().toStdString();
    EXPECT_TRUE(box.Line1->isVisible());
    EXPECT_TRUE(box.Line1_3->isVisible());

    // No partner text or logo: the block and its spacer are gone.
    EXPECT_FALSE(box.m_pOEMCopyrightLabel->isVisible());
    EXPECT_FALSE(box.m_pOEMLogo->isVisible());
    EXPECT_FALSE(box.m_pLogoSpacerLabel->isVisible());
    const int plainHeight = box.height();

    media->partnerText = QStringLiteral("Made for a partner");
    LVAboutBox partner(nullptr, Qt::Tool);
    partner.show();
    EXPECT_TRUE(partner.m_pOEMCopyrightLabel->isVisible());
    EXPECT_EQ(partner.m_pOEMCopyrightLabel->text(), QStringLiteral("Made for a partner"));
    EXPECT_FALSE(partner.m_pOEMLogo->isVisible());
    EXPECT_TRUE(partner.m_pLogoSpacerLabel->isVisible());
    EXPECT_TRUE(partner.m_pLogoSpacerLabel->text().isEmpty());
    EXPECT_GT(partner.height(), plainHeight);
}

TEST_F(AboutBox, AnEmailAloneShowsOneRow)
{
    media->mail = QStringLiteral("<a href=\"mailto:support@example.org\">support@example.org</a>");
    LVAboutBox box(nullptr, Qt::Tool);
    box.show();
    EXPECT_TRUE(box.m_pEmailLabel->isVisible());
    EXPECT_TRUE(box.m_pEmailAddressLabel->isVisible());
    EXPECT_EQ(box.m_pEmailAddressLabel->text(), media->mail);
    EXPECT_TRUE(box.m_pEmailAddressLabel->openExternalLinks());
    for (QLabel* label : {box.m_pTelephoneLabel, box.m_pFaxNumberLabel, box.m_pSkypeIDLabel, box.m_pInternetURLLabel})
        EXPECT_FALSE(label->isVisible()) << label->objectName().toStdString();

    QTest::mouseClick(box.m_pOKButton, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST_F(AboutBox, DetailsWithoutAContextAddsTheNoteRow)
{
    // No main window, so no active view.
    EXPECT_EQ(LVApplication::instance(), app.get());
    EXPECT_EQ(app->mainWindow(), nullptr);
    EXPECT_EQ(app->activeView(), nullptr);

    LVAboutBox box(nullptr, Qt::Tool);
    box.show();
    ModalScript script;
    QString report;
    bool aboutVisible = true;
    script.then<LVSystemDetailsDialog>([&](LVSystemDetailsDialog* details) {
        aboutVisible = box.isVisible();
        report = details->buildReport();
        QTest::mouseClick(details->m_pOkBtn, Qt::LeftButton);
    });
    QTest::mouseClick(box.m_pDetailsButton, Qt::LeftButton);
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(aboutVisible);
    EXPECT_TRUE(report.contains(QStringLiteral("\nNote: Load a PZF(x) file to obtain OpenGL information.\n\n")));
    // The library's version and the date this program was built, not a date of long ago.
    const qsizetype at = report.indexOf(QStringLiteral("\nTrovik Lumen: 9.0.16 "));
    ASSERT_GE(at, 0) << report.toStdString();
    const QString built = report.mid(at + 22, 11);
    QDate date = QLocale::c().toDate(built.simplified(), QStringLiteral("MMM d yyyy"));
    ASSERT_TRUE(date.isValid()) << built.toStdString();
    EXPECT_LE(date, QDate::currentDate());
    EXPECT_GT(date, QDate::currentDate().addYears(-2));
    EXPECT_TRUE(report.contains(QStringLiteral("Vendor: N/A\n")));
}

TEST_F(AboutBox, DetailsWithTheActiveViewsContextShowsItsDriver)
{
    PZRenderContextWin context;
    ASSERT_TRUE(context.CreatePBuffer(nullptr, nullptr, 32, 32));
    PZReleaseCurrentRenderContext();
    ContextAboutBox box(&context);
    box.show();
    ModalScript script;
    QString report;
    QString vendor;
    script.then<LVSystemDetailsDialog>([&](LVSystemDetailsDialog* details) {
        report = details->buildReport();
        vendor = details->m_pVendorText->text();
        details->accept();
    });
    QTest::mouseClick(box.m_pDetailsButton, Qt::LeftButton);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(context.IsCurrent());
    EXPECT_TRUE(report.contains(QStringLiteral("\nTrovik Lumen: 9.0.16 " __DATE__ "\n\n")));
    EXPECT_FALSE(report.contains(QStringLiteral("Note:")));
    EXPECT_NE(vendor, QStringLiteral("N/A"));
    EXPECT_FALSE(vendor.isEmpty());
    context.ReleaseCurrent();
}

// As the Help menu runs it on an X11 display: the about box modal over the main window, Details
// closes it and runs the system details, parented to the main window too.
TEST(ViewerWindow, AboutBoxOpensTheSystemDetailsOnAnX11Window)
{
    if (!UseX11Platform())
    {
        if (DisplayRequired())
            FAIL() << "no X display";
        GTEST_SKIP() << "no X display";
    }
    TestArguments arguments;
    LVApplication app(arguments.argc, arguments.argv);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget mainWindow;
    mainWindow.resize(200, 150);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));

    LVAboutBox box(&mainWindow, Qt::Tool);
    ModalScript script;
    bool detailsExposed = false;
    QWidget* detailsParent = nullptr;
    QString copied;
    script.then<LVAboutBox>([](LVAboutBox* about) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(about));
        QTest::mouseClick(about->m_pDetailsButton, Qt::LeftButton);
    });
    script.then<LVSystemDetailsDialog>([&](LVSystemDetailsDialog* details) {
        detailsExposed = QTest::qWaitForWindowExposed(details);
        detailsParent = details->parentWidget();
        QTest::mouseClick(details->m_pCopyToClipboardBtn, Qt::LeftButton);
        copied = QGuiApplication::clipboard()->text();
        QTest::mouseClick(details->m_pOkBtn, Qt::LeftButton);
    });
    box.exec();
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(detailsExposed);
    EXPECT_EQ(detailsParent, &mainWindow);
    EXPECT_TRUE(copied.startsWith(QStringLiteral("System Details:\n")));
    EXPECT_TRUE(copied.contains(QStringLiteral("Note: Load a PZF(x) file to obtain OpenGL information.")));
    EXPECT_FALSE(box.isVisible());
}

} // namespace
