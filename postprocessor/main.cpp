// Yarro, the results postprocessor: the application's start-up, its message loop (unless the
// start-up ends the run, as a batch run does) and its shut-down.
#include "postprocessor/app/App.h"

#include "platform/process/WriteSignals.h"

int main(int argc, char** argv)
{
    hesko::process::IgnoreWriteSignals();
    App app;
    if (app.InitInstance(argc, argv))
        app.Run();
    return app.ExitInstance();
}
