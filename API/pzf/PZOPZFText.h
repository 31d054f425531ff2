// Reading numbers and words from one line of a PZF ASCII file.
//
// A PZFLineScanner walks a line from left to right. Numbers are read in the "C" notation
// whatever the locale. Integers must fit in 32 bits; floats above the float range read as the
// undefined value FLT_MAX, while NaN and values below -FLT_MAX (-inf) are refused. Separators
// are white space (tab, blank, CR, LF) and, in word mode, commas too; a number must end at a
// separator or the end of the line ("1.5x" is no number). Nothing allocates except Word.
// Cost: linear in the part of the line read.
#pragma once

#include "API/core/PZOString.h"

class PZFLineScanner
{
public:
    enum Status
    {
        kOk,
        kMissing,   // end of the line, or text that is no number, where a number belongs
        kInvalid,   // a number out of range (beyond 32 bits, NaN, -inf)
    };

    // The line must outlive the scanner. commas: commas separate like white space.
    explicit PZFLineScanner(const char* line, bool commas = false);

    Status ReadInt(int& value);
    Status ReadFloat(float& value);
    // The next word (up to a separator); false at the end of the line.
    bool Word(PZString& word);
    // True when only separators are left.
    bool AtEnd();
    // Where the scanner stands (characters from the start of the line).
    int Position() const { return static_cast<int>(m_next - m_line); }

private:
    void SkipSeparators();
    bool IsSeparator(char c) const;

    const char* m_line;
    const char* m_next;
    bool m_commas;
};

// The text a word stands for as an int: kOk, kMissing (not an integer) or kInvalid (beyond 32 bits).
PZFLineScanner::Status PZFParseIntWord(const char* word, int& value);
// True when the line starts with an int (when withID) and then count floats; exact: and nothing
// follows them.
bool PZFLineHoldsValues(const char* line, bool withID, int count, bool exact);
// True for a line that is only blanks, tabs, CR and LF.
bool PZFIsBlankLine(const char* line);

// The first word of a line (commas separate too); empty for a blank line.
PZString PZFFirstWord(const char* line);
// The number after the first word of a directive line ("%PART_ID 4"): false when none follows.
bool PZFIntAfterWord(const char* line, int& value);
bool PZFFloatAfterWord(const char* line, float& value);
