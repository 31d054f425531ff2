// Colours in three forms: bytes (0..255), floats (0..1, the layout of PZVector, so a colour
// array goes to OpenGL as it stands) and floats with alpha; 35 named colours; conversions
// between RGB and the HSV and HLS colour models (hue in degrees, the rest in 0..1).
//
// Float to byte multiplies by 255 and truncates, byte to float multiplies by 0.003921569.
// Plain value types; every operation is O(1).
#pragma once

#include "API/core/PZOVector.h"

struct PZColor;

struct PZColorByte
{
    PZubyte red = 0;
    PZubyte green = 0;
    PZubyte blue = 0;

    constexpr PZColorByte() = default;
    constexpr PZColorByte(PZubyte r, PZubyte g, PZubyte b) : red(r), green(g), blue(b) {}
    explicit PZColorByte(const PZColor& c) { SetFromFloat(c); }

    // Each component times 255, truncated; components outside [0, 1] wrap (test IsValid first).
    void SetFromFloat(const PZColor& c);
    void Set(float r, float g, float b);
    bool operator==(const PZColorByte& o) const { return red == o.red && green == o.green && blue == o.blue; }
    bool operator!=(const PZColorByte& o) const { return !(*this == o); }
    // tolerance 0: exact; otherwise every component within tolerance.
    bool Equals(const PZColorByte& other, int tolerance) const;
    void Invert();
    void Scale(float f);   // each component times f, clamped to [0, 255], truncated
};

struct PZColor
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;

    constexpr PZColor() = default;
    constexpr PZColor(float r, float g, float b) : red(r), green(g), blue(b) {}

    void SetFromBytes(const PZColorByte& c);
    bool operator==(const PZColor& o) const { return red == o.red && green == o.green && blue == o.blue; }
    bool operator!=(const PZColor& o) const { return !(*this == o); }
    bool IsValid() const;   // every component in [0, 1]
    void Invert();
    float GetLuminance() const;
    PZColor GetContrastColor() const;   // black on light colours, white on dark ones
    bool SetHSV(float h, float s, float v);
    void GetHSV(float* h, float* s, float* v) const;
    bool SetHLS(float h, float s, float l);   // hue, saturation, lightness
    void GetHLS(float* h, float* s, float* l) const;
};

struct PZColorRGBA
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;

    constexpr PZColorRGBA() = default;
    constexpr PZColorRGBA(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}

    void SetFromBytes(const PZColorByte& c);   // alpha 1
    bool operator==(const PZColorRGBA& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const PZColorRGBA& o) const { return !(*this == o); }
    bool IsValid() const;
    void Invert();   // alpha included
};

static_assert(sizeof(PZColorByte) == 3);
static_assert(sizeof(PZColor) == sizeof(PZVector) && std::is_standard_layout_v<PZColor>);
static_assert(sizeof(PZColorRGBA) == 16);

// Hue in degrees; saturation, value and lightness are clamped to [0, 1]. The RGB builders fail
// (output untouched) for a hue out of range: negative for HSV, beyond +-360 for HLS.
bool PZHSVToRGB(float h, float s, float v, PZColor* out);
void PZRGBToHSV(const PZColor& c, float* h, float* s, float* v);   // hue -1 for a grey
bool PZHLSToRGB(float h, float s, float l, PZColor* out);
void PZRGBToHLS(const PZColor& c, float* h, float* s, float* l);   // pure red has hue 360

inline constexpr PZColorByte PZ_COLOR_RED(255, 0, 0);
inline constexpr PZColorByte PZ_COLOR_GREEN(0, 255, 0);
inline constexpr PZColorByte PZ_COLOR_BLUE(0, 0, 255);
inline constexpr PZColorByte PZ_COLOR_YELLOW(255, 255, 0);
inline constexpr PZColorByte PZ_COLOR_CYAN(0, 255, 255);
inline constexpr PZColorByte PZ_COLOR_MAGENTA(255, 0, 255);
inline constexpr PZColorByte PZ_COLOR_WHITE(255, 255, 255);
inline constexpr PZColorByte PZ_COLOR_BLACK(0, 0, 0);
inline constexpr PZColorByte PZ_COLOR_LIGHT_GREY(192, 192, 192);
inline constexpr PZColorByte PZ_COLOR_GREY(128, 128, 128);
inline constexpr PZColorByte PZ_COLOR_DARK_GREY(64, 64, 64);
inline constexpr PZColorByte PZ_COLOR_BROWN(165, 42, 42);
inline constexpr PZColorByte PZ_COLOR_CRIMSON(220, 20, 60);
inline constexpr PZColorByte PZ_COLOR_DARK_BLUE(0, 0, 139);
inline constexpr PZColorByte PZ_COLOR_DARK_CYAN(0, 139, 139);
inline constexpr PZColorByte PZ_COLOR_DARK_GREEN(0, 100, 0);
inline constexpr PZColorByte PZ_COLOR_DARK_MAGENTA(139, 0, 139);
inline constexpr PZColorByte PZ_COLOR_DARK_ORANGE(255, 140, 0);
inline constexpr PZColorByte PZ_COLOR_DARK_RED(139, 0, 0);
inline constexpr PZColorByte PZ_COLOR_DARK_VIOLET(148, 0, 211);
inline constexpr PZColorByte PZ_COLOR_DEEP_PINK(255, 20, 147);
inline constexpr PZColorByte PZ_COLOR_FOREST_GREEN(34, 139, 34);
inline constexpr PZColorByte PZ_COLOR_GOLD(255, 215, 0);
inline constexpr PZColorByte PZ_COLOR_GREEN_YELLOW(173, 255, 47);
inline constexpr PZColorByte PZ_COLOR_INDIGO(75, 0, 130);
inline constexpr PZColorByte PZ_COLOR_OLIVE(128, 128, 0);
inline constexpr PZColorByte PZ_COLOR_ORANGE(255, 165, 0);
inline constexpr PZColorByte PZ_COLOR_ORANGE_RED(255, 69, 0);
inline constexpr PZColorByte PZ_COLOR_ORCHID(218, 112, 214);
inline constexpr PZColorByte PZ_COLOR_PINK(255, 192, 203);
inline constexpr PZColorByte PZ_COLOR_PURPLE(128, 0, 128);
inline constexpr PZColorByte PZ_COLOR_SEA_GREEN(46, 139, 87);
inline constexpr PZColorByte PZ_COLOR_SKY_BLUE(135, 206, 235);
inline constexpr PZColorByte PZ_COLOR_VIOLET(238, 130, 238);
inline constexpr PZColorByte PZ_COLOR_YELLOW_GREEN(154, 205, 50);
