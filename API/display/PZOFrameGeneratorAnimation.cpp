// Interstate and mode-shape frames: clones of the state frames with blended or scaled results.
#include "API/display/PZOFrameGenerator.h"

#include "API/core/PZOProgress.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"

#include <cmath>
#include <new>

namespace
{
const PZDataFEMElements* ElementsOf(const PZPart& part)
{
    return part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
}
} // namespace

bool PZFrameGenerator::EnsureAllFramesHaveSameNumParts()
{
    int most = 0;
    bool same = true;
    int first = -1;
    for (int f = 0; f < m_frameSet->GetNumFrames(); ++f)
        if (const PZFrame* frame = m_frameSet->GetFrame(f))
        {
            most = frame->GetNumParts() > most ? frame->GetNumParts() : most;
            if (first < 0)
                first = frame->GetNumParts();
            same = same && frame->GetNumParts() == first;
        }
    if (same)
        return true;
    Debug("Warning: Different number of parts found in the FrameSet's frames. Adding empty parts");
    for (int f = 0; f < m_frameSet->GetNumFrames(); ++f)
        if (PZFrame* frame = m_frameSet->GetFrame(f); frame && frame->GetNumParts() < most && !frame->SetNumParts(most))
            return AllocFailed("PZFrameGenerator::EnsureAllFramesHaveSameNumParts()");
    return true;
}

bool PZFrameGenerator::CreateInterpolatedFrames(PZProgress* progress)
{
    const int states = m_stateIDs.GetCount();
    const int k = m_numInterstateFrames;
    if (states == 0)
        return true;
    PZProgress::ReportMessage(progress, "Generating interstate frames...");
    const int total = (states - 1) * k;
    const float threshold = m_frameSet->GetAttributes().GetNormalEdgeThreshold();
    const char* location = "PZFrameGenerator::CreateInterpolatedFrames()";
    int done = 0;
    auto fail = [&]() {
        PZProgress::ReportProgress(progress, 100);
        return false;
    };
    for (int s = 0; s + 1 < states; ++s)
    {
        const PZFrame* a = m_frameSet->GetFrame(s * (k + 1));
        const PZFrame* b = m_frameSet->GetFrame((s + 1) * (k + 1));
        for (int step = 0; step < k; ++step)
        {
            const int h = s * (k + 1) + step + 1;
            m_frameSet->SetFrame(h, nullptr);
            PZFrame* clone = a ? a->Clone() : nullptr;
            if (!clone)
                return fail();
            clone->SetFrameType(PZ_FRAME_INTERSTATE);
            const float t = 1.0f / float(k + 1) * float(step + 1);
            for (int i = 0; i < clone->GetNumParts(); ++i)
            {
                PZPart* part = clone->GetPart(i);
                const PZPart* pa = i < a->GetNumParts() ? a->GetPart(i) : nullptr;
                const PZPart* pb = b && i < b->GetNumParts() ? b->GetPart(i) : nullptr;
                if (!part || !pa || !pb)
                    continue;
                if (pa->GetDisplacements() && pb->GetDisplacements())
                {
                    auto* displaced = new (std::nothrow) PZPartDisplacements;
                    if (!displaced || !displaced->CreateInterpolated(*pa->GetDisplacements(), *pb->GetDisplacements(), t))
                    {
                        delete displaced;
                        delete clone;
                        return fail();
                    }
                    if (displaced->GetDisplacedNodes() && part->GetPartIFS())
                        part->GetPartIFS()->ComputeNormals(displaced->GetDisplacedNodes(), m_sameNormalPerFace,
                                                           ElementsOf(*part), threshold);
                    part->SetDisplacements(displaced);
                }
                if (pa->GetScalarResult() && pb->GetScalarResult())
                {
                    auto* scalar = new (std::nothrow) PZPartScalarResult;
                    if (!scalar ||
                        !scalar->CreateInterpolatedResult(*pa->GetScalarResult(), *pb->GetScalarResult(), t))
                    {
                        delete scalar;
                        delete clone;
                        return fail();
                    }
                    part->SetScalarResult(scalar);
                }
                for (int j = 0; j < part->GetNumVectorResults(); ++j)
                {
                    const PZPartVectorResult* va = j < pa->GetNumVectorResults() ? pa->GetVectorResult(j) : nullptr;
                    const PZPartVectorResult* vb = j < pb->GetNumVectorResults() ? pb->GetVectorResult(j) : nullptr;
                    if (!va || !vb)
                        continue;
                    auto* vector = new (std::nothrow) PZPartVectorResult;
                    if (!vector || !vector->CreateInterpolatedResult(*va, *vb, t))
                    {
                        delete vector;
                        delete clone;
                        return fail();
                    }
                    part->SetVectorResult(j, vector);
                }
                if (pa->GetContourLines() && pb->GetContourLines())
                {
                    PZPartContourLines* lines = pa->GetContourLines()->Clone();
                    if (!lines)
                    {
                        delete clone;
                        return fail();
                    }
                    if (m_fringeResultID == m_contourResultID && part->GetScalarResult())
                        lines->SetDataResult(part->GetScalarResult()->GetDataResult());
                    else
                    {
                        auto* blended = new (std::nothrow) PZDataPartScalarResult;
                        const PZDataPartScalarResult* da = pa->GetContourLines()->GetDataResult();
                        const PZDataPartScalarResult* db = pb->GetContourLines()->GetDataResult();
                        if (!blended || (da && db && !blended->CreateInterpolatedResult(*da, *db, t)))
                        {
                            delete blended;
                            delete lines;
                            delete clone;
                            AllocFailed(location);
                            return fail();
                        }
                        lines->SetDataResult(blended);
                    }
                    part->SetContourLines(lines);
                }
            }
            m_frameSet->SetFrame(h, clone);
            PZProgress::ReportProgressCount(progress, ++done, total);
        }
    }
    PZProgress::ReportProgress(progress, 100);
    return true;
}

float PZFrameGenerator::GetModeShapeScaleFactor(int frameIndex) const
{
    if (frameIndex <= 0 || m_numModeShapeFrames <= 0)
        return 1.0f;
    const double pi = 3.14159265358979323846;
    const double step = (m_modeShapeOnlyPositive ? pi * 0.5 : pi) / m_numModeShapeFrames;
    double x = step * frameIndex;
    if (m_modeShapeBounce)
    {
        x *= 2.0;
        if (m_modeShapeOnlyPositive && x > pi / 2)
            x = pi - x;
    }
    return float(std::cos(x));
}

bool PZFrameGenerator::CreateModeShapeFrames(PZProgress* progress)
{
    const PZFrame* source = m_frameSet->GetFrame(0);
    if (!source)
        return false;
    PZProgress::ReportMessage(progress, "Setting up mode shape animation...");
    const float threshold = m_frameSet->GetAttributes().GetNormalEdgeThreshold();
    const char* location = "PZFrameGenerator::CreateModeShapeFrames()";
    for (int i = 1; i < m_numModeShapeFrames; ++i)
    {
        m_frameSet->SetFrame(i, nullptr);
        PZFrame* clone = source->Clone();
        if (!clone)
            return false;
        clone->SetFrameType(PZ_FRAME_MODE_SHAPE);
        const float f = GetModeShapeScaleFactor(i);
        for (int j = 0; j < clone->GetNumParts(); ++j)
        {
            PZPart* part = clone->GetPart(j);
            const PZPart* from = j < source->GetNumParts() ? source->GetPart(j) : nullptr;
            const PZPartDisplacements* sourceDisplacements = from ? from->GetDisplacements() : nullptr;
            if (!part || !sourceDisplacements)
                continue;
            auto* displaced = new (std::nothrow) PZPartDisplacements;
            if (!displaced)
            {
                delete clone;
                return AllocFailed(location);
            }
            const PZDataPartDisplacements* data = sourceDisplacements->GetDataDisplacements();
            if (!displaced->CreateInterpolatedDisplacements(from->GetDisplayNodes(), sourceDisplacements->GetDisplacedNodes(),
                                                            f, data ? data->GetScaleFactor() : 1.0f))
            {
                delete displaced;
                delete clone;
                return false;
            }
            displaced->SetResultID(sourceDisplacements->GetResultID());
            if (displaced->GetDisplacedNodes() && part->GetPartIFS() &&
                !part->GetPartIFS()->ComputeNormals(displaced->GetDisplacedNodes(), m_sameNormalPerFace,
                                                    ElementsOf(*part), threshold))
            {
                delete displaced;
                delete clone;
                return false;
            }
            part->SetDisplacements(displaced);
            if (from->GetContourLines())
            {
                PZPartContourLines* lines = from->GetContourLines()->Clone();
                if (!lines)
                {
                    delete clone;
                    return false;
                }
                part->SetContourLines(lines);
            }
            if (from->GetScalarResult() && m_modeShapeScalarInterpolation != 0)
            {
                auto* scalar = new (std::nothrow) PZPartScalarResult;
                if (!scalar)
                {
                    delete clone;
                    return AllocFailed(location);
                }
                const float scale = m_modeShapeScalarInterpolation == 1 ? f : std::fabs(f);
                if (!scalar->CreateScaledResult(*from->GetScalarResult(), scale))
                {
                    delete scalar;
                    delete clone;
                    return false;
                }
                part->SetScalarResult(scalar);
            }
        }
        m_frameSet->SetFrame(i, clone);
        PZProgress::ReportProgressCount(progress, i, m_numModeShapeFrames);
    }
    PZProgress::ReportProgress(progress, 100);
    return true;
}
