// What the report commands capture of a viewport: the view rendered off-screen into an image of
// a chosen size, and the view's case exported as a PZFx archive held in memory. Both can replace
// the navigation cube, colour legend and information box switches and the background, mesh and
// text colours for the capture only; the view on screen gets every setting back, also when the
// capture fails.
// RenderViewToImage is the plain off-screen render at the size asked for; the image output
// commands' FileCommands::RenderViewToImage adds their drawing modes, font scaling and the
// viewport order around their own exporter.
// Cost: one off-screen render (an EGL p-buffer of the image size) or one PZFx case in memory.
#pragma once

#include "API/core/PZOColor.h"

class PZFxExport;
class PZRGBImage;
class PZView;
class PZZipMemFile;

// The view drawn off-screen into the image at width x height; false without an image or view, or
// when rendering fails.
bool RenderViewToImage(PZView* view, int width, int height, PZRGBImage* image);

// The capture's replacements for the view's own display settings.
struct ReportCaptureOverrides
{
    bool navigationCube = false;
    bool colorLegend = false;
    bool infoBox = false;
    PZColorByte background;
    PZColorByte mesh;
    PZColorByte text;
};

bool RenderViewToImageWithOverrides(PZView* view, int width, int height, const ReportCaptureOverrides& overrides,
                                    PZRGBImage* image);
// The view's current case written with the exporter into a new PZFx archive in the memory file.
bool ExportViewModelWithOverrides(PZView* view, PZFxExport* exporter, const ReportCaptureOverrides& overrides,
                                  PZZipMemFile* archive);
bool ExportViewCase(PZView* view, PZFxExport* exporter, PZZipMemFile* archive);
