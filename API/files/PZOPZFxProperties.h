// Property groups as the XML properties document of a PZFx file.
//
// A PZFx file keeps the visual settings of a case as one document built from a property group
// whose sub-groups are API property groups: one "PZPropertyGroupAPI" element per sub-group
// (group ID, class-type name, context list, values) under the root
// "PZPropertyGroupAPICollection". Only that one level is written: the group's own values and
// deeper sub-groups are not. Reading replaces a group's content with the document's.
//
// Cost at scale: linear in the number of sub-groups and values; each value's name is looked up
// in the catalogue (a scan of at most 599 entries).
#pragma once

#include "API/core/PZOError.h"
#include "API/core/PZOString.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOXml.h"

// The namespace written on the root of every XML document of the PZFx container; readers do
// not look at it.
constexpr const char* PZ_PZFX_XML_NAMESPACE = "urn:hesko:trovik:pzfx";

class PZPZFxProperties : public PZErrorBase
{
public:
    PZPZFxProperties() = default;
    ~PZPZFxProperties() override = default;

    // Builds the document from the group's sub-groups; true when TinyXML reports no error.
    bool CreateXml(PZXmlDocument& document, const PZPropertyGroup& group);
    // Replaces the group's content (group ID 1, class type 100) with the document's content;
    // false only for a null group or when a sub-group cannot be allocated.
    bool ParseXml(const PZXmlDocument& document, PZPropertyGroupAPI* group);

    // The class constant for 100 to 105 and 107 to 128, else the number in decimal.
    static PZString GetClassTypeName(int classType);
    // The class type whose name is exactly the text, else the text read as a number (0).
    static int GetClassTypeFromName(const PZString& name);
};
