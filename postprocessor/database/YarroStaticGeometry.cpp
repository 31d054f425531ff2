// The geometry of the static result state: per first-level model the nodes, elements, part,
// geometry and FEM model with their metadata records, the transformations to every model of the
// tree, the shell thicknesses, the element axes with their unrotated copies (and their turn by
// the evaluation's rotation), and the merged material numbering. Lists from the reader are
// untrusted: they are checked (lengths, the element-array check; node indices only where the
// access did not range-check them as it read) before a part is made, and a model that fails is
// cleaned up.
#include "postprocessor/database/YarroStaticGeometry.h"
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/YarroLibraryIds.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/PZYarroReader.h"
#include "postprocessor/access/PZYarroBeamSectionTable.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOProgress.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOElementExpansion.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/YarroModelRecords.h"
#include "postprocessor/database/YarroViewportSets.h"
#include "postprocessor/results/YarroResultBuilders.h"
#include "postprocessor/model/HYStaticStateObjects.h"

#include <cmath>
#include <new>
#include <utility>
#include <vector>

namespace
{

// Holds one reference to a library object made here; the object goes with the holder unless
// another owner took a reference meanwhile.
template <class T> class Held
{
public:
    explicit Held(T* object = nullptr) : m_object(object) { PZRefCountClass::AddRef(m_object); }
    ~Held() { PZRefCountClass::Release(m_object); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object;
};

PZDataFEMPart* PartZero(const PZDataFEMModel* model)
{
    PZDataFEMGeometry* geometry = model ? model->GetGeometry() : nullptr;
    return geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
}

template <class Info, class List> bool AppendInfo(List& list, Info* info)
{
    if (!info)
        return false;
    if (list.Add(info) < 0)
    {
        delete info;
        return false;
    }
    return true;
}

// Moves the array's buffer into the target unless the array only borrows it; then copies.
bool Adopt(PZIntArray& source, PZIntArray& target)
{
    const int n = source.GetCount();
    if (!source.IsShared())
    {
        target.SetDataPtr(source.DetachDataPtr(), n);
        return true;
    }
    return target.SetValues(source);
}

const char* const kAxisNames[3] = {"Element x-axes", "Element y-axes", "Element z-axes"};
const char* const kUnrotatedAxisNames[3] = {"Orig Element x-axes", "Orig Element y-axes", "Orig Element z-axes"};
const PZubyte kAxisColours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

PZDataPartElementResult* ElementResultPart(PZDataFEMModel* model, int id)
{
    PZDataElementResult* result = model->GetElementResultByID(PZIntPair(id, -1));
    return result && result->GetNumParts() > 0 ? result->GetPart(0) : nullptr;
}

PZDataFEMModel* StaticStateFEMModel(int modelId) { return GetDatabaseStateObject(kYarroStaticStateId, modelId); }

constexpr float kUndefinedReference = 3.4028235e38f;

}  // namespace

YarroStaticGeometry::YarroStaticGeometry(const YarroDatabaseParts& database, PZStringArray& beamSectionNames)
    : m_database(database), m_beamSectionNames(beamSectionNames)
{}

PZDataState* YarroStaticGeometry::GetResultState(int stateId)
{
    PZDatabase* database = GetApplicationServices().GetFirstDatabase();
    if (stateId < 0 || stateId > kYarroStaticStateId || !database)
        return nullptr;
    PZDataState* state = nullptr;
    const int index = database->FindStateIndex(stateId);
    if (index >= 0)
        state = database->GetState(index);
    else
    {
        state = new (std::nothrow) PZDataState;
        if (!state)
            return nullptr;
        state->SetID(stateId);
        state->SetDatabase(database);
        if (database->AddStateObject(state) < 0)
        {
            delete state;
            return nullptr;
        }
    }
    PZDatabaseMetaData* metaData = database->GetMetaData();
    if (metaData && !metaData->m_apStateInfo.GetByID(stateId))
        if (auto* info = new (std::nothrow) PZDataStateInfo)
        {
            info->m_iID = stateId;
            info->m_fRefValue = kUndefinedReference;
            if (metaData->m_apStateInfo.Add(info) < 0)
                delete info;
        }
    return state;
}

PZNodes* YarroStaticGeometry::BuildNodes(PZYarroModel* model)
{
    if (!model || !model->IsFirstLevel() || !m_database.reader)
        return nullptr;
    auto* coordinates = new (std::nothrow) PZVectorArray;
    auto* numbers = new (std::nothrow) PZIntArray;
    auto* indices = new (std::nothrow) PZIntArray;
    // Lists in order come as their rule (the usual model): no array of them is made.
    bool numbersInOrder = false, indicesInOrder = false;
    const auto fits = [&](const PZIntArray& list, bool inOrder) {
        return list.GetCount() == (inOrder ? 0 : coordinates->GetCount());
    };
    if (!coordinates || !numbers || !indices ||
        !m_database.reader->ReadNodesAndCoordinates(model, coordinates, numbers, indices, &numbersInOrder,
                                                    &indicesInOrder) ||
        !fits(*numbers, numbersInOrder) || !fits(*indices, indicesInOrder))
    {
        delete coordinates;
        delete numbers;
        delete indices;
        return nullptr;
    }
    // A model without nodes keeps its empty lists, as any reader gives them.
    numbersInOrder = numbersInOrder && coordinates->GetCount() > 0;
    indicesInOrder = indicesInOrder && coordinates->GetCount() > 0;
    if (numbersInOrder)
        delete std::exchange(numbers, nullptr);
    if (indicesInOrder)
        delete std::exchange(indices, nullptr);
    auto* nodes = new (std::nothrow) PZNodes(coordinates, numbers, indices);
    if (!nodes)
    {
        delete coordinates;
        delete numbers;
        delete indices;
        return nullptr;
    }
    if (numbersInOrder)
        nodes->SetIDsInOrder(1);
    if (indicesInOrder)
        nodes->SetIdentitySourceIndices(nodes->GetNumNodes());
    return nodes;
}

PZDataFEMElements* YarroStaticGeometry::BuildElements(PZYarroModel* model, PZFloatArray* thicknesses,
                                                      bool readExpansions)
{
    if (!model || !model->IsFirstLevel() || !m_database.reader)
        return nullptr;
    PZIntArray connects, starts, numbers, types, materials, sectionIndices;
    PZFloatArray readThicknesses;
    PZYarroBeamSectionTable* sections = nullptr;
    PZElementExpansionManager* expansions = nullptr;
    // One list for all models, so that a section met in several models has one position. Numbers,
    // family types and materials that follow a rule come as the rule (the usual model).
    PZYarroDBAccess::ElementRules rules;
    if (!m_database.reader->ReadElements(model, &connects, &starts, &numbers, &types, &materials, &readThicknesses,
                                         &sections, readExpansions ? &expansions : nullptr, &m_beamSectionNames,
                                         &sectionIndices, &rules))
    {
        delete sections;
        delete expansions;
        return nullptr;
    }
    std::unique_ptr<PZYarroBeamSectionTable> sectionTable(sections);
    std::unique_ptr<PZElementExpansionManager> expansionManager(expansions);
    const int count = starts.GetCount();
    // Every per-element list has one entry per element, or none when it comes as its rule; the
    // thickness one per connectivity entry or none; the third number one per element or none.
    const auto fits = [count](const PZIntArray& list, bool byRule) {
        return byRule ? list.GetCount() == 0 && count > 0 : list.GetCount() == count;
    };
    if (!fits(numbers, rules.numbersInOrder) || !fits(types, rules.oneFamilyType) ||
        !fits(materials, rules.oneMaterial) ||
        (readThicknesses.GetCount() != 0 && readThicknesses.GetCount() != connects.GetCount()))
        return nullptr;
    const bool third = sectionIndices.GetCount() == count;
    // The arrays below are handed over or written whole: none is filled first.
    PZDataFEMElements* elements =
        count > 0 ? CreateStaticStateElementsToFill(count) : CreateStaticStateElements(count, 0);
    if (!elements)
        return nullptr;
    Held<PZDataFEMElements> held(elements);
    if (count == 0)
    {
        // A model without elements (a file may hold one) has no per-element lists to hand over.
        model->SetBeamProperties(sectionTable.release());
        if (thicknesses)
            *thicknesses = readThicknesses;
        elements->AddRef();
        return elements;
    }
    // The reader's arrays become the element block's (connectivity, starts, numbers, family
    // types and materials): the largest of them is never copied.
    if (!Adopt(connects, elements->GetConnects()) || !Adopt(starts, elements->GetElementStarts()) ||
        !(rules.numbersInOrder ? elements->SetUserIDsInOrder(1) : Adopt(numbers, *elements->GetUserIDs())) ||
        !(rules.oneFamilyType ? elements->SetUserPropertyValue(0, rules.familyType)
                              : Adopt(types, *elements->GetUserPropertyArray(0))) ||
        !(rules.oneMaterial ? elements->SetUserPropertyValue(1, rules.material)
                            : Adopt(materials, *elements->GetUserPropertyArray(1))))
        return nullptr;
    // The family types as their rule are not written out to be looked at.
    const int* family = rules.oneFamilyType ? nullptr : elements->GetUserPropertyData(0);
    // The third numbers are the reader's, else 0 for every element, held once (4 bytes an
    // element otherwise held through the whole session).
    if (third ? !Adopt(sectionIndices, *elements->GetUserPropertyArray(2)) : !elements->SetUserPropertyValue(2, 0))
        return nullptr;
    const PZElementType firstType =
        PZElementType(GetElementTypeLibraryType(rules.oneFamilyType ? rules.familyType : family[0]));
    // A run of one family type is looked up once.
    bool oneType = true;
    for (int e = 1; family && e < count && oneType; ++e)
        oneType = family[e] == family[e - 1] || PZElementType(GetElementTypeLibraryType(family[e])) == firstType;
    if (count > 0 && !oneType)
    {
        // Types per element only for a model of several.
        int* libraryTypes = static_cast<int*>(PZMalloc(sizeof(int) * size_t(count)));
        if (!libraryTypes)
            return nullptr;
        elements->SetElementTypeArrayPtr(libraryTypes);
        for (int e = 0; e < count; ++e)
            elements->SetElementTypeRaw(e, PZElementType(GetElementTypeLibraryType(family[e])));
    }
    else if (count > 0)
    {
        // A model of one element type keeps that type once instead of once per element.
        elements->SetElementTypeArrayPtr(nullptr);
        elements->SetCommonElementType(firstType);
    }
    if (expansionManager)
        elements->SetElementExpansionManager(expansionManager.release());
    model->SetBeamProperties(sectionTable.release());
    if (thicknesses)
        *thicknesses = readThicknesses;
    elements->AddRef();  // handed to the caller with one reference
    return elements;
}

bool YarroStaticGeometry::BuildModelTransformations(int firstLevelId, PZDataFEMModel* femModel,
                                                    PZDatabaseMetaData* metaData)
{
    if (!femModel)
        return false;
    for (int i = 0; i < m_database.models.GetModelCount(); ++i)
    {
        const PZYarroModel* model = m_database.models.GetModelAt(i);
        if (!model)
            continue;
        auto* transformation = new (std::nothrow) PZDataTransformations;
        if (!transformation || !transformation->SetNumMatrices(1))
        {
            delete transformation;
            return false;
        }
        transformation->SetID(model->GetID());
        const PZMatrix4 matrix = m_database.models.GetModelToModelMatrix(firstLevelId, model->GetID(), true);
        transformation->SetMatrix(0, matrix.m);
        if (femModel->AddTransformations(transformation) < 0)
        {
            delete transformation;
            return false;
        }
        // One record per ID: the same ID always has the same name, and a record per build
        // would add one per model of the database for every first-level model.
        if (metaData && !metaData->m_apTransformationInfo.GetByID(model->GetID()))
        {
            auto* info = new (std::nothrow) PZDataTransformationInfo;
            if (!info)
                return false;
            info->m_iID = model->GetID();
            info->m_sName = PZString::FromFormat("Transformation %d", i);
            if (!AppendInfo(metaData->m_apTransformationInfo, info))
                return false;
        }
    }
    return true;
}

bool YarroStaticGeometry::BuildShellThickness(PZDataFEMModel* femModel, const PZFloatArray& values)
{
    if (values.GetCount() == 0)
        return true;
    const PZDataFEMPart* part = PartZero(femModel);
    if (!part || !part->GetElements() || values.GetCount() != part->GetElements()->GetConnects().GetCount())
        return false;
    const PZString name("Shell thickness");
    PZFloatArray* thickness = CreateElementNodeScalarResult(femModel, kYarroShellThicknessResultId, &name);
    if (!thickness || thickness->GetCount() != values.GetCount())
        return false;
    std::copy(values.GetData(), values.GetData() + values.GetCount(), thickness->GetData());
    if (PZDataScalarResult* result = femModel->GetScalarResultByID(PZIntPair(kYarroShellThicknessResultId, -1)))
        result->ComputeRanges();
    return true;
}

namespace
{
// Whether the plane of a surface element's first three nodes (corners in the library's order)
// has the global z axis as its normal.
bool IsNormalAlongZ(const PZNodes& nodes, const int* connects, int count)
{
    const int nodeCount = nodes.GetCoordinates().GetCount();
    if (!connects || count < 3)
        return false;
    for (int k = 0; k < 3; ++k)
        if (connects[k] < 0 || connects[k] >= nodeCount)
            return false;
    const PZVector& a = nodes.GetCoordinates()[connects[0]];
    PZVector normal = (nodes.GetCoordinates()[connects[1]] - a).Cross(nodes.GetCoordinates()[connects[2]] - a);
    return normal.Normalize() && std::fabs(normal.z) > 0.9999f;
}
}  // namespace

bool YarroStaticGeometry::ComputeElementAxes(int firstLevelId, PZDataFEMModel* femModel)
{
    PZYarroModel* model = m_database.models.GetModel(firstLevelId);
    PZDataFEMPart* part = PartZero(femModel);
    const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
    PZDataPartElementResult* axes[3];
    for (int a = 0; a < 3; ++a)
    {
        axes[a] = ElementResultPart(femModel, kYarroAxisResultIds[a]);
        if (!axes[a])
            return false;
        axes[a]->SetColor(kAxisColours[a]);
    }
    if (!model || !elements || !m_database.reader || elements->GetNumUserProperties() < 1)
        return true;
    // The systems come with element forces or stresses; without either case there is nothing
    // to read, and the element scan and the model's box below are spared.
    PZYarroResultCase* forces = model->FindCaseWithElementForces();
    PZYarroResultCase* stresses = model->FindCaseWithElementStresses();
    if (!forces && !stresses)
        return true;
    float scale = 1.0f;
    PZBoundingBox box;
    if (femModel->GetBoundingBox(box, -1, -1) && box.IsValid())
        scale = 0.02f * box.GetMaxExtent();
    const int count = elements->GetNumElements();
    const int* types = elements->GetUserPropertyData(0);
    // Beams read their systems with the element forces, the truss and every surface or solid
    // type with the stresses; points and the library's own line types have none.
    PZIntArray beams, others;
    for (int e = 0; e < count; ++e)
    {
        const int t = types[e];
        const int dimension = GetElementTypeDimension(t);
        if (t >= 1 && t <= kFamilyElementTypeLastOwn && dimension == 1 && t != 10)
            beams.AddGrow(e);
        else if (t == 10 || dimension >= 2)
            others.AddGrow(e);
    }
    const PZNodes* nodes = part->GetNodes();
    auto place = [&](PZYarroResultCase* source, int attribute, const PZIntArray& filter) {
        if (!source || filter.GetCount() == 0)
            return;
        PZYarroElementValues values;
        PZIntArray familyTypes;
        familyTypes.SetValues(types, count);
        if (!m_database.reader->ReadElementResults(2, attribute, &m_database.modelList, source, familyTypes, 1.0f,
                                                   values, false, &filter))
            return;
        for (int i = 0; i < filter.GetCount(); ++i)
        {
            const int e = filter[i];
            const int systems = values.GetCoordinateSystemCount(e);
            const int t = types[e];
            const int* order = GetElementTypeNodeOrder(t);
            const int* connects = elements->GetElementNodes(e);
            // A surface element whose values come without a system of their own has them in
            // the global axes. Lying in a plane of constant z, it has them as its element axes
            // (z its normal), so that turning the element axes about the normal turns its
            // stresses as well (it did nothing to them before); a shell out of that plane has
            // no axes of the global ones to turn about its normal.
            const bool globalAxes = systems <= 0 && GetElementTypeDimension(t) == 2 &&
                                    e < values.ValueOffsets().GetCount() && values.ValueOffsets()[e] >= 0 && nodes &&
                                    IsNormalAlongZ(*nodes, connects, elements->GetNumElementNodes(e));
            if (systems <= 0 && !globalAxes)
                continue;
            const int elementNodes = systems <= 1 ? 1 : elements->GetNumElementNodes(e);
            PZDataElementResult3D* result[3];
            for (int a = 0; a < 3; ++a)
            {
                // The lists get an entry per element with the first element that has axes.
                if (axes[a]->GetNum3DResults() < count && !axes[a]->SetNum3DResults(count))
                    return;
                result[a] = new (std::nothrow) PZDataElementResult3D;
                if (!result[a] || !axes[a]->Set3DResult(e, result[a]))
                {
                    delete result[a];
                    return;
                }
            }
            for (int k = 0; k < elementNodes; ++k)
            {
                const int system = systems <= 1 ? 0 : order[k];
                const bool has = systems <= 1 || system < systems;
                PZVector at(0.0f, 0.0f, 0.0f);
                if (systems > 1 && has && nodes)
                    at = nodes->GetCoordinates()[connects[k]];
                for (int a = 0; a < 3; ++a)
                {
                    float v[3] = {a == 0 ? 1.0f : 0.0f, a == 1 ? 1.0f : 0.0f, a == 2 ? 1.0f : 0.0f};
                    PZVector axis(0.0f, 0.0f, 0.0f);
                    if (has)
                    {
                        values.RotateByCoordinateSystem(e, system, v);
                        axis = PZVector(v[0] * scale, v[1] * scale, v[2] * scale);
                    }
                    result[a]->AddValue(has ? at : PZVector(0.0f, 0.0f, 0.0f), axis);
                }
            }
        }
    };
    place(forces, 4, beams);
    place(stresses, 1, others);
    return true;
}

bool YarroStaticGeometry::BuildElementAxes(int firstLevelId, PZDataFEMModel* femModel)
{
    // The lists start empty and get an entry per element only when ComputeElementAxes places
    // the first axes: a model whose elements carry no coordinate systems (the usual solid model)
    // keeps them empty, never a null entry per element in each of the seven lists first (56 MB
    // for a million elements, made and freed again). Readers take an index outside a list as no
    // axes.
    for (int a = 0; a < 3; ++a)
        if (!CreateEmptyElementResult(femModel, kYarroAxisResultIds[a], true, PZString(kAxisNames[a])))
            return false;
    if (!ComputeElementAxes(firstLevelId, femModel))
        return false;
    bool anyAxes = false;
    for (int a = 0; a < 3 && !anyAxes; ++a)
    {
        const PZDataPartElementResult* axes = ElementResultPart(femModel, kYarroAxisResultIds[a]);
        for (int e = 0; axes && e < axes->GetNum3DResults() && !anyAxes; ++e)
            anyAxes = axes->Get3DResult(e) != nullptr;
    }
    if (!anyAxes)
        for (int a = 0; a < 3; ++a)
            ElementResultPart(femModel, kYarroAxisResultIds[a])->SetNum3DResults(0);
    for (int a = 0; a < 3; ++a)
    {
        const PZString name(kUnrotatedAxisNames[a]);
        PZDataPartElementResult* copy =
            anyAxes ? CreateElementVectorResult(femModel, kYarroUnrotatedAxisResultIds[a], &name)
                    : CreateEmptyElementResult(femModel, kYarroUnrotatedAxisResultIds[a], true, name);
        if (!copy || !copy->Copy(*ElementResultPart(femModel, kYarroAxisResultIds[a])))
            return false;
    }
    const PZString name("Current rotation angle");
    PZDataPartElementResult* angles =
        anyAxes ? CreateResultPointResult(femModel, kYarroRotationAngleResultId, &name)
                : CreateEmptyElementResult(femModel, kYarroRotationAngleResultId, false, name);
    const PZDataPartElementResult* x = ElementResultPart(femModel, kYarroAxisResultIds[0]);
    if (!angles || !x)
        return false;
    if (!anyAxes)
        return angles->SetNum1DResults(0);
    for (int e = 0; e < x->GetNum3DResults(); ++e)
    {
        const PZDataElementResult3D* axis = x->Get3DResult(e);
        if (!axis)
            continue;
        auto* angle = new (std::nothrow) PZDataElementResult1D;
        if (!angle || !angles->Set1DResult(e, angle))
        {
            delete angle;
            return false;
        }
        for (int k = 0; k < axis->GetNumValues(); ++k)
            angle->AddValue(axis->GetPosition(k), 0.0f);
    }
    return true;
}

bool YarroStaticGeometry::MergeMaterials(int viewModelId, const PZIntArray& firstLevelIds)
{
    PZYarroModel* viewModel = m_database.models.GetModel(viewModelId);
    if (!viewModel || firstLevelIds.GetCount() == 0 || !GetApplicationServices().GetFirstDatabase() ||
        !GetResultState(kYarroStaticStateId))
        return false;
    PZIDNameArray merged;
    for (int m = 0; m < firstLevelIds.GetCount(); ++m)
    {
        PZYarroModel* model = m_database.models.GetModel(firstLevelIds[m]);
        if (!model)
            continue;
        PZIntArray from, to;
        const PZIDNameArray& materials = model->GetMaterials();
        for (int i = 0; i < materials.GetCount(); ++i)
        {
            const int number = materials.GetID(i);
            const PZString& name = materials.GetName(i);
            const int named = merged.GetNames().Find(name);
            if (named >= 0)
            {
                if (merged.GetID(named) != number)
                {
                    from.AddGrow(number);
                    to.AddGrow(merged.GetID(named));
                }
                continue;
            }
            int newNumber = number;
            if (merged.GetIDs().Find(number) >= 0)
            {
                newNumber = merged.GetIDs().GetNextFreeValue(1, true);
                from.AddGrow(number);
                to.AddGrow(newNumber);
            }
            merged.AddSorted(newNumber, name);
        }
        PZYarroRemapElementProperty(StaticStateFEMModel(model->GetID()), from, to);
        model->GetMaterials() = merged;
    }
    if (firstLevelIds.GetCount() > 1)
        viewModel->GetMaterials() = merged;
    return true;
}

bool YarroStaticGeometry::BuildStaticStateModels(int viewModelId, const PZIntArray& firstLevelIds,
                                                 const PZYarroViewAttributes* record, PZProgress* progress)
{
    PZDataState* state = GetResultState(kYarroStaticStateId);
    PZDatabase* database = GetApplicationServices().GetFirstDatabase();
    PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    if (!state || !metaData)
        return false;
    const int steps = 5 * firstLevelIds.GetCount();
    int done = 0;
    for (int m = 0; m < firstLevelIds.GetCount(); ++m)
    {
        const int id = firstLevelIds[m];
        PZYarroModel* model = m_database.models.GetModel(id);
        if (!model)
            return false;
        if (state->GetFEMModelByID(id))
        {
            done += 5;
            continue;
        }
        PZProgress::ReportProgressCount(progress, done++, steps);
        PZNodes* nodes = BuildNodes(model);
        if (!nodes)
            return false;
        Held<PZNodes> heldNodes(nodes);
        PZProgress::ReportProgressCount(progress, done++, steps);
        PZFloatArray thicknesses;
        PZDataFEMElements* elements = BuildElements(model, &thicknesses, ReadsBeamExpansions(record));
        if (!elements)
            return false;
        Held<PZDataFEMElements> heldElements(elements);
        elements->Release();  // the holder keeps the one reference BuildElements handed out
        // The layout always; the node indices only where the read has not range-checked them
        // against these nodes already.
        const bool indicesChecked =
            m_database.reader->ChecksElementNodeIndices(model) && nodes->GetNumNodes() == model->GetNodeCount();
        int bad = -1;
        PZString reason;
        if (!elements->CheckElements(indicesChecked ? -1 : nodes->GetNumNodes(), &bad, &reason))
        {
            ShowErrorMessage(PZString::FromFormat("Model %s: element %d: %s", ~model->GetName(), bad, ~reason));
            return false;
        }
        // Numbers in order, one family type or one material: held as their rule, not per item.
        nodes->CompactDefaultArrays();
        elements->CompactDefaultArrays();
        PZProgress::ReportProgressCount(progress, done++, steps);
        Held<PZDataFEMPart> part(new (std::nothrow) PZDataFEMPart);
        Held<PZDataFEMGeometry> geometry(new (std::nothrow) PZDataFEMGeometry);
        Held<PZDataFEMModel> femModel(CreateStaticStateFEMModel());
        if (!part || !geometry || !femModel)
            return false;
        part->SetID(id);
        part->SetNodes(nodes);
        part->SetElements(elements);
        geometry->SetID(id);
        if (geometry->AddPart(part.get()) < 0)
            return false;
        femModel->SetID(id);
        femModel->SetGeometry(geometry.get());
        if (!BuildModelTransformations(id, femModel.get(), metaData))
            return false;
        PZProgress::ReportProgressCount(progress, done++, steps);
        model->AttachFEMModel(femModel.get(), m_database.reader.get());
        if (!BuildShellThickness(femModel.get(), thicknesses))
            return false;
        if (state->AddFEMModel(femModel.get()) < 0)
            return false;
        auto* partInfo = new (std::nothrow) PZDataFEMPartInfo;
        auto* geometryInfo = new (std::nothrow) PZDataFEMGeometryInfo;
        auto* modelInfo = new (std::nothrow) PZDataFEMModelInfo;
        if (partInfo && geometryInfo && modelInfo)
        {
            partInfo->m_iID = id;
            partInfo->m_sName = model->GetName();
            geometryInfo->m_iID.AddGrow(id);
            geometryInfo->m_sName = model->GetName();
            if (geometryInfo->m_apPartInfo.Add(partInfo) < 0)
                delete partInfo;
            partInfo = nullptr;
            modelInfo->m_iID = id;
            modelInfo->m_sName = model->GetName();
            AppendInfo(metaData->m_apFEMModelInfo, modelInfo);
            AppendInfo(metaData->m_apFEMGeometryInfo, geometryInfo);
        }
        else
        {
            delete partInfo;
            delete geometryInfo;
            delete modelInfo;
        }
        PZProgress::ReportProgressCount(progress, done++, steps);
        BuildElementAxes(id, femModel.get());
    }
    return MergeMaterials(viewModelId, firstLevelIds);
}

bool YarroStaticGeometry::EnsureStaticStateModel(int modelId)
{
    if (StaticStateFEMModel(modelId))
        return true;
    PZIntArray one;
    if (!one.AddGrow(modelId))
        return false;
    PZViewManager* views = PZAPIGetViewManager();
    PZView* view = views ? views->GetActiveView() : nullptr;
    const PZYarroViewAttributes* record =
        view ? GetViewportRecord(m_database.displayState, view->GetViewID()) : nullptr;
    return BuildStaticStateModels(modelId, one, record, nullptr);
}

bool YarroStaticGeometry::ApplyElementAxisRotation(int viewport, int viewModelId,
                                                   const PZYarroEvaluationSettings& settings)
{
    PZIntArray firstLevel;
    if (!GetResultState(kYarroStaticStateId) || !m_database.models.GetFirstLevelModels(viewModelId, &firstLevel))
        return false;
    for (int m = 0; m < firstLevel.GetCount(); ++m)
    {
        PZDataFEMModel* femModel = StaticStateFEMModel(firstLevel[m]);
        if (!femModel)
            continue;
        PZDataPartElementResult* axes[3];
        const PZDataPartElementResult* copies[3];
        for (int a = 0; a < 3; ++a)
        {
            axes[a] = ElementResultPart(femModel, kYarroAxisResultIds[a]);
            copies[a] = ElementResultPart(femModel, kYarroUnrotatedAxisResultIds[a]);
            if (!axes[a] || !copies[a])
                return false;
        }
        PZDataPartElementResult* angles = ElementResultPart(femModel, kYarroRotationAngleResultId);
        if (!angles)
            return false;
        if (!settings.rotationActive)
        {
            for (int a = 0; a < 3; ++a)
                axes[a]->Copy(*copies[a]);
            for (int e = 0; e < angles->GetNum1DResults(); ++e)
                if (PZDataElementResult1D* angle = angles->Get1DResult(e))
                    for (int k = 0; k < angle->GetNumValues(); ++k)
                        angle->SetValue(k, 0.0f);
            continue;
        }
        const PZMatrix4 matrix = m_database.models.GetModelToModelMatrix(firstLevel[m], viewModelId, true);
        PZIntArray scope;
        const int code = m_database.viewportSets.GetViewportSetElements(viewport, firstLevel[m], &scope);
        const int count = copies[0]->GetNum3DResults();
        for (int i = 0; i < (code == 0 ? count : scope.GetCount()); ++i)
        {
            const int e = code == 0 ? i : scope[i];
            const PZDataElementResult3D* ux = copies[0]->Get3DResult(e);
            const PZDataElementResult3D* uy = copies[1]->Get3DResult(e);
            const PZDataElementResult3D* uz = copies[2]->Get3DResult(e);
            PZDataElementResult3D* rx = axes[0]->Get3DResult(e);
            PZDataElementResult3D* ry = axes[1]->Get3DResult(e);
            PZDataElementResult3D* rz = axes[2]->Get3DResult(e);
            PZDataElementResult1D* angle = angles->Get1DResult(e);
            if (!ux || !uy || !uz || !rx || !ry || !rz)
                continue;
            for (int k = 0; k < ux->GetNumValues() && k < rx->GetNumValues(); ++k)
            {
                PZVector x, y, z;
                const float radians =
                    settings.RotateElementAxes(ux->GetValue(k), uy->GetValue(k), uz->GetValue(k), matrix, &x, &y, &z);
                rx->SetValue(k, x);
                ry->SetValue(k, y);
                rz->SetValue(k, z);
                if (angle && k < angle->GetNumValues())
                    angle->SetValue(k, radians);
            }
        }
    }
    return true;
}
