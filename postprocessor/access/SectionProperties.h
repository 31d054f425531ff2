// Section moduli and the offset of a beam section's middle from its centroid, for the beam
// cross-section stresses. The general beam record "GBEAMG" of a section gives two moments of
// inertia and default moduli; when the section is one of six standard shapes ("GBARM", "GBOX",
// "GCHAN", "GIORH", "GLSEC", "GUSYI") the centroid and the extreme-fibre distances are computed
// from the shape's dimensions and the moduli follow from them.
//
// Numeric-routine conventions (see RigidBodyMotion.h): arguments by address, single-precision
// results with double intermediates. The records come from the interface-file library's
// section routine (HIFSEC) for the current superelement; only the words a record holds are
// read (at most 30 of each). A shape whose dimensions give no area keeps the "GBEAMG" moduli
// and zero offsets. Cost: two record reads and constant work.
#pragma once

// First and second section moduli W1 and W2 and the offsets OY (width direction) and OZ
// (height direction) of the beam section IREF; all four 0 when the section has no "GBEAMG"
// record. Reports no error; the function value is always 0.
int SectionProperties(const int* IREF, float* W1, float* W2, float* OY, float* OZ);

// The computation from the two records as the section routine returns them: each record's name
// (8 characters, blank when absent), its word count and its words (word 1 first).
void SectionPropertiesFromRecords(const char* generalName, int generalWords, const float* general,
                                  const char* sectionName, int sectionWords, const float* section, float* W1,
                                  float* W2, float* OY, float* OZ);
