#include "viewer/panels/LVSystemDetailsDialog.h"

#include "viewer/panels/LVErrorMessageBox.h"
#include "viewer/platform/PZQStringConvert.h"

#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOStringArray.h"
#include "API/files/PZOASCIIFile.h"
#include "API/files/PZOPath.h"
#include "API/files/PZOSystemUtils.h"
#include "platform/gl/EglDevice.h"
#include "API/render/PZORenderContextWin.h"
#include "platform/zipkit/ZipKit.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextDocument>

#include <GL/gl.h>
#include <GL/glu.h>
#include <tinyxml.h>

namespace
{

QString GLText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

QString GLUText(GLenum name)
{
    const GLubyte* text = gluGetString(name);
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// "name value" from a label pair, or the line's default when either text is empty.
QString ReportLine(const QLabel* name, const QLabel* value, const QString& fallback)
{
    if (!name->text().isEmpty() && !value->text().isEmpty())
        return name->text() + QLatin1Char(' ') + value->text() + QLatin1Char('\n');
    return fallback + QLatin1Char('\n');
}

QString WithColon(const QString& name)
{
    return name.endsWith(QLatin1Char(':')) ? name : name + QLatin1Char(':');
}

} // namespace

LVSystemDetailsDialog::LVSystemDetailsDialog(PZRenderContext* renderContext, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setupUi(this);
    const QString notAvailable = tr("N/A");

    PZString apiVersion;
    int build = 0;
    PZAPIGetVersion(nullptr, nullptr, &apiVersion, &build);
    QString apiText = PZQStringConvert::toQString(apiVersion) + QStringLiteral(" (Build %1)").arg(build);
    if (PZAPIIsDebugBuild())
        apiText += QStringLiteral(" - DEBUG");
    m_pTrovikAPIVersionText->setText(apiText);
    m_pQtVersionText->setText(QString::fromLatin1(qVersion()));

    const QString osText = PZQStringConvert::toQString(PZGetWindowsVersionText());
    m_pOSVersionText->setText(osText.isEmpty() ? notAvailable : osText);
    m_pZipArchiveVersionText->setText(QString::fromUtf8(hesko::zipkit::LibraryVersion()));
    m_pTinyXmlVersionText->setText(
        QStringLiteral("%1.%2.%3").arg(TIXML_MAJOR_VERSION).arg(TIXML_MINOR_VERSION).arg(TIXML_PATCH_VERSION));

    const PZProcessorDescription processor = PZGetProcessorDescription();
    auto orNotAvailable = [&](const PZString& text) {
        return text.IsEmpty() ? notAvailable : PZQStringConvert::toQString(text);
    };
    m_pCPUVendorIdentifierText->setText(orNotAvailable(processor.vendor));
    m_pCPUNameText->setText(orNotAvailable(processor.name));
    m_pCPUIdentifierText->setText(orNotAvailable(processor.identifier));

    m_pPhysicalMemoryText->setText(memoryText(PZGetTotalPhysicalMemory()));
    setMainSoftwareVersion(PZString(), PZString());

    if (renderContext)
    {
        // The strings of the current context, shown even when one is empty.
        m_pVendorText->setText(PZQStringConvert::toQString(renderContext->GetVendorString()));
        m_pRendererText->setText(PZQStringConvert::toQString(renderContext->GetRendererString()));
        m_pGLVersionText->setText(PZQStringConvert::toQString(renderContext->GetVersionString()));
    }
    else
    {
        m_pVendorText->setText(notAvailable);
        m_pRendererText->setText(notAvailable);
        m_pGLVersionText->setText(notAvailable);
    }
    const QString gluVersion = GLUText(GLU_VERSION);
    m_pGLUVersionText->setText(gluVersion.isEmpty() ? notAvailable : gluVersion);

    fillDisplayMode(renderContext);
    fillExtensions();
}

QString LVSystemDetailsDialog::memoryText(uint64_t bytes)
{
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1000.0;
    int unit = 0;
    while (unit < 3 && value > 999.0)
    {
        value /= 1000.0;
        ++unit;
    }
    return QStringLiteral("%1 %2 ").arg(qint64(value)).arg(QLatin1String(kUnits[unit]));
}

void LVSystemDetailsDialog::fillDisplayMode(PZRenderContext* renderContext)
{
    const QString notAvailable = tr("N/A");
    for (QLabel* label : {m_pAccelerationText, m_pDblBufferingText, m_pStereoViewText, m_pColorDepthText,
                          m_pDepthBufferSizeText, m_pStencilBufferSizeText, m_pRGBAText, m_pAccumRGBAText,
                          m_pOffscreenText, m_pAuxBufferText})
        label->setText(notAvailable);
    auto* context = dynamic_cast<PZRenderContextWin*>(renderContext);
    if (!context)
        return;
    PZPixelFormatDescriptor format{};
    if (PZGLDescribePixelFormat(context->GetDeviceContext(), context->GetPixelFormat(), &format) > 0)
        showPixelFormat(format);
}

void LVSystemDetailsDialog::showPixelFormat(const PZPixelFormatDescriptor& format)
{
    const QString enabled = tr("Enabled");
    const QString disabled = tr("Disabled");
    auto flag = [&](uint32_t bit) { return (format.dwFlags & bit) ? enabled : disabled; };
    if (!(format.dwFlags & PZ_PFD_GENERIC_FORMAT))
        m_pAccelerationText->setText(tr("Enabled (ICD)"));
    else if (format.dwFlags & PZ_PFD_GENERIC_ACCELERATED)
        m_pAccelerationText->setText(tr("Partially (MCD)"));
    else
        m_pAccelerationText->setText(disabled);
    m_pDblBufferingText->setText(flag(PZ_PFD_DOUBLEBUFFER));
    m_pStereoViewText->setText(flag(PZ_PFD_STEREO));
    m_pColorDepthText->setText(QString::number(format.cColorBits));
    m_pDepthBufferSizeText->setText(QString::number(format.cDepthBits));
    m_pStencilBufferSizeText->setText(QString::number(format.cStencilBits));
    m_pRGBAText->setText(QStringLiteral("%1-%2-%3-%4")
                             .arg(format.cRedBits)
                             .arg(format.cGreenBits)
                             .arg(format.cBlueBits)
                             .arg(format.cAlphaBits));
    m_pAccumRGBAText->setText(QStringLiteral("%1-%2-%3-%4")
                                  .arg(format.cAccumRedBits)
                                  .arg(format.cAccumGreenBits)
                                  .arg(format.cAccumBlueBits)
                                  .arg(format.cAccumAlphaBits));
    m_pOffscreenText->setText(flag(PZ_PFD_DRAW_TO_BITMAP));
    m_pAuxBufferText->setText(QString::number(format.cAuxBuffers));
}

void LVSystemDetailsDialog::fillExtensions()
{
    auto add = [this](const QString& words, const char* prefix) {
        PZStringArray tokens;
        tokens.AddTokens(PZQStringConvert::toPZString(words), PZString(" "), true, false);
        for (int i = 0; i < tokens.GetCount(); ++i)
            m_pExtensionListView->addItem(QLatin1String(prefix) + PZQStringConvert::toQString(tokens[i]));
    };
    // Whatever context is current: none gives no "(GL) " items.
    add(GLText(GL_EXTENSIONS), "(GL) ");
    add(GLUText(GLU_EXTENSIONS), "(GLU) ");
}

void LVSystemDetailsDialog::addVersionInfo(const PZString& name, const PZString& value)
{
    if (name.IsEmpty() || value.IsEmpty())
        return;
    auto* nameLabel = new QLabel(WithColon(PZQStringConvert::toQString(name)), m_pSoftwareModulesGroup);
    auto* valueLabel = new QLabel(PZQStringConvert::toQString(value), m_pSoftwareModulesGroup);
    const int row = m_pSoftwareModulesGridLayout->rowCount();
    m_pSoftwareModulesGridLayout->addWidget(nameLabel, row, 0);
    m_pSoftwareModulesGridLayout->addWidget(valueLabel, row, 1);
    m_customLabels.append(nameLabel);
    m_customLabels.append(valueLabel);
}

void LVSystemDetailsDialog::setMainSoftwareVersion(const PZString& name, const PZString& value)
{
    if (!name.IsEmpty() && !value.IsEmpty())
    {
        m_pMainSoftwareVersionLabel->setText(WithColon(PZQStringConvert::toQString(name)));
        m_pMainSoftwareVersionText->setText(PZQStringConvert::toQString(value));
        m_pMainSoftwareVersionLabel->show();
        m_pMainSoftwareVersionText->show();
        return;
    }
    m_pMainSoftwareVersionText->clear();
    m_pMainSoftwareVersionLabel->hide();
    m_pMainSoftwareVersionText->hide();
}

QString LVSystemDetailsDialog::buildReport() const
{
    const QString rule(49, QLatin1Char('-'));
    const QString divider = rule + QLatin1Char('\n');
    auto section = [&](const QGroupBox* group) { return group->title() + QStringLiteral(":\n") + divider; };

    QString report = windowTitle() + QStringLiteral(":\n") + QString(49, QLatin1Char('=')) + QStringLiteral("\n\n");

    report += section(m_pSystemInfoGroup);
    report += ReportLine(m_pOSVersionLabel, m_pOSVersionText, tr("OS Version: N/A"));
    report += ReportLine(m_pCPUVendorIdentifierLabel, m_pCPUVendorIdentifierText, tr("CPU Vendor Identifier N/A"));
    report += ReportLine(m_pCPUNameLabel, m_pCPUNameText, tr("CPU Name: N/A"));
    report += ReportLine(m_pCPUIdentifierLabel, m_pCPUIdentifierText, tr("CPU Identifier: N/A"));
    report += ReportLine(m_pPhysicalMemoryLabel, m_pPhysicalMemoryText, tr("Physical Memory: N/A"));
    report += QLatin1Char('\n');

    report += section(m_pSoftwareModulesGroup);
    report += ReportLine(m_pMainSoftwareVersionLabel, m_pMainSoftwareVersionText, tr("Main Software Version: N/A"));
    report += ReportLine(m_pTrovikAPIVersionLabel, m_pTrovikAPIVersionText, tr("Trovik API Version: N/A"));
    report += ReportLine(m_pQtVersionLabel, m_pQtVersionText, tr("Qt Version: N/A"));
    report += ReportLine(m_pZipArchiveVersionLabel, m_pZipArchiveVersionText, tr("libzip Version: N/A"));
    report += ReportLine(m_pTinyXmlVersionLabel, m_pTinyXmlVersionText, tr("TinyXML Version: N/A"));
    for (int i = 0; i + 1 < m_customLabels.size(); i += 2)
        report += ReportLine(m_customLabels[i], m_customLabels[i + 1], tr("Custom Version Info: N/A"));
    report += QLatin1Char('\n');

    report += section(m_pDriverInfoGroup);
    report += ReportLine(m_pVendorLabel, m_pVendorText, tr("Vendor: N/A"));
    report += ReportLine(m_pRendererLabel, m_pRendererText, tr("Renderer: N/A"));
    report += ReportLine(m_pGLVersionLabel, m_pGLVersionText, tr("GL Version: N/A"));
    report += ReportLine(m_pGLUVersionLabel, m_pGLUVersionText, tr("GLU Version: N/A"));
    report += QLatin1Char('\n');

    report += section(m_pDisplayModeGroup);
    report += ReportLine(m_pAccelerationLabel, m_pAccelerationText, tr("Acceleration: N/A"));
    report += ReportLine(m_pDblBufferingLabel, m_pDblBufferingText, tr("Double Buffering: N/A"));
    report += ReportLine(m_pStereoViewLabel, m_pStereoViewText, tr("Stereo View: N/A"));
    report += ReportLine(m_pColorDepthLabel, m_pColorDepthText, tr("Color Depth: N/A"));
    report += ReportLine(m_pDepthBufferSizeLabel, m_pDepthBufferSizeText, tr("Depth Buffer Size: N/A"));
    report += ReportLine(m_pStencilBufferSizeLabel, m_pStencilBufferSizeText, tr("Stencil Buffer Size: N/A"));
    report += ReportLine(m_pRGBALabel, m_pRGBAText, tr("Color Buffer (RGBA): N/A"));
    report += ReportLine(m_pAccumRGBALabel, m_pAccumRGBAText, tr("Accumulation Buffer (RGBA): N/A"));
    report += ReportLine(m_pOffscreenLabel, m_pOffscreenText, tr("Offscreen Rendering: N/A"));
    report += ReportLine(m_pAuxBufferLabel, m_pAuxBufferText, tr("Auxiliary Buffers: N/A"));
    report += QLatin1Char('\n');

    report += section(m_pExtensionGroup);
    for (int i = 0; i < m_pExtensionListView->count(); ++i)
    {
        const QString text = m_pExtensionListView->item(i)->text();
        if (!text.isEmpty())
            report += text + QLatin1Char('\n');
    }
    if (m_pExtensionListView->count() == 0)
        report += tr("No Available Extensions\n");
    return report;
}

void LVSystemDetailsDialog::showCriticalMessage(const QString& text)
{
    LVErrorMessageBox box(QMessageBox::Critical, this, nullptr, text);
    box.setMinimumWidth(250);
    box.exec();
}

void LVSystemDetailsDialog::slotCopyToClipboard()
{
    const QString report = buildReport();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
    {
        showCriticalMessage(tr("Could not access clipboard."));
        return;
    }
    clipboard->setText(report, QClipboard::Clipboard);
}

void LVSystemDetailsDialog::slotSaveToFile()
{
    const QString caption = tr("Save Information to File");
    // The desktop folder, or home where there is none (the file dialog would take a missing
    // folder's name for a file name).
    QString startFolder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!QFileInfo(startFolder).isDir())
        startFolder = QDir::homePath();
    QString name;
    while (true)
    {
        // The dialog's own overwrite question is off: ours below asks again on No.
        name = QFileDialog::getSaveFileName(this, caption, startFolder, QStringLiteral("*.txt"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
        name = QDir::toNativeSeparators(name);
        if (name.isEmpty() || !QFileInfo::exists(name))
            break;
        QMessageBox question(QMessageBox::Question, caption, tr("Do you want to overwrite %1?\n").arg(name),
                             QMessageBox::Yes | QMessageBox::No, this, Qt::Tool);
        question.setDefaultButton(QMessageBox::No);
        if (question.exec() == QMessageBox::Yes)
            break;
    }
    if (name.isEmpty())
        return;
    PZString path = PZQStringConvert::toPZString(name);
    if (PZGetFileExtension(path).IsEmpty())
        PZSetFileExtension(path, PZString("txt"), false);

    // Written beside the target and renamed over it only when complete, so a failed write keeps
    // an old file whole.
    PZASCIIFile file;
    const bool opened = file.OpenReplacing(path, PZ_FILE_WRITE | PZ_FILE_TEXT);
    const bool wrote = opened && file.WriteString(PZQStringConvert::toPZString(buildReport()));
    const bool closed = opened && file.Close();
    if (!(opened && wrote && closed))
    {
        PZString reason;
        if (const PZError* error = file.GetErrorRecord())
            reason = error->GetMessage();
        QString text = tr("Could not write the file %1.").arg(PZQStringConvert::toQString(path));
        if (!reason.IsEmpty())
            text += QLatin1Char('\n') + PZQStringConvert::toQString(reason);
        showCriticalMessage(text);
    }
}

void LVSystemDetailsDialog::printReport(QPrinter* printer) const
{
    QTextDocument document;
    document.setPlainText(buildReport());
    document.print(printer);
}

void LVSystemDetailsDialog::slotPrint()
{
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowFlags(Qt::Tool);
    dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    if (dialog.exec() == QDialog::Accepted)
        printReport(&printer);
}
