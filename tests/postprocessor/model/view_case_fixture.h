// A postprocessor case with one frame whose part 0 shows the labels of a postprocessor FEM model
// (ID 5 in the frame's state), seen from above through an orthographic view, drawn onto the
// recording seam; the labels the draw context queued are read back.
#pragma once

#include "postprocessor/model/HYDataFEMModel.h"
#include "postprocessor/model/HYViewCase.h"

#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataState.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSetAttributes.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/render/PZOLabel.h"
#include "API/render/PZODrawContext.h"
#include "API/view/PZOView.h"

#include "tests/display/part_in_frame_set.h"
#include "tests/display/part_overlay_fixture.h"
#include "tests/support/ScopedRecorder.h"
#include "tests/support/always_current_context.h"
#include "tests/support/display_nodes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

struct DrawnLabel
{
    std::string text;
    PZVector at;   // without the lift
};

class ViewCaseTest : public ::testing::Test
{
public:
    static constexpr int kModelID = 5;
    static constexpr int kViewport = 1;

    ViewCaseTest() : viewCase(new HYViewCase), part(new PZPart), model(new HYDataFEMModel), view(kViewport)
    {
        PutPartInOneFrame(*viewCase, part);
        model->AddRef();
        model->SetID(kModelID);
        state = new PZDataState;
        state->SetID(2000006);
        state->AddFEMModel(model);
        viewCase->GetFrame(0)->SetDataState(state);
        KeyPart(part, kModelID);
        HYViewCase::SetResultValuesQuery([this](int viewport) { return valuesShown && viewport == kViewport; });
        // Filtering on with the postprocessor's sort limit.
        viewCase->GetAttributes().m_maxNumLabelsToDraw = 233;
        viewCase->GetAttributes().m_maxNumLabelsToSort = 0;
        SetView(0.0f, 0.0f, 100.0f);
    }
    ~ViewCaseTest() override
    {
        HYViewCase::SetResultValuesQuery({});
        context.SetRenderContext(nullptr);
        viewCase->Release();
        model->Release();
    }

    static void KeyPart(PZPart* p, int modelID)
    {
        PZDisplayPartKey key;
        key.femModelID = modelID;
        p->SetPartKey(key);
    }

    void SetView(float cx, float cy, float half) { LookDownOnXY(context, gl, cx, cy, half); }

    // Nodes, elements (type and node list) and polygons (nodes, element, face) of a part; every
    // node counts as visible.
    static void Build(PZPart* p, const std::vector<PZVector>& points,
                      const std::vector<std::pair<int, std::vector<int>>>& elementList,
                      const std::vector<std::vector<int>>& polygons, const std::vector<int>& polygonElements,
                      const std::vector<int>& faces)
    {
        PZDisplayNodes* nodes = MakeDisplayNodes(points);
        p->SetDisplayNodes(nodes);
        nodes->Release();
        PZDataFEMElements* elements = NewElements(elementList);
        auto* data = new PZDataFEMPart;
        data->SetElements(elements);
        p->SetDataPart(data);
        auto* ifs = new PZPartIFS;
        if (!polygons.empty())
            AddAll(*ifs->GetIFS(), polygons, polygonElements, faces);
        p->SetPartIFS(ifs);
        ifs->ComputeNodeTypes(p->GetDisplayNodes());
    }

    // A row of n nodes on the x axis, unit spaced, each its own point element; no polygons but
    // every node typed visible.
    static void NodeRow(PZPart* p, int n, float x0 = 0.0f)
    {
        std::vector<PZVector> points;
        std::vector<std::pair<int, std::vector<int>>> elements;
        std::vector<std::vector<int>> polygons;
        for (int i = 0; i < n; ++i)
        {
            points.emplace_back(x0 + float(i), 0.0f, 0.0f);
            polygons.push_back({i});
        }
        Build(p, points, elements, polygons, std::vector<int>(size_t(n), -1), std::vector<int>(size_t(n), 255));
    }

    // Label texts "0", "1", ... (and the same result texts) for the kind.
    void SetTexts(int kind, int n, bool withPositions = false)
    {
        PZStringArray& texts = model->BeginLabelledResult(kind, n, withPositions, 7, "title");
        for (int i = 0; i < n; ++i)
            texts.AddGrow(PZString(std::to_string(i).c_str()));
        model->GetLabelTexts().Free();
        model->GetLabelTexts().AddGrow(texts);
    }

    std::vector<DrawnLabel> Draw()
    {
        context.RemoveAllLabels();
        viewCase->DrawAfterFrame(&context, &view, 0);
        std::vector<DrawnLabel> out;
        const PZVector lift = context.GetEyeOffsetVector(1.0f);
        const PZLabelDrawer* drawer = context.GetLabelDrawer();
        for (int i = 0; i < drawer->GetNumLabels(); ++i)
        {
            const PZLabel& label = drawer->GetLabel(i);
            out.push_back({~label.GetText(), label.GetPosition() - lift});
        }
        return out;
    }
    static std::vector<int> Items(const std::vector<DrawnLabel>& labels)
    {
        std::vector<int> out;
        for (const DrawnLabel& l : labels)
            out.push_back(std::stoi(l.text));
        return out;
    }

    ScopedRecorder recorder;
    HYViewCase* viewCase;
    PZPart* part;
    HYDataFEMModel* model;
    PZDataState* state = nullptr;
    PZView view;
    AlwaysCurrentContext gl;
    PZDrawContext context;
    bool valuesShown = true;
};

inline void ExpectNear(const PZVector& a, const PZVector& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
