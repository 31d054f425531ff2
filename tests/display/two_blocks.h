// Two blocks of two unit hexahedra in one frame set of a library instance of the test's own: the
// fixture of frame tests whose frames are handed their parts instead of generating them.
#pragma once

#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/display_nodes.h"
#include "tests/support/memory_database.h"
#include "tests/support/own_instance.h"

#include <gtest/gtest.h>

#include <vector>

// Two unit hexahedra along x from the offset; nodes x fastest (3 x 2 x 2).
inline PZDataFEMPart* MakeBlock(int id, const PZVector& offset)
{
    constexpr int kHex = 9;
    auto* nodes = new PZNodes;
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                nodes->AddNode(offset + PZVector(float(x), float(y), float(z)));
    auto* part = new PZDataFEMPart;
    part->SetID(id);
    part->SetNodes(nodes);
    auto* elements = new PZDataFEMElements;
    for (int b : {0, 1})
    {
        const int hex[8] = {b, b + 1, b + 4, b + 3, b + 6, b + 7, b + 10, b + 9};
        PZElement element;
        element.Set(kHex, hex, 8);
        elements->AddElement(element);
    }
    part->SetElements(elements);
    return part;
}

class TwoBlocksTest : public QuietErrorsTest
{
protected:
    // The instance with a recording information handler, database 1 that loads nothing, geometry
    // 1 of part 10 at the origin and part 20 at the offset, and frame set 1 of database 1 with two
    // part attribute records and no frames yet.
    void SetUpBlocks(const PZVector& secondOffset)
    {
        QuietErrorsTest::SetUp();
        instance = MakeOwnInstance();
        ASSERT_NE(instance, nullptr);
        handler = new RecordingInfoHandler;
        handler->SetEnabled(true);
        instance->SetInfoHandler(handler);
        database = new NoLoadDatabase;
        ASSERT_TRUE(AddDatabaseWithID(*instance, database, 1));

        geometry = new PZDataFEMGeometry;
        geometry->AddRef();
        geometry->SetID(1);
        geometry->AddPart(MakeBlock(10, PZVector(0, 0, 0)));
        geometry->AddPart(MakeBlock(20, secondOffset));

        frameSet = new PZFrameSet;
        frameSet->SetID(1);
        instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);
        frameSet->GetFrameGenerator()->SetDatabaseID(1);
        frameSet->SetNumPartAttributes(2);
    }
    void TearDown() override
    {
        delete instance;
        if (geometry)
            geometry->Release();
        QuietErrorsTest::TearDown();
    }
    // A display part over the nodes of data part index, drawn with attribute record index, whose
    // face set is the one polygon (element 0, face 0).
    PZPart* MakeBlockPart(int index, const std::vector<int>& polygon)
    {
        PZDataFEMPart* data = geometry->GetPart(index);
        auto* part = new PZPart;
        part->SetDataPart(data);
        auto* display = new PZDisplayNodes;
        display->SetNodes(data->GetNodes());
        part->SetDisplayNodes(display);
        auto* faces = new PZPartIFS;
        AddAll(*faces, {polygon}, {0}, {0});
        part->SetPartIFS(faces);
        part->SetAttributeIndex(index);
        return part;
    }

    PZTrovikAPIInstance* instance = nullptr;
    RecordingInfoHandler* handler = nullptr;
    NoLoadDatabase* database = nullptr;
    PZDataFEMGeometry* geometry = nullptr;
    PZFrameSet* frameSet = nullptr;
};
