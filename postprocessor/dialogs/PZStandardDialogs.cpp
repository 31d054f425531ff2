#include "postprocessor/dialogs/PZStandardDialogs.h"

#include "postprocessor/commands/PZYarroShellLink.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QMessageBox>

namespace {

QString ToQt(const PZString& text) { return QString::fromUtf8(text.IsEmpty() ? "" : ~text); }

}  // namespace

int PZStandardDialogs::MessageBox(QWidget* owner, const PZString& text, const PZString& caption, int buttons,
                                  int icon)
{
    QMessageBox box(owner);
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQt(text));
    box.setWindowTitle(ToQt(caption));
    const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information, QMessageBox::Warning,
                                       QMessageBox::Critical, QMessageBox::Question};
    box.setIcon(icon >= 0 && icon <= 4 ? icons[icon] : QMessageBox::NoIcon);
    if (buttons == kPZBoxYesNo)
    {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? kPZAnswerYes : kPZAnswerNo;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return kPZAnswerOK;
}

int PZStandardDialogs::AviCompression(QWidget* owner)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("Video Compression"));
    auto* layout = new QFormLayout(&dialog);
    auto* compressor = new QComboBox(&dialog);
    compressor->setObjectName(QStringLiteral("compressor"));
    // In the order of the answer: the index is the choice.
    compressor->addItems({QStringLiteral("Full Frames (Uncompressed)"), QStringLiteral("Motion JPEG")});
    layout->addRow(QStringLiteral("&Compressor:"), compressor);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    return dialog.exec() == QDialog::Accepted ? compressor->currentIndex() : -1;
}

bool PZStandardDialogs::Colour(QWidget* owner, unsigned char* rgb)
{
    const QColor chosen = QColorDialog::getColor(QColor(rgb[0], rgb[1], rgb[2]), owner);
    if (!chosen.isValid())
        return false;
    rgb[0] = (unsigned char)chosen.red();
    rgb[1] = (unsigned char)chosen.green();
    rgb[2] = (unsigned char)chosen.blue();
    return true;
}

QStringList PZStandardDialogs::ConvertFilter(const PZString& filter)
{
    const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
    {
        const QString& name = parts[i];
        if (name.isEmpty())
            break;
        QString patterns = parts[i + 1];
        if (patterns.isEmpty())
            break;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << (name.contains(QLatin1Char('(')) ? name : name + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

PZString PZStandardDialogs::FileName(QWidget* owner, bool save, const PZString& title, const PZString& filter,
                                     const PZString& initialName, int& filterIndex, bool mustExist)
{
    QFileDialog dialog(owner, ToQt(title));
    const QStringList filters = ConvertFilter(filter);
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save || !mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!initialName.IsBlank())
        dialog.selectFile(ToQt(initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return PZString("");
    const int chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0)
        filterIndex = chosen + 1;
    return PZString(dialog.selectedFiles().first().toUtf8().constData());
}
