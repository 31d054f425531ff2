#include "viewer/panels/LVCasePanel.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVMainWindowServices.h"
#include "viewer/panels/LVCaseOverview.h"
#include "viewer/panels/LVTWCases.h"
#include "viewer/platform/PZQRGBImage.h"
#include "viewer/platform/PZQStringConvert.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVView.h"

#include "API/view/PZOAPIInstance.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/view/PZOView.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace
{

bool isDefined(const PZIntPair& id)
{
    return id.first != -1 && !id.IsUndefined();
}

// The name of the result info with the ID's first value; "N/A" when the metadata has none.
QString resultName(const PZDataResultInfoINPArray& infos, const PZIntPair& id)
{
    for (int i = 0; i < infos.GetCount(); ++i)
        if (const PZDataResultInfo* info = infos[i]; info && info->m_iID == id.first)
            return PZQStringConvert::toQString(info->m_sName);
    return QStringLiteral("N/A");
}

QIcon snapshotIcon(const QImage& snapshot)
{
    return snapshot.isNull() ? QIcon() : QIcon(QPixmap::fromImage(snapshot));
}

} // namespace

LVCasePanel::LVCasePanel(QWidget* parent, Qt::WindowFlags flags) : LVDockPanel(parent, flags)
{
    setupUi(this);
    m_pTBCaseInfo->setFrameShape(QFrame::NoFrame);
    connect(m_pZoomInButton, &QToolButton::clicked, m_pTBCaseInfo, [this] { m_pTBCaseInfo->zoomIn(); });
    connect(m_pZoomOutButton, &QToolButton::clicked, m_pTBCaseInfo, [this] { m_pTBCaseInfo->zoomOut(); });
    connect(m_pChbShowLargeIcons, &QCheckBox::stateChanged, this, &LVCasePanel::slotChbShowLargeIconsChanged);
    connect(m_pTWCases, &QTreeWidget::itemSelectionChanged, this, &LVCasePanel::slotCaseItemSelectionChanged);
    m_pPBHelp->hide();
}

void LVCasePanel::populate()
{
    clear();
    LVApplication* app = LVApplication::instance();
    if (!app)
        return;
    const QDate exported = app->fileInformation().dateTime.toLocalTime().date();
    for (const auto& [caseId, info] : app->caseInfos())
    {
        auto* item = new LVTWCaseItem(m_pTWCases, LVTWCaseItem::kType);
        item->shortText = info.name;
        item->detailedText = info.name + QLatin1Char('\n');
        bool found = false;
        const LVDatabaseInfo& database = app->databaseInfo(info.databaseID, found);
        if (found && !database.name.isEmpty() && database.name != info.name)
            item->detailedText += database.name + QLatin1Char('\n');
        item->detailedText += QLocale().toString(exported, QLocale::ShortFormat);
        item->setText(0, largeIcons ? item->detailedText : item->shortText);
        item->setIcon(0, snapshotIcon(info.snapshot));
        item->caseId = info.caseID;
        item->databaseId = info.databaseID;
        item->setData(0, Qt::UserRole, info.caseID);
    }
}

void LVCasePanel::clear()
{
    m_pTWCases->clear();
    m_pTBCaseInfo->clear();
}

void LVCasePanel::refreshCases()
{
    m_pTWCases->refresh();
}

void LVCasePanel::selectCase(PZint caseID)
{
    auto* current = dynamic_cast<LVTWCaseItem*>(m_pTWCases->currentItem());
    LVTWCaseItem* item = current && current->caseId == caseID ? current : nullptr;
    if (!item)
        for (int i = 0; i < m_pTWCases->topLevelItemCount(); ++i)
            if (auto* candidate = dynamic_cast<LVTWCaseItem*>(m_pTWCases->topLevelItem(i));
                candidate && candidate->caseId == caseID)
            {
                item = candidate;
                m_pTWCases->setCurrentItem(item);
                slotCaseItemSelectionChanged();
                break;
            }
    if (!item || !item->icon(0).isNull())
        return;
    LVApplication* app = LVApplication::instance();
    if (auto* widget = app ? qobject_cast<LVAPIViewWidget*>(app->activeViewWidget()) : nullptr)
        connect(widget, &LVAPIViewWidget::signalPainted, this, &LVCasePanel::slotCasePainted, Qt::UniqueConnection);
}

QImage LVCasePanel::fitSnapshot(const QImage& picture)
{
    const QImage scaled =
        picture.scaled(kSnapshotWidth, kSnapshotHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (scaled.height() > kSnapshotHeight - 2)
        return scaled;
    QImage boxed(kSnapshotWidth, kSnapshotHeight, QImage::Format_RGB32);
    boxed.fill(Qt::white);
    QPainter painter(&boxed);
    painter.drawImage(QPoint(0, (kSnapshotHeight - scaled.height()) / 2), scaled,
                      QRect(0, 0, std::min(scaled.width(), kSnapshotWidth), scaled.height()));
    return boxed;
}

void LVCasePanel::slotCasePainted()
{
    auto* widget = qobject_cast<LVAPIViewWidget*>(sender());
    if (!widget)
        return;
    // One picture per request: the connection ends here whatever comes of it.
    disconnect(widget, &LVAPIViewWidget::signalPainted, this, &LVCasePanel::slotCasePainted);
    LVView* view = widget->view();
    const PZFrameSet* shown = view ? view->GetCurrentFrameSet() : nullptr;
    // A view with superimposed cases would show them in the picture, and a view without a case
    // has no row to take the picture.
    if (!shown || view->GetNumSuperimposedFrameSets() > 0)
        return;
    LVTWCaseItem* item = nullptr;
    for (int i = 0; i < m_pTWCases->topLevelItemCount() && !item; ++i)
        if (auto* candidate = dynamic_cast<LVTWCaseItem*>(m_pTWCases->topLevelItem(i));
            candidate && candidate->caseId == shown->GetID())
            item = candidate;
    if (!item || !item->icon(0).isNull())
        return;
    // Only a picture of a wholly shown, active window: anything covering it would be in the grab.
    LVApplication* app = LVApplication::instance();
    QWidget* window = app && app->mainWindow() ? app->mainWindow()->windowWidget() : nullptr;
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!window || !widget->isVisibleTo(window) || !widget->isVisible() || !window->isActiveWindow() || !screen ||
        !screen->virtualGeometry().contains(window->geometry()))
        return;
    PZQRGBImage grabbed;
    QImage picture;
    if (!widget->grabViewImage(&grabbed) || !grabbed.ToQImage(picture) || picture.isNull())
        return;
    item->setIcon(0, snapshotIcon(fitSnapshot(picture)));
}

void LVCasePanel::slotChbShowLargeIconsChanged(int state)
{
    if (state == Qt::Checked && !largeIcons)
    {
        m_pTWCases->setIconSize(savedIconSize);
        largeIcons = true;
    }
    else if (state == Qt::Unchecked && largeIcons)
    {
        savedIconSize = m_pTWCases->iconSize();
        m_pTWCases->setIconSize(QSize(16, 16));
        largeIcons = false;
    }
    else
        return;
    for (int i = 0; i < m_pTWCases->topLevelItemCount(); ++i)
        if (auto* item = dynamic_cast<LVTWCaseItem*>(m_pTWCases->topLevelItem(i)))
            item->setText(0, largeIcons ? item->detailedText : item->shortText);
}

void LVCasePanel::slotCaseItemSelectionChanged()
{
    auto* item = dynamic_cast<LVTWCaseItem*>(m_pTWCases->currentItem());
    LVApplication* app = LVApplication::instance();
    if (!item || !app)
        return;
    bool found = false;
    const LVCaseInfo& info = app->caseInfo(item->caseId, found);
    if (!found)
        return;
    const LVDatabaseInfo& databaseInfo = app->databaseInfo(info.databaseID, found);
    if (!found)
        return;
    PZTrovikAPIInstance* api = app->GetAPIInstance();
    PZDataManager* data = api ? api->GetDataManager() : nullptr;
    if (!data || data->GetNumDatabases() < 1)
    {
        m_pTBCaseInfo->setHtml(caseOverviewUnavailableHtml());
        return;
    }
    const int index = data->FindDatabaseIndex(info.databaseID);
    PZDatabase* database = index >= 0 ? data->GetDatabase(index) : nullptr;
    const PZDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;

    LVCaseOverview overview;
    overview.interfaceType = database && database->GetInterface() ? database->GetInterface()->GetType() : 0;
    overview.caseId = info.caseID;
    overview.caseName = info.name;
    overview.description = info.description;
    overview.applicationName = app->fileInformation().application;
    overview.vendorName = app->fileInformation().vendor;
    overview.exportDateTime = app->fileInformation().dateTime.toLocalTime();
    overview.databaseName = databaseInfo.name;
    PZFrameSetManager* frameSets = PZAPIGetFrameSetManager();
    const PZFrameSet* frameSet = frameSets ? frameSets->FindFrameSet(info.caseID) : nullptr;
    const PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    if (generator)
    {
        overview.hasFrameSet = true;
        auto scalarName = [meta](const PZIntPair& id) {
            return meta ? resultName(meta->m_apScalarInfo, id) : QStringLiteral("N/A");
        };
        if (isDefined(generator->GetFringeResultID()))
            overview.fringeResult = scalarName(generator->GetFringeResultID());
        if (isDefined(generator->GetContourResultID()))
            overview.contourResult = scalarName(generator->GetContourResultID());
        const PZIntPairArray& vectors = generator->GetVectorResultIDs();
        for (int i = 0; i < vectors.GetCount(); ++i)
        {
            if (const PZIntPair id = vectors.Get(i); isDefined(id))
                overview.vectorResults.emplace_back(meta ? resultName(meta->m_apVectorInfo, id)
                                                         : QStringLiteral("N/A"));
            else
                overview.vectorResults.emplace_back(std::nullopt);
        }
        overview.numStates = generator->GetStateIDs().GetCount();
    }
    m_pTBCaseInfo->setHtml(caseOverviewHtml(overview));
}
