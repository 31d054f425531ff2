#include "display/PZOPart.h"
void PZPart::DrawPartHighlight(PZDrawContext*, const PZViewSettings*) {}
void PZPart::DrawHighlights(PZDrawContext*, const PZViewSettings*) {}
