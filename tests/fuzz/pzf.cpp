// PZF files of any bytes, parsed both fast and strictly: framing the blocks and reading each
// block's values ends in success or a recorded error, never a crash or a huge allocation.
#include "tests/fuzz/fuzz_input.h"

#include "API/pzf/PZOPZFBlock.h"
#include "API/pzf/PZOPZFParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PZSetErrorReporting(false);   // errors are expected; writing each out would slow the run
    const std::string path = WriteInputFile("input.pzf", data, size);
    for (bool strict : {false, true})
    {
        PZFParser parser(nullptr, path.c_str());
        parser.SetFastParse(!strict);
        if (!parser.ParseFile(nullptr))
            FUZZ_CHECK(parser.HasError());
        for (int n = 0; PZFBlock* block = parser.GetBlockAt(n); ++n)
        {
            if (!block->ReadBlock())
                FUZZ_CHECK(block->HasError());
            FUZZ_CHECK(block->GetNumItems() >= -1);   // -1: an unknown block of an ASCII file
            block->FreeBlock();
        }
    }
    return 0;
}
