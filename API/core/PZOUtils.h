// Text, identifier and conversion utilities shared by the library and both programs.
//
// Parsing of numbers, vectors, colours and index lists from text (always with "C" locale
// numbers, whatever the process locale); "nice" numbers for axis and legend steps; conversion
// between user identifiers and indices; a string hash; conversion of library strings (UTF-8) to
// and from UTF-8 byte buffers and UTF-16. None keeps state between calls except the index-list
// range limit, a process-wide setting. Free functions record no error: they answer false, null
// or an empty string; PZParseIntList can also hand back a message for the user.
//
// Cost: everything is linear in the text or the buffer, except PZParseIntList, which also sorts
// the collected values once (O(n log n)) and refuses lists that would collect more values than
// its limit, and PZConvertIDsToIndices, O(numValues log count).
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOTypes.h"

#include <cstddef>
#include <cstdint>

class PZIntArray;

// ---- parsing (each answers false for a blank text) ----
bool PZParseFloat(const PZString& text, float& value);          // "%f"
bool PZParseDouble(const PZString& text, double& value);        // "%lf"
bool PZParseInt(const PZString& text, int& value);              // "%d"; false when out of range
// Three values, separated by commas (white space allowed around them) or by white space only.
bool PZParseVector(const PZString& text, float values[3], bool commas);
bool PZParseVector(const PZString& text, double values[3], bool commas);
// Three integers clamped to 0..255; a clamp without allowClamp fails and writes nothing.
bool PZParseColorBytes(const PZString& text, PZubyte rgb[3], bool commas, bool allowClamp);
// Comma-separated integers and ranges "a-b", each value once, in order of appearance. An empty
// item ends the list. False (result unchanged) for an item that is not an integer or range, or
// when the list would collect more values than the range limit; error (optional) then receives
// a message saying what was wrong.
bool PZParseIntList(const PZString& text, PZIntArray& result, PZString* error = nullptr);
// The most values PZParseIntList collects from one text (default 10,000,000).
void PZSetIntListRangeLimit(int limit);
int PZGetIntListRangeLimit();

// ---- numbers ----
// x rounded up to 1, 2, 5 or 10 times a power of ten; 0 for x below 1e-30 or negative.
float PZNiceNumber(float x);
int PZNumDigits(unsigned int n);   // 0 for 0

// ---- identifiers and indices ----
bool PZMakeZeroBased(int* values, int count);
// The ascending order of values (identity when they already ascend).
bool PZGetSortedIndices(const int* values, int* order, int count);
// Replaces each of the numValues identifiers in values by the index at which ids holds it; order
// is the ascending order of ids. A missing identifier stops with a debug report and false.
bool PZConvertIDsToIndices(const int* ids, const int* order, int count, int* values, int numValues);
bool PZBoolEqual(bool a, bool b);

// ---- hashing (RS hash, 32 bits; 0 for no bytes) ----
PZuint PZHashBytes(const char* data, int length);
PZuint PZHashString(const PZString& text);
// A 64-bit fingerprint of a block of bytes, continuing from seed (chain blocks by handing one
// answer on as the next seed). Fast enough to tell whether a large array is still what it was
// (about 8 bytes a cycle); not a cryptographic hash.
uint64_t PZFingerprintBytes(const void* data, size_t length, uint64_t seed);

// ---- text conversion (buffers are released by the caller with delete[]) ----
// A new zero-terminated UTF-8 buffer of the text; size counts the terminator. Invalid UTF-8 in
// the string becomes U+FFFD. Null and size -1 when memory runs out or the result would be
// longer than a string can be.
char* PZStringToUTF8(const PZString& text, int& size);
// A string of the UTF-8 bytes (up to length or the first zero byte); invalid sequences become
// U+FFFD. An empty string for null bytes, and when the result would be longer than a string
// can be.
PZString PZStringFromUTF8(const char* bytes, int length);
// A new buffer of little-endian UTF-16 units (surrogate pairs above U+FFFF), no terminator;
// byteCount is twice the number of units. Null (byteCount -1) for a null or empty string.
char* PZStringToUTF16(const PZString& text, int& byteCount);
// A string of count little-endian UTF-16 units; a zero unit ends the text early and an
// unpaired surrogate becomes U+FFFD. An empty string for null units or a count of 0, and when
// the result would be longer than a string can be.
PZString PZStringFromUTF16(const char* units, int count);
bool PZIsBigEndian();

// ---- C-string helpers ----
// buffer = (replace ? first : buffer + first) + second, cut to size - 1 characters and
// terminated; returns buffer (null for a null buffer, unchanged for size <= 0).
char* PZConcatBounded(char* buffer, const char* first, const char* second, int size, bool replace);
// Terminates the text at every line feed; returns the length the text had.
int PZCutAtNewlines(char* text);

// Number formats that come from users or files: true when format takes exactly one double and nothing else.
bool PZIsValueFormat(const char* format);
// The format when PZIsValueFormat accepts it, else "%g".
PZString PZCheckedValueFormat(const PZString& format);
