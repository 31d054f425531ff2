#include "tests/postprocessor/access/HiftoolFixture.h"
#include "postprocessor/access/PZYarroHiftoolAccessModels.h"

#include "postprocessor/access/PZYarroLoadCombination.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroModelList.h"
#include "postprocessor/access/PZYarroResultCase.h"

using hesko::hif::HifContent;
using hesko::hif::HifFormat;
using hesko::hif::HifWriter;

namespace {

// The model list the reader hands to its access; only its count matters to the access here.
class ModelCount : public PZYarroModelList
{
public:
    int count = 0;
    int GetModelCount() const override { return count; }
    PZYarroModel* GetModelAt(int) const override { return nullptr; }
    PZYarroModel* GetModel(int) const override { return nullptr; }
    bool AddModel(PZYarroModel*) override { return false; }
    PZYarroResultCase* GetResultCase(int, int) const override { return nullptr; }
    const PZString& GetDatabaseName() const override { return m_name; }

private:
    PZString m_name;
};

class HiftoolModels : public HiftoolFixture
{
protected:
    // Nodes and elements of a first-level model.
    static void AddMesh(HifWriter& w, int model, int nodes, int elements)
    {
        for (int n = 1; n <= nodes; ++n) w.Add(model, "GNODE", {n}, {float(n), float(n)});
        for (int e = 1; e <= elements; ++e) w.Add(model, "GELMNT1", {e}, {float(e), 24});
    }
    std::unique_ptr<PZYarroModel> Read(int id, bool* ok)
    {
        auto model = std::make_unique<PZYarroModel>();
        model->SetID(id);
        *ok = m_access->ReadModel(*model);
        return model;
    }
    std::unique_ptr<PZYarroResultCase> Case(int model, int n)
    {
        return std::unique_ptr<PZYarroResultCase>(m_access->ReadResultCase(model, n));
    }
};

TEST_F(HiftoolModels, HierarchyWithTransformationsAndCounts)
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    //                         type idx level tref parent children
    w.Add(0, "HIERARCH", {1}, {0, 30, 0, 2, 5, 0, 3, 2, 3, 4});
    w.Add(0, "HIERARCH", {2}, {0, 21, 7, 1, 0, 1, 0});
    w.Add(0, "HIERARCH", {3}, {0, 22, 0, 1, 0, 1, 0});
    w.Add(0, "HIERARCH", {4}, {0, 23, 0, 1, 0, 1, 1000000});
    std::vector<float> matrix{0};
    for (int i = 0; i < 16; ++i) matrix.push_back(float(i + 1));
    w.Add(0, "HSUPTRAN", {5}, matrix);
    AddMesh(w, 2, 4, 2);
    AddMesh(w, 3, 3, 0);   // nodes, but no element
    ASSERT_NE(Open(w), nullptr);
    EXPECT_EQ(m_access->GetNumModels(), 4);

    bool ok = false;
    auto top = Read(1, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(top->GetNumber(), 30);
    EXPECT_EQ(top->GetIndex(), 1);   // index 0 takes the model id
    EXPECT_EQ(top->GetLevel(), 2);
    EXPECT_EQ(top->GetTransformationNumber(), 5);
    EXPECT_EQ(top->GetParentId(), 0);
    ASSERT_EQ(top->GetChildCount(), 3);
    EXPECT_EQ(top->GetChild(0), 2);
    EXPECT_EQ(top->GetChild(2), 4);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(top->GetTransformation().m[i], float(i + 1));
    EXPECT_EQ(top->GetNodeCount(), 0);

    auto first = Read(2, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(first->GetIndex(), 7);
    EXPECT_EQ(first->GetParentId(), 1);
    EXPECT_EQ(first->GetNodeCount(), 4);
    EXPECT_EQ(first->GetElementCount(), 2);
    EXPECT_EQ(first->GetChildCount(), 0);
    // No reference record: the matrix stays the identity.
    PZMatrix4 identity;
    identity.SetIdentity();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(first->GetTransformation().m[i], identity.m[i]);

    Read(3, &ok);
    EXPECT_FALSE(ok) << "a first-level model without elements";
    Read(4, &ok);
    EXPECT_FALSE(ok) << "a hierarchy record claiming a million children";
    Read(9, &ok);
    EXPECT_FALSE(ok) << "a model the file does not have";
}

TEST_F(HiftoolModels, WithoutHierarchyTheFileIsOneFirstLevelModel)
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    AddMesh(w, 1, 5, 3);
    ASSERT_NE(Open(w), nullptr);
    EXPECT_EQ(m_access->GetNumModels(), 0);
    bool ok = false;
    auto model = Read(1, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(model->GetNumber(), 1);
    EXPECT_EQ(model->GetIndex(), 1);
    EXPECT_EQ(model->GetLevel(), 1);
    EXPECT_EQ(model->GetParentId(), 0);
    EXPECT_EQ(model->GetNodeCount(), 5);
    EXPECT_EQ(model->GetElementCount(), 3);
    PZMatrix4 identity;
    identity.SetIdentity();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(model->GetTransformation().m[i], identity.m[i]);
    Read(2, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(HiftoolModels, FirstLevelModelWithoutNodesFails)
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(1, "GELMNT1", {1}, {1, 24});
    ASSERT_NE(Open(w), nullptr);
    bool ok = true;
    Read(1, &ok);
    EXPECT_FALSE(ok);
}

// "RDRESREF" words 2 onward: reference, run, case, kind, complex, then the entries.
std::vector<float> ReferenceWords(int reference, int kind, float complex, const std::vector<float>& entries)
{
    std::vector<float> words{float(reference), 1, float(reference % 100), float(kind), complex,
                             float(entries.size() / 3)};
    words.insert(words.end(), entries.begin(), entries.end());
    return words;
}

HifWriter CaseFile()
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(2, "GNODE", {1}, {1, 1});
    // 1: real case with a frequency entry; 2: complex case, the last entry of type 1 or 7 wins.
    w.Add(2, "RDRESREF", {1}, ReferenceWords(101, 2, 0, {1, 5, 0.25f}));
    w.Add(2, "RDRESREF", {2}, ReferenceWords(102, 6, 1, {1, 5, 2.0f, 7, 6, 3.5f, 2, 9, 8.0f}));
    // 3: a combination whose "RDRESCMB" is complex although "RDRESREF" says real.
    w.Add(2, "RDRESREF", {3}, ReferenceWords(103, 102, 0, {7, 1, 4.0f}));
    w.Add(2, "RDRESCMB", {3}, {0, 1, 2, 1, 1.5f, 0, 2, -1, 90});
    // 4: a combination without "RDRESCMB"; 5: entries that run past the record's end.
    w.Add(2, "RDRESREF", {4}, ReferenceWords(104, 100, 0, {}));
    std::vector<float> damaged = ReferenceWords(105, 2, 0, {1, 1, 1});
    damaged[5] = 50;
    w.Add(2, "RDRESREF", {5}, damaged);
    // 6: a combination whose terms run past the end.
    w.Add(2, "RDRESREF", {6}, ReferenceWords(106, 100, 0, {}));
    w.Add(2, "RDRESCMB", {6}, {0, 0, 1000000, 1, 1, 0});
    // Load combinations: case 1 a flagged one; case 2 one claiming too many terms.
    w.Add(2, "RBLODCMB", {1}, {0, 1, 2, 11, 1.0f, 0, 12, 0.5f, 45});
    w.Add(2, "RBLODCMB", {2}, {0, 0, 9, 11, 1.0f, 0});
    w.Add(2, "TDLOAD", {101}, HiftoolFixture::NameWords("STILL WATER"));
    w.Add(2, "TDLOAD", {102}, HiftoolFixture::NameWords(""));
    return w;
}

TEST_F(HiftoolModels, ResultCasesWithReferencesAndCombinations)
{
    ASSERT_NE(Open(CaseFile()), nullptr);
    EXPECT_EQ(m_access->GetNumResultCases(2), 6);
    EXPECT_EQ(m_access->GetNumResultCases(9), 0);

    auto real = Case(2, 1);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->GetID(), 101);
    EXPECT_EQ(real->GetModelId(), 2);
    EXPECT_EQ(real->GetRunNumber(), 1);
    EXPECT_EQ(real->GetCaseNumber(), 1);
    EXPECT_EQ(real->GetKind(), 2);
    EXPECT_FALSE(real->IsComplex());
    EXPECT_TRUE(real->IsFromDatabase());
    ASSERT_EQ(real->GetReferenceLevelCount(), 1);
    EXPECT_EQ(real->GetReferenceLevelKind(0), 1);
    EXPECT_EQ(real->GetReferenceLevelId(0), 5);
    EXPECT_EQ(real->GetReferenceLevelValue(0), 0.25f);
    // A real case takes no reference value from its entries.
    EXPECT_FALSE(real->HasReferenceValue());
    const PZYarroLoadCombination* loads = real->GetLoadCombination();
    ASSERT_NE(loads, nullptr);
    EXPECT_TRUE(loads->GetFlag());
    ASSERT_EQ(loads->GetCount(), 2);
    EXPECT_EQ(loads->GetCaseId(1), 12);
    EXPECT_EQ(loads->GetFactor(1), 0.5f);
    EXPECT_EQ(loads->GetPhase(1), 45.0f);

    auto complex = Case(2, 2);
    ASSERT_NE(complex, nullptr);
    EXPECT_TRUE(complex->IsComplex());
    EXPECT_TRUE(complex->HasReferenceValue());
    EXPECT_EQ(complex->GetReferenceValue(), 3.5f);
    EXPECT_EQ(complex->GetReferenceLevelCount(), 3);
    EXPECT_EQ(complex->GetLoadCombination(), nullptr) << "a combination claiming more terms than it holds";

    auto combination = Case(2, 3);
    ASSERT_NE(combination, nullptr);
    EXPECT_TRUE(combination->IsComplex());
    EXPECT_EQ(combination->GetReferenceValue(), 4.0f);
    ASSERT_EQ(combination->GetSourceCount(), 2);
    EXPECT_EQ(combination->GetSourceCase(0), 1);
    EXPECT_EQ(combination->GetSourceFactor(0), 1.5f);
    EXPECT_EQ(combination->GetSourceCase(1), 2);
    EXPECT_EQ(combination->GetSourceFactor(1), -1.0f);
    EXPECT_EQ(combination->GetSourcePhase(1), 90.0f);
    EXPECT_EQ(combination->GetSourceCriterion(1), 0);
    EXPECT_EQ(combination->GetLoadCombination(), nullptr);

    EXPECT_EQ(Case(2, 4), nullptr) << "a combination without its terms record";
    EXPECT_EQ(Case(2, 5), nullptr) << "reference entries past the end";
    EXPECT_EQ(Case(2, 6), nullptr) << "combination terms past the end";
    EXPECT_EQ(Case(2, 7), nullptr);
    EXPECT_EQ(Case(9, 1), nullptr);
}

TEST_F(HiftoolModels, LoadNamesOnlyWhenTheManagerHoldsOneModel)
{
    ASSERT_NE(Open(CaseFile()), nullptr);
    EXPECT_STREQ(~Case(2, 1)->GetLabel(), "") << "without a model list";

    ModelCount models;
    m_access->SetModelList(&models);
    models.count = 1;
    EXPECT_STREQ(~Case(2, 1)->GetLabel(), "STILL WATER");
    EXPECT_STREQ(~Case(2, 1)->GetName(), "STILL WATER");
    EXPECT_STREQ(~Case(2, 2)->GetLabel(), "LC_102");
    EXPECT_STREQ(~Case(2, 3)->GetLabel(), "") << "no load name record";

    models.count = 2;
    EXPECT_STREQ(~Case(2, 1)->GetLabel(), "");
    m_access->SetModelList(nullptr);
}

TEST_F(HiftoolModels, LoadCombinationsAlone)
{
    ASSERT_NE(Open(CaseFile()), nullptr);
    std::unique_ptr<PZYarroLoadCombination> combination(m_access->ReadLoadCombination(2, 1));
    ASSERT_NE(combination, nullptr);
    EXPECT_EQ(combination->GetCount(), 2);
    EXPECT_EQ(m_access->ReadLoadCombination(2, 3), nullptr);
    EXPECT_EQ(m_access->ReadLoadCombination(9, 1), nullptr);
}

TEST(HiftoolRecords, CountsAreCheckedAgainstTheWords)
{
    HiftoolRecord record;
    const auto set = [&](std::vector<float> words) {
        record.count = int(words.size());
        std::copy(words.begin(), words.end(), record.words);
    };
    set({10, 0, 1, 0, 1, 0, 0, 2, 2, 3});
    EXPECT_EQ(HiftoolHierarchyChildren(record), 2);
    set({10, 0, 1, 0, 1, 0, 0, 3, 2, 3});
    EXPECT_EQ(HiftoolHierarchyChildren(record), -1);
    set({8, 0, 1, 0, 1, 0, 0, -1});
    EXPECT_EQ(HiftoolHierarchyChildren(record), -1);
    set({7, 0, 1, 0, 1, 0, 0});
    EXPECT_EQ(HiftoolHierarchyChildren(record), -1);
    set({7, 101, 1, 1, 2, 0, 0});
    EXPECT_EQ(HiftoolReferenceEntries(record), 0);
    set({10, 101, 1, 1, 2, 0, 1, 1, 1, 1});
    EXPECT_EQ(HiftoolReferenceEntries(record), 1);
    set({10, 101, 1, 1, 2, 0, 2, 1, 1, 1});
    EXPECT_EQ(HiftoolReferenceEntries(record), -1);
    set({7, 0, 0, 1, 1, 1, 0});
    EXPECT_EQ(HiftoolCombinationTerms(record), 1);
    set({4, 0, 0, 3e9f});
    EXPECT_EQ(HiftoolCombinationTerms(record), -1);
}

}  // namespace
