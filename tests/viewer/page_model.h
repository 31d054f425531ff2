// A small model made in memory for the information pages and the selection panel: two stacked
// hexahedra with user IDs (part 10), a point element (part 20) and a grid of ten quadrilaterals
// without user IDs (part 30) in geometry 1, with node, element and face results, a vector and a
// displacement, their records and the parts' records; case 1 shows it, Pressure as fringes.
#pragma once

#include "tests/viewer/application_support.h"

#include "tests/support/memory_database.h"
#include "viewer/views/LVViewCase.h"
#include "viewer/views/LVViewManager.h"

#include "API/view/PZOAPIInstance.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOSelection.h"

#include <vector>

namespace pagemodel
{
constexpr int kHex = 9, kPoint = 17, kQuad = 4;

inline PZNodes* GridNodes(int nx, int ny, int nz, int firstID)
{
    auto* nodes = new PZNodes(firstID >= 0);
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                nodes->AddNode(PZVector(float(x), float(y), float(z)),
                               firstID >= 0 ? firstID + nodes->GetNumNodes() : -1);
    return nodes;
}

inline PZDataFEMPart* MakePart(int id, PZNodes* nodes, int type, const std::vector<std::vector<int>>& elements,
                        const std::vector<int>& userIDs = {})
{
    auto* part = new PZDataFEMPart;
    part->SetID(id);
    part->SetNodes(nodes);
    auto* records = new PZDataFEMElements;
    for (size_t e = 0; e < elements.size(); ++e)
    {
        PZElement element;
        element.Set(type, elements[e].data(), int(elements[e].size()));
        if (!userIDs.empty())
            element.SetUserID(userIDs[e]);
        records->AddElement(element);
    }
    part->SetElements(records);
    return part;
}

inline PZDataPartScalarResult* Values(int mapping, int count, float first)
{
    auto* data = new PZDataPartScalarResult;
    data->SetMapping(mapping);
    for (int i = 0; i < count; ++i)
        data->AddResult(first + float(i));
    return data;
}

inline PZDataResultInfo* Record(int id, const char* name, const char* extra = "", int mapping = 99)
{
    auto* record = new PZDataResultInfo;
    record->m_iID = id;
    record->m_sName = PZString(name);
    record->m_sExtraText = PZString(extra);
    record->m_resultMapping = mapping;
    return record;
}

inline PZSelectItem Item(int partIndex, int partID, int node, int element)
{
    PZSelectItem item;
    item.m_frame.index = 0;
    item.m_part.index = partIndex;
    item.m_part.id = partID;
    item.m_geometryID = 1;
    item.m_femModelID = 0;
    item.m_node.index = node;
    item.m_element.index = element;
    return item;
}
} // namespace pagemodel

class PageModelTest : public ViewerApplicationTest
{
protected:
    void SetUp() override
    {
        app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app->initialize());
        database = new MemoryDatabase;
        database->SetID(5);
        ASSERT_GE(PZAPIGetDataManager()->AddDatabase(database), 0);

        geometry = new PZDataFEMGeometry;
        geometry->AddRef();
        geometry->SetID(1);
        geometry->AddPart(pagemodel::MakePart(10, pagemodel::GridNodes(2, 2, 3, 101), pagemodel::kHex,
                                   {{0, 1, 3, 2, 4, 5, 7, 6}, {4, 5, 7, 6, 8, 9, 11, 10}}, {1001, 1002}));
        auto* point = new PZNodes;
        point->AddNode(PZVector(5, 5, 5));
        geometry->AddPart(pagemodel::MakePart(20, point, pagemodel::kPoint, {{0}}));
        std::vector<std::vector<int>> quads;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 5; ++i)
                quads.push_back({j * 6 + i, j * 6 + i + 1, (j + 1) * 6 + i + 1, (j + 1) * 6 + i});
        geometry->AddPart(pagemodel::MakePart(30, pagemodel::GridNodes(6, 3, 1, -1), pagemodel::kQuad, quads));

        PZDataFEMModel* model = NewFEMModel(geometry);
        auto* temperature = new PZDataScalarResult;   // per node on the hexahedra and the grid
        temperature->SetKey(5, -1);
        temperature->SetPartResult(0, pagemodel::Values(MAP_NODE, 12, 1.0f));
        temperature->SetPartResult(2, pagemodel::Values(MAP_NODE, 18, 0.0f));
        model->AddScalarResult(temperature);
        auto* pressure = new PZDataScalarResult;   // per element on the grid
        pressure->SetKey(6, -1);
        pressure->SetPartResult(2, pagemodel::Values(MAP_ELEMENT, 10, 100.0f));
        model->AddScalarResult(pressure);
        auto* flux = new PZDataScalarResult;   // per element face on the hexahedra
        flux->SetKey(7, -1);
        flux->SetPartResult(0, pagemodel::Values(MAP_SURFACE, 12, 50.0f));
        model->AddScalarResult(flux);
        auto* velocity = new PZDataVectorResult;
        velocity->SetKey(8, -1);
        auto* vectors = new PZDataPartVectorResult;
        vectors->SetMapping(MAP_NODE);
        for (int n = 0; n < 18; ++n)
            vectors->AddVector(PZVector(1, float(n), 0));
        velocity->SetPartResult(2, vectors);
        model->AddVectorResult(velocity);
        auto* displacement = new PZDataDisplacements;
        displacement->SetID(11);
        auto* moved = new PZDataPartDisplacements;
        PZNodes* lifted = pagemodel::GridNodes(6, 3, 1, -1);
        for (int n = 0; n < lifted->GetNumNodes(); ++n)
            lifted->EditCoordinates()[n].z = 3.0f;
        moved->SetDisplacedNodes(lifted);
        moved->SetScaleFactor(2.0f);
        displacement->SetPart(2, moved);
        model->AddDisplacements(displacement);
        database->prepared[1] = NewHeldState(1, model);

        PZDatabaseMetaData* metaData = database->GetMetaData();
        metaData->m_apScalarInfo.Add(pagemodel::Record(5, "Temperature", "top"));
        metaData->m_apScalarInfo.Add(pagemodel::Record(6, "Pressure"));
        metaData->m_apScalarInfo.Add(pagemodel::Record(7, "Face flux", "", MAP_SURFACE));
        metaData->m_apVectorInfo.Add(pagemodel::Record(8, "Velocity"));
        metaData->m_apDisplacementInfo.Add(pagemodel::Record(11, "Displacement"));
        auto* parts = new PZDataFEMGeometryInfo;
        parts->m_iID.AddGrow(1);
        const std::pair<int, const char*> names[] = {{10, "Block"}, {20, "Points"}, {30, "Grid & <mesh>"}};
        for (const auto& [id, name] : names)
        {
            auto* info = new PZDataFEMPartInfo;
            info->m_iID = id;
            info->m_sName = PZString(name);
            if (id == 10)
                info->m_sDescription = PZString("Two bricks & a \"lid\"");
            parts->m_apPartInfo.Add(info);
        }
        metaData->m_apFEMGeometryInfo.Add(parts);

        kase = new LVViewCase;
        kase->SetID(1);
        ASSERT_GE(PZAPIGetFrameSetManager()->AddFrameSet(kase), 0);
        PZFrameGenerator* generator = kase->GetFrameGenerator();
        generator->SetDatabaseID(5);
        generator->SetFEMModelID(0);
        generator->SetStateID(1);
        generator->SetFringeResultID(PZIntPair(6, -1));
        ASSERT_TRUE(generator->GenerateDisplayModel(nullptr, -1));
        ASSERT_EQ(kase->GetNumFrames(), 1);
        ASSERT_EQ(kase->GetFrame(0)->GetNumParts(), 3);
    }
    void TearDown() override { geometry->Release(); }

    std::string Page(const PZString& page) const { return ~page; }
    PZFrame* Frame() const { return kase->GetFrame(0); }

    MemoryDatabase* database = nullptr;
    PZDataFEMGeometry* geometry = nullptr;
    LVViewCase* kase = nullptr;
};
