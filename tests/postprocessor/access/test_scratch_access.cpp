#include "postprocessor/access/HYHadraScratchAccess.h"
#include "tests/postprocessor/access/HiftoolFixture.h"
#include "tests/postprocessor/access/ScratchRecords.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOVector.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "postprocessor/access/PZYarroLoadCombination.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <filesystem>

using hesko::hif::HifContent;
using hesko::hif::HifFormat;
using hesko::hif::HifWriter;
using namespace scratch_records;

namespace {

constexpr float kUndefined = 3.4028235e38f;

class ScratchAccess : public HiftoolFixture
{
protected:
    HYHadraScratchAccess* OpenScratch(const std::vector<std::string>& paths)
    {
        auto access = std::make_unique<HYHadraScratchAccess>();
        HYHadraScratchAccess* raw = access.get();
        m_access = std::move(access);
        PZStringArray files;
        for (const std::string& p : paths) files.AddGrow(PZString(p.c_str()));
        return raw->Open(files) ? raw : nullptr;
    }
    // One superelement with `cases` result cases (the first complex at frequency 2), and the wave file.
    HYHadraScratchAccess* OpenSingle(int cases, int waveCases = 4)
    {
        HifWriter s(HifContent::Interface, HifFormat::Formatted);
        s.Add(0, "HIERARCH", {1}, Hierarchy(1, 1, 1, 0, {}));
        AddMesh(s, 1, 2);
        for (int k = 1; k <= cases; ++k) AddCase(s, 1, k, k == 1 ? 2.0f : 0.0f);
        return OpenScratch({Write(s, "R1.HIF"), Write(WaveFile(waveCases), "W1.HIF")});
    }
    std::unique_ptr<PZYarroModel> Model(int id, bool* ok)
    {
        auto model = std::make_unique<PZYarroModel>();
        model->SetID(id);
        *ok = m_access->ReadModel(*model);
        return model;
    }
    std::unique_ptr<PZYarroResultCase> Case(int model, int k)
    {
        return std::unique_ptr<PZYarroResultCase>(m_access->ReadResultCase(model, k));
    }
    HYHadraScratchAccess& Scratch() { return static_cast<HYHadraScratchAccess&>(*m_access); }

    // The structure's node coordinates as the visualisation data model holds them.
    void InstallCoordinates(int model, std::initializer_list<PZVector> points)
    {
        m_fem = new PZDataFEMModel;
        m_fem->AddRef();
        auto* geometry = new PZDataFEMGeometry;
        auto* part = new PZDataFEMPart;
        auto* nodes = new PZNodes;
        for (const PZVector& p : points) nodes->AddNode(p);
        part->SetNodes(nodes);
        geometry->AddPart(part);
        m_fem->SetGeometry(geometry);
        m_services.SetStateModel(HYHadraScratchAccess::kCoordinatesState, model, m_fem);
    }
    void TearDown() override
    {
        HiftoolFixture::TearDown();
        if (m_fem) m_fem->Release();
    }

    PZDataFEMModel* m_fem = nullptr;
};

TEST_F(ScratchAccess, SuperelementFilesAreFoundByNameWithoutCaseAndLoadedOnce)
{
    // R12.HIU: superelement 1 (level 2) with child 3 of type 7, whose list names its parent again.
    HifWriter top(HifContent::Interface, HifFormat::Unformatted);
    top.Add(0, "HIERARCH", {1}, Hierarchy(12, 1, 2, 0, {3}));
    top.Add(0, "HIERARCH", {3}, Hierarchy(7, 3, 1, 1, {1}));
    top.Add(1, "TDLOAD", {1}, {0});
    HifWriter child(HifContent::Interface, HifFormat::Unformatted);
    AddMesh(child, 1, 5);
    Write(child, "r7h3.hiu");
    HYHadraScratchAccess* access = OpenScratch({Write(top, "R12.HIU")});
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->GetFiles().GetFirstFileKind(), kHYFileResults);
    EXPECT_STREQ(~access->GetFiles().GetSlot(kHYSlotFirst)->format, "UNFORMATTED");
    EXPECT_FALSE(access->HasSeaSurface());
    bool ok = false;
    auto model = Model(3, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(model->GetNodeCount(), 5);
    EXPECT_EQ(model->GetNumber(), 7);
    EXPECT_STREQ(~model->GetName(), "R7H3");
}

TEST_F(ScratchAccess, ASuperelementAboveTheFirstLevelNeedsNoFileOfItsOwn)
{
    HifWriter top(HifContent::Interface, HifFormat::Formatted);
    top.Add(0, "HIERARCH", {1}, Hierarchy(1, 1, 3, 0, {2}));
    top.Add(0, "HIERARCH", {2}, Hierarchy(2, 2, 2, 1, {3}));   // R2H2.HIF does not exist
    top.Add(0, "HIERARCH", {3}, Hierarchy(3, 3, 1, 2, {}));
    top.Add(1, "TDLOAD", {1}, {0});
    HifWriter leaf(HifContent::Interface, HifFormat::Formatted);
    AddMesh(leaf, 1, 4);
    Write(leaf, "R3H3.HIF");
    ASSERT_NE(OpenScratch({Write(top, "R1.HIF")}), nullptr);
    bool ok = false;
    auto model = Model(3, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(model->GetNodeCount(), 4);
}

TEST_F(ScratchAccess, ResultsDatabaseIsMergedSuperelementBySuperelement)
{
    HifWriter db(HifContent::Results, HifFormat::Database);
    db.Add(0, "HIERARCH", {1}, Hierarchy(1, 1, 2, 0, {2}));
    db.Add(0, "HIERARCH", {2}, Hierarchy(5, 2, 1, 1, {}));
    db.Add(1, "TDLOAD", {1}, {0});
    AddMesh(db, 2, 3);
    HYHadraScratchAccess* access = OpenScratch({Write(db, "R1.HIN")});
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->GetFiles().GetSlot(kHYSlotFirst)->unit, 2);
    EXPECT_EQ(access->GetNumModels(), 2);
    bool ok = false;
    auto model = Model(2, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(model->GetNodeCount(), 3);
}

TEST_F(ScratchAccess, InputFileWithLoadsInTheOtherFormatAndARoute)
{
    // T12.FEM: superelement 1 (level 2) over superelement 2; L12.FEM is stored unformatted.
    HifWriter t(HifContent::Interface, HifFormat::Formatted);
    t.Add(0, "HIERARCH", {1}, Hierarchy(1, 1, 2, 0, {2}));
    t.Add(0, "HIERARCH", {2}, Hierarchy(2, 2, 1, 1, {}));
    AddMesh(t, 1, 2);
    HifWriter t2(HifContent::Interface, HifFormat::Formatted);
    AddMesh(t2, 1, 4);
    Write(t2, "T2.FEM");
    HifWriter loads(HifContent::Interface, HifFormat::Unformatted);
    loads.Add(0, "BSELL", {1, 1}, {0, 0, 5, 2.0f});
    loads.Add(1, "BSELL", {5, 2}, {0, 0, 7, 0.5f, 0, 9.0f, 8, 3.0f});   // load case 0 is no term
    Write(loads, "L12.FEM");
    HYHadraScratchAccess* access = OpenScratch({Write(t, "T12.FEM")});
    ASSERT_NE(access, nullptr);
    EXPECT_STREQ(~access->GetFiles().GetSlot(kHYSlotLoads)->format, "UNFORMATTED");

    bool ok = false;
    auto top = Model(1, &ok);
    ASSERT_TRUE(ok);
    EXPECT_STREQ(~top->GetName(), "T1");   // level 2: no number from the file name
    auto lower = Model(2, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(lower->GetNodeCount(), 4);
    EXPECT_EQ(access->GetNumResultCases(2), 1);

    // Load case 1 of superelement 2: (5, 2.0) at the top, 5 expanding one level down.
    auto loadCase = Case(2, 1);
    ASSERT_NE(loadCase, nullptr);
    EXPECT_EQ(loadCase->GetKind(), HYHadraScratchAccess::kInputLoadCaseKind);
    EXPECT_FLOAT_EQ(loadCase->GetReferenceLevelValue(0), kUndefined);
    const PZYarroLoadCombination* combination = loadCase->GetLoadCombination();
    ASSERT_NE(combination, nullptr);
    ASSERT_EQ(combination->GetCount(), 2);
    EXPECT_EQ(combination->GetCaseId(0), 7);
    EXPECT_FLOAT_EQ(combination->GetFactor(0), 1.0f);
    EXPECT_EQ(combination->GetCaseId(1), 8);
    EXPECT_FLOAT_EQ(combination->GetFactor(1), 6.0f);
    EXPECT_EQ(Case(2, 2), nullptr);
}

TEST_F(ScratchAccess, InputFileNamesItsModelAndReadsWaveReferences)
{
    HifWriter t(HifContent::Interface, HifFormat::Formatted);
    AddMesh(t, 1, 2);
    HifWriter wave = WaveFile(0);
    wave.Add(1, "WDRESREF", {1}, {0, 2, 0});                           // no groups
    wave.Add(1, "WDRESREF", {2}, {0, 1, 1, 2, 3, 0.25f});              // a frequency group
    wave.Add(1, "WDRESREF", {3}, {0, 1, 1000, 1, 4, 30.0f, 3, 5, 1});  // 1000 groups, 2 held
    AddSurface(wave, 1, 1, 1, {1, 0.5f});
    wave.Add(1, "WSURFACE", {2, 1}, {0, 0, 1, 1, 0, 0, 0, 1, 0.5f, 0.1f});   // complex
    AddSurface(wave, 3, 1, 1, {1, 0.5f});
    HYHadraScratchAccess* access = OpenScratch({Write(t, "T12.FEM"), Write(wave, "W.HIF")});
    ASSERT_NE(access, nullptr);
    ASSERT_EQ(access->GetNumModels(), 3);

    bool ok = false;
    auto top = Model(1, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(top->GetID(), HYHadraScratchAccess::kTopLevelModel);
    auto structure = Model(1, &ok);
    ASSERT_TRUE(ok);
    EXPECT_STREQ(~structure->GetName(), "T12");
    EXPECT_EQ(structure->GetLevel(), 1);

    auto noGroups = Case(9999, 1);
    ASSERT_NE(noGroups, nullptr);
    EXPECT_EQ(noGroups->GetKind(), HYHadraScratchAccess::kWaveCaseKind);
    ASSERT_EQ(noGroups->GetReferenceLevelCount(), 1);
    EXPECT_EQ(noGroups->GetReferenceLevelKind(0), 10);
    EXPECT_EQ(noGroups->GetReferenceLevelId(0), 1);
    EXPECT_FLOAT_EQ(noGroups->GetReferenceLevelValue(0), 0.0f);

    auto frequency = Case(9999, 2);
    ASSERT_NE(frequency, nullptr);
    EXPECT_TRUE(frequency->IsComplex());
    ASSERT_EQ(frequency->GetReferenceLevelCount(), 1);
    EXPECT_EQ(frequency->GetReferenceLevelKind(0), 7);
    EXPECT_TRUE(frequency->HasReferenceValue());
    EXPECT_FLOAT_EQ(frequency->GetReferenceValue(), 0.25f);

    auto truncated = Case(9999, 3);
    ASSERT_NE(truncated, nullptr);
    ASSERT_EQ(truncated->GetReferenceLevelCount(), 2);
    EXPECT_EQ(truncated->GetReferenceLevelKind(0), 5);
    EXPECT_EQ(truncated->GetReferenceLevelKind(1), 2);
}

TEST_F(ScratchAccess, OneSuperelementWithWavesGetsATopLevelAndCaseOffset)
{
    HYHadraScratchAccess* access = OpenSingle(10);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->GetCaseOffsets().resultsCaseOffset, 6);
    for (int k = 7; k <= 10; ++k) EXPECT_EQ(access->GetCaseOffsets().ToScratchCase(k), k - 6);
    ASSERT_EQ(access->GetNumModels(), 3);

    bool ok = false;
    auto top = Model(1, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(top->GetID(), 9998);
    EXPECT_STREQ(~top->GetName(), "Toplevel");
    EXPECT_EQ(top->GetLevel(), 2);
    ASSERT_EQ(top->GetChildCount(), 2);
    EXPECT_EQ(top->GetChild(0), 1);
    EXPECT_EQ(top->GetChild(1), 9999);
    auto structure = Model(1, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(structure->GetParentId(), 9998);
    EXPECT_EQ(structure->GetNodeCount(), 2);
    auto sea = Model(9999, &ok);
    ASSERT_TRUE(ok);
    EXPECT_STREQ(~sea->GetName(), "Sea surface");
    EXPECT_EQ(sea->GetParentId(), 9998);
    EXPECT_EQ(sea->GetNodeCount(), 3);
    EXPECT_FLOAT_EQ(sea->GetTransformation().m[5], 5.0f);

    EXPECT_EQ(access->GetNumResultCases(9999), 4);
    auto wave = Case(9999, 2);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->GetModelId(), 9999);
    EXPECT_EQ(wave->GetCaseNumber(), 8);   // structure case 8 is wave case 2
    sea->SetResultFlag(true);
    ASSERT_TRUE(access->GetAvailableResults(*sea, *wave));
    for (int component : {39, 40, 41, 42}) EXPECT_TRUE(wave->HasComponent(3, 7, component)) << component;
}

TEST_F(ScratchAccess, SeveralSuperelementsPutTheSeaSurfaceUnderModelOne)
{
    HifWriter s(HifContent::Interface, HifFormat::Formatted);
    s.Add(0, "HIERARCH", {1}, Hierarchy(1, 1, 2, 0, {2, 3}));
    s.Add(0, "HIERARCH", {2}, Hierarchy(2, 2, 1, 1, {}));
    s.Add(0, "HIERARCH", {3}, Hierarchy(3, 3, 1, 1, {}));
    for (int type : {2, 3})
    {
        HifWriter sub(HifContent::Interface, HifFormat::Formatted);
        AddMesh(sub, 1, 2);
        Write(sub, "R" + std::to_string(type) + "H" + std::to_string(type) + ".HIF");
    }
    HYHadraScratchAccess* access = OpenScratch({Write(s, "R1.HIF"), Write(WaveFile(2), "W1.HIF")});
    ASSERT_NE(access, nullptr);
    ASSERT_EQ(access->GetNumModels(), 4);
    bool ok = false;
    auto top = Model(1, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(top->GetID(), 1);
    ASSERT_EQ(top->GetChildCount(), 3);
    EXPECT_EQ(top->GetChild(2), 9999);
    auto sea = Model(9999, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(sea->GetParentId(), 1);
}

TEST_F(ScratchAccess, SeaSurfaceElevationsFromSplitRecords)
{
    HifWriter s(HifContent::Interface, HifFormat::Formatted);
    AddMesh(s, 1, 2);
    HifWriter wave = WaveFile(0);
    wave.Add(1, "WDRESREF", {1}, {0, 0, 0});
    wave.Add(1, "WDRESREF", {2}, {0, 0, 0});
    // Total 5 over two parts; nodes 0 and 4 (one past the count) are skipped but counted; the
    // third part lies past the total.
    AddSurface(wave, 1, 1, 5, {1, 0.5f, 0, 9, 4, 9});
    AddSurface(wave, 1, 2, 0, {3, 1.5f, 2, 2.5f});
    AddSurface(wave, 1, 3, 0, {2, 99});
    AddSurface(wave, 2, 1, 1000000, {1, 1});   // a total far beyond what the parts hold
    ASSERT_NE(OpenScratch({Write(s, "R1.HIF"), Write(wave, "W1.HIF")}), nullptr);
    ASSERT_EQ(m_access->GetNumModels(), 3);

    PZYarroResultCase rc;
    rc.SetModelId(9999);
    rc.SetCaseNumber(1);
    PZFloatArray values;
    ASSERT_TRUE(m_access->ReadDisplacements(nullptr, &rc, 2.0f, values, nullptr, nullptr));
    ASSERT_EQ(values.GetCount(), 18);
    const float z[3] = {1.0f, 5.0f, 3.0f};   // scaled by 2
    for (int n = 0; n < 3; ++n) EXPECT_FLOAT_EQ(values[6 * n + 2], z[n]) << n;
    EXPECT_FLOAT_EQ(values[0], 0.0f);

    PZIntArray filter;
    filter.AddGrow(0);
    filter.AddGrow(2);
    ASSERT_TRUE(m_access->ReadNodalResults(7, nullptr, &rc, 1.0f, values, nullptr, &filter));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(values[6 + k], kUndefined);
    EXPECT_FLOAT_EQ(values[2], 0.5f);

    rc.SetCaseNumber(2);
    EXPECT_TRUE(m_access->ReadDisplacements(nullptr, &rc, 1.0f, values, nullptr, nullptr));
    EXPECT_FLOAT_EQ(values[2], 1.0f);
}

TEST_F(ScratchAccess, RigidBodyResultsAnswerTheAttributeAsked)
{
    // One structure case against 4 wave cases: no offset, so nodal results come from the motion.
    HYHadraScratchAccess* access = OpenSingle(1);
    ASSERT_NE(access, nullptr);
    EXPECT_LT(access->GetCaseOffsets().resultsCaseOffset, 0);
    InstallCoordinates(1, {PZVector(0, 0, 0), PZVector(1, 0, 0)});
    auto rc = Case(1, 1);
    ASSERT_NE(rc, nullptr);
    ASSERT_TRUE(rc->IsComplex());
    ASSERT_FLOAT_EQ(rc->GetReferenceValue(), 2.0f);

    // Case 1 moves along X by (1, 2); w = 2, scale 3.
    struct Expect { int attribute; float re, im; };
    const Expect table[] = {{7, 3.0f, 6.0f}, {8, -12.0f, 6.0f}, {9, -12.0f, -24.0f}};
    PZFloatArray values;
    for (const Expect& e : table)
    {
        ASSERT_TRUE(m_access->ReadNodalResults(e.attribute, nullptr, rc.get(), 3.0f, values, nullptr, nullptr))
            << e.attribute;
        ASSERT_EQ(values.GetCount(), 24);
        for (int n = 0; n < 2; ++n)
        {
            EXPECT_FLOAT_EQ(values[12 * n], e.re) << e.attribute;
            EXPECT_FLOAT_EQ(values[12 * n + 1], e.im) << e.attribute;
            for (int k = 2; k < 12; ++k) EXPECT_FLOAT_EQ(values[12 * n + k], 0.0f) << e.attribute;
        }
    }
    // A model placed turned a quarter about Z gets the motion back in its own axes.
    PZMatrix4 placement;
    placement.SetFromAxes(PZVector(0, 1, 0), PZVector(-1, 0, 0), PZVector(0, 0, 1));
    ASSERT_TRUE(m_access->ReadDisplacements(nullptr, rc.get(), 3.0f, values, &placement, nullptr));
    const float turned[6] = {0, 0, -3, -6, 0, 0};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(values[12 + k], turned[k], 1e-5f) << k;
    EXPECT_FALSE(m_access->ReadNodalResults(13, nullptr, rc.get(), 1.0f, values, nullptr, nullptr));
    rc->SetReferenceValue(kUndefined);
    EXPECT_FALSE(m_access->ReadNodalResults(8, nullptr, rc.get(), 1.0f, values, nullptr, nullptr));
    // Without the data model's coordinates there is nothing to move.
    m_services.SetStateModel(HYHadraScratchAccess::kCoordinatesState, 2, m_fem);
    EXPECT_FALSE(m_access->ReadDisplacements(nullptr, rc.get(), 1.0f, values, nullptr, nullptr));
}

}  // namespace
