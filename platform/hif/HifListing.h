// A text listing of records turned into an interface file (see HifStore.h), for fixtures and
// sample data. One statement a line; '#' starts a comment; blank lines are skipped:
//
//   content results | interface | wave
//   format formatted | unformatted | database     (default: database for results, else formatted)
//   record MODEL NAME [KEY [KEY [KEY]]] [values FIRST] [complex] : WORD WORD ...
//
// MODEL and keys are integers, NAME at most 8 characters. The words after ':' are words 2
// onward (word 1, the length, is added): numbers, or a text in double quotes that fills as many
// words as it needs, 4 characters a word, blank padded. The first value word and the complex
// flag tell the combination reader which words are values. Numbers are read in the "C" form.
//
// Cost: linear in the listing; the file is built in memory before it is written.
#pragma once

#include "platform/hif/HifStore.h"

#include <memory>
#include <string>

namespace hesko::hif {

// Parses a listing. Null on failure, with "line N: what was wrong".
std::unique_ptr<HifWriter> HifParseListing(const std::string& text, std::string* error);

}  // namespace hesko::hif
