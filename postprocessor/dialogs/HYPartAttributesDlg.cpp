#include "postprocessor/dialogs/HYPartAttributesDlg.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

using Dialog = HYPartAttributesDlg;

// The nine boxes in toggle order: number, caption, the record's per-part flag.
struct ToggleBox
{
    int id;
    const char* caption;
    bool (PZYarroViewAttributes::*get)(int) const;
};
constexpr ToggleBox kBoxes[] = {
    {Dialog::VisibleCheck, "Visible", &PZYarroViewAttributes::GetModel},
    {Dialog::SmoothCheck, "Smooth", &PZYarroViewAttributes::GetSmoothShading},
    {Dialog::DeformedCheck, "Deformed", &PZYarroViewAttributes::GetDeformed},
    {Dialog::ContoursCheck, "Contours", &PZYarroViewAttributes::GetContours},
    {Dialog::VectorsCheck, "Vectors", &PZYarroViewAttributes::GetVectors},
    {Dialog::MeshCheck, "Mesh", &PZYarroViewAttributes::GetMesh},
    {Dialog::OutlineMeshCheck, "Outline mesh", &PZYarroViewAttributes::GetOutlineMesh},
    {Dialog::ExpandedCheck, "Expanded", &PZYarroViewAttributes::GetExpanded},
    {Dialog::TransparentCheck, "Transparent", &PZYarroViewAttributes::GetTransparency},
};
constexpr int kFirstStyle = Dialog::SurfaceRadio;   // "Surface" .. "Hidden lines": 1217 to 1221
constexpr const char* kStyles[5] = {"Surface", "Lines", "Points", "Outline", "Hidden lines"};

PZFrameSet* ActiveFrameSet()
{
    PZView* view = GetView(0);
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    return frameSet && view->GetCurrentFrame() ? frameSet : nullptr;
}

// Message output, redrawing and the automatic application of attributes are suspended for a
// batch of part commands and restored however the batch ends.
class PartBatch
{
public:
    PartBatch(PZYarroDatabaseManager* manager, PZYarroDisplayState* state, bool suspendAutoApply)
        : m_link(GetShellLink())
        , m_manager(manager)
        , m_state(suspendAutoApply ? state : nullptr)
    {
        if (m_link)
        {
            m_output = m_link->IsMessageOutputOn();
            m_link->SetMessageOutput(false);
            m_link->SetRedraw(false);
        }
        if (m_state)
        {
            m_autoApply = m_state->IsAutoApply();
            m_state->SetAutoApply(false);
        }
    }
    ~PartBatch()
    {
        // Switching the automatic application back on applies the attributes once.
        if (m_state)
            m_state->SetAutoApply(m_autoApply);
        if (m_link)
        {
            m_link->SetMessageOutput(m_output);
            m_link->SetRedraw(true);
        }
        RedrawActiveViewport();
    }
    PartBatch(const PartBatch&) = delete;
    PartBatch& operator=(const PartBatch&) = delete;

private:
    PZYarroShellLink* m_link;
    PZYarroDatabaseManager* m_manager;
    PZYarroDisplayState* m_state;
    bool m_output = true;
    bool m_autoApply = true;
};

}  // namespace

HYPartAttributesDlg::HYPartAttributesDlg(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(355, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("Part attributes"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* list = Number(new QListWidget(this), PartsList);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    left->addWidget(list);
    QPushButton* all = AddButton(SelectAllButton, QStringLiteral("Select all parts"));
    left->addWidget(all);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* style = new QGroupBox(QStringLiteral("Draw style"), this);
    auto* styleLayout = new QVBoxLayout(style);
    for (int i = 0; i < 5; ++i)
    {
        auto* radio = Number(new QRadioButton(QString::fromUtf8(kStyles[i]), style), kFirstStyle + i);
        styleLayout->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, [this] {
            UpdateEnabling();
            AutoApply();
        });
    }
    right->addWidget(style);
    auto* boxes = new QGridLayout;
    for (int i = 0; i < kToggles; ++i)
    {
        auto* box = Number(new QCheckBox(QString::fromUtf8(kBoxes[i].caption), this), kBoxes[i].id);
        box->setTristate(true);
        boxes->addWidget(box, i / 2, i % 2);
        connect(box, &QCheckBox::clicked, this, [this, i] { ToggleClicked(i); });
    }
    right->addLayout(boxes);
    auto* alpha = new QHBoxLayout;
    alpha->addWidget(new QLabel(QStringLiteral("Alpha:"), this));
    alpha->addWidget(Number(new QLineEdit(this), AlphaEdit));
    right->addLayout(alpha);
    auto* autoApply = Number(new QCheckBox(QStringLiteral("Auto apply"), this), AutoApplyCheck);
    right->addWidget(autoApply);
    auto* buttons = new QHBoxLayout;
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("&Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("&Close"));
    QPushButton* colour = AddButton(ColourButton, QStringLiteral("Co&lor..."));
    buttons->addWidget(apply);
    buttons->addWidget(close);
    buttons->addWidget(colour);
    right->addLayout(buttons);
    layout->addLayout(right);

    connect(list, &QListWidget::itemSelectionChanged, this, &HYPartAttributesDlg::ShowSelection);
    connect(all, &QPushButton::clicked, this, [list] { list->selectAll(); });
    connect(autoApply, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            Apply();
    });
    connect(apply, &QPushButton::clicked, this, &HYPartAttributesDlg::Apply);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(colour, &QPushButton::clicked, this, &HYPartAttributesDlg::ChooseColour);
}

bool HYPartAttributesDlg::Create()
{
    Refresh();
    return PZModelessDialog::Create();
}

QCheckBox* HYPartAttributesDlg::Box(int toggle) const { return FindControl<QCheckBox>(kBoxes[toggle].id); }

std::vector<int> HYPartAttributesDlg::SelectedParts() const
{
    std::vector<int> rows;
    auto* list = FindControl<QListWidget>(PartsList);
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            rows.push_back(row);
    return rows;
}

void HYPartAttributesDlg::Refresh()
{
    PZFrameSet* frameSet = ActiveFrameSet();
    if (!ActiveViewAttributes() || !frameSet)
        return;
    auto* list = FindControl<QListWidget>(PartsList);
    const int oldCount = list->count();
    const std::vector<int> selected = SelectedParts();
    {
        const QSignalBlocker quiet(list);
        list->clear();
        for (int i = 0; i < frameSet->GetNumPartAttributes(); ++i)
        {
            const PZString name = frameSet->GetPartName(i);
            const PZString shown = name.ToTrimmed().IsEmpty() ? PZString::FromFormat("Hurba %d", i + 1) : name;
            list->addItem(QString::fromUtf8(~shown));
        }
        if (list->count() != oldCount || selected.empty())
        {
            if (list->count() > 0)
                list->item(0)->setSelected(true);
        }
        else
            for (int row : selected)
                list->item(row)->setSelected(true);
    }
    ShowSelection();
}

void HYPartAttributesDlg::ShowSelection()
{
    PZYarroViewAttributes* record = ActiveViewAttributes();
    if (!record)
        return;
    for (int& toggle : m_toggles)
        toggle = 0;
    const std::vector<int> parts = SelectedParts();
    if (parts.empty())
    {
        for (int i = 0; i < kToggles; ++i)
            Box(i)->setCheckState(i == kVisible ? Qt::Checked : Qt::Unchecked);
        m_toggles[kVisible] = 1;
        FindControl<QRadioButton>(kFirstStyle)->setChecked(true);
        SetControlText(AlphaEdit, PZString("150"));
        UpdateEnabling();
        return;
    }
    const int first = parts.front();
    for (int i = 0; i < kToggles; ++i)
    {
        // The accessor is taken out of the table before the call: g++ 12's undefined-behaviour
        // checks evaluate a call through a table element's member-function pointer wrongly (a
        // false out-of-bounds report, at -O0 a crash).
        const auto get = kBoxes[i].get;
        const bool value = (record->*get)(first);
        bool differs = false;
        for (int part : parts)
            differs = differs || (record->*get)(part) != value;
        if (differs)
            Box(i)->setCheckState(Qt::PartiallyChecked);
        else
        {
            Box(i)->setCheckState(value ? Qt::Checked : Qt::Unchecked);
            m_toggles[i] = value ? 1 : 0;
        }
    }
    const int style = record->GetDrawStyle(first);
    bool sameStyle = true;
    for (int part : parts)
        sameStyle = sameStyle && record->GetDrawStyle(part) == style;
    if (sameStyle && style >= 0 && style < 5)
        FindControl<QRadioButton>(kFirstStyle + style)->setChecked(true);
    SetControlText(AlphaEdit, PZString::FromFormat("%d", int(record->GetAlpha(first))));
    UpdateEnabling();
}

void HYPartAttributesDlg::UpdateEnabling()
{
    bool surface = true;
    for (int i = 1; i < 5; ++i)
        surface = surface && !FindControl<QRadioButton>(kFirstStyle + i)->isChecked();
    for (int i : {kSmooth, kMesh, kOutlineMesh, kExpanded, kTransparent})
        Box(i)->setEnabled(surface);
    for (int i : {kDeformed, kContours, kVectors})
        Box(i)->setEnabled(true);
}

void HYPartAttributesDlg::ToggleClicked(int toggle)
{
    m_toggles[toggle] = !m_toggles[toggle];
    Box(toggle)->setCheckState(m_toggles[toggle] ? Qt::Checked : Qt::Unchecked);
    AutoApply();
}

void HYPartAttributesDlg::AutoApply()
{
    if (FindControl<QCheckBox>(AutoApplyCheck)->isChecked())
        Apply();
}

void HYPartAttributesDlg::Apply()
{
    PZYarroDisplayState* state = DisplayState();
    CommandSession* session = GetCommandSession();
    if (!state || !session || !state->GetActiveRecord())
        return;
    {
        PartBatch batch(Manager(), state, true);
        DisplayCommands& display = session->display;
        int style = -1;
        for (int i = 0; i < 5; ++i)
            if (FindControl<QRadioButton>(kFirstStyle + i)->isChecked())
                style = i;
        // The boxes' states count, not their enabling: a disabled box still sends its state.
        const auto state3 = [this](int toggle) { return Box(toggle)->checkState(); };
        const PZString alphaText = GetControlText(AlphaEdit);
        for (int row : SelectedParts())
        {
            const int p = row + 1;
            const auto send = [&](int toggle, auto command) {
                if (state3(toggle) != Qt::PartiallyChecked)
                    command(state3(toggle) == Qt::Checked);
            };
            send(kVisible, [&](bool on) { display.style.DisplayModel(on, p, p); });
            switch (style)
            {
                case 0: display.style.DisplaySurfaces(p, p); break;
                case 1: display.style.DisplayLines(p, p); break;
                case 2: display.style.DisplayPoints(p, p); break;
                case 3: display.style.DisplayOutline(p, p); break;
                case 4: display.style.DisplayHidden(p, p); break;
                default: break;
            }
            send(kSmooth, [&](bool on) { display.style.DisplaySmooth(on, p, p); });
            send(kDeformed, [&](bool on) {
                if (on)
                    session->model.ModelDeformed(true, p, p);
                else
                    session->model.ModelUndeformed(p, p);
            });
            send(kContours, [&](bool on) { session->result.ResultContours(&on, p, p); });
            send(kVectors, [&](bool on) { session->result.ResultVectors(&on, p, p); });
            send(kMesh, [&](bool on) { display.style.DisplayMesh(on, p, p); });
            send(kOutlineMesh, [&](bool on) { display.style.DisplayOutlineMesh(on, p, p); });
            send(kExpanded, [&](bool on) { display.style.DisplayExpanded(on, p, p); });
            send(kTransparent, [&](bool on) {
                display.style.DisplayTransparent(on, p, p);
                // The integer at the start of the text; anything else sends 0.
                if (on)
                {
                    const long alpha = alphaText.IsEmpty() ? 0 : std::strtol(~alphaText, nullptr, 10);
                    display.style.DisplayAlpha(int(std::clamp(alpha, long(INT_MIN), long(INT_MAX))), p, p);
                }
            });
        }
    }
    ShowInfoMessage(PZString("Part attributes updated"), true);
}

void HYPartAttributesDlg::ChooseColour()
{
    const std::vector<int> parts = SelectedParts();
    if (parts.empty())
    {
        MessageBox(PZString("Please select part(s) to set color for"), PZString("No parts selected"), kPZBoxOK,
                   kPZIconNone);
        return;
    }
    CommandSession* session = GetCommandSession();
    PZYarroViewAttributes* record = ActiveViewAttributes();
    PZYarroShellLink* link = GetShellLink();
    if (!session || !record || !link)
        return;
    const PZColorByte start = record->GetColor(parts.front());
    unsigned char rgb[3] = {start.red, start.green, start.blue};
    if (!link->AskColour(rgb))
        return;
    {
        PartBatch batch(Manager(), DisplayState(), false);
        for (int row : parts)
            session->display.style.DisplayColor(rgb[0], rgb[1], rgb[2], row + 1, row + 1);
    }
    ShowInfoMessage(PZString("Part colors updated"), true);
}
