#include "postprocessor/dialogs/PZDisplayInformationDialog.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOViewManager.h"
#include "postprocessor/dialogs/PZDataExchange.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

using Dialog = PZDisplayInformationDialog;

constexpr int kTextLimit = 1024;

// The check boxes: number, caption, the record's flag; the first nine fill "Contents of info
// box", the rest "Visible items". Apply sends them in the order of kApplyOrder.
struct Box
{
    int id;
    const char* caption;
    bool PZYarroInfoBoxFlags::*flag;
};
constexpr Box kBoxes[14] = {
    {Dialog::NameCheck, "Name", &PZYarroInfoBoxFlags::showName},
    {Dialog::UserTextCheck, "User-defined text", &PZYarroInfoBoxFlags::showUserText},
    {Dialog::CreationDateCheck, "Creation date", &PZYarroInfoBoxFlags::showCreationDate},
    {Dialog::DateTimeCheck, "Current date and time", &PZYarroInfoBoxFlags::showDateTime},
    {Dialog::DisplayTypeCheck, "Type of display", &PZYarroInfoBoxFlags::showDisplayType},
    {Dialog::ResultCaseCheck, "Result case", &PZYarroInfoBoxFlags::showResultCase},
    {Dialog::AttributeCheck, "Attribute", &PZYarroInfoBoxFlags::showAttribute},
    {Dialog::ViewportCheck, "Viewport number", &PZYarroInfoBoxFlags::showViewport},
    {Dialog::UnitsCheck, "Length and force units", &PZYarroInfoBoxFlags::showUnits},
    {Dialog::InfoBoxCheck, "Info box", &PZYarroInfoBoxFlags::showInfoBox},
    {Dialog::ModelAxesCheck, "Model coordinate system", &PZYarroInfoBoxFlags::showModelAxes},
    {Dialog::OriginAxesCheck, "Axes in the origin", &PZYarroInfoBoxFlags::showOriginAxes},
    {Dialog::LegendCheck, "Legend", &PZYarroInfoBoxFlags::showLegend},
    {Dialog::NavigationCubeCheck, "Navigation cube", &PZYarroInfoBoxFlags::showNavigationCube},
};
enum
{
    kName, kUserText, kCreationDate, kDateTime, kDisplayType, kResultCase, kAttribute, kViewport, kUnits,
    kInfoBox, kModelAxes, kOriginAxes, kLegend, kNavigationCube
};

// The name of the model shown in the active viewport; empty when there is none.
PZString ActiveModelName(const PZYarroDatabaseManager* manager, PZYarroDisplayState& state)
{
    PZViewManager* views = PZAPIGetViewManager();
    PZView* view = views ? views->GetViewByID(state.GetViewportRecord(0)) : nullptr;
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    if (!manager || !frameSet)
        return PZString("");
    PZYarroModel* model = manager->GetModel(manager->GetViewCaseModelId(frameSet->GetID()));
    return model ? model->GetName() : PZString("");
}

}  // namespace

PZDisplayInformationDialog::PZDisplayInformationDialog(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(274, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("Display information"));
    auto* layout = new QVBoxLayout(this);
    auto* texts = new QGridLayout;
    texts->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    auto* name = Number(new QLineEdit(this), NameEdit);
    name->setEnabled(false);
    texts->addWidget(name, 0, 1);
    texts->addWidget(new QLabel(QStringLiteral("User-defined text"), this), 1, 0);
    texts->addWidget(Number(new QLineEdit(this), UserTextEdit), 1, 1);
    layout->addLayout(texts);
    auto* contents = new QGroupBox(QStringLiteral("Contents of info box"), this);
    auto* contentsLayout = new QVBoxLayout(contents);
    auto* visible = new QGroupBox(QStringLiteral("Visible items"), this);
    auto* visibleLayout = new QVBoxLayout(visible);
    for (int i = 0; i < 14; ++i)
    {
        QWidget* parent = i < kInfoBox ? contents : visible;
        auto* box = Number(new QCheckBox(QString::fromUtf8(kBoxes[i].caption), parent), kBoxes[i].id);
        (i < kInfoBox ? contentsLayout : visibleLayout)->addWidget(box);
    }
    auto* groups = new QHBoxLayout;
    groups->addWidget(contents);
    groups->addWidget(visible);
    layout->addLayout(groups);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    QPushButton* reset = AddButton(DefaultButton, QStringLiteral("Default"));
    buttons->addWidget(apply);
    buttons->addWidget(close);
    buttons->addWidget(reset);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &PZDisplayInformationDialog::Apply);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(reset, &QPushButton::clicked, this, &PZDisplayInformationDialog::Default);
}

bool PZDisplayInformationDialog::Create()
{
    Load();
    Exchange(false);
    return PZModelessDialog::Create();
}

void PZDisplayInformationDialog::Refresh()
{
    if (Load())
        Exchange(false);
}

bool PZDisplayInformationDialog::Load()
{
    PZYarroDisplayState* state = DisplayState();
    PZYarroViewAttributes* record = state ? ActiveViewAttributes() : nullptr;
    if (!record)
        return false;
    for (int i = 0; i < 14; ++i)
        m_flags[i] = record->infoBox.*kBoxes[i].flag;
    m_userText = record->infoBox.userText;
    m_name = ActiveModelName(Manager(), *state);
    return true;
}

bool PZDisplayInformationDialog::Exchange(bool save)
{
    PZDataExchange exchange(*this, save);
    exchange.Text(NameEdit, m_name, kTextLimit);
    exchange.Text(UserTextEdit, m_userText, kTextLimit);
    for (int i = 0; i < 14; ++i)
        exchange.Check(kBoxes[i].id, m_flags[i]);
    return !exchange.Failed();
}

void PZDisplayInformationDialog::Default()
{
    const PZYarroInfoBoxFlags defaults;
    for (int i = 0; i < 14; ++i)
        m_flags[i] = defaults.*kBoxes[i].flag;
    m_userText = defaults.userText;
    Exchange(false);
}

void PZDisplayInformationDialog::Apply()
{
    if (!DisplayState() || !ActiveViewAttributes() || !Exchange(true))
        return;
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    DisplayCommands& display = session->display;
    const auto on = [this](int i) { return m_flags[i] ? 1 : 0; };
    display.info.DisplayInfoName(on(kName));
    display.info.DisplayInfoText(m_flags[kUserText], m_userText);
    display.info.DisplayInfoCreationDate(on(kCreationDate));
    display.info.DisplayInfoDateTime(on(kDateTime));
    display.info.DisplayInfoDisplayType(on(kDisplayType));
    display.info.DisplayInfoResultCase(on(kResultCase));
    display.info.DisplayInfoAttribute(on(kAttribute));
    display.info.DisplayInfoViewportNumber(on(kViewport));
    display.info.DisplayInfoLengthAndForceUnits(on(kUnits));
    display.info.DisplayInfoInfoBox(on(kInfoBox));
    display.info.DisplayInfoLegend(on(kLegend));
    display.info.DisplayInfoModelAxes(on(kModelAxes));
    display.info.DisplayInfoOriginAxes(on(kOriginAxes));
    display.info.DisplayInfoNavigationCube(on(kNavigationCube));
}
