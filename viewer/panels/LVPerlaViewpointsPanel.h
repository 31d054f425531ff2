// The dock panel in which a user collects viewpoints for the file's Perla report: each row
// records the active view's case, state, camera and picture with a title and a description.
// Closing the file writes them to the viewpoints file that the report program reads.
#pragma once

#include "viewer/views/LVDockPanel.h"

#include "ui_LVPerlaViewpointsPanel_base.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

class LVTWPerlaViewpointItem;
class PZView;
class QTextCharFormat;

class LVPerlaViewpointsPanel : public LVDockPanel, public Ui::LVPerlaViewpointsPanel_base
{
    Q_OBJECT

public:
    explicit LVPerlaViewpointsPanel(QWidget* parent, Qt::WindowFlags flags = {});
    ~LVPerlaViewpointsPanel() override;

    void exportViewpoints() override;
    void clearViewpoints() override;

    static bool isPerlaViewpointsAutoShowOn();
    static bool isPerlaViewpointsSnapshotExportOn();

    // What export leaves of a description: its body without the editor's spacing properties,
    // on one line.
    QString cleanDescription(const QString& html) const;

private slots:
    void slotViewpointItemSelectionChanged();
    void slotCreateNewViewpoint();
    void slotUpdateSelectedViewpoint();
    void slotTitleEdited(const QString& text);
    void slotDescriptionChanged();
    void slotUpdateFontButtons(const QTextCharFormat& format);
    void slotBoldToggled(bool checked);
    void slotViewpointUp();
    void slotViewpointDown();

private:
    void updateUpDownButtons(LVTWPerlaViewpointItem* item);
    // One attempt at the viewpoints file (and snapshots), its failures shown; false when it failed
    // in a way the user can put right (no folder, a file that cannot be written). No directory
    // variable is no such case: it cannot change while the program runs.
    bool writeViewpoints();
    // Fills the item from the view; false (item untouched) when the view shows no case or its
    // case has no frame at the animation's index.
    bool captureView(PZView* view, LVTWPerlaViewpointItem* item);

    LVTWPerlaViewpointItem* m_pCurrentItem = nullptr;
    QStringList m_astrHtmlRemove;
    std::vector<QRegularExpression> m_astrHtmlRemoveRegExp;
};
