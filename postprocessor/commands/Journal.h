// The journal of a command session and the running of command files. A journal is a UTF-8 text
// file of command lines ("<token> <parameters>", LF line ends), each written and flushed as its
// command succeeds at nesting level 1, so it is complete up to the last command even when the
// program ends abnormally; a typed comment is copied as typed. The first write that fails is
// reported as an error and closes the journal: logging never stops silently.
// A journal belongs to the session that writes it: the session holds a lock on its file for as
// long as it writes, and a session that finds the lock taken (another program's session, started
// in the same folder) is refused the name and takes one of its own (CommandSession). An older
// journal is moved aside only when no running session writes it, never over a file of another
// kind, a folder or the journal of a running session.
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
    // is empty or a journal that no running session writes, and never one the program has in use
    // or open (under any name or link). Continue appends to it; Replace moves a journal that
    // holds lines to the first of F-previous.jnl, F-previous-2.jnl, ... that holds nothing or an
    // older journal (keptAs; "" when nothing was kept) and starts a new file; when none of them
    // is free the open is refused. A character device is written in place; a FIFO, a socket or a
    // folder is refused without waiting.
    bool Open(const PZString& name, Existing existing = Existing::Replace, PZString* keptAs = nullptr);
    // Why the last open was refused, where a caller may choose another name.
    enum class Refusal
    {
        None,
        Busy,         // another running session writes the journal under the name
        NotAJournal,  // a file of another kind is there
    };
    Refusal GetRefusal() const { return m_refusal; }
    // The first kept name the last open passed over and why ("F-previous.jnl is a folder"); ""
    // when it took the first.
    const std::string& GetPassedOver() const { return m_passedOver; }
    // Writes the text and a line end; flushed when asked. False when the write failed.
    bool WriteLine(const PZString& text, bool flush);
    bool Close();
    const PZString& GetName() const { return m_name; }
    // Why the first failed open, write or close failed ("" when none): also noted for the
    // message of the refused write (fileio/WriteFailure.h).
    const std::string& GetFailure() const { return m_failure; }

    // The name an older journal is kept under: "<stem>-previous<extension>", for a number above
    // 1 "<stem>-previous-<number><extension>".
    static PZString KeptName(const PZString& name, int number = 1);
    // The name a session takes when another running session writes the journal under name:
    // "<stem>-<number><extension>".
    static PZString SessionName(const PZString& name, int number);
    // True when the bytes are the start of a command file: text whose every line is blank, a
    // comment or begins with a word of the command table.
    static bool LooksLikeJournal(const std::string& start, bool whole);

private:
    enum class Step
    {
        Done,
        Refused,
        Again  // another session changed what is under the name meanwhile: look again
    };
    Step OpenStep(const PZString& name, Existing existing, PZString* keptAs);
    Step Refuse(int code);
    Step Refuse(const std::string& reason);
    bool Fail(int code);
    bool Fail(const std::string& reason);

    FILE* m_file = nullptr;
    PZString m_name;
    std::string m_failure;
    Refusal m_refusal = Refusal::None;
    std::string m_passedOver;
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
