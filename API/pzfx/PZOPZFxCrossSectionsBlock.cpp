#include "API/pzfx/PZOPZFxCrossSectionsBlock.h"

#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"

#include <algorithm>
#include <cfloat>
#include <new>
#include <set>
#include <string>

namespace {

const char* const kTypeNames[] = {"IORH", "PIPE", "BOX", "CYLINDER", "L", "CHANNEL", "BAR", "UNSYMMETRIC_I", "CONE"};
constexpr int kUnknownType = -999;

} // namespace

PZString PZFxCrossSectionTypeName(int type)
{
    return PZString(type >= 0 && type < int(std::size(kTypeNames)) ? kTypeNames[type] : "UNKNOWN");
}

int PZFxCrossSectionTypeFromText(const PZString& text)
{
    PZString trimmed = text;
    trimmed.TrimLeft();
    trimmed.TrimRight();
    const PZString upper = trimmed.ToUpper();
    for (int type = 0; type < int(std::size(kTypeNames)); ++type)
        if (upper == kTypeNames[type])
            return type;
    return kUnknownType;
}

PZFxCrossSectionsBlock::PZFxCrossSectionsBlock(PZFxDatabase* database, int id) : PZFxBlock(database, id)
{
    SetClassName("PZFxCrossSects");
    m_type = PZFX_BLOCK_CROSS_SECTIONS;
}

PZFxCrossSectionsBlock::~PZFxCrossSectionsBlock() = default;

PZFxCrossSection* PZFxCrossSectionsBlock::GetCrossSection(int index) const
{
    return PZFxRecordAt(m_sections, index);
}

int PZFxCrossSectionsBlock::AddCrossSection(PZFxCrossSection* section)
{
    if (!section)
        return -1;
    try
    {
        m_sections.emplace_back(section);
    }
    catch (const std::bad_alloc&)
    {
        SetAllocationError(PZ_LOCATION);
        return -1;
    }
    return GetNumCrossSections() - 1;
}

bool PZFxCrossSectionsBlock::ReadBlock()
{
    if (m_loaded)
        return true;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = StartRead(document, true, true);
    if (!root)
        return false;
    for (const PZXmlElement* element = root->FirstChildElement("CrossSection"); element;
         element = element->NextSiblingElement("CrossSection"))
    {
        auto section = std::unique_ptr<PZFxCrossSection>(new (std::nothrow) PZFxCrossSection);
        if (!section)
            return SetAllocationError(PZ_LOCATION);
        section->type = PZFxCrossSectionTypeFromText(element->GetAttributeString("Type", PZString("")));
        // Every attribute in document order, the type text included (it reads as undefined).
        for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
        {
            const float value = PZFxDefinedOrUndefined(PZString(attribute->Value()).ToFloat(FLT_MAX));
            if (!section->names.AddGrow(PZString(attribute->Name())) || !section->values.AddGrow(value))
                return SetAllocationError(PZ_LOCATION);
        }
        if (AddCrossSection(section.get()) < 0)
            return false;
        section.release();
    }
    m_loaded = true;
    return true;
}

bool PZFxCrossSectionsBlock::WriteBlock()
{
    // Names the document cannot hold are refused before anything is written.
    for (const auto& section : m_sections)
    {
        std::set<std::string> seen{"Type"};
        const int count = std::min(section->values.GetCount(), section->names.GetCount());
        for (int i = 0; i < count; ++i)
            if (!PZFxIsXmlName(section->names[i]) || !seen.insert(~section->names[i]).second)
                return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "Invalid cross-section parameter name '%s'",
                                ~section->names[i]);
    }
    PZFxXmlDocument document(true);
    PZXmlElement* root = StartWrite(document);
    if (!root)
        return false;
    for (const auto& section : m_sections)
    {
        PZXmlElement* element = root->AddElement("CrossSection");
        if (!element)
            return SetAllocationError(PZ_LOCATION);
        element->SetAttributeString("Type", PZFxCrossSectionTypeName(section->type));
        const int count = std::min(section->values.GetCount(), section->names.GetCount());
        for (int i = 0; i < count; ++i)
            element->SetAttributeFloat(~section->names[i], section->values[i]);
    }
    return FinishWrite(document);
}

void PZFxCrossSectionsBlock::FreeBlock()
{
    m_sections.clear();
    m_loaded = false;
}
