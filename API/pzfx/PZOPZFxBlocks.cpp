#include "API/pzfx/PZOPZFxBlocks.h"

#include "API/files/PZOPZFxProperties.h"
#include "API/pzfx/PZOPZFx2DPlotDataBlock.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxCrossSectionsBlock.h"
#include "API/pzfx/PZOPZFxElementBlock.h"
#include "API/pzfx/PZOPZFxGeometryBlock.h"
#include "API/pzfx/PZOPZFxIndexedFaceSetBlock.h"
#include "API/pzfx/PZOPZFxNodeBlock.h"
#include "API/pzfx/PZOPZFxPositionResultValuesBlock.h"
#include "API/pzfx/PZOPZFxPrecomputedItemBlock.h"
#include "API/pzfx/PZOPZFxResultBlock.h"
#include "API/pzfx/PZOPZFxResultValuesBlock.h"
#include "API/pzfx/PZOPZFxSetBlock.h"
#include "API/pzfx/PZOPZFxStateInfoBlock.h"
#include "API/pzfx/PZOPZFxTransformationBlocks.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>

namespace {

const char* const kTypeNames[PZFX_NUM_BLOCK_TYPES] = {
    "Nodes",     "IndexedFaceSet", "Elements", "Geometry",  "ResultValues",         "Results",
    "Texture",   "User",           "CrossSections", "Directions", "StateInfo",      "Set",
    "Plot2D",    "PerElementProperties", "TransformationResultValues", "TransformationResults",
    "PrecomputedItem", "PositionResultValues",
};

template <class Block>
PZFxBlock* Make(PZFxDatabase* database, int id)
{
    return new (std::nothrow) Block(database, id);
}

using BlockMaker = PZFxBlock* (*)(PZFxDatabase*, int);

// The factory: one constructor per type that has a class; the four reserved types stay null, so
// their entries fail the parse of a database.
const BlockMaker kMakers[PZFX_NUM_BLOCK_TYPES] = {
    Make<PZFxNodeBlock>,             // Nodes
    Make<PZFxIndexedFaceSetBlock>,   // IndexedFaceSet
    Make<PZFxElementBlock>,          // Elements
    Make<PZFxGeometryBlock>,         // Geometry
    Make<PZFxResultValuesBlock>,     // ResultValues
    Make<PZFxResultBlock>,           // Results
    nullptr,                         // Texture
    nullptr,                         // User
    Make<PZFxCrossSectionsBlock>,    // CrossSections
    nullptr,                         // Directions
    Make<PZFxStateInfoBlock>,        // StateInfo
    Make<PZFxSetBlock>,              // Set
    Make<PZFx2DPlotDataBlock>,       // Plot2D
    nullptr,                         // PerElementProperties
    Make<PZFxTransformationResultValuesBlock>,   // TransformationResultValues
    Make<PZFxTransformationResultsBlock>,        // TransformationResults
    Make<PZFxPrecomputedItemBlock>,              // PrecomputedItem
    Make<PZFxPositionResultValuesBlock>,         // PositionResultValues
};

const char* const kResultTypeNames[] = {"Scalar", "Vector", "Displacement", "Visibility", "Tensor", "Element"};
const char* const kMappingNames[] = {"Node", "Element", "ElementNode", "Surface", "SurfaceNode", "Polygon", "PolygonNode"};

} // namespace

// =============================================================================================
// Type table and text helpers

PZFxBlock* PZFxCreateBlock(int type, PZFxDatabase* database, int id)
{
    if (type < 0 || type >= PZFX_NUM_BLOCK_TYPES || !kMakers[type])
        return nullptr;
    return kMakers[type](database, id);
}

const char* PZFxBlockTypeName(int type)
{
    return type >= 0 && type < PZFX_NUM_BLOCK_TYPES ? kTypeNames[type] : "INVALID_BLOCK";
}

int PZFxBlockTypeFromName(const PZString& name)
{
    for (int type = 0; type < PZFX_NUM_BLOCK_TYPES; ++type)
        if (std::strcmp(~name, kTypeNames[type]) == 0)
            return type;
    return PZFX_BLOCK_NONE;
}

int PZFxResultTypeFromText(const PZString& text)
{
    const PZString upper = text.ToUpper();
    for (int type = 0; type < int(std::size(kResultTypeNames)); ++type)
        if (upper == ~PZString(kResultTypeNames[type]).ToUpper())
            return type;
    return 0;
}

PZString PZFxResultTypeName(int type)
{
    return PZString(type >= 0 && type < int(std::size(kResultTypeNames)) ? kResultTypeNames[type] : "Unknown");
}

int PZFxMappingFromText(const PZString& text)
{
    const PZString upper = text.ToUpper();
    for (int i = 0; i < int(std::size(kMappingNames)); ++i)
        if (upper == ~PZString(kMappingNames[i]).ToUpper())
            return i + 1;
    return 99;
}

PZString PZFxMappingName(int mapping)
{
    return PZString(mapping >= 1 && mapping <= int(std::size(kMappingNames)) ? kMappingNames[mapping - 1] : "Unknown");
}

float PZFxDefinedOrUndefined(float value)
{
    return std::isfinite(value) ? value : FLT_MAX;
}

// =============================================================================================
// PZFxBlock

PZFxBlock::PZFxBlock(PZFxDatabase* database, int id) : PZErrorBase(true), m_id(id), m_database(database)
{
    SetClassName("PZFxBlock");
}

PZFxBlock::~PZFxBlock() = default;

PZString PZFxBlock::GetBaseName() const
{
    const char* name = PZFxBlockTypeName(m_type);
    return PZString::FromFormat("%s%c%s%.4d", name, '\\', name, m_id);
}

bool PZFxBlock::WriteBlockTo(PZFxDatabase* other)
{
    PZFxDatabase* own = m_database;
    m_database = other;
    const bool written = WriteBlock();
    m_database = own;
    return written;
}

bool PZFxBlock::ReadMetaData()
{
    // A failure is not retried: the block XML does not change while the archive is open.
    if (!m_metaDataRead)
    {
        m_metaDataRead = true;
        m_metaDataOK = LoadMetaData();
    }
    return m_metaDataOK;
}

PZXmlElement* PZFxBlock::CreateRootElement(PZFxXmlDocument& document)
{
    return document.CreateRootElement(PZFxBlockTypeName(m_type), m_id, PZString(PZ_PZFX_XML_NAMESPACE));
}

bool PZFxBlock::ReadFloatAttribute(const PZXmlElement* element, const char* name, float defaultValue, float& value)
{
    if (element->ReadAttributeFloat(name, defaultValue, value))
        return true;
    return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "%s '%s' in '%s' is not a finite number",
                    name, element->Attribute(name), ~m_fileName);
}

PZXmlElement* PZFxBlock::GetRootElement(PZFxXmlDocument& document)
{
    if (!m_database)
    {
        SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Block without a database");
        return nullptr;
    }
    if (!m_database->ReadBlockXml(m_fileName, document))
    {
        SetErrorFrom(PZ_LOCATION, m_database, "%s", "");
        return nullptr;
    }
    const char* typeName = PZFxBlockTypeName(m_type);
    PZXmlElement* root = document.GetRootElement(PZString(typeName));
    if (!root)
    {
        SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Illegal root element in %s block Xml '%s'", typeName,
                 ~m_fileName);
        return nullptr;
    }
    bool found = false;
    const PZint64 id = root->GetAttributeInt64("ID", -1, &found);
    if (!found || id != m_id)
    {
        SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "%s block ID %lld in '%s' does not match ID %d in Database-TOC",
                 typeName, found ? static_cast<long long>(id) : -1LL, ~m_fileName, m_id);
        return nullptr;
    }
    return root;
}

bool PZFxBlock::WriteBlockXml(PZFxXmlDocument& document)
{
    if (!m_database)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Block without a database");
    const PZString name = GetBaseName() + ".xml";
    if (!m_database->WriteBlock(PZString(PZFxBlockTypeName(m_type)), m_id, name, document, true))
        return SetErrorFrom(PZ_LOCATION, m_database, "%s", "");
    return true;
}

PZXmlElement* PZFxBlock::StartWrite(PZFxXmlDocument& document)
{
    if (!m_database)
    {
        SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Block without a database");
        return nullptr;
    }
    PZXmlElement* root = CreateRootElement(document);
    if (!root)
        SetAllocationError(PZ_LOCATION);
    return root;
}

bool PZFxBlock::FinishWrite(PZFxXmlDocument& document)
{
    if (!WriteBlockXml(document))
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s", "");
    return true;
}

const PZXmlElement* PZFxBlock::StartRead(PZFxXmlDocument& document, bool pushInvalid, bool keepEntries)
{
    const PZXmlElement* root = GetRootElement(document);
    if (!root)
    {
        if (pushInvalid)
            PushError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "%s", "");
        return nullptr;
    }
    if (!keepEntries)
        FreeBlock();
    return root;
}
