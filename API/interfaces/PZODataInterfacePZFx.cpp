// Opening a PZFx archive (password, database choice), switching and closing, cases and file
// information.
#include "API/interfaces/PZODataInterfacePZFx.h"

#include "API/core/PZOProgress.h"
#include "API/files/PZOXml.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"

#include <cstring>
#include <new>

PZDataPZFxInterface::PZDataPZFxInterface(PZTrovikAPIInstance* owner) : PZDataInterface(2, owner)
{
    SetClassName("PZDataPZFxInterface");
    m_archive = new PZFxAccess;
}

PZDataPZFxInterface::~PZDataPZFxInterface()
{
    m_archive->Close();
    delete m_database;
    delete m_archive;
    PZRefCountClass::Release(m_memory);
    WipePassword();
}

void PZDataPZFxInterface::WipePassword()
{
    // The text is overwritten in place before the string lets go of its buffer.
    if (char* buffer = m_password.GetBuffer())
        std::memset(buffer, 0, size_t(m_password.GetBufferSize()));
    m_password = PZString("");
}

void PZDataPZFxInterface::SetPassword(const PZString& password)
{
    WipePassword();
    m_password = password;
}

int PZDataPZFxInterface::DatabaseID() const
{
    return m_database ? m_database->GetID() : -1;
}

PZDataFileTypeInfo PZDataPZFxInterface::GetFileTypeInfo() const
{
    PZDataFileTypeInfo info;
    info.typeName = "PZFx";
    info.description = "PZFx (PZF 2.x) File";
    info.fileFilter = "*.pzfx";
    return info;
}

bool PZDataPZFxInterface::CanReadFile(const PZStringArray& fileNames)
{
    return fileNames.GetCount() > 0 && PZFxAccess::IsPZFxFile(fileNames[0]);
}

PZDataInterface* PZDataPZFxInterface::CreateInterface(PZTrovikAPIInstance* owner)
{
    auto* reader = new (std::nothrow) PZDataPZFxInterface(owner);
    if (reader)
        reader->CopySettings(*this);
    return reader;
}

void PZDataPZFxInterface::ClearMappings()
{
    m_stateIDs.SetCount(0);
    m_geometryIDs.SetCount(0);
    m_cachedGeometryID = -1;
    m_partBlockIDs.SetCount(0);
    m_partNodeBlockIDs.SetCount(0);
}

bool PZDataPZFxInterface::OpenDatabase(int requestedID, bool byID, PZProgress* progress, const PZString& location)
{
    if (!m_password.IsEmpty() && !m_archive->SetPassword(m_password))
        return SetErrorFrom(location, m_archive, PZString(""));
    const int count = m_archive->GetNumDatabases();
    if (count == 0)
        return SetErrorFrom(location, m_archive, 1001,
                            "The password set for this password-protected file is incorrect");
    if (count < 0)
        return SetErrorFrom(location, m_archive, 1257, "No databases found in file");
    PZFxDatabaseEntry entry;
    if (!(byID ? m_archive->GetDatabaseByID(requestedID, &entry) : m_archive->GetDatabase(0, &entry)))
        return SetErrorFrom(location, m_archive, 1251, PZString(""));
    delete m_database;
    m_database = new (std::nothrow) PZFxDatabase(m_archive);
    if (!m_database)
        return SetError(location, 1002, PZString(""));
    ClearMappings();
    if (!m_database->Parse(entry.XmlPath, progress))
        return SetErrorFrom(location, m_database, "Error parsing database");
    return true;
}

bool PZDataPZFxInterface::Open(const PZStringArray& fileNames, PZProgress* progress)
{
    ClearError();
    const PZString location = PZ_LOCATION;
    if (fileNames.GetCount() != 1)
        return SetError(location, 1100, "Only one file supported, %d supplied", fileNames.GetCount());
    PZString fileName = fileNames[0];
    int requestedID = -1;
    const int bar = fileName.Find('|');
    if (bar >= 0)
    {
        requestedID = fileName.Mid(bar + 1).ToInt(0);
        fileName = fileName.Left(bar).ToTrimmed();
    }
    PZStringArray probe;
    probe.AddGrow(fileName);
    if (!CanReadFile(probe))
        return SetError(location, 1109, "'%s' is not a .pzfx file", ~fileName);
    PZProgress::ReportMessage(progress, PZString("Opening PZFx file..."));
    m_archive->Close();
    if (!m_archive->Open(fileName, 1))
        return SetErrorFrom(location, m_archive, "Error opening PZFx file");
    if (!m_archive->CheckEncryptionReadable())
        return SetErrorFrom(location, m_archive, "Error opening PZFx file");
    PZRefCountClass::Release(m_memory);
    m_memory = nullptr;
    if (!OpenDatabase(requestedID, bar >= 0, progress, location))
        return false;
    PZProgress::ReportMessage(progress, PZString("PZFx file opened"));
    SetOpen(true);
    return true;
}

bool PZDataPZFxInterface::Open(PZZipMemFile* memory, int databaseID, PZProgress* progress)
{
    ClearError();
    const PZString location = PZ_LOCATION;
    PZProgress::ReportMessage(progress, PZString("Opening PZFx file..."));
    m_archive->Close();
    if (!memory || !m_archive->Open(memory, 1))
        return SetErrorFrom(location, m_archive, "Error opening PZFx file");
    if (!OpenDatabase(databaseID, databaseID >= 0, progress, location))
        return false;
    PZProgress::ReportMessage(progress, PZString("PZFx file opened"));
    SetOpen(true);
    if (memory != m_memory)
    {
        memory->AddRef();
        PZRefCountClass::Release(m_memory);
        m_memory = memory;
    }
    return true;
}

bool PZDataPZFxInterface::SetActiveDatabase(int databaseID, bool* changed)
{
    ClearError();
    if (changed)
        *changed = false;
    if (m_database && m_database->GetID() == databaseID)
        return true;
    PZFxDatabaseEntry entry;
    if (!m_archive->GetDatabaseByID(databaseID, &entry))
        return SetErrorFrom(PZ_LOCATION, m_archive, 1251, "(DB ID %d)", databaseID);
    delete m_database;
    m_database = new (std::nothrow) PZFxDatabase(m_archive);
    if (!m_database)
        return SetError(PZ_LOCATION, 1002, PZString(""));
    ClearMappings();
    if (!m_database->Parse(entry.XmlPath))
        return SetErrorFrom(PZ_LOCATION, m_database, "Error parsing database (DB ID %d)", databaseID);
    if (changed)
        *changed = true;
    return true;
}

bool PZDataPZFxInterface::Close()
{
    m_archive->Close();
    ClearMappings();
    return PZDataInterface::Close();
}

bool PZDataPZFxInterface::Reopen()
{
    const PZString name = m_archive->GetFileName();
    Close();
    PZStringArray names;
    names.AddGrow(name);
    return Open(names, nullptr);
}

// ---- databases and cases ----

int PZDataPZFxInterface::GetNumDatabases() { return m_archive->GetNumDatabases(); }
bool PZDataPZFxInterface::GetDatabase(int index, PZFxDatabaseEntry* entry) { return m_archive->GetDatabase(index, entry); }
bool PZDataPZFxInterface::GetDatabaseByID(int id, PZFxDatabaseEntry* entry) { return m_archive->GetDatabaseByID(id, entry); }
int PZDataPZFxInterface::GetNumCases() { return m_archive->GetNumCases(); }
bool PZDataPZFxInterface::GetCase(int index, PZFxCaseEntry* entry) { return m_archive->GetCase(index, entry); }
bool PZDataPZFxInterface::GetCaseByID(int id, PZFxCaseEntry* entry) { return m_archive->GetCaseByID(id, entry); }

bool PZDataPZFxInterface::GetCaseDescription(int caseID, PZString& text)
{
    ClearError();
    PZFxCaseEntry entry;
    if (!m_archive->GetCaseByID(caseID, &entry))
        return SetErrorFrom(PZ_LOCATION, m_archive, "(C ID %d)", caseID);
    PZXmlDocument document(false);
    if (!m_archive->ReadXmlFile(entry.XmlPath, &document))
        return SetErrorFrom(PZ_LOCATION, m_archive, 1251, "(C ID %d)", caseID);
    const PZXmlElement* root = document.GetRootElement(PZString("Case"));
    if (!root)
        return SetError(PZ_LOCATION, 1251, "Invalid Case.xml file (C ID %d)", caseID);
    const PZXmlElement* description = root->FirstChildElement("Description");
    if (!description)
    {
        text = PZString("");
        return true;
    }
    const PZString path = entry.Folder + PZString("\\") + description->GetText();
    // The archive names the entry that is missing or damaged.
    if (!m_archive->ReadDataString(path, &text))
        return SetErrorFrom(PZ_LOCATION, m_archive, "(C ID %d)", caseID);
    return true;
}

bool PZDataPZFxInterface::GetCaseSnapshot(int caseID, PZRGBImage* image)
{
    ClearError();
    if (m_archive->GetCaseSnapshot(caseID, image))
        return true;
    if (m_archive->HasError())
        SetErrorFrom(PZ_LOCATION, m_archive, "(C ID %d)", caseID);
    return false;
}

bool PZDataPZFxInterface::HasMultipleCases(const PZString& fileName, const PZString& password)
{
    if (!PZFxAccess::IsPZFxFile(fileName))
        return false;
    PZFxAccess archive;
    const bool multiple = archive.Open(fileName, 1) && (password.IsEmpty() || archive.SetPassword(password)) &&
                          archive.GetNumCases() >= 2;
    archive.Close();
    return multiple;
}

void PZDataPZFxInterface::SetCaseIDMapping(int fileCaseID, int caseID)
{
    const int k = m_caseIDKeys.Find(fileCaseID);
    if (k >= 0)
        m_caseIDValues[k] = caseID;
    else
    {
        m_caseIDKeys.AddGrow(fileCaseID);
        m_caseIDValues.AddGrow(caseID);
    }
}

int PZDataPZFxInterface::MapCaseID(int caseID) const
{
    const int k = m_caseIDValues.Find(caseID);
    return k >= 0 ? m_caseIDKeys[k] : caseID;
}

bool PZDataPZFxInterface::GetVendorAppName(PZString& name)
{
    ClearError();
    if (m_archive->GetVendorAppName(name))
        return true;
    if (m_archive->HasError())
        SetErrorFrom(PZ_LOCATION, m_archive, PZString(""));
    return false;
}

bool PZDataPZFxInterface::GetExportDate(PZDateTime* dateTime)
{
    ClearError();
    if (m_archive->GetExportDate(dateTime))
        return true;
    if (m_archive->HasError())
        SetErrorFrom(PZ_LOCATION, m_archive, PZString(""));
    return false;
}
