// What a name can hold besides a regular file, for the tests of writers and readers that must
// not hang on a FIFO or follow a name into the wrong file: a FIFO with a reader that never reads
// ahead, and a guard that tells when a call blocked instead of returning.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <unistd.h>

// A reader held open on a FIFO (non-blocking), so a writer's open finds one; Take gives what was
// written to it so far.
class FifoPeer
{
public:
    explicit FifoPeer(const std::string& path) : m_fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~FifoPeer()
    {
        if (m_fd >= 0) close(m_fd);
    }
    FifoPeer(const FifoPeer&) = delete;
    FifoPeer& operator=(const FifoPeer&) = delete;
    bool IsOpen() const { return m_fd >= 0; }
    std::string Take()
    {
        std::string bytes;
        char buffer[4096];
        ssize_t n;
        while (m_fd >= 0 && (n = read(m_fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, size_t(n));
        return bytes;
    }

private:
    int m_fd;
};

// Runs call on a thread of its own; true when it returned within the time. A call that blocked
// on the FIFO at fifo (opening it for writing) is freed by opening it for reading, so the test
// goes on to report the failure instead of hanging.
inline bool ReturnsWithoutWaiting(const std::function<void()>& call, const std::string& fifo = std::string(),
                                  std::chrono::seconds limit = std::chrono::seconds(10))
{
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(limit) == std::future_status::ready) return true;
    if (!fifo.empty())
    {
        // Held until the call has finished: its writes would otherwise meet a closed FIFO.
        const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        done.wait();
        if (fd >= 0) close(fd);
    }
    return false;
}
