#include "viewer/panels/LVViewerPanels.h"

#include "viewer/panels/LVAboutBox.h"
#include "viewer/panels/LVCasePanel.h"
#include "viewer/panels/LVImageExportDialog.h"
#include "viewer/panels/LVPerlaViewpointsPanel.h"
#include "viewer/panels/LVPreferencesDialog.h"
#include "viewer/panels/LVResultsPanel.h"
#include "viewer/panels/LVSelectionPanel.h"
#include "viewer/panels/LVSettingsPanel.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVViewManager.h"

#include "viewer/app/LVApplication.h"

void installViewerPanels()
{
    LVMainWindowHooks hooks;
    hooks.createPanel = [](LVPanelKind kind, QWidget* dock) -> LVDockPanel* {
        switch (kind)
        {
        case LVPanelKind::Cases: return new LVCasePanel(dock);
        case LVPanelKind::Settings: return new LVSettingsPanel(dock);
        case LVPanelKind::Selection: return new LVSelectionPanel(dock);
        case LVPanelKind::Results: return new LVResultsPanel(dock);
        case LVPanelKind::Perla: return new LVPerlaViewpointsPanel(dock);
        }
        return nullptr;
    };
    hooks.runPreferences = [](QWidget* parent) {
        LVPreferencesDialog dialog(parent, Qt::Tool);
        dialog.exec();
    };
    hooks.runImageExport = [](LVViewports* viewports, QString& fileName, QWidget* parent) {
        LVImageExportDialog dialog(viewports, fileName, parent, Qt::Tool);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        fileName = dialog.m_pLEFile->text();
        return true;
    };
    hooks.runAbout = [](QWidget* parent) {
        LVAboutBox box(parent, Qt::Tool);
        box.resize(box.sizeHint());
        box.setFixedSize(box.size());
        box.exec();
    };
    LVMainWindow::setHooks(std::move(hooks));
}

bool startViewer(LVApplication& application)
{
    application.setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
    if (!application.initialize())
        return false;
    installViewerPanels();
    return true;
}
