#include "API/pzfx/PZOPZFxAccess.h"

#include "API/core/PZOTrace.h"
#include "API/core/PZOUtils.h"
#include "API/files/PZODigitalSignature.h"
#include "API/files/PZOPZFxProperties.h"
#include "API/files/PZOPath.h"
#include "API/files/PZOSafeWrite.h"
#include "API/image/PZOImage.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

const char* const kMainDocument = "PZF.xml";

// An integer attribute read without overflow: -1 when absent or outside the int range.
int ReadID(const PZXmlElement* element, const char* name)
{
    bool found = false;
    const PZint64 value = element->GetAttributeInt64(name, -1, &found);
    return found && value >= INT_MIN && value <= INT_MAX ? int(value) : -1;
}

// Up to count decimal integers separated by the separator; false unless all are there. Each
// is bounded (a number beyond six digits of magnitude is refused), so no overflow can happen.
bool ParseNumbers(const PZString& text, char separator, int* values, int count)
{
    const char* p = ~text;
    while (*p == ' ' || *p == '\t')
        ++p;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
        {
            if (*p != separator)
                return false;
            ++p;
        }
        bool negative = false;
        if (*p == '-' || *p == '+')
            negative = *p++ == '-';
        if (*p < '0' || *p > '9')
            return false;
        long value = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
        {
            value = value * 10 + (*p - '0');
            if (value > 999999)
                return false;
        }
        values[i] = int(negative ? -value : value);
    }
    return true;
}

PZString TextOf(const PZXmlElement* element)
{
    return element ? element->GetText() : PZString("");
}

} // namespace

bool PZFxIsXmlName(const PZString& name)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(~name);
    if (!*p || !((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || *p == '_' || *p >= 0x80))
        return false;
    for (++p; *p; ++p)
        if (!((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_' ||
              *p == '.' || *p == '-' || *p >= 0x80))
            return false;
    return true;
}

// =============================================================================================
// PZFxXmlDocument

bool PZFxXmlDocument::CreateMainDocument(const PZString& exportApplication, const PZDateTime* dateTime)
{
    PZDateTime now;
    if (!dateTime)
    {
        PZGetCurrentDateTime(now, true);
        dateTime = &now;
    }
    PZString date, time;
    date.Format("%.4d-%.2d-%.2d", dateTime->year, dateTime->month, dateTime->day);
    time.Format("%.2d:%.2d:%.2d", dateTime->hour, dateTime->minute, dateTime->second);
    PZXmlElement* root = CreateRootElement("PZF", -1, PZString(PZ_PZFX_XML_NAMESPACE));
    if (!root)
        return false;
    PZXmlElement* info = root->AddElement("FileInfo");
    if (!info || !info->AddElement("ExportDate", date) || !info->AddElement("ExportTime", time) ||
        !info->AddElement("ExportApplication", exportApplication) || !info->AddElement("DigitalSignature"))
        return false;
    return root->AddElement("Cases") && root->AddElement("Databases");
}

PZXmlElement* PZFxXmlDocument::GetDatabasesElement() const
{
    PZXmlElement* root = GetRootElement(PZString("PZF"));
    return root ? root->FirstChildElement("Databases") : nullptr;
}

PZXmlElement* PZFxXmlDocument::GetCasesElement() const
{
    PZXmlElement* root = GetRootElement(PZString("PZF"));
    return root ? root->FirstChildElement("Cases") : nullptr;
}

// =============================================================================================
// Opening and closing

PZFxAccess::PZFxAccess()
{
    SetClassName("PZFxAccess");
}

PZFxAccess::~PZFxAccess()
{
    if (!PZFxAccess::Close() && GetErrorRecord())
        PZTraceError("PZFxAccess", GetErrorRecord()->GetText(true));
}

void PZFxAccess::DropTemporary()
{
    m_writer.Discard();
    m_temporary = PZString("");
}

bool PZFxAccess::Open(const PZString& fileName, int mode)
{
    if (IsClosed())
        DropTemporary();   // left by a write that failed
    if (mode == 1 || fileName.IsBlank() || !IsClosed() || mode < 0 || mode > 2)
        return PZZipArchive::Open(fileName, mode);
    if (mode == 0 && !PZCheckFileAccess(fileName, 3))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_FOUND, "File name '%s'", ~fileName);
    // The archive is built beside the file the target names, with its mode; appending starts
    // from a copy. Only a regular file (or a new name) can take an archive that is renamed in.
    struct stat status{};
    if (stat(~fileName, &status) == 0 && !S_ISREG(status.st_mode))
        return SetError(PZ_LOCATION, mode == 2 ? PZ_ERROR_FILE_CREATION : PZ_ERROR_FILE_WRITE,
                        "'%s' is not a regular file", ~fileName);
    FILE* stream = m_writer.Open(~fileName);
    if (!stream)
        return SetError(PZ_LOCATION, mode == 2 ? PZ_ERROR_FILE_CREATION : PZ_ERROR_FILE_WRITE,
                        "Cannot create a temporary file beside '%s': %s", ~fileName, std::strerror(errno));
    bool copied = true;
    if (mode == 0)
    {
        FILE* source = std::fopen(~fileName, "rb");
        copied = source != nullptr;
        char buffer[65536];
        size_t got;
        while (copied && (got = std::fread(buffer, 1, sizeof buffer, source)) > 0)
            copied = std::fwrite(buffer, 1, got, stream) == got;
        if (source)
        {
            copied = copied && !std::ferror(source);
            std::fclose(source);
        }
    }
    copied = (std::fflush(stream) == 0) && copied;
    if (!copied)
    {
        m_writer.Discard();
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Cannot copy '%s' to a temporary file", ~fileName);
    }
    const PZString temporary(m_writer.Written().c_str());
    m_temporary = temporary;
    if (!OpenFileAt(fileName, temporary, mode))
    {
        DropTemporary();
        return false;
    }
    return true;
}

bool PZFxAccess::Close()
{
    if (IsClosed())
    {
        // A write that failed inside the zip kit: nothing of it may stay behind.
        const bool pending = !m_temporary.IsEmpty();
        DropTemporary();
        return !pending;
    }
    if (IsReadOnly())
        return PZZipArchive::Close();
    const bool finished = FinishWritten();
    if (!finished)
    {
        m_kit.Discard();
        DropTemporary();
        return false;
    }
    if (m_temporary.IsEmpty())
        return true;
    // The zip kit has replaced the temporary file with the finished archive; it now goes over the
    // target.
    if (!m_writer.Commit())
    {
        SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Cannot replace '%s': %s", ~m_fileName,
                 std::strerror(m_writer.Error()));
        DropTemporary();
        return false;
    }
    m_temporary = PZString("");
    return true;
}

bool PZFxAccess::FinishWritten()
{
    // Close once so that every entry is final, reopen with the password, sign, close again.
    const PZString password(m_kit.GetPassword().c_str());
    if (!PZZipArchive::Close())
        return false;
    if (!Reopen())
        return false;
    if (!password.IsEmpty() && !SetPassword(password))
        return false;
    if (m_createDigitalSignature)
    {
        PZString signature;
        if (!CreateDigitalSignature(&signature) || !StoreDigitalSignature(signature))
            return false;
    }
    return PZZipArchive::Close();
}

// =============================================================================================
// The main document

bool PZFxAccess::IsPZFxFile(const PZString& fileName)
{
    if (!PZCheckFileAccess(fileName, 3))
        return false;
    hesko::zipkit::Archive archive;
    if (!archive.OpenFile(std::string(~fileName), hesko::zipkit::Archive::kReadOnly))
        return false;
    for (int i = archive.Count() - 1; i >= 0; --i)
        if (archive.Name(i) == kMainDocument)
            return true;
    return false;
}

bool PZFxAccess::CanReadMainDocument()
{
    if (IsClosed() || FindFile(PZString(kMainDocument)) < 0)
        return false;
    // A probe: whatever it finds wrong is not this object's error.
    PZError saved;
    const bool hadError = GetError(saved);
    PZFxXmlDocument document(false);
    const bool ok = ReadXmlFile(PZString(kMainDocument), &document);
    if (!ok)
    {
        ClearError();
        if (hadError)
            SetError(PZ_LOCATION, saved);
    }
    return ok;
}

bool PZFxAccess::ReadMainDocument(PZXmlDocument* document)
{
    return ReadXmlFile(PZString(kMainDocument), document);
}

bool PZFxAccess::WriteMainDocument(PZXmlDocument* document)
{
    return WriteXmlFile(PZString(kMainDocument), document, true);
}

PZXmlElement* PZFxAccess::ReadMainRoot(PZFxXmlDocument& document)
{
    if (!ReadMainDocument(&document))
    {
        PushError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_STRUCTURE, "%s", "");
        return nullptr;
    }
    PZXmlElement* root = document.GetRootElement(PZString("PZF"));
    if (!root)
        SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "<PZF> missing");
    return root;
}

bool PZFxAccess::GetFileDetails(bool* compressed, bool* isSigned, bool* encrypted, bool* binary)
{
    bool isCompressed = false, isBinary = false;
    hesko::zipkit::EntryInfo info;
    for (int i = 0; i < GetNumEntries() && !(isCompressed && isBinary); ++i)
    {
        if (!m_kit.GetInfo(i, info))
            return KitError(PZ_LOCATION, PZ_ERROR_FILE_READ);
        if (info.size == 0 || double(info.compressedSize) / double(info.size) * 100.0 < 100.0)
            isCompressed = true;
        if (PZGetFileExtension(GetEntryName(i)).ToUpper() == ".DAT")
            isBinary = true;
    }
    PZString signature;
    const bool signedFile = GetDigitalSignature(&signature) && !signature.IsBlank();
    if (compressed)
        *compressed = isCompressed;
    if (isSigned)
        *isSigned = signedFile;
    if (encrypted)
        *encrypted = IsEncrypted();
    if (binary)
        *binary = isBinary;
    return true;
}

bool PZFxAccess::GetVendorAppName(PZString& name)
{
    PZFxXmlDocument document(false);
    PZXmlElement* root = ReadMainRoot(document);
    if (!root)
        return false;
    PZXmlElement* info = root->FirstChildElement("FileInfo");
    if (!info)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "<FileInfo> missing");
    PZXmlElement* application = info->FirstChildElement("ExportApplication");
    if (!application)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "<ExportApplication> missing");
    name = application->GetText();
    return true;
}

bool PZFxAccess::GetExportDate(PZDateTime* dateTime)
{
    if (!dateTime)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "Date and time destination is NULL");
    *dateTime = PZDateTime();
    PZFxXmlDocument document(false);
    PZXmlElement* root = ReadMainRoot(document);
    if (!root)
        return false;
    PZXmlElement* info = root->FirstChildElement("FileInfo");
    if (!info)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "<FileInfo> missing");
    const PZString date = TextOf(info->FirstChildElement("ExportDate"));
    const PZString time = TextOf(info->FirstChildElement("ExportTime"));
    if (!date.IsBlank() && !time.IsBlank())
    {
        int d[3], t[3];
        if (ParseNumbers(date, '-', d, 3))
        {
            dateTime->year = d[0];
            dateTime->month = d[1];
            dateTime->day = d[2];
        }
        if (ParseNumbers(time, ':', t, 3))
        {
            dateTime->hour = t[0];
            dateTime->minute = t[1];
            dateTime->second = t[2];
        }
    }
    return true;
}

// =============================================================================================
// Databases and cases

bool PZFxAccess::AddListed(PZXmlDocument* source, bool database, bool overwrite)
{
    const char* kind = database ? "database" : "case";
    const char* rootName = database ? "Database" : "Case";
    if (!source)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Pointer to %s Xml document is NULL", kind);
    PZFxXmlDocument main(false);
    if (!ReadMainDocument(&main))
        return PushError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_STRUCTURE, "%s", "");
    PZXmlElement* root = source->GetRootElement(PZString(rootName));
    if (!root)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "<%s> not found in %s Xml document.", rootName, kind);
    const PZString folder = root->GetAttributeString("Folder", PZString(""));
    const PZString entry = folder + "\\" + (database ? "Database.xml" : "Case.xml");
    if (!WriteXmlFile(entry, source, overwrite))
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s", "");
    PZXmlElement* list = database ? main.GetDatabasesElement() : main.GetCasesElement();
    if (!list)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "%s",
                        database ? "Database root not found in main document" : "Could not find case root element in main document");
    PZXmlElement* listed = list->AddElement(rootName);
    if (!listed)
        return SetAllocationError(PZ_LOCATION);
    const char* const databaseAttributes[] = {"ID", "Name", "Folder"};
    const char* const caseAttributes[] = {"ID", "Name", "DatabaseID", "Folder"};
    const char* const* attributes = database ? databaseAttributes : caseAttributes;
    for (int i = 0; i < (database ? 3 : 4); ++i)
        listed->SetAttributeString(attributes[i], root->GetAttributeString(attributes[i], PZString("")));
    if (!WriteMainDocument(&main))
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Could not overwrite main document with new %s info", kind);
    return true;
}

bool PZFxAccess::AddDatabase(PZXmlDocument* document, bool overwrite)
{
    return AddListed(document, true, overwrite);
}

bool PZFxAccess::AddCase(PZXmlDocument* document, bool overwrite)
{
    return AddListed(document, false, overwrite);
}

PZXmlElement* PZFxAccess::ReadList(PZFxXmlDocument& document, bool databases, bool push)
{
    if (!ReadMainDocument(&document))
    {
        PushError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_STRUCTURE, "%s", "");
        return nullptr;
    }
    PZXmlElement* list = databases ? document.GetDatabasesElement() : document.GetCasesElement();
    if (!list)
    {
        const char* message = databases ? "Databases root not found in main document" : "Cases root not found in main document";
        if (push)
            PushError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "%s", message);
        else
            SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "%s", message);
    }
    return list;
}

namespace {

int CountChildren(const PZXmlElement* list)
{
    int count = 0;
    for (const PZXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement())
        ++count;
    return count;
}

void Fill(const PZXmlElement* element, PZFxDatabaseEntry* entry)
{
    entry->ID = ReadID(element, "ID");
    entry->Name = element->GetAttributeString("Name", PZString(""));
    entry->Folder = element->GetAttributeString("Folder", PZString(""));
    entry->XmlPath = entry->Folder + "\\Database.xml";
}

void Fill(const PZXmlElement* element, PZFxCaseEntry* entry)
{
    entry->ID = ReadID(element, "ID");
    entry->Name = element->GetAttributeString("Name", PZString(""));
    entry->Folder = element->GetAttributeString("Folder", PZString(""));
    entry->XmlPath = entry->Folder + "\\Case.xml";
    entry->DatabaseID = ReadID(element, "DatabaseID");
}

} // namespace

bool PZFxAccess::HoldsMainDocument()
{
    if (IsClosed())
        return IsPZFxFile(m_fileName);
    for (int i = GetNumEntries() - 1; i >= 0; --i)
        if (m_kit.Name(i) == kMainDocument)
            return true;
    return false;
}

int PZFxAccess::CountListed(bool databases)
{
    // The main document is there but unreadable through this object (a missing or wrong
    // password, or closed): 0, and no error.
    if (HoldsMainDocument() && !CanReadMainDocument())
        return 0;
    PZFxXmlDocument document(false);
    const PZXmlElement* list = ReadList(document, databases, !databases);
    return list ? CountChildren(list) : -1;
}

int PZFxAccess::GetNumDatabases()
{
    return CountListed(true);
}

int PZFxAccess::GetNumCases()
{
    return CountListed(false);
}

template <class Entry>
bool PZFxAccess::GetListed(int index, int id, Entry* entry)
{
    constexpr bool database = std::is_same_v<Entry, PZFxDatabaseEntry>;
    if (!entry)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "Destination entry is NULL");
    PZFxXmlDocument document(false);
    const PZXmlElement* list = ReadList(document, database, false);
    if (!list)
        return false;
    if (index < 0)
    {
        // By ID: the first listed with it; none is no error.
        for (const PZXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement())
            if (ReadID(e, "ID") == id)
            {
                Fill(e, entry);
                return true;
            }
        return false;
    }
    const PZXmlElement* element = list->GetChildElement(index);
    if (!element)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "No %s at index %d in main document",
                        database ? "database" : "case", index);
    Fill(element, entry);
    return true;
}

bool PZFxAccess::GetDatabase(int index, PZFxDatabaseEntry* entry)
{
    return index >= 0 ? GetListed(index, -1, entry)
                      : SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "No database at index %d in main document", index);
}

bool PZFxAccess::GetCase(int index, PZFxCaseEntry* entry)
{
    return index >= 0 ? GetListed(index, -1, entry)
                      : SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "No case at index %d in main document", index);
}

bool PZFxAccess::GetDatabaseByID(int id, PZFxDatabaseEntry* entry)
{
    return GetListed(-1, id, entry);
}

bool PZFxAccess::GetCaseByID(int id, PZFxCaseEntry* entry)
{
    return GetListed(-1, id, entry);
}

void PZFxAccess::GetCaseNames(PZStringArray* names)
{
    if (!names)
        return;
    // One parse for the whole list (a case at a time would parse once per case).
    PZFxXmlDocument document(false);
    const PZXmlElement* list = ReadList(document, false, true);
    for (const PZXmlElement* e = list ? list->FirstChildElement() : nullptr; e; e = e->NextSiblingElement())
        names->AddGrow(e->GetAttributeString("Name", PZString("")));
}

// =============================================================================================
// Entries written piece by piece

bool PZFxAccess::OpenNewFile(const PZString& name)
{
    if (!CheckWritable(PZ_LOCATION, name))
        return false;
    if (m_kit.BeginEntry(std::string(~name), m_compressionLevel))
        return true;
    return IsClosed() ? KitError(PZ_LOCATION, PZ_ERROR_FILE_READ)
                      : SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Cannot start '%s': %s", ~name, m_kit.LastError().c_str());
}

bool PZFxAccess::WriteNewFile(const PZString& text) { return WriteNewFile(~text, size_t(text.GetLength())); }

bool PZFxAccess::WriteNewFile(const void* data, size_t size)
{
    if (m_kit.AppendToEntry(data, size))
        return true;
    return IsClosed() ? KitError(PZ_LOCATION, PZ_ERROR_FILE_READ)
                      : SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s", m_kit.LastError().c_str());
}

bool PZFxAccess::CloseNewFile()
{
    if (m_kit.FinishEntry())
        return true;
    return IsClosed() ? KitError(PZ_LOCATION, PZ_ERROR_FILE_READ)
                      : SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s", m_kit.LastError().c_str());
}

// =============================================================================================
// Case data and configurations

bool PZFxAccess::ReadDataProperties(const PZString& name, PZPropertyGroupAPI* group)
{
    if (!group)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Destination property group is NULL");
    if (name.IsBlank())
        return SetError(PZ_LOCATION, PZ_ERROR_NO_FILENAME, "%s", "");
    PZFxXmlDocument document(false);
    if (!ReadXmlFile(name, &document))
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Unable to read properties Xml.");
    PZPZFxProperties properties;
    return properties.ParseXml(document, group);
}

bool PZFxAccess::WriteDataProperties(const PZString& name, PZPropertyGroup* group, bool overwrite)
{
    if (name.IsBlank())
        return SetError(PZ_LOCATION, PZ_ERROR_NO_FILENAME, "%s", "");
    if (!group)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Source property group is NULL");
    PZFxXmlDocument document(true);
    PZPZFxProperties properties;
    if (!properties.CreateXml(document, *group))
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "Unable to create Xml for given properties");
    if (!WriteXmlFile(name, &document, overwrite))
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Unable to write properties Xml to archive");
    return true;
}

bool PZFxAccess::GetCaseSnapshot(int caseID, PZRGBImage* image)
{
    PZFxCaseEntry entry;
    if (!GetCaseByID(caseID, &entry))
        return PushError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "%s", "");
    PZFxXmlDocument document(false);
    if (!ReadXmlFile(entry.XmlPath, &document))
        return PushError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "Cannot read Case.xml (case ID %d)", caseID);
    const PZXmlElement* root = document.GetRootElement(PZString("Case"));
    if (!root)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "Invalid Case.xml file (case ID %d)", caseID);
    const PZString file = TextOf(root->FirstChildElement("Snapshot"));
    if (file.IsBlank())
        return false;
    // Folder and file texts come from the archive: they only name an entry to look up.
    const PZString name = entry.Folder + "\\" + file;
    if (FindFile(name) < 0)
        return PushError(PZ_LOCATION, PZ_ERROR_PZFX_MISSING_DATA, "Cannot find snapshot (case ID %d)", caseID);
    if (!ReadImage(name, image))
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Error reading snapshot (case ID %d)", caseID);
    return true;
}

bool PZFxAccess::SetViewportConfiguration(const PZFxViewportConfiguration& configuration)
{
    if (configuration.VPCID < 0 || configuration.VPCID > 9)
        return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA,
                        "Viewport configuration ID %d not in allowed range [%d %d]", configuration.VPCID, 0, 9);
    for (int i = 0; i < 4; ++i)
    {
        const int assigned = configuration.AssignedCaseIDs[i];
        if (assigned < -1)
            return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA, "Invalid assigned case ID %d for viewport %d", assigned, i);
        const PZIntArray& superimposed = configuration.SuperimposedCaseIDs[i];
        for (int j = 0; j < superimposed.GetCount(); ++j)
            if (superimposed[j] == assigned)
                return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA,
                                "Assigned case ID %d in list of superimposed cases for viewport %d, not allowed.", assigned, i);
    }
    PZFxXmlDocument document(false);
    PZXmlElement* root = ReadMainRoot(document);
    if (!root)
        return false;
    PZXmlElement* element = root->FirstChildElement("ViewportConfiguration");
    if (configuration.VPCID == 0)
    {
        if (element)
            root->RemoveChild(element);
    }
    else
    {
        if (!element && !(element = root->AddElement("ViewportConfiguration")))
            return SetAllocationError(PZ_LOCATION);
        element->SetAttributeInt("VPCID", configuration.VPCID);
        for (int i = 0; i < 4; ++i)
        {
            const PZString assignedName = PZString::FromFormat("AssignedCase%d", i);
            const PZString superimposedName = PZString::FromFormat("SuperimposedCases%d", i);
            PZXmlElement* assigned = element->FirstChildElement(~assignedName);
            if (!assigned && !(assigned = element->AddElement(~assignedName)))
                return SetAllocationError(PZ_LOCATION);
            assigned->SetAttributeInt("CaseID", configuration.AssignedCaseIDs[i]);
            PZXmlElement* superimposed = element->FirstChildElement(~superimposedName);
            if (!superimposed && !(superimposed = element->AddElement(~superimposedName)))
                return SetAllocationError(PZ_LOCATION);
            // A repeated call replaces the list rather than adding behind it.
            superimposed->Clear();
            if (configuration.AssignedCaseIDs[i] >= 0 && !superimposed->WriteIntArray(configuration.SuperimposedCaseIDs[i]))
                return SetAllocationError(PZ_LOCATION);
        }
    }
    if (!WriteMainDocument(&document))
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Could not write main document with new viewport configuration");
    return true;
}

bool PZFxAccess::GetViewportConfiguration(PZFxViewportConfiguration* configuration)
{
    if (!configuration)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "Viewport configuration is NULL");
    PZFxXmlDocument document(false);
    const PZXmlElement* root = ReadMainRoot(document);
    if (!root)
        return false;
    const PZXmlElement* element = root->FirstChildElement("ViewportConfiguration");
    if (!element)
        return false;
    bool found = false;
    const int vpcid = ReadID(element, "VPCID");
    element->GetAttributeString("VPCID", PZString(""), &found);
    if (!found)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "Could not find VPCID attribute");
    configuration->VPCID = vpcid >= 1 && vpcid <= 9 ? vpcid : 1;
    for (int i = 0; i < 4; ++i)
    {
        const PZXmlElement* assigned = element->FirstChildElement(~PZString::FromFormat("AssignedCase%d", i));
        if (!assigned)
            return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "Could not find XML elemenmt for assigned cases");
        assigned->GetAttributeString("CaseID", PZString(""), &found);
        if (!found)
            return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "Could not find XML attribute for assigned case ID");
        configuration->AssignedCaseIDs[i] = std::max(ReadID(assigned, "CaseID"), -1);
        const PZXmlElement* superimposed = element->FirstChildElement(~PZString::FromFormat("SuperimposedCases%d", i));
        if (!superimposed)
            return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "Could not find XML element for superimposed cases");
        if (!superimposed->ReadIntArray(configuration->SuperimposedCaseIDs[i]))
            return SetAllocationError(PZ_LOCATION);
    }
    return true;
}

bool PZFxAccess::SetCustomConfigurationItem(const PZString& name, const PZString& value)
{
    // Any name that is not an XML element name would make the main document unreadable.
    if (!PZFxIsXmlName(name))
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "'%s' is not a valid item name", ~name);
    PZFxXmlDocument document(false);
    PZXmlElement* root = ReadMainRoot(document);
    if (!root)
        return false;
    PZXmlElement* custom = root->FirstChildElement("CustomConfiguration");
    if (!custom && !(custom = root->AddElement("CustomConfiguration")))
        return SetAllocationError(PZ_LOCATION);
    PZXmlElement* item = custom->FirstChildElement(~name);
    if (!item && !(item = custom->AddElement(~name)))
        return SetError(PZ_LOCATION, PZ_ERROR_PZF, "Could create XML element for item '%s'", ~name);
    if (value.IsBlank())
        custom->RemoveChild(item);
    else if (!item->SetText(value))
        return SetAllocationError(PZ_LOCATION);
    if (!WriteMainDocument(&document))
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Could not write main document with new custom configuration item");
    return true;
}

int PZFxAccess::GetCustomConfigurationItemNames(PZStringArray* names)
{
    PZFxXmlDocument document(false);
    if (!ReadMainDocument(&document))
    {
        PushError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_STRUCTURE, "%s", "");
        return 0;
    }
    const PZXmlElement* root = document.GetRootElement(PZString("PZF"));
    const PZXmlElement* custom = root ? root->FirstChildElement("CustomConfiguration") : nullptr;
    if (!custom || !names)
        return 0;
    names->Free();
    for (const PZXmlElement* e = custom->FirstChildElement(); e; e = e->NextSiblingElement())
        names->AddGrow(PZString(e->Value()));
    return names->GetCount();
}

PZString PZFxAccess::GetCustomConfigurationItem(const PZString& name)
{
    PZFxXmlDocument document(false);
    if (!ReadMainDocument(&document))
    {
        PushError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_STRUCTURE, "%s", "");
        return PZString("");
    }
    const PZXmlElement* root = document.GetRootElement(PZString("PZF"));
    const PZXmlElement* custom = root ? root->FirstChildElement("CustomConfiguration") : nullptr;
    return TextOf(custom && !name.IsEmpty() ? custom->FirstChildElement(~name) : nullptr);
}

// =============================================================================================
// Digital signature

bool PZFxAccess::CreateDigitalSignature(PZString* signature)
{
    if (!signature)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "%s", "");
    PZODigitalSignature digest;
    for (int i = 0; i < GetNumEntries(); ++i)
    {
        const PZString name = GetEntryName(i).ToUpper();
        if (name.Compare(PZString("DATABASE"), 8) != 0 && name.Compare(PZString("CASE"), 4) != 0)
            continue;
        // One covered entry at a time, through the checked reader (its size limit holds).
        PZubyte* data = nullptr;
        int size = 0;
        if (!ReadEntry(GetEntryName(i), &data, &size))
            return PushError(PZ_LOCATION, PZ_ERROR_PZFX_EXTRACT, "%s", "");
        if (size > 0)
            digest.Update(data, size_t(size));
        std::free(data);
    }
    digest.Finish(*signature);
    return true;
}

bool PZFxAccess::StoreDigitalSignature(const PZString& signature)
{
    PZFxXmlDocument document(false);
    if (!ReadMainDocument(&document))
        return PushError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_STRUCTURE, "%s", "");
    PZXmlElement* root = document.GetRootElement(PZString("PZF"));
    PZXmlElement* info = root ? root->FirstChildElement("FileInfo") : nullptr;
    PZXmlElement* element = info ? info->FirstChildElement("DigitalSignature") : nullptr;
    if (!element)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "<DigitalSignature> not found in main document.");
    if (!element->SetText(signature))
        return SetAllocationError(PZ_LOCATION);
    if (!WriteMainDocument(&document))
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Could not write main document with new digital signature.");
    return true;
}

bool PZFxAccess::GetDigitalSignature(PZString* signature)
{
    if (!signature)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "Pointer to destination string is NULL");
    PZFxXmlDocument document(false);
    if (!ReadMainDocument(&document))
        return PushError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_STRUCTURE, "%s", "");
    const PZXmlElement* root = document.GetRootElement(PZString("PZF"));
    const PZXmlElement* info = root ? root->FirstChildElement("FileInfo") : nullptr;
    *signature = TextOf(info ? info->FirstChildElement("DigitalSignature") : nullptr);
    return true;
}

bool PZFxAccess::VerifyDigitalSignature()
{
    PZString computed, stored;
    if (!CreateDigitalSignature(&computed) || !GetDigitalSignature(&stored))
        return false;
    return std::strcmp(~computed, ~stored) == 0;
}
