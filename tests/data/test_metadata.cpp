#include "API/data/PZODataMetaData.h"

#include "API/core/PZOTrace.h"
#include "API/data/PZOFrameSetPartAttributes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
PZIntArray Ints(std::initializer_list<int> values)
{
    PZIntArray a;
    for (int v : values)
        a.AddGrow(v);
    return a;
}

std::vector<int> Vec(const PZIntArray& a) { return std::vector<int>(a.GetData(), a.GetData() + a.GetCount()); }

PZDataResultInfo* Result(int id, int parent = -1, bool group = false, std::initializer_list<int> sections = {})
{
    auto* info = new PZDataResultInfo;
    info->m_iID = id;
    info->m_iParentID = parent;
    info->m_bGroup = group;
    info->m_aiSectionIDs = Ints(sections);
    return info;
}

std::string DumpOf(PZObject& object)
{
    PZSetTraceFileName(PZString(""));
    testing::internal::CaptureStderr();
    object.Dump();
    return testing::internal::GetCapturedStderr();
}

TEST(StateInfo, SetResultIDsSortsByKindAndSkipsAmbiguousVisibilityAndGroups)
{
    PZDatabaseMetaData meta;
    meta.m_apScalarInfo.Add(Result(1));
    meta.m_apScalarInfo.Add(Result(5));        // also a vector: ambiguous
    meta.m_apScalarInfo.Add(Result(8, -1, true));
    meta.m_apVectorInfo.Add(Result(2));
    meta.m_apVectorInfo.Add(Result(5));
    meta.m_apDisplacementInfo.Add(Result(3));
    meta.m_apTensorInfo.Add(Result(4));
    meta.m_apElementResultInfo.Add(Result(6));
    meta.m_apElementResultInfo.Add(Result(7));
    meta.m_apVisibilityResultInfo.Add(Result(7));   // a visibility ID is never listed

    PZDataStateInfo state;
    const PZIntArray ids = Ints({6, 1, 5, 2, 7, 3, 8, 4, 99, 1});
    ASSERT_TRUE(state.SetResultIDs(meta, &ids));
    EXPECT_EQ(Vec(*state.GetScalarResultIDs()), (std::vector<int>{1, 1}));
    EXPECT_EQ(Vec(*state.GetVectorResultIDs()), (std::vector<int>{2}));
    EXPECT_EQ(Vec(*state.GetDisplacementResultIDs()), (std::vector<int>{3}));
    EXPECT_EQ(Vec(*state.GetTensorResultIDs()), (std::vector<int>{4}));
    EXPECT_EQ(Vec(*state.GetElementResultIDs()), (std::vector<int>{6}));

    // A copy owns lists of its own; a null list deletes all five.
    PZDataStateInfo copy(state);
    EXPECT_NE(copy.GetScalarResultIDs(), state.GetScalarResultIDs());
    EXPECT_EQ(Vec(*copy.GetScalarResultIDs()), (std::vector<int>{1, 1}));
    ASSERT_TRUE(state.SetResultIDs(meta, nullptr));
    EXPECT_EQ(state.GetScalarResultIDs(), nullptr);
    EXPECT_EQ(state.GetElementResultIDs(), nullptr);
    copy = state;
    EXPECT_EQ(copy.GetVectorResultIDs(), nullptr);

    EXPECT_EQ(std::string(~PZDataStateInfo().GetRefTypeText()), "Time");
    state.m_refType = REF_OTHER;
    EXPECT_EQ(std::string(~state.GetRefTypeText()), "");
}

TEST(MetaData, ResultIndicesListSelectionThenEachAncestorOnce)
{
    PZDataResultInfoINPArray infos;
    infos.Add(Result(100, -1, true));   // 0: top group
    infos.Add(Result(101, 100, true));  // 1: nested group
    infos.Add(Result(1, 101));          // 2
    infos.Add(Result(2, 100));          // 3
    infos.Add(Result(3, -1));           // 4
    infos.Add(Result(102, -1, true));   // 5: unused group

    PZIntArray out;
    PZDatabaseMetaData::GetResultIndices(infos, true, out, nullptr);
    EXPECT_EQ(Vec(out), (std::vector<int>{2, 3, 4, 1, 0}));
    PZDatabaseMetaData::GetResultIndices(infos, false, out, nullptr);
    EXPECT_EQ(Vec(out), (std::vector<int>{2, 3, 4}));
    const PZIntArray filter = Ints({2});
    PZDatabaseMetaData::GetResultIndices(infos, true, out, &filter);
    EXPECT_EQ(Vec(out), (std::vector<int>{3, 0}));
    const PZIntArray none;
    PZDatabaseMetaData::GetResultIndices(infos, true, out, &none);
    EXPECT_EQ(out.GetCount(), 0);
}

TEST(MetaData, ResultIndicesEndTheClimbAtALoopOrAMissingParent)
{
    // Trees read from files may be broken: two groups that are each other's parent, and a
    // result whose parent does not exist.
    PZDataResultInfoINPArray infos;
    infos.Add(Result(10, 11, true));   // 0
    infos.Add(Result(11, 10, true));   // 1
    infos.Add(Result(1, 10));          // 2
    infos.Add(Result(2, 77));          // 3: missing parent, not listed
    PZIntArray out;
    PZDatabaseMetaData::GetResultIndices(infos, true, out, nullptr);
    EXPECT_EQ(Vec(out), (std::vector<int>{2, 3, 0, 1}));
}

TEST(MetaData, IDListsKeysAndPartInfoLookup)
{
    PZDatabaseMetaData meta;
    auto* group = new PZDataStateInfo;
    group->m_iID = 9;
    group->m_bGroup = true;
    meta.m_apStateInfo.Add(group);
    for (int id : {1, 2, 1})
    {
        auto* state = new PZDataStateInfo;
        state->m_iID = id;
        meta.m_apStateInfo.Add(state);
    }
    PZIntArray ids;
    meta.GetStateIDs(ids);
    EXPECT_EQ(Vec(ids), (std::vector<int>{1, 2}));
    EXPECT_EQ(meta.GetNumStates(), 3);
    for (int id : {4, 4})
    {
        auto* set = new PZDataSetInfo;
        set->m_iID = id;
        meta.m_apSetInfo.Add(set);
    }
    meta.GetSetIDs(ids);
    EXPECT_EQ(Vec(ids), (std::vector<int>{4, 4}));

    meta.m_apScalarInfo.Add(Result(1));
    meta.m_apScalarInfo.Add(Result(2, -1, false, {5, 6, 5}));
    meta.m_apScalarInfo.Add(Result(3, -1, true));
    PZIntPairArray keys;
    meta.GetScalarResultKeys(keys);
    ASSERT_EQ(keys.GetCount(), 3);
    EXPECT_EQ(keys.Get(0), PZIntPair(1, -1));
    EXPECT_EQ(keys.Get(1), PZIntPair(2, 5));
    EXPECT_EQ(keys.Get(2), PZIntPair(2, 6));

    auto* every = new PZDataFEMGeometryInfo;   // empty ID list: every geometry
    auto* listed = new PZDataFEMGeometryInfo;
    listed->m_iID = Ints({3, 7});
    for (PZDataFEMGeometryInfo* geometry : {listed, every})
    {
        auto* part = new PZDataFEMPartInfo;
        part->m_iID = geometry == listed ? 1 : 2;
        geometry->m_apPartInfo.Add(part);
    }
    meta.m_apFEMGeometryInfo.Add(listed);
    meta.m_apFEMGeometryInfo.Add(every);
    EXPECT_EQ(meta.GetFEMPartInfo(7, 1), listed->m_apPartInfo[0]);
    EXPECT_EQ(meta.GetFEMPartInfo(5, 1), nullptr);
    EXPECT_EQ(meta.GetFEMPartInfo(5, 2), every->m_apPartInfo[0]);
    meta.GetGeometryIDs(ids);
    EXPECT_EQ(Vec(ids), (std::vector<int>{3, 7}));
    meta.GetPartIDs(ids);
    EXPECT_EQ(Vec(ids), (std::vector<int>{1, 2}));

    meta.Clear();
    EXPECT_EQ(meta.m_apStateInfo.GetCount() + meta.m_apFEMGeometryInfo.GetCount() + meta.m_apSetInfo.GetCount(), 0);
    PZString text;
    PZGetAnalysisTypeText(text, 7);
    EXPECT_EQ(std::string(~text), "Unknown");
    PZGetAnalysisTypeText(text, 3);
    EXPECT_EQ(std::string(~text), "Non-Linear");
}

TEST(MetaData, CopiesKeepOwnershipApart)
{
    PZDataFEMGeometryInfo source;
    auto* part = new PZDataFEMPartInfo;
    part->m_iID = 4;
    auto* attributes = new PZFrameSetPartAttributes;
    attributes->SetIDs(4, 1);
    part->SetPartAttributes(attributes);
    source.m_apPartInfo.Add(part);

    PZDataFEMGeometryInfo copy(source);
    ASSERT_EQ(copy.m_apPartInfo.GetCount(), 1);
    const PZFrameSetPartAttributes* copied = copy.m_apPartInfo[0]->GetPartAttributes();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, attributes);
    int partID = 0;
    copied->GetIDs(&partID, nullptr);
    EXPECT_EQ(partID, 4);

    // A source without attributes leaves the target's own.
    PZDataFEMPartInfo bare;
    *copy.m_apPartInfo[0] = bare;
    EXPECT_EQ(copy.m_apPartInfo[0]->GetPartAttributes(), copied);

    PZDataTransformationInfo transformation;
    transformation.m_iID = 2;
    transformation.m_bFlag = true;
    transformation.m_aiList = Ints({1});
    PZDataTransformationInfo other(transformation);
    EXPECT_EQ(other.m_iID, 2);
    EXPECT_FALSE(other.m_bFlag);
    EXPECT_EQ(other.m_aiList.GetCount(), 0);
}

TEST(MetaData, DumpsWriteTheirFieldsLineByLine)
{
    auto model = std::make_unique<PZDataFEMModelInfo>();
    model->m_iID = 1;
    model->m_sName = PZString("m");
    model->m_bReadFromInterface = true;
    auto state = std::make_unique<PZDataStateInfo>();
    state->m_iID = 2;
    state->m_sName = PZString("s");
    state->m_aiModelIDs = Ints({1});
    state->m_aiGeometryIDs = Ints({3});
    auto geometry = std::make_unique<PZDataFEMGeometryInfo>();
    geometry->m_iID = Ints({3, 4});
    auto* part = new PZDataFEMPartInfo;
    part->m_iID = 5;
    part->m_sName = PZString("p");
    geometry->m_apPartInfo.Add(part);
    auto result = std::unique_ptr<PZDataResultInfo>(Result(6, 1, false));
    auto sections = std::unique_ptr<PZDataResultInfo>(Result(7, -1, false, {1, 2}));
    auto set = std::make_unique<PZDataSetInfo>();
    set->m_iID = 8;
    auto transformation = std::make_unique<PZDataTransformationInfo>();
    auto section = std::make_unique<PZDataResultSectionInfo>();
    auto property = std::make_unique<PZDataElementPropertyInfo>();
    property->m_iIndex = 0;
    auto* name = new PZDataElementPropertyName;
    name->m_iID = 9;
    name->m_sName = PZString("steel");
    property->m_apNames.Add(name);

    const std::vector<std::pair<PZObject*, std::string>> cases = {
        {model.get(), ">>PZDataFEMModelInfo\n  m_iID:                1\n  m_sName:              m\n"
                      "  m_bReadFromInterface: 1\n"},
        {state.get(), ">>PZDataStateInfo\n  m_iID:          2\n  m_iParentID:    -1\n  m_bGroup:       0\n"
                      "  m_sName:        s\n  Model/Geo map:  Mod:     1 - Geo:     3\n"},
        {geometry.get(), ">>PZDataFEMGeometryInfo\n  m_iID:          3, 4\n  m_sName:        \n  m_sDescription: \n \n"
                         "   >>PZDataFEMPartInfo\n     m_iID:          5\n     m_sName:        p\n"
                         "     m_sDescription: \n"},
        {result.get(), ">>PZDataResultInfo\n  m_iID:          6\n  m_iParentID:    1\n  m_bGroup:       0\n"
                       "  m_sName:        \n  m_sOrigName:    \n  m_resultType:   0\n  m_aiSectionIDs:   ALL\n"},
        {sections.get(), ">>PZDataResultInfo\n  m_iID:          7\n  m_iParentID:    -1\n  m_bGroup:       0\n"
                         "  m_sName:        \n  m_sOrigName:    \n  m_resultType:   0\n  m_aiSectionIDs:   1, 2\n"},
        {set.get(), ">>PZDataSetInfo\n  m_iID:          8\n  m_sName:        \n  m_sDescription: \n"
                    "  m_type:\t\t 0\n  m_iNumItems:    2147483647\n"},
        {transformation.get(), ">>PZDataTransformationInfo\n  m_iID:          -1\n  m_sName:        \n"},
        {section.get(), ">>PZDataResultSectionInfo\n  m_iID:          -1\n  m_sName:        \n"},
        {property.get(), ">>PZDataElementPropertyInfo\n  m_iIndex:       0\n  m_sName:        \n \n"
                         "   >>PZDataElementPropertyName\n     m_iID:          9\n     m_sName:        steel\n"},
    };
    for (const auto& [record, expected] : cases)
        EXPECT_EQ(DumpOf(*record), expected) << record->GetClassName();

    PZDatabaseMetaData meta;
    meta.m_apSetInfo.Add(new PZDataSetInfo);
    const std::string dump = DumpOf(meta);
    EXPECT_EQ(dump.rfind(">>PZDatabaseMetaData\n>>------------------------------------\n\n#### Dumping m_apFEMModelInfo\n"
                         "\n\n#### Dumping m_apStateInfo\n",
                         0),
              0u)
        << dump;
    const size_t sets = dump.find("\n\n#### Dumping m_apSetInfo\n>>PZDataSetInfo\n");
    EXPECT_NE(sets, std::string::npos);
    EXPECT_LT(dump.find("m_apTransformationInfo"), dump.find("m_apVisibilityResultInfo"));
    EXPECT_NE(dump.find("#### Dumping m_apElementPropertyInfo\n"), std::string::npos);
}

TEST(PartAttributes, DefaultsCopyAndMatrix)
{
    PZFrameSetPartAttributes a;
    EXPECT_STREQ(a.GetClassName(), "PZFrameSetPartA");
    EXPECT_FLOAT_EQ(a.m_material.diffuseFront[0], 1.0f);   // red
    EXPECT_EQ(a.m_general.polygonStipple, 99);
    EXPECT_EQ(a.m_texture.wrapMode, 10497);
    a.SetDefaults(17);   // entry 1: green
    EXPECT_FLOAT_EQ(a.m_material.ambientFront[0], 0.0f);
    EXPECT_FLOAT_EQ(a.m_material.ambientFront[1], 1.0f);
    EXPECT_EQ(PZGetDefaultColor(15).b, 255);

    float m[16];
    EXPECT_FALSE(a.GetTransformationMatrix(m));
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[1], 0.0f);
    m[3] = 7.0f;
    ASSERT_TRUE(a.SetTransformationMatrix(m));
    a.m_general.lineWidth = 3;
    a.SetIDs(2, 3);

    PZFrameSetPartAttributes b;
    ASSERT_TRUE(b.Copy(a));
    float n[16] = {};
    EXPECT_TRUE(b.GetTransformationMatrix(n));
    EXPECT_EQ(n[3], 7.0f);
    EXPECT_EQ(b.m_general.lineWidth, 3);
    EXPECT_EQ(b.m_general.owner, &b);
    EXPECT_EQ(b.m_material.changeCount, 1);
    int part = 0, model = 0;
    b.GetIDs(&part, &model);
    EXPECT_EQ(part * 10 + model, 23);
}

} // namespace
