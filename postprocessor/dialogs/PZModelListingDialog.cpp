#include "postprocessor/dialogs/PZModelListingDialog.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/ModelCommands.h"
#include "postprocessor/commands/ProgramTexts.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "API/data/PZODataFEMPart.h"
#include "postprocessor/dialogs/PZModelListingTable.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/files/PZOPath.h"
#include "API/view/PZOView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

PZModelListingDialog::PZModelListingDialog(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(284, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("List model data"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    m_table = new PZModelListingTable(this);
    m_view = Number(new QTableView(this), ListingTable);
    m_view->setModel(m_table);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Rows of one height: the view need not measure them, which keeps huge listings quick.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_view, 1);

    auto* buttons = new QHBoxLayout;
    auto* nodes = Number(new QRadioButton(QStringLiteral("Nodes"), this), NodesRadio);
    auto* elements = Number(new QRadioButton(QStringLiteral("Elements"), this), ElementsRadio);
    QPushButton* reload = AddButton(ReloadButton, QStringLiteral("Reload"));
    QPushButton* save = AddButton(SaveButton, QStringLiteral("Save to file..."));
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    buttons->addWidget(nodes);
    buttons->addWidget(elements);
    buttons->addStretch();
    buttons->addWidget(reload);
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(700, 400);

    connect(nodes, &QRadioButton::clicked, this, [this] { m_nodesChosen = true, m_elementsChosen = false; });
    connect(elements, &QRadioButton::clicked, this, [this] { m_elementsChosen = true, m_nodesChosen = false; });
    connect(reload, &QPushButton::clicked, this, &PZModelListingDialog::Reload);
    connect(save, &QPushButton::clicked, this, &PZModelListingDialog::SaveToFile);
    connect(close, &QPushButton::clicked, this, &PZModelListingDialog::Close);
}

bool PZModelListingDialog::Create()
{
    if (m_nodesChosen)
    {
        FindControl<QRadioButton>(NodesRadio)->setChecked(true);
        ListNodes();
    }
    else if (m_elementsChosen)
    {
        FindControl<QRadioButton>(ElementsRadio)->setChecked(true);
        ListElements();
    }
    else
    {
        m_table->Reset(PZModelListingTable::Kind::Prompt);
        ApplyColumnWidths();
    }
    return PZModelessDialog::Create();
}

void PZModelListingDialog::ChooseNodes()
{
    m_nodesChosen = true, m_elementsChosen = false;
    FindControl<QRadioButton>(NodesRadio)->setChecked(true);
}

void PZModelListingDialog::ChooseElements()
{
    m_elementsChosen = true, m_nodesChosen = false;
    FindControl<QRadioButton>(ElementsRadio)->setChecked(true);
}

bool PZModelListingDialog::ListNodes() { return List(false); }
bool PZModelListingDialog::ListElements() { return List(true); }

void PZModelListingDialog::ApplyColumnWidths()
{
    const std::vector<int>& widths = m_table->GetColumnWidths();
    for (size_t i = 0; i < widths.size(); ++i)
        m_view->horizontalHeader()->resizeSection(int(i), widths[i]);
}

bool PZModelListingDialog::List(bool elements)
{
    m_table->Reset(elements ? PZModelListingTable::Kind::Elements : PZModelListingTable::Kind::Nodes);
    ApplyColumnWidths();
    PZView* view = GetView(0);
    const PZFrame* frame = view ? view->GetCurrentFrame() : nullptr;
    if (!HasMainWindow() || !frame)
        return false;
    const PZYarroDatabaseManager* manager = Manager();
    PZIntArray setIds;
    if (const PZFrameSet* frameSet = view->GetCurrentFrameSet())
        if (const PZFrameGenerator* generator = frameSet->GetFrameGenerator())
            setIds.SetValues(generator->GetVisibleSetIDs());
    const PZDataSetManager* sets = GetFirstSetManager();
    for (int p = 0; p < frame->GetNumParts(); ++p)
    {
        const PZPart* displayPart = frame->GetPart(p);
        PZDataFEMPart* part = displayPart ? displayPart->GetDataPart() : nullptr;
        if (!part || !part->GetElements())
            continue;
        // A part whose model record is missing is listed without a superelement name.
        const PZYarroModel* model = manager ? manager->GetModel(part->GetID()) : nullptr;
        const QString name = model ? QString::fromUtf8(~model->GetName()) : QString();
        m_table->AddPart(part, name, GetElementsInVisibleSets(*part, setIds, sets));
    }
    return true;
}

void PZModelListingDialog::Reload()
{
    if (m_elementsChosen)
        ListElements();
    else
        ListNodes();
}

void PZModelListingDialog::SaveToFile()
{
    PZYarroShellLink* link = GetShellLink();
    CommandSession* session = GetCommandSession();
    if (!link || !session)
        return;
    int filterIndex = 1;
    PZString path = link->AskFileName(true, PZString("Save model data to file"),
                                      PZString("Text files (*.txt)|*.txt|All files (*.*)|*.*||"), PZString(""),
                                      filterIndex, false);
    if (path.IsBlank())
        return;
    PZSetFileExtension(path, PZString("txt"), true);
    const bool nodes = FindControl<QRadioButton>(NodesRadio)->isChecked();
    session->model.ModelSave(PZString(nodes ? "NODES" : "ELEMENTS"), path);
}
