// Do-nothing bodies for calls into areas built on other branches; removed when they merge.
#include "render/PZOSelection.h"

bool PZSelectionManager::HighlightAll() { return m_frameSet != nullptr; }

#include "display/PZOFrameSet.h"

void PZFrameSet::SetFullScalarRange(const PZIntPair&) {}
void PZFrameSet::UpdateFringesAndContours(const PZIntPair&, bool) {}
void PZFrameSet::UpdateAllContourLines() {}
bool PZFrameSet::UpdatePartLegend() { return true; }
