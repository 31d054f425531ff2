#include "panels/LVImageExportDialog.h"

LVImageExportDialog::LVImageExportDialog(LVViewports* viewports, const QString& fileName, QWidget* parent,
                                         Qt::WindowFlags flags)
    : QDialog(parent, flags), m_viewports(viewports), m_fileName(fileName)
{
    setObjectName(QStringLiteral("LVImageExportDialog"));
}
