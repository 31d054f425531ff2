#include "API/core/PZOString.h"

#include "API/core/PZOCNumberScope.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Character classes and case of the 7-bit range, independent of the process locale (a GUI
// toolkit may switch LC_CTYPE to the user's locale, and single UTF-8 bytes are no characters).
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsControl(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSevenBit(char c) { return static_cast<unsigned char>(c) < 0x80; }
char ToUpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char ToLowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsWordSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// The longest text a string can hold: its size (text + terminator) must fit a PZint.
constexpr size_t kMaxLength = INT_MAX - 1;

int Sign(int value) { return (value > 0) - (value < 0); }

// A short printed text: on the stack when it fits, else on the heap.
class PrintedText
{
public:
    PrintedText(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        Print(format, args);
        va_end(args);
    }
    // The arguments first, so that a call with a value never picks this one.
    PrintedText(va_list args, const char* format) __attribute__((format(printf, 3, 0)))
    {
        Print(format, args);
    }
    PrintedText(const PrintedText&) = delete;
    PrintedText& operator=(const PrintedText&) = delete;
    ~PrintedText() { delete[] m_heap; }

    // Null when printing failed or the text could not be allocated.
    const char* Text() const { return m_text; }
    int Length() const { return m_length; }

private:
    void Print(const char* format, va_list args) __attribute__((format(printf, 2, 0)))
    {
        PZCNumberScope cNumbers;
        va_list copy;
        va_copy(copy, args);
        const int needed = std::vsnprintf(m_local, sizeof m_local, format, copy);
        va_end(copy);
        if (needed < 0)
            return;
        if (static_cast<size_t>(needed) < sizeof m_local)
        {
            m_text = m_local;
            m_length = needed;
            return;
        }
        if (static_cast<size_t>(needed) > kMaxLength)
            return;
        m_heap = new (std::nothrow) char[needed + 1];
        if (!m_heap)
            return;
        std::vsnprintf(m_heap, needed + 1, format, args);
        m_text = m_heap;
        m_length = needed;
    }

    char m_local[128];
    char* m_heap = nullptr;
    const char* m_text = nullptr;
    int m_length = 0;
};

// --- UTF-8 and UTF-16 ---

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i] and advances i. An ill-formed sequence gives U+FFFD and
// consumes its maximal well-formed prefix (at least one byte), as Unicode recommends.
char32_t DecodeUtf8(const unsigned char* s, size_t n, size_t& i)
{
    const unsigned char lead = s[i++];
    if (lead < 0x80)
        return lead;
    int more;
    char32_t cp;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        more = 1;
        cp = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        more = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            lo = 0xA0;   // no overlong forms
        else if (lead == 0xED)
            hi = 0x9F;   // no surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        more = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            lo = 0x90;   // no overlong forms
        else if (lead == 0xF4)
            hi = 0x8F;   // nothing above U+10FFFF
    }
    else
        return kReplacement;
    for (int k = 0; k < more; ++k)
    {
        if (i >= n || s[i] < lo || s[i] > hi)
            return kReplacement;
        cp = (cp << 6) | (s[i++] & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    return cp;
}

// UTF-8 bytes of code point cp written to out (when not null); returns the count.
int EncodeUtf8(char32_t cp, char* out)
{
    unsigned char b[4];
    int n;
    if (cp < 0x80)
    {
        b[0] = static_cast<unsigned char>(cp);
        n = 1;
    }
    else if (cp < 0x800)
    {
        b[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        b[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        n = 2;
    }
    else if (cp < 0x10000)
    {
        b[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        b[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        b[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        n = 3;
    }
    else
    {
        b[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
        b[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
        b[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        b[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        n = 4;
    }
    if (out)
        std::memcpy(out, b, n);
    return n;
}

// Converts n UTF-16 units to UTF-8 into out (null: only counts); returns the byte count.
// A lone surrogate becomes U+FFFD.
size_t Utf16ToUtf8(const char16_t* s, size_t n, char* out)
{
    size_t bytes = 0;
    for (size_t i = 0; i < n; ++i)
    {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
        {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        else if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = kReplacement;
        bytes += EncodeUtf8(cp, out ? out + bytes : nullptr);
    }
    return bytes;
}

// Converts n UTF-8 bytes to UTF-16 into out (null: only counts); returns the unit count.
size_t Utf8ToUtf16(const char* text, size_t n, char16_t* out)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    size_t units = 0;
    for (size_t i = 0; i < n;)
    {
        const char32_t cp = DecodeUtf8(s, n, i);
        if (cp >= 0x10000)
        {
            if (out)
            {
                out[units] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
                out[units + 1] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            }
            units += 2;
        }
        else
        {
            if (out)
                out[units] = static_cast<char16_t>(cp);
            ++units;
        }
    }
    return units;
}

// Position of sub in text by the search rules of PZString::Find; -1 when not found.
int FindText(const char* text, int length, const char* sub, int subLength, int start,
             bool forward, bool caseSensitive)
{
    if (length == 0 || subLength == 0)
        return -1;
    if (start == -1)
        start = length - subLength;
    if (start < 0 || start >= length || start + subLength > length)
        return -1;
    auto matches = [&](int at) {
        if (caseSensitive)
            return std::memcmp(text + at, sub, subLength) == 0;
        for (int k = 0; k < subLength; ++k)
            if (ToUpperChar(text[at + k]) != ToUpperChar(sub[k]))
                return false;
        return true;
    };
    if (forward)
    {
        if (caseSensitive)
        {
            const void* hit = memmem(text + start, length - start, sub, subLength);
            return hit ? static_cast<int>(static_cast<const char*>(hit) - text) : -1;
        }
        for (int at = start; at <= length - subLength; ++at)
            if (matches(at))
                return at;
        return -1;
    }
    for (int at = start; at >= 0; --at)
        if (matches(at))
            return at;
    return -1;
}

}  // namespace

char32_t PZDecodeUTF8(const char* text, size_t length, size_t& index)
{
    return DecodeUtf8(reinterpret_cast<const unsigned char*>(text), length, index);
}

// ---------------------------------------------------------------------------------------------
// Construction, assignment, access

PZString::PZString() = default;

PZString::PZString(const char* text)
{
    Assign(text);
}

PZString::PZString(std::nullptr_t) {}

PZString::PZString(const PZString& other)
{
    if (other.m_buffer)
        SetText(other.m_buffer, other.GetLength());
}

PZString::PZString(PZString&& other) noexcept
    : m_buffer(other.m_buffer), m_length(other.m_length), m_bufferSize(other.m_bufferSize)
{
    other.m_buffer = nullptr;
    other.m_length = 0;
    other.m_bufferSize = 0;
    other.m_tokenPosition = 0;
}

PZString::PZString(BSTR bstr)
{
    SetBSTR(bstr);
}

PZString::~PZString()
{
    delete[] m_buffer;
}

void PZString::Free()
{
    delete[] m_buffer;
    m_buffer = nullptr;
    m_length = 0;
    m_bufferSize = 0;
}

bool PZString::SetText(const char* text, int length)
{
    // The new buffer is filled before the old one goes, so text may point into this string.
    char* buffer = new (std::nothrow) char[static_cast<size_t>(length) + 1];
    if (!buffer)
    {
        Free();
        return false;
    }
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
    delete[] m_buffer;
    m_buffer = buffer;
    m_bufferSize = length + 1;
    m_length = static_cast<PZint>(strnlen(buffer, length));
    return true;
}

void PZString::Assign(const char* text, int length)
{
    if (!text)
    {
        Free();
        return;
    }
    if (length < 0)
    {
        const size_t n = std::strlen(text);
        if (n > kMaxLength)
        {
            Free();
            return;
        }
        length = static_cast<int>(n);
    }
    else if (static_cast<size_t>(length) > kMaxLength)
    {
        Free();
        return;
    }
    SetText(text, length);
}

PZString& PZString::operator=(const PZString& other)
{
    if (other.m_buffer)
        SetText(other.m_buffer, other.GetLength());
    else
        Free();
    m_tokenPosition = 0;
    return *this;
}

PZString& PZString::operator=(const char* text)
{
    Assign(text);
    m_tokenPosition = 0;
    return *this;
}

PZString& PZString::operator=(PZString&& other) noexcept
{
    if (this != &other)
    {
        delete[] m_buffer;
        m_buffer = other.m_buffer;
        m_length = other.m_length;
        m_bufferSize = other.m_bufferSize;
        other.m_buffer = nullptr;
        other.m_length = 0;
        other.m_bufferSize = 0;
        other.m_tokenPosition = 0;
    }
    m_tokenPosition = 0;
    return *this;
}

char* PZString::GetBuffer()
{
    if (m_buffer)
        m_length = -1;
    return m_buffer;
}

bool PZString::CopyToBuffer(char* buffer, int n) const
{
    if (!buffer || n < 0)
        return false;
    const int length = GetLength();
    const int copied = length < n ? length : n;
    if (copied > 0)
        std::memcpy(buffer, m_buffer, copied);
    std::memset(buffer + copied, 0, static_cast<size_t>(n - copied) + 1);
    return true;
}

char* PZString::SetAt(int position, char character)
{
    // Positions outside the buffer are ignored rather than written past its end.
    if (m_buffer && position >= 0 && position < m_bufferSize)
    {
        m_buffer[position] = character;
        m_length = -1;
    }
    return m_buffer;
}

int PZString::CountLength() const
{
    // Counted within the buffer: a caller that wrote it full without a terminator gets one in
    // the last byte instead of a read past the end.
    size_t n = strnlen(m_buffer, m_bufferSize);
    if (n == static_cast<size_t>(m_bufferSize))
    {
        m_buffer[m_bufferSize - 1] = 0;
        n = m_bufferSize - 1;
    }
    m_length = static_cast<PZint>(n);
    return m_length;
}

bool PZString::IsBlank() const
{
    const int length = GetLength();
    for (int i = 0; i < length; ++i)
        if (!IsBlankChar(m_buffer[i]))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Buffer management

bool PZString::SetBufferSize(int n)
{
    if (n <= 0)
        return false;
    if (n == m_bufferSize)
        return true;
    char* buffer = new (std::nothrow) char[n];
    if (!buffer)
        return false;
    const int length = GetLength();
    const int kept = length < n - 1 ? length : n - 1;
    if (kept > 0)
        std::memcpy(buffer, m_buffer, kept);
    std::memset(buffer + kept, 0, n - kept);
    delete[] m_buffer;
    m_buffer = buffer;
    m_bufferSize = n;
    m_length = kept;
    return true;
}

bool PZString::Reserve(int n)
{
    if (n < 0 || static_cast<size_t>(n) > kMaxLength)
        return false;
    if (m_buffer && n < m_bufferSize)
        return true;
    // Only the text is copied: the rest stays unwritten, so its pages are not touched (a large
    // block comes straight from the system) until appends reach them.
    const int length = GetLength();
    char* buffer = new (std::nothrow) char[static_cast<size_t>(n) + 1];
    if (!buffer)
        return false;
    if (length > 0)
        std::memcpy(buffer, m_buffer, length);
    buffer[length] = 0;
    delete[] m_buffer;
    m_buffer = buffer;
    m_bufferSize = n + 1;
    m_length = length;
    return true;
}

void PZString::ReleaseBuffer()
{
    if (m_buffer)
        SetText(m_buffer, GetLength());
}

int PZString::TerminateBuffer()
{
    if (!m_buffer || m_bufferSize <= 0)
        return -1;
    const void* end = std::memchr(m_buffer, 0, m_bufferSize);
    const int index = end ? static_cast<int>(static_cast<const char*>(end) - m_buffer)
                          : m_bufferSize - 1;
    m_buffer[index] = 0;
    m_length = index;
    return index;
}

void PZString::Truncate(int n)
{
    if (m_buffer && n >= 0 && n < m_bufferSize)
    {
        m_buffer[n] = 0;
        m_length = -1;
    }
}

// ---------------------------------------------------------------------------------------------
// Concatenation

bool PZString::AppendText(const char* text, int length)
{
    const int current = GetLength();
    if (static_cast<size_t>(current) + length > kMaxLength)
        return false;
    const int needed = current + length + 1;
    if (m_buffer && needed <= m_bufferSize)
    {
        // memmove: text may be this string's own text.
        std::memmove(m_buffer + current, text, length);
        m_buffer[current + length] = 0;
        m_length = current + length;
        return true;
    }
    // Geometric growth keeps a loop of appends linear overall.
    const size_t doubled = static_cast<size_t>(m_bufferSize) * 2;
    const size_t size = doubled > static_cast<size_t>(needed)
                            ? (doubled > kMaxLength + 1 ? kMaxLength + 1 : doubled)
                            : static_cast<size_t>(needed);
    char* buffer = new (std::nothrow) char[size];
    if (!buffer)
        return false;
    if (current > 0)
        std::memcpy(buffer, m_buffer, current);
    std::memcpy(buffer + current, text, length);   // before the old buffer goes
    buffer[current + length] = 0;
    delete[] m_buffer;
    m_buffer = buffer;
    m_bufferSize = static_cast<PZint>(size);
    m_length = current + length;
    return true;
}

PZString& PZString::operator+=(const PZString& other)
{
    const int length = other.GetLength();
    if (length > 0)
        AppendText(other.m_buffer, length);
    return *this;
}

PZString& PZString::AppendPointer(const char* text)
{
    if (text)
    {
        const size_t length = std::strlen(text);
        if (length <= kMaxLength)
            AppendText(text, static_cast<int>(length));
    }
    return *this;
}

PZString& PZString::AppendCharacter(char character)
{
    // "%c" of a zero prints a terminator: the text stays as it was (a null string turns empty).
    AppendText(&character, character ? 1 : 0);
    return *this;
}

PZString& PZString::operator+=(int value)
{
    const PrintedText text("%d", value);
    if (text.Text())
        AppendText(text.Text(), text.Length());
    return *this;
}

PZString& PZString::operator+=(unsigned int value)
{
    const PrintedText text("%u", value);
    if (text.Text())
        AppendText(text.Text(), text.Length());
    return *this;
}

PZString& PZString::operator+=(PZshort value)
{
    const PrintedText text("%i", static_cast<int>(value));
    if (text.Text())
        AppendText(text.Text(), text.Length());
    return *this;
}

PZString& PZString::operator+=(float value)
{
    const PrintedText text("%g", static_cast<double>(value));
    if (text.Text())
        AppendText(text.Text(), text.Length());
    return *this;
}

PZString& PZString::operator+=(double value)
{
    const PrintedText text("%f", value);
    if (text.Text())
        AppendText(text.Text(), text.Length());
    return *this;
}

PZString& PZString::operator+=(bool value)
{
    if (value)
        AppendText(" TRUE ", 6);
    else
        AppendText(" FALSE ", 7);
    return *this;
}

PZString PZString::Joined(const char* text, int length) const
{
    PZString result;
    const int current = GetLength();
    if (static_cast<size_t>(current) + length > kMaxLength)
        return result;
    char* buffer = new (std::nothrow) char[static_cast<size_t>(current) + length + 1];
    if (!buffer)
        return result;
    if (current > 0)
        std::memcpy(buffer, m_buffer, current);
    std::memcpy(buffer + current, text, length);
    buffer[current + length] = 0;
    result.m_buffer = buffer;
    result.m_bufferSize = current + length + 1;
    result.m_length = static_cast<PZint>(strnlen(buffer, current + length));
    return result;
}

PZString operator+(const PZString& a, const PZString& b)
{
    if (!b.m_buffer)
        return a;
    if (!a.m_buffer)
        return b;
    return a.Joined(b.m_buffer, b.GetLength());
}

PZString PZString::operator+(const char* text) const
{
    if (!text)
        return *this;
    const size_t length = std::strlen(text);
    if (length > kMaxLength)
        return PZString();
    return Joined(text, static_cast<int>(length));
}

PZString PZString::operator+(char character) const
{
    return Joined(&character, character ? 1 : 0);
}

PZString PZString::operator+(int value) const
{
    const PrintedText text("%d", value);
    return text.Text() ? Joined(text.Text(), text.Length()) : PZString();
}

PZString PZString::operator+(unsigned int value) const
{
    const PrintedText text("%u", value);
    return text.Text() ? Joined(text.Text(), text.Length()) : PZString();
}

PZString PZString::operator+(PZshort value) const
{
    const PrintedText text("%i", static_cast<int>(value));
    return text.Text() ? Joined(text.Text(), text.Length()) : PZString();
}

PZString PZString::operator+(float value) const
{
    const PrintedText text("%g", static_cast<double>(value));
    return text.Text() ? Joined(text.Text(), text.Length()) : PZString();
}

PZString PZString::operator+(double value) const
{
    const PrintedText text("%f", value);
    return text.Text() ? Joined(text.Text(), text.Length()) : PZString();
}

PZString PZString::operator+(bool value) const
{
    return value ? Joined(" TRUE ", 6) : Joined(" FALSE ", 7);
}

// ---------------------------------------------------------------------------------------------
// Comparison

bool PZString::operator==(const char* text) const
{
    if (!m_buffer || !text)
        return !m_buffer && !text;
    return std::strcmp(m_buffer, text) == 0;
}

bool PZString::operator<(const PZString& other) const
{
    const bool empty = GetLength() == 0;
    const bool otherEmpty = other.GetLength() == 0;
    if (empty || otherEmpty)
        return empty && !otherEmpty;
    return std::strcmp(m_buffer, other.m_buffer) < 0;   // strcmp compares unsigned bytes
}

bool PZString::operator>(const PZString& other) const
{
    const bool empty = GetLength() == 0;
    const bool otherEmpty = other.GetLength() == 0;
    if (empty || otherEmpty)
        return !empty && otherEmpty;
    return std::strcmp(m_buffer, other.m_buffer) > 0;
}

int PZString::Compare(const PZString& other, int n) const
{
    if (!m_buffer || !other.m_buffer)
        return m_buffer ? 1 : (other.m_buffer ? -1 : 0);
    if (n < 0)
        return Sign(std::strcmp(m_buffer, other.m_buffer));
    return Sign(std::strncmp(m_buffer, other.m_buffer, n));
}

int PZString::CompareNoCase(const PZString& other, int n) const
{
    if (!m_buffer || !other.m_buffer)
        return m_buffer ? 1 : (other.m_buffer ? -1 : 0);
    for (int i = 0; n < 0 || i < n; ++i)
    {
        const char a = m_buffer[i];
        const char b = other.m_buffer[i];
        if (!a || !b)
            return a ? 1 : (b ? -1 : 0);
        const unsigned char ua = static_cast<unsigned char>(ToUpperChar(a));
        const unsigned char ub = static_cast<unsigned char>(ToUpperChar(b));
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
    return 0;
}

bool PZString::StartsWith(const PZString& other) const
{
    return Compare(other, other.GetLength()) == 0;
}

bool PZString::StartsWithNoCase(const PZString& other) const
{
    return CompareNoCase(other, other.GetLength()) == 0;
}

// ---------------------------------------------------------------------------------------------
// Formatting

PZString& PZString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
    return *this;
}

PZString& PZString::FormatV(const char* format, va_list args)
{
    if (!format)
    {
        Assign("");
        return *this;
    }
    // Printed into a separate buffer first: the arguments may be this string's own text.
    PZCNumberScope cNumbers;
    char local[256];
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(local, sizeof local, format, copy);
    va_end(copy);
    if (needed < 0)
    {
        Assign("");
        return *this;
    }
    if (static_cast<size_t>(needed) < sizeof local)
    {
        SetText(local, needed);
        return *this;
    }
    if (static_cast<size_t>(needed) > kMaxLength)
    {
        Free();
        return *this;
    }
    char* buffer = new (std::nothrow) char[static_cast<size_t>(needed) + 1];
    if (!buffer)
    {
        Free();
        return *this;
    }
    std::vsnprintf(buffer, static_cast<size_t>(needed) + 1, format, args);
    delete[] m_buffer;
    m_buffer = buffer;
    m_bufferSize = needed + 1;
    m_length = static_cast<PZint>(strnlen(buffer, needed));
    return *this;
}

bool PZString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool appended = AppendFormatV(format, args);
    va_end(args);
    return appended;
}

bool PZString::AppendFormatV(const char* format, va_list args)
{
    if (!format)
        return false;
    // Printed aside first (on the stack for a short text): an argument may be this string's
    // own text, which printing into the room behind it would overwrite at its terminator.
    const PrintedText text(args, format);
    return text.Text() && AppendText(text.Text(), text.Length());
}

PZString PZString::FromFormat(const char* format, ...)
{
    PZString result;
    va_list args;
    va_start(args, format);
    result.FormatV(format, args);
    va_end(args);
    return result;
}

PZString PZString::FromFormatV(const char* format, va_list args)
{
    PZString result;
    result.FormatV(format, args);
    return result;
}

PZString PZIntToString(int value)
{
    return PZString::FromFormat("%d", value);
}

PZString PZUintToString(unsigned int value)
{
    return PZString::FromFormat("%u", value);
}

PZString PZFloatToString(float value)
{
    return PZString::FromFormat("%g", static_cast<double>(value));
}

// ---------------------------------------------------------------------------------------------
// Automation strings

void PZString::SetBSTR(BSTR bstr)
{
    if (!bstr)
    {
        Free();
        return;
    }
    const uint32_t units = SysStringLen(bstr);
    const size_t bytes = Utf16ToUtf8(bstr, units, nullptr);
    if (bytes > kMaxLength)
    {
        Free();
        return;
    }
    char* buffer = new (std::nothrow) char[bytes + 1];
    if (!buffer)
    {
        Free();
        return;
    }
    Utf16ToUtf8(bstr, units, buffer);
    buffer[bytes] = 0;
    delete[] m_buffer;
    m_buffer = buffer;
    m_bufferSize = static_cast<PZint>(bytes + 1);
    m_length = static_cast<PZint>(strnlen(buffer, bytes));   // an embedded zero ends the text
}

void PZString::AppendBSTR(BSTR bstr)
{
    if (!bstr)
        return;
    const PZString text(bstr);
    *this += text;
}

BSTR PZString::AllocSysString() const
{
    const int length = GetLength();
    const size_t units = Utf8ToUtf16(m_buffer, length, nullptr);
    if (units > UINT32_MAX)
        return nullptr;
    BSTR result = SysAllocStringLen(nullptr, static_cast<uint32_t>(units));
    if (result)
        Utf8ToUtf16(m_buffer, length, result);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Contains tests and parts of the text

bool PZString::Contains(const PZString& other) const
{
    return Find(other, 0, true, true) >= 0;
}

bool PZString::ContainsNoCase(const PZString& other) const
{
    return Find(other, 0, true, false) >= 0;
}

PZString PZString::SubString(int first, int last) const
{
    const int length = GetLength();
    if (last == -1)
        last = length - 1;
    if (first < 0 || first >= length || first > last || last >= length)
        return PZString("");
    PZString result;
    result.Assign(m_buffer + first, last - first + 1);
    return result;
}

PZString PZString::Mid(int position, int count) const
{
    const int length = GetLength();
    if (position < 0 || position >= length)
        return PZString("");
    if (count < 0 || count > length - position)
        count = length - position;
    PZString result;
    result.Assign(m_buffer + position, count);
    return result;
}

PZString PZString::Left(int count) const
{
    return Mid(0, count);
}

PZString PZString::Right(int count) const
{
    const int length = GetLength();
    if (length == 0 || count <= 0)
        return PZString("");
    if (count > length)
        count = length;
    PZString result;
    result.Assign(m_buffer + length - count, count);
    return result;
}

PZString PZString::GetRemainder() const
{
    const int length = GetLength();
    if (m_tokenPosition >= length)
        return PZString("");
    PZString result;
    result.Assign(m_buffer + m_tokenPosition, length - m_tokenPosition);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Case

void PZString::MakeLower()
{
    const int length = GetLength();
    for (int i = 0; i < length; ++i)
        m_buffer[i] = ToLowerChar(m_buffer[i]);
}

void PZString::MakeUpper()
{
    const int length = GetLength();
    for (int i = 0; i < length; ++i)
        m_buffer[i] = ToUpperChar(m_buffer[i]);
}

PZString PZString::ToLower() const
{
    PZString result(*this);
    result.MakeLower();
    return result;
}

PZString PZString::ToUpper() const
{
    PZString result(*this);
    result.MakeUpper();
    return result;
}

void PZString::MakeTitleCase()
{
    const int length = GetLength();
    char previous = ' ';
    for (int i = 0; i < length; ++i)
    {
        m_buffer[i] = previous == ' ' ? ToUpperChar(m_buffer[i]) : ToLowerChar(m_buffer[i]);
        previous = m_buffer[i];
    }
}

void PZString::MakeCapitalized()
{
    const int length = GetLength();
    for (int i = 0; i < length; ++i)
        m_buffer[i] = i == 0 ? ToUpperChar(m_buffer[i]) : ToLowerChar(m_buffer[i]);
}

// ---------------------------------------------------------------------------------------------
// White space and shaping

namespace {

// Characters with the top bit set are never trimmed: they belong to multi-byte characters.
bool IsTrimmed(char c, bool alsoControl)
{
    return IsSevenBit(c) && (IsSpace(c) || (alsoControl && IsControl(c)));
}

}  // namespace

void PZString::TrimLeft(bool alsoControl)
{
    const int length = GetLength();
    int first = 0;
    while (first < length && IsTrimmed(m_buffer[first], alsoControl))
        ++first;
    if (first > 0)
    {
        std::memmove(m_buffer, m_buffer + first, length - first + 1);
        m_length = length - first;
    }
}

void PZString::TrimRight(bool alsoControl)
{
    int length = GetLength();
    while (length > 0 && IsTrimmed(m_buffer[length - 1], alsoControl))
        --length;
    if (m_buffer)
    {
        m_buffer[length] = 0;
        m_length = length;
    }
}

void PZString::Trim(bool alsoControl)
{
    if (!m_buffer)
        return;
    TrimRight(alsoControl);
    TrimLeft(alsoControl);
}

PZString PZString::ToTrimmed() const
{
    PZString result(*this);
    result.Trim();
    return result;
}

void PZString::Simplify()
{
    if (!m_buffer)
        return;
    Trim();
    const int length = GetLength();
    int out = 0;
    for (int i = 0; i < length; ++i)
    {
        const char c = m_buffer[i] == '\t' ? ' ' : m_buffer[i];
        if (c == ' ' && out > 0 && m_buffer[out - 1] == ' ')
            continue;
        m_buffer[out++] = c;
    }
    m_buffer[out] = 0;
    m_length = out;
}

int PZString::RemoveChar(char character)
{
    const int length = GetLength();
    int out = 0;
    for (int i = 0; i < length; ++i)
        if (m_buffer[i] != character)
            m_buffer[out++] = m_buffer[i];
    const int removed = length - out;
    if (removed > 0)
    {
        m_buffer[out] = 0;
        SetText(m_buffer, out);
    }
    return removed;
}

void PZString::ConvertLineEndsToCRLF()
{
    if (!m_buffer)
        return;
    PZString result("");
    for (PZString line = GetFirstToken('\n'); !line.IsNull(); line = GetNextToken('\n'))
    {
        result += line;
        result += "\r\n";
    }
    SetText(~result, result.GetLength());
    m_tokenPosition = GetLength();
}

bool PZString::Pad(int length, char fill, bool atEnd, bool truncate)
{
    const int current = GetLength();
    if (current < length)
    {
        if (static_cast<size_t>(length) > kMaxLength)
            return false;
        char* buffer = new (std::nothrow) char[static_cast<size_t>(length) + 1];
        if (!buffer)
            return false;
        const int padding = length - current;
        char* text = atEnd ? buffer : buffer + padding;
        if (current > 0)
            std::memcpy(text, m_buffer, current);
        std::memset(atEnd ? buffer + current : buffer, fill, padding);
        buffer[length] = 0;
        delete[] m_buffer;
        m_buffer = buffer;
        m_bufferSize = length + 1;
        m_length = static_cast<PZint>(strnlen(buffer, length));   // a zero fill ends the text
    }
    else if (current > length && truncate)
        SetText(m_buffer, length > 0 ? length : 0);
    return true;
}

bool PZString::Enclose(char character)
{
    const int length = GetLength();
    const bool starts = length > 0 && m_buffer[0] == character;
    const bool ends = length > 0 && m_buffer[length - 1] == character;
    if (starts && ends)
        return true;
    PZString result;
    const char one[1] = {character};
    result.SetText(one, starts ? 0 : 1);
    result.AppendText(~*this, length);
    if (!ends)
        result.AppendText(one, 1);
    SetText(~result, result.GetLength());
    return true;
}

bool PZString::StripEnclosing(char character, bool requireBoth)
{
    if (!m_buffer)
        return false;
    PZString copy(*this);
    copy.Trim(true);
    const int length = copy.GetLength();
    if (length == 0 || copy.m_buffer[0] != character)
        return false;
    if (length == 1)
    {
        SetText("", 0);
        return !requireBoth;   // a lone character is an opening one without its partner
    }
    const bool ends = copy.m_buffer[length - 1] == character;
    SetText(copy.m_buffer + 1, length - 1 - (ends ? 1 : 0));
    return requireBoth ? ends : true;
}

// ---------------------------------------------------------------------------------------------
// Search and replace

int PZString::Find(const PZString& substring, int start, bool forward, bool caseSensitive) const
{
    return FindText(m_buffer, GetLength(), substring.m_buffer, substring.GetLength(), start,
                    forward, caseSensitive);
}

int PZString::Find(char character, int start, bool forward, bool caseSensitive) const
{
    const int length = GetLength();
    if (start == -1)
        start = length - 1;
    if (start < 0 || start >= length)
        return -1;
    const char wanted = caseSensitive ? character : ToLowerChar(character);
    const int step = forward ? 1 : -1;
    for (int i = start; i >= 0 && i < length; i += step)
    {
        const char c = caseSensitive ? m_buffer[i] : ToLowerChar(m_buffer[i]);
        if (c == wanted)
            return i;
    }
    return -1;
}

int PZString::CountChar(char character, int start, bool forward) const
{
    const int length = GetLength();
    if (start == -1)
        start = length - 1;
    if (start < 0 || start >= length)
        return 0;
    int count = 0;
    const int step = forward ? 1 : -1;
    for (int i = start; i >= 0 && i < length; i += step)
        if (m_buffer[i] == character)
            ++count;
    return count;
}

int PZString::Replace(const PZString& oldText, const PZString& newText, int count,
                      bool caseSensitive)
{
    const int length = GetLength();
    const int oldLength = oldText.GetLength();
    if (length == 0 || oldLength == 0)
        return 0;
    const int newLength = newText.GetLength();
    // Built aside: oldText or newText may be this string itself.
    PZString result("");
    int replaced = 0;
    int from = 0;
    while (count <= 0 || replaced < count)
    {
        if (from >= length)
            break;
        const int at = FindText(m_buffer, length, oldText.m_buffer, oldLength, from, true,
                                caseSensitive);
        if (at < 0)
            break;
        if (!result.AppendText(m_buffer + from, at - from) ||
            !result.AppendText(~newText, newLength))
            return 0;
        from = at + oldLength;
        ++replaced;
    }
    if (replaced == 0)
        return 0;
    if (!result.AppendText(m_buffer + from, length - from))
        return 0;
    SetText(~result, result.GetLength());
    return replaced;
}

int PZString::Replace(char oldChar, char newChar, int count, bool caseSensitive)
{
    const int length = GetLength();
    const char wanted = caseSensitive ? oldChar : ToLowerChar(oldChar);
    int replaced = 0;
    for (int i = 0; i < length && (count <= 0 || replaced < count); ++i)
    {
        const char c = caseSensitive ? m_buffer[i] : ToLowerChar(m_buffer[i]);
        if (c == wanted)
        {
            m_buffer[i] = newChar;
            ++replaced;
        }
    }
    if (replaced > 0 && newChar == 0)
        m_length = -1;   // a written terminator shortens the text
    return replaced;
}

bool PZString::TruncateAt(char character, int start, bool forward)
{
    const int at = Find(character, start, forward, true);
    if (at < 0)
        return false;
    m_buffer[at] = 0;
    m_length = at;
    return true;
}

bool PZString::TruncateAt(const PZString& substring, int start, bool forward)
{
    const int at = Find(substring, start, forward, true);
    if (at < 0)
        return false;
    m_buffer[at] = 0;
    m_length = at;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tokens and words

PZString PZString::NextTokenAt(const char* separator, int separatorLength, bool* found)
{
    const int length = GetLength();
    if (found)
        *found = false;
    if (m_tokenPosition >= length)
        return PZString();
    const char* start = m_buffer + m_tokenPosition;
    const void* hit = separatorLength > 0
                          ? memmem(start, length - m_tokenPosition, separator, separatorLength)
                          : nullptr;
    PZString token;
    if (hit)
    {
        const int end = static_cast<int>(static_cast<const char*>(hit) - m_buffer);
        token.Assign(start, end - m_tokenPosition);
        m_tokenPosition = end + separatorLength;
        if (found)
            *found = true;
    }
    else
    {
        token.Assign(start, length - m_tokenPosition);
        m_tokenPosition = length;
    }
    return token;
}

PZString PZString::GetFirstToken(char separator, bool* found)
{
    m_tokenPosition = 0;
    return NextTokenAt(&separator, 1, found);
}

PZString PZString::GetNextToken(char separator, bool* found)
{
    return NextTokenAt(&separator, 1, found);
}

PZString PZString::GetFirstToken(const PZString& separator, bool* found)
{
    m_tokenPosition = 0;
    return GetNextToken(separator, found);
}

PZString PZString::GetNextToken(const PZString& separator, bool* found)
{
    if (&separator == this)
    {
        const PZString copy(separator);
        return NextTokenAt(copy.m_buffer, copy.GetLength(), found);
    }
    return NextTokenAt(separator.m_buffer, separator.GetLength(), found);
}

PZString PZString::NextQuotedToken(char separator, char openQuote, char closeQuote, bool* found)
{
    const int length = GetLength();
    if (found)
        *found = false;
    if (m_tokenPosition >= length)
        return PZString();
    const int start = m_tokenPosition;
    bool quoted = false;
    int end = start;
    for (; end < length; ++end)
    {
        const char c = m_buffer[end];
        if (quoted)
            quoted = c != closeQuote;
        else if (c == separator)
            break;
        else if (c == openQuote)
            quoted = true;
    }
    PZString token;
    token.Assign(m_buffer + start, end - start);
    if (end < length)
    {
        m_tokenPosition = end + 1;
        if (found)
            *found = true;
    }
    else
        m_tokenPosition = length;
    return token;
}

PZString PZString::GetFirstQuotedToken(char separator, char openQuote, char closeQuote, bool* found)
{
    m_tokenPosition = 0;
    return NextQuotedToken(separator, openQuote, closeQuote, found);
}

PZString PZString::GetNextQuotedToken(char separator, char openQuote, char closeQuote, bool* found)
{
    return NextQuotedToken(separator, openQuote, closeQuote, found);
}

int PZString::GetNumQuotedTokens(char separator, char openQuote, char closeQuote) const
{
    const int length = GetLength();
    if (length == 0)
        return 1;
    int count = 1;
    bool quoted = false;
    bool afterSeparator = false;     // the previous character was a separator outside quotes
    bool counted = false;            // a separator was counted
    bool contentAfter = false;       // content follows the last counted separator
    for (int i = 0; i < length; ++i)
    {
        const char c = m_buffer[i];
        if (quoted)
        {
            contentAfter = true;
            quoted = c != closeQuote;
            afterSeparator = false;
            continue;
        }
        if (c == separator)
        {
            if (!afterSeparator)
            {
                ++count;
                counted = true;
                contentAfter = false;
            }
            afterSeparator = true;
            continue;
        }
        afterSeparator = false;
        if (c == openQuote)
        {
            quoted = true;
            contentAfter = true;
        }
        else if (!IsControl(c))
            contentAfter = true;
    }
    if (counted && !contentAfter)
        --count;
    return count;
}

PZString PZString::GetFirstWord()
{
    m_tokenPosition = 0;
    return GetNextWord();
}

PZString PZString::GetNextWord()
{
    const int length = GetLength();
    int first = m_tokenPosition;
    while (first < length && (m_buffer[first] == ' ' || m_buffer[first] == '\t'))
        ++first;
    if (first >= length)
    {
        m_tokenPosition = first > m_tokenPosition ? first : m_tokenPosition;
        return PZString("");
    }
    int end = first + 1;   // the first character is never a separator
    while (end < length && !IsWordSeparator(m_buffer[end]))
        ++end;
    m_tokenPosition = end < length ? end + 1 : length;
    int wordLength = end - first;
    if (IsLineEnd(m_buffer[first + wordLength - 1]))
    {
        --wordLength;
        if (wordLength >= 2 && IsLineEnd(m_buffer[first + wordLength - 1]))
            --wordLength;
    }
    PZString word;
    word.Assign(m_buffer + first, wordLength);
    return word;
}

PZString PZString::GetWord(int index)
{
    PZString word = GetFirstWord();
    for (int i = 0; i < index && !word.IsEmpty(); ++i)
        word = GetNextWord();
    return word;
}

int PZString::GetNumWords() const
{
    const int length = GetLength();
    int count = 0;
    char previous = ' ';
    for (int i = 0; i < length; ++i)
    {
        const char c = m_buffer[i];
        if (IsWordSeparator(previous) && !IsBlankChar(c))
            ++count;
        previous = c;
    }
    return count;
}

int PZString::GetNumLines() const
{
    const int length = GetLength();
    if (length == 0)
        return 0;
    int lines = 1;
    for (int i = 0; i < length; ++i)
        if (m_buffer[i] == '\n')
            ++lines;
    if (m_buffer[length - 1] == '\n')
        --lines;
    return lines;
}

int PZString::GetNumIntWords()
{
    int count = 0;
    for (PZString word = GetFirstWord(); !word.IsEmpty(); word = GetNextWord())
        if (word.IsNumeric(false) && word.Find('.') < 0)
            ++count;
    return count;
}

int PZString::GetNumRealWords()
{
    int count = 0;
    for (PZString word = GetFirstWord(); !word.IsEmpty(); word = GetNextWord())
        if (word.IsNumeric(false) && word.Find('.') >= 0)
            ++count;
    return count;
}

// ---------------------------------------------------------------------------------------------
// Numbers

int PZString::FindFirstNumber() const
{
    const int length = GetLength();
    for (int i = 0; i < length; ++i)
        if (IsDigit(m_buffer[i]))
            return (i > 0 && (m_buffer[i - 1] == '-' || m_buffer[i - 1] == '+')) ? i - 1 : i;
    return -1;
}

float PZString::ScanFloat(int start) const
{
    const int length = GetLength();
    if (start < 0)
        start = 0;
    int digit = start;
    while (digit < length && !IsDigit(m_buffer[digit]))
        ++digit;
    if (digit >= length)
        return PZ_UNDEFINED_FLOAT;
    int first = digit;
    if (digit > start && (m_buffer[digit - 1] == '-' || m_buffer[digit - 1] == '+'))
        first = digit - 1;
    int end = digit;
    while (end < length)
    {
        const char c = m_buffer[end];
        const bool exponentSign =
            (c == '+' || c == '-') && (m_buffer[end - 1] == 'E' || m_buffer[end - 1] == 'e');
        if (!IsDigit(c) && c != '.' && c != 'E' && c != 'e' && !exponentSign)
            break;
        ++end;
    }
    return Mid(first, end - first).ToFloat(PZ_UNDEFINED_FLOAT);
}

bool PZString::IsNumeric(bool allowD) const
{
    const int length = GetLength();
    if (length == 0)
        return false;
    bool seen = false;
    bool gap = false;
    for (int i = 0; i < length; ++i)
    {
        const char c = m_buffer[i];
        if (IsSpace(c))
        {
            gap = seen;
            continue;
        }
        const bool allowed = IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'E' ||
                             c == 'e' || (allowD && (c == 'D' || c == 'd'));
        if (!allowed || gap)
            return false;
        seen = true;
    }
    return true;
}

int PZString::ToInt(int defaultValue) const
{
    if (IsEmpty())
        return defaultValue;
    // As a " %d " scan, but an out-of-range value saturates instead of being undefined.
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(m_buffer, &end, 10);
    if (end == m_buffer)
        return defaultValue;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

PZint64 PZString::ToInt64(PZint64 defaultValue) const
{
    if (IsEmpty())
        return defaultValue;
    char* end = nullptr;
    const long long value = std::strtoll(m_buffer, &end, 10);
    if (end == m_buffer)
        return defaultValue;
    return static_cast<PZint64>(value);
}

namespace {

bool OnlySpaceFrom(const char* text)
{
    for (; *text; ++text)
        if (!IsSpace(*text))
            return false;
    return true;
}

}  // namespace

float PZString::ToFloat(float defaultValue) const
{
    if (IsEmpty())
        return defaultValue;
    // strtof rather than a cast of strtod: a value beyond the float range becomes infinity
    // instead of an undefined conversion.
    char* end = nullptr;
    PZCNumberScope cNumbers;
    const float value = std::strtof(m_buffer, &end);
    return OnlySpaceFrom(end) ? value : defaultValue;
}

double PZString::ToDouble(double defaultValue) const
{
    if (IsEmpty())
        return defaultValue;
    char* end = nullptr;
    PZCNumberScope cNumbers;
    const double value = std::strtod(m_buffer, &end);
    return OnlySpaceFrom(end) ? value : defaultValue;
}

int PZString::ToBool(int defaultValue) const
{
    if (IsBlank())
        return -1;
    const char first = m_buffer[0];
    if (std::strchr("0FNfn", first))
        return 0;
    if (std::strchr("1TYty", first))
        return 1;
    return defaultValue;
}

bool PZString::IncrementTrailingNumber(int add)
{
    const int length = GetLength();
    int digits = length;
    while (digits > 0 && IsDigit(m_buffer[digits - 1]))
        --digits;
    if (digits == length || digits == 0)
        return false;
    // The old number's leading zeros stay; the last digit is never one of them.
    int number = digits;
    while (number < length - 1 && m_buffer[number] == '0')
        ++number;
    if (length - number > 18)
        return false;   // beyond 64 bits: left unchanged rather than wrapped
    long long value = 0;
    for (int i = number; i < length; ++i)
        value = value * 10 + (m_buffer[i] - '0');
    const PrintedText text("%lld", value + add);
    if (!text.Text())
        return false;
    PZString result;
    result.Assign(m_buffer, number);
    if (!result.AppendText(text.Text(), text.Length()))
        return false;
    SetText(~result, result.GetLength());
    return true;
}
