// Yarro, the results postprocessor: the application's start-up, its message loop (unless the
// start-up ends the run, as a batch run does) and its shut-down. A session that a signal asks to
// end (SIGTERM, SIGHUP, SIGINT) ends the ordinary way, sets stored and journal closed, and then by
// the signal, so its status is the signal's.
#include "postprocessor/app/App.h"

#include "platform/gl/EglDevice.h"
#include "platform/process/EndingSignals.h"
#include "platform/process/WriteSignals.h"

int main(int argc, char** argv)
{
    hesko::process::IgnoreWriteSignals();
    hesko::process::CatchEndingSignals();
    int status = 0;
    {
        App app;
        if (app.InitInstance(argc, argv))
            app.Run();
        status = app.ExitInstance();
    }
    // The library's contexts and surfaces are gone with it: the GL driver's displays end here,
    // and their threads with them, rather than running on through the libraries' teardown at
    // the exit (as the viewer does).
    PZGLReleaseDevices();
    hesko::process::EndByEndingSignal();
    return status;
}
