// Zip archives of any bytes, as memory archives opened read-only, with and without a password:
// every entry listed, looked up and read raw, as XML and as an image; each call ends true or with
// an error, never a crash, hang or huge allocation.
#include "tests/fuzz/fuzz_input.h"

#include "tests/support/zip_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PZSetErrorReporting(false);   // errors are expected; writing each out would slow the run
    for (const char* password : {static_cast<const char*>(nullptr), "pzfx"})
    {
        const ZipProbeResult result = ProbeZipBytes(data, size, password);
        FUZZ_CHECK(result.consistent);
    }
    return 0;
}
