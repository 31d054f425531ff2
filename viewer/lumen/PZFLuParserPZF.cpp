#include "viewer/lumen/PZFLuParserPZF.h"

#include "API/core/PZOError.h"
#include "API/files/PZOFile.h"

#include <cstdio>

namespace
{
bool IsLumenMagic(const int32_t words[5])
{
    for (int i = 0; i < 5; ++i)
        if (words[i] != PZF_LUMEN_MAGIC[i])
            return false;
    return true;
}
}  // namespace

PZFLuParserPZF::PZFLuParserPZF(PZTrovikAPIInstance* instance, const PZString& fileName) : PZFParser(instance, fileName)
{
    SetClassName("PZFLuParserPZF");
}

bool PZFLuParserPZF::IsPZFFile(const PZString& fileName, bool* lumenFile)
{
    if (PZFParser::IsPZFFile(fileName, lumenFile))
        return true;
    FILE* stream = PZOpenStream(fileName, PZ_FILE_READ);
    if (!stream)
        return false;
    if (lumenFile)
        *lumenFile = false;
    bool result = false;
    int32_t words[6];
    if (IsBinaryFile(stream) && std::fread(words, 4, 6, stream) == 6)
    {
        if (words[0] != PZF_LUMEN_MAGIC[0])
            PZSwapBytes(words, 4, 6);
        // The sixth word, the reserved one, only has to be there.
        result = IsLumenMagic(words);
    }
    std::fclose(stream);
    if (lumenFile)
        *lumenFile = result;
    return result;
}

bool PZFLuParserPZF::IsEndOfBlockMarker(int value)
{
    return value == PZF_END_OF_BLOCK || value == PZF_LUMEN_END_OF_BLOCK;
}

bool PZFLuParserPZF::WriteFileHeader()
{
    if (!m_binary)
        return SetError(PZ_LOCATION, PZ_ERROR_PZF_EXPORT, "Only binary PZF Lumen files supported");
    for (int32_t word : PZF_LUMEN_MAGIC)
        Write(int(word));
    Write(int(PZF_LUMEN_RESERVED_WORD));
    if (m_compressed)
    {
        Write(2);
        WriteHeaderExtension();
    }
    else
        Write(1);
    return !HasError();
}

bool PZFLuParserPZF::WriteEndOfBlockMarker() { return Write(int(PZF_LUMEN_END_OF_BLOCK)); }

bool PZFLuParserPZF::CheckFileHeader()
{
    m_lumen = false;
    if (PZFParser::CheckFileHeader())
        return true;
    // Not a plain PZF header: the base's complaint does not apply to a Lumen file.
    ClearError();
    if (!m_input)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, " ");
    m_binary = IsBinaryFile(m_input);
    if (!m_binary)
        return SetError(PZ_LOCATION, PZ_ERROR_PZF_HEADER, " ");
    m_byteSwap = PZNeedsByteSwap(m_input, PZF_LUMEN_MAGIC[0], PZF_LUMEN_MAGIC[0]);
    m_compressed = false;
    int32_t words[6];
    for (int32_t& word : words)
        word = ReadOneInt(nullptr);
    if (HasError() || !IsLumenMagic(words))
    {
        ClearError();
        return SetError(PZ_LOCATION, PZ_ERROR_PZF_BAD_MAGIC, "This file is not a properly formatted PZF Lumen file");
    }
    m_lumen = true;
    const int32_t version = ReadOneInt(nullptr);
    if (HasError())
        return false;
    m_version = version;
    if (version >= 3)
        return SetError(PZ_LOCATION, PZ_ERROR_PZF_NEWER_VERSION, "Version %d", version);
    // The base's extension reader: the length, the compressed flag and the rest of the extension.
    return ReadHeaderExtension();
}

bool PZFLuParserPZF::SkipLumenExtension()
{
    if (m_version < 2)
        return true;
    const int32_t length = ReadOneInt(nullptr);
    if (HasError())
        return false;
    if (length < 4 || length > PZF_MAX_HEADER_SIZE)
        return SetError(PZ_LOCATION, PZ_ERROR_PZF_HEADER, "Illegal header extension length %d. %s", length,
                        ~GetPositionText());
    return SkipBytes(length);
}

bool PZFLuParserPZF::SkipFileHeader()
{
    if (!m_lumen)
        return PZFParser::SkipFileHeader();
    // The five magic words, the reserved word and the version.
    for (int i = 0; i < 7; ++i)
        ReadOneInt(nullptr);
    return !HasError() && SkipLumenExtension();
}

bool PZFLuParserPZF::SkipAppendedFileHeader(int word)
{
    if (!m_lumen)
        return PZFParser::SkipAppendedFileHeader(word);
    if (word != PZF_LUMEN_MAGIC[0])
        return false;
    for (int i = 0; i < 6; ++i)
        ReadOneInt(nullptr);
    return !HasError() && SkipLumenExtension();
}
