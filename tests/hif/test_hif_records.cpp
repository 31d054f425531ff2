#include "tests/hif/HifFixture.h"

#include <cmath>

using namespace hesko::hif;

namespace {

// A results database: the top level with its hierarchy (superelement 1 holding 2 and 3),
// and two first-level models with nodes, results, texts and sections.
HifWriter SampleDatabase()
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    //                        type idx level tref parent children...
    w.Add(0, "HIERARCH", {1}, {0, 1, 0, 2, 0, 0, 2, 2, 3});
    w.Add(0, "HIERARCH", {2}, {0, 7, 0, 1, 0, 1, 0});
    w.Add(0, "HIERARCH", {3}, {0, 8, 0, 1, 0, 1, 0});
    for (int node = 1; node <= 4; ++node) w.Add(2, "GNODE", {node}, {float(node * 10), float(node)});
    w.Add(3, "GNODE", {1}, {99, 1});
    // Displacements of node 2 in cases 1 and 2, values from word 6.
    w.Add(2, "RVNODDIS", {1, 2}, {0, 1, 0, 0, 1.0f, 2.0f, 3.0f}, 6);
    w.Add(2, "RVNODDIS", {2, 2}, {0, 1, 0, 0, 4.0f, -1.0f, 0.5f}, 6);
    // Complex displacements (re, im pairs) in cases 5 and 6.
    w.Add(2, "RVNODDIS", {5, 2}, {0, 1, 0, 0, 1.0f, 0.0f, 0.0f, 2.0f}, 6, true);
    w.Add(2, "RVNODDIS", {6, 2}, {0, 1, 0, 0, 3.0f, 1.0f, -1.0f, 1.0f}, 6, true);
    // Three surface loads of one element, then one of another.
    w.Add(2, "BEUSLO", {1, 4}, {0, 1, 0, 0, 0, 1, 0, 0, 5});
    w.Add(2, "BEUSLO", {1, 4}, {0, 2, 0, 0, 0, 1, 0, 0, 6});
    w.Add(2, "BEUSLO", {1, 4}, {0, 2, 0, 0, 0, 1, 0, 0, 7});
    w.Add(2, "BEUSLO", {1, 9}, {0, 1, 0, 0, 0, 1, 0, 0, 8});
    std::vector<float> text = {0, 108, 0, 0};  // one line of 8 characters
    for (float word : HifTextWords("DECK_A  ")) text.push_back(word);
    w.Add(2, "TDSECT", {11}, text);
    w.Add(2, "TDSECT", {13}, {0, 100, 0, 0});  // one line of no characters
    w.Add(2, "GBEAMG", {11}, {0, 0, 0, 0, 5, 6, 0, 0, 9, 10});
    w.Add(2, "GIORH", {11}, {0, 0.5f, 0.01f, 0.2f, 0.02f, 0.2f, 0.02f});
    w.Add(2, "GBEAMG", {12}, {0, 0, 0, 0, 7, 8, 0, 0, 1, 2});
    return w;
}

std::vector<float> Combined(const char* name, int key, const std::vector<float>& triples, int complex, int* status,
                            int capacity = 1024)
{
    std::vector<float> buffer(static_cast<size_t>(capacity));
    int words = -1, count = int(triples.size() / 3);
    GRESCB(name, int(std::strlen(name)), &words, &key, triples.data(), &count, &complex, buffer.data(), &capacity,
           status);
    buffer.resize(size_t(std::max(words, 0)));
    return buffer;
}

class HifRecords : public HifFixture
{
protected:
    void SetUp() override
    {
        HifFixture::SetUp();
        ASSERT_EQ(Open73(1, Write(SampleDatabase(), "R1.HIN"), "READ"), "RESULTS");
    }
};

}  // namespace

TEST_F(HifRecords, RecordsOfEveryModelReadBack)
{
    int status = -1;
    EXPECT_EQ(Select(7), kHifNoModel);
    ASSERT_EQ(Select(2), 0);
    const std::vector<float> node3 = Read("GNODE", {3}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(node3, (std::vector<float>{3, 30, 3}));
    Read("GNODE", {5}, &status);
    EXPECT_EQ(status, kHifRecordNotFound);
    ASSERT_EQ(Select(3), 0);
    EXPECT_EQ(Read("GNODE", {1}, &status), (std::vector<float>{3, 99, 1}));
    ASSERT_EQ(Select(0), 0);
    EXPECT_EQ(Read("HIERARCH", {2}, &status)[2], 7.0f);
}

TEST_F(HifRecords, CountsWithOneKeyAndWithZeroKeys)
{
    ASSERT_EQ(Select(2), 0);
    std::vector<int> one{2};
    EXPECT_EQ(Count("GNODE", one), 4) << "one key counts every record of the name";
    std::vector<int> zeros{0, 0};
    EXPECT_EQ(Count("BEUSLO", zeros), 4);
    EXPECT_EQ(zeros, (std::vector<int>{1, 4})) << "keys 0, 0 return the first record's keys";
    std::vector<int> element{1, 9};
    EXPECT_EQ(Count("BEUSLO", element), 1);
    std::vector<int> none{1};
    EXPECT_EQ(Count("NOSUCH", none), 0);
}

TEST_F(HifRecords, RecordsSharingKeysAreReadInSequence)
{
    ASSERT_EQ(Select(2), 0);
    int status = -1;
    EXPECT_EQ(Read("BEUSLO", {1, 4}, &status)[9], 5.0f);
    EXPECT_EQ(status, kHifMoreRecords);
    EXPECT_EQ(Next("BEUSLO", &status)[9], 6.0f);
    EXPECT_EQ(status, kHifMoreRecords);
    EXPECT_EQ(Next("BEUSLO", &status)[9], 7.0f);
    EXPECT_EQ(status, kHifLastRecord);
    Next("BEUSLO", &status);
    EXPECT_EQ(status, kHifNoNextRecord);
    Read("BEUSLO", {1, 9}, &status);
    EXPECT_EQ(status, 0) << "a lone record";
    Next("BEUSLO", &status);
    EXPECT_EQ(status, kHifNoNextRecord);
    // A file closed in the middle of a sequence ends it, also when reopened on the same unit.
    Read("BEUSLO", {1, 4}, &status);
    ASSERT_EQ(HifCloseUnit(1), 0);
    ASSERT_EQ(Open73(1, Path("R1.HIN"), "READ"), "RESULTS");
    ASSERT_EQ(Select(2), 0);
    Next("BEUSLO", &status);
    EXPECT_EQ(status, kHifNoNextRecord);
}

// A look-up gives the first record of exactly its name and keys whatever was asked before: in
// the stored order (taken after the last one found), out of order, and when the record after
// the last one found repeats its keys (the first of them is still the answer).
TEST(HifStoreFind, FirstRecordOfItsKeysInAnyOrderOfQuestions)
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(1, "RVSTRESS", {1, 1}, {0});  // record 0
    w.Add(1, "GNODE", {1}, {0});        // 1
    w.Add(1, "RVSTRESS", {1, 2}, {0});  // 2
    w.Add(1, "RVSTRESS", {1, 2}, {0});  // 3, the same keys again
    w.Add(1, "RVSTRESS", {1, 3}, {0});  // 4
    w.Add(2, "RVSTRESS", {1, 4}, {0});  // 5, another model
    w.Add(1, "RVSTRESS", {2, 1}, {0});  // 6
    const HifStore& store = w.Store();
    const auto name = HifRecordName("RVSTRESS");
    const struct
    {
        int model;
        std::vector<int32_t> keys;
        int64_t record;
    } questions[] = {
        {1, {1, 1}, 0}, {1, {1, 2}, 2},  {1, {1, 3}, 4}, {1, {1, 2}, 2}, {1, {1, 2}, 2},
        {1, {2, 1}, 6}, {1, {1, 4}, -1}, {2, {1, 4}, 5}, {1, {1}, -1},   {1, {1, 1}, 0},
    };
    for (const auto& q : questions)
        EXPECT_EQ(store.Find(q.model, name, int(q.keys.size()), q.keys.data()), q.record)
            << "model " << q.model << ", keys " << q.keys[0]
            << (q.keys.size() > 1 ? " " + std::to_string(q.keys[1]) : "");
    EXPECT_EQ(store.Next(2), 3);
    EXPECT_EQ(store.Find(1, HifRecordName("GNODE"), 1, std::vector<int32_t>{1}.data()), 1);
}

TEST_F(HifRecords, RecordLongerThanTheCallersBufferIsAnError)
{
    ASSERT_EQ(Select(2), 0);
    int status = -1;
    EXPECT_TRUE(Read("BEUSLO", {1, 4}, &status, 9).empty());
    EXPECT_EQ(status, kHifRecordTooLong);
    EXPECT_EQ(Read("BEUSLO", {1, 4}, &status, 10).size(), 10u);
    Combined("RVNODDIS", 2, {1, 1, 0}, 0, &status, 7);
    EXPECT_EQ(status, kHifRecordTooLong);
}

TEST_F(HifRecords, CombinationOfRealRecords)
{
    ASSERT_EQ(Select(2), 0);
    int status = -1;
    const std::vector<float> sum = Combined("RVNODDIS", 2, {1, 2.0f, 0, 2, -0.5f, 0}, 0, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(sum, (std::vector<float>{8, 0, 1, 0, 0, 2 * 1.0f - 0.5f * 4, 2 * 2.0f + 0.5f, 2 * 3.0f - 0.25f}));
    // Asked for a complex result, each real value becomes a pair turned by the phase.
    const std::vector<float> pairs = Combined("RVNODDIS", 2, {1, 1.0f, 90, 2, 1.0f, 0}, 1, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(pairs.size(), 11u);
    const float expected[6] = {4, 1, -1, 2, 0.5f, 3};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(pairs[size_t(5 + i)], expected[i], 1e-6);
}

TEST_F(HifRecords, CombinationOfComplexRecordsTurnsByThePhase)
{
    ASSERT_EQ(Select(2), 0);
    const double f1 = 1.5, p1 = 30, f2 = -2, p2 = 200;
    const double a[4] = {1, 0, 0, 2}, b[4] = {3, 1, -1, 1};
    double expected[4];
    for (int v = 0; v < 4; v += 2)
    {
        const double c1 = std::cos(p1 * M_PI / 180), s1 = std::sin(p1 * M_PI / 180);
        const double c2 = std::cos(p2 * M_PI / 180), s2 = std::sin(p2 * M_PI / 180);
        expected[v] = f1 * (a[v] * c1 - a[v + 1] * s1) + f2 * (b[v] * c2 - b[v + 1] * s2);
        expected[v + 1] = f1 * (a[v] * s1 + a[v + 1] * c1) + f2 * (b[v] * s2 + b[v + 1] * c2);
    }
    int status = -1;
    const std::vector<float> sum = Combined("RVNODDIS", 2, {5, float(f1), float(p1), 6, float(f2), float(p2)}, 1, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(sum.size(), 9u);
    for (int v = 0; v < 4; ++v) EXPECT_NEAR(sum[size_t(5 + v)], expected[v], 1e-5);
    // A real and a complex record do not combine; a missing case is not found.
    Combined("RVNODDIS", 2, {1, 1, 0, 5, 1, 0}, 1, &status);
    EXPECT_EQ(status, kHifRecordsDisagree);
    Combined("RVNODDIS", 2, {1, 1, 0, 3, 1, 0}, 0, &status);
    EXPECT_EQ(status, kHifRecordNotFound);
}

TEST_F(HifRecords, TextsComeBackBlankPadded)
{
    ASSERT_EQ(Select(2), 0);
    char text[12];
    int characters = -1, status = -1, key = 11;
    GTXT73("TDSECT", 6, &key, text, 12, &characters, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(text, 12), "DECK_A      ");
    EXPECT_EQ(characters, 6);
    GTXT73("TDSECT", 6, &key, text, 4, &characters, &status);
    EXPECT_EQ(std::string(text, 4), "DECK");
    key = 12;
    GTXT73("TDSECT", 6, &key, text, 12, &characters, &status);
    EXPECT_EQ(status, kHifRecordNotFound);
    EXPECT_EQ(std::string(text, 12), std::string(12, ' '));
    key = 13;
    std::memset(text, 'x', sizeof text);
    GTXT73("TDSECT", 6, &key, text, 12, &characters, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(text, 12), std::string(12, ' '));
    EXPECT_EQ(characters, 0);
}

TEST_F(HifRecords, SectionRecordsByKind)
{
    ASSERT_EQ(Select(2), 0);
    struct Ask { const char* kind; int key; const char* name; int words; };
    const Ask asks[] = {
        {"SECTION", 11, "GIORH   ", 8}, {"GBEAMG", 11, "GBEAMG  ", 11},
        {"SECTION", 12, "GBEAMG  ", 11}, {"SECTION", 13, "        ", 0},
    };
    for (const Ask& ask : asks)
    {
        char name[8];
        float buffer[100];
        int words = -1, capacity = 100;
        HIFSEC(ask.kind, int(std::strlen(ask.kind)), &ask.key, name, 8, &words, buffer, &capacity);
        EXPECT_EQ(std::string(name, 8), ask.name) << ask.kind << " " << ask.key;
        EXPECT_EQ(words, ask.words) << ask.kind << " " << ask.key;
    }
    char name[8];
    float buffer[4];
    int words = 0, capacity = 4, key = 11;
    HIFSEC("GBEAMG", 6, &key, name, 8, &words, buffer, &capacity);
    EXPECT_EQ(words, -1) << "too long for the buffer";
}

TEST_F(HifRecords, SuperelementListAndRoute)
{
    ASSERT_EQ(Select(0), 0);
    int list[8] = {}, count = 8, status = -1, index = 1;
    GESLST(&index, list, &count, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(std::vector<int>(list, list + count), (std::vector<int>{2, 3, 1}));
    count = 2;
    GESLST(&index, list, &count, &status);
    EXPECT_EQ(status, kHifRecordTooLong);
    EXPECT_EQ(count, 3);
    int model = 3, parent = 1, flag = 0;
    count = 2;
    GRROUT(&model, &parent, &flag, list, &count, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(std::vector<int>(list, list + count), (std::vector<int>{1, 3}));
    flag = 1;
    GRROUT(&model, &parent, &flag, list, &count, &status);
    EXPECT_EQ(std::vector<int>(list, list + count), (std::vector<int>{1, 8}));
}

TEST_F(HifFixture, HierarchyThatLoopsIsListedOnce)
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(0, "HIERARCH", {1}, {0, 1, 0, 2, 0, 0, 1, 2});
    w.Add(0, "HIERARCH", {2}, {0, 1, 0, 1, 0, 1, 1, 1});
    ASSERT_EQ(Open73(1, Write(w, "loop.HIN"), "READ"), "RESULTS");
    ASSERT_EQ(Select(0), 0);
    int list[8] = {}, count = 8, status = -1, index = 1;
    GESLST(&index, list, &count, &status);
    EXPECT_EQ(std::vector<int>(list, list + count), (std::vector<int>{2, 1}));
}
