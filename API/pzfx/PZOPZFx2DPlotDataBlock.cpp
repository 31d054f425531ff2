#include "API/pzfx/PZOPZFx2DPlotDataBlock.h"

#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"

#include <new>

PZFx2DPlotDataBlock::PZFx2DPlotDataBlock(PZFxDatabase* database, int id) : PZFxBlock(database, id)
{
    SetClassName("PZFx2DPlotData");
    m_type = PZFX_BLOCK_PLOT_2D;
}

PZFx2DPlotDataBlock::~PZFx2DPlotDataBlock() = default;

PZFxPlotVariable* PZFx2DPlotDataBlock::GetVariable(int index) const
{
    return PZFxRecordAt(m_variables, index);
}

bool PZFx2DPlotDataBlock::AddVariable(PZFxPlotVariable* variable)
{
    return AddOwnedRecord(PZ_LOCATION, m_variables, variable, "No plot variable");
}

bool PZFx2DPlotDataBlock::SetNumVariables(int count)
{
    m_variables.clear();
    try
    {
        for (int i = 0; i < count; ++i)
            m_variables.push_back(std::make_unique<PZFxPlotVariable>());
    }
    catch (const std::bad_alloc&)
    {
        m_variables.clear();
        return SetAllocationError(PZ_LOCATION);
    }
    return true;
}

bool PZFx2DPlotDataBlock::ReadBlock()
{
    if (m_loaded)
        return true;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = StartRead(document, true, true);
    if (!root)
        return false;
    m_name = root->GetAttributeString("Name", PZString(""));
    for (const PZXmlElement* element = root->FirstChildElement("Variable"); element;
         element = element->NextSiblingElement("Variable"))
    {
        auto variable = std::unique_ptr<PZFxPlotVariable>(new (std::nothrow) PZFxPlotVariable);
        if (!variable)
            return SetAllocationError(PZ_LOCATION);
        variable->Name = element->GetAttributeString("Name", PZString(""));
        variable->ID = element->GetAttributeInt("ID", -1);
        // A variable written without values has no "File".
        if (element->FirstChildElement("File"))
        {
            PZString fileName;
            int count = -1;
            if (!m_database->GetFile(element, fileName, &count))
                return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_STRUCTURE, "No data file specified for plot");
            if (!m_database->ReadDataFloat(fileName, variable->values, count))
                return SetErrorFrom(PZ_LOCATION, m_database, "Error reading plot data");
        }
        if (!AddVariable(variable.get()))
            return false;
        variable.release();
    }
    m_loaded = true;
    return true;
}

bool PZFx2DPlotDataBlock::WriteBlock()
{
    PZFxXmlDocument document(true);
    PZXmlElement* root = StartWrite(document);
    if (!root)
        return false;
    root->SetAttributeString("Name", m_name);
    const PZString base = GetBaseName();
    for (size_t v = 0; v < m_variables.size(); ++v)
    {
        const PZFxPlotVariable& variable = *m_variables[v];
        PZXmlElement* element = root->AddElement("Variable");
        if (!element)
            return SetAllocationError(PZ_LOCATION);
        element->SetAttributeString("Name", variable.Name);
        element->SetAttributeInt("ID", variable.ID);
        if (variable.values.GetCount() == 0)
            continue;
        const PZString name = PZString::FromFormat("%s-%.4d", ~base, int(v) + 1);
        if (!m_database->WriteDataFloat(name, variable.values) || !m_database->AddFile(element, name, variable.values.GetCount()))
            return SetErrorFrom(PZ_LOCATION, m_database, "%s", "");
    }
    return FinishWrite(document);
}

void PZFx2DPlotDataBlock::FreeBlock()
{
    m_variables.clear();
    m_loaded = false;
}
