#include "algorithms/PZOCutPlaneGrid.h"

#include "algorithms/PZOCutPlane.h"
#include "core/PZOError.h"
#include "core/PZOGeometry.h"
#include "core/PZOGeometryMath.h"
#include "core/PZONumeric.h"
#include "data/PZODataResults.h"
#include "data/PZOIFSGeometry.h"
#include "display/PZOPart.h"
#include "display/PZOPartResults.h"
#include "drawing/PZOColorLegend.h"
#include "drawing/PZOScalarSettings.h"
#include "drawing/PZOVectorDrawer.h"
#include "drawing/PZOVectorSettings.h"
#include "render/PZODrawContext.h"
#include "render/PZODrawSeam.h"
#include "render/PZOViewSettings.h"

#include <GL/gl.h>

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <new>

namespace {

std::atomic<int64_t> g_pointLimit{4000000};

constexpr float kUndefinedLimit = 2.99e38f;

} // namespace

int64_t PZGetCutPlaneGridPointLimit() { return g_pointLimit.load(); }
void PZSetCutPlaneGridPointLimit(int64_t points) { g_pointLimit.store(points < 0 ? 0 : points); }

// --- grid storage ---

PZCutPlaneGrid::~PZCutPlaneGrid() { Free(); }

void PZCutPlaneGrid::Free()
{
    delete m_scalars;
    delete m_vectors;
    m_scalars = nullptr;
    m_vectors = nullptr;
    m_points.Free();
    m_valid.Free();
    m_numI = m_numJ = 0;
}

bool PZCutPlaneGrid::Create(int numI, int numJ, bool withScalars, bool withVectors)
{
    Free();
    // The same cap as for computed grids: sizes a data interface reads from a file go through here.
    if (numI < 0 || numJ < 0 || int64_t(numI) * numJ > INT_MAX || int64_t(numI) * numJ > PZGetCutPlaneGridPointLimit())
        return false;
    const int n = numI * numJ;
    PZVector undefined;
    undefined.SetUndefined();
    // Every array is filled right away: large ones come in huge pages.
    bool ok = m_points.AllocLarge(n) && m_valid.AllocLarge(n);
    if (ok && withScalars)
        ok = (m_scalars = new (std::nothrow) PZFloatArray) && m_scalars->AllocLarge(n);
    if (ok && withVectors)
        ok = (m_vectors = new (std::nothrow) PZVectorArray) && m_vectors->AllocLarge(n);
    if (!ok)
    {
        Free();
        return false;
    }
    m_points.Fill(undefined);
    m_valid.Fill(0);
    if (m_scalars)
        m_scalars->Fill(PZ_UNDEFINED_FLOAT);
    if (m_vectors)
        m_vectors->Fill(undefined);
    m_numI = numI;
    m_numJ = numJ;
    return true;
}

bool PZCutPlaneGrid::IsConsistent() const
{
    if (m_numI < 0 || m_numJ < 0 || int64_t(m_numI) * m_numJ > INT_MAX)
        return false;
    const int n = m_numI * m_numJ;
    return m_points.GetCount() == n && m_valid.GetCount() == n && (!m_scalars || m_scalars->GetCount() == n) &&
           (!m_vectors || m_vectors->GetCount() == n);
}

bool PZCutPlaneGrid::IsPointValid(int index) const
{
    if (index < 0 || index >= m_points.GetCount() || index >= m_valid.GetCount() || !m_valid[index])
        return false;
    const PZVector& p = m_points[index];
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && !p.IsUndefined();
}

// --- computing ---

namespace {

// The turn of the plane into z = 0 and back: rotations about x, y and (the grid rotation) z,
// around the plane's origin.
struct PlaneFrame
{
    double cA = 1, sA = 0, cB = 1, sB = 0, cR = 1, sR = 0;
    PZVectorD origin;

    PlaneFrame(const PZVector& n, float rotation, const PZVector& position)
    {
        if (PZFloatEqual(n.y, 0.0f) && PZFloatEqual(n.z, 0.0f))
        {
            cA = 1, sA = 0, cB = 0;
            sB = n.x > 0 ? -1 : 1;
        }
        else
        {
            cA = n.z / std::sqrt(double(n.y) * n.y + double(n.z) * n.z);
            double a = std::acos(std::fmin(1.0, std::fmax(-1.0, cA)));
            if (n.y < 0)
                a = -a;
            sA = std::sin(a);
            const double t = cA * n.z + sA * n.y;
            cB = t / std::sqrt(t * t + double(n.x) * n.x);
            double b = std::acos(std::fmin(1.0, std::fmax(-1.0, cB)));
            if (n.x > 0)
                b = -b;
            sB = std::sin(b);
        }
        cR = std::cos(double(rotation));
        sR = std::sin(double(rotation));
        const double d = double(position.x) * n.x + double(position.y) * n.y + double(position.z) * n.z;
        origin = PZVectorD(d * n.x, d * n.y, d * n.z);
    }

    static void RotX(double c, double s, double& x, double& y, double& z)
    {
        const double y1 = c * y - s * z, z1 = c * z + s * y;
        (void)x;
        y = y1, z = z1;
    }
    static void RotY(double c, double s, double& x, double& y, double& z)
    {
        const double x1 = c * x + s * z, z1 = c * z - s * x;
        (void)y;
        x = x1, z = z1;
    }
    static void RotZ(double c, double s, double& x, double& y, double& z)
    {
        const double x1 = c * x - s * y, y1 = s * x + c * y;
        (void)z;
        x = x1, y = y1;
    }

    PZVectorD ToPlane(const PZVectorD& p) const
    {
        double x = p.x - origin.x, y = p.y - origin.y, z = p.z - origin.z;
        RotX(cA, sA, x, y, z);
        RotY(cB, sB, x, y, z);
        RotZ(cR, sR, x, y, z);
        return PZVectorD(x, y, z);
    }
    PZVectorD FromPlane(double u, double v) const
    {
        double x = u, y = v, z = 0;
        RotZ(cR, -sR, x, y, z);
        RotY(cB, -sB, x, y, z);
        RotX(cA, -sA, x, y, z);
        return PZVectorD(x + origin.x, y + origin.y, z + origin.z);
    }
};

// Where the plane crosses the box's edges, in plane coordinates; min above max when it
// crosses none.
void PlaneExtent(const PlaneFrame& frame, const PZVector& n, const PZVector& p, const PZBoundingBox& box,
                 double minOut[2], double maxOut[2])
{
    minOut[0] = minOut[1] = 1e30;
    maxOut[0] = maxOut[1] = -1e30;
    PZVectorD corners[8];
    for (int c = 0; c < 8; ++c)
        corners[c] = PZVectorD(c & 1 ? box.max.x : box.min.x, c & 2 ? box.max.y : box.min.y,
                               c & 4 ? box.max.z : box.min.z);
    const PZVectorD nd(n), pd(p);
    const double np = nd.Dot(pd);
    for (int c = 0; c < 8; ++c)
        for (int bit = 1; bit < 8; bit <<= 1)
        {
            if (c & bit)
                continue;
            const PZVectorD& e1 = corners[c];
            const PZVectorD& e2 = corners[c | bit];
            const bool side1 = nd.Dot(e1) - np >= 0, side2 = nd.Dot(e2) - np >= 0;
            if (side1 == side2)
                continue;
            double divisor = nd.Dot(e2 - e1);
            if (PZFloatEqual(float(divisor), 0.0f))
                divisor = 1e-30;
            const double u = (np - nd.Dot(e1)) / divisor;
            const PZVectorD v = frame.ToPlane(e1 + (e2 - e1) * u);
            minOut[0] = std::fmin(minOut[0], v.x), maxOut[0] = std::fmax(maxOut[0], v.x);
            minOut[1] = std::fmin(minOut[1], v.y), maxOut[1] = std::fmax(maxOut[1], v.y);
        }
}

// The grid's placement in the plane: grid position = (plane coordinate - min) x scale.
struct GridPlacement
{
    double min[2];
    double scale[2];
};

// The part's node values where it has them for every node; null otherwise.
const float* NodeScalars(const PZPart& part, int numNodes)
{
    const PZDataPartScalarResult* data = PZPartScalarResult::GetDataResult(part.GetScalarResult());
    const PZFloatArray* values = data ? data->GetValueArray(MAP_NODE) : nullptr;
    return values && values->GetCount() >= numNodes ? values->GetData() : nullptr;
}

const PZVector* NodeVectors(const PZPart& part, int numNodes)
{
    const PZPartVectorResult* first = part.GetNumVectorResults() > 0 ? part.GetVectorResult(0) : nullptr;
    const PZDataPartVectorResult* data = PZPartVectorResult::GetDataResult(first);
    const PZVectorArray* values = data ? data->GetValueArray(MAP_NODE) : nullptr;
    return values && values->GetCount() >= numNodes ? values->GetData() : nullptr;
}

bool HasScalars(const PZPart& part) { return part.GetScalarResult() != nullptr; }
bool HasVectors(const PZPart& part) { return part.GetNumVectorResults() > 0 && part.GetVectorResult(0); }

// Values of one part at the grid points its polygons cover that no earlier polygon took.
void ValuePart(PZCutPlaneGrid& grid, const PZPart& part, const PlaneFrame& frame, const GridPlacement& place,
               const PZCutPlaneGridLayout& layout, PZVectorArray& gridPositions)
{
    const PZDisplayNodes* displayNodes = part.GetDisplayNodes();
    const PZPartIFS* faces = part.GetPartIFS();
    const PZVector* coordinates = displayNodes ? displayNodes->GetNodeCoordinates() : nullptr;
    const int numNodes = displayNodes ? displayNodes->GetNumNodes() : 0;
    if (!coordinates || numNodes <= 0 || !faces || !faces->GetIFS() || faces->GetNumPolygons() <= 0)
        return;
    const PZIFS& ifs = *faces->GetIFS();
    PZMatrix4 toWorld, toPart;
    const bool transformed = part.GetDrawTransformationMatrix(toWorld);
    if (transformed && !toWorld.GetInverse(toPart))
        return;   // a singular placement cannot bring grid points back into the part
    if (!gridPositions.Alloc(numNodes, -1, true))
        return;
    for (int k = 0; k < numNodes; ++k)
    {
        PZVector x = coordinates[k];
        if (transformed)
            x.TransformPoint(toWorld);
        const PZVectorD v = frame.ToPlane(PZVectorD(x));
        gridPositions[k] = PZVector(float((v.x - place.min[0]) * place.scale[0]),
                                    float((v.y - place.min[1]) * place.scale[1]), 0.0f);
    }
    const float* scalars = NodeScalars(part, numNodes);
    const PZVector* vectors = NodeVectors(part, numNodes);
    float* gridScalars = grid.GetScalars() ? grid.GetScalars()->GetData() : nullptr;
    PZVector* gridVectors = grid.GetVectors() ? grid.GetVectors()->GetData() : nullptr;
    const int numI = grid.GetNumI(), numJ = grid.GetNumJ();
    const int numConnects = ifs.GetNumConnects();
    const PZVector up(0.0f, 0.0f, 1.0f);
    for (int p = 0; p < ifs.GetNumPolygons(); ++p)
    {
        const int n = ifs.GetNodeCount(p);
        const int offset = ifs.GetPolygonOffset(p);
        if (n <= 0 || offset < 0 || offset > numConnects - n)
            continue;
        const int* nodes = ifs.GetPolygon(p);
        double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
        bool usable = true;
        for (int k = 0; k < n && usable; ++k)
        {
            usable = nodes[k] >= 0 && nodes[k] < numNodes;
            if (!usable)
                break;
            const PZVector& g = gridPositions[nodes[k]];
            usable = std::isfinite(g.x) && std::isfinite(g.y);
            lo[0] = std::fmin(lo[0], g.x), hi[0] = std::fmax(hi[0], g.x);
            lo[1] = std::fmin(lo[1], g.y), hi[1] = std::fmax(hi[1], g.y);
        }
        if (!usable)
            continue;
        // The cell range clamped while still in floating point: nothing out of range reaches an int.
        const double i0 = std::fmax(std::floor(lo[0]), 0.0), i1 = std::fmin(std::ceil(hi[0]), double(numI - 1));
        const double j0 = std::fmax(std::floor(lo[1]), 0.0), j1 = std::fmin(std::ceil(hi[1]), double(numJ - 1));
        if (!(i0 <= i1 && j0 <= j1))
            continue;
        for (int j = int(j0); j <= int(j1); ++j)
            for (int i = int(i0); i <= int(i1); ++i)
            {
                const int g = j * numI + i;
                PZVector point = grid.GetPoints()[g];
                if (grid.GetValid()[g] || point.IsUndefined())
                    continue;
                if (!PZIsPointInPolygon(up, gridPositions.GetData(), nodes, n,
                                        PZVector(i + layout.offsetI, j + layout.offsetJ, 0.0f)))
                    continue;
                if (transformed)
                    point.TransformPoint(toPart);
                PZInverseDistanceInterpolate(coordinates, nodes, n, scalars, vectors, 1, &point,
                                             gridScalars ? gridScalars + g : nullptr,
                                             gridVectors ? gridVectors + g : nullptr);
                grid.GetValid()[g] = 1;
            }
    }
}

bool Finite(const PZCutPlaneGridLayout& l)
{
    return std::isfinite(l.spacing) && std::isfinite(l.offsetI) && std::isfinite(l.offsetJ) &&
           std::isfinite(l.rotation);
}

} // namespace

PZCutPlaneGrid* PZComputeCutPlaneGrid(const PZVector& position, const PZVector& normalIn,
                                      const PZCutPlaneGridLayout& layout, const PZBoundingBox& box,
                                      PZPart* const* parts, int numParts, PZErrorBase* error, const char* name,
                                      bool* keepOld)
{
    if (keepOld)
        *keepOld = true;
    if (!Finite(layout))
        return nullptr;
    PZVector normal = normalIn;
    normal.Normalize();
    const PlaneFrame frame(normal, layout.rotation, position);
    double lo[2], hi[2];
    PlaneExtent(frame, normal, position, box, lo, hi);
    // Extents and spacing in single precision, as the plane coordinates are kept: a relative
    // spacing of 0.1 over an extent of 10 is then exactly 1 and gives 11 points, not 10.
    const float extent[2] = {float(hi[0] - lo[0]), float(hi[1] - lo[1])};
    const float m = std::fmax(extent[0], extent[1]);
    if (!(m > 0) || !std::isfinite(m))
        return nullptr;
    const float h = layout.relative ? layout.spacing * m : layout.spacing;
    if (!(h > 0))
        return nullptr;
    // Counts in floating point first: a tiny spacing must not overflow an int.
    const double count[2] = {std::trunc(double(extent[0] / h)) + 1, std::trunc(double(extent[1] / h)) + 1};
    if (keepOld)
        *keepOld = false;
    const double limit = double(PZGetCutPlaneGridPointLimit());
    if (!std::isfinite(count[0]) || !std::isfinite(count[1]) || count[0] * count[1] > limit ||
        count[0] * count[1] > double(INT_MAX))
    {
        if (error)
            error->SetError(PZ_LOCATION, PZ_ERROR_PARAMETER_RANGE,
                            "Cut plane \"%s\": a grid of %.0f x %.0f points is above the limit of %.0f points; "
                            "no grid was made (choose a larger grid spacing)",
                            name ? name : "", count[0], count[1], limit);
        return nullptr;
    }
    bool withScalars = false, withVectors = false;
    for (int k = 0; k < numParts; ++k)
        if (parts[k])
        {
            withScalars = withScalars || HasScalars(*parts[k]);
            withVectors = withVectors || HasVectors(*parts[k]);
        }
    auto* grid = new (std::nothrow) PZCutPlaneGrid;
    if (!grid || !grid->Create(int(count[0]), int(count[1]), withScalars, withVectors))
    {
        delete grid;
        PZAllocError(PZString("PZDisplayCutPlane::ComputeGrid()"), __FILE_NAME__, __LINE__);
        return nullptr;
    }
    // An axis with one point has no cell size: its points have no place and stay undefined.
    GridPlacement place{{lo[0], lo[1]}, {0.0, 0.0}};
    for (int a = 0; a < 2; ++a)
        place.scale[a] = count[a] > 1 && extent[a] > 0 ? (count[a] - 1) / extent[a] : 0.0;
    const int numI = grid->GetNumI(), numJ = grid->GetNumJ();
    if (place.scale[0] > 0 && place.scale[1] > 0)
    {
        // The way back from the plane is affine: point (i, j) = first + i stepI + j stepJ.
        const double u0 = double(layout.offsetI) / place.scale[0] + lo[0];
        const double v0 = double(layout.offsetJ) / place.scale[1] + lo[1];
        const PZVectorD first = frame.FromPlane(u0, v0);
        const PZVectorD stepI = frame.FromPlane(u0 + 1 / place.scale[0], v0) - first;
        const PZVectorD stepJ = frame.FromPlane(u0, v0 + 1 / place.scale[1]) - first;
        PZVector* points = grid->GetPoints().GetData();
        for (int j = 0; j < numJ; ++j)
        {
            const PZVectorD row = first + stepJ * double(j);
            for (int i = 0; i < numI; ++i)
            {
                const PZVectorD p = row + stepI * double(i);
                points[j * numI + i].Set(float(p.x), float(p.y), float(p.z));
            }
        }
    }
    PZVectorArray gridPositions;
    for (int k = 0; k < numParts; ++k)
        if (parts[k])
            ValuePart(*grid, *parts[k], frame, place, layout, gridPositions);
    return grid;
}

// --- drawing ---

void PZCutPlaneGrid::Draw(PZDrawContext* context, const PZViewSettings* view, const PZCutPlanePartAttributes& attributes,
                          const PZVectorSettings* vectorSettings, const PZScalarSettings* scalarSettings,
                          const PZColorLegend* legend, float vectorScale) const
{
    if (!context || !view || GetNumPoints() <= 0 || !IsConsistent())
        return;
    if (attributes.m_showGridLines)
        DrawLines(context, *view, attributes);
    if (attributes.m_showGridVectors && vectorSettings)
        DrawVectors(context, attributes, *vectorSettings, legend, vectorScale);
    if (attributes.m_showGridLabels && scalarSettings)
        DrawLabels(context, *view, attributes, *scalarSettings, legend);
}

void PZCutPlaneGrid::DrawLines(PZDrawContext* context, const PZViewSettings& view,
                               const PZCutPlanePartAttributes& attributes) const
{
    if (GetNumPoints() <= 0 || !IsConsistent())
        return;
    const PZRGBBytes& color = view.GetDrawSettings().GetMeshColor();
    context->SetColor(color.r, color.g, color.b);
    context->EnableLighting(false);
    context->SetDepthFunc(GL_LEQUAL);
    context->SetLineWidth(attributes.m_general.meshLineWidth);
    PZDrawSeam* seam = PZGetDrawSeam();
    const PZVector lift = context->GetEyeOffsetVector(view.GetDrawSettings().GetMeshFactor());
    seam->PushMatrix();
    seam->Translatef(lift.x, lift.y, lift.z);
    const bool oneAtATime = view.GetRenderSettings().GetDrawLinesOneAtATime();
    bool open = false;
    auto segment = [&](int a, int b) {
        if (!open)
            seam->Begin(GL_LINES);
        open = true;
        seam->Vertex3f(m_points[a].x, m_points[a].y, m_points[a].z);
        seam->Vertex3f(m_points[b].x, m_points[b].y, m_points[b].z);
        if (oneAtATime)
        {
            seam->End();
            open = false;
        }
    };
    for (int j = 0; j < m_numJ; ++j)
        for (int i = 0; i < m_numI; ++i)
        {
            const int p = i + j * m_numI;
            if (!IsPointValid(p))
                continue;
            if (i < m_numI - 1 && IsPointValid(p + 1))
                segment(p, p + 1);
            if (j < m_numJ - 1 && IsPointValid(p + m_numI))
                segment(p, p + m_numI);
        }
    if (open)
        seam->End();
    seam->PopMatrix();
    context->SetDepthFunc(GL_LESS);
}

void PZCutPlaneGrid::DrawVectors(PZDrawContext* context, const PZCutPlanePartAttributes& attributes,
                                 const PZVectorSettings& settings, const PZColorLegend* legend, float scale) const
{
    if (!m_vectors || GetNumPoints() <= 0 || !IsConsistent())
        return;
    auto* drawer = static_cast<PZVectorDrawer*>(context->FindContextObject(kVectorDrawerID, PZVectorDrawer::kTypeCode));
    if (!drawer)
    {
        drawer = new (std::nothrow) PZVectorDrawer(kVectorDrawerID, PZString("VD_CUTPLANEGRID"));
        if (!drawer)
        {
            PZ_ALLOC_ERROR();
            return;
        }
        if (!context->AddContextObject(drawer))
        {
            delete drawer;
            return;
        }
    }
    const PZFloatRange visible = settings.GetVisibleRange(), clamp = settings.GetClampRange();
    drawer->SetFilter(settings.GetFilter());
    drawer->SetVisibleRange(visible.min, visible.max);
    drawer->SetClamp(settings.GetClamp());
    drawer->SetClampRange(clamp.min, clamp.max);
    drawer->SetScale(settings.GetAutomaticScale() ? settings.GetAutomaticScaleFactor() : scale);
    drawer->SetNullThreshold(settings.GetNullThreshold(context->GetSceneSize()));
    drawer->SetNullPoints(settings.GetNullVectorPoints(), settings.GetNullVectorPointSize());
    PZConfigureVectorDrawer(settings, attributes.m_vector.drawArrowHeads, context, drawer);

    const bool perPoint = m_scalars && legend && settings.GetColorMode() == 1;
    if (!perPoint)
    {
        const PZColorByte color = settings.GetVectorColor();
        context->SetColor(color.red, color.green, color.blue);
    }
    if (!drawer->BeginDraw(context))
        return;
    for (int i = 0; i < GetNumPoints(); ++i)
    {
        PZVector drawn;
        if (!IsPointValid(i) || !drawer->ComputeDrawVector((*m_vectors)[i], drawn))
            continue;
        if (perPoint)
            legend->SetGLColor(legend->GetColorIndex((*m_scalars)[i]), 255);
        drawer->DrawVector(context, m_points[i], drawn);
    }
    drawer->EndDraw(context);
}

void PZCutPlaneGrid::DrawLabels(PZDrawContext* context, const PZViewSettings& view,
                                const PZCutPlanePartAttributes& attributes, const PZScalarSettings& settings,
                                const PZColorLegend* legend) const
{
    if (QueueLabels(context, view, attributes, settings, legend) <= 0)
        return;
    context->DrawLabels();
    context->RemoveAllLabels();
}

int PZCutPlaneGrid::QueueLabels(PZDrawContext* context, const PZViewSettings& view,
                                const PZCutPlanePartAttributes& attributes, const PZScalarSettings& settings,
                                const PZColorLegend* legend) const
{
    if (!m_scalars || GetNumPoints() <= 0 || !IsConsistent())
        return 0;
    int queued = 0;
    const bool filter = settings.GetFilter(), inverted = settings.GetInvertedFiltering();
    const PZFloatRange& range = settings.GetVisibleRange();
    const PZVector lift = context->GetEyeOffsetVector(view.GetDrawSettings().GetVecAndLabelLiftFactor());
    const bool colored = attributes.m_fringe.numericFringeColors && legend;
    for (int i = 0; i < GetNumPoints(); ++i)
    {
        const float value = (*m_scalars)[i];
        if (!IsPointValid(i) || !(value <= kUndefinedLimit) || !std::isfinite(value))
            continue;
        if (filter && range.Contains(value) == inverted)
            continue;
        PZubyte rgb[3];
        if (colored)
        {
            PZColorByte c;
            legend->GetColorOfIndex(legend->GetColorIndex(value), &c);
            rgb[0] = c.red, rgb[1] = c.green, rgb[2] = c.blue;
        }
        queued += context->DrawValueLabel(value, m_points[i] + lift, colored ? rgb : nullptr) ? 1 : 0;
    }
    return queued;
}
