// The messages the postprocessor sends to the report builder: a 32-byte header of eight
// little-endian 32-bit words (two protocol identifiers, version 2, the command number, 0, 1, -1
// and the payload length) followed by the payload: image, 3D-model and table situations and text
// commands. PZReporterClientInterfaceBase builds each message whole and hands it to the transport
// of its derived class (Connect, Send), which waits for the acknowledgement.
// Strings go out as a count of UTF-16 units followed by the little-endian units of the UTF-8
// text, so Latin-1 text keeps its character codes (é is 0x00E9).
// Cost: a message is built in memory in full before it is sent (an image's pixels or a whole
// PZFx archive are copied once).
#pragma once

#include "API/core/PZOError.h"
#include "API/core/PZOString.h"

#include <cstdint>
#include <vector>

class PZRGBImage;
class PZReporterMacroTable;
class PZReporterTable;
class PZZipMemFile;

constexpr int32_t kReporterProtocolWord0 = 0x14A28DAE;
constexpr int32_t kReporterProtocolWord1 = 0x2B54012D;
constexpr int32_t kReporterProtocolVersion = 2;
constexpr int32_t kReporterAcknowledge = 1234;   // header word 2 of the builder's reply
constexpr int kReporterHeaderWords = 8;
constexpr int kReporterHeaderBytes = 32;

constexpr int32_t kReporterImageSituation = 9001;
constexpr int32_t kReporter3DModelSituation = 9002;
constexpr int32_t kReporterTextCommand = 9003;
constexpr int32_t kReporterTableSituation = 9005;

// One message being built. A failed append (memory, or a payload beyond 2^31 - 1 bytes) marks
// the message broken; a broken message is never sent.
class ReporterMessage
{
public:
    explicit ReporterMessage(int32_t command);

    void WriteInt(int32_t value);
    void WriteString(const PZString& text);
    // Three strings in the order given.
    void WriteTexts(const PZString& first, const PZString& second, const PZString& third);
    void WriteBytes(const void* bytes, size_t count);
    // The macro block: its byte count, the entry count, then name and value of each entry.
    void WriteMacroTable(const PZReporterMacroTable& macros);
    // The table block: its byte count, rows, columns, then the cells row by row (a row shorter
    // than the first is padded with empty cells, a longer one cut to the column count).
    void WriteTable(const PZReporterTable& table);
    // Sets header word 7 to the payload length; false when the message is broken.
    bool Finish();

    void MarkBroken() { m_whole = false; }
    bool IsWhole() const { return m_whole; }
    const std::vector<int32_t>& GetHeader() const { return m_header; }
    const std::vector<uint8_t>& GetPayload() const { return m_payload; }
    // The header words as they go on the wire, followed by the payload.
    std::vector<uint8_t> GetWireBytes() const;

private:
    std::vector<int32_t> m_header;
    std::vector<uint8_t> m_payload;
    bool m_whole = true;
};

// The number of UTF-16 units a string is sent as.
int32_t ReporterStringUnits(const PZString& text);

class PZReporterClientInterfaceBase : public PZErrorBase
{
public:
    PZReporterClientInterfaceBase() = default;
    ~PZReporterClientInterfaceBase() override = default;

    virtual bool Connect() = 0;
    virtual bool IsConnected() = 0;
    // Sends the header words and the payload; true when sent and, when waiting, acknowledged.
    virtual bool Send(const std::vector<int32_t>& header, const std::vector<uint8_t>& payload,
                      bool waitForReply) = 0;

    // Each: true when connected, built whole, sent and acknowledged within the time limit.
    bool SendImageSituation(const PZRGBImage& image, const PZString& text1, const PZString& text2,
                            const PZString& text3, const PZReporterMacroTable& macros);
    bool Send3DModelSituation(const PZZipMemFile& archive, const PZString& text1, const PZString& text2,
                              const PZString& text3, const PZReporterMacroTable& macros);
    bool SendTableSituation(const PZReporterTable& table, const PZString& text1, const PZString& text2,
                            const PZString& text3, const PZReporterMacroTable& macros);
    bool SendTextCommand(const PZString& text);

    // The messages as the send operations build them (null image or archive: a broken message).
    static ReporterMessage BuildImageSituation(const PZRGBImage& image, const PZString& text1,
                                               const PZString& text2, const PZString& text3,
                                               const PZReporterMacroTable& macros);
    static ReporterMessage Build3DModelSituation(const PZZipMemFile& archive, const PZString& text1,
                                                 const PZString& text2, const PZString& text3,
                                                 const PZReporterMacroTable& macros);
    static ReporterMessage BuildTableSituation(const PZReporterTable& table, const PZString& text1,
                                               const PZString& text2, const PZString& text3,
                                               const PZReporterMacroTable& macros);
    static ReporterMessage BuildTextCommand(const PZString& text);

protected:
    bool SendMessage(ReporterMessage& message);
};
