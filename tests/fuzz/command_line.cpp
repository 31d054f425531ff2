// Command lines from any bytes: the bytes are read as a command file (line ends, continuations,
// the length and NUL limits), and each logical line is parsed by the dispatcher with every
// branch that exists; no command runs. Every line ends in a result. The same bytes found where
// a journal is to be written are judged (a journal or not) whole and as the start of a longer file.
#include "tests/fuzz/fuzz_input.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/Journal.h"

#include <sstream>

namespace {

// Messages are dropped: a run would otherwise print one for nearly every input.
class QuietServices : public PZYarroApplicationServices
{
public:
    void ShowErrorMessage(const PZString&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietServices quiet;
    InstallApplicationServices(&quiet);
    static CommandSession session;

    const std::string text = AsText(data, size);
    PZJournalFile::LooksLikeJournal(text, true);
    PZJournalFile::LooksLikeJournal(text, false);

    std::istringstream in(text);
    PZCommandFileReader reader(in);
    PZString line;
    int lines = 0;
    for (;;)
    {
        const PZCommandFileReader::Status status = reader.Next(line);
        if (status != PZCommandFileReader::Status::Line)
            break;
        FUZZ_CHECK(static_cast<size_t>(line.GetLength()) <= PZCommandFileReader::kMaxLineLength);
        ParsedCommandLine parsed;
        ParseCommandLine(session, line, parsed);
        FUZZ_CHECK(parsed.result == 0 || parsed.result == 1 || parsed.result == 3);
        FUZZ_CHECK(++lines <= static_cast<int>(size) + 1);
    }
    FUZZ_CHECK(session.GetNestingLevel() == 0);
    return 0;
}
