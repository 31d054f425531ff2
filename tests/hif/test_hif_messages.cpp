#include "tests/hif/HifFixture.h"

#include "platform/hif/HifListing.h"

using namespace hesko::hif;

TEST_F(HifFixture, MessageFieldsAreFilledInOrderAcrossLines)
{
    MSGPUT("VALUES $$$$$ AND $$$", 20);
    MSGPUT("NAME $$$$$$$$ END", 17);
    const int a = -42, b = 123456;
    MSGINT(&a);
    MSGINT(&b);
    MSGTXT("ROTMAT  ", 8);
    const int kind = 3;
    MSGUSE(&kind);
    MSGUSE(&kind);  // nothing pending: nothing written
    MSGPUT("PUT, NOT ISSUED", 15);
    MSGSYS("GWMIN2  ", 8);
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{"[3] VALUES   -42 AND 123456", "    NAME ROTMAT   END",
                                                        "[0] PUT, NOT ISSUED", "    SYSTEM MESSAGE FOR GWMIN2"}));
}

TEST_F(HifFixture, StatusTextsAreSeventyTwoCharacters)
{
    char text[80];
    const int status = kHifMoreRecords;
    RINF73(&status, text, 80);
    const std::string all(text, 80);
    EXPECT_EQ(all.substr(0, 52), "RECORD FOUND, MORE RECORDS WITH THE SAME KEYS FOLLOW");
    EXPECT_EQ(all.find_first_not_of(' ', 52), std::string::npos);
    const int unknown = 7399;
    RINF73(&unknown, text, 72);
    EXPECT_EQ(std::string(HifArgumentText(text, 72)), "UNKNOWN STATUS 7399");
}

TEST_F(HifFixture, VersionAndInitialisation)
{
    char t1[8], t2[8], version[15], t4[8], t5[8], t6[8];
    VR3782(t1, 8, t2, 8, version, 15, t4, 8, t5, 8, t6, 8);
    EXPECT_EQ(std::string(version, 15), "8.1-01         ");
    HifSetVersionText("X8.1-01");
    VR3782(t1, 8, t2, 8, version, 15, t4, 8, t5, 8, t6, 8);
    EXPECT_EQ(std::string(HifArgumentText(version, 15)), "X8.1-01");
    int status = -1;
    PZCPUN(&status);
    EXPECT_EQ(status, 0);
    const int unit = 20, ten = 10, three = 3, codes[3] = {-12, -13, -14};
    status = -1;
    HIFTOL(&unit, &unit, &ten, &ten, &three, codes, &status);
    EXPECT_EQ(status, 0);
}

TEST_F(HifFixture, ListingBecomesAFile)
{
    const std::string listing =
        "# a wave-results file\n"
        "content wave\n"
        "format unformatted\n"
        "record 1 WSURFACE 1 2 values 3 : 7 1.5 -2.25e1\n"
        "record 1 TDLOAD 4 : 0 104 0 0 \"SEA\"\n";
    std::string error;
    const auto writer = HifParseListing(listing, &error);
    ASSERT_TRUE(writer) << error;
    ASSERT_EQ(OpenSq(2, Write(*writer, "W.HIU"), "UNFORMATTED"), 0);
    ASSERT_EQ(Select(1), 0);
    int status = -1;
    EXPECT_EQ(Read("WSURFACE", {1, 2}, &status), (std::vector<float>{4, 7, 1.5f, -22.5f}));
    char text[8];
    int characters = 0, key = 4;
    GTXT73("TDLOAD", 6, &key, text, 8, &characters, &status);
    EXPECT_EQ(std::string(text, 8), "SEA     ");

    struct Bad { const char* listing; const char* error; };
    const Bad bads[] = {
        {"record 1 GNODE 1 2 3 4 : 1\n", "line 1: more than 3 keys"},
        {"\nrecord 1 GNODE x : 1\n", "line 2: a key is not an integer"},
        {"record 1 GNODE 1 : 1 abc\n", "line 1: a word is not a number"},
        {"record 1 GNODE 1 1\n", "line 1: missing ':'"},
        {"record 1 TOOLONGNAME 1 : 1\n", "line 1: a record name has 1 to 8 characters"},
        {"record 1 T 1 : \"open\n", "line 1: unterminated text"},
        {"record 1 T 1 values 9 : 1\n", "line 1: the first value word"},
        {"content interface\nformat database\nrecord 1 T 1 : 1\n", "line 3: a results database"},
        {"# nothing\n", "the listing holds no record"},
    };
    for (const Bad& bad : bads)
    {
        EXPECT_FALSE(HifParseListing(bad.listing, &error)) << bad.listing;
        EXPECT_EQ(error.rfind(bad.error, 0), 0u) << bad.listing << " -> " << error;
    }
}
