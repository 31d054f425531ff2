#include "viewer/panels/LVResultsPanel.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/platform/PZQStringConvert.h"
#include "viewer/views/LVView.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/view/PZOAPIInstance.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/view/PZOView.h"

#include <QButtonGroup>
#include <QDoubleValidator>
#include <QLocale>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// (-1, -1) marks no result, INT_MAX pairs an unset one.
bool IsDefinedResult(const PZIntPair& id)
{
    return id.first != -1 && !id.IsUndefined();
}

// The fields show C's "%g"; their validators and readers must take the same text.
QString FormatValue(float value)
{
    return QStringLiteral("%1").arg(double(value), 0, 'g', -1);
}
} // namespace

LVTWResultItem::LVTWResultItem(QTreeWidgetItem* parent, int type) : QTreeWidgetItem(parent, type) {}

LVResultsPanel::LVResultsPanel(QWidget* parent) : LVDockPanel(parent)
{
    setObjectName(QStringLiteral("LVResultsPanel"));
    setupUi(this);
    // The dock shares its place with the other panels' tabs, hidden ones included: the form's
    // full height must not set the main window's least height on small screens.
    setMinimumHeight(1);

    const char* maps[] = {QT_TR_NOOP("Normal"),          QT_TR_NOOP("Normal reverted"), QT_TR_NOOP("Black to white"),
                          QT_TR_NOOP("White to black"),  QT_TR_NOOP("Blue to red"),     QT_TR_NOOP("Red to blue"),
                          QT_TR_NOOP("Blue to green"),   QT_TR_NOOP("Yellow to red"),   QT_TR_NOOP("Metal casting"),
                          QT_TR_NOOP("Green to red"),    QT_TR_NOOP("Custom")};
    for (int i = 0; i < int(std::size(maps)); ++i)
        m_pCmbColorMap->addItem(tr(maps[i]), i);

    minValidator = new QDoubleValidator(this);
    maxValidator = new QDoubleValidator(this);
    for (QDoubleValidator* validator : {minValidator, maxValidator})
    {
        validator->setLocale(QLocale::c());
        validator->setNotation(QDoubleValidator::ScientificNotation);
        validator->setDecimals(5);
    }
    m_pLEMin->setValidator(minValidator);
    m_pLEMax->setValidator(maxValidator);

    legendModeGroup = new QButtonGroup(this);
    legendModeGroup->addButton(m_pRBLeveled, 0);
    legendModeGroup->addButton(m_pRBContinuous, 1);

    connect(m_pTWResults, &QTreeWidget::itemSelectionChanged, this, &LVResultsPanel::slotResultItemSelectionChanged);
    connect(m_pCmbColorMap, &QComboBox::currentIndexChanged, this, &LVResultsPanel::slotColorMapIndexChanged);
    connect(m_pLEMin, &QLineEdit::editingFinished, this, &LVResultsPanel::slotMinValueEditingFinished);
    connect(m_pLEMax, &QLineEdit::editingFinished, this, &LVResultsPanel::slotMaxValueEditingFinished);
    connect(m_pLEMin, &QLineEdit::textEdited, this, &LVResultsPanel::slotMinValueTextEdited);
    connect(m_pLEMax, &QLineEdit::textEdited, this, &LVResultsPanel::slotMaxValueTextEdited);
    connect(m_pDialMin, &QDial::valueChanged, this, &LVResultsPanel::slotDialMinValueChanged);
    connect(m_pDialMax, &QDial::valueChanged, this, &LVResultsPanel::slotDialMaxValueChanged);
    connect(m_pDialMin, &QDial::sliderReleased, this, &LVResultsPanel::slotDialReleased);
    connect(m_pDialMax, &QDial::sliderReleased, this, &LVResultsPanel::slotDialReleased);
    connect(m_pChbLogarithmicScaling, &QCheckBox::toggled, this, &LVResultsPanel::slotLogarithmicScalingToggled);
    connect(m_pSBNumLevels, &QSpinBox::valueChanged, this, &LVResultsPanel::slotNumLevelsValueChanged);
    connect(legendModeGroup, &QButtonGroup::idClicked, this, &LVResultsPanel::slotLegendModeChanged);
    connect(m_pGBRangeSettings, &QGroupBox::toggled, this, &LVResultsPanel::slotAutomaticRangeToggled);
    connect(m_pChbOutOfRangeAsUndefined, &QCheckBox::toggled, this,
            &LVResultsPanel::slotOutOfRangeAsUndefinedToggled);
}

LVResultsPanel::~LVResultsPanel()
{
    // The tree must not delete the shown group item a second time.
    while (m_pTWResults->topLevelItemCount() > 0)
        m_pTWResults->takeTopLevelItem(0);
    for (auto& [caseID, item] : rootItems)
        delete item;
}

void LVResultsPanel::applyApplicationHint()
{
    LVUIApplicationHint* hint = LVUIHintRegistry::instance()->applicationHint();
    const bool customColorMap = hint && hint->HasCustomColorMap();
    const bool outOfRangeAsUndefined = hint && hint->HasUnusedFeature();

    const int custom = m_pCmbColorMap->findText(tr("Custom"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (customColorMap && custom < 0)
        m_pCmbColorMap->addItem(tr("Custom"), kCustomColorMap);
    else if (!customColorMap && custom >= 0)
        m_pCmbColorMap->removeItem(custom);

    if (outOfRangeAsUndefined)
    {
        if (m_pChbOutOfRangeAsUndefined->isHidden())
            m_pChbOutOfRangeAsUndefined->show();
    }
    else
        m_pChbOutOfRangeAsUndefined->hide();
}

void LVResultsPanel::clear()
{
    while (m_pTWResults->topLevelItemCount() > 0)
        m_pTWResults->takeTopLevelItem(0);
    for (auto& [caseID, item] : rootItems)
        delete item;
    rootItems.clear();
    resultRanges.clear();
    m_pTWResults->clear();
    currentItem = nullptr;
}

bool LVResultsPanel::cachedResultRange(const PZFrameSet* frameSet, const PZIntPair& resultID, PZMinMax* range) const
{
    if (!frameSet || !range || !IsDefinedResult(resultID))
        return false;
    const auto kase = resultRanges.find(frameSet->GetID());
    if (kase == resultRanges.end())
        return false;
    const auto result = kase->second.find(resultID);
    if (result == kase->second.end())
        return false;
    range->Reset();
    range->min = result->second.min;
    range->max = result->second.max;
    range->minIndex = result->second.minIndex;
    range->maxIndex = result->second.maxIndex;
    return range->IsValid();
}

PZFrameSet* LVResultsPanel::currentFrameSet() const
{
    LVApplication* app = LVApplication::instance();
    PZView* view = app ? app->activeView() : nullptr;
    return view ? view->GetCurrentFrameSet() : nullptr;
}

PZColorLegend* LVResultsPanel::currentLegend() const
{
    PZFrameSet* frameSet = currentFrameSet();
    return frameSet && currentItem ? frameSet->GetColorLegend(0, currentItem->resultID) : nullptr;
}

bool LVResultsPanel::fullRange(PZMinMax& range, float& length) const
{
    range.Reset();
    if (!currentItem || !cachedResultRange(currentFrameSet(), currentItem->resultID, &range))
        return false;
    length = range.max - range.min;
    // A constant field has no length to spread the dials over.
    return std::isfinite(length) && length > 0.0f;
}

void LVResultsPanel::setValidators(float minimum, float maximum)
{
    PZMinMax full;
    float length = 0.0f;
    if (fullRange(full, length))
    {
        minValidator->setRange(full.min, maximum - length / 10000.0f, 5);
        maxValidator->setRange(minimum + length / 10000.0f, full.max, 5);
    }
    else if (full.IsValid())
    {
        minValidator->setRange(full.min, full.max, 5);
        maxValidator->setRange(full.min, full.max, 5);
    }
    else
    {
        minValidator->setRange(-FLT_MAX, FLT_MAX, 5);
        maxValidator->setRange(-FLT_MAX, FLT_MAX, 5);
    }
}

int LVResultsPanel::dialPosition(float value) const
{
    PZMinMax full;
    float length = 0.0f;
    if (!fullRange(full, length))
        return -1;
    const double position = (double(value) - full.min) * 100.0 / length + 0.5;
    if (!std::isfinite(position))
        return -1;
    return int(std::clamp(position, 0.0, 100.0));
}

float LVResultsPanel::fieldValue(const QLineEdit* field, float fallback)
{
    bool ok = false;
    const float value = QLocale::c().toFloat(field->text(), &ok);
    return ok ? value : fallback;
}

void LVResultsPanel::applyFieldRange()
{
    PZFrameSet* frameSet = currentFrameSet();
    PZColorLegend* legend = currentLegend();
    if (!frameSet || !legend)
        return;
    // A field emptied by the user keeps that bound of the legend rather than reading as zero.
    const PZFloatRange range = legend->GetRange();
    frameSet->SetScalarRange(fieldValue(m_pLEMin, range.min), fieldValue(m_pLEMax, range.max), currentItem->resultID);
}

void LVResultsPanel::colourByValidity(QLineEdit* field)
{
    QString text = field->text();
    int position = field->cursorPosition();
    const bool acceptable = field->validator()->validate(text, position) == QValidator::Acceptable;
    QPalette palette = field->palette();
    palette.setColor(QPalette::Active, QPalette::Base, acceptable ? QColor(255, 255, 255) : QColor(255, 235, 235));
    field->setPalette(palette);
}

void LVResultsPanel::redraw()
{
    LVApplication* app = LVApplication::instance();
    if (auto* view = dynamic_cast<LVView*>(app ? app->activeView() : nullptr))
        view->redrawViewsSharingCases(false);
}

void LVResultsPanel::slotActiveCaseChanged(PZint caseID)
{
    LVApplication* app = LVApplication::instance();
    bool found = false;
    const LVCaseInfo* info = app ? &app->caseInfo(caseID, found) : nullptr;
    if (found)
        m_pLblActiveCase->setText(info->name);

    LVTWResultItem* group = nullptr;
    if (const auto known = rootItems.find(caseID); known != rootItems.end())
        group = known->second;
    else
    {
        group = new LVTWResultItem(nullptr, LVTWResultItem::kType);
        group->caseID = caseID;
        group->databaseID = found ? info->databaseID : -1;
        group->kind = 0;
        group->setText(0, tr("Scalars"));
        auto& ranges = resultRanges[caseID];

        auto addItem = [&](const PZIntPair& id, const QString& name, const char* icon) {
            auto* item = new LVTWResultItem(group, LVTWResultItem::kType);
            item->caseID = group->caseID;
            item->databaseID = group->databaseID;
            item->kind = 0;
            item->resultID = id;
            item->name = name;
            item->setText(0, name);
            item->setIcon(0, QIcon(QString::fromLatin1(icon)));
        };
        PZFrameSet* frameSet = currentFrameSet();
        PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
        if (generator && IsDefinedResult(generator->GetFringeResultID()))
        {
            const PZIntPair fringe = generator->GetFringeResultID();
            PZDataManager* data = app && app->GetAPIInstance() ? app->GetAPIInstance()->GetDataManager() : nullptr;
            const int index = data ? data->FindDatabaseIndex(group->databaseID) : -1;
            PZDatabase* database = index >= 0 ? data->GetDatabase(index) : nullptr;
            PZDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
            for (int i = 0; meta && i < meta->m_apScalarInfo.GetCount(); ++i)
            {
                const PZDataResultInfo* result = meta->m_apScalarInfo[i];
                if (!result || result->m_iID != fringe.first)
                    continue;
                addItem(fringe, PZQStringConvert::toQString(result->m_sName), ":/mapped_scalar.png");
                PZMinMax range;
                frameSet->GetScalarResultRange(fringe, range);
                ranges[fringe] = range;
                break;
            }
        }
        // Results mapped on cut planes and iso surfaces, each once, named by their legend.
        auto addMapped = [&](const PZIntPair& id) {
            if (!IsDefinedResult(id) || ranges.count(id))
                return;
            PZColorLegend* legend = frameSet->GetColorLegend(0, id);
            PZString description = legend ? legend->GetDescription() : PZString();
            addItem(id, PZQStringConvert::toQString(description.GetFirstToken('\n')), ":/mapped_scalar_extrfeat.png");
            PZMinMax range;
            if (legend)
            {
                range.min = legend->GetRange().min;
                range.max = legend->GetRange().max;
            }
            ranges[id] = range;
        };
        if (PZCutPlaneManager* planes = frameSet ? frameSet->GetCutPlaneManager() : nullptr)
            for (int i = 0; i < planes->GetNumCutPlanes(); ++i)
                addMapped(planes->GetMapScalarResultID(i));
        if (PZIsoSurfaceManager* surfaces = frameSet ? frameSet->GetIsoSurfaceManager() : nullptr)
            for (int i = 0; i < surfaces->GetNumIsoSurfaces(); ++i)
                addMapped(surfaces->GetMapScalarResultID(i));
        rootItems[caseID] = group;
    }

    const bool keepCurrent = currentItem && currentItem->caseID == caseID;
    if (!keepCurrent)
        currentItem = nullptr;

    if (m_pTWResults->topLevelItem(0) != group)
    {
        if (m_pTWResults->topLevelItemCount() > 0)
            m_pTWResults->takeTopLevelItem(0);
        m_pTWResults->addTopLevelItem(group);
        m_pTWResults->expandAll();
    }

    PZFrameSet* frameSet = currentFrameSet();
    PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    if (!keepCurrent && generator && IsDefinedResult(generator->GetFringeResultID()))
    {
        for (QTreeWidgetItemIterator it(m_pTWResults); *it; ++it)
        {
            auto* item = static_cast<LVTWResultItem*>(*it);
            if (item->resultID == generator->GetFringeResultID())
            {
                item->setSelected(true);
                break;
            }
        }
    }
    slotResultItemSelectionChanged();
}

void LVResultsPanel::slotResultItemSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_pTWResults->selectedItems();
    auto* item = selected.isEmpty() ? nullptr : static_cast<LVTWResultItem*>(selected.first());
    if (!item || item->resultID.first == -1)
    {
        currentItem = nullptr;
        m_pSWResultSettings->setEnabled(false);
        return;
    }
    currentItem = item;
    PZFrameSet* frameSet = currentFrameSet();
    PZColorLegend* legend = currentLegend();
    // Without a case to edit the controls would act on nothing.
    m_pSWResultSettings->setEnabled(frameSet != nullptr);
    if (item->kind != 0 || !frameSet)
        return;

    m_pSWResultSettings->setCurrentWidget(m_pScalarsPage);
    PZScalarSettings* settings = frameSet->GetScalarSettings(item->resultID);
    if (!settings || !legend)
        return;

    {
        LVSignalBlocker quiet(m_pGBRangeSettings);
        m_pGBRangeSettings->setChecked(settings->GetAutoFullRange());
    }
    m_pFrmRangeSettings->setEnabled(!settings->GetAutoFullRange());

    const PZFloatRange range = legend->GetRange();
    m_pLEMin->setText(FormatValue(range.min));
    m_pLEMax->setText(FormatValue(range.max));
    setValidators(range.min, range.max);
    {
        const int low = dialPosition(range.min), high = dialPosition(range.max);
        LVSignalBlocker quietMin(m_pDialMin);
        LVSignalBlocker quietMax(m_pDialMax);
        m_pDialMin->setValue(low < 0 ? 0 : low);
        m_pDialMax->setValue(high < 0 ? 100 : high);
    }
    {
        LVSignalBlocker quietMap(m_pCmbColorMap);
        LVSignalBlocker quietLog(m_pChbLogarithmicScaling);
        m_pCmbColorMap->setCurrentIndex(legend->GetColorScheme());
        m_pChbLogarithmicScaling->setChecked(legend->GetLogarithmicMode());
    }
    {
        LVSignalBlocker quietGroup(legendModeGroup);
        LVSignalBlocker quietLog(m_pChbLogarithmicScaling);
        LVSignalBlocker quietLevels(m_pSBNumLevels);
        if (legend->GetLegendMode() == 1)
        {
            m_pRBContinuous->setChecked(true);
            m_pSBNumLevels->setEnabled(false);
            m_pChbLogarithmicScaling->setChecked(false);
        }
        else
        {
            m_pRBLeveled->setChecked(true);
            m_pSBNumLevels->setEnabled(true);
            m_pSBNumLevels->setValue(legend->GetNumLevels());
        }
    }
    {
        LVSignalBlocker quiet(m_pChbOutOfRangeAsUndefined);
        m_pChbOutOfRangeAsUndefined->setChecked(legend->GetAboveColor() == legend->GetUndefinedColor());
    }
}

void LVResultsPanel::slotColorMapIndexChanged(int index)
{
    PZColorLegend* legend = currentLegend();
    if (!legend || index == kCustomColorMap || legend->GetColorScheme() == index)
        return;
    legend->SetColorScheme(index, !m_pChbOutOfRangeAsUndefined->isChecked());
    redraw();
}

void LVResultsPanel::slotMinValueEditingFinished()
{
    PZFrameSet* frameSet = currentFrameSet();
    PZColorLegend* legend = currentLegend();
    if (!frameSet || !legend)
        return;
    const float a = fieldValue(m_pLEMin, legend->GetRange().min);
    const float b = legend->GetRange().max;
    frameSet->SetScalarRange(a, b, currentItem->resultID);
    if (const int position = dialPosition(legend->GetRange().min); position >= 0)
    {
        LVSignalBlocker quiet(m_pDialMin);
        m_pDialMin->setValue(position);
    }
    setValidators(a, b);
    redraw();
}

void LVResultsPanel::slotMaxValueEditingFinished()
{
    PZFrameSet* frameSet = currentFrameSet();
    PZColorLegend* legend = currentLegend();
    if (!frameSet || !legend)
        return;
    const float a = legend->GetRange().min;
    const float b = fieldValue(m_pLEMax, legend->GetRange().max);
    frameSet->SetScalarRange(a, b, currentItem->resultID);
    if (const int position = dialPosition(legend->GetRange().max); position >= 0)
    {
        LVSignalBlocker quiet(m_pDialMax);
        m_pDialMax->setValue(position);
    }
    setValidators(a, b);
    redraw();
}

void LVResultsPanel::slotMinValueTextEdited()
{
    colourByValidity(m_pLEMin);
}

void LVResultsPanel::slotMaxValueTextEdited()
{
    colourByValidity(m_pLEMax);
}

void LVResultsPanel::slotDialMinValueChanged(int position)
{
    PZFrameSet* frameSet = currentFrameSet();
    PZColorLegend* legend = currentLegend();
    PZMinMax full;
    float length = 0.0f;
    if (!frameSet || !legend || !fullRange(full, length))
        return;
    const float v = full.min + length * (float(position) * 0.01f);
    bool ok = false;
    const float other = QLocale::c().toFloat(m_pLEMax->text(), &ok);
    if (ok && other - length * 0.005f > v)
    {
        m_pLEMin->setText(FormatValue(v));
        const float maximum = legend->GetRange().max;
        setValidators(v, maximum);
        if (m_pChbDialRangeAutoApply->isChecked())
        {
            frameSet->SetScalarRange(v, maximum, currentItem->resultID);
            redraw();
        }
    }
    else if (position > m_pDialMin->minimum())
        m_pDialMin->setValue(position - 1);
}

void LVResultsPanel::slotDialMaxValueChanged(int position)
{
    PZFrameSet* frameSet = currentFrameSet();
    PZColorLegend* legend = currentLegend();
    PZMinMax full;
    float length = 0.0f;
    if (!frameSet || !legend || !fullRange(full, length))
        return;
    const float v = full.min + length * (float(position) * 0.01f);
    bool ok = false;
    const float other = QLocale::c().toFloat(m_pLEMin->text(), &ok);
    if (ok && other + length * 0.005f < v)
    {
        m_pLEMax->setText(FormatValue(v));
        const float minimum = legend->GetRange().min;
        setValidators(minimum, v);
        if (m_pChbDialRangeAutoApply->isChecked())
        {
            frameSet->SetScalarRange(minimum, v, currentItem->resultID);
            redraw();
        }
    }
    else if (position < m_pDialMax->maximum())
        m_pDialMax->setValue(position + 1);
}

void LVResultsPanel::slotDialReleased()
{
    PZMinMax full;
    float length = 0.0f;
    if (m_pChbDialRangeAutoApply->isChecked() || !currentLegend() || !fullRange(full, length))
        return;
    applyFieldRange();
    redraw();
}

void LVResultsPanel::slotLogarithmicScalingToggled(bool on)
{
    PZFrameSet* frameSet = currentFrameSet();
    PZColorLegend* legend = currentLegend();
    if (!frameSet || !legend)
        return;
    if (on)
    {
        legend->SetLegendMode(0);
        LVSignalBlocker quiet(legendModeGroup);
        m_pRBLeveled->setChecked(true);
        m_pSBNumLevels->setEnabled(true);
    }
    legend->SetLogarithmicMode(on, true);
    frameSet->UpdateFringesAndContours(currentItem->resultID, false);
    redraw();
}

void LVResultsPanel::slotNumLevelsValueChanged(int count)
{
    PZColorLegend* legend = currentLegend();
    if (!legend)
        return;
    legend->SetNumLevels(count, true);
    redraw();
}

void LVResultsPanel::slotLegendModeChanged(int mode)
{
    PZFrameSet* frameSet = currentFrameSet();
    PZColorLegend* legend = currentLegend();
    if (!frameSet || !legend)
        return;
    if (mode == 0)
    {
        m_pSBNumLevels->setEnabled(true);
        legend->SetLegendMode(0);
        applyFieldRange();
    }
    else
    {
        legend->SetLogarithmicMode(false, true);
        {
            LVSignalBlocker quiet(m_pChbLogarithmicScaling);
            m_pChbLogarithmicScaling->setChecked(false);
        }
        m_pSBNumLevels->setEnabled(false);
        legend->SetLegendMode(1);
        legend->SetNumInterpContLevels(512);
        frameSet->UpdateFringesAndContours(currentItem->resultID, false);
    }
    redraw();
}

void LVResultsPanel::slotAutomaticRangeToggled(bool on)
{
    // A checkable group box turns its children off while unchecked; the range controls are
    // meant for exactly that state.
    m_pFrmRangeSettings->setEnabled(!on);
    PZFrameSet* frameSet = currentFrameSet();
    if (!frameSet || !currentLegend())
        return;
    if (on)
    {
        // Without a recorded range the bounds stay reversed, which asks for the full range.
        PZMinMax full;
        cachedResultRange(frameSet, currentItem->resultID, &full);
        frameSet->SetScalarRange(full.min, full.max, currentItem->resultID);
    }
    else
        applyFieldRange();
    redraw();
}

void LVResultsPanel::slotOutOfRangeAsUndefinedToggled(bool on)
{
    PZColorLegend* legend = currentLegend();
    if (!legend)
        return;
    const PZColorByte undefined = legend->GetUndefinedColor();
    if (on)
    {
        if (legend->GetAboveColor() != undefined)
        {
            legend->SetAboveColor(undefined, 255);
            legend->SetBelowColor(undefined, 255);
        }
    }
    else if (legend->GetAboveColor() == undefined)
        legend->SetEndColorsFromLevels();
    legend->SetDrawAboveBelowColors(0);
    redraw();
}
