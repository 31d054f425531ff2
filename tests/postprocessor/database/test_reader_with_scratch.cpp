// The results reader end to end over scratch databases made by the interface library's writer:
// kind 1 (the scratch access alone, with its added top level and sea surface) and kind 3 (a PZF
// file with a scratch file whose models follow from 5001 under the first model).
#include "postprocessor/access/HYHadraScratchAccess.h"
#include "tests/postprocessor/access/HiftoolFixture.h"
#include "postprocessor/access/PZYarroReader.h"
#include "tests/postprocessor/access/ScratchRecords.h"
#include "postprocessor/access/UnitConversion.h"
#include "tests/postprocessor/access/pzf_access_support.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOStringArray.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

using namespace scratch_records;

namespace {

// Services with a length factor of 1000 (metres to millimetres).
class MillimetreServices : public YarroServicesRecorder
{
public:
    MillimetreServices()
    {
        m_setting.SetLengthUnits(1, 2);
        m_setting.SetEnabled(true);
    }
    UnitConversion* GetUnitSettings() override { return &m_setting; }

private:
    UnitConversion m_setting;
};

// Nodes 1..count at (i, 2i, 3i) and one four-node shell over nodes 1 to 4, under the file's model.
void AddQuadMesh(HifWriter& w, int model, int count)
{
    for (int i = 1; i <= count; ++i)
    {
        w.Add(model, "GNODE", {i}, {float(100 + i), float(i)});
        w.Add(model, "GCOORD", {i}, {float(i), float(i), 2.0f * i, 3.0f * i});
    }
    w.Add(model, "GELMNT1", {1}, {1001, 1, 24, 0, 1, 2, 3, 4});
    w.Add(model, "GELREF1", {1}, {0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

PZStringArray Files(const std::vector<std::string>& paths)
{
    PZStringArray files;
    for (const std::string& p : paths) files.AddGrow(PZString(p.c_str()));
    return files;
}

struct Geometry
{
    PZVectorArray coordinates;
    PZIntArray numbers, indices, nodeIndices, firstNode, elementNumbers, types, materials, sectionIndices;
    PZStringArray sectionNames;
};

bool ReadGeometry(PZYarroReader& reader, PZYarroModel* model, Geometry& g)
{
    return reader.ReadNodesAndCoordinates(model, &g.coordinates, &g.numbers, &g.indices) &&
           reader.ReadElements(model, &g.nodeIndices, &g.firstNode, &g.elementNumbers, &g.types, &g.materials,
                               nullptr, nullptr, nullptr, &g.sectionNames, &g.sectionIndices);
}

class ReaderWithScratch : public HiftoolFixture
{
protected:
    // The models' ids in list order.
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (int i = 0; i < manager.GetModelCount(); ++i) ids.push_back(manager.GetModelAt(i)->GetID());
        return ids;
    }
    PZYarroModel* Find(int id)
    {
        for (int i = 0; i < manager.GetModelCount(); ++i)
            if (manager.GetModelAt(i)->GetID() == id) return manager.GetModelAt(i);
        return nullptr;
    }

    PZYarroDatabaseManager manager;
};

TEST_F(ReaderWithScratch, ScratchFilesWithWavesGiveTopLevelStructureAndSeaSurface)
{
    // One superelement with ten cases; the four wave cases are the last four of them.
    HifWriter s(HifContent::Interface, HifFormat::Formatted);
    s.Add(0, "HIERARCH", {1}, Hierarchy(1, 1, 1, 0, {}));
    AddQuadMesh(s, 1, 4);
    for (int k = 1; k <= 10; ++k) AddCase(s, 1, k);
    PZYarroReader reader;
    ASSERT_TRUE(reader.Open(Files({Write(s, "R1.HIF"), Write(WaveFile(4), "W1.HIF")}), PZYarroReader::kKindScratch));
    ASSERT_NE(dynamic_cast<HYHadraScratchAccess*>(reader.GetFirstAccess()), nullptr);
    EXPECT_EQ(reader.GetSecondAccess(), nullptr);

    // The added top level is read as model 1 and answers as 9998; the structure (model 1) is
    // one of its children and must still be read.
    ASSERT_TRUE(reader.ReadHierarchy(manager));
    EXPECT_EQ(Ids(), (std::vector<int>{9998, 1, 9999}));
    EXPECT_EQ(Find(1)->GetParentId(), 9998);
    EXPECT_EQ(Find(9999)->GetParentId(), 9998);
    EXPECT_STREQ(~Find(9999)->GetStoredName(), "Sea surface");

    ASSERT_TRUE(reader.ReadResultCases(manager));
    EXPECT_EQ(Find(1)->GetResultCaseCount(), 10);
    EXPECT_EQ(Find(9999)->GetResultCaseCount(), 4);
    EXPECT_EQ(Find(9998)->GetResultCaseCount(), 0);

    Geometry g;
    ASSERT_TRUE(ReadGeometry(reader, Find(1), g));
    ASSERT_EQ(g.coordinates.GetCount(), 4);
    EXPECT_FLOAT_EQ(g.coordinates[3].z, 12.0f);
    EXPECT_EQ(g.numbers[0], 101);
    ASSERT_EQ(g.nodeIndices.GetCount(), 4);
    EXPECT_EQ(g.nodeIndices[3], 3);
    EXPECT_EQ(g.materials[0], 7);
}

// A database of one model names its cases by their loads: the reader hands the access the model
// list it fills, so the access counts the models without an application around it.
TEST_F(ReaderWithScratch, OneModelDatabaseNamesItsCasesByTheirLoads)
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(0, "HIERARCH", {1}, Hierarchy(1, 1, 1, 0, {}));
    AddQuadMesh(w, 1, 4);
    AddCase(w, 1, 1);
    AddCase(w, 1, 2);
    w.Add(1, "TDLOAD", {1}, NameWords("STILL WATER"));
    PZYarroReader reader;
    ASSERT_TRUE(reader.Open(Files({Write(w)}), PZYarroReader::kKindHiftool));
    ASSERT_TRUE(reader.ReadHierarchy(manager));
    ASSERT_EQ(manager.GetModelCount(), 1);
    ASSERT_TRUE(reader.ReadResultCases(manager));
    PZYarroModel* model = manager.GetModelAt(0);
    ASSERT_EQ(model->GetResultCaseCount(), 2);
    EXPECT_STREQ(~model->GetResultCase(0)->GetLabel(), "STILL WATER");
    EXPECT_STREQ(~model->GetResultCase(1)->GetLabel(), "") << "no load name record";
}

TEST_F(ReaderWithScratch, PZFFileWithScratchFileGivesExtraModelsFrom5001)
{
    MillimetreServices millimetres;
    // The PZF file: one quad part of six nodes.
    const std::string pzf = Path("hull.pzf");
    {
        PZFTestWriter w(pzf, false);
        w.Nodes(1, 6, false);
        w.Elements(1, 1, "Hull", {{4, {0, 1, 4, 3}}});
        w.Geometry(1, {1});
        ASSERT_TRUE(w.Close());
    }
    // The scratch file: superelement 1 (level 2) over superelement 2, whose mesh has five nodes.
    HifWriter top(HifContent::Interface, HifFormat::Formatted);
    top.Add(0, "HIERARCH", {1}, Hierarchy(1, 1, 2, 0, {2}));
    top.Add(0, "HIERARCH", {2}, Hierarchy(2, 2, 1, 1, {}));
    top.Add(1, "TDLOAD", {1}, {0});
    HifWriter leaf(HifContent::Interface, HifFormat::Formatted);
    AddQuadMesh(leaf, 1, 5);
    Write(leaf, "R2H2.HIF");

    PZYarroReader reader;
    ASSERT_FALSE(reader.Open(Files({pzf}), PZYarroReader::kKindPZFWithScratch));
    ASSERT_TRUE(reader.Open(Files({pzf, Write(top, "R1.HIF")}), PZYarroReader::kKindPZFWithScratch));
    ASSERT_NE(dynamic_cast<HYPZFAccess*>(reader.GetFirstAccess()), nullptr);
    ASSERT_NE(dynamic_cast<HYHadraScratchAccess*>(reader.GetSecondAccess()), nullptr);

    ASSERT_TRUE(reader.ReadHierarchy(manager));
    ASSERT_TRUE(reader.ReadResultCases(manager));
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 5001, 5002}));
    EXPECT_EQ(Find(5001)->GetParentId(), 1);
    EXPECT_EQ(Find(5002)->GetParentId(), 5001);
    ASSERT_EQ(Find(5001)->GetChildCount(), 1);
    EXPECT_EQ(Find(5001)->GetChild(0), 5002);
    for (int id : {5001, 5002}) EXPECT_STREQ(~Find(id)->GetNamePrefix(), "EXTRA") << id;
    EXPECT_STRNE(~Find(2)->GetNamePrefix(), "EXTRA");

    // Model 5002 is the scratch side's superelement 2: five nodes, one shell, in millimetres.
    Geometry extra;
    ASSERT_TRUE(ReadGeometry(reader, Find(5002), extra));
    ASSERT_EQ(extra.coordinates.GetCount(), 5);
    EXPECT_FLOAT_EQ(extra.coordinates[4].x, 5000.0f);
    EXPECT_FLOAT_EQ(extra.coordinates[4].z, 15000.0f);
    EXPECT_EQ(extra.numbers[4], 105);
    ASSERT_EQ(extra.elementNumbers.GetCount(), 1);
    EXPECT_EQ(extra.elementNumbers[0], 1001);
    EXPECT_EQ(extra.types[0], 24);

    // Model 2 is the PZF file's part: six nodes.
    PZVectorArray coordinates;
    PZIntArray numbers, indices;
    ASSERT_TRUE(reader.ReadNodesAndCoordinates(Find(2), &coordinates, &numbers, &indices));
    EXPECT_EQ(coordinates.GetCount(), 6);
}

}  // namespace
