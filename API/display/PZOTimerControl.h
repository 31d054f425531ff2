// The animation timer: one one-shot or periodic timer whose every tick is posted as the
// animation-timer message to a window, so all animation work runs later on the GUI thread. The
// "window" is whatever the program hands over: the GUI layer posts an event to its event loop,
// headless runs collect the ticks in a PZTimerMessageQueue. The tick itself only posts.
// Cost: one thread while a timer runs; nothing otherwise.
#pragma once

#include "API/core/PZOObject.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace platform
{
class Timer;
}

// The message number a tick posts.
constexpr unsigned int PZ_ANIMATION_TIMER_MESSAGE = 5290;

// Receives the ticks. PostMessage runs on the timer thread and must return at once.
class PZTimerWindow
{
public:
    virtual ~PZTimerWindow() = default;
    virtual void PostMessage(unsigned int message, unsigned long wParam, long lParam) = 0;
};

// A window for headless runs: the ticks wait here until the owning thread takes them.
class PZTimerMessageQueue : public PZTimerWindow
{
public:
    void PostMessage(unsigned int message, unsigned long wParam, long lParam) override;
    // The oldest message, false when none is waiting.
    bool TakeMessage(unsigned int& message);
    // As TakeMessage, waiting up to timeoutMs for one to arrive.
    bool WaitMessage(unsigned int& message, unsigned int timeoutMs);
    int GetNumWaiting() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<unsigned int> m_messages;
};

class PZTimerControl : public PZObject
{
public:
    // The shortest delay and resolution the system timer offers.
    static constexpr unsigned int kMinimumPeriod = 1;

    PZTimerControl();
    ~PZTimerControl() override;
    PZTimerControl(const PZTimerControl&) = delete;
    PZTimerControl& operator=(const PZTimerControl&) = delete;

    // Not owned; must outlive every timer started while it is set.
    virtual void SetWindow(PZTimerWindow* window);
    // A value below the system minimum is raised to it and the result is false. A running
    // timer keeps its old settings until it is started again.
    virtual bool SetDelay(unsigned int milliseconds);
    virtual bool StartOneShot();
    virtual bool StartPeriodic();
    // True when no timer runs or it was stopped; wakes and joins the timer thread.
    virtual bool Stop();
    // Stored and reported only: the timer thread has no coarser mode to choose.
    virtual bool SetResolution(unsigned int milliseconds);

    PZTimerWindow* GetWindow() const { return m_window; }
    unsigned int GetDelay() const { return m_delay; }
    unsigned int GetResolution() const { return m_resolution; }
    // 0 while no timer was started since the last stop; a one-shot keeps it after its tick.
    unsigned int GetTimerID() const { return m_timerID; }

private:
    bool Start(bool periodic);
    static bool RaiseToMinimum(unsigned int value, unsigned int& stored);

    unsigned int m_timerID = 0;
    PZTimerWindow* m_window = nullptr;
    unsigned int m_delay = 20;
    unsigned int m_resolution = 10;
    std::unique_ptr<platform::Timer> m_timer;
    unsigned int m_lastID = 0;
};
