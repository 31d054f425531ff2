#include "postprocessor/access/SectionProperties.h"

#include "platform/hif/HifLibrary.h"
#include "platform/hif/HifMessages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kBufferCapacity = 100;
constexpr int kKeptValues = 30;

// A record's values v(3) to v(32), 1-based as v(k); the values past its length are 0.
struct SectionRecord
{
    char name[8];
    double v[3 + kKeptValues] = {};
    bool Named(const char* shape) const
    {
        char padded[8];
        hesko::hif::HifPadText(padded, 8, shape);
        return std::memcmp(name, padded, 8) == 0;
    }
    bool Blank() const { return Named(""); }
};

SectionRecord MakeRecord(const char* name, int words, const float* buffer)
{
    SectionRecord record;
    std::memcpy(record.name, name, 8);
    const int last = std::min(words, 2 + kKeptValues);
    for (int k = 3; k <= last; ++k) record.v[k] = buffer[k - 1];
    return record;
}

// What a shape gives: the height distance (the smaller of d1 and d2), the width distance,
// and the offsets. Not valid when its dimensions give no area.
struct ShapeResult
{
    bool valid = false;
    double height = 0, width = 0, oy = 0, oz = 0;
};

double Smaller(double a, double b) { return std::min(std::fabs(a), std::fabs(b)); }

// A centroid c from one side of a section of height h: the height distances c and h - c.
ShapeResult FromCentroid(double h, double c, double width, double oy = 0)
{
    ShapeResult r;
    r.valid = true;
    r.height = Smaller(c, h - c);
    r.width = width;
    r.oy = oy;
    r.oz = h / 2 - c;
    return r;
}

// The sign of the width direction: 1 for an orientation flag of 0, else -1.
double Orientation(double flag) { return std::lround(flag) == 0 ? 1.0 : -1.0; }

ShapeResult Bar(const double* s)
{
    const double h = s[1], tb = s[2], bb = s[3];
    if (tb + bb == 0) return {};
    const double c = h * (bb + (tb - bb) * 0.5 * 4.0 / 3.0) / (tb + bb);
    return FromCentroid(h, c, std::max(tb / 2, bb / 2));
}

ShapeResult Box(const double* s)
{
    const double h = s[1], tw = s[2], tt = s[3], tbf = s[4], b = s[5];
    const double hw = h - tt - tbf, area = tt * b + tbf * b + 2 * hw * tw;
    if (area == 0) return {};
    const double c = (tt * b * tt / 2 + tbf * b * (h - tbf / 2) + 2 * hw * tw * (tt + h - tbf) / 2) / area;
    return FromCentroid(h, c, b / 2);
}

ShapeResult Channel(const double* s)
{
    const double h = s[1], tw = s[2], b = s[3], tf = s[4], f = Orientation(s[8]);
    const double area2 = 2 * (2 * tf * b + (h - 2 * tf) * tw);
    if (area2 == 0) return {};
    const double cy = (2 * tf * b * b + (h - 2 * tf) * tw * tw) / area2;
    ShapeResult r = FromCentroid(h, h / 2, Smaller(f * cy, f * (b - cy)), f * (b / 2 - cy));
    return r;
}

ShapeResult IGirder(const double* s)
{
    const double h = s[1], tw = s[2], bt = s[3], tt = s[4], bb = s[5], tbt = s[6];
    const double hw = h - tt - tbt, area = hw * tw + tt * bt + tbt * bb;
    if (area == 0) return {};
    const double c = ((tbt + hw + tt / 2) * tt * bt + (tbt + hw / 2) * hw * tw + tbt / 2 * tbt * bb) / area;
    return FromCentroid(h, c, std::max(bt / 2, bb / 2));
}

ShapeResult LSection(const double* s)
{
    const double h = s[1], tw = s[2], b = s[3], tf = s[4], f = Orientation(s[7]);
    const double area = tw * (h - tf) + tf * b;
    if (area == 0) return {};
    const double c = (tw * (h - tf) * (tf + (h - tf) / 2) + tf / 2 * tf * b) / area;
    const double cy = (tw * tw * (h - tf) + tf * b * b) / (2 * area);
    return FromCentroid(h, c, Smaller(f * cy, f * (b - cy)), f * (b / 2 - cy));
}

ShapeResult UnsymmetricI(const double* s)
{
    const double h = s[1], tw = s[2], bb = s[3], eb = s[4], tbt = s[5], bt = s[6], et = s[7], tt = s[8];
    const double hw = h - tt - tbt, At = tt * bt, Ab = tbt * bb, Aw = hw * tw, area = At + Aw + Ab;
    if (area == 0) return {};
    const double cy = double(float((At * (et - bt / 2) + Ab * (eb - bb / 2)) / area));
    const double c = (bt * tt * tt / 2 + Aw * (tt + hw / 2) + Ab * (h - tbt / 2)) / area;
    const double g1 = std::max(std::fabs(et - cy - bt), std::fabs(eb - cy - bb));
    const double g2 = std::max(std::fabs(et - cy), std::fabs(eb - cy));
    return FromCentroid(h, c, std::min(g1, g2), (g2 - g1) / 2);
}

struct Shape
{
    const char* name;
    ShapeResult (*compute)(const double* s);
};

constexpr Shape kShapes[] = {
    {"GBARM", Bar},         {"GBOX", Box},          {"GCHAN", Channel},
    {"GIORH", IGirder},     {"GLSEC", LSection},    {"GUSYI", UnsymmetricI},
};

bool Finite(const ShapeResult& r)
{
    return std::isfinite(r.height) && std::isfinite(r.width) && std::isfinite(r.oy) && std::isfinite(r.oz);
}

}  // namespace

int SectionProperties(const int* IREF, float* W1, float* W2, float* OY, float* OZ)
{
    char names[2][8];
    float buffers[2][kBufferCapacity] = {};
    int words[2] = {};
    const int capacity = kBufferCapacity;
    HIFSEC("GBEAMG", 6, IREF, names[0], 8, &words[0], buffers[0], &capacity);
    // The shape is only asked for when the general record exists.
    hesko::hif::HifPadText(names[1], 8, "");
    if (!MakeRecord(names[0], words[0], buffers[0]).Blank())
        HIFSEC("SECTION", 7, IREF, names[1], 8, &words[1], buffers[1], &capacity);
    SectionPropertiesFromRecords(names[0], words[0], buffers[0], names[1], words[1], buffers[1], W1, W2, OY, OZ);
    return 0;
}

void SectionPropertiesFromRecords(const char* generalName, int generalWords, const float* general,
                                  const char* sectionName, int sectionWords, const float* section, float* W1,
                                  float* W2, float* OY, float* OZ)
{
    *W1 = *W2 = *OY = *OZ = 0;
    const SectionRecord gbeamg = MakeRecord(generalName, generalWords, general);
    if (gbeamg.Blank()) return;
    const double Ia = gbeamg.v[6], Ib = gbeamg.v[7];
    *W1 = float(gbeamg.v[10]);
    *W2 = float(gbeamg.v[11]);
    const SectionRecord shape = MakeRecord(sectionName, sectionWords, section);
    if (shape.Blank() || shape.Named("GBEAMG")) return;
    if (shape.Named("TDSECT"))
    {
        const char* text = "Linked with obsolete HIFTOOLSECTION";
        MSGPUT(text, int(std::strlen(text)));
        MSGSYS("GWMIN2", 6);
        return;
    }
    for (const Shape& candidate : kShapes)
    {
        if (!shape.Named(candidate.name)) continue;
        // The shape's dimensions s1 to s8 are v(3) to v(10): s[k] = v(k + 2).
        const ShapeResult r = candidate.compute(shape.v + 2);
        if (!r.valid || !Finite(r)) return;
        if (r.height > 0) *W1 = float(Ia / r.height);
        if (r.width > 0) *W2 = float(Ib / r.width);
        *OY = float(r.oy);
        *OZ = float(r.oz);
        return;
    }
}
