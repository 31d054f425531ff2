// The PZF interface: scalar, vector, displacement, visibility and element results of a state.
#include "tests/interfaces/interface_test_support.h"

#include "API/data/PZODataElementResults.h"

namespace
{

class PZFInterfaceResultsTest : public InterfaceTest
{
protected:
    // Five nodes with IDs 11..15 and a part of two elements (IDs 7 and 8) using nodes 12..15:
    // source indices 1..4 of the node block.
    std::string Model(const std::string& more)
    {
        return WriteModel("r.pzf", "*NODES 1\n%WITH_ID\n11 0 0 0\n12 1 0 0\n13 1 1 0\n14 0 1 0\n15 2 0 0\n"
                                   "*ELEMENTS 2\n%NODES #1\n%MAP_NODE_IDS\n%WITH_ID\n%TRIANGLES\n7 12 13 14\n8 13 14 15\n" +
                                       more + "*TROVIKGEOMETRY 1\n%ELEMENTS\n2\n");
    }
};

TEST_F(PZFInterfaceResultsTest, ScalarApplierTable)
{
    const float u = PZ_UNDEFINED_FLOAT;
    struct Case
    {
        const char* name;
        const char* values;   // the *RESULTS block after its ID line
        std::vector<float> expected;
        int mapping;
    } cases[] = {
        // By source index: node block positions 1..4; the block is short of the last one.
        {"node positions", "%PER_NODE #1\n0\n1\n2\n3\n", {1, 2, 3, u}, 1},
        // By ID: a missing ID leaves a gap; an ID not in the part is passed over.
        {"node IDs", "%PER_NODE #1\n%WITH_ID\n15 5\n12 2\n99 9\n", {2, u, u, 5}, 1},
        {"element positions", "%PER_ELEMENT #2\n70\n", {70, u}, 2},
        {"element IDs", "%PER_ELEMENT #2\n%WITH_ID\n8 80\n", {u, 80}, 2},
        {"element nodes", "%PER_ELEMENT_NODE #2\n1\n2\n3\n4\n5\n6\n7\n", {1, 2, 3, 4, 5, 6}, 3},
        // Vectors read as scalars give their lengths.
        {"vector lengths", "%DIMENSION 3\n%PER_ELEMENT #2\n3 4 0\n0 0 2\n", {5, 2}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto reader = OpenFile(Model(std::string("*RESULTS 10\n") + c.values + "*TROVIKSCALAR 20\n10\n"));
        Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 1)};
        ASSERT_TRUE(geometry) << ErrorText(*reader);
        EXPECT_EQ(Ints(geometry->GetPart(0)->GetNodes()->GetSourceIndices()), (std::vector<int>{1, 2, 3, 4}));
        Held<PZDataScalarResult> scalar{new PZDataScalarResult};
        scalar->AddRef();
        ASSERT_TRUE(reader->GetScalar(ResultSpec(1, 20, geometry.object), *scalar, nullptr)) << ErrorText(*reader);
        ASSERT_EQ(scalar->GetNumParts(), 1);
        EXPECT_EQ(Values(scalar->GetPartValues(0)), c.expected);
        EXPECT_EQ(scalar->GetPartResult(0)->GetMapping(), c.mapping);
    }

    // Values given by ID for faces or element nodes are refused (1007); the caller frees its
    // result object once.
    auto reader = OpenFile(Model("*RESULTS 10\n%PER_ELEMENT_NODE #2\n%WITH_ID\n1 1\n*TROVIKSCALAR 20\n10\n"));
    Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 1)};
    auto* scalar = new PZDataScalarResult;
    scalar->AddRef();
    EXPECT_FALSE(reader->GetScalar(ResultSpec(1, 20, geometry.object), *scalar, nullptr));
    EXPECT_NE(ErrorText(*reader).find("ID mapped results not supported for PER_ELEMENT_NODE mapping (*RESULTS block 10)"),
              std::string::npos)
        << ErrorText(*reader);
    EXPECT_EQ(Code(*reader), 1200);
    scalar->Release();
}

// A part that uses every node of its block in order takes a full block's values as they stand;
// asked again, the reader reads the block anew and gives the same values. Its source indices
// stay held as their rule (the identity) through the reads, no array written for them.
TEST_F(PZFInterfaceResultsTest, ValuesOfAWholeBlockInOrderComeAgainWhenAskedAgain)
{
    const float u = PZ_UNDEFINED_FLOAT;
    const struct Case
    {
        const char* name;
        const char* values;  // the *RESULTS block after its ID line
        std::vector<float> expected;
    } cases[] = {
        {"every node", "%PER_NODE #1\n0.5\n1.5\n2.5\n3.5\n", {0.5f, 1.5f, 2.5f, 3.5f}},
        {"every element", "%PER_ELEMENT #2\n7\n8\n", {7, 8}},
        {"a block short of the last node", "%PER_NODE #1\n0.5\n1.5\n2.5\n", {0.5f, 1.5f, 2.5f, u}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto reader = OpenFile(WriteModel("w.pzf", std::string("*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
                                                               "*ELEMENTS 2\n%NODES #1\n%TRIANGLES\n1 2 3\n1 3 4\n"
                                                               "*TROVIKGEOMETRY 1\n%ELEMENTS\n2\n*RESULTS 10\n") +
                                                       c.values + "*TROVIKSCALAR 20\n10\n"));
        Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 1)};
        ASSERT_TRUE(geometry) << ErrorText(*reader);
        const PZNodes& nodes = *geometry->GetPart(0)->GetNodes();
        EXPECT_TRUE(nodes.HasIdentitySourceIndices());
        for (int load = 0; load < 2; ++load)
        {
            Held<PZDataScalarResult> scalar{new PZDataScalarResult};
            scalar->AddRef();
            ASSERT_TRUE(reader->GetScalar(ResultSpec(1, 20, geometry.object), *scalar, nullptr)) << ErrorText(*reader);
            ASSERT_EQ(scalar->GetNumParts(), 1);
            EXPECT_EQ(Values(scalar->GetPartValues(0)), c.expected) << "load " << load;
        }
        EXPECT_TRUE(nodes.HasIdentitySourceIndices());
        EXPECT_EQ(Ints(nodes.GetSourceIndices()), (std::vector<int>{0, 1, 2, 3}));
    }
}

TEST_F(PZFInterfaceResultsTest, SectionsStepsAndMissingBlocks)
{
    auto reader = OpenFile(Model("*RESULTS 10\n%PER_ELEMENT #2\n1\n1\n*RESULTS 11\n%PER_ELEMENT #2\n2\n2\n"
                                 "*RESULTS 12\n%PER_ELEMENT #2\n4\n4\n"
                                 "*TROVIKSCALAR 20\n%RESULT_ID #5\n%SECTION_ID #1\n%STEP 1\n10\n%STEP 4\n12\n"
                                 "*TROVIKSCALAR 21\n%RESULT_ID #5\n%SECTION_ID #2\n11\n"
                                 "*TROVIKSCALAR 22\n%RESULT_ID #6\n%STEP 1\n99\n%STEP 5\n"));
    Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 1)};
    ASSERT_TRUE(geometry) << ErrorText(*reader);
    auto first = [&](int state, int section) {
        Held<PZDataScalarResult> scalar{new PZDataScalarResult};
        scalar->AddRef();
        EXPECT_TRUE(reader->GetScalar(ResultSpec(state, 5, geometry.object, section), *scalar, nullptr))
            << ErrorText(*reader);
        return scalar->GetPartValues(0) ? (*scalar->GetPartValues(0))[0] : -1.0f;
    };
    EXPECT_EQ(first(1, -1), 1.0f);   // any section: the first block
    EXPECT_EQ(first(1, 2), 2.0f);
    // Steps 1 and 4: the step in effect (states 2 and 3 show step 1). States come from the
    // reference block of most steps (the first scalar), so states 2 and 3 have no ID of their
    // own; state 4 has.
    EXPECT_EQ(first(4, 1), 4.0f);

    // A step naming a *RESULTS block that is not there; the result object stays the caller's.
    auto* scalar = new PZDataScalarResult;
    scalar->AddRef();
    EXPECT_FALSE(reader->GetScalar(ResultSpec(1, 6, geometry.object), *scalar, nullptr));
    EXPECT_NE(ErrorText(*reader).find("Could not find *RESULTS block with ID #99. Referenced by *TROVIKSCALAR block "
                                      "with ID #22"),
              std::string::npos)
        << ErrorText(*reader);
    scalar->Release();
    Held<PZDataScalarResult> none{new PZDataScalarResult};
    none->AddRef();
    EXPECT_FALSE(reader->GetScalar(ResultSpec(1, 77, geometry.object), *none, nullptr));
    EXPECT_EQ(Code(*reader), 1210);
}

TEST_F(PZFInterfaceResultsTest, DisplacementsRelativeAbsoluteAndFromVectors)
{
    const std::string values = "*RESULTS 10\n%DIMENSION 3\n%PER_NODE #1\n%WITH_ID\n12 1 1 1\n14 5 5 5\n";
    for (const char* kind : {"%RELATIVE", "%ABSOLUTE"})
    {
        SCOPED_TRACE(kind);
        auto reader = OpenFile(Model(values + "*TROVIKDISPLACEMENT 20\n" + kind + "\n10\n"));
        Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 1)};
        ASSERT_TRUE(geometry) << ErrorText(*reader);
        Held<PZDataDisplacements> moved{new PZDataDisplacements};
        moved->AddRef();
        ASSERT_TRUE(reader->GetDisplacement(ResultSpec(1, 20, geometry.object), *moved, nullptr)) << ErrorText(*reader);
        const PZNodes* nodes = moved->GetPart(0)->GetDisplacedNodes();
        ASSERT_NE(nodes, nullptr);
        const bool relative = std::string(kind) == "%RELATIVE";
        EXPECT_EQ(nodes->GetPosition(0).x, relative ? 2.0f : 1.0f);   // node 12 at (1, 0, 0)
        EXPECT_EQ(nodes->GetPosition(1).x, 1.0f);                      // node 13: no value, stays
        EXPECT_EQ(nodes->GetPosition(2).y, relative ? 6.0f : 5.0f);   // node 14 at (0, 1, 0)
    }
    // Without displacement blocks: from the vector given per node, always relative.
    auto reader = OpenFile(Model(values + "*TROVIKVECTOR 30\n10\n"));
    Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 1)};
    Held<PZDataDisplacements> moved{new PZDataDisplacements};
    moved->AddRef();
    ASSERT_TRUE(reader->GetDisplacement(ResultSpec(1, 30, geometry.object), *moved, nullptr)) << ErrorText(*reader);
    EXPECT_EQ(moved->GetID(), 30);
    const PZNodes* nodes = moved->GetPart(0)->GetDisplacedNodes();
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(nodes->GetPosition(0).x, 2.0f);
    EXPECT_EQ(nodes->GetPosition(1).x, 1.0f);
}

TEST_F(PZFInterfaceResultsTest, VisibilityShowsListedElementsOnly)
{
    auto reader = OpenFile(Model("*RESULTS 10\n%PER_ELEMENT #2\n%WITH_ID\n8 1.0\n7 0.2\n"
                                 "*TROVIKVISIBILITY 3\n%DEFAULTINVISIBLE\n10\n"));
    Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 1)};
    ASSERT_TRUE(geometry) << ErrorText(*reader);
    Held<PZDataVisibilityResult> visibility{new PZDataVisibilityResult};
    visibility->AddRef();
    ASSERT_TRUE(reader->GetVisibility(ResultSpec(1, 3, geometry.object), *visibility, nullptr)) << ErrorText(*reader);
    EXPECT_EQ(visibility->GetID(), 3);
    const PZDataPartVisibilityResult* part = visibility->GetPartResult(0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetFlag(0), 0);
    EXPECT_EQ(part->GetFlag(1), 1);
}

TEST_F(PZFInterfaceResultsTest, ElementResultsGoToTheirElements)
{
    auto reader = OpenFile(Model("*POSITIONRESULTS 10\n%DIMENSION 1\n%MAPTO_ELEMENTS #2\n%MAP_ID\n"
                                 "8 0.5 0.5 0 3.0\n7 0.1 0.1 0 1.0\n8 0.6 0.5 0 4.0\n99 0 0 0 9.0\n"
                                 "*TROVIKPOSITIONRESULT 20\n10\n"));
    Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 1)};
    ASSERT_TRUE(geometry) << ErrorText(*reader);
    Held<PZDataElementResult> result{new PZDataElementResult};
    result->AddRef();
    // A text block without a result ID is known by its block ID, as the metadata lists it.
    ASSERT_TRUE(reader->GetElementResult(ResultSpec(1, 20, geometry.object), *result, nullptr)) << ErrorText(*reader);
    ASSERT_EQ(result->GetNumParts(), 1);
    const PZDataPartElementResult* part = result->GetPart(0);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->Get1DResult(1), nullptr);
    EXPECT_EQ(part->Get1DResult(1)->GetNumValues(), 2);
    EXPECT_EQ(part->Get1DResult(1)->GetValue(1), 4.0f);
    EXPECT_EQ(part->Get1DResult(0)->GetValue(0), 1.0f);
}

}   // namespace
