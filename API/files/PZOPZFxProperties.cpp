#include "API/files/PZOPZFxProperties.h"

#include <new>

namespace
{
const char* const kRootName = "PZPropertyGroupAPICollection";
const char* const kGroupName = "PZPropertyGroupAPI";
const char* const kViewCaseName = "PZ_CT_VIEW_CASE";
}   // namespace

PZString PZPZFxProperties::GetClassTypeName(int classType)
{
    if (classType == PZ_CT_VIEW_CASE)
        return PZString(kViewCaseName);
    const PZString name = PZGetClassTypeName(classType);
    if (name == "N/A")
        return PZString().Format("%d", classType);
    return name;
}

int PZPZFxProperties::GetClassTypeFromName(const PZString& name)
{
    if (name.Compare(PZString(kViewCaseName)) == 0)
        return PZ_CT_VIEW_CASE;
    for (int i = 0; i < PZGetNumClassTypeInfos(); i++)
    {
        const PZAPIClassTypeInfo& record = PZGetClassTypeInfo(i);
        if (name.Compare(PZString(record.name)) == 0)
            return record.classType;
    }
    return name.ToInt(0);
}

bool PZPZFxProperties::CreateXml(PZXmlDocument& document, const PZPropertyGroup& group)
{
    PZXmlElement* root = document.CreateRootElement(kRootName, -1, PZString(PZ_PZFX_XML_NAMESPACE));
    if (!root)
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < group.GetNumGroups(); i++)
    {
        const PZPropertyGroup* sub = group.GetGroup(i);
        if (!sub)
            continue;
        PZXmlElement* element = root->AddElement(kGroupName);
        if (!element)
            return SetAllocationError(PZ_LOCATION);
        element->SetAttributeInt("ID", sub->GetGroupID());
        element->SetAttributeString("PZClassType", GetClassTypeName(sub->GetClassType()));
        PZXmlElement* contexts = element->AddElement("Contextlist");
        if (!contexts)
            return SetAllocationError(PZ_LOCATION);
        // A plain sub-group (the result of a copy) has no context list: it writes an empty one.
        if (const auto* api = dynamic_cast<const PZPropertyGroupAPI*>(sub))
            contexts->WriteIntArray(api->GetContextList());
        element->WriteProperties(*sub);
    }
    return !document.Error();
}

bool PZPZFxProperties::ParseXml(const PZXmlDocument& document, PZPropertyGroupAPI* group)
{
    if (!group)
        return false;
    group->RemoveAllGroups();
    group->RemoveAllProperties();
    group->SetGroupID(1);
    group->SetClassType(PZ_CT_VIEW_CASE);

    const PZXmlElement* root = document.GetRootElement();
    if (!root)
        return true;
    for (const PZXmlElement* element = root->FirstChildElement(kGroupName); element;
         element = element->NextSiblingElement(kGroupName))
    {
        PZPropertyGroupAPI* sub = new (std::nothrow) PZPropertyGroupAPI();
        if (!sub)
            return SetAllocationError(PZ_LOCATION);
        sub->SetClassType(GetClassTypeFromName(element->GetAttributeString("PZClassType", PZString(""))));
        sub->SetGroupID(element->GetAttributeInt("ID", -1));
        // The file gives the ID: the plain append, without the search for a free ID that
        // would make reading a document quadratic in its groups.
        if (!group->PZPropertyGroup::AddGroup(sub))
        {
            delete sub;
            return SetAllocationError(PZ_LOCATION);
        }
        if (const PZXmlElement* contexts = element->FirstChildElement("Contextlist"))
        {
            PZIntArray list;
            if (contexts->ReadIntArray(list) && list.GetCount() > 0)
                sub->SetContextList(list);
        }
        element->ReadProperties(*sub);
    }
    return true;
}
