#include "platform/fileio/WriteFailure.h"

#include "platform/fileio/RegularFile.h"

#include <utility>

namespace hesko::fileio {

namespace {

thread_local std::string t_reason;

}  // namespace

void NoteWriteFailure(int code) { NoteWriteFailure(OpenFailureText(code ? code : EIO)); }

void NoteWriteFailure(const std::string& reason) { t_reason = reason.empty() ? std::string("unknown reason") : reason; }

void ForgetWriteFailure() { t_reason.clear(); }

const std::string& NotedWriteFailure() { return t_reason; }

KeptWriteFailure::~KeptWriteFailure() { t_reason = std::move(m_kept); }

std::string WriteFailureEnding(const char* ending)
{
    return t_reason.empty() ? std::string(ending) : ": " + t_reason;
}

}  // namespace hesko::fileio
