#include "API/files/PZOParamParser.h"

#include "API/core/PZOCNumberScope.h"
#include "API/core/PZOStringArray.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

const char kMissing[] = "Required paramter missing";
const char kNotANumber[] = "Numerical parameter expected. \"%s\" is not a number.";

bool OnlySpace(const char* text)
{
    for (; *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

// The text as one float or double in the "C" locale. A text that passes the character test but
// is no single number ("1-2", "+-", "1e") is refused rather than read as 0.
bool ParseWhole(const PZString& text, float& value)
{
    char* end = nullptr;
    value = strtof_l(~text, &end, PZCLocale());
    return end != ~text && OnlySpace(end);
}

bool ParseWhole(const PZString& text, double& value)
{
    char* end = nullptr;
    value = strtod_l(~text, &end, PZCLocale());
    return end != ~text && OnlySpace(end);
}

// The text as an integer: it must be one number as a whole, of which the integer part counts
// ("1.5" is 1, "1e3" is 1000); beyond the int range it saturates.
bool ParseWholeInt(const PZString& text, int& value)
{
    double number = 0;
    if (!text.IsNumeric() || !ParseWhole(text, number))
        return false;
    number = std::trunc(number);
    value = number >= double(INT_MAX) ? INT_MAX
            : number <= double(INT_MIN) ? INT_MIN
                                        : static_cast<int>(number);
    return true;
}

struct TristateWord
{
    const char* text;
    PZbyte value;
};
constexpr TristateWord kTristateWords[] = {
    {"1", 1}, {"on", 1}, {"true", 1}, {"0", 0}, {"off", 0}, {"false", 0}, {"*", -1},
};

} // namespace

PZParamParser::PZParamParser() = default;

PZParamParser::PZParamParser(const char* text) : PZString(text) {}

PZParamParser::PZParamParser(const PZString& text) : PZString(text) {}

PZParamParser::PZParamParser(const PZParamParser& other)
    : PZString(static_cast<const PZString&>(other)), PZErrorBase()
{
}

PZParamParser::~PZParamParser() = default;

PZParamParser& PZParamParser::operator=(const char* text)
{
    Assign(text);
    return *this;
}

PZParamParser& PZParamParser::operator=(const PZString& text)
{
    if (&text != static_cast<const PZString*>(this))
        Assign(text.IsNull() ? nullptr : ~text);
    return *this;
}

PZParamParser& PZParamParser::operator=(const PZParamParser& other)
{
    return *this = static_cast<const PZString&>(other);
}

bool PZParamParser::HasParams() const { return !IsBlank(); }

void PZParamParser::Restart()
{
    SetTokenPosition(0);
    m_iParamNumber = 0;
}

bool PZParamParser::SetParseError(const PZString& location, int code, const char* format, ...)
{
    if (!m_bReportErrors)
        return false;
    PZString message = PZString::FromFormat("Error parsing parameter number %d.", m_iParamNumber);
    va_list args;
    va_start(args, format);
    const PZString detail = PZString::FromFormatV(format, args);
    va_end(args);
    if (!detail.IsBlank())
    {
        message += '\n';
        message += detail;
    }
    // Stored as it stands: the composed text is never used as a format again.
    return SetError(location, code, message);
}

bool PZParamParser::FetchNextParamAsString(PZString& value, bool required, bool quoted,
                                           bool* isLast)
{
    bool found = false;
    PZString token = quoted ? GetNextQuotedToken(m_cSeparator, '"', '"', &found)
                            : GetNextToken(m_cSeparator, &found);
    if (isLast)
        *isLast = !found;
    token.Trim();
    if (!token.IsBlank())
    {
        value = token;
        return true;
    }
    if (required)
        return SetParseError(PZ_LOCATION, PZ_ERROR_MISSING_PARAMETERS, kMissing);
    return false;
}

// --- text ------------------------------------------------------------------------------------

bool PZParamParser::GetNextParam(PZString& value, bool required, int kind, bool* wasQuoted)
{
    if (HasError())
        return false;
    ++m_iParamNumber;
    if (wasQuoted)
        *wasQuoted = false;
    PZString text;
    if (kind == PZ_PARAM_TEXT_REMAINDER)
    {
        text = GetRemainder();
        if (text.IsBlank())
        {
            if (required)
                return SetParseError(PZ_LOCATION, PZ_ERROR_MISSING_PARAMETERS, kMissing);
            return false;
        }
    }
    else if (!FetchNextParamAsString(text, required,
                                     kind == PZ_PARAM_TEXT_QUOTED ? true : m_bUseQuotes))
        return false;
    if (m_bStripQuotes && text.StripEnclosing('"', false) && wasQuoted)
        *wasQuoted = true;
    value = text;
    return true;
}

// --- numbers ---------------------------------------------------------------------------------

bool PZParamParser::GetNextParam(int& value, int mode, int min, int max)
{
    if (HasError())
        return false;
    ++m_iParamNumber;
    const int position = GetTokenPosition();
    PZString text;
    if (!FetchNextParamAsString(text, mode == PZ_PARAM_REQUIRED, false))
        return false;
    int number = 0;
    if (!ParseWholeInt(text, number))
    {
        if (mode == PZ_PARAM_TENTATIVE)
        {
            SetTokenPosition(position);
            --m_iParamNumber;
            return false;
        }
        return SetParseError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, kNotANumber, ~text);
    }
    if (min != INT_MAX && (number < min || number > max))
        return SetParseError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS,
                             "Parameter out of range. Value: %d. Legal range: %d - %d", number,
                             min, max);
    value = number;
    return true;
}

// The float and double forms differ only in type and in the "no range" limit. `function` is the
// caller's __PRETTY_FUNCTION__, so a recorded error names GetNextParam rather than this helper.
template <typename Real>
bool PZParamParser::GetNextReal(Real& value, int mode, Real min, Real max, Real undefinedLimit,
                                const char* function)
{
    if (HasError())
        return false;
    ++m_iParamNumber;
    const int position = GetTokenPosition();
    PZString text;
    if (!FetchNextParamAsString(text, mode == PZ_PARAM_REQUIRED, false))
        return false;
    Real number = 0;
    if (!text.IsNumeric() || !ParseWhole(text, number))
    {
        if (mode == PZ_PARAM_TENTATIVE)
        {
            SetTokenPosition(position);
            --m_iParamNumber;
            return false;
        }
        return SetParseError(PZMakeLocation(__FILE_NAME__, function, __LINE__),
                             PZ_ERROR_ILLEGAL_PARAMETERS, kNotANumber, ~text);
    }
    if (!(min > undefinedLimit) && !(number >= min && number <= max))
        return SetParseError(PZMakeLocation(__FILE_NAME__, function, __LINE__),
                             PZ_ERROR_ILLEGAL_PARAMETERS,
                             "Parameter out of range. Value: %g. Legal range: %g - %g",
                             static_cast<double>(number), static_cast<double>(min),
                             static_cast<double>(max));
    value = number;
    return true;
}

bool PZParamParser::GetNextParam(float& value, int mode, float min, float max)
{
    return GetNextReal(value, mode, min, max, PZ_UNDEFINED_FLOAT_LIMIT, __PRETTY_FUNCTION__);
}

bool PZParamParser::GetNextParam(double& value, int mode, double min, double max)
{
    return GetNextReal(value, mode, min, max, PZ_UNDEFINED_DOUBLE_LIMIT, __PRETTY_FUNCTION__);
}

// --- vectors and colours -----------------------------------------------------------------------

PZString PZParamParser::GetNextWords(int n)
{
    PZString joined("");
    for (int i = 0; i < n; ++i)
    {
        joined += GetNextWord();
        joined += ' ';
    }
    return joined;
}

PZParamParser::Words PZParamParser::CollectWords(int n, bool required, PZString words[])
{
    PZString text;
    if (m_cSeparator == ' ')
        text = GetNextWords(n);
    else if (!FetchNextParamAsString(text, required, false))
        return Words::Failed;
    for (int i = 0; i < n; ++i)
        words[i] = i == 0 ? text.GetFirstWord() : text.GetNextWord();
    for (int i = 0; i < n; ++i)
        if (words[i].IsBlank())
        {
            if (required)
            {
                SetParseError(PZ_LOCATION, PZ_ERROR_MISSING_PARAMETERS, kMissing);
                return Words::Failed;
            }
            return Words::Absent;
        }
    return Words::Got;
}

bool PZParamParser::ReadFloats(float* values, int n, bool required, float min, float max)
{
    PZString words[4];
    const Words got = CollectWords(n, required, words);
    if (got != Words::Got)
        return got == Words::Absent;
    float read[4] = {};
    for (int i = 0; i < n; ++i)
        if (!words[i].IsNumeric() || !ParseWhole(words[i], read[i]))
        {
            if (n == 3)
                return SetParseError(
                    PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS,
                    "Numerical vector parameter expected. \"<%s %s %s>\" is not a numerical vector.",
                    ~words[0], ~words[1], ~words[2]);
            return SetParseError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS,
                                 "Numerical vector parameter expected. \"<%s %s %s %s>\" is not a "
                                 "numerical 4D vector.",
                                 ~words[0], ~words[1], ~words[2], ~words[3]);
        }
    if (!(min > PZ_UNDEFINED_FLOAT_LIMIT))
        for (int i = 0; i < n; ++i)
            if (!(read[i] >= min && read[i] <= max))
            {
                if (n == 3)
                    return SetParseError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS,
                                         "Parameter out of range. Value: <%g %g %g>. Legal range: "
                                         "%g - %g",
                                         double(read[0]), double(read[1]), double(read[2]),
                                         double(min), double(max));
                return SetParseError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS,
                                     "Parameter out of range. Value: <%g %g %g %g>. Legal range: "
                                     "%g - %g",
                                     double(read[0]), double(read[1]), double(read[2]),
                                     double(read[3]), double(min), double(max));
            }
    for (int i = 0; i < n; ++i)
        values[i] = read[i];
    return true;
}

bool PZParamParser::GetNextParam(PZVector& value, bool required, float min, float max)
{
    if (HasError())
        return false;
    ++m_iParamNumber;
    float read[3] = {value.x, value.y, value.z};
    if (!ReadFloats(read, 3, required, min, max))
        return false;
    value.Set(read[0], read[1], read[2]);
    return true;
}

bool PZParamParser::GetNextParam(float value[4], bool required, float min, float max)
{
    if (HasError())
        return false;
    ++m_iParamNumber;
    return ReadFloats(value, 4, required, min, max);
}

bool PZParamParser::GetNextParam(PZColorByte& value, bool required)
{
    if (HasError())
        return false;
    ++m_iParamNumber;
    PZString words[3];
    const Words got = CollectWords(3, required, words);
    if (got != Words::Got)
        return got == Words::Absent;
    int c[3];
    for (int i = 0; i < 3; ++i)
        if (!ParseWholeInt(words[i], c[i]))
            return SetParseError(
                PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS,
                "Numerical color parameter expected. \"<%s %s %s>\" is not a numerical color.",
                ~words[0], ~words[1], ~words[2]);
    for (int i = 0; i < 3; ++i)
        if (c[i] < 0 || c[i] > 255)
            return SetParseError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS,
                                 "Parameter out of range. Value: <%d %d %d>. Legal range: 0 - 255",
                                 c[0], c[1], c[2]);
    value = PZColorByte(static_cast<PZubyte>(c[0]), static_cast<PZubyte>(c[1]),
                        static_cast<PZubyte>(c[2]));
    return true;
}

bool PZParamParser::GetNextParam(PZColor& value, int mode)
{
    if (HasError())
        return false;
    ++m_iParamNumber;
    PZString words[3];
    const Words got = CollectWords(3, mode == PZ_PARAM_REQUIRED, words);
    if (got != Words::Got)
        return got == Words::Absent;
    float c[3];
    for (int i = 0; i < 3; ++i)
        if (!words[i].IsNumeric() || !ParseWhole(words[i], c[i]))
            return SetParseError(
                PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS,
                "Numerical color parameter expected. \"<%s %s %s>\" is not a numerical color.",
                ~words[0], ~words[1], ~words[2]);
    const PZColor color(c[0], c[1], c[2]);
    if (!color.IsValid())
        return SetParseError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS,
                             "Parameter out of range. Value: <%g %g %g>. Legal range: 0 - 1",
                             double(c[0]), double(c[1]), double(c[2]));
    value = color;
    return true;
}

// --- tristate ----------------------------------------------------------------------------------

bool PZParamParser::GetNextParam(PZbyte& value, bool required)
{
    if (HasError())
        return false;
    ++m_iParamNumber;
    PZString text;
    if (!FetchNextParamAsString(text, required, false))
        return false;
    text.MakeLower();
    for (const TristateWord& word : kTristateWords)
        if (text == word.text)
        {
            value = word.value;
            return true;
        }
    return SetParseError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS,
                         "Illegal parameter specified for tristate variable");
}

// --- arrays ----------------------------------------------------------------------------------

int PZParamParser::GetRemainingParams(PZStringArray& params)
{
    params.Free();
    // Room for every parameter up front: a string array grows by at most 1024 strings at a
    // time, which would make a long line quadratic. There is at most one more parameter than
    // separators.
    const char* text = ~*this;
    const int length = GetLength();
    long long separators = 0;
    for (int i = GetTokenPosition(); i < length; ++i)
        separators += text[i] == m_cSeparator;
    if (separators + 1 <= INT_MAX && !params.Resize(static_cast<int>(separators + 1)))
    {
        PZ_ALLOC_ERROR();
        return 0;
    }
    for (;;)
    {
        ++m_iParamNumber;
        bool isLast = false;
        PZString text;
        const bool got = FetchNextParamAsString(text, false, m_bUseQuotes, &isLast);
        if (!got && isLast)
            break;
        if (!got)
            text = "";   // an empty parameter between two separators is kept
        if (m_bStripQuotes)
            text.RemoveChar('"');
        if (!params.SetGrow(params.GetCount(), text))
        {
            PZ_ALLOC_ERROR();
            break;
        }
    }
    return params.GetCount();
}

int PZParamParser::GetAllParams(PZStringArray& params)
{
    Restart();
    return GetRemainingParams(params);
}

// --- first-parameter forms ---------------------------------------------------------------------

bool PZParamParser::GetFirstParam(PZString& value, bool required, int kind, bool* wasQuoted)
{
    Restart();
    return GetNextParam(value, required, kind, wasQuoted);
}

bool PZParamParser::GetFirstParam(int& value, int mode, int min, int max)
{
    Restart();
    return GetNextParam(value, mode, min, max);
}

bool PZParamParser::GetFirstParam(float& value, int mode, float min, float max)
{
    Restart();
    return GetNextParam(value, mode, min, max);
}

bool PZParamParser::GetFirstParam(double& value, int mode, double min, double max)
{
    Restart();
    return GetNextParam(value, mode, min, max);
}

bool PZParamParser::GetFirstParam(PZVector& value, bool required, float min, float max)
{
    Restart();
    return GetNextParam(value, required, min, max);
}

bool PZParamParser::GetFirstParam(float value[4], bool required, float min, float max)
{
    Restart();
    return GetNextParam(value, required, min, max);
}

bool PZParamParser::GetFirstParam(PZColorByte& value, bool required)
{
    Restart();
    return GetNextParam(value, required);
}

bool PZParamParser::GetFirstParam(PZColor& value, int mode)
{
    Restart();
    return GetNextParam(value, mode);
}

bool PZParamParser::GetFirstParam(PZbyte& value, bool required)
{
    Restart();
    return GetNextParam(value, required);
}
