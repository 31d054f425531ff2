#include "API/pzf/PZOPZFTextureStringBlocks.h"

#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFSimpleBlocks.h"

#include <climits>
#include <utility>

namespace
{
constexpr int kTextureHeaderSize = 100;
constexpr int kTextureMinHeaderSize = 96;
constexpr int kStringHeaderSize = 8;

// The line without its line break.
PZString WithoutBreak(const PZString& line)
{
    int length = line.GetLength();
    while (length > 0 && ((~line)[length - 1] == '\n' || (~line)[length - 1] == '\r'))
        --length;
    return line.Left(length);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Texture

PZFTextureBlock::PZFTextureBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    SetClassName("PZFTextureBlock");
    m_type = PZF_TEXTURES;
}

PZFTextureBlock::~PZFTextureBlock() = default;

int PZFTextureBlock::GetNumItems()
{
    const int64_t pixels = (int64_t)m_width * m_height;
    return pixels >= 0 && pixels <= INT_MAX ? int(pixels) : 0;
}

void PZFTextureBlock::SetPixels(PZUbyteArray& pixels)
{
    m_pixels = std::move(pixels);
    pixels.Free();
}

PZString PZFTextureBlock::GetDumpText()
{
    return PZFBlock::GetDumpText() +
           PZString::FromFormat("\nName: %s\nSize: %d x %d\nCategory: %s (%d)", ~m_name, m_width, m_height,
                                m_category == 1 ? "Snapshot" : "Texture", m_category);
}

bool PZFTextureBlock::ParseBlock()
{
    ClearError();
    if (!m_parser || !SaveFilePosition())
        return false;
    m_read = false;
    if (m_parser->IsASCII())
        return Error("ASCII version of Textures Block is not implemented yet.");
    const int headerSize = m_parser->ReadOneInt(nullptr);
    const int dataSize = m_parser->ReadOneInt(nullptr);
    const PZString name = m_parser->ReadC80AsString(nullptr);
    const int width = m_parser->ReadOneInt(nullptr);
    const int height = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading the header");
    if (!CheckHeaderSize(headerSize, kTextureMinHeaderSize))
        return false;
    int category = 0;
    if (headerSize > kTextureMinHeaderSize)
        category = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError() ||
        (headerSize > kTextureHeaderSize && !m_parser->SkipBytes(headerSize - kTextureHeaderSize)))
        return FileError("Error skipping header");
    // The pixels fill the data section exactly.
    const int64_t valueBytes = PeekValueBytes(dataSize);
    if (width < 0 || height < 0 || valueBytes < 0 || (int64_t)width * height * 3 != valueBytes)
        return FileError(PZString::FromFormat("A texture of %d x %d pixels does not fill a data section of %d "
                                              "bytes. %s",
                                              width, height, dataSize, ~m_parser->GetPositionText()));
    if (!SkipDataAndCheckEnd(dataSize))
        return false;
    m_name = name.ToTrimmed();
    m_width = width;
    m_height = height;
    m_category = category;
    m_parsed = true;
    return true;
}

bool PZFTextureBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (!RestoreFilePosition())
        return false;
    if (!SkipHeader())
        return FileError("Error skipping header");
    const int64_t bytes = (int64_t)m_width * m_height * 3;
    if (!m_parser->StartReadDataBlock(m_dataSectionSize, bytes))
        return FileError("Error reading texture values");
    if (bytes > INT_MAX || !m_pixels.Alloc(int(bytes), -1, true))
    {
        m_parser->FinishReadDataBlock();
        return Error("Error allocating memory texture");
    }
    const bool ok = bytes == 0 || m_parser->ReadBytes(m_pixels.GetData(), int(bytes));
    m_parser->FinishReadDataBlock();
    if (!ok)
    {
        m_pixels.Free();
        return FileError("Error reading texture values");
    }
    m_read = true;
    return true;
}

bool PZFTextureBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (m_parser->IsASCII())
        return Error("Cannot write ascii texture values");
    // Checked before anything is written, so a refused block leaves no partial frame behind.
    const int64_t bytes = (int64_t)m_width * m_height * 3;
    if (m_pixels.IsEmpty() || m_width < 0 || m_height < 0 || bytes != m_pixels.GetCount())
        return Error("No texture data available");
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    if (!m_parser->StartWriteDataBlock(int(bytes)))
        return SetAllocationError(PZ_LOCATION);
    m_parser->Write(m_pixels.GetData(), int(bytes));
    return WriteBinaryFrame([&](int dataSize) {
        const int32_t start[2] = {kTextureHeaderSize, dataSize};
        m_parser->Write(start, sizeof(start));
        m_parser->WriteC80(m_name.Left(79));
        const int32_t rest[3] = {m_width, m_height, m_category};
        m_parser->Write(rest, sizeof(rest));
    });
}

void PZFTextureBlock::FreeBlock()
{
    m_pixels.Free();
    m_read = false;
}

// ---------------------------------------------------------------------------------------------
// User block

// No class name of its own: the block keeps its base's.
PZFUserBlock::PZFUserBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    m_type = PZF_USER;
}

PZFUserBlock::~PZFUserBlock() = default;

bool PZFUserBlock::PassOver()
{
    if (m_parser->IsASCII())
        return ReadBlockLines([](const PZString&) { return true; });
    return PZFSkipBinaryBlock(*this, nullptr);
}

bool PZFUserBlock::ParseBlock()
{
    ClearError();
    return ParseFramed([this](bool) {
        m_read = false;
        return PassOver();
    });
}

bool PZFUserBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (!RestoreFilePosition())
        return false;
    if (!PassOver())
        return false;
    m_read = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Internal string

// No class name of its own: the block keeps its base's.
PZFInternalStringBlock::PZFInternalStringBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    m_type = PZF_INTERNALSTRING;
}

PZFInternalStringBlock::~PZFInternalStringBlock() = default;

PZString PZFInternalStringBlock::GetDumpText()
{
    return PZFBlock::GetDumpText() + "\n" + m_text;
}

bool PZFInternalStringBlock::ParseBlock()
{
    ClearError();
    if (!m_parser || !SaveFilePosition())
        return false;
    m_read = false;
    bool ok = true;
    if (m_parser->IsASCII())
        ok = ReadBlockLines([](const PZString&) { return true; });
    else
    {
        const int headerSize = m_parser->ReadOneInt(nullptr);
        const int dataSize = m_parser->ReadOneInt(nullptr);
        if (m_parser->HasError())
            return FileError("Error reading the header");
        if (!CheckHeaderSize(headerSize, kStringHeaderSize))
            return false;
        if (!m_parser->SkipBytes(headerSize - kStringHeaderSize))
            return FileError("Error skipping header");
        ok = SkipDataAndCheckEnd(dataSize);
    }
    if (!ok)
        return false;
    m_parsed = true;
    return true;
}

bool PZFInternalStringBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (!RestoreFilePosition())
        return false;
    if (!SkipHeader())
        return FileError("Error skipping header");
    if (m_parser->IsASCII())
    {
        // The lines keep their line feeds between them, as the binary form holds them: a
        // directive may run over several lines.
        PZString text;
        bool first = true;
        if (!ReadBlockLines([&](const PZString& line) {
                if (!first)
                    text += "\n";
                first = false;
                text += WithoutBreak(line);
                return true;
            }))
            return false;
        m_text = text;
    }
    else
    {
        if (!m_parser->StartReadDataBlock(m_dataSectionSize))
            return FileError("Error reading data block from file");
        // The buffer holds the decompressed section, so its size bounds the text.
        const int n = m_parser->GetDataBlockSize();
        PZUbyteArray bytes;
        if (!bytes.Alloc(n + 1, -1, true))
        {
            m_parser->FinishReadDataBlock();
            return SetAllocationError(PZ_LOCATION);
        }
        const bool ok = n == 0 || m_parser->ReadBytes(bytes.GetData(), n);
        m_parser->FinishReadDataBlock();
        if (!ok)
            return FileError("Error reading data block from file");
        bytes[n] = 0;
        m_text = PZString(reinterpret_cast<const char*>(bytes.GetData()));
    }
    m_read = true;
    return true;
}

bool PZFInternalStringBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    if (m_parser->IsASCII())
        m_parser->WriteLine(m_text);
    else
    {
        if (!m_parser->StartWriteDataBlock(m_text.GetLength()))
            return SetAllocationError(PZ_LOCATION);
        m_parser->Write(~m_text, m_text.GetLength());
        int dataSize = 0;
        if (!m_parser->FinishWriteDataBlock(&dataSize))
            return FileError("Error writing data block to file");
        const int32_t header[2] = {kStringHeaderSize, dataSize};
        m_parser->Write(header, sizeof(header));
        if (!m_parser->WriteDataBlock())
            return FileError("Error writing data block to file");
    }
    return WriteBlockEnd() || Error("Error writing data block to file");
}
