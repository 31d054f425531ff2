#include "postprocessor/dialogs/PZDialog.h"

#include "postprocessor/commands/PZYarroShellLink.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PZDialog::PZDialog(int templateId, QWidget* owner)
    : QDialog(owner)
    , m_templateId(templateId)
{
    setObjectName(QStringLiteral("dialog%1").arg(templateId));
}

PZDialog::~PZDialog() = default;

QWidget* PZDialog::FindControl(int id) const
{
    return findChild<QWidget*>(QString::number(id));
}

QPushButton* PZDialog::AddButton(int id, const QString& text, bool isDefault)
{
    auto* button = Number(new QPushButton(text, this), id);
    // Only the template's default button reacts to Enter: no button takes it over by focus.
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    return button;
}

QHBoxLayout* PZDialog::MakeOkCancelRow(std::function<bool()> accept)
{
    auto* row = new QHBoxLayout;
    QPushButton* ok = AddButton(OkButton, QStringLiteral("OK"), true);
    QPushButton* cancel = AddButton(CancelButton, QStringLiteral("Cancel"));
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, [this, accept = std::move(accept)] {
        if (accept())
            done(1);
    });
    connect(cancel, &QPushButton::clicked, this, &PZDialog::OnCancel);
    return row;
}

PZString PZDialog::GetControlText(int id) const
{
    QWidget* control = FindControl(id);
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        text = edit->text();
    else if (auto* label = qobject_cast<QLabel*>(control))
        text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        text = button->text();
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        text = combo->currentText();
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        text = group->title();
    return PZString(text.toUtf8().constData());
}

void PZDialog::SetControlText(int id, const PZString& text)
{
    QWidget* control = FindControl(id);
    const QString value = QString::fromUtf8(text.IsEmpty() ? "" : ~text);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(value);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(value);
}

void PZDialog::EnableControl(int id, bool enable)
{
    if (QWidget* control = FindControl(id))
        control->setEnabled(enable);
}

int PZDialog::DoModal() { return exec(); }

int PZDialog::MessageBox(const PZString& text, const PZString& caption, int buttons, int icon)
{
    PZYarroShellLink* link = GetShellLink();
    if (!link)
        return buttons == kPZBoxYesNo ? kPZAnswerYes : kPZAnswerOK;
    return link->AskMessageBox(text, caption, buttons, icon);
}

void PZDialog::OnCancel() { done(m_cancelResult); }

void PZDialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier)
    {
        event->accept();
        for (QPushButton* button : findChildren<QPushButton*>())
            if (button->isDefault())
            {
                if (button->isEnabled() && button->isVisible())
                    button->click();
                break;
            }
        return;
    }
    if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
    {
        event->accept();
        OnCancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PZDialog::closeEvent(QCloseEvent* event)
{
    // OnCancel decides how the window goes (a modal run ends, a modeless dialog closes itself).
    event->ignore();
    OnCancel();
}

void PZDialog::reject() { OnCancel(); }

int PZDialog::TitleWidth() const
{
    // The frame shows the title beside its icon and its buttons.
    constexpr int kFrameRoom = 120;
    return fontMetrics().horizontalAdvance(windowTitle()) + kFrameRoom;
}

void PZDialog::showEvent(QShowEvent* event)
{
    if (width() < TitleWidth())
        resize(TitleWidth(), height());
    QDialog::showEvent(event);
}
