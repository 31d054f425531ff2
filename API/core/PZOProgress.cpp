#include "core/PZOProgress.h"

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

// ---------------------------------------------------------------- HYProgress

namespace
{
HYProgressDisplay* g_display = nullptr;
int g_liveCount = 0;
} // namespace

HYProgress::HYProgress()
{
    SetClassName("HYProgress");
    ++g_liveCount;
    if (g_display)
        g_display->ShowProgress();
}

HYProgress::~HYProgress()
{
    if (g_display)
        g_display->HideProgress();
    --g_liveCount;
}

void HYProgress::SetProgress(int percent)
{
    if (g_display)
        g_display->SetPercent(percent);
}

bool HYProgress::IsAborted()
{
    return false;
}

void HYProgress::SetMessage(const PZString& text)
{
    if (g_display)
        g_display->SetStatusText(text);
}

void HYProgress::SetTotalCount(int n)
{
    m_totalCount = n;
    m_doneCount = 0;
    const int width = GetRange().second - GetRange().first;
    if (width > 0)
    {
        const double step = double(n) / (100.0f / m_interval) * (100.0f / float(width));
        m_reportStep = step >= double(INT_MAX) ? INT_MAX : int(step);
    }
    else
    {
        m_reportStep = INT_MAX;
    }
    ReportProgressCount(0, n);
}

void HYProgress::Increment()
{
    ++m_doneCount;
    if (++m_sinceReport > m_reportStep)
    {
        ReportProgressCount(m_doneCount, m_totalCount);
        m_sinceReport = 0;
    }
}

void HYProgress::SetDisplay(HYProgressDisplay* display)
{
    g_display = display;
}

HYProgressDisplay* HYProgress::GetDisplay()
{
    return g_display;
}

int HYProgress::GetLiveCount()
{
    return g_liveCount;
}
