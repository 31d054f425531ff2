// The dock panel of the selection: Part, Element and Node tabs, each a text browser with the
// information page of the item picked in a view (built by the picked case), and the links of
// those pages: details on and off, and another part, node or element to select and show.
// A page costs what its builder costs (LVViewCaseInfo.cpp); the panel itself keeps no model data.
#pragma once

#include "ui_LVSelectionPanel_base.h"
#include "viewer/views/LVDockPanel.h"

#include <QString>
#include <QUrl>

#include <array>

class LVViewCase;
class QTextBrowser;

class LVSelectionPanel : public LVDockPanel, public Ui::LVSelectionPanel_base
{
    Q_OBJECT

public:
    explicit LVSelectionPanel(QWidget* parent);

    QTabWidget* selectionTabs() const override { return m_pTabWidget; }
    // On file close: the no-selection pages; the last case and the details flags stay.
    void clear() override;

    // The page of the tab's kind for the case's first selected item; false when the case is not
    // there or holds no item of that kind.
    bool showPartInfo(PZint caseID);
    bool showElementInfo(PZint caseID);
    bool showNodeInfo(PZint caseID);

    // The pages shown when nothing of a tab's kind is selected: part, element, node.
    const QString& noSelectionPage(int tab) const { return noSelectionPages[size_t(tab)]; }
    bool nodeDetailsShown() const { return nodeDetails; }
    bool elementDetailsShown() const { return elementDetails; }
    int lastCase() const { return lastCaseID; }

public slots:
    void slotChbTabsOnTopChanged(int state);
    void slotAnchorClicked(const QUrl& link);
    void slotTBNodeZoomedByKey(bool zoomedIn);
    void slotTBPartZoomedByKey(bool zoomedIn);
    void slotTBElementZoomedByKey(bool zoomedIn);
    void slotSelectionFinished(PZint caseID) override;

private:
    bool showInfo(PZint caseID, int itemType, QTextBrowser* browser, bool details, bool keepOnEmpty);
    void showNoSelectionPages();
    void followItemLink(LVViewCase& kase, const QString& text, bool node);

    bool nodeDetails = false;
    bool elementDetails = false;
    int lastCaseID = -1;
    std::array<QString, 3> noSelectionPages;
};
