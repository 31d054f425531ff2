// The properties block: one property group (class type, one context list, typed properties by
// ID) in binary PZF files. Two keywords share it; it always reports the *PROPERTIES type and is
// written as *PROPERTIES_NEW from class type 125 on. ASCII files cannot hold it.
// Cost: the group's values plus a 16-byte record header per property in the file; counts and
// sizes read from the file are checked against the data section before anything is allocated.
#pragma once

#include "API/files/PZOAPIProperties.h"
#include "API/pzf/PZOPZFBlock.h"

class PZFPropertiesBlock : public PZFBlock
{
public:
    PZFPropertiesBlock(PZFParser* parser, int id);
    ~PZFPropertiesBlock() override;

    PZString GetDumpText() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_numProperties; }
    void FreeBlock() override;

    // Writes a complete block for the group under this block's ID.
    bool WritePropertiesBlock(const PZPropertyGroupAPI& group);
    // The block's group (null only after a failed allocation); users add their own reference.
    PZPropertyGroupAPI* GetGroup() const { return m_group; }

private:
    bool NewGroup(int classType);
    bool ReadProperties();
    bool ReadProperty();
    bool WriteProperty(const PZPropertyValue& value);

    int32_t m_numProperties = 0;
    int32_t m_classType = -1;   // as parsed
    PZPropertyGroupAPI* m_group = nullptr;
};
