// Text files: lines of any length, parts of lines into fixed buffers, words and numbers, and
// strings, lines and printf-formatted text; plus rewriting a whole file with LF or CR LF ends.
//
// A PZASCIIFile is a PZFile opened in text mode. We write LF; in text mode the readers take
// LF and CR LF alike and hand a line end back as one LF. A file opened with flags lacking
// PZ_FILE_TEXT reads and writes its bytes unchanged. Numbers are read in the "C" locale.
// Cost: lines are read 1023 characters at a time and appended to the result, so a line of any
// length is read in time linear in its length; line-end conversion holds the file in memory once
// and writes a temporary copy beside it before replacing it.
#pragma once

#include "API/files/PZOFile.h"

class PZStringArray;

class PZASCIIFile : public PZFile
{
public:
    // The flags get PZ_FILE_TEXT added.
    explicit PZASCIIFile(const PZString& name = PZString(), int flags = 0);

    // At most n characters of the current line into buffer (n + 1 characters); complete tells
    // whether the line end (or the file end) was reached. False at end of file (complete true,
    // no error) or on a read error (1105).
    bool ReadPartialLine(char* buffer, int n, bool& complete);
    // Drops the rest of the current line; false at end of file or on a read error.
    bool SkipToNextLine();
    // The next line (with its line feed when it has one) into buffer of n + 1 characters; the
    // rest of a longer line is skipped.
    bool ReadLine(char* buffer, int n);
    // The next line, at most maxChars characters (negative: no limit); the rest is skipped.
    bool ReadLine(PZString& line, int maxChars = -1);
    // As ReadLine, but the rest of a longer line is left for the next read.
    bool ReadString(PZString& text, int maxChars = -1);
    // One line read of at most size - 1 characters; the line feed stays in the text.
    bool ReadString(char* buffer, int size);
    // Appends up to count lines (-1: all remaining; below 1: none, true).
    bool ReadLines(PZStringArray& lines, int count);

    // One whitespace-delimited word, float ("%g") or decimal int; false without error when the
    // text there is not a value (the stream stays at the offending character).
    bool ScanString(PZString& word);
    bool ScanFloat(float& value);
    bool ScanInt(int& value);

    bool WriteString(const PZString& text);
    bool WriteLine(const PZString& text);
    bool WriteForm(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool WriteFormLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    enum class ReadStatus { Ok, End, Failed };
    ReadStatus ReadPart(char* buffer, int n, bool& complete);
    ReadStatus SkipRest();
    bool ReadText(PZString& text, int maxChars, bool skipRest);
    bool TextMode() const { return (m_openFlags & PZ_FILE_TEXT) != 0; }
    // Folds a CR LF at the end of the text just read to LF (text mode only).
    void FoldLineEnd(char* buffer, bool& complete);
    bool WriteBytes(const char* text, size_t length, bool newLine);
};

// Rewrite a whole text file with LF or CR LF line ends; LF, CR LF and a lone CR each end a line
// (a file of old-style CR line ends keeps its lines). The converted text is written to a
// temporary file beside the original, which then replaces it; a file already in the target form
// (and an empty one) is left untouched. errorText, when given, receives the reason of a failure.
bool PZConvertFileToLF(const PZString& name, PZString* errorText = nullptr);
bool PZConvertFileToCRLF(const PZString& name, PZString* errorText = nullptr);
