#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOGeometryMath.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "tests/support/QuietErrorsTest.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace
{
constexpr float U = FLT_MAX;   // undefined
constexpr int kBeam = 0, kHex = 9, kPenta = 11, kShell = 15;

PZElement Record(int type, const std::vector<int>& nodes)
{
    PZElement element;
    element.Set(type, nodes.data(), int(nodes.size()));
    return element;
}

// Hexahedron 0..7, a pentahedron on its x = 1 face (nodes 1, 8, 2 below, 5, 9, 6 above), a shell
// on its top (4..7) and a beam from node 6 to node 10.
struct MixedMesh
{
    PZDataFEMPart* part = new PZDataFEMPart();
    MixedMesh()
    {
        part->AddRef();
        const float xyz[11][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                                  {1, 1, 1}, {0, 1, 1}, {2, 0, 0}, {2, 0, 1}, {1, 1, 2}};
        for (const auto& p : xyz)
        {
            PZNode node;
            node.Set(p[0], p[1], p[2]);
            part->AddNode(node, false, nullptr);
        }
        const PZElement records[] = {Record(kHex, {0, 1, 2, 3, 4, 5, 6, 7}), Record(kPenta, {1, 8, 2, 5, 9, 6}),
                                     Record(kShell, {4, 5, 6, 7}), Record(kBeam, {6, 10})};
        part->AddElements(records, 4, false, false, nullptr);
        part->GetElements()->ComputeNeighbourInformation();
    }
    ~MixedMesh() { part->Release(); }
};

PZFloatArray Floats(const std::vector<float>& values)
{
    PZFloatArray array;
    for (float v : values)
        array.AddGrow(v);
    return array;
}

void ExpectFloats(const PZFloatArray* actual, const std::vector<float>& expected)
{
    ASSERT_NE(actual, nullptr);
    ASSERT_EQ(actual->GetCount(), int(expected.size()));
    for (int i = 0; i < actual->GetCount(); ++i)
        EXPECT_FLOAT_EQ((*actual)[i], expected[i]) << "entry " << i;
}

class DataResults : public QuietErrorsTest
{
};

TEST_F(DataResults, NodeAveragesAndElementValuesOnAMixedMesh)
{
    MixedMesh mesh;
    struct Case
    {
        int mapping;
        std::vector<float> values;
        std::vector<float> averages;       // per node 0..10
        std::vector<float> elementValues;  // hex, penta, shell, beam
    };
    const Case cases[] = {
        // An undefined shell value does not reach its nodes.
        {MAP_ELEMENT, {1, 3, U, 7}, {1, 2, 2, 1, 1, 2, 11.0f / 3, 1, 3, 3, 7}, {1, 3, U, 7}},
        // Hex entry 0 undefined (node 0 gets nothing), shell entry 1 (node 5) undefined.
        {MAP_ELEMENT_NODE,
         {U, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 4, 4, 4, 10, U, 10, 10, 6, 8},
         {U, 3, 3, 2, 6, 3, 5.5f, 6, 4, 4, 8},
         {2, 4, 10, 7}},
        // Surfaces: hex 0..5, penta 6..10 (its surface 2 undefined), shell 11, beam none.
        {MAP_SURFACE,
         {0, 1, 2, 3, 4, 5, 6, 7, U, 9, 10, 11},
         {},
         {2.5f, 8, 11, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mapping);
        PZDataPartScalarResult result;
        result.SetMapping(c.mapping);
        result.CopyValues(Floats(c.values));
        ASSERT_TRUE(result.ComputeNodeAverage(*mesh.part));
        if (c.mapping == MAP_SURFACE)
        {
            // Node 0: hex surfaces 0, 2, 5; node 8 (penta local 1): penta surfaces 0 and 3.
            EXPECT_FLOAT_EQ(result.GetNodeAverageResult(0), 7.0f / 3);
            EXPECT_FLOAT_EQ(result.GetNodeAverageResult(8), 7.5f);
            EXPECT_TRUE(PZIsUndefined(result.GetNodeAverageResult(10)));
        }
        else
            ExpectFloats(result.GetNodeAverages(), c.averages);
        for (int e = 0; e < 4; ++e)
        {
            bool derived = false;
            EXPECT_FLOAT_EQ(result.GetElementValue(e, *mesh.part->GetElements(), &derived), c.elementValues[e])
                << "element " << e;
            EXPECT_EQ(derived, c.mapping != MAP_ELEMENT);
        }
    }
}

TEST_F(DataResults, NodeValuesAndTheirElementMeans)
{
    MixedMesh mesh;
    PZDataPartScalarResult result;
    result.SetMapping(MAP_NODE);
    result.CopyValues(Floats({0, 1, 2, U, 4, 5, 6, 7, 8, 9, 10}));
    ASSERT_TRUE(result.ComputeNodeAverage(*mesh.part));
    EXPECT_EQ(result.GetNodeAverages(), nullptr);
    bool derived = true;
    EXPECT_EQ(result.GetNodeValue(2, &derived), 2.0f);
    EXPECT_FALSE(derived);
    EXPECT_FLOAT_EQ(result.GetElementValue(0, *mesh.part->GetElements(), nullptr), 25.0f / 7);
    EXPECT_EQ(result.GetElementNodeValue(3, 1, *mesh.part->GetElements(), nullptr), 10.0f);
    EXPECT_EQ(result.GetResult(11), U);
}

TEST_F(DataResults, PolygonMappingsSkipUndefinedValues)
{
    PZDataFEMPart* part = new PZDataFEMPart();
    part->AddRef();
    for (int i = 0; i < 4; ++i)
    {
        PZNode node;
        node.Set(float(i), float(i % 2), 0.0f);
        part->AddNode(node, false, nullptr);
    }
    PZPolygon polygons[2];
    polygons[0].Set(0, 1, 2, -1, -1, -1);
    polygons[1].Set(1, 3, 2, -1, -1, -1);
    ASSERT_TRUE(part->AddPolygons(polygons, 2, false));

    PZDataPartScalarResult perPolygon;
    perPolygon.SetMapping(MAP_POLYGON);
    perPolygon.CopyValues(Floats({4, U}));
    ASSERT_TRUE(perPolygon.ComputeNodeAverage(*part));
    ExpectFloats(perPolygon.GetNodeAverages(), {4, 4, 4, U});

    PZDataPartVectorResult perCorner;
    perCorner.SetMapping(MAP_POLYGON_NODE);
    PZVectorArray corners;
    for (float v : {1.0f, 2.0f, 3.0f, 5.0f, U, 7.0f})
        corners.AddGrow(PZVector(v, 0.0f, v));
    perCorner.CopyVectors(corners);
    ASSERT_TRUE(perCorner.ComputeNodeAverage(*part));
    const PZVectorArray& averages = *perCorner.GetNodeAverages();
    EXPECT_FLOAT_EQ(averages[1].x, 3.5f);
    EXPECT_FLOAT_EQ(averages[2].z, 5.0f);
    EXPECT_TRUE(PZIsUndefinedVector(averages[3]));
    part->Release();
}

TEST_F(DataResults, RangesKeepTheFirstOfTiesAndSkipUndefined)
{
    PZDataPartScalarResult result;
    result.SetMapping(MAP_ELEMENT);
    result.CopyValues(Floats({U, 2, 9, 2, 9, U}));
    result.ComputeRanges();
    EXPECT_EQ(result.GetValueRange().min, 2.0f);
    EXPECT_EQ(result.GetValueRange().minIndex, 1);
    EXPECT_EQ(result.GetValueRange().maxIndex, 2);
    // Setting an undefined value leaves the range alone; a defined one widens it.
    result.SetResult(0, U + 5.0f);
    EXPECT_EQ(result.GetValueRange().max, 9.0f);
    result.SetResult(0, -1.0f);
    EXPECT_EQ(result.GetValueRange().min, -1.0f);
    EXPECT_EQ(result.GetRange(MAP_SURFACE).minIndex, -1);

    PZDataPartVectorResult vectors;
    PZVectorArray v;
    v.AddGrow(PZVector(3, 4, 0));
    v.AddGrow(PZVector(U, 0, 0));
    v.AddGrow(PZVector(0, 0, 1));
    v.AddGrow(PZVector(0, 5, 0));
    vectors.CopyVectors(v);
    vectors.ComputeRanges();
    EXPECT_FLOAT_EQ(vectors.GetLengthRange().min, 1.0f);
    EXPECT_FLOAT_EQ(vectors.GetLengthRange().max, 5.0f);
    EXPECT_EQ(vectors.GetLengthRange().maxIndex, 0);
}

TEST_F(DataResults, CreatePartsKeepsSlotsAndReadsWithinTheArray)
{
    PZNodes* nodes = new PZNodes();
    nodes->AddRef();
    for (int i = 0; i < 5; ++i)
        nodes->AddNode(PZVector(float(i), 0, 0));
    PZDataFEMElements elements;
    elements.AddElement(Record(kBeam, {0, 1}));
    elements.AddElement(Record(kBeam, {3, 4}));
    elements.AddElement(Record(kBeam, {1, 2}));
    PZIntArray ids;
    for (int id : {2, 5, 2})
        ids.AddGrow(id);
    PZDataFEMGeometry geometry;
    ASSERT_TRUE(geometry.CreateParts(elements, *nodes, ids));
    // A third slot holds a part without elements or source indices.
    PZDataFEMPart* bare = new PZDataFEMPart();
    bare->SetID(9);
    ASSERT_EQ(geometry.AddPart(bare), 2);

    PZDataScalarResult perNode;
    ASSERT_TRUE(perNode.CreateParts(MAP_NODE, Floats({10, 11, 12, 13}), geometry));   // node 4 missing
    ASSERT_EQ(perNode.GetNumParts(), 3);
    ExpectFloats(perNode.GetPartValues(0), {10, 11, 12});
    ExpectFloats(perNode.GetPartValues(1), {13, U});
    EXPECT_EQ(perNode.GetPartResult(2), nullptr);
    EXPECT_EQ(perNode.GetValueRange().max, 13.0f);

    PZDataScalarResult perEntry;
    ASSERT_TRUE(perEntry.CreateParts(MAP_ELEMENT_NODE, Floats({1, 2, 3, 4, 5, 6}), geometry));
    ExpectFloats(perEntry.GetPartValues(0), {1, 2, 5, 6});
    ExpectFloats(perEntry.GetPartValues(1), {3, 4});

    PZDataScalarResult perElement;
    ASSERT_TRUE(perElement.CreateParts(MAP_ELEMENT, Floats({7, 8, 9}), geometry));
    ExpectFloats(perElement.GetPartValues(0), {7, 9});
    EXPECT_EQ(perElement.GetMapping(), MAP_ELEMENT);

    PZDataScalarResult empty;
    ASSERT_TRUE(empty.CreateParts(MAP_POLYGON, Floats({1}), geometry));
    EXPECT_EQ(empty.GetMapping(), MAP_UNDEFINED);

    PZDataVectorResult vectors;
    PZVectorArray v;
    v.AddGrow(PZVector(1, 0, 0));
    ASSERT_TRUE(vectors.CreateParts(v, geometry));
    EXPECT_EQ(vectors.GetPartResult(0)->GetVector(0).x, 1.0f);
    EXPECT_TRUE(PZIsUndefinedVector(vectors.GetPartResult(0)->GetVector(1)));
    EXPECT_EQ(vectors.GetPartResult(2), nullptr);
    nodes->Release();
}

// Nodes whose source indices are held as their rule (the identity, as a read gives a part of a
// whole node block) take model-wide values at their own positions, past the model's values
// none (or the position where it is), and the rule stays held: no array is written for them.
TEST_F(DataResults, IdentitySourceIndicesMapByPositionAndStayARule)
{
    PZNodes* nodes = new PZNodes();
    nodes->AddRef();
    for (int i = 0; i < 3; ++i)
        nodes->AddNode(PZVector(float(i), 0, 0));
    nodes->SetIdentitySourceIndices(3);
    PZDataFEMElements* elements = new PZDataFEMElements();
    elements->AddRef();
    elements->AddElement(Record(kBeam, {0, 1}));
    elements->AddElement(Record(kBeam, {1, 2}));
    PZDataFEMPart* part = new PZDataFEMPart();
    part->SetNodes(nodes);
    part->SetElements(elements);
    PZDataFEMGeometry geometry;
    ASSERT_EQ(geometry.AddPart(part), 0);

    PZDataScalarResult scalar;
    ASSERT_TRUE(scalar.CreateParts(MAP_NODE, Floats({10, 11}), geometry));
    ExpectFloats(scalar.GetPartValues(0), {10, 11, U});
    PZDataVectorResult vectors;
    PZVectorArray v;
    for (float x : {5.0f, 6.0f, 7.0f, 8.0f})
        v.AddGrow(PZVector(x, 0, 0));
    ASSERT_TRUE(vectors.CreateParts(v, geometry));
    EXPECT_EQ(vectors.GetPartResult(0)->GetVector(2).x, 7.0f);
    PZNodes positions;
    positions.AddNode(PZVector(0, 4, 0));
    positions.AddNode(PZVector(1, 4, 0));
    PZDataDisplacements displacements;
    ASSERT_TRUE(displacements.CreateParts(positions, geometry));
    const PZNodes* displaced = displacements.GetPart(0)->GetDisplacedNodes();
    EXPECT_EQ(displaced->GetPosition(1).y, 4.0f);
    EXPECT_EQ(displaced->GetPosition(2).y, 0.0f);  // no model-wide position: where it is
    EXPECT_EQ(displaced->GetPosition(2).x, 2.0f);

    EXPECT_TRUE(nodes->HasIdentitySourceIndices());
    elements->Release();
    nodes->Release();
}

TEST_F(DataResults, InterpolationKeepsUndefinedEntries)
{
    PZDataPartScalarResult a, b, mid;
    a.SetMapping(MAP_NODE);
    a.CopyValues(Floats({0, U, 4}));
    b.CopyValues(Floats({10, 1, U}));
    ASSERT_TRUE(mid.CreateInterpolatedResult(a, b, 0.25f));
    ExpectFloats(mid.GetValues(), {2.5f, U, U});
    EXPECT_EQ(mid.GetMapping(), MAP_NODE);
    PZDataPartScalarResult shortB;
    shortB.CopyValues(Floats({1}));
    EXPECT_FALSE(mid.CreateInterpolatedResult(a, shortB, 0.5f));
}

struct DisplacedPart
{
    PZNodes* positions = new PZNodes();
    PZDataPartDisplacements displacements;
    DisplacedPart()
    {
        positions->AddRef();
        positions->AddNode(PZVector(0, 0, 0));
        positions->AddNode(PZVector(1, 0, 0));
        PZNodes* displaced = new PZNodes();
        displaced->AddNode(PZVector(0, 1, 0));
        displaced->AddNode(PZVector(1, 0, 2));
        displacements.SetDisplacedNodes(displaced);
    }
    ~DisplacedPart() { positions->Release(); }
    PZVector At(int j) const { return displacements.GetDisplacedNodes()->GetPosition(j); }
};

TEST_F(DataResults, ScaleFactorsRestorePositions)
{
    DisplacedPart d;
    d.displacements.ApplyScaleFactor(2.0f, d.positions, nullptr);
    EXPECT_FLOAT_EQ(d.At(1).z, 4.0f);
    d.displacements.ApplyScaleFactor(1.0f, d.positions, nullptr);
    EXPECT_FLOAT_EQ(d.At(0).y, 1.0f);
    EXPECT_FLOAT_EQ(d.At(1).z, 2.0f);

    // Factor 0 collapses the positions, and a later factor brings them back.
    d.displacements.ApplyScaleFactor(0.0f, d.positions, nullptr);
    EXPECT_EQ(d.displacements.GetScaleFactor(), 0.0f);
    EXPECT_FLOAT_EQ(d.At(1).z, 0.0f);
    d.displacements.ApplyScaleFactor(1.0f, d.positions, nullptr);
    EXPECT_FLOAT_EQ(d.At(0).y, 1.0f);
    EXPECT_FLOAT_EQ(d.At(1).z, 2.0f);
    d.displacements.ApplyScaleFactor(3.0f, d.positions, nullptr);
    EXPECT_FLOAT_EQ(d.At(1).z, 6.0f);

    d.displacements.ComputeRange(d.positions);
    EXPECT_FLOAT_EQ(d.displacements.GetRange().min, 3.0f);
    EXPECT_EQ(d.displacements.GetRange().maxIndex, 1);

    // A copy taken at factor 0 restores as well.
    d.displacements.ApplyScaleFactor(0.0f, d.positions, nullptr);
    PZDataPartDisplacements copy;
    ASSERT_TRUE(copy.Copy(d.displacements));
    copy.ApplyScaleFactor(1.0f, d.positions, nullptr);
    EXPECT_FLOAT_EQ(copy.GetDisplacedNodes()->GetPosition(1).z, 2.0f);

    // With vectors, the positions come from them; a short vector list moves only what it covers.
    PZDataPartVectorResult vectors;
    vectors.AddVector(PZVector(0, 0, 1));
    d.displacements.ApplyScaleFactor(2.0f, d.positions, &vectors);
    EXPECT_FLOAT_EQ(d.At(0).z, 2.0f);
}

TEST_F(DataResults, DisplacementsSplitByPartKeepSlots)
{
    PZNodes* model = new PZNodes();
    model->AddRef();
    for (int i = 0; i < 3; ++i)
        model->AddNode(PZVector(float(i), 0, 0));
    PZDataFEMElements elements;
    elements.AddElement(Record(kBeam, {0, 1}));
    elements.AddElement(Record(kBeam, {1, 2}));
    PZIntArray ids;
    ids.AddGrow(1);
    ids.AddGrow(2);
    PZDataFEMGeometry geometry;
    ASSERT_TRUE(geometry.CreateParts(elements, *model, ids));
    PZDataFEMPart* bare = new PZDataFEMPart();
    bare->SetID(5);
    geometry.AddPart(bare);

    PZNodes* displaced = new PZNodes();
    displaced->AddRef();
    displaced->AddNode(PZVector(0, 1, 0));
    displaced->AddNode(PZVector(1, 0, 0));
    displaced->AddNode(PZVector(2, 0, 3));
    PZDataDisplacements displacements;
    ASSERT_TRUE(displacements.CreateParts(*displaced, geometry));
    ASSERT_EQ(displacements.GetNumParts(), 3);
    EXPECT_EQ(displacements.GetPart(2), nullptr);
    EXPECT_EQ(displacements.GetPart(1)->GetDisplacedNodes()->GetPosition(1).z, 3.0f);
    EXPECT_FLOAT_EQ(displacements.GetRange().min, 0.0f);
    EXPECT_FLOAT_EQ(displacements.GetRange().max, 3.0f);
    PZBoundingBox box;
    ASSERT_TRUE(displacements.GetBoundingBox(box));
    EXPECT_EQ(box.max.z, 3.0f);
    ASSERT_TRUE(displacements.CreateParts(PZNodes(), geometry));
    EXPECT_EQ(displacements.GetNumParts(), 0);
    displaced->Release();
    model->Release();
}

TEST_F(DataResults, NewDisplacementsAndTransformationsRefuseWhatTheyLack)
{
    PZDataPartDisplacements fresh;
    fresh.ApplyScaleFactor(5.0f, nullptr, nullptr);
    EXPECT_EQ(fresh.GetScaleFactor(), 1.0f);
    EXPECT_EQ(PZDataDisplacements::GetID(nullptr), -1);

    PZDataTransformations transformations;
    ASSERT_TRUE(transformations.SetNumMatrices(1));
    float m[16] = {};
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    EXPECT_TRUE(transformations.SetMatrix(0, m));
    EXPECT_FALSE(transformations.SetMatrix(1, m));
    EXPECT_EQ(transformations.GetMatrix(1), nullptr);
    EXPECT_EQ(transformations.GetMatrix(0)->m[15], 1.0f);
    // Several matrices: each keeps its own values; the same count keeps them, another zeroes.
    PZDataTransformations several;
    ASSERT_TRUE(several.SetNumMatrices(3));
    for (int i = 0; i < 3; ++i)
    {
        m[12] = float(i);
        ASSERT_TRUE(several.SetMatrix(i, m));
    }
    ASSERT_TRUE(several.SetNumMatrices(3));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(several.GetMatrix(i)->m[12], float(i));
        EXPECT_EQ(several.GetMatrix(i)->m[0], 1.0f);
    }
    EXPECT_EQ(several.GetMatrix(3), nullptr);
    EXPECT_EQ(several.GetMatrix(-1), nullptr);
    ASSERT_TRUE(several.SetNumMatrices(2));
    EXPECT_EQ(several.GetMatrix(1)->m[0], 0.0f);
    ASSERT_TRUE(several.SetNumMatrices(0));
    EXPECT_EQ(several.GetNumMatrices(), 0);
    EXPECT_EQ(several.GetMatrix(0), nullptr);

    PZDataPartVisibilityResult visibility;
    PZUbyteArray* flags = new PZUbyteArray();
    flags->AddGrow(0);
    visibility.SetVisibilityPtr(flags);
    EXPECT_EQ(visibility.GetFlag(0), 0);
    EXPECT_EQ(visibility.GetFlag(3), 1);
}

TEST_F(DataResults, TensorPrincipalValuesFollowTheSolver)
{
    PZDataPartTensorResult* part = new PZDataPartTensorResult();
    part->GetValues()->AddGrow(Floats({3, 1, 2, 0.5f, 0, 0}));
    part->GetValues()->AddGrow(Floats({1, U, 1, 0, 0, 0}));
    PZDataTensorResult tensor;
    tensor.AddPartResult(nullptr);
    tensor.AddPartResult(part);
    ASSERT_TRUE(tensor.ComputePrincipalValues());
    ASSERT_TRUE(tensor.ComputePrincipalMatrices());
    tensor.ComputeComponentRanges();
    tensor.ComputePrincipalRanges();

    PZVector values, directions[3];
    PZPrincipalValues(part->GetValues()->GetData(), 6, 0, &values, directions);
    EXPECT_FLOAT_EQ(part->GetPrincipalValues()[0].x, values.x);
    EXPECT_FLOAT_EQ(part->GetPrincipalValues()[0].z, values.z);
    EXPECT_TRUE(PZIsUndefinedVector(part->GetPrincipalValues()[1]));
    // The matrix takes the x axis to the first direction (points are row vectors).
    const PZMatrix4& m = part->GetPrincipalMatrices()[0];
    EXPECT_NEAR(m.m[0], directions[0].x, 1e-5f);
    EXPECT_NEAR(m.m[1], directions[0].y, 1e-5f);
    EXPECT_NEAR(m.m[2], directions[0].z, 1e-5f);
    // The undefined yy leaves item 1 out of that component's range only.
    EXPECT_EQ(tensor.GetComponentRange(1).maxIndex, 0);
    EXPECT_EQ(tensor.GetComponentRange(0).minIndex, 1);
    EXPECT_FLOAT_EQ(tensor.GetPrincipalRange(0).max, values.x);
    EXPECT_EQ(tensor.GetMapping(), MAP_UNDEFINED);
}
} // namespace

// Vector results average at the nodes, answer the mapping lookups and keep ranges set from
// outside as scalar results do: per element on the mixed mesh, node 6 is shared by the hex,
// the penta, the shell and the beam.
TEST_F(DataResults, VectorNodeAveragesLookupsAndFrozenRanges)
{
    MixedMesh mesh;
    PZDataPartVectorResult vectors;
    // Without vectors there is nothing to average and no error.
    ASSERT_TRUE(vectors.ComputeNodeAverage(*mesh.part));
    EXPECT_EQ(vectors.GetNodeAverages(), nullptr);
    vectors.SetMapping(MAP_ELEMENT);
    PZVectorArray perElement;
    perElement.AddGrow(PZVector(1, 0, 0));  // hex
    perElement.AddGrow(PZVector(3, 0, 0));  // penta
    perElement.AddGrow(PZVector(0, 4, 0));  // shell
    perElement.AddGrow(PZVector(U, 0, 0));  // beam: undefined, counts nowhere
    ASSERT_TRUE(vectors.CopyVectors(perElement));
    ASSERT_TRUE(vectors.ComputeNodeAverage(*mesh.part));
    const PZVectorArray* averages = vectors.GetNodeAverages();
    ASSERT_NE(averages, nullptr);
    ASSERT_EQ(averages->GetCount(), 11);
    const PZVector node6 = (*averages)[6];
    EXPECT_FLOAT_EQ(node6.x, 4.0f / 3);
    EXPECT_FLOAT_EQ(node6.y, 4.0f / 3);
    EXPECT_FLOAT_EQ((*averages)[8].x, 3.0f);
    EXPECT_TRUE(PZIsUndefinedVector((*averages)[10]));

    // The own array for the own mapping, the averages for the nodes, nothing else.
    EXPECT_EQ(vectors.GetValueArray(MAP_ELEMENT), vectors.GetVectors());
    EXPECT_EQ(vectors.GetValueArray(MAP_NODE), averages);
    EXPECT_EQ(vectors.GetValueArray(MAP_SURFACE), nullptr);
    vectors.ComputeRanges();
    EXPECT_FLOAT_EQ(vectors.GetRange(MAP_ELEMENT).max, 4.0f);
    EXPECT_FLOAT_EQ(vectors.GetRange(MAP_NODE).min, 1.0f);
    EXPECT_FALSE(vectors.GetRange(MAP_SURFACE).IsValid());

    // Ranges set from outside stay through a recomputation until they are unfrozen.
    PZMinMax given, givenNodes;
    given.Include(-7.0f, 0);
    givenNodes.Include(70.0f, 1);
    vectors.SetRanges(given, givenNodes);
    vectors.ComputeRanges();
    EXPECT_EQ(vectors.GetRange(MAP_ELEMENT).min, -7.0f);
    EXPECT_EQ(vectors.GetRange(MAP_NODE).max, 70.0f);
    vectors.UnfreezeRanges();
    EXPECT_FLOAT_EQ(vectors.GetRange(MAP_ELEMENT).min, 1.0f);
    EXPECT_FLOAT_EQ(vectors.GetRange(MAP_NODE).max, 3.0f);
    // A new average drops the old one with its range.
    vectors.SetMapping(MAP_NODE);
    ASSERT_TRUE(vectors.ComputeNodeAverage(*mesh.part));
    EXPECT_EQ(vectors.GetNodeAverages(), nullptr);
    EXPECT_FALSE(vectors.GetNodeAverageRange().IsValid());
}
