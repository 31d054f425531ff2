// The case tree's drag payload as another program may offer it: only three lines with two
// decimal IDs in int range are taken.
#include "viewer/views/LVCaseDragPayload.h"

#include <gtest/gtest.h>

namespace
{

struct PayloadCase
{
    const char* name;
    QByteArray text;
    bool taken;
    int caseId;
    int databaseId;
};

TEST(CaseDragPayload, TakesOnlyThreeLinesWithTwoDecimalIds)
{
    const PayloadCase cases[] = {
        {"plain", "Case 1\n3\n7", true, 3, 7},
        {"empty item text", "\n0\n0", true, 0, 0},
        {"largest ids", "x\n2147483647\n2147483647", true, 2147483647, 2147483647},
        {"item text above 127", "F\xc3\xa4lle\n4\n2", true, 4, 2},
        {"two lines", "Case 1\n3", false, 0, 0},
        {"four lines", "Case 1\n3\n7\n", false, 0, 0},
        {"empty case line", "Case 1\n\n7", false, 0, 0},
        {"empty database line", "Case 1\n3\n", false, 0, 0},
        {"trailing letters", "Case 1\n12abc\n7", false, 0, 0},
        {"beyond int", "Case 1\n99999999999\n7", false, 0, 0},
        {"just beyond int", "Case 1\n3\n2147483648", false, 0, 0},
        {"negative case", "Case 1\n-3\n7", false, 0, 0},
        {"plus sign", "Case 1\n+3\n7", false, 0, 0},
        {"spaces", "Case 1\n 3\n7", false, 0, 0},
        {"carriage return", "Case 1\r\n3\r\n7", false, 0, 0},
        {"bytes above 127 in an id", "Case 1\n3\xc2\xb2\n7", false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const PayloadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LVCaseDragPayload payload{-5, -6};
        EXPECT_EQ(parseCaseDragPayload(c.text, payload), c.taken);
        if (c.taken)
        {
            EXPECT_EQ(payload.caseId, c.caseId);
            EXPECT_EQ(payload.databaseId, c.databaseId);
        }
        else
        {
            // a refused payload leaves the caller's values alone
            EXPECT_EQ(payload.caseId, -5);
            EXPECT_EQ(payload.databaseId, -6);
        }
    }
}

} // namespace
