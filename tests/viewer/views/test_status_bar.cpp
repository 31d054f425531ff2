// The status bar as the library's progress display: values and messages throttled apart, the
// busy cursor pushed once per running display, and the deferred stop on its 250 ms ticks driven
// by injected clocks.
#include "viewer/app/LVApplication.h"
#include "viewer/views/LVStatusBar.h"

#include "tests/viewer/viewer_support.h"

#include <QProgressBar>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace
{

class StatusBar : public ::testing::Test
{
protected:
    StatusBar()
    {
        UseOffscreenPlatform();
        app = std::make_unique<LVApplication>(arguments.argc, arguments.argv);
        bar = std::make_unique<LVStatusBar>();
        bar->setClocks([this] { return milliseconds; }, [this] { return seconds; });
    }
    ~StatusBar() override
    {
        bar.reset();
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    int CursorDepth() const
    {
        int depth = 0;
        while (QApplication::overrideCursor())
        {
            QApplication::restoreOverrideCursor();
            ++depth;
        }
        for (int i = 0; i < depth; ++i)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        return depth;
    }

    // Lets the deferred stop's ticks run until the display is off, or the time is up.
    bool StopsWithin(int ms) { return ProcessEventsUntil([this] { return bar->isStopped(); }, ms); }

    TestArguments arguments;
    std::unique_ptr<LVApplication> app;
    std::unique_ptr<LVStatusBar> bar;
    int64_t milliseconds = 1000;
    int64_t seconds = 5000;
};

enum class Call { Value, Message };

struct Step
{
    int64_t at;       // milliseconds after the bar was made
    Call call;
    bool shown;
};

struct ThrottleCase
{
    const char* name;
    std::vector<Step> steps;
};

TEST_F(StatusBar, ValuesAndMessagesAreThrottledApart)
{
    const std::vector<ThrottleCase> cases = {
        {"a value 50 ms after the last is dropped, one 120 ms after it is shown",
         {{200, Call::Value, true}, {250, Call::Value, false}, {320, Call::Value, true}}},
        {"messages alike", {{200, Call::Message, true}, {250, Call::Message, false}, {320, Call::Message, true}}},
        {"a message at the moment of a value is shown, and the other way round",
         {{200, Call::Value, true}, {200, Call::Message, true}, {400, Call::Message, true}, {400, Call::Value, true}}},
        {"within 100 ms of the bar's making nothing shows yet", {{50, Call::Value, false}, {60, Call::Message, false}}},
    };
    for (const ThrottleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        milliseconds = 1000;
        bar = std::make_unique<LVStatusBar>();
        bar->setClocks([this] { return milliseconds; }, [this] { return seconds; });
        bar->startProgress(true, true);
        int number = 0;
        for (const Step& step : c.steps)
        {
            milliseconds = 1000 + step.at;
            ++number;
            if (step.call == Call::Value)
            {
                const int before = bar->progressBar()->value();
                bar->SetProgress(number * 10);
                EXPECT_EQ(bar->progressBar()->value(), step.shown ? number * 10 : before) << "step " << number;
            }
            else
            {
                const QString before = bar->currentMessage();
                const std::string text = "step " + std::to_string(number);
                bar->SetMessage(PZString(text.c_str()));
                EXPECT_EQ(bar->currentMessage(), step.shown ? QString::fromStdString(text) : before);
            }
        }
        bar->slotDoStopProgress();
        seconds += 2;
        EXPECT_TRUE(StopsWithin(2000));
    }
}

TEST_F(StatusBar, CallsAreIgnoredWhileStopped)
{
    milliseconds += 500;
    bar->SetProgress(40);
    bar->SetMessage(PZString("loading"));
    EXPECT_EQ(bar->progressBar()->value(), -1);
    EXPECT_TRUE(bar->currentMessage().isEmpty());

    // A display with messages only leaves the bar hidden and ignores values.
    bar->startProgress(false, true);
    EXPECT_TRUE(bar->progressBar()->isHidden());
    bar->SetProgress(40);
    EXPECT_EQ(bar->progressBar()->value(), -1);
    bar->SetMessage(PZString("loading"));
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("loading"));

    // After a completed stop the calls are ignored again.
    bar->slotDoStopProgress();
    seconds += 2;
    ASSERT_TRUE(StopsWithin(2000));
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    milliseconds += 500;
    bar->SetMessage(PZString("late"));
    EXPECT_TRUE(bar->currentMessage().isEmpty());
}

TEST_F(StatusBar, ANewScopeWithinTheSecondKeepsTheBar)
{
    bar->startProgress(true, true);
    EXPECT_FALSE(bar->progressBar()->isHidden());
    bar->slotDoStopProgress();
    // Ticks within the same calendar second keep the display.
    ProcessEventsFor(300);
    EXPECT_FALSE(bar->isStopped());
    bar->startProgress(true, true);
    seconds += 3;
    ProcessEventsFor(600);
    EXPECT_FALSE(bar->isStopped());
    EXPECT_FALSE(bar->progressBar()->isHidden());
    EXPECT_EQ(CursorDepth(), 1);

    bar->slotDoStopProgress();
    seconds += 2;
    EXPECT_TRUE(StopsWithin(2000));
    EXPECT_TRUE(bar->progressBar()->isHidden());
    EXPECT_EQ(CursorDepth(), 0);
}

TEST_F(StatusBar, TheLastStopEndsTheDisplayEvenAfterACancelledTick)
{
    bar->startProgress(true, true);
    bar->startProgress(true, true);    // the same switches: the display simply goes on
    bar->startProgress(true, false);   // other switches while running: still one busy cursor
    EXPECT_EQ(CursorDepth(), 1);

    bar->slotDoStopProgress();
    bar->startProgress(true, false);   // a new scope before the first tick cancels the stop
    ProcessEventsFor(350);              // the tick finds no stop asked for
    EXPECT_FALSE(bar->isStopped());
    milliseconds += 200;
    bar->SetProgress(70);
    EXPECT_EQ(bar->progressBar()->value(), 70);

    bar->slotDoStopProgress();
    seconds += 2;
    EXPECT_TRUE(StopsWithin(1500));
    EXPECT_TRUE(bar->progressBar()->isHidden());
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    EXPECT_EQ(CursorDepth(), 0);
}

TEST_F(StatusBar, CancelIsNeverOffered)
{
    EXPECT_EQ(bar->progressBar()->minimumWidth(), 200);
    EXPECT_EQ(bar->progressBar()->maximumWidth(), 200);
    EXPECT_TRUE(bar->cancelButton()->isHidden());
    bar->startProgress(true, true);
    EXPECT_TRUE(bar->cancelButton()->isHidden());
    bar->cancelButton()->click();
    EXPECT_FALSE(bar->IsAborted());
    EXPECT_STREQ(bar->GetClassName(), "LVStatusBar");
}

} // namespace
