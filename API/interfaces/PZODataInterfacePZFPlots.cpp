// Textures, the bounding box of a state's geometry and the embedded 2D plots of a PZF file.
// Plots are numbered from 0: the *2DPLOTDATA blocks first, then the *2DPLOTSERIES blocks, each in
// block order. Indices from outside are checked: a plot, variable or series that is not there
// gives the empty answer with an error naming the plot.
#include "API/interfaces/PZODataInterfacePZF.h"

#include "API/core/PZOBoundingBox.h"
#include "API/data/PZODataImageManager.h"
#include "API/data/PZODataManager.h"
#include "API/pzf/PZOPZF2DPlotBlocks.h"
#include "API/pzf/PZOPZFElementBlock.h"
#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFTextureStringBlocks.h"
#include "API/pzf/PZOPZFTrovikGeometryBlock.h"
#include "API/view/PZOAPIInstance.h"
#include "API/image/PZOImage.h"

#include <cstring>
#include <new>

// ---- textures ----

bool PZDataPZFInterface::LoadTexturesIntoImageManager()
{
    if (m_texturesLoaded)
        return true;
    PZTrovikAPIInstance* owner = GetOwner();
    PZDataManager* data = owner ? owner->GetDataManager() : nullptr;
    PZDataImageManager* images = data ? data->GetImageManager() : nullptr;
    for (int b = 0; images && b < m_parser->GetNumBlocks(PZF_TEXTURES); ++b)
    {
        auto* block = static_cast<PZFTextureBlock*>(m_parser->GetBlockByIndex(PZF_TEXTURES, b));
        if (block->GetCategory() == 1 || !block->ReadBlock())
            continue;   // snapshots are not textures; an unreadable block is passed over
        auto* image = new (std::nothrow) PZRGBImage;
        if (!image)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        image->AddRef();
        const int64_t bytes = int64_t(block->GetWidth()) * block->GetHeight() * 3;
        if (image->Alloc(block->GetWidth(), block->GetHeight(), false) && image->GetBytesPerPixel() == 3 &&
            bytes == block->GetPixels().GetCount())
        {
            if (bytes > 0)
                std::memcpy(image->GetData(), block->GetPixels().GetData(), size_t(bytes));
            image->SetName(block->GetName());
            if (images->FindImageIndexByName(block->GetName()) < 0)
                images->AddImage(image);
        }
        image->Release();
        block->FreeBlock();
    }
    m_texturesLoaded = true;
    return true;
}

// ---- bounding box ----

bool PZDataPZFInterface::GetNodeBlockBoundingBox(int blockID, PZBoundingBox& box)
{
    auto* nodes = static_cast<PZFNodeBlock*>(m_parser->FindBlock(PZF_NODES, blockID));
    if (!nodes || (!nodes->IsRead() && !nodes->ReadBlock()))
    {
        if (nodes)
            nodes->ClearError();
        return false;
    }
    if (nodes->GetNodes().GetCount() == 0)
        return false;
    box.Reset();
    box.Include(nodes->GetNodes());
    return true;
}

bool PZDataPZFInterface::GetGeometryBoundingBox(int stateID, PZBoundingBox& box)
{
    ClearError();
    const int stateIndex = stateID == -1 ? 0 : GetStateIndex(stateID);
    if (stateIndex < 0 || (stateID == -1 && GetNumStates() == 0))
        return SetError(PZ_LOCATION, 1200, "Could not find Trovik Geometry Block (*TROVIKGEOMETRY) with id = %d", stateID);
    auto* geometry = static_cast<PZFTrovikGeometryBlock*>(m_parser->FindBlock(PZF_TROVIKGEOMETRY, 1));
    if (!geometry)
        return SetError(PZ_LOCATION, 1200, "Trovik Geometry Block (*TROVIKGEOMETRY) with id = %d not found in PZF file.", 1);
    if (!geometry->IsRead() && !geometry->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, geometry, PZString(""));
    box.Reset();
    const int position =
        PZFFindRangeIndex(stateIndex, m_geometryStepNumbers.GetData(), m_geometryStepNumbers.GetCount());
    if (position < 0 || position >= geometry->GetNumSteps())
        return true;
    const PZFGeometryStep* step = geometry->GetStep(position);
    auto include = [&](int nodeBlockID) {
        PZBoundingBox part;
        if (nodeBlockID >= 0 && GetNodeBlockBoundingBox(nodeBlockID, part))
            box.Include(part);
    };
    for (int i = 0; i < step->ifsBlockIDs.GetCount(); ++i)
        if (auto* faces = static_cast<PZFIndexedFaceSetBlock*>(m_parser->FindBlock(PZF_INDEXEDFACESET, step->ifsBlockIDs[i])))
            include(faces->GetNodeBlockID());
    for (int i = 0; i < step->elementBlockIDs.GetCount(); ++i)
        if (auto* elements = static_cast<PZFElementBlock*>(m_parser->FindBlock(PZF_ELEMENTS, step->elementBlockIDs[i])))
            include(elements->GetNodeBlockID());
    return true;
}

// ---- 2D plots ----

int PZDataPZFInterface::GetNum2DPlots()
{
    return m_parser->GetNumBlocks(PZF_2DPLOTDATA) + m_parser->GetNumBlocks(PZF_2DPLOTSERIES);
}

bool PZDataPZFInterface::GetPlotBlocks(int plot, PZF2DPlotDataBlock*& data, PZF2DPlotSeriesBlock*& series)
{
    ClearError();
    data = nullptr;
    series = nullptr;
    const int dataBlocks = m_parser->GetNumBlocks(PZF_2DPLOTDATA);
    if (plot < 0 || plot >= GetNum2DPlots())
        return SetError(PZ_LOCATION, 1200, "There is no 2D plot %d in the PZF file", plot);
    PZFBlock* block = plot < dataBlocks ? m_parser->GetBlockByIndex(PZF_2DPLOTDATA, plot)
                                        : m_parser->GetBlockByIndex(PZF_2DPLOTSERIES, plot - dataBlocks);
    if (!block->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, block, "2D plot %d cannot be read", plot);
    if (plot < dataBlocks)
        data = static_cast<PZF2DPlotDataBlock*>(block);
    else
        series = static_cast<PZF2DPlotSeriesBlock*>(block);
    return true;
}

PZF2DPlotDataBlock* PZDataPZFInterface::Get2DPlotDataBlock(int plot)
{
    PZF2DPlotDataBlock* data = nullptr;
    PZF2DPlotSeriesBlock* series = nullptr;
    return plot < m_parser->GetNumBlocks(PZF_2DPLOTDATA) && GetPlotBlocks(plot, data, series) ? data : nullptr;
}

PZF2DPlotSeriesBlock* PZDataPZFInterface::Get2DPlotSeriesBlock(int plot)
{
    PZF2DPlotDataBlock* data = nullptr;
    PZF2DPlotSeriesBlock* series = nullptr;
    return plot >= m_parser->GetNumBlocks(PZF_2DPLOTDATA) && GetPlotBlocks(plot, data, series) ? series : nullptr;
}

PZString PZDataPZFInterface::Get2DPlotName(int plot)
{
    PZF2DPlotDataBlock* data;
    PZF2DPlotSeriesBlock* series;
    if (!GetPlotBlocks(plot, data, series))
        return PZString("");
    return data ? data->GetName() : series->GetName();
}

int PZDataPZFInterface::Get2DPlotID(int plotID)
{
    const int dataBlocks = m_parser->GetNumBlocks(PZF_2DPLOTDATA);
    int position = m_parser->FindBlockIndex(PZF_2DPLOTDATA, plotID);
    if (position >= 0)
        return position;
    position = m_parser->FindBlockIndex(PZF_2DPLOTSERIES, plotID);
    return position >= 0 ? dataBlocks + position : -1;
}

int PZDataPZFInterface::GetNum2DPlotXVariables(int plot)
{
    PZF2DPlotDataBlock* data;
    PZF2DPlotSeriesBlock* series;
    if (!GetPlotBlocks(plot, data, series))
        return -1;
    return data ? data->GetNumVariables() : 1;
}

int PZDataPZFInterface::GetNum2DPlotYVariables(int plot)
{
    PZF2DPlotDataBlock* data;
    PZF2DPlotSeriesBlock* series;
    if (!GetPlotBlocks(plot, data, series))
        return -1;
    return data ? data->GetNumVariables() : series->GetNumItems();
}

PZStringArray PZDataPZFInterface::Get2DPlotXVariableNames(int plot)
{
    PZStringArray names;
    PZF2DPlotDataBlock* data;
    PZF2DPlotSeriesBlock* series;
    if (GetPlotBlocks(plot, data, series))
    {
        if (data)
            names = data->GetVariableNames();
        else
            names.AddGrow(series->GetXAxisName());
    }
    return names;
}

PZStringArray PZDataPZFInterface::Get2DPlotYVariableNames(int plot)
{
    PZStringArray names;
    PZF2DPlotDataBlock* data;
    PZF2DPlotSeriesBlock* series;
    if (GetPlotBlocks(plot, data, series))
        names = data ? data->GetVariableNames() : series->GetSeriesNames();
    return names;
}

PZStringArray PZDataPZFInterface::Get2DPlotXVariableUnits(int plot)
{
    PZStringArray units;
    PZF2DPlotDataBlock* data;
    PZF2DPlotSeriesBlock* series;
    if (GetPlotBlocks(plot, data, series))
    {
        if (data)
            units = data->GetVariableUnits();
        else
            units.AddGrow(PZString(""));
    }
    return units;
}

PZStringArray PZDataPZFInterface::Get2DPlotYVariableUnits(int plot)
{
    PZStringArray units;
    PZF2DPlotDataBlock* data;
    PZF2DPlotSeriesBlock* series;
    if (GetPlotBlocks(plot, data, series))
        units = data ? data->GetVariableUnits() : series->GetSeriesUnits();
    return units;
}

bool PZDataPZFInterface::GetPlotValues(int plot, int xVariable, int yVariable, PZFloatArray& x, PZFloatArray& y)
{
    PZF2DPlotDataBlock* data;
    PZF2DPlotSeriesBlock* series;
    if (!GetPlotBlocks(plot, data, series))
        return false;
    if (data)
    {
        if (xVariable < 0 || xVariable >= data->GetNumVariables() || yVariable < 0 || yVariable >= data->GetNumVariables())
            return SetError(PZ_LOCATION, 1200, "2D plot %d has no variables %d and %d", plot, xVariable, yVariable);
        return (data->GetVariableValues(xVariable, &x) && data->GetVariableValues(yVariable, &y)) ||
               SetError(PZ_LOCATION, 1002, PZString(""));
    }
    // A series plot's one x variable needs no index; the y variable is the series.
    if (xVariable < 0 || yVariable < 0 || yVariable >= series->GetNumItems())
        return SetError(PZ_LOCATION, 1200, "2D plot %d has no series %d", plot, yVariable);
    return series->GetSeriesValues(yVariable, &x, &y) ||
           SetError(PZ_LOCATION, 1200, "2D plot %d holds no values of series %d", plot, yVariable);
}
