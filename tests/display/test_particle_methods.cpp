#include "API/algorithms/PZOParticleMethods.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/display/PZOFrame.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kHex = 9, kTet = 7, kShell = 15;

// A small mesh with a uniform per-node field; the context borrows from it.
struct Mesh
{
    PZNodes* nodes = new PZNodes();
    PZDataFEMElements* elements = new PZDataFEMElements();
    PZVectorArray field;
    std::vector<float> density, viscosity;
    PZPart part;
    PZParticleTraceContext context;

    Mesh(const std::vector<PZVector>& points, int type, int perElement, const std::vector<int>& connects)
    {
        nodes->AddRef();
        elements->AddRef();
        nodes->SetNumNodes(int(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            nodes->EditCoordinates()[int(i)] = points[i];
        const int count = int(connects.size()) / perElement;
        elements->Allocate(count, int(connects.size()), false, false, false, 0, true);
        elements->SetCommonElementType(type);
        std::memcpy(elements->GetConnects().GetData(), connects.data(), connects.size() * sizeof(int));
        for (int e = 0; e < count; ++e)
            elements->SetElementNodeStart(e, e * perElement);
        elements->ComputeNeighbourInformation();
        SetField(PZVector(1, 0, 0));
    }
    ~Mesh()
    {
        nodes->Release();
        elements->Release();
    }
    void SetField(const PZVector& v)
    {
        field.Alloc(nodes->GetNumNodes(), -1, true);
        for (int i = 0; i < field.GetCount(); ++i)
            field[i] = v;
        density.assign(size_t(nodes->GetNumNodes()), 1.0f);
        viscosity.assign(size_t(nodes->GetNumNodes()), 1e-3f);
        context.part = &part;
        context.elements = elements;
        context.nodes = nodes;
        context.coordinates = nodes->GetCoordinates().GetData();
        context.numNodes = nodes->GetNumNodes();
        context.traceVectors = field.GetData();
        context.fluidDensity = density.data();
        context.fluidViscosity = viscosity.data();
    }
};

// A row of n unit hexahedra along x.
Mesh HexRow(int n)
{
    std::vector<PZVector> points;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i <= n; ++i)
                points.emplace_back(float(i), float(j), float(k));
    auto id = [n](int i, int j, int k) { return (k * 2 + j) * (n + 1) + i; };
    std::vector<int> connects;
    for (int i = 0; i < n; ++i)
        for (int c : {id(i, 0, 0), id(i + 1, 0, 0), id(i + 1, 1, 0), id(i, 1, 0), id(i, 0, 1), id(i + 1, 0, 1),
                      id(i + 1, 1, 1), id(i, 1, 1)})
            connects.push_back(c);
    return Mesh(points, kHex, 8, connects);
}

// Two unit cubes along x, each split into six tetrahedra around its main diagonal.
Mesh TetBlock()
{
    std::vector<PZVector> points;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i <= 2; ++i)
                points.emplace_back(float(i), float(j), float(k));
    auto id = [](int i, int j, int k) { return (k * 2 + j) * 3 + i; };
    const int paths[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    std::vector<int> connects;
    for (int c = 0; c < 2; ++c)
        for (const auto& path : paths)
        {
            int at[3] = {c, 0, 0};
            int tet[4];
            tet[0] = id(at[0], at[1], at[2]);
            for (int s = 0; s < 3; ++s)
            {
                ++at[path[s]];
                tet[s + 1] = id(at[0], at[1], at[2]);
            }
            const PZVector a = points[size_t(tet[1])] - points[size_t(tet[0])];
            const PZVector b = points[size_t(tet[2])] - points[size_t(tet[0])];
            const PZVector h = points[size_t(tet[3])] - points[size_t(tet[0])];
            if (a.Cross(b).Dot(h) < 0)
                std::swap(tet[1], tet[2]);
            connects.insert(connects.end(), tet, tet + 4);
        }
    return Mesh(points, kTet, 4, connects);
}

struct TraceRun
{
    std::vector<PZParticleTracePoint> points;
    int status = -1;
    bool ok = true;
};

// The trace loop as the frame drives it: the start point, then Step until it fails, the
// particle stops moving, or the status is not 0.
TraceRun Trace(const PZParticleTraceMethod& method, Mesh& mesh, const PZVector& start, bool backward = false,
          int budget = 1000)
{
    TraceRun run;
    int element = -1, face = -1;
    if (!mesh.elements->FindElementAtPoint(start, *mesh.nodes, element, face, 0.0f))
        return run;
    PZParticleTracePoint p;
    p.position = start;
    p.traceVectorID = PZIntPair(0, 0);
    p.velocity = PZVector(0, 0, 0);
    p.SetLocation(0, element, face);
    p.SetTime(0.0f, 0);
    // The entry point of the part with its sampled values, then the steps.
    p.mapScalar = method.GetMapScalar(mesh.context, p);
    p.mapVector = method.GetMapVector(mesh.context, p);
    p.orientation = method.GetOrientationVector(mesh.context, p);
    run.points.push_back(p);
    for (int i = 0; i < budget; ++i)
    {
        PZParticleTracePoint out;
        if (!method.Step(mesh.context, backward, p, out))
        {
            run.ok = false;
            return run;
        }
        if (out.position.x == p.position.x && out.position.y == p.position.y && out.position.z == p.position.z)
        {
            run.status = 3;
            return run;
        }
        run.points.push_back(out);
        run.status = out.status;
        if (out.status != 0)
            return run;
        p = out;
    }
    return run;
}

} // namespace

TEST(ParticleMethods, BasicCrossesEachHexahedronInOneStepAndStopsAtTheOuterFace)
{
    Mesh mesh = HexRow(4);
    PZBasicParticle basic;
    const TraceRun run = Trace(basic, mesh, PZVector(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.points.size(), 5u);
    for (int i = 1; i <= 4; ++i)
    {
        EXPECT_NEAR(run.points[size_t(i)].position.x, float(i), 1e-5f);
        EXPECT_NEAR(run.points[size_t(i)].time, float(i) - 0.5f, 1e-5f);
    }
    EXPECT_EQ(run.status, PZ_PARTICLE_AT_BOUNDARY);
    EXPECT_EQ(run.points.back().elementIndex, -1);

    // Backward: time runs back and the particle leaves through the x = 0 face.
    const TraceRun back = Trace(basic, mesh, PZVector(2.5f, 0.5f, 0.5f), true);
    ASSERT_EQ(back.points.size(), 4u);
    EXPECT_NEAR(back.points.back().position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(back.points.back().time, -2.5f, 1e-5f);
}

TEST(ParticleMethods, ElementStepTakesAboutTwentyStepsPerElementEndingOnTheExitFace)
{
    Mesh mesh = HexRow(2);
    PZElementStepParticle steps;
    const TraceRun run = Trace(steps, mesh, PZVector(0.01f, 0.5f, 0.5f));
    ASSERT_TRUE(run.ok);
    ASSERT_GT(run.points.size(), 1u);
    EXPECT_EQ(run.status, PZ_PARTICLE_AT_BOUNDARY);
    int inFirst = 0;
    for (const PZParticleTracePoint& p : run.points)
        inFirst += p.position.x <= 1.0f + 1e-6f ? 1 : 0;
    EXPECT_GE(inFirst, 19);
    EXPECT_LE(inFirst, 22);
    bool reachedFace = false;
    for (const PZParticleTracePoint& p : run.points)
        reachedFace = reachedFace || std::fabs(p.position.x - 1.0f) < 1e-5f;
    EXPECT_TRUE(reachedFace);
    EXPECT_NEAR(run.points.back().position.x, 2.0f, 1e-5f);

    // Steps per element of 0 or below (from a file) give no step: the particle is lost.
    for (int bad : {0, -3})
    {
        steps.SetNumStepsPerElement(bad);
        const TraceRun lost = Trace(steps, mesh, PZVector(0.5f, 0.5f, 0.5f));
        EXPECT_EQ(lost.status, 3) << bad;   // lost where it stands: the loop sees no movement
    }
}

TEST(ParticleMethods, PrepareContextNeedsAPartWithNodesElementsAndFrame)
{
    PZBasicParticle basic;
    PZParticleTraceContext context;
    PZParticleTracePoint p;
    EXPECT_FALSE(basic.PrepareContext(nullptr, p, context));
    PZPart empty;
    EXPECT_FALSE(basic.PrepareContext(&empty, p, context));
    EXPECT_FALSE(context.IsValid());
}

TEST(ParticleMethods, TetrahedraAreCrossedToTheOuterFace)
{
    Mesh mesh = TetBlock();
    mesh.SetField(PZVector(1.0f, 0.1f, 0.05f));
    PZBasicParticle basic;
    const TraceRun run = Trace(basic, mesh, PZVector(0.1f, 0.4f, 0.3f));
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.status, PZ_PARTICLE_AT_BOUNDARY);
    ASSERT_GE(run.points.size(), 3u);
    EXPECT_NEAR(run.points.back().position.x, 2.0f, 1e-4f);
    for (size_t i = 1; i < run.points.size(); ++i)
        EXPECT_GT(run.points[i].time, run.points[i - 1].time);
}

TEST(ParticleMethods, ZeroFieldStopsShellsAreLostMissingDataFails)
{
    Mesh mesh = HexRow(2);
    mesh.SetField(PZVector(0, 0, 0));
    PZBasicParticle basic;
    PZParticleTracePoint in, out;
    in.position = PZVector(0.5f, 0.5f, 0.5f);
    in.SetLocation(0, 0, -1);
    in.SetTime(0, 0);
    ASSERT_TRUE(basic.Step(mesh.context, false, in, out));
    EXPECT_EQ(out.status, PZ_PARTICLE_STOPPED);

    Mesh shells({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}}, kShell, 4, {0, 1, 4, 3, 1, 2, 5, 4});
    in.position = PZVector(0.5f, 0.5f, 0.0f);
    ASSERT_TRUE(basic.Step(shells.context, false, in, out));
    EXPECT_EQ(out.status, PZ_PARTICLE_LOST);
    EXPECT_EQ(out.position.x, in.position.x);

    // An element index outside the part, or no field values: Step fails.
    in.SetLocation(0, 7, -1);
    EXPECT_FALSE(basic.Step(mesh.context, false, in, out));
    in.SetLocation(0, 0, -1);
    mesh.context.traceVectors = nullptr;
    EXPECT_FALSE(basic.Step(mesh.context, false, in, out));
}

TEST(ParticleMethods, NodeAndEdgePointsContinueInTheElementFurthestAlong)
{
    Mesh mesh = HexRow(3);
    PZParticleTracePoint p;
    // Node (1, 0, 0) on the x = 1 face (face 3) of element 0; edge point (2, 0.5, 0) on element 1.
    const struct
    {
        PZVector position;
        int element, face;
        PZVector d;
        int expected;
    } cases[] = {
        {{1, 0, 0}, 0, 3, {1, 0.1f, 0.1f}, 1},
        {{1, 0, 0}, 0, 3, {-1, 0.1f, 0.1f}, 0},
        {{2, 0.5f, 0}, 1, 3, {1, 0, 0.2f}, 2},
        {{1.5f, 0.5f, 1}, 1, 1, {0, 0, 1}, -1},   // inside the top face, heading out: no neighbour
    };
    for (const auto& c : cases)
    {
        p.position = c.position;
        p.SetLocation(0, c.element, c.face);
        int element = -2, face = -2;
        PZBasicParticle::FindStartElement(mesh.context, p, c.d, element, face);
        EXPECT_EQ(element, c.expected) << c.position.x << " " << c.position.y;
        if (c.expected >= 0)
        {
            EXPECT_GE(face, 0);
        }
    }
}

TEST(ParticleMethods, MassedParticleStepsForwardOnlyAndNeedsFluidResults)
{
    Mesh mesh = HexRow(4);
    PZMassParticle massed;
    PZParticleTracePoint in, out;
    in.position = PZVector(0.5f, 0.5f, 0.5f);
    in.velocity = PZVector(0, 0, 0);
    in.SetLocation(0, 0, -1);
    in.SetTime(0, 0);
    EXPECT_FALSE(massed.Step(mesh.context, false, in, out));   // no fluid IDs

    massed.SetFluidDensityResultID(PZIntPair(1, 0));
    massed.SetFluidViscosityResultID(PZIntPair(2, 0));
    massed.SetGravity(PZVector(0, 0, 0));
    massed.SetTimeStep(0.05f);
    ASSERT_TRUE(massed.Step(mesh.context, true, in, out));
    EXPECT_EQ(out.status, PZ_PARTICLE_STOPPED);

    ASSERT_TRUE(massed.Step(mesh.context, false, in, out));
    EXPECT_EQ(out.status, PZ_PARTICLE_INSIDE);
    EXPECT_GT(out.velocity.x, 0.0f);   // the fluid drags the particle along
    EXPECT_GT(out.position.x, in.position.x);
    EXPECT_NEAR(out.time, 0.05f, 1e-6f);

    // Undefined fluid values give no point: the particle is lost.
    mesh.density.assign(mesh.density.size(), FLT_MAX);
    ASSERT_TRUE(massed.Step(mesh.context, false, in, out));
    EXPECT_EQ(out.status, PZ_PARTICLE_LOST);

    for (float bad : {0.0f, NAN})
    {
        massed.SetTimeStep(bad);
        EXPECT_FALSE(massed.Step(mesh.context, false, in, out));
    }
}

TEST(ParticleMethods, DragCoefficientIsContinuousAndZeroSpeedGivesNoDrag)
{
    const struct
    {
        float re, cd, tolerance;
    } cases[] = {{0.4f, 60.0f, 1e-4f}, {100.0f, 1.122f, 1e-3f}, {1e7f, 0.1995f, 1e-4f}};
    for (const auto& c : cases)
        EXPECT_NEAR(PZMassParticle::ComputeDragCoefficient(c.re), c.cd, c.tolerance) << c.re;
    for (float x : {4.0f, 5.5f})
    {
        const float below = PZMassParticle::ComputeDragCoefficient(std::pow(10.0f, x) * 0.9999f);
        const float above = PZMassParticle::ComputeDragCoefficient(std::pow(10.0f, x) * 1.0001f);
        EXPECT_NEAR(below, above, 1e-3f) << x;
    }
    PZMassParticle massed;
    PZParticleTracePoint p;
    p.velocity = PZVector(1, 2, 3);
    const PZVector force = massed.ComputeDragForce(p, PZVector(1, 2, 3), 1.0f, 1e-3f);
    EXPECT_EQ(force.x, 0.0f);
    EXPECT_EQ(force.y, 0.0f);
    EXPECT_EQ(force.z, 0.0f);
}

TEST(ParticleMethods, InterpolationNormsAndPropertyGroups)
{
    Mesh mesh = HexRow(1);
    std::vector<float> scalars(size_t(mesh.nodes->GetNumNodes()));
    for (size_t i = 0; i < scalars.size(); ++i)
        scalars[i] = float(i);
    mesh.context.mapScalars = scalars.data();
    PZBasicParticle norm1, norm2;
    norm2.SetInterpolationNorm(2);
    PZParticleTracePoint p;
    p.SetLocation(0, 0, -1);
    p.position = PZVector(0.2f, 0.3f, 0.1f);
    EXPECT_NE(norm1.GetMapScalar(mesh.context, p), norm2.GetMapScalar(mesh.context, p));
    p.position = mesh.nodes->GetPosition(3);
    EXPECT_EQ(norm1.GetMapScalar(mesh.context, p), 3.0f);
    EXPECT_EQ(norm2.GetMapScalar(mesh.context, p), 3.0f);
    mesh.context.mapScalars = nullptr;
    EXPECT_EQ(norm1.GetMapScalar(mesh.context, p), 0.0f);
}

TEST(ParticleMethods, PrepareContextFindsTheFrameResultsOfThePart)
{
    Mesh mesh = HexRow(2);
    auto* dataPart = new PZDataFEMPart;
    dataPart->SetID(7);
    dataPart->SetNodes(mesh.nodes);
    dataPart->SetElements(mesh.elements);
    auto* geometry = new PZDataFEMGeometry;
    geometry->SetID(1);
    geometry->AddPart(dataPart);
    auto* model = new PZDataFEMModel;
    model->SetID(3);
    model->SetGeometry(geometry);
    auto* vectors = new PZDataVectorResult;
    vectors->SetKey(5, -1);
    auto* partVectors = new PZDataPartVectorResult;
    partVectors->SetNumVectors(mesh.nodes->GetNumNodes(), false);
    for (int i = 0; i < mesh.nodes->GetNumNodes(); ++i)
        partVectors->SetVector(i, PZVector(1, 0, 0));
    vectors->SetPartResult(0, partVectors);
    model->AddVectorResult(vectors);
    auto* state = new PZDataState;
    state->AddRef();
    state->AddFEMModel(model);
    PZFrame frame;
    frame.SetDataState(state);
    auto* displayNodes = new PZDisplayNodes;
    displayNodes->SetNodes(mesh.nodes);
    PZPart part;
    part.SetPartKey({1, 7, -1, 3});
    part.SetDataPart(dataPart);
    part.SetDisplayNodes(displayNodes);
    part.SetFrame(&frame);

    PZParticleTracePoint p;
    p.traceVectorID = PZIntPair(5, -1);
    p.mapScalarID = PZIntPair(9, -1);   // missing map results are no failure
    PZBasicParticle basic;
    PZParticleTraceContext context;
    ASSERT_TRUE(basic.PrepareContext(&part, p, context));
    EXPECT_TRUE(context.IsValid());
    EXPECT_EQ(context.numNodes, mesh.nodes->GetNumNodes());
    EXPECT_EQ(context.mapScalars, nullptr);
    EXPECT_EQ(context.traceVectors[3].x, 1.0f);

    // A massed particle also needs both fluid results; another trace vector ID fails.
    PZMassParticle massed;
    massed.SetFluidDensityResultID(PZIntPair(1, -1));
    massed.SetFluidViscosityResultID(PZIntPair(2, -1));
    EXPECT_FALSE(massed.PrepareContext(&part, p, context));
    p.traceVectorID = PZIntPair(6, -1);
    EXPECT_FALSE(basic.PrepareContext(&part, p, context));
    part.SetFrame(nullptr);
    frame.SetDataState(nullptr);
    state->Release();
}
