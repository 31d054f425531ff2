#include "postprocessor/access/PZYarroReader.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/HYHadraScratchAccess.h"
#include "postprocessor/access/HYPZFAccess.h"
#include "postprocessor/access/UnitConversion.h"
#include "postprocessor/access/PZYarroDBAccess.h"
#include "postprocessor/access/PZYarroHiftoolAccess.h"
#include "postprocessor/access/PZYarroSet.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZOElementExpansion.h"
#include "postprocessor/access/PZYarroBeamSectionTable.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/PZYarroModelList.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <new>
#include <unordered_set>
#include <utility>

namespace
{

// Model ids come from the file; raising a second access's ids by 5000 must not overflow.
constexpr int kLargestModelID = 2147483647 - PZYarroReader::kSecondModelOffset;

// Values above this are undefined and keep their marker whatever the factor.
constexpr float kUndefinedAbove = 2.99e38f;

// Powers of the length factor per beam-section value: value 1 is the area and 5 and 6 the shear
// areas (the beam shear stresses divide a force by them, so they scale as the area does); the
// others are section moduli.
constexpr int kBeamValuePowers[8] = {2, 3, 3, 3, 2, 2, 3, 3};

void ScaleDefined(float& value, float factor)
{
    if (value <= kUndefinedAbove)
        value *= factor;
}

void ScaleDefined(PZVector& v, float factor)
{
    ScaleDefined(v.x, factor);
    ScaleDefined(v.y, factor);
    ScaleDefined(v.z, factor);
}

// Multiplies every defined value by the attribute's component factors, in turn; a complex case
// holds a real and an imaginary value per component, so each factor serves two values in a row.
void ConvertResultValues(int attribute, const PZYarroResultCase* resultCase, float* values, int count)
{
    const UnitConversion* conversion = GetUnitSettings();
    if (!conversion || !conversion->IsEnabled() || !values || count <= 0)
        return;
    PZFloatArray factors;
    if (!conversion->GetComponentFactors(factors, attribute) || factors.GetCount() == 0)
        return;
    const int parts = resultCase && resultCase->IsComplex() ? 2 : 1;
    const int cycle = factors.GetCount() * parts;
    for (int i = 0; i < count; ++i)
        ScaleDefined(values[i], factors[(i % cycle) / parts]);
}

void ConvertResultValues(int attribute, const PZYarroResultCase* resultCase, PZFloatArray& values, int first = 0)
{
    if (first >= 0 && first < values.GetCount())
        ConvertResultValues(attribute, resultCase, values.GetData() + first, values.GetCount() - first);
}

void ScaleTranslation(PZYarroModel& model, float lengthFactor)
{
    PZMatrix4 matrix = model.GetTransformation();
    for (int i = 12; i < 15; ++i)
        ScaleDefined(matrix.m[i], lengthFactor);
    model.SetTransformation(matrix);
}

void ScaleBeamSections(PZYarroBeamSectionTable& table, float f)
{
    float powers[4] = {1.0f, f, f * f, f * f * f};
    for (int i = 0; i < table.GetRecordCount(); ++i)
    {
        BeamSectionRecord record;
        if (!table.GetRecordAt(i, record))
            continue;
        for (int v = 0; v < 8; ++v)
            ScaleDefined(record.values[v], powers[kBeamValuePowers[v]]);
        table.SetRecordAt(i, record);
    }
}

void ScaleExpansions(PZElementExpansionManager& expansions, float f)
{
    for (int i = 0; i < expansions.GetNumExpansions(true); ++i)
        if (PZElementExpansion* expansion = expansions.GetExpansionAt(i))
            expansion->Scale(f);
    if (PZVectorArray* eccentricities = expansions.GetEccentricities())
        for (int i = 0; i < eccentricities->GetCount(); ++i)
            ScaleDefined((*eccentricities)[i], f);
}

// Reads one access's tree depth first, appending each model to the manager as it is read. The
// child lists come from the file: a model met a second time (an ancestor, itself or a repeated
// child) is not read again, nor an id below 1 or too large to raise, and nothing below the depth
// bound is read, so the walk ends and every id is read once.
class TreeReader
{
public:
    TreeReader(PZYarroDBAccess& access, PZYarroModelList& models) : m_access(access), m_models(models) {}

    // False when the translation cannot be converted (no unit-conversion setting) or a model
    // cannot be appended.
    bool Read()
    {
        m_access.GetNumModels();
        PZYarroModel* top = ReadOne(1);
        if (!top)
            return true;
        // The access may answer the first read with a model of its own (an added top level
        // above model 1): what counts as met is the id the model was read as.
        m_visited.insert(top->GetID());
        const UnitConversion* conversion = GetUnitSettings();
        if (!conversion)
        {
            delete top;
            return false;
        }
        m_lengthFactor = conversion->GetLengthFactor();
        return Append(top) && ReadChildren(*top, 1);
    }

private:
    PZYarroModel* ReadOne(int id)
    {
        auto* model = new (std::nothrow) PZYarroModel;
        if (!model)
            return nullptr;
        model->SetID(id);
        if (m_access.ReadModel(*model))
            return model;
        delete model;
        return nullptr;
    }

    bool Append(PZYarroModel* model)
    {
        ScaleTranslation(*model, m_lengthFactor);
        if (m_models.AddModel(model))
            return true;
        delete model;
        return false;
    }

    bool ReadChildren(const PZYarroModel& parent, int depth)
    {
        if (depth >= PZYarroReader::kMaxTreeDepth)
            return true;
        for (int i = 0; i < parent.GetChildCount(); ++i)
        {
            const int id = parent.GetChild(i);
            if (id < 1 || id > kLargestModelID || !m_visited.insert(id).second)
                continue;
            PZYarroModel* child = ReadOne(id);
            if (child && (!Append(child) || !ReadChildren(*child, depth + 1)))
                return false;
        }
        return true;
    }

    PZYarroDBAccess& m_access;
    PZYarroModelList& m_models;
    std::unordered_set<int> m_visited;
    float m_lengthFactor = 1.0f;
};

// Runs read(model) on each model the list holds (ReadResultCases wants first-level ones only).
template <typename Read> void ForEachModel(PZYarroModelList& models, bool firstLevelOnly, Read read)
{
    for (int m = 0; m < models.GetModelCount(); ++m)
    {
        PZYarroModel* model = models.GetModelAt(m);
        if (model && (!firstLevelOnly || model->IsFirstLevel()))
            read(*model);
    }
}

} // namespace

// The scratch database access, for kind 1 and the second file of kind 3.
PZYarroDBAccess* CreateScratchAccess()
{
    return new (std::nothrow) HYHadraScratchAccess;
}

PZYarroDBAccess* CreateReaderAccess(int kind, int place)
{
    switch (kind * 2 + place)
    {
    case PZYarroReader::kKindHiftool * 2:
        return new (std::nothrow) PZYarroHiftoolAccess;
    case PZYarroReader::kKindScratch * 2:
    case PZYarroReader::kKindPZFWithScratch * 2 + 1:
        return CreateScratchAccess();
    case PZYarroReader::kKindPZF * 2:
    case PZYarroReader::kKindPZFWithScratch * 2:
        return new (std::nothrow) HYPZFAccess;
    default:
        return nullptr;
    }
}

PZYarroReader::PZYarroReader(PZYarroAccessFactory factory)
    : m_factory(factory ? std::move(factory) : PZYarroAccessFactory(CreateReaderAccess))
{
}

PZYarroReader::~PZYarroReader() = default;

bool PZYarroReader::Open(const PZStringArray& files, int kind)
{
    m_second.reset();
    m_first.reset();
    m_kind = -1;
    // The results files are read for as long as the database is open: no file the user writes
    // may take their place meanwhile.
    m_inUse.Clear();
    for (int i = 0; i < files.GetCount(); ++i)
        m_inUse.Add(~files[i]);
    if (kind < kKindHiftool || kind > kKindPZFWithScratch || files.GetCount() < 1)
        return false;
    m_fileName = files[0];
    m_kind = kind;
    m_first.reset(m_factory(kind, 0));
    if (!m_first)
        return false;
    if (kind == kKindPZFWithScratch)
    {
        m_second.reset(m_factory(kind, 1));
        if (!m_second)
            return false;
    }
    if (!m_first->Open(files))
        return false;
    if (!m_second)
        return true;
    if (files.GetCount() < 2)
        return false;
    PZStringArray second;
    return second.AddGrow(files[1]) && m_second->Open(second);
}

PZString PZYarroReader::GetDateText()
{
    return m_first ? m_first->GetDateText() : PZString("<unknown>");
}

bool PZYarroReader::ReadHierarchy(PZYarroModelList& models)
{
    if (!m_first)
        return false;
    const int firstOfMain = models.GetModelCount();
    if (!TreeReader(*m_first, models).Read())
        return false;
    if (!m_second || models.GetModelCount() == firstOfMain)
        return true;

    const int topID = models.GetModelAt(firstOfMain)->GetID();
    const int firstOfExtra = models.GetModelCount();
    if (!TreeReader(*m_second, models).Read())
        return false;
    for (int i = firstOfExtra; i < models.GetModelCount(); ++i)
    {
        PZYarroModel* model = models.GetModelAt(i);
        model->ShiftIds(kSecondModelOffset);
        model->SetNamePrefix("EXTRA");
        if (i == firstOfExtra)
            model->SetParentId(topID);
    }
    return true;
}

bool PZYarroReader::ReadResultCases(PZYarroModelList& models)
{
    if (!m_first)
        return false;
    m_first->SetModelList(&models);
    ForEachModel(models, true, [&](PZYarroModel& model) {
        const int count = m_first->GetNumResultCases(model.GetID());
        for (int c = 1; c <= count; ++c)
        {
            PZYarroResultCase* resultCase = m_first->ReadResultCase(model.GetID(), c);
            if (resultCase && !model.AddResultCase(resultCase))
                delete resultCase;
        }
    });
    return true;
}

bool PZYarroReader::ReadSets(PZYarroModelList& models)
{
    if (!m_first)
        return false;
    ForEachModel(models, false, [&](PZYarroModel& model) {
        const int count = m_first->GetNumSets(model.GetID());
        for (int s = 1; s <= count; ++s)
        {
            if (PZYarroSet* set = m_first->ReadSet(model.GetID(), s, 2); set && !model.AddElementSet(set))
                delete set;
            if (PZYarroSet* set = m_first->ReadSet(model.GetID(), s, 1); set && !model.AddNodeSet(set))
                delete set;
        }
        model.RegisterElementSets();
    });
    return true;
}

bool PZYarroReader::ReadMaterials(PZYarroModelList& models)
{
    if (!m_first)
        return false;
    ForEachModel(models, false, [&](PZYarroModel& model) {
        PZIDNameArray materials;
        if (m_first->ReadMaterials(model.GetID(), materials))
            model.GetMaterials() = materials;
    });
    return true;
}

PZYarroDBAccess* PZYarroReader::Route(int modelID, int* accessID) const
{
    if (modelID >= kSecondModelOffset && m_second)
    {
        *accessID = modelID - kSecondModelOffset;
        return m_second.get();
    }
    *accessID = modelID;
    return m_first.get();
}

bool PZYarroReader::ReadNodesAndCoordinates(PZYarroModel* model, PZVectorArray* coordinates, PZIntArray* numbers,
                                            PZIntArray* indices, bool* numbersInOrder, bool* indicesInOrder)
{
    if (!model || !coordinates || !numbers || !indices || !numbersInOrder != !indicesInOrder)
        return false;
    int id = 0;
    PZYarroDBAccess* access = Route(model->GetID(), &id);
    const bool nodesRead =
        access && (numbersInOrder ? access->ReadNodesByRule(id, model->GetNodeCount(), *numbers, *indices,
                                                            *numbersInOrder, *indicesInOrder)
                                  : access->ReadNodes(id, model->GetNodeCount(), *numbers, *indices));
    if (!nodesRead || !access->ReadCoordinates(id, model->GetNodeCount(), *coordinates))
        return false;
    const UnitConversion* conversion = GetUnitSettings();
    const float f = conversion ? conversion->GetLengthFactor() : 1.0f;
    if (f != 1.0f)
        for (int i = 0; i < coordinates->GetCount(); ++i)
            ScaleDefined((*coordinates)[i], f);
    return true;
}

bool PZYarroReader::ChecksElementNodeIndices(const PZYarroModel* model) const
{
    int id = 0;
    const PZYarroDBAccess* access = model ? Route(model->GetID(), &id) : nullptr;
    return access && access->ChecksElementNodeIndices();
}

PZString PZYarroReader::GetChangedFile() const
{
    for (const PZYarroDBAccess* access : {m_first.get(), m_second.get()})
        if (access && access->IsFileChanged())
            return access->GetFileName();
    return PZString("");
}

bool PZYarroReader::ReadElements(PZYarroModel* model, PZIntArray* nodeIndices, PZIntArray* firstNode,
                                 PZIntArray* numbers, PZIntArray* familyTypes, PZIntArray* materials,
                                 PZFloatArray* thicknesses, PZYarroBeamSectionTable** beamSections,
                                 PZElementExpansionManager** expansions, PZStringArray* sectionNames,
                                 PZIntArray* sectionIndices, PZYarroDBAccess::ElementRules* rules)
{
    if (!model || !nodeIndices || !firstNode || !numbers || !familyTypes || !materials)
        return false;
    int id = 0;
    PZYarroDBAccess* access = Route(model->GetID(), &id);
    const int count = model->GetElementCount();
    const bool read =
        access &&
        (rules ? access->ReadElementsByRule(id, count, nodeIndices, firstNode, numbers, familyTypes, materials,
                                            thicknesses, beamSections, expansions, sectionNames, sectionIndices, *rules)
               : access->ReadElements(id, count, nodeIndices, firstNode, numbers, familyTypes, materials, thicknesses,
                                      beamSections, expansions, sectionNames, sectionIndices));
    if (!read)
        return false;
    const UnitConversion* conversion = GetUnitSettings();
    if (!conversion)
        return false;
    if (!conversion->IsEnabled())
        return true;
    const float f = conversion->GetLengthFactor();
    if (thicknesses)
        for (int i = 0; i < thicknesses->GetCount(); ++i)
            ScaleDefined((*thicknesses)[i], f);
    if (beamSections && *beamSections)
        ScaleBeamSections(**beamSections, f);
    if (expansions && *expansions)
        ScaleExpansions(**expansions, f);
    return true;
}

bool PZYarroReader::GetAvailableResults(PZYarroModel* model, PZYarroResultCase* resultCase)
{
    return m_first && model && resultCase && m_first->GetAvailableResults(*model, *resultCase);
}

bool PZYarroReader::ReadGeneralResults(int position, int attribute, int component, PZYarroModelList* manager,
                                       PZYarroResultCase* resultCase, float scale, PZFloatArray& values)
{
    if (!m_first || !manager || !resultCase)
        return false;
    const bool ok = m_first->ReadGeneralResults(position, attribute, component, manager, resultCase, scale, values);
    ConvertResultValues(attribute, resultCase, values);
    return ok;
}

bool PZYarroReader::ReadDisplacements(PZYarroModelList* manager, PZYarroResultCase* resultCase, float scale,
                                      PZFloatArray& values, const PZMatrix4* transformation,
                                      const PZIntArray* nodeFilter)
{
    if (!m_first || !resultCase)
        return false;
    const bool ok = m_first->ReadDisplacements(manager, resultCase, scale, values, transformation, nodeFilter);
    ConvertResultValues(PZYarroDBAccess::kAttributeDisplacement, resultCase, values);
    return ok;
}

bool PZYarroReader::ReadNodalResults(int attribute, PZYarroModelList* manager, PZYarroResultCase* resultCase,
                                     float scale, PZFloatArray& values, const PZMatrix4* transformation,
                                     const PZIntArray* nodeFilter)
{
    if (!m_first || !resultCase)
        return false;
    const bool ok =
        m_first->ReadNodalResults(attribute, manager, resultCase, scale, values, transformation, nodeFilter);
    ConvertResultValues(attribute, resultCase, values);
    return ok;
}

bool PZYarroReader::ReadElementResults(int position, int attribute, PZYarroModelList* manager,
                                       PZYarroResultCase* resultCase, const PZIntArray& familyTypes, float scale,
                                       PZYarroElementValues& results, bool flag, const PZIntArray* elementFilter)
{
    if (!m_first)
        return false;
    const bool ok = m_first->ReadElementResults(position, attribute, manager, resultCase, familyTypes, scale,
                                                results, flag, elementFilter);
    ConvertResultValues(attribute, resultCase, results.Values());
    return ok;
}

bool PZYarroReader::ReadElementRange(int position, int attribute, PZYarroModelList* manager,
                                     PZYarroResultCase* resultCase, const PZIntArray& familyTypes, int first, int count,
                                     float scale, PZYarroElementValues& results, bool flag)
{
    if (!m_first)
        return false;
    const bool ok = m_first->ReadElementRange(position, attribute, manager, resultCase, familyTypes, first, count,
                                              scale, results, flag);
    ConvertResultValues(attribute, resultCase, results.Values());
    return ok;
}

bool PZYarroReader::ReadElementValues(int position, int attribute, PZYarroModelList* manager,
                                      PZYarroResultCase* resultCase, int elementIndex, int familyType, float scale,
                                      PZYarroCombinationValues& values, bool flag)
{
    if (!m_first)
        return false;
    const bool ok = m_first->ReadElementValues(position, attribute, manager, resultCase, elementIndex, familyType,
                                               scale, values, flag);
    ConvertResultValues(attribute, resultCase, values.GetValues(), values.GetValueCount());
    return ok;
}

bool PZYarroReader::ReadElementResult(int position, int attribute, PZYarroModelList* manager,
                                      PZYarroResultCase* resultCase, int elementIndex, int familyType, float scale,
                                      PZYarroElementValues& results, bool flag)
{
    if (!m_first)
        return false;
    // The element is appended to values converted before: only its own values are converted.
    const int before = results.Values().GetCount();
    const bool ok = m_first->ReadElementResult(position, attribute, manager, resultCase, elementIndex, familyType,
                                               scale, results, flag);
    ConvertResultValues(attribute, resultCase, results.Values(), before);
    return ok;
}

bool PZYarroReader::ReadSurfaceLoads(int attribute, int component, PZYarroModelList* manager,
                                     PZYarroResultCase* resultCase, int elementIndex, int familyType, float scale,
                                     float* values, int nodeCount)
{
    if (!m_first)
        return false;
    const bool ok = m_first->ReadSurfaceLoads(attribute, component, manager, resultCase, elementIndex, familyType,
                                              scale, values, nodeCount);
    const int parts = resultCase && resultCase->IsComplex() ? 2 : 1;
    ConvertResultValues(attribute, resultCase, values, nodeCount > 0 ? nodeCount * parts : 0);
    return ok;
}

PZString PZYarroReader::GetAttributeName(int attribute)
{
    return m_first ? m_first->GetAttributeName(attribute) : PZString();
}

PZString PZYarroReader::GetComponentName(int attribute, int component)
{
    return m_first ? m_first->GetComponentName(attribute, component) : PZString();
}

int PZYarroReader::GetResultClass(int position, int attribute, int component)
{
    return m_first ? m_first->GetResultClass(position, attribute, component) : PZYarroDBAccess::kResultClassNone;
}

bool PZYarroReader::GetResultFlag(int position, int attribute, int component)
{
    return m_first && m_first->GetResultFlag(position, attribute, component);
}
