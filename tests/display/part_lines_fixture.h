// A display part in a frame set, drawn through a draw context onto the recording seam: the
// fixture of the shrunken-element, mesh and contour painter tests.
#pragma once

#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/render/PZODrawContext.h"

#include "tests/support/ScopedRecorder.h"
#include "tests/support/display_nodes.h"
#include "tests/display/part_in_frame_set.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

using Call = PZRecordingDrawSeam::Call;

class PartLinesTest : public ::testing::Test
{
protected:
    PartLinesTest() : frameSet(new PZFrameSet), part(new PZPart)
    {
        PutPartInOneFrame(*frameSet, part);
    }
    ~PartLinesTest() override { frameSet->Release(); }

    PZFrameSetPartAttributes& Record() { return *frameSet->GetPartAttributes(0); }

    void SetNodes(const std::vector<PZVector>& points)
    {
        PZDisplayNodes* nodes = MakeDisplayNodes(points);
        part->SetDisplayNodes(nodes);
        nodes->Release();
    }

    // Elements of the given types and node lists, held by a new data part; unless the face set
    // is kept, the part gets a new one with one flag byte per element (all shown).
    PZDataFEMElements& SetElements(const std::vector<std::pair<int, std::vector<int>>>& list, bool keepFaceSet = false)
    {
        auto* elements = NewElements(list);
        auto* data = new PZDataFEMPart;
        data->SetElements(elements);
        part->SetDataPart(data);
        if (keepFaceSet)
            return *elements;
        auto* ifs = new PZPartIFS;
        ifs->Allocate(0, 0, false, int(list.size()), false, false, false);
        part->SetPartIFS(ifs);
        return *elements;
    }

    // A scalar result of the mapping with the values, and its legend (levels mode, range 0 to
    // top with `levels` levels of one step each) in the frame set.
    PZColorLegend& SetResult(int mapping, const std::vector<float>& values, int levels, bool textured = false)
    {
        auto* data = new PZDataPartScalarResult;
        data->SetMapping(mapping);
        data->SetNumResults(int(values.size()), false);
        for (size_t i = 0; i < values.size(); ++i)
            data->SetResult(int(i), values[i]);
        auto* result = new PZPartScalarResult;
        result->SetResultID(7, 0);
        result->SetDataResult(data);
        part->SetScalarResult(result);
        return AddLegend(PZIntPair(7, 0), levels, textured);
    }

    PZColorLegend& AddLegend(const PZIntPair& resultID, int levels, bool textured)
    {
        auto* legend = new PZColorLegend;
        legend->SetLegendType(0);
        legend->SetResultID(resultID);
        legend->SetLegendMode(0);
        legend->SetRange(PZFloatRange(0.0f, float(levels)), true);
        legend->SetNumLevels(0, true);
        for (int level = 1; level < levels; ++level)
            legend->SplitLevelAt(float(level));
        legend->SetUndefinedColor(PZColorByte(255, 0, 255));
        legend->SetTexturedFringes(textured);
        legend->Update();
        frameSet->GetColorLegendHandler()->AddLegend(legend);
        return *legend;
    }

    // The vertices recorded, in order.
    std::vector<PZVector> Vertices() const
    {
        std::vector<PZVector> out;
        for (const Call& call : recorder.Of(PZRecordingDrawSeam::VERTEX))
            out.emplace_back(call.v[0], call.v[1], call.v[2]);
        return out;
    }
    // The byte colour in effect at each vertex ({-1, -1, -1} before any).
    std::vector<std::vector<int>> VertexColors() const
    {
        std::vector<std::vector<int>> out;
        std::vector<int> current = {-1, -1, -1};
        for (const Call& call : recorder.Calls())
        {
            if (call.type == PZRecordingDrawSeam::COLOR4 || call.type == PZRecordingDrawSeam::COLOR)
                current = {call.rgb[0], call.rgb[1], call.rgb[2]};
            else if (call.type == PZRecordingDrawSeam::VERTEX)
                out.push_back(current);
        }
        return out;
    }
    static std::vector<int> ColorOfValue(const PZColorLegend& legend, float value)
    {
        PZColorByte c;
        legend.GetColorOfIndex(legend.GetColorIndex(value), &c);
        return {c.red, c.green, c.blue};
    }
    std::vector<unsigned> Primitives() const
    {
        std::vector<unsigned> out;
        for (const Call& call : recorder.Of(PZRecordingDrawSeam::BEGIN))
            out.push_back(call.mode);
        return out;
    }

    ScopedRecorder recorder;
    PZFrameSet* frameSet;
    PZPart* part;
    PZDrawContext context;
};
