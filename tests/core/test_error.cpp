#include "API/core/PZOError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Keeps error reporting off for a test and restores it afterwards.
struct QuietErrors
{
    bool saved = PZGetErrorReporting();
    QuietErrors() { PZSetErrorReporting(false); }
    ~QuietErrors() { PZSetErrorReporting(saved); }
};

struct Holder : PZErrorBase
{
    explicit Holder(bool overwrite = false) : PZErrorBase(overwrite) {}
    bool Fail(int code, const char* message) { return SetError(PZ_LOCATION, code, "%s", message); }
};

TEST(ErrorCodes, TextsOfTheTable)
{
    const struct { int code; const char* text; } cases[] = {
        {0, "No error."},
        {1002, "Allocation failed"},
        {1114, "Mandatory keyword is missing"},
        {1202, "The PZF file uses a newer version of the PZF format than this program supports"},
        {1214, "Illegal ID Specified."},
        {1250, "Invalid Table of Contents (TOC)"},
        {1303, "Failed to detect image file format"},
        {1506, "No element result found or specified"},
        {1803, "Unknown error"},
        {1211, "Unknown error"},
        {1907, "X server does not support the GLX extension"},
        {2002, "Method not implemented"},
        {-5, "Unknown error"},
        {90000, "User defined error"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(PZErrorCodeText(c.code), c.text) << c.code;
}

TEST(ErrorCodes, UserHandlerSuppliesCodesFrom90000)
{
    struct Texts : PZUserErrorTextHandler
    {
        const char* GetErrorText(int code) override { return code == 90001 ? "Mine" : "Other"; }
    } texts;
    PZSetUserErrorTextHandler(&texts);
    EXPECT_STREQ(PZErrorCodeText(90001), "Mine");
    EXPECT_STREQ(PZErrorCodeText(1001), "General error");
    PZSetUserErrorTextHandler(nullptr);
    EXPECT_STREQ(PZErrorCodeText(90001), "User defined error");
}

TEST(ErrorLocation, PackedPlainAndBlankLocations)
{
    PZError error;
    error.SetLocation(PZString::FromFormat("%%%s\n%s\n%d", "PZOArray.cpp", "PZIntArray::Insert()", 236));
    EXPECT_STREQ(~error.GetFileName(), "PZOArray.cpp");
    EXPECT_STREQ(~error.GetFunctionName(), "PZIntArray::Insert()");
    EXPECT_EQ(error.GetLine(), 236);

    error.SetLocation(PZString("abc"));
    EXPECT_STREQ(~error.GetFileName(), "abc");
    EXPECT_STREQ(~error.GetFunctionName(), "UNKNOWN");
    EXPECT_EQ(error.GetLine(), -1);

    for (const char* blank : {"", " \t\r\n"})
    {
        error.SetLocation(PZString(blank));
        EXPECT_STREQ(~error.GetFileName(), "UNKNOWN");
        EXPECT_STREQ(~error.GetFunctionName(), "UNKNOWN");
        EXPECT_EQ(error.GetLine(), -1);
    }
}

TEST(ErrorLocation, CallSiteMacroNamesQualifiedFunction)
{
    QuietErrors quiet;
    Holder holder;
    const int line = __LINE__ + 1;
    holder.Fail(1004, "bad");
    PZError error;
    ASSERT_TRUE(holder.GetError(error));
    EXPECT_STREQ(~error.GetFunctionName(), "Holder::Fail()");
    EXPECT_STREQ(~error.GetFileName(), "test_error.cpp");
    EXPECT_GT(error.GetLine(), 0);
    EXPECT_NE(error.GetLine(), line);   // the line of the raising method, not of the caller
    EXPECT_STREQ(~PZQualifiedFunctionName("bool PZArray<T>::Insert(int, const T&) [with T = int]"),
                 "PZArray<T>::Insert()");
    EXPECT_STREQ(~PZQualifiedFunctionName("const char* PZString::operator~() const"), "PZString::operator~()");
    // The unnamed namespace as g++ and as clang write it.
    EXPECT_STREQ(~PZQualifiedFunctionName("bool {anonymous}::Holder::Fail(int, const char*)"),
                 "Holder::Fail()");
    EXPECT_STREQ(~PZQualifiedFunctionName("bool (anonymous namespace)::Holder::Fail(int, const char *)"),
                 "Holder::Fail()");
}

TEST(ErrorText, CompositionWithLocationAndDepth)
{
    PZError inner;
    inner.Set(PZString::FromFormat("%%%s\n%s\n%d", "b.cpp", "B::Read()", 7), 1105, "short read");
    PZError outer;
    outer.Set(PZString::FromFormat("%%%s\n%s\n%d", "a.cpp", "A::Open()", 3), 1104, "%s", "");
    outer.SetNestedErrorCopy(inner);

    EXPECT_STREQ(~outer.GetText(false, 0), "File open error");
    EXPECT_STREQ(~outer.GetText(false, -1), "File open error\n------------\nFile read error\nshort read");
    EXPECT_STREQ(~outer.GetText(true, 1),
                 "File open error\n  -Function name: A::Open()\n  -File name: a.cpp\n  -Line number: 3"
                 "\n------------\n"
                 "File read error\nshort read\n  -Function name: B::Read()\n  -File name: b.cpp\n  -Line number: 7");
    EXPECT_STREQ(~outer.GetInnermostText(false), "File read error\nshort read");
    EXPECT_STREQ(~PZError::GetInnermostText(nullptr), "");
    EXPECT_FALSE(PZError::IsError(nullptr));
}

TEST(ErrorRecord, DeepCopyOfAChainIsIndependent)
{
    PZError a, b, c, d;
    c.Set(PZString("c"), 1003, "c");
    d.Set(PZString("d"), 1004, "d");
    c.SetNestedErrorCopy(d);
    b.Set(PZString("b"), 1002, "b");
    b.SetNestedErrorCopy(c);
    a.Set(PZString("a"), 1001, "a");
    a.SetNestedErrorCopy(b);
    const PZString full = a.GetText(false, -1);
    {
        PZError copy(a);
        EXPECT_STREQ(~copy.GetText(false, -1), ~full);
        PZError assigned;
        assigned = a;
        EXPECT_STREQ(~assigned.GetText(false, -1), ~full);
        EXPECT_NE(copy.GetCause(), a.GetCause());
    }
    EXPECT_STREQ(~a.GetText(false, -1), ~full);
    auto& self = a;   // through a reference: the same object, as a caller might pass it
    a = self;
    EXPECT_STREQ(~a.GetText(false, -1), ~full);
}

TEST(ErrorHolder, FirstErrorWinsUnlessOverwrite)
{
    QuietErrors quiet;
    for (bool overwrite : {false, true})
    {
        Holder holder(overwrite);
        EXPECT_FALSE(holder.HasError());
        EXPECT_FALSE(holder.Fail(1101, "first"));
        EXPECT_FALSE(holder.Fail(1105, "second"));
        PZError error;
        EXPECT_TRUE(holder.GetError(error));
        EXPECT_EQ(error.GetCode(), overwrite ? 1105 : 1101);
        EXPECT_STREQ(~error.GetMessage(), overwrite ? "second" : "first");
        EXPECT_EQ(holder.GetErrorCode(true), overwrite ? 1105 : 1101);
        EXPECT_FALSE(holder.HasError());
        holder.Fail(1106, "after clear");
        EXPECT_EQ(holder.GetErrorCode(), 1106);
    }
}

TEST(ErrorHolder, LiteralMessageKeepsPercentSigns)
{
    QuietErrors quiet;
    Holder holder;
    holder.SetError(PZString("x"), 1001, PZString("100% %d done"));
    PZError error;
    holder.GetError(error);
    EXPECT_STREQ(~error.GetMessage(), "100% %d done");
}

TEST(ErrorHolder, PushErrorStacksOnTheExistingError)
{
    QuietErrors quiet;
    Holder empty;
    empty.PushError(PZString("x"), "%s", "nothing below");
    PZError error;
    empty.GetError(error);
    EXPECT_EQ(error.GetCode(), 1001);
    EXPECT_EQ(error.GetCause(), nullptr);

    Holder holder;
    holder.Fail(1105, "root cause");
    holder.PushError(PZString("y"), "%s", "while loading");
    holder.GetError(error);
    EXPECT_EQ(error.GetCode(), 1105);
    EXPECT_STREQ(~error.GetText(false, -1), "File read error\nwhile loading\n------------\nFile read error\nroot cause");
    holder.PushError(PZString("z"), 1300, PZString("outer"));
    EXPECT_EQ(holder.GetErrorCode(), 1300);
}

TEST(ErrorHolder, SetErrorFromTakesTheOtherErrorAsCause)
{
    QuietErrors quiet;
    Holder source;
    source.Fail(1101, "missing.pzf");
    Holder target;
    target.SetErrorFrom(PZString("t"), &source, "%s", "opening failed");
    EXPECT_FALSE(source.HasError());
    PZError error;
    target.GetError(error);
    EXPECT_EQ(error.GetCode(), 1101);
    EXPECT_STREQ(~error.GetText(false, -1), "File not found\nopening failed\n------------\nFile not found\nmissing.pzf");

    Holder fromNull;
    fromNull.SetErrorFrom(PZString("n"), nullptr, 1300, "%s", "no source");
    EXPECT_EQ(fromNull.GetErrorCode(), 1300);
}

TEST(ErrorHolder, CopiedHolderKeepsItsOwnRecord)
{
    QuietErrors quiet;
    Holder holder;
    holder.Fail(1107, "io");
    Holder copy(holder);
    holder.ClearError();
    EXPECT_EQ(copy.GetErrorCode(), 1107);
}

TEST(ErrorReporting, RecordedErrorWritesOneConsoleBlock)
{
    ASSERT_TRUE(PZGetErrorReporting());
    Holder holder;
    CaptureStderr();
    holder.SetError(PZString::FromFormat("%%%s\n%s\n%d", "f.cpp", "F::G()", 9), 1004, "%s", "bad value");
    const std::string out = GetCapturedStderr();
    const std::string expected = "\n" + std::string(79, '-') + "\n!!!ERROR  message : \n"
                                 "Illegal parameters\nbad value\n  -Function name: F::G()\n  -File name: f.cpp\n"
                                 "  -Line number: 9\n\n\n";
    EXPECT_EQ(out, expected);
}

TEST(ErrorReporting, AllocationFlagIsSetEvenWhileReportingIsOff)
{
    QuietErrors quiet;
    CaptureStderr();
    EXPECT_FALSE(PZAllocError(PZString("PZIntArray::AddGrow()"), "PZOArray.cpp", 12));
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_TRUE(PZAllocationFailed(true));
    EXPECT_FALSE(PZAllocationFailed(true));

    PZSetAllocationFailed(true);
    PZSetAllocationCheck(false);
    EXPECT_FALSE(PZAllocationFailed(true));   // reported only while the check is on, cleared anyway
    PZSetAllocationCheck(true);
    EXPECT_FALSE(PZAllocationFailed(false));
}

TEST(ErrorReporting, DebugAndAllocationReportBlocks)
{
    CaptureStderr();
    EXPECT_FALSE(PZDebugError(PZString("V::Pick()"), "v.cpp", 5, "index %d out of range", 7));
    EXPECT_FALSE(PZAllocError(PZString("A::Grow()"), "a.cpp", 6));
    const std::string out = GetCapturedStderr();
    PZClearAllocationFailed();
    EXPECT_NE(out.find("!!!DEBUG ERROR  message : \nindex 7 out of range\n  Function:   V::Pick()\n"
                       "  File:       v.cpp\n  Line:       5\n\n"),
              std::string::npos);
    EXPECT_NE(out.find("!!!ALLOC ERROR  message : \nMemory allocation error.\n  Function:   A::Grow()\n"),
              std::string::npos);
}

} // namespace
