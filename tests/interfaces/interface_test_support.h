// Helpers of the data interface tests: small PZF models written as text, the same model written
// again in binary form (plain or compressed) through our writer, and an opened PZF interface.
#pragma once

#include "API/algorithms/PZOCutPlane.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/interfaces/PZODataInterfacePZF.h"
#include "API/pzf/PZOPZFBlock.h"
#include "API/pzf/PZOPZFTextureStringBlocks.h"
#include "tests/pzf/pzf_test_support.h"

#include <memory>
#include <string>
#include <vector>

class InterfaceTest : public PZFTest
{
protected:
    // A text model: "*PZF-1.00" and the given blocks.
    std::string WriteModel(const std::string& name, const std::string& blocks)
    {
        return Write(name, "*PZF-1.00\n" + blocks);
    }

    // The file's blocks written again in binary form.
    // strings: texts of internal string blocks added after them (IDs from 1).
    std::string WriteBinaryCopy(const std::string& source, const std::string& name, bool compressed,
                                const std::vector<std::string>& strings = {})
    {
        PZFParser parser(&instance, source.c_str());
        EXPECT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(File(name).c_str());
        EXPECT_TRUE(writer.CreateOutputFile(true, compressed));
        for (int n = 0; n < parser.GetTotalNumBlocks(); ++n)
        {
            PZFBlock* block = parser.GetBlockAt(n);
            EXPECT_TRUE(block->ReadBlock()) << ErrorText(*block);
            block->SetParser(&writer);
            EXPECT_TRUE(block->WriteBlock()) << block->GetTypeName() << " " << ErrorText(*block);
            block->SetParser(&parser);
        }
        for (size_t i = 0; i < strings.size(); ++i)
        {
            PZFInternalStringBlock text(&writer, int(i) + 1);
            text.SetText(PZString(strings[i].c_str()));
            EXPECT_TRUE(text.WriteBlock());
        }
        EXPECT_TRUE(writer.CloseOutputFile());
        return File(name);
    }

    std::unique_ptr<PZDataPZFInterface> OpenFile(const std::string& path)
    {
        auto reader = std::make_unique<PZDataPZFInterface>(&instance);
        PZStringArray names;
        names.AddGrow(PZString(path.c_str()));
        EXPECT_TRUE(reader->Open(names, nullptr)) << ErrorText(*reader);
        return reader;
    }

    static bool OpenNames(PZDataPZFInterface& reader, const std::string& path)
    {
        PZStringArray names;
        names.AddGrow(PZString(path.c_str()));
        return reader.Open(names, nullptr);
    }

    // The geometry of a state (a reference held by the caller), or null after a failure.
    static PZDataFEMGeometry* LoadGeometry(PZDataPZFInterface& reader, int stateID, int geometryID = 1)
    {
        auto* geometry = new PZDataFEMGeometry;
        geometry->AddRef();
        PZFEMGeometrySpec spec;
        spec.m_stateID = stateID;
        spec.m_geometryID = geometryID;
        if (reader.GetGeometry(spec, *geometry, nullptr))
            return geometry;
        geometry->Release();
        return nullptr;
    }

    static PZFEMResultSpec ResultSpec(int stateID, int resultID, PZDataFEMGeometry* geometry, int section = -1)
    {
        PZFEMResultSpec spec;
        spec.m_stateID = stateID;
        spec.m_resultID = resultID;
        spec.m_sectionID = section;
        spec.SetGeometry(geometry);
        return spec;
    }

    static std::vector<float> Values(const PZFloatArray* values)
    {
        return values ? std::vector<float>(values->GetData(), values->GetData() + values->GetCount())
                      : std::vector<float>();
    }
    static std::vector<int> Ints(const PZIntArray* values)
    {
        return values ? std::vector<int>(values->GetData(), values->GetData() + values->GetCount()) : std::vector<int>();
    }
};

// The settings of cut plane id as the precomputed-item tests ask for it: normal +z, fringe result
// (7, 1), contour result 8 and vector result 9.
inline PZCutPlaneSettings PrecomputedPlane(int id)
{
    PZCutPlaneSettings settings;
    settings.SetID(id);
    settings.SetNormal(PZVector(0, 0, 1));
    settings.SetMapScalarResultID(PZIntPair(7, 1));
    settings.SetContourResultID(PZIntPair(8, -1));
    settings.SetMapVectorResultID(PZIntPair(9, -1));
    return settings;
}

// Releases a reference-counted object at the end of a scope.
template <class T>
struct Held
{
    T* object;
    ~Held() { PZRefCountClass::Release(object); }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }
};
