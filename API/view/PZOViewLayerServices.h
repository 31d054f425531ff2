// The view layer's answers to what frame sets, frames and annotations ask of views and view
// managers, display managers and library instances (display/PZOViewServices.h), and to what
// the view settings and their overlays ask of the layers above render
// (render/PZOViewSettingsServices.h). Every library instance, display manager, view manager and
// view installs them when it is made, so nothing below ever meets the built-in answers once
// one of them exists.
#pragma once

class PZDrawContext;
class PZFrame;
class PZFrameSet;
class PZInfoBox;
class PZView;
struct PZInfoBoxSource;

// Installs the view layer's services once; later calls do nothing.
void PZInstallViewLayerServices();

// The texts of the information box (view/PZOInfoBoxSource.cpp).
void PZReadInfoBoxSource(const PZInfoBox& box, const PZView* view, PZFrameSet* frameSet, int frameIndex,
                         PZInfoBoxSource& source);
