// The interface-file library's message lines, written to the unit that MESSAG named.
//
// MSGPUT adds a line to the message being built; its "$" runs are fields. MSGTXT and MSGINT
// fill the next field in order, across the lines: a text left-aligned (trailing blanks
// dropped) and blank padded to the field, an integer right-aligned; a value wider than its
// field is written whole. MSGUSE issues the message with a kind: its first line is written as
// "[kind] line", the others indented by as much; trailing blanks are dropped. Lines put and
// not yet issued go out with the next issued message. MSGSYS issues the pending lines and a
// system message line for a name. RINF73 gives a status's text, 72 characters blank padded.
// Without a message unit open the lines are dropped.
#pragma once

#include <string_view>

void MESSAG(const int* unit, const int* value1, const int* value2);
void MSGPUT(const char* text, int length);
void MSGTXT(const char* text, int length);
void MSGINT(const int* value);
void MSGUSE(const int* kind);
void MSGSYS(const char* name, int length);
void RINF73(const int* status, char* text, int length);

namespace hesko::hif {

// Issues one line at once with a kind (the library's own reports, such as a damaged file).
void HifIssueLine(int kind, std::string_view line);
// The unit MESSAG named, -1 none; forgetting it and the pending lines is part of HifReset.
int HifMessageUnit();
void HifResetMessages();

// Text arguments: the text up to its length or its first zero character, trailing blanks
// dropped; empty for a null pointer or a negative length.
std::string_view HifArgumentText(const char* text, int length);
// Writes text into a fixed-length buffer, cut to its length and padded with blanks.
void HifPadText(char* buffer, int length, std::string_view text);

}  // namespace hesko::hif
