// The preferences dialog as a person uses it: what it shows for stored preferences, what OK
// stores, the software-OpenGL switch, the navigation profiles, and the association of the two
// file types in a temporary settings store and data folder.
#include "viewer/app/LVPreferences.h"
#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/panels/LVPreferencesDialog.h"
#include "viewer/platform/PZQApplication.h"
#include "viewer/platform/PZQStringConvert.h"

#include "tests/viewer/application_support.h"
#include "tests/viewer/viewer_support.h"

#include "API/files/PZOSystemUtils.h"
#include "tests/support/TempEnvironment.h"

#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>


namespace
{

namespace fs = std::filesystem;

class PreferencesDialog : public ::testing::Test
{
protected:
    PreferencesDialog()
    {
        UseOffscreenPlatform();
        app = std::make_unique<PZQApplication>(arguments.argc, arguments.argv);
        setDefaultPreferences();
        LVInteraction::install(&interaction);
    }
    ~PreferencesDialog() override
    {
        LVInteraction::install(nullptr);
        LVUIHintRegistry::instance()->setOverrideInputHint(false, -1);
    }

    static void PressOk(LVPreferencesDialog& dialog)
    {
        QTest::mouseClick(dialog.m_pBBDialogButtons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    std::string Program() const { return ~PZGetModulePath(nullptr, false, false); }
    // The user's default applications ($XDG_CONFIG_HOME/mimeapps.list).
    std::string MimeApps() const { return fs::path(home.ConfigFolder()).parent_path().string() + "/mimeapps.list"; }

    TempEnvironment home;
    TestArguments arguments;
    std::unique_ptr<PZQApplication> app;
    ScriptedInteraction interaction;
};

TEST_F(PreferencesDialog, ShowsStoredValuesAndOkStoresWhatTheControlsHold)
{
    struct Case
    {
        const char* what;
        int maxFPS, fastSingleFrame, iconSize;
        // shown
        bool fpsChecked, fpsEnabled;
        int fpsValue, fastIndex, iconIndex;
        // stored by OK without touching anything
        int storedFPS, storedFast, storedIcon;
    };
    const Case cases[] = {
        {"no limit as -1", -1, 255, 24, false, false, 25, 0, 0, -1, 255, 24},
        {"no limit as 0", 0, 1, 16, false, false, 25, 1, 1, -1, 1, 16},
        {"limit above the range", 150, 0, 24, true, true, 100, 2, 0, 100, 0, 24},
        {"unknown frame byte and icon size", 30, 7, 20, true, true, 30, -1, 0, 30, 0, 24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        setDefaultPreferences();
        LVPreferences().maxAnimFPS = c.maxFPS;
        LVPreferences().fastSingleFrame = static_cast<int8_t>(static_cast<uint8_t>(c.fastSingleFrame));
        LVPreferences().toolbarIconSize = c.iconSize;
        LVPreferencesDialog dialog(nullptr, Qt::Tool);
        EXPECT_EQ(dialog.m_pChbMaxAnimationFPS->isChecked(), c.fpsChecked);
        EXPECT_EQ(dialog.m_pSpbMaxAnimationFPS->isEnabled(), c.fpsEnabled);
        EXPECT_EQ(dialog.m_pSpbMaxAnimationFPS->value(), c.fpsValue);
        EXPECT_EQ(dialog.m_pCmbBFastSingleFrame->currentIndex(), c.fastIndex);
        EXPECT_EQ(dialog.m_pCmbToolbarIconSize->currentIndex(), c.iconIndex);
        dialog.show();
        PressOk(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(LVPreferences().maxAnimFPS, c.storedFPS);
        EXPECT_EQ(static_cast<uint8_t>(LVPreferences().fastSingleFrame), c.storedFast);
        EXPECT_EQ(LVPreferences().toolbarIconSize, c.storedIcon);
    }
}

TEST_F(PreferencesDialog, CheckingTheFrameLimitEnablesItAndCancelKeepsEverything)
{
    {
        LVPreferencesDialog dialog(nullptr, Qt::Tool);
        dialog.show();
        QTest::mouseClick(dialog.m_pChbMaxAnimationFPS, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(dialog.m_pSpbMaxAnimationFPS->isEnabled());
        dialog.m_pChbKeepDataInMemory->click();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(LVPreferences().maxAnimFPS, -1);
        EXPECT_TRUE(LVPreferences().keepData);
    }
    LVPreferencesDialog dialog(nullptr, Qt::Tool);
    dialog.show();
    QTest::mouseClick(dialog.m_pChbMaxAnimationFPS, Qt::LeftButton, {}, QPoint(5, 5));
    dialog.m_pChbKeepDataInMemory->click();
    PressOk(dialog);
    EXPECT_EQ(LVPreferences().maxAnimFPS, 25);
    EXPECT_FALSE(LVPreferences().keepData);
}

TEST_F(PreferencesDialog, SoftwareOpenGLTakesAwayFlipbookAndFastSingleFrame)
{
    LVPreferences().useFlipbookAnim = true;
    LVPreferencesDialog dialog(nullptr, Qt::Tool);
    dialog.show();
    ASSERT_TRUE(dialog.m_pChbUseFlipbook->isChecked());
    dialog.m_pChbUseSoftwareOpenGL->click();
    EXPECT_FALSE(dialog.m_pChbUseFlipbook->isChecked());
    EXPECT_FALSE(dialog.m_pChbUseFlipbook->isEnabled());
    EXPECT_FALSE(dialog.m_pLblFastSingleFrame->isEnabled());
    EXPECT_FALSE(dialog.m_pCmbBFastSingleFrame->isEnabled());
    // Off again: the controls come back, the flipbook stays unchecked.
    dialog.m_pChbUseSoftwareOpenGL->click();
    EXPECT_TRUE(dialog.m_pChbUseFlipbook->isEnabled());
    EXPECT_FALSE(dialog.m_pChbUseFlipbook->isChecked());
    EXPECT_TRUE(dialog.m_pCmbBFastSingleFrame->isEnabled());
    dialog.m_pChbUseSoftwareOpenGL->click();
    PressOk(dialog);
    EXPECT_TRUE(LVPreferences().useSoftwareOpenGL);
    EXPECT_FALSE(LVPreferences().useFlipbookAnim);

    // Opened while software OpenGL is on, the dialog itself turns the flipbook preference off.
    LVPreferences().useFlipbookAnim = true;
    LVPreferencesDialog again(nullptr, Qt::Tool);
    EXPECT_FALSE(again.m_pChbUseFlipbook->isEnabled());
    EXPECT_FALSE(LVPreferences().useFlipbookAnim);
}

TEST_F(PreferencesDialog, ProfilesListAutomaticThenEachRegisteredProfileAndOkSetsTheOverride)
{
    LVUIHintRegistry* registry = LVUIHintRegistry::instance();
    std::vector<std::pair<int, QString>> expected{{-1, QStringLiteral("Automatic")}};
    for (const auto& [id, hint] : registry->inputHints())
        if (hint->GetID() == id)
            expected.emplace_back(id, hint->GetName());
    ASSERT_GE(expected.size(), 2u);

    LVPreferencesDialog dialog(nullptr, Qt::Tool);
    ASSERT_EQ(dialog.m_pCmbNavigationProfile->count(), int(expected.size()));
    for (int i = 0; i < int(expected.size()); ++i)
    {
        EXPECT_EQ(dialog.m_pCmbNavigationProfile->itemData(i).toInt(), expected[i].first);
        EXPECT_EQ(dialog.m_pCmbNavigationProfile->itemText(i), expected[i].second);
    }
    EXPECT_EQ(dialog.m_pCmbNavigationProfile->currentIndex(), 0);
    dialog.show();
    dialog.m_pCmbNavigationProfile->setCurrentIndex(1);
    PressOk(dialog);
    EXPECT_EQ(LVPreferences().prefNavProfile, expected[1].first);
    EXPECT_TRUE(registry->hasOverrideInputHint());

    LVPreferencesDialog second(nullptr, Qt::Tool);
    EXPECT_EQ(second.m_pCmbNavigationProfile->currentIndex(), 1);
    second.show();
    second.m_pCmbNavigationProfile->setCurrentIndex(0);
    PressOk(second);
    EXPECT_EQ(LVPreferences().prefNavProfile, -1);
    EXPECT_FALSE(registry->hasOverrideInputHint());
}

TEST_F(PreferencesDialog, AssociateAsksThenWritesTheDesktopsAssociationAndSaysSo)
{
    const std::string entryFile = home.DataFolder() + "/applications/BrkTrvLumn.viewer.8.desktop";
    const std::string packageFile = home.DataFolder() + "/mime/packages/BrkTrvLumn.viewer.8.xml";
    const std::string iconFile = home.DataFolder() + "/icons/hicolor/scalable/apps/BrkTrvLumn.viewer.8.svg";
    LVPreferencesDialog dialog(nullptr, Qt::Tool);
    dialog.show();
    // Nothing associated yet: only Associate can do something.
    EXPECT_TRUE(dialog.m_pAssociateWithPZFxButton->isEnabled());
    EXPECT_FALSE(dialog.m_pUnassociateWithPZFxButton->isEnabled());

    interaction.answers = {false};
    QTest::mouseClick(dialog.m_pAssociateWithPZFxButton, Qt::LeftButton);
    ASSERT_EQ(interaction.Kinds(), std::vector<std::string>{"question"});
    EXPECT_EQ(interaction.boxes[0].title, "PZF(x) file type association.");
    EXPECT_FALSE(fs::exists(MimeApps()));
    EXPECT_FALSE(fs::exists(home.DataFolder() + "/applications"));

    interaction.answers = {true};
    QTest::mouseClick(dialog.m_pAssociateWithPZFxButton, Qt::LeftButton);
    const std::string name = ~PZQStringConvert::toPZString(
        LVUIHintRegistry::instance()->mediaHint()->GetApplicationName());
    const std::string entry = ReadWholeFile(entryFile);
    EXPECT_NE(entry.find("MimeType=application/x-pzf;application/x-pzfx;"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=BrkTrvLumn.viewer.8\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nComment="), std::string::npos) << entry;
    EXPECT_NE(entry.find("Exec=\"" + Program() + "\" %f"), std::string::npos) << entry;
    EXPECT_NE(ReadWholeFile(iconFile).find("<svg"), std::string::npos);
    const std::string package = ReadWholeFile(packageFile);
    EXPECT_NE(package.find(name + " File (PZFx)"), std::string::npos) << package;
    // The default application of both types, as the question said.
    const std::string defaults = ReadWholeFile(MimeApps());
    EXPECT_NE(defaults.find("[Default Applications]\napplication/x-pzf=BrkTrvLumn.viewer.8.desktop;\n"
                            "application/x-pzfx=BrkTrvLumn.viewer.8.desktop;\n"),
              std::string::npos)
        << defaults;
    // The desktop's files only: no imitation of another system's registry.
    EXPECT_FALSE(fs::exists(home.ConfigFolder() + "/registry.ini"));
    EXPECT_EQ(interaction.Kinds(), (std::vector<std::string>{"question", "question", "information"}));
    EXPECT_FALSE(dialog.m_pAssociateWithPZFxButton->isEnabled());
    EXPECT_TRUE(dialog.m_pUnassociateWithPZFxButton->isEnabled());

    // Unassociate takes it all away again and says so.
    QTest::mouseClick(dialog.m_pUnassociateWithPZFxButton, Qt::LeftButton);
    for (const std::string& file : {entryFile, packageFile, iconFile})
        EXPECT_FALSE(fs::exists(file)) << file;
    // The file held only our lines: nothing of it is left, not even the headers of its groups.
    EXPECT_EQ(ReadWholeFile(MimeApps()), "");
    EXPECT_EQ(interaction.Kinds().back(), "information");
    EXPECT_TRUE(dialog.m_pAssociateWithPZFxButton->isEnabled());
    EXPECT_FALSE(dialog.m_pUnassociateWithPZFxButton->isEnabled());
    // A new dialog finds the state on disk.
    associateFileTypes();
    LVPreferencesDialog again(nullptr, Qt::Tool);
    EXPECT_FALSE(again.m_pAssociateWithPZFxButton->isEnabled());
    EXPECT_TRUE(again.m_pUnassociateWithPZFxButton->isEnabled());
}

TEST_F(PreferencesDialog, TheUsersOtherDefaultsStayAndUnassociateLeavesAnotherProgram)
{
    fs::create_directories(fs::path(MimeApps()).parent_path());
    std::ofstream(MimeApps()) << "[Default Applications]\ntext/plain=editor.desktop;\napplication/x-pzf=other.desktop;\n"
                                 "\n[Removed Associations]\nimage/png=paint.desktop;\n";
    ASSERT_TRUE(associateFileTypes());
    EXPECT_TRUE(interaction.boxes.empty());  // nothing asked
    EXPECT_EQ(ReadWholeFile(MimeApps()),
              "[Default Applications]\ntext/plain=editor.desktop;\n"
              "application/x-pzf=BrkTrvLumn.viewer.8.desktop;other.desktop;\n"
              "application/x-pzfx=BrkTrvLumn.viewer.8.desktop;\n"
              "\n[Removed Associations]\nimage/png=paint.desktop;\n"
              "\n[Added Associations]\napplication/x-pzf=BrkTrvLumn.viewer.8.desktop;\n"
              "application/x-pzfx=BrkTrvLumn.viewer.8.desktop;\n");

    LVPreferencesDialog dialog(nullptr, Qt::Tool);
    dialog.show();
    QTest::mouseClick(dialog.m_pUnassociateWithPZFxButton, Qt::LeftButton);
    EXPECT_EQ(ReadWholeFile(MimeApps()), "[Default Applications]\ntext/plain=editor.desktop;\n"
                                         "application/x-pzf=other.desktop;\n"
                                         "\n[Removed Associations]\nimage/png=paint.desktop;\n");
}

TEST_F(PreferencesDialog, AnUnwritableDataFolderIsReportedNotPassedOffAsSuccess)
{
    // A plain file where the data folder should be: no folder can be made in it, whoever runs.
    fs::create_directories(fs::path(home.DataFolder()).parent_path());
    std::ofstream(home.DataFolder()) << "not a folder";
    LVPreferencesDialog dialog(nullptr, Qt::Tool);
    dialog.show();
    interaction.answers = {true};
    QTest::mouseClick(dialog.m_pAssociateWithPZFxButton, Qt::LeftButton);
    ASSERT_EQ(interaction.Kinds(), (std::vector<std::string>{"question", "warning"}));
    EXPECT_EQ(interaction.boxes[1].text.rfind("Could not associate PZF(x) files with this program.", 0), 0u)
        << interaction.boxes[1].text;
    EXPECT_NE(interaction.boxes[1].text.find("desktop association"), std::string::npos);
}

} // namespace

// OK's effects on the views of a main window's layout.
#include "viewer/panels/LVViewerPanels.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewManager.h"
#include "viewer/views/LVViewports.h"

#include "API/view/PZOAnimation.h"

#include <QPointer>
#include <QSettings>

namespace
{

class PreferencesOnViews : public ViewerApplicationTest
{
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(File("config")));
        setDefaultPreferences();
        app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app->initialize());
        installViewerPanels();
        LVMainWindow::setScreenLookup([] { return QRect(0, 0, 1920, 1080); });
        LVMainWindow::setDefaultHintLookup([]() -> std::optional<QByteArray> {
            const int id = LVUIHintRegistry::kDefaultHintID;
            return QByteArray(reinterpret_cast<const char*>(&id), 4);
        });
        window = std::make_unique<LVMainWindow>();
        app->setMainWindow(window.get());
        window->setup();
        window->show();

        PzfxFixture fixture;
        fixture.cases[0].properties = true;
        ASSERT_TRUE(WritePzfx(File("model.pzfx"), fixture));
        window->openFileLater(PZString(File("model.pzfx").c_str()));
        ASSERT_TRUE(ProcessEventsUntil([this] { return window->activeView() != nullptr; }, 5000));
        // Two views side by side, both showing the case.
        Viewports()->setLayout(3, true);
        QCoreApplication::processEvents();
        for (int i = 0; i < 2; ++i)
            Viewports()->viewWidget(i)->assignCase(1, 1, false);
        ASSERT_NE(Viewports()->view(0), nullptr);
        ASSERT_NE(Viewports()->view(1), nullptr);
    }
    void TearDown() override
    {
        app->setMainWindow(nullptr);
        window.reset();
        LVMainWindow::setScreenLookup(nullptr);
        LVMainWindow::setDefaultHintLookup(nullptr);
        LVMainWindow::setHooks({});
    }
    LVViewports* Viewports() const { return window->viewports(); }
    static void PressOk(LVPreferencesDialog& dialog)
    {
        QTest::mouseClick(dialog.m_pBBDialogButtons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    std::unique_ptr<LVMainWindow> window;
};

TEST_F(PreferencesOnViews, FrameLimitSetsEveryViewsDelay)
{
    const struct
    {
        bool limit;
        int fps;
        uint32_t delay;
    } cases[] = {{true, 25, 40}, {true, 100, 10}, {true, 30, 33}, {true, 1, 1000}, {false, 0, 40}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fps);
        // A different delay first, so that "no limit" is seen to set 40.
        for (int i = 0; i < 2; ++i)
            Viewports()->view(i)->GetAnimationControl()->SetFrameChangeDelay(7);
        LVPreferences().maxAnimFPS = c.limit ? -1 : 50;
        LVPreferencesDialog dialog(window.get(), Qt::Tool);
        dialog.show();
        if (dialog.m_pChbMaxAnimationFPS->isChecked() != c.limit)
            QTest::mouseClick(dialog.m_pChbMaxAnimationFPS, Qt::LeftButton, {}, QPoint(5, 5));
        if (c.limit)
        {
            dialog.m_pSpbMaxAnimationFPS->setFocus();
            dialog.m_pSpbMaxAnimationFPS->selectAll();
            QTest::keyClicks(dialog.m_pSpbMaxAnimationFPS, QString::number(c.fps));
        }
        PressOk(dialog);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(Viewports()->view(i)->GetAnimationControl()->GetFrameChangeDelay(), c.delay);
    }
}

TEST_F(PreferencesOnViews, SoftwareOpenGLMakesNewWidgetsAskingForSoftwareContexts)
{
    std::vector<bool> asked;
    Viewports()->setContextCreation([&asked](LVAPIViewWidget* widget, bool software) {
        asked.push_back(software);
        return widget->CreateRenderContext(software);
    });
    const QPointer<LVAPIViewWidget> before(Viewports()->viewWidget(0));
    PZView* view = Viewports()->view(0);

    LVPreferencesDialog dialog(window.get(), Qt::Tool);
    dialog.show();
    QTest::mouseClick(dialog.m_pChbUseSoftwareOpenGL, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(dialog.m_pChbUseFlipbook->isChecked());
    EXPECT_FALSE(dialog.m_pChbUseFlipbook->isEnabled());
    EXPECT_FALSE(dialog.m_pCmbBFastSingleFrame->isEnabled());
    PressOk(dialog);
    QCoreApplication::processEvents();

    EXPECT_TRUE(LVPreferences().useSoftwareOpenGL);
    EXPECT_TRUE(before.isNull()) << "the old widgets are gone";
    ASSERT_EQ(Viewports()->GetNumViewWidgets(), 2);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0] && asked[1]);
    // The views live on in the new widgets.
    EXPECT_EQ(Viewports()->view(0), view);
    Viewports()->setContextCreation(nullptr);
}

} // namespace
