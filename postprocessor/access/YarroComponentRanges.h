// The result address space shared by the whole postprocessor: 5 positions, 16 attributes and
// 93 components, the range of components that belongs to each attribute, and how many values
// the database stores per point of an attribute.
//
// Constant tables, no state; every query is O(1).
#pragma once

constexpr int kYarroPositionCount = 5;
constexpr int kYarroAttributeCount = 16;
constexpr int kYarroComponentCount = 93;

// First and last component of an attribute (0..15); -1 for any other attribute.
int GetFirstComponentOfAttribute(int attribute);
int GetLastComponentOfAttribute(int attribute);
// Whether component lies in the attribute's range; false for an attribute outside 0..15.
bool IsComponentOfAttribute(int attribute, int component);
// Stored values per point of the attribute: 8 for R-STRESS (the shell resultants), else 6.
int GetAttributeComponentCount(int attribute);
