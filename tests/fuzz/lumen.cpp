// Lumen PZF files of any bytes through the viewer's parser, fast and strict: framing the blocks,
// reading each, and parsing and reading every Lumen block through its own class ends in success
// or a recorded error, never a crash, a hang or a huge allocation. Then the viewer's interface
// opens the file and converts its Lumen blocks into property groups and displacement infos.
#include "tests/fuzz/fuzz_input.h"

#include "viewer/lumen/PZFLuBlocks.h"
#include "viewer/lumen/PZFLuParserPZF.h"

#include "API/pzf/PZOPZFSimpleBlocks.h"

#include "tests/support/lumen_interface_pass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PZSetErrorReporting(false);   // errors are expected; writing each out would slow the run
    const std::string path = WriteInputFile("input.pzf", data, size);
    for (bool strict : {false, true})
    {
        PZFLuParserPZF parser(nullptr, path.c_str());
        parser.SetFastParse(!strict);
        if (!parser.ParseFile(nullptr))
            FUZZ_CHECK(parser.HasError());
        for (int n = 0; PZFBlock* block = parser.GetBlockAt(n); ++n)
        {
            if (!block->ReadBlock())
                FUZZ_CHECK(block->HasError());
            block->FreeBlock();
            auto* framed = dynamic_cast<PZFUnknownBlock*>(block);
            std::unique_ptr<PZFLumenBlock> lumen = framed ? PZFOpenLumenBlock(&parser, *framed) : nullptr;
            if (!lumen)
                continue;
            if (!lumen->IsParsed())
            {
                FUZZ_CHECK(lumen->HasError());
                continue;
            }
            FUZZ_CHECK(lumen->GetNumItems() >= 0);
            if (!lumen->ReadBlock())
                FUZZ_CHECK(lumen->HasError() && !lumen->IsRead());
            lumen->FreeBlock();
            // A freed block reads again as the first time.
            lumen->ReadBlock();
        }
    }
    // A few bytes can ask for millions of trace start points: keep the groups few.
    PZAUInterfacePZFTrovik6::SetMaxTraceStartPoints(1000);
    PZDataPZFInterface::SetMaxDerivedStates(10000);
    FUZZ_CHECK(LumenInterfacePass(path));
    return 0;
}
