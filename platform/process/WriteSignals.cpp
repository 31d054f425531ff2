#include "platform/process/WriteSignals.h"

#include <csignal>

namespace hesko::process
{

void IgnoreWriteSignals()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace hesko::process
