#include "postprocessor/dialogs/PZLabelingDialog.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/dialogs/PZDataExchange.h"
#include "postprocessor/dialogs/PZSpinButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* const kOccurrenceModes[3] = {"Show all", "Show partial", "None"};

// A typed occurrence text other than the three entries shows everything.
int OccurrenceMode(const PZString& text)
{
    for (int mode = 0; mode < 3; ++mode)
        if (!text.IsEmpty() && std::string(~text) == kOccurrenceModes[mode])
            return mode;
    return 0;
}

}  // namespace

PZLabelingDialog::PZLabelingDialog(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(342, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("Labeling"));
    auto* layout = new QVBoxLayout(this);

    auto* labels = new QHBoxLayout;
    labels->addWidget(Number(new QCheckBox(QStringLiteral("Nodes"), this), NodesCheck));
    labels->addWidget(Number(new QCheckBox(QStringLiteral("Elements"), this), ElementsCheck));
    // The two kinds of element label exclude each other, apart from the other radio groups.
    auto* kind = new QWidget(this);
    auto* kindLayout = new QHBoxLayout(kind);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->addWidget(Number(new QRadioButton(QStringLiteral("Element ID"), kind), ElementIdRadio));
    kindLayout->addWidget(Number(new QRadioButton(QStringLiteral("Material"), kind), MaterialRadio));
    labels->addWidget(kind);
    layout->addLayout(labels);

    auto* axes = new QGroupBox(QStringLiteral("Local coordinate systems"), this);
    auto* axesLayout = new QVBoxLayout(axes);
    axesLayout->addWidget(Number(new QCheckBox(QStringLiteral("X axes (red arrows)"), axes), XAxesCheck));
    axesLayout->addWidget(Number(new QCheckBox(QStringLiteral("Y axes (green arrows)"), axes), YAxesCheck));
    axesLayout->addWidget(Number(new QCheckBox(QStringLiteral("Z axes (blue arrows)"), axes), ZAxesCheck));
    layout->addWidget(axes);

    auto* filter = new QGroupBox(QStringLiteral("Filtering of labels (also applies to result values)"), this);
    auto* filterLayout = new QHBoxLayout(filter);
    auto* showAll = Number(new QRadioButton(QStringLiteral("Show all"), filter), ShowAllRadio);
    auto* showMax = Number(new QRadioButton(QStringLiteral("Show max"), filter), ShowMaxRadio);
    filterLayout->addWidget(showAll);
    filterLayout->addWidget(showMax);
    filterLayout->addWidget(Number(new QLineEdit(filter), MaxLabelsEdit));
    filterLayout->addWidget(new QLabel(QStringLiteral("labels"), filter));
    layout->addWidget(filter);
    for (QRadioButton* button : {showAll, showMax})
        connect(button, &QRadioButton::clicked, this,
                [this, showMax] { EnableControl(MaxLabelsEdit, showMax->isChecked()); });

    auto* lift = new QGroupBox(QStringLiteral("Lift factor"), this);
    auto* liftLayout = new QHBoxLayout(lift);
    auto* liftEdit = Number(new QLineEdit(lift), LiftEdit);
    liftLayout->addWidget(liftEdit);
    auto* liftSpin = Number(new PZSpinButton(lift), LiftSpinButton);
    liftLayout->addWidget(liftSpin);
    liftLayout->addWidget(Number(new QCheckBox(QStringLiteral("Auto apply"), lift), AutoApplyCheck));
    layout->addWidget(lift);
    connect(liftSpin, &PZSpinButton::Notched, this, &PZLabelingDialog::LiftSpin);
    liftEdit->installEventFilter(this);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionsLayout = new QGridLayout(options);
    optionsLayout->addWidget(Number(new QCheckBox(QStringLiteral("Draw background box"), options), BackgroundBoxCheck),
                             0, 0, 1, 2);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Label marker size:"), options), 1, 0);
    auto* marker = Number(new QComboBox(options), MarkerSizeList);
    for (int size = 1; size <= 10; ++size)
        marker->addItem(QString::number(size));
    optionsLayout->addWidget(marker, 1, 1);
    layout->addWidget(options);

    auto* scan = new QGroupBox(QStringLiteral("SCANINDEX"), this);
    auto* scanLayout = new QGridLayout(scan);
    const struct
    {
        const char* label;
        int show, prefix;
    } rows[] = {{"Run:", ShowRunCheck, RunPrefixEdit},
                {"Result case:", ShowCaseCheck, CasePrefixEdit},
                {"Occurrence:", OccurrenceCombo, OccurrencePrefixEdit},
                {"Phase:", ShowPhaseCheck, PhasePrefixEdit}};
    int row = 0;
    for (const auto& entry : rows)
    {
        scanLayout->addWidget(new QLabel(QString::fromUtf8(entry.label), scan), row, 0);
        if (entry.show == OccurrenceCombo)
        {
            auto* occurrence = Number(new QComboBox(scan), OccurrenceCombo);
            occurrence->setEditable(true);
            for (const char* mode : kOccurrenceModes)
                occurrence->addItem(QString::fromUtf8(mode));
            scanLayout->addWidget(occurrence, row, 1);
        }
        else
            scanLayout->addWidget(Number(new QCheckBox(QStringLiteral("Show"), scan), entry.show), row, 1);
        scanLayout->addWidget(new QLabel(QStringLiteral("Prefix:"), scan), row, 2);
        scanLayout->addWidget(Number(new QLineEdit(scan), entry.prefix), row, 3);
        ++row;
    }
    scanLayout->addWidget(Number(new QCheckBox(QStringLiteral("Show SCANINDEX together with result label"), scan),
                                 ScanIndexWithResultCheck),
                          row++, 0, 1, 4);
    auto* presets = new QHBoxLayout;
    presets->addWidget(AddButton(DefaultPresetButton, QStringLiteral("Default")));
    presets->addWidget(AddButton(MinStaticPresetButton, QStringLiteral("Min. static results")));
    presets->addWidget(AddButton(MinComplexPresetButton, QStringLiteral("Min. complex results")));
    scanLayout->addLayout(presets, row, 0, 1, 4);
    layout->addWidget(scan);
    connect(FindControl<QPushButton>(DefaultPresetButton), &QPushButton::clicked, this, [this] { Preset(0); });
    connect(FindControl<QPushButton>(MinStaticPresetButton), &QPushButton::clicked, this, [this] { Preset(1); });
    connect(FindControl<QPushButton>(MinComplexPresetButton), &QPushButton::clicked, this, [this] { Preset(2); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &PZLabelingDialog::Apply);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool PZLabelingDialog::Create()
{
    Refresh();
    return PZModelessDialog::Create();
}

void PZLabelingDialog::Refresh()
{
    PZYarroViewAttributes* record = DisplayState() ? ActiveViewAttributes() : nullptr;
    if (!record)
        return;
    const PZYarroLabelSettings& labels = record->labels;
    m_axes[0] = labels.elementAxisX;
    m_axes[1] = labels.elementAxisY;
    m_axes[2] = labels.elementAxisZ;
    m_nodes = labels.nodeLabels;
    m_elementIds = labels.elementLabels;
    m_materials = labels.materialLabels;
    m_filter = labels.filterLabels ? 1 : 0;
    m_maxLabels = labels.maxLabels;
    m_backgroundBox = labels.labelBox;
    m_markerIndex = std::clamp(labels.markerSize, 0, 10) - 1;
    m_showRun = labels.titleShowRun;
    m_runPrefix = labels.titleRunText;
    m_showCase = labels.titleShowCase;
    m_casePrefix = labels.titleCaseText;
    m_showPhase = labels.titleShowPhase;
    m_phasePrefix = labels.titlePhaseText;
    m_occurrence = PZString(kOccurrenceModes[labels.titleMode >= 0 && labels.titleMode < 3 ? labels.titleMode : 0]);
    m_occurrencePrefix = labels.titleSeparator;
    m_scanIndexWithResult = labels.showScanIndex;
    m_lift = record->labelLift;

    FindControl<QRadioButton>(ElementIdRadio)->setChecked(m_elementIds || !m_materials);
    FindControl<QRadioButton>(MaterialRadio)->setChecked(m_materials && !m_elementIds);
    FindControl<QCheckBox>(ElementsCheck)->setChecked(m_elementIds || m_materials);
    EnableControl(MaxLabelsEdit, m_filter == 1);
    Exchange(false);
}

bool PZLabelingDialog::Exchange(bool save)
{
    PZDataExchange exchange(*this, save);
    exchange.Check(NodesCheck, m_nodes);
    exchange.Check(XAxesCheck, m_axes[0]);
    exchange.Check(YAxesCheck, m_axes[1]);
    exchange.Check(ZAxesCheck, m_axes[2]);
    auto* showAll = FindControl<QRadioButton>(ShowAllRadio);
    auto* showMax = FindControl<QRadioButton>(ShowMaxRadio);
    if (save)
        m_filter = showMax->isChecked() ? 1 : showAll->isChecked() ? 0 : -1;
    else
    {
        showAll->setChecked(m_filter == 0);
        showMax->setChecked(m_filter == 1);
    }
    exchange.Int(MaxLabelsEdit, m_maxLabels);
    exchange.Check(AutoApplyCheck, m_autoApply);
    exchange.Float(LiftEdit, m_lift);
    exchange.Check(BackgroundBoxCheck, m_backgroundBox);
    exchange.ListIndex(MarkerSizeList, m_markerIndex);
    if (!exchange.Failed())
    {
        auto* occurrence = FindControl<QComboBox>(OccurrenceCombo);
        if (save)
            m_occurrence = PZString(occurrence->currentText().toUtf8().constData());
        else
            occurrence->setEditText(QString::fromUtf8(m_occurrence.IsEmpty() ? "" : ~m_occurrence));
    }
    exchange.Text(RunPrefixEdit, m_runPrefix);
    exchange.Text(CasePrefixEdit, m_casePrefix);
    exchange.Text(OccurrencePrefixEdit, m_occurrencePrefix);
    exchange.Text(PhasePrefixEdit, m_phasePrefix);
    exchange.Check(ShowRunCheck, m_showRun);
    exchange.Check(ShowCaseCheck, m_showCase);
    exchange.Check(ShowPhaseCheck, m_showPhase);
    exchange.Check(ScanIndexWithResultCheck, m_scanIndexWithResult);
    return !exchange.Failed();
}

void PZLabelingDialog::Apply()
{
    if (!DisplayState() || !ActiveViewAttributes() || !Exchange(true))
        return;
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    const bool elements = FindControl<QCheckBox>(ElementsCheck)->isChecked();
    m_elementIds = elements && FindControl<QRadioButton>(ElementIdRadio)->isChecked();
    m_materials = elements && FindControl<QRadioButton>(MaterialRadio)->isChecked();
    DisplayCommands& display = session->display;
    display.labels.DisplaySettingsCoordSyst(true, false, false, m_axes[0]);
    display.labels.DisplaySettingsCoordSyst(false, true, false, m_axes[1]);
    display.labels.DisplaySettingsCoordSyst(false, false, true, m_axes[2]);
    display.labels.LabelNodes(m_nodes ? 1 : 0);
    display.labels.LabelElements(m_elementIds ? 1 : 0);
    display.labels.LabelMaterials(m_materials ? 1 : 0);
    display.labels.LabelFilter(m_filter == 1 ? 1 : 0, m_filter == 1 ? m_maxLabels : -1);
    display.style.DisplayLabelLift(m_lift);
    display.labels.LabelBackgroundBox(m_backgroundBox ? 1 : 0);
    display.labels.LabelMarkerSize(m_markerIndex + 1);
    display.labels.LabelScanIndexFormat(m_showRun ? 1 : 0, m_runPrefix, m_showCase ? 1 : 0, m_casePrefix,
                                        OccurrenceMode(m_occurrence), m_occurrencePrefix, m_showPhase ? 1 : 0,
                                        m_phasePrefix);
    display.labels.LabelResAndScanIndex(PZString(m_scanIndexWithResult ? "on" : "off"));
}

void PZLabelingDialog::Preset(int preset)
{
    const struct
    {
        bool showRun;
        const char* runPrefix;
        bool showCase;
        const char* casePrefix;
        int occurrence;
        const char* occurrencePrefix;
        bool showPhase;
        const char* phasePrefix;
        bool withResult;
    } presets[3] = {
        {true, "Run ", true, ", Result case ", 0, ", ", true, ", phase ", false},
        {false, "", true, "", 2, "", false, "", true},
        {false, "", false, "", 1, "", true, ", phase ", true},
    };
    // The other fields take what the controls show now; bad input stops the preset.
    if (!Exchange(true))
        return;
    const auto& values = presets[preset];
    m_showRun = values.showRun;
    m_runPrefix = PZString(values.runPrefix);
    m_showCase = values.showCase;
    m_casePrefix = PZString(values.casePrefix);
    m_occurrence = PZString(kOccurrenceModes[values.occurrence]);
    m_occurrencePrefix = PZString(values.occurrencePrefix);
    m_showPhase = values.showPhase;
    m_phasePrefix = PZString(values.phasePrefix);
    m_scanIndexWithResult = values.withResult;
    Exchange(false);
    Apply();
}

void PZLabelingDialog::LiftSpin(int delta)
{
    if (!Exchange(true))
        return;
    m_lift += float(delta);
    Exchange(false);
    if (m_autoApply)
        if (CommandSession* session = GetCommandSession())
            session->display.style.DisplayLabelLift(m_lift);
}

void PZLabelingDialog::LiftLeft()
{
    if (!FindControl<QCheckBox>(AutoApplyCheck)->isChecked() || !Exchange(true))
        return;
    if (CommandSession* session = GetCommandSession())
        session->display.style.DisplayLabelLift(m_lift);
}

bool PZLabelingDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Focus that goes to another window (the message box of a bad lift among them) is not
    // leaving the field.
    if (event->type() == QEvent::FocusOut && watched == FindControl(LiftEdit) && !IsClosing() &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        LiftLeft();
    return PZModelessDialog::eventFilter(watched, event);
}
