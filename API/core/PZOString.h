// The library's string: UTF-8 text with formatting, comparison, search, tokens and numbers.
//
// A value type (no base class, no virtual calls): copying copies the text. A string is either
// null (no buffer) or holds a zero-terminated buffer; both read as "" through operator~, and
// IsNull tells them apart. The length is cached and recounted only after the buffer was handed
// out for writing (GetBuffer, SetAt, Truncate).
//
// Cost at scale: assignment and every rebuilding operation allocate exactly length + 1 bytes
// and copy the text, so they are linear in the text. Appends (operator+=, AppendFormat) write
// in place when the result fits and otherwise grow the buffer at least twofold, so a loop of
// appends is amortised linear; Reserve makes room ahead of such a loop. Token and word
// reading keeps a position inside the string, so walking all tokens is linear too.
//
// Lengths, positions and sizes are 32-bit signed byte counts; a text longer than INT_MAX - 1
// bytes cannot be held (the operation fails as an allocation failure would).
// Not shared between threads: no operation locks, and GetLength updates its cache.
#pragma once

#include "API/core/PZOTypes.h"
#include "platform/oleaut/PZOleString.h"

#include <cstdarg>
#include <cstddef>
#include <cstring>

class PZString
{
public:
    // --- construction, assignment, access ---
    PZString();
    PZString(const char* text);              // null pointer: null string
    PZString(std::nullptr_t);                // null string
    PZString(const PZString& other);
    PZString(PZString&& other) noexcept;     // the moved-from string becomes null
    explicit PZString(BSTR bstr);            // as SetBSTR
    ~PZString();

    // Copies length bytes (-1: up to the terminator) into a new exact-size buffer; the length
    // is then recounted, so an embedded terminator shortens it. Null pointer: null string.
    // Keeps the token position. Safe when text points into this string.
    void Assign(const char* text, int length = -1);
    PZString& operator=(const PZString& other);   // Assign, token position reset to 0
    PZString& operator=(const char* text);
    PZString& operator=(PZString&& other) noexcept;

    const char* operator~() const { return m_buffer ? m_buffer : ""; }
    char* GetBuffer();                       // null for a null string; marks the length unknown
    char* ShortChar() const { return m_buffer; }   // the 8-bit text is the buffer itself
    // Copies at most n bytes (zero padded as strncpy) and writes a terminator at index n.
    bool CopyToBuffer(char* buffer, int n) const;
    char* SetAt(int position, char character);   // marks the length unknown; returns the buffer
    int GetLength() const { return m_length >= 0 ? m_length : CountLength(); }
    bool IsNull() const { return m_buffer == nullptr; }
    bool IsEmpty() const { return GetLength() == 0; }
    bool IsBlank() const;                    // empty, or only tab, line feed, carriage return, blank

    // --- buffer management ---
    int GetBufferSize() const { return m_bufferSize; }
    // Exactly n bytes holding the old text cut to n - 1; false (unchanged) for n <= 0.
    bool SetBufferSize(int n);
    // Room for a text of n bytes without another allocation. Unlike SetBufferSize the bytes
    // past the text are left unwritten, so a large reserve costs address space, not memory,
    // until appends fill it. Never shrinks; a null string becomes empty. False (unchanged) for
    // n < 0, n > INT_MAX - 1 or when the memory cannot be had.
    bool Reserve(int n);
    void ReleaseBuffer();                    // re-assigns the text to an exact-size buffer
    // Index of the first terminator; writes one into the last byte when there is none.
    // -1 for a null string.
    int TerminateBuffer();
    void Truncate(int n);                    // terminator at index n (n < buffer size)

    // --- concatenation ---
    PZString& operator+=(const PZString& other);
    PZString& operator+=(const char* text)
    {
        // The common case inline (a literal's length is then known at compile time): a known
        // length and room for the text; memmove as text may lie inside this string.
        if (text && m_length >= 0)
        {
            const size_t length = std::strlen(text);
            if (length < static_cast<size_t>(m_bufferSize - m_length))
            {
                std::memmove(m_buffer + m_length, text, length + 1);
                m_length += static_cast<PZint>(length);
                return *this;
            }
        }
        return AppendPointer(text);
    }
    PZString& operator+=(char character)     // "%c"
    {
        // The common case inline: a known length and room for one more character.
        if (character && m_length >= 0 && m_length + 1 < m_bufferSize)
        {
            m_buffer[m_length++] = character;
            m_buffer[m_length] = 0;
            return *this;
        }
        return AppendCharacter(character);
    }
    PZString& operator+=(int value);         // "%d"
    PZString& operator+=(unsigned int value);   // "%u"
    PZString& operator+=(PZshort value);     // "%i"
    PZString& operator+=(float value);       // "%g"
    PZString& operator+=(double value);      // "%f"
    PZString& operator+=(bool value);        // " TRUE " or " FALSE "

    friend PZString operator+(const PZString& a, const PZString& b);
    PZString operator+(const char* text) const;   // keeps a pointer from converting to bool
    PZString operator+(char character) const;
    PZString operator+(int value) const;
    PZString operator+(unsigned int value) const;
    PZString operator+(PZshort value) const;
    PZString operator+(float value) const;
    PZString operator+(double value) const;
    PZString operator+(bool value) const;

    // --- comparison ---
    // A null string or null pointer equals only null; otherwise the texts are compared.
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator<(const PZString& other) const;
    bool operator>(const PZString& other) const;
    // Unsigned byte comparison: -1, 0, 1 for n = -1, strncmp's sign for n >= 0.
    // A null string sorts before every other string, the empty one included.
    int Compare(const PZString& other, int n = -1) const;
    int CompareNoCase(const PZString& other, int n = -1) const;
    bool StartsWith(const PZString& other) const;
    bool StartsWithNoCase(const PZString& other) const;

    // --- formatting (printf, "C" locale numbers; the complete text whatever its length) ---
    PZString& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    PZString& FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    // Appends the printed text: in place while it fits the buffer (so a Reserve ahead of a
    // loop of appends is the only allocation), else by geometric growth. The arguments may
    // point into this string. False, with the text unchanged, when printing fails (a null
    // format, an unencodable wide character) or the memory cannot be had.
    bool AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool AppendFormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    static PZString FromFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static PZString FromFormatV(const char* format, va_list args)
        __attribute__((format(printf, 1, 0)));

    // --- automation strings (UTF-16 <-> UTF-8; invalid sequences become U+FFFD) ---
    void SetBSTR(BSTR bstr);                 // null BSTR: null string
    void AppendBSTR(BSTR bstr);
    BSTR AllocSysString() const;             // caller frees with SysFreeString; null on failure

    // --- contains tests ---
    bool Contains(const PZString& other) const;
    bool ContainsNoCase(const PZString& other) const;

    // --- parts of the text (new strings; out of range gives an empty string) ---
    PZString SubString(int first, int last = -1) const;   // first..last inclusive
    PZString Mid(int position, int count = -1) const;
    PZString Left(int count) const;
    PZString Right(int count) const;
    PZString GetRemainder() const;           // from the token position to the end

    // --- case (7-bit letters) ---
    void MakeLower();
    void MakeUpper();
    PZString ToLower() const;
    PZString ToUpper() const;
    void MakeTitleCase();
    void MakeCapitalized();

    // --- white space and shaping ---
    void TrimLeft(bool alsoControl = false);
    void TrimRight(bool alsoControl = false);
    void Trim(bool alsoControl = false);
    PZString ToTrimmed() const;
    void Simplify();                         // trim, tabs to blanks, runs of blanks to one
    int RemoveChar(char character);
    void ConvertLineEndsToCRLF();
    bool Pad(int length, char fill, bool atEnd, bool truncate);
    bool Enclose(char character);
    bool StripEnclosing(char character, bool requireBoth);

    // --- search and replace (positions from 0; -1: not found) ---
    int Find(const PZString& substring, int start = 0, bool forward = true,
             bool caseSensitive = true) const;
    int Find(char character, int start = 0, bool forward = true, bool caseSensitive = true) const;
    int CountChar(char character, int start = 0, bool forward = true) const;
    int Replace(const PZString& oldText, const PZString& newText, int count = 0,
                bool caseSensitive = true);
    int Replace(char oldChar, char newChar, int count = 0, bool caseSensitive = true);
    bool TruncateAt(char character, int start = 0, bool forward = true);
    bool TruncateAt(const PZString& substring, int start = 0, bool forward = true);

    // --- tokens and words (read from the token position and move it) ---
    PZString GetFirstToken(char separator, bool* found = nullptr);
    PZString GetNextToken(char separator, bool* found = nullptr);
    PZString GetFirstToken(const PZString& separator, bool* found = nullptr);
    PZString GetNextToken(const PZString& separator, bool* found = nullptr);
    PZString GetFirstQuotedToken(char separator, char openQuote, char closeQuote,
                                 bool* found = nullptr);
    PZString GetNextQuotedToken(char separator, char openQuote, char closeQuote,
                                bool* found = nullptr);
    int GetNumQuotedTokens(char separator, char openQuote, char closeQuote) const;
    // Where the next token or word is read; parsers step back over a token with it.
    int GetTokenPosition() const { return m_tokenPosition; }
    void SetTokenPosition(int position) { m_tokenPosition = position; }
    PZString GetFirstWord();
    PZString GetNextWord();
    PZString GetWord(int index);
    int GetNumWords() const;
    int GetNumLines() const;
    int GetNumIntWords();
    int GetNumRealWords();

    // --- numbers ---
    int FindFirstNumber() const;
    float ScanFloat(int start = 0) const;    // 3.4028235e38 when there is no number
    bool IsNumeric(bool allowD = false) const;
    int ToInt(int defaultValue = 0) const;
    PZint64 ToInt64(PZint64 defaultValue = 0) const;
    float ToFloat(float defaultValue = 0.0f) const;
    double ToDouble(double defaultValue = 0.0) const;
    int ToBool(int defaultValue) const;      // -1 blank, 0 false, 1 true, else the default
    bool IncrementTrailingNumber(int add = 1);

private:
    // Invariant: a null string has m_length 0, so -1 always comes with a buffer.
    int CountLength() const;
    PZString& AppendCharacter(char character);
    PZString& AppendPointer(const char* text);
    bool SetText(const char* text, int length);   // exact-size copy; false leaves a null string
    void Free();
    bool AppendText(const char* text, int length);  // in place or geometric growth
    PZString Joined(const char* text, int length) const;
    PZString NextTokenAt(const char* separator, int separatorLength, bool* found);
    PZString NextQuotedToken(char separator, char openQuote, char closeQuote, bool* found);

    char* m_buffer = nullptr;
    mutable PZint m_length = 0;              // -1: not known
    PZint m_bufferSize = 0;
    PZint m_tokenPosition = 0;
};

PZString PZIntToString(int value);
PZString PZUintToString(unsigned int value);
PZString PZFloatToString(float value);

// Decodes the UTF-8 code point at text[index] (length bytes in all) and advances index past it.
// An ill-formed sequence gives U+FFFD and consumes its longest well-formed prefix (at least one
// byte), so a caller never stops inside a character. index must be below length.
char32_t PZDecodeUTF8(const char* text, size_t length, size_t& index);
