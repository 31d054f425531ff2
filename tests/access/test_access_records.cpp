// Tests of the results access against the results-model records (result cases, element value
// blocks).
#include "access/YarroDBAccess.h"

#include "core/PZOArray.h"
#include "results/YarroCombinationValues.h"
#include "results/YarroElementValues.h"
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
