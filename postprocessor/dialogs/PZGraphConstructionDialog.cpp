#include "postprocessor/dialogs/PZGraphConstructionDialog.h"

#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOArray.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOElementTypes.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOSelection.h"
#include "API/view/PZOView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kNoComponent = 93;
constexpr int kForceAttribute = 4;
constexpr int kGenericAttribute = 15;
constexpr float kUndefinedLimit = 2.99e38f;

// The dialog the pick handler serves; it clears itself when the dialog goes, so a pick that
// arrives afterwards does nothing.
QPointer<PZGraphConstructionDialog>& OpenDialog()
{
    static QPointer<PZGraphConstructionDialog> dialog;
    return dialog;
}

int PickHandler(PZPickNotification* notification, int /*userValue*/, void* userObject)
{
    PZGraphConstructionDialog* dialog = OpenDialog();
    if (dialog && !dialog->IsClosing() && notification)
        dialog->OnPick(notification->pickResult, static_cast<PZView*>(userObject));
    return 0;
}

QString ToQt(const PZString& text)
{
    return QString::fromUtf8(text.IsEmpty() ? "" : ~text);
}

PZSelectionManager* ActiveSelection()
{
    PZView* view = GetActiveView();
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    return frameSet ? frameSet->GetSelectionManager() : nullptr;
}

int Attribute(int key)
{
    int attribute = -1;
    UnpackResultKey(key, nullptr, nullptr, &attribute, nullptr);
    return attribute;
}

}  // namespace

PZGraphConstructionDialog::PZGraphConstructionDialog(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(286, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("Graph construction"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* typeBox = new QGroupBox(QStringLiteral("Item type"), this);
    auto* typeColumn = new QVBoxLayout(typeBox);
    const struct
    {
        int id;
        const char* text;
        ItemType type;
    } types[] = {{NodesRadio, "Nodes", ItemType::Nodes},
                 {BeamsRadio, "Beams", ItemType::Beams},
                 {OccurrencesRadio, "Occurrences", ItemType::Occurrences}};
    for (const auto& type : types)
    {
        auto* radio = Number(new QRadioButton(QString::fromUtf8(type.text), typeBox), type.id);
        radio->setAutoExclusive(false);   // Reset unchecks all three
        typeColumn->addWidget(radio);
        const ItemType which = type.type;
        connect(radio, &QRadioButton::clicked, this, [this, which] { SetItemType(which); });
    }
    top->addWidget(typeBox);
    auto* options = new QVBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("Curve name"), this));
    auto* name = Number(new QLineEdit(this), CurveNameEdit);
    name->setMaxLength(256);
    options->addWidget(name);
    options->addWidget(Number(new QCheckBox(QStringLiteral("Leave old curves"), this), LeaveOldCurvesCheck));
    options->addWidget(Number(new QCheckBox(QStringLiteral("Expand selection"), this), ExpandSelectionCheck));
    top->addLayout(options);
    layout->addLayout(top);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Occurrences:"), this), 0, 0);
    m_occurrences = Number(new QComboBox(this), OccurrencesList);
    lists->addWidget(m_occurrences, 0, 1);
    lists->addWidget(new QLabel(QStringLiteral("Result attribute:"), this), 1, 0);
    m_attributes = Number(new QComboBox(this), AttributesList);
    lists->addWidget(m_attributes, 1, 1);
    lists->addWidget(new QLabel(QStringLiteral("Component:"), this), 2, 0);
    m_components = Number(new QComboBox(this), ComponentsList);
    lists->addWidget(m_components, 2, 1);
    lists->addWidget(Number(new QCheckBox(QStringLiteral("All occurrences"), this), AllOccurrencesCheck), 3, 1);
    layout->addLayout(lists);

    layout->addWidget(new QLabel(QStringLiteral("Selected items:"), this));
    m_items = Number(new QTreeWidget(this), ItemsList);
    m_items->setRootIsDecorated(false);
    m_items->setAllColumnsShowFocus(true);
    m_items->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_items->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_items);

    auto* buttons = new QHBoxLayout;
    QPushButton* clearItem = AddButton(ClearItemButton, QStringLiteral("Clear item"));
    QPushButton* clear = AddButton(ClearButton, QStringLiteral("Clear"));
    QPushButton* create = AddButton(CreateButton, QStringLiteral("Create"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    buttons->addWidget(clearItem);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(create);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_occurrences, &QComboBox::activated, this, [this] { OccurrenceChanged(); });
    connect(m_attributes, &QComboBox::activated, this, [this] { AttributeChanged(); });
    connect(name, &QLineEdit::editingFinished, this, [this] { m_nameEdited = true; });
    connect(m_items, &QTreeWidget::itemSelectionChanged, this,
            [this] { EnableControl(ClearItemButton, !m_items->selectedItems().isEmpty()); });
    connect(clearItem, &QPushButton::clicked, this, &PZGraphConstructionDialog::ClearItem);
    connect(clear, &QPushButton::clicked, this, &PZGraphConstructionDialog::Clear);
    connect(create, &QPushButton::clicked, this, &PZGraphConstructionDialog::Create3);
    connect(close, &QPushButton::clicked, this, &PZGraphConstructionDialog::CloseDialog);
}

PZGraphConstructionDialog::~PZGraphConstructionDialog() = default;

bool PZGraphConstructionDialog::Create()
{
    OpenDialog() = this;
    EnableControl(ClearItemButton, false);
    Reset(true);
    if (auto* all = FindControl<QCheckBox>(AllOccurrencesCheck))
        all->setChecked(true);
    EnableControl(AllOccurrencesCheck, false);
    m_nameEdited = false;
    return PZModelessDialog::Create();
}

void PZGraphConstructionDialog::CloseDialog()
{
    PZView* view = GetActiveView();
    if (view && view->GetCurrentFrameSet() && view->GetCurrentFrameSet()->GetSelectionManager())
    {
        if (PZFrameSetManager* frameSets = PZAPIGetFrameSetManager())
            frameSets->SetPickHandler(nullptr, 0, nullptr);
        RedrawActiveViewport();
    }
    Close();
}

void PZGraphConstructionDialog::OnCancel()
{
    CloseDialog();
}

bool PZGraphConstructionDialog::IsChecked(int id) const
{
    const auto* button = FindControl<QAbstractButton>(id);
    return button && button->isChecked();
}

PZGraphConstructionDialog::ItemType PZGraphConstructionDialog::CurrentType() const
{
    if (IsChecked(NodesRadio))
        return ItemType::Nodes;
    if (IsChecked(BeamsRadio))
        return ItemType::Beams;
    if (IsChecked(OccurrencesRadio))
        return ItemType::Occurrences;
    return ItemType::None;
}

void PZGraphConstructionDialog::ClearCombos()
{
    m_occurrences->clear();
    m_attributes->clear();
    m_components->clear();
    m_occurrenceIds.clear();
    m_attributeKeys.clear();
    m_componentKeys.clear();
}

void PZGraphConstructionDialog::Reset(bool refill)
{
    for (int id : {NodesRadio, BeamsRadio, OccurrencesRadio})
        if (auto* radio = FindControl<QAbstractButton>(id))
            radio->setChecked(false);
    ClearCombos();
    m_items->clear();
    CommandSession* session = GetCommandSession();
    if (session)
        session->graph.GraphClearSelection();
    PZView* view = GetActiveView();
    if (PZFrameSetManager* frameSets = PZAPIGetFrameSetManager())
        frameSets->SetPickHandler(&PickHandler, 0, view);
    m_viewport = view ? view->GetViewID() : -1;
    if (refill)
    {
        FillCombos(-1);
        SetItemType(ItemType::Nodes);
    }
}

void PZGraphConstructionDialog::Refresh()
{
    // Another viewport became active: start again for it.
    PZView* view = GetActiveView();
    if (view && view->GetViewID() != m_viewport)
        Reset(true);
}

void PZGraphConstructionDialog::SetColumns(const std::vector<std::pair<const char*, int>>& columns)
{
    m_items->clear();
    m_items->setColumnCount(int(columns.size()));
    QStringList titles;
    for (const auto& column : columns)
        titles << QString::fromUtf8(column.first);
    m_items->setHeaderLabels(titles);
    for (size_t k = 0; k < columns.size(); ++k)
        m_items->setColumnWidth(int(k), columns[k].second);
}

void PZGraphConstructionDialog::SetItemType(ItemType type)
{
    const int ids[3] = {NodesRadio, BeamsRadio, OccurrencesRadio};
    const int chosen = type == ItemType::Nodes ? 0 : type == ItemType::Beams ? 1 : 2;
    for (int k = 0; k < 3; ++k)
        if (auto* radio = FindControl<QAbstractButton>(ids[k]))
            radio->setChecked(k == chosen);
    m_nameEdited = false;
    CommandSession* session = GetCommandSession();
    PZSelectionManager* selection = ActiveSelection();
    if (type == ItemType::Occurrences)
    {
        EnableControl(AllOccurrencesCheck, true);
        SetColumns({{"Occurrence", 200}, {"Value", 80}});
        if (selection)
        {
            selection->Clear();
            selection->SetItemType(1);
            selection->SetMultipleSelection(false);
            selection->SetMode(1);
        }
        RedrawActiveViewport();
        ClearCombos();
        return;
    }
    if (session)
        session->graph.GraphClearSelection();
    EnableControl(AllOccurrencesCheck, false);
    if (type == ItemType::Beams)
        SetColumns({{"Superelement", 80}, {"Beam ID", 100}, {"Beam type", 100}});
    else
        SetColumns({{"Superelement", 75}, {"ID", 40}, {"X-Coord", 55}, {"Y-Coord", 55}, {"Z-Coord", 55}});
    if (selection)
    {
        selection->Clear();
        selection->SetItemType(type == ItemType::Beams ? 4 : 1);
        selection->SetMultipleSelection(true);
        selection->SetMode(1);
    }
    RedrawActiveViewport();
    FillCombos(-1);
    DefaultCurveName();
}

void PZGraphConstructionDialog::FillCombos(int modelId)
{
    PZYarroDatabaseManager* manager = Manager();
    PZYarroDisplayState* state = DisplayState();
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    ClearCombos();
    if (!manager || !state)
        return;
    const ResultCaseList* list = &state->GetResultCaseList();
    if (modelId != -1)
    {
        m_caseList.Fill(manager, modelId);
        list = &m_caseList;
    }
    for (int run = 0; run < list->GetNumRuns(); ++run)
        for (int c = 0; c < list->GetNumResultCases(run); ++c)
            for (int o = 0; o < list->GetNumOccurrences(run, c); ++o)
            {
                const int id = list->GetResultCaseID(c, run, o);
                // A blank part is left out with its separator.
                PZString text;
                for (const PZString& part : {manager->GetRunText(id), manager->GetCaseText(id), manager->GetOccurrenceText(id)})
                {
                    if (part.IsBlank())
                        continue;
                    if (!text.IsEmpty())
                        text += ", ";
                    text += part;
                }
                m_occurrences->addItem(ToQt(text));
                m_occurrenceIds.push_back(id);
            }
    int selectedCase = -1;
    if (record && record->resultKey != -1)
        UnpackResultKey(record->resultKey, &selectedCase, nullptr, nullptr, nullptr);
    const auto found = std::find(m_occurrenceIds.begin(), m_occurrenceIds.end(), selectedCase);
    if (!m_occurrenceIds.empty())
        m_occurrences->setCurrentIndex(found == m_occurrenceIds.end() ? 0 : int(found - m_occurrenceIds.begin()));
    FillAttributes();
    DefaultCurveName();
}

void PZGraphConstructionDialog::FillAttributes()
{
    m_attributes->clear();
    m_attributeKeys.clear();
    m_components->clear();
    m_componentKeys.clear();
    PZYarroDatabaseManager* manager = Manager();
    PZYarroDisplayState* state = DisplayState();
    const int entry = m_occurrences->currentIndex();
    if (!manager || !state || entry < 0 || entry >= int(m_occurrenceIds.size()))
        return;
    const int caseId = m_occurrenceIds[size_t(entry)];
    state->FillAttributeTreeFor(m_attributeTree, caseId);
    const bool beams = CurrentType() == ItemType::Beams;
    auto addRoot = [this](const ResultAttributeNode* root, const char* suffix, auto keep) {
        if (!root)
            return;
        for (int k = 0; k < root->GetNumChildren(); ++k)
        {
            const ResultAttributeNode* node = root->GetChild(k);
            if (!node || !keep(Attribute(node->key)))
                continue;
            m_attributes->addItem(ToQt(node->name + " " + suffix));
            m_attributeKeys.push_back(node->key);
        }
    };
    // Displacements, velocities and accelerations; and the generic attribute, under which PZF
    // files offer every nodal result (a grid's node scalar among them).
    if (!beams)
        addRoot(m_attributeTree.GetNodalRoot(), "(Nodal)",
                [](int a) { return (a >= 7 && a <= 9) || a == kGenericAttribute; });
    addRoot(m_attributeTree.GetElementRoot(), "(Element)", [beams](int a) { return !beams || a == kForceAttribute; });
    if (m_attributeKeys.empty())
        return;

    const PZYarroViewAttributes* record = ActiveViewAttributes();
    int index = 0;
    if (record && record->resultKey != -1)
    {
        int position = -1, attribute = -1;
        UnpackResultKey(record->resultKey, nullptr, &position, &attribute, nullptr);
        const int wanted = PackResultKey(caseId, position, attribute, kNoComponent);
        const auto found = std::find(m_attributeKeys.begin(), m_attributeKeys.end(), wanted);
        if (attribute != kForceAttribute && found != m_attributeKeys.end())
            index = int(found - m_attributeKeys.begin());
    }
    m_attributes->setCurrentIndex(index);
    FillComponents();
    if (record)
    {
        const auto found = std::find(m_componentKeys.begin(), m_componentKeys.end(), record->resultKey);
        if (found != m_componentKeys.end())
            m_components->setCurrentIndex(int(found - m_componentKeys.begin()));
    }
}

void PZGraphConstructionDialog::FillComponents()
{
    m_components->clear();
    m_componentKeys.clear();
    const int entry = m_attributes->currentIndex();
    if (entry < 0 || entry >= int(m_attributeKeys.size()))
        return;
    const ResultAttributeNode* attribute = m_attributeTree.Find(m_attributeKeys[size_t(entry)]);
    if (!attribute)
        return;
    for (int k = 0; k < attribute->GetNumChildren(); ++k)
    {
        const ResultAttributeNode* component = attribute->GetChild(k);
        if (!component)
            continue;
        if (component->GetNumChildren() == 0)
        {
            m_components->addItem(ToQt(component->name));
            m_componentKeys.push_back(component->key);
            continue;
        }
        for (int c = 0; c < component->GetNumChildren(); ++c)
            if (const ResultAttributeNode* child = component->GetChild(c))
            {
                m_components->addItem(ToQt(component->name + " (" + child->name + ")"));
                m_componentKeys.push_back(child->key);
            }
    }
    if (!m_componentKeys.empty())
        m_components->setCurrentIndex(0);
}

void PZGraphConstructionDialog::DefaultCurveName()
{
    if (!m_nameEdited && CurrentType() != ItemType::Occurrences)
        SetControlText(CurveNameEdit, PZString(m_occurrences->currentText().toUtf8().constData()));
}

void PZGraphConstructionDialog::AttributeChanged()
{
    FillComponents();
}

void PZGraphConstructionDialog::OccurrenceChanged()
{
    PZYarroDatabaseManager* manager = Manager();
    PZView* view = GetActiveView();
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    if (!manager || !frameSet)
        return;
    DefaultCurveName();
    if (CurrentType() != ItemType::Occurrences)
    {
        FillAttributes();
        return;
    }
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    const PZYarroGraphItem* item = record ? record->GetGraphItem(0) : nullptr;
    if (!item)
    {
        MessageBox(PZString("Please select a node first."), PZString("Graph Error"), kPZBoxOK, kPZIconNone);
        return;
    }
    const int entry = m_occurrences->currentIndex();
    const int component = m_components->currentIndex();
    if (entry < 0 || entry >= int(m_occurrenceIds.size()) || component < 0 || component >= int(m_componentKeys.size()))
        return;
    const int caseId = m_occurrenceIds[size_t(entry)];
    int position = -1, attribute = -1, componentNumber = -1;
    UnpackResultKey(m_componentKeys[size_t(component)], nullptr, &position, &attribute, &componentNumber);
    const int key = PackResultKey(caseId, position, attribute, componentNumber);
    PZFrame* frame = view->GetCurrentFrame();
    PZPart* part = frame ? frame->FindPart(item->modelId) : nullptr;
    const int node = part ? part->GetNodeIndexFromID(item->number) : -1;
    const float value =
        node >= 0 ? manager->GetNodeValue(node, manager->GetViewCaseModelId(frameSet->GetID()), item->modelId, key,
                                          record->evaluation, true)
                  : 3.4028235e38f;
    if (!(value <= kUndefinedLimit))
    {
        MessageBox(PZString("The attribute doesn't exist for the selected occurrence."), PZString("Undefined value"),
                   kPZBoxOK, kPZIconNone);
        return;
    }
    auto* row = new QTreeWidgetItem(m_items);
    row->setText(0, m_occurrences->currentText());
    row->setText(1, ToQt(PZString::FromFormat("%g", double(value))));
    row->setData(0, Qt::UserRole, caseId);
}

void PZGraphConstructionDialog::OnPick(const PZPickResult* pick, PZView* /*view*/)
{
    PZView* active = GetActiveView();
    PZFrameSet* frameSet = active ? active->GetCurrentFrameSet() : nullptr;
    PZSelectionManager* selection = frameSet ? frameSet->GetSelectionManager() : nullptr;
    CommandSession* session = GetCommandSession();
    const PZPickItem* item = pick ? pick->GetFirstItem() : nullptr;
    if (!selection || !session || !item)
        return;
    const int type = selection->GetItemType();
    if (type == 1)
    {
        if (!item->HasItem(1))
            return;
    }
    else if (type == 4)
    {
        // Only two- and three-node beams make a beam graph.
        PZFrame* frame = active->GetCurrentFrame();
        PZPart* part = frame ? frame->FindPart(item->GetDataPartKey().id) : nullptr;
        const PZDataFEMPart* data = part ? part->GetDataPart() : nullptr;
        const PZDataFEMElements* elements = data ? data->GetElements() : nullptr;
        const int index = item->GetIndex(4);
        if (!elements || index < 0 || index >= elements->GetNumElements())
            return;
        const int libraryType = elements->GetElementType(index);
        if (libraryType != 0 && libraryType != 1)
            return;
    }
    else
    {
        return;
    }
    // An item already in the graph selection is not added twice.
    if (selection->Find(*item, type, 0) >= 0)
        return;
    // In occurrence mode a pick replaces the selection, so only the one node already chosen
    // counts as held: a node picked before in node mode may become the occurrence node.
    const bool exclusive = IsChecked(OccurrencesRadio);
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    if (record && (!exclusive || record->GetNumGraphItems() == 1))
    {
        const int modelId = item->GetDataPartKey().id, number = item->GetID(type);
        for (int k = 0; k < record->GetNumGraphItems(); ++k)
        {
            const PZYarroGraphItem* held = record->GetGraphItem(k);
            if (held && held->modelId == modelId && held->number == number && held->kind == type)
                return;
        }
    }
    session->graph.SelectPickedItem(*item, exclusive, IsChecked(ExpandSelectionCheck));
}

void PZGraphConstructionDialog::UpdateSelectedItems()
{
    PZYarroDatabaseManager* manager = Manager();
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    PZView* view = GetActiveView();
    if (!manager || !record)
        return;
    const ItemType type = CurrentType();
    if (type == ItemType::Occurrences && record->GetNumGraphItems() > 0 && !m_nameEdited)
        SetControlText(CurveNameEdit, PZString::FromFormat("Node %d", record->GetGraphItem(0)->number));
    PZFrame* frame = view ? view->GetCurrentFrame() : nullptr;
    for (int i = m_items->topLevelItemCount(); i < record->GetNumGraphItems(); ++i)
    {
        const PZYarroGraphItem* item = record->GetGraphItem(i);
        const PZYarroModel* model = item ? manager->GetModel(item->modelId) : nullptr;
        if (!item || item->number < 0 || !model)
            continue;
        PZPart* part = frame ? frame->FindPart(item->modelId) : nullptr;
        const PZDataFEMPart* data = part ? part->GetDataPart() : nullptr;
        if (type == ItemType::Occurrences)
        {
            m_items->clear();
            FillCombos(item->modelId);
            continue;
        }
        if (!data)
            continue;
        QStringList texts{ToQt(model->GetName()), QString::number(item->number)};
        if (type == ItemType::Beams)
        {
            const PZDataFEMElements* elements = data->GetElements();
            const int index = part->GetElementIndexFromID(item->number);
            texts << (elements && index >= 0 ? ToQt(PZGetElementTypeName(elements->GetElementType(index))) : QString());
        }
        else
        {
            const PZNodes* nodes = data->GetNodes();
            const int index = part->GetNodeIndexFromID(item->number);
            if (nodes && index >= 0)
            {
                const PZVector p = nodes->GetPosition(index);
                for (float c : {p.x, p.y, p.z})
                    texts << ToQt(PZString::FromFormat("%g", double(c)));
            }
        }
        new QTreeWidgetItem(m_items, texts);
    }
}

void PZGraphConstructionDialog::RemoveItemRows(const std::vector<int>& rows)
{
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (*row >= 0 && *row < m_items->topLevelItemCount())
            delete m_items->takeTopLevelItem(*row);
    EnableControl(ClearItemButton, !m_items->selectedItems().isEmpty());
}

void PZGraphConstructionDialog::Create3()
{
    PZView* view = GetActiveView();
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    PZSelectionManager* selection = frameSet ? frameSet->GetSelectionManager() : nullptr;
    PZYarroDisplayState* state = DisplayState();
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    CommandSession* session = GetCommandSession();
    const int entry = m_occurrences->currentIndex();
    const int attribute = m_attributes->currentIndex();
    const int component = m_components->currentIndex();
    if (!selection || !state || !record || !session || record->GetNumGraphItems() == 0 || entry < 0 ||
        entry >= int(m_occurrenceIds.size()) || attribute < 0 || component < 0 ||
        component >= int(m_componentKeys.size()))
        return;
    int position = -1, attributeNumber = -1, componentNumber = -1;
    UnpackResultKey(m_componentKeys[size_t(component)], nullptr, &position, &attributeNumber, &componentNumber);
    const int key = PackResultKey(m_occurrenceIds[size_t(entry)], position, attributeNumber, componentNumber);
    const bool add = IsChecked(LeaveOldCurvesCheck);
    const PZString name = GetControlText(CurveNameEdit);
    if (name.IsBlank())
    {
        MessageBox(PZString("Please specify a curve name."), PZString("Insufficient information for graph"), kPZBoxOK,
                   kPZIconNone);
        return;
    }
    if (CurrentType() == ItemType::Occurrences)
    {
        PZIntArray occurrences;
        const int rows = m_items->topLevelItemCount();
        // "All occurrences" with no row yet means those of the case the occurrence list shows.
        if (IsChecked(AllOccurrencesCheck))
            state->GetResultCaseList().GetCaseOccurrenceIDs(
                rows > 0 ? m_items->topLevelItem(0)->data(0, Qt::UserRole).toInt() : m_occurrenceIds[size_t(entry)],
                occurrences);
        if (occurrences.GetCount() == 0)
            for (int row = 0; row < rows; ++row)
                occurrences.AddGrow(m_items->topLevelItem(row)->data(0, Qt::UserRole).toInt());
        session->graph.CreateOccurrenceGraph(name, key, occurrences, add);
    }
    else if (selection->GetItemType() == 1)
    {
        session->graph.CreateNodeGraph(name, key, add);
    }
    else if (selection->GetItemType() == 4)
    {
        session->graph.CreateBeamGraph(name, key, add);
    }
    m_nameEdited = false;
}

void PZGraphConstructionDialog::Clear()
{
    if (CurrentType() != ItemType::Occurrences)
        if (CommandSession* session = GetCommandSession())
            session->graph.GraphClearSelection();
    m_items->clear();
    EnableControl(ClearItemButton, false);
}

void PZGraphConstructionDialog::ClearItem()
{
    std::vector<int> rows;
    for (int row = 0; row < m_items->topLevelItemCount(); ++row)
        if (m_items->topLevelItem(row)->isSelected())
            rows.push_back(row);
    if (rows.empty())
        return;
    if (CurrentType() == ItemType::Occurrences)
    {
        RemoveItemRows(rows);
        return;
    }
    PZIntArray indexes;
    for (int row : rows)
        indexes.AddGrow(row);
    // The command calls RemoveItemRows back through the main frame.
    if (CommandSession* session = GetCommandSession())
        session->graph.GraphClearItem(indexes);
}
