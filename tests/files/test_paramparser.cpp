#include "API/files/PZOParamParser.h"

#include "API/core/PZOStringArray.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/QuietErrorsTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ParamParserTest : public QuietErrorsTest
{
protected:
    static std::string Expected(int number, const std::string& detail)
    {
        return "Error parsing parameter number " + std::to_string(number) + ".\n" + detail;
    }
};

const char kMissing[] = "Required paramter missing";

TEST_F(ParamParserTest, EmptyTextOptionalAndRequired)
{
    PZParamParser parser("");
    EXPECT_FALSE(parser.HasParams());
    PZString text("keep");
    int i = 7;
    float f = 7;
    double d = 7;
    PZbyte tri = 7;
    PZVector v(1, 2, 3);
    float v4[4] = {1, 2, 3, 4};
    PZColorByte cb(1, 2, 3);
    PZColor cf(0.1f, 0.2f, 0.3f);
    EXPECT_FALSE(parser.GetNextParam(text, false));
    EXPECT_FALSE(parser.GetNextParam(text, false, PZ_PARAM_TEXT_REMAINDER));
    EXPECT_FALSE(parser.GetNextParam(i, PZ_PARAM_OPTIONAL));
    EXPECT_FALSE(parser.GetNextParam(f, PZ_PARAM_TENTATIVE));
    EXPECT_FALSE(parser.GetNextParam(d, PZ_PARAM_OPTIONAL));
    EXPECT_FALSE(parser.GetNextParam(tri, false));
    // With the blank separator the vector and colour forms find their words absent: true.
    EXPECT_TRUE(parser.GetNextParam(v, false));
    EXPECT_TRUE(parser.GetNextParam(v4, false));
    EXPECT_TRUE(parser.GetNextParam(cb, false));
    EXPECT_TRUE(parser.GetNextParam(cf, PZ_PARAM_OPTIONAL));
    EXPECT_FALSE(parser.HasError());
    EXPECT_STREQ(~text, "keep");
    EXPECT_EQ(i, 7);
    EXPECT_EQ(v, PZVector(1, 2, 3));
    EXPECT_EQ(v4[3], 4.0f);
    EXPECT_EQ(cb, PZColorByte(1, 2, 3));
    EXPECT_EQ(cf, PZColor(0.1f, 0.2f, 0.3f));

    // Every required form names parameter number 1.
    const auto required = [&](auto read) {
        PZParamParser p("   ");
        EXPECT_FALSE(read(p));
        EXPECT_EQ(p.GetErrorCode(), PZ_ERROR_MISSING_PARAMETERS);
        EXPECT_EQ(Message(p), Expected(1, kMissing));
    };
    required([&](PZParamParser& p) { return p.GetNextParam(text, true); });
    required([&](PZParamParser& p) { return p.GetNextParam(text, true, PZ_PARAM_TEXT_REMAINDER); });
    required([&](PZParamParser& p) { return p.GetNextParam(i, PZ_PARAM_REQUIRED); });
    required([&](PZParamParser& p) { return p.GetNextParam(f, PZ_PARAM_REQUIRED); });
    required([&](PZParamParser& p) { return p.GetNextParam(d, PZ_PARAM_REQUIRED); });
    required([&](PZParamParser& p) { return p.GetNextParam(tri, true); });
    required([&](PZParamParser& p) { return p.GetNextParam(v, true); });
    required([&](PZParamParser& p) { return p.GetNextParam(v4, true); });
    required([&](PZParamParser& p) { return p.GetNextParam(cb, true); });
    required([&](PZParamParser& p) { return p.GetNextParam(cf, PZ_PARAM_REQUIRED); });
}

TEST_F(ParamParserTest, NumbersTable)
{
    const struct
    {
        const char* text;
        int kind;   // 0 int, 1 float, 2 double
        double min, max;
        bool ok;
        double value;
        std::string detail;
    } cases[] = {
        {"42", 0, INT_MAX, INT_MAX, true, 42, ""},
        {"1.5", 0, INT_MAX, INT_MAX, true, 1, ""},   // the integer part
        {"1e3", 0, INT_MAX, INT_MAX, true, 1000, ""},
        {"-2.5e0", 0, INT_MAX, INT_MAX, true, -2, ""},
        {"--5", 0, INT_MAX, INT_MAX, false, 0, "Numerical parameter expected. \"--5\" is not a number."},
        {"e", 0, INT_MAX, INT_MAX, false, 0, "Numerical parameter expected. \"e\" is not a number."},
        {".", 0, INT_MAX, INT_MAX, false, 0, "Numerical parameter expected. \".\" is not a number."},
        {"-7", 0, -10, 10, true, -7, ""},
        {"11", 0, 0, 10, false, 0, "Parameter out of range. Value: 11. Legal range: 0 - 10"},
        {"x1", 0, INT_MAX, INT_MAX, false, 0, "Numerical parameter expected. \"x1\" is not a number."},
        {"2.5e1", 1, FLT_MAX, FLT_MAX, true, 25, ""},
        {"1-2", 1, FLT_MAX, FLT_MAX, false, 0, "Numerical parameter expected. \"1-2\" is not a number."},
        {"+-", 1, FLT_MAX, FLT_MAX, false, 0, "Numerical parameter expected. \"+-\" is not a number."},
        {"2.5", 1, 0, 1, false, 0, "Parameter out of range. Value: 2.5. Legal range: 0 - 1"},
        {"1", 1, 0, 1, true, 1, ""},
        {"0.125", 2, DBL_MAX, DBL_MAX, true, 0.125, ""},
        {"1e-2-3", 2, DBL_MAX, DBL_MAX, false, 0,
         "Numerical parameter expected. \"1e-2-3\" is not a number."},
        {"-3", 2, -2, 2, false, 0, "Parameter out of range. Value: -3. Legal range: -2 - 2"},
    };
    for (const auto& c : cases)
    {
        PZParamParser parser(c.text);
        bool ok = false;
        double value = 0;
        if (c.kind == 0)
        {
            int i = -99;
            ok = parser.GetNextParam(i, PZ_PARAM_REQUIRED, static_cast<int>(c.min),
                                     static_cast<int>(c.max));
            value = ok ? i : 0;
            EXPECT_TRUE(ok || i == -99) << "no output on failure";
        }
        else if (c.kind == 1)
        {
            float f = -99;
            ok = parser.GetNextParam(f, PZ_PARAM_OPTIONAL, static_cast<float>(c.min),
                                     static_cast<float>(c.max));
            value = ok ? f : 0;
        }
        else
        {
            double d = -99;
            ok = parser.GetNextParam(d, PZ_PARAM_REQUIRED, c.min, c.max);
            value = ok ? d : 0;
        }
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        if (!c.ok)
        {
            EXPECT_EQ(parser.GetErrorCode(), PZ_ERROR_ILLEGAL_PARAMETERS) << c.text;
            EXPECT_EQ(Message(parser), Expected(1, c.detail)) << c.text;
            EXPECT_STREQ(~parser.GetErrorRecord()->GetFunctionName(),
                         "PZParamParser::GetNextParam()")
                << c.text;
        }
    }
}

TEST_F(ParamParserTest, EmptyParameterBetweenSeparatorsIsMissing)
{
    PZParamParser parser("5  7");
    int i = 0;
    ASSERT_TRUE(parser.GetNextParam(i, PZ_PARAM_REQUIRED));
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(parser.GetNextParam(i, PZ_PARAM_REQUIRED));
    EXPECT_EQ(Message(parser), Expected(2, kMissing));
    EXPECT_STREQ(~parser.GetErrorRecord()->GetFunctionName(),
                 "PZParamParser::FetchNextParamAsString()");

    PZParamParser optional("5  7");
    ASSERT_TRUE(optional.GetNextParam(i, PZ_PARAM_OPTIONAL));
    EXPECT_FALSE(optional.GetNextParam(i, PZ_PARAM_OPTIONAL));
    ASSERT_TRUE(optional.GetNextParam(i, PZ_PARAM_OPTIONAL));
    EXPECT_EQ(i, 7);
    EXPECT_EQ(optional.GetParamNumber(), 3);
    EXPECT_FALSE(optional.HasError());
}

TEST_F(ParamParserTest, TentativeNumberStepsBack)
{
    PZParamParser parser("abc 1-2 12");
    int i = 0;
    float f = 0;
    PZString text;
    EXPECT_FALSE(parser.GetNextParam(i, PZ_PARAM_TENTATIVE));
    EXPECT_FALSE(parser.HasError());
    EXPECT_EQ(parser.GetParamNumber(), 0);
    ASSERT_TRUE(parser.GetNextParam(text, true));
    EXPECT_STREQ(~text, "abc");
    EXPECT_EQ(parser.GetParamNumber(), 1);
    EXPECT_FALSE(parser.GetNextParam(f, PZ_PARAM_TENTATIVE)) << "1-2 is no float";
    EXPECT_FALSE(parser.HasError());
    ASSERT_TRUE(parser.GetNextParam(text, true));
    EXPECT_STREQ(~text, "1-2");
    ASSERT_TRUE(parser.GetNextParam(f, PZ_PARAM_TENTATIVE));
    EXPECT_EQ(f, 12.0f);
}

TEST_F(ParamParserTest, FirstErrorStaysUntilCleared)
{
    PZParamParser parser("11 3 4");
    int i = 0;
    EXPECT_FALSE(parser.GetNextParam(i, PZ_PARAM_REQUIRED, 0, 10));
    EXPECT_EQ(Message(parser),
              Expected(1, "Parameter out of range. Value: 11. Legal range: 0 - 10"));
    EXPECT_STREQ(~parser.GetErrorRecord()->GetFunctionName(), "PZParamParser::GetNextParam()");
    EXPECT_FALSE(parser.GetNextParam(i, PZ_PARAM_REQUIRED));
    EXPECT_FALSE(parser.GetFirstParam(i, PZ_PARAM_REQUIRED)) << "restarting keeps the error";
    EXPECT_EQ(Message(parser),
              Expected(1, "Parameter out of range. Value: 11. Legal range: 0 - 10"));
    parser.ClearError();
    ASSERT_TRUE(parser.GetNextParam(i, PZ_PARAM_REQUIRED));
    EXPECT_EQ(i, 11) << "the failed calls took nothing after the first error";
    ASSERT_TRUE(parser.GetNextParam(i, PZ_PARAM_REQUIRED));
    EXPECT_EQ(i, 3);
    ASSERT_TRUE(parser.GetFirstParam(i, PZ_PARAM_REQUIRED));
    EXPECT_EQ(i, 11);
    EXPECT_EQ(parser.GetParamNumber(), 1);
}

TEST_F(ParamParserTest, ErrorsOffReportsNothing)
{
    PZParamParser parser("x 2");
    parser.SetReportErrors(false);
    int i = 0;
    EXPECT_FALSE(parser.GetNextParam(i, PZ_PARAM_REQUIRED));
    EXPECT_FALSE(parser.HasError());
    ASSERT_TRUE(parser.GetNextParam(i, PZ_PARAM_REQUIRED));
    EXPECT_EQ(i, 2);
    EXPECT_FALSE(parser.GetNextParam(i, PZ_PARAM_REQUIRED));
    EXPECT_FALSE(parser.HasError());
}

TEST_F(ParamParserTest, TristateKeywords)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"1", 1},  {"on", 1},  {"ON", 1},     {"True", 1}, {"0", 0},
                 {"off", 0}, {"Off", 0}, {"FALSE", 0}, {"*", -1}};
    for (const auto& c : cases)
    {
        PZParamParser parser(c.text);
        PZbyte value = 5;
        ASSERT_TRUE(parser.GetNextParam(value, true)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    PZParamParser parser("yes");
    PZbyte value = 5;
    EXPECT_FALSE(parser.GetNextParam(value, false));
    EXPECT_EQ(parser.GetErrorCode(), PZ_ERROR_ILLEGAL_PARAMETERS);
    EXPECT_EQ(Message(parser), Expected(1, "Illegal parameter specified for tristate variable"));
    EXPECT_EQ(value, 5);
}

TEST_F(ParamParserTest, TextKindsAndQuotes)
{
    PZParamParser plain("a \"b c\" d");
    PZString text;
    bool quoted = true;
    ASSERT_TRUE(plain.GetNextParam(text, true, PZ_PARAM_TEXT_WORD, &quoted));
    EXPECT_STREQ(~text, "a");
    EXPECT_FALSE(quoted);
    ASSERT_TRUE(plain.GetNextParam(text, true));
    EXPECT_STREQ(~text, "\"b") << "quotes not honoured by default";

    PZParamParser quotes("a \"b c\" d");
    quotes.SetUseQuotes(true);
    ASSERT_TRUE(quotes.GetNextParam(text, true));
    ASSERT_TRUE(quotes.GetNextParam(text, true, PZ_PARAM_TEXT_WORD, &quoted));
    EXPECT_STREQ(~text, "\"b c\"");
    EXPECT_FALSE(quoted);
    ASSERT_TRUE(quotes.GetNextParam(text, true));
    EXPECT_STREQ(~text, "d");

    PZParamParser stripped("a \"b c\" d");
    stripped.SetStripQuotes(true);
    ASSERT_TRUE(stripped.GetNextParam(text, true));
    ASSERT_TRUE(stripped.GetNextParam(text, true, PZ_PARAM_TEXT_QUOTED, &quoted));
    EXPECT_STREQ(~text, "b c");
    EXPECT_TRUE(quoted);

    PZParamParser rest("cmd  the rest, of it ");
    ASSERT_TRUE(rest.GetNextParam(text, true));
    ASSERT_TRUE(rest.GetNextParam(text, true, PZ_PARAM_TEXT_REMAINDER));
    EXPECT_STREQ(~text, " the rest, of it ");
    ASSERT_TRUE(rest.GetNextParam(text, true, PZ_PARAM_TEXT_REMAINDER));
    EXPECT_STREQ(~text, " the rest, of it ") << "the remainder is not consumed";
    EXPECT_EQ(rest.GetParamNumber(), 3);

    PZParamParser commas("a, b c ,d");
    commas.SetSeparator(',');
    ASSERT_TRUE(commas.GetNextParam(text, true));
    EXPECT_STREQ(~text, "a");
    ASSERT_TRUE(commas.GetNextParam(text, true));
    EXPECT_STREQ(~text, "b c");
    ASSERT_TRUE(commas.GetNextParam(text, true));
    EXPECT_STREQ(~text, "d");
}

TEST_F(ParamParserTest, VectorsTable)
{
    const struct
    {
        const char* text;
        char separator;
        int size;
        float min, max;
        bool ok;
        float value[4];
        std::string detail;
    } cases[] = {
        {"1 2 3", ' ', 3, FLT_MAX, FLT_MAX, true, {1, 2, 3}, ""},
        {"  1,2\t3", ' ', 3, FLT_MAX, FLT_MAX, true, {1, 2, 3}, ""},
        {"1 2 3 4", ' ', 4, FLT_MAX, FLT_MAX, true, {1, 2, 3, 4}, ""},
        {"0.5 -1 2,next", ',', 3, -1, 2, true, {0.5f, -1, 2}, ""},
        {"1 x 3", ' ', 3, FLT_MAX, FLT_MAX, false, {},
         "Numerical vector parameter expected. \"<1 x 3>\" is not a numerical vector."},
        {"1 2-3 3", ' ', 3, FLT_MAX, FLT_MAX, false, {},
         "Numerical vector parameter expected. \"<1 2-3 3>\" is not a numerical vector."},
        {"1 2 3 x", ' ', 4, FLT_MAX, FLT_MAX, false, {},
         "Numerical vector parameter expected. \"<1 2 3 x>\" is not a numerical 4D vector."},
        {"1 2 30", ' ', 3, 0, 10, false, {},
         "Parameter out of range. Value: <1 2 30>. Legal range: 0 - 10"},
        {"1 2 3 -4", ' ', 4, 0, 10, false, {},
         "Parameter out of range. Value: <1 2 3 -4>. Legal range: 0 - 10"},
        {"1 2", ' ', 3, FLT_MAX, FLT_MAX, false, {}, kMissing},
        {"1 2 3,", ',', 4, FLT_MAX, FLT_MAX, false, {}, kMissing},
    };
    for (const auto& c : cases)
    {
        PZParamParser parser(c.text);
        parser.SetSeparator(c.separator);
        float out[4] = {-9, -9, -9, -9};
        bool ok;
        if (c.size == 3)
        {
            PZVector v(-9, -9, -9);
            ok = parser.GetNextParam(v, true, c.min, c.max);
            out[0] = v.x;
            out[1] = v.y;
            out[2] = v.z;
        }
        else
            ok = parser.GetNextParam(out, true, c.min, c.max);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok)
            for (int i = 0; i < c.size; ++i)
                EXPECT_EQ(out[i], c.value[i]) << c.text;
        else
        {
            EXPECT_EQ(out[0], -9.0f) << "no output on failure: " << c.text;
            EXPECT_EQ(Message(parser), Expected(1, c.detail)) << c.text;
        }
    }
}

TEST_F(ParamParserTest, OptionalVectorWithTooFewWordsConsumesThem)
{
    PZParamParser parser("1 2");
    PZVector v(7, 8, 9);
    EXPECT_TRUE(parser.GetNextParam(v, false));
    EXPECT_EQ(v, PZVector(7, 8, 9));
    PZString text;
    EXPECT_FALSE(parser.GetNextParam(text, false)) << "both words were consumed";
    EXPECT_FALSE(parser.HasError());
}

TEST_F(ParamParserTest, ColoursTable)
{
    const struct
    {
        const char* text;
        bool bytes;
        bool ok;
        float value[3];
        std::string detail;
    } cases[] = {
        {"255 0 128", true, true, {255, 0, 128}, ""},
        {"256 0 0", true, false, {}, "Parameter out of range. Value: <256 0 0>. Legal range: 0 - 255"},
        {"-1 0 0", true, false, {}, "Parameter out of range. Value: <-1 0 0>. Legal range: 0 - 255"},
        {"a 0 0", true, false, {},
         "Numerical color parameter expected. \"<a 0 0>\" is not a numerical color."},
        {"e - .", true, false, {},
         "Numerical color parameter expected. \"<e - .>\" is not a numerical color."},
        {"1e2 0 0", true, true, {100, 0, 0}, ""},
        {"0.5 1 0", false, true, {0.5f, 1, 0}, ""},
        {"1.5 0 0", false, false, {}, "Parameter out of range. Value: <1.5 0 0>. Legal range: 0 - 1"},
        {"0 0 x", false, false, {},
         "Numerical color parameter expected. \"<0 0 x>\" is not a numerical color."},
        {"0 0", false, false, {}, kMissing},
    };
    for (const auto& c : cases)
    {
        PZParamParser parser(c.text);
        bool ok;
        float out[3];
        if (c.bytes)
        {
            PZColorByte color(9, 9, 9);
            ok = parser.GetNextParam(color, true);
            out[0] = color.red;
            out[1] = color.green;
            out[2] = color.blue;
        }
        else
        {
            PZColor color(9, 9, 9);
            ok = parser.GetNextParam(color, PZ_PARAM_REQUIRED);
            out[0] = color.red;
            out[1] = color.green;
            out[2] = color.blue;
        }
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok)
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(out[i], c.value[i]) << c.text;
        else
        {
            EXPECT_EQ(out[0], 9.0f) << c.text;
            EXPECT_EQ(Message(parser), Expected(1, c.detail)) << c.text;
        }
    }
    PZParamParser optional("0 0");
    PZColor color(0.25f, 0.25f, 0.25f);
    EXPECT_TRUE(optional.GetNextParam(color, PZ_PARAM_TENTATIVE)) << "required only in mode 2";
    EXPECT_EQ(color, PZColor(0.25f, 0.25f, 0.25f));
}

TEST_F(ParamParserTest, TextReplacementKeepsPositionAndCopiesStartFresh)
{
    PZParamParser parser("1 2 3");
    int i = 0;
    ASSERT_TRUE(parser.GetNextParam(i, PZ_PARAM_REQUIRED));
    parser = "7 8 9";
    ASSERT_TRUE(parser.GetNextParam(i, PZ_PARAM_REQUIRED));
    EXPECT_EQ(i, 8) << "the parse position stays";
    EXPECT_EQ(parser.GetParamNumber(), 2);

    EXPECT_FALSE(parser.GetNextParam(i, PZ_PARAM_REQUIRED, 0, 5));
    PZParamParser copy(parser);
    EXPECT_FALSE(copy.HasError());
    ASSERT_TRUE(copy.GetNextParam(i, PZ_PARAM_REQUIRED));
    EXPECT_EQ(i, 7);
    EXPECT_TRUE(PZParamParser(" x ").HasParams());
    EXPECT_FALSE(PZParamParser(" \t\r\n").HasParams());
}

TEST_F(ParamParserTest, RemainingAndAllParams)
{
    PZParamParser parser("cmd a  b");
    PZStringArray params;
    params.AddGrow("old");
    PZString text;
    ASSERT_TRUE(parser.GetNextParam(text, true));
    ASSERT_EQ(parser.GetRemainingParams(params), 3);
    EXPECT_STREQ(~params[0], "a");
    EXPECT_STREQ(~params[1], "");
    EXPECT_FALSE(params[1].IsNull());
    EXPECT_STREQ(~params[2], "b");
    EXPECT_EQ(parser.GetAllParams(params), 4);
    EXPECT_STREQ(~params[0], "cmd");

    PZParamParser quoted("x \"y z\" w");
    quoted.SetUseQuotes(true);
    quoted.SetStripQuotes(true);
    ASSERT_EQ(quoted.GetAllParams(params), 3);
    EXPECT_STREQ(~params[1], "y z");

    PZParamParser failed("q");
    int i = 0;
    EXPECT_FALSE(failed.GetNextParam(i, PZ_PARAM_REQUIRED));
    EXPECT_EQ(failed.GetAllParams(params), 1) << "the array forms ignore an earlier error";
    EXPECT_EQ(PZParamParser("").GetAllParams(params), 0);
}

TEST_F(ParamParserTest, NumbersUseThePointUnderACommaLocale)
{
    if (!UseCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    struct BackToC
    {
        ~BackToC() { setlocale(LC_ALL, "C"); }
    } backToC;
    PZParamParser parser("0.5 1,5 2.5");
    float f = 0;
    double d = 0;
    EXPECT_TRUE(parser.GetNextParam(f, PZ_PARAM_REQUIRED));
    EXPECT_EQ(f, 0.5f);
    EXPECT_FALSE(parser.GetNextParam(d, PZ_PARAM_TENTATIVE)) << "1,5 is no number here";
    PZString skipped;
    EXPECT_TRUE(parser.GetNextParam(skipped, true));
    EXPECT_FALSE(parser.GetNextParam(d, PZ_PARAM_REQUIRED, 0.0, 1.0));
    setlocale(LC_ALL, "C");
    EXPECT_EQ(Message(parser), Expected(3, "Parameter out of range. Value: 2.5. Legal range: 0 - 1"));
}

TEST_F(ParamParserTest, FetchTellsWhetherTheTokenWasLast)
{
    PZParamParser parser("a b");
    PZString text;
    bool last = true;
    ASSERT_TRUE(parser.FetchNextParamAsString(text, true, false, &last));
    EXPECT_FALSE(last);
    ASSERT_TRUE(parser.FetchNextParamAsString(text, true, false, &last));
    EXPECT_STREQ(~text, "b");
    EXPECT_TRUE(last);
    EXPECT_FALSE(parser.FetchNextParamAsString(text, false, false, &last));
    EXPECT_TRUE(last);
    EXPECT_EQ(parser.GetParamNumber(), 0) << "fetching does not count";
}

} // namespace
