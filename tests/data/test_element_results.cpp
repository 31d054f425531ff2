#include "API/data/PZODataElementResults.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A part element result whose entries are tagged by their first value (-1: null entry).
PZDataPartElementResult* Tagged(std::initializer_list<int> tags1D, std::initializer_list<int> tags3D)
{
    auto* part = new PZDataPartElementResult;
    for (int tag : tags1D)
    {
        PZDataElementResult1D* r = nullptr;
        if (tag >= 0)
        {
            r = new PZDataElementResult1D;
            r->AddValue(PZVector(0, 0, 0), float(tag));
        }
        part->Add1DResult(r);
    }
    for (int tag : tags3D)
    {
        PZDataElementResult3D* r = nullptr;
        if (tag >= 0)
        {
            r = new PZDataElementResult3D;
            r->AddValue(PZVector(0, 0, 0), PZVector(float(tag), 0, 0));
        }
        part->Add3DResult(r);
    }
    return part;
}

std::vector<int> Tags1D(const PZDataPartElementResult& part)
{
    std::vector<int> tags;
    for (int i = 0; i < part.GetNum1DResults(); ++i)
        tags.push_back(part.Get1DResult(i) ? int(part.Get1DResult(i)->GetValue(0)) : -1);
    return tags;
}

std::vector<int> Tags3D(const PZDataPartElementResult& part)
{
    std::vector<int> tags;
    for (int i = 0; i < part.GetNum3DResults(); ++i)
        tags.push_back(part.Get3DResult(i) ? int(part.Get3DResult(i)->GetValue(0).x) : -1);
    return tags;
}

TEST(PartElementResult, InsertElementsOpensEmptySlotsInNonEmptyLists)
{
    PZDataPartElementResult* part = Tagged({10, 11, 12}, {});
    ASSERT_TRUE(part->InsertElements(1, 2));
    EXPECT_EQ(Tags1D(*part), (std::vector<int>{10, -1, -1, 11, 12}));
    EXPECT_EQ(part->GetNum3DResults(), 0);
    ASSERT_TRUE(part->InsertElements(7, 1));   // past the end: the list reaches the slot
    EXPECT_EQ(part->GetNum1DResults(), 8);
    EXPECT_EQ(part->Get1DResult(8), nullptr);
    part->Release();
}

TEST(PartElementResult, RemoveElementsSkipsIndicesPastShortLists)
{
    PZDataPartElementResult* part = Tagged({10, 11, 12}, {20, 21, 22});
    PZIntArray removed;
    removed.AddGrow(0);
    removed.AddGrow(2);
    ASSERT_TRUE(part->RemoveElements(removed));
    EXPECT_EQ(Tags1D(*part), (std::vector<int>{11}));
    EXPECT_EQ(Tags3D(*part), (std::vector<int>{21}));

    // The lists may be shorter than the element count.
    PZDataPartElementResult* shortLists = Tagged({10, 11}, {20});
    removed.AddGrow(5);
    ASSERT_TRUE(shortLists->RemoveElements(removed));
    EXPECT_EQ(Tags1D(*shortLists), (std::vector<int>{11}));
    EXPECT_EQ(Tags3D(*shortLists), (std::vector<int>{}));
    part->Release();
    shortLists->Release();
}

TEST(PartElementResult, CopyRangesAndSizing)
{
    PZDataPartElementResult* source = Tagged({-1, 4, 7}, {3, -1});
    source->Get3DResult(0)->AddValue(PZVector(1, 1, 1), PZVector(3, 4, 0), 104);
    source->Get3DResult(0)->SetSecondFlag(1);
    PZDataPartElementResult copy;
    ASSERT_TRUE(copy.Copy(*source));
    EXPECT_EQ(Tags1D(copy), (std::vector<int>{-1, 4, 7}));
    EXPECT_EQ(Tags3D(copy), (std::vector<int>{3, -1}));
    EXPECT_NE(copy.Get1DResult(1), source->Get1DResult(1));
    EXPECT_EQ(copy.Get3DResult(0)->GetStyle(1), 104);
    EXPECT_EQ(copy.Get3DResult(0)->GetSecondFlag(), 1);
    EXPECT_EQ(copy.GetTotalNum1DValues(), 2);
    EXPECT_EQ(copy.Get1DResult(3), nullptr);

    PZFloatRange range;
    ASSERT_TRUE(copy.Get1DRange(range));
    EXPECT_EQ(range, PZFloatRange(4, 7));
    range.Reset();
    copy.Get3DResult(0)->SetValue(0, PZVector(0, 0, 0));
    ASSERT_TRUE(copy.Get3DRange(range));
    EXPECT_EQ(range, PZFloatRange(0, 5));

    PZDataElementResult3D sized;
    ASSERT_TRUE(sized.SetNumValues(3));
    EXPECT_EQ(sized.GetNumValues(), 3);
    EXPECT_EQ(sized.GetStyle(0) + sized.GetStyle(1) + sized.GetStyle(2), 3);
    ASSERT_TRUE(sized.SetNumValues(0));
    EXPECT_EQ(sized.GetNumValues(), 0);
    source->Release();
}

TEST(ElementResult, HoldsReferencesToItsParts)
{
    auto* part = new PZDataPartElementResult;
    part->AddRef();
    {
        PZDataElementResult result;
        ASSERT_TRUE(result.SetNumParts(2));
        result.SetPart(1, part);
        EXPECT_EQ(part->GetRefCount(), 2);
        result.SetPart(1, part);
        EXPECT_EQ(part->GetRefCount(), 2);
        EXPECT_EQ(result.GetPart(0), nullptr);
    }
    EXPECT_EQ(part->GetRefCount(), 1);
    part->Release();
}

} // namespace
