// UTF-8 and UTF-16 conversions of any bytes: the result is valid UTF-8 that converts back to
// itself through both forms.
#include "tests/fuzz/fuzz_input.h"

#include "API/core/PZOUtils.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const PZString text = PZStringFromUTF8(bytes, int(size));

    int length = 0;
    char* utf8 = PZStringToUTF8(text, length);
    FUZZ_CHECK(utf8 && length == text.GetLength() + 1);
    FUZZ_CHECK(std::memcmp(utf8, ~text, size_t(length)) == 0);
    delete[] utf8;

    int byteCount = 0;
    char* units = PZStringToUTF16(text, byteCount);
    if (text.IsEmpty())
        FUZZ_CHECK(!units);
    else
    {
        FUZZ_CHECK(units && byteCount > 0);
        FUZZ_CHECK(std::strcmp(~PZStringFromUTF16(units, byteCount / 2), ~text) == 0);
    }
    delete[] units;

    PZStringFromUTF16(bytes, int(size / 2));
    return 0;
}
