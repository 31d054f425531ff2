// The viewer's preferences in the per-user settings store: defaults, keys, byte flags, another
// version's keys and values that are no numbers.
#include "viewer/app/LVPreferences.h"
#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/platform/PZQApplication.h"

#include "tests/viewer/viewer_support.h"

#include "tests/support/TempEnvironment.h"

#include <QSettings>

#include <filesystem>
#include <memory>

namespace
{

class Preferences : public ::testing::Test
{
protected:
    Preferences()
    {
        UseOffscreenPlatform();
        app = std::make_unique<PZQApplication>(arguments.argc, arguments.argv);
        // Qt reads XDG_CONFIG_HOME once per process; later tests of the same run point it anew.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(home.Root() + "/config"));
        // As the main window's set-up does, from the branding.
        LVUIMediaHint* media = LVUIHintRegistry::instance()->mediaHint();
        QCoreApplication::setOrganizationName(media->GetOrganizationName());
        QCoreApplication::setApplicationName(media->GetApplicationName());
        setDefaultPreferences();
    }

    TempEnvironment home;
    TestArguments arguments;
    std::unique_ptr<PZQApplication> app;
};

} // namespace

TEST_F(Preferences, EmptyStoreKeepsTheDefaultsAndAWriteMakesNineKeys)
{
    readPreferences();
    const LVPreferenceValues& p = LVPreferences();
    EXPECT_EQ(std::string(~p.lastOpenDir), home.Root() + "/Desktop");
    EXPECT_EQ(p.maxAnimFPS, -1);
    EXPECT_EQ(p.prefNavProfile, -1);
    EXPECT_FALSE(p.useSoftwareOpenGL);
    EXPECT_FALSE(p.useFlipbookAnim);
    EXPECT_EQ(p.fastSingleFrame, -1);
    EXPECT_TRUE(p.keepData);
    EXPECT_FALSE(p.partSettingsAsContextMenu);
    EXPECT_EQ(p.toolbarIconSize, 24);

    writePreferences();
    QSettings settings;
    settings.sync();
    EXPECT_EQ(settings.fileName().toStdString(), home.Root() + "/config/Hesko/YarroViewer.conf");
    EXPECT_TRUE(std::filesystem::exists(settings.fileName().toStdString()));
    QStringList keys = settings.allKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"9.0/fastSingleFrame", "9.0/keepData", "9.0/lastOpenDir", "9.0/maxAnimFPS",
                                 "9.0/partSettingsAsContextMenu", "9.0/prefNavProfile", "9.0/toolbarIconSize",
                                 "9.0/useFlipbookAnim", "9.0/useSoftwareOpenGL"}));
    // The automatic fast single frame is stored as its unsigned byte and reads back as -1.
    EXPECT_EQ(settings.value("9.0/fastSingleFrame").toInt(), 255);
    EXPECT_EQ(settings.value("9.0/keepData").toInt(), 1);
    LVPreferences().fastSingleFrame = 1;
    readPreferences();
    EXPECT_EQ(LVPreferences().fastSingleFrame, -1);
    EXPECT_EQ(std::string(~windowConfigSettingsKey()), "9.0/WindowConfig/");
    EXPECT_EQ(std::string(~recentFilesSettingsKey()), "9.0/RecentFiles/");
}

TEST_F(Preferences, ValuesComeBackAndOnlyFromThisVersion)
{
    LVPreferenceValues& p = LVPreferences();
    p.lastOpenDir = "/data/models";
    p.maxAnimFPS = 30;
    p.prefNavProfile = 2002;
    p.useSoftwareOpenGL = true;
    p.fastSingleFrame = 0;
    p.keepData = false;
    p.toolbarIconSize = 16;
    writePreferences();
    setDefaultPreferences();
    readPreferences();
    EXPECT_STREQ(~p.lastOpenDir, "/data/models");
    EXPECT_EQ(p.maxAnimFPS, 30);
    EXPECT_EQ(p.prefNavProfile, 2002);
    EXPECT_TRUE(p.useSoftwareOpenGL);
    EXPECT_EQ(p.fastSingleFrame, 0);
    EXPECT_FALSE(p.keepData);
    EXPECT_EQ(p.toolbarIconSize, 16);

    // Another version's keys are not read; values that are no numbers read as 0.
    {
        QSettings settings;
        settings.clear();
        settings.setValue("8.0/maxAnimFPS", 12);
        settings.setValue("8.0/keepData", 0);
        settings.setValue("9.0/toolbarIconSize", "large");
        settings.setValue("9.0/useFlipbookAnim", "yes");
    }
    setDefaultPreferences();
    readPreferences();
    EXPECT_EQ(p.maxAnimFPS, -1);
    EXPECT_TRUE(p.keepData);
    EXPECT_EQ(p.toolbarIconSize, 0);
    EXPECT_FALSE(p.useFlipbookAnim);
}
