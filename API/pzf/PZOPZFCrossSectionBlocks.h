// Beam cross-sections and beam directions of element groups: the *CROSSECTIONS block (a list of
// sections, each a type, its dimension values, up to three eccentricity vectors and two offsets)
// and the *DIRECTIONS block (a list of orientation vectors). Both are plain lists without steps.
// Cost: a section takes about 60 bytes plus 4 per value, a direction 12 bytes; reading is linear
// in the records, and binary record sizes are checked against the data section before use.
#pragma once

#include "API/core/PZOTemplateArray.h"
#include "API/pzf/PZOPZFBlock.h"

// Cross-section type codes; every code outside 0..8 stands for "none".
constexpr int PZF_CROSS_SECTION_NONE = -999;

struct PZFCrossSectionRecord
{
    int32_t type = PZF_CROSS_SECTION_NONE;
    PZFloatArray parameters;
    PZVector eccentricity[3] = {PZVector(0, 0, 0), PZVector(0, 0, 0), PZVector(0, 0, 0)};
    float offsetY = 0.0f;
    float offsetZ = 0.0f;

    // The number of the last eccentricity vector that is not exactly (0, 0, 0); 0 for none.
    int GetEccentricityCount() const;
    bool HasOffsets() const;
};

// The owned records of a cross-section block. New records have their initial values.
class PZFCrossSectionArray
{
public:
    int GetCount() const { return m_records.GetCount(); }
    // A failed allocation is reported (PZAllocError) and gives false.
    bool SetSize(int count);
    // A copy of a record; a record of initial values outside 0..count-1.
    PZFCrossSectionRecord GetAt(int index) const;
    // Null outside 0..count-1.
    PZFCrossSectionRecord* Get(int index) const;

private:
    PZAEX<PZFCrossSectionRecord*, PZANRC<PZFCrossSectionRecord*>> m_records;
};

// Keyword ("PIPE") of a type code; "NONE" outside the table.
const char* PZFCrossSectionKeyword(int type);
// Type code of a keyword, whatever its case and surrounding blanks; -999 when unknown.
int PZFCrossSectionTypeFromKeyword(const PZString& keyword);

class PZFCrossections : public PZFBlock
{
public:
    PZFCrossections(PZFParser* parser, int id);
    ~PZFCrossections() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_count; }
    void FreeBlock() override { m_read = false; }

    const PZFCrossSectionArray& GetRecords() const { return m_records; }
    // A copy of one record's dimension values (empty outside the records).
    PZFloatArray GetParameters(int index) const;
    PZVector GetEccentricity(int vector, int record) const;
    float GetOffsetY(int record) const { return m_records.GetAt(record).offsetY; }
    float GetOffsetZ(int record) const { return m_records.GetAt(record).offsetZ; }

    // Resizes the record array; GetNumItems keeps counting what a parse found.
    bool SetNumCrossSections(int n);
    void SetType(int type, int record);
    bool SetParameters(int record, const PZFloatArray& values);
    void SetEccentricities(const PZVector& e1, const PZVector& e2, const PZVector& e3, int record);
    void SetOffsets(float y, float z, int record);

private:
    bool ParseASCII();
    bool ParseBinary();
    bool CheckParameterLine(const PZString& line);
    bool ReadASCII();
    bool ReadBinary();
    bool ReadBinaryRecord(PZFCrossSectionRecord* record);
    bool WriteASCII();
    bool WriteBinary();

    int32_t m_count = 0;
    PZFCrossSectionArray m_records;
};

class PZFDirections : public PZFBlock
{
public:
    PZFDirections(PZFParser* parser, int id);
    ~PZFDirections() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_count; }
    void FreeBlock() override { m_read = false; }

    const PZVectorArray& GetDirections() const { return m_directions; }
    bool SetNumDirections(int n);
    void SetDirection(const PZVector& vector, int index);

private:
    int32_t m_count = 0;
    PZVectorArray m_directions;
};
