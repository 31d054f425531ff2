// Errors of the visualisation library.
//
// A failing library method returns false (or null, or -1) and records a PZError in its own
// PZErrorBase: a code from the one library-wide table, a message, the place it was raised
// (file, qualified method name, line) and optionally the error that caused it, so a chain can
// be shown from the outermost operation down to the root cause. Nothing is thrown.
// Every recorded error is also written as a block to the console while error reporting is on.
// Call sites pack their place with PZ_LOCATION.
#pragma once

#include "API/core/PZOLibrarySwitches.h"
#include "API/core/PZOString.h"

#include <cstdarg>

enum PZErrorCode
{
    PZ_ERROR_NONE = 0,
    // general
    PZ_ERROR_GENERAL = 1001,
    PZ_ERROR_ALLOCATION = 1002,
    PZ_ERROR_MISSING_PARAMETERS = 1003,
    PZ_ERROR_ILLEGAL_PARAMETERS = 1004,
    PZ_ERROR_PARAMETER_RANGE = 1005,
    PZ_ERROR_NO_DATA = 1006,
    PZ_ERROR_INCONSISTENT_DATA = 1007,
    // files
    PZ_ERROR_FILE = 1100,
    PZ_ERROR_FILE_NOT_FOUND = 1101,
    PZ_ERROR_FILE_CREATION = 1102,
    PZ_ERROR_NO_FILENAME = 1103,
    PZ_ERROR_FILE_OPEN = 1104,
    PZ_ERROR_FILE_READ = 1105,
    PZ_ERROR_FILE_WRITE = 1106,
    PZ_ERROR_FILE_IO = 1107,
    PZ_ERROR_FILE_POSITION = 1108,
    PZ_ERROR_UNSUPPORTED_FILE_FORMAT = 1109,
    PZ_ERROR_BINARY_FILE = 1110,
    PZ_ERROR_NO_HEADER = 1111,
    PZ_ERROR_UNKNOWN_KEYWORD = 1112,
    PZ_ERROR_KEYWORD_MISSING = 1113,
    PZ_ERROR_MANDATORY_KEYWORD_MISSING = 1114,
    // PZF files
    PZ_ERROR_PZF = 1200,
    PZ_ERROR_PZF_BAD_MAGIC = 1201,
    PZ_ERROR_PZF_NEWER_VERSION = 1202,
    PZ_ERROR_PZF_HEADER = 1203,
    PZ_ERROR_PZF_NO_BLOCKS = 1204,
    PZ_ERROR_PZF_ILLEGAL_BLOCK_TYPE = 1205,
    PZ_ERROR_PZF_MISSING_END_OF_BLOCK = 1206,
    PZ_ERROR_PZF_ILLEGAL_BLOCK_HEADER = 1207,
    PZ_ERROR_PZF_NO_GEOMETRY = 1208,
    PZ_ERROR_PZF_EXPORT = 1209,
    PZ_ERROR_PZF_BLOCK_NOT_FOUND = 1210,
    PZ_ERROR_PZF_ILLEGAL_ELEMENT_TYPE = 1212,
    PZ_ERROR_PZF_ID_MISMATCH = 1213,
    PZ_ERROR_PZF_ILLEGAL_ID = 1214,
    // PZFx archives
    PZ_ERROR_PZFX_INVALID_TOC = 1250,
    PZ_ERROR_PZFX_INVALID_BLOCK_XML = 1251,
    PZ_ERROR_PZFX_INVALID_STRUCTURE = 1252,
    PZ_ERROR_PZFX_EXTRACT = 1253,
    PZ_ERROR_PZFX_READ_ONLY = 1254,
    PZ_ERROR_PZFX_NO_VALID_ARCHIVE = 1255,
    PZ_ERROR_PZFX_INVALID_XML = 1256,
    PZ_ERROR_PZFX_MISSING_DATA = 1257,
    // data interfaces
    PZ_ERROR_INTERFACE = 1300,
    PZ_ERROR_INTERFACE_CREATION = 1301,
    PZ_ERROR_INTERFACE_AUTODETECT = 1302,
    PZ_ERROR_IMAGE_FORMAT_DETECTION = 1303,
    PZ_ERROR_FEM_INTERFACE = 1400,
    PZ_ERROR_IFS_INTERFACE = 1401,
    // display generation
    PZ_ERROR_DISPLAY_GENERATOR = 1500,
    PZ_ERROR_NO_GEOMETRY = 1501,
    PZ_ERROR_NO_SCALAR_RESULT = 1502,
    PZ_ERROR_NO_VECTOR_RESULT = 1503,
    PZ_ERROR_NO_DISPLACEMENT_RESULT = 1504,
    PZ_ERROR_NO_STATE = 1505,
    PZ_ERROR_NO_ELEMENT_RESULT = 1506,
    // images and animations
    PZ_ERROR_IMAGE_MODULE = 1801,
    PZ_ERROR_IMAGE_EXPORT = 1802,
    PZ_ERROR_UNKNOWN_IMAGE_FORMAT = 1804,
    PZ_ERROR_UNSUPPORTED_IMAGE_FORMAT = 1805,
    PZ_ERROR_ANIMATION_EXPORT = 1806,
    PZ_ERROR_ANIMATION_SAVE = 1807,
    PZ_ERROR_FILE_NOT_OPEN = 1808,
    // render contexts
    PZ_ERROR_NO_DEVICE_CONTEXT = 1901,
    PZ_ERROR_CHOOSE_PIXELFORMAT = 1902,
    PZ_ERROR_SET_PIXELFORMAT = 1903,
    PZ_ERROR_RENDER_CONTEXT_CREATION = 1904,
    PZ_ERROR_OFFSCREEN_CONTEXT = 1905,
    PZ_ERROR_MAKE_CURRENT = 1906,
    PZ_ERROR_NO_GLX = 1907,
    // control flow
    PZ_ERROR_ABORTED = 2001,
    PZ_ERROR_NOT_IMPLEMENTED = 2002,
    // from here up: the application's own codes
    PZ_ERROR_USER = 90000,
};

// Supplies the texts of codes from 90000 up; not owned by the library.
class PZUserErrorTextHandler
{
public:
    virtual ~PZUserErrorTextHandler() = default;
    // The text must stay valid while it is in use.
    virtual const char* GetErrorText(int code) = 0;
};

// The packed place of a call site: "%" file "\n" qualified function name "()" "\n" line.
PZString PZMakeLocation(const char* file, const char* prettyFunction, int line);
#define PZ_LOCATION PZMakeLocation(__FILE_NAME__, __PRETTY_FUNCTION__, __LINE__)
// The qualified name of the current function followed by "()", for PZAllocError/PZDebugError.
PZString PZQualifiedFunctionName(const char* prettyFunction);
#define PZ_FUNCTION PZQualifiedFunctionName(__PRETTY_FUNCTION__)

class PZError
{
public:
    PZError();
    PZError(const PZError& other);
    PZError& operator=(const PZError& other);
    virtual ~PZError();

    void Clear();
    bool IsError() const { return m_code != 0; }
    // The null-record form: false for null.
    static bool IsError(const PZError* error) { return error && error->IsError(); }

    void SetNestedError(PZError* cause);            // takes ownership; null removes the cause
    void SetNestedErrorCopy(const PZError& cause);  // deep copy; unchanged when it cannot allocate
    void SetLocation(const PZString& location);
    void Set(const PZString& location, int code, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void SetV(const PZString& location, int code, const char* format, va_list args);
    void SetLiteral(const PZString& location, int code, const PZString& message);

    // depth 0: this record; a negative depth follows the whole chain (up to 99 levels).
    PZString GetText(bool withLocation = false, int depth = -1) const;
    PZString GetInnermostText(bool withLocation = false) const;
    static PZString GetInnermostText(const PZError* error, bool withLocation = false);

    int GetCode() const { return m_code; }
    void SetCode(int code) { m_code = code; }
    const PZString& GetMessage() const { return m_message; }
    const PZString& GetFileName() const { return m_fileName; }
    const PZString& GetFunctionName() const { return m_functionName; }
    int GetLine() const { return m_line; }
    const PZError* GetCause() const { return m_cause; }

private:
    int32_t m_code = 0;
    PZString m_message;
    PZString m_fileName;
    PZString m_functionName;
    int32_t m_line = -1;
    PZError* m_cause = nullptr;
};

class PZErrorBase
{
public:
    explicit PZErrorBase(bool overwrite = false);
    PZErrorBase(const PZErrorBase& other);
    PZErrorBase& operator=(const PZErrorBase& other);
    virtual ~PZErrorBase();

    // Every setter returns false, so a failing method can end with "return SetError(...)".
    bool SetError(const PZString& location, int code, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    bool SetError(const PZString& location, const PZError& error);
    bool SetError(const PZString& location, int code, const PZString& message);
    bool SetErrorV(const PZString& location, int code, const char* format, va_list args);
    bool SetAllocationError(const PZString& location);

    bool SetErrorFrom(const PZString& location, const PZErrorBase* other, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    bool SetErrorFrom(const PZString& location, const PZErrorBase* other, int code,
                      const char* format, ...) __attribute__((format(printf, 5, 6)));
    bool SetErrorFrom(const PZString& location, const PZErrorBase* other, const PZString& message);
    bool SetErrorFrom(const PZString& location, const PZErrorBase* other, int code,
                      const PZString& message);

    bool PushError(const PZString& location, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    bool PushError(const PZString& location, int code, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    bool PushError(const PZString& location, const PZString& message);
    bool PushError(const PZString& location, int code, const PZString& message);

    bool HasError() const;
    bool GetError(PZError& out, bool clear = false);
    int GetErrorCode(bool clear = false);
    void ClearError();
    // The record itself (null before the first error); for callers that show the text.
    const PZError* GetErrorRecord() const { return m_error; }

private:
    bool Record(const PZString& location, int code, const PZString& message);
    bool Push(const PZString& location, int code, const PZString& message);
    bool From(const PZString& location, const PZErrorBase* other, int code, const PZString& message);
    void Report() const;

    PZError* m_error = nullptr;
    bool m_overwrite;
};

const char* PZErrorCodeText(int code);
void PZSetUserErrorTextHandler(PZUserErrorTextHandler* handler);

void PZSetAllocationFailed(bool failed);
void PZClearAllocationFailed();
// True for a recorded allocation failure while the allocation check is on; reset clears the flag.
bool PZAllocationFailed(bool reset);

void PZSetErrorReporting(bool on);
bool PZGetErrorReporting();

// Reports a failed internal check without recording an error anywhere; returns false.
bool PZDebugError(const PZString& functionName, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Reports a failed memory allocation and sets the allocation-failed flag; returns false.
bool PZAllocError(const PZString& functionName, const char* file, int line);
#define PZ_ALLOC_ERROR() PZAllocError(PZ_FUNCTION, __FILE_NAME__, __LINE__)
