// Stand-ins for the part highlight lists until they are merged.
#include "display/PZOPart.h"

int PZPart::AddHighlightItems(int, const PZIntArray&, const PZIntArray&) { return 0; }
bool PZPart::RemoveHighlightItems(int, const PZIntArray&, const PZIntArray&) { return false; }
int PZPart::AddHighlight3DCoordinates(const PZVectorArray&) { return 0; }
bool PZPart::RemoveHighlight3DCoordinates(const PZVectorArray&) { return false; }
void PZPart::ClearHighlights() {}
