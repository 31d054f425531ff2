// The persistent settings in a settings file under a temporary XDG folder: the format, damaged
// and unusable values and reset (the window placement: tests/postprocessor/widgets/test_window_placement.cpp).
#include "postprocessor/commands/PersistentSettings.h"

#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/files/PZORegistry.h"
#include "postprocessor/results/CTempStore.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

const PZString kKeyPath(PersistentSettings::kDefaultKeyPath);

std::string Stored(const char* section, const char* name)
{
    PZRegistryStore store(PZ_HKEY_CURRENT_USER, kKeyPath);
    PZString text;
    return store.ReadValue(section, name, text) ? std::string(~text) : std::string("<missing>");
}

void Store(const char* section, const char* name, const char* text)
{
    PZRegistryStore store(PZ_HKEY_CURRENT_USER, kKeyPath);
    ASSERT_TRUE(store.WriteValue(section, name, text));
}

class PersistentSettingsTest : public ::testing::Test
{
protected:
    TempEnvironment environment;
};

}  // namespace

TEST_F(PersistentSettingsTest, WritesEveryValueAsText)
{
    PZYarroDisplayState displayState;
    PersistentSettings settings;
    ASSERT_TRUE(settings.Read(&displayState));
    ASSERT_TRUE(settings.Write());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Layout\\WindowStatus", "-1"}, {"Layout\\WindowTop", "-1"}, {"Layout\\WindowLeft", "-1"},
        {"Layout\\WindowBottom", "-1"}, {"Layout\\WindowRight", "-1"},
        {"Settings\\NumSignificantDigits", "6"}, {"Settings\\ElementShrinkFactor", "0.2"},
        {"Settings\\BackgroundInterpolated", "0"}, {"Settings\\BackgroundTopColor", "0, 0, 0"},
        {"Settings\\BackgroundBottomColor", "0, 0, 255"}, {"Settings\\UndefWireframeColor", "0, 0, 255"},
        {"Settings\\ScanIndexShowRun", "1"}, {"Settings\\ScanIndexRunPrefix", "Run "},
        {"Settings\\ScanIndexShowCase", "1"}, {"Settings\\ScanIndexCasePrefix", ", Result case "},
        {"Settings\\ScanIndexShowPhase", "1"}, {"Settings\\ScanIndexPhasePrefix", ", phase "},
        {"Settings\\ScanIndexOccurrenceMode", "0"}, {"Settings\\ScanIndexOccurrencePrefix", ", "},
        {"Settings\\ShowScanIndexWithResultLabel", "0"}, {"Settings\\FilterLabels", "1"},
        {"Settings\\MaxNumLabels", "10000"}, {"Settings\\LabelBackgroundBox", "1"},
        {"Settings\\FontSize", "10"},
        {"ResultListing\\AllResultCases", "0"}, {"ResultListing\\AllComponents", "0"},
        {"ResultListing\\Coordinates", "0"},
        {"CaptureSituation\\KeepAspectRatio", "1"}, {"CaptureSituation\\ImageSizeX", "640"},
        {"CaptureSituation\\ImageSizeY", "480"}, {"CaptureSituation\\IncludeNavCube", "0"},
        {"CaptureSituation\\IncludeColorLegend", "1"}, {"CaptureSituation\\IncludeInfoBox", "1"},
        {"CaptureSituation\\BackgroundColor", "0, 0, 0"}, {"CaptureSituation\\MeshColor", "255, 255, 255"},
        {"CaptureSituation\\TextColor", "255, 255, 255"},
    };
    ASSERT_EQ(expected.size(), 36u);
    for (const auto& [path, text] : expected)
    {
        const size_t split = path.find('\\');
        EXPECT_EQ(Stored(path.substr(0, split).c_str(), path.substr(split + 1).c_str()), text) << path;
    }
    EXPECT_TRUE(std::filesystem::exists(environment.ConfigFolder() + "/registry.ini"));
}

TEST_F(PersistentSettingsTest, DamagedAndUnusableValuesKeepTheirDefaults)
{
    Store("Settings", "BackgroundTopColor", "255,0");
    Store("Settings", "FontSize", "abc");
    PersistentSettings settings;
    settings.Read(nullptr);
    EXPECT_EQ(settings.View().backgroundTop, PZColorByte(255, 0, 0));
    EXPECT_EQ(settings.View().fontSize, -1);

    struct Case
    {
        const char* section;
        const char* name;
        const char* text;
        bool used;
    };
    const Case cases[] = {
        {"Settings", "NumSignificantDigits", "0", false},   {"Settings", "NumSignificantDigits", "18", false},
        {"Settings", "NumSignificantDigits", "17", true},   {"Settings", "FontSize", "0", false},
        {"Settings", "FontSize", "-3", false},              {"Settings", "FontSize", "100000", false},
        {"Settings", "FontSize", "100", true},              {"Settings", "MaxNumLabels", "0", false},
        {"Settings", "MaxNumLabels", "2000000000", false},  {"Settings", "MaxNumLabels", "99999999999", false},
        {"Settings", "MaxNumLabels", "500", true},          {"Settings", "ElementShrinkFactor", "nan", false},
        {"Settings", "ElementShrinkFactor", "inf", false},  {"Settings", "ElementShrinkFactor", "1.5", false},
        {"Settings", "ElementShrinkFactor", "0.35", true},  {"Settings", "ScanIndexOccurrenceMode", "3", false},
        {"Settings", "ScanIndexOccurrenceMode", "1", true}, {"CaptureSituation", "ImageSizeX", "0", false},
        {"CaptureSituation", "ImageSizeX", "100001", false}, {"CaptureSituation", "ImageSizeY", "2000", true},
    };
    for (const Case& c : cases)
    {
        TempEnvironment fresh;
        Store(c.section, c.name, c.text);
        PersistentSettings read;
        read.Read(nullptr);
        read.Write();
        const std::string written = Stored(c.section, c.name);
        EXPECT_EQ(written == c.text, c.used) << c.name << "=" << c.text << " read back " << written;
    }
    {
        const std::string longPrefix(300, 'p');
        Store("Settings", "ScanIndexRunPrefix", longPrefix.c_str());
        Store("Settings", "ScanIndexCasePrefix", "Case ");
        PersistentSettings read;
        read.Read(nullptr);
        EXPECT_STREQ(~read.View().scanIndexRunPrefix, "");
        EXPECT_STREQ(~read.View().scanIndexCasePrefix, "Case ");
    }
}

TEST_F(PersistentSettingsTest, ViewportOneIsCarriedIntoEveryViewportOfTheNextDatabase)
{
    PZYarroDisplayState old;
    old.significantDigits = 9;
    PZYarroLabelSettings& labels = old.GetRecord(1)->labels;
    labels.fontSize = 14;
    labels.backgroundTop = PZColorByte(1, 2, 3);
    labels.titleMode = 1;
    labels.titleRunText = "R ";
    labels.shrinkAmount = 0.4f;
    old.GetRecord(2)->labels.fontSize = 30;   // only viewport 1 counts
    PersistentSettings settings;
    ASSERT_TRUE(settings.TakeFrom(&old));
    PZYarroDisplayState next;
    ASSERT_TRUE(settings.ApplyTo(&next));
    EXPECT_EQ(next.significantDigits, 9);
    for (int viewport = 1; viewport <= 4; ++viewport)
    {
        const PZYarroLabelSettings& carried = next.GetRecord(viewport)->labels;
        EXPECT_EQ(carried.fontSize, 14);
        EXPECT_EQ(carried.backgroundTop, PZColorByte(1, 2, 3));
        EXPECT_EQ(carried.titleMode, 1);
        EXPECT_STREQ(~carried.titleRunText, "R ");
        EXPECT_FLOAT_EQ(carried.shrinkAmount, 0.4f);
    }
    // Written and read back by the next run.
    ASSERT_TRUE(settings.Write());
    PZYarroDisplayState started;
    PersistentSettings nextRun;
    nextRun.Read(&started);
    nextRun.ApplyTo(&started);
    EXPECT_EQ(started.GetRecord(3)->labels.fontSize, 14);
    EXPECT_EQ(started.significantDigits, 9);
    EXPECT_FALSE(settings.TakeFrom(nullptr));
    EXPECT_FALSE(settings.ApplyTo(nullptr));
}

TEST_F(PersistentSettingsTest, ResetLeavesLayoutListingAndCaptureAlone)
{
    YarroHeadlessLink link;
    CommandSession session;
    link.session = &session;
    PZYarroDatabaseManager manager;
    link.manager = &manager;
    session.SetDatabaseManager(&manager);
    PZYarroDisplayState& live = manager.GetDisplayState();
    PersistentSettings settings;
    settings.Read(&live);
    settings.SetWindowPlacement(1, 10, 20, 500, 700);
    settings.Capture().imageWidth = 1000;
    settings.Capture().mesh = PZColorByte(1, 2, 3);
    settings.ResultListing().coordinates = true;
    live.significantDigits = 9;
    live.GetRecord(1)->labels.titleRunText = "R";
    live.GetRecord(2)->labels.fontSize = 20;
    settings.TakeFrom(&live);
    ASSERT_TRUE(settings.Write());
    EXPECT_EQ(Stored("Settings", "ScanIndexRunPrefix"), "R");

    ASSERT_TRUE(settings.ResetToDefaults());
    EXPECT_EQ(live.significantDigits, 6);
    for (int viewport = 1; viewport <= 4; ++viewport)
    {
        EXPECT_EQ(live.GetRecord(viewport)->labels.fontSize, 10);
        EXPECT_STREQ(~live.GetRecord(viewport)->labels.titleRunText, "Run ");
    }
    EXPECT_EQ(Stored("Settings", "ScanIndexRunPrefix"), "Run ");
    EXPECT_EQ(Stored("Settings", "NumSignificantDigits"), "6");
    EXPECT_EQ(Stored("Layout", "WindowTop"), "10");
    EXPECT_EQ(Stored("Layout", "WindowRight"), "700");
    EXPECT_EQ(Stored("CaptureSituation", "ImageSizeX"), "1000");
    EXPECT_EQ(Stored("CaptureSituation", "MeshColor"), "1, 2, 3");
    EXPECT_EQ(Stored("ResultListing", "Coordinates"), "1");
}

TEST_F(PersistentSettingsTest, FailedSaveIsReported)
{
    // A folder where the settings file should be: nothing can be saved.
    std::filesystem::create_directories(environment.ConfigFolder() + "/registry.ini");
    PersistentSettings settings;
    EXPECT_FALSE(settings.Write());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(settings.WriteReportingFailure());
    const std::string error = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("settings could not be saved to " + environment.ConfigFolder() + "/registry.ini"),
              std::string::npos)
        << error;

    YarroHeadlessLink link;
    CommandSession session;
    link.session = &session;
    PZYarroDatabaseManager manager;
    EXPECT_FALSE(settings.ResetToDefaults());   // no display state yet
    link.manager = &manager;
    session.SetDatabaseManager(&manager);
    EXPECT_FALSE(settings.ResetToDefaults());   // the save failed
}

// The temporary stores' memory limit comes from "Settings" "TempStoreMemoryLimit" (MiB), which
// the program reads but never writes; what does not parse, or is negative, keeps the limit.
TEST_F(PersistentSettingsTest, TempStoreMemoryLimitIsReadFromTheSettings)
{
    const std::size_t before = CTempStore::GetMemoryLimit();
    const struct
    {
        const char* text;
        std::size_t limit;
    } cases[] = {{"0", 0}, {"3", std::size_t(3) << 20}, {"-1", std::size_t(3) << 20}, {"many", std::size_t(3) << 20},
                 {"4096", std::size_t(4096) << 20}};
    for (const auto& c : cases)
    {
        Store("Settings", PersistentSettings::kTempStoreLimitName, c.text);
        PersistentSettings settings;
        settings.Read(nullptr);
        EXPECT_EQ(CTempStore::GetMemoryLimit(), c.limit) << c.text;
        settings.Write();
        EXPECT_EQ(Stored("Settings", PersistentSettings::kTempStoreLimitName), c.text);
    }
    CTempStore::SetMemoryLimit(before);
}
