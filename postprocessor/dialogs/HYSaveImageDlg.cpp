#include "postprocessor/dialogs/HYSaveImageDlg.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/FileCommands.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/dialogs/HYExportViewModeDlg.h"
#include "postprocessor/dialogs/PZDataExchange.h"
#include "postprocessor/shell/ImageTypeTable.h"
#include "platform/fileio/WriteFailure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

const char kFilter[] = "GIF Files (*.gif)|*.gif|Windows BMP (*.bmp)|*.bmp|TIFF Files (*.tif)|*.tif|"
                       "Encapsulated Postscript (*.eps)|*.eps|PPM Files (*.ppm)|*.ppm|IRIS RGB Files (*.rgb)|*.rgb||";

QComboBox* AlignmentList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->addItems({QStringLiteral("Center"), QStringLiteral("Left"), QStringLiteral("Right")});
    return list;
}

}  // namespace

HYSaveImageDlg::HYSaveImageDlg(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(357, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("Save image"));
    auto* layout = new QVBoxLayout(this);

    auto* nameBox = new QGroupBox(QStringLiteral("Filename"), this);
    auto* nameRow = new QHBoxLayout(nameBox);
    nameRow->addWidget(Number(new QLineEdit(nameBox), FileNameEdit), 1);
    QPushButton* browse = AddButton(BrowseButton, QStringLiteral("Browse..."));
    nameRow->addWidget(browse);
    layout->addWidget(nameBox);

    auto* formatBox = new QGroupBox(QStringLiteral("Format and size"), this);
    auto* formatGrid = new QGridLayout(formatBox);
    auto* types = Number(new QComboBox(formatBox), FileTypeList);
    for (int i = 0; i < ImageTypeTable::GetCount(); ++i)
        types->addItem(QString::fromUtf8(ImageTypeTable::GetRow(i)->displayName));
    formatGrid->addWidget(types, 0, 0, 1, 4);
    formatGrid->addWidget(new QLabel(QStringLiteral("X size:"), formatBox), 1, 0);
    formatGrid->addWidget(Number(new QLineEdit(formatBox), XSizeEdit), 1, 1);
    formatGrid->addWidget(new QLabel(QStringLiteral("Y size:"), formatBox), 1, 2);
    formatGrid->addWidget(Number(new QLineEdit(formatBox), YSizeEdit), 1, 3);
    QPushButton* currentSize = AddButton(CurrentSizeButton, QStringLiteral("Get current size"));
    formatGrid->addWidget(currentSize, 2, 0, 1, 4);
    layout->addWidget(formatBox);

    // Header and footer: a text and its alignment each.
    const struct
    {
        const char* title;
        int text, alignment;
    } bands[] = {{"Header", HeaderEdit, HeaderAlignmentList}, {"Footer", FooterEdit, FooterAlignmentList}};
    for (const auto& band : bands)
    {
        auto* box = new QGroupBox(QString::fromUtf8(band.title), this);
        auto* row = new QHBoxLayout(box);
        row->addWidget(Number(new QLineEdit(box), band.text), 1);
        row->addWidget(new QLabel(QStringLiteral("Alignment:"), box));
        row->addWidget(Number(AlignmentList(box), band.alignment));
        layout->addWidget(box);
    }

    auto* plotAll = Number(new QCheckBox(QStringLiteral("Plot all visible views"), this), PlotAllCheck);
    layout->addWidget(plotAll);
    auto* buttons = new QHBoxLayout;
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &HYSaveImageDlg::Browse);
    connect(currentSize, &QPushButton::clicked, this, &HYSaveImageDlg::GetCurrentSize);
    connect(plotAll, &QCheckBox::clicked, this, &HYSaveImageDlg::PlotAllClicked);
    connect(apply, &QPushButton::clicked, this, &HYSaveImageDlg::Apply);
    connect(close, &QPushButton::clicked, this, &HYSaveImageDlg::Close);
}

bool HYSaveImageDlg::Create()
{
    m_fileType = ImageTypeTable::GetLastUsed();
    m_fileName = PZString("Yarro001");
    m_headerAlignment = 0;
    m_footerAlignment = 0;
    int width = 0, height = 0;
    if (GetVisibleViewsImageSize(DisplayState(), 1, width, height))
        m_xSize = width, m_ySize = height;
    Exchange(false);
    EnableHeaderAndFooter();
    return PZModelessDialog::Create();
}

bool HYSaveImageDlg::Exchange(bool save)
{
    PZDataExchange exchange(*this, save);
    exchange.ListIndex(FileTypeList, m_fileType);
    exchange.Text(FileNameEdit, m_fileName);
    exchange.Int(XSizeEdit, m_xSize, 1, 10000);
    exchange.Int(YSizeEdit, m_ySize, 1, 10000);
    exchange.Text(HeaderEdit, m_header);
    exchange.ListIndex(HeaderAlignmentList, m_headerAlignment);
    exchange.Text(FooterEdit, m_footer);
    exchange.ListIndex(FooterAlignmentList, m_footerAlignment);
    exchange.Check(PlotAllCheck, m_plotAll);
    return !exchange.Failed();
}

void HYSaveImageDlg::GetCurrentSize()
{
    int width = 0, height = 0;
    if (!GetVisibleViewsImageSize(DisplayState(), 1, width, height))
        return;
    // The other fields keep what the controls show.
    Exchange(true);
    m_xSize = width, m_ySize = height;
    Exchange(false);
}

void HYSaveImageDlg::Browse()
{
    PZYarroShellLink* link = GetShellLink();
    if (!link)
        return;
    int filterIndex = FindControl<QComboBox>(FileTypeList)->currentIndex() + 1;
    const PZString path =
        link->AskFileName(true, PZString("Plot"), PZString(kFilter), GetControlText(FileNameEdit), filterIndex, false);
    if (path.IsBlank())
        return;
    Exchange(true);
    m_fileName = path;
    Exchange(false);
}

void HYSaveImageDlg::PlotAllClicked()
{
    EnableHeaderAndFooter();
    Exchange(true);
}

void HYSaveImageDlg::EnableHeaderAndFooter()
{
    const bool plotAll = FindControl<QCheckBox>(PlotAllCheck)->isChecked();
    for (int id = HeaderEdit; id <= FooterAlignmentList; ++id)
        EnableControl(id, !plotAll);
}

void HYSaveImageDlg::Apply()
{
    if (!Exchange(true))
        return;
    const ImageTypeRow* type = ImageTypeTable::GetRow(m_fileType);
    if (!type)
    {
        MessageBox(PZString("Please select one of the available file types."), PZString("Error"), kPZBoxOK,
                   kPZIconNone);
        return;
    }
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    HYExportViewModeDlg viewMode(this, Manager());
    const int mode = viewMode.DoModal();
    if (mode < 0)
        return;
    // A cancelled choice exports nothing: no command runs and the file name stays for the next try.
    if (mode == 3)
    {
        ShowInfoMessage(PZString("Export cancelled."), true);
        return;
    }
    const PZString code(type->typeCode);
    const int result =
        m_plotAll ? session->file.PlotAll(code, m_fileName, m_xSize, m_ySize, mode)
                  : session->file.Plot(code, m_fileName, m_xSize, m_ySize, mode, m_header, m_headerAlignment, m_footer,
                                       m_footerAlignment);
    if (result != 0)
    {
        MessageBox(PZString("Error saving file") + hesko::fileio::WriteFailureEnding(".").c_str(), PZString("Error"),
                   kPZBoxOK, kPZIconError);
        return;
    }
    m_fileName = AdvanceImageFileName(m_fileName);
    Exchange(false);
    EnableHeaderAndFooter();
}
