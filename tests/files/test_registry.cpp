#include "API/files/PZORegistry.h"
#include "platform/settings/SettingsStore.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

namespace {

namespace settings = hesko::settings;

class RegistryStoreTest : public ::testing::Test
{
protected:
    TempEnvironment env;
    PZRegistryStore store{PZ_HKEY_CURRENT_USER, "Software\\Hesko\\Yarro"};

    std::string UserFile() const { return ReadWholeFile(env.ConfigFolder() + "/registry.ini"); }
    // Stores a value of any kind directly, as another program (or a person) might.
    void Put(const char* name, const settings::Value& value)
    {
        ASSERT_TRUE(settings::Store::ForRoot(settings::Root::CurrentUser).Update([&](settings::Document& d) {
            return d.SetValue("Software\\Hesko\\Yarro\\Settings", name, value);
        }));
    }
};

TEST_F(RegistryStoreTest, TypedWritersStoreTheseTexts)
{
    ASSERT_TRUE(store.WriteString("Layout", "Title", "Main window"));
    ASSERT_TRUE(store.WriteInt("Layout", "Left", -25));
    ASSERT_TRUE(store.WriteFloat("Layout", "Ratio", 0.1234567f));
    ASSERT_TRUE(store.WriteFloat("Layout", "Large", 1.5e10f));
    ASSERT_TRUE(store.WriteFloat("Layout", "Whole", 2.0f));
    EXPECT_EQ(UserFile(), "[Software\\Hesko\\Yarro\\Layout]\n"
                          "\"Title\"=\"Main window\"\n"
                          "\"Left\"=\"-25\"\n"
                          "\"Ratio\"=\"0.123457\"\n"
                          "\"Large\"=\"1.5e+10\"\n"
                          "\"Whole\"=\"2\"\n");
    bool found = false;
    EXPECT_EQ(store.ReadInt("layout", "LEFT", 0, &found), -25);  // names match without case
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(store.ReadFloat("Layout", "Ratio", 0.0f), 0.123457f);
}

TEST_F(RegistryStoreTest, ReadRulesOfTheTypedReaders)
{
    struct Case
    {
        const char* stored;
        int integer;  // ReadInt with default -1
        bool intFound;
        float real;  // ReadFloat with default -1
        bool floatFound;
    };
    const Case cases[] = {
        {"42", 42, true, 42.0f, true},
        {"  42  ", 42, true, 42.0f, true},      // blanks around
        {"\t\n42\r\n", 42, true, 42.0f, true},  // any white space
        {"42abc", 42, true, 42.0f, true},       // trailing characters ignored
        {"-7", -7, true, -7.0f, true},
        {"+8", 8, true, 8.0f, true},
        {"2.5e3", 2, true, 2500.0f, true},
        {".5", -1, false, 0.5f, true},
        {"abc", -1, false, -1.0f, false},
        {"", -1, false, -1.0f, false},
        {"   ", -1, false, -1.0f, false},
        {"2147483647", 2147483647, true, 2147483647.0f, true},
        {"2147483648", -1, false, 2147483648.0f, true},  // beyond int: not a number
        {"-99999999999999999999", -1, false, -1e20f, true},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(store.WriteString("Settings", "V", c.stored));
        bool found = !c.intFound;
        EXPECT_EQ(store.ReadInt("Settings", "V", -1, &found), c.integer) << '"' << c.stored << '"';
        EXPECT_EQ(found, c.intFound) << '"' << c.stored << '"';
        found = !c.floatFound;
        EXPECT_FLOAT_EQ(store.ReadFloat("Settings", "V", -1.0f, &found), c.real) << '"' << c.stored << '"';
        EXPECT_EQ(found, c.floatFound) << '"' << c.stored << '"';
        found = false;
        EXPECT_STREQ(~store.ReadString("Settings", "V", "default", &found), c.stored);
        EXPECT_TRUE(found);
    }
}

TEST_F(RegistryStoreTest, ColoursAreThreeDecimalFields)
{
    ASSERT_TRUE(store.WriteColor("Colors", "Background", PZColorByte(255, 128, 0)));
    EXPECT_NE(UserFile().find("\"Background\"=\"255, 128, 0\"\n"), std::string::npos);

    struct Case
    {
        const char* stored;
        PZColorByte expected;
        bool found;
    };
    const Case cases[] = {
        {"255, 128, 0", {255, 128, 0}, true},
        {"300,1,2", {44, 1, 2}, true},           // the low 8 bits
        {"7", {7, 0, 0}, true},                  // fewer fields still count
        {"  1 ,2  ", {1, 2, 0}, true},
        {"-1, x, 3, 4", {255, 0, 3}, true},      // unreadable field 0, extra fields ignored
        {",,9", {0, 0, 9}, true},
        {"99999999999, 1, 1", {0, 1, 1}, true},  // beyond int: 0
        {"   ", {10, 20, 30}, false},            // blank: the default
        {"", {10, 20, 30}, false},
    };
    const int defaultColor = 10 + 256 * 20 + 65536 * 30;
    for (const Case& c : cases)
    {
        ASSERT_TRUE(store.WriteString("Colors", "C", c.stored));
        PZColorByte rgb(1, 1, 1);
        bool found = !c.found;
        store.ReadColor(rgb, "Colors", "C", defaultColor, &found);
        EXPECT_EQ(rgb, c.expected) << '"' << c.stored << '"';
        EXPECT_EQ(found, c.found) << '"' << c.stored << '"';
    }
    PZColorByte rgb;
    bool found = true;
    store.ReadColor(rgb, "Colors", "Missing", defaultColor, &found);
    EXPECT_EQ(rgb, PZColorByte(10, 20, 30));
    EXPECT_FALSE(found);
}

TEST_F(RegistryStoreTest, OnlyTextValuesAreRead)
{
    Put("Count", settings::Value::Dword(42));
    bool found = true;
    EXPECT_EQ(store.ReadInt("Settings", "Count", 7, &found), 7);
    EXPECT_FALSE(found);
    found = true;
    EXPECT_STREQ(~store.ReadString("Settings", "Count", "none", &found), "none");
    EXPECT_FALSE(found);
    PZString text = "unchanged";
    EXPECT_FALSE(store.ReadValue("Settings", "Count", text));
    EXPECT_STREQ(~text, "unchanged");

    found = true;
    EXPECT_EQ(store.ReadInt("Settings", "Missing", 3, &found), 3);
    EXPECT_FALSE(found);
    found = true;
    EXPECT_EQ(store.ReadInt("NoSuchKey", "Count", 4, &found), 4);
    EXPECT_FALSE(found);
    EXPECT_EQ(UserFile().find("NoSuchKey"), std::string::npos);  // reading creates no key
}

TEST_F(RegistryStoreTest, FullKeyIsBaseThenSubKey)
{
    struct Case
    {
        const char* base;
        const char* sub;
        const char* header;  // "" for the root, before any header
    };
    const Case cases[] = {
        {"Software\\Hesko", "Layout", "[Software\\Hesko\\Layout]\n"},
        {"Software\\Hesko", "", "[Software\\Hesko]\n"},
        {"", "Layout", "[Layout]\n"},
        {"  ", "Layout", "[Layout]\n"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove(env.ConfigFolder() + "/registry.ini");
        store.SetBaseKey(c.base);
        ASSERT_TRUE(store.WriteInt(c.sub, "N", 1)) << c.base << '|' << c.sub;
        EXPECT_EQ(UserFile(), std::string(c.header) + "\"N\"=\"1\"\n") << c.base << '|' << c.sub;
        EXPECT_EQ(store.ReadInt(c.sub, "N", 0), 1);
    }
    store.SetBaseKey("Software\\");  // an empty key name
    EXPECT_FALSE(store.WriteInt("Layout", "N", 1));
    EXPECT_EQ(store.ReadInt("Layout", "N", 9), 9);
}

TEST_F(RegistryStoreTest, NoRootMakesEveryOperationFail)
{
    PZRegistryStore none(PZ_HKEY_NONE, "Software\\Hesko");
    EXPECT_FALSE(none.WriteString("A", "B", "C"));
    EXPECT_FALSE(none.WriteInt("A", "B", 1));
    bool found = true;
    EXPECT_EQ(none.ReadInt("A", "B", 5, &found), 5);
    EXPECT_FALSE(found);
    EXPECT_FALSE(std::filesystem::exists(env.ConfigFolder()));
}

TEST_F(RegistryStoreTest, ADamagedFileLosesOnlyItsBadLines)
{
    ASSERT_TRUE(settings::MakeDirectories(env.ConfigFolder(), nullptr));
    ASSERT_TRUE(WriteWholeFile(env.ConfigFolder() + "/registry.ini",
                               "[Software\\Hesko\\Yarro\\Layout]\n"
                               "\"Left\"=\"10\"\n"
                               "\x01\x02 garbage \"=\n"
                               "\"Top\"=\"20\"\n"));
    EXPECT_EQ(store.ReadInt("Layout", "Left", 0), 10);
    EXPECT_EQ(store.ReadInt("Layout", "Top", 0), 20);
    ASSERT_TRUE(store.WriteInt("Layout", "Width", 300));
    EXPECT_EQ(store.ReadInt("Layout", "Width", 0), 300);
    EXPECT_NE(UserFile().find("\x01\x02 garbage \"=\n"), std::string::npos);  // kept for the user to see
}

TEST_F(RegistryStoreTest, ABatchIsSavedWholeOrNotAtAll)
{
    ASSERT_TRUE(store.WriteInt("Layout", "Left", 1));
    const std::string before = UserFile();
    store.BeginBatch();
    EXPECT_TRUE(store.WriteInt("Layout", "Left", 2));
    EXPECT_TRUE(store.WriteString("Settings", "Name", "x"));
    EXPECT_EQ(UserFile(), before);   // collected only
    EXPECT_TRUE(store.CommitBatch());
    EXPECT_EQ(store.ReadInt("Layout", "Left", 0), 2);
    EXPECT_STREQ(~store.ReadString("Settings", "Name", ""), "x");

    store.BeginBatch();
    store.WriteInt("Layout", "Left", 3);
    store.WriteInt(" Bad key ", "Top", 4);   // blanks around a key name: invalid
    EXPECT_FALSE(store.CommitBatch());
    EXPECT_EQ(store.ReadInt("Layout", "Left", 0), 2);
    EXPECT_TRUE(store.WriteInt("Layout", "Left", 5));   // writes go straight to the file again
    EXPECT_EQ(store.ReadInt("Layout", "Left", 0), 5);
}

TEST_F(RegistryStoreTest, HomeWithoutAnyFolderFailsCleanly)
{
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/proc/self/no-such-folder", 1);  // can't be created
    EXPECT_FALSE(store.WriteInt("Layout", "Left", 1));
    EXPECT_EQ(store.ReadInt("Layout", "Left", 2), 2);
}

}  // namespace
