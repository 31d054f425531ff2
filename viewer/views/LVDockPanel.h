// What the main window asks of the panels in its docks. The panels live in the layer above the
// main window, so it knows them only through this base; each call does nothing here, and each
// panel answers the calls that concern it.
#pragma once

#include "API/core/PZOTypes.h"

#include <QWidget>

class QTabWidget;

class LVDockPanel : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Forget everything of the closed file.
    virtual void clear() {}
    // Case panel: fill from the application's per-case records, select one, repaint the tree.
    virtual void populate() {}
    virtual void selectCase(PZint caseID) { (void)caseID; }
    virtual void refreshCases() {}
    // Selection panel: the part, element and node tabs (null in other panels).
    virtual QTabWidget* selectionTabs() const { return nullptr; }
    // Results panel: the application hint's feature flags.
    virtual void applyApplicationHint() {}
    // Viewpoints panel: write the viewpoints out, then forget them.
    virtual void exportViewpoints() {}
    virtual void clearViewpoints() {}

public slots:
    virtual void slotActiveCaseChanged(PZint caseID) { (void)caseID; }
    virtual void slotSelectionFinished(PZint caseID) { (void)caseID; }
};
