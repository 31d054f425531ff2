// Shared pieces of the viewer application's tests: a scripted interaction that answers the
// application's questions and records every box, an application object with an injected
// clean-up timer, and a temporary folder for fixture files.
#pragma once

#include "tests/viewer/viewer_support.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVMessageBoxes.h"

#include "API/data/PZOElementTypes.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOXml.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxElementBlock.h"
#include "API/pzfx/PZOPZFxGeometryBlock.h"
#include "API/pzfx/PZOPZFxNodeBlock.h"
#include "API/pzfx/PZOPZFxStateInfoBlock.h"
#include "API/image/PZOImage.h"

#include <QString>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <cstdlib>

class ScriptedInteraction : public LVInteraction
{
public:
    struct Box
    {
        std::string kind;      // "password", "question", "information", "critical", "warning"
        std::string title;
        std::string text;
        std::string details;
    };

    bool askPassword(const QString& title, const QString& label, QString& password) override
    {
        boxes.push_back({"password", title.toStdString(), label.toStdString(), {}});
        if (passwords.empty() || !passwords.front())
        {
            if (!passwords.empty())
                passwords.pop_front();
            return false;
        }
        password = *passwords.front();
        passwords.pop_front();
        return true;
    }
    bool askYesNo(const QString& title, const QString& text) override
    {
        boxes.push_back({"question", title.toStdString(), text.toStdString(), {}});
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return yes;
    }
    void showInformation(const QString& title, const QString& text) override
    {
        boxes.push_back({"information", title.toStdString(), text.toStdString(), {}});
    }
    void showError(Icon icon, const LVErrorTexts& texts) override
    {
        boxes.push_back({icon == Icon::Critical ? "critical" : "warning", "Error", texts.message.toStdString(),
                         texts.details.toStdString()});
    }

    std::vector<std::string> Kinds() const
    {
        std::vector<std::string> kinds;
        for (const Box& box : boxes)
            kinds.push_back(box.kind);
        return kinds;
    }

    std::deque<std::optional<QString>> passwords;   // nullopt: Cancel
    std::deque<bool> answers;                       // missing: No
    std::vector<Box> boxes;
};

// A PZF text model of one quadrilateral in geometry 1.
inline std::string PzfModel(const std::string& extra = "")
{
    return "*PZF-1.00\n*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n*ELEMENTS 2\n%NODES #1\n%QUADS\n1 2 3 4\n"
           "*TROVIKGEOMETRY 3\n%ELEMENTS\n2\n" +
           extra;
}

// What a PZFx fixture holds.
struct PzfxCase
{
    int id;
    int databaseID;
    std::string name;
    int snapshotWidth = 0;   // 0: no snapshot
    int snapshotHeight = 0;
    bool properties = false;   // an (empty) properties document, which a view needs to show the case
};

struct PzfxFixture
{
    std::vector<int> databaseIDs{1};
    std::vector<PzfxCase> cases{{1, 1, "first"}};
    const char* password = nullptr;
    std::vector<std::pair<std::string, std::string>> items;   // custom configuration
    std::vector<std::pair<std::string, std::string>> userData; // archive entries "UserData/" + name
    int signature = 0;                                         // 0 none, 1 right, 2 wrong
    std::map<int, int> stateCounts;                            // per database ID; 1 when not listed
};

// One database: four nodes, one beam, states 1 to stateCount each with its own geometry.
inline bool BuildPzfxModel(PZFxDatabase& database, int stateCount = 1)
{
    PZFxNodeBlock nodes(&database, 1);
    if (!nodes.Allocate(4, false))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!nodes.AddNode(float(i), 0, 0, -1))
            return false;
    PZFxElementBlock elements(&database, 1);
    elements.SetNodeBlockID(1);
    auto* beams = new PZFxElementGroup;
    beams->elementType = PZFindElementTypeByName(PZString("Beam"));
    beams->elementCount = 2;
    for (int n : {0, 1, 2, 3})
        beams->connects.AddGrow(n);
    PZFxGeometryBlock geometry(&database, 1);
    PZFxStateInfoBlock info(&database, 1);
    if (!nodes.WriteBlock() || !elements.AddElementGroup(beams) || !elements.WriteBlock())
        return false;
    for (int id = 1; id <= stateCount; ++id)
    {
        auto* state = new PZFxGeometryState;
        state->stateID = id;
        state->geometryID = id;   // each state its own geometry
        state->parts.push_back(std::make_unique<PZFxGeometryPart>());
        state->parts.back()->blockID = 1;
        auto* definition = new PZFxStateDefinition;
        definition->ID = id;
        definition->Name = PZString::FromFormat("Step %d", id);
        if (!geometry.AddState(state) || !info.AddState(definition))
            return false;
    }
    return geometry.WriteBlock() && info.WriteBlock();
}

inline bool WritePzfx(const std::string& path, const PzfxFixture& fixture)
{
    PZFxAccess access;
    if (!access.Open(PZString(path.c_str()), 2))
        return false;
    if (fixture.password && !access.SetPassword(PZString(fixture.password)))
        return false;
    PZFxXmlDocument main(true);
    const PZDateTime date{2026, 3, 4, 5, 6, 7, 0};
    if (!main.CreateMainDocument(PZString("Yarro"), &date) || !access.WriteMainDocument(&main))
        return false;
    for (int id : fixture.databaseIDs)
    {
        PZFxDatabase database(&access);
        if (!database.Create(PZString::FromFormat("Model %d", id), id, PZString("model.pzf")) ||
            !BuildPzfxModel(database, fixture.stateCounts.count(id) ? fixture.stateCounts.at(id) : 1) ||
            !database.WriteTOC())
            return false;
    }
    for (const PzfxCase& c : fixture.cases)
    {
        PZFxXmlDocument kase(true);
        PZXmlElement* root = kase.CreateRootElement("Case", c.id);
        const PZString folder = PZString::FromFormat("Case%03d", c.id);
        root->SetAttributeString("Name", PZString(c.name.c_str()));
        root->SetAttributeString("DatabaseID", PZString::FromFormat("%d", c.databaseID));
        root->SetAttributeString("Folder", folder);
        if (c.snapshotWidth > 0)
            root->AddElement("Snapshot", PZString("snapshot.raw"));
        if (c.properties)
        {
            root->SetAttributeString("Properties", PZString("Properties.xml"));
            PZPropertyGroupAPI none;
            if (!access.WriteDataProperties(folder + "\\Properties.xml", &none, false))
                return false;
        }
        if (!access.AddCase(&kase, false))
            return false;
        if (c.snapshotWidth > 0)
        {
            PZRGBImage image;
            if (!image.Alloc(c.snapshotWidth, c.snapshotHeight, false) ||
                !access.WriteImage(folder + "\\snapshot.raw", &image))
                return false;
        }
    }
    for (const auto& [name, value] : fixture.items)
        if (!access.SetCustomConfigurationItem(PZString(name.c_str()), PZString(value.c_str())))
            return false;
    for (const auto& [name, bytes] : fixture.userData)
        if (!access.WriteDataRaw(PZString(("UserData/" + name).c_str()), bytes.data(), int(bytes.size()), true))
            return false;
    if (fixture.signature != 0)
    {
        PZString signature("0123456789abcdef0123456789abcdef");
        if (fixture.signature == 1 && !access.CreateDigitalSignature(&signature))
            return false;
        if (!access.StoreDigitalSignature(signature))
            return false;
    }
    return access.Close();
}

// The archive at source packed again by 7-Zip with its options (as "-mem=ZipCrypto -ppw"), as a
// user's own zip tool writes it; false when 7z fails.
inline bool RepackWith7z(const std::string& source, const std::string& target, const std::string& options)
{
    const std::string tree = target + ".tree";
    std::filesystem::remove_all(tree);
    const std::string command = "7z x -y -o'" + tree + "' '" + source + "' >/dev/null && cd '" + tree +
                                "' && 7z a -tzip " + options + " '" + target + "' . >/dev/null";
    const bool packed = std::system(command.c_str()) == 0;
    std::filesystem::remove_all(tree);
    return packed;
}

class ViewerApplicationTest : public ::testing::Test
{
protected:
    ViewerApplicationTest()
    {
        UseOffscreenPlatform();
        app = std::make_unique<LVApplication>(arguments.argc, arguments.argv);
        app->setCleanupTimer([this](int milliseconds) { cleanupTimers.push_back(milliseconds); });
        LVInteraction::install(&script);
        char pattern[] = "/tmp/lvappXXXXXX";
        if (mkdtemp(pattern))
            folder = pattern;
    }
    ~ViewerApplicationTest() override
    {
        LVInteraction::install(nullptr);
        app->ExitAPI();
        app.reset();
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    std::string File(const std::string& name) const { return folder + "/" + name; }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(File(name), std::ios::binary);
        out << bytes;
        return File(name);
    }

    TestArguments arguments;
    std::unique_ptr<LVApplication> app;
    ScriptedInteraction script;
    std::vector<int> cleanupTimers;
    std::string folder;
};
