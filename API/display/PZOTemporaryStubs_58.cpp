// Stand-ins for calls into areas built in parallel; removed when those areas are merged.
#include "display/PZOPart.h"

void PZPart::DrawPlainPolygons(PZDrawContext*) {}
