#include "tests/postprocessor/access/mod_test_support.h"

#include "API/core/PZOGeometricArrays.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/PZYarroElementValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <random>

#include "tests/files/temp_folder.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace
{

using ModValues = ModFileTest;

TEST_F(ModValues, NodalFilterAppliesOnlyWhenTheNodeCountDivides)
{
    PZYarroModFile store;
    OpenStore(store);
    std::unique_ptr<PZYarroResultCase> six(NewCase(40)), seven(NewCase(41));
    PZFloatArray values;
    for (int i = 1; i <= 6; ++i)
        values.AddGrow(float(i));
    ASSERT_EQ(store.WriteNodalValues(0, 1, six.get(), values), 1);
    values.AddGrow(7.0f);
    ASSERT_EQ(store.WriteNodalValues(0, 1, seven.get(), values), 1);

    PZIntArray filter;
    filter.AddGrow(0);
    filter.AddGrow(2);
    PZFloatArray back;
    ASSERT_EQ(store.ReadNodalValues(0, 1, six.get(), 2.0f, back, &filter, 3), 1);
    const float expected[6] = {2, 4, FLT_MAX, FLT_MAX, 10, 12};
    ASSERT_EQ(back.GetCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back[i], expected[i]) << i;
    ASSERT_EQ(store.ReadNodalValues(0, 1, seven.get(), 2.0f, back, &filter, 3), 1);
    ASSERT_EQ(back.GetCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(back[i], 2.0f * (i + 1)) << i;
    EXPECT_EQ(store.ReadNodalValues(5, 1, six.get(), 1.0f, back, nullptr, 0), -8);
}

// A factor below 1 leaves undefined values undefined, on nodal and element reads alike.
TEST_F(ModValues, ScaledReadsKeepUndefinedValues)
{
    PZYarroModFile store;
    OpenStore(store);
    std::unique_ptr<PZYarroResultCase> rc(NewCase(42));
    PZFloatArray values;
    for (float v : {1.0f, FLT_MAX, -3.0f, 4.0f, FLT_MAX, 6.0f})
        values.AddGrow(v);
    ASSERT_EQ(store.WriteNodalValues(0, 1, rc.get(), values), 1);
    PZFloatArray back;
    ASSERT_EQ(store.ReadNodalValues(0, 1, rc.get(), 0.5f, back, nullptr, 0), 1);
    const float expected[6] = {0.5f, FLT_MAX, -1.5f, 2.0f, FLT_MAX, 3.0f};
    ASSERT_EQ(back.GetCount(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(back[i], expected[i]) << i;
    }
}

TEST_F(ModValues, UserVectorsKeepUndefinedAndCheckTheCount)
{
    PZYarroModFile store;
    OpenStore(store);
    std::unique_ptr<PZYarroResultCase> rc(NewCase(40, PZYarroResultCase::kUserDefinedValues));
    PZVectorArray vectors;
    vectors.AddGrow(PZVector(1, 2, 3));
    vectors.AddGrow(PZVector(FLT_MAX, 0, 0));
    vectors.AddGrow(PZVector(4, 5, 6));
    ASSERT_EQ(store.WriteUserVectors(1, rc.get(), vectors), 1);

    PZVectorArray back;
    EXPECT_EQ(store.ReadUserVectors(1, rc.get(), back, 2.0f, nullptr, 4), 0);
    ASSERT_EQ(store.ReadUserVectors(1, rc.get(), back, 2.0f, nullptr, 3), 1);
    EXPECT_EQ(back[0].z, 6.0f);
    EXPECT_EQ(back[1].x, FLT_MAX);
    EXPECT_EQ(back[1].y, 0.0f);
    PZIntArray filter;
    filter.AddGrow(2);
    ASSERT_EQ(store.ReadUserVectors(1, rc.get(), back, 1.0f, &filter, 3), 1);
    EXPECT_EQ(back[0].y, FLT_MAX);
    EXPECT_EQ(back[2].y, 5.0f);

    // Loaded again, the case offers the user-vector components.
    PZIntArray models, numbers;
    PZTypedArray<int64_t> offsets;
    PZYarroModIndexEntries entries;
    ASSERT_EQ(store.ListUserCases(models, numbers, offsets, entries, nullptr), 1);
    std::unique_ptr<PZYarroResultCase> loaded(store.ReadUserCase(offsets[0], entries));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->HasComponent(3, 14, 85));
    EXPECT_TRUE(loaded->HasComponent(3, 14, 88));
}

// One element's values: 8 points of 6 values each, with a ply and coordinate records that
// depend on the element so that a mix-up between elements shows.
void FillElement(PZYarroCombinationValues& element, int e)
{
    element.Resize(48, 2, 8, e % 3);
    for (int i = 0; i < 48; ++i)
        element.GetValues()[i] = float(e * 100 + i);
    element.GetPointsPerPly()[0] = 4;
    element.GetPointsPerPly()[1] = e;
    for (int i = 0; i < 8; ++i)
        element.GetPoints()[i] = PZVector(float(e), float(i), 0.5f);
    for (int i = 0; i < e % 3; ++i)
        element.GetCoordinateSystems()[i] = PZVector(float(i), float(e), 1.0f);
    element.SetInPlanePoints(4);
    element.SetThroughThicknessPoints(2);
    element.SetCoordinateSystemKind(e % 2);
}

bool SameElement(const PZYarroCombinationValues& a, const PZYarroCombinationValues& b)
{
    auto vectorsEqual = [](const PZVector* x, const PZVector* y, int n) {
        for (int i = 0; i < n; ++i)
            if (x[i].x != y[i].x || x[i].y != y[i].y || x[i].z != y[i].z)
                return false;
        return true;
    };
    return a.GetValueCount() == b.GetValueCount() && a.GetPlyCount() == b.GetPlyCount() &&
           a.GetPointCount() == b.GetPointCount() && a.GetCoordinateSystemCount() == b.GetCoordinateSystemCount() &&
           std::equal(a.GetValues(), a.GetValues() + a.GetValueCount(), b.GetValues()) &&
           std::equal(a.GetPointsPerPly(), a.GetPointsPerPly() + a.GetPlyCount(), b.GetPointsPerPly()) &&
           vectorsEqual(a.GetPoints(), b.GetPoints(), a.GetPointCount()) &&
           vectorsEqual(a.GetCoordinateSystems(), b.GetCoordinateSystems(), a.GetCoordinateSystemCount()) &&
           a.GetInPlanePoints() == b.GetInPlanePoints() &&
           a.GetThroughThicknessPoints() == b.GetThroughThicknessPoints() && a.GetKey() == b.GetKey();
}

// Elements streamed in random order (element 5 without values) read back the same, all at
// once, one by one and through the streaming read, at the slot widths of versions 3 and 4.
TEST_F(ModValues, StreamedElementsReadBackIdentical)
{
    for (int version : {3, 4})
    {
        SCOPED_TRACE(version);
        ModBuilder(version).Write(Mod(), Index());
        PZYarroModFile store;
        OpenStore(store);
        std::unique_ptr<PZYarroResultCase> rc(NewCase(40));
        rc->SetEvaluationKind(2, 1, 3);
        const int count = 12;
        std::vector<int> order;
        for (int e = 0; e < count; ++e)
            if (e != 5)
                order.push_back(e);
        std::shuffle(order.begin(), order.end(), std::mt19937(version));
        ASSERT_EQ(store.BeginWriteElementSlots(2, 1, 1, rc.get(), count), 1);
        PZYarroCombinationValues element;
        for (int e : order)
        {
            FillElement(element, e);
            ASSERT_EQ(store.WriteElementSlot(e, element), 1);
        }
        EXPECT_EQ(store.WriteElementSlot(count, element), -9);
        ASSERT_EQ(store.EndWriteElementSlots(), 1);

        PZYarroElementValues all;
        ASSERT_EQ(store.ReadElementSlots(2, 1, rc.get(), 1, -1, 1.0f, all, nullptr), 1);
        EXPECT_EQ(all.Values().GetCount(), 48 * (count - 1));
        EXPECT_EQ(all.ValueOffsets()[5], -1);
        EXPECT_EQ(all.PlyOffsets()[5], -1);
        EXPECT_EQ(all.CoordinateOffsets()[5], -1);
        EXPECT_EQ(all.ValueOffsets()[6], 5 * 48);
        EXPECT_EQ(all.Values()[all.ValueOffsets()[7] + 3], 703.0f);
        EXPECT_EQ(all.PointsPerPly()[all.PlyOffsets()[9] + 1], 9);
        EXPECT_EQ(all.CoordinateSystemKeys()[4], 1 + 1000000 * 0);
        EXPECT_EQ(all.CoordinateSystemKeys()[7], 1 + 1000000 * 1);

        PZIntArray filter;
        filter.AddGrow(7);
        ASSERT_EQ(store.ReadElementSlots(2, 1, rc.get(), 1, -1, 2.0f, all, &filter), 1);
        EXPECT_EQ(all.Values().GetCount(), 48);
        EXPECT_EQ(all.ValueOffsets()[6], -1);
        EXPECT_EQ(all.Values()[3], 1406.0f);

        PZYarroCombinationValues expected, back;
        for (int e = 0; e < count; ++e)
        {
            ASSERT_EQ(store.ReadElementSlot(2, 1, 1, rc.get(), e, 1.0f, back), 1);
            if (e == 5)
            {
                EXPECT_EQ(back.GetValueCount(), 0);
                continue;
            }
            FillElement(expected, e);
            EXPECT_TRUE(SameElement(expected, back)) << e;
        }
        ASSERT_EQ(store.ReadElementSlots(2, 1, rc.get(), 1, 5, 1.0f, all, nullptr), 1);
        EXPECT_EQ(all.ValueOffsets()[0], -1);
        EXPECT_EQ(all.Values().GetCount(), 0);
        EXPECT_EQ(store.ReadElementSlots(2, 1, rc.get(), 1, count, 1.0f, all, nullptr), -8);

        ASSERT_EQ(store.BeginReadElementSlots(2, 1, 1, rc.get(), count), 1);
        for (int e = count - 1; e >= 0; --e)
        {
            ASSERT_EQ(store.ReadStreamedElementSlot(e, 1.0f, back), 1);
            if (e != 5)
            {
                FillElement(expected, e);
                EXPECT_TRUE(SameElement(expected, back)) << e;
            }
        }
        ASSERT_EQ(store.ReadStreamedElementSlot(3, 1.0f, all), 1);
        EXPECT_EQ(all.Values().GetCount(), 48);
        EXPECT_EQ(store.EndReadElementSlots(), 1);
        EXPECT_EQ(store.ReadStreamedElementSlot(3, 1.0f, back), 0);

        // The case loaded again knows the element result and its evaluation kind.
        PZIntArray models, numbers;
        PZTypedArray<int64_t> offsets;
        PZYarroModIndexEntries entries;
        ASSERT_EQ(store.ListUserCases(models, numbers, offsets, entries, nullptr), 1);
        std::unique_ptr<PZYarroResultCase> loaded(store.ReadUserCase(offsets[0], entries));
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(loaded->HasComponent(2, 1, GetFirstComponentOfAttribute(1)));
        EXPECT_EQ(loaded->GetEvaluationKind(2, 1), 3);
        std::filesystem::remove(Mod());
        std::filesystem::remove(Index());
    }
}

TEST_F(ModValues, ElementCountsBeyondTheBlockAreRefused)
{
    PZYarroModFile store;
    OpenStore(store);
    std::unique_ptr<PZYarroResultCase> rc(NewCase(40));
    ASSERT_EQ(store.BeginWriteElementSlots(2, 1, 1, rc.get(), 2), 1);
    PZYarroCombinationValues element;
    FillElement(element, 1);
    ASSERT_EQ(store.WriteElementSlot(1, element), 1);
    ASSERT_EQ(store.EndWriteElementSlots(), 1);
    Bytes mod = ReadPairFileBytes(Mod());
    // The sub-block is the last thing in the file; its value count is its 8th word.
    const size_t sub = mod.size() - (44 + 4 * (48 + 2 + 3 * 1 + 3 * 8));
    const Bytes good = mod;
    struct Damage
    {
        const char* what;
        size_t at;
        int32_t value;
    } damages[] = {
        {"10^9 values", sub + 28, 1000000000},
        {"negative point count", sub + 40, -1},
        {"layer counts differ", sub + 20, 3},
        {"slot count 2^31-1", sub - 24, INT32_MAX},
    };
    for (const Damage& d : damages)
    {
        SCOPED_TRACE(d.what);
        mod = good;
        SetI32(mod, d.at, d.value);
        WritePairFileBytes(Mod(), mod);
        PZYarroCombinationValues back;
        PZYarroElementValues all;
        EXPECT_LT(store.ReadElementSlot(2, 1, 1, rc.get(), 1, 1.0f, back), 0);
        EXPECT_LT(store.ReadElementSlots(2, 1, rc.get(), 1, -1, 1.0f, all, nullptr), 0);
        EXPECT_LE(all.Values().GetCapacity(), 1024);
    }
}

TEST_F(ModValues, ScanIndexNeedsTheCaseAndTheFirstBlockCounts)
{
    PZYarroModFile store;
    OpenStore(store);
    std::unique_ptr<PZYarroResultCase> rc(NewCase(40, PZYarroResultCase::kUserScan));
    PZIntArray ints;
    PZFloatArray floats;
    ints.AddGrow(3);
    ints.AddGrow(4);
    floats.AddGrow(0.5f);
    EXPECT_EQ(store.WriteScanIndex(2, 1, 1, rc.get(), ints, floats), -6);  // no pair: not created
    ASSERT_EQ(store.Create(), 1);
    const Bytes empty = ReadPairFileBytes(Mod());
    EXPECT_EQ(store.WriteScanIndex(2, 1, 1, rc.get(), ints, floats), -1);  // no case block
    EXPECT_EQ(ReadPairFileBytes(Mod()), empty);

    PZFloatArray nodal;
    nodal.AddGrow(1.0f);
    ASSERT_EQ(store.WriteNodalValues(1, 1, rc.get(), nodal), 1);
    ASSERT_EQ(store.WriteScanIndex(2, 1, 1, rc.get(), ints, floats), 1);
    PZIntArray moreInts;
    moreInts.AddGrow(9);
    ASSERT_EQ(store.WriteScanIndex(3, 7, 1, rc.get(), moreInts, PZFloatArray()), 1);

    PZIntArray backInts;
    PZFloatArray backFloats;
    int attribute = -1;
    ASSERT_EQ(store.ReadScanIndex(2, &attribute, 1, rc.get(), backInts, backFloats), 1);
    EXPECT_EQ(attribute, 1);
    ASSERT_EQ(backInts.GetCount(), 2);
    EXPECT_EQ(backInts[1], 4);
    ASSERT_EQ(backFloats.GetCount(), 1);
    EXPECT_EQ(backFloats[0], 0.5f);
    EXPECT_EQ(store.ReadScanIndex(3, &attribute, 1, rc.get(), backInts, backFloats), -8);

    PZIntArray models, numbers;
    PZTypedArray<int64_t> offsets;
    PZYarroModIndexEntries entries;
    ASSERT_EQ(store.ListUserCases(models, numbers, offsets, entries, nullptr), 1);
    std::unique_ptr<PZYarroResultCase> loaded(store.ReadUserCase(offsets[0], entries));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->HasComponent(3, 10, 60));  // the last position of a value block
}

TEST_F(ModValues, ComponentListAfterPlainValues)
{
    PZYarroModFile store;
    OpenStore(store);
    std::unique_ptr<PZYarroResultCase> rc(NewCase(40));
    PZFloatArray nodal;
    nodal.AddGrow(1.0f);
    ASSERT_EQ(store.WriteNodalValues(0, 1, rc.get(), nodal), 1);
    ASSERT_EQ(store.WriteNodalValues(5, 1, rc.get(), nodal), 1);
    PZIntArray pairs;
    for (int v : {2, 1, 9, 1})  // position 9 is no position: passed over
        pairs.AddGrow(v);
    ASSERT_EQ(store.AppendComponentList(1, rc.get(), pairs), 1);
    std::unique_ptr<PZYarroResultCase> missing(NewCase(77));
    EXPECT_EQ(store.AppendComponentList(1, missing.get(), pairs), -8);
    // A case listed by records takes no pairs: they would overwrite its records.
    std::unique_ptr<PZYarroResultCase> srss(NewCase(78, PZYarroResultCase::kUserSRSSCombination));
    const float one = 1.0f;
    ASSERT_EQ(store.WriteRecordValues(2, 1, 6, 5, 1, srss.get(), &one, 1), 1);
    EXPECT_EQ(store.AppendComponentList(1, srss.get(), pairs), -8);
    PZFloatArray back;
    EXPECT_EQ(store.ReadRecordValues(2, 1, 6, 5, 1, srss.get(), 1.0f, back), 1);

    PZIntArray models, numbers;
    PZTypedArray<int64_t> offsets;
    PZYarroModIndexEntries entries;
    ASSERT_EQ(store.ListUserCases(models, numbers, offsets, entries, nullptr), 1);
    std::unique_ptr<PZYarroResultCase> loaded(store.ReadUserCase(offsets[0], entries));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->HasComponent(3, 0, GetFirstComponentOfAttribute(0)));
    EXPECT_TRUE(loaded->HasComponent(3, 5, GetFirstComponentOfAttribute(5)));
    EXPECT_TRUE(loaded->HasComponent(2, 1, GetLastComponentOfAttribute(1)));
    EXPECT_FALSE(loaded->IsExtendable());
}

}  // namespace

namespace
{

// Appends in a child whose files may not grow beyond their size now plus a little: the value
// block fails half-way, as on a full disk. Returns the child's result code.
int AppendInLimitedChild(PZYarroModFile& store, const PZYarroResultCase* rc, const std::string& mod)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        signal(SIGXFSZ, SIG_IGN);
        const rlim_t room = rlim_t(std::filesystem::file_size(mod) + 100);
        rlimit limit{room, room};
        setrlimit(RLIMIT_FSIZE, &limit);
        PZFloatArray values;
        for (int i = 0; i < 5000; ++i)
            values.AddGrow(float(i));
        _exit(-store.WriteNodalValues(0, 1, rc, values));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? -WEXITSTATUS(status) : 99;
}

TEST_F(ModValues, AFailedAppendCutsTheDataFileBackAndKeepsTheIndex)
{
    PZYarroModFile store;
    OpenStore(store);
    std::unique_ptr<PZYarroResultCase> first(NewCase(40)), second(NewCase(41));
    PZFloatArray values;
    values.AddGrow(1.0f);
    ASSERT_EQ(store.WriteNodalValues(0, 1, first.get(), values), 1);
    // The case block of the second case is made first, so only the value block fails below.
    ASSERT_EQ(store.WriteUserCase(1, second.get()), 1);
    const auto length = std::filesystem::file_size(Mod());
    const std::string index = ReadFileBytes(Index());
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        EXPECT_EQ(AppendInLimitedChild(store, second.get(), Mod()), -3) << attempt;
        EXPECT_EQ(std::filesystem::file_size(Mod()), length) << "the data file grew on try " << attempt;
        EXPECT_EQ(ReadFileBytes(Index()), index);
    }
    // The pair still works: the earlier values read back, and a new append succeeds.
    PZFloatArray back;
    ASSERT_EQ(store.ReadNodalValues(0, 1, first.get(), 1.0f, back, nullptr, 0), 1);
    ASSERT_EQ(back.GetCount(), 1);
    ASSERT_EQ(store.WriteNodalValues(0, 1, second.get(), values), 1);
}

TEST_F(ModValues, APairThatIsNotARegularFileIsRefusedAtOnce)
{
    std::unique_ptr<PZYarroResultCase> rc(NewCase(40));
    PZFloatArray values;
    values.AddGrow(1.0f);
    for (const bool fifo : {true, false})
    {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        std::filesystem::remove_all(Mod());
        ASSERT_EQ(fifo ? mkfifo(Mod().c_str(), 0600) : mkdir(Mod().c_str(), 0700), 0);
        PZYarroModFile store;
        OpenStore(store);
        // Neither blocks on the FIFO nor writes into it.
        EXPECT_NE(store.WriteNodalValues(0, 1, rc.get(), values), 1);
        PZFloatArray back;
        EXPECT_NE(store.ReadNodalValues(0, 1, rc.get(), 1.0f, back, nullptr, 0), 1);
        EXPECT_TRUE(fifo ? std::filesystem::is_fifo(Mod()) : std::filesystem::is_directory(Mod()));
    }
}

}  // namespace
