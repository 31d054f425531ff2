// A FIFO whose reader takes the first bytes and then leaves, as "| head -c 100" does: a writer
// that goes on writing into it meets a pipe without a reader.
#pragma once

#include <algorithm>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class LeavingReader
{
public:
    LeavingReader(const std::string& path, size_t bytes) : m_path(path)
    {
        m_made = ::mkfifo(path.c_str(), 0600) == 0;
        if (m_made)
            m_reader = std::thread([this, bytes] {
                const int fd = ::open(m_path.c_str(), O_RDONLY);
                if (fd < 0)
                    return;
                char buffer[256];
                while (m_read < bytes)
                {
                    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, bytes - m_read));
                    if (n <= 0)
                        break;
                    m_read += size_t(n);
                }
                ::close(fd);
            });
    }
    ~LeavingReader()
    {
        if (!m_made)
            return;
        // A writer that never came: open the other end, so that the reader's open returns.
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        m_reader.join();
    }
    LeavingReader(const LeavingReader&) = delete;
    LeavingReader& operator=(const LeavingReader&) = delete;

    bool Made() const { return m_made; }

private:
    std::string m_path;
    bool m_made = false;
    size_t m_read = 0;
    std::thread m_reader;
};
