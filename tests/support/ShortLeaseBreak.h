// The system's lease break time (the longest a writer waits for another process's lease) set to
// one second for one test where the system lets it be set, and put back at its end. Tests that
// set it run one at a time, whatever runs them side by side: each holds a lock on the setting's
// own file while the time is short, so none takes another's short time for the system's.
#pragma once

#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class ShortLeaseBreak
{
public:
    ShortLeaseBreak()
    {
        m_lock = open("/proc/sys/fs/lease-break-time", O_RDONLY | O_CLOEXEC);
        if (m_lock >= 0)
            flock(m_lock, LOCK_EX);
        std::ifstream("/proc/sys/fs/lease-break-time") >> m_saved;
        std::ofstream out("/proc/sys/fs/lease-break-time");
        m_set = bool(out << 1 << std::endl);
    }
    ~ShortLeaseBreak()
    {
        if (m_set)
            std::ofstream("/proc/sys/fs/lease-break-time") << m_saved << std::endl;
        if (m_lock >= 0)
            close(m_lock);
    }
    ShortLeaseBreak(const ShortLeaseBreak&) = delete;
    ShortLeaseBreak& operator=(const ShortLeaseBreak&) = delete;
    // The seconds a writer waits now.
    int Seconds() const { return m_set ? 1 : m_saved; }

private:
    int m_lock = -1;
    int m_saved = 45;
    bool m_set = false;
};
