// How the family's results access reads the superelement hierarchy (models), the result cases
// of a first-level model and the load combination behind a case: the records involved and the
// checks that keep their counts inside the words a record holds. The operations themselves are
// members of PZYarroHiftoolAccess (PZYarroHiftoolAccess.h).
//
// Records (word n from 1; integers truncated from floats):
//   "HIERARCH" (model id, file top level)  3 type, 4 index (0: the model id), 5 level,
//                                          6 transformation reference, 7 parent, 8 children c,
//                                          9 .. 8 + c the children's ids
//   "HSUPTRAN" (reference, file top level) 3 .. 18 the transformation matrix, stored order
//   "GNODE", "GELMNT1" (model id)          counted: nodes and elements of a first-level model
//   "RDRESREF" (case n)   2 reference number, 3 run, 4 case number, 5 kind (100 or more: a
//                         combination), 6 complex (0.5 or more), 7 entries m, from 8 m triples
//                         (type, identifier, value)
//   "RDRESCMB" (case n)   3 complex (0.5 or more), 4 terms t, from 5 t triples (case, factor, phase)
//   "RBLODCMB" (case n)   3 flag (above 0.5), 4 terms t, from 5 t triples (load case, factor, phase)
//   "TDLOAD" (reference)  the load case's name
// Our interface-file library keeps the hierarchy and the transformations in the file's top
// level (model 0), so they are read with it selected; the counts come from the model itself.
// Cost: one record read per model, two or three per case; nothing grows with the file.
#pragma once

struct HiftoolRecord;

// The number of children a "HIERARCH" record gives, or -1 when the record does not hold its
// words 3 to 8 and the children's ids.
int HiftoolHierarchyChildren(const HiftoolRecord& record);
// The number of reference entries of a "RDRESREF" record, or -1 when it does not hold its words
// 2 to 7 and the m triples.
int HiftoolReferenceEntries(const HiftoolRecord& record);
// The number of terms of a "RDRESCMB" or "RBLODCMB" record, or -1 when it does not hold words 3
// and 4 and the t triples.
int HiftoolCombinationTerms(const HiftoolRecord& record);
