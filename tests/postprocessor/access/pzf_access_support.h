// Small PZF files for the PZF access tests, written block by block with the library's own PZF
// writer (ASCII or binary), and a fixture that opens them with messages recorded.
#pragma once

#include "postprocessor/access/HYPZFAccess.h"
#include "API/core/PZOStringArray.h"
#include "tests/files/temp_folder.h"
#include "API/pzf/PZOPZFCrossSectionBlocks.h"
#include "API/pzf/PZOPZFElementBlock.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFResultBlock.h"
#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "API/pzf/PZOPZFSurfaceHeader.h"
#include "API/pzf/PZOPZFTextureStringBlocks.h"
#include "API/pzf/PZOPZFTransformationBlocks.h"
#include "API/pzf/PZOPZFTrovikGeometryBlock.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/YarroServicesRecorder.h"

#include <cfloat>
#include <string>
#include <utility>
#include <vector>

// One step of a step block: its result (or transformation result) block IDs, time and name.
struct PZFTestStep
{
    PZFTestStep(std::vector<int> ids_, float time_ = FLT_MAX, std::string name_ = "")
        : ids(std::move(ids_)), time(time_), name(std::move(name_))
    {
    }
    std::vector<int> ids;
    float time;
    std::string name;
};

class PZFTestWriter
{
public:
    PZFTestWriter(const std::string& path, bool binary) : m_writer(nullptr, "")
    {
        m_writer.SetOutputFileName(path.c_str());
        m_ok = m_writer.CreateOutputFile(binary, false);
    }
    bool Close() { return m_ok && m_writer.CloseOutputFile(); }
    bool ok() const { return m_ok; }

    // count nodes at (i, 2i, 0); IDs 10i + 1 when asked.
    void Nodes(int id, int count, bool withIDs)
    {
        PZFNodeBlock block(&m_writer, id);
        m_ok = m_ok && block.Allocate(count, withIDs);
        for (int i = 0; i < count; ++i)
            block.AddNode(float(i), 2.0f * i, 0.0f, withIDs ? 10 * i + 1 : -1);
        m_ok = m_ok && block.WriteBlock();
    }
    // Element groups of one type; each group its references, IDs (may be empty), section and
    // direction block IDs.
    struct Group
    {
        Group(int type_, std::vector<int> references_, std::vector<int> ids_ = {}, int crossSection_ = -1,
              int direction_ = -1)
            : type(type_), references(std::move(references_)), ids(std::move(ids_)), crossSection(crossSection_),
              direction(direction_)
        {
        }
        int type;
        std::vector<int> references;
        std::vector<int> ids;
        int crossSection;
        int direction;
    };
    void Elements(int id, int nodeBlock, const std::string& name, const std::vector<Group>& groups,
                  bool referencesByID = false)
    {
        PZFElementBlock block(&m_writer, id);
        block.SetNodeBlockID(nodeBlock);
        block.SetName(name.c_str());
        if (referencesByID)
            block.SetMapNodeIDs(PZF_MAP_NODE_IDS);
        for (const Group& g : groups)
        {
            const int perElement = g.type == 4 ? 4 : g.type == 0 ? 2 : g.type == 9 ? 8 : 3;
            m_ok = m_ok && block.AddElements(g.type, g.references.data(), int(g.references.size()) / perElement,
                                             g.ids.empty() ? nullptr : g.ids.data(), g.crossSection, g.direction);
        }
        m_ok = m_ok && block.WriteBlock();
    }
    void Geometry(int id, const std::vector<int>& elementBlocks, const std::string& name = "",
                  const std::vector<int>& faceSets = {})
    {
        PZFTrovikGeometryBlock block(&m_writer, id);
        block.SetName(name.c_str());
        auto* step = new PZFGeometryStep;
        step->stepNumber = 1;
        for (int e : elementBlocks)
            step->elementBlockIDs.AddGrow(e);
        for (int f : faceSets)
            step->ifsBlockIDs.AddGrow(f);
        m_ok = m_ok && block.AddStep(step) && block.WriteBlock();
    }
    void Scalars(int id, int mapping, int mapTo, const std::vector<float>& values, const std::vector<int>& ids = {})
    {
        PZFResultBlock block(&m_writer, id);
        block.SetMapping(mapping);
        block.SetMapToBlockID(mapTo);
        m_ok = m_ok && block.Allocate(int(values.size()), !ids.empty(), false);
        for (size_t i = 0; i < values.size(); ++i)
            m_ok = m_ok && block.Add1DResult(values[i], ids.empty() ? -1 : ids[i]);
        m_ok = m_ok && block.WriteBlock();
    }
    void Vectors(int id, int mapTo, const std::vector<PZVector>& values, const std::vector<int>& ids = {})
    {
        PZFResultBlock block(&m_writer, id);
        block.SetDimension(3);
        block.SetMapping(PZF_PER_NODE);
        block.SetMapToBlockID(mapTo);
        m_ok = m_ok && block.Allocate(int(values.size()), !ids.empty(), false);
        for (size_t i = 0; i < values.size(); ++i)
            m_ok = m_ok && block.Add3DResult(values[i].x, values[i].y, values[i].z, ids.empty() ? -1 : ids[i]);
        m_ok = m_ok && block.WriteBlock();
    }
    template <class Block>
    void Steps(int id, const std::string& name, const std::vector<PZFTestStep>& steps)
    {
        Block block(&m_writer, id);
        block.SetName(name.c_str());
        for (size_t s = 0; s < steps.size(); ++s)
        {
            auto* step = new PZFResultStep;
            step->stepNumber = int(s) + 1;
            step->time = steps[s].time;
            step->name = steps[s].name.c_str();
            for (int r : steps[s].ids)
                step->resultBlockIDs.AddGrow(r);
            if (!block.AddStep(step))
            {
                delete step;
                m_ok = false;
            }
        }
        m_ok = m_ok && block.WriteBlock();
    }
    void VectorSteps(int id, const std::string& name, const std::vector<PZFTestStep>& steps)
    {
        Steps<PZFTrovikVectorBlock>(id, name, steps);
    }
    void ScalarSteps(int id, const std::string& name, const std::vector<PZFTestStep>& steps)
    {
        Steps<PZFTrovikScalarBlock>(id, name, steps);
    }
    void TransformationSteps(int id, const std::vector<PZFTestStep>& steps)
    {
        Steps<PZFTrovikTransformationBlock>(id, "", steps);
    }
    // A translation by (tx, ty, tz) for an element block (-99: the whole model).
    void Transformation(int id, int elementBlock, float tx, float ty, float tz)
    {
        PZFTransformationResultBlock block(&m_writer, id);
        block.SetElementBlockID(elementBlock);
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1};
        m_ok = m_ok && block.SetMatrix(m) && block.WriteBlock();
    }
    void Text(int id, const std::string& text)
    {
        PZFInternalStringBlock block(&m_writer, id);
        block.SetText(text.c_str());
        m_ok = m_ok && block.WriteBlock();
    }
    void CrossSection(int id, int type, const std::vector<float>& parameters)
    {
        PZFCrossections block(&m_writer, id);
        PZFloatArray values;
        for (float v : parameters)
            values.AddGrow(v);
        m_ok = m_ok && block.SetNumCrossSections(1);
        block.SetType(type, 0);
        m_ok = m_ok && block.SetParameters(0, values) && block.WriteBlock();
    }
    void Directions(int id, const std::vector<PZVector>& vectors)
    {
        PZFDirections block(&m_writer, id);
        m_ok = m_ok && block.SetNumDirections(int(vectors.size()));
        for (size_t i = 0; i < vectors.size(); ++i)
            block.SetDirection(vectors[i], int(i));
        m_ok = m_ok && block.WriteBlock();
    }

private:
    PZFParser m_writer;
    bool m_ok = false;
};

class PZFAccessTest : public QuietErrorsTest
{
protected:
    std::string Path(const std::string& name) const { return folder.File(name); }
    bool Open(HYPZFAccess& access, const std::string& path)
    {
        PZStringArray files;
        files.AddGrow(PZString(path.c_str()));
        return access.Open(files);
    }
    bool HasMessage(const std::string& part) const
    {
        for (const std::string& e : services.errors)
            if (e.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::string Messages() const
    {
        std::string all;
        for (const std::string& e : services.errors)
            all += e + "\n";
        return all;
    }

    TempFolder folder;
    YarroServicesRecorder services;
};
