#include "postprocessor/commands/ReporterLink.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/commands/ProgramTexts.h"
#include "API/files/PZOPath.h"
#include "platform/process/Spawn.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>


namespace {

using Clock = std::chrono::steady_clock;

// The first IPv4 loopback address the host resolves to.
bool ResolveLoopback(const PZString& host, in_addr& address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(~host, nullptr, &hints, &found) != 0 || !found)
        return false;
    bool ok = false;
    for (const addrinfo* entry = found; entry && !ok; entry = entry->ai_next)
    {
        const auto* ip = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if ((ntohl(ip->sin_addr.s_addr) >> 24) == 127)
        {
            address = ip->sin_addr;
            ok = true;
        }
    }
    freeaddrinfo(found);
    return ok;
}

// Connects the socket within limitMs; the socket is blocking again afterwards.
bool ConnectWithin(int handle, const sockaddr_in& address, int limitMs)
{
    const int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0 || fcntl(handle, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    bool connected = connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS)
    {
        pollfd waiting{handle, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        connected = poll(&waiting, 1, limitMs) == 1 &&
                    getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    fcntl(handle, F_SETFL, flags);
    return connected;
}

bool IsExecutableFile(const PZString& path)
{
    struct stat info{};
    return !path.IsBlank() && stat(~path, &info) == 0 && S_ISREG(info.st_mode) && access(~path, X_OK) == 0;
}

// Reads exactly size bytes; false when the peer closed or reading failed.
bool ReadExactly(int socket, uint8_t* into, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t got = recv(socket, into + done, size - done, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

int32_t WordAt(const std::vector<uint8_t>& bytes, size_t word)
{
    const size_t at = word * 4;
    return int32_t(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                   uint32_t(bytes[at + 3]) << 24);
}

// --- /proc: who holds a socket ---

// Inodes of the TCP sockets (IPv4 and IPv6 tables) with that local port that listen, or that are
// the accepted end of the connection from clientPort.
std::set<std::string> SocketInodes(int port, int clientPort)
{
    std::set<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"})
    {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);   // the column titles
        while (std::getline(in, line))
        {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode))
                continue;
            const auto portOf = [](const std::string& address) {
                const size_t colon = address.rfind(':');
                return colon == std::string::npos ? -1 : int(std::strtol(address.c_str() + colon + 1, nullptr, 16));
            };
            if (portOf(local) != port)
                continue;
            if (state == "0A" || (clientPort > 0 && portOf(remote) == clientPort))
                inodes.insert("socket:[" + inode + "]");
        }
    }
    return inodes;
}

// The process and every process below it.
std::set<pid_t> ProcessTree(pid_t root)
{
    std::multimap<pid_t, pid_t> children;
    if (DIR* proc = opendir("/proc"))
    {
        while (const dirent* entry = readdir(proc))
        {
            char* end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            if (pid <= 0 || *end != '\0')
                continue;
            std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
            std::string text;
            std::getline(stat, text);
            // The parent follows the state after the command name's closing parenthesis.
            const size_t close = text.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(text.substr(close + 1));
            std::string state;
            long parent = 0;
            if (rest >> state >> parent)
                children.emplace(pid_t(parent), pid_t(pid));
        }
        closedir(proc);
    }
    std::set<pid_t> tree{root};
    std::vector<pid_t> open{root};
    while (!open.empty())
    {
        const pid_t next = open.back();
        open.pop_back();
        const auto range = children.equal_range(next);
        for (auto it = range.first; it != range.second; ++it)
            if (tree.insert(it->second).second)
                open.push_back(it->second);
    }
    return tree;
}

}  // namespace

bool IsPortHeldByProcessTree(int port, int clientPort, pid_t process)
{
    if (process <= 0)
        return false;
    const std::set<std::string> inodes = SocketInodes(port, clientPort);
    if (inodes.empty())
        return false;
    for (const pid_t pid : ProcessTree(process))
    {
        const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
        DIR* fds = opendir(folder.c_str());
        if (!fds)
            continue;
        bool held = false;
        while (const dirent* entry = readdir(fds))
        {
            char target[128];
            const std::string link = folder + "/" + entry->d_name;
            const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
            if (length > 0 && inodes.count(std::string(target, size_t(length))))
            {
                held = true;
                break;
            }
        }
        closedir(fds);
        if (held)
            return true;
    }
    return false;
}

// --- PZYarroSocket ---

bool PZYarroSocket::Connect(const PZString& host, int port)
{
    if (IsConnected())
        return true;
    Close();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    if (port <= 0 || port > 65535 || !ResolveLoopback(host, address.sin_addr))
        return false;
    // Close-on-exec: a report builder started later must not inherit our connections.
    m_handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_handle < 0)
    {
        m_handle = -1;
        return false;
    }
    if (!ConnectWithin(m_handle, address, 1000))
    {
        Close();
        return false;
    }
    return true;
}

void PZYarroSocket::Close()
{
    if (m_handle >= 0)
        close(m_handle);
    m_handle = -1;
}

bool PZYarroSocket::IsConnected() const
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    return m_handle >= 0 && getpeername(m_handle, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

void PZYarroSocket::Shutdown()
{
    if (m_handle >= 0)
        shutdown(m_handle, SHUT_RDWR);
}

int PZYarroSocket::GetLocalPort() const
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (m_handle < 0 || getsockname(m_handle, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

bool PZYarroSocket::SendAll(const void* data, size_t size, Deadline deadline)
{
    if (m_handle < 0)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0)
    {
        // A peer that stops reading fills the socket's buffer: each wait for room ends at the
        // deadline, so a send never blocks for good.
        const ssize_t sent = send(m_handle, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd room{m_handle, POLLOUT, 0};
            if (poll(&room, 1, int(std::min<long long>(left, INT_MAX))) < 0 && errno != EINTR)
                return false;
            continue;
        }
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= size_t(sent);
    }
    return true;
}

bool PZYarroSocket::SendWords(const std::vector<int32_t>& words, Deadline deadline)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(words.size() * 4);
    for (const int32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(uint32_t(word) >> shift));
    return SendAll(bytes.data(), bytes.size(), deadline);
}

bool PZYarroSocket::SendBytes(const std::vector<uint8_t>& bytes, Deadline deadline)
{
    return bytes.empty() ? m_handle >= 0 : SendAll(bytes.data(), bytes.size(), deadline);
}

bool IsPortAnswering(const PZString& host, int port, int limitMs)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    if (!ResolveLoopback(host, address.sin_addr))
        return false;
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return false;
    const bool answered = ConnectWithin(handle, address, limitMs);
    close(handle);
    return answered;
}

bool ReceiveReporterMessage(int socket, std::vector<uint8_t>& bytes)
{
    bytes.assign(kReporterHeaderBytes, 0);
    if (!ReadExactly(socket, bytes.data(), bytes.size()))
        return false;
    const int32_t length = WordAt(bytes, 7);
    if (length < 0 || length > kReporterReplyLimit)
        return false;
    bytes.resize(kReporterHeaderBytes + size_t(length));
    return ReadExactly(socket, bytes.data() + kReporterHeaderBytes, size_t(length));
}

// --- ReporterInterface ---

ReporterInterface::ReporterInterface(const PZString& path, const PZString& host)
    : executablePath(path), hostName(host),
      m_ports(std::random_device()())
{
}

ReporterInterface::~ReporterInterface()
{
    if (IsConnected())
        SendTextCommand(PZString("closeapplication"));
    Disconnect();
    // Give the builder a moment to end after its last acknowledgement, so no zombie stays.
    for (int i = 0; i < 10 && m_child > 0; ++i)
    {
        ReapBuilder();
        if (m_child > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void ReporterInterface::SetTimeLimits(int replyMs, int connectMs)
{
    m_replyLimitMs = replyMs;
    m_connectLimitMs = connectMs;
}

bool ReporterInterface::IsConnected()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_ended)
            return false;
    }
    return socket.IsConnected();
}

void ReporterInterface::Disconnect()
{
    socket.Shutdown();
    if (m_receiver.joinable())
        m_receiver.join();
    socket.Close();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ended = false;
    m_replied = false;
}

void ReporterInterface::ReapBuilder()
{
    if (m_child > 0 && waitpid(m_child, nullptr, WNOHANG) == m_child)
        m_child = 0;
}

int ReporterInterface::DrawPort()
{
    return 50000 + std::uniform_int_distribution<int>(0, 14999)(m_ports);
}

bool ReporterInterface::StartBuilder(int port)
{
    const std::string portArgument = "-port=" + std::to_string(port);
    char* argv[] = {const_cast<char*>(~executablePath), const_cast<char*>("-yarro"),
                    const_cast<char*>(portArgument.c_str()), nullptr};
    pid_t child = 0;
    const int failure = hesko::process::SpawnProgram(&child, ~executablePath, argv);
    if (failure != 0)
    {
        ShowErrorMessage(PZString::FromFormat("Could not start the report builder '%s': %s.", ~executablePath,
                                              std::strerror(failure)));
        return false;
    }
    m_child = child;
    m_port = port;
    return true;
}

bool ReporterInterface::ConnectToBuilder(int port)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_connectLimitMs);
    for (;;)
    {
        if (socket.Connect(hostName, port))
        {
            if (IsPortHeldByProcessTree(port, socket.GetLocalPort(), m_child))
                return true;
            socket.Close();   // someone else listens there: treated as a refused connection
            return false;
        }
        ReapBuilder();
        if (m_child == 0 || Clock::now() >= deadline)
            return false;   // the builder ended, or never answered
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool ReporterInterface::Connect()
{
    if (IsConnected())
        return true;
    Disconnect();
    ReapBuilder();
    if (!IsExecutableFile(executablePath))
    {
        ShowErrorMessage(PZString::FromFormat("Could not find executable '%s'", ~executablePath));
        return false;
    }
    int port = DrawPort();
    for (int draws = 1; IsPortAnswering(hostName, port, 1000); ++draws)
    {
        if (draws >= 64)
            return false;
        port = DrawPort();
    }
    if (!StartBuilder(port) || !ConnectToBuilder(port))
        return false;
    try
    {
        m_receiver = std::thread(&ReporterInterface::ReceiveLoop, this);
    }
    catch (const std::system_error&)
    {
        ShowErrorMessage("Could not create thread used to receive messages from ReportBuilder");
        socket.Close();
        return false;
    }
    return true;
}

void ReporterInterface::ReceiveLoop()
{
    const int handle = socket.GetHandle();
    std::vector<uint8_t> message;
    while (ReceiveReporterMessage(handle, message))
    {
        if (WordAt(message, 2) == kReporterAcknowledge)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_replied = true;
            replyEvent.notify_all();
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ended = true;
    replyEvent.notify_all();
}

bool ReporterInterface::Send(const std::vector<int32_t>& header, const std::vector<uint8_t>& payload,
                             bool waitForReply)
{
    if (!IsConnected())
        return false;
    if (waitForReply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replied = false;
    }
    // Sending has the reply's limit too. A message sent in part leaves the peer out of step with
    // every later one: the connection ends (the next Connect starts a new builder).
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_replyLimitMs);
    if (!socket.SendWords(header, deadline) || !socket.SendBytes(payload, deadline))
    {
        socket.Shutdown();
        return false;
    }
    if (!waitForReply)
        return true;
    std::unique_lock<std::mutex> lock(m_mutex);
    replyEvent.wait_for(lock, std::chrono::milliseconds(m_replyLimitMs), [this] { return m_replied || m_ended; });
    const bool acknowledged = m_replied;
    m_replied = false;
    return acknowledged;
}

std::unique_ptr<ReporterInterface> MakeMainWindowReporterLink()
{
    return std::make_unique<ReporterInterface>(PZCombinePath(GetProgramFolder(), PZString("YarroReportBuilder")),
                                               PZString("127.0.0.1"));
}
