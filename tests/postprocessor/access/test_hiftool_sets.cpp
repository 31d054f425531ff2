#include "tests/postprocessor/access/HiftoolFixture.h"
#include "postprocessor/access/PZYarroHiftoolAccessSets.h"
#include "postprocessor/access/PZYarroSet.h"

#include "API/core/PZOCompositeArrays.h"

using hesko::hif::HifContent;
using hesko::hif::HifFormat;
using hesko::hif::HifWriter;

namespace {

class HiftoolSets : public HiftoolFixture
{
protected:
    std::unique_ptr<PZYarroSet> Set(int number, int kind)
    {
        return std::unique_ptr<PZYarroSet>(m_access->ReadSet(2, number, kind));
    }
};

// "GSETMEMB" words 2 onward: kind, origin and the members.
std::vector<float> MemberWords(int kind, int origin, const std::vector<int>& members)
{
    std::vector<float> words{0, 0, float(kind), float(origin)};
    for (int m : members) words.push_back(float(m));
    return words;
}

TEST_F(HiftoolSets, SetsOfEitherKindOverSeveralRecords)
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(2, "TDSETNAM", {1}, SetNameWords("DECK", {"main deck", "second line"}));
    w.Add(2, "GSETMEMB", {1, 1, 2}, MemberWords(2, 3, {10, 11}));
    w.Add(2, "GSETMEMB", {1, 2, 2}, MemberWords(2, 3, {12}));
    w.Add(2, "GSETMEMB", {1, 3, 2}, MemberWords(2, 3, {13, 14, 15}));
    w.Add(2, "GSETMEMB", {1, 5, 2}, MemberWords(2, 3, {99}));   // after a gap: not part of it
    w.Add(2, "TDSETNAM", {2}, SetNameWords("", {}));
    w.Add(2, "GSETMEMB", {2, 1, 1}, MemberWords(1, 0, {4, 5}));
    // A node set stored under the element kind's keys.
    w.Add(2, "TDSETNAM", {3}, SetNameWords("ODD", {}));
    w.Add(2, "GSETMEMB", {3, 1, 2}, MemberWords(1, 0, {1}));
    // A member record shorter than its header, then one whose second part is short.
    w.Add(2, "TDSETNAM", {4}, SetNameWords("SHORT", {}));
    w.Add(2, "GSETMEMB", {4, 1, 2}, {0, 0, 2});
    w.Add(2, "TDSETNAM", {5}, SetNameWords("CUT", {}));
    w.Add(2, "GSETMEMB", {5, 1, 2}, MemberWords(2, 1, {7}));
    w.Add(2, "GSETMEMB", {5, 2, 2}, {0});
    w.Add(2, "GSETMEMB", {5, 3, 2}, MemberWords(2, 1, {8}));
    // A name coding of 9999 announces more text than the record holds.
    std::vector<float> huge = SetNameWords("BIG", {});
    huge[1] = 9999;
    w.Add(2, "TDSETNAM", {6}, huge);
    w.Add(2, "GSETMEMB", {6, 1, 2}, MemberWords(2, 1, {1}));
    ASSERT_NE(Open(w), nullptr);
    EXPECT_EQ(m_access->GetNumSets(2), 6);
    EXPECT_EQ(m_access->GetNumSets(9), 0);

    auto deck = Set(1, 2);
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->GetID(), 1);
    EXPECT_STREQ(~deck->GetName(), "DECK");
    EXPECT_STREQ(~deck->GetDescription(), "main deck");
    EXPECT_EQ(deck->GetKind(), 2);
    EXPECT_EQ(deck->GetOrigin(), 3);
    const std::vector<int> expected{10, 11, 12, 13, 14, 15};
    ASSERT_EQ(deck->GetMembers().GetCount(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(deck->GetMembers()[int(i)], expected[i]);
    EXPECT_EQ(Set(1, 1), nullptr);

    EXPECT_EQ(Set(2, 2), nullptr) << "a node set asked for as elements";
    auto nodes = Set(2, 1);
    ASSERT_NE(nodes, nullptr);
    EXPECT_STREQ(~nodes->GetName(), "SET_2");
    EXPECT_STREQ(~nodes->GetDescription(), "");
    EXPECT_EQ(nodes->GetKind(), 1);
    EXPECT_EQ(nodes->GetMembers().GetCount(), 2);

    EXPECT_EQ(Set(3, 2), nullptr) << "the record's own kind decides";
    EXPECT_EQ(Set(4, 2), nullptr) << "a member record shorter than 5 words";
    auto cut = Set(5, 2);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetMembers().GetCount(), 1) << "a short part ends the set";
    EXPECT_EQ(Set(6, 2), nullptr) << "a name that cannot be read";
    EXPECT_EQ(Set(7, 2), nullptr);
}

TEST_F(HiftoolSets, MaterialsOncePerNumber)
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    for (int e = 1; e <= 200; ++e)
    {
        w.Add(2, "GELMNT1", {e}, {float(e), 24});
        w.Add(2, "GELREF1", {e}, {float(e), 4});
    }
    w.Add(2, "TDMATER", {4}, NameWords("S355"));
    w.Add(3, "GELMNT1", {1}, {1, 24});
    w.Add(3, "GELMNT1", {2}, {2, 24});
    w.Add(3, "GELMNT1", {3}, {3, 24});
    w.Add(3, "GELREF1", {1}, {1, 9});
    w.Add(3, "GELREF1", {2}, {2, 4});
    w.Add(3, "TDMATER", {4}, NameWords("OTHER NAME"));
    w.Add(5, "GELMNT1", {1}, {1, 24});
    w.Add(5, "GELREF1", {1}, {1});   // no material word
    ASSERT_NE(Open(w), nullptr);

    PZIDNameArray materials;
    ASSERT_TRUE(m_access->ReadMaterials(2, materials));
    ASSERT_EQ(materials.GetCount(), 1);
    EXPECT_EQ(materials.GetID(0), 4);
    EXPECT_STREQ(~materials.GetName(0), "S355");

    // Model 3: material 9 has no name record; element 3 has no reference record, which fails
    // the call and keeps what was added; the number already listed keeps its first name.
    EXPECT_FALSE(m_access->ReadMaterials(3, materials));
    ASSERT_EQ(materials.GetCount(), 2);
    EXPECT_EQ(materials.GetID(1), 9);
    EXPECT_STREQ(~materials.GetName(1), "Material 9");
    EXPECT_STREQ(~materials.GetName(0), "S355");

    EXPECT_FALSE(m_access->ReadMaterials(5, materials));
    EXPECT_FALSE(m_access->ReadMaterials(9, materials));
    EXPECT_EQ(materials.GetCount(), 2);
}

TEST(HiftoolSetRecords, MembersFromTheRecordLength)
{
    HiftoolRecord record;
    const float words[] = {8, 0, 0, 2, 1, 10, 11, 12};
    std::copy(std::begin(words), std::end(words), record.words);
    record.count = 8;
    EXPECT_EQ(HiftoolSetMembers(record), 3);
    record.count = 5;
    EXPECT_EQ(HiftoolSetMembers(record), 0);
    record.count = 4;
    EXPECT_EQ(HiftoolSetMembers(record), -1);
}

}  // namespace
