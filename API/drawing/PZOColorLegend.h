// Colour legends: how one use of a result (a scalar result and section, the element sets or the
// parts of a frame set) maps values to colours.
//
// A legend owns an ordered, contiguous list of levels (each a value range with a bottom and a
// top colour), the colours of undefined values and of values below and above the range, the
// value range, the mode (0 discrete levels, 1 a colour scale interpolated between the colour
// stops of one of fifteen schemes), logarithmic spreading, the layout of the drawn legend, and
// the derived colour table (indexed by 16-bit colour indices) and fringe texture. Setters raise
// two change flags: needsUpdate (Update rebuilds table and texture) and fringesOutdated (the
// frame set recomputes the colour indices of its parts). Settings travel as property groups
// (class 110 for the legend, 111 for each level); groups from files are untrusted: counts,
// modes and non-finite floats are checked before use.
//
// Cost at scale: a scalar legend's colour table has 20000 RGB entries (60 KB) plus 20000 texture
// coordinates; its fringe texture is at most maxTextureWidth x 8 texels. Rebuilding walks the
// table once. A sets or parts legend has one level, one table entry and one texel per set or
// part, at most 65533. Level splitting is linear in the level count per split. Drawing the bar
// is one quad and at most two texts per drawn level, or at most one tick per pixel of the bar.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOValueTypes.h"

class PZRGBImage;
class PZDrawContext;
class PZScalarSettings;
class PZPropertyGroup;
class PZPropertyGroupAPI;
class PZIntArray;
class PZFloatArray;

class PZColorLegendLevel
{
public:
    PZColorByte topColor = PZColorByte(255, 255, 255);
    PZubyte topAlpha = 255;
    PZColorByte bottomColor = PZColorByte(255, 255, 255);
    PZubyte bottomAlpha = 255;
    PZFloatRange range = PZFloatRange(0.0f, 1.0f);
    float size = -1.0f;             // relative drawn height; <= 0: by range length
    bool colorSpecified = false;    // set by the user; survives recolouring
    int levelID = -1;               // set or part ID of a sets or parts legend
    PZString name;

    void SetColor(const PZColorByte& rgb, PZubyte alpha);
    void SetTopColor(const PZColorByte& rgb, PZubyte alpha);
    void SetBottomColor(const PZColorByte& rgb, PZubyte alpha);

    // Colours, alphas, range ends, size, ID and name that the group holds; the colours are then
    // marked user-specified whatever the group says.
    bool ApplyProperties(const PZPropertyGroup& group);
    bool GetProperties(PZPropertyGroupAPI& group, int frameSetID, int legendType, int resultID, int section,
                       int levelIndex) const;
};

class PZColorLegend : public PZObject
{
public:
    PZColorLegend();
    ~PZColorLegend() override;
    PZColorLegend(const PZColorLegend&) = delete;
    PZColorLegend& operator=(const PZColorLegend&) = delete;

    // ---- property groups ----
    virtual bool ApplyProperties(const PZPropertyGroup& group);
    virtual bool GetProperties(PZPropertyGroupAPI& group, int frameSetID) const;
    // The legend group and one group per level, added to the parent.
    bool CreatePropertyGroups(PZPropertyGroupAPI& parent, int frameSetID) const;

    // ---- levels ----
    int GetNumLevels() const { return m_levels.GetCount(); }
    // Null outside the level list.
    PZColorLegendLevel* GetLevel(int index);
    const PZColorLegendLevel* GetLevel(int index) const;
    // count outside 0 .. 65533 is refused (false) and the levels stay.
    bool SetNumLevels(int count, bool force);
    bool SetLegendMode(int mode);
    int GetLegendMode() const { return m_legendMode; }
    bool IsInterpolated() const { return m_legendMode != 0; }
    bool SetRange(const PZFloatRange& range, bool rescaleLevels);
    const PZFloatRange& GetRange() const { return m_range; }
    bool SetLogarithmicMode(bool on, bool apply);
    bool GetLogarithmicMode() const { return m_logarithmic; }
    bool SetColorScheme(int scheme, bool applyEndColors);
    int GetColorScheme() const { return m_colorScheme; }
    bool SplitLevelAt(float value);
    bool SplitLevelsAtValues(const PZFloatArray& values);
    // Both refuse (false, levels unchanged) a step that is not positive, that does not advance
    // the values of the range, or that would make more than 65533 levels.
    bool AddLevelsWithStep(float step);
    bool SetLevelsFromValueAndStep(float value, float step);
    bool SpreadLevelsEvenly();
    bool FindLevel(float value, PZColorLegendLevel* levelOut, int* indexOut) const;
    float GetLevelRelativeSize(int index) const;
    float GetTotalRelativeSize(bool limitToMaxDrawLevels) const;
    int GetColorIndexOfLevelID(int levelID) const;
    bool GetLevelIDs(PZIntArray& ids) const;

    // ---- colours and schemes (PZOColorLegendMapping.cpp) ----
    virtual bool CreateLevels();
    virtual bool GetSchemeEndColors(int scheme, PZColorByte* above, PZColorByte* below) const;
    virtual void GetSchemeAlphas(int scheme, PZubyte* above, PZubyte* below) const;
    // Colour of the current scheme at t; nothing written for a scheme outside 0 .. 14.
    virtual bool GetSchemeColor(float t, PZColorByte* color, PZubyte* alpha) const;
    bool GetDefaultLevelColor(int index, int count, float t, PZColorByte* color, bool tIsValue,
                              PZubyte* alpha) const;
    bool SetDefaultLevelColors(bool reversed, bool onlyUnspecified);
    bool InsertColorStop(float value, const PZColorByte& rgb, PZubyte alpha);
    void GetLevelColorAt(const PZColorLegendLevel& level, float value, PZColorByte* color, PZubyte* alpha) const;
    bool SetEndColorsFromLevels();

    // ---- colour indices, table and texture (PZOColorLegendMapping.cpp) ----
    void ComputeColorIndices(const float* values, int numValues, const int* indices, int numOut,
                             PZushort* out) const;
    PZushort GetColorIndex(float value) const;
    void SetGLColor(int colorIndex, PZubyte alpha) const;
    void SetGLColorOfValue(float value, PZubyte alpha) const;
    void GetTextureCoordinate(int colorIndex, float* s, float* t) const;
    void GetColorOfIndex(int colorIndex, PZColorByte* color) const;
    bool SetNumLevelColors(int n);
    int GetNumLevelColors() const { return m_numLevelColors; }
    const PZubyte* GetColorTable() const { return m_colorTable; }
    const float* GetTextureCoordinates() const { return m_texCoords; }
    bool BuildColorTable();
    bool BuildTexture();
    bool AllocateTexture(int texels);
    void ComputeTextureCoordinates(int margin);
    int GetNumTextureTexels() const { return m_numTextureTexels; }
    const PZRGBImage* GetTextureImage() const { return m_textureImage; }
    // Loads the fringe texture into the bound OpenGL texture through the draw seam. False when
    // there is no texture to load.
    bool UploadTexture(PZDrawContext* context);
    bool HasTexture() const;
    int GetTextureSerial() const;
    bool UsesAlpha() const;

    // ---- drawing (PZOColorLegendDraw.cpp) ----
    // The bar in window pixels (y up) with its description, value texts, tick marks, extra boxes
    // and filter-range marks; Draw uses drawPosition and drawSize with the texts on the right.
    // False when the legend has no levels or no colour table. Text loops are bounded by the
    // pixels of the bar, whatever the tick-mark count says.
    bool Draw(PZDrawContext* context, const PZScalarSettings* settings, const PZColorByte& textColor);
    bool DrawAt(PZDrawContext* context, float x, float y, float width, float height, const PZScalarSettings* settings,
                const PZColorByte& textColor, bool textsRight);
    // The caption goes beside the box on the side of the value texts.
    void DrawExtraBox(PZDrawContext* context, const PZRect& box, const PZColorByte& textColor, int colorIndex,
                      const PZString& caption, bool textsRight = true);
    virtual void DrawTickMarks(PZDrawContext* context, const PZRect& bar, const PZColorByte& textColor,
                               float textHeightFactor, bool textsRight);
    void DrawFilterRange(PZDrawContext* context, const PZRect& bar, const PZScalarSettings& settings, float factor);
    // The scaled value printed with the draw context's number format (checked; "%g" when it does
    // not take one double) followed by a blank and the suffix; a zero value prints as 0.
    virtual void FormatValue(PZString& out, const PZDrawContext* context, float value, const PZString& suffix) const;
    bool IsAboveBelowDrawn() const;

    // ---- life ----
    bool Update();
    void ReleaseColorTable();
    bool IsColorTableEmpty() const { return !m_colorTable || !m_texCoords; }
    bool NeedsUpdate() const { return m_needsUpdate; }
    void SetNeedsUpdate(bool on) { m_needsUpdate = on; }
    bool GetFringesOutdated() const { return m_fringesOutdated; }
    void SetFringesOutdated(bool on) { m_fringesOutdated = on; }

    // ---- plain settings ----
    int GetLegendType() const { return m_legendType; }
    void SetLegendType(int type);
    PZIntPair GetResultID() const { return m_resultID; }
    void SetResultID(const PZIntPair& id) { m_resultID = id; }
    const PZString& GetDescription() const { return m_description; }
    void SetDescription(const PZString& text) { m_description = text; }
    bool GetAutoDescription() const { return m_autoDescription; }
    void SetAutoDescription(bool on) { m_autoDescription = on; }
    int GetMaxNumDrawLevels() const { return m_maxNumDrawLevels; }
    void SetMaxNumDrawLevels(int n) { m_maxNumDrawLevels = n; }
    int GetMaxNumTickMarks() const { return m_maxNumTickMarks; }
    void SetMaxNumTickMarks(int n);
    float GetMinTickMarkTextDist() const { return m_minTickMarkTextDist; }
    void SetMinTickMarkTextDist(float d) { m_minTickMarkTextDist = d; }
    int GetNumInterpContLevels() const { return m_numInterpContLevels; }
    void SetNumInterpContLevels(int n);
    bool GetTexturedFringes() const { return m_texturedFringes; }
    void SetTexturedFringes(bool on) { m_texturedFringes = on; }
    void GetDrawPosition(float* x, float* y) const { *x = m_drawPosition[0], *y = m_drawPosition[1]; }
    void SetDrawPosition(float x, float y) { m_drawPosition[0] = x, m_drawPosition[1] = y; }
    void GetDrawSize(float* w, float* h) const { *w = m_drawSize[0], *h = m_drawSize[1]; }
    void SetDrawSize(float w, float h) { m_drawSize[0] = w, m_drawSize[1] = h; }
    bool GetAutoPlacement() const { return m_autoPlacement; }
    void SetAutoPlacement(bool on) { m_autoPlacement = on; }
    int GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(int mode) { m_displayMode = mode; }
    int GetTextureID() const { return m_handlerIndex; }
    void SetTextureID(int index) { m_handlerIndex = index; }
    bool GetDrawTickMarks() const { return m_drawTickMarks; }
    void SetDrawTickMarks(bool on) { m_drawTickMarks = on; }
    int GetDrawAboveBelowColors() const { return m_drawAboveBelow; }
    void SetDrawAboveBelowColors(int mode) { m_drawAboveBelow = mode; }
    bool GetDrawUndefinedColor() const { return m_drawUndefined; }
    void SetDrawUndefinedColor(bool on) { m_drawUndefined = on; }
    const PZString& GetAboveColorText() const { return m_aboveText; }
    void SetAboveColorText(const PZString& text) { m_aboveText = text; }
    const PZString& GetBelowColorText() const { return m_belowText; }
    void SetBelowColorText(const PZString& text) { m_belowText = text; }
    const PZString& GetUndefinedColorText() const { return m_undefinedText; }
    void SetUndefinedColorText(const PZString& text) { m_undefinedText = text; }
    bool GetDrawTextContrastColor() const { return m_drawTextContrastColor; }
    void SetDrawTextContrastColor(bool on) { m_drawTextContrastColor = on; }
    void GetScaling(float* constant, float* firstDegree) const;
    void SetScaling(float constant, float firstDegree);
    float ApplyScaling(float value) const { return value * m_scaleFirstDegree + m_scaleConstant; }
    bool GetShowLevelLetters() const { return m_showLevelLetters; }
    void SetShowLevelLetters(bool on) { m_showLevelLetters = on; }
    int GetMaxTextureWidth() const { return m_maxTextureWidth; }

    const PZColorByte& GetUndefinedColor() const { return m_undefinedColor; }
    const PZColorByte& GetAboveColor() const { return m_aboveColor; }
    const PZColorByte& GetBelowColor() const { return m_belowColor; }
    PZubyte GetAboveAlpha() const { return m_aboveAlpha; }
    PZubyte GetBelowAlpha() const { return m_belowAlpha; }
    void SetUndefinedColor(const PZColorByte& rgb);
    void SetBelowColor(const PZColorByte& rgb, PZubyte alpha);
    void SetAboveColor(const PZColorByte& rgb, PZubyte alpha);

private:
    using LevelArray = PZAEX<PZColorLegendLevel*, PZANRC<PZColorLegendLevel*>>;

    void SetChanged() { m_needsUpdate = m_fringesOutdated = true; }
    // Appends or inserts a new level with the initial values spanning range.
    PZColorLegendLevel* InsertLevel(int index, const PZFloatRange& range);
    // Splits the level containing value; searching from the end finds it at once when the
    // splits go upwards. No recolouring.
    bool SplitAt(float value, bool searchFromEnd);
    // Splits at base + k x step (k = 1, 2, ...) while inside the range, upwards or downwards.
    bool SplitRepeatedly(float base, float step, bool upwards);
    bool IsStepUsable(float step) const;
    void ApplyLegendProperty(const PZPropertyGroup& group, int index);
    void FreeColorTable();
    bool ReplaceTextureImage(int bytesPerPixel);
    void WriteTexel(int x, const PZColorByte& color, PZubyte alpha);
    void ComputeScalarTexel(int k, int texels, int& level, PZColorByte* color, PZubyte* alpha) const;
    // The colour bar of each mode with its texts, ticks and filter marks (PZOColorLegendDraw.cpp).
    void DrawInterpolatedBar(PZDrawContext* context, const PZRect& bar, const PZScalarSettings* settings,
                             const PZColorByte& textColor, bool textsRight);
    void DrawLevelsBar(PZDrawContext* context, const PZRect& bar, const PZScalarSettings* settings,
                       const PZColorByte& textColor, bool textsRight);
    // The least distance between two value texts: the set one, or more for a font taller than it.
    float TextSpacing(PZDrawContext* context) const;

    LevelArray m_levels;
    int m_numInterpContLevels = 24;
    int m_numLevelColors = 0;
    int m_numTextureTexels = 0;
    int m_numScalarColors = 20000;
    int m_maxTextureWidth = 1024;
    PZubyte* m_colorTable = nullptr;
    float* m_texCoords = nullptr;
    PZRGBImage* m_textureImage = nullptr;
    PZColorByte m_undefinedColor = PZColorByte(150, 150, 150);
    PZColorByte m_belowColor = PZColorByte(0, 0, 255);
    PZColorByte m_aboveColor = PZColorByte(255, 0, 0);
    PZubyte m_aboveAlpha = 255;
    PZubyte m_belowAlpha = 255;
    int m_drawAboveBelow = 2;
    bool m_drawUndefined = false;
    PZString m_aboveText;
    PZString m_belowText;
    PZString m_undefinedText;
    bool m_drawTextContrastColor = false;
    int m_legendMode = 1;
    PZFloatRange m_range = PZFloatRange(0.0f, 1.0f);
    bool m_texturedFringes = true;
    int m_legendType = 0;
    PZIntPair m_resultID = PZIntPair(-1, -1);
    PZString m_description;
    bool m_autoDescription = true;
    int m_maxNumDrawLevels = 25;
    int m_maxNumTickMarks = 10;
    int m_displayMode = 0;
    int m_handlerIndex = -1;
    float m_minTickMarkTextDist = 15.0f;
    float m_drawPosition[2] = {100.0f, 100.0f};
    float m_drawSize[2] = {100.0f, 300.0f};
    bool m_autoPlacement = true;
    float m_scaleFirstDegree = 1.0f;
    float m_scaleConstant = 0.0f;
    bool m_showLevelLetters = false;
    bool m_drawTickMarks = true;
    bool m_needsUpdate = true;
    bool m_fringesOutdated = true;
    bool m_logarithmic = false;
    int m_colorScheme = 0;
};
