// Tests of the results access against the results-model records (result cases, load
// combinations, element value blocks). Built once those records exist in postprocessor/results.
#include "access/YarroDBAccess.h"

#include "core/PZOArray.h"
#include "core/PZOTemplateArray.h"
#include "results/YarroElementValues.h"
#include "results/YarroLoadCombination.h"
#include "results/YarroResultCase.h"

#include <gtest/gtest.h>

namespace {

class MinimalRecordsAccess : public PZYarroDBAccess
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

// The element readers of the interface itself deliver nothing and touch nothing.
TEST(AccessRecords, ElementReadersDefaultToNothing)
{
    MinimalRecordsAccess access;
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
    EXPECT_EQ(one.GetValuesPerPoint(), 0);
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

// A combination of combinations expands term by term, the outer factor multiplied in.
TEST(AccessRecords, LoadCombinationExpandsByTermCombinations)
{
    PZYarroLoadCombination top;
    top.Add(1, 2.0f, 0.3f);   // A x 2
    top.Add(2, 0.5f, 0.0f);   // B x 0.5
    PZYarroLoadCombination lowerA, lowerB;
    lowerA.Add(10, 1.0f, 0.0f);   // C x 1
    lowerA.Add(11, 3.0f, 0.0f);   // D x 3
    lowerB.Add(10, 4.0f, 0.0f);   // C x 4
    PZOArray<PZYarroLoadCombination*> lower;
    lower.SetSize(2);
    lower[0] = &lowerA;
    lower[1] = &lowerB;
    top.Compose(lower);
    ASSERT_EQ(top.GetCount(), 3);
    const int wantCase[] = {10, 11, 10};
    const float wantFactor[] = {2.0f, 6.0f, 2.0f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(top.GetCaseId(i), wantCase[i]);
        EXPECT_FLOAT_EQ(top.GetFactor(i), wantFactor[i]);
    }
    PZYarroLoadCombination empty;
    PZOArray<PZYarroLoadCombination*> none;
    empty.Compose(none);
    EXPECT_EQ(empty.GetCount(), 0);
}

}  // namespace
