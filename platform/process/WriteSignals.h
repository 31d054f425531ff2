// The signals a refused write raises: SIGPIPE (a pipe or socket whose reader has gone) and
// SIGXFSZ (a write past the file-size limit). By default either ends the program at once, with
// a temporary file left behind and nothing said. Ignored, the write fails with EPIPE or EFBIG
// instead, and the writer reports it ("...: File too large") and the run goes on.
#pragma once

namespace hesko::process
{

// Every program that writes files calls this first thing in main.
void IgnoreWriteSignals();

}  // namespace hesko::process
