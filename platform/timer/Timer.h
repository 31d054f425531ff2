// A one-shot or periodic timer on its own thread: after each delay it calls the sink, which must
// only hand the tick on (post an event, queue a callback) because it runs on the timer thread.
// Cost: one thread per running timer; Stop wakes it at once and joins it.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform
{

class Timer
{
public:
    using Sink = std::function<void()>;

    Timer() = default;
    ~Timer() { Stop(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Stops a running timer, then starts a new thread that calls the sink after delayMs
    // (once, or every delayMs when periodic). False without a sink or when no thread starts.
    bool Start(unsigned int delayMs, bool periodic, Sink sink);
    // Wakes and joins the thread; nothing when none runs. A tick already being delivered ends
    // first, none follows.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

private:
    void Run(unsigned int delayMs, bool periodic, const Sink& sink);

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

} // namespace platform
