#include "API/display/PZOFrameSetSetAttributes.h"

#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"

namespace
{
constexpr PZColorByte kSetColors[13] = {
    {255, 0, 0},     {0, 255, 0},     {255, 255, 0},  {255, 0, 255},   {0, 255, 255},
    {198, 113, 113}, {113, 198, 113}, {142, 142, 56}, {113, 113, 198}, {142, 56, 142},
    {56, 142, 142},  {170, 170, 170}, {200, 200, 200},
};
} // namespace

PZColorByte PZGetDefaultSetColor(int index) { return index < 0 ? kSetColors[0] : kSetColors[index % 13]; }

PZFrameSetSetAttributes::PZFrameSetSetAttributes()
{
    SetClassName("PZFrameSetSetAttributes");
    SetDefaults(-1);
}

void PZFrameSetSetAttributes::Copy(const PZFrameSetSetAttributes& other)
{
    m_setID = other.m_setID;
    m_color = other.m_color;
}

void PZFrameSetSetAttributes::SetDefaults(int colorIndex) { m_color = PZGetDefaultSetColor(colorIndex); }

void PZFrameSetSetAttributes::SetColor(int packed)
{
    m_color = PZColorByte(PZubyte(packed & 0xff), PZubyte((packed >> 8) & 0xff), PZubyte((packed >> 16) & 0xff));
}

bool PZFrameSetSetAttributes::ApplyPropertyGroup(const PZPropertyGroup& group)
{
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* value = group.GetProperty(i);
        if (value->HasID(PZ_PC_SE_SET_COLOR) && value->IsReadableAs(PZ_PT_COLOR))
            m_color = value->GetColor();
    }
    return true;
}

bool PZFrameSetSetAttributes::GetPropertyGroup(PZPropertyGroupAPI& group, int frameSetID) const
{
    if (!group.SetClassType(PZ_CT_SET_ATTRIBUTES) || group.GetNumContexts() < 2)
        return false;
    group.SetContext(0, frameSetID);
    group.SetContext(1, m_setID);
    return group.SetColor(PZ_PC_SE_SET_COLOR, m_color);
}
