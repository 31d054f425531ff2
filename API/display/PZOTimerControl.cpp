#include "API/display/PZOTimerControl.h"

#include "platform/timer/Timer.h"

#include <chrono>

void PZTimerMessageQueue::PostMessage(unsigned int message, unsigned long, long)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(message);
    }
    m_arrived.notify_all();
}

bool PZTimerMessageQueue::TakeMessage(unsigned int& message) { return WaitMessage(message, 0); }

bool PZTimerMessageQueue::WaitMessage(unsigned int& message, unsigned int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_messages.empty(); }))
        return false;
    message = m_messages.front();
    m_messages.pop_front();
    return true;
}

int PZTimerMessageQueue::GetNumWaiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_messages.size());
}

PZTimerControl::PZTimerControl() : m_timer(std::make_unique<platform::Timer>())
{
    SetClassName("PZTimerControl");
    SetDelay(20);
    SetResolution(10);
}

PZTimerControl::~PZTimerControl() { PZTimerControl::Stop(); }

void PZTimerControl::SetWindow(PZTimerWindow* window) { m_window = window; }

bool PZTimerControl::RaiseToMinimum(unsigned int value, unsigned int& stored)
{
    stored = value < kMinimumPeriod ? kMinimumPeriod : value;
    return value >= kMinimumPeriod;
}

bool PZTimerControl::SetDelay(unsigned int milliseconds) { return RaiseToMinimum(milliseconds, m_delay); }

bool PZTimerControl::SetResolution(unsigned int milliseconds) { return RaiseToMinimum(milliseconds, m_resolution); }

bool PZTimerControl::StartOneShot() { return Start(false); }

bool PZTimerControl::StartPeriodic() { return Start(true); }

bool PZTimerControl::Start(bool periodic)
{
    if (!m_window)
        return false;
    if (m_timerID != 0)
        Stop();
    PZTimerWindow* window = m_window;
    if (!m_timer->Start(m_delay, periodic, [window] { window->PostMessage(PZ_ANIMATION_TIMER_MESSAGE, 0, 0); }))
        return false;
    m_timerID = ++m_lastID == 0 ? ++m_lastID : m_lastID;
    return true;
}

bool PZTimerControl::Stop()
{
    if (m_timerID == 0)
        return true;
    m_timer->Stop();
    m_timerID = 0;
    return true;
}
