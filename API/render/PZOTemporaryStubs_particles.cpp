// Stand-ins for calls into areas built elsewhere, so this branch builds on its own.
#include "render/PZOView.h"

PZAnimationControl* PZView::GetAnimationControl() const { return nullptr; }
