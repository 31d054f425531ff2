// The viewer's view: a library view shown in one of the main window's view widgets.
#pragma once

#include "view/PZOView.h"

class LVView : public PZView
{
public:
    using PZView::PZView;
};
