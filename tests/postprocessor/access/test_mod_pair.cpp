// The user-data pair on its own (YarroModPair.h), without a store, model list or result case:
// making, recognising and remaking a pair, typed transfers against bytes built here from the
// layout, block headers written and read back, the index with its dead space, the writer's lock
// and how damage is told.
#include "postprocessor/access/YarroModPair.h"

#include "tests/postprocessor/access/mod_test_support.h"

#include "API/core/PZOVector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <typeinfo>

namespace
{

class ModPair : public QuietErrorsTest
{
protected:
    void SetUp() override
    {
        QuietErrorsTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "hesko-pair-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        mod = folder + "/Yarro-R1.HIN.mod";
        index = folder + "/Yarro-R1.HIN.idx";
        pair.SetPaths(mod.c_str(), index.c_str());
    }
    void TearDown() override
    {
        pair.Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        QuietErrorsTest::TearDown();
    }
    // The bytes of a new data file, from the layout: head, index block with its mark, filler.
    static Bytes NewDataFile()
    {
        Bytes b;
        for (int32_t v : {0x6DEDA665, 4, 1000, 0, 16, 1024, 0, 1})
            PutI32(b, v);
        PutFiller(b, 1024);
        return b;
    }
    static Bytes NewIndexFile()
    {
        Bytes b;
        PutI32(b, 200276);
        PutI32(b, 4);
        return b;
    }
    // Appends a block of item values (header size 32, n floats) at the end and indexes it.
    int64_t AppendItemBlock(int n, int32_t* id)
    {
        int64_t at = -1;
        EXPECT_EQ(pair.GetNewBlockPlace(id, &at), 1);
        PZYarroBlock1004Header h;
        h.headerSize = 32;
        h.payloadSize = 4 * n;
        h.position = 3;
        h.attribute = 0;
        h.valueCount = n;
        h.storageCode = 1;
        std::vector<float> values(size_t(n), 2.5f);
        EXPECT_EQ(pair.Seek(at) && pair.WriteBlockStart(kModItemValueBlock, *id) == 1 &&
                      pair.WriteHeaderAt(at + 8, &h) == 1 && pair.WriteFloats(values.data(), n) == n,
                  true);
        EXPECT_EQ(pair.AppendIndexEntry(kModItemValueBlock, *id, at), 1);
        return at;
    }

    std::string folder, mod, index;
    PZErrorBase errors;
    YarroServicesRecorder services;
    YarroModPair pair{errors};
};

// A new pair is byte for byte the layout's; one cut short while it was made (a beginning of a new
// data file, no index file or one without entries) is known as half-made and made again, while a
// data file cut short beside an index of entries is not (remaking it would lose the index).
TEST_F(ModPair, NewPairIsWholeAndHalfMadeOnesAreMadeAgain)
{
    ASSERT_EQ(pair.Create(), 1);
    EXPECT_EQ(ReadPairFileBytes(mod), NewDataFile());
    EXPECT_EQ(ReadPairFileBytes(index), NewIndexFile());
    ASSERT_EQ(pair.OpenForRead(), 1);
    ASSERT_EQ(pair.CheckHeader(), 1);
    EXPECT_EQ(pair.GetVersion(), 4);
    EXPECT_EQ(pair.GetLength(), 1056);
    EXPECT_FALSE(pair.IsHalfMade());
    PZYarroBlockHeader* raw = nullptr;
    ASSERT_EQ(pair.ReadIndexBlock(&raw), 1);
    std::unique_ptr<PZYarroBlockHeader> head(raw);
    EXPECT_EQ(head->count, 0);
    EXPECT_EQ(head->payloadSize, 1024);
    EXPECT_EQ(pair.GetFileUnitsFrom(), 1);  // every block of a new pair is in the file's units
    pair.Close();

    const struct
    {
        size_t dataBytes;
        bool withIndex, withEntry, halfMade;
    } cases[] = {
        {0, false, false, true},    {8, false, false, true},  {500, true, false, true},
        {1056, false, false, true}, {500, true, true, false}, {1056, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dataBytes << " bytes, index " << c.withIndex << c.withEntry);
        std::filesystem::remove(index);
        Bytes data = NewDataFile();
        data.resize(c.dataBytes);
        WritePairFileBytes(mod, data);
        if (c.withIndex)
        {
            Bytes head = NewIndexFile();
            if (c.withEntry)
                for (int64_t v : {1004, 1, 1056})
                    PutI64(head, v);
            WritePairFileBytes(index, head);
        }
        ASSERT_EQ(pair.OpenForRead(), 1);
        EXPECT_EQ(pair.IsHalfMade(), c.halfMade);
        pair.Close();
        if (!c.halfMade)
            continue;
        ASSERT_EQ(pair.RemakeHalfMadePair(), 1);
        EXPECT_EQ(ReadPairFileBytes(mod), NewDataFile());
        EXPECT_EQ(ReadPairFileBytes(index), NewIndexFile());
    }
}

// Every typed transfer puts the layout's little-endian bytes at the position and reads them back;
// offsets are 8 bytes from version 4 on and 4 before, sign-extended when read.
TEST_F(ModPair, TypedWritesAreTheLayoutsBytesAndReadBack)
{
    for (int version : {3, 4})
    {
        SCOPED_TRACE(version);
        ModBuilder(version).Write(mod, index);
        ASSERT_EQ(pair.OpenForUpdate(), 1);
        ASSERT_EQ(pair.CheckHeader(), 1);
        const int64_t at = pair.SeekEnd();
        ASSERT_EQ(at, 1056);
        const int32_t ints[3] = {1, -2, 0x7FFFFFFF};
        const float floats[2] = {1.5f, -0.25f};
        const PZVector vector(1.0f, 2.0f, 3.0f);
        const int64_t wide = version >= 4 ? 5000000000LL : 123456;
        const int64_t offsets[2] = {-1, wide};
        EXPECT_EQ(pair.WriteInts(ints, 3), 3);
        EXPECT_EQ(pair.WriteFloats(floats, 2), 2);
        EXPECT_EQ(pair.WriteBytes("abc", 3), 3);
        EXPECT_EQ(pair.WriteVectors(&vector, 1), 1);
        EXPECT_EQ(pair.WriteOffsets(offsets, 2), 2);
        ASSERT_TRUE(pair.Close());

        Bytes expected = ReadPairFileBytes(mod);
        expected.resize(size_t(at));
        for (int32_t v : ints)
            PutI32(expected, v);
        for (float f : floats)
            PutF32(expected, f);
        for (char ch : std::string("abc"))
            expected.push_back((unsigned char)ch);
        for (float f : {1.0f, 2.0f, 3.0f})
            PutF32(expected, f);
        for (int64_t o : offsets)
            version >= 4 ? PutI64(expected, o) : PutI32(expected, int32_t(o));
        EXPECT_EQ(ReadPairFileBytes(mod), expected);

        ASSERT_EQ(pair.OpenForRead(), 1);
        ASSERT_EQ(pair.CheckHeader(), 1);
        ASSERT_TRUE(pair.Seek(at));
        int32_t backInts[3] = {};
        float backFloats[2] = {};
        char backBytes[3] = {};
        PZVector backVector;
        int64_t backOffsets[2] = {};
        EXPECT_EQ(pair.ReadInts(backInts, 3), 3);
        EXPECT_EQ(pair.ReadFloats(backFloats, 2), 2);
        EXPECT_EQ(pair.ReadBytes(backBytes, 3), 3);
        EXPECT_EQ(pair.ReadVectors(&backVector, 1), 1);
        EXPECT_EQ(pair.ReadOffsets(backOffsets, 2), 2);
        EXPECT_EQ(pair.Tell(), int64_t(expected.size()));
        EXPECT_EQ(pair.ReadInts(backInts, 1), 0);  // at the end
        EXPECT_EQ(backInts[1], -2);
        EXPECT_EQ(backInts[2], 0x7FFFFFFF);
        EXPECT_EQ(backFloats[1], -0.25f);
        EXPECT_EQ(std::string(backBytes, 3), "abc");
        EXPECT_EQ(backVector.z, 3.0f);
        EXPECT_EQ(backOffsets[0], -1);
        EXPECT_EQ(backOffsets[1], wide);
        pair.Close();
        EXPECT_EQ(pair.Tell(), -1);
        EXPECT_EQ(pair.ReadInts(backInts, 1), 0);  // nothing open
    }
}

// A header of each block type is written after its block start and read back as the object of
// its type with the same fields: written again, it gives the same bytes.
TEST_F(ModPair, BlockHeadersOfEveryTypeRoundTrip)
{
    auto caseHeader = std::make_unique<PZYarroBlock1002Header>();
    caseHeader->caseNumber = 7, caseHeader->modelID = 2, caseHeader->runNumber = 9999;
    caseHeader->analysisType = 3, caseHeader->referenceFlag = 1, caseHeader->derivationKind = 4;
    caseHeader->SetName("stored combination");
    caseHeader->termCount = 1, caseHeader->valueCount = 2;
    auto elements = std::make_unique<PZYarroBlock1003Header>();
    elements->position = 2, elements->attribute = 1, elements->defaultComponent = 5, elements->evaluationKind = 1;
    elements->slotCount = 0, elements->subBlockType = kModElementSubBlock;
    auto items = std::make_unique<PZYarroBlock1004Header>();
    items->position = 3, items->attribute = 0, items->defaultComponent = 6, items->evaluationKind = 2;
    items->valueCount = 2, items->storageCode = 1;
    auto scan = std::make_unique<PZYarroBlock1005Header>();
    scan->position = 2, scan->attribute = 10;
    auto set = std::make_unique<PZYarroBlockHeader>();
    set->count = 3, set->extra = 9;
    const struct
    {
        int32_t type;
        PZYarroBlockHeader* header;
        int32_t payload;
    } cases[] = {
        {kModSetBlock, set.get(), 172},
        {kModCaseBlock, caseHeader.get(), 100000},
        {kModElementValueBlock, elements.get(), 0},
        {kModItemValueBlock, items.get(), 8},
        {kModScanIndexBlock, scan.get(), 12},
    };
    ASSERT_EQ(pair.Create(), 1);
    ASSERT_EQ(pair.OpenForUpdate(), 1);
    ASSERT_EQ(pair.CheckHeader(), 1);
    int32_t id = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        c.header->headerSize = YarroModPair::GetHeaderSize(c.type);
        c.header->payloadSize = c.payload;
        const int64_t first = pair.SeekEnd();
        ASSERT_EQ(pair.WriteBlockStart(c.type, ++id), 1);
        ASSERT_EQ(pair.WriteHeaderAt(first + 8, c.header), 1);
        ASSERT_EQ(pair.WriteFiller(c.payload), 1);
        ASSERT_TRUE(pair.Seek(first));
        std::unique_ptr<PZYarroBlockHeader> back(pair.ReadBlockHeader());
        ASSERT_NE(back, nullptr) << Message(errors);
        EXPECT_EQ(typeid(*back), typeid(*c.header));
        EXPECT_EQ(back->blockType, c.type);
        EXPECT_EQ(back->blockID, id);
        EXPECT_EQ(back->payloadSize, c.payload);
        const int64_t second = pair.SeekEnd();
        ASSERT_EQ(pair.WriteBlockStart(c.type, id), 1);
        ASSERT_EQ(pair.WriteHeaderAt(second + 8, back.get()), 1);
        ASSERT_TRUE(pair.Flush());
        const Bytes bytes = ReadPairFileBytes(mod);
        const size_t length = size_t(8 + c.header->headerSize);
        EXPECT_TRUE(std::equal(bytes.begin() + first, bytes.begin() + first + length, bytes.begin() + second));
        ASSERT_EQ(pair.WriteFiller(c.payload), 1);
    }
    // At the end of the blocks no header, and no error; a header whose payload runs past the end
    // is refused with its sizes.
    ASSERT_TRUE(pair.Seek(pair.GetLength()));
    EXPECT_EQ(pair.ReadBlockHeader(), nullptr);
    EXPECT_FALSE(errors.HasError());
    const int64_t last = pair.SeekEnd();
    items->payloadSize = 4000;
    ASSERT_EQ(pair.WriteBlockStart(kModItemValueBlock, 99), 1);
    ASSERT_EQ(pair.WriteHeaderAt(last + 8, items.get()), 1);
    ASSERT_TRUE(pair.Seek(last));
    EXPECT_EQ(pair.ReadBlockHeader(), nullptr);
    EXPECT_EQ(Message(errors), mod + ", position " + std::to_string(last) +
                                   ": block 1004 has header size 32 and payload size 4000, which do not fit the file");
}

// Space of blocks no entry names is taken again by a block that fits it, the next ID still above
// every one given; entries dropped at the end take their blocks' bytes with them; a failed
// append is cut back to where it began.
TEST_F(ModPair, DeadSpaceIsReusedAndCutOffAtTheEnd)
{
    ASSERT_EQ(pair.Create(), 1);
    ASSERT_EQ(pair.OpenForUpdate(), 1);
    ASSERT_EQ(pair.CheckHeader(), 1);
    int32_t ids[3] = {};
    int64_t at[3] = {};
    for (int i = 0; i < 3; ++i)
        at[i] = AppendItemBlock(i == 1 ? 2 : 4, &ids[i]);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[2], 3);
    EXPECT_EQ(at[0], 1056);
    const int64_t secondBytes = 8 + 32 + 2 * 4, end = pair.GetLength();
    EXPECT_EQ(end, 1056 + 2 * (8 + 32 + 16) + secondBytes);
    pair.Close();

    PZIntArray dropped;
    dropped.AddGrow(2);
    ASSERT_EQ(pair.RemoveIndexEntries(dropped), 1);
    EXPECT_EQ(int64_t(ReadPairFileBytes(mod).size()), end);  // dead space inside the file stays
    ASSERT_EQ(pair.OpenForUpdate(), 1);
    ASSERT_EQ(pair.CheckHeader(), 1);
    const struct
    {
        int64_t bytes, place;
    } places[] = {{secondBytes, at[1]}, {secondBytes - 4, at[1]}, {secondBytes + 1, end}, {-1, end}};
    for (const auto& p : places)
    {
        int32_t id = 0;
        int64_t place = 0;
        ASSERT_EQ(pair.GetNewBlockPlace(&id, &place, p.bytes), 1);
        EXPECT_EQ(id, 4) << p.bytes;
        EXPECT_EQ(place, p.place) << p.bytes;
    }
    // A block written at the end whose entry could not be made leaves no bytes behind.
    ASSERT_TRUE(pair.Seek(end));
    ASSERT_EQ(pair.WriteFiller(100), 1);
    EXPECT_EQ(pair.CutBackFailedAppend(-3, end), -3);
    EXPECT_FALSE(pair.IsOpen());
    EXPECT_EQ(int64_t(ReadPairFileBytes(mod).size()), end);

    // Dropping the last block cuts the file after the last block still named.
    dropped.SetCount(0);
    dropped.AddGrow(3);
    ASSERT_EQ(pair.RemoveIndexEntries(dropped), 1);
    EXPECT_EQ(int64_t(ReadPairFileBytes(mod).size()), at[1]);
    ASSERT_EQ(pair.OpenForRead(), 1);
    ASSERT_EQ(pair.CheckHeader(), 1);
    PZYarroModIndexEntries entries;
    ASSERT_EQ(pair.ReadAllEntries(entries), 1);
    ASSERT_EQ(entries.GetCount(), 1);
    EXPECT_EQ(entries[0].id, 1);
    EXPECT_EQ(YarroModPair::FindEntry(entries, 1), &entries[0]);
    EXPECT_EQ(YarroModPair::FindEntry(entries, 2), nullptr);
    EXPECT_EQ(pair.FindBlockOffset(entries, 1), 1056);
}

// Two writers of one pair never write at once: the second waits for the first's lock, and under
// it reads the index again, so that it sees the entry the first appended meanwhile.
TEST_F(ModPair, TheWritersLockWaitsAndTheIndexIsReadAgainUnderIt)
{
    ASSERT_EQ(pair.Create(), 1);
    PZErrorBase otherErrors;
    YarroModPair other(otherErrors);
    other.SetPaths(mod.c_str(), index.c_str());
    ASSERT_EQ(other.OpenForRead(), 1);
    ASSERT_EQ(other.CheckHeader(), 1);
    PZYarroModIndexEntries before;
    ASSERT_EQ(other.ReadAllEntries(before), 1);
    EXPECT_EQ(before.GetCount(), 0);
    other.Close();

    std::atomic<bool> locked{false}, appended{false};
    std::thread first([&] {
        const int opened = pair.OpenForUpdate();
        locked = true;
        ASSERT_EQ(opened, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(pair.CheckHeader(), 1);
        int32_t id = 0;
        AppendItemBlock(3, &id);
        appended = true;
        pair.Close();
    });
    while (!locked)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int opened = other.OpenForUpdate();
    const bool waited = appended;  // the first writer had finished when the lock was had
    first.join();
    ASSERT_EQ(opened, 1);
    EXPECT_TRUE(waited);
    ASSERT_EQ(other.CheckHeader(), 1);
    int32_t next = 0;
    ASSERT_EQ(other.GetNextFreeID(&next), 1);
    EXPECT_EQ(next, 2);
    other.Close();
}

// A head that is not the layout's is refused with where and what, and a writer keeps why the
// pair cannot be written.
TEST_F(ModPair, ABadHeadIsToldWithItsPosition)
{
    const struct
    {
        Bytes head;
        int code;
        const char* message;
        const char* writeFailure;
    } cases[] = {
        {{1, 2, 3, 4, 5},
         -4,
         ", position 0: the file ends inside its head (5 bytes)",
         " cannot be written: it ends inside its head"},
        {{0, 0, 0, 0, 4, 0, 0, 0},
         -4,
         ", position 0: not a user-data file (wrong magic)",
         " cannot be written: it is not a user-data file (wrong magic)"},
        {{0x65, 0xA6, 0xED, 0x6D, 6, 0, 0, 0},
         -5,
         ", position 4: version 6 is not supported",
         " cannot be written: its version 6 is not supported"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        WritePairFileBytes(mod, c.head);
        pair.ClearWriteFailure();
        errors.ClearError();
        ASSERT_EQ(pair.OpenForUpdate(), 1);
        EXPECT_EQ(pair.CheckHeader(), c.code);
        EXPECT_EQ(Message(errors), mod + c.message);
        EXPECT_EQ(~pair.GetWriteFailure(), mod + c.writeFailure);
        pair.Close();
    }
}

// Each way a block the index names can be damaged is told with what is wrong, and each text is
// shown once per open.
TEST_F(ModPair, DamagedBlocksAreToldOncePerOpen)
{
    const int64_t block = 1056, end = 1056 + 8 + 32 + 12;
    const struct
    {
        const char* name;
        int64_t entryOffset;
        int32_t entryType;
        size_t word;  // a word of the block overwritten (0: none)
        int32_t value;
        std::string what;
    } cases[] = {
        {"into the head", 4, 1004, 0, 0, "the index points into the file's head"},
        {"past the end", end, 1004, 0, 0,
         "the index points past the end of the file (" + std::to_string(end) + " bytes)"},
        {"other type", block, 1003, 0, 0,
         "the block there has type 1004 and ID 2, where the index names type 1003 and ID 2"},
        {"header size", block, 1004, 8, 99,
         "header size 99 and payload size 12, where the type has a header of 32 bytes"},
        {"payload size", block, 1004, 12, 400,
         "the block is cut short: it ends at " + std::to_string(block + 40 + 400) + ", the file at " +
             std::to_string(end)},
        {"value count", block, 1004, 32, 5, "5 values in 12 bytes"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ModBuilder b(4);
        b.AddNodal(2, 0, {1, 2, 3});
        b.entries[0] = {c.entryType, 2, c.entryOffset};
        if (c.word != 0)
            SetI32(b.mod, size_t(block) + c.word, c.value);
        b.Write(mod, index);
        services.errors.clear();
        pair.ForgetToldDamage();
        ASSERT_EQ(pair.OpenForRead(), 1);
        ASSERT_EQ(pair.CheckHeader(), 1);
        PZYarroModIndexEntries entries;
        ASSERT_EQ(pair.ReadAllEntries(entries), 1);
        std::unique_ptr<PZYarroBlockHeader> header;
        PZString what;
        EXPECT_EQ(pair.ReadIndexedBlock(entries[0], header, what), -1);
        EXPECT_EQ(~what, c.what);
        const PZString text = pair.DamageText(entries[0].offset, what);
        EXPECT_EQ(~text, mod + ", position " + std::to_string(c.entryOffset) + ": " + c.what);
        pair.ReportDamage(text);
        pair.ReportDamage(text);
        EXPECT_EQ(services.errors, std::vector<std::string>{~text});
        pair.Close();
    }
    // The whole block is read with its header.
    ModBuilder b(4);
    b.AddNodal(2, 0, {1, 2, 3});
    b.Write(mod, index);
    ASSERT_EQ(pair.OpenForRead(), 1);
    ASSERT_EQ(pair.CheckHeader(), 1);
    PZYarroModIndexEntries entries;
    ASSERT_EQ(pair.ReadAllEntries(entries), 1);
    std::unique_ptr<PZYarroBlockHeader> header;
    PZString what;
    ASSERT_EQ(pair.ReadIndexedBlock(entries[0], header, what), 1);
    EXPECT_EQ(static_cast<PZYarroBlock1004Header&>(*header).valueCount, 3);
}

}  // namespace
