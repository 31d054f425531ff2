#include "viewer/panels/LVPerlaViewpointsPanel.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVMessageBoxes.h"
#include "viewer/panels/LVTWPerlaViewpointItem.h"
#include "viewer/platform/PZQRGBImage.h"
#include "viewer/platform/PZQStringConvert.h"

#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"

#include "platform/fileio/WholeFileWriter.h"
#include "platform/fileio/WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>

namespace
{

// The end of a refused write's message: ": <reason>" with the cause of the refusal, else ".".
QString WriteFailureEnding()
{
    return QString::fromStdString(hesko::fileio::WriteFailureEnding("."));
}

bool environmentSwitchOn(const char* name) { return qgetenv(name) == "on"; }
}

LVPerlaViewpointsPanel::LVPerlaViewpointsPanel(QWidget* parent, Qt::WindowFlags flags) : LVDockPanel(parent, flags)
{
    setObjectName(QStringLiteral("LVPerlaViewpointsPanel"));
    setupUi(this);
    // The window's first size on small screens leaves the docks no room; the panel gives way
    // to it instead of pushing the window past the screen.
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Ignored);
    setSizePolicy(policy);
    connect(m_pTWViewpoints, &QTreeWidget::itemSelectionChanged, this,
            &LVPerlaViewpointsPanel::slotViewpointItemSelectionChanged);
    connect(m_pTBNew, &QToolButton::clicked, this, &LVPerlaViewpointsPanel::slotCreateNewViewpoint);
    connect(m_pTBUpdate, &QToolButton::clicked, this, &LVPerlaViewpointsPanel::slotUpdateSelectedViewpoint);
    connect(m_pLETitle, &QLineEdit::textEdited, this, &LVPerlaViewpointsPanel::slotTitleEdited);
    connect(m_pTEDescription, &QTextEdit::textChanged, this, &LVPerlaViewpointsPanel::slotDescriptionChanged);
    connect(m_pTEDescription, &QTextEdit::currentCharFormatChanged, this,
            &LVPerlaViewpointsPanel::slotUpdateFontButtons);
    connect(m_pTBBold, &QToolButton::toggled, this, &LVPerlaViewpointsPanel::slotBoldToggled);
    connect(m_pTBUp, &QToolButton::clicked, this, &LVPerlaViewpointsPanel::slotViewpointUp);
    connect(m_pTBDown, &QToolButton::clicked, this, &LVPerlaViewpointsPanel::slotViewpointDown);

    // The report program wants the description's body only: the head the empty editor exports
    // and the editor's own spacing properties go.
    const QString emptyHtml = m_pTEDescription->toHtml();
    m_astrHtmlRemove << emptyHtml.left(emptyHtml.indexOf(QStringLiteral("<p style")))
                     << QStringLiteral("</body></html>") << QStringLiteral("-qt-list-indent: 1;")
                     << QStringLiteral("-qt-paragraph-type:empty;") << QStringLiteral("vertical-align:top;");
    for (const char* pattern : {"margin-top:([\\d]+)px;", "margin-bottom:([\\d]+)px;", "margin-left:([\\d]+)px;",
                                "margin-right:([\\d]+)px;", "-qt-block-indent:([\\d]+);", "text-indent:([\\d]+)px;",
                                " style=\"([\\s]*)\""})
        m_astrHtmlRemoveRegExp.emplace_back(QString::fromLatin1(pattern));

    slotViewpointItemSelectionChanged();
}

LVPerlaViewpointsPanel::~LVPerlaViewpointsPanel()
{
    m_pCurrentItem = nullptr;
    m_pTWViewpoints->blockSignals(true);
    m_pTWViewpoints->clear();
}

bool LVPerlaViewpointsPanel::isPerlaViewpointsAutoShowOn()
{
    return environmentSwitchOn("TRVLUMN_PERLA_VIEWPOINTS_PANEL_AUTOSHOW");
}

bool LVPerlaViewpointsPanel::isPerlaViewpointsSnapshotExportOn()
{
    return environmentSwitchOn("TRVLUMN_PERLA_VIEWPOINTS_EXPORT_SNAPSHOTS");
}

QString LVPerlaViewpointsPanel::cleanDescription(const QString& html) const
{
    QString text = html;
    for (const QString& remove : m_astrHtmlRemove)
    {
        if (!remove.isEmpty())
            text.remove(remove, Qt::CaseSensitive);
    }
    for (const QRegularExpression& pattern : m_astrHtmlRemoveRegExp)
        text.remove(pattern);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

bool LVPerlaViewpointsPanel::captureView(PZView* view, LVTWPerlaViewpointItem* item)
{
    PZFrameSet* frameSet = view->GetCurrentFrameSet();
    if (!frameSet)
        return false;
    const PZAnimationControl* animation = view->GetAnimationControl();
    const int frameIndex = animation->GetNumAnimationFrames() == 0
                               ? 0
                               : animation->GetAnimationFrame(animation->GetCurrentAnimationFrameIndex()).GetFrameIndex();
    PZFrame* frame = frameSet->GetFrame(frameIndex);
    if (!frame)
        return false;
    item->setDatabase(frameSet->GetID());
    // A mode-shape frame's state is its mode's stored state plus its place in the frame set, so
    // that the report can tell the steps of one mode apart.
    const int modeShapeFrame = 2;
    item->setState(frame->GetStateID() + (frame->GetFrameType() == modeShapeFrame ? frameIndex : 0));
    if (PZNavigationHandler* navigation = view->GetNavigationHandler())
    {
        item->setViewpoint(navigation->GetViewpoint());
        item->setZoom(navigation->GetZoomFactor());
    }

    PZQRGBImage image;
    const PZIntPair size(1024, 768);
    PZString errorText;
    if (!PZQRenderViewToImage(&image, view, &size, &errorText, true))
        showCriticalMessage(tr("Error while creating snapshot for viewpoint.") + QLatin1Char('\n') +
                            PZQStringConvert::toQString(errorText));
    QImage picture;
    image.ToQImage(picture);
    item->setSnapshot(picture);
    return true;
}

void LVPerlaViewpointsPanel::slotViewpointItemSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_pTWViewpoints->selectedItems();
    if (selected.isEmpty())
    {
        m_pCurrentItem = nullptr;
        m_pGBDescription->setEnabled(false);
        m_pTBUpdate->setEnabled(false);
        m_pTBUp->setEnabled(false);
        m_pTBDown->setEnabled(false);
        return;
    }
    m_pCurrentItem = static_cast<LVTWPerlaViewpointItem*>(selected.first());
    m_pGBDescription->setEnabled(true);
    m_pTBUpdate->setEnabled(true);
    updateUpDownButtons(m_pCurrentItem);
    m_pLETitle->setText(m_pCurrentItem->title());
    // The editor's change signal stores its own export back into the item.
    m_pTEDescription->setHtml(m_pCurrentItem->description());
}

void LVPerlaViewpointsPanel::slotCreateNewViewpoint()
{
    LVApplication* application = LVApplication::instance();
    PZView* view = application ? application->activeView() : nullptr;
    if (!view)
        return;
    auto* item = new LVTWPerlaViewpointItem;
    if (!captureView(view, item))
    {
        delete item;
        return;
    }
    m_pTWViewpoints->clearSelection();
    item->setTitle(tr("New viewpoint"));
    m_pTWViewpoints->addTopLevelItem(item);
    item->setSelected(true);
    m_pTWViewpoints->scrollToItem(item);
}

void LVPerlaViewpointsPanel::slotUpdateSelectedViewpoint()
{
    LVApplication* application = LVApplication::instance();
    PZView* view = application ? application->activeView() : nullptr;
    if (!m_pCurrentItem || !view)
        return;
    captureView(view, m_pCurrentItem);
}

void LVPerlaViewpointsPanel::slotTitleEdited(const QString& text)
{
    if (!m_pCurrentItem)
        return;
    QPalette palette = m_pLETitle->palette();
    palette.setColor(QPalette::Active, QPalette::Base, text.isEmpty() ? QColor(255, 235, 235) : QColor(255, 255, 255));
    m_pLETitle->setPalette(palette);
    m_pCurrentItem->setTitle(text);
}

void LVPerlaViewpointsPanel::slotDescriptionChanged()
{
    if (m_pCurrentItem)
        m_pCurrentItem->setDescription(m_pTEDescription->toHtml());
}

void LVPerlaViewpointsPanel::slotUpdateFontButtons(const QTextCharFormat& format)
{
    const int weight = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() : QFont::Normal;
    {
        LVSignalBlocker blocker(m_pTBBold);
        m_pTBBold->setChecked(weight > (QFont::DemiBold + QFont::Bold) / 2);
    }
    {
        LVSignalBlocker blocker(m_pTBItalic);
        m_pTBItalic->setChecked(format.fontItalic());
    }
    {
        LVSignalBlocker blocker(m_pTBUnderlined);
        m_pTBUnderlined->setChecked(format.fontUnderline());
    }
}

void LVPerlaViewpointsPanel::slotBoldToggled(bool checked)
{
    m_pTEDescription->setFontWeight(checked ? QFont::Bold : QFont::Normal);
}

void LVPerlaViewpointsPanel::updateUpDownButtons(LVTWPerlaViewpointItem* item)
{
    const int count = m_pTWViewpoints->topLevelItemCount();
    const int row = m_pTWViewpoints->indexOfTopLevelItem(item);
    m_pTBUp->setEnabled(count >= 2 && row != 0);
    m_pTBDown->setEnabled(count >= 2 && row != count - 1);
}

void LVPerlaViewpointsPanel::slotViewpointUp()
{
    if (!m_pCurrentItem)
        return;
    const int row = m_pTWViewpoints->indexOfTopLevelItem(m_pCurrentItem);
    if (row <= 0)
        return;
    // Moving the neighbour keeps the current row, and so the selection, in place.
    m_pTWViewpoints->insertTopLevelItem(row, m_pTWViewpoints->takeTopLevelItem(row - 1));
    m_pTWViewpoints->scrollToItem(m_pCurrentItem);
    updateUpDownButtons(m_pCurrentItem);
}

void LVPerlaViewpointsPanel::slotViewpointDown()
{
    if (!m_pCurrentItem)
        return;
    const int row = m_pTWViewpoints->indexOfTopLevelItem(m_pCurrentItem);
    if (row < 0 || row >= m_pTWViewpoints->topLevelItemCount() - 1)
        return;
    m_pTWViewpoints->insertTopLevelItem(row, m_pTWViewpoints->takeTopLevelItem(row + 1));
    m_pTWViewpoints->scrollToItem(m_pCurrentItem);
    updateUpDownButtons(m_pCurrentItem);
}

void LVPerlaViewpointsPanel::exportViewpoints()
{
    if (m_pTWViewpoints->topLevelItemCount() == 0)
        return;
    // Emptying the list loses the user's viewpoints: when the export failed where the user can
    // put it right (a folder to make, a disk to free), the user may try again before that.
    while (!writeViewpoints() &&
           LVInteraction::current().askYesNo(tr("Perla Viewpoints"),
                                             tr("The Perla viewpoints could not be written.\n"
                                                "Try again? (No discards them.)")))
    {
    }
    clearViewpoints();
}

bool LVPerlaViewpointsPanel::writeViewpoints()
{
    const int count = m_pTWViewpoints->topLevelItemCount();
    const bool withSnapshots = isPerlaViewpointsSnapshotExportOn();
    const QString directory = qEnvironmentVariable("TRVLUMN_PERLA_VIEWPOINTS_EXPORT_DIR");
    bool done = true;
    hesko::fileio::ForgetWriteFailure();
    if (directory.isEmpty())
        showCriticalMessage(tr("Directory TRVLUMN_PERLA_VIEWPOINTS_EXPORT_DIR\nfor Perla viewpoints not defined."));
    else if (!QFileInfo(directory).isDir())
    {
        showCriticalMessage(
            tr("Directory TRVLUMN_PERLA_VIEWPOINTS_EXPORT_DIR\n'%1'\nfor Perla viewpoints does not exist.").arg(directory));
        done = false;
    }
    else
    {
        const QString path = directory + QStringLiteral("/perla_report.viewpoints");
        // Under the whole-file rule: a failed export leaves the old file whole, a link stays.
        hesko::fileio::WholeFileWriter writer;
        QByteArray bytes;
        QBuffer file(&bytes);
        if (!writer.Open(QFile::encodeName(path).toStdString()) || !file.open(QIODevice::WriteOnly))
        {
            showCriticalMessage(tr("Unable to open Perla viewpoints file\n'%1'\nfor writing").arg(path) + WriteFailureEnding());
            done = false;
        }
        else
        {
            const QString imageDirectory = QFileInfo(path).absolutePath();
            bool written = true;
            for (int i = 0; i < count && written; ++i)
            {
                auto* item = static_cast<LVTWPerlaViewpointItem*>(m_pTWViewpoints->topLevelItem(i));
                item->setDescription(cleanDescription(item->description()));
                QString failedImage;
                hesko::fileio::ForgetWriteFailure();
                written = item->write(file, imageDirectory, i, withSnapshots, &failedImage);
                if (!failedImage.isEmpty())
                    showCriticalMessage(tr("Unable to write the snapshot of a Perla viewpoint to\n'%1'").arg(failedImage) +
                                        WriteFailureEnding());
            }
            file.close();
            hesko::fileio::ForgetWriteFailure();
            if (written)
                written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), writer.Stream()) == size_t(bytes.size());
            if (!written || !writer.Commit())
            {
                showCriticalMessage(tr("Unable to write Perla viewpoints file\n'%1'").arg(path) + WriteFailureEnding());
                done = false;
            }
        }
    }
    return done;
}

void LVPerlaViewpointsPanel::clearViewpoints()
{
    m_pTWViewpoints->clear();
    // Clearing a tree does not always report the lost selection; the controls must still go.
    slotViewpointItemSelectionChanged();
}
