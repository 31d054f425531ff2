#include "API/core/PZOArray.h"
#include "API/core/PZOHash.h"
#include "API/core/PZOTrace.h"

#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

std::vector<int> Bucket(const PZHash& hash, int bucket)
{
    PZIntArray out;
    out.AddGrow(99);   // emptied first
    EXPECT_TRUE(hash.GetBucket(bucket, &out));
    return std::vector<int>(out.GetData(), out.GetData() + out.GetCount());
}

TEST(Hash, InitNeedsBuckets)
{
    PZHash hash;
    EXPECT_FALSE(hash.Init(10, 0));
    EXPECT_EQ(hash.GetBucketCount(), 0);
    EXPECT_EQ(hash.GetNodeCount(), 0);
    EXPECT_EQ(hash.Add(0, 1), 0);   // nothing to add to
    EXPECT_FALSE(hash.GetBucket(0, nullptr));
}

TEST(Hash, ChainsHoldTheMostRecentFirst)
{
    PZHash hash;
    ASSERT_TRUE(hash.Init(3, 2));
    EXPECT_EQ(hash.Add(0, 5), 1);
    EXPECT_EQ(hash.Add(1, 6), 2);
    EXPECT_EQ(hash.Add(0, 7), 3);
    EXPECT_EQ(Bucket(hash, 0), (std::vector<int>{7, 5}));
    EXPECT_EQ(Bucket(hash, 1), (std::vector<int>{6}));
    // More values than announced go into new blocks.
    EXPECT_EQ(hash.Add(1, 8), 4);
    for (int i = 0; i < 25000; ++i)
        hash.Add(i % 2, i);
    EXPECT_EQ(hash.GetNodeCount(), 25004);
    EXPECT_EQ(Bucket(hash, 1).size(), 12502u);
    EXPECT_EQ(Bucket(hash, 1)[1], 24997);

    PZHash unannounced;
    ASSERT_TRUE(unannounced.Init(0, 3));
    for (int i = 0; i < 10001; ++i)
        unannounced.Add(2, i);
    EXPECT_EQ(Bucket(unannounced, 2).front(), 10000);
    unannounced.Clear();
    EXPECT_EQ(unannounced.GetBucketCount(), 0);
}

TEST(Hash, FailedBlockClearsTheHash)
{
    PZHash hash;
    ASSERT_TRUE(hash.Init(1, 4));
    EXPECT_EQ(hash.Add(1, 1), 1);
    {
        ScopedAllocationFailure failure;
        FailAllocationAfter(1);
        EXPECT_EQ(hash.Add(1, 2), 0);
    }
    EXPECT_EQ(hash.GetNodeCount(), 0);
    EXPECT_EQ(hash.GetBucketCount(), 0);
    ASSERT_TRUE(hash.Init(1, 4));
    EXPECT_EQ(hash.Add(3, 9), 1);
}

TEST(Hash, DumpGivesTheChainLengthHistogram)
{
    char dir[] = "/tmp/pzhashXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/trace.txt";
    const PZString oldName = PZGetTraceFileName();
    PZSetTraceFileName(file.c_str());

    PZHash hash;
    ASSERT_TRUE(hash.Init(3, 2));
    hash.Add(0, 5);
    hash.Add(1, 6);
    hash.Add(0, 7);
    PZIntArray histogram;
    EXPECT_EQ(hash.Dump(&histogram, true), 3);
    EXPECT_EQ(std::vector<int>(histogram.GetData(), histogram.GetData() + histogram.GetCount()),
              (std::vector<int>{0, 1, 1}));

    PZSetTraceFileName(oldName);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string expected = "Dumping bucket fill rate, total number of elements=3\n"
                                 "      0 buckets with 0 elements\n"
                                 "      1 buckets with 1 elements\n"
                                 "      1 buckets with 2 elements\n";
    EXPECT_NE(text.str().find(expected), std::string::npos) << text.str();
    std::remove(file.c_str());
    rmdir(dir);
}

TEST(Hash, DistinctValues)
{
    const int values[] = {4, 1, 4, -3};
    int out[4] = {};
    EXPECT_EQ(PZGetDistinctValues(values, 4, 2, out), 3);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{4, -3, 1}));
    EXPECT_EQ(PZGetDistinctValues(values, 4, 1, out), 3);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{-3, 1, 4}));
    EXPECT_EQ(PZGetDistinctValues(values, 4, 0, nullptr), 3);
    EXPECT_EQ(PZGetDistinctValues(values, 0, 0, nullptr), 0);
}

} // namespace
