// The "System Details" dialog: the operating system and processor, the versions of the program's
// software modules, the OpenGL driver and pixel format of the active view's render context, and
// the OpenGL and GLU extensions, read once when the dialog is made (the caller makes the render
// context current first). The same information as a plain-text report can be copied, saved as a
// text file or printed; the report is built from what the labels show at that moment.
#pragma once

#include "ui_LVSystemDetailsDialog_base.h"

#include "API/core/PZOString.h"

#include <QDialog>
#include <QList>

#include <cstdint>

class PZRenderContext;
class QLabel;
class QPrinter;
struct PZPixelFormatDescriptor;

class LVSystemDetailsDialog : public QDialog, public Ui::LVSystemDetailsDialog_base
{
    Q_OBJECT

public:
    LVSystemDetailsDialog(PZRenderContext* renderContext, QWidget* parent, Qt::WindowFlags flags);

    // A further row of the software group; nothing when the name or the value is empty.
    void addVersionInfo(const PZString& name, const PZString& value);
    // Shows the main version row, or hides it when the name or the value is empty.
    void setMainSoftwareVersion(const PZString& name, const PZString& value);
    QString buildReport() const;
    // The report as plain text on the printer.
    void printReport(QPrinter* printer) const;
    // The ten display-mode texts of a pixel format.
    void showPixelFormat(const PZPixelFormatDescriptor& format);

    // The installed memory as "%d %s ": bytes in KB, then MB, GB, TB while above 999.
    static QString memoryText(uint64_t bytes);

public slots:
    void slotCopyToClipboard();
    void slotSaveToFile();
    void slotPrint();

private:
    void fillDisplayMode(PZRenderContext* renderContext);
    void fillExtensions();
    void showCriticalMessage(const QString& text);

    QList<QLabel*> m_customLabels;   // name and value label of each added row, in order
};
