#include "viewer/views/LVStatusBar.h"

#include "viewer/platform/PZQStringConvert.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <ctime>

namespace
{

constexpr int64_t kThrottleMilliseconds = 100;
constexpr int kStopTickMilliseconds = 250;

int64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t CalendarSeconds()
{
    return int64_t(std::time(nullptr));
}

} // namespace

LVStatusBar::LVStatusBar(QWidget* parent)
    : QStatusBar(parent), m_milliseconds(SteadyMilliseconds), m_seconds(CalendarSeconds)
{
    SetClassName("LVStatusBar");
    m_lastProgressTime = m_milliseconds();
    m_lastMessageTime = m_lastProgressTime;

    setMaximumHeight(24);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->hide();
    connect(m_cancelButton, &QPushButton::clicked, this, &LVStatusBar::slotCancelButtonClicked);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setFixedWidth(200);
    m_progressBar->hide();
    addPermanentWidget(m_cancelButton, 0);
    addPermanentWidget(m_progressBar, 0);
    setSizeGripEnabled(true);
}

void LVStatusBar::setClocks(MillisecondClock milliseconds, SecondClock seconds)
{
    if (milliseconds)
    {
        m_milliseconds = std::move(milliseconds);
        m_lastProgressTime = m_milliseconds();
        m_lastMessageTime = m_lastProgressTime;
    }
    if (seconds)
        m_seconds = std::move(seconds);
}

void LVStatusBar::startProgress(bool showProgress, bool showMessages)
{
    m_stopDeadline = 0;
    if (!m_stopped && showProgress == m_progressActive && showMessages == m_messagesActive)
        return;
    m_progressActive = showProgress;
    m_messagesActive = showMessages;
    m_cancelEnabled = false;
    m_cancelRequested = false;
    m_cancelButton->hide();
    m_progressBar->setVisible(showProgress);
    // One busy cursor per running display: a change of switches while running pushes none, so
    // the one restore of the stop leaves the cursor stack as it was.
    if (m_stopped)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    m_stopped = false;
}

void LVStatusBar::showProgressMessage(const QString& text, int timeout)
{
    m_stopDeadline = 0;
    showMessage(text, timeout > 0 ? timeout : 0);
}

void LVStatusBar::SetProgress(int percent)
{
    if (!m_progressActive)
        return;
    m_stopDeadline = 0;
    const int64_t now = m_milliseconds();
    if (now - m_lastProgressTime < kThrottleMilliseconds)
        return;
    m_lastProgressTime = now;
    m_progressBar->setValue(percent);
}

bool LVStatusBar::IsAborted()
{
    return m_cancelEnabled && m_cancelRequested;
}

void LVStatusBar::SetMessage(const PZString& text)
{
    if (!m_messagesActive)
        return;
    m_stopDeadline = 0;
    const int64_t now = m_milliseconds();
    if (now - m_lastMessageTime < kThrottleMilliseconds)
        return;
    m_lastMessageTime = now;
    showProgressMessage(PZQStringConvert::toQString(text), 0);
}

void LVStatusBar::slotCancelButtonClicked()
{
    m_cancelRequested = true;
}

void LVStatusBar::slotDoStopProgress()
{
    if (m_stopped)
        return;
    if (m_stopDeadline == 0)
    {
        m_stopDeadline = m_seconds() + 1;
        if (!m_stopTimerPending)
            armStopTimer();
        return;
    }
    if (m_seconds() < m_stopDeadline)
    {
        if (!m_stopTimerPending)
            armStopTimer();
        return;
    }
    stopNow();
}

void LVStatusBar::stopTimerTick()
{
    // A tick whose stop was cancelled by further progress ends here; the next stop request then
    // arms a fresh timer, so the display never outlives the last request by much.
    m_stopTimerPending = false;
    if (m_stopped || m_stopDeadline == 0)
        return;
    if (m_seconds() < m_stopDeadline)
    {
        armStopTimer();
        return;
    }
    stopNow();
}

void LVStatusBar::armStopTimer()
{
    m_stopTimerPending = true;
    QTimer::singleShot(kStopTickMilliseconds, this, &LVStatusBar::stopTimerTick);
}

void LVStatusBar::stopNow()
{
    m_stopDeadline = 0;
    if (m_cancelEnabled)
        m_cancelButton->hide();
    if (m_progressActive)
        m_progressBar->hide();
    m_cancelEnabled = false;
    m_progressActive = false;
    m_messagesActive = false;
    showProgressMessage(QString(), 0);
    QApplication::restoreOverrideCursor();
    m_stopped = true;
}
