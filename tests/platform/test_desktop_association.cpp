#include "platform/settings/DesktopAssociation.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

using namespace hesko::settings;
namespace fs = std::filesystem;

DesktopAssociation Viewer()
{
    DesktopAssociation a;
    a.id = "hesko-yarroviewer";
    a.name = "YarroViewer";
    a.program = "/opt/hesko/bin/YarroViewer";
    a.types = {{"application/x-pzf", "YarroViewer File", ".pzf"},
               {"application/x-pzfx", "YarroViewer File (PZFx) <zip> & more", ".pzfx"}};
    return a;
}

TEST(DesktopAssociation, WritesTheMimePackageAndTheDesktopEntry)
{
    TempEnvironment env;
    std::string error;
    ASSERT_TRUE(WriteDesktopAssociation(Viewer(), env.Root() + "/share", &error)) << error;

    const std::string entry = ReadWholeFile(env.Root() + "/share/applications/hesko-yarroviewer.desktop");
    EXPECT_EQ(entry, "[Desktop Entry]\n"
                     "Type=Application\n"
                     "Version=1.0\n"
                     "Name=YarroViewer\n"
                     "Exec=\"/opt/hesko/bin/YarroViewer\" %f\n"
                     "MimeType=application/x-pzf;application/x-pzfx;\n"
                     "Terminal=false\n");

    TiXmlDocument xml;
    ASSERT_TRUE(xml.LoadFile((env.Root() + "/share/mime/packages/hesko-yarroviewer.xml").c_str())) << xml.ErrorDesc();
    const TiXmlElement* info = xml.RootElement();
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->Value(), "mime-info");
    EXPECT_STREQ(info->Attribute("xmlns"), "http://www.freedesktop.org/standards/shared-mime-info");
    const TiXmlElement* second = info->FirstChildElement("mime-type")->NextSiblingElement("mime-type");
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->Attribute("type"), "application/x-pzfx");
    EXPECT_STREQ(second->FirstChildElement("comment")->GetText(), "YarroViewer File (PZFx) <zip> & more");
    EXPECT_STREQ(second->FirstChildElement("glob")->Attribute("pattern"), "*.pzfx");
}

TEST(DesktopAssociation, ProgramPathsAreQuotedForExec)
{
    struct Case
    {
        const char* program;
        const char* exec;  // as it stands in the file
    };
    const Case cases[] = {
        {"/opt/my apps/viewer", "Exec=\"/opt/my apps/viewer\" %f"},
        {"/opt/100%/viewer", "Exec=\"/opt/100%%/viewer\" %f"},
        {"/opt/a\"b/$HOME/`x`", "Exec=\"/opt/a\\\\\"b/\\\\$HOME/\\\\`x\\\\`\" %f"},
        {"/opt/back\\slash", "Exec=\"/opt/back\\\\\\\\slash\" %f"},
    };
    for (const Case& c : cases)
    {
        DesktopAssociation a = Viewer();
        a.program = c.program;
        EXPECT_NE(FormatDesktopEntry(a).find(std::string(c.exec) + "\n"), std::string::npos) << FormatDesktopEntry(a);
    }
}

TEST(DesktopAssociation, BadTextsAreRefusedBeforeAnythingIsWritten)
{
    TempEnvironment env;
    using Change = void (*)(DesktopAssociation&);
    const Change changes[] = {
        [](DesktopAssociation& a) { a.id = "../../evil"; },
        [](DesktopAssociation& a) { a.id = ".hidden"; },
        [](DesktopAssociation& a) { a.id = ""; },
        [](DesktopAssociation& a) { a.name = "Viewer\nExec=/bin/evil"; },
        [](DesktopAssociation& a) { a.program = "relative/viewer"; },
        [](DesktopAssociation& a) { a.program = "/opt/viewer\n"; },
        [](DesktopAssociation& a) { a.types.clear(); },
        [](DesktopAssociation& a) { a.types[0].type = "application"; },
        [](DesktopAssociation& a) { a.types[0].type = "application/x pzf"; },
        [](DesktopAssociation& a) { a.types[0].type = "application/x\"pzf"; },
        [](DesktopAssociation& a) { a.types[1].extension = "pzfx"; },
        [](DesktopAssociation& a) { a.types[1].extension = ".p*"; },
        [](DesktopAssociation& a) { a.types[1].extension = "./x"; },
        [](DesktopAssociation& a) { a.types[1].comment = "two\nlines"; },
    };
    for (size_t i = 0; i < std::size(changes); ++i)
    {
        DesktopAssociation a = Viewer();
        changes[i](a);
        std::string error;
        EXPECT_FALSE(WriteDesktopAssociation(a, env.DataFolder(), &error)) << i;
        EXPECT_FALSE(error.empty()) << i;
    }
    EXPECT_FALSE(fs::exists(env.DataFolder()));
}

TEST(DesktopAssociation, EmptyRootMeansTheUsersDataFolder)
{
    TempEnvironment env;
    ASSERT_TRUE(WriteDesktopAssociation(Viewer(), "", nullptr));
    EXPECT_TRUE(fs::exists(env.DataFolder() + "/applications/hesko-yarroviewer.desktop"));
    EXPECT_TRUE(fs::exists(env.DataFolder() + "/mime/packages/hesko-yarroviewer.xml"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DataHomeDirectory(), env.Root() + "/.local/share");
}

}  // namespace

namespace {

TEST(DesktopAssociation, MimeAppsDefaultsAddOnceAndGoWithoutTouchingOtherLines)
{
    using hesko::settings::UpdateMimeApps;
    const std::vector<std::string> types = {"application/x-pzf", "application/x-pzfx"};
    const std::string other = "[Default Applications]\r\ntext/plain=editor.desktop;\r\n# a note\r\n";
    const std::string once = UpdateMimeApps(other, "viewer", types, true);
    // Twice is once: the entry is not repeated.
    EXPECT_EQ(UpdateMimeApps(once, "viewer", types, true), once);
    EXPECT_NE(once.find("application/x-pzf=viewer.desktop;\n"), std::string::npos) << once;
    EXPECT_NE(once.find("text/plain=editor.desktop;\r\n# a note\r\n"), std::string::npos) << once;
    // Removing takes out what was added and keeps the user's own lines byte for byte.
    const std::string removed = UpdateMimeApps(once, "viewer", types, false);
    EXPECT_EQ(removed.find("viewer.desktop"), std::string::npos) << removed;
    EXPECT_EQ(removed.rfind(other, 0), 0u) << removed;
}

// Adding and then removing gives the file back as it was: a group that only our lines filled
// goes with its header and the blank line that set it apart; a group that keeps a line of the
// user's, a comment included, stays.
TEST(DesktopAssociation, MimeAppsRemovalLeavesNoEmptiedGroups)
{
    using hesko::settings::UpdateMimeApps;
    const std::vector<std::string> types = {"application/x-pzf", "application/x-pzfx"};
    const char* const files[] = {
        "",
        "[Default Applications]\ntext/plain=editor.desktop;\n",
        "[Default Applications]\n# mine\n",
        "[Added Associations]\nimage/png=paint.desktop;\n\n[Removed Associations]\nimage/gif=paint.desktop;\n",
        "[Default Applications]\r\ntext/plain=editor.desktop;\r\n",
    };
    for (const char* file : files)
    {
        SCOPED_TRACE(file);
        const std::string added = UpdateMimeApps(file, "viewer", types, true);
        ASSERT_NE(added.find("[Added Associations]"), std::string::npos) << added;
        EXPECT_EQ(UpdateMimeApps(added, "viewer", types, false), std::string(file));
    }
    // Our type next to another program's in one line: the group keeps that program.
    const std::string shared = "[Default Applications]\napplication/x-pzf=viewer.desktop;other.desktop;\n";
    EXPECT_EQ(UpdateMimeApps(shared, "viewer", types, false), "[Default Applications]\napplication/x-pzf=other.desktop;\n");
}

TEST(DesktopAssociation, StateFollowsTheFilesOnDisk)
{
    TempEnvironment env;
    const std::string data = env.Root() + "/share", config = env.Root() + "/config";
    DesktopAssociation a = Viewer();
    const std::vector<std::string> types = {"application/x-pzf", "application/x-pzfx"};
    EXPECT_EQ(GetAssociationState(a.id, types, data, config), AssociationState::kNone);
    std::string error;
    ASSERT_TRUE(WriteDesktopAssociation(a, data, &error)) << error;
    EXPECT_EQ(GetAssociationState(a.id, types, data, config), AssociationState::kPartial);
    ASSERT_TRUE(SetDefaultApplication(a, config, &error)) << error;
    EXPECT_EQ(GetAssociationState(a.id, types, data, config), AssociationState::kFull);
    ASSERT_TRUE(RemoveDesktopAssociation(a.id, types, data, config, &error)) << error;
    EXPECT_EQ(GetAssociationState(a.id, types, data, config), AssociationState::kNone);
    // A mimeapps.list that is no regular file is refused, not read or replaced.
    fs::remove(config + "/mimeapps.list");
    ASSERT_EQ(::mkfifo((config + "/mimeapps.list").c_str(), 0600), 0);
    EXPECT_FALSE(SetDefaultApplication(a, config, &error));
    EXPECT_TRUE(fs::is_fifo(config + "/mimeapps.list"));
}

}  // namespace
