#include "fileio/WriteFailure.h"

#include "fileio/RegularFile.h"

namespace hesko::fileio {

namespace {

thread_local std::string t_reason;

}  // namespace

void NoteWriteFailure(int code) { NoteWriteFailure(OpenFailureText(code ? code : EIO)); }

void NoteWriteFailure(const std::string& reason)
{
    if (t_reason.empty()) t_reason = reason;
}

void ForgetWriteFailure() { t_reason.clear(); }

const std::string& NotedWriteFailure() { return t_reason; }

std::string WriteFailureEnding(const char* ending)
{
    return t_reason.empty() ? std::string(ending) : ": " + t_reason;
}

}  // namespace hesko::fileio
