// PZFx archives of any bytes: every listed database parsed and every block read, with and without
// a password; each call ends true or with an error, never a crash, hang or huge allocation.
#include "tests/fuzz/fuzz_input.h"

#include "tests/support/pzfx_database_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PZSetErrorReporting(false);   // errors are expected; writing each out would slow the run
    for (const char* password : {static_cast<const char*>(nullptr), "pzfx"})
        FUZZ_CHECK(ProbePZFxDatabases(data, size, password).consistent);
    return 0;
}
