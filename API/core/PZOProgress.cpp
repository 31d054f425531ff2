#include "API/core/PZOProgress.h"

#include <cstdarg>
#include <climits>

PZProgress::PZProgress()
{
    SetClassName("PZProgress");
}

PZProgress::~PZProgress() = default;

void PZProgress::SetProgress(int)
{
}

bool PZProgress::IsAborted()
{
    return false;
}

void PZProgress::SetMessage(const PZString&)
{
}

int PZProgress::MapPercent(int percent) const
{
    if (m_range.first == 0 && m_range.second == 100)
        return percent;
    // Single precision, as the bar has always been computed.
    const float width = float(m_range.second - m_range.first);
    return m_range.first + int(width * (float(percent) * 0.01f) + 0.5f);
}

void PZProgress::ReportProgress(int percent)
{
    SetProgress(MapPercent(percent));
}

void PZProgress::ReportProgressCount(int done, int total)
{
    // In 64 bits: done * 100 must not overflow for counts of millions of items.
    const long long scaled = (long long)done * 100;
    ReportProgress(total == 0 || scaled < 0 ? 100 : int(scaled / total));
}

bool PZProgress::CheckAbort()
{
    return IsAborted();
}

bool PZProgress::ReportAndCheckAbort(int percent)
{
    if (IsAborted())
        return true;
    ReportProgress(percent);
    return false;
}

void PZProgress::ReportMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const PZString text = PZString::FromFormatV(format, args);
    va_end(args);
    SetMessage(text);
}

void PZProgress::ReportMessage(const PZString& text)
{
    SetMessage(text);
}

PZIntPair PZProgress::BeginSubRange(int from, int to)
{
    const PZIntPair saved = m_range;
    m_range = PZIntPair(MapPercent(from), MapPercent(to));
    ++m_depth;
    return saved;
}

void PZProgress::EndSubRange(const PZIntPair& saved)
{
    m_range = saved;
    --m_depth;
}

void PZProgress::ReportProgress(PZProgress* progress, int percent)
{
    if (progress)
        progress->ReportProgress(percent);
}

void PZProgress::ReportProgressCount(PZProgress* progress, int done, int total)
{
    if (progress)
        progress->ReportProgressCount(done, total);
}

bool PZProgress::CheckAbort(PZProgress* progress)
{
    return progress && progress->CheckAbort();
}

bool PZProgress::ReportAndCheckAbort(PZProgress* progress, int percent)
{
    return progress && progress->ReportAndCheckAbort(percent);
}

void PZProgress::ReportMessage(PZProgress* progress, const char* format, ...)
{
    if (!progress)
        return;
    va_list args;
    va_start(args, format);
    const PZString text = PZString::FromFormatV(format, args);
    va_end(args);
    progress->SetMessage(text);
}

void PZProgress::ReportMessage(PZProgress* progress, const PZString& text)
{
    if (progress)
        progress->SetMessage(text);
}

PZIntPair PZProgress::BeginSubRange(PZProgress* progress, int from, int to)
{
    return progress ? progress->BeginSubRange(from, to) : PZIntPair(0, 100);
}

PZIntPair PZProgress::BeginSubRange(PZProgress* progress, const PZIntPair& range)
{
    return BeginSubRange(progress, range.first, range.second);
}

void PZProgress::EndSubRange(PZProgress* progress, const PZIntPair& saved)
{
    if (progress)
        progress->EndSubRange(saved);
}

int PZProgress::GetDepth(const PZProgress* progress)
{
    return progress ? progress->GetDepth() : 0;
}
