#include "postprocessor/dialogs/PZSurfaceAndLayerDialog.h"

#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/dialogs/PZDataExchange.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

namespace {

constexpr int kScanIndexComponent = 60;

bool IsSurfaceResult(int attribute, int component)
{
    return attribute == kYarroGStrain || attribute == kYarroGStress || attribute == kYarroPStress ||
           (attribute == kYarroMisc && component == kScanIndexComponent);
}

ShellChoiceEffect Effect(int resultKey, bool shells, bool layeredShells, int layerCount, bool layerForRStress)
{
    ShellChoiceEffect effect;
    if (resultKey == -1 || !shells)
        return effect;
    int caseNumber = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(resultKey, &caseNumber, &position, &attribute, &component);
    const bool layers = layeredShells && layerCount > 0;
    if (IsSurfaceResult(attribute, component))
    {
        effect.surface = true;
        effect.layer = layers;
    }
    else if (attribute == kYarroDStress || (layerForRStress && attribute == kYarroRStress))
        effect.layer = layers;
    return effect;
}

// The active viewport's view, frame set, record and model; false when any is missing.
struct ShownModel
{
    const PZYarroDatabaseManager* manager = nullptr;
    PZView* view = nullptr;
    PZFrameSet* frameSet = nullptr;
    PZYarroViewAttributes* record = nullptr;
    int modelId = -1;
};
bool FindShownModel(const PZYarroDatabaseManager* manager, ShownModel& shown)
{
    shown.manager = manager;
    shown.view = GetView(0);
    shown.frameSet = shown.view ? shown.view->GetCurrentFrameSet() : nullptr;
    shown.record = manager ? manager->GetDisplayState().GetActiveRecord() : nullptr;
    if (!shown.manager || !shown.frameSet || !shown.record)
        return false;
    shown.modelId = shown.manager->GetViewCaseModelId(shown.frameSet->GetID());
    return shown.manager->GetModel(shown.modelId) != nullptr;
}

}  // namespace

ShellChoiceEffect GetShellControlEffect(int resultKey, bool shells, bool layeredShells, int layerCount)
{
    return Effect(resultKey, shells, layeredShells, layerCount, false);
}

ShellChoiceEffect GetShellApplyEffect(int resultKey, bool shells, bool layeredShells, int layerCount)
{
    return Effect(resultKey, shells, layeredShells, layerCount, true);
}

bool IsSurfaceAndLayerAvailable(const PZYarroDatabaseManager* manager)
{
    ShownModel shown;
    if (!FindShownModel(manager, shown) || !shown.manager->HasShellElements(shown.modelId) || shown.record->resultKey == -1)
        return false;
    int caseNumber = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(shown.record->resultKey, &caseNumber, &position, &attribute, &component);
    if (IsSurfaceResult(attribute, component) || attribute == kYarroPMStress)
        return true;
    return (attribute == kYarroDStress || attribute == kYarroRStress) &&
           shown.manager->HasLayeredShellElements(shown.modelId);
}

PZSurfaceAndLayerDialog::PZSurfaceAndLayerDialog(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(330, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("Shell surface and layer"));
    auto* layout = new QVBoxLayout(this);
    auto* surface = new QGroupBox(QStringLiteral("Shell surface"), this);
    auto* surfaceRow = new QHBoxLayout(surface);
    surfaceRow->addWidget(Number(new QRadioButton(QStringLiteral("Upper"), surface), UpperRadio));
    surfaceRow->addWidget(Number(new QRadioButton(QStringLiteral("Lower"), surface), LowerRadio));
    layout->addWidget(surface);
    layout->addWidget(new QLabel(QStringLiteral("Layer:"), this));
    layout->addWidget(Number(new QComboBox(this), LayerList));
    auto* buttons = new QHBoxLayout;
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &PZSurfaceAndLayerDialog::Apply);
    connect(close, &QPushButton::clicked, this, &PZSurfaceAndLayerDialog::OnCancel);
}

bool PZSurfaceAndLayerDialog::Create()
{
    if (!PZModelessDialog::Create())
        return false;
    Refresh();
    return true;
}

bool PZSurfaceAndLayerDialog::Exchange(bool save)
{
    PZDataExchange dx(*this, save);
    dx.Radio(UpperRadio, 2, m_surface);
    return !dx.Failed();
}

void PZSurfaceAndLayerDialog::Refresh()
{
    ShownModel shown;
    if (!FindShownModel(Manager(), shown))
        return;
    const PZYarroEvaluationSettings& settings = shown.record->evaluation;
    m_surface = settings.shellSurface == 1 ? 1 : 0;
    const int layers = shown.manager->GetMaxLayerCount(shown.modelId);
    auto* list = FindControl<QComboBox>(LayerList);
    list->clear();
    for (int layer = 1; layer <= layers; ++layer)
        list->addItem(QStringLiteral("Layer %1").arg(layer));
    list->setCurrentIndex(settings.shellLayer >= 0 && settings.shellLayer < layers ? settings.shellLayer : 0);
    const ShellChoiceEffect effect =
        GetShellControlEffect(shown.record->resultKey, shown.manager->HasShellElements(shown.modelId),
                              shown.manager->HasLayeredShellElements(shown.modelId), layers);
    EnableControl(UpperRadio, effect.surface);
    EnableControl(LowerRadio, effect.surface);
    EnableControl(LayerList, effect.layer);
    Exchange(false);
}

void PZSurfaceAndLayerDialog::Apply()
{
    if (!Exchange(true))
        return;
    ShownModel shown;
    if (!FindShownModel(Manager(), shown))
        return;
    PZYarroEvaluationSettings& settings = shown.record->evaluation;
    const int layers = shown.manager->GetMaxLayerCount(shown.modelId);
    const int surface = m_surface != 0 ? 1 : 0;
    const bool surfaceChanged = surface != settings.shellSurface;
    if (surfaceChanged)
        settings.shellSurface = surface;
    const auto* list = FindControl<QComboBox>(LayerList);
    const int layer = list->currentIndex();
    const bool layerChanged = list->count() > 0 && layer >= 0 && layer < layers && layer != settings.shellLayer;
    if (layerChanged)
        settings.shellLayer = layer;
    const bool shells = shown.manager->HasShellElements(shown.modelId);
    if (shells && shown.record->resultKey != -1 && (surfaceChanged || layerChanged))
    {
        const ShellChoiceEffect effect = GetShellApplyEffect(
            shown.record->resultKey, shells, shown.manager->HasLayeredShellElements(shown.modelId), layers);
        CommandSession* session = GetCommandSession();
        if (session && ((surfaceChanged && effect.surface) || (layerChanged && effect.layer)))
        {
            const int shellSurface = settings.shellSurface;
            const int shellLayer = settings.shellLayer + 1;
            session->result.Shell(&shellSurface, &shellLayer);
        }
    }
    RedrawActiveViewport();
}
