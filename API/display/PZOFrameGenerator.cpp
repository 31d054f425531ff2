#include "display/PZOFrameGenerator.h"

#include "data/PZODataManager.h"
#include "data/PZODatabase.h"
#include "core/PZOError.h"
#include "data/PZODataFEMPart.h"
#include "display/PZOFrameSet.h"
#include "display/PZOIFSGeometry.h"
#include "display/PZOPart.h"

#include <new>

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

namespace
{
bool SameLevels(const PZPart& part, const PZDataFEMPart& data)
{
    if (part.GetNumLODParts() != data.GetNumLODs())
        return false;
    for (int i = 0; i < data.GetNumLODs(); ++i)
    {
        const PZPartLOD* level = part.GetLODPart(i);
        const PZDataFEMPartLOD* dataLevel = data.GetLOD(i);
        if (!level != !dataLevel)
            return false;
        if (level && (PZGetNodes(level->GetDisplayNodes()) != dataLevel->GetNodes() ||
                      level->GetPartIFS() != dataLevel->GetPartIFS()))
            return false;
    }
    return true;
}
} // namespace

bool PZFrameGenerator::UpdateLODParts(PZPart& part, float creaseAngle)
{
    const PZDataFEMPart* data = part.GetDataPart();
    if (!data)
        return true;
    if (data->GetNumLODs() == 0)
    {
        part.DeleteLODParts();
        return true;
    }
    if (SameLevels(part, *data))
        return true;
    part.DeleteLODParts();
    for (int i = 0; i < data->GetNumLODs(); ++i)
    {
        const PZDataFEMPartLOD* dataLevel = data->GetLOD(i);
        if (!dataLevel)
        {
            if (!part.AddLODPart(nullptr))
                return false;
            continue;
        }
        auto* level = new (std::nothrow) PZPartLOD;
        auto* nodes = new (std::nothrow) PZDisplayNodes;
        if (!level || !nodes)
        {
            delete level;
            delete nodes;
            return PZAllocError(PZString("PZFrameGenerator::UpdateLODParts()"), __FILE_NAME__, __LINE__);
        }
        nodes->SetNodes(dataLevel->GetNodes());
        if (PZPartIFS* ifs = dataLevel->GetPartIFS())
            ifs->ComputeNormals(nodes, m_sameNormalPerFace, nullptr, creaseAngle);
        level->SetPartIFS(dataLevel->GetPartIFS());
        level->SetDisplayNodes(nodes);
        level->SetSwitchDistance(dataLevel->GetSwitchValue());
        if (!part.AddLODPart(level))
        {
            delete level;
            return false;
        }
    }
    if (m_frameSet)
        m_frameSet->PrintDetailInfo("Part %4d: %d LOD Parts updated.", part.GetPartKey().partID, part.GetNumLODParts());
    return true;
}
