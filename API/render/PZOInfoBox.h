// The information box in the bottom right corner of a view: the application name with the
// date, the view title, the database name, the analysis title, the models and the results on
// display with their minimum and maximum, or, in user mode, lines the application sets (a line
// may ask to be wrapped to the box width). It is laid out in window pixels with the draw
// context's font 0 and also handed out as plain text for captions.
// Cost: one text measure per line per draw; wrapping measures each prefix of a wrapped line
// (quadratic in the line's length, which is a caption's).
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOStringArray.h"

#include <ctime>

class PZBitmapFont;
class PZDrawContext;
class PZFrameSet;
class PZView;
class PZViewSettings;

// A box in window pixels, origin bottom left.
struct PZInfoBoxRect
{
    int left = 0, bottom = 0, right = 0, top = 0;
};

// True when the line holds "{{WRAP" and a later "}}"; maxLines gets the number between them
// (0, no limit, when it is blank or not a number).
bool PZInfoBoxParseWrapToken(const PZString& line, int& maxLines);

class PZInfoBox : public PZObject
{
public:
    PZInfoBox();
    PZInfoBox(const PZInfoBox&) = delete;
    PZInfoBox& operator=(const PZInfoBox&) = delete;

    // --- switches and values carried by the view settings group ---
    bool GetShow() const { return m_show; }
    void SetShow(bool on) { Set(m_show, on); }
    bool GetShowAppName() const { return m_showAppName; }
    void SetShowAppName(bool on) { Set(m_showAppName, on); }
    bool GetShowViewTitle() const { return m_showViewTitle; }
    void SetShowViewTitle(bool on) { Set(m_showViewTitle, on); }
    bool GetShowModelNames() const { return m_showModelNames; }
    void SetShowModelNames(bool on) { Set(m_showModelNames, on); }
    bool GetShowDatabaseName() const { return m_showDatabaseName; }
    void SetShowDatabaseName(bool on) { Set(m_showDatabaseName, on); }
    bool GetShowAnalysisTitle() const { return m_showAnalysisTitle; }
    void SetShowAnalysisTitle(bool on) { Set(m_showAnalysisTitle, on); }
    bool GetShowCustom1() const { return m_showCustom1; }
    void SetShowCustom1(bool on) { Set(m_showCustom1, on); }
    bool GetShowCustom2() const { return m_showCustom2; }
    void SetShowCustom2(bool on) { Set(m_showCustom2, on); }
    bool GetShowResultNames() const { return m_showResultNames; }
    void SetShowResultNames(bool on) { Set(m_showResultNames, on); }
    bool GetShowResultInfo() const { return m_showResultInfo; }
    void SetShowResultInfo(bool on) { Set(m_showResultInfo, on); }
    bool GetShowIDs() const { return m_showIDs; }
    void SetShowIDs(bool on) { Set(m_showIDs, on); }
    bool GetTransparent() const { return m_transparent; }
    void SetTransparent(bool on) { Set(m_transparent, on); }
    int GetWidth() const { return m_width; }
    void SetWidth(int width);
    bool GetAutoWidth() const { return m_autoWidth; }
    void SetAutoWidth(bool on) { Set(m_autoWidth, on); }
    const PZString& GetCustomString1() const { return m_custom1; }
    void SetCustomString1(const PZString& text);
    const PZString& GetCustomString2() const { return m_custom2; }
    void SetCustomString2(const PZString& text);
    bool GetUserMode() const { return m_userMode; }
    void SetUserMode(bool on) { Set(m_userMode, on); }
    bool GetUserModeDateAndTime() const { return m_userModeDateTime; }
    void SetUserModeDateAndTime(bool on) { Set(m_userModeDateTime, on); }

    // --- custom text lines (user mode) ---
    // Split at line feeds; lines are kept untrimmed and empty lines stay.
    void SetCustomText(const PZString& text);
    PZString GetCustomText() const;
    void AddCustomTextLine(const PZString& line);
    void ClearCustomText();
    const PZStringArray& GetCustomTextLines() const { return m_customLines; }

    // --- colours: rgb packed 0x00BBGGRR (red in the lowest byte) ---
    void SetBackgroundColor(int rgb, PZubyte alpha);
    void SetBorderColor(int rgb);
    void SetHeaderColor(int rgb);
    void SetTextColor(int rgb);
    const PZColorByte& GetBackgroundColor() const { return m_backgroundColor; }
    PZubyte GetBackgroundAlpha() const { return m_backgroundAlpha; }
    const PZColorByte& GetBorderColor() const { return m_borderColor; }
    const PZColorByte& GetHeaderColor() const { return m_headerColor; }
    const PZColorByte& GetTextColor() const { return m_textColor; }
    void SetDefaultColors();

    // --- texts that Update fills ---
    const PZString& GetApplicationName() const { return m_appName; }
    const PZString& GetViewTitle() const { return m_viewTitle; }
    const PZString& GetDatabaseName() const { return m_databaseName; }
    const PZString& GetAnalysisTitle() const { return m_analysisTitle; }
    const PZStringArray& GetModelLines() const { return m_modelLines; }
    const PZStringArray& GetResultLabels() const { return m_resultLabels; }
    const PZStringArray& GetResultNames() const { return m_resultNames; }
    const PZStringArray& GetResultInfos() const { return m_resultInfos; }
    // Rebuilds the texts from the view (title, application name) and the frame set's current
    // frame and results; without a frame set, frames or database the database name and
    // analysis title keep their last values.
    void Update(const PZView* view, PZFrameSet* frameSet, int frameIndex);

    // The local time the dates show; null restores the system clock.
    void SetClock(std::time_t (*clock)()) { m_clock = clock; }

    // --- text, layout and drawing ---
    // Appends the box's lines as plain text.
    void GetText(PZStringArray& lines) const;
    static PZString StripWrapTokens(const PZString& line);
    // The wrapped pieces of a line with a wrap token at the given pixel width; false when the
    // line has no token.
    static bool WrapLine(const PZString& line, PZBitmapFont& font, int width, PZStringArray& lines);
    static int CountWrappedLines(const PZString& line, PZBitmapFont& font, int width);
    static int GetMaxTextWidth(PZBitmapFont& font, const PZStringArray& strings);
    // Box and text area for a width x height viewport and the line height; false when the box
    // does not fit (it is then not drawn).
    bool ComputeLayout(int width, int height, int lineHeight, PZInfoBoxRect& box, PZInfoBoxRect& textArea,
                       PZDrawContext& drawContext) const;
    void Draw(PZDrawContext& drawContext) const;

    PZViewSettings* m_owner = nullptr;

private:
    void Set(bool& field, bool on);
    void Changed();
    void GetDate(PZString& date, PZString& time) const;
    int LineCount() const;

    bool m_show = true;
    bool m_showAppName = true;
    bool m_showViewTitle = true;
    bool m_showModelNames = true;
    bool m_showDatabaseName = true;
    bool m_showAnalysisTitle = true;
    bool m_showCustom1 = false;
    bool m_showCustom2 = false;
    bool m_showResultNames = true;
    bool m_showResultInfo = false;
    bool m_showIDs = false;
    bool m_transparent = true;
    int m_width = 160;
    bool m_autoWidth = true;
    PZString m_appName;
    PZString m_viewTitle;
    PZString m_databaseName;
    PZString m_analysisTitle;
    PZString m_custom1;
    PZString m_custom2;
    PZStringArray m_modelLines;
    PZStringArray m_resultLabels;
    PZStringArray m_resultNames;
    PZStringArray m_resultInfos;
    PZStringArray m_customLines;
    bool m_userMode = false;
    bool m_userModeDateTime = false;
    PZColorByte m_backgroundColor;
    PZubyte m_backgroundAlpha = 170;
    PZColorByte m_borderColor;
    PZColorByte m_headerColor;
    PZColorByte m_textColor;
    std::time_t (*m_clock)() = nullptr;
};
