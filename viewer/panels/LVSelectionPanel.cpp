#include "viewer/panels/LVSelectionPanel.h"

#include "viewer/app/LVApplication.h"
#include "viewer/platform/PZQStringConvert.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVViewCase.h"

#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOSelectItemTypes.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOSelection.h"
#include "API/view/PZOView.h"

#include <QStringList>

namespace
{
// The main window's selection mouse actions of the three tabs.
constexpr int kSelectPart = 8, kSelectNode = 9, kSelectElement = 10;
constexpr int kPartTab = 0, kElementTab = 1, kNodeTab = 2;

LVViewCase* findCase(int caseID)
{
    PZFrameSetManager* frameSets = PZAPIGetFrameSetManager();
    return frameSets ? dynamic_cast<LVViewCase*>(frameSets->FindFrameSet(caseID)) : nullptr;
}

LVMainWindow* mainWindow()
{
    LVApplication* application = LVApplication::instance();
    return application ? dynamic_cast<LVMainWindow*>(application->mainWindow()) : nullptr;
}

// A piece of a link read as a decimal number; what is not one (or overflows) reads as 0.
int number(const QString& text)
{
    return text.toInt();
}

// One browser zoomed by a step as another already was.
void zoom(QTextBrowser* browser, bool in)
{
    if (in)
        browser->zoomIn();
    else
        browser->zoomOut();
}
} // namespace

LVSelectionPanel::LVSelectionPanel(QWidget* parent) : LVDockPanel(parent)
{
    setObjectName(QStringLiteral("LVSelectionPanel"));
    setupUi(this);
    // The buttons' zoom, as the form would connect it if its tool could name the browsers'
    // zoomIn() and zoomOut() (they take a step with a default).
    connect(m_pZoomInButton, &QToolButton::clicked, this, [this] {
        for (QTextBrowser* browser : {m_pTBPart, m_pTBElement, m_pTBNode})
            browser->zoomIn();
    });
    connect(m_pZoomOutButton, &QToolButton::clicked, this, [this] {
        for (QTextBrowser* browser : {m_pTBNode, m_pTBPart, m_pTBElement})
            browser->zoomOut();
    });
    connect(m_pChbTabsOnTop, &QCheckBox::stateChanged, this, &LVSelectionPanel::slotChbTabsOnTopChanged);
    for (QTextBrowser* browser : {m_pTBPart, m_pTBElement, m_pTBNode})
    {
        // The pages' links are the panel's own business, never a document to load.
        browser->setOpenLinks(false);
        connect(browser, &QTextBrowser::anchorClicked, this, &LVSelectionPanel::slotAnchorClicked);
    }
    connect(m_pTBPart, &LVTextBrowser::signalZoomedByKey, this, &LVSelectionPanel::slotTBPartZoomedByKey);
    connect(m_pTBElement, &LVTextBrowser::signalZoomedByKey, this, &LVSelectionPanel::slotTBElementZoomedByKey);
    connect(m_pTBNode, &LVTextBrowser::signalZoomedByKey, this, &LVSelectionPanel::slotTBNodeZoomedByKey);
    const QString page = QStringLiteral("<table border=0 cellpadding=2 cellspacing=0 width=100%><tr bgcolor=#dee3e7><td>"
                                        "<font color=#314dad size=5><b>%1</b></td></tr></table>");
    noSelectionPages = {page.arg(tr("No part selected.")), page.arg(tr("No element selected.")),
                        page.arg(tr("No node selected."))};
    m_pHelpButton->hide();
}

void LVSelectionPanel::clear()
{
    m_pLblActiveCase->clear();
    showNoSelectionPages();
}

void LVSelectionPanel::showNoSelectionPages()
{
    m_pTBPart->setHtml(noSelectionPages[kPartTab]);
    m_pTBElement->setHtml(noSelectionPages[kElementTab]);
    m_pTBNode->setHtml(noSelectionPages[kNodeTab]);
}

bool LVSelectionPanel::showInfo(PZint caseID, int itemType, QTextBrowser* browser, bool details, bool keepOnEmpty)
{
    LVViewCase* kase = findCase(caseID);
    const PZSelectionManager* selection = kase ? kase->GetSelectionManager() : nullptr;
    if (!selection || selection->GetNumItems() < 1 || selection->GetItemType() != itemType)
        return false;
    const QString page =
        PZQStringConvert::toQString(kase->selectionInfoHtml(itemType, *selection->GetItem(0), details));
    if (!(keepOnEmpty && page.isEmpty()))
        browser->setHtml(page);
    return true;
}

bool LVSelectionPanel::showPartInfo(PZint caseID)
{
    return showInfo(caseID, PZ_SELECT_ITEM_PART, m_pTBPart, elementDetails, true);
}

bool LVSelectionPanel::showElementInfo(PZint caseID)
{
    return showInfo(caseID, PZ_SELECT_ITEM_ELEMENT, m_pTBElement, elementDetails, false);
}

bool LVSelectionPanel::showNodeInfo(PZint caseID)
{
    return showInfo(caseID, PZ_SELECT_ITEM_NODE, m_pTBNode, nodeDetails, false);
}

void LVSelectionPanel::slotChbTabsOnTopChanged(int state)
{
    if (state == Qt::Checked)
        m_pTabWidget->setTabPosition(QTabWidget::North);
    else if (state == Qt::Unchecked)
        m_pTabWidget->setTabPosition(QTabWidget::West);
}

void LVSelectionPanel::slotTBNodeZoomedByKey(bool zoomedIn)
{
    zoom(m_pTBPart, zoomedIn);
    zoom(m_pTBElement, zoomedIn);
}

void LVSelectionPanel::slotTBPartZoomedByKey(bool zoomedIn)
{
    zoom(m_pTBNode, zoomedIn);
    zoom(m_pTBElement, zoomedIn);
}

void LVSelectionPanel::slotTBElementZoomedByKey(bool zoomedIn)
{
    zoom(m_pTBPart, zoomedIn);
    zoom(m_pTBNode, zoomedIn);
}

void LVSelectionPanel::slotSelectionFinished(PZint caseID)
{
    if (caseID != lastCaseID)
        clear();
    lastCaseID = caseID;
    if (LVApplication* application = LVApplication::instance())
    {
        bool found = false;
        m_pLblActiveCase->setText(application->caseInfo(caseID, found).name);
    }
    LVMainWindow* window = mainWindow();
    switch (m_pTabWidget->currentIndex())
    {
    case kPartTab:
        if (!showPartInfo(caseID))
            m_pTBPart->setHtml(noSelectionPages[kPartTab]);
        m_pTBElement->setHtml(noSelectionPages[kElementTab]);
        m_pTBNode->setHtml(noSelectionPages[kNodeTab]);
        if (window)
            window->syncSelectionSubMenu(kSelectPart);
        break;
    case kElementTab:
        if (!showElementInfo(caseID))
            m_pTBElement->setHtml(noSelectionPages[kElementTab]);
        m_pTBPart->setHtml(noSelectionPages[kPartTab]);
        m_pTBNode->setHtml(noSelectionPages[kNodeTab]);
        if (window)
            window->syncSelectionSubMenu(kSelectElement);
        break;
    case kNodeTab:
        if (!showNodeInfo(caseID))
            m_pTBNode->setHtml(noSelectionPages[kNodeTab]);
        m_pTBPart->setHtml(noSelectionPages[kPartTab]);
        m_pTBElement->setHtml(noSelectionPages[kElementTab]);
        if (window)
            window->syncSelectionSubMenu(kSelectNode);
        break;
    default: break;
    }
}

void LVSelectionPanel::slotAnchorClicked(const QUrl& link)
{
    LVViewCase* kase = findCase(lastCaseID);
    PZSelectionManager* selection = kase ? kase->GetSelectionManager() : nullptr;
    if (!selection || selection->GetNumItems() < 1)
        return;
    // Fully decoded, so that the "#" inside an item text ("3:#17") reads as written.
    const QString text = QLatin1Char('#') + link.fragment(QUrl::FullyDecoded);
    const int tab = m_pTabWidget->currentIndex();
    if (text.endsWith(QLatin1String("#details")) || text.endsWith(QLatin1String("#nodetails")))
    {
        const bool on = text.endsWith(QLatin1String("#details"));
        if (tab == kElementTab && elementDetails != on)
        {
            elementDetails = on;
            showElementInfo(lastCaseID);
        }
        else if (tab == kNodeTab && nodeDetails != on)
        {
            nodeDetails = on;
            showNodeInfo(lastCaseID);
        }
        return;
    }
    if (text.startsWith(QLatin1String("#PART")))
    {
        const QStringList pieces = text.split(QLatin1Char(','));
        if (pieces.size() < 2)
            return;
        const int partID = number(pieces[1]);
        int partIndex = -1;
        for (int i = 0; i < kase->GetNumPartAttributes() && partIndex < 0; ++i)
        {
            int id = -1, femModelID = -1;
            if (const PZFrameSetPartAttributes* attributes = kase->GetPartAttributes(i))
                attributes->GetIDs(&id, &femModelID);
            if (id == partID)
                partIndex = i;
        }
        selection->SetItemType(PZ_SELECT_ITEM_PART);
        PZSelectItem item;
        item.m_part.index = partIndex;
        item.m_part.id = partID;
        // The selection refuses a part item without a position; the link still selects it.
        if (!selection->Add(item))
        {
            selection->Clear();
            auto* copy = new PZSelectItem(item);
            if (!selection->AddItem(copy))
                delete copy;
        }
        showPartInfo(lastCaseID);
        m_pTabWidget->setCurrentIndex(kPartTab);
        return;
    }
    if (text.startsWith(QLatin1String("#NODE")))
        followItemLink(*kase, text, true);
    else if (text.startsWith(QLatin1String("#ELEMENT")))
        followItemLink(*kase, text, false);
}

void LVSelectionPanel::followItemLink(LVViewCase& kase, const QString& text, bool node)
{
    const QStringList pieces = text.split(QLatin1Char(','));
    if (pieces.size() < 2)
        return;
    const QStringList named = pieces[1].split(QLatin1Char('$'));
    if (named.size() < 2)
        return;
    const int partID = number(named[1]);
    int position = -1, index = -1, itemID = -1;
    if (named[0].contains(QLatin1Char(':')))
    {
        const QStringList numbers = named[0].split(QLatin1Char(':'));
        position = number(numbers[0]) - 1;
        index = number(QString(numbers[1]).remove(QLatin1Char('#'))) - 1;
    }
    else
    {
        itemID = number(named[0]);
    }
    PZSelectionManager* selection = kase.GetSelectionManager();
    // The frame the active view shows of this case; when it shows another case (or none), the
    // frame of the item selected so far, so that the new item is looked up in this case only.
    PZFrame* frame = nullptr;
    LVApplication* application = LVApplication::instance();
    PZView* view = application ? application->activeView() : nullptr;
    if (view && view->GetCurrentFrameSet() == &kase)
        frame = view->GetCurrentFrame();
    if (!frame)
    {
        const int current = selection->GetItem(0)->m_frame.index;
        frame = current >= 0 && current < kase.GetNumFrames() ? kase.GetFrame(current) : nullptr;
    }
    selection->SetItemType(node ? PZ_SELECT_ITEM_NODE : PZ_SELECT_ITEM_ELEMENT);
    if (node)
        selection->SelectNodeInFrame(frame, index, itemID, position, partID, -1);
    else
        selection->SelectElementInFrame(frame, index, itemID, position, partID, -1);
    if (node)
        showNodeInfo(lastCaseID);
    else
        showElementInfo(lastCaseID);
    m_pTabWidget->setCurrentIndex(node ? kNodeTab : kElementTab);
}
