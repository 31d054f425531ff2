// Puts the makers of the display tool windows (display settings and information, labelling,
// part attributes, view sections, deformation scaling, viewbox) into the main frame's table.
#pragma once

void RegisterDisplayToolWindows();
