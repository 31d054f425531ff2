// What an opened PZF file holds, told to the data model before anything is loaded: the model,
// its states, geometries with their parts, the results of every kind, transformations, sections
// and sets. Built from the descriptive blocks and the state table; value blocks are only looked
// up (their mapping is in their header), never read.
#include "API/interfaces/PZODataInterfacePZF.h"

#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/pzf/PZOPZFElementBlock.h"
#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFPositionResultBlocks.h"
#include "API/pzf/PZOPZFResultBlock.h"
#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "API/pzf/PZOPZFSetBlock.h"
#include "API/pzf/PZOPZFTransformationBlocks.h"
#include "API/pzf/PZOPZFTrovikGeometryBlock.h"
#include "API/pzf/PZOPZFVisibilityBlock.h"

#include <new>

namespace
{

// The name of a descriptive block: its name, or its description when the name is empty.
PZString BlockName(const PZString& name, const PZString& description)
{
    return name.IsEmpty() ? description : name;
}

}   // namespace

bool PZDataPZFInterface::GetMetaData(PZDatabaseMetaData& out, PZProgress*)
{
    ClearError();
    if (!m_parser->FindBlock(PZF_TROVIKGEOMETRY, 1))
        return true;
    if (!GetGeometryInfo(out.m_apFEMGeometryInfo) || !GetScalarResultInfo(out.m_apScalarInfo) ||
        !GetVectorResultInfo(out) || !GetDisplacementInfo(out.m_apDisplacementInfo) ||
        !GetElementResultInfo(out.m_apElementResultInfo) || !GetVisibilityResultInfo(out.m_apVisibilityResultInfo) ||
        !GetTransformationInfo(out.m_apTransformationInfo) || !GetStateInfo(out.m_apStateInfo) ||
        !GetResultSectionInfo(out.m_apResultSectionInfo, out.m_apScalarInfo, out.m_apVectorInfo) ||
        !GetSetInfo(out.m_apSetInfo))
        return false;
    auto* model = new (std::nothrow) PZDataFEMModelInfo;
    if (!model || out.m_apFEMModelInfo.Add(model) < 0)
    {
        delete model;
        return SetError(PZ_LOCATION, 1002, PZString(""));
    }
    model->m_iID = 1;
    model->m_sName = "";
    model->m_bReadFromInterface = true;
    out.m_analysisType = 4;
    out.m_sStateRefName = "Step";
    out.m_bHasPrecomputedItems = HasPrecomputedItems();
    out.m_sFileType = m_parser->IsASCII() ? "PZF ASCII file" : "PZF Binary file";
    if (!m_parser->IsASCII() && m_parser->IsCompressed())
        out.m_sFileType += " [Compressed]";
    if (out.m_apStateInfo.GetCount() > 0 && out.m_apStateInfo[0]->m_sName.ContainsNoCase(PZString("time")))
    {
        out.m_analysisType = 1;
        out.m_sStateRefName = "Time";
    }
    return true;
}

bool PZDataPZFInterface::GetGeometryInfo(PZDataFEMGeometryInfoINPArray& infos)
{
    auto* geometry = static_cast<PZFTrovikGeometryBlock*>(m_parser->FindBlock(PZF_TROVIKGEOMETRY, 1));
    if (!geometry)
        return SetError(PZ_LOCATION, 1208, PZString(""));
    if (!geometry->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, geometry, PZString(""));
    infos.SetSize(0);
    for (int s = 0; s < geometry->GetNumSteps(); ++s)
    {
        const PZFGeometryStep* step = geometry->GetStep(s);
        auto* info = new (std::nothrow) PZDataFEMGeometryInfo;
        if (!info || infos.Add(info) < 0)
        {
            delete info;
            return SetError(PZ_LOCATION, 1002, PZString(""));
        }
        const int geometryID = step->geometryID >= 0 ? step->geometryID : s + 1;
        info->m_iID.AddGrow(geometryID);
        info->m_sName = geometry->GetName();
        const int faceSets = step->ifsBlockIDs.GetCount();
        const int total = faceSets + step->elementBlockIDs.GetCount();
        for (int k = 0; k < total; ++k)
        {
            PZString name;
            int partID = -1;
            const PZVector* color = nullptr;
            if (k < faceSets)
            {
                auto* block = static_cast<PZFIndexedFaceSetBlock*>(
                    m_parser->FindBlock(PZF_INDEXEDFACESET, step->ifsBlockIDs[k]));
                if (block)
                    name = block->GetName(), partID = block->GetPartID(), color = block->GetColor();
            }
            else
            {
                auto* block = static_cast<PZFElementBlock*>(
                    m_parser->FindBlock(PZF_ELEMENTS, step->elementBlockIDs[k - faceSets]));
                if (block)
                    name = block->GetName(), partID = block->GetPartID(), color = block->GetColor();
            }
            if (partID < 0)
                partID = k + 1;
            auto* part = new (std::nothrow) PZDataFEMPartInfo;
            if (!part || info->m_apPartInfo.Add(part) < 0)
            {
                delete part;
                return SetError(PZ_LOCATION, 1002, PZString(""));
            }
            part->m_iID = partID;
            part->m_sName = name.IsBlank() ? PZString::FromFormat("Part %d", partID) : name;
            if (color)
            {
                auto* attributes = new (std::nothrow) PZFrameSetPartAttributes;
                if (!attributes)
                    return SetError(PZ_LOCATION, 1002, PZString(""));
                attributes->SetIDs(partID, geometryID);
                const float rgb[3] = {color->x, color->y, color->z};
                attributes->m_material.SetFrontAndBackColor(rgb);
                part->SetPartAttributes(attributes);
            }
        }
    }
    return true;
}

unsigned PZDataPZFInterface::GetResultMappings(PZFResultStepBlock& block)
{
    // The steps in effect for step numbers 1 up to the step count: a step counts unless its
    // number lies beyond the count or the next step takes over already at step number 1.
    unsigned mappings = 0;
    const int count = block.GetNumSteps();
    for (int j = 0; j < count; ++j)
    {
        const PZFResultStep* step = block.GetStep(j);
        if (step->stepNumber > count || (j + 1 < count && block.GetStep(j + 1)->stepNumber <= 1))
            continue;
        for (int n = 0; n < step->resultBlockIDs.GetCount(); ++n)
        {
            auto* values = static_cast<PZFResultBlock*>(m_parser->FindBlock(PZF_RESULTS, step->resultBlockIDs[n]));
            if (values && values->GetMapping() >= 0 && values->GetMapping() <= 5)
                mappings |= 1u << values->GetMapping();
        }
    }
    return mappings;
}

namespace
{

// The data model's mapping of a result from the mappings of its value blocks, node first.
int MappingOf(unsigned mappings)
{
    static const int kOrder[] = {PZF_PER_NODE, PZF_PER_ELEMENT, PZF_PER_ELEMENT_NODE, PZF_PER_ELEMENT_FACE,
                                 PZF_PER_ELEMENT_FACE_NODE};
    for (int code : kOrder)
        if (mappings & (1u << code))
            return PZDataPZFInterface::ToDataResultMapping(code);
    return 99;
}

}   // namespace

bool PZDataPZFInterface::ResultInfoFromStepBlocks(int type, int resultType, PZDataResultInfoINPArray& infos,
                                                  PZIntArray& ids, const PZString& location)
{
    infos.SetSize(0);
    for (int b = 0; b < m_parser->GetNumBlocks(type); ++b)
    {
        auto* block = static_cast<PZFResultStepBlock*>(m_parser->GetBlockByIndex(type, b));
        if (!block->ReadBlock())
            return SetErrorFrom(location, block, PZString(""));
        const int resultID = block->GetResultID();
        PZDataResultInfo* info = infos.GetByID(resultID);
        if (!info)
        {
            info = new (std::nothrow) PZDataResultInfo;
            if (!info || infos.Add(info) < 0)
            {
                delete info;
                return SetError(location, 1002, PZString(""));
            }
            info->m_iID = resultID;
            info->m_sName = BlockName(block->GetName(), block->GetDescription());
            info->m_resultType = resultType;
            info->m_iParentID = -1;
            info->m_bGroup = false;
            info->m_resultMapping = MappingOf(GetResultMappings(*block));
            ids.AddGrow(resultID);
        }
        if (block->GetSectionID() >= 0 && info->m_aiSectionIDs.Find(block->GetSectionID()) < 0)
            info->m_aiSectionIDs.AddGrow(block->GetSectionID());
    }
    return true;
}

bool PZDataPZFInterface::GetScalarResultInfo(PZDataResultInfoINPArray& infos)
{
    return ResultInfoFromStepBlocks(PZF_TROVIKSCALAR, RESULT_SCALAR, infos, m_scalarResultIDs, PZ_LOCATION);
}

bool PZDataPZFInterface::GetVectorResultInfo(PZDatabaseMetaData& metaData)
{
    return ResultInfoFromStepBlocks(PZF_TROVIKVECTOR, RESULT_VECTOR, metaData.m_apVectorInfo, m_vectorResultIDs,
                                    PZ_LOCATION);
}

bool PZDataPZFInterface::GetDisplacementInfo(PZDataResultInfoINPArray& infos)
{
    infos.SetSize(0);
    const int displacements = m_parser->GetNumBlocks(PZF_TROVIKDISPLACEMENT);
    const int type = displacements > 0 ? PZF_TROVIKDISPLACEMENT : PZF_TROVIKVECTOR;
    for (int b = 0; b < m_parser->GetNumBlocks(type); ++b)
    {
        auto* block = static_cast<PZFResultStepBlock*>(m_parser->GetBlockByIndex(type, b));
        if (displacements == 0)
        {
            // Offered from vectors given per node; one record per result, whatever its sections.
            if (!block->ReadBlock())
                return SetErrorFrom(PZ_LOCATION, block, PZString(""));
            if (!(GetResultMappings(*block) & (1u << PZF_PER_NODE)) || infos.GetByID(block->GetResultID()))
                continue;
        }
        auto* info = new (std::nothrow) PZDataResultInfo;
        if (!info || infos.Add(info) < 0)
        {
            delete info;
            return SetError(PZ_LOCATION, 1002, PZString(""));
        }
        info->m_iID = block->GetResultID();
        info->m_sName = BlockName(block->GetName(), block->GetDescription());
        if (displacements > 0)
        {
            info->m_fDefaultScaleFactor = static_cast<PZFTrovikDisplacementBlock*>(block)->GetDefaultScaleFactor();
            info->m_bHasDefaultScaleFactor = 1;
        }
    }
    return true;
}

bool PZDataPZFInterface::GetVisibilityResultInfo(PZDataResultInfoINPArray& infos)
{
    infos.SetSize(0);
    for (int b = 0; b < m_parser->GetNumBlocks(PZF_TROVIKVISIBILITY); ++b)
    {
        auto* block = static_cast<PZFTrovikVisibilityBlock*>(m_parser->GetBlockByIndex(PZF_TROVIKVISIBILITY, b));
        auto* info = new (std::nothrow) PZDataResultInfo;
        if (!info || infos.Add(info) < 0)
        {
            delete info;
            return SetError(PZ_LOCATION, 1002, PZString(""));
        }
        info->m_iID = block->GetID();
        info->m_sName = BlockName(block->GetName(), block->GetDescription());
        info->m_resultType = RESULT_VISIBILITY;
        info->m_resultMapping = 99;
    }
    return true;
}

bool PZDataPZFInterface::GetElementResultInfo(PZDataResultInfoINPArray& infos)
{
    infos.SetSize(0);
    for (int b = 0; b < m_parser->GetNumBlocks(PZF_TROVIKPOSITIONRESULT); ++b)
    {
        auto* block =
            static_cast<PZFTrovikPositionResultBlock*>(m_parser->GetBlockByIndex(PZF_TROVIKPOSITIONRESULT, b));
        if (!block->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, block, PZString(""));
        if (infos.GetByID(block->GetResultID()))
            continue;
        auto* info = new (std::nothrow) PZDataResultInfo;
        if (!info || infos.Add(info) < 0)
        {
            delete info;
            return SetError(PZ_LOCATION, 1002, PZString(""));
        }
        info->m_iID = block->GetResultID();
        info->m_sName = BlockName(block->GetName(), block->GetDescription());
        info->m_resultMapping = 2;
        info->m_resultType = RESULT_ELEMENT;
    }
    return true;
}

bool PZDataPZFInterface::GetTransformationInfo(PZDataTransformationInfoINPArray& infos)
{
    infos.SetSize(0);
    const bool steps = m_parser->GetNumBlocks(PZF_TROVIKTRANSFORMATION) > 0;
    const int type = steps ? PZF_TROVIKTRANSFORMATION : PZF_TRANSFORMATIONS;
    for (int b = 0; b < m_parser->GetNumBlocks(type); ++b)
    {
        PZFBlock* block = m_parser->GetBlockByIndex(type, b);
        auto* info = new (std::nothrow) PZDataTransformationInfo;
        if (!info || infos.Add(info) < 0)
        {
            delete info;
            return SetError(PZ_LOCATION, 1002, PZString(""));
        }
        if (steps)
        {
            auto* stepBlock = static_cast<PZFResultStepBlock*>(block);
            info->m_iID = stepBlock->GetResultID();
            info->m_sName = BlockName(stepBlock->GetName(), stepBlock->GetDescription());
        }
        else
        {
            info->m_iID = block->GetID();
            info->m_sName = static_cast<PZFTransformationBlock*>(block)->GetName();
        }
    }
    return true;
}

bool PZDataPZFInterface::GetStateInfo(PZDataStateInfoINPArray& infos)
{
    infos.SetSize(0);
    for (const PZFStateEntry& entry : m_states)
    {
        auto* info = new (std::nothrow) PZDataStateInfo;
        if (!info || infos.Add(info) < 0)
        {
            delete info;
            return SetError(PZ_LOCATION, 1002, PZString(""));
        }
        info->m_iID = entry.stateID;
        info->m_sName = entry.name;
        info->m_fRefValue = entry.referenceValue;
        info->m_refType = entry.referenceType;
        info->m_bGroup = entry.group;
        info->m_iParentID = entry.parentID;
        // The geometry GetGeometry loads for this state: by its step number, not its position.
        info->m_aiModelIDs.AddGrow(1);
        info->m_aiGeometryIDs.AddGrow(GetGeometryIDOfState(entry.stepNumber - 1));
    }
    return true;
}

bool PZDataPZFInterface::GetResultSectionInfo(PZDataResultSectionInfoINPArray& sections,
                                              const PZDataResultInfoINPArray& scalars,
                                              const PZDataResultInfoINPArray& vectors)
{
    if (!PZAddResultSectionInfos(sections, scalars, vectors))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    return true;
}

bool PZDataPZFInterface::GetSetInfo(PZDataSetInfoINPArray& infos)
{
    auto* geometry = m_parser->FindBlock(PZF_TROVIKGEOMETRY, 1);
    if (!geometry)
        return SetError(PZ_LOCATION, 1208, PZString(""));
    if (!geometry->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, geometry, PZString(""));
    infos.SetSize(0);
    for (int b = 0; b < m_parser->GetNumBlocks(PZF_SET); ++b)
    {
        auto* block = static_cast<PZFSetBlock*>(m_parser->GetBlockByIndex(PZF_SET, b));
        auto* info = new (std::nothrow) PZDataSetInfo;
        if (!info || infos.Add(info) < 0)
        {
            delete info;
            return SetError(PZ_LOCATION, 1002, PZString(""));
        }
        info->m_iID = block->GetSetID();
        info->m_sName = block->GetName();
        info->m_type = block->GetItemType();
        info->m_iNumItems = block->GetTotalNumItems();
    }
    return true;
}
