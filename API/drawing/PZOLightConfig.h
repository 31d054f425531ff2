// Light configurations: small named ways of lighting a view (one head light; a sun fixed in
// the model plus a head light; a primary, a fill and a head light placed by elevation and
// azimuth). A configuration owns no OpenGL state: attached to a view's lighting it rewrites the
// lights it uses whenever it is attached or one of its values changes. Configurations are
// shared by reference count and travel as property groups of class 128 (from PZFx files too:
// values that are not finite, and a zero sun direction, keep the current ones).
// Cost: a few floats per configuration; Apply touches the seven lights of the lighting once.
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOVector.h"

class PZOpenGLLighting;
class PZPropertyGroup;
class PZPropertyGroupAPI;
class PZPropertyValue;

class PZLightConfigBase : public PZRefCountClass
{
public:
    enum Type
    {
        BASIC_HEADLIGHT = 0,
        SUN_AND_HEADLIGHT = 1,
        MULTI_HEADLIGHT = 2
    };

    // A new configuration of the type with its defaults and no lighting; null for another type.
    static PZLightConfigBase* CreateLightConfig(int type);
    // What a view does with a group of class 128: the type from 5001, then the whole group
    // applied. Null without 5001 or for an unknown type (the view keeps its configuration).
    static PZLightConfigBase* CreateLightConfig(const PZPropertyGroup& group);

    virtual void SetDefaults();
    // For each property of the group, in group order, the matching setter; other IDs (5001 and
    // those of other kinds included) are ignored.
    virtual bool ApplyProperties(const PZPropertyGroup& group);
    // Class type 128, context 0 = the view ID, then 5001, 5002 and the kind's own IDs ascending.
    virtual bool GetProperties(PZPropertyGroupAPI& group, int viewID) const;
    // False without a lighting; else rewrites the lights this kind uses.
    virtual bool Apply();

    int GetType() const { return m_type; }
    // Stores the lighting (not owned) and applies the configuration to it.
    void SetLighting(PZOpenGLLighting* lighting);
    PZOpenGLLighting* GetLighting() const { return m_lighting; }
    float GetAmbient() const { return m_ambient; }
    void SetAmbient(float intensity);

protected:
    // One float field of a kind with its property ID; the tables drive reading and writing.
    struct FloatField
    {
        int id;
        float PZLightConfigBase::*field;
    };

    explicit PZLightConfigBase(int type);
    // One property of a group: 5002 or one of the kind's float fields; others are ignored.
    virtual void ApplyProperty(const PZPropertyValue& property);
    // The kind's own float fields in ascending ID order.
    virtual const FloatField* GetFloatFields(int& count) const = 0;
    // Stores a finite value and applies; a value that is not finite changes nothing.
    void SetField(float PZLightConfigBase::*field, float value);
    // Common start of every kind's Apply: all lights off, the global ambient set.
    bool ApplyBase();

    float m_ambient = 0.3f;

private:
    int m_type;
    PZOpenGLLighting* m_lighting = nullptr;
};

class PZLightConfigBasicHeadlight : public PZLightConfigBase
{
public:
    PZLightConfigBasicHeadlight();
    void SetDefaults() override;
    bool Apply() override;

    float GetSpecularIntensity() const { return m_specular; }
    void SetSpecularIntensity(float i) { SetField(Field(&PZLightConfigBasicHeadlight::m_specular), i); }
    float GetDiffuseIntensity() const { return m_diffuse; }
    void SetDiffuseIntensity(float i) { SetField(Field(&PZLightConfigBasicHeadlight::m_diffuse), i); }

protected:
    const FloatField* GetFloatFields(int& count) const override;

private:
    static float PZLightConfigBase::*Field(float PZLightConfigBasicHeadlight::*f)
    {
        return static_cast<float PZLightConfigBase::*>(f);
    }

    float m_specular = 1.0f;
    float m_diffuse = 0.6f;
};

class PZLightConfigSunAndHeadlight : public PZLightConfigBase
{
public:
    PZLightConfigSunAndHeadlight();
    void SetDefaults() override;
    bool GetProperties(PZPropertyGroupAPI& group, int viewID) const override;
    bool Apply() override;

    const PZVector& GetSunDirection() const { return m_sunDirection; }
    // A zero or non-finite direction keeps the current one: a directional light needs a side.
    void SetSunDirection(const PZVector& direction);
    float GetSunSpecular() const { return m_sunSpecular; }
    void SetSunSpecular(float i) { SetField(Field(&PZLightConfigSunAndHeadlight::m_sunSpecular), i); }
    float GetSunDiffuse() const { return m_sunDiffuse; }
    void SetSunDiffuse(float i) { SetField(Field(&PZLightConfigSunAndHeadlight::m_sunDiffuse), i); }
    float GetHeadSpecular() const { return m_headSpecular; }
    void SetHeadSpecular(float i) { SetField(Field(&PZLightConfigSunAndHeadlight::m_headSpecular), i); }
    float GetHeadDiffuse() const { return m_headDiffuse; }
    void SetHeadDiffuse(float i) { SetField(Field(&PZLightConfigSunAndHeadlight::m_headDiffuse), i); }

protected:
    const FloatField* GetFloatFields(int& count) const override;
    void ApplyProperty(const PZPropertyValue& property) override;

private:
    static float PZLightConfigBase::*Field(float PZLightConfigSunAndHeadlight::*f)
    {
        return static_cast<float PZLightConfigBase::*>(f);
    }

    PZVector m_sunDirection{0, 0, -1};
    float m_sunSpecular = 0.3f;
    float m_sunDiffuse = 0.3f;
    float m_headSpecular = 1.0f;
    float m_headDiffuse = 0.5f;
};

class PZLightConfigMultiHeadlight : public PZLightConfigBase
{
public:
    PZLightConfigMultiHeadlight();
    void SetDefaults() override;
    bool Apply() override;

    float GetPrimaryIntensity() const { return m_primary; }
    void SetPrimaryIntensity(float i) { SetField(Field(&PZLightConfigMultiHeadlight::m_primary), i); }
    float GetFillFactor() const { return m_fillFactor; }
    void SetFillFactor(float f) { SetField(Field(&PZLightConfigMultiHeadlight::m_fillFactor), f); }
    float GetHeadFactor() const { return m_headFactor; }
    void SetHeadFactor(float f) { SetField(Field(&PZLightConfigMultiHeadlight::m_headFactor), f); }
    float GetPrimaryElevation() const { return m_primaryElevation; }
    void SetPrimaryElevation(float d) { SetField(Field(&PZLightConfigMultiHeadlight::m_primaryElevation), d); }
    float GetPrimaryAzimuth() const { return m_primaryAzimuth; }
    void SetPrimaryAzimuth(float d) { SetField(Field(&PZLightConfigMultiHeadlight::m_primaryAzimuth), d); }
    float GetFillElevation() const { return m_fillElevation; }
    void SetFillElevation(float d) { SetField(Field(&PZLightConfigMultiHeadlight::m_fillElevation), d); }
    float GetFillAzimuth() const { return m_fillAzimuth; }
    void SetFillAzimuth(float d) { SetField(Field(&PZLightConfigMultiHeadlight::m_fillAzimuth), d); }

    // The direction of a light placed at an elevation and an azimuth (degrees) seen from the
    // origin: it shines from there toward the origin.
    static PZVector GetDirection(float elevation, float azimuth);

protected:
    const FloatField* GetFloatFields(int& count) const override;

private:
    static float PZLightConfigBase::*Field(float PZLightConfigMultiHeadlight::*f)
    {
        return static_cast<float PZLightConfigBase::*>(f);
    }

    float m_primary = 0.75f;
    float m_fillFactor = 0.33f;
    float m_headFactor = 0.33f;
    float m_primaryElevation = 50.0f;
    float m_primaryAzimuth = 10.0f;
    float m_fillElevation = -75.0f;
    float m_fillAzimuth = -10.0f;
};
