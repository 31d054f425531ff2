// The command and message window on Qt's off-screen platform, driven by keys, with a stand-in
// command session that records the lines it runs.
#include "postprocessor/widgets/PZYarroCommandAndMessageWindow.h"
#include "postprocessor/widgets/PZYarroStatusBar.h"

#include "tests/support/QtTestApplication.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingSession : public PZYarroCommandTarget
{
public:
    std::vector<std::string> lines;
    std::vector<std::string> tokens = {"display model", "display mesh", "exit"};

    void ExecuteCommandLine(const PZString& line) override { lines.emplace_back(~line); }
    int CompleteToken(const PZString& input, PZString& completion) override
    {
        const std::string typed = ~input;
        std::vector<int> hits;
        for (size_t i = 0; i < tokens.size(); ++i)
            if (!typed.empty() && tokens[i].compare(0, typed.size(), typed) == 0)
                hits.push_back(int(i));
        m_last = hits.size() == 1 ? hits[0] : -1;
        if (hits.empty())
        {
            completion = "";
            return -1;
        }
        std::string common = tokens[size_t(hits[0])];
        for (int hit : hits)
            while (tokens[size_t(hit)].compare(0, common.size(), common) != 0)
                common.pop_back();
        completion = common.c_str();
        return hits.size() == 1 ? hits[0] : -2;
    }
    bool GetLastMatchHelp(PZString& syntax, PZString& description) override
    {
        if (m_last < 0)
            return false;
        syntax = "[on|off]";
        description = ("Shows " + tokens[size_t(m_last)]).c_str();
        return true;
    }

private:
    int m_last = -1;
};

class CommandWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        edit.SetCommandTarget(&session);
        edit.resize(400, 200);
        edit.show();
        edit.setFocus();
        PZYarroStatusBar::Install(&statusBar);
    }
    void TearDown() override { PZYarroStatusBar::Install(nullptr); }

    void Type(const char* text, Qt::Key end = Qt::Key_Return)
    {
        QTest::keyClicks(&edit, QString::fromUtf8(text));
        if (end != Qt::Key_unknown)
            QTest::keyClick(&edit, end);
    }
    QString LastLine() const { return edit.document()->lastBlock().text(); }
    QStringList Lines() const { return edit.toPlainText().split(QLatin1Char('\n')); }
    // The colour of the first character of a line.
    QColor ColourOfLine(int line) const
    {
        const QTextBlock block = edit.document()->findBlockByNumber(line);
        return block.begin().fragment().charFormat().foreground().color();
    }

    QApplication& application = TestApplication();   // before any widget
    RecordingSession session;
    PZYarroCmdEditCtrl edit;
    PZYarroStatusBar statusBar;
};

}  // namespace

TEST_F(CommandWindowTest, ContinuedLinesAreJoinedWithoutACharacterBetween)
{
    Type("display \\");
    EXPECT_TRUE(session.lines.empty());
    EXPECT_EQ(Lines().at(Lines().size() - 2), QStringLiteral("display \\"));
    EXPECT_EQ(ColourOfLine(int(Lines().size()) - 2), QColor(0, 0, 200));
    EXPECT_EQ(LastLine(), QString());   // no prompt while the continuation is pending
    Type("model");
    ASSERT_EQ(session.lines.size(), 1u);
    EXPECT_EQ(session.lines[0], "display model");
    EXPECT_EQ(LastLine(), QStringLiteral(">"));
    EXPECT_STREQ(~edit.GetHistory().back(), "display model");

    // Enter on a blank line runs what is pending.
    Type("exit \\");
    Type("");
    ASSERT_EQ(session.lines.size(), 2u);
    EXPECT_EQ(session.lines[1], "exit ");
    EXPECT_STREQ(~statusBar.GetMessageText(), "Ready");
}

TEST_F(CommandWindowTest, HistoryKeepsTheLast100Lines)
{
    for (int i = 0; i <= 100; ++i)
        Type(("c" + std::to_string(i)).c_str());
    ASSERT_EQ(edit.GetHistory().size(), 100u);
    EXPECT_STREQ(~edit.GetHistory().front(), "c1");
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(LastLine(), QStringLiteral(">c100"));
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(LastLine(), QStringLiteral(">c99"));
    QTest::keyClick(&edit, Qt::Key_Down);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(LastLine(), QStringLiteral(">"));
    // A shown entry runs again as typed.
    QTest::keyClick(&edit, Qt::Key_Up);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(session.lines.back(), "c100");
    EXPECT_STREQ(~edit.GetHistory().back(), "c100");
}

TEST_F(CommandWindowTest, MessagesDiscardTypedTextAndTakeTheirColours)
{
    Type("abc", Qt::Key_unknown);
    edit.AppendMessage("information");
    edit.AppendError("an error with 100% and %s");
    edit.AppendColouredLine("custom", 10, 20, 30);
    EXPECT_FALSE(edit.toPlainText().contains(QStringLiteral("abc")));
    const QStringList lines = Lines();
    ASSERT_GE(lines.size(), 4);
    const int first = int(lines.size()) - 4;
    EXPECT_EQ(lines[first], QStringLiteral("information"));
    EXPECT_EQ(lines[first + 1], QStringLiteral("an error with 100% and %s"));
    EXPECT_EQ(ColourOfLine(first), QColor(0, 200, 0));
    EXPECT_EQ(ColourOfLine(first + 1), QColor(200, 0, 0));
    EXPECT_EQ(ColourOfLine(first + 2), QColor(10, 20, 30));
    // The prompt comes back with the next key.
    Type("x", Qt::Key_unknown);
    EXPECT_EQ(LastLine(), QStringLiteral(">x"));
}

TEST_F(CommandWindowTest, BackspaceStopsAtThePrompt)
{
    Type("ab", Qt::Key_unknown);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(LastLine(), QStringLiteral(">"));
    Type("cd", Qt::Key_unknown);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Left);   // stays right after the prompt
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(LastLine(), QStringLiteral(">cd"));
    EXPECT_EQ(edit.textCursor().positionInBlock(), 1);
}

TEST_F(CommandWindowTest, PastedLinesRunOneByOne)
{
    QApplication::clipboard()->setText(QStringLiteral("display model\nexit\r\nthird\n"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(session.lines, (std::vector<std::string>{"display model", "exit", "third"}));
    EXPECT_EQ(LastLine(), QStringLiteral(">"));

    session.lines.clear();
    QApplication::clipboard()->setText(QStringLiteral("a\\\r\nb"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(session.lines.empty());
    EXPECT_EQ(LastLine(), QStringLiteral(">ab"));
}

TEST_F(CommandWindowTest, TabCompletesAndTheStatusBarShowsTheHint)
{
    Type("disp", Qt::Key_Tab);
    EXPECT_EQ(LastLine(), QStringLiteral(">display m"));
    Type("o", Qt::Key_unknown);
    EXPECT_STREQ(~statusBar.GetMessageText(), "display model [on|off] --- Shows display model");
    QTest::keyClick(&edit, Qt::Key_Return);
    Type("ex", Qt::Key_Tab);
    EXPECT_EQ(LastLine(), QStringLiteral(">exit"));
    Type("q", Qt::Key_Tab);   // nothing matches: unchanged
    EXPECT_EQ(LastLine(), QStringLiteral(">exitq"));
    Type("", Qt::Key_Escape);
    EXPECT_STREQ(~statusBar.GetMessageText(), "Ready");
}

TEST_F(CommandWindowTest, MirrorCopiesOutputToTheStandardStreams)
{
    edit.SetMirrorToStandardStreams(true);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    edit.AppendCommandEcho("echo");
    edit.AppendMessage("info");
    edit.AppendError("bad");
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "echo\ninfo\n");
    EXPECT_EQ(err, "bad\n");
}

TEST(CommandAndMessageWindow, DockBarHoldsTheControl)
{
    TestApplication();
    PZYarroCommandAndMessageWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Command and message window"));
    EXPECT_EQ(window.objectName(), QStringLiteral("289"));
    ASSERT_NE(window.GetCommandEdit(), nullptr);
    EXPECT_EQ(window.widget(), window.GetCommandEdit());
    EXPECT_EQ(window.GetCommandEdit()->objectName(), QStringLiteral("1148"));
}
