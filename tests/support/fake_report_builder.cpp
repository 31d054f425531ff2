// A stand-in for the report builder in the link's tests: started as "<path> -yarro -port=N", it
// records its arguments, listens on the loopback port, records every message it receives and
// answers as FAKE_BUILDER_MODE says:
//   ack (default)  an acknowledgement (header word 2 = 1234) per message
//   late           the same, listening only after 600 ms
//   foreign        never listens (the test listens on the port itself)
//   noack          replies whose word 2 is 1233
//   silent         no reply
//   split          the acknowledgement in 1-byte pieces
//   merged         a reply without 1234 and the acknowledgement in one write
//   huge           a reply header claiming 2^31 - 1 payload bytes
//   short          10 bytes of a header, then the connection closes
//   deaf           accepts the connection and never reads from it
// FAKE_BUILDER_RECORD names the record: "<record>.argv" (one argument a line), "<record>.fds"
// (the descriptors it was started with, one a line) and "<record>.msgs" (the messages' bytes,
// one after the other). It ends after "closeapplication",
// when the peer closes, or at the latest after a minute.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

bool ReadAll(int fd, uint8_t* into, size_t size)
{
    while (size > 0)
    {
        const ssize_t got = recv(fd, into, size, 0);
        if (got <= 0)
            return false;
        into += got;
        size -= size_t(got);
    }
    return true;
}

void WriteAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0)
    {
        const ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        bytes += sent;
        size -= size_t(sent);
    }
}

std::vector<uint8_t> Reply(int32_t word2, int32_t length)
{
    const int32_t words[8] = {0x14A28DAE, 0x2B54012D, word2, 0, 0, 1, -1, length};
    std::vector<uint8_t> bytes(32);
    std::memcpy(bytes.data(), words, 32);   // the test machine is little-endian like the wire
    return bytes;
}

// The text command "closeapplication": 16 units of the text after their count.
bool IsCloseApplication(const std::vector<uint8_t>& message)
{
    const char* text = "closeapplication";
    if (message.size() != 32 + 4 + 32 || message[32] != 16)
        return false;
    for (int i = 0; i < 16; ++i)
        if (message[36 + 2 * i] != uint8_t(text[i]) || message[37 + 2 * i] != 0)
            return false;
    return true;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The descriptors open at start (the listing's own left out), one a line.
void RecordDescriptors(const std::string& file)
{
    std::vector<std::string> numbers;
    if (DIR* folder = opendir("/proc/self/fd"))
    {
        while (const dirent* entry = readdir(folder))
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != dirfd(folder))
                numbers.push_back(entry->d_name);
        closedir(folder);
    }
    FILE* out = std::fopen((file + ".part").c_str(), "w");
    for (size_t i = 0; i < numbers.size() && out; ++i)
        std::fprintf(out, "%s\n", numbers[i].c_str());
    if (out)
    {
        std::fclose(out);
        std::rename((file + ".part").c_str(), file.c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // A test that fails before it closes the link must not leave this process behind: ctest would
    // wait for its inherited output pipe until the test's time limit.
    alarm(60);
    const char* modeText = std::getenv("FAKE_BUILDER_MODE");
    const std::string mode = modeText ? modeText : "ack";
    const char* recordText = std::getenv("FAKE_BUILDER_RECORD");
    const std::string record = recordText ? recordText : "/dev/null";
    RecordDescriptors(record + ".fds");
    int port = 0;
    {
        const std::string argvFile = record + ".argv";
        FILE* out = std::fopen((argvFile + ".part").c_str(), "w");
        for (int i = 1; i < argc && out; ++i)
        {
            std::fprintf(out, "%s\n", argv[i]);
            if (std::strncmp(argv[i], "-port=", 6) == 0)
                port = std::atoi(argv[i] + 6);
        }
        if (out)
        {
            std::fclose(out);
            std::rename((argvFile + ".part").c_str(), argvFile.c_str());
        }
    }
    if (mode == "foreign")
    {
        Sleep(5000);
        return 0;
    }
    if (mode == "late")
        Sleep(600);
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0)
        return 2;
    const int peer = accept(listener, nullptr, nullptr);
    if (peer < 0)
        return 3;
    if (mode == "deaf")
    {
        Sleep(30000);
        return 0;
    }
    FILE* messages = std::fopen((record + ".msgs").c_str(), "wb");
    for (;;)
    {
        std::vector<uint8_t> message(32);
        if (!ReadAll(peer, message.data(), 32))
            break;
        int32_t words[8];
        std::memcpy(words, message.data(), 32);
        if (words[7] < 0 || words[7] > (64 << 20))
            break;
        message.resize(32 + size_t(words[7]));
        if (!ReadAll(peer, message.data() + 32, size_t(words[7])))
            break;
        if (messages)
        {
            std::fwrite(message.data(), 1, message.size(), messages);
            std::fflush(messages);
        }
        const std::vector<uint8_t> ack = Reply(1234, 0);
        if (mode == "noack")
            WriteAll(peer, Reply(1233, 0).data(), 32);
        else if (mode == "silent")
            ;
        else if (mode == "split")
            for (const uint8_t byte : ack)
            {
                WriteAll(peer, &byte, 1);
                Sleep(2);
            }
        else if (mode == "merged")
        {
            std::vector<uint8_t> both = Reply(7, 4);
            both.insert(both.end(), {1, 2, 3, 4});
            both.insert(both.end(), ack.begin(), ack.end());
            WriteAll(peer, both.data(), both.size());
        }
        else if (mode == "huge")
            WriteAll(peer, Reply(1234, 0x7FFFFFFF).data(), 32);
        else if (mode == "short")
        {
            WriteAll(peer, ack.data(), 10);
            break;
        }
        else
            WriteAll(peer, ack.data(), ack.size());
        if (words[3] == 9003 && IsCloseApplication(message))
            break;
    }
    if (messages)
        std::fclose(messages);
    close(peer);
    close(listener);
    return 0;
}
