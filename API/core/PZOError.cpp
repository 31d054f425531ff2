#include "API/core/PZOError.h"

#include "API/core/PZOOwnedPointer.h"
#include "API/core/PZOTrace.h"

#include <cstring>
#include <new>

namespace {

// Process-wide switches; plain globals, the library runs on one thread.
PZUserErrorTextHandler* g_userTextHandler = nullptr;
bool g_allocationFailed = false;
bool g_errorReporting = true;

struct CodeText
{
    int code;
    const char* text;
};

constexpr CodeText kCodeTexts[] = {
    {0, "No error."},
    {1001, "General error"},
    {1002, "Allocation failed"},
    {1003, "Missing parameters"},
    {1004, "Illegal parameters"},
    {1005, "Error in parameter range"},
    {1006, "No data"},
    {1007, "Inconsistent data"},
    {1100, "File error"},
    {1101, "File not found"},
    {1102, "File creation error"},
    {1103, "No filename specified"},
    {1104, "File open error"},
    {1105, "File read error"},
    {1106, "File write error"},
    {1107, "File I/O error"},
    {1108, "File position error"},
    {1109, "Unsupported file format"},
    {1110, "Binary file specified"},
    {1111, "No header found"},
    {1112, "Unknown keyword found"},
    {1113, "Keyword is missing"},
    {1114, "Mandatory keyword is missing"},
    {1200, "PZF error"},
    {1201, "Bad magic number in PZF file"},
    {1202, "The PZF file uses a newer version of the PZF format than this program supports"},
    {1203, "Error in header. *PZF not found on first line"},
    {1204, "No blocks found in PZF file"},
    {1205, "Illegal PZF block type found"},
    {1206, "Missing End Of Block marker"},
    {1207, "Illegal block header found"},
    {1208, "No geometry block found in PZF file"},
    {1209, "Error exporting to PZF file"},
    {1210, "Could not find the block in the PZF file"},
    {1212, "Illegal element type specified"},
    {1213, "ID mismatch. Number of IDs does not match number of items"},
    {1214, "Illegal ID Specified."},
    {1250, "Invalid Table of Contents (TOC)"},
    {1251, "Invalid XML in block description"},
    {1252, "Invalid file structure"},
    {1253, "Error extracting (reading) data files in archive"},
    {1254, "The file is read only"},
    {1255, "No valid archive"},
    {1256, "Invalid XML"},
    {1257, "Missing data"},
    {1300, "Interface error"},
    {1301, "Creation of interface failed"},
    {1302, "Unable to auto-detect interface type"},
    {1303, "Failed to detect image file format"},
    {1400, "Error in FEM interface"},
    {1401, "Error in IFS interface"},
    {1500, "Error in display generator"},
    {1501, "No geometry found or specified"},
    {1502, "No scalar result found or specified"},
    {1503, "No vector result found or specified"},
    {1504, "No displacement result found or specified"},
    {1505, "No state found or specified"},
    {1506, "No element result found or specified"},
    {1801, "Error in image module"},
    {1802, "Error in image export"},
    {1804, "Unknown image file format specified"},
    {1805, "Unsupported image file format specified"},
    {1806, "Error in animation export"},
    {1807, "Error saving animation to file"},
    {1808, "File not open"},
    {1901, "Failed to get handle to device context"},
    {1902, "Failed to choose a pixelformat"},
    {1903, "Setting pixelformat failed"},
    {1904, "Creation of render context failed"},
    {1905, "Error creating offscreen render context"},
    {1906, "Error making render context current"},
    {1907, "X server does not support the GLX extension"},
    {2001, "Operation aborted by user"},
    {2002, "Method not implemented"},
};

// The three lines that follow a debug or allocation report.
PZString PlaceLines(const PZString& functionName, const char* file, int line)
{
    return PZString::FromFormat("\n  Function:   %s\n  File:       %s\n  Line:       %d",
                                ~functionName, file ? file : "", line);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Locations

namespace
{
// clang spells the unnamed namespace "(anonymous namespace)": its parenthesis is no parameter
// list and its blank no separator. The length of that spelling at p, else 0.
size_t ClangAnonymousAt(const char* p)
{
    static const char kSpelling[] = "(anonymous namespace)";
    return std::strncmp(p, kSpelling, sizeof(kSpelling) - 1) == 0 ? sizeof(kSpelling) - 1 : 0;
}
} // namespace

PZString PZQualifiedFunctionName(const char* prettyFunction)
{
    // "bool PZIntArray::Insert(int, int)" -> "PZIntArray::Insert()". The name ends at the
    // parenthesis of the parameter list and starts after the last blank outside template
    // brackets before it.
    if (!prettyFunction)
        return PZString("UNKNOWN");
    const char* open = prettyFunction;
    for (; *open; ++open)
    {
        if (*open != '(')
            continue;
        const size_t skip = ClangAnonymousAt(open);
        if (!skip)
            break;
        open += skip - 1;
    }
    if (!*open)
        return PZString(prettyFunction);
    const char* start = prettyFunction;
    int angle = 0;
    for (const char* p = prettyFunction; p < open; ++p)
    {
        if (const size_t skip = ClangAnonymousAt(p))
            p += skip - 1;
        else if (*p == '<')
            ++angle;
        else if (*p == '>')
            --angle;
        else if ((*p == ' ' || *p == '*' || *p == '&') && angle == 0)
            start = p + 1;
    }
    // Names inside an unnamed namespace carry a prefix that is no part of the qualified name.
    static const char kAnonymous[] = "{anonymous}::";
    for (;;)
    {
        const size_t clang = ClangAnonymousAt(start);
        if (clang && std::strncmp(start + clang, "::", 2) == 0)
            start += clang + 2;
        else if (std::strncmp(start, kAnonymous, sizeof(kAnonymous) - 1) == 0)
            start += sizeof(kAnonymous) - 1;
        else
            break;
    }
    PZString name;
    name.Assign(start, static_cast<int>(open - start));
    name += "()";
    return name;
}

PZString PZMakeLocation(const char* file, const char* prettyFunction, int line)
{
    return PZString::FromFormat("%%%s\n%s\n%d", file ? file : "", ~PZQualifiedFunctionName(prettyFunction),
                                line);
}

// ---------------------------------------------------------------------------------------------
// Code table and process-wide switches

const char* PZErrorCodeText(int code)
{
    if (code >= PZ_ERROR_USER)
    {
        if (g_userTextHandler)
            return g_userTextHandler->GetErrorText(code);
        return "User defined error";
    }
    for (const CodeText& entry : kCodeTexts)
        if (entry.code == code)
            return entry.text;
    return "Unknown error";
}

void PZSetUserErrorTextHandler(PZUserErrorTextHandler* handler) { g_userTextHandler = handler; }

void PZSetAllocationFailed(bool failed) { g_allocationFailed = failed; }
void PZClearAllocationFailed() { g_allocationFailed = false; }

bool PZAllocationFailed(bool reset)
{
    const bool failed = g_allocationFailed && PZAllocationCheckEnabled();
    if (reset)
        g_allocationFailed = false;
    return failed;
}

void PZSetErrorReporting(bool on) { g_errorReporting = on; }
bool PZGetErrorReporting() { return g_errorReporting; }

bool PZDebugError(const PZString& functionName, const char* file, int line, const char* format, ...)
{
    if (!PZTraceErrorOutputEnabled())
        return false;
    va_list args;
    va_start(args, format);
    PZString text = PZString::FromFormatV(format, args);
    va_end(args);
    text += PlaceLines(functionName, file, line);
    PZTraceError("DEBUG ERROR", text);
    return false;
}

bool PZAllocError(const PZString& functionName, const char* file, int line)
{
    g_allocationFailed = true;
    if (g_errorReporting)
    {
        PZString text("Memory allocation error.");
        text += PlaceLines(functionName, file, line);
        PZTraceError("ALLOC ERROR", text);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// PZError

PZError::PZError() = default;

PZError::PZError(const PZError& other)
    : m_code(other.m_code),
      m_message(other.m_message),
      m_fileName(other.m_fileName),
      m_functionName(other.m_functionName),
      m_line(other.m_line)
{
    if (other.m_cause)
        m_cause = new (std::nothrow) PZError(*other.m_cause);
}

PZError& PZError::operator=(const PZError& other)
{
    if (this == &other)
        return *this;
    // Copy the chain first: assigning a record from its own cause must not free the source.
    PZError* cause = other.m_cause ? new (std::nothrow) PZError(*other.m_cause) : nullptr;
    m_code = other.m_code;
    m_message = other.m_message;
    m_fileName = other.m_fileName;
    m_functionName = other.m_functionName;
    m_line = other.m_line;
    delete m_cause;
    m_cause = cause;
    return *this;
}

PZError::~PZError()
{
    delete m_cause;
}

void PZError::Clear()
{
    m_code = 0;
    m_line = -1;
    m_message = "";
    m_fileName = "";
    m_functionName = "";
    delete m_cause;
    m_cause = nullptr;
}

void PZError::SetNestedError(PZError* cause)
{
    PZReplaceOwned(m_cause, cause);
}

void PZError::SetNestedErrorCopy(const PZError& cause)
{
    PZError* copy = new (std::nothrow) PZError(cause);
    if (!copy)
        return;
    delete m_cause;
    m_cause = copy;
}

void PZError::SetLocation(const PZString& location)
{
    if (location.IsBlank())
    {
        m_fileName = "UNKNOWN";
        m_functionName = "UNKNOWN";
        m_line = -1;
        return;
    }
    if ((~location)[0] != '%')
    {
        m_fileName = location;
        m_functionName = "UNKNOWN";
        m_line = -1;
        return;
    }
    PZString packed(location);
    packed.GetFirstToken('%');   // the empty text before the marker
    m_fileName = packed.GetNextToken('\n');
    m_functionName = packed.GetNextToken('\n');
    m_line = packed.GetNextToken('\n').ToInt(0);
}

void PZError::Set(const PZString& location, int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    SetV(location, code, format, args);
    va_end(args);
}

void PZError::SetV(const PZString& location, int code, const char* format, va_list args)
{
    SetLiteral(location, code, PZString::FromFormatV(format, args));
}

void PZError::SetLiteral(const PZString& location, int code, const PZString& message)
{
    SetLocation(location);
    m_code = code;
    m_message = message;
}

PZString PZError::GetText(bool withLocation, int depth) const
{
    PZString text(PZErrorCodeText(m_code));
    if (!m_message.IsBlank())
    {
        text += "\n";
        text += m_message;
    }
    if (withLocation)
        text += PZString::FromFormat("\n  -Function name: %s\n  -File name: %s\n  -Line number: %d",
                                     ~m_functionName, ~m_fileName, m_line);
    if (depth < 0)
        depth = 99;
    if (depth > 0 && m_cause)
    {
        text += "\n------------\n";
        text += m_cause->GetText(withLocation, depth - 1);
    }
    return text;
}

PZString PZError::GetInnermostText(bool withLocation) const
{
    const PZError* innermost = this;
    while (innermost->m_cause)
        innermost = innermost->m_cause;
    return innermost->GetText(withLocation, 0);
}

PZString PZError::GetInnermostText(const PZError* error, bool withLocation)
{
    return error ? error->GetInnermostText(withLocation) : PZString("");
}

// ---------------------------------------------------------------------------------------------
// PZErrorBase

PZErrorBase::PZErrorBase(bool overwrite) : m_overwrite(overwrite) {}

// A copied object starts with a copy of the record, so its error survives the copy.
PZErrorBase::PZErrorBase(const PZErrorBase& other) : m_overwrite(other.m_overwrite)
{
    if (other.m_error)
        m_error = new (std::nothrow) PZError(*other.m_error);
}

PZErrorBase& PZErrorBase::operator=(const PZErrorBase& other)
{
    if (this == &other)
        return *this;
    PZError* copy = other.m_error ? new (std::nothrow) PZError(*other.m_error) : nullptr;
    delete m_error;
    m_error = copy;
    m_overwrite = other.m_overwrite;
    return *this;
}

PZErrorBase::~PZErrorBase()
{
    delete m_error;
}

void PZErrorBase::Report() const
{
    if (g_errorReporting && m_error)
        PZTraceError("ERROR", m_error->GetText(true, 0));
}

bool PZErrorBase::Record(const PZString& location, int code, const PZString& message)
{
    if (!m_error)
    {
        m_error = new (std::nothrow) PZError;
        if (!m_error)
            return false;
    }
    m_error->SetLiteral(location, code, message);
    Report();
    return false;
}

bool PZErrorBase::SetErrorV(const PZString& location, int code, const char* format, va_list args)
{
    if (!m_overwrite && HasError())
        return false;
    return Record(location, code, PZString::FromFormatV(format, args));
}

bool PZErrorBase::SetError(const PZString& location, int code, const char* format, ...)
{
    if (!m_overwrite && HasError())
        return false;
    va_list args;
    va_start(args, format);
    SetErrorV(location, code, format, args);
    va_end(args);
    return false;
}

bool PZErrorBase::SetError(const PZString& location, int code, const PZString& message)
{
    if (!m_overwrite && HasError())
        return false;
    return Record(location, code, message);
}

bool PZErrorBase::SetError(const PZString& location, const PZError& error)
{
    if (!m_overwrite && HasError())
        return false;
    if (&error == m_error)
    {
        m_error->SetLocation(location);
        Report();
        return false;
    }
    PZError* copy = new (std::nothrow) PZError(error);
    if (!copy)
        return false;
    copy->SetLocation(location);
    delete m_error;
    m_error = copy;
    Report();
    return false;
}

bool PZErrorBase::SetAllocationError(const PZString& location)
{
    return SetError(location, PZ_ERROR_ALLOCATION, PZString(""));
}

bool PZErrorBase::From(const PZString& location, const PZErrorBase* other, int code,
                       const PZString& message)
{
    // Copy the source's record before anything changes: the source may be this object.
    PZError* cause = (other && other->m_error) ? new (std::nothrow) PZError(*other->m_error) : nullptr;
    SetError(location, code, message);
    if (m_error && cause)
        m_error->SetNestedError(cause);
    else
        delete cause;
    if (other && other != this)
        const_cast<PZErrorBase*>(other)->ClearError();
    return false;
}

static int CodeOf(const PZErrorBase* other)
{
    return other && other->GetErrorRecord() ? other->GetErrorRecord()->GetCode() : 0;
}

bool PZErrorBase::SetErrorFrom(const PZString& location, const PZErrorBase* other, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PZString message = PZString::FromFormatV(format, args);
    va_end(args);
    return From(location, other, CodeOf(other), message);
}

bool PZErrorBase::SetErrorFrom(const PZString& location, const PZErrorBase* other, int code,
                               const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PZString message = PZString::FromFormatV(format, args);
    va_end(args);
    return From(location, other, code, message);
}

bool PZErrorBase::SetErrorFrom(const PZString& location, const PZErrorBase* other, const PZString& message)
{
    return From(location, other, CodeOf(other), message);
}

bool PZErrorBase::SetErrorFrom(const PZString& location, const PZErrorBase* other, int code,
                               const PZString& message)
{
    return From(location, other, code, message);
}

bool PZErrorBase::Push(const PZString& location, int code, const PZString& message)
{
    PZError* copy = nullptr;
    if (m_error && m_error->IsError())
    {
        copy = new (std::nothrow) PZError(*m_error);
        if (!copy)
            return false;
    }
    else if (!m_error)
    {
        m_error = new (std::nothrow) PZError;
        if (!m_error)
            return false;
    }
    m_error->SetLiteral(location, code, message);
    m_error->SetNestedError(copy);
    Report();
    return false;
}

bool PZErrorBase::PushError(const PZString& location, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PZString message = PZString::FromFormatV(format, args);
    va_end(args);
    return Push(location, HasError() ? m_error->GetCode() : PZ_ERROR_GENERAL, message);
}

bool PZErrorBase::PushError(const PZString& location, int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PZString message = PZString::FromFormatV(format, args);
    va_end(args);
    return Push(location, code, message);
}

bool PZErrorBase::PushError(const PZString& location, const PZString& message)
{
    return Push(location, HasError() ? m_error->GetCode() : PZ_ERROR_GENERAL, message);
}

bool PZErrorBase::PushError(const PZString& location, int code, const PZString& message)
{
    return Push(location, code, message);
}

bool PZErrorBase::HasError() const
{
    return m_error && m_error->IsError();
}

bool PZErrorBase::GetError(PZError& out, bool clear)
{
    const bool had = HasError();
    if (m_error)
        out = *m_error;
    else
        out.Clear();
    if (clear)
        ClearError();
    return had;
}

int PZErrorBase::GetErrorCode(bool clear)
{
    const int code = m_error ? m_error->GetCode() : 0;
    if (clear)
        ClearError();
    return code;
}

void PZErrorBase::ClearError()
{
    if (m_error)
        m_error->Clear();
}
