// The main window's clipboard copies, printing and print preview, and the recent-file items of
// its File menu.
#include "postprocessor/app/MainFrame.h"

#include "postprocessor/app/App.h"
#include "postprocessor/app/Doc.h"
#include "postprocessor/app/View.h"

#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/FileCommands.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/dialogs/HYExportViewModeDlg.h"
#include "API/files/PZOPath.h"
#include "API/image/PZOImage.h"
#include "postprocessor/shell/HYView.h"
#include "postprocessor/shell/PZYarroCmdLine.h"
#include "postprocessor/widgets/PZYarroStatusBar.h"
#include "API/view/PZOImageExport.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace
{

// First and last id of the File menu's recent-file items.
constexpr int kFirstRecentFile = 57616;
constexpr int kLastRecentFile = 57631;

// The library's pictures have their bottom row first.
QImage ToQImage(const PZRGBImage& image)
{
    const PZIntPair size = image.GetSize();
    const int bytes = image.GetBytesPerPixel();
    const PZubyte* data = image.GetData();
    if (size.first <= 0 || size.second <= 0 || !data || (bytes != 3 && bytes != 4))
        return QImage();
    QImage picture(size.first, size.second, QImage::Format_RGB888);
    if (picture.isNull())
        return picture;
    const size_t rowBytes = size_t(size.first) * size_t(bytes);
    for (int y = 0; y < size.second; ++y)
    {
        const PZubyte* row = data + rowBytes * size_t(size.second - 1 - y);
        uchar* out = picture.scanLine(y);
        for (int x = 0; x < size.first; ++x)
        {
            out[3 * x] = row[bytes * x];
            out[3 * x + 1] = row[bytes * x + 1];
            out[3 * x + 2] = row[bytes * x + 2];
        }
    }
    return picture;
}

// The view drawn off screen at its own size; null when it could not be drawn.
QImage RenderView(PZView* view)
{
    if (!view)
        return QImage();
    PZImageExporter exporter;
    if (!exporter.AttachView(view))
        return QImage();
    PZRGBImage image;
    const bool drawn = exporter.Render(&image);
    exporter.DetachView();
    return drawn ? ToQImage(image) : QImage();
}

// The picture fitted on the printer's page, centred along the side it does not fill.
bool PaintOnPage(QPrinter* printer, const QImage& picture)
{
    if (!printer || picture.isNull())
        return false;
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QRect place = FitViewOnPage(picture.size(), QSize(printer->width(), printer->height()),
                                      printer->logicalDpiX(), printer->logicalDpiY());
    painter.drawImage(place, picture);
    return painter.end();
}

bool IsBatchRun()
{
    const App* app = App::GetInstance();
    return app && app->GetCommandLineInfo() && app->GetCommandLineInfo()->forcedExit;
}

} // namespace

QPrinter* MainFrame::GetPrinter()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return m_printer.get();
}

void MainFrame::OnCopyVisibleViews()
{
    CommandSession* session = m_document ? m_document->GetCommandSession() : nullptr;
    if (!session)
        return;
    const int mode = HYExportViewModeDlg(this, GetDatabaseManager()).DoModal();
    if (mode == 3)
        return;
    int width = 0, height = 0;
    GetVisibleViewsImageSize(1, width, height);
    PZRGBImage image;
    PZString error;
    if (!session->file.PlotView(image, width, height, mode, 1, &error))
    {
        QMessageBox::critical(this, QStringLiteral("Error"), QString::fromUtf8(~error));
        return;
    }
    const QImage picture = ToQImage(image);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (picture.isNull() || !clipboard)
    {
        QMessageBox::critical(this, QStringLiteral("Error"), QStringLiteral("Couldn't copy to clipboard."));
        return;
    }
    clipboard->setImage(picture);
}

void MainFrame::OnCopyView()
{
    View* view = GetViewForViewport(0);
    HYView* library = view ? view->GetLibraryView() : nullptr;
    const PZYarroViewAttributes* record = view ? view->GetViewAttributes() : nullptr;
    CommandSession* session = m_document ? m_document->GetCommandSession() : nullptr;
    if (!library || !library->GetCurrentFrameSet() || !record || !session)
        return;
    const int mode = HYExportViewModeDlg(this, GetDatabaseManager()).DoModal();
    if (mode == 3)
        return;
    DrawingModeScope changes(session, record, mode);
    PushStatusText(PZString("Rendering view to clipboard..."));
    WaitCursorOn();
    // The exporter hands the picture to the clipboard sink the application installed.
    PZImageExporter exporter;
    if (exporter.AttachView(library))
    {
        exporter.CopyToClipboard(true);
        exporter.DetachView();
    }
    WaitCursorOff();
    PopStatusText();
}

void MainFrame::OnFilePrint()
{
    CommandSession* session = m_document ? m_document->GetCommandSession() : nullptr;
    if (!session)
        return;
    session->file.Print(HYExportViewModeDlg(this, GetDatabaseManager()).DoModal());
}

bool MainFrame::PrintView(View* view)
{
    HYView* library = view ? view->GetLibraryView() : nullptr;
    if (!library)
        return false;
    QPrinter* printer = GetPrinter();
    // A batch run prints to the printer as set up, without asking.
    if (!IsBatchRun())
    {
        QPrintDialog dialog(printer, this);
        dialog.setMinMax(1, 1);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    return PaintOnPage(printer, RenderView(library));
}

void MainFrame::OnFilePrintPreview()
{
    View* view = GetViewForViewport(0);
    const PZYarroViewAttributes* record = view ? view->GetViewAttributes() : nullptr;
    CommandSession* session = m_document ? m_document->GetCommandSession() : nullptr;
    if (!record || !session || !view->GetDisplayState())
        return;
    const int mode = HYExportViewModeDlg(this, GetDatabaseManager()).DoModal();
    if (mode == 3)
        return;
    // The preview keeps the picture of the mode; the viewport's settings are back at once.
    QImage picture;
    {
        DrawingModeScope changes(session, record, mode);
        picture = RenderView(view->GetLibraryView());
    }
    if (m_printPreview)
        m_printPreview->close();
    auto* preview = new QPrintPreviewDialog(GetPrinter(), this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(preview, &QPrintPreviewDialog::paintRequested, preview,
            [picture](QPrinter* printer) { PaintOnPage(printer, picture); });
    m_printPreview = preview;
    preview->show();
}

void MainFrame::OnPrintSetup()
{
    QPageSetupDialog dialog(GetPrinter(), this);
    dialog.exec();
}

void MainFrame::UpdateRecentFileItems()
{
    const App* app = App::GetInstance();
    const PZRecentFileList* list = app ? app->GetRecentFileList() : nullptr;
    const int count = list ? list->GetCount() : 0;
    const PZString folder(QDir::currentPath().toUtf8().constData());
    for (int id = kFirstRecentFile; id <= kLastRecentFile; ++id)
    {
        QAction* action = GetAction(id);
        if (!action)
            continue;
        const int index = id - kFirstRecentFile;
        if (index < count)
        {
            // "&1" to "&9", then "1&0" and on.
            const QString number = index < 9 ? QStringLiteral("&%1").arg(index + 1)
                                             : QStringLiteral("%1&%2").arg((index + 1) / 10).arg((index + 1) % 10);
            action->setText(number + ' ' + QString::fromUtf8(~list->GetDisplayName(index, folder)));
            action->setVisible(true);
        }
        else
        {
            // An empty list shows one disabled "Recent File" line.
            action->setText(QStringLiteral("Recent File"));
            action->setVisible(index == 0 && count == 0);
        }
    }
}
