// The blocks of a PZFx database folder: typed, numbered units, each stored as one small XML
// entry (the block XML) and zero or more data files with its bulk arrays. PZFxBlock is their
// reference-counted base: ID, type code, owning database, the block XML's entry name and the
// load state, the virtual operations through which the database and its users load, write and
// release blocks, and the pieces every block shares (type table, factory, entry naming, the root
// element's creation and check, the result-type and mapping texts).
//
// The block XML is untrusted: a root named otherwise or carrying another ID than the table of
// contents gives 1251, and the factory makes objects only for the types that have a class, so
// a listed block of any other type fails the parse of its database.
// Cost: a block object is small until it is read; ReadBlock loads its data on first use.
#pragma once

#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

class PZFxDatabase;
class PZFxXmlDocument;
class PZXmlElement;

enum PZFxBlockType
{
    PZFX_BLOCK_NODES = 0,
    PZFX_BLOCK_INDEXED_FACE_SET = 1,
    PZFX_BLOCK_ELEMENTS = 2,
    PZFX_BLOCK_GEOMETRY = 3,
    PZFX_BLOCK_RESULT_VALUES = 4,
    PZFX_BLOCK_RESULTS = 5,
    PZFX_BLOCK_TEXTURE = 6,
    PZFX_BLOCK_USER = 7,
    PZFX_BLOCK_CROSS_SECTIONS = 8,
    PZFX_BLOCK_DIRECTIONS = 9,
    PZFX_BLOCK_STATE_INFO = 10,
    PZFX_BLOCK_SET = 11,
    PZFX_BLOCK_PLOT_2D = 12,
    PZFX_BLOCK_PER_ELEMENT_PROPERTIES = 13,
    PZFX_BLOCK_TRANSFORMATION_RESULT_VALUES = 14,
    PZFX_BLOCK_TRANSFORMATION_RESULTS = 15,
    PZFX_BLOCK_PRECOMPUTED_ITEM = 16,
    PZFX_BLOCK_POSITION_RESULT_VALUES = 17,
    PZFX_NUM_BLOCK_TYPES = 18,
    PZFX_BLOCK_NONE = 999999,
};

class PZFxBlock : public PZRefCountClass, public PZErrorBase
{
public:
    PZFxBlock(PZFxDatabase* database, int id);
    ~PZFxBlock() override;

    int GetID() const { return m_id; }
    int GetType() const { return m_type; }
    PZFxDatabase* GetDatabase() const { return m_database; }
    void SetFileName(const PZString& name) { m_fileName = name; }
    PZString GetFileName() const { return m_fileName; }
    bool IsLoaded() const { return m_loaded; }
    // Type name, '\', type name and the ID as at least four digits (Nodes\Nodes0001).
    PZString GetBaseName() const;
    // Writes the block into another database (the block's own stays its database afterwards).
    bool WriteBlockTo(PZFxDatabase* other);

    // Loads the block's data from its XML and data files; true at once while loaded.
    virtual bool ReadBlock() = 0;
    // Writes the data files and the block XML into the owning database.
    virtual bool WriteBlock() = 0;
    // Releases the loaded data; the block can be read again.
    virtual void FreeBlock() = 0;
    // Reads the descriptive values some blocks keep without their data. Runs once: later calls
    // answer the first call's outcome, a failure included.
    bool ReadMetaData();
    bool HasReadMetaData() const { return m_metaDataRead; }

    // --- the block XML ---
    // The root named by the type name with "xmlns" and "ID" in the empty document; null when it
    // cannot be made.
    PZXmlElement* CreateRootElement(PZFxXmlDocument& document);
    // Reads the block XML into the document; its root when named by the type and carrying the
    // block's ID, else null with the error set.
    PZXmlElement* GetRootElement(PZFxXmlDocument& document);
    // Writes the document as the block XML and lists the block in the table of contents.
    bool WriteBlockXml(PZFxXmlDocument& document);

protected:
    // The steps every block's WriteBlock and ReadBlock share. StartWrite: the root of the new
    // document (null with the error set: no database, or no memory). FinishWrite: WriteBlockXml,
    // its failure pushed as 1106. StartRead: the checked root of the block XML (null with the
    // error set; pushInvalid pushes 1256 over it), with what the block holds freed first unless
    // it keeps entries a writer added before reading (keepEntries).
    PZXmlElement* StartWrite(PZFxXmlDocument& document);
    bool FinishWrite(PZFxXmlDocument& document);
    const PZXmlElement* StartRead(PZFxXmlDocument& document, bool pushInvalid = true, bool keepEntries = false);
    // A float attribute of the block XML: a missing one gives the default, "Undefined" the
    // undefined value (FLT_MAX); a number that is not finite ("nan", "inf", "1e99") is an error
    // naming the attribute and the block's entry, false.
    bool ReadFloatAttribute(const PZXmlElement* element, const char* name, float defaultValue, float& value);

    // Appends a record to a list the block owns. A null record sets 1004 with the caller's
    // message; no memory sets the allocation error (both at the caller's location), and the
    // record stays the caller's to free.
    template <class T>
    bool AddOwnedRecord(const PZString& location, std::vector<std::unique_ptr<T>>& records, T* record,
                        const char* missingMessage)
    {
        if (!record)
            return SetError(location, PZ_ERROR_ILLEGAL_PARAMETERS, PZString(missingMessage));
        try
        {
            records.emplace_back(record);
        }
        catch (const std::bad_alloc&)
        {
            return SetAllocationError(location);
        }
        return true;
    }

    // What ReadMetaData runs (once); the base has nothing to read.
    virtual bool LoadMetaData() { return true; }

    int m_id;
    int m_type = PZFX_BLOCK_NONE;
    PZFxDatabase* m_database;   // not owned
    PZString m_fileName;
    bool m_loaded = false;

private:
    bool m_metaDataRead = false;
    bool m_metaDataOK = false;
};

// Lists of owned records (states, definitions): the entry at an index, null outside the list;
// the first entry whose ID field (given as a member pointer) equals the ID, null when none does.
template <class T>
T* PZFxRecordAt(const std::vector<std::unique_ptr<T>>& records, int index)
{
    return index >= 0 && size_t(index) < records.size() ? records[size_t(index)].get() : nullptr;
}

template <class T>
T* PZFxFindRecord(const std::vector<std::unique_ptr<T>>& records, int T::*idField, int id)
{
    for (const auto& record : records)
        if ((*record).*idField == id)
            return record.get();
    return nullptr;
}

// A new block of the type's class (reference count 0); null for the types without one.
PZFxBlock* PZFxCreateBlock(int type, PZFxDatabase* database, int id);
// The type name; "INVALID_BLOCK" outside 0-17.
const char* PZFxBlockTypeName(int type);
// The code whose name equals the text exactly; PZFX_BLOCK_NONE when none does.
int PZFxBlockTypeFromName(const PZString& name);

// NaN and infinite values as undefined (FLT_MAX); others unchanged.
float PZFxDefinedOrUndefined(float value);

// Result types: Scalar 0, Vector 1, Displacement 2, Visibility 3, Tensor 4, Element 5. Texts are
// compared in upper case; an unknown text reads as 0.
int PZFxResultTypeFromText(const PZString& text);
PZString PZFxResultTypeName(int type);
// Mappings: Node 1, Element 2, ElementNode 3, Surface 4, SurfaceNode 5, Polygon 6, PolygonNode 7;
// an unknown text reads as 99.
int PZFxMappingFromText(const PZString& text);
PZString PZFxMappingName(int mapping);
