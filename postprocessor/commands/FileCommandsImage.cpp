// "plot", "plotall" and "print": what the viewports show as an image file or a printout, drawn
// off screen in one of four modes (0 as shown, 1 white background, 2 black and white, 3
// cancelled). The settings a mode changes are changed by the display-settings and graph-colour
// commands run nested, and one scope object changes them back on every way out, also when the
// drawing fails; so does the font scaling for an image of another size than its view.
#include "postprocessor/commands/FileCommands.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/files/PZOPath.h"
#include "API/image/PZOImage.h"
#include "postprocessor/shell/ImageTypeTable.h"
#include "API/view/PZOImageExport.h"
#include "API/view/PZOView.h"
#include "platform/fileio/WriteFailure.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{

const PZColorByte kWhite(255, 255, 255);
const PZColorByte kBlack(0, 0, 0);

const char* ModeWord(int mode) { return mode == 1 ? "white" : mode == 2 ? "bw" : "normal"; }

// The refusal of a type code, with the codes there are: a user who typed PNG learns what to type.
PZString UnknownTypeText()
{
    PZString text("Wrong or missing file type code. The codes are");
    for (int i = 0; i < ImageTypeTable::GetCount(); ++i)
        text += PZString(i == 0 ? " " : ", ") + ImageTypeTable::GetRow(i)->typeCode;
    return text + ".";
}

}  // namespace

DrawingModeScope::DrawingModeScope(CommandSession* session, const PZYarroViewAttributes* record, int mode)
    : m_session(session)
{
    if (!session || !record)
        return;
    if (mode == 1)
    {
        m_white = true;
        m_top = record->labels.backgroundTop;
        m_bottom = record->labels.backgroundBottom;
        m_gradient = record->labels.gradientBackground;
        m_graph = record->graph.background;
        session->display.settings.DisplaySettingsTopColor(kWhite);
        session->display.settings.DisplaySettingsBgColor(false);
        session->graph.GraphColor(kWhite);
    }
    else if (mode == 2 && !record->GetBlackText())
    {
        m_toggled = true;
        session->display.settings.DisplaySettingsBlackText(-1);
    }
}

DrawingModeScope::~DrawingModeScope()
{
    if (m_white)
    {
        m_session->display.settings.DisplaySettingsTopColor(m_top);
        m_session->display.settings.DisplaySettingsBottomColor(m_bottom);
        m_session->display.settings.DisplaySettingsBgColor(m_gradient);
        m_session->graph.GraphColor(m_graph);
    }
    if (m_toggled)
        m_session->display.settings.DisplaySettingsBlackText(-1);
}

namespace
{

// The view's fonts scaled to an image of another size, back to their own sizes afterwards.
class FontScaleScope
{
public:
    FontScaleScope(PZView* view, const PZYarroViewAttributes* record, bool sized, int width, int height)
        : m_view(sized ? view : nullptr), m_record(record)
    {
        if (!m_view)
            return;
        int viewWidth = 0, viewHeight = 0;
        m_view->GetViewportSize(&viewWidth, &viewHeight);
        ScaleFontsForImage(m_view->GetDrawContext(), m_record, viewWidth, viewHeight, width, height);
    }
    ~FontScaleScope()
    {
        if (m_view)
            ScaleFontsForImage(m_view->GetDrawContext(), m_record, 0, 0, 0, 0);
    }
    FontScaleScope(const FontScaleScope&) = delete;
    FontScaleScope& operator=(const FontScaleScope&) = delete;

private:
    PZView* m_view;
    const PZYarroViewAttributes* m_record;
};

// Why the exporter failed, as ": <reason>" (its innermost record: a size beyond what an image
// may take, a file that cannot be written), or nothing when it recorded none.
PZString ExporterReason(const PZImageExporter& exporter)
{
    const PZError* innermost = exporter.GetErrorRecord();
    if (!innermost)
        return PZString("");
    while (innermost->GetCause())
        innermost = innermost->GetCause();
    PZString reason = innermost->GetText(false, 0);
    reason.Replace("\n", ": ");
    // A picture too large for memory: say how large one may be.
    if (innermost->GetCode() == PZ_ERROR_ALLOCATION)
        reason += PZString::FromFormat(" (a picture takes at most %lld MB)",
                                       static_cast<long long>(PZGetImageAllocationLimit() >> 20));
    return reason.IsBlank() ? PZString("") : PZString(": ") + reason.ToTrimmed();
}

// The given size with a missing side taken from the view; false when neither side is given
// (the image then takes the view's own size).

bool ImageSize(PZView* view, int& width, int& height)
{
    if (width <= 0 && height <= 0)
        return false;
    int viewWidth = 0, viewHeight = 0;
    view->GetViewportSize(&viewWidth, &viewHeight);
    if (width <= 0)
        width = viewWidth;
    if (height <= 0)
        height = viewHeight;
    return true;
}

// Captions are 1.1 times the medium text size of the active viewport's record.
void PrepareExporter(PZImageExporter& exporter, PZView* view, const PZYarroViewAttributes* record, bool sized,
                     int width, int height)
{
    if (sized)
        exporter.SetImageSize(width, height);
    exporter.AttachView(view);
    int small = 0, normal = 10, large = 0;
    if (record)
        record->ComputeFontSizes(&small, &normal, &large);
    exporter.SetTextScale(int(normal * 1.1));
}

PZString WithExtension(const PZString& file, const ImageTypeRow& row)
{
    if (PZGetFileExtension(PZGetFileName(file, true)).IsEmpty())
        return file + row.extension;
    return file;
}

PZView* PaneView(int pane)
{
    PZYarroShellLink* link = GetShellLink();
    return link ? link->GetPaneView(pane) : nullptr;
}

PZIntPair ViewSize(PZView* view)
{
    int width = 0, height = 0;
    if (view)
        view->GetViewportSize(&width, &height);
    return PZIntPair(width, height);
}

// The size of one image holding the visible viewports as the screen arranges them, with the
// gap between them; 0 x 0 for an unknown layout.
PZIntPair VisibleViewsImageSize(int layout, int gap)
{
    const PZIntPair first = ViewSize(PaneView(0));
    switch (layout)
    {
        case 0: return first;
        case 1: return PZIntPair(first.first, first.second + ViewSize(PaneView(3)).second + gap);
        case 2: return PZIntPair(first.first + ViewSize(PaneView(3)).first + gap, first.second);
        case 3:
            return PZIntPair(first.first + ViewSize(PaneView(1)).first + gap,
                             first.second + ViewSize(PaneView(2)).second + gap);
        default: return PZIntPair(0, 0);
    }
}

int Round(double x) { return int(x + 0.5); }

}  // namespace

bool GetVisibleViewsImageSize(const PZYarroDisplayState* state, int gap, int& width, int& height)
{
    if (!state)
        return false;
    const PZIntPair size = VisibleViewsImageSize(state->layout, gap);
    width = size.first;
    height = size.second;
    return true;
}

int FileCommands::RenderViewToImage(PZView* view, PZRGBImage& target, int width, int height, int mode,
                                    PZString* errorText)
{
    PZYarroDatabaseManager* manager = Manager();
    if (!manager || !view || !m_session)
        return 1;
    PZYarroDisplayState& state = manager->GetDisplayState();
    const PZYarroViewAttributes* record = state.GetRecord(view->GetViewID());
    if (!record)
        return 1;
    int order[4];
    for (int i = 0; i < 4; ++i)
        order[i] = state.GetViewportRecord(i);
    const bool sized = ImageSize(view, width, height);
    // The viewport is made active for its picture and the order restored afterwards: moments of
    // the command, not the user's choice, so they tell nothing in the message window.
    m_session->display.style.ActivateViewport(view->GetViewID());
    PZString error;
    if (mode == 3)
        error = "Export cancelled.";
    else
    {
        DrawingModeScope modeScope(m_session, record, mode);
        PZImageExporter exporter;
        PrepareExporter(exporter, view, ActiveViewAttributes(), sized, width, height);
        FontScaleScope fonts(view, ActiveViewAttributes(), sized, width, height);
        if (exporter.GetView() != view || !exporter.Render(&target))
            error = PZString("Error rendering image.") + ExporterReason(exporter);
    }
    // Back to the viewport order before: the one active before ends up in front.
    for (int i = 3; i >= 0; --i)
        if (order[i] > 0)
            m_session->display.style.ActivateViewport(order[i]);
    if (error.IsEmpty())
        return 0;
    if (errorText)
        *errorText = error;
    return 1;
}

bool FileCommands::PlotView(PZRGBImage& target, int width, int height, int mode, int gap, PZString* errorText)
{
    PZString error("Couldn't render view.");
    auto fail = [&](const PZString& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return fail(error);
    PZYarroDisplayState& state = manager->GetDisplayState();
    const PZYarroViewAttributes* active = state.GetActiveRecord();
    const bool blackBackground = active && active->labels.backgroundTop.red == 0 &&
                                 active->labels.backgroundTop.green == 0 && active->labels.backgroundTop.blue == 0;
    const PZColorByte separator = (mode == 1 || mode == 2 || !blackBackground) ? kBlack : kWhite;

    const PZIntPair total = VisibleViewsImageSize(state.layout, 0);
    if (total.first <= 0 || total.second <= 0)
        return fail(PZString::FromFormat("Illegal viewport size: (%d, %d)", total.first, total.second));
    const bool sized = width > 0 || height > 0;
    if (sized)
    {
        if (width <= 0)
            width = total.first;
        if (height <= 0)
            height = total.second;
    }

    // One pane drawn into an image: at its own size, or at its share of the size asked for.
    auto draw = [&](int pane, PZRGBImage& image, int paneWidth, int paneHeight) {
        PZView* view = PaneView(pane);
        if (!view)
            return false;
        PZString text;
        if (RenderViewToImage(view, image, sized ? paneWidth : 0, sized ? paneHeight : 0, mode, &text) != 0)
        {
            if (!text.IsEmpty())
                error = text;
            return false;
        }
        return true;
    };
    // The first column and row take their rounded share; the second ones the rest, so the
    // joined image is exactly the size asked for.
    const PZIntPair first = ViewSize(PaneView(0));
    switch (state.layout)
    {
        case 0:
        {
            PZView* view = GetActiveView();
            if (!view)
            {
                ReportCommandFailure(PZString("No active view to plot."));
                return false;
            }
            PZString text;
            if (RenderViewToImage(view, target, sized ? width : 0, sized ? height : 0, mode, &text) != 0)
                return fail(text.IsEmpty() ? error : text);
            return true;
        }
        case 1:
        {
            const int sy = height - gap;
            const int top = Round(double(first.second) / total.second * sy);
            PZRGBImage lower;
            if (!draw(0, target, width, top) || !draw(3, lower, width, sy - top) ||
                !target.Append(lower, false, gap, separator))
                return fail(error);
            return true;
        }
        case 2:
        {
            const int sx = width - gap;
            const int left = Round(double(first.first) / total.first * sx);
            PZRGBImage right;
            if (!draw(0, target, left, height) || !draw(3, right, sx - left, height) ||
                !target.Append(right, true, gap, separator))
                return fail(error);
            return true;
        }
        case 3:
        {
            const int sx = width - gap, sy = height - gap;
            const int left = Round(double(first.first) / total.first * sx);
            const int top = Round(double(first.second) / total.second * sy);
            PZRGBImage topRight, bottomLeft, bottomRight;
            if (!draw(0, target, left, top) || !draw(1, topRight, sx - left, top) ||
                !target.Append(topRight, true, gap, separator) || !draw(2, bottomLeft, left, sy - top) ||
                !draw(3, bottomRight, sx - left, sy - top) || !bottomLeft.Append(bottomRight, true, gap, separator) ||
                !target.Append(bottomLeft, false, gap, separator))
                return fail(error);
            return true;
        }
        default: return true;
    }
}

int FileCommands::Plot(const PZString& type, const PZString& file, int width, int height, int mode,
                       const PZString& header, int headerAlignment, const PZString& footer, int footerAlignment)
{
    CurrentCommandScope scope(m_session, CMD_PLOT);
    StatusTextScope status("Saving image...");
    WaitCursorScope wait;
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return ReportInternalError();
    PZView* view = GetActiveView();
    if (!view)
        return ReportCommandFailure(PZString("No active view to plot."));
    const PZYarroViewAttributes* record = manager->GetDisplayState().GetRecord(view->GetViewID());
    if (!record)
        return ReportInternalError();
    const int index = FindImageType(type);
    if (index < 0)
        return ReportCommandFailure(UnknownTypeText());
    ImageTypeTable::SetLastUsed(index);
    const ImageTypeRow& row = *ImageTypeTable::GetRow(index);
    if (file.IsBlank())
        return ReportCommandFailure(PZString("Missing filename."));
    const bool sized = ImageSize(view, width, height);
    const PZString name = WithExtension(file, row);
    // Nothing was written: a failure, as for "plotall" and "print", so no caller counts it as a saved picture.
    if (mode == 3)
        return ReportCommandFailure(PZString("Export cancelled."));

    bool written = false;
    PZString reason;
    {
        DrawingModeScope modeScope(m_session, record, mode);
        PZImageExporter exporter;
        PrepareExporter(exporter, view, ActiveViewAttributes(), sized, width, height);
        exporter.SetTopText(header, headerAlignment);
        exporter.SetBottomText(footer, footerAlignment);
        FontScaleScope fonts(view, ActiveViewAttributes(), sized, width, height);
        written = exporter.GetView() == view && exporter.ExportToFile(row.writerType, name, true, nullptr);
        if (!written)
            reason = ExporterReason(exporter);
    }
    if (!written)
    {
        // A refused write names its own reason; otherwise the exporter's, when it noted one.
        const std::string noted = hesko::fileio::WriteFailureEnding();
        return ReportCommandFailure(PZString("Error writing image to file: ") + name +
                                    (noted.empty() ? reason : PZString(noted.c_str())));
    }

    PZString line = type + " \"" + name + "\"";
    if (sized)
        line += PZString::FromFormat(" %d %d ", width, height) + ModeWord(mode) + " \"" + JournalText(header) +
                PZString::FromFormat("\" %d \"", headerAlignment) + JournalText(footer) +
                PZString::FromFormat("\" %d", footerAlignment);
    LogCommand(line);
    if (!sized)
        view->GetViewportSize(&width, &height);
    return ReportCommandInfo(PZString::FromFormat("View saved (%dx%d) to image file ", width, height) + name);
}

int FileCommands::PlotAll(const PZString& type, const PZString& file, int width, int height, int mode)
{
    CurrentCommandScope scope(m_session, CMD_PLOTALL);
    StatusTextScope status("Saving image...");
    WaitCursorScope wait;
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return ReportInternalError();
    const int index = FindImageType(type);
    if (index < 0)
        return ReportCommandFailure(UnknownTypeText());
    ImageTypeTable::SetLastUsed(index);
    const ImageTypeRow& row = *ImageTypeTable::GetRow(index);
    if (file.IsBlank())
        return ReportCommandFailure(PZString("Missing filename."));
    const PZIntPair total = VisibleViewsImageSize(manager->GetDisplayState().layout, 0);
    if (total.first <= 0 || total.second <= 0)
        return ReportCommandFailure("Illegal viewport size: (%d, %d)", total.first, total.second);
    const bool sized = width > 0 || height > 0;
    if (sized)
    {
        if (width <= 0)
            width = total.first;
        if (height <= 0)
            height = total.second;
    }
    PZRGBImage image;
    PZString error;
    if (!PlotView(image, sized ? width : 0, sized ? height : 0, mode, 1, &error))
        return error.IsEmpty() ? 1 : ReportCommandFailure(error);
    const PZString name = WithExtension(file, row);
    if (!image.Save(row.writerType, name))
        return ReportCommandFailure(PZString("Error saving image to file '") + name + "'" +
                                    hesko::fileio::WriteFailureEnding().c_str());

    PZString line = type + " \"" + name + "\"";
    if (sized)
        line += PZString::FromFormat(" %d %d ", width, height) + ModeWord(mode);
    LogCommand(line);
    if (!sized)
    {
        width = total.first;
        height = total.second;
    }
    return ReportCommandInfo(PZString::FromFormat("View(s) saved (%dx%d) to image file ", width, height) + name);
}

int FileCommands::Print(int mode)
{
    CurrentCommandScope scope(m_session, CMD_PRINT);
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return ReportInternalError();
    PZView* view = GetActiveView();
    if (!view)
        return ReportCommandFailure(PZString("No active view to plot."));
    const PZYarroViewAttributes* record = manager->GetDisplayState().GetRecord(view->GetViewID());
    if (!record)
        return ReportInternalError();
    if (mode == 3)
        return ReportCommandFailure(PZString("Export cancelled."));
    bool printed = false;
    {
        DrawingModeScope modeScope(m_session, record, mode);
        // The active viewport, whose settings the mode changed.
        printed = PrintActiveViewport();
    }
    if (!printed)
        return ReportCommandFailure(PZString("Error printing current view."));
    LogCommand(ModeWord(mode));
    return ReportCommandInfo(PZString("Current view printed."));
}

// --- dispatcher branches ---

namespace
{

// A whole decimal integer in the int range.
bool Numeric(const PZString& text, int& value)
{
    const char* begin = ~text;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(begin, &end, 10);
    if (end == begin || *end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    value = int(number);
    return true;
}

int ModeOf(const PZString& word)
{
    if (word == "white")
        return 1;
    if (word == "bw")
        return 2;
    return 0;
}

// Every parameter takes one position; texts may be double-quoted. A size or alignment that is
// not a number still takes its position.
bool PlotBranch(CommandLineReader& reader, CommandCall& call)
{
    const bool all = reader.Entry()->id == CMD_PLOTALL;
    PZYarroParamParser& parser = reader.Parser();
    parser.RequoteParameters();
    PZString type, file, text;
    parser.GetFirstParam(type, true);  // a missing one is reported here; the method says so too
    parser.GetNextParam(file, true);
    // A word that is no number leaves the default; a number beyond the int range is refused
    // (read as the default it would save a picture of another size than asked for).
    bool refused = false;
    auto number = [&](int missing) {
        PZString word;
        int value = missing;
        const int position = parser.GetParamCount() + 1;
        if (!parser.GetNextParam(word, false) || !Numeric(word.ToTrimmed(), value))
        {
            if (refused || !word.ToTrimmed().IsNumeric())
                return missing;
            refused = !reader.WordAsInt(word, position, value);
            return refused ? missing : value;
        }
        return value;
    };
    auto nextText = [&]() {
        PZString word;
        return parser.GetNextParam(word, false) ? word : PZString("");
    };
    const int width = number(-1);
    const int height = number(-1);
    const int mode = ModeOf(nextText());
    if (refused)
        return false;
    call.method = all ? "FileCommands::PlotAll" : "FileCommands::Plot";
    call.Arg(type);
    call.Arg(file);
    call.Arg(width);
    call.Arg(height);
    call.Arg(mode);
    if (all)
    {
        call.run = [=](CommandSession& session) { return session.file.PlotAll(type, file, width, height, mode); };
        return true;
    }
    // The header and footer are free texts in the journal's form.
    const PZString header = FromJournalText(nextText());
    const int headerAlignment = number(0);
    const PZString footer = FromJournalText(nextText());
    const int footerAlignment = number(0);
    if (refused)
        return false;
    call.Arg(header);
    call.Arg(headerAlignment);
    call.Arg(footer);
    call.Arg(footerAlignment);
    call.run = [=](CommandSession& session) {
        return session.file.Plot(type, file, width, height, mode, header, headerAlignment, footer, footerAlignment);
    };
    return true;
}

bool PrintBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString word;
    reader.ReadWord(word, false);
    const int mode = ModeOf(word);
    call.method = "FileCommands::Print";
    call.Arg(mode);
    call.run = [mode](CommandSession& session) { return session.file.Print(mode); };
    return true;
}

}  // namespace

void RegisterImageOutputBranches()
{
    InstallCommandBranch(CMD_PLOT, PlotBranch);
    InstallCommandBranch(CMD_PLOTALL, PlotBranch);
    InstallCommandBranch(CMD_PRINT, PrintBranch);
}
