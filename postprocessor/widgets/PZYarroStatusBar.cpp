#include "postprocessor/widgets/PZYarroStatusBar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace {

PZYarroStatusBar* g_installed = nullptr;
// The status text before the program's first long command: the framework's idle text.
PZString g_savedStatusText("Ready");

QString ToQString(const PZString& text) { return QString::fromUtf8(~text); }

}  // namespace

PZYarroStatusBar::PZYarroStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("59393"));
    setSizeGripEnabled(false);
    m_message = new QLabel(QStringLiteral("Ready"), this);
    m_message->setObjectName(QStringLiteral("0"));
    // A long text (a typed command's synopsis) is cut at the bar's end: its width must not become
    // the bar's, and so the main window's, minimum width, which widened the window.
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addWidget(m_message, 1);

    auto* pane = new QWidget(this);
    pane->setObjectName(QString::number(kProgressPaneId));
    pane->setFixedWidth(kProgressPaneWidth);
    auto* layout = new QHBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(pane);
    m_progress->setRange(0, 100);
    m_progress->setValue(100);
    m_progress->setTextVisible(false);
    m_progress->hide();
    layout->addWidget(m_progress);
    addPermanentWidget(pane);
}

PZYarroStatusBar::~PZYarroStatusBar()
{
    if (g_installed == this)
        Install(nullptr);
}

void PZYarroStatusBar::Install(PZYarroStatusBar* bar)
{
    g_installed = bar;
    HYProgress::SetDisplay(bar);
}

PZYarroStatusBar* PZYarroStatusBar::GetInstalled() { return g_installed; }

void PZYarroStatusBar::SetMessageText(const PZString& text) { m_message->setText(ToQString(text)); }

PZString PZYarroStatusBar::GetMessageText() const { return PZString(m_message->text().toUtf8().constData()); }

void PZYarroStatusBar::ShowProgress() { m_progress->show(); }

void PZYarroStatusBar::HideProgress() { m_progress->hide(); }

void PZYarroStatusBar::SetPercent(int percent)
{
    m_progress->setValue(std::clamp(percent, 0, 100));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SetStatusText(const PZString& text)
{
    if (g_installed)
        g_installed->SetMessageText(text);
}

PZString GetStatusText() { return g_installed ? g_installed->GetMessageText() : PZString(""); }

void PushStatusText(const PZString& text)
{
    g_savedStatusText = GetStatusText();
    SetStatusText(text);
}

void PopStatusText() { SetStatusText(g_savedStatusText); }

void WaitCursorOn() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

void WaitCursorOff()
{
    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}
