#include "tests/postprocessor/access/mod_test_support.h"

#include "postprocessor/access/ResultKeys.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using ModFile = ModFileTest;

TEST_F(ModFile, NewPairIsByteExact)
{
    PZYarroModFile store;
    store.SetPaths(modPath, indexPath);
    ASSERT_EQ(store.Create(), 1);
    // Version 4, which every reader of the format opens; the extra word marks the values of user
    // cases in the file's units from block 1 on.
    Bytes expected;
    for (int32_t v : {0x6DEDA665, 4, 1000, 0, 16, 1024, 0, 1})
        PutI32(expected, v);
    PutFiller(expected, 1024);
    EXPECT_EQ(ReadPairFileBytes(Mod()), expected);
    EXPECT_EQ(expected.size(), 1056u);
    Bytes index;
    PutI32(index, 200276);
    PutI32(index, 4);
    EXPECT_EQ(ReadPairFileBytes(Index()), index);
}

TEST_F(ModFile, PairNamesFollowTheDatabaseName)
{
    std::filesystem::create_directory(folder + "/real");
    std::filesystem::create_directory_symlink(folder + "/real", folder + "/link");
    const std::string real = std::filesystem::canonical(folder + "/real").string();
    // A pair of the family's naming, there for R7.HIN alone.
    for (const char* name : {"/real/Yarro7.mod", "/real/Yarro7.idx"})
        std::ofstream(folder + name) << "stored";
    struct Case
    {
        const char* name;
        const char* mod;
    } cases[] = {
        {"/link/R12.HIN", "/Yarro-R12.HIN.mod"},      // link resolved; no family pair there
        {"/real/tet10.pzf", "/Yarro-tet10.pzf.mod"},  // digits do not name the pair
        {"/real/grid10.pzf", "/Yarro-grid10.pzf.mod"},
        {"/real/bridge.pzf", "/Yarro-bridge.pzf.mod"},
        {"/real/R7.HIN", "/Yarro7.mod"},  // the family's pair of its own database
        {"/real/r7.hin", "/Yarro7.mod"},
        {"/real/R7.pzf", "/Yarro-R7.pzf.mod"},  // not the family's database name
        {"/real/R7B.HIN", "/Yarro-R7B.HIN.mod"},
        {"/real/T7.HIN", "/Yarro-T7.HIN.mod"},
    };
    for (const Case& c : cases)
    {
        PZString mod, index;
        PZYarroModFile::BuildPaths((folder + c.name).c_str(), mod, index);
        EXPECT_EQ(~mod, real + c.mod) << c.name;
        std::string idx = real + c.mod;
        idx.replace(idx.size() - 3, 3, "idx");
        EXPECT_EQ(~index, idx) << c.name;
    }
    // Once the database has a pair of the new name, that one is its pair.
    std::ofstream(folder + "/real/Yarro-R7.HIN.mod") << "new";
    PZString mod, index;
    PZYarroModFile::BuildPaths((folder + "/real/R7.HIN").c_str(), mod, index);
    EXPECT_EQ(~mod, real + "/Yarro-R7.HIN.mod");
}

// Names are cut to 80 bytes without splitting a UTF-8 character; zeros fill the rest.
TEST(ModBlockHeader, NamesAreCutAtCharacterBoundaries)
{
    std::string twoByte;
    for (int i = 0; i < 41; ++i)
        twoByte += "\xC3\xA9";
    struct Case
    {
        std::string text;
        size_t kept;
    } cases[] = {{"short", 5}, {std::string(80, 'a'), 80}, {twoByte, 80}, {"a" + twoByte, 79}};
    for (const Case& c : cases)
    {
        PZYarroBlock1002Header header;
        header.SetName(c.text.c_str());
        EXPECT_EQ(std::string(header.name, c.kept), c.text.substr(0, c.kept));
        for (size_t i = c.kept; i <= 80; ++i)
            EXPECT_EQ(header.name[i], 0) << i;
    }
}

TEST_F(ModFile, MissingPairOpensWithoutSetsAndFirstWriteCreatesIt)
{
    PZYarroModFile store;
    EXPECT_EQ(store.Open(nullptr), -9);
    EXPECT_EQ(store.Open(&manager), -2);
    EXPECT_EQ(database.GetSetManager()->GetNumSets(), 0);
    std::unique_ptr<PZYarroResultCase> rc(NewCase(40, PZYarroResultCase::kUserScale));
    rc->SetAvailable(3, 1, 40, true);
    EXPECT_EQ(store.WriteUserCase(1, rc.get()), 1);
    EXPECT_TRUE(std::filesystem::exists(Mod()));
    EXPECT_TRUE(std::filesystem::exists(Index()));
}

TEST_F(ModFile, Version1IndexRefusesThe834thEntry)
{
    ModBuilder(1).Write(Mod(), Index());
    PZYarroModFile store;
    store.SetPaths(modPath, indexPath);
    ASSERT_EQ(store.OpenForUpdate(), 1);
    for (int i = 1; i <= 833; ++i)
        ASSERT_EQ(store.AppendIndexEntry(1004, i, 8), 1) << i;
    EXPECT_EQ(store.AppendIndexEntry(1004, 834, 8), -10);
    int32_t id = 0;
    EXPECT_EQ(store.GetNextFreeID(&id), 1);
    EXPECT_EQ(id, 834);
    store.Close();
    EXPECT_FALSE(std::filesystem::exists(Index()));  // version 1 keeps its index inside
}

TEST_F(ModFile, NextFreeIDFollowsTheLargestIndexedID)
{
    PZYarroModFile store;
    store.SetPaths(modPath, indexPath);
    ASSERT_EQ(store.Create(), 1);
    ASSERT_EQ(store.OpenForUpdate(), 1);
    int32_t id = 0;
    EXPECT_EQ(store.GetNextFreeID(&id), 1);
    EXPECT_EQ(id, 1);
    for (int i = 1; i <= 7; ++i)
        ASSERT_EQ(store.AppendIndexEntry(1004, i, 8), 1);
    store.Close();
    PZIntArray drop;
    for (int i = 1; i <= 6; ++i)
        drop.AddGrow(i);
    ASSERT_EQ(store.RemoveIndexEntries(drop), 1);
    ASSERT_EQ(store.OpenForRead(), 1);
    EXPECT_EQ(store.GetNextFreeID(&id), 1);
    EXPECT_EQ(id, 8);
}

// Fixtures of versions 1 to 3 written by the test: the stored case and its values read back.
TEST_F(ModFile, OlderVersionsReadBack)
{
    for (int version = 1; version <= 3; ++version)
    {
        SCOPED_TRACE(version);
        ModBuilder b(version);
        b.AddCase(1, 40, 1, {2, 3}, {2, 1});
        b.AddNodal(2, 0, {1, 2, 3});
        b.AddNodal(3, 5, {4, 5});
        b.Write(Mod(), Index());

        PZYarroModFile store;
        EXPECT_EQ(store.Open(&manager), 1);
        PZIntArray models, numbers;
        PZTypedArray<int64_t> offsets;
        PZYarroModIndexEntries entries;
        ASSERT_EQ(store.ListUserCases(models, numbers, offsets, entries, nullptr), 1);
        ASSERT_EQ(numbers.GetCount(), 1);
        EXPECT_EQ(numbers[0], 40);
        EXPECT_EQ(models[0], 1);
        std::unique_ptr<PZYarroResultCase> rc(store.ReadUserCase(offsets[0], entries));
        ASSERT_TRUE(rc);
        EXPECT_STREQ(~rc->GetUserText(), "stored case");
        EXPECT_TRUE(rc->HasComponent(3, 0, GetFirstComponentOfAttribute(0)));
        EXPECT_TRUE(rc->HasComponent(3, 5, GetLastComponentOfAttribute(5)));
        EXPECT_TRUE(rc->HasComponent(2, 1, GetFirstComponentOfAttribute(1)));  // from the pairs
        EXPECT_FALSE(rc->IsExtendable());
        PZFloatArray values;
        ASSERT_EQ(store.ReadNodalValues(5, 1, rc.get(), 1.0f, values, nullptr, 0), 1);
        ASSERT_EQ(values.GetCount(), 2);
        EXPECT_EQ(values[1], 5.0f);

        // Deleting the case drops it and its value blocks; an index kept in the data file is
        // filled behind the entries that stay.
        ASSERT_EQ(store.DeleteUserCase(1, 40), 1);
        ASSERT_EQ(store.ListUserCases(models, numbers, offsets, entries, nullptr), 1);
        EXPECT_EQ(entries.GetCount(), 0);
        if (version <= 2)
        {
            const Bytes after = ReadPairFileBytes(Mod());
            Bytes filler;
            PutFiller(filler, 36);
            EXPECT_TRUE(std::equal(filler.begin(), filler.end(), after.begin() + 32));
        }
        std::filesystem::remove(Index());
    }
}

// --- set definitions ---

PZDataSet* AddSet(PZDatabase& db, int model, int number, const char* name, std::vector<std::pair<int, int>> items)
{
    auto* set = new PZDataSet();
    set->SetID(PackSetID(model, number));
    set->SetItemType(PZDataSet::kElements);
    for (auto [part, index] : items)
    {
        PZPartItemKey key;
        key.SetPart(part, part);
        key.itemIndex = index;
        set->Add(key);
    }
    db.GetSetManager()->AddSet(set);
    auto* info = new PZDataSetInfo();
    info->m_iID = set->GetID();
    info->SetName(name);
    info->SetDescription("  user set  ");
    db.GetMetaData()->m_apSetInfo.Add(info);
    return set;
}

int CountEntries(PZYarroModFile& store, int type)
{
    PZIntArray models, numbers;
    PZTypedArray<int64_t> offsets;
    PZYarroModIndexEntries entries;
    store.ListUserCases(models, numbers, offsets, entries, nullptr);
    int n = 0;
    for (int i = 0; i < entries.GetCount(); ++i)
        n += entries[i].type == type;
    return n;
}

TEST_F(ModFile, SetDefinitionsAreSavedOnceAndLoadedBack)
{
    AddSet(database, 1, 7, "deck", {{2, 5}, {1, 3}, {2, 4}});
    AddSet(database, 1, 8, "empty", {});
    AddSet(database, 1, 3, "database set", {{1, 1}});  // the model's own set 3
    PZYarroModFile store;
    OpenStore(store);
    EXPECT_EQ(store.SaveSetDefinitions(), 1);
    EXPECT_EQ(store.SaveSetDefinitions(), 1);
    EXPECT_EQ(CountEntries(store, 1001), 1);

    // A fresh library database loads the stored set.
    PZDatabase fresh;
    services.database = &fresh;
    PZYarroModFile again;
    EXPECT_EQ(again.Open(&manager), 1);
    ASSERT_EQ(fresh.GetSetManager()->GetNumSets(), 1);
    const PZDataSet* loaded = fresh.GetSetManager()->GetSetByID(PackSetID(1, 7));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetNumItems(), 3);
    EXPECT_EQ(loaded->GetItemType(), PZDataSet::kElements);
    PZString name, description;
    loaded->GetName(name);
    loaded->GetDescription(description);
    EXPECT_STREQ(~name, "deck");
    EXPECT_STREQ(~description, "user set");

    // An ID the manager has already is skipped: the set there stays as it is.
    PZYarroModFile third;
    EXPECT_EQ(third.Open(&manager), 1);
    EXPECT_EQ(fresh.GetSetManager()->GetNumSets(), 1);
    EXPECT_EQ(fresh.GetMetaData()->m_apSetInfo.GetCount(), 1);
    services.database = &database;
}

// --- user cases ---

TEST_F(ModFile, WritingAnExistingCaseChangesNothing)
{
    PZYarroModFile store;
    OpenStore(store);
    std::unique_ptr<PZYarroResultCase> rc(NewCase(40, PZYarroResultCase::kUserScale));
    rc->SetAvailable(3, 1, GetFirstComponentOfAttribute(1), true);
    rc->SetSourceCount(1);
    rc->AddSource(5, 2.5f, 0.0f, 0);
    ASSERT_EQ(store.WriteUserCase(1, rc.get()), 1);
    const Bytes before = ReadPairFileBytes(Mod());
    EXPECT_EQ(store.WriteUserCase(1, rc.get()), 0);
    EXPECT_EQ(ReadPairFileBytes(Mod()), before);
    EXPECT_EQ(store.WriteUserCase(2, rc.get()), 1);  // another model is another case

    PZIntArray models, numbers;
    PZTypedArray<int64_t> offsets;
    PZYarroModIndexEntries entries;
    ASSERT_EQ(store.ListUserCases(models, numbers, offsets, entries, nullptr), 1);
    ASSERT_EQ(offsets.GetCount(), 2);
    std::unique_ptr<PZYarroResultCase> back(store.ReadUserCase(offsets[0], entries));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetDerivationKind(), PZYarroResultCase::kUserScale);
    EXPECT_EQ(back->GetSourceCount(), 1);
    EXPECT_EQ(back->GetSourceFactor(0), 2.5f);
    EXPECT_TRUE(back->HasComponent(3, 1, GetFirstComponentOfAttribute(1)));
    EXPECT_FALSE(back->HasComponent(3, 1, GetFirstComponentOfAttribute(1) + 1));
}

TEST_F(ModFile, DeletingACaseWithRecordValuesDropsOnlyItsBlocks)
{
    PZYarroModFile store;
    OpenStore(store);
    std::unique_ptr<PZYarroResultCase> srss(NewCase(41, PZYarroResultCase::kUserSRSSCombination));
    std::unique_ptr<PZYarroResultCase> other(NewCase(42));
    const float values[2] = {1, 2};
    ASSERT_EQ(store.WriteRecordValues(2, 1, 6, 5, 1, srss.get(), values, 2), 1);
    ASSERT_EQ(store.WriteRecordValues(2, 1, 7, 5, 1, srss.get(), values, 2), 1);
    PZFloatArray nodal;
    nodal.AddGrow(3.0f);
    ASSERT_EQ(store.WriteNodalValues(0, 1, other.get(), nodal), 1);
    PZFloatArray back;
    ASSERT_EQ(store.ReadRecordValues(2, 1, 7, 5, 1, srss.get(), 2.0f, back), 1);
    EXPECT_EQ(back[1], 4.0f);

    ASSERT_EQ(store.DeleteUserCase(1, 41), 1);
    EXPECT_EQ(store.ReadRecordValues(2, 1, 7, 5, 1, srss.get(), 1.0f, back), -8);
    EXPECT_EQ(store.ReadNodalValues(0, 1, other.get(), 1.0f, back, nullptr, 0), 1);
    EXPECT_EQ(CountEntries(store, 1002), 1);
    EXPECT_EQ(CountEntries(store, 1004), 1);
    EXPECT_EQ(store.DeleteUserCase(1, 41), -8);
}

// An SRSS case lists its values by records: a record whose block is damaged is told once, naming
// the case, and its component alone is not offered; the store keeps the reason for the loader.
TEST_F(ModFile, ADamagedRecordBlockLeavesOutItsComponentOnly)
{
    PZYarroModFile writer;
    OpenStore(writer);
    std::unique_ptr<PZYarroResultCase> srss(NewCase(41, PZYarroResultCase::kUserSRSSCombination));
    const float values[2] = {1, 2};
    ASSERT_EQ(writer.WriteRecordValues(2, 1, 6, 5, 1, srss.get(), values, 2), 1);
    ASSERT_EQ(writer.WriteRecordValues(2, 1, 7, 5, 1, srss.get(), values, 2), 1);
    PZIntArray models, numbers;
    PZTypedArray<int64_t> offsets;
    PZYarroModIndexEntries entries;
    ASSERT_EQ(writer.ListUserCases(models, numbers, offsets, entries, nullptr), 1);
    int64_t first = -1;  // the block of component 6, written first
    for (int i = 0; i < entries.GetCount() && first < 0; ++i)
        if (entries[i].type == 1004)
            first = entries[i].offset;
    ASSERT_GT(first, 0);
    Bytes bytes = ReadPairFileBytes(Mod());
    SetI32(bytes, size_t(first) + 8 + 24, 3);  // a value count its 8 bytes of payload do not hold
    WritePairFileBytes(Mod(), bytes);

    services.errors.clear();
    PZYarroModFile store;
    OpenStore(store);
    ASSERT_EQ(store.ListUserCases(models, numbers, offsets, entries, nullptr), 1);
    ASSERT_EQ(offsets.GetCount(), 1);
    std::unique_ptr<PZYarroResultCase> read(store.ReadUserCase(offsets[0], entries));
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->HasComponent(2, 1, 6));
    EXPECT_TRUE(read->HasComponent(2, 1, 7));
    const std::string told = Mod() + ", position " + std::to_string(first) +
                             ": item values of user case \"combination\" (case 41, model 1): 3 values in 8 bytes";
    EXPECT_EQ(services.errors, std::vector<std::string>{told});
    EXPECT_EQ(~store.GetResultDamage(1, 41, 2, 1), told);
    EXPECT_TRUE(store.GetResultDamage(1, 41, 3, 1).IsEmpty());
}

// A refused file is never written, whatever the writer.
TEST_F(ModFile, RefusedFilesAreNeverWritten)
{
    struct Damage
    {
        const char* what;
        size_t at;
        int32_t value;
    } damages[] = {{"version 6", 4, 6}, {"wrong magic", 0, 0x12345678}};
    for (const Damage& d : damages)
    {
        SCOPED_TRACE(d.what);
        ModBuilder b(4);
        b.AddCase(1, 40, 1, {});
        b.Write(Mod(), Index());
        Bytes bytes = ReadPairFileBytes(Mod());
        SetI32(bytes, d.at, d.value);
        WritePairFileBytes(Mod(), bytes);
        const Bytes index = ReadPairFileBytes(Index());

        PZYarroModFile store;
        EXPECT_EQ(store.Open(&manager), d.at == 4 ? -5 : -4);
        std::unique_ptr<PZYarroResultCase> rc(NewCase(40));
        std::unique_ptr<PZYarroResultCase> fresh(NewCase(50));
        PZFloatArray values;
        values.AddGrow(1.0f);
        PZVectorArray vectors;
        vectors.AddGrow(PZVector(1, 2, 3));
        PZIntArray ints, pairs;
        ints.AddGrow(1);
        pairs.AddGrow(2);
        pairs.AddGrow(1);
        const float one = 1;
        AddSet(database, 1, 7, "deck", {{1, 1}});
        EXPECT_LT(store.SaveSetDefinitions(), 0);
        EXPECT_EQ(store.WriteUserCase(1, fresh.get()), -1);
        EXPECT_EQ(store.WriteNodalValues(0, 1, rc.get(), values), -1);
        EXPECT_EQ(store.WriteRecordValues(2, 1, 6, 5, 1, rc.get(), &one, 1), -1);
        EXPECT_EQ(store.WriteScanIndex(2, 1, 1, rc.get(), ints, values), -1);
        EXPECT_EQ(store.WriteUserVectors(1, rc.get(), vectors), -1);
        EXPECT_EQ(store.BeginWriteElementSlots(2, 1, 1, rc.get(), 4), -1);
        EXPECT_LT(store.AppendComponentList(1, rc.get(), pairs), 0);
        EXPECT_LT(store.DeleteUserCase(1, 40), 0);
        EXPECT_EQ(ReadPairFileBytes(Mod()), bytes);
        EXPECT_EQ(ReadPairFileBytes(Index()), index);
        database.GetSetManager()->RemoveSets(nullptr);
    }
}

// --- damaged files ---

// Every truncation of a small pair, and every damaged count or offset: clear codes, no crash.
TEST_F(ModFile, TruncatedPairsAreRefusedCleanly)
{
    PZYarroModFile writer;
    OpenStore(writer);
    std::unique_ptr<PZYarroResultCase> rc(NewCase(40));
    PZFloatArray nodal;
    for (int i = 0; i < 6; ++i)
        nodal.AddGrow(float(i));
    ASSERT_EQ(writer.WriteNodalValues(0, 1, rc.get(), nodal), 1);
    ASSERT_EQ(writer.BeginWriteElementSlots(2, 1, 1, rc.get(), 3), 1);
    PZYarroCombinationValues element;
    element.Resize(4, 1, 1, 1);
    element.Fill(2.0f);
    element.GetPointsPerPly()[0] = 4;
    ASSERT_EQ(writer.WriteElementSlot(1, element), 1);
    ASSERT_EQ(writer.EndWriteElementSlots(), 1);
    const Bytes mod = ReadPairFileBytes(Mod());
    const Bytes index = ReadPairFileBytes(Index());

    auto exercise = [&] {
        PZYarroModFile store;
        store.Open(&manager);
        PZIntArray models, numbers;
        PZTypedArray<int64_t> offsets;
        PZYarroModIndexEntries entries;
        store.ListUserCases(models, numbers, offsets, entries, nullptr);
        for (int i = 0; i < offsets.GetCount(); ++i)
            delete store.ReadUserCase(offsets[i], entries);
        PZFloatArray values;
        PZYarroElementValues data;
        PZYarroCombinationValues one;
        const int nodalResult = store.ReadNodalValues(0, 1, rc.get(), 1.0f, values, nullptr, 0);
        const int slotsResult = store.ReadElementSlots(2, 1, rc.get(), 1, -1, 1.0f, data, nullptr);
        const int slotResult = store.ReadElementSlot(2, 1, 1, rc.get(), 1, 1.0f, one);
        return nodalResult == 1 && slotsResult == 1 && slotResult == 1 && values.GetCount() == 6 &&
               one.GetValueCount() == 4;
    };
    ASSERT_TRUE(exercise());
    for (size_t n = 0; n < mod.size(); n += (n < 1100 ? 1 : 97))
    {
        WritePairFileBytes(Mod(), Bytes(mod.begin(), mod.begin() + n));
        EXPECT_FALSE(exercise()) << "data file cut at " << n;
    }
    WritePairFileBytes(Mod(), mod);
    for (size_t n = 0; n < index.size(); ++n)
    {
        WritePairFileBytes(Index(), Bytes(index.begin(), index.begin() + n));
        EXPECT_FALSE(exercise()) << "index cut at " << n;
    }
}

TEST_F(ModFile, DamagedCountsAndOffsetsAreRefused)
{
    ModBuilder b(4);
    const int64_t caseAt = b.AddCase(1, 40, 1, {2});
    const int64_t valuesAt = b.AddNodal(2, 0, {1, 2, 3});
    b.Write(Mod(), Index());
    const Bytes mod = ReadPairFileBytes(Mod());
    const Bytes index = ReadPairFileBytes(Index());
    std::unique_ptr<PZYarroResultCase> rc(NewCase(40));

    struct Damage
    {
        const char* what;
        bool inIndex;
        size_t at;
        int32_t value;
        bool refused;  // the whole pair is refused, so writers must not touch it either
    } damages[] = {
        {"index count 2^31-1", false, 24, INT32_MAX, true},
        {"negative index count", false, 24, -1, true},
        {"offset past the end", true, 8 + 16 + 8, 1 << 30, false},
        {"entry into another block", true, 8 + 16 + 8, int32_t(caseAt + 200), false},
        {"value count 2^31-1", false, size_t(valuesAt) + 8 + 24, INT32_MAX, false},
        {"payload size past the end", false, size_t(valuesAt) + 8 + 4, 1 << 30, false},
        {"term count 2^31-1", false, size_t(caseAt) + 8 + 112, INT32_MAX, false},
        {"value-list count 10^9", false, size_t(caseAt) + 8 + 116, 1000000000, false},
        {"header size", false, size_t(valuesAt) + 8, 12, false},
    };
    for (const Damage& d : damages)
    {
        SCOPED_TRACE(d.what);
        Bytes m = mod, x = index;
        SetI32(d.inIndex ? x : m, d.at, d.value);
        WritePairFileBytes(Mod(), m);
        WritePairFileBytes(Index(), x);
        PZYarroModFile store;
        store.SetPaths(modPath, indexPath);
        PZFloatArray values;
        EXPECT_LT(store.ReadNodalValues(0, 1, rc.get(), 1.0f, values, nullptr, 0), 0);
        EXPECT_LE(values.GetCapacity(), 3);
        if (d.refused)
        {
            EXPECT_LT(store.WriteNodalValues(0, 1, rc.get(), values), 1);
            EXPECT_EQ(ReadPairFileBytes(Mod()), m);
            EXPECT_EQ(ReadPairFileBytes(Index()), x);
        }
    }
}

// --- two programs at once ---

TEST_F(ModFile, TwoProcessesWritingLeaveAReadablePair)
{
    PZYarroModFile first;
    OpenStore(first);
    ASSERT_EQ(first.Create(), 1);
    pid_t children[2];
    for (int c = 0; c < 2; ++c)
    {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0)
        {
            PZYarroModFile store;
            store.Open(&manager);
            for (int i = 0; i < 25; ++i)
            {
                std::unique_ptr<PZYarroResultCase> rc(NewCase(100 * (c + 1) + i));
                PZFloatArray values;
                values.AddGrow(float(i));
                int result;
                while ((result = store.WriteNodalValues(0, 1, rc.get(), values)) == -6)
                    usleep(100);
                if (result != 1)
                    _exit(1);
            }
            _exit(0);
        }
    }
    for (pid_t child : children)
    {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(CountEntries(first, 1002), 50);
    EXPECT_EQ(CountEntries(first, 1004), 50);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 25; i += 8)
        {
            std::unique_ptr<PZYarroResultCase> rc(NewCase(100 * (c + 1) + i));
            PZFloatArray values;
            ASSERT_EQ(first.ReadNodalValues(0, 1, rc.get(), 1.0f, values, nullptr, 0), 1);
            EXPECT_EQ(values[0], float(i));
        }
}

// A streaming write holds the writer's lock: another store reads all the while, its write waits
// for the end of the streaming write and is then done; a write kept out too long fails with
// the reason. A lock another program takes with flock stands in no one's way.
TEST_F(ModFile, AWriteWaitsForAnotherWriterAndReadsNeverWait)
{
    PZYarroModFile holder, other;
    OpenStore(holder);
    OpenStore(other);
    std::unique_ptr<PZYarroResultCase> kept(NewCase(39)), rc(NewCase(40));
    PZFloatArray values;
    values.AddGrow(7.0f);
    ASSERT_EQ(holder.WriteNodalValues(0, 1, kept.get(), values), 1);
    ASSERT_EQ(holder.BeginWriteElementSlots(2, 1, 1, rc.get(), 2), 1);
    const auto started = std::chrono::steady_clock::now();
    PZFloatArray read;
    EXPECT_EQ(other.ReadNodalValues(0, 1, kept.get(), 1.0f, read, nullptr, 0), 1);
    EXPECT_EQ(read[0], 7.0f);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    // The streaming writer itself takes no other operation until the write ends.
    EXPECT_EQ(holder.WriteNodalValues(0, 1, rc.get(), values), -6);
    std::thread ending([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder.EndWriteElementSlots();
    });
    EXPECT_EQ(other.WriteNodalValues(0, 1, rc.get(), values), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    ending.join();
    EXPECT_EQ(CountEntries(other, 1003), 1);
    EXPECT_EQ(CountEntries(other, 1004), 2);

    ASSERT_EQ(holder.BeginWriteElementSlots(2, 2, 1, rc.get(), 2), 1);
    other.ClearWriteFailure();
    EXPECT_EQ(other.WriteNodalValues(1, 1, rc.get(), values), -6);
    EXPECT_NE(std::string(~other.GetWriteFailure())
                  .find(std::string(~other.GetModPath()) + " cannot be written: another session on these results has "
                                                           "been writing into it for 10 s"),
              std::string::npos)
        << ~other.GetWriteFailure();
    EXPECT_EQ(holder.EndWriteElementSlots(), 1);

    for (int kind : {LOCK_SH, LOCK_EX})
    {
        const int fd = open(~other.GetModPath(), O_RDONLY);
        ASSERT_EQ(flock(fd, kind), 0);
        EXPECT_EQ(other.ReadNodalValues(0, 1, kept.get(), 1.0f, read, nullptr, 0), 1);
        EXPECT_EQ(other.WriteNodalValues(2, 1, rc.get(), values), 1);
        close(fd);
    }
}

// Stops the program between replacing the index file and lowering the count.
class StoppingStore : public PZYarroModFile
{
protected:
    void AfterIndexFileReplaced() override { _exit(0); }
};

TEST_F(ModFile, StopBetweenIndexRenameAndCountKeepsEveryEntry)
{
    PZYarroModFile store;
    OpenStore(store);
    for (int i = 0; i < 5; ++i)
    {
        std::unique_ptr<PZYarroResultCase> rc(NewCase(40 + i));
        PZFloatArray values;
        values.AddGrow(float(i));
        ASSERT_EQ(store.WriteNodalValues(0, 1, rc.get(), values), 1);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        StoppingStore stopping;
        stopping.Open(&manager);
        stopping.DeleteUserCase(1, 41);
        _exit(1);  // not reached when the hook stops the program
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int i = 0; i < 5; ++i)
    {
        std::unique_ptr<PZYarroResultCase> rc(NewCase(40 + i));
        PZFloatArray values;
        ASSERT_EQ(store.ReadNodalValues(0, 1, rc.get(), 1.0f, values, nullptr, 0), 1) << i;
        EXPECT_EQ(values[0], float(i));
    }
    // Finishing the removal afterwards works on the pair as the stop left it.
    EXPECT_EQ(store.DeleteUserCase(1, 41), 1);
    EXPECT_EQ(CountEntries(store, 1002), 4);
}

TEST_F(ModFile, DigitlessDatabasesInOneFolderKeepTheirCasesApart)
{
    ModModelList second;
    auto* model = new PZYarroModel();
    model->SetID(1);
    second.AddModel(model);
    second.RebuildModelIndex();
    manager.SetDatabaseName((folder + "/bridge.pzf").c_str());
    second.SetDatabaseName((folder + "/tower.pzf").c_str());
    PZYarroModFile a, b;
    a.Open(&manager);
    b.Open(&second);
    std::unique_ptr<PZYarroResultCase> rc(NewCase(40));
    PZFloatArray values;
    values.AddGrow(1.0f);
    ASSERT_EQ(a.WriteNodalValues(0, 1, rc.get(), values), 1);
    EXPECT_EQ(b.ReadNodalValues(0, 1, rc.get(), 1.0f, values, nullptr, 0), -6);  // b has no pair yet
    values[0] = 2.0f;
    ASSERT_EQ(b.WriteNodalValues(0, 1, rc.get(), values), 1);  // the same case number, b's own
    PZFloatArray back;
    ASSERT_EQ(a.ReadNodalValues(0, 1, rc.get(), 1.0f, back, nullptr, 0), 1);
    EXPECT_EQ(back[0], 1.0f);
    ASSERT_EQ(b.ReadNodalValues(0, 1, rc.get(), 1.0f, back, nullptr, 0), 1);
    EXPECT_EQ(back[0], 2.0f);
}

}  // namespace

// A pair under the names earlier builds gave it (the program word and the first run of digits of
// the file name, nothing without digits): read when all it holds fits the database, as a copy
// under the file's own names (the earlier files left for other results files of the folder);
// else told once, with what does not fit, and left alone.
TEST_F(ModFile, PairsUnderTheEarlierNamesAreReadWhenTheyAreTheFilesOwn)
{
    const struct
    {
        const char* database;
        const char* earlier;
        int model;  // the model the stored case belongs to; the manager has models 1 and 2
        bool read;
    } cases[] = {
        {"/bridge.pzf", "/Yarro.mod", 1, true},
        {"/tet10-b.pzf", "/Yarro10.mod", 1, true},
        {"/shell-3.pzf", "/Yarro.mod", 1, true},  // the digits follow a sign: none
        {"/plate.pzf", "/Yarro.mod", 7, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.database);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        const std::string real = std::filesystem::canonical(folder).string();
        std::string earlierIndex = real + c.earlier;
        earlierIndex.replace(earlierIndex.size() - 3, 3, "idx");
        ModBuilder b(4);
        b.AddCase(1, 40, c.model, {2});
        b.AddNodal(2, 0, {1, 2, 3});
        b.Write(real + c.earlier, earlierIndex);
        const Bytes earlier = ReadPairFileBytes(real + c.earlier);
        manager.SetDatabaseName((folder + c.database).c_str());
        services.errors.clear();

        PZYarroModFile store;
        store.Open(&manager);
        const std::string own = real + "/Yarro-" + std::string(c.database + 1) + ".mod";
        EXPECT_EQ(~store.GetModPath(), own);
        PZIntArray models, numbers;
        PZTypedArray<int64_t> offsets;
        PZYarroModIndexEntries entries;
        store.ListUserCases(models, numbers, offsets, entries, nullptr);
        EXPECT_EQ(numbers.GetCount(), c.read ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(own), c.read);
        if (c.read)
        {
            std::unique_ptr<PZYarroResultCase> rc(NewCase(40));
            PZFloatArray values;
            ASSERT_EQ(store.ReadNodalValues(0, 1, rc.get(), 1.0f, values, nullptr, 0), 1);
            EXPECT_EQ(values.GetCount(), 3);
            EXPECT_EQ(values[2], 3.0f);
            EXPECT_TRUE(services.errors.empty());
        }
        else
        {
            ASSERT_EQ(services.errors.size(), 1u);
            EXPECT_NE(services.errors[0].find(real + c.earlier + " holds user sets and cases of an earlier build"),
                      std::string::npos)
                << services.errors[0];
            EXPECT_NE(services.errors[0].find("that do not fit plate.pzf (user case \"stored case\" (case 40, model "
                                              "7): it names model 7, which plate.pzf does not have); nothing of it is "
                                              "taken, and this file's are kept in " +
                                              own),
                      std::string::npos)
                << services.errors[0];
        }
        EXPECT_EQ(ReadPairFileBytes(real + c.earlier), earlier);
    }
}
