#include "platform/oleaut/PZOleString.h"

#include <cstdlib>
#include <cstring>

namespace {

// The byte count sits directly before the characters.
constexpr size_t kPrefixSize = sizeof(uint32_t);
constexpr uint32_t kMaxLength = (UINT32_MAX - sizeof(char16_t)) / sizeof(char16_t);

char* BlockOf(BSTR text)
{
    return reinterpret_cast<char*>(text) - kPrefixSize;
}

}  // namespace

BSTR SysAllocStringLen(const char16_t* text, uint32_t length)
{
    if (length > kMaxLength)
        return nullptr;
    const uint32_t bytes = length * static_cast<uint32_t>(sizeof(char16_t));
    char* block = static_cast<char*>(std::malloc(kPrefixSize + bytes + sizeof(char16_t)));
    if (!block)
        return nullptr;
    std::memcpy(block, &bytes, kPrefixSize);
    BSTR result = reinterpret_cast<BSTR>(block + kPrefixSize);
    if (text)
        std::memcpy(result, text, bytes);
    else
        std::memset(result, 0, bytes);
    result[length] = 0;
    return result;
}

uint32_t SysStringLen(BSTR text)
{
    if (!text)
        return 0;
    uint32_t bytes;
    std::memcpy(&bytes, BlockOf(text), kPrefixSize);
    return bytes / static_cast<uint32_t>(sizeof(char16_t));
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(BlockOf(text));
}
