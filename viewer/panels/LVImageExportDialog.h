// The image export dialog. For now the least of it: a modal dialog over the viewports that keeps
// the file name it was given, which the main window offers again next time.
#pragma once

#include <QDialog>
#include <QString>

class LVViewports;

class LVImageExportDialog : public QDialog
{
    Q_OBJECT

public:
    LVImageExportDialog(LVViewports* viewports, const QString& fileName, QWidget* parent, Qt::WindowFlags flags);

    LVViewports* viewports() const { return m_viewports; }
    const QString& fileName() const { return m_fileName; }

private:
    LVViewports* m_viewports;   // not owned
    QString m_fileName;
};
