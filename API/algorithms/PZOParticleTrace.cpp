#include "API/algorithms/PZOParticleTrace.h"

#include "API/core/PZONumeric.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"

#include <cmath>
#include <new>

// --- settings ---

PZParticleTraceSettings::PZParticleTraceSettings(const PZParticleTraceSettings& other) : PZItemSettings(other)
{
    CopyFields(other);
    m_method = other.m_method;
    PZRefCountClass::AddRef(m_method);
}

PZParticleTraceSettings& PZParticleTraceSettings::operator=(const PZParticleTraceSettings& other)
{
    if (this != &other)
        Copy(other, false);
    return *this;
}

PZParticleTraceSettings::~PZParticleTraceSettings() { PZRefCountClass::Release(m_method); }

void PZParticleTraceSettings::CopyFields(const PZParticleTraceSettings& o)
{
    m_startPosition = o.m_startPosition;
    m_startVelocity = o.m_startVelocity;
    m_forward = o.m_forward;
    m_backward = o.m_backward;
    m_maxNumPoints = o.m_maxNumPoints;
    m_threshold = o.m_threshold;
    m_extrapolate = o.m_extrapolate;
    m_iterations = o.m_iterations;
    m_ratio = o.m_ratio;
    m_traceVectorID = o.m_traceVectorID;
    m_transient = o.m_transient;
}

bool PZParticleTraceSettings::InitDefaults(const PZParticleTraceManager* manager)
{
    PZParticleTraceMethod* method =
        manager ? manager->CreateMethod(PZ_PARTICLE_METHOD_BASIC) : PZCreateParticleTraceMethod(PZ_PARTICLE_METHOD_BASIC);
    if (!method)
        return false;
    SetMethod(method);
    // ID -1, no description, change counter 0.
    PZItemSettings::operator=(PZItemSettings());
    SetClassName("PZParticleTraceSettings");
    m_startPosition = PZVector(0, 0, 0);
    m_startVelocity = PZVector(0, 0, 0);
    m_forward = m_backward = true;
    m_maxNumPoints = 5000;
    m_endTime = FLT_MAX;
    m_threshold = 1e-6f;
    m_extrapolate = true;
    m_iterations = 20;
    m_ratio = 0.2f;
    m_transient = false;
    return true;
}

bool PZParticleTraceSettings::Copy(const PZParticleTraceSettings& source, bool deep)
{
    if (this == &source)
        return true;
    if (deep)
    {
        PZParticleTraceMethod* clone = source.m_method ? source.m_method->Clone() : nullptr;
        if (source.m_method && !clone)
            return false;
        SetMethod(clone);
    }
    else
        SetMethod(source.m_method);
    PZItemSettings::operator=(source);
    CopyFields(source);
    return true;
}

PZParticleTraceSettings* PZParticleTraceSettings::Clone(bool deep) const
{
    auto* copy = new (std::nothrow) PZParticleTraceSettings;
    if (copy && !copy->Copy(*this, deep))
    {
        delete copy;
        return nullptr;
    }
    return copy;
}

bool PZParticleTraceSettings::IsEqual(const PZParticleTraceSettings& o) const
{
    const bool methodsEqual = m_method && o.m_method ? m_method->IsEqual(*o.m_method) : m_method == o.m_method;
    return CommonFieldsEqual(o) && methodsEqual && m_startPosition == o.m_startPosition &&
           m_startVelocity == o.m_startVelocity && m_forward == o.m_forward && m_backward == o.m_backward &&
           m_maxNumPoints == o.m_maxNumPoints && PZFloatEqual(m_threshold, o.m_threshold) &&
           m_extrapolate == o.m_extrapolate && m_iterations == o.m_iterations && PZFloatEqual(m_ratio, o.m_ratio) &&
           m_traceVectorID == o.m_traceVectorID && m_transient == o.m_transient;
}

bool PZParticleTraceSettings::ChangeVector(PZVector& field, const PZVector& value)
{
    if (field.x == value.x && field.y == value.y && field.z == value.z)
        return false;
    field = value;
    IncrementModificationCount();
    return true;
}

bool PZParticleTraceSettings::ChangeFloat(float& field, float value)
{
    if (PZFloatEqual(field, value))
        return false;
    field = value;
    IncrementModificationCount();
    return true;
}

bool PZParticleTraceSettings::SetMethodType(int type, const PZParticleTraceManager* manager)
{
    if (m_method && m_method->GetMethodType() == type)
        return true;
    PZParticleTraceMethod* method = manager ? manager->CreateMethod(type) : PZCreateParticleTraceMethod(type);
    if (!method)
        return false;
    SetMethod(method);
    return true;
}

void PZParticleTraceSettings::SetMethod(PZParticleTraceMethod* method)
{
    if (method == m_method)
        return;
    PZRefCountClass::AddRef(method);
    PZRefCountClass::Release(m_method);
    m_method = method;
}

namespace {

using PT = PZParticleTraceSettings;

bool IsFinite(const PZVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One property of group 117 through the settings' setters. Positions and floats that are not
// finite keep the current values (they would only give NaN points).
struct SettingsApplier
{
    int id;
    void (*apply)(PT& s, const PZParticleTraceManager* m, const PZPropertyValue& p);
};

const SettingsApplier kSettingsAppliers[] = {
    {PZ_PS_PT_DESCRIPTION, [](PT& s, const PZParticleTraceManager*, const PZPropertyValue& p) { s.SetDescription(p.GetString()); }},
    {PZ_PI_PT_METHOD, [](PT& s, const PZParticleTraceManager* m, const PZPropertyValue& p) { s.SetMethodType(p.GetInt(), m); }},
    {PZ_PV_PT_START_POSITION,
     [](PT& s, const PZParticleTraceManager*, const PZPropertyValue& p) {
         if (IsFinite(p.GetVector()))
             s.SetStartPosition(p.GetVector());
     }},
    {PZ_PB_PT_FORWARD, [](PT& s, const PZParticleTraceManager*, const PZPropertyValue& p) { s.SetForward(p.GetBool() != 0); }},
    {PZ_PB_PT_BACKWARD, [](PT& s, const PZParticleTraceManager*, const PZPropertyValue& p) { s.SetBackward(p.GetBool() != 0); }},
    {PZ_PI_PT_MAX_NUM_POINTS, [](PT& s, const PZParticleTraceManager*, const PZPropertyValue& p) { s.SetMaxNumPoints(p.GetInt()); }},
    {PZ_PR_PT_TRACE_VECTOR_ID, [](PT& s, const PZParticleTraceManager*, const PZPropertyValue& p) { s.SetTraceVectorID(p.GetResultID()); }},
    {PZ_PR_PT_MAP_SCALAR_RES_ID, [](PT& s, const PZParticleTraceManager*, const PZPropertyValue& p) { s.SetMapScalarID(p.GetResultID()); }},
    {PZ_PR_PT_MAP_VECTOR_ID, [](PT& s, const PZParticleTraceManager*, const PZPropertyValue& p) { s.SetMapVectorID(p.GetResultID()); }},
    {PZ_PB_PT_TRANSIENT_TRACE, [](PT& s, const PZParticleTraceManager*, const PZPropertyValue& p) { s.SetTransient(p.GetBool() != 0); }},
    {PZ_PF_PT_POINT_ON_SURF_THRESHOLD,
     [](PT& s, const PZParticleTraceManager*, const PZPropertyValue& p) {
         if (std::isfinite(p.GetFloat()))
             s.SetPointOnSurfaceThreshold(p.GetFloat());
     }},
    {PZ_PB_PT_EXTRAPOLATE_OOP, [](PT& s, const PZParticleTraceManager*, const PZPropertyValue& p) { s.SetExtrapolateOutOfPart(p.GetBool() != 0); }},
    {PZ_PI_PT_EXTRAPOLATE_NUM_INTER, [](PT& s, const PZParticleTraceManager*, const PZPropertyValue& p) { s.SetExtrapolationIterations(p.GetInt()); }},
    {PZ_PF_PT_EXTRAPOLATE_RATIO,
     [](PT& s, const PZParticleTraceManager*, const PZPropertyValue& p) {
         if (std::isfinite(p.GetFloat()))
             s.SetExtrapolationRatio(p.GetFloat());
     }},
    {PZ_PV_PT_START_VELOCITY,
     [](PT& s, const PZParticleTraceManager*, const PZPropertyValue& p) {
         if (IsFinite(p.GetVector()))
             s.SetStartVelocity(p.GetVector());
     }},
};

} // namespace

bool PZParticleTraceSettings::ApplyProperties(const PZPropertyGroup& group, const PZParticleTraceManager* manager)
{
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* p = group.GetProperty(i);
        for (const auto& entry : kSettingsAppliers)
            if (p && p->GetID() == entry.id)
                entry.apply(*this, manager, *p);
    }
    if (GetName().IsBlank())
        SetName(PZString::FromFormat("Particle Trace %d", GetID()));
    return true;
}

bool PZParticleTraceSettings::GetProperties(PZPropertyGroupAPI& group, int frameSetID) const
{
    if (!group.SetClassType(PZ_CT_PARTICLE_TRACE) || group.GetNumContexts() < 2)
        return false;
    group.SetContext(0, frameSetID);
    group.SetContext(1, GetID());
    return group.SetString(PZ_PS_PT_DESCRIPTION, GetName(), false) &&
           group.SetInt(PZ_PI_PT_METHOD, GetMethodType(), false) &&
           group.SetVector(PZ_PV_PT_START_POSITION, m_startPosition, false) &&
           group.SetVector(PZ_PV_PT_START_VELOCITY, m_startVelocity, false) &&
           group.SetBool(PZ_PB_PT_FORWARD, m_forward, false) && group.SetBool(PZ_PB_PT_BACKWARD, m_backward, false) &&
           group.SetInt(PZ_PI_PT_MAX_NUM_POINTS, m_maxNumPoints, false) &&
           group.SetResultID(PZ_PR_PT_TRACE_VECTOR_ID, m_traceVectorID, false) &&
           group.SetResultID(PZ_PR_PT_MAP_SCALAR_RES_ID, GetMapScalarResultID(), false) &&
           group.SetResultID(PZ_PR_PT_MAP_VECTOR_ID, GetMapVectorResultID(), false) &&
           group.SetBool(PZ_PB_PT_TRANSIENT_TRACE, m_transient, false) &&
           group.SetFloat(PZ_PF_PT_POINT_ON_SURF_THRESHOLD, m_threshold, false) &&
           group.SetBool(PZ_PB_PT_EXTRAPOLATE_OOP, m_extrapolate, false) &&
           group.SetInt(PZ_PI_PT_EXTRAPOLATE_NUM_INTER, m_iterations, false) &&
           group.SetFloat(PZ_PF_PT_EXTRAPOLATE_RATIO, m_ratio, false);
}

// --- attributes ---

namespace {

using TA = PZParticleTraceAttributes;

// Where each property of group 118 lives in the record, by kind; one table serves reading and
// writing, in the write order.
struct AttributeField
{
    int id;
    bool TA::*flag = nullptr;
    int TA::*integer = nullptr;
    float TA::*real = nullptr;
    PZColorByte TA::*color = nullptr;
};

const AttributeField kAttributeFields[] = {
    {PZ_PB_TA_SHOW_TRACE, &TA::showTrace},
    {PZ_PI_TA_DRAW_STYLE, nullptr, &TA::drawStyle},
    {PZ_PB_TA_INCREMENTAL, &TA::incremental},
    {PZ_PC_TA_COLOR, nullptr, nullptr, nullptr, &TA::color},
    {PZ_PI_TA_LINE_WIDTH, nullptr, &TA::lineWidth},
    {PZ_PI_TA_POINT_SIZE, nullptr, &TA::pointSize},
    {PZ_PB_TA_FRINGES, &TA::fringes},
    {PZ_PB_TA_VECTORS, &TA::vectors},
    {PZ_PB_TA_SHOW_TAIL, &TA::showTail},
    {PZ_PI_TA_TAIL_DRAW_STYLE, nullptr, &TA::tailDrawStyle},
    {PZ_PF_TA_TAIL_TIME_SPAN, nullptr, nullptr, &TA::tailTimeSpan},
    {PZ_PC_TA_TAIL_COLOR, nullptr, nullptr, nullptr, &TA::tailColor},
    {PZ_PI_TA_TAIL_LINE_WIDTH, nullptr, &TA::tailLineWidth},
    {PZ_PI_TA_TAIL_POINT_SIZE, nullptr, &TA::tailPointSize},
    {PZ_PB_TA_TAIL_FRINGES, &TA::tailFringes},
    {PZ_PB_TA_TAIL_VECTORS, &TA::tailVectors},
    {PZ_PB_TA_VECTOR_ARROW_HEADS, &TA::vectorArrowHeads},
    {PZ_PB_TA_COLOR_VEC_BY_SCALAR, &TA::colorVectorsByScalar},
    {PZ_PF_TA_VECTOR_SCALE_FACTOR, nullptr, nullptr, &TA::vectorScaleFactor},
    {PZ_PB_TA_SHOW_START_POSITION, &TA::showStartPosition},
    {PZ_PB_TA_SMOOTH_LINES, &TA::smoothLines},
    {PZ_PB_TA_DRAW_3D_PRIMITIVES, &TA::draw3DPrimitives},
    {PZ_PI_TA_EMIT_FACTOR, nullptr, &TA::emitFactor},
    {PZ_PF_TA_FEATURE_SIZE, nullptr, nullptr, &TA::featureSize},
    {PZ_PB_TA_SHOW_HALO, &TA::showHalo},
    {PZ_PF_TA_HALO_SIZE, nullptr, nullptr, &TA::haloSize},
    {PZ_PF_TA_SMOOTH_FACTOR, nullptr, nullptr, &TA::smoothFactor},
    {PZ_PB_TA_RADIUS_MAPPING, &TA::radiusMapping},
    {PZ_PB_TA_SHOW_DIRECTION_TEXTURE, &TA::directionTexture},
    {PZ_PI_TA_ARROW_REPEAT_FACTOR, nullptr, &TA::arrowRepeatFactor},
    {PZ_PB_TA_RELATIVE_FEATURE_SIZE, &TA::relativeFeatureSize},
    {PZ_PF_TA_COMET_LENGTH, nullptr, nullptr, &TA::cometLength},
    {PZ_PF_TA_COMET_MIN_WIDTH, nullptr, nullptr, &TA::cometMinWidth},
    {PZ_PF_TA_COMET_MAX_WIDTH, nullptr, nullptr, &TA::cometMaxWidth},
    {PZ_PF_TA_RIBBON_REL_WIDTH, nullptr, nullptr, &TA::ribbonRelativeWidth},
    {PZ_PF_TA_RIBBON_REL_THICKNESS, nullptr, nullptr, &TA::ribbonRelativeThickness},
};

} // namespace

bool PZParticleTraceAttributes::ApplyProperties(const PZPropertyGroup& group)
{
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* p = group.GetProperty(i);
        for (const AttributeField& f : kAttributeFields)
        {
            if (!p || p->GetID() != f.id)
                continue;
            if (f.flag)
                this->*f.flag = p->GetBool() != 0;
            else if (f.integer)
                this->*f.integer = p->GetInt();
            else if (f.real && std::isfinite(p->GetFloat()))
                this->*f.real = p->GetFloat();
            else if (f.color)
                this->*f.color = p->GetColor();
        }
    }
    return true;
}

bool PZParticleTraceAttributes::GetProperties(PZPropertyGroupAPI& group, int frameSetID, int traceID) const
{
    if (!group.SetClassType(PZ_CT_PARTICLE_TRACE_ATTRIBUTES) || group.GetNumContexts() < 2)
        return false;
    group.SetContext(0, frameSetID);
    group.SetContext(1, traceID);
    for (const AttributeField& f : kAttributeFields)
    {
        const bool written = f.flag      ? group.SetBool(f.id, this->*f.flag, false)
                             : f.integer ? group.SetInt(f.id, this->*f.integer, false)
                             : f.real    ? group.SetFloat(f.id, this->*f.real, false)
                                         : group.SetColor(f.id, this->*f.color, false);
        if (!written)
            return false;
    }
    return true;
}

bool PZParticleTraceRecord::Copy(const PZFrameSetPartAttributes& other)
{
    const bool copied = PZFrameSetPartAttributes::Copy(other);
    if (const auto* record = dynamic_cast<const PZParticleTraceRecord*>(&other))
        trace = record->trace;
    return copied;
}

// --- manager ---

PZParticleTraceManager::PZParticleTraceManager() : PZItemManagerBase("Particle Trace %d")
{
    SetClassName("PZParticleTraceManager");
    m_defaultSettings.InitDefaults(this);
    m_defaultSettings.SetDescription(PZString("Particle trace"));
}

PZItemSettings* PZParticleTraceManager::NewSettings(const PZItemSettings& from) const
{
    auto* settings = new (std::nothrow) PZParticleTraceSettings;
    if (settings && !settings->Copy(static_cast<const PZParticleTraceSettings&>(from), true))
    {
        delete settings;
        return nullptr;
    }
    return settings;
}

PZFrameSetPartAttributes* PZParticleTraceManager::NewPartAttributes(const PZFrameSetPartAttributes& from) const
{
    auto* record = new (std::nothrow) PZParticleTraceRecord;
    if (record && !record->Copy(from))
    {
        delete record;
        return nullptr;
    }
    return record;
}

void PZParticleTraceManager::SetSettings(int index, const PZParticleTraceSettings& settings)
{
    ForEachInRange(index, [&](PZItemSettings& s, PZFrameSetPartAttributes&) {
        static_cast<PZParticleTraceSettings&>(s).Copy(settings, true);
    });
}

void PZParticleTraceManager::SetAttributes(int index, const PZParticleTraceAttributes& attributes)
{
    ForEachInRange(index, [&](PZItemSettings&, PZFrameSetPartAttributes& a) {
        static_cast<PZParticleTraceRecord&>(a).trace = attributes;
    });
}

void PZParticleTraceManager::SetTraceVectorID(int index, const PZIntPair& id)
{
    ForEachInRange(index, [&](PZItemSettings& s, PZFrameSetPartAttributes&) {
        static_cast<PZParticleTraceSettings&>(s).SetTraceVectorID(id);
    });
}

int PZParticleTraceManager::FindTraceByTraceVectorID(const PZIntPair& id) const
{
    for (int i = 0; i < GetNumTraces(); ++i)
        if (GetSettings(i)->GetTraceVectorID() == id)
            return i;
    return -1;
}

int PZParticleTraceManager::GetScalarResultIDs(PZIntPairArray& ids, bool includeMethods) const
{
    ids.SetCount(0);
    PZIntPairArray own;
    for (int i = 0; i < GetNumTraces(); ++i)
    {
        const PZParticleTraceSettings& s = *GetSettings(i);
        if (s.GetMapScalarResultID().first >= 0)
            ids.AddUniqueGrow(s.GetMapScalarResultID());
        if (includeMethods && s.GetMethod() && s.GetMethod()->GetScalarResultIDs(own) > 0)
            ids.AddUniqueGrow(own);
    }
    return ids.GetCount();
}

int PZParticleTraceManager::GetVectorResultIDs(PZIntPairArray& ids) const
{
    ids.SetCount(0);
    PZIntPairArray own;
    for (int i = 0; i < GetNumTraces(); ++i)
    {
        const PZParticleTraceSettings& s = *GetSettings(i);
        for (const PZIntPair& id : {s.GetTraceVectorID(), s.GetMapVectorResultID()})
            if (id.first >= 0)
                ids.AddUniqueGrow(id);
        if (s.GetMethod() && s.GetMethod()->GetVectorResultIDs(own) > 0)
            ids.AddUniqueGrow(own);
    }
    return ids.GetCount();
}

bool PZParticleTraceManager::ApplyPropertyGroup(int index, const PZPropertyGroup& group)
{
    if (index < 0 || index >= GetNumTraces())
        return false;
    PZParticleTraceSettings& settings = *GetSettings(index);
    switch (group.GetClassType())
    {
    case PZ_CT_PARTICLE_TRACE: return settings.ApplyProperties(group, this);
    case PZ_CT_PARTICLE_TRACE_ATTRIBUTES: return GetAttributes(index)->ApplyProperties(group);
    case PZ_CT_PARTICLE_TRACE_METHOD: return settings.GetMethod() && settings.GetMethod()->ApplyProperties(group);
    default: return false;
    }
}

bool PZParticleTraceManager::CreatePropertyGroups(int index, PZPropertyGroupAPI& settings,
                                                  PZPropertyGroupAPI& attributes, PZPropertyGroupAPI& method,
                                                  int frameSetID) const
{
    if (index < 0 || index >= GetNumTraces())
        return false;
    const PZParticleTraceSettings& s = *GetSettings(index);
    return s.GetProperties(settings, frameSetID) &&
           GetAttributes(index)->GetProperties(attributes, frameSetID, s.GetID()) && s.GetMethod() &&
           s.GetMethod()->GetProperties(method, frameSetID, s.GetID());
}
