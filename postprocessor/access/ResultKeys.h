// Result keys and set IDs: the packed 32-bit values that name a result (case, position,
// attribute, component) and a set (model, set number) everywhere in the postprocessor, in the
// library's set manager and in the stored user data.
//
// Result key: bits 0-7 component, 8-11 attribute, 12-13 the low two bits of the position,
// 14-30 the case number, bit 31 set for positions above 3. Set ID: bits 16-30 the model,
// bits 0-15 the set number, bit 31 clear. Wider inputs are cut to their fields without error.
// Cost: a few bit operations each.
#pragma once

int PackResultKey(int caseNumber, int position, int attribute, int component);
// Any output may be null and is then skipped.
void UnpackResultKey(int key, int* caseNumber, int* position, int* attribute, int* component);

int PackSetID(int model, int set);
void UnpackSetID(int setID, int* model, int* set);
