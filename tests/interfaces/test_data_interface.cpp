#include "API/data/PZODataInterface.h"

#include "API/core/PZOProgress.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZODataManager.h"
#include "tests/data/fake_reader.h"

#include <gtest/gtest.h>

namespace
{
PZStringArray Names(std::initializer_list<const char*> names)
{
    PZStringArray out;
    for (const char* name : names)
        out.AddGrow(name);
    return out;
}
}   // namespace

TEST(DataInterfaceDirectory, FirstCapablePrototypeWinsAndTypesStayUnique)
{
    PZDataManager manager(nullptr);
    PZDataInterfaceDirectory& directory = *manager.GetInterfaceDirectory();
    // The PZF reader is built in (kind 1); the rest of the test works with readers of its own.
    ASSERT_EQ(directory.GetNumInterfaces(), 1);
    EXPECT_EQ(directory.FindInterface(1)->GetFileTypeInfo().typeName.Compare("PZF"), 0);
    directory.RemoveAllInterfaces();

    ASSERT_TRUE(directory.AddInterface(new FakeReader(7, ".pzf")));
    ASSERT_TRUE(directory.AddInterface(new FakeReader(3, "f")));
    FakeReader duplicate(7, ".xyz");
    EXPECT_FALSE(directory.AddInterface(&duplicate));
    EXPECT_EQ(directory.GetNumInterfaces(), 2);

    EXPECT_EQ(directory.GetInterfaceType(Names({"a.pzf"})), 7);   // both can, the first wins
    EXPECT_EQ(directory.GetInterfaceType(Names({"a.inf", "b.pzf"})), 3);   // the first name decides
    EXPECT_EQ(directory.GetInterfaceType(Names({"a.txt"})), 0);
    EXPECT_EQ(directory.GetInterfaceType(PZStringArray()), 0);
    EXPECT_EQ(manager.GetInterfaceType(PZString("model.pzf")), 7);

    PZStringArray descriptions, filters;
    directory.GetFileTypeDescriptions(descriptions);
    directory.GetFileTypeFilters(filters);
    ASSERT_EQ(filters.GetCount(), 2);
    EXPECT_STREQ(~descriptions[1], "Fake f");
    EXPECT_STREQ(~filters[0], "*.pzf");

    EXPECT_TRUE(directory.RemoveInterface(7));
    EXPECT_FALSE(directory.RemoveInterface(7));
    EXPECT_EQ(directory.GetInterfaceType(Names({"a.pzf"})), 3);
    directory.RemoveAllInterfaces();
    EXPECT_EQ(directory.GetInterfaceType(Names({"a.pzf"})), 0);
}

TEST(DataInterfaceDirectory, CreatedReaderCarriesPrototypeSettings)
{
    PZDataManager manager(nullptr);
    auto* prototype = new FakeReader(5, ".pzf");
    prototype->SetComputeNodeAverages(false);
    ASSERT_TRUE(manager.GetInterfaceDirectory()->AddInterface(prototype));

    EXPECT_EQ(manager.CreateInterface(6), nullptr);
    PZDataInterface* reader = manager.CreateInterface(5);
    ASSERT_NE(reader, nullptr);
    EXPECT_NE(reader, prototype);
    EXPECT_EQ(reader->GetType(), 5);
    EXPECT_FALSE(reader->GetComputeNodeAverages());
    EXPECT_FALSE(reader->IsOpen());
    EXPECT_STREQ(reader->GetClassName(), "PZDataInterface");
    delete reader;
}

TEST(DataInterface, UnsupportedOperationsAnswerNotSupported)
{
    FakeReader reader(1, ".pzf");
    PZFEMResultSpec spec;
    PZFEMGeometrySpec geometrySpec;
    PZDataFEMGeometry geometry;
    EXPECT_FALSE(reader.PZDataInterface::GetGeometry(geometrySpec, geometry, nullptr));   // the default
    EXPECT_FALSE(reader.GetTensor(nullptr, nullptr, nullptr));
    EXPECT_EQ(reader.GetNum2DPlots(), 0);
    EXPECT_EQ(reader.Get2DPlotID(0), -1);
    EXPECT_TRUE(reader.Get2DPlotName(0).IsEmpty());
    EXPECT_EQ(reader.Get2DPlotYVariableUnits(0).GetCount(), 0);
    EXPECT_TRUE(reader.OpenFile());
    ASSERT_TRUE(reader.Open(Names({"a.pzf"}), nullptr));
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_TRUE(reader.Close());
    EXPECT_FALSE(reader.IsOpen());
}

TEST(FEMSpecs, CopiesShareGeometryAndOwnTheirLists)
{
    auto* geometry = new PZDataFEMGeometry;
    geometry->AddRef();
    {
        PZFEMResultSpec spec;
        spec.SetGeometry(geometry);
        spec.SetGeometry(geometry);   // the same geometry again keeps it alive
        spec.m_resultID = 4;
        PZFEMResultSpec copy(spec);
        EXPECT_EQ(copy.m_resultID, 4);
        EXPECT_EQ(copy.GetGeometry(), geometry);
        EXPECT_EQ(geometry->GetRefCount(), 3);

        PZFEMGeometrySpec geometrySpec;
        PZIntArray parts;
        parts.AddGrow(3);
        geometrySpec.SetPartIDs(&parts);
        parts.AddGrow(4);
        PZFEMGeometrySpec geometryCopy(geometrySpec);
        geometrySpec.SetPartIDs(nullptr);
        ASSERT_NE(geometryCopy.GetPartIDs(), nullptr);
        EXPECT_EQ(geometryCopy.GetPartIDs()->GetCount(), 1);
        EXPECT_EQ(geometrySpec.GetPartIDs(), nullptr);

        geometry->SetID(9);
        PZFEMSetSpec setSpec;
        PZOArray<PZDataFEMGeometry*> list;
        list.Add(geometry);
        setSpec.SetGeometries(list);
        EXPECT_EQ(setSpec.FindGeometry(9), geometry);
        EXPECT_EQ(setSpec.FindGeometry(8), nullptr);
        EXPECT_EQ(geometry->GetRefCount(), 4);
    }
    EXPECT_EQ(geometry->GetRefCount(), 1);
    geometry->Release();
}

TEST(FEMSpecs, QueryResolvesPartAndNodeIndicesFromIDs)
{
    PZFEMQuerySpec query;
    query.m_mapping = 1;
    PZFEMQueryItem known, unknownPart;
    known.part = PZIndexID(-1, 7);
    known.item = PZIndexID(-1, 42);
    unknownPart.part = PZIndexID(3, 9);
    unknownPart.item = PZIndexID(5, 42);
    PZOArray<PZFEMQueryItem> items;
    items.Add(known);
    items.Add(unknownPart);
    ASSERT_TRUE(query.SetQueryItems(items));
    EXPECT_FALSE(query.ResolveIndices());
    EXPECT_EQ(query.GetQueryItem(0).part.index, -1);

    auto* geometry = new PZDataFEMGeometry;
    geometry->AddRef();
    auto* part = new PZDataFEMPart;
    part->SetID(7);
    auto* nodes = new PZNodes(true);
    nodes->AddNode(PZVector(0, 0, 0), 41);
    nodes->AddNode(PZVector(1, 0, 0), 42);
    part->SetNodes(nodes);
    geometry->AddPart(part);
    query.SetGeometry(geometry);
    ASSERT_TRUE(query.ResolveIndices());
    EXPECT_EQ(query.GetQueryItem(0).part.index, 0);
    EXPECT_EQ(query.GetQueryItem(0).item.index, 1);
    EXPECT_EQ(query.GetQueryItem(1).part.index, -1);
    EXPECT_EQ(query.GetQueryItem(1).item.index, 5);
    query.SetGeometry(nullptr);
    geometry->Release();
}
