// The view layer's answers to what frame sets, frames and annotations ask of views and view
// managers (display/PZOViewServices.h), and to what the view settings and their overlays ask
// of the layers above render (render/PZOViewSettingsServices.h). Every view and view manager
// installs them when it is made, so nothing drawn with a view ever meets the built-in answers.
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
