// Replies of the report builder, another process: any byte stream read reply by reply ends
// without a crash, a large allocation or a hang, and every reply read is framed by its header.
#include "tests/fuzz/fuzz_input.h"

#include "postprocessor/commands/ReporterLink.h"

#include <sys/socket.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int ends[2];
    if (size > 4096 || socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return 0;
    // The whole input fits the socket's buffer; the closed end finishes the stream.
    const bool written = size == 0 || write(ends[0], data, size) == ssize_t(size);
    close(ends[0]);
    if (written)
    {
        std::vector<uint8_t> reply;
        size_t consumed = 0;
        while (ReceiveReporterMessage(ends[1], reply))
        {
            FUZZ_CHECK(reply.size() >= size_t(kReporterHeaderBytes));
            FUZZ_CHECK(reply.size() <= size_t(kReporterHeaderBytes) + size_t(kReporterReplyLimit));
            const size_t length = size_t(reply[28]) | size_t(reply[29]) << 8 | size_t(reply[30]) << 16 |
                                  size_t(reply[31]) << 24;
            FUZZ_CHECK(reply.size() == size_t(kReporterHeaderBytes) + length);
            consumed += reply.size();
            FUZZ_CHECK(consumed <= size);
        }
    }
    close(ends[1]);
    return 0;
}
