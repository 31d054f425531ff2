// Driving the modal dialogs a dialog opens: each step waits for the next modal window of its
// kind, then acts on it as a person would (fills it in, answers, closes it).
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class ModalScript
{
public:
    using Test = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    ModalScript()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

    // The next modal window that is a T gets act.
    template <class T>
    void then(std::function<void(T*)> act)
    {
        m_steps.push_back({[](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                           [act](QWidget* w) { act(qobject_cast<T*>(w)); }});
    }
    bool done() const { return m_steps.empty(); }
    int handled() const { return m_handled; }

private:
    struct Step
    {
        Test matches;
        Act act;
    };
    void Poll()
    {
        if (m_steps.empty())
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !m_steps.front().matches(modal))
            return;
        Step step = m_steps.front();
        m_steps.pop_front();
        ++m_handled;
        // Acted on after the poll returns: an act that opens a further modal window runs its
        // event loop, in which this timer must fire again.
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, [step, target] {
            if (target)
                step.act(target);
        });
    }

    QTimer m_timer;
    std::deque<Step> m_steps;
    int m_handled = 0;
};
