#include "API/core/PZOUtils.h"
#include "API/core/PZOCNumberScope.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZOSort.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{

int g_intListRangeLimit = 10'000'000;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads a text the way the scan formats of the parsing functions do: white space where the
// format has a blank, a number per conversion, a literal comma.
class Scanner
{
public:
    explicit Scanner(const char* text) : m_p(text) {}

    void SkipSpace()
    {
        while (IsSpace(*m_p))
            ++m_p;
    }
    bool Comma()
    {
        SkipSpace();
        if (*m_p != ',')
            return false;
        ++m_p;
        return true;
    }
    bool Read(float& value)
    {
        SkipSpace();
        char* end = nullptr;
        const float v = strtof_l(m_p, &end, PZCLocale());
        return Take(end, value, v);
    }
    bool Read(double& value)
    {
        SkipSpace();
        char* end = nullptr;
        const double v = strtod_l(m_p, &end, PZCLocale());
        return Take(end, value, v);
    }
    // Out-of-range integers are refused rather than wrapped or saturated.
    bool Read(int& value)
    {
        SkipSpace();
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(m_p, &end, 10);
        if (end == m_p || errno == ERANGE || v > INT_MAX || v < INT_MIN)
            return false;
        m_p = end;
        value = int(v);
        return true;
    }

private:
    template <class T>
    bool Take(char* end, T& value, T v)
    {
        if (end == m_p)
            return false;
        m_p = end;
        value = v;
        return true;
    }

    const char* m_p;
};

template <class T>
bool ParseOne(const PZString& text, T& value)
{
    if (text.IsBlank())
        return false;
    Scanner scanner(~text);
    return scanner.Read(value);
}

// Three values; a failed scan may leave the values read before the failure in the output.
template <class T>
bool ParseThree(const PZString& text, T values[3], bool commas)
{
    if (text.IsBlank())
        return false;
    Scanner scanner(~text);
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0 && commas && !scanner.Comma())
            return false;
        if (!scanner.Read(values[i]))
            return false;
    }
    return true;
}

// ---- UTF-8 and UTF-16 ----

constexpr char32_t kReplacement = 0xFFFD;

// The code point at p (of n bytes left), or -1 for a byte that starts no valid sequence;
// length receives the bytes used (1 for an invalid byte).
long DecodeUTF8(const unsigned char* p, size_t n, int& length)
{
    length = 1;
    const unsigned c = p[0];
    if (c < 0x80)
        return long(c);
    int extra;
    unsigned cp;
    unsigned minimum;
    if ((c & 0xE0) == 0xC0)
        extra = 1, cp = c & 0x1F, minimum = 0x80;
    else if ((c & 0xF0) == 0xE0)
        extra = 2, cp = c & 0x0F, minimum = 0x800;
    else if ((c & 0xF8) == 0xF0)
        extra = 3, cp = c & 0x07, minimum = 0x10000;
    else
        return -1;
    if (size_t(extra) >= n)
        return -1;
    for (int k = 1; k <= extra; ++k)
    {
        if ((p[k] & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    length = extra + 1;
    return long(cp);
}

int EncodeUTF8(char32_t cp, char* out)
{
    if (cp < 0x80)
    {
        out[0] = char(cp);
        return 1;
    }
    if (cp < 0x800)
    {
        out[0] = char(0xC0 | (cp >> 6));
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000)
    {
        out[0] = char(0xE0 | (cp >> 12));
        out[1] = char(0x80 | ((cp >> 6) & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (cp >> 18));
    out[1] = char(0x80 | ((cp >> 12) & 0x3F));
    out[2] = char(0x80 | ((cp >> 6) & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

bool AllPrintable7Bit(const char* text, int length)
{
    for (int i = 0; i < length; ++i)
        if (text[i] < 32 || text[i] > 126)
            return false;
    return true;
}

// The longest text a string holds; a conversion whose result would be longer is refused.
constexpr size_t kMaxTextBytes = INT_MAX - 1;

// The bytes as valid UTF-8 (invalid bytes become U+FFFD), each piece handed to put(piece,
// length). Returns false as soon as the result would pass kMaxTextBytes.
template <typename Put>
bool WalkCleanUTF8(const char* bytes, size_t n, Put put)
{
    static const char replacement[] = "\xEF\xBF\xBD";
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t written = 0;
    for (size_t i = 0; i < n;)
    {
        int used = 1;
        const bool valid = DecodeUTF8(p + i, n - i, used) >= 0;
        const size_t length = valid ? size_t(used) : 3;
        if (written + length > kMaxTextBytes)
            return false;
        put(valid ? bytes + i : replacement, length);
        written += length;
        i += size_t(used);
    }
    return true;
}

// The bytes as valid UTF-8 in a new buffer of exactly the needed size (and a terminating zero);
// null when memory runs out or the result would not fit a string.
char* NewCleanUTF8(const char* bytes, size_t n, size_t& written)
{
    written = 0;
    if (!WalkCleanUTF8(bytes, n, [&](const char*, size_t length) { written += length; }))
        return nullptr;
    char* out = new (std::nothrow) char[written + 1];
    if (!out)
        return nullptr;
    size_t at = 0;
    WalkCleanUTF8(bytes, n, [&](const char* piece, size_t length) {
        std::memcpy(out + at, piece, length);
        at += length;
    });
    out[written] = '\0';
    return out;
}

} // namespace

// ---------------------------------------------------------------- parsing

bool PZParseFloat(const PZString& text, float& value)
{
    return ParseOne(text, value);
}

bool PZParseDouble(const PZString& text, double& value)
{
    return ParseOne(text, value);
}

bool PZParseInt(const PZString& text, int& value)
{
    return ParseOne(text, value);
}

bool PZParseVector(const PZString& text, float values[3], bool commas)
{
    return ParseThree(text, values, commas);
}

bool PZParseVector(const PZString& text, double values[3], bool commas)
{
    return ParseThree(text, values, commas);
}

bool PZParseColorBytes(const PZString& text, PZubyte rgb[3], bool commas, bool allowClamp)
{
    int values[3];
    if (!ParseThree(text, values, commas))
        return false;
    bool clamped = false;
    for (int& v : values)
    {
        if (v < 0 || v > 255)
        {
            v = v < 0 ? 0 : 255;
            clamped = true;
        }
    }
    if (clamped && !allowClamp)
        return false;
    for (int i = 0; i < 3; ++i)
        rgb[i] = PZubyte(values[i]);
    return true;
}

void PZSetIntListRangeLimit(int limit)
{
    g_intListRangeLimit = limit > 0 ? limit : 1;
}

int PZGetIntListRangeLimit()
{
    return g_intListRangeLimit;
}

namespace
{

bool ListError(PZString* error, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool ListError(PZString* error, const char* format, ...)
{
    if (error)
    {
        va_list args;
        va_start(args, format);
        error->FormatV(format, args);
        va_end(args);
    }
    return false;
}

// Keeps the first occurrence of every value, in order.
int KeepFirstOccurrences(int* values, int count)
{
    if (count <= 1)
        return count;
    int* order = static_cast<int*>(PZMalloc(size_t(count) * sizeof(int)));
    PZubyte* keep = static_cast<PZubyte*>(PZCalloc(size_t(count), 1));
    if (!order || !keep)
    {
        PZFree(order);
        PZFree(keep);
        return -1;
    }
    PZSortIndices(values, order, count);
    for (int i = 0; i < count;)
    {
        int j = i, first = order[i];
        while (j < count && values[order[j]] == values[order[i]])
        {
            if (order[j] < first)
                first = order[j];
            ++j;
        }
        keep[first] = 1;
        i = j;
    }
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (keep[i])
            values[n++] = values[i];
    PZFree(order);
    PZFree(keep);
    return n;
}

} // namespace

bool PZParseIntList(const PZString& text, PZIntArray& result, PZString* error)
{
    if (text.IsBlank())
        return ListError(error, "The list is empty");
    const long long limit = g_intListRangeLimit;
    PZString work(text);
    PZIntArray collected;
    PZString item = work.GetFirstToken(',');
    if (item.IsBlank())
        return ListError(error, "The list starts with an empty item");
    for (int number = 1; !item.IsBlank(); item = work.GetNextToken(','), ++number)
    {
        const int dash = item.Find('-');
        int first = 0, last = 0;
        if (!PZParseInt(dash >= 0 ? item.Left(dash) : item, first))
            return ListError(error, "Item %d \"%s\" is not an integer or a range a-b", number, ~item);
        if (dash >= 0 && !PZParseInt(item.Mid(dash + 1), last))
            return ListError(error, "Item %d \"%s\" is not an integer or a range a-b", number, ~item);
        if (dash < 0)
            last = first;
        const long long values = last >= first ? (long long)last - first + 1 : 0;
        if (values > limit)
            return ListError(error, "Item %d \"%s\" is a range of %lld values, more than the limit of %lld",
                             number, ~item, values, limit);
        if (collected.GetCount() + values > limit)
            return ListError(error, "The list holds more than the limit of %lld values (at item %d \"%s\")",
                             limit, number, ~item);
        // In 64 bits: with the limit raised to the int range, count and step can pass it.
        const long long needed = collected.GetCount() + values;
        const long long room = std::min<long long>(needed + collected.GetGrowStep(), INT_MAX);
        if (values > 0 && collected.GetCapacity() < needed && !collected.Resize(int(room)))
            return ListError(error, "Not enough memory for the list");
        for (long long v = first; v <= last; ++v)
            if (!collected.AddGrow(int(v)))
                return ListError(error, "Not enough memory for the list");
    }
    const int n = KeepFirstOccurrences(collected.GetData(), collected.GetCount());
    if (n < 0)
        return ListError(error, "Not enough memory for the list");
    collected.SetCount(n);
    result = std::move(collected);
    return true;
}

// ---------------------------------------------------------------- numbers

float PZNiceNumber(float x)
{
    if (x < 1e-30f)
        return 0.0f;
    const float e = std::pow(10.0f, std::floor(std::log10(x)));
    const float f = x / e;
    if (f <= 1.0f)
        return e;
    if (f <= 2.0f)
        return 2.0f * e;
    if (f <= 5.0f)
        return 5.0f * e;
    return 10.0f * e;
}

int PZNumDigits(unsigned int n)
{
    int digits = 0;
    for (; n > 0; n /= 10)
        ++digits;
    return digits;
}

// ---------------------------------------------------------------- identifiers and indices

bool PZMakeZeroBased(int* values, int count)
{
    if (!values || count < 0)
        return false;
    for (int i = 0; i < count; ++i)
        --values[i];
    return true;
}

bool PZGetSortedIndices(const int* values, int* order, int count)
{
    if (!values || !order || count < 1)
        return false;
    if (PZIsSorted(values, count))
        PZFillIdentity(order, count);
    else
        PZSortIndices(values, order, count);
    return true;
}

bool PZConvertIDsToIndices(const int* ids, const int* order, int count, int* values, int numValues)
{
    if (!ids || !order || !values || count <= 0 || numValues <= 0)
        return false;
    for (int i = 0; i < numValues; ++i)
    {
        const int position = PZBinarySearchIndexed(ids, order, values[i], 0, count - 1);
        if (position < 0)
            return PZDebugError("PZConvertIDsToIndices()", __FILE_NAME__, __LINE__,
                                "Refers to node with user defined ID = %d. No such ID exists.", values[i]);
        values[i] = order[position];
    }
    return true;
}

bool PZBoolEqual(bool a, bool b)
{
    return a == b;
}

// ---------------------------------------------------------------- hashing

PZuint PZHashBytes(const char* data, int length)
{
    PZuint hash = 0;
    PZuint a = 63689;
    for (int i = 0; data && i < length; ++i)
    {
        hash = hash * a + PZuint(int(static_cast<signed char>(data[i])));
        a *= 378551u;
    }
    return hash;
}

PZuint PZHashString(const PZString& text)
{
    return PZHashBytes(~text, text.GetLength());
}

namespace
{
uint64_t MixWord(uint64_t lane, uint64_t word)
{
    lane ^= word * UINT64_C(0x9E3779B97F4A7C15);
    lane = (lane << 31) | (lane >> 33);
    return lane * UINT64_C(0xC2B2AE3D27D4EB4F);
}
} // namespace

uint64_t PZFingerprintBytes(const void* data, size_t length, uint64_t seed)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Four independent lanes keep the multiplier busy; the length is mixed in so that blocks
    // that differ only by trailing zero bytes differ.
    uint64_t lanes[4] = {seed ^ length, seed + UINT64_C(0x632BE59BD9B4E019), ~seed, seed * 3 + 1};
    size_t i = 0;
    for (; data && i + 32 <= length; i += 32)
        for (int l = 0; l < 4; ++l)
        {
            uint64_t word;
            std::memcpy(&word, bytes + i + 8 * l, 8);
            lanes[l] = MixWord(lanes[l], word);
        }
    for (int l = 0; data && i < length; ++l)
    {
        uint64_t word = 0;
        const size_t take = std::min<size_t>(8, length - i);
        std::memcpy(&word, bytes + i, take);
        lanes[l & 3] = MixWord(lanes[l & 3], word);
        i += take;
    }
    uint64_t h = lanes[0];
    for (int l = 1; l < 4; ++l)
        h = MixWord(h, lanes[l]);
    h ^= h >> 29;
    return h * UINT64_C(0xBF58476D1CE4E5B9) ^ (h >> 32);
}

// ---------------------------------------------------------------- text conversion

char* PZStringToUTF8(const PZString& text, int& size)
{
    size = -1;
    const size_t length = size_t(text.GetLength());
    size_t written = 0;
    char* buffer = nullptr;
    if (AllPrintable7Bit(~text, int(length)))
    {
        buffer = new (std::nothrow) char[length + 1];
        if (buffer)
        {
            std::memcpy(buffer, ~text, length);
            buffer[length] = '\0';
            written = length;
        }
    }
    else
        buffer = NewCleanUTF8(~text, length, written);
    if (buffer)
        size = int(written + 1);
    return buffer;
}

PZString PZStringFromUTF8(const char* bytes, int length)
{
    if (!bytes || length <= 0)
        return PZString("");
    const size_t n = strnlen(bytes, size_t(length));
    if (AllPrintable7Bit(bytes, int(n)))
    {
        PZString result;
        result.Assign(bytes, int(n));
        return result;
    }
    size_t written = 0;
    char* clean = NewCleanUTF8(bytes, n, written);
    if (!clean)
        return PZString("");
    PZString result;
    result.Assign(clean, int(written));
    delete[] clean;
    return result;
}

char* PZStringToUTF16(const PZString& text, int& byteCount)
{
    byteCount = -1;
    const int length = text.GetLength();
    if (length == 0)
        return nullptr;
    // At most one unit per byte: a sequence of k bytes gives at most k / 2 + 1 units.
    unsigned char* out = new (std::nothrow) unsigned char[size_t(length) * 2];
    if (!out)
        return nullptr;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(~text);
    size_t units = 0;
    auto put = [&](unsigned unit) {
        out[2 * units] = static_cast<unsigned char>(unit & 0xFF);
        out[2 * units + 1] = static_cast<unsigned char>(unit >> 8);
        ++units;
    };
    for (int i = 0; i < length;)
    {
        int used = 1;
        long cp = DecodeUTF8(p + i, size_t(length - i), used);
        if (cp < 0)
            cp = kReplacement;
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            put(0xD800 | unsigned(cp >> 10));
            put(0xDC00 | unsigned(cp & 0x3FF));
        }
        else
        {
            put(unsigned(cp));
        }
        i += used;
    }
    byteCount = int(units * 2);
    return reinterpret_cast<char*>(out);
}

namespace {

// The code points of count little-endian UTF-16 units, handed to put(code point) until a zero
// unit; an unpaired surrogate becomes U+FFFD.
template <typename Put>
void WalkUTF16(const unsigned char* p, size_t count, Put put)
{
    auto unitAt = [&](size_t k) { return unsigned(p[2 * k]) | (unsigned(p[2 * k + 1]) << 8); };
    for (size_t k = 0; k < count; ++k)
    {
        const unsigned u = unitAt(k);
        if (u == 0)
            break;
        char32_t cp = u;
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < count && unitAt(k + 1) >= 0xDC00 &&
            unitAt(k + 1) <= 0xDFFF)
        {
            cp = 0x10000 + ((u - 0xD800) << 10) + (unitAt(k + 1) - 0xDC00);
            ++k;
        }
        else if (u >= 0xD800 && u <= 0xDFFF)
        {
            cp = kReplacement;
        }
        if (!put(cp))
            break;
    }
}

} // namespace

PZString PZStringFromUTF16(const char* units, int count)
{
    if (!units || count <= 0)
        return PZString("");
    const unsigned char* p = reinterpret_cast<const unsigned char*>(units);
    size_t needed = 0;
    bool fits = true;
    WalkUTF16(p, size_t(count), [&](char32_t cp) {
        char ignored[4];
        needed += size_t(EncodeUTF8(cp, ignored));
        fits = needed <= kMaxTextBytes;
        return fits;
    });
    if (!fits)
        return PZString("");
    char* out = new (std::nothrow) char[needed + 1];
    if (!out)
        return PZString("");
    size_t written = 0;
    WalkUTF16(p, size_t(count), [&](char32_t cp) {
        written += size_t(EncodeUTF8(cp, out + written));
        return true;
    });
    PZString result;
    result.Assign(out, int(written));
    delete[] out;
    return result;
}

bool PZIsBigEndian()
{
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

// ---------------------------------------------------------------- C-string helpers

char* PZConcatBounded(char* buffer, const char* first, const char* second, int size, bool replace)
{
    if (!buffer)
        return nullptr;
    if (size <= 0)
        return buffer;
    const size_t room = size_t(size) - 1;
    size_t length = replace ? 0 : strnlen(buffer, room);
    for (const char* part : {first, second})
    {
        if (!part || length >= room)
            continue;
        const size_t n = strnlen(part, room - length);
        std::memmove(buffer + length, part, n);   // part may lie inside the buffer
        length += n;
    }
    buffer[length] = '\0';
    buffer[room] = '\0';
    return buffer;
}

int PZCutAtNewlines(char* text)
{
    if (!text)
        return 0;
    const int length = int(std::strlen(text));
    for (int i = 0; i < length; ++i)
        if (text[i] == '\n')
            text[i] = '\0';
    return length;
}

bool PZIsValueFormat(const char* format)
{
    if (!format)
        return false;
    int conversions = 0;
    for (const char* p = format; *p; ++p)
    {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.')
        {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        if (!*p || !std::strchr("eEfFgGaA", *p))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

PZString PZCheckedValueFormat(const PZString& format)
{
    return PZIsValueFormat(~format) ? format : PZString("%g");
}
