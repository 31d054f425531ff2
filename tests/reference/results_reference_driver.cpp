// Prints seeded random cases of the results computations, inputs and results, one case a line,
// for check_results_reference.py to recompute independently with numpy. Every float is printed
// with nine significant digits, so the script reads back exactly the float32 inputs used here.
#include "API/core/PZOArray.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroTensor.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/PZYarroModel.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "postprocessor/results/YarroDerivedResults.h"
#include "postprocessor/database/YarroNodeAveraging.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/PZYarroReader.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/PZYarroSet.h"
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "API/data/PZODataResults.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "platform/hif/HifStore.h"
#include "tests/postprocessor/access/ElementRecords.h"
#include "tests/support/ShellResultsDatabase.h"
#include "API/view/PZOView.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <initializer_list>
#include <random>
#include <vector>

#include <unistd.h>

namespace
{
std::mt19937 g_random(20261217);

float Uniform(float lo, float hi)
{
    return std::uniform_real_distribution<float>(lo, hi)(g_random);
}

int Pick(int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(g_random);
}

// A value in -10..10 that is exactly 0 one time in eight, so the axes are covered too.
float ValueOrZero()
{
    return Pick(0, 7) == 0 ? 0.0f : Uniform(-10.0f, 10.0f);
}

void Print(const char* tag)
{
    std::printf("%s", tag);
}

void Print(float v)
{
    std::printf(" %.9g", double(v));
}

void Print(const float* v, int n)
{
    for (int i = 0; i < n; ++i)
        Print(v[i]);
}

void Print(const PZVector& v)
{
    Print(v.x);
    Print(v.y);
    Print(v.z);
}

void EndLine()
{
    std::printf("\n");
}

// A random rotation: an orthonormal frame from two random directions.
PZMatrix4 RandomRotation()
{
    PZVector a(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
    PZVector b(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
    a.Normalize();
    PZVector c = a.Cross(b);
    c.Normalize();
    b = c.Cross(a);
    PZMatrix4 m;
    m.SetFromAxes(a, b, c);
    m.m[12] = Uniform(-5, 5);   // a translation, which must not matter
    return m;
}

void PrintRotation(const PZMatrix4& m)
{
    for (int i = 0; i < 3; ++i)
        Print(m.m + 4 * i, 3);
}

void ComplexCases()
{
    for (int n = 0; n < 3000; ++n)
    {
        PZYarroEvaluationSettings s;
        s.linearKind = n % 13;
        s.phase = Uniform(-7.0f, 7.0f);
        const float re = ValueOrZero(), im = ValueOrZero();
        Print("complex");
        std::printf(" %d", s.linearKind);
        Print(s.phase);
        Print(re);
        Print(im);
        Print(EvaluateComplex(re, im, s));
        EndLine();
    }
}

// Random symmetric tensors at several scales, and the awkward ones: near-hydrostatic, with a
// repeated root (axisymmetric about a random axis), and every one rotated at random.
void TensorCases()
{
    for (int n = 0; n < 1200; ++n)
    {
        float v[6];
        const int family = n % 6;
        const float scale = family == 4 ? 1e-6f : (family == 5 ? 1e6f : 1.0f);
        for (float& c : v)
            c = Uniform(-100.0f, 100.0f) * scale;
        if (family == 2)   // near-hydrostatic
        {
            const float mean = Uniform(-100.0f, 100.0f);
            for (int i = 0; i < 3; ++i)
                v[i] = mean + Uniform(-1e-3f, 1e-3f);
            for (int i = 3; i < 6; ++i)
                v[i] = Uniform(-1e-3f, 1e-3f);
        }
        PZYarroTensor t;
        if (family == 3)   // two equal roots: diag(a, b, b) turned
        {
            const float a = Uniform(-100, 100), b = Uniform(-100, 100);
            const float d[6] = {a, b, b, 0, 0, 0};
            t.Set(d, 1);
            TransformTensor(t, RandomRotation());
        }
        else
        {
            t.Set(v, 1);
        }
        t.Get(v);
        float p[3];
        PZVector d[3];
        t.GetPrincipal(&p[0], &p[1], &p[2], &d[0], &d[1], &d[2]);
        Print("tensor");
        Print(v, 6);
        Print(p, 3);
        Print(t.GetVonMises());
        for (const PZVector& dir : d)
            Print(dir);
        EndLine();
    }
}

void TransformCases()
{
    for (int n = 0; n < 300; ++n)
    {
        float v[12];
        const int parts = 1 + n % 2;
        for (int i = 0; i < 6 * parts; ++i)
            v[i] = Uniform(-100.0f, 100.0f);
        PZYarroTensor t;
        t.Set(v, parts);
        const PZMatrix4 m = RandomRotation();
        TransformTensor(t, m);
        float out[12];
        t.Get(out);
        Print("transform");
        std::printf(" %d", parts);
        Print(v, 6 * parts);
        PrintRotation(m);
        Print(out, 6 * parts);
        EndLine();
    }
}

// Tensor scans: every scan kind for von Mises and the three principal values.
void TensorScanCases()
{
    const float stepsDegrees[] = {10.0f, 7.5f, 1.0f, 0.05f};
    for (int n = 0; n < 400; ++n)
    {
        float v[12];
        for (float& c : v)
            c = Uniform(-100.0f, 100.0f);
        PZYarroTensor t;
        t.Set(v, 2);
        PZYarroEvaluationSettings s;
        s.nonLinearKind = 5 + n % 8;
        s.scanStep = stepsDegrees[(n / 8) % 4] * kYarroPi / 180.0f;
        const int which = (n / 32) % 4;
        float result = 0;
        switch (which)
        {
        case 0: result = t.EvaluateVonMises(s); break;
        case 1: result = t.EvaluateP1(s); break;
        case 2: result = t.EvaluateP2(s); break;
        default: result = t.EvaluateP3(s); break;
        }
        Print("tensorscan");
        std::printf(" %d %d", s.nonLinearKind, which);
        Print(s.scanStep);
        Print(v, 12);
        Print(result);
        EndLine();
    }
}

// The complex ALL value of nodal vectors: scans (with and without a matrix), and the other kinds.
void NodalVectorCases()
{
    for (int n = 0; n < 600; ++n)
    {
        float v[12];
        for (float& c : v)
            c = ValueOrZero();
        const bool single = n % 5 == 0;   // only X: a linear component in a vector
        if (single)
            for (int i = 2; i < 12; ++i)
                v[i] = 0.0f;
        PZYarroEvaluationSettings s;
        s.vectorKind = n % 13;
        s.phase = Uniform(0.0f, 6.0f);
        s.scanStep = (n % 3 == 0 ? 10.0f : (n % 3 == 1 ? 3.0f : 0.0f)) * kYarroPi / 180.0f;
        const bool turned = n % 2 == 1;
        const PZMatrix4 m = RandomRotation();
        float value = 0;
        PZVector vector;
        EvaluateNodalVector(v, -1, 2, s, turned ? &m : nullptr, &value, &vector);
        Print("nodal");
        std::printf(" %d %d", s.vectorKind, turned ? 1 : 0);
        Print(s.phase);
        Print(s.scanStep);
        Print(v, 12);
        PrintRotation(m);
        Print(value);
        Print(vector);
        EndLine();
    }
}

void ExtremeSumCases()
{
    for (int n = 0; n < 400; ++n)
    {
        float source[12], base[6];
        for (float& c : source)
            c = Uniform(-10.0f, 10.0f);
        for (float& c : base)
            c = Uniform(-10.0f, 10.0f);
        PZYarroEvaluationSettings s;
        const int kinds[] = {6, 10, 11, 12};
        s.linearKind = kinds[n % 4];
        s.scanStep = (n % 2 ? 5.0f : 1.0f) * kYarroPi / 180.0f;
        const int component = -1 + (n / 4) % 7;
        Print("extremesum");
        std::printf(" %d %d", s.linearKind, component);
        Print(s.scanStep);
        Print(source, 12);
        Print(base, 6);
        Print(GetPhaseOfExtremeSum(source, component, s, base));
        EndLine();
    }
}

void RotationCases()
{
    for (int n = 0; n < 400; ++n)
    {
        const PZMatrix4 frame = RandomRotation();
        PZVector x, y, z;
        frame.GetAxes(&x, &y, &z);
        const PZMatrix4 model = RandomRotation();
        PZYarroEvaluationSettings s;
        const int mode = n % 3;   // 0 by angle, 1 towards new X, 2 towards new Y
        if (mode == 0)
            s.SetRotationByAngle(Uniform(-4.0f, 4.0f));
        else
            s.SetRotationTowardsAxis(PZVector(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)), mode == 1,
                                     (n / 3) % 2 == 0);
        PZVector rx, ry, rz;
        const float angle = s.RotateElementAxes(x, y, z, model, &rx, &ry, &rz);
        Print("rotate");
        std::printf(" %d %d", mode, s.axisUntransformed ? 1 : 0);
        Print(s.rotationAngle);
        Print(s.axis);
        Print(x);
        Print(y);
        Print(z);
        PrintRotation(model);
        Print(angle);
        Print(rx);
        Print(ry);
        Print(rz);
        EndLine();
    }
}

// A complex record of random layout evaluated at one phase or a phase per point.
void ToRealCases()
{
    for (int n = 0; n < 200; ++n)
    {
        const int inPlane = Pick(1, 4), through = Pick(1, 3), perPoint = n % 2 ? 8 : 6;
        const int points = inPlane * through;
        const int phaseCount = n % 3 == 0 ? 1 : points;
        PZYarroCombinationValues record;
        if (!record.Resize(2 * points * perPoint, 0, 0, 0))
            return;
        record.SetInPlanePoints(inPlane);
        record.SetThroughThicknessPoints(through);
        for (int i = 0; i < record.GetValueCount(); ++i)
            record.GetValues()[i] = Uniform(-50.0f, 50.0f);
        float phases[12];
        for (int i = 0; i < phaseCount; ++i)
            phases[i] = Uniform(-7.0f, 7.0f);
        Print("toreal");
        std::printf(" %d %d %d %d", inPlane, through, perPoint, phaseCount);
        Print(phases, phaseCount);
        Print(record.GetValues(), record.GetValueCount());
        if (!record.ToReal(phases, phaseCount))
            std::printf(" refused");
        Print(record.GetValues(), record.GetValueCount());
        EndLine();
    }
}

// Sums and square-root sums of squares over several sources: through the records and through
// the float-array helpers.
void SrssCases()
{
    for (int n = 0; n < 200; ++n)
    {
        const int kind = 1 + n % 2, sources = Pick(1, 4), count = 6 * Pick(1, 5);
        std::vector<PZYarroCombinationValues> records(sources);
        for (PZYarroCombinationValues& r : records)
        {
            if (!r.Resize(count, 0, 0, 0))
                return;
            r.SetInPlanePoints(count / 6);
            r.SetThroughThicknessPoints(1);
            for (int i = 0; i < count; ++i)
                r.GetValues()[i] = Uniform(-100.0f, 100.0f);
        }
        PZYarroCombinationValues sum;
        PZFloatArray array;
        for (int s = 0; s < sources; ++s)
        {
            if (s == 0)
                sum.CopySquared(records[0], kind);
            else
                sum.Accumulate(records[s], kind);
            PZFloatArray values;
            for (int i = 0; i < count; ++i)
                values.AddGrow(records[s].GetValues()[i]);
            AccumulateArray(array, values, kind);
        }
        SqrtArray(sum.GetValues(), sum.GetValueCount(), kind);
        SqrtArray(array.GetData(), array.GetCount(), kind);
        Print("srss");
        std::printf(" %d %d %d", kind, sources, count);
        for (const PZYarroCombinationValues& r : records)
            Print(r.GetValues(), count);
        Print(sum.GetValues(), count);
        Print(array.GetData(), count);
        EndLine();
    }
}

// Derived results at the nodes of a quad8 shell, a layered quad8 shell and a hex20 of random
// element-node tensors, under a transformation and an element-axis rotation.
void ElementNodeCases()
{
    struct Shape
    {
        int type, nodes;
        std::vector<int> pointsPerPly;
    };
    const Shape shapes[] = {{28, 8, {2}}, {35, 8, {2, 2, 2}}, {20, 20, {1}}};
    for (int n = 0; n < 60; ++n)
    {
        const Shape& shape = shapes[n % 3];
        int through = 0;
        for (int k : shape.pointsPerPly)
            through += k;
        const int plies = int(shape.pointsPerPly.size());
        PZYarroElementValues block;
        block.Allocate(1, false);
        block.ValueOffsets()[0] = 0;
        block.InPlanePoints()[0] = shape.nodes;
        block.ThroughThicknessPoints()[0] = through;
        block.Plies()[0] = plies;
        block.PlyOffsets()[0] = 0;
        for (int k : shape.pointsPerPly)
            block.PointsPerPly().AddGrow(k);
        for (int i = 0; i < shape.nodes * through * 6; ++i)
            block.Values().AddGrow(Uniform(-100.0f, 100.0f));
        PZYarroEvaluationSettings settings;
        settings.shellLayer = Pick(0, plies - 1);
        settings.shellSurface = Pick(0, 1);
        const PZMatrix4 transform = RandomRotation();
        const float angle = Uniform(-3.0f, 3.0f);
        PZMatrix4 rotation;
        PZYarroEvaluationSettings::GetRotationMatrix(&angle, 1, 0, &rotation);
        std::vector<float> thickness(size_t(shape.nodes));
        for (float& t : thickness)
            t = Uniform(0.01f, 0.5f);
        Print("elementnodes");
        std::printf(" %d %d %d %d", shape.type, shape.nodes, through, plies);
        for (int k : shape.pointsPerPly)
            std::printf(" %d", k);
        std::printf(" %d %d", settings.shellLayer, settings.shellSurface);
        PrintRotation(rotation);
        PrintRotation(transform);
        Print(thickness.data(), shape.nodes);
        Print(block.Values().GetData(), block.Values().GetCount());
        std::vector<int> components = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        if (shape.type != 20)
            for (int c : {22, 23, 24, 25, 26, 27, 28, 29, 30, 89, 90})
                components.push_back(c);
        if (shape.type == 28)
            for (int c = 31; c <= 38; ++c)
                components.push_back(c);
        std::printf(" %d", int(components.size()));
        for (int c : components)
        {
            const int attribute = c < 6 ? 0 : c < 13 ? 1 : c < 16 ? 2 : c < 31 ? 5 : c < 39 ? 6 : 3;
            std::vector<float> out(size_t(shape.nodes));
            EvaluateElementNodes(block, 0, shape.type, 1, attribute, c, settings, &transform, &angle, 1,
                                 thickness.data(), nullptr, out.data());
            std::printf(" %d", c);
            Print(out.data(), shape.nodes);
        }
        EndLine();
    }
}
// Membrane and bending parts of complex shell stresses under every linear kind, and the membrane
// von Mises and principal values under the non-linear kinds 0 and 5 to 12.
void DecomposedCases()
{
    const float stepsDegrees[] = {10.0f, 7.5f, 1.0f};
    const int components[] = {22, 23, 24, 25, 26, 27, 28, 29, 30, 89, 90};
    for (int n = 0; n < 234; ++n)
    {
        float lower[12], upper[12];
        for (int i = 0; i < 12; ++i)
        {
            lower[i] = Uniform(-100.0f, 100.0f);
            upper[i] = Uniform(-100.0f, 100.0f);
        }
        PZYarroEvaluationSettings s;
        s.linearKind = n % 13;
        s.nonLinearKind = n % 9 == 0 ? 0 : 4 + n % 9;
        s.phase = Uniform(0.0f, 6.28f);
        s.scanStep = stepsDegrees[(n / 9) % 3] * kYarroPi / 180.0f;
        const bool severalPlies = (n / 27) % 2 == 1;
        Print("decomposed");
        std::printf(" %d %d", s.linearKind, s.nonLinearKind);
        Print(s.phase);
        Print(s.scanStep);
        std::printf(" %d", severalPlies ? 1 : 0);
        Print(lower, 12);
        Print(upper, 12);
        for (int c : components)
            Print(EvaluateDecomposedStress(c, lower, upper, 2, s, severalPlies));
        EndLine();
    }
}

// Phases per point of a complex combination source: without base values the phase of each
// point's component, with real base values the scan phase of the sum's extreme.
void PointPhaseCases()
{
    const float stepsDegrees[] = {10.0f, 7.5f, 2.0f};
    const int phaseKinds[] = {4, 6, 10, 11, 12};
    for (int n = 0; n < 120; ++n)
    {
        const bool withBase = n % 2 == 1;
        PZYarroEvaluationSettings s;
        s.linearKind = withBase ? phaseKinds[1 + (n / 2) % 4] : phaseKinds[(n / 2) % 5];
        s.scanStep = stepsDegrees[(n / 10) % 3] * kYarroPi / 180.0f;
        const int component = withBase && (n / 4) % 2 == 1 ? 12 : 6;
        PZYarroCombinationValues source, base;
        source.Resize(2 * 12, 1, 0, 0);
        source.SetInPlanePoints(2);
        source.SetThroughThicknessPoints(1);
        source.GetPointsPerPly()[0] = 1;
        for (int i = 0; i < 24; ++i)
            source.GetValues()[i] = Uniform(-100.0f, 100.0f);
        base.Resize(2 * 6, 1, 0, 0);
        base.SetInPlanePoints(2);
        base.SetThroughThicknessPoints(1);
        base.GetPointsPerPly()[0] = 1;
        for (int i = 0; i < 12; ++i)
            base.GetValues()[i] = Uniform(-100.0f, 100.0f);
        float phases[2] = {-1.0f, -1.0f};
        const int points = ComputePointPhases(source, withBase ? &base : nullptr, 21, 1, component, s, phases);
        Print("pointphases");
        std::printf(" %d %d %d %d", s.linearKind, withBase ? 1 : 0, component, points);
        Print(s.scanStep);
        Print(source.GetValues(), 24);
        Print(base.GetValues(), 12);
        Print(phases, 2);
        EndLine();
    }
}

// Node averaging on a 3 x 2 patch of four-node shells (12 nodes) with random materials,
// through-thickness point counts, thicknesses, element axes about the normal and elements
// without values; the thickness is averaged along.
void AverageCases()
{
    constexpr int kShell4 = 24;
    for (int n = 0; n < 40; ++n)
    {
        constexpr int kElements = 6;
        auto* nodes = new PZNodes();
        nodes->SetNumNodes(12);
        auto* fem = new PZDataFEMElements();
        fem->Allocate(kElements, kElements * 4, true, false, false, 0, true);
        PZIntArray types, materials;
        std::vector<int> connectivity;
        for (int e = 0; e < kElements; ++e)
        {
            const int i = e % 3, j = e / 3;
            const int corner = j * 4 + i;
            for (int k : {corner, corner + 1, corner + 5, corner + 4})
                connectivity.push_back(k);
            fem->SetElementNodeStart(e, 4 * e);
            fem->SetElementTypeRaw(e, PZElementType(GetElementTypeLibraryType(kShell4)));
            types.AddGrow(kShell4);
            materials.AddGrow(Pick(0, 3) == 0 ? 2 : 1);
        }
        for (int k = 0; k < kElements * 4; ++k)
            fem->GetConnects()[k] = connectivity[size_t(k)];
        fem->AddUserPropertyArray(types);
        fem->AddUserPropertyArray(materials);
        auto* part = new PZDataFEMPart();
        part->SetNodes(nodes);
        part->SetElements(fem);
        auto* geometry = new PZDataFEMGeometry();
        geometry->AddPart(part);
        PZDataFEMModel femModel;
        femModel.SetGeometry(geometry);
        PZYarroModel model;
        model.SetNodeCount(12);
        model.BuildNodeElementTable(&femModel);

        const float thicknessChoices[] = {10.0f, 10.0f, 10.5f, 12.0f, 3.4028235e38f};
        std::vector<float> testThickness(kElements * 4), averaged(kElements * 4);
        for (int k = 0; k < kElements * 4; ++k)
        {
            testThickness[size_t(k)] = thicknessChoices[Pick(0, 4)];
            averaged[size_t(k)] = thicknessChoices[Pick(0, 4)];
        }
        const float angleChoices[] = {0.0f, 0.05f, 0.2f};
        PZYarroElementValues block;
        block.Allocate(kElements, false);
        std::vector<int> through(kElements), hasValues(kElements);
        std::vector<float> axes(kElements, -1.0f);
        for (int e = 0; e < kElements; ++e)
        {
            through[size_t(e)] = Pick(0, 4) == 0 ? 2 : 1;
            hasValues[size_t(e)] = Pick(0, 9) != 0;
            block.InPlanePoints()[e] = 4;
            block.ThroughThicknessPoints()[e] = through[size_t(e)];
            block.Plies()[e] = 1;
            block.PlyOffsets()[e] = block.PointsPerPly().GetCount();
            block.PointsPerPly().AddGrow(through[size_t(e)]);
            if (Pick(0, 1) == 1)
            {
                axes[size_t(e)] = angleChoices[Pick(0, 2)];
                block.CoordinateSystemOffsets()[e] = block.CoordinateSystems().GetCount();
                block.CoordinateSystems().AddGrow(PZVector(0.0f, 0.0f, axes[size_t(e)]));
                block.SetCoordinateSystemKey(e, 1, 0);
            }
            if (!hasValues[size_t(e)])
                continue;
            block.ValueOffsets()[e] = block.Values().GetCount();
            for (int v = 0; v < 4 * through[size_t(e)] * 6; ++v)
                block.Values().AddGrow(Uniform(-100.0f, 100.0f));
        }
        PZYarroEvaluationSettings settings;
        if (n % 4 == 3)
            settings.coordinateDeviation = 0.0f;
        Print("average");
        Print(settings.coordinateDeviation);
        Print(settings.thicknessDeviation);
        for (int e = 0; e < kElements; ++e)
        {
            std::printf(" %d %d %d", materials[e], through[size_t(e)], hasValues[size_t(e)]);
            for (int k = 0; k < 4; ++k)
                std::printf(" %d", connectivity[size_t(4 * e + k)]);
            Print(axes[size_t(e)]);
        }
        Print(testThickness.data(), kElements * 4);
        Print(averaged.data(), kElements * 4);
        const std::vector<float> before(block.Values().GetData(), block.Values().GetData() + block.Values().GetCount());
        std::printf(" %d", int(before.size()));
        Print(before.data(), int(before.size()));
        AverageElementNodeValues(model, *fem, block, 1, averaged.data(), testThickness.data(), settings);
        Print(block.Values().GetData(), block.Values().GetCount());
        Print(averaged.data(), kElements * 4);
        EndLine();
    }
}

// A results database written with the interface-file writer: one superelement (model 2) of
// 3 x 3 x 2 nodes and four hexahedra with random displacements (all six freedoms) in three real
// occurrences and one complex one, and random stresses at the hexahedra's result points in the
// real ones. Sums, complex sums and scans are printed with the sources' values as the reader
// gives them, for the script to recompute.
constexpr int kUserNodes = 18;
constexpr int kUserModel = 2;
constexpr int kUserElements = 4;

bool WriteUserCaseDatabase(const std::string& path)
{
    using namespace hesko::hif;
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(0, "HIERARCH", {1}, {0, 100, 0, 2, 0, 0, 1, float(kUserModel)});
    w.Add(0, "HIERARCH", {kUserModel}, {0, 21, 1, 1, 0, 1, 0});
    for (int k = 0, node = 0; k < 2; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
            {
                ++node;
                w.Add(kUserModel, "GNODE", {node}, {float(node), float(node)});
                w.Add(kUserModel, "GCOORD", {node}, {float(node), float(i), float(j), float(k)});
            }
    for (int j = 0, element = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
        {
            ++element;
            const int b = j * 3 + i + 1;
            w.Add(kUserModel, "GELMNT1", {element},
                  {float(element), float(element), 21, 0, float(b), float(b + 1), float(b + 4), float(b + 3),
                   float(b + 9), float(b + 10), float(b + 13), float(b + 12)});
            w.Add(kUserModel, "GELREF1", {element}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        }
    // Stresses at the 2 x 2 x 2 result points of every hexahedron, six components each.
    const PointGrid grid{{-0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, 0.5f}, {}};
    for (int e = 1; e <= kUserElements; ++e)
        w.Add(kUserModel, "RDPOINTS", {1, e}, PointWords(7, 21, 8, grid.IJKDIM(), 0, 1, grid.Entries()));
    w.Add(kUserModel, "RDIELCOR", {7}, CoordinateWords(grid));
    w.Add(kUserModel, "RDSTRESS", {1}, {0, 6, 1, 2, 3, 4, 5, 6});
    w.Add(kUserModel, "RDNODRES", {1}, {0, 6, 1, 2, 3, 4, 5, 6});
    for (int c = 1; c <= 4; ++c)
    {
        const bool complex = c == 4;
        w.Add(kUserModel, "RDRESREF", {c},
              {float(c), complex ? 2.0f : 1.0f, 12, complex ? 2.0f : 0.0f, complex ? 1.0f : 0.0f, 1,
               complex ? 1.0f : 2.0f, complex ? 5.0f : float(c), complex ? 0.25f : float(c)});
        for (int n = 1; n <= kUserNodes; ++n)
        {
            std::vector<float> words{0, float(n), 1, 0};
            for (int v = 0; v < (complex ? 12 : 6); ++v)
                words.push_back(Uniform(-10.0f, 10.0f));
            w.Add(kUserModel, "RVNODDIS", {c, n}, words);
        }
        for (int e = 1; e <= kUserElements && !complex; ++e)
        {
            std::vector<float> words{0, float(e), 1, 1};
            for (int v = 0; v < 8 * 6; ++v)
                words.push_back(Uniform(-100.0f, 100.0f));
            w.Add(kUserModel, "RVSTRESS", {c, e}, words);
        }
    }
    // Velocities of every case and the complex case's stresses, after the values above so that
    // their random draws stay as they were.
    for (int c = 1; c <= 4; ++c)
    {
        const bool complex = c == 4;
        for (int n = 1; n <= kUserNodes; ++n)
        {
            std::vector<float> words{0, float(n), 1, 0};
            for (int v = 0; v < (complex ? 12 : 6); ++v)
                words.push_back(Uniform(-10.0f, 10.0f));
            w.Add(kUserModel, "RVNODVEL", {c, n}, words);
        }
        for (int e = 1; e <= kUserElements && complex; ++e)
        {
            std::vector<float> words{0, float(e), 1, 1};
            for (int v = 0; v < 8 * 12; ++v)
                words.push_back(Uniform(-100.0f, 100.0f));
            w.Add(kUserModel, "RVSTRESS", {c, e}, words);
        }
    }
    std::string error;
    return w.Write(path, &error);
}

// The sources' raw values (six per node, pairs when complex) as the reader gives them.
bool PrintUserSources(PZYarroDatabaseManager& manager, PZYarroModel& model, PZYarroResultCase& rc)
{
    const PZYarroResultCase* derived = &rc;
    for (int i = 0; i < derived->GetSourceCount(); ++i)
    {
        PZYarroResultCase* source = model.FindResultCase(derived->GetSourceCase(i));
        PZFloatArray values;
        if (!source || !manager.GetReader()->ReadNodalResults(7, &manager, source, 1.0f, values, nullptr, nullptr) ||
            values.GetCount() != kUserNodes * 6 * (source->IsComplex() ? 2 : 1))
            return false;
        std::printf(" %d", source->IsComplex() ? 1 : 0);
        Print(derived->GetSourceFactor(i));
        Print(derived->GetSourcePhase(i));
        std::printf(" %d", derived->GetSourceCriterion(i));
        Print(values.GetData(), values.GetCount());
    }
    return true;
}

bool PrintUserResult(PZYarroDatabaseManager& manager, PZYarroResultCase& rc, bool scan)
{
    PZFloatArray values;
    if (manager.GetModFile()->ReadNodalValues(7, kUserModel, &rc, 1.0f, values, nullptr, kUserNodes) != 1 ||
        values.GetCount() != kUserNodes * 6)
        return false;
    Print(values.GetData(), values.GetCount());
    if (!scan)
        return true;
    PZIntArray indices;
    PZFloatArray phases;
    int attribute = 7;
    if (manager.GetModFile()->ReadScanIndex(3, &attribute, kUserModel, &rc, indices, phases) != 1 ||
        indices.GetCount() != kUserNodes || phases.GetCount() != kUserNodes)
        return false;
    for (int n = 0; n < kUserNodes; ++n)
        std::printf(" %d", indices[n]);
    Print(phases.GetData(), phases.GetCount());
    return true;
}

// G-STRESS at the result points or element nodes: the sources' values as the reader gives them (all elements
// alike: 8 points of 6 values), then the stored values and, for a scan, the scan indices.
bool PrintUserElementCase(PZYarroDatabaseManager& manager, PZYarroModel& model, PZYarroResultCase& rc, int position,
                          bool scan)
{
    PZIntArray types;
    for (int e = 0; e < kUserElements; ++e)
        types.AddGrow(21);
    for (int i = 0; i < rc.GetSourceCount(); ++i)
    {
        PZYarroResultCase* source = model.FindResultCase(rc.GetSourceCase(i));
        PZYarroElementValues block;
        if (!source || !manager.GetReader()->ReadElementResults(position, 1, &manager, source, types, 1.0f, block, false,
                                                                nullptr) ||
            block.Values().GetCount() != kUserElements * 48)
            return false;
        Print(rc.GetSourceFactor(i));
        Print(block.Values().GetData(), block.Values().GetCount());
    }
    PZYarroElementValues stored;
    if (manager.GetModFile()->ReadElementSlots(position, 1, &rc, kUserModel, -1, 1.0f, stored, nullptr) != 1 ||
        stored.Values().GetCount() != kUserElements * 48)
        return false;
    Print(stored.Values().GetData(), stored.Values().GetCount());
    if (!scan)
        return true;
    PZIntArray indices;
    PZFloatArray phases;
    int attribute = 1;
    if (manager.GetModFile()->ReadScanIndex(position, &attribute, kUserModel, &rc, indices, phases) != 1 ||
        indices.GetCount() != kUserElements * 9)
        return false;
    for (int k = 0; k < indices.GetCount(); ++k)
        std::printf(" %d", indices[k]);
    return true;
}

// The values of every element as the reader gives them at a position (all elements alike: 8
// points of 6 values, pairs when complex).
bool PrintElementSource(PZYarroDatabaseManager& manager, PZYarroResultCase& source, int position, int elements,
                        int familyType)
{
    PZIntArray types;
    for (int e = 0; e < elements; ++e)
        types.AddGrow(familyType);
    PZYarroElementValues block;
    const int per = 8 * 6 * (source.IsComplex() ? 2 : 1);
    if (!manager.GetReader()->ReadElementResults(position, 1, &manager, &source, types, 1.0f, block, false, nullptr) ||
        block.Values().GetCount() % (elements * per) != 0)
        return false;
    std::printf(" %d %d", source.IsComplex() ? 1 : 0, block.Values().GetCount() / elements);
    Print(block.Values().GetData(), block.Values().GetCount());
    return true;
}

// The values of a result the library holds for the model in the static state after LoadResult.
bool PrintLoaded(PZYarroDatabaseManager& manager, int key)
{
    PZDataFEMModel* fem = GetDatabaseStateObject(kYarroStaticStateId, kUserModel);
    PZDataScalarResult* result =
        fem ? fem->GetScalarResultByID(PZIntPair(manager.FindResultId(key, 1), -1)) : nullptr;
    if (!result || !result->GetPartResult(0))
        return false;
    const PZFloatArray& v = *result->GetPartResult(0)->GetValues();
    std::printf(" %d", v.GetCount());
    Print(v.GetData(), v.GetCount());
    return true;
}

PZIntArray IntList(std::initializer_list<int> list)
{
    PZIntArray a;
    for (int v : list)
        a.AddGrow(v);
    return a;
}

PZFloatArray FloatList(std::initializer_list<float> list)
{
    PZFloatArray a;
    for (float v : list)
        a.AddGrow(v);
    return a;
}

// Cases of the database after the plain sums and scans: complex element sources, user vectors
// summed at the nodes, overall velocity over two bands and results loaded for display.
bool MoreUserCases(PZYarroDatabaseManager& manager, PZYarroModel& model)
{
    const float step = PZYarroEvaluationSettings().scanStep;
    // G-STRESS at the result points with the complex case at a phase and at the phase of the
    // sum's true maximum of SIGXX, its absolute minimum of SIGXX and its largest von Mises.
    const struct
    {
        const char* name;
        int kind;
        int component;
        float phase;
    } complexCases[] = {{"EC", 0, 6, 0.9f}, {"EP", 5, 6, 0.0f}, {"EA", 9, 6, 0.0f}, {"EM", 5, 12, 0.0f}};
    for (const auto& c : complexCases)
    {
        const PZIntArray ids = IntList({1, 4, 2});
        const PZFloatArray factors = FloatList({1.5f, 0.5f, -1.0f});
        if (!manager.CreateUserCombination(kUserModel, c.name, 0, 1, c.component, c.kind, c.phase, ids, factors,
                                           false, 1))
            return false;
        PZYarroResultCase* rc = model.FindResultCase(manager.FindCaseNumberByName(kUserModel, c.name));
        Print("complexelement");
        std::printf(" %d %d", c.kind, c.component);
        Print(c.phase);
        Print(step);
        std::printf(" %d %d", kUserElements, ids.GetCount());
        for (int i = 0; rc && i < ids.GetCount(); ++i)
        {
            Print(factors[i]);
            if (!PrintElementSource(manager, *model.FindResultCase(ids[i]), 0, kUserElements, 21))
                return false;
        }
        PZYarroElementValues stored;
        if (!rc || manager.GetModFile()->ReadElementSlots(0, 1, rc, kUserModel, -1, 1.0f, stored, nullptr) != 1 ||
            stored.Values().GetCount() != kUserElements * 48)
            return false;
        Print(stored.Values().GetData(), stored.Values().GetCount());
        EndLine();
    }

    // User vectors from sets (the later set wins at a shared node), then their sum at the nodes.
    const int nodes = model.GetNodeCount();
    const struct
    {
        int id;
        int first, last;
    } sets[] = {{11, 1, 9}, {12, 7, 14}, {13, 5, 18}};
    for (const auto& set : sets)
    {
        auto* made = new PZYarroSet;
        made->SetID(set.id);
        made->SetKind(1);
        for (int n = set.first; n <= set.last; ++n)
            made->GetMembers().AddGrow(n);
        if (!model.AddNodeSet(made))
            return false;
    }
    PZVectorArray first, second;
    first.AddGrow(PZVector(Uniform(-5, 5), Uniform(-5, 5), Uniform(-5, 5)));
    first.AddGrow(PZVector(Uniform(-5, 5), Uniform(-5, 5), Uniform(-5, 5)));
    second.AddGrow(PZVector(Uniform(-5, 5), Uniform(-5, 5), Uniform(-5, 5)));
    if (!manager.CreateUserVector(kUserModel, "UV1", IntList({11, 12}), first) ||
        !manager.CreateUserVector(kUserModel, "UV2", IntList({13}), second))
        return false;
    const int uv1 = manager.FindCaseNumberByName(kUserModel, "UV1");
    const int uv2 = manager.FindCaseNumberByName(kUserModel, "UV2");
    const PZFloatArray vectorFactors = FloatList({2.0f, -0.5f});
    const bool vectorsSummed = manager.CreateUserCombination(kUserModel, "UVS", 3, 14, 85, 0, 0.0f,
                                                             IntList({uv1, uv2}), vectorFactors, false, 1);
    Print("uservector");
    std::printf(" %d", nodes);
    for (int i = 0; i < 2; ++i)
    {
        PZVectorArray read;
        if (manager.GetModFile()->ReadUserVectors(kUserModel, model.FindResultCase(i == 0 ? uv1 : uv2), read, 1.0f,
                                                  nullptr, nodes) != 1 ||
            read.GetCount() != nodes)
            return false;
        Print(vectorFactors[i]);
        for (int n = 0; n < nodes; ++n)
            Print(read[n]);
    }
    PZYarroResultCase* uvs = model.FindResultCase(manager.FindCaseNumberByName(kUserModel, "UVS"));
    PZVectorArray summed;
    if (vectorsSummed && uvs &&
        manager.GetModFile()->ReadUserVectors(kUserModel, uvs, summed, 1.0f, nullptr, nodes) == 1 &&
        summed.GetCount() == nodes)
        for (int n = 0; n < nodes; ++n)
            Print(summed[n]);
    else
        std::printf(" none");
    // The scan of the same two by the largest length (ALL, kind 7).
    const bool vectorsScanned =
        manager.CreateUserScan(kUserModel, "UVC", 3, 14, 85, 7, IntList({uv1, uv2}), vectorFactors,
                               FloatList({0, 0}), IntList({0, 0}), false);
    PZYarroResultCase* uvc = model.FindResultCase(manager.FindCaseNumberByName(kUserModel, "UVC"));
    PZVectorArray scanned;
    if (vectorsScanned && uvc &&
        manager.GetModFile()->ReadUserVectors(kUserModel, uvc, scanned, 1.0f, nullptr, nodes) == 1 &&
        scanned.GetCount() == nodes)
        for (int n = 0; n < nodes; ++n)
            Print(scanned[n]);
    else
        std::printf(" none");
    EndLine();

    // Overall velocity: the bands' absolute maxima per axis (the complex case at the phase of its
    // own), their root of half the sum of squares, plus the tip-vortex vector of UV1.
    const PZIntArray bandIds = IntList({1, 2, 3, 4});
    const PZIntArray perBand = IntList({2, 2});
    const PZFloatArray bandFactors = FloatList({2.0f, 0.5f});
    if (!manager.CreateOverallVelocity(kUserModel, "OV", uv1, bandIds, perBand, bandFactors))
        return false;
    Print("velocitybands");
    std::printf(" %d %d", nodes, perBand.GetCount());
    for (int b = 0, at = 0; b < perBand.GetCount(); ++b)
    {
        std::printf(" %d", perBand[b]);
        Print(bandFactors[b]);
        for (int i = 0; i < perBand[b]; ++i, ++at)
        {
            PZYarroResultCase* source = model.FindResultCase(bandIds[at]);
            PZFloatArray values;
            if (!source || !manager.GetReader()->ReadNodalResults(8, &manager, source, 1.0f, values, nullptr, nullptr) ||
                values.GetCount() != nodes * 6 * (source->IsComplex() ? 2 : 1))
                return false;
            std::printf(" %d", source->IsComplex() ? 1 : 0);
            Print(values.GetData(), values.GetCount());
        }
    }
    PZVectorArray tip;
    if (manager.GetModFile()->ReadUserVectors(kUserModel, model.FindResultCase(uv1), tip, 1.0f, nullptr, nodes) != 1)
        return false;
    for (int n = 0; n < nodes; ++n)
        Print(tip[n]);
    for (const char* name : {"OV_NORM", "OV"})
    {
        PZFloatArray values;
        PZYarroResultCase* rc = model.FindResultCase(manager.FindCaseNumberByName(kUserModel, name));
        if (!rc || manager.GetModFile()->ReadNodalValues(8, kUserModel, rc, 1.0f, values, nullptr, nodes) != 1 ||
            values.GetCount() != 6 * nodes)
            return false;
        Print(values.GetData(), values.GetCount());
    }
    EndLine();

    // Stored sums loaded for display: the X and the length of displacements at the nodes, and
    // SIGXX of a stress sum at the element nodes (position 2, the sources as the reader
    // extrapolates them).
    if (!manager.SelectModel(kUserModel))
        return false;
    PZYarroEvaluationSettings settings;
    PZIntArray firstLevel = IntList({kUserModel});
    const PZIntArray sumIds = IntList({1, 2, 3});
    const PZFloatArray sumFactors = FloatList({1.5f, -0.5f, 2.0f});
    if (!manager.CreateUserCombination(kUserModel, "L1", 3, 7, 40, 0, 0.0f, sumIds, sumFactors, false, 1) ||
        !manager.CreateUserCombination(kUserModel, "L2", 2, 1, 6, 0, 0.0f, sumIds, sumFactors, false, 1))
        return false;
    const struct
    {
        const char* name;
        int position, attribute, component;
    } loads[] = {{"L1", 3, 7, 40}, {"L1", 3, 7, 39}, {"L1", 3, 7, 42}, {"L2", 2, 1, 6}};
    for (const auto& load : loads)
    {
        const int caseId = manager.FindCaseNumberByName(kUserModel, load.name);
        const int key = PackResultKey(caseId, load.position, load.attribute, load.component);
        if (!manager.LoadResult(kYarroStaticStateId, kUserModel, firstLevel, -1, key, 1, settings, -1, 1.0f))
            return false;
        Print("loadresult");
        std::printf(" %d %d %d", load.position, load.component, sumIds.GetCount());
        for (int i = 0; i < sumIds.GetCount(); ++i)
        {
            PZYarroResultCase* source = model.FindResultCase(sumIds[i]);
            Print(sumFactors[i]);
            if (load.position == 3)
            {
                PZFloatArray values;
                if (!manager.GetReader()->ReadNodalResults(7, &manager, source, 1.0f, values, nullptr, nullptr) ||
                    values.GetCount() != nodes * 6)
                    return false;
                std::printf(" %d", nodes);
                Print(values.GetData(), values.GetCount());
            }
            else if (!PrintElementSource(manager, *source, 2, kUserElements, 21))
                return false;
        }
        if (!PrintLoaded(manager, key))
            return false;
        EndLine();
    }
    return true;
}

// A second written database: two eight-node shells (model 2, 13 nodes) with random stresses at
// their 2 x 2 x 2 result points in two real cases and a complex one. The SRSS of their shell
// stress parts is printed with the sources' surface stresses at the element nodes as the
// reader extrapolates them.
bool WriteShellCaseDatabase(const std::string& path)
{
    using namespace hesko::hif;
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(0, "HIERARCH", {1}, {0, 100, 0, 2, 0, 0, 1, float(kUserModel)});
    w.Add(0, "HIERARCH", {kUserModel}, {0, 21, 1, 1, 0, 1, 0});
    const int columns = 5, rows = 3;
    std::vector<int> number(size_t(columns * rows), 0);
    int nodes = 0;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
        {
            if (i % 2 == 1 && j % 2 == 1)
                continue;
            number[size_t(j * columns + i)] = ++nodes;
            w.Add(kUserModel, "GNODE", {nodes}, {float(nodes), float(nodes)});
            w.Add(kUserModel, "GCOORD", {nodes}, {float(nodes), 0.5f * float(i), 0.5f * float(j), 0});
        }
    const auto at = [&](int i, int j) { return float(number[size_t(j * columns + i)]); };
    for (int e = 1; e <= 2; ++e)
    {
        const int x = 2 * (e - 1);
        w.Add(kUserModel, "GELMNT1", {e},
              {float(e), float(e), 28, 0, at(x, 0), at(x + 1, 0), at(x + 2, 0), at(x + 2, 1), at(x + 2, 2),
               at(x + 1, 2), at(x, 2), at(x, 1)});
        w.Add(kUserModel, "GELREF1", {e}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        w.Add(kUserModel, "RDPOINTS", {1, e}, shell_database::PointWords(7, 28));
    }
    w.Add(kUserModel, "RDIELCOR", {7}, shell_database::CoordinateWords(false));
    w.Add(kUserModel, "RDSTRESS", {1}, {0, 6, 1, 2, 3, 4, 5, 6});
    for (int c = 1; c <= 3; ++c)
    {
        const bool complex = c == 3;
        w.Add(kUserModel, "RDRESREF", {c},
              {float(c), complex ? 2.0f : 1.0f, 12, complex ? 2.0f : 0.0f, complex ? 1.0f : 0.0f, 1,
               complex ? 1.0f : 2.0f, complex ? 5.0f : float(c), complex ? 0.25f : float(c)});
        for (int e = 1; e <= 2; ++e)
        {
            std::vector<float> words{0, float(e), 1, 1};
            for (int v = 0; v < 8 * 6 * (complex ? 2 : 1); ++v)
                words.push_back(Uniform(-100.0f, 100.0f));
            w.Add(kUserModel, "RVSTRESS", {c, e}, words);
        }
    }
    std::string error;
    return w.Write(path, &error);
}

bool ShellCases()
{
    std::string folder = (std::filesystem::temp_directory_path() / "hesko-reference-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return false;
    struct Cleanup
    {
        std::string folder;
        ~Cleanup()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } cleanup{folder};
    const std::string path = folder + "/R1.HIN";
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    if (!instance || !WriteShellCaseDatabase(path))
        return false;
    bool ok = false;
    {
        instance->GetDisplayManager()->GetViewManager()->AddView(new PZView(1));
        instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
        PZYarroDatabaseManager manager;
        PZStringArray files;
        files.AddGrow(path.c_str());
        ok = manager.Open(files, PZYarroReader::kKindHiftool) && manager.ScanModFile();
        manager.ComputeNextUserNumbers();
        PZYarroModel* model = manager.GetModel(kUserModel);
        const struct
        {
            const char* name;
            float phase;
            PZIntArray ids;
            PZFloatArray factors;
        } sums[] = {{"DS", 0.6f, IntList({1, 3, 2}), FloatList({2.0f, -0.5f, 1.25f})},
                    {"DR", 0.0f, IntList({2, 1}), FloatList({-1.0f, 0.75f})}};
        for (const auto& sum : sums)
        {
            ok = ok && model &&
                 manager.CreateUserCombination(kUserModel, sum.name, 2, 5, 22, 0, sum.phase, sum.ids, sum.factors,
                                               false, 2);
            PZYarroResultCase* rc = ok ? model->FindResultCase(manager.FindCaseNumberByName(kUserModel, sum.name))
                                       : nullptr;
            Print("shellsrss");
            Print(sum.phase);
            std::printf(" %d", sum.ids.GetCount());
            for (int i = 0; rc && i < sum.ids.GetCount(); ++i)
            {
                Print(sum.factors[i]);
                ok = ok && PrintElementSource(manager, *model->FindResultCase(sum.ids[i]), 2, 2, 28);
            }
            for (int c = 22; ok && rc && c <= 29; ++c)
            {
                PZFloatArray stored;
                ok = manager.GetModFile()->ReadRecordValues(2, 5, c, 0, kUserModel, rc, 1.0f, stored) == 1;
                std::printf(" %d %d", c, stored.GetCount());
                Print(stored.GetData(), stored.GetCount());
            }
            ok = ok && rc;
            EndLine();
        }
    }
    PZAPIExitTrovikAPI();
    return ok;
}

// Returns false when the database cannot be written, opened or combined (the script then finds
// the case lines missing).
bool UserCaseCases()
{
    std::string folder = (std::filesystem::temp_directory_path() / "hesko-reference-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return false;
    struct Cleanup
    {
        std::string folder;
        ~Cleanup()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } cleanup{folder};
    const std::string path = folder + "/R1.HIN";
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    if (!instance || !WriteUserCaseDatabase(path))
        return false;
    bool ok = false;
    {
        instance->GetDisplayManager()->GetViewManager()->AddView(new PZView(1));
        instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
        PZYarroDatabaseManager manager;
        PZStringArray files;
        files.AddGrow(path.c_str());
        ok = manager.Open(files, PZYarroReader::kKindHiftool) && manager.ScanModFile();
        manager.ComputeNextUserNumbers();
        PZYarroModel* model = manager.GetModel(kUserModel);
        ok = ok && model && model->GetNodeCount() == kUserNodes;
        const float step = PZYarroEvaluationSettings().scanStep;
        auto ints = [](std::initializer_list<int> list) {
            PZIntArray a;
            for (int v : list)
                a.AddGrow(v);
            return a;
        };
        auto floats = [](std::initializer_list<float> list) {
            PZFloatArray a;
            for (float v : list)
                a.AddGrow(v);
            return a;
        };
        // Sums: three real sources, then with the complex one at a phase (kind 0) and at the
        // phase where the sum's x or its length peaks (kinds 5 to 12, component -1 or x).
        struct Sum
        {
            const char* name;
            PZIntArray ids;
            PZFloatArray factors;
            int kind;
            int component;
            float phase;
        } sums[] = {
            {"S1", ints({1, 2, 3}), floats({1.5f, -0.5f, 2.0f}), 0, 40, 0.0f},
            {"S2", ints({4, 1, 3}), floats({0.75f, 1.0f, -1.25f}), 0, 40, 0.7f},
            {"S3", ints({1, 4, 2}), floats({1.0f, 2.0f, 0.5f}), 7, 40, 0.0f},
            {"S4", ints({2, 4}), floats({-1.0f, 1.0f}), 8, 40, 0.0f},
            {"S5", ints({3, 4}), floats({1.0f, -0.5f}), 5, 39, 0.0f},
        };
        for (const Sum& sum : sums)
        {
            if (!ok || !manager.CreateUserCombination(kUserModel, sum.name, 3, 7, sum.component, sum.kind, sum.phase,
                                                      sum.ids, sum.factors, false, 1))
            {
                ok = false;
                break;
            }
            PZYarroResultCase* rc = model->FindResultCase(manager.FindCaseNumberByName(kUserModel, sum.name));
            Print("usersum");
            std::printf(" %d %d", sum.kind, sum.component == 39 ? -1 : sum.component - 40);
            Print(step);
            std::printf(" %d %d", kUserNodes, sum.ids.GetCount());
            ok = rc && PrintUserSources(manager, *model, *rc) && PrintUserResult(manager, *rc, false);
            EndLine();
        }
        // Scans by kinds 5, 7, 8 and 9 over the three real cases, and with the complex one at its
        // phase (criterion 0) and at the phase of its own extreme (a criterion).
        struct Scan
        {
            const char* name;
            int kind;
            int component;
            PZIntArray ids;
            PZFloatArray factors, phases;
            PZIntArray criteria;
        } scans[] = {
            {"C5", 5, 40, ints({1, 2, 3}), floats({1, 1, 1}), floats({0, 0, 0}), ints({0, 0, 0})},
            {"C7", 7, 41, ints({1, 2, 3}), floats({1, -2, 0.5f}), floats({0, 0, 0}), ints({0, 0, 0})},
            {"C8", 8, 42, ints({3, 1, 2}), floats({1, 1, -1}), floats({0, 0, 0}), ints({0, 0, 0})},
            {"C9", 9, 39, ints({1, 2, 3}), floats({1, 1.5f, 1}), floats({0, 0, 0}), ints({0, 0, 0})},
            {"C4", 5, 40, ints({1, 4, 2}), floats({1, 1, 1}), floats({0, 1.1f, 0}), ints({0, 0, 0})},
            {"CX", 7, 40, ints({1, 4, 3}), floats({1, 0.5f, 1}), floats({0, 0, 0}), ints({0, 7, 0})},
        };
        for (const Scan& scan : scans)
        {
            if (!ok || !manager.CreateUserScan(kUserModel, scan.name, 3, 7, scan.component, scan.kind, scan.ids,
                                               scan.factors, scan.phases, scan.criteria, false))
            {
                ok = false;
                break;
            }
            PZYarroResultCase* rc = model->FindResultCase(manager.FindCaseNumberByName(kUserModel, scan.name));
            Print("userscan");
            std::printf(" %d %d", scan.kind, scan.component == 39 ? -1 : scan.component - 40);
            Print(step);
            std::printf(" %d %d", kUserNodes, scan.ids.GetCount());
            ok = rc && PrintUserSources(manager, *model, *rc) && PrintUserResult(manager, *rc, true);
            EndLine();
        }
        // A factored sum of the stresses and a scan of their von Mises value (kind 5) and of the
        // smallest SIGYY magnitude (kind 9) at the result points; a sum and an SRSS at the
        // element nodes (the reader's extrapolation).
        const struct
        {
            const char* name;
            bool scan;
            int component;
            int kind;
            int position;
            int type;
        } elementCases[] = {{"ES", false, 6, 0, 0, 1}, {"EV", true, 12, 5, 0, 1}, {"EY", true, 7, 9, 0, 1},
                            {"NS", false, 6, 0, 2, 1},  {"NQ", false, 6, 0, 2, 2}};
        for (const auto& c : elementCases)
        {
            const PZIntArray ids = ints({1, 2, 3});
            const PZFloatArray factors = floats({0.5f, -1.5f, 1.25f});
            const bool made =
                ok && (c.scan ? manager.CreateUserScan(kUserModel, c.name, c.position, 1, c.component, c.kind, ids,
                                                       factors, floats({0, 0, 0}), ints({0, 0, 0}), false)
                              : manager.CreateUserCombination(kUserModel, c.name, c.position, 1, c.component, 0, 0.0f,
                                                              ids, factors, false, c.type));
            PZYarroResultCase* rc =
                made ? model->FindResultCase(manager.FindCaseNumberByName(kUserModel, c.name)) : nullptr;
            Print(c.scan ? "userscanelement" : "usersumelement");
            std::printf(" %d %d %d %d %d", c.kind, c.component, kUserElements, ids.GetCount(), c.type);
            ok = rc && PrintUserElementCase(manager, *model, *rc, c.position, c.scan);
            EndLine();
        }
        ok = ok && MoreUserCases(manager, *model);
    }
    PZAPIExitTrovikAPI();
    return ok;
}
}

int main()
{
    ComplexCases();
    TensorCases();
    TransformCases();
    TensorScanCases();
    NodalVectorCases();
    ExtremeSumCases();
    RotationCases();
    ToRealCases();
    SrssCases();
    ElementNodeCases();
    DecomposedCases();
    PointPhaseCases();
    AverageCases();
    const bool userCases = UserCaseCases();
    return userCases && ShellCases() ? 0 : 1;
}
