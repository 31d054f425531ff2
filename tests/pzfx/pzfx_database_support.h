// Shared pieces of the PZFx database tests: a memory archive written and read back, texts of
// block XMLs and tables of contents as other writers may make them.
#pragma once

#include "tests/pzfx/zip_test_support.h"

#include "API/data/PZOElementTypes.h"
#include "API/files/PZOPZFxProperties.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFx2DPlotDataBlock.h"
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
#include <functional>
#include <string>
#include <tuple>

namespace pzfx_test {

inline std::string Bytes(PZZipMemFile& memory)
{
    PZUbyteArray bytes;
    memory.GetData(&bytes);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetCount()));
}

// A block XML or table of contents as another writer may have made it.
inline std::string TOC(int databaseID, const std::string& entries)
{
    return "<?xml version=\"1.0\" ?><DatabaseTOC DatabaseID=\"" + std::to_string(databaseID) + "\">" + entries +
           "</DatabaseTOC>";
}

inline std::string NodesXml(int id, const std::string& children = "")
{
    return "<?xml version=\"1.0\" ?><Nodes ID=\"" + std::to_string(id) + "\" WithID=\"false\">" + children + "</Nodes>";
}

inline std::string DatabaseXml(int id, const std::string& folder)
{
    return "<?xml version=\"1.0\" ?><Database ID=\"" + std::to_string(id) + "\" Name=\"d\" Folder=\"" + folder +
           "\" SourceName=\"s\"/>";
}

// A node block of three nodes (IDs 10, 20, 30 when asked).
inline bool FillNodes(PZFxNodeBlock& block, bool withIDs)
{
    if (!block.Allocate(3, withIDs))
        return false;
    for (int i = 0; i < 3; ++i)
        if (!block.AddNode(float(i) + 0.5f, -float(i), 1e-7f * float(i), withIDs ? 10 * (i + 1) : -1))
            return false;
    return true;
}

// One block of every type built so far, written into the database; count receives how many.
inline bool WriteEveryBlock(PZFxDatabase& database, int* count)
{
    int written = 0;
    for (int id : {1, 2})
    {
        PZFxNodeBlock nodes(&database, id);
        if (!FillNodes(nodes, id == 2) || !nodes.WriteBlock())
            return false;
        ++written;
    }
    PZFxElementBlock elements(&database, 1);
    elements.SetNodeBlockID(2);
    for (int type : {PZFindElementTypeByName(PZString("Beam")), PZFindElementTypeByName(PZString("Triangle"))})
    {
        auto* group = new PZFxElementGroup;
        group->elementType = type;
        group->elementCount = 1;
        for (int node = 0; node < PZGetElementTypeInfo(type).numNodes; ++node)
            group->connects.AddGrow(node);
        group->elementIDs.AddGrow(100 + type);
        if (!elements.AddElementGroup(group))
            return false;
    }
    PZIntArray property;
    property.AddGrow(7);
    property.AddGrow(8);
    if (!elements.AddPropertyArray(property) || !elements.WriteBlock())
        return false;
    PZFxIndexedFaceSetBlock faces(&database, 1);
    faces.SetNodeBlockID(1);
    const int triangle[] = {0, 1, 2}, edge[] = {2, 0};
    if (!faces.Allocate(2, 5, true) || !faces.AddPolygon(triangle, 3, 5) || !faces.AddPolygon(edge, 2, 6) ||
        !faces.WriteBlock())
        return false;
    PZFxGeometryBlock geometry(&database, 1);
    auto* state = new PZFxGeometryState;
    state->stateID = 1;
    state->geometryID = 1;
    state->apiGeometryIDs.AddGrow(1);
    state->parts.push_back(std::make_unique<PZFxGeometryPart>());
    state->parts.back()->blockID = 1;
    state->parts.push_back(std::make_unique<PZFxGeometryPart>());
    state->parts.back()->blockID = 1;
    state->parts.back()->blockType = PZFX_BLOCK_INDEXED_FACE_SET;
    if (!geometry.AddState(state) || !geometry.WriteBlock())
        return false;
    PZFxResultValuesBlock values(&database, 1);
    values.SetMapToBlockID(2);
    const float scalars[] = {1.5f, 2.5f, 3.5f};
    const int itemIDs[] = {10, 20, 30};
    PZFxResultBlock result(&database, 1);
    result.SetName(PZString("stress"));
    auto* resultState = new PZFxResultState;
    resultState->stateID = 1;
    resultState->valueBlockIDs.AddGrow(1);
    if (!values.SetResults(scalars, 3, itemIDs) || !values.WriteBlock() || !result.AddState(resultState) ||
        !result.WriteBlock())
        return false;
    PZFxTransformationResultValuesBlock matrix(&database, 1);
    matrix.SetMapToBlockID(1);
    matrix.SetMapToBlockType(PZFX_BLOCK_ELEMENTS);
    PZFxTransformationResultsBlock motion(&database, 1);
    motion.SetResultID(1);
    auto* motionState = new PZFxResultState;
    motionState->stateID = 1;
    motionState->valueBlockIDs.AddGrow(1);
    PZFxStateInfoBlock info(&database, 1);
    auto* definition = new PZFxStateDefinition;
    definition->ID = 1;
    definition->RefValue = 0.25f;
    definition->PartFlags.AddGrow(3);
    if (!matrix.WriteBlock() || !motion.AddState(motionState) || !motion.WriteBlock() || !info.AddState(definition) ||
        !info.WriteBlock())
        return false;
    PZFxSetBlock set(&database, 1);
    const int items[] = {0, 1};
    PZFxCrossSectionsBlock sections(&database, 1);
    auto* section = new PZFxCrossSection;
    section->type = 1;
    section->names.AddGrow(PZString("OuterDiameter"));
    section->values.AddGrow(0.5f);
    if (!set.AddItems(items, 2, 1) || !set.WriteBlock() || sections.AddCrossSection(section) < 0 || !sections.WriteBlock())
        return false;
    PZFx2DPlotDataBlock plot(&database, 1);
    auto* variable = new PZFxPlotVariable;
    variable->values.AddGrow(1.0f);
    variable->values.AddGrow(FLT_MAX);
    if (!plot.AddVariable(variable) || !plot.WriteBlock())
        return false;
    PZFxPrecomputedItemBlock item(&database, 1);
    item.SetItemType(0);
    auto* itemState = new PZFxPrecomputedItemState;
    itemState->ID = 1;
    itemState->GridNodeBlockID = 1;
    itemState->NumI = 1;
    itemState->NumJ = 3;
    itemState->parts.push_back(std::make_unique<PZFxPrecomputedItemPart>());
    itemState->parts.back()->IFSBlockID = 1;
    if (!item.AddState(itemState) || !item.WriteBlock())
        return false;
    PZFxPositionResultValuesBlock positions(&database, 1);
    positions.SetMapToBlockID(1);
    if (!positions.Allocate(2) || !positions.SetPosition(1, PZVector(0, 1, 0), 1) || !positions.WriteBlock())
        return false;
    *count = written + 13;
    return true;
}

} // namespace pzfx_test

using namespace pzfx_test;

class PZFxDatabaseTest : public ZipTest
{
protected:
    // Opens a new memory archive with its main document.
    bool Begin(const char* password = nullptr)
    {
        if (!m_access.Open(&m_memory, 2) || (password && !m_access.SetPassword(PZString(password))))
            return false;
        PZFxXmlDocument main(true);
        const PZDateTime date{2026, 3, 4, 5, 6, 7, 0};
        return main.CreateMainDocument(PZString("Yarro"), &date) && m_access.WriteMainDocument(&main);
    }
    // Closes the written archive and opens it again (read-only unless mode says otherwise).
    bool Reopen(int mode = 1, const char* password = nullptr)
    {
        return m_access.Close() && m_access.Open(&m_memory, mode) &&
               (!password || m_access.SetPassword(PZString(password)));
    }
    bool Put(const std::string& name, const std::string& bytes, bool replace = false)
    {
        return m_access.WriteDataRaw(PZString(name.c_str()), bytes.data(), int(bytes.size()), replace);
    }
    std::string Entry(const std::string& name)
    {
        int size = 0;
        PZubyte* data = m_access.ReadDataRaw(PZString(name.c_str()), &size);
        std::string text(reinterpret_cast<const char*>(data), data ? size_t(size) : 0);
        std::free(data);
        return text;
    }

    PZZipMemFile m_memory;
    PZFxAccess m_access;
};

// Database 1 written by a callback and parsed for reading, with block XMLs from other writers put
// beside and listed in its table of contents.
class PZFxWrittenDatabaseTest : public PZFxDatabaseTest
{
protected:
    // Database 1 written by fill, then the archive opened read-only with blocks put beside
    // (name, XML) listed in the table of contents as (type name, ID, name).
    bool WriteAndParse(bool ascii, const std::function<bool(PZFxDatabase&)>& fill,
                       const std::vector<std::tuple<std::string, int, std::string, std::string>>& extra = {})
    {
        if (!Begin())
            return false;
        {
            PZFxDatabase database(&m_access);
            database.SetASCIIDataFiles(ascii);
            if (!database.Create(PZString("D"), 1, PZString("")) || !fill(database) || !database.WriteTOC())
                return false;
        }
        if (!extra.empty())
        {
            if (!Reopen(0))
                return false;
            std::string toc;
            for (const auto& [type, id, name, xml] : extra)
            {
                if (!Put("Database001\\" + name, xml))
                    return false;
                toc += "<" + type + " ID=\"" + std::to_string(id) + "\" File=\"" + name + "\"/>";
            }
            const std::string written = Entry("Database001\\Database-TOC.xml");
            const size_t end = written.rfind("</DatabaseTOC>");
            const std::string merged = end == std::string::npos
                                           ? TOC(1, toc)
                                           : written.substr(0, end) + toc + written.substr(end);
            if (!Put("Database001\\Database-TOC.xml", merged, true))
                return false;
        }
        m_reader = std::make_unique<PZFxDatabase>(&m_access);
        return Reopen() && m_reader->Parse(PZString("Database001\\Database.xml"));
    }
    template <class Block>
    Block* Read(int type, int id)
    {
        auto* block = dynamic_cast<Block*>(m_reader->GetBlockByID(type, id));
        return block && block->ReadBlock() ? block : nullptr;
    }

    std::unique_ptr<PZFxDatabase> m_reader;
};

