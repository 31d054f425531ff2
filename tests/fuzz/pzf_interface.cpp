// PZF files of any bytes through the PZF data interface: opening, the metadata, and every state's
// geometry and results end in success or an error recorded on the interface, never a crash, a
// hang or a huge allocation.
#include "tests/fuzz/fuzz_input.h"

#include "tests/support/pzf_interface_pass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PZSetErrorReporting(false);   // errors are expected; writing each out would slow the run
    // A few bytes can name a step number in the millions: keep the derived state table small.
    PZDataPZFInterface::SetMaxDerivedStates(10000);
    const std::string path = WriteInputFile("input.pzf", data, size);
    FUZZ_CHECK(PZFInterfacePass(nullptr, path));
    return 0;
}
