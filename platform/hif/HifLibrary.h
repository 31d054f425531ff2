// The interface-file library's entry points: version, initialisation, opening files on units,
// selecting a superelement (model), counting and reading records, combining result records,
// section and text records, the superelement hierarchy, and merging files into a scratch
// database. Messages and status texts are in HifMessages.h; the file format in HifStore.h.
//
// Conventions, as the callers expect them: every argument by address; a text is a buffer of
// fixed length padded with blanks, followed by its length as a value (trailing blanks and zero
// characters of an input text are ignored); the last argument is, as a rule, a status set to 0
// on success or to a number of HifStatus.h. Process-wide state; one thread.
//
// Reads go to the current file: the file last opened by OPEN73 or OPENSQ, or the first file
// of the last SRES73. Each file remembers the model CSEL73 selected in it (0 selects the
// file's top level, where the hierarchy records live; that always succeeds).
//
// Counting (GNRC73): with one key, every record of the name in the selected model is counted,
// whatever its key (callers count records keyed by case, set or element so). With two or three
// keys a key 0 matches any value; when all keys are 0 the first record's keys are returned in
// them. Reading (GRES73) finds the records of the name with exactly the given keys: status 0
// for a lone record, 7351 for the first of several; GREC73 then reads the next of them, 7351
// while more follow and 7352 for the last. A record longer than the caller's buffer gives 7304
// and the buffer is not touched. Records are found through the file's index, in constant time.
//
// Combination (GRESCB): the records (case, key) of every (case, factor, phase) triple, cases
// and keys stored as floats and truncated, must exist and share their length, first value word
// and complex flag. Words before the first value word come from the first triple's record.
// Value words are summed in double: factor x value for real records; for complex records each
// (re, im) pair is turned by the phase (degrees) and scaled; real records asked for a complex
// result (complex flag 1) give a pair (factor x value x cos, factor x value x sin) per value.
//
// Sections (HIFSEC): kind "GBEAMG" answers the GBEAMG record of the key; kind "SECTION" answers
// the key's shape record (GBARM, GBOX, GCHAN, GDOBO, GIORH, GLSEC, GPIPE, GUSYI) or, when there
// is none, its GBEAMG record. The name comes back blank and the count 0 when nothing is found;
// a record longer than the buffer answers a blank name and the count -1.
//
// Texts (GTXT73): a text record keyed by one key holds in word 3 its lines x 100 + characters
// per line and its first line from word 6; the first line comes back blank padded.
//
// Hierarchy: "HIERARCH" records of model 0, keyed by model id: word 3 superelement type,
// word 5 level, word 7 parent id, word 8 number of children c, words 9 to 8 + c their ids.
// GESLST lists the superelements under an index, children before their parent, the index
// last; GRROUT the route from the top down to a model (flag 0 ids, flag 1 types).
//
// Scratch database: OPEN73 with mode "SCRATCH" makes an empty one. SRES73 (file unit and
// format, scratch unit and "VENDAL") picks the file to merge from; MRES73 copies its records
// (those of its selected model, or of all models when none is selected) into a pending set;
// PSEL73 files the pending records under a superelement index (records of a file's top level
// go to the scratch's top level, where a record already held whole is not added again) and
// selects it; RSEL73 clears the selection. Modes by the file's content: a results database
// takes 0 and 11 (11 needs a selected model), an interface file 0 and 12, wave results 10;
// any other gives 7302.
//
// A damaged file opened by OPEN73 (answer "ERROR") or OPENSQ (status 7309) writes a line with
// the file's name, the byte position and what was wrong to the message unit.
#pragma once

#include <string>
#include <string_view>

void VR3782(char* text1, int length1, char* text2, int length2, char* version, int versionLength,
            char* text4, int length4, char* text5, int length5, char* text6, int length6);
void PZCPUN(int* status);
void HIFTOL(const int* unit1, const int* unit2, const int* value1, const int* value2,
            const int* value3, const int* codes, int* status);

// mode: "READ" answers "RESULTS" (a results database) or "ERROR"; "SCRATCH" answers "SCRATCH"
// or "ERROR". The answer is written into mode, blank padded.
void OPEN73(const int* unit, const char* text1, int length1, const char* fileName, int nameLength,
            const char* text2, int length2, char* mode, int modeLength);
// A sequential interface file in "FORMATTED" or "UNFORMATTED" form; 7310 when the file is
// stored in the other form, 7309 when it is damaged.
void OPENSQ(const int* unit, const char* text1, int length1, const char* fileName, int nameLength,
            const char* text2, int length2, const char* mode, int modeLength, const char* format,
            int formatLength, int* status);
void CLOS73(const int* unit, int* status);
void CSEL73(const int* model, int* status);

void GNRC73(const char* name, int nameLength, int* count, int* keys, const int* keyCount, int* status);
void GRES73(const char* name, int nameLength, int* wordCount, const int* keys, const int* keyCount,
            float* buffer, const int* capacity, int* status);
void GREC73(const char* name, int nameLength, int* wordCount, float* buffer, const int* capacity,
            int* status);
void GRESCB(const char* name, int nameLength, int* wordCount, const int* key, const float* triples,
            const int* tripleCount, const int* complexFlag, float* buffer, const int* capacity,
            int* status);
void GTXT73(const char* name, int nameLength, const int* key, char* text, int textLength,
            int* characters, int* status);
void HIFSEC(const char* kind, int kindLength, const int* key, char* recordName, int recordNameLength,
            int* wordCount, float* buffer, const int* capacity);

// count: the list's capacity in, the number listed out (the number needed with 7304).
void GESLST(const int* index, int* list, int* count, int* status);
void GRROUT(const int* model, const int* parent, const int* flag, int* list, int* count, int* status);

void SRES73(const int* fileUnit, const char* fileFormat, int fileFormatLength, const int* scratchUnit,
            const char* scratchFormat, int scratchFormatLength, int* value, int* status);
void MRES73(const int* mode, int* status);
void PSEL73(const int* index, int* status);
void RSEL73(int* status);

namespace hesko::hif {

// The version VR3782 answers ("8.1-01" until set).
void HifSetVersionText(std::string_view version);
// Closes every unit and forgets all state (message unit, selections, pending merges, version,
// the call count below).
void HifReset();
// How often CSEL73 was called since the last HifReset: lets a caller's selection cache be
// checked from outside.
int HifSelectCallCount();
// How often HIFSEC was called since the last HifReset (section caches of callers).
int HifSectionCallCount();
// Why the last file could not be read ("BYTE n: what was wrong"), as the message file has it,
// for a caller that shows the reason to its user; empty when the last load had no damage.
std::string HifLastDamage();

}  // namespace hesko::hif
