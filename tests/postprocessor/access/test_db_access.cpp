#include "postprocessor/access/PZYarroDBAccess.h"
#include "postprocessor/access/PZYarroSet.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOStringArray.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <gtest/gtest.h>

namespace {

// A format that answers only what every format must: everything else is the interface's.
class MinimalAccess : public PZYarroDBAccess
{
public:
    bool Open(const PZStringArray&) override { return true; }
    int GetNumModels() override { return 0; }
    bool ReadModel(PZYarroModel&) override { return false; }
    int GetNumResultCases(int) override { return 0; }
    PZYarroResultCase* ReadResultCase(int, int) override { return nullptr; }
    bool ReadNodes(int, int, PZIntArray&, PZIntArray&) override { return false; }
    bool ReadCoordinates(int, int, PZVectorArray&) override { return false; }
    bool ReadElements(int, int, PZIntArray*, PZIntArray*, PZIntArray*, PZIntArray*, PZIntArray*, PZFloatArray*,
                      PZYarroBeamSectionTable**, PZElementExpansionManager**, PZStringArray*, PZIntArray*) override
    {
        return false;
    }
    bool GetAvailableResults(PZYarroModel&, PZYarroResultCase&) override { return false; }
};

// A format with nodal results only: displacements must come from them.
class NodalAccess : public MinimalAccess
{
public:
    bool ReadNodalResults(int attribute, PZYarroModelList*, PZYarroResultCase*, float scale,
                          PZFloatArray& values, const PZMatrix4* transformation, const PZIntArray* filter) override
    {
        lastAttribute = attribute;
        lastTransformation = transformation;
        lastFilter = filter;
        values.SetCount(0);
        for (int i = 0; i < 6; ++i)
            values.AddGrow(float(attribute * 10 + i) * scale);
        return attribute == 7;
    }
    int lastAttribute = -1;
    const PZMatrix4* lastTransformation = nullptr;
    const PZIntArray* lastFilter = nullptr;
};

TEST(DBAccess, BaseDefaultsLeaveArgumentsUntouched)
{
    MinimalAccess access;
    EXPECT_STREQ(~access.GetDateText(), "<unknown>");
    EXPECT_EQ(access.GetNumSets(1), 0);
    EXPECT_EQ(access.ReadSet(1, 1, 2), nullptr);

    PZIDNameArray materials;
    materials.AddSorted(4, PZString("steel"));
    EXPECT_FALSE(access.ReadMaterials(1, materials));
    EXPECT_EQ(materials.GetCount(), 1);

    PZFloatArray values;
    values.AddGrow(1.5f);
    EXPECT_FALSE(access.ReadGeneralResults(2, 15, 0, nullptr, nullptr, 2.0f, values));
    EXPECT_FALSE(access.ReadNodalResults(7, nullptr, nullptr, 2.0f, values, nullptr, nullptr));
    EXPECT_FALSE(access.ReadDisplacements(nullptr, nullptr, 2.0f, values, nullptr, nullptr));
    ASSERT_EQ(values.GetCount(), 1);
    EXPECT_EQ(values[0], 1.5f);

    float loads[4] = {9, 9, 9, 9};
    EXPECT_FALSE(access.ReadSurfaceLoads(12, 75, nullptr, nullptr, 0, 24, 1.0f, loads, 4));
    for (float v : loads)
        EXPECT_EQ(v, 9.0f);

    EXPECT_STREQ(~access.GetAttributeName(15), "");
    EXPECT_STREQ(~access.GetComponentName(15, 3), "");
    EXPECT_FALSE(access.GetResultFlag(2, 1, 6));
    EXPECT_FALSE(access.IsOpen());
}

TEST(DBAccess, ResultClassByPosition)
{
    MinimalAccess access;
    for (int attribute : {0, 7, 15})
        for (int component : {-1, 0, 92})
        {
            EXPECT_EQ(access.GetResultClass(0, attribute, component), -1);
            EXPECT_EQ(access.GetResultClass(1, attribute, component), -1);
            EXPECT_EQ(access.GetResultClass(2, attribute, component), 3);
            EXPECT_EQ(access.GetResultClass(3, attribute, component), 0);
            EXPECT_EQ(access.GetResultClass(4, attribute, component), -1);
        }
}

TEST(DBAccess, DisplacementsAreNodalResultsOfAttributeSeven)
{
    NodalAccess access;
    PZFloatArray viaDisplacements, viaNodal;
    PZIntArray filter;
    const PZMatrix4* noMatrix = nullptr;
    EXPECT_TRUE(access.ReadDisplacements(nullptr, nullptr, 0.5f, viaDisplacements, noMatrix, &filter));
    EXPECT_EQ(access.lastAttribute, 7);
    EXPECT_EQ(access.lastFilter, &filter);
    EXPECT_TRUE(access.ReadNodalResults(7, nullptr, nullptr, 0.5f, viaNodal, nullptr, &filter));
    ASSERT_EQ(viaDisplacements.GetCount(), viaNodal.GetCount());
    for (int i = 0; i < viaNodal.GetCount(); ++i)
        EXPECT_EQ(viaDisplacements[i], viaNodal[i]);
}

TEST(YarroSet, FreshRecordAndSetters)
{
    PZYarroSet set;
    EXPECT_EQ(set.GetID(), -1);
    EXPECT_EQ(set.GetKind(), -1);
    EXPECT_EQ(set.GetOrigin(), -1);
    EXPECT_TRUE(set.GetName().IsEmpty());
    EXPECT_EQ(set.GetMembers().GetCount(), 0);
    set.SetName(PZString("DECK"));
    set.SetDescription(PZString("upper deck plates"));
    set.GetMembers().AddGrow(12);
    EXPECT_STREQ(~set.GetName(), "DECK");
    EXPECT_STREQ(~set.GetDescription(), "upper deck plates");
    EXPECT_EQ(set.GetMembers()[0], 12);
}

// The element readers of the interface itself deliver nothing and touch nothing.
TEST(AccessRecords, ElementReadersDefaultToNothing)
{
    MinimalAccess access;
    PZYarroResultCase resultCase;
    PZIntArray types;
    types.AddGrow(24);
    PZYarroElementValues block;
    ASSERT_TRUE(block.Allocate(1, false));
    PZYarroCombinationValues one;
    EXPECT_FALSE(access.ReadElementResults(2, 1, nullptr, &resultCase, types, 1.0f, block, false, nullptr));
    EXPECT_FALSE(access.ReadElementResult(2, 1, nullptr, &resultCase, 0, 24, 1.0f, block, false));
    EXPECT_FALSE(access.ReadElementValues(4, 1, nullptr, &resultCase, 0, 24, 1.0f, one, false));
    EXPECT_EQ(block.GetValuesPerPoint(), 0);
    EXPECT_EQ(one.GetValueCount(), 0);
}

// Availability setters ignore triples outside positions 0..4, attributes 0..15, components 0..92.
TEST(AccessRecords, AvailabilitySettersIgnoreOutOfRangeTriples)
{
    PZYarroResultCase resultCase;
    const int outside[][3] = {{5, 1, 6}, {-1, 1, 6}, {2, 16, 6}, {2, -1, 6}, {2, 1, 93}, {2, 1, -1}};
    for (const auto& t : outside)
    {
        resultCase.SetAvailable(t[0], t[1], t[2], true);   // no effect, no crash
        EXPECT_FALSE(resultCase.HasComponent(t[0], t[1], t[2]));
    }
    resultCase.SetAvailable(2, 1, 6, true);
    EXPECT_TRUE(resultCase.HasComponent(2, 1, 6));
    EXPECT_FALSE(resultCase.HasComponent(2, 1, 7));
    resultCase.SetAttributeAvailable(3, 7, true);
    for (int c = 39; c <= 45; ++c)
        EXPECT_TRUE(resultCase.HasComponent(3, 7, c));
    EXPECT_FALSE(resultCase.HasComponent(3, 7, 46));
    resultCase.SetAttributeAvailable(9, 7, true);   // ignored
}

}  // namespace
