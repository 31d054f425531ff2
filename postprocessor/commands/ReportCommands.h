// The commands whose first word is rep: each captures one situation of the active viewport (an
// image, the model as an in-memory PZFx archive, the graph as an image, the result listing as a
// table) and hands it with its title, its description made safe for HTML and a table of named
// facts (the macro table) to the report builder through the main window's report-builder link.
// A command writes its journal line once the situation was sent, as every command does: a
// failed capture (no report builder to take it) is no line a replay could run. The line puts a
// comma after the quoted title and description, the written form the command reads, so a
// replay keeps every option.
#pragma once

#include "postprocessor/commands/CommandGroup.h"
#include "postprocessor/commands/ReportCaptures.h"
#include "API/core/PZOColor.h"
#include "API/core/PZOString.h"

class PZRGBImage;
class PZReporterClientInterfaceBase;
class PZReporterMacroTable;
class PZReporterTable;
class PZStringArray;

class ReportCommands : public CommandGroup
{
public:
    int RepAddImage(const PZString& title, const PZString& description, int width, int height,
                    const ReportCaptureOverrides& overrides);
    int RepAdd3D(const PZString& title, const PZString& description, const ReportCaptureOverrides& overrides);
    int RepAddGraph(const PZString& title, const PZString& description, int width, int height,
                    const PZColorByte& background);
    int RepAddTable(const PZString& title, const PZString& description);
};

// The main window's report-builder link; null without one.
PZReporterClientInterfaceBase* GetReporterLink();
// Connects the link and sends the image situation (title, title again, escaped description,
// the macro table of the manager); true when sent and acknowledged.
bool SendImageToReporter(const PZYarroDatabaseManager* manager, const PZString& title, const PZString& description,
                         const PZRGBImage& image);
// The named facts of the active viewport, from the manager and its display state; false, adding
// nothing, when a source is missing.
bool FillReportMacroTable(const PZYarroDatabaseManager* manager, PZReporterMacroTable& macros);
// The result listing of the manager's active viewport, with the listing window's stored choices,
// as FillReportTableFromListingText makes it into rows; false without a main window or a listing.
bool FillReportTableFromListing(PZYarroDatabaseManager* manager, PZReporterTable& table);
// A listing text as rows of words under its column titles ("Value %d" for missing titles),
// short rows padded with one-blank cells.
bool FillReportTableFromListingText(const PZString& text, const PZStringArray& titles, PZReporterTable& table);
// "&", "<", ">", the double quote and the line feed as "&amp;", "&lt;", "&gt;", "&quot;", "<br>".
PZString EscapeHtml(const PZString& text);

// Installs the dispatcher branches of the four report commands.
void RegisterReportCommandBranches();
