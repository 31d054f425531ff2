#include "API/core/PZOString.h"
#include "tests/support/CommaLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

namespace {

TEST(CNumbers, TextsUseThePointWhateverTheProgramLocale)
{
    if (!UseCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    char plain[16];
    std::snprintf(plain, sizeof plain, "%.1f", 1.5);
    EXPECT_STREQ(plain, "1,5");   // the locale is really in force

    EXPECT_STREQ(~PZString::FromFormat("%.1f %g", 1.5, 0.25), "1.5 0.25");
    PZString text("Value ");
    text += 2.5;
    EXPECT_STREQ(~text, "Value 2.500000");
    ASSERT_TRUE(text.AppendFormat(" %.2f", 0.75));
    EXPECT_STREQ(~text, "Value 2.500000 0.75");
    EXPECT_DOUBLE_EQ(PZString("2.75").ToDouble(-1.0), 2.75);
    EXPECT_FLOAT_EQ(PZString("0.5").ToFloat(-1.0f), 0.5f);
    std::setlocale(LC_ALL, "C");
}

} // namespace
