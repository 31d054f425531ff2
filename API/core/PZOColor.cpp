#include "API/core/PZOColor.h"

#include "API/core/PZOValueTypes.h"

#include <cmath>

namespace {

constexpr float kByteToFloat = 0.003921569f;

// Component times 255, truncated toward zero. A component outside [0, 1] wraps modulo 256 as
// a byte conversion would; a value beyond the int range (or NaN) has no such form and gives 0.
PZubyte FloatToByte(float f)
{
    const float v = f * 255.0f;
    if (!(v > -2147483648.0f && v < 2147483648.0f))
        return 0;
    return static_cast<PZubyte>(static_cast<int>(v));
}

bool InUnitRange(float v)
{
    return v >= 0.0f && v <= 1.0f;
}

} // namespace

// ---- PZColorByte -------------------------------------------------------------------------

void PZColorByte::SetFromFloat(const PZColor& c)
{
    Set(c.red, c.green, c.blue);
}

void PZColorByte::Set(float r, float g, float b)
{
    red = FloatToByte(r);
    green = FloatToByte(g);
    blue = FloatToByte(b);
}

bool PZColorByte::Equals(const PZColorByte& other, int tolerance) const
{
    if (tolerance == 0)
        return *this == other;
    return std::abs(red - other.red) <= tolerance && std::abs(green - other.green) <= tolerance &&
           std::abs(blue - other.blue) <= tolerance;
}

void PZColorByte::Invert()
{
    red = static_cast<PZubyte>(255 - red);
    green = static_cast<PZubyte>(255 - green);
    blue = static_cast<PZubyte>(255 - blue);
}

void PZColorByte::Scale(float f)
{
    PZubyte* components[3] = {&red, &green, &blue};
    for (PZubyte* c : components)
    {
        float v = *c * f;
        PZClamp(&v, 0.0f, 255.0f);
        *c = static_cast<PZubyte>(v);
    }
}

// ---- PZColor -----------------------------------------------------------------------------

void PZColor::SetFromBytes(const PZColorByte& c)
{
    red = c.red * kByteToFloat;
    green = c.green * kByteToFloat;
    blue = c.blue * kByteToFloat;
}

bool PZColor::IsValid() const
{
    return InUnitRange(red) && InUnitRange(green) && InUnitRange(blue);
}

void PZColor::Invert()
{
    red = 1.0f - red;
    green = 1.0f - green;
    blue = 1.0f - blue;
}

float PZColor::GetLuminance() const
{
    return 0.2125f * red + 0.7154f * green + 0.0721f * blue;
}

PZColor PZColor::GetContrastColor() const
{
    PZColor c;
    c.SetFromBytes(GetLuminance() > 0.5f ? PZ_COLOR_BLACK : PZ_COLOR_WHITE);
    return c;
}

bool PZColor::SetHSV(float h, float s, float v) { return PZHSVToRGB(h, s, v, this); }
void PZColor::GetHSV(float* h, float* s, float* v) const { PZRGBToHSV(*this, h, s, v); }
bool PZColor::SetHLS(float h, float s, float l) { return PZHLSToRGB(h, s, l, this); }
void PZColor::GetHLS(float* h, float* s, float* l) const { PZRGBToHLS(*this, h, s, l); }

// ---- PZColorRGBA -------------------------------------------------------------------------

void PZColorRGBA::SetFromBytes(const PZColorByte& c)
{
    red = c.red * kByteToFloat;
    green = c.green * kByteToFloat;
    blue = c.blue * kByteToFloat;
    alpha = 1.0f;
}

bool PZColorRGBA::IsValid() const
{
    return InUnitRange(red) && InUnitRange(green) && InUnitRange(blue) && InUnitRange(alpha);
}

void PZColorRGBA::Invert()
{
    red = 1.0f - red;
    green = 1.0f - green;
    blue = 1.0f - blue;
    alpha = 1.0f - alpha;
}

// ---- colour models -----------------------------------------------------------------------

bool PZHSVToRGB(float h, float s, float v, PZColor* out)
{
    PZClamp(&s, 0.0f, 1.0f);
    PZClamp(&v, 0.0f, 1.0f);
    if (s == 0.0f)
    {
        if (out)
            *out = PZColor(v, v, v);
        return true;
    }
    if (!(h >= 0.0f))   // negative (or NaN) hue
        return false;
    // In double, so that a hue just below 360 cannot round up to the sixth sector.
    const double sector = std::fmod(static_cast<double>(h), 360.0) / 60.0;
    const int i = static_cast<int>(sector);
    const float f = static_cast<float>(sector - i);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - f * s);
    const float t = v * (1.0f - (1.0f - f) * s);
    PZColor c;
    switch (i)
    {
    case 0: c = PZColor(v, t, p); break;
    case 1: c = PZColor(q, v, p); break;
    case 2: c = PZColor(p, v, t); break;
    case 3: c = PZColor(p, q, v); break;
    case 4: c = PZColor(t, p, v); break;
    default: c = PZColor(v, p, q); break;
    }
    if (out)
        *out = c;
    return true;
}

void PZRGBToHSV(const PZColor& c, float* h, float* s, float* v)
{
    const float maxC = std::fmax(c.red, std::fmax(c.green, c.blue));
    const float minC = std::fmin(c.red, std::fmin(c.green, c.blue));
    const float d = maxC - minC;
    const float saturation = maxC != 0.0f ? d / maxC : 0.0f;
    float hue = -1.0f;
    if (saturation != 0.0f)
    {
        if (c.red == maxC)
            hue = (c.green - c.blue) / d;
        else if (c.green == maxC)
            hue = 2.0f + (c.blue - c.red) / d;
        else
            hue = 4.0f + (c.red - c.green) / d;
        hue *= 60.0f;
        if (hue < 0.0f)
            hue += 360.0f;
    }
    if (h)
        *h = hue;
    if (s)
        *s = saturation;
    if (v)
        *v = maxC;
}

namespace {

float HLSValue(float m1, float m2, float x)
{
    if (x > 360.0f)
        x -= 360.0f;
    else if (x < 0.0f)
        x += 360.0f;
    if (x < 60.0f)
        return m1 + (m2 - m1) * x * 0.016666668f;
    if (x < 180.0f)
        return m2;
    if (x < 240.0f)
        return m1 + (m2 - m1) * (240.0f - x) * 0.016666668f;
    return m1;
}

} // namespace

bool PZHLSToRGB(float h, float s, float l, PZColor* out)
{
    PZClamp(&s, 0.0f, 1.0f);
    PZClamp(&l, 0.0f, 1.0f);
    if (s == 0.0f)
    {
        if (out)
            *out = PZColor(l, l, l);
        return true;
    }
    const float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float m1 = 2.0f * l - m2;
    if (!(h >= -360.0f && h <= 360.0f))
        return false;
    if (out)
        *out = PZColor(HLSValue(m1, m2, h + 120.0f), HLSValue(m1, m2, h), HLSValue(m1, m2, h - 120.0f));
    return true;
}

void PZRGBToHLS(const PZColor& c, float* h, float* s, float* l)
{
    const float maxC = std::fmax(c.red, std::fmax(c.green, c.blue));
    const float minC = std::fmin(c.red, std::fmin(c.green, c.blue));
    const float lightness = (maxC + minC) / 2.0f;
    float hue = 0.0f;
    float saturation = 0.0f;
    if (maxC != minC)
    {
        const float d = maxC - minC;
        saturation = lightness <= 0.5f ? d / (maxC + minC) : d / (2.0f - maxC - minC);
        const float rc = (maxC - c.red) / d;
        const float gc = (maxC - c.green) / d;
        const float bc = (maxC - c.blue) / d;
        // a later match overrides an earlier one
        if (c.red == maxC)
            hue = (6.0f + bc - gc) * 60.0f;
        if (c.green == maxC)
            hue = (2.0f + rc - bc) * 60.0f;
        if (c.blue == maxC)
            hue = (4.0f + gc - rc) * 60.0f;
        if (hue > 360.0f)
            hue -= 360.0f;
        else if (hue < 0.0f)
            hue += 360.0f;
    }
    if (h)
        *h = hue;
    if (s)
        *s = saturation;
    if (l)
        *l = lightness;
}
