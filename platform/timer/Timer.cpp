#include "platform/timer/Timer.h"

#include <chrono>
#include <system_error>

namespace platform
{

bool Timer::Start(unsigned int delayMs, bool periodic, Sink sink)
{
    Stop();
    if (!sink)
        return false;
    m_stopping = false;
    try
    {
        m_thread = std::thread([this, delayMs, periodic, sink = std::move(sink)] { Run(delayMs, periodic, sink); });
    }
    catch (const std::system_error&)
    {
        return false;
    }
    return true;
}

void Timer::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void Timer::Run(unsigned int delayMs, bool periodic, const Sink& sink)
{
    // Periodic deadlines advance by whole delays, so a slow sink does not make the period drift.
    auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        if (m_wake.wait_until(lock, due, [this] { return m_stopping; }))
            return;
        sink();
        if (!periodic)
            return;
        due += std::chrono::milliseconds(delayMs);
    }
}

} // namespace platform
