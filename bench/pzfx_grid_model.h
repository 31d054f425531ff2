// The grid model of 100^3 hexahedra as one PZFx database (node, element, geometry, state info,
// result and result values blocks), written and read back block by block: shared by the PZFx
// model benchmark and the PZFx interface benchmark, which read the same archive.
#pragma once

#include "tools/pzf_grid_model.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxElementBlock.h"
#include "API/pzfx/PZOPZFxGeometryBlock.h"
#include "API/pzfx/PZOPZFxNodeBlock.h"
#include "API/pzfx/PZOPZFxResultBlock.h"
#include "API/pzfx/PZOPZFxResultValuesBlock.h"
#include "API/pzfx/PZOPZFxStateInfoBlock.h"

#include "bench/process_memory.h"
#include "bench/temp_folder.h"

#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

constexpr int kSide = 100;

double Seconds(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

BenchFolder& Folder()
{
    static BenchFolder folder("trovik_pzfx_model");
    return folder;
}

// The model's arrays: coordinates, 0-based connectivity and the node scalar.
struct Model
{
    PZVectorArray nodes;
    PZIntArray connects;
    PZFloatArray values;
    Model()
    {
        const int m = kSide + 1;
        nodes.AllocLarge(m * m * m);
        values.AllocLarge(m * m * m);
        connects.AllocLarge(8 * kSide * kSide * kSide);
        for (int k = 0, p = 0; k < m; ++k)
            for (int j = 0; j < m; ++j)
                for (int i = 0; i < m; ++i, ++p)
                {
                    nodes[p] = PZVector(PZFGridCoordinate(i, kSide), PZFGridCoordinate(j, kSide), PZFGridCoordinate(k, kSide));
                    values[p] = PZFGridStress(i, j, k, kSide);
                }
        int* c = connects.GetData();
        for (int k = 0; k < kSide; ++k)
            for (int j = 0; j < kSide; ++j)
                for (int i = 0; i < kSide; ++i, c += 8)
                {
                    const int b = (k * m + j) * m + i;
                    const int hex[8] = {b, b + 1, b + m + 1, b + m, b + m * m, b + m * m + 1, b + m * m + m + 1, b + m * m + m};
                    for (int q = 0; q < 8; ++q)
                        c[q] = hex[q];
                }
    }
    // The data files' bytes as the binary form stores them (node references 1-based).
    std::vector<std::string> DataFiles() const
    {
        std::vector<int> oneBased(connects.GetData(), connects.GetData() + connects.GetCount());
        for (int& v : oneBased)
            ++v;
        return {std::string(reinterpret_cast<const char*>(nodes.GetData()), size_t(nodes.GetCount()) * 12),
                std::string(reinterpret_cast<const char*>(oneBased.data()), oneBased.size() * 4),
                std::string(reinterpret_cast<const char*>(values.GetData()), size_t(values.GetCount()) * 4)};
    }
};

const Model& GridModel()
{
    static const Model model;
    return model;
}

std::string PathOf(const char* name)
{
    return Folder().File(name);
}

[[maybe_unused]] double FileMB(const std::string& path)
{
    struct stat status{};
    return stat(path.c_str(), &status) == 0 ? double(status.st_size) / 1048576.0 : 0.0;
}

// The whole model as one database; false on any failure.
bool WriteModel(const std::string& path, bool ascii, bool sign, const char* password)
{
    const Model& model = GridModel();
    PZFxAccess access;
    if (!access.Open(PZString(path.c_str()), 2) || (password && !access.SetPassword(PZString(password))))
        return false;
    access.SetCompressionSettings(7, 7, 65536, 65536);
    access.SetCreateDigitalSignature(sign);
    PZFxXmlDocument main(true);
    if (!main.CreateMainDocument(PZString("bench"), nullptr) || !access.WriteMainDocument(&main))
        return false;
    PZFxDatabase database(&access);
    database.SetASCIIDataFiles(ascii);
    if (!database.Create(PZString("grid"), 1, PZString("grid.pzf")))
        return false;
    PZFxNodeBlock nodes(&database, 1);
    if (!nodes.SetNodes(model.nodes, nullptr) || !nodes.WriteBlock())
        return false;
    nodes.FreeBlock();
    PZFxElementBlock elements(&database, 1);
    elements.SetNodeBlockID(1);
    auto* group = new PZFxElementGroup;
    group->elementType = 9;   // hexahedra
    group->elementCount = kSide * kSide * kSide;
    // The model's connectivity is lent to the group, not copied.
    group->connects.SetSharedDataPtr(const_cast<int*>(model.connects.GetData()), model.connects.GetCount());
    if (!elements.AddElementGroup(group) || !elements.WriteBlock())
        return false;
    elements.FreeBlock();
    PZFxGeometryBlock geometry(&database, 1);
    auto* state = new PZFxGeometryState;
    state->stateID = 1;
    state->geometryID = 1;
    state->parts.push_back(std::make_unique<PZFxGeometryPart>());
    state->parts.back()->blockID = 1;
    state->parts.back()->partID = 1;
    PZFxStateInfoBlock info(&database, 1);
    auto* definition = new PZFxStateDefinition;
    definition->ID = 1;
    definition->RefValue = 1.0f;
    if (!geometry.AddState(state) || !geometry.WriteBlock() || !info.AddState(definition) || !info.WriteBlock())
        return false;
    PZFxResultValuesBlock values(&database, 1);
    values.SetMapToBlockID(1);
    PZFxResultBlock result(&database, 1);
    result.SetName(PZString("stress"));
    result.SetResultMapping(1);
    result.SetResultAndSectionID(1, -1);
    auto* resultState = new PZFxResultState;
    resultState->stateID = 1;
    resultState->valueBlockIDs.AddGrow(1);
    if (!values.SetResults(model.values) || !values.WriteBlock() || !result.AddState(resultState) || !result.WriteBlock())
        return false;
    values.FreeBlock();
    return database.WriteTOC() && access.Close();
}

// What a reader takes out of the file; false on any failure.
[[maybe_unused]] bool ReadModel(const std::string& path, const char* password, std::vector<PZVector>* coordinates,
               PZDataFEMElements** femElements, std::vector<float>* values)
{
    PZFxAccess access;
    if (!access.Open(PZString(path.c_str()), 1) || (password && !access.SetPassword(PZString(password))))
        return false;
    PZFxDatabase database(&access);
    if (!database.Parse(PZString("Database001\\Database.xml")))
        return false;
    auto* nodes = dynamic_cast<PZFxNodeBlock*>(database.GetBlockByID(PZFX_BLOCK_NODES, 1));
    if (!nodes || !nodes->ReadBlock())
        return false;
    coordinates->assign(nodes->GetNodes()->GetData(), nodes->GetNodes()->GetData() + nodes->GetNodes()->GetCount());
    auto* elements = dynamic_cast<PZFxElementBlock*>(database.GetBlockByID(PZFX_BLOCK_ELEMENTS, 1));
    if (!elements || !elements->ReadBlock() || !(*femElements = elements->GetFEMElements()))
        return false;
    elements->FreeBlock();
    nodes->FreeBlock();
    for (int type : {PZFX_BLOCK_GEOMETRY, PZFX_BLOCK_STATE_INFO, PZFX_BLOCK_RESULTS})
        if (!database.GetBlock(type, 0) || !database.GetBlock(type, 0)->ReadBlock())
            return false;
    auto* result = dynamic_cast<PZFxResultBlock*>(database.FindResultBlock(0, 1, -1));
    const PZFxResultState* state = result ? result->GetStateByID(1) : nullptr;
    auto* block = state ? dynamic_cast<PZFxResultValuesBlock*>(
                              database.GetBlockByID(PZFX_BLOCK_RESULT_VALUES, state->valueBlockIDs[0]))
                        : nullptr;
    if (!block || !block->ReadBlock() || !block->GetScalarValues())
        return false;
    values->assign(block->GetScalarValues()->GetData(), block->GetScalarValues()->GetData() + block->GetNumItems());
    block->FreeBlock();
    return true;
}

} // namespace
