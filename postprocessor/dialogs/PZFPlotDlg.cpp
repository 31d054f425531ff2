#include "postprocessor/dialogs/PZFPlotDlg.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/access/PlotFileData.h"
#include "API/files/PZOPath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>
#include <utility>

namespace {

QString ToQt(const PZString& text)
{
    return QString::fromUtf8(text.IsEmpty() ? "" : ~text);
}

PZString FromQt(const QString& text)
{
    return PZString(text.toUtf8().constData());
}

// The rows selected in a list, in ascending order.
std::vector<int> SelectedRows(const QListWidget* list)
{
    std::vector<int> rows;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            rows.push_back(row);
    return rows;
}

}  // namespace

PZFPlotDlg::PZFPlotDlg(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(361, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("Plot Setup"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Filename"), this), 0, 0);
    auto* name = Number(new QLineEdit(this), FileNameEdit);
    name->setReadOnly(true);
    top->addWidget(name, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Plot Blocks"), this), 1, 0);
    m_blocks = Number(new QComboBox(this), BlocksList);
    top->addWidget(m_blocks, 1, 1);
    layout->addLayout(top);

    auto* lists = new QHBoxLayout;
    auto* availableBox = new QGroupBox(QStringLiteral("Available series"), this);
    auto* availableColumn = new QVBoxLayout(availableBox);
    m_available = Number(new QListWidget(availableBox), AvailableList);
    m_available->setSelectionMode(QAbstractItemView::ExtendedSelection);
    availableColumn->addWidget(m_available);
    lists->addWidget(availableBox);

    auto* middle = new QVBoxLayout;
    QPushButton* selectAll = AddButton(SelectAllButton, QStringLiteral("Select All"));
    QPushButton* add = AddButton(AddSeriesButton, QStringLiteral("Add"));
    QPushButton* remove = AddButton(RemoveSeriesButton, QStringLiteral("Remove"));
    middle->addStretch();
    middle->addWidget(selectAll);
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    lists->addLayout(middle);

    auto* selectedBox = new QGroupBox(QStringLiteral("Selected series"), this);
    auto* selectedColumn = new QVBoxLayout(selectedBox);
    m_selected = Number(new QListWidget(selectedBox), SelectedList);
    m_selected->setSelectionMode(QAbstractItemView::ExtendedSelection);
    selectedColumn->addWidget(m_selected);
    lists->addWidget(selectedBox);
    layout->addLayout(lists);

    auto* autoApply = Number(new QCheckBox(QStringLiteral("Auto apply"), this), AutoApplyCheck);
    layout->addWidget(autoApply);
    auto* buttons = new QHBoxLayout;
    QPushButton* closeFile = AddButton(CloseFileButton, QStringLiteral("Close file"));
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    buttons->addWidget(closeFile);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_blocks, &QComboBox::currentIndexChanged, this, [this] { BlockChanged(); });
    connect(selectAll, &QPushButton::clicked, this, &PZFPlotDlg::SelectAll);
    connect(add, &QPushButton::clicked, this, &PZFPlotDlg::Add);
    connect(remove, &QPushButton::clicked, this, &PZFPlotDlg::Remove);
    connect(autoApply, &QCheckBox::clicked, this, &PZFPlotDlg::AutoApplyToggled);
    connect(apply, &QPushButton::clicked, this, &PZFPlotDlg::Apply);
    connect(close, &QPushButton::clicked, this, &PZFPlotDlg::Close);
    connect(closeFile, &QPushButton::clicked, this, &PZFPlotDlg::CloseFile);
}

PlotFileData* PZFPlotDlg::GetPlotFile() const
{
    PZYarroDatabaseManager* manager = Manager();
    return manager ? manager->GetPlotFileData() : nullptr;
}

bool PZFPlotDlg::Create()
{
    if (!Fill())
    {
        Close();
        return false;
    }
    return PZModelessDialog::Create();
}

bool PZFPlotDlg::Fill()
{
    PlotFileData* plot = GetPlotFile();
    CommandSession* session = GetCommandSession();
    if (!plot || !session)
        return false;
    if (!plot->IsOpen())
    {
        PZYarroShellLink* link = GetShellLink();
        int filterIndex = 1;
        PZString name = link ? link->AskFileName(true, PZString("Select filename for PZF-plotting"),
                                                 PZString("Yarro PZF Plot Files (*.pzf)|*.pzf||"), PZString(""),
                                                 filterIndex, false)
                             : PZString("");
        if (!name.IsBlank())
        {
            PZSetFileExtension(name, PZString("pzf"), true);
            if (session->graph.GraphOpenFile(name) != 0)
            {
                MessageBox(PZString("Couldn't open plot file."), PZString("PZF open failed"), kPZBoxOK, kPZIconError);
                return false;
            }
        }
    }
    const int blocks = plot->GetNumPlotBlocks();
    if (blocks <= 0)
    {
        MessageBox(PZString("Plot file empty!"), PZString("PZF open failed"), kPZBoxOK, kPZIconError);
        plot->Close();
        return false;
    }
    PZString fileName;
    plot->GetFileName(fileName);
    SetControlText(FileNameEdit, fileName);
    {
        const QSignalBlocker quiet(m_blocks);
        m_blocks->clear();
        for (int block = 0; block < blocks; ++block)
        {
            // A block that cannot be read still has its (empty) line.
            PZString name;
            plot->GetPlotBlockName(name, block);
            m_blocks->addItem(ToQt(name));
        }
        m_blocks->setCurrentIndex(0);
    }
    BlockChanged();
    return true;
}

void PZFPlotDlg::BlockChanged()
{
    m_selected->clear();
    m_available->clear();
    PlotFileData* plot = GetPlotFile();
    const int block = m_blocks->currentIndex();
    if (plot && block >= 0)
    {
        for (int series = 0, count = plot->GetNumSeries(block); series < count; ++series)
            m_available->addItem(ToQt(plot->GetSeriesName(block, series)));
    }
    if (m_autoApply)
        Apply();
}

void PZFPlotDlg::SelectAll()
{
    m_available->selectAll();
}

void PZFPlotDlg::Add()
{
    const std::vector<int> rows = SelectedRows(m_available);
    // From the last up, so the rows still to take keep their places.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    {
        QListWidgetItem* item = m_available->takeItem(*row);
        m_selected->addItem(item->text());
        delete item;
    }
    if (m_autoApply)
        Apply();
}

void PZFPlotDlg::Remove()
{
    const std::vector<int> rows = SelectedRows(m_selected);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        delete m_selected->takeItem(*row);
    RebuildAvailable();
    if (m_autoApply)
        Apply();
}

void PZFPlotDlg::RebuildAvailable()
{
    m_available->clear();
    PlotFileData* plot = GetPlotFile();
    const int block = m_blocks->currentIndex();
    if (!plot || block < 0)
        return;
    std::vector<int> chosen;
    for (int row = 0; row < m_selected->count(); ++row)
        chosen.push_back(plot->FindSeries(block, FromQt(m_selected->item(row)->text())));
    for (int series = 0, count = plot->GetNumSeries(block); series < count; ++series)
        if (std::find(chosen.begin(), chosen.end(), series) == chosen.end())
            m_available->addItem(ToQt(plot->GetSeriesName(block, series)));
}

void PZFPlotDlg::Apply()
{
    PlotFileData* plot = GetPlotFile();
    CommandSession* session = GetCommandSession();
    const int block = m_blocks->currentIndex();
    if (!plot || !session || block < 0)
        return;
    m_selected->selectAll();
    if (m_selected->count() == 0)
        return;
    for (int row = 0; row < m_selected->count(); ++row)
    {
        // A name no longer found gives curve 0, which the command refuses with its message.
        const int series = plot->FindSeries(block, FromQt(m_selected->item(row)->text()));
        session->graph.GraphFileCurve(block + 1, series + 1, row > 0);
    }
    session->graph.GraphTitle(FromQt(m_blocks->currentText()));
    m_selected->clearSelection();
}

void PZFPlotDlg::AutoApplyToggled()
{
    m_autoApply = m_autoApply ? 0 : 1;
}

void PZFPlotDlg::CloseFile()
{
    if (CommandSession* session = GetCommandSession())
    {
        const bool visible = false;   // "graph show none"
        session->graph.GraphShow(nullptr, &visible);
    }
    if (PlotFileData* plot = GetPlotFile(); plot && plot->IsOpen())
        plot->Close();
    Close();
}
