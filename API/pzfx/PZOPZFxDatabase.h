// One database folder of a PZFx archive ("Database%.3d" of its ID): PZFxDatabase writes its
// description "Database.xml", its blocks and its table of contents "Database-TOC.xml", and on
// reading parses them (or, without a table of contents, scans the folder) into PZFxBlockDB, one
// not-yet-loaded block object per listed block. It also reads and writes the blocks' data files:
// ".dat" entries hold the raw little-endian items, ".txt" entries text lines ("%d ", "%g",
// "%g %g %g", "UNDEF" for undefined floats), told apart by the extension of the recorded name.
//
// Everything read is untrusted. Block file names only name entries inside the archive. An item
// count from a block XML never sizes anything: a binary file must hold exactly that many items,
// an ASCII read reserves at most what the entry's bytes can hold. ASCII numbers follow the PZF
// reader: an integer beyond 32 bits, NaN and -inf are errors, a float beyond the float range
// reads as undefined; errors name the entry, the line and its start.
// Cost: the table of contents keeps each type's blocks in an ID-ordered map (n log n for any
// order of IDs, repeated ones replacing); positions are answered from an ordered list rebuilt
// after changes. A folder scan lists the archive once. ASCII data files are read from one copy
// of the entry (parsed in place) and written in pieces of about 64 kB.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/pzfx/PZOPZFxBlocks.h"

#include <map>
#include <vector>

class PZFxAccess;
class PZFxXmlDocument;
class PZProgress;
class PZXmlElement;

class PZFxBlockDB : public PZObject
{
public:
    PZFxBlockDB();
    ~PZFxBlockDB() override;
    PZFxBlockDB(const PZFxBlockDB&) = delete;
    PZFxBlockDB& operator=(const PZFxBlockDB&) = delete;

    // Takes a reference; a block of the same type and ID is released and replaced (replaced set).
    bool AddBlock(PZFxBlock* block, bool* replaced = nullptr);
    int GetNumBlocks(int type) const;
    PZFxBlock* GetBlock(int type, int position) const;
    PZFxBlock* GetBlockByID(int type, int id) const;
    int FindBlockIndex(int type, int id) const;
    // The position that keeps the type's blocks ascending; -1 when the ID is present.
    int FindInsertPosition(int type, int id) const;
    int GetTotalNumBlocks() const;
    // Counted over all types in type order.
    PZFxBlock* GetBlockAt(int position) const;
    // One more than the largest ID of the type; 0 for an empty type.
    int GetNextFreeID(int type) const;
    void RemoveAll();

private:
    struct TypeList
    {
        std::map<int, PZFxBlock*> byID;
        mutable std::vector<PZFxBlock*> ordered;   // byID in order; rebuilt when stale
        mutable bool stale = false;
    };
    const std::vector<PZFxBlock*>& Ordered(int type) const;
    static bool ValidType(int type) { return type >= 0 && type < PZFX_NUM_BLOCK_TYPES; }

    TypeList m_types[PZFX_NUM_BLOCK_TYPES];
};

class PZFxDatabase : public PZObject, public PZErrorBase
{
public:
    explicit PZFxDatabase(PZFxAccess* access);
    ~PZFxDatabase() override;
    PZFxDatabase(const PZFxDatabase&) = delete;
    PZFxDatabase& operator=(const PZFxDatabase&) = delete;

    PZFxAccess* GetAccess() const { return m_access; }
    int GetID() const { return m_id; }
    PZString GetName() const { return m_name; }
    PZString GetFolder() const { return m_folder; }
    PZString GetSourceName() const { return m_sourceName; }

    // --- writing ---
    void SetASCIIDataFiles(bool ascii) { m_asciiDataFiles = ascii; }
    bool GetASCIIDataFiles() const { return m_asciiDataFiles; }
    // The folder, its "Database.xml" and its listing in the main document; an empty table of
    // contents document.
    bool Create(const PZString& name, int id, const PZString& sourceName);
    bool CreateTOC();
    // Writes the block XML (folder-relative name) and appends its table-of-contents entry.
    bool WriteBlock(const PZString& typeName, int blockID, const PZString& fileName, PZFxXmlDocument& document,
                    bool overwrite);
    bool WriteXml(const PZString& fileName, PZFxXmlDocument& document, bool overwrite);
    // False without a table-of-contents document (no error).
    bool WriteTOC();
    // One more than the type's largest ID, at least 1.
    int GetNextFreeBlockID(int type) const;

    // --- reading ---
    bool Parse(const PZString& path, PZProgress* progress = nullptr);
    bool ParseTOC(const PZString& path);
    bool ParseArchive();
    bool ReadBlockXml(const PZString& fileName, PZFxXmlDocument& document);
    int GetNumBlocks(int type) const;
    PZFxBlock* GetBlock(int type, int position) const;
    PZFxBlock* GetBlockByID(int type, int id) const;
    int GetBlockIndex(int type, int id) const;
    PZFxBlock* GetGeometryBlock() const { return GetBlock(PZFX_BLOCK_GEOMETRY, 0); }
    PZFxBlock* GetStateInfoBlock() const { return GetBlock(PZFX_BLOCK_STATE_INFO, 0); }
    // The first result block in ID order with that result type, result ID and section ID, and
    // the first transformation results block with that result ID: both from what opening the
    // database read of them (no data is loaded); null when none.
    PZFxBlock* FindResultBlock(int resultType, int resultID, int sectionID) const;
    PZFxBlock* FindTransformationResultsBlock(int resultID) const;
    // The table of contents (null before Parse); owned by the database.
    PZFxBlockDB* GetBlockDB() const { return m_toc; }

    // --- data files ---
    // Base name + ".txt" (ASCII) or ".dat".
    PZString GetDataFileName(const PZString& baseName) const;
    // itemsPerLine 0-20: ASCII lines of that many "%d " values, the rest one per line. Offset is
    // added to every value as it is written (node indices stored 1-based), without a shifted
    // copy of the array: such a binary file is written in pieces of 64 kB.
    bool WriteDataInt(const PZString& baseName, const PZIntArray& values, int itemsPerLine, int offset = 0);
    bool WriteDataFloat(const PZString& baseName, const PZFloatArray& values);
    bool WriteDataVector(const PZString& baseName, const PZVectorArray& values);
    bool WriteData(const PZString& baseName, const PZUbyteArray& values);
    // Fill the array from the file (ASCII when its extension is ".txt" in any case); the count
    // read must equal the expected count (1251 otherwise).
    bool ReadDataInt(const PZString& fileName, PZIntArray& values, int expectedCount);
    bool ReadDataFloat(const PZString& fileName, PZFloatArray& values, int expectedCount);
    bool ReadDataVector(const PZString& fileName, PZVectorArray& values, int expectedCount);
    bool ReadData(const PZString& fileName, PZUbyteArray& values, int expectedCount);
    // The "File" element: "Filename", "NumItems" and, when idsBaseName is not blank, "IDs".
    bool AddFile(PZXmlElement* parent, const PZString& baseName, int count,
                 const PZString& idsBaseName = PZString());
    // The first "File" child; true when it names a file. count -1 when "NumItems" is missing.
    bool GetFile(const PZXmlElement* parent, PZString& fileName, int* count = nullptr, PZString* idsFileName = nullptr);
    bool AddFileInfo(PZXmlElement* parent, const char* elementName, const PZString& baseName, int count);
    bool GetFileInfo(const PZXmlElement* parent, const char* elementName, PZString& fileName, int* count = nullptr);

private:
    bool AddTOCEntry(const char* typeName, int id, const PZString& fileName);
    // The entry path of a folder-relative name.
    PZString EntryPath(const PZString& fileName) const;
    // A new block of the type (error when the type has no class), described, added and, when
    // asked, listed in the table-of-contents document.
    bool AddParsedBlock(int type, int id, const PZString& fileName, bool scanned, bool listInTOC);
    PZXmlElement* AddFileElement(PZXmlElement* parent, const char* elementName, const PZString& baseName, int count);
    // Binary by the typed entries, or text parsed line by line (parse(line, number, path, values)).
    template <class Array, class LineParser>
    bool ReadDataFile(const PZString& fileName, Array& values, int expectedCount, const char* kind, LineParser parse);
    // Binary by the typed entries, or text made item by item (format(index, out) -> new out).
    template <class Array, class Format>
    bool WriteDataFile(const PZString& baseName, const Array& values, const char* kind, const char* binaryMessage,
                       const char* textMessage, Format format);
    bool CheckCount(const PZString& path, int expected, int found);
    // The binary int file of values + offset, written in pieces.
    bool WriteShiftedInts(const PZString& baseName, const PZIntArray& values, int offset);

    int m_id = -1;
    PZString m_name;
    PZString m_folder;
    PZString m_sourceName;
    PZFxAccess* m_access;          // not owned
    PZFxBlockDB* m_toc = nullptr;  // owned
    PZFxXmlDocument* m_tocDocument = nullptr;   // owned
    bool m_asciiDataFiles = false;
};
