// Why a write of a file was refused, for the messages that report it. They are made far from
// where the failure is met (a picture command, over the image exporter, over the file writer):
// the writer that meets the failure notes its reason here, and each message of the refused write
// ends with it, so no layer in between has to carry it.
//
// One note per thread, the first failure since it was last forgotten: a later one (in the clean-up
// after it, or the trace file written as the error is recorded) is its consequence. A user's
// action (a command, a snapshot, an export) forgets it as it starts, so a failure of an earlier
// action, or one nobody reported, cannot end the message of another.
#pragma once

#include <string>

namespace hesko::fileio {

// The system's text for errno code (OpenFailureText: "No space left on device", "is a folder").
void NoteWriteFailure(int code);
// A writer's own text for the cause.
void NoteWriteFailure(const std::string& reason);
// An action begins: a note of an earlier one no longer applies.
void ForgetWriteFailure();
// The noted reason; "" when none.
const std::string& NotedWriteFailure();

// The end of a refused write's message, so that every such message reads "<message>: <reason>":
// ": <reason>" when a reason was noted, else ending (the message's own end, such as its ".").
std::string WriteFailureEnding(const char* ending = "");

}  // namespace hesko::fileio
