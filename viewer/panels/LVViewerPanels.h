// Plugs the viewer's panels and dialogs into the main window (which sits in the layer below and
// knows them only through its hooks). Called once by the program before the window is set up.
#pragma once

void installViewerPanels();
