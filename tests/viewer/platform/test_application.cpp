// The application base: the library instance's life, the animation timer's ticks travelling from
// the timer thread to the GUI thread, and the dormant idle and modifier services switched on.
#include "viewer/platform/PZQApplication.h"

#include "tests/viewer/viewer_support.h"

#include "tests/support/alloc_failure.h"

#include "API/display/PZOTimerControl.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <thread>
#include <vector>

namespace
{

class RecordingApplication : public PZQApplication
{
public:
    explicit RecordingApplication(TestArguments& arguments) : PZQApplication(arguments.argc, arguments.argv) {}

    void OnAPIMessage() override
    {
        tickThreads.push_back(QThread::currentThread());
        PZQApplication::OnAPIMessage();
    }
    bool OnIdle(int step) override
    {
        steps.push_back(step);
        if (onIdle)
            return onIdle(step);
        return false;
    }
    int Passes() const { return int(std::count(steps.begin(), steps.end(), 0)); }

    using PZQApplication::SetIdleProcessingEnabled;
    using PZQApplication::SetTrackedModifiers;

    std::vector<QThread*> tickThreads;
    std::vector<QEvent::Type> customTypes;
    std::vector<int> steps;
    std::function<bool(int)> onIdle;

protected:
    void customEvent(QEvent* event) override { customTypes.push_back(event->type()); }
};

class Application : public ::testing::Test
{
protected:
    Application()
    {
        UseOffscreenPlatform();
        app = std::make_unique<RecordingApplication>(arguments);
    }
    ~Application() override
    {
        app->ExitAPI();
        RecordingApplication::SetTrackedModifiers(Qt::NoModifier);
    }

    PZTimerControl* TimerControl() const
    {
        return app->GetAPIInstance()->GetDisplayManager()->GetViewManager()->GetTimerControl();
    }

    TestArguments arguments;
    std::unique_ptr<RecordingApplication> app;
};

} // namespace

TEST_F(Application, OneTimerTickReachesTheViewManagerOnTheGuiThread)
{
    ASSERT_TRUE(app->InitAPI());
    EXPECT_TRUE(app->IsAPIInitialised());
    EXPECT_EQ(PZAPIGetInstance(), app->GetAPIInstance());
    // Both services sleep, so nothing watches the events of the process.
    EXPECT_FALSE(app->IsEventFilterInstalled());

    // Without a widget the library's timer keeps no target.
    app->SetMainWidget(nullptr);
    EXPECT_EQ(app->GetAPIInstance()->GetMessageWindow(), nullptr);
    EXPECT_EQ(TimerControl(), nullptr);

    QWidget window;
    app->SetMainWidget(&window);
    ASSERT_NE(TimerControl(), nullptr);
    TimerControl()->SetDelay(5);
    ASSERT_TRUE(TimerControl()->StartOneShot());
    EXPECT_TRUE(ProcessEventsUntil([&] { return !app->tickThreads.empty(); }, 5000));
    ProcessEventsFor(100);
    ASSERT_EQ(app->tickThreads.size(), 1u);
    EXPECT_EQ(app->tickThreads[0], app->thread());
    // The tick never reaches the custom events of a subclass; other events pass as before.
    QCoreApplication::postEvent(app.get(), new QEvent(QEvent::Type(QEvent::User + 1)));
    ProcessEventsFor(20);
    EXPECT_EQ(app->customTypes, std::vector<QEvent::Type>{QEvent::Type(QEvent::User + 1)});
}

// A periodic timer whose ticks the GUI thread does not take in time leaves one event waiting.
TEST_F(Application, TicksDoNotPileUpWhileTheGuiThreadIsBusy)
{
    ASSERT_TRUE(app->InitAPI());
    QWidget window;
    app->SetMainWidget(&window);
    TimerControl()->SetDelay(1);
    ASSERT_TRUE(TimerControl()->StartPeriodic());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    TimerControl()->Stop();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(app->tickThreads.size(), 1u);
    // A tick still on its way after the instance went changes nothing.
    app->ExitAPI();
    QCoreApplication::postEvent(app.get(), new QEvent(QEvent::Type(PZ_ANIMATION_TIMER_MESSAGE)));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(app->tickThreads.size(), 2u);
    EXPECT_TRUE(app->customTypes.empty());
}

TEST_F(Application, FailedStartLeavesNoInstance)
{
    // Every allocation of the start-up fails once in turn, until the start succeeds.
    bool started = false;
    int failures = 0;
    for (int n = 1; n < 5000 && !started; ++n)
    {
        {
            ScopedAllocationFailure disarm;
            FailAllocationAfter(n);
            started = app->InitAPI();
        }
        if (started)
            break;
        ++failures;
        EXPECT_EQ(app->GetAPIInstance(), nullptr) << n;
        EXPECT_FALSE(app->IsAPIInitialised()) << n;
        EXPECT_EQ(PZAPIGetInstance(), nullptr) << n;
    }
    EXPECT_TRUE(started);
    EXPECT_GT(failures, 0);
    app->ExitAPI();
    EXPECT_EQ(app->GetAPIInstance(), nullptr);
    EXPECT_FALSE(app->IsAPIInitialised());
}

// Spontaneous input starts one idle pass; mouse moves, paints, timers and posted events do not.
TEST_F(Application, IdlePassesFollowSpontaneousInputOnly)
{
    app->SetIdleProcessingEnabled(true);
    app->UpdateEventFilter();
    ASSERT_TRUE(app->IsEventFilterInstalled());
    QWidget window;
    window.resize(40, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseMove(&window, QPoint(1, 1));
    ProcessEventsFor(50);

    QTimer timer;
    struct Case
    {
        const char* name;
        std::function<void()> action;
        int passes;
    };
    const Case cases[] = {
        {"key press", [&] { QTest::keyPress(&window, Qt::Key_A); }, 1},
        {"mouse move", [&] { QTest::mouseMove(&window, QPoint(20, 15)); }, 0},
        {"paint", [&] { window.repaint(); }, 0},
        {"timer", [&] { timer.start(1); ProcessEventsFor(20); timer.stop(); }, 0},
        {"posted event", [&] { QCoreApplication::postEvent(&window, new QEvent(QEvent::User)); }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        app->steps.clear();
        c.action();
        ProcessEventsFor(50);
        EXPECT_EQ(app->Passes(), c.passes);
    }

    app->SetIdleProcessingEnabled(false);
    app->UpdateEventFilter();
    EXPECT_FALSE(app->IsEventFilterInstalled());
}

TEST_F(Application, IdlePassStopsAtFalseOrPendingEvents)
{
    app->SetIdleProcessingEnabled(true);
    ProcessEventsFor(20);

    app->onIdle = [](int step) { return step < 2; };
    app->slotIdleTimerReceived();
    EXPECT_EQ(app->steps, (std::vector<int>{0, 1, 2}));

    // An event posted during a step ends the pass after it.
    app->steps.clear();
    app->onIdle = [&](int) {
        QCoreApplication::postEvent(app.get(), new QEvent(QEvent::User));
        return true;
    };
    app->slotIdleTimerReceived();
    EXPECT_EQ(app->steps, std::vector<int>{0});
    ProcessEventsFor(20);
}

TEST_F(Application, TrackedModifiersSignalEveryChange)
{
    RecordingApplication::SetTrackedModifiers(Qt::ShiftModifier);
    app->UpdateEventFilter();
    ASSERT_TRUE(app->IsEventFilterInstalled());
    QWidget window;
    QSignalSpy changes(app.get(), &PZQApplication::signalKeyboardModifiersChanged);
    // Key events as the window system makes them: they carry the modifiers held before the key,
    // and Qt reports those after it.
    auto key = [&](QEvent::Type type, Qt::Key code, Qt::KeyboardModifiers before) {
        QKeyEvent event(type, code, before);
        QCoreApplication::sendEvent(&window, &event);
    };

    key(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(changes.count(), 0);
    key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(changes.count(), 1);
    // Control held with Shift changes nothing tracked; a mouse move with Shift neither.
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ShiftModifier);
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&window, &move);
    EXPECT_EQ(changes.count(), 1);
    key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(changes.count(), 2);
    // A mouse move is the other way the state arrives.
    QMouseEvent shifted(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&window, &shifted);
    EXPECT_EQ(changes.count(), 3);
    key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(changes.count(), 4);

    RecordingApplication::SetTrackedModifiers(Qt::NoModifier);
    app->UpdateEventFilter();
    EXPECT_FALSE(app->IsEventFilterInstalled());
}

// The same roads with a real X11 window: the tick arrives and a key press starts an idle pass.
TEST(ViewerWindow, TimerTickAndIdlePassOnAnX11Window)
{
    if (!UseX11Platform())
    {
        if (DisplayRequired())
            FAIL() << "no X display";
        GTEST_SKIP() << "no X display";
    }
    TestArguments arguments;
    RecordingApplication app(arguments);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(app.InitAPI());
    QWidget window;
    window.resize(60, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    app.SetMainWidget(&window);
    PZTimerControl* control = app.GetAPIInstance()->GetDisplayManager()->GetViewManager()->GetTimerControl();
    ASSERT_NE(control, nullptr);
    control->SetDelay(5);
    ASSERT_TRUE(control->StartOneShot());
    EXPECT_TRUE(ProcessEventsUntil([&] { return !app.tickThreads.empty(); }, 5000));

    app.SetIdleProcessingEnabled(true);
    app.UpdateEventFilter();
    ProcessEventsFor(50);
    app.steps.clear();
    QTest::keyPress(&window, Qt::Key_B);
    // A loaded machine can deliver the key late; once it has come, no second pass follows.
    ProcessEventsUntil([&] { return app.Passes() > 0; }, 5000);
    ProcessEventsFor(50);
    EXPECT_EQ(app.Passes(), 1);
    app.ExitAPI();
}
