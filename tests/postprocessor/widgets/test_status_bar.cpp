// The status bar's message pane and progress bar, the status-text scopes and the wait cursor.
#include "postprocessor/widgets/PZYarroStatusBar.h"

#include "tests/support/QtTestApplication.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

TEST(StatusBar, NestedScopesEndWithTheOuterScopesText)
{
    TestApplication();
    PZYarroStatusBar bar;
    PZYarroStatusBar::Install(&bar);
    EXPECT_STREQ(~GetStatusText(), "Ready");
    PushStatusText("Opening file...");
    PushStatusText("Generating display model...");
    EXPECT_EQ(bar.GetMessagePane()->text(), QStringLiteral("Generating display model..."));
    PopStatusText();
    PopStatusText();
    // One saved text: the inner push overwrote what the outer one saved.
    EXPECT_STREQ(~GetStatusText(), "Opening file...");
    PZYarroStatusBar::Install(nullptr);
    SetStatusText("nowhere");   // no bar: nothing happens
    EXPECT_STREQ(~GetStatusText(), "");
}

TEST(StatusBar, ProgressShowsAndHidesTheBar)
{
    TestApplication();
    auto* bar = new PZYarroStatusBar;
    PZYarroStatusBar::Install(bar);
    QProgressBar* control = bar->GetProgressControl();
    EXPECT_EQ(control->parentWidget()->objectName(), QStringLiteral("59142"));
    EXPECT_EQ(control->parentWidget()->width(), 200);
    EXPECT_TRUE(control->isHidden());
    {
        HYProgress progress;
        EXPECT_FALSE(control->isHidden());
        progress.SetProgress(40);
        EXPECT_EQ(control->value(), 40);
        progress.SetMessage("Reading results");
        EXPECT_EQ(bar->GetMessagePane()->text(), QStringLiteral("Reading results"));
        EXPECT_FALSE(progress.IsAborted());
    }
    EXPECT_TRUE(control->isHidden());
    delete bar;   // uninstalls itself
    EXPECT_EQ(PZYarroStatusBar::GetInstalled(), nullptr);
    EXPECT_EQ(HYProgress::GetDisplay(), nullptr);
}

TEST(StatusBar, WaitCursorScope)
{
    TestApplication();
    WaitCursorOn();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    WaitCursorOff();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    WaitCursorOff();   // unbalanced: harmless
}
