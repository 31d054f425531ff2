// The dock panel in which the user changes how the parts and element sets of the active case are
// shown: part visibility, draw style and highlight on the "Parts" tab, which element sets count as
// visible and how the set filter works on the "Element Sets" tab. Part settings go to the part
// attribute records of the case's frame set; set settings go to its frame generator and then
// rebuild the display model. The trees are built on a case's first activation and kept per case
// until the file is closed. GUI thread only.
#pragma once

#include "viewer/views/LVDockPanel.h"

#include "ui_LVSettingsPanel_base.h"

#include <QTreeWidgetItem>

#include <functional>
#include <map>
#include <memory>

class PZFrameGenerator;
class PZFrameSet;
class PZFrameSetPartAttributes;
class PZProgress;
class PZPropertyValue;
class QButtonGroup;
class QCheckBox;
class QMenu;

// A part of a case in the part tree; the "All parts" root has part ID -1 and case ID -1.
class LVTWPartItem : public QTreeWidgetItem
{
public:
    static constexpr int Type = 13901;

    explicit LVTWPartItem(QTreeWidgetItem* parent = nullptr) : QTreeWidgetItem(parent, Type) {}

    bool isAllPartsItem() const { return partKey[3] == -1; }

    int caseId = -1;
    int databaseId = -1;
    int partKey[4] = {-1, -1, -1, -1};   // as the application's part list: -1, FEM model ID, -1, part ID
};

// An element set of a case in the set tree; the "All sets" root has set ID -1 (and the case ID).
class LVTWSetItem : public QTreeWidgetItem
{
public:
    static constexpr int Type = 13903;

    explicit LVTWSetItem(QTreeWidgetItem* parent = nullptr) : QTreeWidgetItem(parent, Type) {}

    bool isAllSetsItem() const { return setId == -1; }

    int caseId = -1;
    int databaseId = -1;
    int setId = -1;
};

class LVSettingsPanel : public LVDockPanel, public Ui::LVSettingsPanel_base
{
    Q_OBJECT

public:
    // Builds the display model again after a set change; replaceable so that a caller can watch or
    // refuse the rebuild. The default is the generator's own GenerateDisplayModel.
    using Regenerator = std::function<bool(PZFrameGenerator& generator, PZProgress* progress)>;

    explicit LVSettingsPanel(QWidget* parent, Qt::WindowFlags flags = {});
    ~LVSettingsPanel() override;

    void clear() override;
    void setRegenerator(Regenerator regenerator) { m_regenerator = std::move(regenerator); }

    // The popup holding the draw style group while part settings are a context menu (else null),
    // and the popup of the set tree with its "Visible" box.
    QMenu* partMenu() const { return m_partMenu; }
    QMenu* setMenu() const { return m_setMenu.get(); }
    QCheckBox* setVisibleCheckBox() const { return m_setVisibleCheckBox; }
    QButtonGroup* partDrawStyleGroup() const { return m_partDrawStyleGroup; }
    QButtonGroup* surfaceStyleGroup() const { return m_surfaceStyleGroup; }
    QButtonGroup* setDrawStyleGroup() const { return m_setDrawStyleGroup; }

    // Every item of the tree in tree order, root first.
    QList<LVTWPartItem*> allPartItems() const;
    QList<LVTWSetItem*> allSetItems() const;
    static bool containsAllPartsItem(const QList<LVTWPartItem*>& items);
    static bool containsAllSetsItem(const QList<LVTWSetItem*>& items);

    bool applyPartAttribute(const QList<LVTWPartItem*>& items, const PZPropertyValue& value);
    void highlightParts(const QList<LVTWPartItem*>& items);
    // Enabled exactly while parts are selected.
    void enableDrawStyleForSelection();
    void updatePartControls(const QList<LVTWPartItem*>& items, bool setItemChecks, bool updateControls);
    void updateSetChecks(const QList<LVTWSetItem*>& items, bool setItemChecks);

public slots:
    void slotChbTabsOnTopChanged(int state);
    void slotChbPartSettingsAsContextMenu(int state);
    void slotPartContextMenuRequested(const QPoint& position);
    void slotSetContextMenuRequested(const QPoint& position);
    void slotActiveCaseChanged(PZint caseID) override;
    void slotPartItemSelectionChanged();
    void slotSetItemSelectionChanged();
    void slotUnHighlightAllParts();
    void slotPartItemClicked(QTreeWidgetItem* item, int column);
    void slotSetItemClicked(QTreeWidgetItem* item, int column);
    void slotPartDrawStyleButtonClicked(int style);
    void slotSurfaceStyleButtonClicked(int propertyID);
    void slotChbSetVisible(int state);
    void slotSetDrawStyleButtonClicked(int mode);
    void slotSetDisplacementScaling();

private:
    QList<LVTWPartItem*> selectedPartItems() const;
    QList<LVTWSetItem*> selectedSetItems() const;
    // The selection, or every part (set) when the selection holds the root.
    QList<LVTWPartItem*> partTarget() const;
    QList<LVTWSetItem*> setTarget() const;
    PZFrameSetPartAttributes* attributesOf(const LVTWPartItem* item) const;
    // Rebuilds the case's display model inside a status-bar progress, reports a failure with the
    // message, redraws and brings the set checks back in step.
    void regenerate(PZFrameGenerator& generator, const QString& message);
    bool runRegenerator(PZFrameGenerator& generator);

    QButtonGroup* m_partDrawStyleGroup = nullptr;
    QButtonGroup* m_surfaceStyleGroup = nullptr;
    QButtonGroup* m_setDrawStyleGroup = nullptr;
    QMenu* m_partMenu = nullptr;   // owned; exists only in context-menu mode
    std::unique_ptr<QMenu> m_setMenu;
    QCheckBox* m_setVisibleCheckBox = nullptr;   // inside m_setMenu
    Qt::CheckState m_allPartsCheckState = Qt::Checked;
    Qt::CheckState m_allSetsCheckState = Qt::Checked;
    std::map<int, LVTWPartItem*> m_partRoots;   // owned, with their children
    std::map<int, LVTWSetItem*> m_setRoots;
    Regenerator m_regenerator;
};
