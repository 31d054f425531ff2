#include "API/pzfx/PZOPZFxDatabase.h"

#include "API/core/PZOProgress.h"
#include "API/files/PZOPZFxProperties.h"
#include "API/pzf/PZOPZFText.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxResultBlock.h"
#include "API/pzfx/PZOPZFxTransformationBlocks.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

const char* const kTOCName = "Database-TOC.xml";

// Above this a float is the undefined value (stored as FLT_MAX).
constexpr float kUndefinedLimit = 2.99e38f;

// The most bytes a text data entry may take per item. The writers put one value a line (three
// for a vector, up to 20 integers), some 50 characters at most; an entry larger than this many
// bytes an item cannot be a text of the block's items, and is refused before it is inflated.
constexpr int64_t kWidestTextItem = 256;

// An int attribute: -1 when absent or outside the int range.
int ReadInt(const PZXmlElement* element, const char* name)
{
    bool found = false;
    const PZint64 value = element->GetAttributeInt64(name, -1, &found);
    return found && value >= INT_MIN && value <= INT_MAX ? int(value) : -1;
}

PZString Lower(PZString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text.ToLower();
}

// Data files are text exactly when the name ends in ".txt" in any letter case.
bool IsTextFile(const PZString& fileName)
{
    const int length = fileName.GetLength();
    return length >= 4 && PZString(~fileName + length - 4).ToUpper() == ".TXT";
}

bool EndsWith(const PZString& text, const char* tail)
{
    const int length = text.GetLength(), tailLength = int(std::strlen(tail));
    return length >= tailLength && std::strcmp(~text + length - tailLength, tail) == 0;
}

// The start of a line for an error message (a line of a damaged file may be very long).
PZString LineStart(const char* line, int maxChars)
{
    const int length = int(strnlen(line, size_t(maxChars) + 1));
    PZString start;
    start.Assign(line, std::min(length, maxChars));
    if (length > maxChars)
        start += "...";
    return start;
}

char* WriteInt(char* out, int value)
{
    return std::to_chars(out, out + 12, value).ptr;
}

// "%g" in the "C" notation, whatever the locale.
char* WriteFloat(char* out, float value)
{
    return std::to_chars(out, out + 24, value, std::chars_format::general, 6).ptr;
}

bool WriteTyped(PZFxAccess* access, const PZString& path, const PZIntArray& values) { return access->WriteDataInt(path, values); }
bool WriteTyped(PZFxAccess* access, const PZString& path, const PZFloatArray& values) { return access->WriteDataFloat(path, values); }
bool WriteTyped(PZFxAccess* access, const PZString& path, const PZVectorArray& values) { return access->WriteDataVector(path, values); }
bool WriteTyped(PZFxAccess* access, const PZString& path, const PZUbyteArray& values) { return access->WriteData(path, values); }
bool ReadTyped(PZFxAccess* access, const PZString& path, PZIntArray& values) { return access->ReadIntData(path, &values); }
bool ReadTyped(PZFxAccess* access, const PZString& path, PZFloatArray& values) { return access->ReadFloatData(path, &values); }
bool ReadTyped(PZFxAccess* access, const PZString& path, PZVectorArray& values) { return access->ReadVector(path, &values); }
bool ReadTyped(PZFxAccess* access, const PZString& path, PZUbyteArray& values) { return access->ReadData(path, &values); }

} // namespace

// =============================================================================================
// PZFxBlockDB

PZFxBlockDB::PZFxBlockDB()
{
    SetClassName("PZFxBlockDB");
}

PZFxBlockDB::~PZFxBlockDB()
{
    RemoveAll();
}

const std::vector<PZFxBlock*>& PZFxBlockDB::Ordered(int type) const
{
    const TypeList& list = m_types[type];
    if (list.stale)
    {
        list.ordered.clear();
        list.ordered.reserve(list.byID.size());
        for (const auto& [id, block] : list.byID)
            list.ordered.push_back(block);
        list.stale = false;
    }
    return list.ordered;
}

bool PZFxBlockDB::AddBlock(PZFxBlock* block, bool* replaced)
{
    if (replaced)
        *replaced = false;
    if (!block || !ValidType(block->GetType()))
        return false;
    TypeList& list = m_types[block->GetType()];
    block->AddRef();
    const int id = block->GetID();
    try
    {
        const auto [at, inserted] = list.byID.emplace(id, block);
        if (!inserted)
        {
            PZFxBlock* old = at->second;
            at->second = block;
            if (replaced)
                *replaced = true;
            if (old != block)
                old->Release();
            else
                block->Release();
            list.stale = true;
        }
        else if (!list.stale && (list.ordered.empty() || list.ordered.back()->GetID() < id))
            list.ordered.push_back(block);   // IDs in rising order: the list stays current
        else
            list.stale = true;
    }
    catch (const std::bad_alloc&)
    {
        list.byID.erase(id);
        list.stale = true;
        block->Release();
        PZArrayAllocError("PZFxBlockDB", "AddBlock", __FILE_NAME__, __LINE__);
        return false;
    }
    return true;
}

int PZFxBlockDB::GetNumBlocks(int type) const
{
    return ValidType(type) ? int(m_types[type].byID.size()) : 0;
}

PZFxBlock* PZFxBlockDB::GetBlock(int type, int position) const
{
    if (!ValidType(type) || position < 0 || position >= GetNumBlocks(type))
        return nullptr;
    return Ordered(type)[size_t(position)];
}

PZFxBlock* PZFxBlockDB::GetBlockByID(int type, int id) const
{
    if (!ValidType(type))
        return nullptr;
    const auto at = m_types[type].byID.find(id);
    return at == m_types[type].byID.end() ? nullptr : at->second;
}

int PZFxBlockDB::FindBlockIndex(int type, int id) const
{
    if (!ValidType(type) || id < 0 || m_types[type].byID.empty())
        return -1;
    const std::vector<PZFxBlock*>& blocks = Ordered(type);
    const int count = int(blocks.size());
    // IDs numbered densely from 0 or 1 are found directly.
    if (id < count && blocks[size_t(id)]->GetID() == id)
        return id;
    if (id > 0 && id <= count && blocks[size_t(id - 1)]->GetID() == id)
        return id - 1;
    const auto at = std::lower_bound(blocks.begin(), blocks.end(), id,
                                     [](const PZFxBlock* block, int value) { return block->GetID() < value; });
    return at != blocks.end() && (*at)->GetID() == id ? int(at - blocks.begin()) : -1;
}

int PZFxBlockDB::FindInsertPosition(int type, int id) const
{
    if (!ValidType(type))
        return -1;
    const std::map<int, PZFxBlock*>& byID = m_types[type].byID;
    if (byID.count(id))
        return -1;
    // The number of smaller IDs; linear in the map only for inserts in the middle.
    const auto at = byID.lower_bound(id);
    if (at == byID.end())
        return int(byID.size());
    if (at == byID.begin())
        return 0;
    const std::vector<PZFxBlock*>& blocks = Ordered(type);
    return int(std::lower_bound(blocks.begin(), blocks.end(), id,
                                [](const PZFxBlock* block, int value) { return block->GetID() < value; }) -
               blocks.begin());
}

int PZFxBlockDB::GetTotalNumBlocks() const
{
    int total = 0;
    for (int type = 0; type < PZFX_NUM_BLOCK_TYPES; ++type)
        total += GetNumBlocks(type);
    return total;
}

PZFxBlock* PZFxBlockDB::GetBlockAt(int position) const
{
    if (position < 0)
        return nullptr;
    for (int type = 0; type < PZFX_NUM_BLOCK_TYPES; ++type)
    {
        const int count = GetNumBlocks(type);
        if (position < count)
            return GetBlock(type, position);
        position -= count;
    }
    return nullptr;
}

int PZFxBlockDB::GetNextFreeID(int type) const
{
    if (!ValidType(type) || m_types[type].byID.empty())
        return 0;
    const int last = m_types[type].byID.rbegin()->first;
    return last == INT_MAX ? INT_MAX : last + 1;
}

void PZFxBlockDB::RemoveAll()
{
    for (TypeList& list : m_types)
    {
        std::map<int, PZFxBlock*> blocks;
        blocks.swap(list.byID);
        list.ordered.clear();
        list.stale = false;
        for (const auto& [id, block] : blocks)
            block->Release();
    }
}

// =============================================================================================
// PZFxDatabase: folder, description and table of contents

PZFxDatabase::PZFxDatabase(PZFxAccess* access) : PZErrorBase(true), m_access(access)
{
    SetClassName("PZFxDatabase");
}

PZFxDatabase::~PZFxDatabase()
{
    delete m_toc;
    delete m_tocDocument;
}

PZString PZFxDatabase::EntryPath(const PZString& fileName) const
{
    return m_folder.IsEmpty() ? fileName : m_folder + "\\" + fileName;
}

bool PZFxDatabase::Create(const PZString& name, int id, const PZString& sourceName)
{
    if (!m_access)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Database without an archive");
    if (id < 0)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "Invalid Database ID %d specified", id);
    PZFxDatabaseEntry entry;
    if (m_access->GetDatabaseByID(id, &entry))
        return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA, "Database with ID=%d already exists", id);
    m_access->ClearError();
    m_name = name;
    m_sourceName = sourceName;
    m_id = id;
    m_folder = PZString::FromFormat("Database%.3d", id);
    PZFxXmlDocument document(true);
    PZXmlElement* root = document.CreateRootElement("Database", id, PZString(PZ_PZFX_XML_NAMESPACE));
    if (!root)
        return SetAllocationError(PZ_LOCATION);
    root->SetAttributeString("Name", m_name);
    root->SetAttributeString("Folder", m_folder);
    root->SetAttributeString("SourceName", m_sourceName);
    if (!m_access->AddDatabase(&document, false))
        return SetErrorFrom(PZ_LOCATION, m_access, "%s", "");
    return CreateTOC();
}

bool PZFxDatabase::CreateTOC()
{
    delete m_tocDocument;
    m_tocDocument = new (std::nothrow) PZFxXmlDocument(true);
    if (!m_tocDocument)
        return SetAllocationError(PZ_LOCATION);
    PZXmlElement* root = m_tocDocument->CreateRootElement("DatabaseTOC", -1, PZString(PZ_PZFX_XML_NAMESPACE));
    if (!root)
        return SetAllocationError(PZ_LOCATION);
    root->SetAttributeInt("DatabaseID", m_id);
    return true;
}

bool PZFxDatabase::AddTOCEntry(const char* typeName, int id, const PZString& fileName)
{
    PZXmlElement* root = m_tocDocument ? m_tocDocument->GetRootElement(PZString("DatabaseTOC")) : nullptr;
    if (!root)
        return true;
    PZXmlElement* entry = root->AddElement(typeName);
    if (!entry)
        return SetAllocationError(PZ_LOCATION);
    entry->SetAttributeInt("ID", id);
    entry->SetAttributeString("File", fileName);
    return true;
}

bool PZFxDatabase::WriteXml(const PZString& fileName, PZFxXmlDocument& document, bool overwrite)
{
    if (!m_access)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Database without an archive");
    if (!m_access->WriteXmlFile(EntryPath(fileName), &document, overwrite))
        return SetErrorFrom(PZ_LOCATION, m_access, "%s", "");
    return true;
}

bool PZFxDatabase::WriteBlock(const PZString& typeName, int blockID, const PZString& fileName,
                              PZFxXmlDocument& document, bool overwrite)
{
    if (!WriteXml(fileName, document, overwrite))
        return SetErrorFrom(PZ_LOCATION, this, "Error writing block xml file (type '%s' ID %d)", ~typeName, blockID);
    return AddTOCEntry(~typeName, blockID, fileName);
}

bool PZFxDatabase::WriteTOC()
{
    if (!m_tocDocument)
        return false;
    if (!WriteXml(PZString(kTOCName), *m_tocDocument, true))
        return SetErrorFrom(PZ_LOCATION, this, PZ_ERROR_FILE_WRITE, "Cannot write Database TOC to archive");
    return true;
}

int PZFxDatabase::GetNextFreeBlockID(int type) const
{
    return m_toc ? std::max(m_toc->GetNextFreeID(type), 1) : 1;
}

bool PZFxDatabase::ReadBlockXml(const PZString& fileName, PZFxXmlDocument& document)
{
    if (!m_access)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Database without an archive");
    if (!m_access->ReadXmlFile(EntryPath(fileName), &document))
        return SetErrorFrom(PZ_LOCATION, m_access, "%s", "");
    return true;
}

bool PZFxDatabase::Parse(const PZString& path, PZProgress* progress)
{
    PZProgress::ReportMessage(progress, PZString("Parsing PZFx file..."));
    if (!m_access)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Database without an archive");
    PZFxXmlDocument document(false);
    if (!m_access->ReadXmlFile(path, &document))
        return SetErrorFrom(PZ_LOCATION, m_access, "Database Xml file not found");
    const PZXmlElement* root = document.GetRootElement(PZString("Database"));
    if (!root)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_TOC, "Illegal root element in database.xml file");
    m_id = ReadInt(root, "ID");
    m_name = root->GetAttributeString("Name", PZString(""));
    m_folder = root->GetAttributeString("Folder", PZString(""));
    m_sourceName = root->GetAttributeString("SourceName", PZString(""));
    if (m_id < 0)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Invalid Database ID %d specified", m_id);
    if (m_folder.IsBlank())
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Invalid Database Folder, is blank");
    delete m_toc;
    m_toc = new (std::nothrow) PZFxBlockDB;
    if (!m_toc)
        return SetAllocationError(PZ_LOCATION);
    if (!CreateTOC())
        return false;
    const PZString tocPath = EntryPath(PZString(kTOCName));
    if (m_access->FindFile(tocPath) >= 0)
        return ParseTOC(tocPath);
    m_access->ClearError();
    return ParseArchive();
}

bool PZFxDatabase::AddParsedBlock(int type, int id, const PZString& fileName, bool scanned, bool listInTOC)
{
    const char* typeName = PZFxBlockTypeName(type);
    PZFxBlock* block = PZFxCreateBlock(type, this, id);
    if (!block)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_TOC, "Error create block (type '%s', ID %d)", typeName, id);
    block->AddRef();   // held here until the table of contents has it
    block->SetFileName(fileName);
    bool ok = block->ReadMetaData();
    if (!ok)
    {
        if (scanned)
            SetErrorFrom(PZ_LOCATION, block, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
                         "Error reading block meta data (type '%s', ID %d)", typeName, id);
        else
            SetErrorFrom(PZ_LOCATION, block, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Error reading block meta data");
    }
    else if (!(ok = m_toc->AddBlock(block)))
        SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_TOC, "Error adding block (type '%s', ID %d)", typeName, id);
    block->Release();
    return ok && (!listInTOC || AddTOCEntry(typeName, id, fileName));
}

bool PZFxDatabase::ParseTOC(const PZString& path)
{
    if (!m_toc && !(m_toc = new (std::nothrow) PZFxBlockDB))
        return SetAllocationError(PZ_LOCATION);
    // The parsed document becomes the table of contents a later WriteTOC writes, holding the
    // parsed entries (up to a failing one) and then those of the blocks written afterwards.
    std::unique_ptr<PZFxXmlDocument> document(new (std::nothrow) PZFxXmlDocument(false));
    if (!document)
        return SetAllocationError(PZ_LOCATION);
    if (!m_access->ReadXmlFile(path, document.get()))
        return SetErrorFrom(PZ_LOCATION, m_access, "Cannot find database TOC file");
    PZXmlElement* root = document->GetRootElement(PZString("DatabaseTOC"));
    if (!root)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_TOC, "Illegal root element in database TOC file");
    if (ReadInt(root, "DatabaseID") != m_id)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_TOC, "Illegal database ID in TOC file");
    TiXmlNode* first = document->FirstChild();
    if (first && !first->ToDeclaration())
        document->InsertBeforeChild(first, TiXmlDeclaration("1.0", "UTF-8", "yes"));
    bool ok = true;
    PZXmlElement* entry = root->FirstChildElement();
    for (; entry && ok; entry = ok ? entry->NextSiblingElement() : entry)
    {
        const int id = ReadInt(entry, "ID");
        const PZString file = entry->GetAttributeString("File", PZString(""));
        const int type = PZFxBlockTypeFromName(PZString(entry->Value()));
        if (file.IsBlank())
            ok = SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_TOC, "No filename specified for block");
        else if (id < 0)
            ok = SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_TOC, "Invalid ID %d specified for block", id);
        else if (type == PZFX_BLOCK_NONE)
            ok = SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_TOC, "Invalid block type '%s' specified", entry->Value());
        else
            ok = AddParsedBlock(type, id, file, false, false);
    }
    // Entries from the failing one on were not taken.
    while (entry)
    {
        PZXmlElement* next = entry->NextSiblingElement();
        root->RemoveChild(entry);
        entry = next;
    }
    delete m_tocDocument;
    m_tocDocument = document.release();
    return ok;
}

bool PZFxDatabase::ParseArchive()
{
    if (!m_toc && !(m_toc = new (std::nothrow) PZFxBlockDB))
        return SetAllocationError(PZ_LOCATION);
    // The folder without a closing separator: its own entries at every depth, and none of a
    // folder whose name merely starts the same (Database100 and Database1000).
    PZStringArray names;
    if (!m_access->FindFiles(m_folder, true, &names))
        return SetErrorFrom(PZ_LOCATION, m_access, "%s", "");
    for (int i = 0; i < names.GetCount(); ++i)
    {
        const PZString& path = names[i];
        const PZString lower = Lower(path);
        if (!EndsWith(lower, ".xml"))
            continue;
        const int slash = lower.Find('\\', 0, false);
        const PZString leaf = slash >= 0 ? lower.Mid(slash + 1) : lower;
        if (leaf == "database.xml" || leaf == "database-toc.xml")
            continue;
        PZFxXmlDocument document(false);
        if (!m_access->ReadXmlFile(path, &document))
            return SetErrorFrom(PZ_LOCATION, m_access, "%s", "");
        const PZXmlElement* root = document.GetRootElement();
        const int type = root ? PZFxBlockTypeFromName(PZString(root->Value())) : PZFX_BLOCK_NONE;
        if (type == PZFX_BLOCK_NONE)
            continue;
        const int id = ReadInt(root, "ID");
        if (id < 0)
            return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_TOC, "Invalid ID specified for block (type '%s', ID %d)",
                            PZFxBlockTypeName(type), id);
        const int first = path.Find('\\');
        if (!AddParsedBlock(type, id, path.Mid(first + 1), true, true))
            return false;
    }
    return true;
}

int PZFxDatabase::GetNumBlocks(int type) const
{
    return m_toc ? m_toc->GetNumBlocks(type) : 0;
}

PZFxBlock* PZFxDatabase::GetBlock(int type, int position) const
{
    return m_toc ? m_toc->GetBlock(type, position) : nullptr;
}

PZFxBlock* PZFxDatabase::GetBlockByID(int type, int id) const
{
    return m_toc ? m_toc->GetBlockByID(type, id) : nullptr;
}

int PZFxDatabase::GetBlockIndex(int type, int id) const
{
    return m_toc ? m_toc->FindBlockIndex(type, id) : -1;
}

PZFxBlock* PZFxDatabase::FindResultBlock(int resultType, int resultID, int sectionID) const
{
    for (int i = 0; i < GetNumBlocks(PZFX_BLOCK_RESULTS); ++i)
    {
        auto* block = dynamic_cast<PZFxResultBlock*>(GetBlock(PZFX_BLOCK_RESULTS, i));
        if (block && block->GetResultType() == resultType && block->GetResultAndSectionID() == PZIntPair(resultID, sectionID))
            return block;
    }
    return nullptr;
}

PZFxBlock* PZFxDatabase::FindTransformationResultsBlock(int resultID) const
{
    for (int i = 0; i < GetNumBlocks(PZFX_BLOCK_TRANSFORMATION_RESULTS); ++i)
    {
        auto* block = dynamic_cast<PZFxTransformationResultsBlock*>(GetBlock(PZFX_BLOCK_TRANSFORMATION_RESULTS, i));
        if (block && block->GetResultID() == resultID)
            return block;
    }
    return nullptr;
}

// =============================================================================================
// Data files

PZString PZFxDatabase::GetDataFileName(const PZString& baseName) const
{
    return baseName + (m_asciiDataFiles ? ".txt" : ".dat");
}

bool PZFxDatabase::AddFile(PZXmlElement* parent, const PZString& baseName, int count, const PZString& idsBaseName)
{
    PZXmlElement* file = AddFileElement(parent, "File", baseName, count);
    if (file && !idsBaseName.IsBlank())
        file->SetAttributeString("IDs", GetDataFileName(idsBaseName));
    return file != nullptr;
}

bool PZFxDatabase::GetFile(const PZXmlElement* parent, PZString& fileName, int* count, PZString* idsFileName)
{
    const bool named = GetFileInfo(parent, "File", fileName, count);
    if (idsFileName)
    {
        const PZXmlElement* file = parent ? parent->FirstChildElement("File") : nullptr;
        *idsFileName = file ? file->GetAttributeString("IDs", PZString("")) : PZString("");
    }
    return named;
}

PZXmlElement* PZFxDatabase::AddFileElement(PZXmlElement* parent, const char* elementName, const PZString& baseName,
                                           int count)
{
    if (!parent)
    {
        SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "No parent element for the data file");
        return nullptr;
    }
    PZXmlElement* file = parent->AddElement(elementName);
    if (!file)
    {
        SetAllocationError(PZ_LOCATION);
        return nullptr;
    }
    file->SetAttributeString("Filename", GetDataFileName(baseName));
    file->SetAttributeInt("NumItems", count);
    return file;
}

bool PZFxDatabase::AddFileInfo(PZXmlElement* parent, const char* elementName, const PZString& baseName, int count)
{
    return AddFileElement(parent, elementName, baseName, count) != nullptr;
}

bool PZFxDatabase::GetFileInfo(const PZXmlElement* parent, const char* elementName, PZString& fileName, int* count)
{
    const PZXmlElement* file = parent ? parent->FirstChildElement(elementName) : nullptr;
    if (!file)
        return false;
    fileName = file->GetAttributeString("Filename", PZString(""));
    if (count)
        *count = ReadInt(file, "NumItems");
    return !fileName.IsBlank();
}

template <class Array, class Format>
bool PZFxDatabase::WriteDataFile(const PZString& baseName, const Array& values, const char* kind,
                                 const char* binaryMessage, const char* textMessage, Format format)
{
    if (!m_access)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Database without an archive");
    const PZString path = EntryPath(GetDataFileName(baseName));
    if (!m_asciiDataFiles)
    {
        if (!WriteTyped(m_access, path, values))
            return SetErrorFrom(PZ_LOCATION, m_access, "%s", binaryMessage);
        return true;
    }
    if (!m_access->OpenNewFile(path))
        return SetErrorFrom(PZ_LOCATION, m_access, "Could not open new file for ASCII %s data.", kind);
    // Lines are gathered into pieces of about 64 kB; one item never takes more than 64 bytes.
    constexpr size_t kPiece = 65536;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kPiece + 64]);
    if (!buffer)
    {
        m_access->CloseNewFile();
        return SetAllocationError(PZ_LOCATION);
    }
    char* out = buffer.get();
    PZString piece;
    const auto flush = [&]() {
        piece.Assign(buffer.get(), int(out - buffer.get()));
        out = buffer.get();
        return m_access->WriteNewFile(piece);
    };
    for (int i = 0; i < values.GetCount(); ++i)
    {
        out = format(i, out);
        if (size_t(out - buffer.get()) >= kPiece && !flush())
            return SetErrorFrom(PZ_LOCATION, m_access, "%s", textMessage);
    }
    if (out != buffer.get() && !flush())
        return SetErrorFrom(PZ_LOCATION, m_access, "%s", textMessage);
    if (!m_access->CloseNewFile())
        return SetErrorFrom(PZ_LOCATION, m_access, "%s", "");
    return true;
}

bool PZFxDatabase::WriteDataInt(const PZString& baseName, const PZIntArray& values, int itemsPerLine, int offset)
{
    if (itemsPerLine > 20 || itemsPerLine < 0)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "Max number of items per line is 20, %d were requested",
                        itemsPerLine);
    const int* data = values.GetData();
    // Sums wrap as the stored 32-bit values do, never overflowing a signed int.
    const auto shifted = [&](int i) { return int(uint32_t(data[i]) + uint32_t(offset)); };
    if (offset != 0 && !m_asciiDataFiles && values.GetCount() > 0)
        return WriteShiftedInts(baseName, values, offset);
    // Whole lines of itemsPerLine values ("%d " each), then the rest one per line.
    const int perLine = std::max(itemsPerLine, 1);
    const int inLines = perLine > 1 ? values.GetCount() / perLine * perLine : 0;
    return WriteDataFile(baseName, values, "int", "Could not write new file for binary int data.",
                         "Could not write new file for ASCII int data.", [&](int i, char* out) {
                             out = WriteInt(out, shifted(i));
                             if (i < inLines)
                             {
                                 *out++ = ' ';
                                 if ((i + 1) % perLine == 0)
                                     *out++ = '\n';
                             }
                             else
                                 *out++ = '\n';
                             return out;
                         });
}

bool PZFxDatabase::WriteShiftedInts(const PZString& baseName, const PZIntArray& values, int offset)
{
    if (!m_access)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Database without an archive");
    const PZString path = EntryPath(GetDataFileName(baseName));
    if (!m_access->OpenNewFile(path))
        return SetErrorFrom(PZ_LOCATION, m_access, "%s", "Could not write new file for binary int data.");
    // The bytes the typed entry would hold, little-endian, a piece at a time.
    constexpr int kPieceItems = 16384;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[4 * kPieceItems]);
    if (!buffer)
    {
        m_access->CloseNewFile();
        return SetAllocationError(PZ_LOCATION);
    }
    uint8_t* piece = buffer.get();
    const int* data = values.GetData();
    for (int first = 0; first < values.GetCount(); first += kPieceItems)
    {
        const int n = std::min(kPieceItems, values.GetCount() - first);
        for (int i = 0; i < n; ++i)
        {
            const uint32_t v = uint32_t(data[first + i]) + uint32_t(offset);
            piece[4 * i] = uint8_t(v);
            piece[4 * i + 1] = uint8_t(v >> 8);
            piece[4 * i + 2] = uint8_t(v >> 16);
            piece[4 * i + 3] = uint8_t(v >> 24);
        }
        if (!m_access->WriteNewFile(piece, 4 * size_t(n)))
            return SetErrorFrom(PZ_LOCATION, m_access, "%s", "Could not write new file for binary int data.");
    }
    if (!m_access->CloseNewFile())
        return SetErrorFrom(PZ_LOCATION, m_access, "%s", "Could not write new file for binary int data.");
    return true;
}

bool PZFxDatabase::WriteDataFloat(const PZString& baseName, const PZFloatArray& values)
{
    const float* data = values.GetData();
    return WriteDataFile(baseName, values, "float", "Error writing binary float data", "Error writing ASCII float value",
                         [&](int i, char* out) {
                             if (data[i] > kUndefinedLimit)
                                 return static_cast<char*>(std::memcpy(out, "UNDEF\n", 6)) + 6;
                             out = WriteFloat(out, data[i]);
                             *out++ = '\n';
                             return out;
                         });
}

bool PZFxDatabase::WriteDataVector(const PZString& baseName, const PZVectorArray& values)
{
    const PZVector* data = values.GetData();
    return WriteDataFile(baseName, values, "vector", "Error writing binary vector data",
                         "Error writing ASCII vector value", [&](int i, char* out) {
                             const PZVector& v = data[i];
                             if (v.x > kUndefinedLimit || v.y > kUndefinedLimit || v.z > kUndefinedLimit)
                                 return static_cast<char*>(std::memcpy(out, "UNDEF\n", 6)) + 6;
                             out = WriteFloat(out, v.x);
                             *out++ = ' ';
                             out = WriteFloat(out, v.y);
                             *out++ = ' ';
                             out = WriteFloat(out, v.z);
                             *out++ = '\n';
                             return out;
                         });
}

bool PZFxDatabase::WriteData(const PZString& baseName, const PZUbyteArray& values)
{
    const PZubyte* data = values.GetData();
    return WriteDataFile(baseName, values, "unsigned byte", "Error writing binary unsigned byte data",
                         "Error writing ASCII unsigned byte value", [&](int i, char* out) {
                             out = WriteInt(out, data[i]);
                             *out++ = '\n';
                             return out;
                         });
}

bool PZFxDatabase::CheckCount(const PZString& path, int expected, int found)
{
    if (expected == found)
        return true;
    return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
                    "Number of specified items (%d) does not match number of items (%d) in '%s'", expected, found, ~path);
}

template <class Array, class LineParser>
bool PZFxDatabase::ReadDataFile(const PZString& fileName, Array& values, int expectedCount, const char* kind,
                                LineParser parse)
{
    if (!m_access)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Database without an archive");
    const PZString path = EntryPath(fileName);
    if (expectedCount < 0)
        return CheckCount(path, expectedCount, 0);
    values.Free();
    // The entry's declared size tells, before it is inflated, whether it can hold the block's
    // items: a mismatch is refused at once, in memory of the order of what the block expects.
    const int64_t declared = m_access->GetEntrySize(path);
    if (!IsTextFile(fileName))
    {
        const int64_t items = declared / int64_t(sizeof(typename Array::ValueType));
        if (declared >= 0 && items != expectedCount)
            return CheckCount(path, expectedCount, int(std::min<int64_t>(items, INT_MAX)));
        if (!ReadTyped(m_access, path, values))
            return SetErrorFrom(PZ_LOCATION, m_access, "Could not read binary %s data", kind);
        return CheckCount(path, expectedCount, values.GetCount());
    }
    if (declared > (int64_t(expectedCount) + 1) * kWidestTextItem)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
                        "Number of specified items (%d) does not match number of items (more than %lld) in '%s'",
                        expectedCount, static_cast<long long>(declared / kWidestTextItem), ~path);
    m_access->ClearError();
    int size = 0;
    PZubyte* raw = m_access->ReadDataRaw(path, &size);
    if (!raw && m_access->HasError())
        return SetErrorFrom(PZ_LOCATION, m_access, "Could not read ASCII %s data", kind);
    // The entry is parsed in place: each line end becomes the end of its text.
    char* text = raw ? static_cast<char*>(std::realloc(raw, size_t(size) + 1)) : nullptr;
    if (raw && !text)
    {
        std::free(raw);
        return SetAllocationError(PZ_LOCATION);
    }
    std::unique_ptr<char, decltype(&std::free)> owner(text, &std::free);
    // The count from the block XML reserves no more than the text can hold (two bytes an item).
    const int room = std::min(expectedCount, size / 2);
    if (room > 0 && !values.AllocLarge(room, false))
        return SetAllocationError(PZ_LOCATION);
    char* p = text;
    char* const end = text + size;
    int line = 0;
    while (p < end)
    {
        char* lineEnd = static_cast<char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!lineEnd)
            lineEnd = end;
        *lineEnd = 0;
        ++line;
        if (!parse(p, line, path, values))
            return false;
        p = lineEnd + 1;
    }
    return CheckCount(path, expectedCount, values.GetCount());
}

bool PZFxDatabase::ReadDataInt(const PZString& fileName, PZIntArray& values, int expectedCount)
{
    return ReadDataFile(fileName, values, expectedCount, "int",
                        [&](const char* line, int number, const PZString& path, PZIntArray& out) {
                            PZFLineScanner scanner(line);
                            int read = 0, value = 0;
                            PZFLineScanner::Status status = PZFLineScanner::kOk;
                            while (read < 20 && (status = scanner.ReadInt(value)) == PZFLineScanner::kOk)
                            {
                                if (!out.AddGrow(value))
                                    return SetAllocationError(PZ_LOCATION);
                                ++read;
                            }
                            if (read == 0 || status == PZFLineScanner::kInvalid)
                                return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA,
                                                "Could not read integer values '%s' from file '%s' (line %d)",
                                                ~LineStart(line, 45), ~path, number);
                            return true;
                        });
}

bool PZFxDatabase::ReadDataFloat(const PZString& fileName, PZFloatArray& values, int expectedCount)
{
    return ReadDataFile(fileName, values, expectedCount, "float",
                        [&](const char* line, int number, const PZString& path, PZFloatArray& out) {
                            float value = FLT_MAX;
                            PZFLineScanner scanner(line);
                            if (line[0] != 'U' && scanner.ReadFloat(value) != PZFLineScanner::kOk)
                                return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA,
                                                "Could not read float value '%s' from file '%s' (line %d)",
                                                ~LineStart(line, 15), ~path, number);
                            return out.AddGrow(value) || SetAllocationError(PZ_LOCATION);
                        });
}

bool PZFxDatabase::ReadDataVector(const PZString& fileName, PZVectorArray& values, int expectedCount)
{
    return ReadDataFile(fileName, values, expectedCount, "vector",
                        [&](const char* line, int number, const PZString& path, PZVectorArray& out) {
                            PZVector v(FLT_MAX, FLT_MAX, FLT_MAX);
                            PZFLineScanner scanner(line);
                            if (line[0] != 'U' &&
                                (scanner.ReadFloat(v.x) != PZFLineScanner::kOk ||
                                 scanner.ReadFloat(v.y) != PZFLineScanner::kOk ||
                                 scanner.ReadFloat(v.z) != PZFLineScanner::kOk))
                                return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA,
                                                "Could not read vector value '%s' from file '%s' (line %d)",
                                                ~LineStart(line, 45), ~path, number);
                            // One undefined component makes the whole vector undefined.
                            if (v.x == FLT_MAX || v.y == FLT_MAX || v.z == FLT_MAX)
                                v.Set(FLT_MAX, FLT_MAX, FLT_MAX);
                            return out.AddGrow(v) || SetAllocationError(PZ_LOCATION);
                        });
}

bool PZFxDatabase::ReadData(const PZString& fileName, PZUbyteArray& values, int expectedCount)
{
    return ReadDataFile(fileName, values, expectedCount, "unsigned byte",
                        [&](const char* line, int number, const PZString& path, PZUbyteArray& out) {
                            PZFLineScanner scanner(line);
                            int value = 0;
                            if (scanner.ReadInt(value) != PZFLineScanner::kOk)
                                return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA,
                                                "Could not read unsigned byte value '%s' from file '%s' (line %d)",
                                                ~LineStart(line, 4), ~path, number);
                            if (value < 0 || value > 255)
                                return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA,
                                                "Found value %d (index %d) outside unsigned byte range.", value,
                                                out.GetCount());
                            return out.AddGrow(PZubyte(value)) || SetAllocationError(PZ_LOCATION);
                        });
}
