// The 2D plots of a PZFx database, the archive's file handle between reads and the file-level
// queries the viewer makes (encryption, viewport layout, custom configuration items).
#include "API/interfaces/PZODataInterfacePZFx.h"

#include "API/pzfx/PZOPZFx2DPlotDataBlock.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"

// ---- 2D plots ----

PZFx2DPlotDataBlock* PZDataPZFxInterface::Get2DPlotDataBlock(int plot)
{
    ClearError();
    auto* block = m_database && plot >= 0 && plot < m_database->GetNumBlocks(PZFX_BLOCK_PLOT_2D)
                      ? static_cast<PZFx2DPlotDataBlock*>(m_database->GetBlock(PZFX_BLOCK_PLOT_2D, plot))
                      : nullptr;
    if (!block)
        return SetError(PZ_LOCATION, 1105, "Plot index %d not valid. (DB ID %d)", plot, DatabaseID()), nullptr;
    if (!block->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, block, "(DB ID %d)", DatabaseID()), nullptr;
    return block;
}

int PZDataPZFxInterface::GetNum2DPlots()
{
    return m_database ? m_database->GetNumBlocks(PZFX_BLOCK_PLOT_2D) : 0;
}

PZString PZDataPZFxInterface::Get2DPlotName(int plot)
{
    PZFx2DPlotDataBlock* block = Get2DPlotDataBlock(plot);
    return block ? block->GetName() : PZString("");
}

int PZDataPZFxInterface::Get2DPlotID(int plotID)
{
    return m_database ? m_database->GetBlockIndex(PZFX_BLOCK_PLOT_2D, plotID) : -1;
}

int PZDataPZFxInterface::GetNum2DPlotXVariables(int plot)
{
    if (GetNum2DPlots() == 0)
        return -1;
    PZFx2DPlotDataBlock* block = Get2DPlotDataBlock(plot);
    return block ? block->GetNumVariables() : 0;
}

int PZDataPZFxInterface::GetNum2DPlotYVariables(int plot)
{
    return GetNum2DPlotXVariables(plot);
}

PZStringArray PZDataPZFxInterface::Get2DPlotXVariableNames(int plot)
{
    PZStringArray names;
    PZFx2DPlotDataBlock* block = GetNum2DPlots() > 0 ? Get2DPlotDataBlock(plot) : nullptr;
    for (int v = 0; block && v < block->GetNumVariables(); ++v)
        names.AddGrow(block->GetVariable(v)->Name);
    return names;
}

PZStringArray PZDataPZFxInterface::Get2DPlotYVariableNames(int plot)
{
    return Get2DPlotXVariableNames(plot);
}

bool PZDataPZFxInterface::GetPlotValues(int plot, int xVariable, int yVariable, PZFloatArray& x, PZFloatArray& y)
{
    PZFx2DPlotDataBlock* block = Get2DPlotDataBlock(plot);
    if (!block)
        return false;
    const int count = block->GetNumVariables();
    if (xVariable < 0 || xVariable >= count || yVariable < 0 || yVariable >= count)
        return SetError(PZ_LOCATION, 1105, "Plot variable index %d or %d not valid for plot %d. (DB ID %d)", xVariable,
                        yVariable, plot, DatabaseID());
    x = block->GetVariable(xVariable)->values;
    y = block->GetVariable(yVariable)->values;
    return true;
}

// ---- file handle ----

bool PZDataPZFxInterface::OpenFile()
{
    // The interface only ever reads: the archive opens again read-only from where it came from.
    const bool opened = m_memory ? m_archive->Open(m_memory, 1) : m_archive->Open(m_archive->GetFileName(), 1);
    return opened || SetErrorFrom(PZ_LOCATION, m_archive, PZString(""));
}

bool PZDataPZFxInterface::CloseFile()
{
    return m_archive->Close() || SetErrorFrom(PZ_LOCATION, m_archive, PZString(""));
}

bool PZDataPZFxInterface::IsFileEncrypted(const PZString& fileName)
{
    if (!PZFxAccess::IsPZFxFile(fileName))
        return false;
    PZFxAccess archive;
    const bool encrypted = archive.Open(fileName, 1) && archive.IsEncrypted();
    archive.Close();
    return encrypted;
}

PZString PZDataPZFxInterface::GetFileName() const
{
    return m_archive->GetFileName();
}

bool PZDataPZFxInterface::GetViewportConfiguration(PZFxViewportConfiguration* configuration)
{
    return m_archive->GetViewportConfiguration(configuration) || SetErrorFrom(PZ_LOCATION, m_archive, PZString(""));
}

bool PZDataPZFxInterface::GetCustomConfigurationItemNames(PZStringArray* names)
{
    if (m_archive->GetCustomConfigurationItemNames(names) > 0)
        return true;
    if (m_archive->HasError())
        SetErrorFrom(PZ_LOCATION, m_archive, PZString(""));
    return false;
}

PZString PZDataPZFxInterface::GetCustomConfigurationItem(const PZString& name)
{
    const PZString text = m_archive->GetCustomConfigurationItem(name);
    if (text.IsEmpty() && m_archive->HasError())
        SetErrorFrom(PZ_LOCATION, m_archive, PZString(""));
    return text;
}
