// The cross sections block of a PZFx database (type 8, "CrossSections"): the beam cross-sections
// of a model, each a type code and named parameters, stored as one "CrossSection" element per
// entry whose first attribute is "Type" and whose further attributes are the parameters in order.
// Reading takes every attribute in document order ("Type" included) as a parameter; texts that are
// no number, "Undefined", NaN and infinite values read as undefined (FLT_MAX). Writing refuses
// (1004) parameter names that are no XML attribute names, "Type" and repeated names, which the
// document could not hold.
// Cost: linear in the attributes.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOStringArray.h"
#include "API/pzfx/PZOPZFxBlocks.h"

#include <memory>
#include <vector>

struct PZFxCrossSection
{
    int type = -999;
    PZFloatArray values;
    PZStringArray names;
};

// "IORH", "PIPE", "BOX", "CYLINDER", "L", "CHANNEL", "BAR", "UNSYMMETRIC_I", "CONE" for 0 to 8;
// "UNKNOWN" otherwise.
PZString PZFxCrossSectionTypeName(int type);
// Trimmed and upper-cased, one of the names; -999 otherwise.
int PZFxCrossSectionTypeFromText(const PZString& text);

class PZFxCrossSectionsBlock : public PZFxBlock
{
public:
    PZFxCrossSectionsBlock(PZFxDatabase* database, int id);
    ~PZFxCrossSectionsBlock() override;

    // Entries read follow any the block holds.
    bool ReadBlock() override;
    bool WriteBlock() override;
    // Deletes the entries, so a later read gives each once.
    void FreeBlock() override;

    int GetNumCrossSections() const { return int(m_sections.size()); }
    PZFxCrossSection* GetCrossSection(int index) const;
    // Takes the entry; its index, or -1.
    int AddCrossSection(PZFxCrossSection* section);

private:
    std::vector<std::unique_ptr<PZFxCrossSection>> m_sections;
};
