#include "display/PZOFrameGenerator.h"

#include "data/PZODataManager.h"
#include "data/PZODatabase.h"
#include "display/PZOFrameSet.h"

PZFrameGenerator::PZFrameGenerator() { SetClassName("PZFrameGenerator"); }

PZDatabase* PZFrameGenerator::GetDatabase() const
{
    PZDataManager* data = m_frameSet ? m_frameSet->GetDataManager() : nullptr;
    if (!data)
        return nullptr;
    const int i = data->FindDatabaseIndex(m_databaseID);
    return i >= 0 ? data->GetDatabase(i) : nullptr;
}

bool PZFrameGenerator::HasSameFEMModelIDs(const PZFrameGenerator& other) const
{
    return m_femModelIDs == other.m_femModelIDs;
}
