// What an opened data source holds before any of it is loaded: FEM models, states (a tree of
// groups with the results each state carries), geometries with their parts, results of every kind
// with their sections, transformations, sets, section names and element properties, plus a few
// descriptive values of the source. Records are plain descriptions identified by ID; group
// records form a tree through their parent IDs.
//
// Cost at scale: the records are small and few (one per state or result); every lookup is a
// linear walk of the short lists, and the ID lists are built with a uniqueness test (quadratic
// in the number of records, which stays in the thousands).
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"

class PZDatabase;
class PZDatabaseMetaData;
class PZFrameSetPartAttributes;

enum PZResultType : int
{
    RESULT_SCALAR = 0,
    RESULT_VECTOR = 1,
    RESULT_DISPLACEMENT = 2,
    RESULT_VISIBILITY = 3,
    RESULT_TENSOR = 4,
    RESULT_ELEMENT = 5,
};

enum PZStateRefType : int
{
    REF_TIME = 0,
    REF_FREQUENCY = 1,
    REF_LOADCASE = 2,
    REF_OTHER = 3,
};

// The text of an analysis type code ("Unknown" for codes outside the table).
void PZGetAnalysisTypeText(PZString& text, int analysisType);

// What every record but the geometry and property infos is known by: an ID and a name.
class PZDataRecord : public PZObject
{
public:
    int GetID() const { return m_iID; }
    PZString GetName() const { return m_sName; }

    int m_iID = -1;
    PZString m_sName;

protected:
    // The dump's heading and its ID and name lines, all indented by `indent`.
    void DumpIDAndName(const char* heading, const char* indent = "") const;
};

class PZDataFEMModelInfo : public PZDataRecord
{
public:
    PZDataFEMModelInfo();
    PZDataFEMModelInfo(const PZDataFEMModelInfo& other) = default;
    PZDataFEMModelInfo& operator=(const PZDataFEMModelInfo& other) = default;
    void Dump() override;

    bool m_bReadFromInterface = false;
};

class PZDataStateInfo : public PZDataRecord
{
public:
    PZDataStateInfo();
    PZDataStateInfo(const PZDataStateInfo& other);
    PZDataStateInfo& operator=(const PZDataStateInfo& other);
    ~PZDataStateInfo() override;
    void Dump() override;

    PZIntArray* GetScalarResultIDs() const { return m_paiScalarResultIDs; }
    PZIntArray* GetVectorResultIDs() const { return m_paiVectorResultIDs; }
    PZIntArray* GetDisplacementResultIDs() const { return m_paiDisplacementResultIDs; }
    PZIntArray* GetTensorResultIDs() const { return m_paiTensorResultIDs; }
    PZIntArray* GetElementResultIDs() const { return m_paiElementResultIDs; }
    // Null deletes the list (the state carries no such results); otherwise the list becomes a
    // copy of ids. False after an allocation failure.
    bool SetScalarResultIDs(const PZIntArray* ids);
    bool SetVectorResultIDs(const PZIntArray* ids);
    bool SetDisplacementResultIDs(const PZIntArray* ids);
    bool SetTensorResultIDs(const PZIntArray* ids);
    bool SetElementResultIDs(const PZIntArray* ids);
    // Sorts a mixed list of result IDs into the five lists by the kinds the metadata gives them;
    // null deletes all five.
    bool SetResultIDs(const PZDatabaseMetaData& metaData, const PZIntArray* ids);
    PZString GetRefTypeText() const;

    int m_iParentID = -1;
    bool m_bGroup = false;
    float m_fRefValue = 0.0f;
    int m_refType = REF_TIME;
    PZIntArray* m_paiScalarResultIDs = nullptr;
    PZIntArray* m_paiVectorResultIDs = nullptr;
    PZIntArray* m_paiDisplacementResultIDs = nullptr;
    PZIntArray* m_paiTensorResultIDs = nullptr;
    PZIntArray* m_paiElementResultIDs = nullptr;
    PZIntArray m_aiModelIDs;
    PZIntArray m_aiGeometryIDs;

private:
    bool SetList(PZIntArray*& list, const PZIntArray* ids, const char* location);
};

class PZDataFEMPartInfo : public PZDataRecord
{
public:
    PZDataFEMPartInfo();
    PZDataFEMPartInfo(const PZDataFEMPartInfo& other);
    PZDataFEMPartInfo& operator=(const PZDataFEMPartInfo& other);
    ~PZDataFEMPartInfo() override;
    void Dump() override;
    PZFrameSetPartAttributes* GetPartAttributes() const { return m_pPartAttributes; }
    // Adopts the attributes (or none), deleting the previous ones.
    void SetPartAttributes(PZFrameSetPartAttributes* attributes);

    PZString m_sDescription;
    PZFrameSetPartAttributes* m_pPartAttributes = nullptr;
};

using PZDataFEMPartInfoINPArray = PZTemplateIPArray_NRP<PZDataFEMPartInfo*>;

class PZDataFEMGeometryInfo : public PZObject
{
public:
    PZDataFEMGeometryInfo();
    PZDataFEMGeometryInfo(const PZDataFEMGeometryInfo& other);
    // Assigns IDs, name and description and appends copies of the other's part infos.
    PZDataFEMGeometryInfo& operator=(const PZDataFEMGeometryInfo& other);
    void Dump() override;
    // The first geometry ID (-1 for an info that describes every geometry).
    int GetID() const { return m_iID.GetCount() > 0 ? m_iID[0] : -1; }
    bool HasGeometryID(int geometryID) const;
    void GetPartIDs(PZIntArray& ids) const;

    PZIntArray m_iID;   // empty: every geometry
    PZString m_sName;
    PZString m_sDescription;
    PZDataFEMPartInfoINPArray m_apPartInfo;
};

class PZDataResultInfo : public PZDataRecord
{
public:
    PZDataResultInfo();
    PZDataResultInfo(const PZDataResultInfo& other) = default;
    PZDataResultInfo& operator=(const PZDataResultInfo& other) = default;
    void Dump() override;
    int GetNumComponents() const;

    int m_iParentID = -1;
    bool m_bGroup = false;
    PZString m_sOrigName;
    int m_resultType = RESULT_SCALAR;
    int m_resultMapping = 99;
    PZIntArray m_aiSectionIDs;
    PZIntArray m_aiFEMModelIDs;
    float m_fDefaultScaleFactor = 1.0f;
    PZString m_sExtraText;
    int m_bHasDefaultScaleFactor = 0;
};

class PZDataSetInfo : public PZDataRecord
{
public:
    PZDataSetInfo();
    PZDataSetInfo(const PZDataSetInfo& other) = default;
    PZDataSetInfo& operator=(const PZDataSetInfo& other) = default;
    void Dump() override;
    void SetName(const PZString& name) { m_sName = name; }
    void SetDescription(const PZString& description) { m_sDescription = description; }

    PZString m_sDescription;
    int m_type = 0;
    int m_iNumItems = 2147483647;
};

// Transformations, result sections and element property names: an ID and a name.
class PZDataTransformationInfo : public PZDataRecord
{
public:
    PZDataTransformationInfo();
    // Copies take the ID and name only: the model list and flag belong to the loaded source.
    PZDataTransformationInfo(const PZDataTransformationInfo& other);
    PZDataTransformationInfo& operator=(const PZDataTransformationInfo& other);
    void Dump() override;

    PZIntArray m_aiList;
    bool m_bFlag = false;
};

class PZDataResultSectionInfo : public PZDataRecord
{
public:
    PZDataResultSectionInfo();
    PZDataResultSectionInfo(const PZDataResultSectionInfo& other) = default;
    PZDataResultSectionInfo& operator=(const PZDataResultSectionInfo& other) = default;
    void Dump() override;
};

class PZDataElementPropertyName : public PZDataRecord
{
public:
    PZDataElementPropertyName();
    PZDataElementPropertyName(const PZDataElementPropertyName& other) = default;
    PZDataElementPropertyName& operator=(const PZDataElementPropertyName& other) = default;
    void Dump() override;
};

using PZDataElementPropertyNameIPArray = PZTemplateIPArray_NRP<PZDataElementPropertyName*>;

class PZDataElementPropertyInfo : public PZObject
{
public:
    PZDataElementPropertyInfo();
    PZDataElementPropertyInfo(const PZDataElementPropertyInfo& other);
    PZDataElementPropertyInfo& operator=(const PZDataElementPropertyInfo& other);
    void Dump() override;
    int GetID() const { return m_iIndex; }
    PZString GetName() const { return m_sName; }

    int m_iIndex = -1;
    PZString m_sName;
    PZDataElementPropertyNameIPArray m_apNames;
};

using PZDataFEMModelInfoINPArray = PZTemplateIPArray_NRP<PZDataFEMModelInfo*>;
using PZDataStateInfoINPArray = PZTemplateIPArray_NRP<PZDataStateInfo*>;
using PZDataFEMGeometryInfoINPArray = PZTemplateIPArray_NRP<PZDataFEMGeometryInfo*>;
using PZDataResultInfoINPArray = PZTemplateINPArray_NRP<PZDataResultInfo*>;
using PZDataTransformationInfoINPArray = PZTemplateIPArray_NRP<PZDataTransformationInfo*>;
using PZDataSetInfoINPArray = PZTemplateINPArray_NRP<PZDataSetInfo*>;
using PZDataResultSectionInfoINPArray = PZTemplateINPArray_NRP<PZDataResultSectionInfo*>;
using PZDataElementPropertiesINPArray = PZTemplateINPArray_NRP<PZDataElementPropertyInfo*>;

// Adds a record named "Section <ID>" for every section ID the scalar and vector results name that
// the list does not hold yet (for sources that store no section names). False without memory.
bool PZAddResultSectionInfos(PZDataResultSectionInfoINPArray& sections, const PZDataResultInfoINPArray& scalars,
                             const PZDataResultInfoINPArray& vectors);

class PZDatabaseMetaData : public PZObject
{
public:
    explicit PZDatabaseMetaData(PZDatabase* database);
    PZDatabaseMetaData();
    PZDatabaseMetaData(const PZDatabaseMetaData&) = delete;
    PZDatabaseMetaData& operator=(const PZDatabaseMetaData&) = delete;
    void Dump() override;

    PZDatabase* GetDatabase() const { return m_database; }
    // Deletes every record; texts, analysis type and flag stay.
    void Clear();

    void GetStateIDs(PZIntArray& ids) const;
    void GetFEMModelIDs(PZIntArray& ids) const;
    void GetScalarResultIDs(PZIntArray& ids) const;
    void GetVectorResultIDs(PZIntArray& ids) const;
    void GetDisplacementResultIDs(PZIntArray& ids) const;
    void GetElementResultIDs(PZIntArray& ids) const;
    void GetSetIDs(PZIntArray& ids) const;
    void GetTransformationIDs(PZIntArray& ids) const;
    void GetGeometryIDs(PZIntArray& ids) const;
    void GetPartIDs(PZIntArray& ids) const;

    void GetScalarResultKeys(PZIntPairArray& keys) const;
    void GetVectorResultKeys(PZIntPairArray& keys) const;
    void GetDisplacementResultKeys(PZIntPairArray& keys) const;

    int GetNumStates() const;
    int GetNumScalarResults() const;
    int GetNumVectorResults() const;
    int GetNumDisplacementResults() const;
    int GetNumVisibilityResults() const;
    int GetNumTensorResults() const;
    int GetNumElementResults() const;

    // Indices into the given list of the selected results (those in the filter, or every
    // non-group without one), followed, with groups, by the groups above them, each once.
    static void GetResultIndices(const PZDataResultInfoINPArray& infos, bool withGroups, PZIntArray& indices,
                                 const PZIntArray* filter);
    void GetScalarResultIndices(bool withGroups, PZIntArray& indices, const PZIntArray* filter = nullptr) const;
    void GetVectorResultIndices(bool withGroups, PZIntArray& indices, const PZIntArray* filter = nullptr) const;
    void GetDisplacementResultIndices(bool withGroups, PZIntArray& indices, const PZIntArray* filter = nullptr) const;
    void GetTensorResultIndices(bool withGroups, PZIntArray& indices, const PZIntArray* filter = nullptr) const;
    void GetElementResultIndices(bool withGroups, PZIntArray& indices, const PZIntArray* filter = nullptr) const;

    PZDataFEMPartInfo* GetFEMPartInfo(int geometryID, int partID) const;

    int m_analysisType = 1;
    PZString m_sText1;
    PZString m_sFileType;
    PZString m_sText3;
    PZString m_sStateRefName;
    bool m_bHasPrecomputedItems = false;

    PZDataFEMModelInfoINPArray m_apFEMModelInfo;
    PZDataStateInfoINPArray m_apStateInfo;
    PZDataFEMGeometryInfoINPArray m_apFEMGeometryInfo;
    PZDataResultInfoINPArray m_apScalarInfo;
    PZDataResultInfoINPArray m_apVectorInfo;
    PZDataResultInfoINPArray m_apDisplacementInfo;
    PZDataResultInfoINPArray m_apVisibilityResultInfo;
    PZDataResultInfoINPArray m_apTensorInfo;
    PZDataResultInfoINPArray m_apElementResultInfo;
    PZDataTransformationInfoINPArray m_apTransformationInfo;
    PZDataSetInfoINPArray m_apSetInfo;
    PZDataResultSectionInfoINPArray m_apResultSectionInfo;
    PZDataElementPropertiesINPArray m_apElementPropertyInfo;

private:
    PZDatabase* m_database = nullptr;
};
