// The view layer's answers to what frame sets, frames and annotations ask of views and view
// managers (display/PZOViewServices.h). Every view and view manager installs them when it is
// made, so nothing drawn with a view ever meets the built-in answers.
#pragma once

// Installs the view layer's services once; later calls do nothing.
void PZInstallViewLayerServices();
