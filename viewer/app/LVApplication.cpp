#include "app/LVApplication.h"

LVApplication::LVApplication(int& argc, char** argv) : PZQApplication(argc, argv)
{
}

LVApplication::~LVApplication() = default;

LVApplication* LVApplication::instance()
{
    return qobject_cast<LVApplication*>(QCoreApplication::instance());
}

LVView* LVApplication::activeView() const
{
    // The active view lives in the main window's view widgets; none exist yet.
    return nullptr;
}
