// Opening PZF and PZFx files into the viewer and setting up their cases: the boxes each failure
// ends in, the password loop, the signature question, the file's configuration items, progress
// shares, and the case and database records made from the file.
#include "tests/viewer/application_support.h"

#include "viewer/app/LVApplicationFileOpening.h"
#include "viewer/app/LVMainWindowServices.h"
#include "tests/viewer/lumen_bytes.h"
#include "tests/support/TempEnvironment.h"

#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOError.h"
#include "API/core/PZOProgress.h"
#include "API/core/PZOTrace.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/pzf/PZOPZFBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFTextureStringBlocks.h"
#include "API/pzfx/PZOZipArchive.h"

#include <QFileInfo>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <QWidget>

namespace
{

// A window whose status bar records the progress the operations report.
class RecordingWindow : public LVMainWindowServices, public PZProgress
{
public:
    QWidget* windowWidget() override { return &widget; }
    std::vector<PZView*> viewportViews() override { return {}; }
    PZQAPIViewWidget* activeViewWidget() override { return nullptr; }
    PZView* activeView() override { return nullptr; }
    bool syncNavigation() const override { return false; }
    void applyBranding() override { ++brandings; }
    PZProgress* statusProgress() override { return this; }
    void startStatusProgress() override { ++starts; }
    void stopStatusProgress() override { ++stops; }

    void SetProgress(int percent) override { percents.push_back(percent); }
    void SetMessage(const PZString& text) override { messages.push_back(~text); }

    QWidget widget;
    int brandings = 0;
    int starts = 0;
    int stops = 0;
    std::vector<int> percents;
    std::vector<std::string> messages;
};

class FileOpening : public ViewerApplicationTest
{
protected:
    void SetUp() override
    {
        // The viewer shows errors in its boxes, not on the console.
        PZSetErrorReporting(false);
        ASSERT_TRUE(app->initialize());
        app->setMainWindow(&window);
    }
    void TearDown() override
    {
        app->setMainWindow(nullptr);
        PZSetErrorReporting(true);
    }

    bool Open(const std::string& path)
    {
        configuration = PZFxViewportConfiguration();
        sync = 5;
        multi = 5;
        return app->openFile(PZString(path.c_str()), configuration, sync, multi);
    }
    std::string Pzfx(const std::string& name, const PzfxFixture& fixture)
    {
        const std::string path = File(name);
        EXPECT_TRUE(WritePzfx(path, fixture));
        return path;
    }
    int NumDatabases() const { return app->GetAPIInstance()->GetDataManager()->GetNumDatabases(); }
    const ScriptedInteraction::Box& LastBox() const { return script.boxes.back(); }
    static bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

    RecordingWindow window;
    PZFxViewportConfiguration configuration;
    int8_t sync = 5;
    int8_t multi = 5;
};

TEST_F(FileOpening, PathsThatOpenNothing)
{
    EXPECT_FALSE(Open(" \t\r\n"));
    EXPECT_TRUE(script.boxes.empty());

    const std::string text = Write("notes.txt", "just some text\n");
    EXPECT_FALSE(Open(text));
    ASSERT_EQ(script.Kinds(), (std::vector<std::string>{"critical"}));
    EXPECT_EQ(LastBox().text,
              "The file is neither a PZF file nor a PZFx file (a zip archive).\n\n"
              "Unable to determine interface type for file\n'" +
                  text + "'\n\nThis application supports PZF files (plain and Lumen) and PZFx files.");

    EXPECT_FALSE(Open(File("missing.pzf")));
    EXPECT_EQ(LastBox().text, "Unable to open file '" + File("missing.pzf") + "'\nThe file does not exist.");
    EXPECT_EQ(window.starts, window.stops);
}

TEST_F(FileOpening, FilesNoReaderTakesSayWhy)
{
    PzfxFixture fixture;
    fixture.cases[0].properties = true;
    const std::string pzfx = ReadWholeFile(Pzfx("whole.pzfx", fixture));
    std::filesystem::create_directories(File("folder.pzfx"));
    {
        PZZipArchive zip;
        ASSERT_TRUE(zip.Open(PZString(File("other.zip").c_str()), 2));
        ASSERT_TRUE(zip.WriteDataRaw(PZString("readme.txt"), "hello", 5, false));
        ASSERT_TRUE(zip.Close());
    }
    const struct
    {
        std::string path;
        const char* cause;
    } cases[] = {
        {File("folder.pzfx"), "This is a folder, not a file."},
        {Write("empty.pzfx", ""), "The file is empty."},
        {Write("noise.pzfx", std::string("\x13\x9a\x00\xffrandom bytes\x01", 17)),
         "The file is neither a PZF file nor a PZFx file (a zip archive)."},
        {File("other.zip"), "The file is a zip archive but not a PZFx file: it holds no \"PZF.xml\"."},
        {Write("cut.pzfx", pzfx.substr(0, pzfx.size() / 2)), "The file starts as a zip archive but cannot be read as one: "},
    };
    for (const auto& c : cases)
    {
        script.boxes.clear();
        EXPECT_FALSE(Open(c.path));
        ASSERT_EQ(script.boxes.size(), 1u) << c.path;
        // The cause first, then the sentence about the types this program reads.
        EXPECT_TRUE(StartsWith(LastBox().text, c.cause)) << LastBox().text;
        EXPECT_NE(LastBox().text.find("Unable to determine interface type for file"), std::string::npos);
    }
}

TEST_F(FileOpening, PlainPzfOpensAsOneCase)
{
    const std::string path = Write("beam model.pzf", PzfModel());
    ASSERT_TRUE(Open(path)) << (script.boxes.empty() ? "" : LastBox().text + LastBox().details);
    EXPECT_TRUE(script.boxes.empty());
    ASSERT_EQ(NumDatabases(), 1);
    const int id = app->GetAPIInstance()->GetDataManager()->GetDatabase(0)->GetID();
    bool found = false;
    const LVCaseInfo& info = app->caseInfo(id, found);
    ASSERT_TRUE(found);
    EXPECT_EQ(info.name, "beam model");   // no name in the metadata: the file stem
    EXPECT_EQ(info.caseID, id);
    EXPECT_EQ(info.databaseID, id);
    EXPECT_TRUE(info.snapshot.isNull());
    EXPECT_TRUE(info.description.isEmpty());
    EXPECT_TRUE(app->databaseInfo(id, found).name.isEmpty());
    EXPECT_TRUE(found);
    EXPECT_EQ(app->fileInformation().dateTime, QFileInfo(QString::fromStdString(path)).lastModified());
    EXPECT_TRUE(app->fileInformation().application.isEmpty());
    // The configuration outputs are left alone for PZF.
    EXPECT_EQ(sync, 5);
    EXPECT_EQ(multi, 5);
    EXPECT_EQ(window.brandings, 1);
    EXPECT_GE(window.starts, 1);
    EXPECT_EQ(window.starts, window.stops);
    EXPECT_EQ(LVProgressGuard::nesting(), 0);
    EXPECT_EQ(window.messages.front(), "Reading PZF 1.x file...");

    // A name in the metadata wins over the file stem.
    app->GetAPIInstance()->GetDataManager()->GetDatabase(0)->GetMetaData()->m_sText1 = PZString("Named model");
    ASSERT_TRUE(app->setupCases());
    EXPECT_EQ(app->caseInfo(id, found).name, "Named model");
}

// The model in binary form, with a texture block first (category 1: the snapshot) when asked.
// A width other than written (the block then fails its size checks): declaredWidth > 0.
std::string WriteBinaryPzf(const std::string& source, const std::string& target, int category, int width, int height,
                           int declaredWidth)
{
    const int pixelBytes = width * height * 3;
    PZFParser parser(nullptr, source.c_str());
    EXPECT_TRUE(parser.ParseFile(nullptr));
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(target.c_str());
    EXPECT_TRUE(writer.CreateOutputFile(true, false));
    if (category >= 0)
    {
        PZFTextureBlock texture(&writer, 1);
        texture.SetName(PZString("shot"));
        texture.SetCategory(category);
        texture.SetSize(width, height);
        PZUbyteArray pixels;
        EXPECT_TRUE(pixels.Resize(pixelBytes, -1, true));
        texture.SetPixels(pixels);
        EXPECT_TRUE(texture.WriteBlock());
    }
    for (int n = 0; n < parser.GetTotalNumBlocks(); ++n)
    {
        PZFBlock* block = parser.GetBlockAt(n);
        EXPECT_TRUE(block->ReadBlock());
        block->SetParser(&writer);
        EXPECT_TRUE(block->WriteBlock());
        block->SetParser(&parser);
    }
    EXPECT_TRUE(writer.CloseOutputFile());
    if (declaredWidth > 0)
    {
        // The width follows the block's 80-character name.
        std::fstream file(target, std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const size_t name = bytes.find("shot");
        EXPECT_NE(name, std::string::npos);
        file.seekp(std::streamoff(name + 80));
        const int32_t value = declaredWidth;
        file.write(reinterpret_cast<const char*>(&value), 4);
    }
    return target;
}

TEST_F(FileOpening, PzfSnapshotFromTheFirstTextureBlock)
{
    const std::string text = Write("text.pzf", PzfModel());
    struct Row
    {
        const char* name;
        int category;
        int width, height, declaredWidth;
        QSize snapshot;   // empty: none
        bool opens;       // a block whose size does not fit its data is refused by the reader
    };
    const Row rows[] = {
        {"snapshot", 1, 256, 96, 0, QSize(128, 48), true},
        {"texture", 0, 64, 48, 0, QSize(), true},
        {"none", -1, 0, 0, 0, QSize(), true},
        {"wrong size", 1, 64, 48, 65, QSize(), false},
        {"huge size", 1, 64, 48, 2000000000, QSize(), false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string path =
            WriteBinaryPzf(text, File(std::string(row.name) + ".pzf"), row.category, row.width, row.height, row.declaredWidth);
        script.boxes.clear();
        if (!row.opens)
        {
            EXPECT_FALSE(Open(path));
            ASSERT_EQ(script.boxes.size(), 1u);
            // The cause first, then the step's sentence.
            EXPECT_FALSE(StartsWith(LastBox().text, "General error while opening the PZF file."));
            EXPECT_NE(LastBox().text.find("\n\nGeneral error while opening the PZF file."), std::string::npos);
            continue;
        }
        ASSERT_TRUE(Open(path)) << (script.boxes.empty() ? "" : LastBox().text + LastBox().details);
        EXPECT_TRUE(script.boxes.empty());
        const LVCaseInfo& info = app->caseInfos().begin()->second;
        EXPECT_EQ(info.snapshot.isNull(), row.snapshot.isEmpty());
        if (!row.snapshot.isEmpty())
        {
            EXPECT_EQ(info.snapshot.size(), row.snapshot);
        }
    }
}

TEST_F(FileOpening, DamagedPzfFilesGiveTheirBoxes)
{
    // A Lumen header of a later version: its own box. (A Lumen header with wrong magic words is
    // refused already when the reader is chosen, with the "Unable to determine" box.)
    const std::string lumen = Write("lumen.pzf", LumenBytes().Header(3).bytes);
    EXPECT_FALSE(Open(lumen));
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(LastBox().text, "The PZF file requires a newer version of this program.\n\nSee the About Box and contact "
                              "the software vendor.");
    EXPECT_TRUE(LastBox().details.empty());
    std::string wrongMagic = LumenBytes().Header().bytes;
    wrongMagic[16] ^= 1;
    script.boxes.clear();
    EXPECT_FALSE(Open(Write("magic.pzf", wrongMagic)));
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_TRUE(StartsWith(LastBox().text, "The file is neither a PZF file nor a PZFx file")) << LastBox().text;
    EXPECT_NE(LastBox().text.find("\n\nUnable to determine interface type"), std::string::npos) << LastBox().text;

    // A truncated model: the general box with the error chain as details.
    const std::string full = PzfModel();
    const std::string truncated = Write("cut.pzf", full.substr(0, full.find("*ELEMENTS") + 14));
    script.boxes.clear();
    EXPECT_FALSE(Open(truncated));
    ASSERT_EQ(script.boxes.size(), 1u);
    // The box leads with the first cause; the sentence of the step follows.
    EXPECT_FALSE(StartsWith(LastBox().text, "General error while opening the PZF file.")) << LastBox().text;
    EXPECT_NE(LastBox().text.find("\n\nGeneral error while opening the PZF file."), std::string::npos) << LastBox().text;
    EXPECT_NE(LastBox().details.find("-Function name: PZDatabase::Open()"), std::string::npos) << LastBox().details;
    EXPECT_EQ(LVProgressGuard::nesting(), 0);
}

TEST_F(FileOpening, PzfxCasesAndDatabases)
{
    PzfxFixture fixture;
    fixture.databaseIDs = {4};
    fixture.cases = {{2, 4, "first", 256, 96}, {5, 4, "second", 64, 48}, {6, 4, "third"}};
    ASSERT_TRUE(Open(Pzfx("cases.pzfx", fixture))) << (script.boxes.empty() ? "" : LastBox().text);
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_EQ(app->caseInfos().size(), 3u);
    ASSERT_EQ(app->databaseInfos().size(), 1u);
    EXPECT_EQ(app->databaseInfos().begin()->first, 4);
    EXPECT_EQ(app->databaseInfos().begin()->second.name, "Model 4");
    bool found = false;
    EXPECT_EQ(app->caseInfo(2, found).snapshot.size(), QSize(128, 48));
    EXPECT_EQ(app->caseInfo(5, found).snapshot.size(), QSize(128, 96));
    EXPECT_TRUE(app->caseInfo(6, found).snapshot.isNull());
    EXPECT_EQ(app->caseInfo(5, found).name, "second");
    EXPECT_EQ(app->caseInfo(5, found).databaseID, 4);
    EXPECT_EQ(app->fileInformation().application, "Yarro");
    EXPECT_EQ(app->fileInformation().dateTime, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    // Items the file does not carry read as -1.
    EXPECT_EQ(sync, -1);
    EXPECT_EQ(multi, -1);
}

TEST_F(FileOpening, PzfxWithoutDatabasesOrCases)
{
    PzfxFixture none;
    none.databaseIDs = {};
    none.cases = {};
    EXPECT_FALSE(Open(Pzfx("none.pzfx", none)));
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(LastBox().text,
              "The supplied PZFx file does not contain any databases. It is either corrupted or simply empty.");

    PzfxFixture noCases;
    noCases.cases = {};
    script.boxes.clear();
    EXPECT_FALSE(Open(Pzfx("nocases.pzfx", noCases)));
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(LastBox().text,
              "The supplied PZFx file does not contain any cases. It is either corrupted or simply empty.");
    EXPECT_EQ(app->databaseInfos().size(), 1u);   // records made before the failure stay
}

TEST_F(FileOpening, PasswordLoop)
{
    PzfxFixture fixture;
    fixture.databaseIDs = {1, 2};
    fixture.cases = {{1, 1, "a"}, {2, 2, "b"}};
    fixture.password = "sesame";
    const std::string path = Pzfx("locked.pzfx", fixture);

    script.passwords = {QString("wrong"), QString("sesame")};
    ASSERT_TRUE(Open(path)) << (script.boxes.empty() ? "" : LastBox().text);
    ASSERT_EQ(script.Kinds(), (std::vector<std::string>{"password", "password"}));
    EXPECT_EQ(script.boxes[0].title, "PZFx password");
    EXPECT_EQ(script.boxes[0].text, "The PZFx file '" + path + "' is encrypted.\n\nPlease enter the password:");
    EXPECT_EQ(script.boxes[1].text, "Invalid password.\n\nPlease enter the correct password:");
    EXPECT_EQ(NumDatabases(), 2);   // every database opened with the password
    EXPECT_EQ(app->caseInfos().size(), 2u);

    // Cancel, at once or after a wrong try: false and no further box.
    for (int wrongTries : {0, 1})
    {
        script.boxes.clear();
        script.passwords.clear();
        for (int i = 0; i < wrongTries; ++i)
            script.passwords.push_back(QString("nope"));
        script.passwords.push_back(std::nullopt);
        EXPECT_FALSE(Open(path));
        EXPECT_EQ(script.Kinds(), std::vector<std::string>(size_t(wrongTries + 1), "password"));
        EXPECT_EQ(NumDatabases(), 0);
    }
    EXPECT_EQ(LVProgressGuard::nesting(), 0);
    EXPECT_EQ(window.starts, window.stops);
}

TEST_F(FileOpening, SignatureQuestion)
{
    PzfxFixture fixture;
    fixture.signature = 1;
    EXPECT_TRUE(Open(Pzfx("signed.pzfx", fixture)));
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_TRUE(Open(Pzfx("unsigned.pzfx", PzfxFixture())));
    EXPECT_TRUE(script.boxes.empty());

    fixture.signature = 2;
    const std::string altered = Pzfx("altered.pzfx", fixture);
    EXPECT_FALSE(Open(altered));   // no answer counts as No
    ASSERT_EQ(script.Kinds(), (std::vector<std::string>{"question"}));
    EXPECT_EQ(LastBox().title, "Digital Signature Check");
    EXPECT_EQ(LastBox().text, "The content of file '" + altered +
                                  "' has changed since it was exported.\n\nDo you want to continue loading this file?\n");
    script.answers = {true};
    EXPECT_TRUE(Open(altered));
    EXPECT_EQ(script.boxes.size(), 2u);
}

TEST_F(FileOpening, ConfigurationItems)
{
    struct Row
    {
        const char* sync;
        const char* multi;
        int8_t syncOut;
        int8_t multiOut;
    };
    const Row rows[] = {{"true", "false", 1, 0}, {"TRUE", "FALSE", -1, -1}, {"false", "true", 0, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.sync);
        PzfxFixture fixture;
        fixture.items = {{"TrvLumnEnableSyncNavigation", row.sync}, {"TrvLumnAutoSetupMultiCaseAnimation", row.multi}};
        ASSERT_TRUE(Open(Pzfx("items.pzfx", fixture)));
        EXPECT_EQ(sync, row.syncOut);
        EXPECT_EQ(multi, row.multiOut);
    }
    EXPECT_TRUE(script.boxes.empty());

    PzfxFixture info;
    info.items = {{"TrvLumnShowInfo", "Read me first"}, {"TrvLumnOverrideInputID", "not a number"}};
    ASSERT_TRUE(Open(Pzfx("info.pzfx", info)));
    ASSERT_EQ(script.Kinds(), (std::vector<std::string>{"information"}));
    EXPECT_EQ(LastBox().title, "File Information");
    EXPECT_EQ(LastBox().text, "Read me first");
}

TEST_F(FileOpening, ThreeDatabasesShareTheProgress)
{
    PzfxFixture fixture;
    fixture.databaseIDs = {1, 2, 3};
    fixture.cases = {{1, 1, "a"}, {2, 2, "b"}, {3, 3, "c"}};
    ASSERT_TRUE(Open(Pzfx("three.pzfx", fixture)));
    ASSERT_GE(window.percents.size(), 4u);
    EXPECT_EQ(std::vector<int>(window.percents.end() - 4, window.percents.end()), (std::vector<int>{0, 33, 66, 99}));
    EXPECT_EQ(app->databaseInfos().size(), 3u);
    EXPECT_NE(std::find(window.messages.begin(), window.messages.end(), "Opening PZFx database 'Model 2' ..."),
              window.messages.end());
}

TEST(FileOpeningRules, TextsAndSizes)
{
    EXPECT_EQ(threeStateFromText(PZString("true")), 1);
    EXPECT_EQ(threeStateFromText(PZString("false")), 0);
    EXPECT_EQ(threeStateFromText(PZString("TRUE")), -1);
    EXPECT_EQ(threeStateFromText(PZString("")), -1);

    const std::pair<const char*, int> ids[] = {{"12", 12}, {" 7 ", 7}, {"-3", -3}, {"abc", -1}, {"", -1},
                                               {"99999999999", -1}, {"2147483647", 2147483647}, {"5x", 5}};
    for (const auto& [text, id] : ids)
        EXPECT_EQ(overrideInputIDFromText(PZString(text)), id) << text;

    EXPECT_EQ(scaledSnapshot(QImage(256, 96, QImage::Format_RGB888)).size(), QSize(128, 48));
    EXPECT_EQ(scaledSnapshot(QImage(64, 48, QImage::Format_RGB888)).size(), QSize(128, 96));
    EXPECT_TRUE(scaledSnapshot(QImage()).isNull());
    EXPECT_EQ(databaseShare(3), 33);
}

// Without a user every box goes to standard error and takes its default; nothing waits. The
// steps of an error with their places go to the trace file, not to the user.
TEST_F(FileOpening, BatchRunsNeverWait)
{
    LVInteraction::install(nullptr);
    const PZString traceName = PZGetTraceFileName();
    PZSetTraceFileName(PZString(File("trace.txt").c_str()));
    PZSetErrorTraceToConsole(false);
    PzfxFixture locked;
    locked.password = "sesame";
    const std::string path = Pzfx("locked.pzfx", locked);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Open(path));
    PzfxFixture altered;
    altered.signature = 2;
    EXPECT_FALSE(Open(Pzfx("altered.pzfx", altered)));
    EXPECT_FALSE(Open(File("missing.pzfx")));
    PzfxFixture empty;
    empty.databaseIDs = {};
    empty.cases = {};
    EXPECT_FALSE(Open(Pzfx("empty.pzfx", empty)));
    const std::string full = PzfModel();
    EXPECT_FALSE(Open(Write("cut.pzf", full.substr(0, full.find("*ELEMENTS") + 14))));
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Error: The supplied PZFx file does not contain any databases."), std::string::npos) << out;
    EXPECT_NE(out.find("\n\nGeneral error while opening the PZF file."), std::string::npos) << out;
    EXPECT_EQ(out.find("Function name"), std::string::npos) << out;
    EXPECT_NE(ReadWholeFile(File("trace.txt")).find("-Function name: PZDataPZFInterface::Open()"), std::string::npos);
    EXPECT_NE(out.find("PZFx password: The PZFx file '" + path + "' is encrypted."), std::string::npos) << out;
    EXPECT_NE(out.find("Digital Signature Check: The content of file"), std::string::npos) << out;
    EXPECT_NE(out.find("Error: Unable to open file"), std::string::npos) << out;
    EXPECT_EQ(out.find("sesame"), std::string::npos);
    PZSetErrorTraceToConsole(true);
    PZSetTraceFileName(traceName);
    LVInteraction::install(&script);
}

} // namespace
