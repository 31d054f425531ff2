// The transport to the report builder: PZYarroSocket, a TCP stream socket on the loopback
// interface, and ReporterInterface, the client that starts the report builder on a free port
// (50000 to 64999), connects to it, sends messages and waits for their acknowledgement.
//
// The report builder is started with posix_spawn and the argument vector {path, "-yarro",
// "-port=N"}, never through a shell. Connect retries the connection until the freshly started
// builder answers or the connect limit passes, and accepts the peer only when the socket that
// listens on the port belongs to that process or one of its children (found through /proc), so
// models and tables never go to whatever else happens to listen there.
//
// One receive thread per connection reads replies framed by their header (32 bytes, then word
// 7's payload length, bounded by kReporterReplyLimit) and signals an acknowledgement (header word
// 2 = 1234) through a condition variable. A reply that is too long or a peer that closes ends the
// connection and wakes a waiting Send at once. The thread is shut down and joined before the
// socket is closed, before a new connection starts, and in the destructor.
// GUI thread for every public operation; a waiting Send blocks it up to the reply limit.
#pragma once

#include "postprocessor/commands/ReporterMessages.h"
#include "API/core/PZOString.h"

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

// Replies longer than this payload end the connection.
constexpr int32_t kReporterReplyLimit = 64 * 1024;

class PZYarroSocket
{
public:
    PZYarroSocket() = default;
    ~PZYarroSocket() { Close(); }
    PZYarroSocket(const PZYarroSocket&) = delete;
    PZYarroSocket& operator=(const PZYarroSocket&) = delete;

    // True at once when already connected; otherwise connects a new IPv4 stream socket to the
    // host's loopback address and the port. A host that resolves to no loopback address fails.
    bool Connect(const PZString& host, int port);
    void Close();
    // A socket exists and has a peer.
    bool IsConnected() const;
    // Every word as 4 little-endian bytes; false without a socket, when sending fails, or when
    // the peer has not taken every byte by the deadline.
    using Deadline = std::chrono::steady_clock::time_point;
    bool SendWords(const std::vector<int32_t>& words, Deadline deadline = Deadline::max());
    bool SendBytes(const std::vector<uint8_t>& bytes, Deadline deadline = Deadline::max());
    // Wakes a thread blocked reading the socket (the socket stays open).
    void Shutdown();
    int GetHandle() const { return m_handle; }
    // The local port of the connection; 0 without one.
    int GetLocalPort() const;

private:
    bool SendAll(const void* data, size_t size, Deadline deadline);
    int m_handle = -1;
};

// True when something accepts a connection on the port within limitMs milliseconds.
bool IsPortAnswering(const PZString& host, int port, int limitMs);

// Reads one reply framed by its header: true and the whole message (header and payload), or
// false when the connection ended, failed, or the reply's length word is negative or above the
// limit.
bool ReceiveReporterMessage(int socket, std::vector<uint8_t>& bytes);

class ReporterInterface : public PZReporterClientInterfaceBase
{
public:
    ReporterInterface(const PZString& executablePath, const PZString& hostName);
    // Sends "closeapplication" when connected, then stops the receive thread and closes.
    ~ReporterInterface() override;
    ReporterInterface(const ReporterInterface&) = delete;
    ReporterInterface& operator=(const ReporterInterface&) = delete;

    bool Connect() override;
    bool IsConnected() override;
    bool Send(const std::vector<int32_t>& header, const std::vector<uint8_t>& payload, bool waitForReply) override;

    // The longest wait for an acknowledgement, and for a message's bytes to be taken (each from
    // its start), and for the started builder to answer (20000 ms).
    void SetTimeLimits(int replyMs, int connectMs);
    const PZString& GetExecutablePath() const { return executablePath; }
    // The port of the last start; 0 before one.
    int GetPort() const { return m_port; }
    // The process of the last start; 0 before one.
    pid_t GetBuilderProcess() const { return m_child; }

private:
    void Disconnect();
    void ReapBuilder();
    bool StartBuilder(int port);
    bool ConnectToBuilder(int port);
    void ReceiveLoop();
    int DrawPort();

    PZString executablePath;
    PZString hostName;
    PZYarroSocket socket;
    std::thread m_receiver;
    std::mutex m_mutex;
    std::condition_variable replyEvent;
    bool m_replied = false;       // under m_mutex
    bool m_ended = false;         // the receive thread saw the connection end (under m_mutex)
    std::minstd_rand m_ports;     // seeded from the system's random source
    pid_t m_child = 0;
    int m_port = 0;
    int m_replyLimitMs = 20000;
    int m_connectLimitMs = 20000;
};

// The link the main window creates and owns for its life: the report builder in the program's
// folder ("<folder>/YarroReportBuilder"), reached on the loopback host.
std::unique_ptr<ReporterInterface> MakeMainWindowReporterLink();

// True when a socket that listens on the loopback port, or the accepted end of the connection
// whose client uses clientPort, is held by the process or one of its descendants.
bool IsPortHeldByProcessTree(int port, int clientPort, pid_t process);
