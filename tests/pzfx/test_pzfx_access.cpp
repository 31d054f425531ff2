// PZFx archives: the main document, databases and cases, configurations, the signature, and
// closing a written archive without ever damaging the old file.
#include "tests/pzfx/zip_test_support.h"

#include "API/files/PZOPZFxProperties.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/image/PZOImage.h"
#include "tests/support/alloc_recorder.h"
#include "tests/support/damaged_file_loop.h"
#include "tests/support/zip_probe.h"

#include <csignal>
#include <filesystem>
#include <random>
#include <sys/resource.h>

namespace {

std::unique_ptr<PZFxXmlDocument> ListedDocument(const char* root, int id, const char* folder, int databaseID = -1)
{
    auto document = std::make_unique<PZFxXmlDocument>(true);
    PZXmlElement* element = document->CreateRootElement(root, -1, PZString(PZ_PZFX_XML_NAMESPACE));
    element->SetAttributeInt("ID", id);
    element->SetAttributeString("Name", PZString::FromFormat("%s %d", root, id));
    if (databaseID >= 0)
        element->SetAttributeInt("DatabaseID", databaseID);
    element->SetAttributeString("Folder", PZString(folder));
    return document;
}

std::string Printed(TiXmlDocument& document)
{
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    document.Accept(&printer);
    return printer.CStr();
}

} // namespace

class PZFxAccessTest : public ZipTest
{
protected:
    // A new PZFx archive: main document, Database001 with a data file, Case001 with its
    // properties and a snapshot; signed when asked, optionally with a password.
    bool Write(PZFxAccess& archive, bool sign, const char* password, int level = 7, const char* application = "Yarro")
    {
        archive.SetCreateDigitalSignature(sign);
        if (password && !archive.SetPassword(PZString(password)))
            return false;
        archive.SetCompressionSettings(level, 7, 65536, 65536);
        PZFxXmlDocument main(true);
        const PZDateTime date{2026, 3, 4, 5, 6, 7, 0};
        if (!main.CreateMainDocument(PZString(application), &date) || !archive.WriteMainDocument(&main))
            return false;
        auto database = ListedDocument("Database", 1, "Database001");
        PZFloatArray values;
        for (int i = 0; i < 1000; ++i)
            values.AddGrow(float(i) * 0.5f);
        if (!archive.AddDatabase(database.get(), false) ||
            !archive.WriteDataFloat(PZString("Database001\\values.dat"), values))
            return false;
        PZPropertyGroup group;
        if (!archive.WriteDataProperties(PZString("Case001\\Properties.xml"), &group, false))
            return false;
        PZRGBImage image;
        const PZubyte pixels[6] = {1, 2, 3, 4, 5, 6};
        image.CopyFromRGB(pixels, 2, 1);
        if (!archive.WriteImage(PZString("Case001\\Snapshot.raw"), &image))
            return false;
        auto caseDocument = ListedDocument("Case", 1, "Case001", 1);
        caseDocument->GetRootElement()->AddElement("Snapshot", PZString("Snapshot.raw"));
        return archive.AddCase(caseDocument.get(), false);
    }
    // A signed archive of two cases with a password, small enough to be a fuzzing seed.
    bool WriteTwoCases(PZZipMemFile& memory)
    {
        PZFxAccess archive;
        if (!archive.Open(&memory, 2) || !Write(archive, true, "pzfx"))
            return false;
        auto second = ListedDocument("Case", 2, "Case002", 1);
        PZFxViewportConfiguration configuration;
        configuration.VPCID = 2;
        configuration.AssignedCaseIDs[0] = 1;
        configuration.AssignedCaseIDs[1] = 2;
        configuration.SuperimposedCaseIDs[1].AddGrow(1);
        return archive.AddCase(second.get(), false) && archive.SetViewportConfiguration(configuration) &&
               archive.SetCustomConfigurationItem(PZString("TrvLumnShowInfo"), PZString("Two cases")) &&
               archive.Close();
    }
    bool WriteFile(const std::string& path, bool sign, const char* password = nullptr, int level = 7,
                   const char* application = "Yarro")
    {
        PZFxAccess archive;
        return archive.Open(PZString(path.c_str()), 2) && Write(archive, sign, password, level, application) &&
               archive.Close();
    }
    // Replaces one entry of a written file (a different writer changing the archive).
    bool ChangeEntry(const std::string& path, const char* name, const std::string& bytes, const char* password = nullptr)
    {
        PZZipArchive archive;
        if (!archive.Open(PZString(path.c_str()), 0) || (password && !archive.SetPassword(PZString(password))))
            return false;
        return archive.WriteDataRaw(PZString(name), bytes.data(), int(bytes.size()), true) && archive.Close();
    }
    std::string EntryText(const std::string& path, const char* name, const char* password = nullptr)
    {
        PZZipArchive archive;
        archive.Open(PZString(path.c_str()), 1);
        if (password)
            archive.SetPassword(PZString(password));
        int size = 0;
        PZubyte* data = archive.ReadDataRaw(PZString(name), &size);
        std::string text = data ? std::string(reinterpret_cast<char*>(data), size_t(size)) : std::string();
        std::free(data);
        return text;
    }
};

TEST_F(PZFxAccessTest, NewMainDocumentText)
{
    PZFxXmlDocument document(true);
    const PZDateTime date{2026, 3, 4, 5, 6, 7, 89};
    ASSERT_TRUE(document.CreateMainDocument(PZString("Yarro 1.0"), &date));
    EXPECT_EQ(Printed(document), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                             "<PZF xmlns=\"") + PZ_PZFX_XML_NAMESPACE + "\">\n"
                                             "\t<FileInfo>\n"
                                             "\t\t<ExportDate>2026-03-04</ExportDate>\n"
                                             "\t\t<ExportTime>05:06:07</ExportTime>\n"
                                             "\t\t<ExportApplication>Yarro 1.0</ExportApplication>\n"
                                             "\t\t<DigitalSignature />\n"
                                             "\t</FileInfo>\n"
                                             "\t<Cases />\n"
                                             "\t<Databases />\n"
                                             "</PZF>\n");
    EXPECT_NE(document.GetCasesElement(), nullptr);
    PZFxXmlDocument other(false);
    other.CreateRootElement("Database");
    other.GetRootElement()->AddElement("Cases");
    EXPECT_EQ(other.GetCasesElement(), nullptr);   // the root must be PZF
}

TEST_F(PZFxAccessTest, DatabasesAndCasesAreListedWithTheMainDocumentLast)
{
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(PZString(Path("a.pzfx").c_str()), 2));
    ASSERT_TRUE(Write(archive, false, nullptr));
    auto second = ListedDocument("Database", 2, "Database002");
    ASSERT_TRUE(archive.AddDatabase(second.get(), false));
    EXPECT_STREQ(~archive.GetEntryName(archive.GetNumEntries() - 1), "PZF.xml");
    EXPECT_EQ(archive.GetNumDatabases(), 2);
    EXPECT_EQ(archive.GetNumCases(), 1);
    PZFxDatabaseEntry database;
    ASSERT_TRUE(archive.GetDatabase(1, &database));
    EXPECT_EQ(database.ID, 2);
    EXPECT_STREQ(~database.XmlPath, "Database002\\Database.xml");
    PZFxCaseEntry entry;
    ASSERT_TRUE(archive.GetCaseByID(1, &entry));
    EXPECT_EQ(entry.DatabaseID, 1);
    EXPECT_STREQ(~entry.Name, "Case 1");

    // A second case of one folder: the folder's document exists (1102 beneath 1106).
    auto again = ListedDocument("Case", 2, "Case001", 1);
    EXPECT_FALSE(archive.AddCase(again.get(), false));
    EXPECT_EQ(Code(archive), PZ_ERROR_FILE_WRITE);
    EXPECT_EQ(CauseCode(archive), PZ_ERROR_FILE_CREATION);
    EXPECT_EQ(archive.GetNumCases(), 1);

    // An unlisted ID: false, the error as it was.
    archive.ClearError();
    EXPECT_FALSE(archive.GetDatabaseByID(7, &database));
    EXPECT_FALSE(archive.HasError());
    EXPECT_FALSE(archive.GetCase(5, &entry));
    EXPECT_EQ(Code(archive), PZ_ERROR_PZFX_INVALID_XML);
    ASSERT_TRUE(archive.Close());

    // A closed object over a valid file counts 0 cases, without an error.
    PZFxAccess reader;
    ASSERT_TRUE(reader.Open(PZString(Path("a.pzfx").c_str()), 1));
    ASSERT_TRUE(reader.Close());
    EXPECT_EQ(reader.GetNumCases(), 0);
    EXPECT_FALSE(reader.HasError());
    EXPECT_TRUE(PZFxAccess::IsPZFxFile(PZString(Path("a.pzfx").c_str())));
}

TEST_F(PZFxAccessTest, MainDocumentsFromOutside)
{
    struct Case
    {
        const char* what;
        const char* main;
        int cases;
        int databases;
    };
    const Case cases[] = {
        {"no root PZF", "<Other><Cases/><Databases/></Other>", -1, -1},
        {"lists of any names", "<PZF><Cases><Case ID=\"1\"/><Other ID=\"2\" Name=\"x\"/><Case/></Cases>"
                               "<Databases>text only</Databases></PZF>", 3, 0},
        {"huge ID", "<PZF><Cases><Case ID=\"99999999999\" Folder=\"..\\..\"/></Cases><Databases/></PZF>", 1, 0},
    };
    for (const Case& c : cases)
    {
        PZFxAccess archive;
        ASSERT_TRUE(archive.Open(PZString(Path("o.pzfx").c_str()), 2));
        ASSERT_TRUE(archive.WriteDataRaw(PZString("PZF.xml"), c.main, int(std::strlen(c.main)), false));
        EXPECT_EQ(archive.GetNumCases(), c.cases) << c.what;
        EXPECT_EQ(archive.GetNumDatabases(), c.databases) << c.what;
        PZFxCaseEntry entry;
        if (c.cases > 1)
        {
            ASSERT_TRUE(archive.GetCase(1, &entry));
            EXPECT_EQ(entry.ID, 2);
            EXPECT_STREQ(~entry.Name, "x");
        }
        if (std::strstr(c.main, "99999999999"))
        {
            ASSERT_TRUE(archive.GetCase(0, &entry));
            EXPECT_EQ(entry.ID, -1);
            PZRGBImage image;
            EXPECT_FALSE(archive.GetCaseSnapshot(12, &image));
            EXPECT_EQ(Code(archive), PZ_ERROR_PZFX_INVALID_BLOCK_XML);
        }
        PZFxViewportConfiguration configuration;
        archive.ClearError();
        if (c.cases < 0)
        {
            EXPECT_FALSE(archive.SetViewportConfiguration(configuration));
            EXPECT_EQ(Message(archive), "<PZF> missing");
            EXPECT_FALSE(archive.SetCustomConfigurationItem(PZString("Item"), PZString("v")));
            EXPECT_EQ(Code(archive), PZ_ERROR_PZFX_INVALID_XML);
        }
        archive.Close();
    }
}

TEST_F(PZFxAccessTest, ExportDateAndFileDetails)
{
    struct Case
    {
        const char* info;
        PZDateTime expected;
    };
    const Case cases[] = {
        {"<ExportDate>2021-12-31</ExportDate><ExportTime>23:59:58</ExportTime>", {2021, 12, 31, 23, 59, 58, 0}},
        {"<ExportDate>2021-12-31</ExportDate>", {}},   // no time: nothing is read
        {"<ExportDate>9999999999-1-1</ExportDate><ExportTime>1:2:3</ExportTime>", {0, 0, 0, 1, 2, 3, 0}},
    };
    for (const Case& c : cases)
    {
        const std::string main = std::string("<PZF><FileInfo>") + c.info + "</FileInfo><Cases/><Databases/></PZF>";
        PZFxAccess archive;
        ASSERT_TRUE(archive.Open(PZString(Path("d.pzfx").c_str()), 2));
        ASSERT_TRUE(archive.WriteDataRaw(PZString("PZF.xml"), main.data(), int(main.size()), false));
        PZDateTime date{1, 1, 1, 1, 1, 1, 1};
        ASSERT_TRUE(archive.GetExportDate(&date));
        EXPECT_EQ(PZCompareDateTime(date, c.expected), 0) << c.info;
        EXPECT_EQ(date.milliseconds, 0);
        archive.Close();
    }

    // Encrypted means an encrypted entry, not a password given to a plain file.
    ASSERT_TRUE(WriteFile(Path("plain.pzfx"), true));
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(PZString(Path("plain.pzfx").c_str()), 1));
    ASSERT_TRUE(archive.SetPassword(PZString("unused")));
    bool compressed = false, isSigned = false, encrypted = true, binary = false;
    ASSERT_TRUE(archive.GetFileDetails(&compressed, &isSigned, &encrypted, &binary));
    EXPECT_TRUE(compressed);
    EXPECT_TRUE(isSigned);
    EXPECT_FALSE(encrypted);
    EXPECT_TRUE(binary);
    PZString application;
    ASSERT_TRUE(archive.GetVendorAppName(application));
    EXPECT_STREQ(~application, "Yarro");
}

TEST_F(PZFxAccessTest, ViewportConfiguration)
{
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(PZString(Path("v.pzfx").c_str()), 2));
    ASSERT_TRUE(Write(archive, false, nullptr));
    PZFxViewportConfiguration read;
    EXPECT_FALSE(archive.GetViewportConfiguration(&read));   // none yet: no error
    EXPECT_FALSE(archive.HasError());

    struct Case
    {
        int vpcid;
        int assigned0;
        std::vector<int> superimposed0;
        int error;   // 0: accepted
    };
    const Case cases[] = {
        {10, 1, {}, PZ_ERROR_INCONSISTENT_DATA},
        {-1, 1, {}, PZ_ERROR_INCONSISTENT_DATA},
        {2, -5, {}, PZ_ERROR_INCONSISTENT_DATA},
        {2, 3, {4, 3}, PZ_ERROR_INCONSISTENT_DATA},   // assigned ID in its own list
        {2, -1, {-1}, PZ_ERROR_INCONSISTENT_DATA},
        {2, 3, {4, 5}, 0},
        {3, 3, {6}, 0},   // a repeat replaces the lists
    };
    for (const Case& c : cases)
    {
        PZFxViewportConfiguration configuration;
        configuration.VPCID = c.vpcid;
        configuration.AssignedCaseIDs[0] = c.assigned0;
        for (int id : c.superimposed0)
            configuration.SuperimposedCaseIDs[0].AddGrow(id);
        archive.ClearError();
        EXPECT_EQ(archive.SetViewportConfiguration(configuration), c.error == 0) << c.vpcid;
        EXPECT_EQ(Code(archive), c.error) << c.vpcid;
    }
    PZFxViewportConfiguration result;
    ASSERT_TRUE(archive.GetViewportConfiguration(&result));
    EXPECT_EQ(result.VPCID, 3);
    EXPECT_EQ(result.AssignedCaseIDs[0], 3);
    ASSERT_EQ(result.SuperimposedCaseIDs[0].GetCount(), 1);
    EXPECT_EQ(result.SuperimposedCaseIDs[0][0], 6);
    EXPECT_EQ(result.AssignedCaseIDs[1], -1);

    // VPCID 0 removes the element.
    ASSERT_TRUE(archive.SetViewportConfiguration(PZFxViewportConfiguration()));
    EXPECT_FALSE(archive.GetViewportConfiguration(&result));
    EXPECT_FALSE(archive.HasError());

    // Stored values from outside: VPCID 0 or 12 read as 1, a CaseID of -5 as -1.
    for (const char* vpcid : {"0", "12"})
    {
        std::string main = "<PZF><ViewportConfiguration VPCID=\"" + std::string(vpcid) + "\">";
        for (int i = 0; i < 4; ++i)
            main += "<AssignedCase" + std::to_string(i) + " CaseID=\"-5\"/><SuperimposedCases" + std::to_string(i) +
                    "><V>7</V><W>x</W></SuperimposedCases" + std::to_string(i) + ">";
        main += "</ViewportConfiguration></PZF>";
        ASSERT_TRUE(archive.WriteDataRaw(PZString("PZF.xml"), main.data(), int(main.size()), true));
        PZFxViewportConfiguration stored;
        ASSERT_TRUE(archive.GetViewportConfiguration(&stored));
        EXPECT_EQ(stored.VPCID, 1);
        EXPECT_EQ(stored.AssignedCaseIDs[3], -1);
        EXPECT_EQ(stored.SuperimposedCaseIDs[2].GetCount(), 2);
    }
    archive.Close();
}

TEST_F(PZFxAccessTest, CustomConfigurationItems)
{
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(PZString(Path("c.pzfx").c_str()), 2));
    ASSERT_TRUE(Write(archive, false, nullptr));
    PZStringArray names;
    names.AddGrow(PZString("kept"));
    EXPECT_EQ(archive.GetCustomConfigurationItemNames(&names), 0);
    EXPECT_EQ(names.GetCount(), 1);   // unchanged without CustomConfiguration
    for (const char* bad : {"two words", "a<b", "", "1st", "x/y"})
    {
        archive.ClearError();
        EXPECT_FALSE(archive.SetCustomConfigurationItem(PZString(bad), PZString("v"))) << bad;
        EXPECT_EQ(Code(archive), PZ_ERROR_NO_DATA) << bad;
    }
    ASSERT_TRUE(archive.SetCustomConfigurationItem(PZString("TrvLumnShowInfo"), PZString("first <b>")));
    ASSERT_TRUE(archive.SetCustomConfigurationItem(PZString("TrvLumnShowInfo"), PZString("second <b>")));
    ASSERT_TRUE(archive.SetCustomConfigurationItem(PZString("TrvLumnOverrideInputID"), PZString("12")));
    EXPECT_EQ(archive.GetCustomConfigurationItemNames(&names), 2);
    EXPECT_STREQ(~archive.GetCustomConfigurationItem(PZString("TrvLumnShowInfo")), "second <b>");
    ASSERT_TRUE(archive.SetCustomConfigurationItem(PZString("TrvLumnOverrideInputID"), PZString(" ")));
    EXPECT_EQ(archive.GetCustomConfigurationItemNames(&names), 1);
    EXPECT_STREQ(~archive.GetCustomConfigurationItem(PZString("TrvLumnOverrideInputID")), "");
    archive.Close();
}

TEST_F(PZFxAccessTest, CaseSnapshots)
{
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(PZString(Path("s.pzfx").c_str()), 2));
    ASSERT_TRUE(Write(archive, false, nullptr));
    PZRGBImage image;
    ASSERT_TRUE(archive.GetCaseSnapshot(1, &image));
    EXPECT_EQ(image.GetSize(), PZIntPair(2, 1));
    EXPECT_FALSE(archive.GetCaseSnapshot(2, &image));
    EXPECT_EQ(Code(archive), PZ_ERROR_PZFX_INVALID_BLOCK_XML);
    // A snapshot named outside the case folder is simply not found.
    auto hostile = ListedDocument("Case", 3, "Case003", 1);
    hostile->GetRootElement()->AddElement("Snapshot", PZString("..\\..\\s.jpeg"));
    ASSERT_TRUE(archive.AddCase(hostile.get(), false));
    EXPECT_FALSE(archive.GetCaseSnapshot(3, &image));
    EXPECT_EQ(Code(archive), PZ_ERROR_PZFX_MISSING_DATA);
    archive.Close();
}

TEST_F(PZFxAccessTest, SignatureDetectsChangedData)
{
    ASSERT_TRUE(WriteFile(Path("signed.pzfx"), true, "pw"));
    auto verifies = [&](const std::string& path, const char* password) {
        PZFxAccess archive;
        if (!archive.Open(PZString(path.c_str()), 1))
            return false;
        if (password)
            archive.SetPassword(PZString(password));
        return archive.VerifyDigitalSignature();
    };
    EXPECT_TRUE(verifies(Path("signed.pzfx"), "pw"));
    const std::string signature = [&] {
        PZFxAccess archive;
        archive.Open(PZString(Path("signed.pzfx").c_str()), 1);
        archive.SetPassword(PZString("pw"));
        PZString text;
        archive.GetDigitalSignature(&text);
        return std::string(~text);
    }();
    EXPECT_EQ(signature.size(), 32u);
    EXPECT_EQ(signature.find_first_not_of("0123456789ABCDEF"), std::string::npos);

    struct Change
    {
        const char* what;
        const char* entry;
        bool verifies;
    };
    const Change changes[] = {
        {"a database data file", "Database001\\values.dat", false},
        {"the case properties", "Case001\\Properties.xml", false},
        {"the exporting application", "PZF.xml", true},
        {"lower-case hexadecimal", "PZF.xml", false},
    };
    for (const Change& c : changes)
    {
        std::filesystem::copy_file(Path("signed.pzfx"), Path("changed.pzfx"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::string bytes = EntryText(Path("changed.pzfx"), c.entry, "pw");
        ASSERT_FALSE(bytes.empty()) << c.what;
        if (std::string(c.what) == "the exporting application")
            bytes.replace(bytes.find("Yarro"), 5, "Other");
        else if (std::string(c.what) == "lower-case hexadecimal")
        {
            const size_t at = bytes.find(signature);
            for (size_t i = at; i < at + 32; ++i)
                bytes[i] = char(std::tolower(static_cast<unsigned char>(bytes[i])));
        }
        else
            bytes[bytes.size() / 2] ^= 1;
        ASSERT_TRUE(ChangeEntry(Path("changed.pzfx"), c.entry, bytes, "pw")) << c.what;
        EXPECT_EQ(verifies(Path("changed.pzfx"), "pw"), c.verifies) << c.what;
    }

    // Unsigned archives fail verification; equal covered contents sign alike whatever the
    // compression, password or main document.
    ASSERT_TRUE(WriteFile(Path("unsigned.pzfx"), false));
    EXPECT_FALSE(verifies(Path("unsigned.pzfx"), nullptr));
    ASSERT_TRUE(WriteFile(Path("other.pzfx"), true, nullptr, 0, "Another application"));
    PZFxAccess other;
    ASSERT_TRUE(other.Open(PZString(Path("other.pzfx").c_str()), 1));
    PZString otherSignature;
    ASSERT_TRUE(other.GetDigitalSignature(&otherSignature));
    EXPECT_EQ(std::string(~otherSignature), signature);

    // A covered entry that cannot be read: false with 1253.
    PZFxAccess damaged;
    ASSERT_TRUE(damaged.Open(PZString(Path("signed.pzfx").c_str()), 1));
    ASSERT_TRUE(damaged.SetPassword(PZString("wrong")));
    EXPECT_FALSE(damaged.VerifyDigitalSignature());
    EXPECT_EQ(Code(damaged), PZ_ERROR_PZFX_EXTRACT);
}

TEST_F(PZFxAccessTest, UnsignedCloseAndSigningInMemory)
{
    ASSERT_TRUE(WriteFile(Path("u.pzfx"), false));
    PZZipArchive check;
    ASSERT_TRUE(check.Open(PZString(Path("u.pzfx").c_str()), 1));
    EXPECT_EQ(check.GetNumEntries(), 6);
    EXPECT_STREQ(~check.GetEntryName(5), "PZF.xml");
    check.Close();

    PZZipMemFile memory;
    {
        PZFxAccess archive;
        ASSERT_TRUE(archive.Open(&memory, 2));
        ASSERT_TRUE(Write(archive, true, "pw"));
    }   // deleting the object finishes and signs the archive
    PZFxAccess reader;
    ASSERT_TRUE(reader.Open(&memory, 1));
    ASSERT_TRUE(reader.SetPassword(PZString("pw")));
    EXPECT_TRUE(reader.VerifyDigitalSignature());
    EXPECT_EQ(reader.GetNumCases(), 1);
    reader.Close();
    // The main document under another password: the count is 0, as for a wrong password.
    PZFxAccess wrong;
    ASSERT_TRUE(wrong.Open(&memory, 1));
    ASSERT_TRUE(wrong.SetPassword(PZString("other")));
    EXPECT_EQ(wrong.GetNumDatabases(), 0);
}

TEST_F(PZFxAccessTest, FailedClosesLeaveTheOldFileWhole)
{
    ASSERT_TRUE(WriteFile(Path("old.pzfx"), true));
    const std::string before = ReadWholeFile(Path("old.pzfx"));
    std::signal(SIGXFSZ, SIG_IGN);
    // A full disk at the first close, and a signature that cannot read its entries.
    for (int step = 0; step < 2; ++step)
        for (int mode : {0, 2})
        {
            PZFxAccess archive;
            ASSERT_TRUE(archive.Open(PZString(Path("old.pzfx").c_str()), mode));
            if (mode == 2)
            {
                ASSERT_TRUE(Write(archive, true, nullptr));
            }
            archive.SetCreateDigitalSignature(true);
            const std::string big(200000, 'b');
            ASSERT_TRUE(archive.WriteDataRaw(PZString("Database001\\big.dat"), big.data(), int(big.size()), false));
            rlimit old;
            getrlimit(RLIMIT_FSIZE, &old);
            const int64_t limit = PZGetZipEntrySizeLimit();
            if (step == 0)
            {
                rlimit small = old;
                small.rlim_cur = 2048;
                ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            }
            else
                PZSetZipEntrySizeLimit(1000);
            const bool closed = archive.Close();
            setrlimit(RLIMIT_FSIZE, &old);
            PZSetZipEntrySizeLimit(limit);
            EXPECT_FALSE(closed) << step << " " << mode;
            EXPECT_TRUE(archive.HasError());
            EXPECT_EQ(ReadWholeFile(Path("old.pzfx")), before) << step << " " << mode;
        }
    std::signal(SIGXFSZ, SIG_DFL);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Root()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>({"old.pzfx"}));
}

TEST_F(PZFxAccessTest, OtherToolsReadOurFiles)
{
    if (!HasTool("7z") || !HasTool("xmllint"))
        GTEST_SKIP() << "7z or xmllint missing";
    ASSERT_TRUE(WriteFile(Path("t.pzfx"), true, "secret"));
    ASSERT_EQ(Run("7z x -y -psecret -o" + Path("out") + " " + Path("t.pzfx")), 0);
    for (const char* xml : {"PZF.xml", "Database001/Database.xml", "Case001/Case.xml", "Case001/Properties.xml"})
        EXPECT_EQ(Run("xmllint --noout " + Path("out/") + xml), 0) << xml;
}

TEST_F(PZFxAccessTest, AesArchivesOfAnotherToolOpenWithTheirPassword)
{
    if (!HasTool("7z"))
        GTEST_SKIP() << "7z missing";
    ASSERT_TRUE(WriteFile(Path("plain.pzfx"), false));
    ASSERT_EQ(Run("7z x -y -o" + Path("tree") + " " + Path("plain.pzfx") + " >/dev/null"), 0);
    const char* const names[] = {"PZF.xml", "Database001\\Database.xml", "Database001\\values.dat", "Case001\\Case.xml",
                                 "Case001\\Properties.xml", "Case001\\Snapshot.raw"};
    // Every entry stored (as the tool writes at level 0), and deflated with the small entries
    // stored (as it writes by default).
    for (const char* level : {"-mx0", "-mx5"})
    {
        SCOPED_TRACE(level);
        const std::string zipped = Path(std::string("aes") + level + ".pzfx");
        ASSERT_EQ(Run("cd " + Path("tree") + " && 7z a -tzip -mem=AES256 -psecret " + level + " " + zipped +
                      " . >/dev/null"),
                  0);
        PZFxAccess archive;
        ASSERT_TRUE(archive.Open(PZString(zipped.c_str()), 1));
        EXPECT_TRUE(archive.IsEncrypted());
        ASSERT_TRUE(archive.SetPassword(PZString("secret")));
        EXPECT_TRUE(archive.CanReadMainDocument());
        for (const char* name : names)
            EXPECT_EQ(EntryText(zipped, name, "secret"), EntryText(Path("plain.pzfx"), name)) << name;
        EXPECT_EQ(archive.GetNumDatabases(), 1);
    }

    // A changed byte inside a stored encrypted entry fails its authentication code.
    std::string bytes = ReadWholeFile(Path("aes-mx0.pzfx"));
    const size_t name = bytes.find("Case001/Case.xml");   // the first one is the local header's
    ASSERT_NE(name, std::string::npos);
    const size_t header = name - 30;
    const size_t data = name + size_t(uint8_t(bytes[header + 26]) | uint8_t(bytes[header + 27]) << 8) +
                        size_t(uint8_t(bytes[header + 28]) | uint8_t(bytes[header + 29]) << 8);
    bytes[data + 16 + 2 + 40] ^= 0x20;   // past the salt and the check value, in the text
    WriteWholeFile(Path("changed.pzfx"), bytes);
    EXPECT_EQ(EntryText(Path("changed.pzfx"), "Case001\\Case.xml", "secret"), "");
    EXPECT_EQ(EntryText(Path("changed.pzfx"), "Case001\\Properties.xml", "secret"),
              EntryText(Path("plain.pzfx"), "Case001\\Properties.xml"));
}

// The signed two-case archive cut and with byte flips: every
// reader ends true or with an error, and no allocation goes beyond a small multiple of the data.
TEST_F(PZFxAccessTest, DamagedArchives)
{
    PZZipMemFile memory;
    ASSERT_TRUE(WriteTwoCases(memory));
    PZUbyteArray bytes;
    ASSERT_TRUE(memory.GetData(&bytes));
    const std::string seed(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetCount()));
    ASSERT_LT(seed.size(), 4096u);
    EXPECT_TRUE(ProbeZipBytes(bytes.GetData(), seed.size(), "pzfx").consistent);

    const bool recording = AllocationRecordingAvailable();
    std::mt19937 random(69);
    auto probe = [&](const std::string& damaged) {
        if (recording)
            StartRecordingAllocations();
        const ZipProbeResult result =
            ProbeZipBytes(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(), "pzfx");
        const size_t largest = recording ? StopRecordingAllocations() : 0;
        EXPECT_LE(largest, size_t(1 << 20) + 2 * size_t(result.bytesRead));
        return result.consistent;
    };
    // Every opening of an encrypted entry derives its key anew (about a millisecond), and the
    // readers open each entry several times (some 60 ms a copy): a sample of cuts and flips keeps
    // this test at a few seconds, and the fuzz target goes wide; every cut and 1,500 flips take
    // about two minutes (HESKO_FULL_DAMAGE=1, see damaged_file_loop.h).
    for (size_t length = 0; length < seed.size(); length += damaged_files::CutStep(97))
        ASSERT_TRUE(probe(seed.substr(0, length))) << "cut at " << length;
    for (int flip = 0; flip < damaged_files::FlipCount(60); ++flip)
    {
        std::string damaged = seed;
        damaged[random() % damaged.size()] = char(random());
        ASSERT_TRUE(probe(damaged)) << "flip " << flip;
    }
}
