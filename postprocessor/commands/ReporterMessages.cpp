#include "postprocessor/commands/ReporterMessages.h"

#include "postprocessor/commands/ReporterTables.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOUtils.h"
#include "API/pzfx/PZOZipArchive.h"
#include "API/image/PZOImage.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr int64_t kPayloadLimit = std::numeric_limits<int32_t>::max();

// PZStringToUTF16 hands out a buffer made with new[].
struct ArrayDeleter
{
    void operator()(char* p) const { delete[] p; }
};

// The text's UTF-16 units (little-endian bytes) and their count; count -1 when they could not
// be made.
std::unique_ptr<char, ArrayDeleter> Utf16Units(const PZString& text, int32_t& units)
{
    units = 0;
    if (text.IsEmpty())
        return nullptr;
    int byteCount = 0;
    std::unique_ptr<char, ArrayDeleter> bytes(PZStringToUTF16(text, byteCount));
    units = bytes && byteCount >= 0 ? byteCount / 2 : -1;
    return bytes;
}

}  // namespace

int32_t ReporterStringUnits(const PZString& text)
{
    int32_t units = 0;
    Utf16Units(text, units);
    return units;
}

ReporterMessage::ReporterMessage(int32_t command)
    : m_header{kReporterProtocolWord0, kReporterProtocolWord1, kReporterProtocolVersion, command, 0, 1, -1, 0}
{
}

void ReporterMessage::WriteBytes(const void* bytes, size_t count)
{
    if (!m_whole || count == 0)
        return;
    if (!bytes || int64_t(m_payload.size()) + int64_t(count) > kPayloadLimit)
    {
        m_whole = false;
        return;
    }
    try
    {
        const auto* begin = static_cast<const uint8_t*>(bytes);
        m_payload.insert(m_payload.end(), begin, begin + count);
    }
    catch (const std::bad_alloc&)
    {
        m_whole = false;
    }
}

void ReporterMessage::WriteInt(int32_t value)
{
    const auto bits = uint32_t(value);
    const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
    WriteBytes(bytes, 4);
}

void ReporterMessage::WriteString(const PZString& text)
{
    int32_t units = 0;
    const auto bytes = Utf16Units(text, units);
    if (units < 0)
    {
        m_whole = false;
        return;
    }
    WriteInt(units);
    WriteBytes(bytes.get(), size_t(units) * 2);
}

void ReporterMessage::WriteTexts(const PZString& first, const PZString& second, const PZString& third)
{
    WriteString(first);
    WriteString(second);
    WriteString(third);
}

void ReporterMessage::WriteMacroTable(const PZReporterMacroTable& macros)
{
    const int count = macros.GetCount();
    int64_t size = 4;
    for (int i = 0; i < count; ++i)
        size += 8 + 2 * int64_t(ReporterStringUnits(macros.GetNames()[i])) +
                2 * int64_t(ReporterStringUnits(macros.GetValues()[i]));
    if (size > kPayloadLimit)
    {
        m_whole = false;
        return;
    }
    WriteInt(int32_t(size));
    WriteInt(count);
    for (int i = 0; i < count; ++i)
    {
        WriteString(macros.GetNames()[i]);
        WriteString(macros.GetValues()[i]);
    }
}

void ReporterMessage::WriteTable(const PZReporterTable& table)
{
    const int rows = table.GetNumRows();
    const int columns = table.GetNumColumns();
    const PZString empty;
    auto cell = [&](int r, int c) -> const PZString& {
        const PZStringArray* row = table.GetRow(r);
        return row && c < row->GetCount() ? (*row)[c] : empty;
    };
    int64_t size = 8;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            size += 4 + 2 * int64_t(ReporterStringUnits(cell(r, c)));
    if (size > kPayloadLimit)
    {
        m_whole = false;
        return;
    }
    WriteInt(int32_t(size));
    WriteInt(rows);
    WriteInt(columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            WriteString(cell(r, c));
}

bool ReporterMessage::Finish()
{
    m_header[7] = int32_t(m_payload.size());
    return m_whole;
}

std::vector<uint8_t> ReporterMessage::GetWireBytes() const
{
    ReporterMessage wire(0);
    for (int32_t word : m_header)
        wire.WriteInt(word);
    wire.WriteBytes(m_payload.data(), m_payload.size());
    return wire.m_payload;
}

// --- the situations ---

ReporterMessage PZReporterClientInterfaceBase::BuildImageSituation(const PZRGBImage& image, const PZString& text1,
                                                                   const PZString& text2, const PZString& text3,
                                                                   const PZReporterMacroTable& macros)
{
    ReporterMessage message(kReporterImageSituation);
    message.WriteTexts(text1, text2, text3);
    message.WriteMacroTable(macros);
    const PZIntPair size = image.GetSize();
    const int64_t bytes = image.GetDataSize();
    message.WriteInt(size.first);
    message.WriteInt(size.second);
    if (bytes > kPayloadLimit || (bytes > 0 && !image.GetData()))
        message.MarkBroken();
    message.WriteInt(int32_t(bytes));
    message.WriteBytes(image.GetData(), size_t(bytes));
    message.Finish();
    return message;
}

ReporterMessage PZReporterClientInterfaceBase::Build3DModelSituation(const PZZipMemFile& archive, const PZString& text1,
                                                                     const PZString& text2, const PZString& text3,
                                                                     const PZReporterMacroTable& macros)
{
    ReporterMessage message(kReporter3DModelSituation);
    message.WriteTexts(text1, text2, text3);
    message.WriteMacroTable(macros);
    PZUbyteArray bytes;
    if (archive.GetLength() > kPayloadLimit || (archive.GetLength() > 0 && !archive.GetData(&bytes)))
        message.MarkBroken();
    message.WriteInt(bytes.GetCount());
    message.WriteBytes(bytes.GetData(), size_t(bytes.GetCount()));
    message.Finish();
    return message;
}

ReporterMessage PZReporterClientInterfaceBase::BuildTableSituation(const PZReporterTable& table, const PZString& text1,
                                                                   const PZString& text2, const PZString& text3,
                                                                   const PZReporterMacroTable& macros)
{
    ReporterMessage message(kReporterTableSituation);
    message.WriteTexts(text1, text2, text3);
    message.WriteMacroTable(macros);
    message.WriteTable(table);
    message.Finish();
    return message;
}

ReporterMessage PZReporterClientInterfaceBase::BuildTextCommand(const PZString& text)
{
    ReporterMessage message(kReporterTextCommand);
    message.WriteString(text);
    message.Finish();
    return message;
}

bool PZReporterClientInterfaceBase::SendMessage(ReporterMessage& message)
{
    // A message cut short would carry byte counts that no longer match what follows them.
    if (!message.Finish())
        return false;
    return Send(message.GetHeader(), message.GetPayload(), true);
}

bool PZReporterClientInterfaceBase::SendImageSituation(const PZRGBImage& image, const PZString& text1,
                                                       const PZString& text2, const PZString& text3,
                                                       const PZReporterMacroTable& macros)
{
    if (!Connect())
        return false;
    ReporterMessage message = BuildImageSituation(image, text1, text2, text3, macros);
    return SendMessage(message);
}

bool PZReporterClientInterfaceBase::Send3DModelSituation(const PZZipMemFile& archive, const PZString& text1,
                                                         const PZString& text2, const PZString& text3,
                                                         const PZReporterMacroTable& macros)
{
    if (!Connect())
        return false;
    ReporterMessage message = Build3DModelSituation(archive, text1, text2, text3, macros);
    return SendMessage(message);
}

bool PZReporterClientInterfaceBase::SendTableSituation(const PZReporterTable& table, const PZString& text1,
                                                       const PZString& text2, const PZString& text3,
                                                       const PZReporterMacroTable& macros)
{
    if (!Connect())
        return false;
    ReporterMessage message = BuildTableSituation(table, text1, text2, text3, macros);
    return SendMessage(message);
}

bool PZReporterClientInterfaceBase::SendTextCommand(const PZString& text)
{
    if (!Connect())
        return false;
    ReporterMessage message = BuildTextCommand(text);
    return SendMessage(message);
}
