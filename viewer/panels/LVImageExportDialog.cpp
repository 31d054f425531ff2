#include "viewer/panels/LVImageExportDialog.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVImageExporter.h"
#include "viewer/app/LVMessageBoxes.h"
#include "viewer/platform/PZQRGBImage.h"
#include "viewer/platform/PZQStringConvert.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVViewports.h"

#include "API/files/PZOPath.h"
#include "API/view/PZOView.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>

#include <cmath>

using PZQStringConvert::toPZString;
using PZQStringConvert::toQString;

namespace {

LVImageExportDialog::Choosers& choosers()
{
    static LVImageExportDialog::Choosers instance;
    return instance;
}

QString askSaveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filters,
                        QString* selectedFilter)
{
    if (choosers().saveFileName)
        return choosers().saveFileName(parent, caption, start, filters, selectedFilter);
    return QFileDialog::getSaveFileName(parent, caption, start, filters, selectedFilter,
                                        QFileDialog::DontConfirmOverwrite);
}

QColor askColour(const QColor& initial, QWidget* parent)
{
    if (choosers().colour)
        return choosers().colour(initial, parent);
    return QColorDialog::getColor(initial, parent);
}

PZView* activeView()
{
    LVApplication* application = LVApplication::instance();
    return application ? application->activeView() : nullptr;
}

// The path of the file open in the main window; empty without a window.
QString openFilePath()
{
    LVApplication* application = LVApplication::instance();
    auto* window = application ? dynamic_cast<LVMainWindow*>(application->mainWindow()) : nullptr;
    return window ? toQString(window->fileName()) : QString();
}

// The position of the extension's dot in the file-name part of the path, -1 when it has none.
qsizetype extensionDot(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > path.lastIndexOf(QLatin1Char('/')) ? dot : -1;
}

QString extension(const QString& path)
{
    const qsizetype dot = extensionDot(path);
    return dot < 0 ? QString() : path.mid(dot + 1);
}

QStringList imageFormats()
{
    const PZStringArray formats = PZQGetImageFormats(true);
    QStringList names;
    for (int i = 0; i < formats.GetCount(); ++i)
        names << toQString(formats[i]);
    return names;
}

PZRGBBytes toBytes(const QColor& colour)
{
    PZRGBBytes bytes;
    bytes.r = static_cast<PZubyte>(colour.red());
    bytes.g = static_cast<PZubyte>(colour.green());
    bytes.b = static_cast<PZubyte>(colour.blue());
    return bytes;
}

}  // namespace

LVImageExportDialog::LVImageExportDialog(LVViewports* viewports, const QString& fileName, QWidget* parent,
                                         Qt::WindowFlags flags)
    : QDialog(parent, flags), m_pViewports(viewports)
{
    setupUi(this);
    setObjectName(QStringLiteral("LVImageExportDialog"));
    initialize(fileName);
    connect(this, &QDialog::finished, this, &LVImageExportDialog::slotFinished);
    connect(m_pFileButton, &QPushButton::clicked, this, &LVImageExportDialog::slotFileButtonClicked);
    connect(m_pResetButton, &QPushButton::clicked, this, &LVImageExportDialog::slotResetButtonClicked);
    connect(m_pSpbHeight, &QSpinBox::valueChanged, this, &LVImageExportDialog::slotSpbHeightChanged);
    connect(m_pSpbWidth, &QSpinBox::valueChanged, this, &LVImageExportDialog::slotSpbWidthChanged);
    // Qt 6 names the text of the new current entry in its own signal.
    connect(m_pCmbImageFormat, &QComboBox::currentTextChanged, this,
            &LVImageExportDialog::slotCmbImageFormatCurrentIndexChanged);
    connect(m_pChbUseCurrentColor, &QCheckBox::stateChanged, this, &LVImageExportDialog::slotChbUseCurrentColorChanged);
    connect(m_pBackgroundColorButton, &QPushButton::clicked, this,
            &LVImageExportDialog::slotBackgroundColorButtonClicked);
    connect(m_pTextColorButton, &QPushButton::clicked, this, &LVImageExportDialog::slotTextColorButtonClicked);
}

void LVImageExportDialog::setChoosers(Choosers replacement)
{
    choosers() = std::move(replacement);
}

void LVImageExportDialog::initialize(const QString& fileName)
{
    const bool held = m_holdSlots;
    m_holdSlots = true;

    setProperty(kBackgroundProperty, QColor(255, 255, 255));
    setProperty(kTextProperty, QColor(0, 0, 0));

    // Without an active view the active-view choice takes the layout's size too, as that is
    // what a later choice of "all views" would export.
    int width = m_pViewports ? m_pViewports->width() : m_pSpbWidth->value();
    int height = m_pViewports ? m_pViewports->height() : m_pSpbHeight->value();
    if (!m_pRBExportAllViews->isChecked())
        if (PZView* view = activeView())
            view->GetViewportSize(&width, &height);
    m_pSpbWidth->setValue(width);
    m_pSpbHeight->setValue(height);
    m_fAspectRatio = static_cast<float>(m_pSpbWidth->value()) / static_cast<float>(m_pSpbHeight->value());

    m_pResetButton->setEnabled(false);

    QPushButton* ok = m_pBBDiablogButtons->button(QDialogButtonBox::Ok);
    QString name = fileName;
    if (!name.isEmpty())
    {
        ok->setEnabled(true);
    }
    else
    {
        const QString path = openFilePath();
        if (path.trimmed().isEmpty())
        {
            ok->setEnabled(false);
        }
        else
        {
            QString base = toQString(PZGetFileName(toPZString(path), false));
            if (base.isEmpty())
                base = QStringLiteral("export");
            // The name has no folder: it is looked up in the current directory, which the field
            // then shows, so that the user sees where the image goes.
            name = base + QStringLiteral(".png");
            for (int number = 0; QFileInfo::exists(name); ++number)
                name = QStringLiteral("%1_img%2.png").arg(base).arg(number);
            name = QDir::current().absoluteFilePath(name);
            ok->setEnabled(true);
        }
    }
    m_pLEFile->setText(name);

    m_pCmbImageFormat->clear();
    for (const QString& format : imageFormats())
        m_pCmbImageFormat->addItem(format);
    const QString wanted = extensionDot(name) < 0 ? QStringLiteral("PNG") : extension(name);
    m_pCmbImageFormat->setCurrentIndex(m_pCmbImageFormat->findText(wanted, Qt::MatchFixedString));

    // The colours are white and black again: the swatches show it.
    setSwatch(m_pBackgroundColorButton, kBackgroundProperty);
    setSwatch(m_pTextColorButton, kTextProperty);

    m_holdSlots = held;
}

void LVImageExportDialog::slotSpbWidthChanged(int width)
{
    if (m_holdSlots)
        return;
    if (m_pChbKeepAspectRatio->isChecked())
    {
        const int height = static_cast<int>(std::floor(static_cast<float>(width) / m_fAspectRatio));
        if (height > m_pSpbHeight->maximum())
        {
            // Steps down until the linked height fits: each step runs this slot again.
            m_pSpbWidth->setValue(width - m_pSpbWidth->singleStep());
        }
        else
        {
            // Below the range the height stops at its minimum and the width stays as typed.
            const QSignalBlocker cut(m_pSpbHeight);
            m_pSpbHeight->setValue(std::max(height, m_pSpbHeight->minimum()));
        }
    }
    m_pResetButton->setEnabled(true);
}

void LVImageExportDialog::slotSpbHeightChanged(int height)
{
    if (m_holdSlots)
        return;
    if (m_pChbKeepAspectRatio->isChecked())
    {
        const int width = static_cast<int>(std::floor(m_fAspectRatio * static_cast<float>(height)));
        if (width > m_pSpbWidth->maximum())
        {
            m_pSpbHeight->setValue(height - m_pSpbHeight->singleStep());
        }
        else
        {
            const QSignalBlocker cut(m_pSpbWidth);
            m_pSpbWidth->setValue(std::max(width, m_pSpbWidth->minimum()));
        }
    }
    m_pResetButton->setEnabled(true);
}

void LVImageExportDialog::slotResetButtonClicked()
{
    if (m_holdSlots)
        return;
    initialize(m_pLEFile->text());
}

void LVImageExportDialog::slotFileButtonClicked()
{
    if (m_holdSlots)
        return;
    QString filters;
    for (const QString& name : imageFormats())
    {
        filters += name.toUpper() + QLatin1Char(' ') + tr("Images") + QStringLiteral(" (*.%1)\n").arg(name.toLower());
    }
    const QString current = m_pCmbImageFormat->currentText();
    QString selected = current.toUpper() + QLatin1Char(' ') + tr("Images") + QStringLiteral(" (*.%1)").arg(current.toLower());

    QString start = m_pLEFile->text();
    QString chosen;
    for (;;)
    {
        chosen = askSaveFileName(this, tr("Save Image"), start, filters, &selected);
        if (chosen.isEmpty() || !QFileInfo::exists(chosen))
            break;
        if (LVInteraction::current().askYesNo(tr("Image Export"), tr("Do you want to overwrite %1?\n").arg(chosen)))
        {
            m_confirmedOverwrite = QDir::current().absoluteFilePath(chosen);
            break;
        }
        start = chosen;
    }
    if (chosen.isEmpty())
        return;
    m_pLEFile->setText(chosen);
    m_pBBDiablogButtons->button(QDialogButtonBox::Ok)->setEnabled(true);
    const int index = m_pCmbImageFormat->findText(extension(chosen).toUpper(), Qt::MatchFixedString);
    if (index >= 0)
        m_pCmbImageFormat->setCurrentIndex(index);
}

void LVImageExportDialog::slotCmbImageFormatCurrentIndexChanged(const QString& format)
{
    if (m_holdSlots)
        return;
    const QString name = m_pLEFile->text();
    if (name.isEmpty())
        return;
    const qsizetype dot = extensionDot(name);
    if (dot < 0 || name.mid(dot + 1).compare(format, Qt::CaseInsensitive) == 0)
        return;
    m_pLEFile->setText(name.left(dot + 1) + format.toLower());
}

void LVImageExportDialog::slotChbUseCurrentColorChanged(int state)
{
    if (m_holdSlots)
        return;
    const bool own = state != Qt::Checked;
    m_pLblBackgroundColor->setEnabled(own);
    m_pBackgroundColorButton->setEnabled(own);
    m_pLblTextColor->setEnabled(own);
    m_pTextColorButton->setEnabled(own);
    setSwatch(m_pBackgroundColorButton, kBackgroundProperty);
    setSwatch(m_pTextColorButton, kTextProperty);
}

void LVImageExportDialog::slotBackgroundColorButtonClicked()
{
    if (!m_holdSlots)
        pickColour(m_pBackgroundColorButton, kBackgroundProperty);
}

void LVImageExportDialog::slotTextColorButtonClicked()
{
    if (!m_holdSlots)
        pickColour(m_pTextColorButton, kTextProperty);
}

void LVImageExportDialog::setSwatch(QPushButton* button, const char* property)
{
    QPixmap swatch(16, 16);
    swatch.fill(property ? this->property(property).value<QColor>() : QColor());
    button->setIcon(QIcon(swatch));
}

void LVImageExportDialog::pickColour(QPushButton* button, const char* property)
{
    const QColor colour = askColour(this->property(property).value<QColor>(), this);
    if (!colour.isValid())
        return;
    setProperty(property, colour);
    setSwatch(button, property);
}

void LVImageExportDialog::accept()
{
    const QString typed = m_pLEFile->text().trimmed();
    if (typed.isEmpty())
        return;
    const QString path = QDir::current().absoluteFilePath(typed);
    if (path != m_pLEFile->text())
        m_pLEFile->setText(path);
    if (QFileInfo::exists(path) && path != m_confirmedOverwrite &&
        !LVInteraction::current().askYesNo(tr("Image Export"), tr("Do you want to overwrite %1?\n").arg(path)))
        return;
    QDialog::accept();
}

void LVImageExportDialog::slotFinished(int result)
{
    if (result == QDialog::Rejected)
        return;
    LVImageExporter exporter(m_pViewports);
    const PZIntPair size(m_pSpbWidth->value(), m_pSpbHeight->value());
    PZRGBBytes text, background;
    const PZRGBBytes* textColour = nullptr;
    const PZRGBBytes* backgroundColour = nullptr;
    if (!m_pChbUseCurrentColor->isChecked())
    {
        text = toBytes(property(kTextProperty).value<QColor>());
        background = toBytes(property(kBackgroundProperty).value<QColor>());
        textColour = &text;
        backgroundColour = &background;
    }
    PZQRGBImage image;
    bool rendered = false;
    if (m_pRBExportAllViews->isChecked())
    {
        rendered = m_pViewports && exporter.render(&image, &size, 3, textColour, backgroundColour) > 0;
    }
    else if (PZView* view = activeView())
    {
        rendered = exporter.renderView(&image, view, &size, textColour, backgroundColour);
    }
    if (!rendered)
    {
        showCriticalMessage(tr("Could not render views to image."));
        return;
    }
    PZString error;
    const PZIntPair written = image.GetSize();
    if (!PZQSaveImage(&image, toPZString(m_pLEFile->text()), PZString(""), &error))
        showCriticalMessage(tr("An error occurred during image export:\n\n%1").arg(toQString(error)));
    else
        LVInteraction::current().showInformation(tr("Image Export"), tr("The image (%1 x %2 pixels) was written to\n%3")
                                                                         .arg(written.first)
                                                                         .arg(written.second)
                                                                         .arg(m_pLEFile->text()));
}
