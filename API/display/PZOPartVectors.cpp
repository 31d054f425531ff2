#include "display/PZOPart.h"
void PZPart::DrawVectors(PZDrawContext*, const PZColorLegend*) {}
void PZPart::DrawNormals(PZDrawContext*) {}
