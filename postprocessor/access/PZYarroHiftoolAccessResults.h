// How the family's results access tells which results a case holds and reads nodal results
// (displacements, velocities, accelerations, reactions) and element surface loads. The
// operations are members of PZYarroHiftoolAccess (PZYarroHiftoolAccess.h); the helpers below are
// shared with the element results.
//
// Records (word n from 1), keyed by (case reference number, internal node or element number):
//   nodal "RVNODDIS", "RVNODVEL", "RVNODACC", "RVNODREA": 4 description reference, 5 (6 for
//         reactions) node-axes flag, then a value (or a real and an imaginary one) per code
//   element "RVSTRAIN", "RVSTRESS", "RVFORCES": 4 point-set reference, 5 description reference
//   descriptions "RDNODRES", "RDNODREA", "RDSTRAIN", "RDSTRESS", "RDFORCES": 3 codes c, 4.. codes
//   "BNDOF" (node) 3, 4 transformation references; "BNTRCOS" 3..11 a matrix column by column
//   "BEUSLO" (load case, element) 3 kind, 4 complex flag, 7 values t, from 10 the t values (and
//         t imaginary ones)
// Several "BEUSLO" records may share their keys: our library answers 7351 for every one that
// has a further one after it and 7352 for the last, so the surface-load reader accepts both and
// reads on while 7351 comes back (the plain record readers take only 0 as success).
// Every value word is checked against the record's length; a node whose record does not hold
// what it claims keeps zeros. Cost: one record read per node (plus "BNDOF" and "BNTRCOS" for a
// node in its own axes); description codes are read once per reference and call.
#pragma once

#include <string>
#include <vector>

class PZIntArray;
class PZYarroModelList;
class PZYarroResultCase;
struct HiftoolRecord;

// The case to read from the database for a request: a user scale of exactly one source becomes
// that source (the scale multiplied by its factor); null for a case that is not read from the
// database or a user scale that cannot be resolved.
PZYarroResultCase* HiftoolDatabaseCase(PZYarroModelList* manager, PZYarroResultCase* resultCase, float& scale);
// The value record of an attribute ("" for one without), and its description record.
const char* HiftoolResultRecordName(int attribute);
const char* HiftoolDescriptionRecordName(int attribute);
// Reads a case's record of an internal number: combined over the case's combination terms when
// it has them (complex flag from the case), else with the keys (reference number, number).
bool HiftoolReadCaseRecord(const char* name, const PZYarroResultCase& resultCase, int number, HiftoolRecord& record,
                           int& status);
// The keys HiftoolReadCaseRecord reads a case's record with: (reference number, number), or
// the number alone for a record combined over terms.
std::vector<int> HiftoolCaseRecordKeys(const PZYarroResultCase& resultCase, int number);
// What a case's records of a name are reported under when they hold words that are not numbers.
std::string HiftoolCaseRecordKind(const char* name, const PZYarroResultCase& resultCase);
// Records of a name in the selected model counted with keys (0, 0): the keys of the first
// record come back in keys; 0 when the status is not 0.
int HiftoolCountWithFirstKeys(const char* name, int keys[2], int& status);
// Codes of a description record renumbered for the attribute, each once, appended.
bool HiftoolDescriptionCodes(const HiftoolRecord& record, int attribute, PZIntArray& codes);
