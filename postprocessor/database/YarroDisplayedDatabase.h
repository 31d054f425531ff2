// The open database as the display state and its parts (the result-case list, the attribute
// tree, the viewport records, the information box and the legends) read it: the models and
// their cases, the identifiers under which the key tables put results into the library, the
// result and component names, the case texts, the viewports' set scopes and result-point
// filters, and the one load a model change asks for. The database manager implements it and is
// the one the display state is handed; tests may hand another.
//
// The display state is defined in this layer below the manager: it names this interface, never
// the manager, so that the manager builds on the display state and not the other way round.
//
// Cost: an interface; every call is one virtual call.
#pragma once

#include "API/core/PZOString.h"

class PZIDNameArray;
class PZIntArray;
class PZYarroDisplayState;
class PZYarroModel;
class PZYarroReader;
class PZYarroResultCase;
struct PZYarroEvaluationSettings;

class YarroDisplayedDatabase
{
public:
    virtual ~YarroDisplayedDatabase() = default;

    // --- the models and their cases (see the manager's members of the same names) ---
    virtual int GetModelCount() const = 0;
    virtual PZYarroModel* GetModelAt(int position) const = 0;
    virtual PZYarroModel* GetModel(int id) const = 0;
    virtual PZYarroResultCase* GetResultCase(int m, int caseId) const = 0;
    virtual bool GetFirstLevelModels(int m, PZIntArray* out) const = 0;
    virtual bool GetMaterials(int m, PZIDNameArray* out) const = 0;
    virtual bool HasCaseTransformation(int m, int caseId) const = 0;
    virtual bool HasSolidElements(int m) const = 0;
    virtual bool HasShellElements(int m) const = 0;
    virtual bool HasLayeredShellElements(int m) const = 0;

    // --- the library identifiers of the key tables ---
    virtual int FindResultId(int resultKey, int viewportId) const = 0;
    virtual int FindVectorResultId(int resultKey, int viewportId) const = 0;
    virtual int FindDisplacementResultId(int caseId, int viewportId) const = 0;
    virtual int FindTransformationResultId(int caseId, int viewportId) const = 0;
    virtual int GetViewCaseModelId(int viewCaseKey) const = 0;

    // --- names, texts and the reader ---
    virtual PZString GetAttributeName(int attribute) const = 0;
    virtual PZString GetComponentName(int attribute, int component) const = 0;
    virtual PZString GetRunText(int caseId) const = 0;
    virtual PZString GetCaseText(int caseId) const = 0;
    virtual PZString GetOccurrenceText(int caseId) const = 0;
    virtual PZYarroReader* GetReader() const = 0;
    virtual float GetPrincipalVectorLengthFactor() const = 0;

    // --- the viewports ---
    virtual PZYarroDisplayState& GetDisplayState() const = 0;
    virtual int GetViewportSetScope(int viewport) const = 0;
    virtual PZString GetViewportSetScopeText(int viewport) const = 0;
    virtual const PZIntArray* GetResultPointFilter(int viewportId) const = 0;
    virtual bool LoadViewResult(int caseId, int resultKey, const PZYarroEvaluationSettings& settings) = 0;
};
