#include "API/drawing/PZOLightConfig.h"

#include "API/drawing/PZOOpenGLLighting.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"

#include <cmath>
#include <iterator>

namespace
{
bool IsFinite(const PZVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A directional head or sun light: type 0, enabled, with grey diffuse and specular.
PZOpenGLLightSource& SetLight(PZOpenGLLighting& lighting, int index, bool modelFixed, float diffuse, float specular)
{
    PZOpenGLLightSource& light = lighting.GetLight(index);
    light.SetLightType(PZOpenGLLightSource::DIRECTIONAL);
    light.SetModelFixed(modelFixed);
    light.SetDiffuseIntensity(diffuse);
    light.SetSpecularIntensity(specular);
    lighting.SetLightEnabled(index, true);
    return light;
}

// The head light of the basic and sun kinds: from the eye along the viewing axis.
void SetEyeLight(PZOpenGLLighting& lighting, float diffuse, float specular)
{
    PZOpenGLLightSource& light = SetLight(lighting, 1, false, diffuse, specular);
    light.SetPosition(PZVector(0, 0, 1));
    light.SetDirection(PZVector(0, 0, -1));
}
}  // namespace

// ---------------------------------------------------------------- base

PZLightConfigBase::PZLightConfigBase(int type) : m_type(type) { SetClassName("PZLightConfigBase"); }

PZLightConfigBase* PZLightConfigBase::CreateLightConfig(int type)
{
    switch (type)
    {
    case BASIC_HEADLIGHT: return new PZLightConfigBasicHeadlight;
    case SUN_AND_HEADLIGHT: return new PZLightConfigSunAndHeadlight;
    case MULTI_HEADLIGHT: return new PZLightConfigMultiHeadlight;
    default: return nullptr;
    }
}

PZLightConfigBase* PZLightConfigBase::CreateLightConfig(const PZPropertyGroup& group)
{
    if (!group.FindProperty(PZ_PI_LT_LIGHT_CONFIG_TYPE))
        return nullptr;
    PZLightConfigBase* config = CreateLightConfig(group.GetInt(PZ_PI_LT_LIGHT_CONFIG_TYPE, -1));
    if (config)
        config->ApplyProperties(group);
    return config;
}

void PZLightConfigBase::SetDefaults() { m_ambient = 0.3f; }

void PZLightConfigBase::SetLighting(PZOpenGLLighting* lighting)
{
    m_lighting = lighting;
    Apply();
}

void PZLightConfigBase::SetAmbient(float intensity) { SetField(&PZLightConfigBase::m_ambient, intensity); }

void PZLightConfigBase::SetField(float PZLightConfigBase::*field, float value)
{
    // Values come from files too: a value that is not finite would poison every light.
    if (!std::isfinite(value))
        return;
    this->*field = value;
    Apply();
}

bool PZLightConfigBase::ApplyProperties(const PZPropertyGroup& group)
{
    for (int i = 0; i < group.GetNumProperties(); ++i)
        ApplyProperty(*group.GetProperty(i));
    return true;
}

void PZLightConfigBase::ApplyProperty(const PZPropertyValue& property)
{
    if (property.GetID() == PZ_PF_LT_AMBIENT_INT)
        SetAmbient(property.GetFloat());
    int count = 0;
    const FloatField* fields = GetFloatFields(count);
    for (int f = 0; f < count; ++f)
        if (property.GetID() == fields[f].id)
            SetField(fields[f].field, property.GetFloat());
}

bool PZLightConfigBase::GetProperties(PZPropertyGroupAPI& group, int viewID) const
{
    if (!group.SetClassType(PZ_CT_LIGHTING))
        return false;
    group.SetContext(0, viewID);
    if (!group.SetInt(PZ_PI_LT_LIGHT_CONFIG_TYPE, m_type) || !group.SetFloat(PZ_PF_LT_AMBIENT_INT, m_ambient))
        return false;
    int count = 0;
    const FloatField* fields = GetFloatFields(count);
    for (int f = 0; f < count; ++f)
        if (!group.SetFloat(fields[f].id, this->*fields[f].field))
            return false;
    return true;
}

bool PZLightConfigBase::ApplyBase()
{
    if (!m_lighting)
        return false;
    m_lighting->SetLightEnabled(-1, false);
    m_lighting->SetAmbient(PZColorRGBA(m_ambient, m_ambient, m_ambient, 1.0f));
    return true;
}

bool PZLightConfigBase::Apply() { return ApplyBase(); }

// ---------------------------------------------------------------- basic head light

PZLightConfigBasicHeadlight::PZLightConfigBasicHeadlight() : PZLightConfigBase(BASIC_HEADLIGHT)
{
    PZLightConfigBasicHeadlight::SetDefaults();
}

void PZLightConfigBasicHeadlight::SetDefaults()
{
    PZLightConfigBase::SetDefaults();
    m_specular = 1.0f;
    m_diffuse = 0.6f;
}

const PZLightConfigBase::FloatField* PZLightConfigBasicHeadlight::GetFloatFields(int& count) const
{
    static const FloatField kFields[] = {
        {PZ_PF_LT_BH_DIFFUSE_INT, Field(&PZLightConfigBasicHeadlight::m_diffuse)},
        {PZ_PF_LT_BH_SPECULAR_INT, Field(&PZLightConfigBasicHeadlight::m_specular)},
    };
    count = int(std::size(kFields));
    return kFields;
}

bool PZLightConfigBasicHeadlight::Apply()
{
    if (!ApplyBase())
        return false;
    SetEyeLight(*GetLighting(), m_diffuse, m_specular);
    return true;
}

// ---------------------------------------------------------------- sun and head light

PZLightConfigSunAndHeadlight::PZLightConfigSunAndHeadlight() : PZLightConfigBase(SUN_AND_HEADLIGHT)
{
    PZLightConfigSunAndHeadlight::SetDefaults();
}

void PZLightConfigSunAndHeadlight::SetDefaults()
{
    PZLightConfigBase::SetDefaults();
    m_ambient = 0.1f;
    m_sunDirection = PZVector(0, 0, -1);
    m_sunSpecular = 0.3f;
    m_sunDiffuse = 0.3f;
    m_headSpecular = 1.0f;
    m_headDiffuse = 0.5f;
}

const PZLightConfigBase::FloatField* PZLightConfigSunAndHeadlight::GetFloatFields(int& count) const
{
    // 5203 (the sun direction) is a vector: read and written beside this table.
    static const FloatField kFields[] = {
        {PZ_PF_LT_SH_HEAD_DIFFUSE_INT, Field(&PZLightConfigSunAndHeadlight::m_headDiffuse)},
        {PZ_PF_LT_SH_HEAD_SPECULAR_INT, Field(&PZLightConfigSunAndHeadlight::m_headSpecular)},
        {PZ_PF_LT_SH_SUN_DIFFUSE_INT, Field(&PZLightConfigSunAndHeadlight::m_sunDiffuse)},
        {PZ_PF_LT_SH_SUN_SPECULAR_INT, Field(&PZLightConfigSunAndHeadlight::m_sunSpecular)},
    };
    count = int(std::size(kFields));
    return kFields;
}

void PZLightConfigSunAndHeadlight::SetSunDirection(const PZVector& direction)
{
    if (!IsFinite(direction) || direction.IsZero())
        return;
    m_sunDirection = direction;
    Apply();
}

void PZLightConfigSunAndHeadlight::ApplyProperty(const PZPropertyValue& property)
{
    if (property.GetID() == PZ_PV_LT_SH_SUN_DIRECTION)
        SetSunDirection(property.GetVector());
    else
        PZLightConfigBase::ApplyProperty(property);
}

bool PZLightConfigSunAndHeadlight::GetProperties(PZPropertyGroupAPI& group, int viewID) const
{
    // Ascending IDs: 5001, 5002, 5201, 5202, 5203 (the direction), 5204, 5205.
    if (!group.SetClassType(PZ_CT_LIGHTING))
        return false;
    group.SetContext(0, viewID);
    return group.SetInt(PZ_PI_LT_LIGHT_CONFIG_TYPE, GetType()) && group.SetFloat(PZ_PF_LT_AMBIENT_INT, m_ambient) &&
           group.SetFloat(PZ_PF_LT_SH_HEAD_DIFFUSE_INT, m_headDiffuse) &&
           group.SetFloat(PZ_PF_LT_SH_HEAD_SPECULAR_INT, m_headSpecular) &&
           group.SetVector(PZ_PV_LT_SH_SUN_DIRECTION, m_sunDirection) &&
           group.SetFloat(PZ_PF_LT_SH_SUN_DIFFUSE_INT, m_sunDiffuse) &&
           group.SetFloat(PZ_PF_LT_SH_SUN_SPECULAR_INT, m_sunSpecular);
}

bool PZLightConfigSunAndHeadlight::Apply()
{
    if (!ApplyBase())
        return false;
    PZOpenGLLighting& lighting = *GetLighting();
    SetEyeLight(lighting, m_headDiffuse, m_headSpecular);
    PZOpenGLLightSource& sun = SetLight(lighting, 2, true, m_sunDiffuse, m_sunSpecular);
    sun.SetDirection(m_sunDirection);
    sun.SetAmbientIntensity(0.0f);
    return true;
}

// ---------------------------------------------------------------- multiple head lights

PZLightConfigMultiHeadlight::PZLightConfigMultiHeadlight() : PZLightConfigBase(MULTI_HEADLIGHT)
{
    PZLightConfigMultiHeadlight::SetDefaults();
}

void PZLightConfigMultiHeadlight::SetDefaults()
{
    PZLightConfigBase::SetDefaults();
    m_ambient = 0.1f;
    m_primary = 0.75f;
    m_fillFactor = 0.33f;
    m_headFactor = 0.33f;
    m_primaryElevation = 50.0f;
    m_primaryAzimuth = 10.0f;
    m_fillElevation = -75.0f;
    m_fillAzimuth = -10.0f;
}

const PZLightConfigBase::FloatField* PZLightConfigMultiHeadlight::GetFloatFields(int& count) const
{
    static const FloatField kFields[] = {
        {PZ_PF_LT_MH_PRIMARY_INT, Field(&PZLightConfigMultiHeadlight::m_primary)},
        {PZ_PF_LT_MH_FILL_FACTOR, Field(&PZLightConfigMultiHeadlight::m_fillFactor)},
        {PZ_PF_LT_MH_HEAD_FACTOR, Field(&PZLightConfigMultiHeadlight::m_headFactor)},
        {PZ_PF_LT_MH_PRIMARY_ELEVATION, Field(&PZLightConfigMultiHeadlight::m_primaryElevation)},
        {PZ_PF_LT_MH_PRIMARY_AZIMUTH, Field(&PZLightConfigMultiHeadlight::m_primaryAzimuth)},
        {PZ_PF_LT_MH_FILL_ELEVATION, Field(&PZLightConfigMultiHeadlight::m_fillElevation)},
        {PZ_PF_LT_MH_FILL_AZIMUTH, Field(&PZLightConfigMultiHeadlight::m_fillAzimuth)},
    };
    count = int(std::size(kFields));
    return kFields;
}

PZVector PZLightConfigMultiHeadlight::GetDirection(float elevation, float azimuth)
{
    const float toRadians = 3.1415927f * (1.0f / 180.0f);
    const float e = elevation * toRadians, a = azimuth * toRadians;
    PZVector v(std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a));
    v.Normalize();
    return -v;
}

bool PZLightConfigMultiHeadlight::Apply()
{
    if (!ApplyBase())
        return false;
    PZOpenGLLighting& lighting = *GetLighting();
    const float fill = m_fillFactor * m_primary, head = m_headFactor * m_primary;
    SetLight(lighting, 1, false, m_primary, m_primary).SetDirection(GetDirection(m_primaryElevation, m_primaryAzimuth));
    SetLight(lighting, 2, false, fill, fill).SetDirection(GetDirection(m_fillElevation, m_fillAzimuth));
    SetLight(lighting, 3, false, head, head).SetDirection(PZVector(0, 0, -1));
    return true;
}
