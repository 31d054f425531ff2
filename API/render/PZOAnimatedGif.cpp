#include "API/render/PZOAnimatedGif.h"

#include "API/core/PZOError.h"
#include "API/core/PZOProgress.h"
#include "API/core/PZOTrace.h"
#include "API/files/PZOFile.h"
#include "API/files/PZOSafeWrite.h"
#include "API/image/PZOGifWriter.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr PZubyte kImageSeparator = 0x2C;

// A frame file read byte by byte through a buffer, counting its position.
class FrameReader
{
public:
    explicit FrameReader(FILE* file) : m_file(file) { std::setvbuf(file, nullptr, _IOFBF, 1 << 16); }
    bool Get(PZubyte& b)
    {
        const int c = getc_unlocked(m_file);
        if (c == EOF)
            return false;
        b = PZubyte(c);
        ++m_position;
        return true;
    }
    bool Read(PZubyte* bytes, size_t n)
    {
        const size_t got = std::fread(bytes, 1, n, m_file);
        m_position += got;
        return got == n;
    }
    unsigned long long Position() const { return m_position; }

private:
    FILE* m_file;
    unsigned long long m_position = 0;
};

// Follows the LZW codes of one frame just far enough to find its end code: the code width, the
// dictionary's next code and whether a string is pending, nothing of the pixels.
class LzwScanner
{
public:
    enum Step { More, Done, Bad };

    explicit LzwScanner(int minimumCodeSize)
        : m_minimum(minimumCodeSize), m_clear(1 << minimumCodeSize), m_end(m_clear + 1)
    {
        Restart();
    }
    // Feeds one data byte; Bad leaves a reason.
    Step Feed(PZubyte byte)
    {
        m_bits |= uint32_t(byte) << m_bitCount;
        m_bitCount += 8;
        while (m_bitCount >= m_width)
        {
            const int code = int(m_bits & ((1u << m_width) - 1));
            m_bits >>= m_width;
            m_bitCount -= m_width;
            const Step step = Code(code);
            if (step != More)
                return step;
        }
        return More;
    }
    const char* Reason() const { return m_reason; }

private:
    void Restart()
    {
        m_width = m_minimum + 1;
        m_next = m_end + 1;
        m_pending = false;
    }
    Step Fail(const char* reason)
    {
        m_reason = reason;
        return Bad;
    }
    Step Code(int code)
    {
        if (code == m_clear)
        {
            Restart();
            return More;
        }
        if (code == m_end)
            return Done;
        if (!m_pending)
        {
            // The first code after a clear is a single pixel.
            if (code > m_end)
                return Fail("undefined LZW code");
            m_pending = true;
            return More;
        }
        if (code > m_next)
            return Fail("undefined LZW code");
        if (m_next >= 4096)
            return Fail("LZW codes grow past 12 bits");
        ++m_next;
        if (m_next == (1 << m_width) && m_width < 12)
            ++m_width;
        return More;
    }

    int m_minimum, m_clear, m_end;
    int m_width = 0, m_next = 0;
    bool m_pending = false;
    uint32_t m_bits = 0;
    int m_bitCount = 0;
    const char* m_reason = "";
};

struct Settings
{
    bool wantLoop;
    int loopCount;
    bool transparent;
    int transparentIndex;
    int delay;
};

// The merge of one call: the output and what the first frame fixed.
class AnimatedGifMerge
{
public:
    AnimatedGifMerge(FILE* out, const Settings& settings) : m_out(out), m_settings(settings) {}

    int CopyFrame(const PZString& name, bool first);
    bool Finish() { return GIF_Comment(m_out, "GIF anim from TrovikAPI") && Write("\x3B", 1); }

private:
    bool Write(const void* bytes, size_t n) { return std::fwrite(bytes, 1, n, m_out) == n; }
    int Damaged(const PZString& name, const FrameReader& in, const char* what)
    {
        PZTraceError("GIF FILE ERROR", PZString::FromFormat("%s, byte %llu: %s", ~name, in.Position(), what));
        return PZ_ERROR_FILE_READ;
    }
    bool WriteExtensions(bool first);
    int CopyImage(const PZString& name, FrameReader& in, bool first, bool hasGlobal, int globalBits,
                  const PZubyte* globalTable);
    int CopyData(const PZString& name, FrameReader& in);

    FILE* m_out;
    Settings m_settings;
};

bool AnimatedGifMerge::WriteExtensions(bool first)
{
    bool ok = true;
    if (first && m_settings.wantLoop)
    {
        const int count = m_settings.loopCount;
        const PZubyte loop[19] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                                  0x03, 0x01, PZubyte(count & 255), PZubyte((count >> 8) & 255), 0x00};
        ok = Write(loop, sizeof(loop));
    }
    if (m_settings.delay != 0 || m_settings.transparent)
    {
        const int disposal = m_settings.transparent ? 2 : 0;
        const PZubyte control[8] = {0x21, 0xF9, 0x04, PZubyte(disposal << 2 | (m_settings.transparent ? 1 : 0)),
                                    PZubyte(m_settings.delay & 255), PZubyte((m_settings.delay >> 8) & 255),
                                    PZubyte(m_settings.transparentIndex), 0x00};
        ok = ok && Write(control, sizeof(control));
    }
    return ok;
}

int AnimatedGifMerge::CopyFrame(const PZString& name, bool first)
{
    FILE* file = PZOpenStream(name, PZ_FILE_READ);   // a regular file only
    if (!file)
        return PZ_ERROR_FILE_OPEN;
    std::unique_ptr<FILE, int (*)(FILE*)> closer(file, std::fclose);
    FrameReader in(file);
    PZubyte header[13];
    // The whole signature: the first frame's is copied into the output with only its version changed.
    if (!in.Read(header, sizeof(header)) ||
        (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0))
        return Damaged(name, in, "not a GIF file");
    const bool hasGlobal = (header[10] & 0x80) != 0;
    const int globalBits = header[10] & 7;
    PZubyte global[768];
    const size_t globalBytes = hasGlobal ? size_t(3) << (1 + globalBits) : 0;
    if (!in.Read(global, globalBytes))
        return Damaged(name, in, "the colour table runs past the end of the file");
    if (first)
    {
        header[4] = '9';
        if (!Write(header, sizeof(header)) || !Write(global, globalBytes))
            return PZ_ERROR_FILE_WRITE;
    }
    for (PZubyte b = 0; b != kImageSeparator;)
        if (!in.Get(b))
            return Damaged(name, in, "no image separator");
    if (!WriteExtensions(first))
        return PZ_ERROR_FILE_WRITE;
    return CopyImage(name, in, first, hasGlobal, globalBits, global);
}

int AnimatedGifMerge::CopyImage(const PZString& name, FrameReader& in, bool first, bool hasGlobal, int globalBits,
                                const PZubyte* globalTable)
{
    PZubyte descriptor[10] = {kImageSeparator};
    if (!in.Read(descriptor + 1, 9))
        return Damaged(name, in, "the image descriptor runs past the end of the file");
    const PZubyte packed = descriptor[9];
    const bool hasLocal = (packed & 0x80) != 0;
    // Interlace and local-table flags stay; frames after the first carry their file's global table
    // as a local one. The size bits follow the table that is really written.
    PZubyte out = PZubyte(packed & 0xC0);
    if (!first && hasGlobal)
        out |= 0x80;
    out |= PZubyte(hasLocal ? packed & 7 : globalBits);
    descriptor[9] = out;
    PZubyte local[768];
    const size_t localBytes = hasLocal ? size_t(3) << (1 + (packed & 7)) : 0;
    if (!in.Read(local, localBytes))
        return Damaged(name, in, "the local colour table runs past the end of the file");
    bool ok = Write(descriptor, sizeof(descriptor));
    if (hasLocal)
        ok = ok && Write(local, localBytes);
    else if (!first && hasGlobal)
        ok = ok && Write(globalTable, size_t(3) << (1 + globalBits));
    if (!ok)
        return PZ_ERROR_FILE_WRITE;
    return CopyData(name, in);
}

// Copies the minimum code size and the data sub-blocks up to the one that holds the end code
// (whole, so every length byte stays true), then a block terminator.
int AnimatedGifMerge::CopyData(const PZString& name, FrameReader& in)
{
    PZubyte minimum = 0;
    if (!in.Get(minimum))
        return Damaged(name, in, "no image data");
    if (minimum < 2 || minimum > 8)
        return Damaged(name, in, "LZW minimum code size outside 2 to 8");
    if (!Write(&minimum, 1))
        return PZ_ERROR_FILE_WRITE;
    LzwScanner scanner(minimum);
    PZubyte block[256];
    for (;;)
    {
        if (!in.Get(block[0]))
            return Damaged(name, in, "the image data end before their end code");
        if (block[0] == 0)
            return Damaged(name, in, "the image data end before their end code");
        if (!in.Read(block + 1, block[0]))
            return Damaged(name, in, "a data sub-block runs past the end of the file");
        if (!Write(block, size_t(block[0]) + 1))
            return PZ_ERROR_FILE_WRITE;
        LzwScanner::Step step = LzwScanner::More;
        for (int i = 1; i <= block[0] && step == LzwScanner::More; ++i)
            step = scanner.Feed(block[i]);
        if (step == LzwScanner::Bad)
            return Damaged(name, in, scanner.Reason());
        if (step == LzwScanner::Done)
            break;
    }
    return Write("", 1) ? 0 : PZ_ERROR_FILE_WRITE;
}

} // namespace

bool PZIsFramePattern(const char* pattern)
{
    int conversions = 0;
    for (const char* p = pattern; *p; ++p)
    {
        if (*p != '%')
            continue;
        if (*++p == '%')
            continue;
        p += std::strspn(p, "-+ #0");
        const size_t digits = std::strspn(p, "0123456789");
        if (digits > 2)
            return false;   // a field width is a few digits, not a length that fills memory
        p += digits;
        if (!*p || !std::strchr("diuxXo", *p))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

int PZAnimatedGifWriter(const PZString& framePattern, int frameCount, bool loopForever, int loopCount,
                        bool transparent, int transparentIndex, int delay, const PZString& outputName,
                        PZProgress* progress)
{
    // An animation without frames would be a file that no reader accepts.
    if (frameCount <= 0)
        return PZ_ERROR_NO_DATA;
    if (!PZIsFramePattern(~framePattern))
    {
        PZTraceError("GIF FILE ERROR", PZString::FromFormat("Not a frame file pattern: %s", ~framePattern));
        return PZ_ERROR_FILE_OPEN;
    }
    const Settings settings = {loopForever || loopCount > 0, loopForever ? 0 : loopCount, transparent,
                               transparent ? transparentIndex : 0, delay};
    PZReplaceFile output(outputName);
    FILE* out = output.Open();
    if (!out)
        return PZ_ERROR_FILE_CREATION;
    PZProgress::ReportProgress(progress, 0);
    PZProgress::ReportMessage(progress, PZString("Saving animated GIF file..."));
    AnimatedGifMerge merge(out, settings);
    for (int i = 0; i < frameCount; ++i)
    {
        PZProgress::ReportMessage(progress, "Saving animated GIF file... (%d of %d)", i + 1, frameCount);
        PZProgress::ReportProgressCount(progress, i + 1, frameCount);
        const PZString frame = PZString::FromFormat(~framePattern, i);
        const int result = merge.CopyFrame(frame, i == 0);
        if (result != 0)
            return result;   // the output goes with `output`
        if (PZProgress::CheckAbort(progress))
        {
            PZProgress::ReportMessage(progress, PZString("Animated GIF file generation aborted"));
            return PZ_ERROR_ABORTED;
        }
    }
    if (!merge.Finish() || !output.Commit())
        return PZ_ERROR_FILE_WRITE;
    PZProgress::ReportProgress(progress, 100);
    PZProgress::ReportMessage(progress, PZString("Done saving animated GIF file."));
    return 0;
}
