#include "postprocessor/dialogs/PZSpinButton.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

PZSpinButton::PZSpinButton(QWidget* parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_up, m_down})
    {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(16, 11);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    setFocusPolicy(Qt::TabFocus);
    connect(m_up, &QToolButton::clicked, this, [this] { emit Notched(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit Notched(-1); });
}

void PZSpinButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up)
        emit Notched(1);
    else if (event->key() == Qt::Key_Down)
        emit Notched(-1);
    else
        QWidget::keyPressEvent(event);
}
