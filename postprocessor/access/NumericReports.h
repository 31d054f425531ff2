// Numbered units and error reports shared by the numeric routines and the interface-file
// connection: open a named text file on a unit, close it (with or without its status), set
// the routines' trace level, and report an error, a warning or a traceback line through the
// interface-file library's message lines (which go to the message file the connection opened).
//
// Arguments by address, texts with their length, as the numeric routines pass them. The units
// are the interface-file library's table (platform/hif), so a unit opened for an interface
// file closes here too. Nothing here stops the program; a report costs a few short lines.
#pragma once

// Opens the named file (blank padded) on the unit, creating it when missing; the unit becomes
// -1 when that fails.
void UnitOpen(int* unit, const char* fileName, int nameLength);
// Closes the unit; the outcome is not reported.
void UnitClose(const int* unit);
// Closes the unit; status 0 on success, else the library's status.
void UnitCloseStatus(const int* unit, int* status);
// Level and unit of the routines' trace output. Level 0 (the only one used) writes nothing.
void SetTraceLevel(const int* level, const int* unit);
int TraceLevel();

// Reports a routine's code: 0 and 1 nothing; -1 a traceback line (kind 1); below -1 an error
// (kind 3) and 2 or more a warning (kind 2), each followed by a detail line: a library status
// of the 7300 range gives the library's own text, -2, -3 and -99 fixed texts, any other code
// "ERROR FLAG = " with the number.
void ErrorReport(const char* routine, int routineLength, const int* code);

// Helpers of the routines that read records: the nearest integer of a stored count or flag
// (INT_MIN, which no caller accepts, for a value no int holds), and the check that a record
// holds the words a routine reads: when it does not, the message "RECORD name HOLDS n WORDS,
// m NEEDED" is issued, IERR becomes -1 and the routine's traceback follows.
int RoundWord(float word);
// Reads a record (name of 8 characters) with GRES73 into a buffer of the given capacity; on
// failure reports the library status for GRES73, sets IERR to -1 and reports the routine's
// traceback.
bool ReadRoutineRecord(const char* name, const int* keys, int keyCount, float* buffer, int capacity,
                       int* words, const char* routine, int* IERR);
bool RecordHolds(const char* name, int words, int needed, const char* routine, int* IERR);
