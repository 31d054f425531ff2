#include "postprocessor/widgets/PZTextItemDialog.h"

#include <QLineEdit>
#include <QPushButton>

PZTextItemDialog::PZTextItemDialog(QWidget* owner, int x, int y)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_owner(owner), m_x(x), m_y(y)
{
    setObjectName(QString::number(kTemplate));
    // The controls keep their places of the dialog's layout; the window is cut to the edit field.
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kEditControl));
    m_edit->setGeometry(0, 0, 160, 20);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setGeometry(194, 11, 75, 23);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    m_cancel->setGeometry(194, 39, 75, 23);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(160, 20);
}

void PZTextItemDialog::SetText(const PZString& text)
{
    m_text = text;
    m_edit->setText(QString::fromUtf8(~text));
}

void PZTextItemDialog::accept()
{
    m_text = PZString(m_edit->text().toUtf8().constData());
    QDialog::accept();
}

void PZTextItemDialog::showEvent(QShowEvent* event)
{
    // At the clicked point: the owner's top-left corner on the screen plus the offsets.
    const QPoint corner = m_owner ? m_owner->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    move(corner.x() + m_x, corner.y() + m_y);
    m_edit->setFocus();
    QDialog::showEvent(event);
}
