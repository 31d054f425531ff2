// Typed parameters read one after the other out of one line of text.
//
// A PZParamParser is the text itself (a PZString whose token position is the parse position) and
// an error holder that keeps its first error: texts, integers, floats and doubles with optional
// ranges, 3- and 4-component float vectors, byte and float RGB colours and tristate switches
// are taken in order; every failure names the parameter by its number ("Error parsing parameter
// number N.") so one error text serves a whole command line. Once an error is recorded every
// later GetNextParam/GetFirstParam call fails until the caller clears it.
// Numbers are read in the "C" locale. Cost: linear in the length of the text.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOError.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTypes.h"
#include "API/core/PZOVector.h"

#include <cfloat>
#include <climits>

class PZStringArray;

// Modes of the number forms.
constexpr int PZ_PARAM_OPTIONAL = 0;    // absent: false, no error; not a number: error
constexpr int PZ_PARAM_TENTATIVE = 1;   // as optional, but not a number: false, not consumed
constexpr int PZ_PARAM_REQUIRED = 2;    // absent: error

// Kinds of the text form.
constexpr int PZ_PARAM_TEXT_WORD = 0;        // up to the separator (quotes honoured if set)
constexpr int PZ_PARAM_TEXT_QUOTED = 1;      // up to the separator, quotes always honoured
constexpr int PZ_PARAM_TEXT_REMAINDER = 2;   // the rest of the text, not consumed

class PZParamParser : public PZString, public PZErrorBase
{
public:
    PZParamParser();
    PZParamParser(const char* text);
    PZParamParser(const PZString& text);
    PZParamParser(const PZParamParser& other);   // copies the text only
    ~PZParamParser() override;

    // Replace the text only: parse position, parameter number, settings and error stay.
    PZParamParser& operator=(const char* text);
    PZParamParser& operator=(const PZString& text);
    PZParamParser& operator=(const PZParamParser& other);

    bool HasParams() const;   // the whole text is not blank
    void SetSeparator(char separator) { m_cSeparator = separator; }
    void SetUseQuotes(bool useQuotes) { m_bUseQuotes = useQuotes; }
    void SetStripQuotes(bool stripQuotes) { m_bStripQuotes = stripQuotes; }
    void SetReportErrors(bool reportErrors) { m_bReportErrors = reportErrors; }
    char GetSeparator() const { return m_cSeparator; }
    int GetParamNumber() const { return m_iParamNumber; }

    // Text: kind PZ_PARAM_TEXT_*; wasQuoted (may be null) tells whether quotes were stripped.
    bool GetNextParam(PZString& value, bool required, int kind = PZ_PARAM_TEXT_WORD,
                      bool* wasQuoted = nullptr);
    // Numbers: mode PZ_PARAM_*; no range when min is INT_MAX, above 2.99e38 or above 1e308.
    bool GetNextParam(int& value, int mode, int min = INT_MAX, int max = INT_MAX);
    bool GetNextParam(float& value, int mode, float min = FLT_MAX, float max = FLT_MAX);
    bool GetNextParam(double& value, int mode, double min = DBL_MAX, double max = DBL_MAX);
    // Vectors: every component within min..max unless min is above 2.99e38. An optional vector
    // with a missing component gives true and leaves the output unchanged.
    bool GetNextParam(PZVector& value, bool required, float min = FLT_MAX, float max = FLT_MAX);
    bool GetNextParam(float value[4], bool required, float min = FLT_MAX, float max = FLT_MAX);
    // Colours: bytes 0..255 (required flag), floats 0..1 (required only in mode 2).
    bool GetNextParam(PZColorByte& value, bool required);
    bool GetNextParam(PZColor& value, int mode);
    // Tristate: "1"/"on"/"true" 1, "0"/"off"/"false" 0, "*" -1, in any case.
    bool GetNextParam(PZbyte& value, bool required);

    // The same, from the first parameter (parse position and numbering start over).
    bool GetFirstParam(PZString& value, bool required, int kind = PZ_PARAM_TEXT_WORD,
                       bool* wasQuoted = nullptr);
    bool GetFirstParam(int& value, int mode, int min = INT_MAX, int max = INT_MAX);
    bool GetFirstParam(float& value, int mode, float min = FLT_MAX, float max = FLT_MAX);
    bool GetFirstParam(double& value, int mode, double min = DBL_MAX, double max = DBL_MAX);
    bool GetFirstParam(PZVector& value, bool required, float min = FLT_MAX, float max = FLT_MAX);
    bool GetFirstParam(float value[4], bool required, float min = FLT_MAX, float max = FLT_MAX);
    bool GetFirstParam(PZColorByte& value, bool required);
    bool GetFirstParam(PZColor& value, int mode);
    bool GetFirstParam(PZbyte& value, bool required);

    // Every remaining parameter as a text (empty ones included); returns the array's count.
    int GetRemainingParams(PZStringArray& params);
    int GetAllParams(PZStringArray& params);

    // The tokenising step under every form; does not count the parameter. isLast (may be null)
    // tells whether no separator ended the token.
    bool FetchNextParamAsString(PZString& value, bool required, bool quoted,
                                bool* isLast = nullptr);

protected:
    // Records "Error parsing parameter number N." and the detail on the next line (unless
    // errors are not reported); returns false.
    bool SetParseError(const PZString& location, int code, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    // The next n words joined, each followed by one blank (a missing word is empty).
    PZString GetNextWords(int n);

    int m_iParamNumber = 0;
    char m_cSeparator = ' ';
    bool m_bUseQuotes = false;
    bool m_bStripQuotes = false;
    bool m_bReportErrors = true;

private:
    enum class Words { Got, Absent, Failed };
    Words CollectWords(int n, bool required, PZString words[]);
    bool ReadFloats(float* values, int n, bool required, float min, float max);
    template <typename Real>
    bool GetNextReal(Real& value, int mode, Real min, Real max, Real undefinedLimit,
                     const char* function);
    void Restart();
};
