// The element properties block: one property ID per element of one element block, in that
// block's element order (for example a material or section number per element).
// Cost: 4 bytes per element; reading is linear in the elements, and in binary files the count is
// checked against the data section before the array is sized.
#pragma once

#include "API/pzf/PZOPZFBlock.h"

class PZFElementPropertiesBlock : public PZFBlock
{
public:
    PZFElementPropertiesBlock(PZFParser* parser, int id);
    ~PZFElementPropertiesBlock() override;

    bool CheckReferences() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_count; }
    void FreeBlock() override;

    int GetElementBlockID() const { return m_elementBlockID; }
    void SetElementBlockID(int id) { m_elementBlockID = id; }
    const PZString& GetName() const { return m_name; }
    void SetName(const PZString& name) { m_name = name; }
    const PZIntArray& GetPropertyIDs() const { return m_propertyIDs; }
    bool SetPropertyIDs(const PZIntArray& ids);

private:
    // ASCII directive lines; true when the line was one ("%..." words other than ours are passed over).
    bool TakeDirective(const PZString& line);
    bool ParseBinary();

    PZIntArray m_propertyIDs;
    int32_t m_count = 0;
    PZString m_name;
    int32_t m_elementBlockID = -1;
};
