// Text between the library and the toolkit: one table of round trips and the edges of each way.
#include "viewer/platform/PZQStringConvert.h"

#include <gtest/gtest.h>

#include <string>

using PZQStringConvert::toPZString;
using PZQStringConvert::toQString;

TEST(StringConvert, TextsSurviveTheRoundTrip)
{
    struct Case
    {
        const char* name;
        std::string utf8;            // the library's text
        QString expected;            // what the toolkit shows
        std::string back;            // the library's text after the way back
    };
    const Case cases[] = {
        {"ASCII", "model.pzf", QStringLiteral("model.pzf"), "model.pzf"},
        {"Cyrillic", "\xd0\xbc\xd0\xbe\xd0\xb4\xd0\xb5\xd0\xbb\xd1\x8c", QString::fromUtf16(u"\u043c\u043e\u0434\u0435\u043b\u044c"),
         "\xd0\xbc\xd0\xbe\xd0\xb4\xd0\xb5\xd0\xbb\xd1\x8c"},
        {"CJK", "\xe6\xa8\xa1\xe5\x9e\x8b", QString::fromUtf16(u"\u6a21\u578b"), "\xe6\xa8\xa1\xe5\x9e\x8b"},
        {"emoji surrogate pair", "a\xf0\x9f\x98\x80z", QString::fromUtf16(u"a\U0001F600z"), "a\xf0\x9f\x98\x80z"},
        {"empty", "", QString(), ""},
        // A byte that is no UTF-8 shows as the replacement character and comes back as it.
        {"invalid UTF-8", "a\xff" "b", QString::fromUtf16(u"a\uFFFDb"), "a\xef\xbf\xbd" "b"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QString shown = toQString(PZString(c.utf8.c_str()));
        EXPECT_EQ(shown, c.expected);
        const PZString back = toPZString(shown);
        EXPECT_EQ(std::string(~back), c.back);
        EXPECT_EQ(back.GetLength(), int(c.back.size()));
    }
    // The surrogate pair is two UTF-16 code units, one character of four UTF-8 bytes.
    EXPECT_EQ(toQString(PZString("\xf0\x9f\x98\x80")).size(), 2);
}

TEST(StringConvert, NullEmptyAndEmbeddedNul)
{
    const QString fromNull = toQString(PZString());
    EXPECT_TRUE(fromNull.isEmpty());

    const PZString fromEmpty = toPZString(QString());
    EXPECT_FALSE(fromEmpty.IsNull());
    EXPECT_EQ(fromEmpty.GetBufferSize(), 1);
    EXPECT_EQ(fromEmpty.GetLength(), 0);

    // The library's text ends at the NUL.
    const QString withNul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    const PZString cut = toPZString(withNul);
    EXPECT_STREQ(~cut, "ab");
    EXPECT_EQ(cut.GetLength(), 2);
}
