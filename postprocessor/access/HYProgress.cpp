#include "postprocessor/access/HYProgress.h"

#include <climits>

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
