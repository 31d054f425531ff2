#include "settings/DesktopAssociation.h"
#include "support/TempEnvironment.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>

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
