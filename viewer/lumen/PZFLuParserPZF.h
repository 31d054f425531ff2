// The Lumen variant of binary PZF files: the same blocks as a binary PZF file behind a longer
// header with other magic words, and another end-of-block marker. PZFLuParserPZF reads Lumen
// files and plain PZF files alike (the Lumen flag tells which the last header was) and writes
// Lumen files. There is no ASCII form of a Lumen file. The Lumen-only blocks (*PARTATTRIBUTES,
// *SETTINGS, *ITEMS) are framed like unknown blocks while parsing and read by their own classes
// (PZFLuBlocks.h). Plain C++: no toolkit. Cost: a few words more per header than the base.
#pragma once

#include "API/pzf/PZOPZFParser.h"

#include <cstdint>

// The header's five magic words; the first is also the byte-order mark.
constexpr int32_t PZF_LUMEN_MAGIC[5] = {231272, -160871, -251271, -7897451, 8871211};
constexpr int32_t PZF_LUMEN_END_OF_BLOCK = -47474747;
// The reserved header word as this writer fills it.
constexpr int32_t PZF_LUMEN_RESERVED_WORD = 0;

class PZFLuParserPZF : public PZFParser
{
public:
    PZFLuParserPZF(PZTrovikAPIInstance* instance, const PZString& fileName);

    // A plain PZF file (lumenFile false) or a Lumen file (lumenFile true); records no error.
    bool IsPZFFile(const PZString& fileName, bool* lumenFile) override;
    // True after the last header check recognised a Lumen header.
    bool IsLumenFile() override { return m_lumen; }
    // The Lumen marker and the plain one.
    bool IsEndOfBlockMarker(int value) override;
    // A Lumen header; ASCII output is refused (1209) before anything is written.
    bool WriteFileHeader() override;
    bool WriteEndOfBlockMarker() override;
    // A plain PZF header through the base, else a Lumen header.
    bool CheckFileHeader() override;
    bool SkipAppendedFileHeader(int word) override;
    bool SkipFileHeader() override;

private:
    // The extension length and the bytes it announces, for headers of version 2 and more.
    bool SkipLumenExtension();

    bool m_lumen = false;
};
