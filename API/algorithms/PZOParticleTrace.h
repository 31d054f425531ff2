// Particle traces of a frame set: the settings of one trace (where the particle starts, which
// vector result carries it, which integration method moves it, how far and in which directions
// it is traced, what is sampled along it), the drawing attributes of one trace, and the
// manager's list of traces. The ID, current-trace and range rules are PZItemManagerBase's; each
// trace's attributes ride in its part-attribute record, so the two lists can never part.
// A settings record holds one reference to its method: a deep copy clones the method, a shallow
// copy shares it.
// Cost: a settings record is about a hundred bytes plus its method; lookups walk the list.
#pragma once

#include "API/algorithms/PZODisplayedItem.h"
#include "API/algorithms/PZOItemManager.h"
#include "API/algorithms/PZOParticleMethods.h"
#include "API/algorithms/PZOParticleTraceShaders.h"
#include "API/core/PZOColor.h"

#include <cfloat>

class PZParticleTraceManager;
class PZPropertyGroup;
class PZPropertyGroupAPI;

// The description is the item name; the change counter the modification count. Every setter
// counts a change only when the value differs. Changing the method or its parameters does not
// count.
class PZParticleTraceSettings : public PZItemSettings
{
public:
    PZParticleTraceSettings() { SetClassName("PZParticleTraceSettings"); }
    // Shallow: the method is shared.
    PZParticleTraceSettings(const PZParticleTraceSettings& other);
    PZParticleTraceSettings& operator=(const PZParticleTraceSettings& other);
    ~PZParticleTraceSettings() override;

    // The defaults of a new trace with a new basic method; false when it cannot be created.
    bool InitDefaults(const PZParticleTraceManager* manager);
    // Every field except the end time; deep clones the method (false when that fails: the old
    // method stays), otherwise shares it.
    bool Copy(const PZParticleTraceSettings& source, bool deep);
    PZParticleTraceSettings* Clone(bool deep) const;
    bool IsEqual(const PZParticleTraceSettings& other) const;

    const PZString& GetDescription() const { return GetName(); }
    bool SetDescription(const PZString& text) { return SetName(text); }
    const PZVector& GetStartPosition() const { return m_startPosition; }
    bool SetStartPosition(const PZVector& p) { return ChangeVector(m_startPosition, p); }
    const PZVector& GetStartVelocity() const { return m_startVelocity; }
    bool SetStartVelocity(const PZVector& v) { return ChangeVector(m_startVelocity, v); }
    bool IsForward() const { return m_forward; }
    bool SetForward(bool on) { return Change(m_forward, on); }
    bool IsBackward() const { return m_backward; }
    bool SetBackward(bool on) { return Change(m_backward, on); }
    int GetMaxNumPoints() const { return m_maxNumPoints; }
    bool SetMaxNumPoints(int n) { return Change(m_maxNumPoints, n); }
    float GetEndTime() const { return m_endTime; }
    bool SetEndTime(float t) { return Change(m_endTime, t); }
    const PZIntPair& GetTraceVectorID() const { return m_traceVectorID; }
    bool SetTraceVectorID(const PZIntPair& id) { return Change(m_traceVectorID, id); }
    float GetPointOnSurfaceThreshold() const { return m_threshold; }
    bool SetPointOnSurfaceThreshold(float value) { return ChangeFloat(m_threshold, value); }
    bool IsExtrapolateOutOfPart() const { return m_extrapolate; }
    bool SetExtrapolateOutOfPart(bool on) { return Change(m_extrapolate, on); }
    int GetExtrapolationIterations() const { return m_iterations; }
    bool SetExtrapolationIterations(int n) { return Change(m_iterations, n); }
    float GetExtrapolationRatio() const { return m_ratio; }
    bool SetExtrapolationRatio(float value) { return ChangeFloat(m_ratio, value); }
    bool SetMapScalarID(const PZIntPair& id) { return SetMapScalarResultID(id); }
    bool SetMapVectorID(const PZIntPair& id) { return SetMapVectorResultID(id); }
    bool IsTransient() const { return m_transient; }
    bool SetTransient(bool on) { return Change(m_transient, on); }

    PZParticleTraceMethod* GetMethod() const { return m_method; }
    int GetMethodType() const { return m_method ? m_method->GetMethodType() : -1; }
    // The same type keeps the method; another known type replaces it by a new one with default
    // parameters; an unknown type is refused (false, the method stays). Counts no change.
    bool SetMethodType(int type, const PZParticleTraceManager* manager);
    // Shares the method (reference counted); counts no change.
    void SetMethod(PZParticleTraceMethod* method);

    // Group 117: the known properties in the group's order, then a blank description becomes
    // "Particle Trace <ID>". Always true.
    bool ApplyProperties(const PZPropertyGroup& group, const PZParticleTraceManager* manager);
    bool GetProperties(PZPropertyGroupAPI& group, int frameSetID) const;

private:
    bool ChangeVector(PZVector& field, const PZVector& value);
    bool ChangeFloat(float& field, float value);
    void CopyFields(const PZParticleTraceSettings& source);

    PZParticleTraceMethod* m_method = nullptr;
    PZVector m_startPosition{0, 0, 0};
    PZVector m_startVelocity{0, 0, 0};
    bool m_forward = true;
    bool m_backward = true;
    int m_maxNumPoints = 0;
    float m_endTime = FLT_MAX;
    float m_threshold = 0.0f;
    bool m_extrapolate = true;
    int m_iterations = 0;
    float m_ratio = 0.0f;
    PZIntPair m_traceVectorID;
    bool m_transient = false;
};

// Draw styles (3D form or its fallback): 1 cylinders or lines, 2 spheres or points, 3 ribbons or
// lines, 4 comets or points. Tail styles: 1 lines, 2 points, 6 none.
struct PZParticleTraceAttributes
{
    bool showTrace = true;
    int drawStyle = 1;
    bool incremental = true;
    PZColorByte color{255, 255, 255};
    int lineWidth = 1;
    int pointSize = 1;
    bool fringes = true;
    bool vectors = true;
    bool showTail = false;
    int tailDrawStyle = 1;
    float tailTimeSpan = 1.0f;
    PZColorByte tailColor{255, 255, 255};
    int tailLineWidth = 3;
    int tailPointSize = 3;
    bool tailFringes = false;
    bool tailVectors = false;
    bool vectorArrowHeads = true;
    bool colorVectorsByScalar = false;
    float vectorScaleFactor = 1.0f;
    bool showStartPosition = true;
    bool smoothLines = false;
    float featureSize = 1.0f;
    bool relativeFeatureSize = true;
    float ribbonRelativeWidth = 2.0f;
    float ribbonRelativeThickness = 0.1667f;
    bool draw3DPrimitives = false;
    bool radiusMapping = false;
    bool directionTexture = false;
    int arrowRepeatFactor = 1;
    int emitFactor = 0;
    bool showHalo = false;
    float haloSize = 0.2f;
    float smoothFactor = 0.2f;
    float cometLength = 0.1f;
    float cometMinWidth = 1.0f;
    float cometMaxWidth = 1.5f;
    bool cometTailUniformColor = false;
    bool cometTailBeforeTimeZero = true;
    bool cometHeadBlended = true;

    void Copy(const PZParticleTraceAttributes& other) { *this = other; }
    void SetDrawStyle(int style) { drawStyle = style; }
    void SetTailDrawStyle(int style) { tailDrawStyle = style; }
    void SetTailTimeSpan(float span) { tailTimeSpan = span; }
    void SetEmitFactor(int factor) { emitFactor = factor; }
    void SetFeatureSize(float size) { featureSize = size; }
    void SetHaloSize(float size) { haloSize = size; }
    void SetSmoothFactor(float factor) { smoothFactor = factor; }

    // Group 118: each property present sets its field. Always true.
    bool ApplyProperties(const PZPropertyGroup& group);
    bool GetProperties(PZPropertyGroupAPI& group, int frameSetID, int traceID) const;
};

// A trace's part-attribute record carrying its drawing attributes.
class PZParticleTraceRecord : public PZFrameSetPartAttributes
{
public:
    PZParticleTraceAttributes trace;
    // The drawing attributes come along when the other record is a trace record too.
    bool Copy(const PZFrameSetPartAttributes& other) override;
};

class PZParticleTraceManager : public PZItemManagerBase
{
public:
    PZParticleTraceManager();

    virtual PZParticleTraceMethod* CreateMethod(int type) const { return PZCreateParticleTraceMethod(type); }
    // After a drawing pass: ends every particle shader program in use on the draw context and
    // unbinds texture unit 1.
    static void EndShaderPrograms(PZDrawContext* context) { PZEndParticleShaderPrograms(context); }

    int GetNumTraces() const { return GetNumItems(); }
    int FindTraceIndex(int id) const { return FindIndex(id); }
    bool SetCurrentTrace(int id) { return SetCurrentID(id); }
    int GetCurrentTraceID() const { return GetCurrentID(); }

    PZParticleTraceSettings* GetSettings(int index) const
    {
        return static_cast<PZParticleTraceSettings*>(GetItemSettings(index));
    }
    PZParticleTraceAttributes* GetAttributes(int index) const
    {
        return &static_cast<PZParticleTraceRecord*>(GetPartAttributes(index))->trace;
    }
    // Deep copy into the trace at the index, or every trace with -1.
    void SetSettings(int index, const PZParticleTraceSettings& settings);
    void SetAttributes(int index, const PZParticleTraceAttributes& attributes);
    int GetTraceID(int index) const { return GetItemID(index); }
    void SetTraceID(int index, int id) { SetItemID(index, id); }
    const PZString& GetDescription(int index) const { return GetName(index); }
    void SetDescription(int index, const PZString& text) { SetName(index, text); }
    const PZVector& GetStartPosition(int index) const { return GetSettings(index)->GetStartPosition(); }
    void SetStartPosition(int index, const PZVector& p) { GetSettings(index)->SetStartPosition(p); }
    const PZIntPair& GetTraceVectorID(int index) const { return GetSettings(index)->GetTraceVectorID(); }
    void SetTraceVectorID(int index, const PZIntPair& id);
    const PZIntPair& GetMapScalarID(int index) const { return GetMapScalarResultID(index); }
    void SetMapScalarID(int index, const PZIntPair& id) { SetMapScalarResultID(index, id); }
    const PZIntPair& GetMapVectorID(int index) const { return GetMapVectorResultID(index); }
    void SetMapVectorID(int index, const PZIntPair& id) { SetMapVectorResultID(index, id); }
    int FindTraceByTraceVectorID(const PZIntPair& id) const;
    int FindTraceByMapScalarID(const PZIntPair& id) const { return FindByMapScalarResult(id); }
    int FindTraceByMapVectorID(const PZIntPair& id) const { return FindByMapVectorResult(id); }

    const PZParticleTraceSettings& GetDefaultSettings() const { return m_defaultSettings; }
    bool SetDefaultSettings(const PZParticleTraceSettings& settings) { return m_defaultSettings.Copy(settings, true); }
    const PZParticleTraceAttributes& GetDefaultAttributes() const { return m_defaultRecord.trace; }
    void SetDefaultAttributes(const PZParticleTraceAttributes& attributes) { m_defaultRecord.trace = attributes; }
    bool GetUseSearchTrees() const { return m_useSearchTrees; }
    void SetUseSearchTrees(bool on) { m_useSearchTrees = on; }
    bool GetCylinderShader() const { return m_cylinderShader; }
    void SetCylinderShader(bool on) { m_cylinderShader = on; }

    // Map scalar IDs, and with includeMethods the methods' own (fluid) IDs; the count.
    int GetScalarResultIDs(PZIntPairArray& ids, bool includeMethods) const;
    // Trace vector and map vector IDs plus the methods' vector IDs; the count.
    int GetVectorResultIDs(PZIntPairArray& ids) const;
    int CollectScalarResultIDs(PZIntPairArray& ids) const override { return GetScalarResultIDs(ids, true); }
    int CollectVectorResultIDs(PZIntPairArray& ids) const override { return GetVectorResultIDs(ids); }

    // A group of class 117, 118 or 124 applied to the trace at the index; false for a bad
    // index or another class. The method group needs the trace's method.
    bool ApplyPropertyGroup(int index, const PZPropertyGroup& group);
    // The three groups of a trace in their write order: 117, 118, 124 (the method type before
    // its parameters when read back).
    bool CreatePropertyGroups(int index, PZPropertyGroupAPI& settings, PZPropertyGroupAPI& attributes,
                              PZPropertyGroupAPI& method, int frameSetID) const;

protected:
    PZItemSettings* NewSettings(const PZItemSettings& from) const override;
    PZFrameSetPartAttributes* NewPartAttributes(const PZFrameSetPartAttributes& from) const override;
    const PZItemSettings& GetTemplateSettings() const override { return m_defaultSettings; }
    const PZFrameSetPartAttributes& GetTemplatePartAttributes() const override { return m_defaultRecord; }

private:
    PZParticleTraceSettings m_defaultSettings;
    PZParticleTraceRecord m_defaultRecord;
    bool m_useSearchTrees = false;
    bool m_cylinderShader = false;
};

#include "API/algorithms/PZODisplayParticleTrace.h"
