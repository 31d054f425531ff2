// The journal of a command session and the running of command files. A journal is a UTF-8 text
// file of command lines ("<token> <parameters>", LF line ends), each written and flushed as its
// command succeeds at nesting level 1, so it is complete up to the last command even when the
// program ends abnormally; a typed comment is copied as typed. The first write that fails is
// reported as an error and closes the journal: logging never stops silently.
// A journal is also a command file. Reading one, LF, CR LF and a lone CR end a line, a trailing
// backslash joins the next line with one blank, and a file stops with a report at the first line
// that fails, at a logical line over 1 MiB, at a NUL byte, or when files nest deeper than 16.
#pragma once

#include "API/core/PZOString.h"

#include <cstdio>
#include <istream>
#include <string>

class PZJournalFile
{
public:
    PZJournalFile() = default;
    ~PZJournalFile() { Close(); }
    PZJournalFile(const PZJournalFile&) = delete;
    PZJournalFile& operator=(const PZJournalFile&) = delete;

    // How an existing journal under the name is taken.
    enum class Existing
    {
        Continue,
        Replace
    };
    // Opens the file for writing: a new file is created; an existing regular file only when it
    // is empty or a journal, and never one the program has in use (under any name or link).
    // Continue appends to it; Replace keeps a journal that holds lines as keptAs ("" when none
    // could be kept: it is then replaced) and starts a new file. A character device is written in
    // place; a FIFO, a socket or a folder is refused without waiting.
    bool Open(const PZString& name, Existing existing = Existing::Replace, PZString* keptAs = nullptr);
    // Writes the text and a line end; flushed when asked. False when the write failed.
    bool WriteLine(const PZString& text, bool flush);
    bool Close();
    const PZString& GetName() const { return m_name; }
    // Why the first failed open, write or close failed ("" when none): also noted for the
    // message of the refused write (fileio/WriteFailure.h).
    const std::string& GetFailure() const { return m_failure; }

    // The name an older journal is kept under: "<stem>-previous<extension>".
    static PZString KeptName(const PZString& name);
    // True when the bytes are the start of a command file: text whose every line is blank, a
    // comment or begins with a word of the command table.
    static bool LooksLikeJournal(const std::string& start, bool whole);

private:
    bool Fail(int code);
    bool Fail(const std::string& reason);

    FILE* m_file = nullptr;
    PZString m_name;
    std::string m_failure;
};

// Logical lines of a command file, in whole physical lines.
class PZCommandFileReader
{
public:
    static constexpr size_t kMaxLineLength = 1 << 20;

    explicit PZCommandFileReader(std::istream& in) : m_in(in) {}
    enum class Status { Line, End, TooLong, NulByte, ReadError };
    // The next logical line (trimmed, continuations joined); lineNumber is the last physical
    // line read for it. A blank line is returned as one (empty).
    Status Next(PZString& line);
    int GetLineNumber() const { return m_lineNumber; }

private:
    // Appends one physical line without its line end to line, at most room bytes of it; gotLine
    // is false at the end of the stream.
    Status ReadPhysical(std::string& line, size_t room, bool& gotLine);
    std::istream& m_in;
    int m_lineNumber = 0;
};
