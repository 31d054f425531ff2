// The signals that ask a program to end: SIGTERM (kill, timeout, a shutdown), SIGHUP (the
// terminal closed, a logout) and SIGINT (Ctrl+C). By default each ends the program at once, so
// whatever it keeps to write at its end (a session's sets, the close of its journal) is lost.
// Caught here, a signal only records itself: the handler sets a flag and writes one byte to a
// pipe, nothing more (no allocation, no lock, no file of the program's). The program polls the
// flag between the steps it can stop after, or watches the pipe from its event loop, ends the way
// it always ends, and then ends once more by the signal itself, so that whoever started it sees
// the signal's status (143, 129, 130 from a shell).
//
// A SIGHUP that the program was started with ignored (nohup) stays ignored. A SIGINT is caught
// even when it came ignored (a shell starts the background jobs of a script so): a kill -INT
// then ends the session as the other two do, where it was lost before. Further signals after the
// first change nothing (the first one's status is the one given), except the same signal sent
// again two seconds or more after the first: a user who asks again, or a `timeout` or shutdown
// that insists, ends the program at once by that signal's default action, even in the middle of
// a long command that does not look at the flag.
#pragma once

namespace hesko::process
{

// Installs the handlers (once; later calls do nothing). False when the pipe or a handler could
// not be had: the signals then keep their default action.
bool CatchEndingSignals();
// The first ending signal caught, 0 when none came.
int GetEndingSignal();
// The read end of the pipe (non-blocking, close-on-exec): readable once a signal came; -1 before
// CatchEndingSignals.
int GetEndingSignalPipe();
// Reads away what the pipe holds.
void DrainEndingSignalPipe();
// "SIGTERM", "SIGHUP", "SIGINT", or "signal <n>".
const char* EndingSignalName(int signal);
// When a signal came: flushes the standard streams, restores the signal's default action and
// raises it, so the program ends by it (exit status 128 + n where it cannot be raised). Returns
// only when no signal came.
void EndByEndingSignal();

}  // namespace hesko::process
