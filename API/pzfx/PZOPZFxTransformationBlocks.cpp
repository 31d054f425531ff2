#include "API/pzfx/PZOPZFxTransformationBlocks.h"

#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"

// =============================================================================================
// Transformation result values

PZFxTransformationResultValuesBlock::PZFxTransformationResultValuesBlock(PZFxDatabase* database, int id)
    : PZFxBlock(database, id)
{
    SetClassName("PZFxTransValues");
    m_type = PZFX_BLOCK_TRANSFORMATION_RESULT_VALUES;
    m_matrix.SetIdentity();
}

PZFxTransformationResultValuesBlock::~PZFxTransformationResultValuesBlock() = default;

bool PZFxTransformationResultValuesBlock::GetMatrix(const PZMatrix4** matrix) const
{
    if (!matrix)
        return false;
    *matrix = &m_matrix;
    return true;
}

bool PZFxTransformationResultValuesBlock::ReadBlock()
{
    if (m_loaded)
        return true;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = StartRead(document);
    if (!root)
        return false;
    m_mapToBlockID = root->GetAttributeInt("MapToBlockID", -1);
    m_mapToBlockType = PZFxBlockTypeFromName(root->GetAttributeString("MapToBlockType", PZString("")));
    if (!root->ReadMatrix(m_matrix))
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
                        "The matrix in '%s' holds a number that is not finite", ~m_fileName);
    m_loaded = true;
    return true;
}

bool PZFxTransformationResultValuesBlock::WriteBlock()
{
    PZFxXmlDocument document(true);
    PZXmlElement* root = StartWrite(document);
    if (!root)
        return false;
    root->SetAttributeInt("MapToBlockID", m_mapToBlockID);
    root->SetAttributeString("MapToBlockType", PZString(PZFxBlockTypeName(m_mapToBlockType)));
    if (!root->WriteMatrix(m_matrix))
        return SetAllocationError(PZ_LOCATION);
    return FinishWrite(document);
}

// =============================================================================================
// Transformation results

PZFxTransformationResultsBlock::PZFxTransformationResultsBlock(PZFxDatabase* database, int id)
    : PZFxBlock(database, id)
{
    SetClassName("PZFxTransResults");
    m_type = PZFX_BLOCK_TRANSFORMATION_RESULTS;
}

PZFxTransformationResultsBlock::~PZFxTransformationResultsBlock() = default;

bool PZFxTransformationResultsBlock::AddState(PZFxResultState* state)
{
    return m_states.Add(state) || SetAllocationError(PZ_LOCATION);
}

bool PZFxTransformationResultsBlock::LoadMetaData()
{
    PZFxXmlDocument document(false);
    const PZXmlElement* root = GetRootElement(document);
    if (!root)
        return PushError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "%s", "");
    m_name = root->GetAttributeString("Name", PZString(""));
    m_resultID = root->GetAttributeInt("ResultID", -1);
    return true;
}

bool PZFxTransformationResultsBlock::ReadBlock()
{
    if (m_loaded)
        return true;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = StartRead(document, true, true);
    if (!root)
        return false;
    m_name = root->GetAttributeString("Name", PZString(""));
    m_resultID = root->GetAttributeInt("ResultID", -1);
    if (!m_states.Read(root))
        return SetAllocationError(PZ_LOCATION);
    m_loaded = true;
    return true;
}

bool PZFxTransformationResultsBlock::WriteBlock()
{
    PZFxXmlDocument document(true);
    PZXmlElement* root = StartWrite(document);
    if (!root)
        return false;
    root->SetAttributeString("Name", m_name);
    root->SetAttributeInt("ResultID", m_resultID);
    if (!m_states.Write(root))
        return SetAllocationError(PZ_LOCATION);
    return FinishWrite(document);
}

void PZFxTransformationResultsBlock::FreeBlock()
{
    m_states.Clear();
    m_loaded = false;
}
