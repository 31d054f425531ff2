// Calls into the view's animation control, which is built alongside; until it joins, a view
// has no animation to step.
#include "render/PZOView.h"

// --- declared for animation control, built by 56 ---
bool PZView::StepAnimationIfDue() { return false; }
