// Why a write of a file was refused, for the messages that report it. They are made far from
// where the failure is met (a picture command, over the image exporter, over the file writer):
// the writer that meets the failure notes its reason here, and each message of the refused write
// ends with it, so no layer in between has to carry it.
//
// One note per thread: the reason of the last refused write, each write's first failure (what fails
// in its clean-up after that is a consequence). A user's action (a command, a snapshot, an export)
// forgets it as it starts, so a failure of an earlier action, or one nobody reported, cannot end
// the message of another; a side write of the program's own (the trace file) keeps it as it was.
#pragma once

#include <string>

namespace hesko::fileio {

// A write was refused: the system's text for errno code (OpenFailureText: "No space left on
// device", "is a folder"), or a writer's own text for the cause. Called once per write, at its
// first failure.
void NoteWriteFailure(int code);
void NoteWriteFailure(const std::string& reason);
// An action begins: a note of an earlier one no longer applies.
void ForgetWriteFailure();
// The noted reason; "" when none.
const std::string& NotedWriteFailure();

// The end of a refused write's message, so that every such message reads "<message>: <reason>":
// ": <reason>" when a reason was noted, else ending (the message's own end, such as its ".").
std::string WriteFailureEnding(const char* ending = "");

// Keeps the note as it is over a side write, whose own failure is no cause of the user's.
class KeptWriteFailure
{
public:
    KeptWriteFailure() : m_kept(NotedWriteFailure()) {}
    ~KeptWriteFailure();
    KeptWriteFailure(const KeptWriteFailure&) = delete;
    KeptWriteFailure& operator=(const KeptWriteFailure&) = delete;

private:
    std::string m_kept;
};

}  // namespace hesko::fileio
