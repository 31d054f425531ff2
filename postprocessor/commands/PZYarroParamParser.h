// The command language's parameter parser: the library's typed parser over a command's parameter
// text, with text parameters in one uniform form. RequoteParameters rewrites the text so that
// every word outside double quotes (words end at blanks, tabs and commas) and every quoted
// stretch stands as one quoted parameter; GetFirstParam and GetNextParam then read them pair by
// pair. A missing required parameter is shown at once on the error output with the command's
// synopsis and the item of it that is missing, once per command line. The typed readers of PZParamParser work on the same text and position.
#pragma once

#include "API/files/PZOParamParser.h"

struct CommandTableEntry;

class PZYarroParamParser : public PZParamParser
{
public:
    explicit PZYarroParamParser(const PZString& text);
    ~PZYarroParamParser() override;

    void SetCommandEntry(const CommandTableEntry* entry) { m_commandEntry = entry; }
    const CommandTableEntry* GetCommandEntry() const { return m_commandEntry; }
    void RequoteParameters();
    // From the start of the text again.
    bool GetFirstParam(PZString& value, bool required);
    // The next quoted parameter; false when there is none or it is blank (an error shown when
    // required), and the output is then unchanged.
    bool GetNextParam(PZString& value, bool required);
    // The next quoted parameter as a free text, which may be empty: the journal writes an empty
    // case name, description or title as a pair of double quotes, and that pair reads back as
    // the empty text. False only when no parameter is left (an error shown when required).
    bool GetNextText(PZString& value, bool required);
    bool GetFirstText(PZString& value, bool required);
    int GetParamCount() const { return m_paramCount; }
    const PZString& GetErrorText() const { return m_errorText; }

    // The library parser's typed readers (words, numbers, vectors, colours) on the same text.
    PZParamParser& Words() { return *this; }

private:
    // The next quoted stretch (true, even when empty) from the token position, which moves past it.
    bool ReadQuoted(PZString& parameter);
    void ReportMissing();

    int m_paramCount = 0;
    bool m_missingReported = false;
    PZString m_errorText;
    const CommandTableEntry* m_commandEntry = nullptr;
};
