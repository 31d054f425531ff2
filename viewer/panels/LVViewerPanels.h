// Plugs the viewer's panels and dialogs into the main window (which sits in the layer below and
// knows them only through its hooks). Called once by the program before the window is set up.
#pragma once

void installViewerPanels();

class LVApplication;

// The viewer's start of the library for an application: the viewer's view manager (which runs
// the animation commands and the multi-case animation) in the display manager, the library and
// its readers, then the panels. False when the library cannot start.
bool startViewer(LVApplication& application);
