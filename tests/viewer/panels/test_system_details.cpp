// The system details dialog: the report as the labels make it, the memory and pixel-format
// texts, what a current OpenGL context adds, and the report copied, saved and printed.
#include "viewer/app/LVApplication.h"
#include "viewer/panels/LVErrorMessageBox.h"
#include "viewer/panels/LVSystemDetailsDialog.h"

#include "tests/viewer/panels/dialog_support.h"
#include "tests/viewer/viewer_support.h"

#include "tests/files/temp_folder.h"

#include "platform/gl/EglDevice.h"
#include "API/render/PZORenderContextWin.h"

#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>

#include <zip.h>
#include <QPushButton>
#include <QTest>

#include <GL/gl.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class SystemDetails : public ::testing::Test
{
protected:
    SystemDetails()
    {
        UseOffscreenPlatform();
        app = std::make_unique<LVApplication>(arguments.argc, arguments.argv);
        PZReleaseCurrentRenderContext();
    }

    TestArguments arguments;
    std::unique_ptr<LVApplication> app;
};

TEST_F(SystemDetails, TheReportFollowsTheLabelsWithTheDefaultsOfEmptyOnes)
{
    LVSystemDetailsDialog dialog(nullptr, nullptr, Qt::Tool);
    for (QLabel* value : dialog.findChildren<QLabel*>())
        if (value->objectName().endsWith(QStringLiteral("Text")))
            value->clear();
    dialog.m_pOSVersionText->setText(QStringLiteral("Linux, ver 6.1 (build 0), 6.1.0-18-amd64"));
    dialog.m_pQtVersionText->setText(QStringLiteral("6.4.2"));
    dialog.m_pAuxBufferText->setText(QStringLiteral("0"));
    dialog.m_pExtensionListView->clear();

    const QString expected = QStringLiteral(
        "System Details:\n"
        "=================================================\n"
        "\n"
        "System:\n"
        "-------------------------------------------------\n"
        "OS version: Linux, ver 6.1 (build 0), 6.1.0-18-amd64\n"
        "CPU Vendor Identifier N/A\n"
        "CPU Name: N/A\n"
        "CPU Identifier: N/A\n"
        "Physical Memory: N/A\n"
        "\n"
        "Software Modules:\n"
        "-------------------------------------------------\n"
        "Main Software Version: N/A\n"
        "Trovik API Version: N/A\n"
        "Qt version: 6.4.2\n"
        "libzip Version: N/A\n"
        "TinyXML Version: N/A\n"
        "\n"
        "OpenGL Driver:\n"
        "-------------------------------------------------\n"
        "Vendor: N/A\n"
        "Renderer: N/A\n"
        "GL Version: N/A\n"
        "GLU Version: N/A\n"
        "\n"
        "OpenGL Display Mode for Active View:\n"
        "-------------------------------------------------\n"
        "Acceleration: N/A\n"
        "Double Buffering: N/A\n"
        "Stereo View: N/A\n"
        "Color Depth: N/A\n"
        "Depth Buffer Size: N/A\n"
        "Stencil Buffer Size: N/A\n"
        "Color Buffer (RGBA): N/A\n"
        "Accumulation Buffer (RGBA): N/A\n"
        "Offscreen Rendering: N/A\n"
        "Auxiliary buffers: 0\n"
        "\n"
        "Available GL/GLU Extensions:\n"
        "-------------------------------------------------\n"
        "No Available Extensions\n");
    EXPECT_EQ(dialog.buildReport(), expected);

    // Added rows follow the five software lines; the main version shows once it is set.
    dialog.addVersionInfo(PZString("Trovik Lumen"), PZString("9.0.16 Mar 25 2011"));
    dialog.addVersionInfo(PZString("Ignored"), PZString());
    dialog.setMainSoftwareVersion(PZString("Viewer:"), PZString("3.0"));
    const QString report = dialog.buildReport();
    EXPECT_TRUE(report.contains(QStringLiteral("Software Modules:\n-------------------------------------------------\n"
                                               "Viewer: 3.0\nTrovik API Version: N/A\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("TinyXML Version: N/A\nTrovik Lumen: 9.0.16 Mar 25 2011\n\n")));
    EXPECT_FALSE(report.contains(QStringLiteral("Ignored")));
}

TEST_F(SystemDetails, WhatTheDialogShowsWithoutARenderContext)
{
    LVSystemDetailsDialog dialog(nullptr, nullptr, Qt::Tool);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("System Details"));
    EXPECT_TRUE(dialog.m_pMainSoftwareVersionLabel->isHidden());
    EXPECT_TRUE(dialog.m_pTrovikAPIVersionText->text().contains(QStringLiteral(" (Build ")));
    EXPECT_EQ(dialog.m_pQtVersionText->text(), QString::fromLatin1(qVersion()));
    EXPECT_TRUE(dialog.m_pOSVersionText->text().startsWith(QStringLiteral("Linux")));
    // The zip library's own version, under its own name.
    EXPECT_EQ(dialog.m_pZipArchiveVersionLabel->text(), QStringLiteral("libzip version:"));
    EXPECT_EQ(dialog.m_pZipArchiveVersionText->text(), QStringLiteral(LIBZIP_VERSION));
    EXPECT_EQ(dialog.m_pTinyXmlVersionText->text(), QStringLiteral("2.6.2"));
    EXPECT_TRUE(dialog.m_pPhysicalMemoryText->text().endsWith(QStringLiteral("B ")));
    for (QLabel* label : {dialog.m_pVendorText, dialog.m_pRendererText, dialog.m_pGLVersionText,
                          dialog.m_pAccelerationText, dialog.m_pColorDepthText, dialog.m_pAuxBufferText})
        EXPECT_EQ(label->text(), QStringLiteral("N/A")) << label->objectName().toStdString();
    EXPECT_NE(dialog.m_pGLUVersionText->text(), QStringLiteral("N/A"));
    // GLU's extensions without any "(GL) " item.
    ASSERT_GT(dialog.m_pExtensionListView->count(), 0);
    for (int i = 0; i < dialog.m_pExtensionListView->count(); ++i)
        EXPECT_TRUE(dialog.m_pExtensionListView->item(i)->text().startsWith(QStringLiteral("(GLU) ")));

    // A group's check box hides its rows on screen only.
    dialog.m_pSystemInfoGroup->setChecked(false);
    EXPECT_TRUE(dialog.m_pSystemInfoGroupFrame->isHidden());
    EXPECT_TRUE(dialog.buildReport().contains(QStringLiteral("OS version: Linux")));
    dialog.m_pSystemInfoGroup->setChecked(true);
    EXPECT_FALSE(dialog.m_pSystemInfoGroupFrame->isHidden());
}

TEST_F(SystemDetails, MemoryTexts)
{
    const struct
    {
        uint64_t bytes;
        const char* text;
    } cases[] = {
        {2147483648ull, "2 GB "}, {999000ull, "999 KB "},     {8000000000ull, "8 GB "},
        {0ull, "0 KB "},          {1000000ull, "1 MB "},   {1000001000ull, "1 GB "},
        {5000000000000000ull, "5000 TB "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LVSystemDetailsDialog::memoryText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST_F(SystemDetails, PixelFormatTexts)
{
    LVSystemDetailsDialog dialog(nullptr, nullptr, Qt::Tool);
    const struct
    {
        uint32_t flags;
        const char* acceleration;
        const char* doubleBuffering;
        const char* offscreen;
    } cases[] = {
        {PZ_PFD_DOUBLEBUFFER, "Enabled (ICD)", "Enabled", "Disabled"},
        {PZ_PFD_GENERIC_FORMAT | PZ_PFD_GENERIC_ACCELERATED, "Partially (MCD)", "Disabled", "Disabled"},
        {PZ_PFD_GENERIC_FORMAT | PZ_PFD_DRAW_TO_BITMAP, "Disabled", "Disabled", "Enabled"},
    };
    for (const auto& c : cases)
    {
        PZPixelFormatDescriptor format{};
        format.dwFlags = c.flags;
        format.cColorBits = 24;
        format.cRedBits = format.cGreenBits = format.cBlueBits = format.cAlphaBits = 8;
        format.cAccumRedBits = 16;
        format.cDepthBits = 24;
        format.cStencilBits = 8;
        format.cAuxBuffers = 2;
        dialog.showPixelFormat(format);
        EXPECT_EQ(dialog.m_pAccelerationText->text(), QString::fromLatin1(c.acceleration));
        EXPECT_EQ(dialog.m_pDblBufferingText->text(), QString::fromLatin1(c.doubleBuffering));
        EXPECT_EQ(dialog.m_pOffscreenText->text(), QString::fromLatin1(c.offscreen));
        EXPECT_EQ(dialog.m_pStereoViewText->text(), QStringLiteral("Disabled"));
        EXPECT_EQ(dialog.m_pColorDepthText->text(), QStringLiteral("24"));
        EXPECT_EQ(dialog.m_pRGBAText->text(), QStringLiteral("8-8-8-8"));
        EXPECT_EQ(dialog.m_pAccumRGBAText->text(), QStringLiteral("16-0-0-0"));
        EXPECT_EQ(dialog.m_pStencilBufferSizeText->text(), QStringLiteral("8"));
        EXPECT_EQ(dialog.m_pAuxBufferText->text(), QStringLiteral("2"));
    }
}

TEST_F(SystemDetails, ACurrentContextAddsItsDriverAndExtensions)
{
    PZRenderContextWin context;
    ASSERT_TRUE(context.CreatePBuffer(nullptr, nullptr, 64, 64));
    ASSERT_TRUE(context.MakeCurrent());
    const QString vendor = QString::fromLatin1(reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    const QString renderer = QString::fromLatin1(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    LVSystemDetailsDialog dialog(&context, nullptr, Qt::Tool);
    context.ReleaseCurrent();

    EXPECT_EQ(dialog.m_pVendorText->text(), vendor);
    EXPECT_EQ(dialog.m_pRendererText->text(), renderer);
    EXPECT_FALSE(dialog.m_pGLVersionText->text().isEmpty());
    EXPECT_NE(dialog.m_pAccelerationText->text(), QStringLiteral("N/A"));
    EXPECT_EQ(dialog.m_pOffscreenText->text(), QStringLiteral("Enabled"));
    EXPECT_EQ(dialog.m_pDepthBufferSizeText->text(), QStringLiteral("24"));
    EXPECT_EQ(dialog.m_pRGBAText->text(), QStringLiteral("8-8-8-8"));

    // Sorted: every "(GL) " item before the "(GLU) " ones.
    QStringList items;
    for (int i = 0; i < dialog.m_pExtensionListView->count(); ++i)
        items << dialog.m_pExtensionListView->item(i)->text();
    QStringList sorted = items;
    sorted.sort();
    EXPECT_EQ(items, sorted);
    ASSERT_TRUE(items.first().startsWith(QStringLiteral("(GL) ")));
    ASSERT_TRUE(items.last().startsWith(QStringLiteral("(GLU) ")));
    qsizetype lastGL = -1, firstGLU = -1;
    for (qsizetype i = 0; i < items.size(); ++i)
    {
        if (items[i].startsWith(QStringLiteral("(GL) ")))
            lastGL = i;
        else if (firstGLU < 0 && items[i].startsWith(QStringLiteral("(GLU) ")))
            firstGLU = i;
    }
    EXPECT_GT(firstGLU, 0);
    EXPECT_EQ(lastGL, firstGLU - 1);
    EXPECT_TRUE(dialog.buildReport().contains(QStringLiteral("\n(GL) ")));
}

TEST_F(SystemDetails, CopyToClipboardCopiesTheReport)
{
    LVSystemDetailsDialog dialog(nullptr, nullptr, Qt::Tool);
    dialog.show();
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(dialog.m_pCopyToClipboardBtn, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), dialog.buildReport());
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.m_pOkBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

class SaveReport : public SystemDetails
{
protected:
    // Clicks Save To File; the steps of the script answer the dialogs that follow.
    void Save(ModalScript& script)
    {
        dialog.show();
        QTest::mouseClick(dialog.m_pSaveToFileBtn, Qt::LeftButton);
        EXPECT_TRUE(script.done());
    }
    static std::function<void(QFileDialog*)> Choose(const std::string& path)
    {
        // Typed into the name field, as a person would.
        return [path](QFileDialog* files) {
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(path));
            static_cast<QDialog*>(files)->accept();   // the file dialog's own checks run
        };
    }

    TempFolder folder;
    LVSystemDetailsDialog dialog{nullptr, nullptr, Qt::Tool};
};

TEST_F(SaveReport, ANameWithoutExtensionGetsTxtAndTheReportIsLfText)
{
    ModalScript script;
    QString caption;
    script.then<QFileDialog>([&](QFileDialog* files) {
        caption = files->windowTitle();
        Choose(folder.Path() + "/report")(files);
    });
    Save(script);
    EXPECT_EQ(caption, QStringLiteral("Save Information to File"));
    const std::string content = ReadFile(folder.Path() + "/report.txt");
    EXPECT_EQ(QString::fromStdString(content), dialog.buildReport());
    EXPECT_EQ(content.find('\r'), std::string::npos);
}

TEST_F(SaveReport, AnExistingFileIsAskedAboutAndNoChoosesAgain)
{
    const std::string old = folder.Path() + "/old.txt";
    std::ofstream(old) << "old report\n";
    ModalScript script;
    QString question;
    script.then<QFileDialog>(Choose(old));
    script.then<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        box->button(QMessageBox::No)->click();
    });
    script.then<QFileDialog>(Choose(old));
    script.then<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    Save(script);
    EXPECT_EQ(question, QStringLiteral("Do you want to overwrite %1?\n").arg(QString::fromStdString(old)));
    EXPECT_EQ(QString::fromStdString(ReadFile(old)), dialog.buildReport());
}

TEST_F(SaveReport, CancellingWritesNothingAndAFailedWriteIsReported)
{
    {
        ModalScript script;
        script.then<QFileDialog>([](QFileDialog* files) { files->reject(); });
        Save(script);
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    }
    // A folder where no file can be made.
    ModalScript script;
    QString message;
    script.then<QFileDialog>(Choose("/proc/hesko_report.txt"));
    script.then<LVErrorMessageBox>([&](LVErrorMessageBox* box) {
        message = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->button(QMessageBox::Ok)->click();
    });
    Save(script);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Could not write the file /proc/hesko_report.txt.")))
        << message.toStdString();
}

TEST_F(SystemDetails, ThePrintedReportIsInThePdf)
{
    TempFolder folder;
    LVSystemDetailsDialog dialog(nullptr, nullptr, Qt::Tool);
    dialog.addVersionInfo(PZString("Trovik Lumen"), PZString("9.0.16"));
    const std::string pdf = folder.Path() + "/report.pdf";
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    dialog.printReport(&printer);

    const std::string text = folder.Path() + "/report.txt";
    const std::string command = "gs -q -dNOPAUSE -dBATCH -sDEVICE=txtwrite -sOutputFile=" + text + " " + pdf;
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The text extractor separates words with tabs and runs of blanks.
    std::string printed;
    for (const char c : ReadFile(text))
        if (c == ' ' || c == '\t')
        {
            if (!printed.empty() && printed.back() != ' ')
                printed += ' ';
        }
        else
            printed += c;
    EXPECT_NE(printed.find("System Details:"), std::string::npos);
    EXPECT_NE(printed.find("Software Modules:"), std::string::npos);
    EXPECT_NE(printed.find("Trovik Lumen: 9.0.16"), std::string::npos);
}

} // namespace
