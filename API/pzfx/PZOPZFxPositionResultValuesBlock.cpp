#include "API/pzfx/PZOPZFxPositionResultValuesBlock.h"

#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"

PZFxPositionResultValuesBlock::PZFxPositionResultValuesBlock(PZFxDatabase* database, int id) : PZFxBlock(database, id)
{
    SetClassName("PZFxPositionRes");
    m_type = PZFX_BLOCK_POSITION_RESULT_VALUES;
}

PZFxPositionResultValuesBlock::~PZFxPositionResultValuesBlock() = default;

bool PZFxPositionResultValuesBlock::Allocate(int count)
{
    if (count < 1)
        return false;
    const bool values = m_dimension == 1 ? m_scalars.Alloc(count, -1, true)
                                         : m_vectors.Alloc(count, -1, true) && m_vectorTypes.Alloc(count, -1, true);
    if (!values || !m_elementIndices.Alloc(count, -1, true) || !m_positions.Alloc(count, -1, true))
        return SetAllocationError(PZ_LOCATION);
    return true;
}

bool PZFxPositionResultValuesBlock::SetElementIndex(int index, int elementIndex)
{
    if (index < 0 || index >= m_elementIndices.GetCount())
        return false;
    m_elementIndices[index] = elementIndex;
    return true;
}

bool PZFxPositionResultValuesBlock::SetPosition(int index, const PZVector& position, int elementIndex)
{
    if (index < 0 || index >= m_positions.GetCount() || !SetElementIndex(index, elementIndex))
        return false;
    m_positions[index] = position;
    return true;
}

bool PZFxPositionResultValuesBlock::SetScalarValue(int index, float value, int elementIndex)
{
    if (index < 0 || index >= m_scalars.GetCount() || !SetElementIndex(index, elementIndex))
        return false;
    m_scalars[index] = value;
    return true;
}

bool PZFxPositionResultValuesBlock::SetVectorValue(int index, const PZVector& value, int elementIndex)
{
    if (index < 0 || index >= m_vectors.GetCount() || !SetElementIndex(index, elementIndex))
        return false;
    m_vectors[index] = value;
    return true;
}

bool PZFxPositionResultValuesBlock::SetVectorType(int index, int type, int elementIndex)
{
    if (index < 0 || index >= m_vectorTypes.GetCount() || !SetElementIndex(index, elementIndex))
        return false;
    m_vectorTypes[index] = type;
    return true;
}

bool PZFxPositionResultValuesBlock::WriteBlock()
{
    const auto refuse = [this](const char* message) {
        return PushError(PZ_LOCATION, HasError() ? GetErrorRecord()->GetCode() : PZ_ERROR_GENERAL, "%s", message);
    };
    if (m_dimension != 1 && m_dimension != 3)
        return refuse("Result has illegal dimension.");
    if (m_mapToBlockID < 0)
        return refuse("No map to block ID (element) specified.");
    const int results = m_dimension == 1 ? m_scalars.GetCount() : m_vectors.GetCount();
    // Readers need an element for every result.
    if (m_elementIndices.GetCount() != results)
        return refuse("Num IDs differs from num. results");
    PZFxXmlDocument document(true);
    PZXmlElement* root = StartWrite(document);
    if (!root)
        return false;
    root->SetAttributeInt("Dimension", m_dimension);
    root->SetAttributeInt("MapToBlockID", m_mapToBlockID);
    root->SetAttributeBool("GlobalPositions", m_globalPositions);
    root->SetAttributeBool("GlobalResults", m_globalResults);
    root->SetAttributeColor("VectorColor", m_vectorColor);
    root->SetAttributeFloat("ScalingFactor", m_scalingFactor);
    const PZString base = GetBaseName();
    const auto named = [&](const char* suffix) { return base + suffix; };
    bool ok = m_database->WriteDataVector(named("-Positions"), m_positions) &&
              m_database->AddFileInfo(root, "Positions", named("-Positions"), m_positions.GetCount()) &&
              m_database->WriteDataInt(named("-PositionIDs"), m_elementIndices, 1) &&
              m_database->AddFileInfo(root, "ElementIndices", named("-PositionIDs"), m_elementIndices.GetCount());
    if (ok && m_dimension == 1)
        ok = m_database->WriteDataFloat(named("-ScalarResult"), m_scalars) &&
             m_database->AddFileInfo(root, "ScalarResult", named("-ScalarResult"), m_scalars.GetCount());
    else if (ok)
        ok = m_database->WriteDataVector(named("-VectorResult"), m_vectors) &&
             m_database->AddFileInfo(root, "VectorResult", named("-VectorResult"), m_vectors.GetCount()) &&
             m_database->WriteDataInt(named("-VectorTypes"), m_vectorTypes, 1) &&
             m_database->AddFileInfo(root, "VectorTypes", named("-VectorTypes"), m_vectorTypes.GetCount());
    if (!ok)
        return SetErrorFrom(PZ_LOCATION, m_database, "%s", "");
    return FinishWrite(document);
}

bool PZFxPositionResultValuesBlock::ReadNamedFile(const PZXmlElement* root, const char* element, const char* missing,
                                                  PZIntArray* ints, PZFloatArray* floats, PZVectorArray* vectors)
{
    PZString fileName;
    int count = -1;
    if (!m_database->GetFileInfo(root, element, fileName, &count))
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_STRUCTURE, "%s", missing);
    const bool read = ints ? m_database->ReadDataInt(fileName, *ints, count)
                      : floats ? m_database->ReadDataFloat(fileName, *floats, count)
                               : m_database->ReadDataVector(fileName, *vectors, count);
    if (!read)
        return SetErrorFrom(PZ_LOCATION, m_database, "Error reading position data");
    return true;
}

bool PZFxPositionResultValuesBlock::ReadBlock()
{
    if (m_loaded)
        return true;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = StartRead(document);
    if (!root)
        return false;
    m_dimension = root->GetAttributeInt("Dimension", -1);
    m_mapToBlockID = root->GetAttributeInt("MapToBlockID", -1);
    m_globalPositions = root->GetAttributeBool("GlobalPositions", true);
    m_globalResults = root->GetAttributeBool("GlobalResults", true);
    m_vectorColor = root->GetAttributeColor("VectorColor", PZColorByte(255, 255, 255));
    if (!ReadFloatAttribute(root, "ScalingFactor", 1.0f, m_scalingFactor))
        return false;
    if (!ReadNamedFile(root, "ElementIndices", "No element indices specified for position result values", &m_elementIndices,
                       nullptr, nullptr) ||
        !ReadNamedFile(root, "Positions", "No positions specified for position result values", nullptr, nullptr, &m_positions))
        return false;
    int values = 0, types = m_elementIndices.GetCount();
    if (m_dimension == 1)
    {
        if (!ReadNamedFile(root, "ScalarResult", "No scalar values specified for position result values", nullptr, &m_scalars,
                           nullptr))
            return false;
        values = m_scalars.GetCount();
    }
    else
    {
        if (!ReadNamedFile(root, "VectorResult", "No vector values specified for position result values", nullptr, nullptr,
                           &m_vectors) ||
            !ReadNamedFile(root, "VectorTypes", "No vector types specified for position result values", &m_vectorTypes, nullptr,
                           nullptr))
            return false;
        values = m_vectors.GetCount();
        types = m_vectorTypes.GetCount();
    }
    // Readers index the arrays together.
    const int indices = m_elementIndices.GetCount(), positions = m_positions.GetCount();
    if (positions != indices || values != indices || types != indices)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
                        "%d element indices, %d positions, %d values and %d vector types differ (position result block %d)",
                        indices, positions, values, types, m_id);
    m_loaded = true;
    return true;
}

void PZFxPositionResultValuesBlock::FreeBlock()
{
    m_elementIndices.Free();
    m_positions.Free();
    m_scalars.Free();
    m_vectors.Free();
    m_vectorTypes.Free();
    m_loaded = false;
}
