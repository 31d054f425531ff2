// Precomputed items of the PZFx exporter on a moved part: the nodes of a cut plane and of an iso
// surface are written where the part draws them, since a reader shows them without the part's
// matrix. The frame shows two blocks of two unit hexahedra, part 10 moved by (10, 0, 0).
#include "tests/display/two_blocks.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/core/PZOMatrix.h"
#include "API/display/PZOFrame.h"
#include "API/interfaces/PZOPZFxExport.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxNodeBlock.h"
#include "API/pzfx/PZOPZFxPrecomputedItemBlock.h"
#include "API/pzfx/PZOZipArchive.h"
#include "API/display/PZODisplayedPartsItem.h"

#include <gtest/gtest.h>

namespace
{
const PZIntPair kNodeScalar(5, -1);

class PZFxExportItemsTest : public TwoBlocksTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpBlocks(PZVector(0, 5, 0)));
        auto* model = NewFEMModel(geometry);
        auto* scalar = new PZDataScalarResult;
        scalar->SetKey(kNodeScalar.first, kNodeScalar.second);
        for (int p : {0, 1})
        {
            auto* values = new PZDataPartScalarResult;
            values->SetMapping(1);
            for (int i = 0; i < 12; ++i)
                values->AddResult(1.0f + float(i));
            scalar->SetPartResult(p, values);
        }
        model->AddScalarResult(scalar);
        state = NewHeldState(1, model);
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, frameSet->CreateFrame());
        frame = frameSet->GetFrame(0);
        frame->SetStateID(1);
        frame->SetDataState(state);
        frame->SetNumParts(2);
        for (int i : {0, 1})
        {
            PZPart* part = MakeBlockPart(i, {0, 1, 4, 3});
            part->SetPartKey(PZDisplayPartKey{1, geometry->GetPart(i)->GetID(), 1, 0});
            frame->SetPart(i, part);
        }
        moved.SetIdentity();
        moved.m[12] = 10.0f;
        frame->GetPart(0)->SetTransformationMatrix(moved.m);
        memory = new PZZipMemFile;
        memory->AddRef();
    }
    void TearDown() override
    {
        PZRefCountClass::Release(memory);
        TwoBlocksTest::TearDown();
        if (state)
            state->Release();
    }

    PZDataState* state = nullptr;
    PZFrame* frame = nullptr;
    PZMatrix4 moved;
    PZZipMemFile* memory = nullptr;
};

TEST_F(PZFxExportItemsTest, CutPlaneAndIsoSurfaceOfAMovedPartWrittenWhereTheyAreDrawn)
{
    PZCutPlaneManager& planes = *frameSet->GetCutPlaneManager();
    const int plane = planes.Add(-1, false);
    planes.SetPosition(plane, PZVector(10.5f, 0, 0));
    planes.SetNormal(plane, PZVector(1, 0, 0));
    PZIsoSurfaceManager& isos = *frameSet->GetIsoSurfaceManager();
    const int iso = isos.Add(-1, false);
    isos.GetIsoSurface(iso)->SetIsoScalarResultID(kNodeScalar);
    isos.GetIsoSurface(iso)->SetIsoValue(1.5f);

    PZFxExport exporter;
    exporter.GetOptions().PolygonModel = false;
    ASSERT_TRUE(exporter.Create(memory));
    {
        PZFxDatabase database(exporter.GetArchive());
        ASSERT_TRUE(database.Create(PZString("Model"), 1, PZString("model.pzf")));
        ASSERT_TRUE(exporter.ExportPrecomputedItems(&database, frameSet, 1)) << ~exporter.GetErrorRecord()->GetText(true);
        ASSERT_TRUE(database.WriteTOC());
    }
    ASSERT_TRUE(exporter.Close());

    // Where each item's parts are drawn: their nodes through the part's draw transformation.
    struct Item
    {
        int blockID;
        const PZDisplayedPartsItem* shown;
    };
    const Item items[] = {{1, frame->GetCutPlane(0)}, {2, frame->GetIsoSurface(0)}};
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(memory, 1));
    PZFxDatabase written(&archive);
    ASSERT_TRUE(written.Parse(PZString("Database001\\Database.xml")));
    for (const Item& item : items)
    {
        SCOPED_TRACE(item.blockID);
        ASSERT_NE(item.shown, nullptr);
        auto* block = dynamic_cast<PZFxPrecomputedItemBlock*>(written.GetBlockByID(PZFX_BLOCK_PRECOMPUTED_ITEM, item.blockID));
        ASSERT_NE(block, nullptr);
        ASSERT_TRUE(block->ReadBlock());
        ASSERT_EQ(block->GetNumStates(), 1);
        const auto& parts = block->GetState(0)->parts;
        ASSERT_EQ(int(parts.size()), item.shown->GetNumParts());
        int movedParts = 0;
        for (size_t p = 0; p < parts.size(); ++p)
        {
            const PZPart& part = *item.shown->GetPart(int(p));
            PZMatrix4 draw;
            draw.SetIdentity();
            movedParts += part.GetDrawTransformationMatrix(draw) ? 1 : 0;
            const PZVectorArray& own = PZGetNodes(part.GetDisplayNodes())->GetCoordinates();
            auto* nodes = dynamic_cast<PZFxNodeBlock*>(written.GetBlockByID(PZFX_BLOCK_NODES, parts[p]->NodeBlockID));
            ASSERT_NE(nodes, nullptr);
            ASSERT_TRUE(nodes->ReadBlock());
            ASSERT_EQ(nodes->GetNodes()->GetCount(), own.GetCount());
            ASSERT_GT(own.GetCount(), 0);
            for (int n = 0; n < own.GetCount(); ++n)
            {
                PZVector drawn = own[n];
                drawn.TransformPoint(draw);
                const PZVector read = (*nodes->GetNodes())[n];
                EXPECT_FLOAT_EQ(read.x, drawn.x) << "node " << n << " of part " << p;
                EXPECT_FLOAT_EQ(read.y, drawn.y) << "node " << n << " of part " << p;
                EXPECT_FLOAT_EQ(read.z, drawn.z) << "node " << n << " of part " << p;
            }
        }
        EXPECT_GE(movedParts, 1) << "a part of the item lies on the moved part";
    }
    // The plane at x = 10.5 cuts the moved part only, at its own x = 0.5.
    auto* planeNodes = dynamic_cast<PZFxNodeBlock*>(written.GetBlockByID(
        PZFX_BLOCK_NODES,
        dynamic_cast<PZFxPrecomputedItemBlock*>(written.GetBlockByID(PZFX_BLOCK_PRECOMPUTED_ITEM, 1))
            ->GetState(0)->parts[0]->NodeBlockID));
    ASSERT_NE(planeNodes, nullptr);
    for (int n = 0; n < planeNodes->GetNodes()->GetCount(); ++n)
        EXPECT_FLOAT_EQ((*planeNodes->GetNodes())[n].x, 10.5f);
}

}   // namespace
