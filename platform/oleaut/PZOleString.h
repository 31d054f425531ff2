// Automation strings (BSTR) for code that exchanges 16-bit text with other components.
//
// Linux has no automation run time, so this is a small stand-in with the same block layout:
// a 32-bit byte count, then the UTF-16 characters, then a zero character. A BSTR points at
// the first character, so it reads as a terminated 16-bit text and still knows its length
// (embedded zeros included). Blocks come from the C heap; cost is one allocation per string.
#pragma once

#include <cstdint>

using BSTR = char16_t*;

// A new string of length characters copied from text (zeros when text is null), terminated.
// Null when the block cannot be allocated or the length does not fit the byte count.
BSTR SysAllocStringLen(const char16_t* text, uint32_t length);
// Number of characters of the string (its stored length); 0 for null.
uint32_t SysStringLen(BSTR text);
// Frees a string from SysAllocStringLen; null is allowed.
void SysFreeString(BSTR text);
