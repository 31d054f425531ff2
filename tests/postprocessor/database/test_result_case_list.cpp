// The result-case list over records set directly on a database manager's models: the fill's
// order, merging and renaming, the index lookups and the two-pass name matching.
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/database/ResultCaseList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct Record
{
    int model, run, caseNumber, id;
    std::vector<int> occurrence;   // the occurrence IDs, innermost level first
    bool removed = false;
};

class ResultCaseListFill : public ::testing::Test
{
protected:
    void Build(const std::vector<Record>& records)
    {
        for (int id : {1, 2, 3})
        {
            auto* m = new PZYarroModel();
            m->SetID(id);
            m->SetParentId(id == 1 ? 0 : 1);
            m->SetLevel(id == 1 ? 2 : 1);
            manager.AddModel(m);
        }
        manager.RebuildModelIndex();
        for (const Record& r : records)
        {
            auto* rc = new PZYarroResultCase();
            rc->SetID(r.id);
            rc->SetRunNumber(r.run);
            rc->SetCaseNumber(r.caseNumber);
            for (int level : r.occurrence)
                rc->AddReferenceLevel(1, level, 0.0f);
            rc->SetDeleted(r.removed);
            manager.GetModel(r.model)->AddResultCase(rc);
        }
    }
    // The ID path of an occurrence name (the part before its level texts).
    static std::string Path(const PZString& name)
    {
        const std::string text = ~name;
        return text.substr(0, text.find(':'));
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (int r = 0; r < list.GetNumRuns(); ++r)
            for (int c = 0; c < list.GetNumResultCases(r); ++c)
                for (int o = 0; o < list.GetNumOccurrences(r, c); ++o)
                    out.push_back(std::string(~list.GetRun(r)->name) + "/" + ~list.GetRun(r)->cases[c]->name + "/" +
                                  Path(list.GetOccurrence(c, r, o)->name) + "=" +
                                  std::to_string(list.GetResultCaseID(c, r, o)));
        return out;
    }
    PZYarroDatabaseManager manager;
    ResultCaseList list;
};

TEST_F(ResultCaseListFill, OrdersMergesAndRenames)
{
    Build({{2, 9999, 40, 40, {}}, {3, 2, 7, 5, {2, 5}}, {2, 1, 3, 2, {2, 1}}, {2, 1, 3, 1, {1, 1}},
           {3, 1, 3, 1, {1, 1}}, {2, 12, 1, 9, {}, true}});
    ASSERT_TRUE(list.Fill(&manager, 1));
    EXPECT_EQ(Names(), (std::vector<std::string>{"1/3/1_1=1", "1/3/1_2=2", "2/7/1=5", "User/40/1=40"}));
    for (auto [c, r, o] : {std::tuple{-1, 0, 0}, std::tuple{0, -1, 0}, std::tuple{0, 0, 2}, std::tuple{0, 3, 0}})
    {
        EXPECT_EQ(list.GetResultCaseID(c, r, o), -1);
    }
    int c = -1, r = -1, o = -1;
    EXPECT_TRUE(list.FindOccurrenceIndexes(2, &c, &r, &o));
    EXPECT_EQ(std::vector<int>({c, r, o}), std::vector<int>({0, 0, 1}));
    PZIntArray ids;
    EXPECT_TRUE(list.GetOccurrenceIDsByName("1", "3", ids));
    EXPECT_EQ(ids.GetCount(), 2);
    EXPECT_FALSE(list.Fill(&manager, 99));
    EXPECT_EQ(list.GetNumRuns(), 0);
}

TEST_F(ResultCaseListFill, TwoPassMatching)
{
    Build({{2, 12, 1, 1, {}}, {2, 2, 1, 2, {}}});
    ASSERT_TRUE(list.Fill(&manager, 2));
    EXPECT_EQ(list.FindRunByName(" 2 ", true), 0);   // runs 2 then 12: exact first
    ResultCaseList only12;
    PZYarroDatabaseManager other;
    auto* m = new PZYarroModel();
    m->SetID(1);
    m->SetLevel(1);
    auto* rc = new PZYarroResultCase();
    rc->SetID(1);
    rc->SetRunNumber(12);
    rc->SetCaseNumber(1);
    m->AddResultCase(rc);
    other.AddModel(m);
    other.RebuildModelIndex();
    ASSERT_TRUE(only12.Fill(&other, 1));
    EXPECT_EQ(only12.FindRunByName("1", false), -1);
    EXPECT_EQ(only12.FindRunByName("1", true), 0);
    EXPECT_TRUE(only12.HasCaseNamed("1"));
    EXPECT_FALSE(only12.HasCaseNamed("2"));
}

}  // namespace
