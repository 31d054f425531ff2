#include "postprocessor/dialogs/CaptureSituationDialog.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/ReportCommands.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/reports/DecimalText.h"
#include "postprocessor/dialogs/PZColourSwatch.h"
#include "postprocessor/dialogs/PZDataExchange.h"
#include "postprocessor/dialogs/PZMultiLineText.h"
#include "API/render/PZOInfoBox.h"
#include "API/render/PZOViewSettings.h"
#include "postprocessor/commands/PersistentSettings.h"
#include "API/view/PZOView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxSize = 100000;

int ClampSize(int size) { return std::clamp(size, 0, kMaxSize); }

// The information box of the active view, its lines joined with CR LF.
PZString ActiveInfoBoxText()
{
    PZString text("");
    PZView* view = GetActiveView();
    if (!view)
        return text;
    PZStringArray lines;
    view->GetViewSettings().GetInfoBox().GetText(lines);
    for (int i = 0; i < lines.GetCount(); ++i)
    {
        if (i > 0)
            text += "\r\n";
        text += PZInfoBox::StripWrapTokens(lines[i]);
    }
    return text;
}

}  // namespace

CaptureSituationDialog::CaptureSituationDialog(QWidget* owner)
    : PZDialog(386, owner)
{
    setWindowTitle(QStringLiteral("Capture Situation"));
    auto* layout = new QVBoxLayout(this);

    auto* texts = new QGridLayout;
    texts->addWidget(new QLabel(QStringLiteral("Title"), this), 0, 0);
    texts->addWidget(Number(new QLineEdit(this), TitleEdit), 0, 1);
    texts->addWidget(new QLabel(QStringLiteral("Description"), this), 1, 0, Qt::AlignTop);
    texts->addWidget(Number(MakeMultiLineEdit(this), DescriptionEdit), 1, 1);
    auto* infoBox = Number(new QPushButton(QStringLiteral("Info box >>"), this), InfoBoxButton);
    // A push-like check box: it stays down while the information box is the description.
    infoBox->setCheckable(true);
    infoBox->setAutoDefault(false);
    texts->addWidget(infoBox, 1, 2, Qt::AlignTop);
    layout->addLayout(texts);

    auto* middle = new QHBoxLayout;
    auto* typeBox = new QGroupBox(QStringLiteral("Situation capture type"), this);
    auto* typeColumn = new QVBoxLayout(typeBox);
    const char* const typeNames[] = {"Image", "3D model", "Graph"};
    QRadioButton* typeButtons[3];
    for (int i = 0; i < 3; ++i)
    {
        typeButtons[i] = Number(new QRadioButton(QString::fromUtf8(typeNames[i]), typeBox), ImageRadio + i);
        typeColumn->addWidget(typeButtons[i]);
    }
    middle->addWidget(typeBox);

    auto* sizeBox = new QGroupBox(QStringLiteral("Image size"), this);
    auto* sizeGrid = new QGridLayout(sizeBox);
    sizeGrid->addWidget(Number(new QLabel(QStringLiteral("Width"), sizeBox), WidthLabel), 0, 0);
    auto* width = Number(new QLineEdit(sizeBox), WidthEdit);
    sizeGrid->addWidget(width, 0, 1);
    sizeGrid->addWidget(Number(new QLabel(QStringLiteral("Height"), sizeBox), HeightLabel), 1, 0);
    sizeGrid->addWidget(Number(new QLineEdit(sizeBox), HeightEdit), 1, 1);
    auto* keepAspect = Number(new QCheckBox(QStringLiteral("Keep aspect ratio"), sizeBox), KeepAspectCheck);
    sizeGrid->addWidget(keepAspect, 2, 0, 1, 2);
    middle->addWidget(sizeBox);
    layout->addLayout(middle);

    auto* lower = new QHBoxLayout;
    auto* colourBox = new QGroupBox(QStringLiteral("Colors"), this);
    auto* colourGrid = new QGridLayout(colourBox);
    const struct
    {
        const char* label;
        int labelId, swatchId;
    } colours[] = {{"Background color", BackgroundLabel, BackgroundSwatch},
                   {"Mesh color", MeshLabel, MeshSwatch},
                   {"Text color", TextLabel, TextSwatch}};
    for (int i = 0; i < 3; ++i)
    {
        colourGrid->addWidget(Number(new QLabel(QString::fromUtf8(colours[i].label), colourBox), colours[i].labelId),
                              i, 0);
        m_swatches[i] = Number(new PZColourSwatch(colourBox), colours[i].swatchId);
        colourGrid->addWidget(m_swatches[i], i, 1);
    }
    lower->addWidget(colourBox);
    auto* showBox = new QGroupBox(QStringLiteral("Show"), this);
    auto* showColumn = new QVBoxLayout(showBox);
    showColumn->addWidget(Number(new QCheckBox(QStringLiteral("Navigation cube"), showBox), NavigationCubeCheck));
    showColumn->addWidget(Number(new QCheckBox(QStringLiteral("Color legend"), showBox), ColourLegendCheck));
    showColumn->addWidget(Number(new QCheckBox(QStringLiteral("Information box"), showBox), InfoBoxCheck));
    lower->addWidget(showBox);
    layout->addLayout(lower);

    auto* buttons = new QHBoxLayout;
    QPushButton* ok = AddButton(OkButton, QStringLiteral("OK"), true);
    QPushButton* cancel = AddButton(CancelButton, QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    for (QRadioButton* button : typeButtons)
        connect(button, &QRadioButton::clicked, this, &CaptureSituationDialog::RefreshControls);
    connect(keepAspect, &QCheckBox::clicked, this, &CaptureSituationDialog::RefreshControls);
    connect(infoBox, &QPushButton::clicked, this, &CaptureSituationDialog::RefreshControls);
    connect(width, &QLineEdit::textEdited, this, &CaptureSituationDialog::WidthEdited);
    connect(m_swatches[0], &PZColourSwatch::Clicked, this, [this] { ChooseColour(m_background); });
    connect(m_swatches[1], &PZColourSwatch::Clicked, this, [this] { ChooseColour(m_mesh); });
    connect(m_swatches[2], &PZColourSwatch::Clicked, this, [this] { ChooseColour(m_text); });
    connect(ok, &QPushButton::clicked, this, &CaptureSituationDialog::Accept);
    connect(cancel, &QPushButton::clicked, this, &CaptureSituationDialog::OnCancel);
}

void CaptureSituationDialog::SetTexts(const PZString& title, const PZString& description)
{
    m_title = title;
    m_description = description;
}

bool CaptureSituationDialog::PrepareForActiveView(const PZYarroDatabaseManager* manager)
{
    PZView* view = GetActiveView();
    PZYarroViewAttributes* record = manager ? manager->GetDisplayState().GetActiveRecord() : nullptr;
    const PZYarroModel* model = manager && record ? manager->GetModel(record->modelId) : nullptr;
    if (!view || !model)
        return false;
    SetTexts(model->GetName(), PZString("Description text"));
    SetGraphAvailable(view->GetNumPlots() > 0);
    int width = 0, height = 0;
    view->GetViewportSize(&width, &height);
    SetViewSize(width, height);
    return true;
}

void CaptureSituationDialog::LoadCaptureSettings(const PersistentCaptureSettings& settings)
{
    m_keepAspectRatio = settings.keepAspectRatio;
    m_width = ClampSize(settings.imageWidth);
    m_height = ClampSize(settings.imageHeight);
    m_showNavigationCube = settings.includeNavCube;
    m_showColourLegend = settings.includeColorLegend;
    m_showInfoBox = settings.includeInfoBox;
    m_background = settings.background;
    m_mesh = settings.mesh;
    m_text = settings.text;
}

void CaptureSituationDialog::SaveCaptureSettings(PersistentCaptureSettings& settings) const
{
    settings.keepAspectRatio = m_keepAspectRatio;
    settings.imageWidth = m_width;
    settings.imageHeight = m_height;
    settings.includeNavCube = m_showNavigationCube;
    settings.includeColorLegend = m_showColourLegend;
    settings.includeInfoBox = m_showInfoBox;
    settings.background = m_background;
    settings.mesh = m_mesh;
    settings.text = m_text;
}

void CaptureSituationDialog::showEvent(QShowEvent* event)
{
    PZDialog::showEvent(event);
    // A view without width keeps the ratio at 1: no infinite or undefined height.
    m_aspectRatio = m_viewWidth > 0 ? float(m_viewHeight) / float(m_viewWidth) : 1.0f;
    if (!m_graphAvailable && m_captureType == kGraph)
        m_captureType = k3DModel;
    Exchange(false);
    EnableControl(GraphRadio, m_graphAvailable);
    RefreshControls();
}

bool CaptureSituationDialog::Exchange(bool save)
{
    PZDataExchange exchange(*this, save);
    exchange.Text(TitleEdit, m_title);
    ExchangeMultiLineText(exchange, *this, DescriptionEdit, m_description);
    exchange.Radio(ImageRadio, 3, m_captureType);
    exchange.Int(WidthEdit, m_width, 0, kMaxSize);
    exchange.Int(HeightEdit, m_height, 0, kMaxSize);
    exchange.Check(InfoBoxCheck, m_showInfoBox);
    exchange.Check(KeepAspectCheck, m_keepAspectRatio);
    exchange.Check(ColourLegendCheck, m_showColourLegend);
    exchange.Check(NavigationCubeCheck, m_showNavigationCube);
    exchange.Check(InfoBoxButton, m_infoBoxAsDescription);
    return !exchange.Failed();
}

void CaptureSituationDialog::RefreshControls()
{
    // The switches and the type as the controls show them; the sizes are read when the dialog
    // ends (a half-typed size gives no message here).
    auto checked = [this](int id) {
        auto* button = FindControl<QAbstractButton>(id);
        return button && button->isChecked();
    };
    m_keepAspectRatio = checked(KeepAspectCheck);
    m_infoBoxAsDescription = checked(InfoBoxButton);
    for (int i = 0; i < 3; ++i)
        if (checked(ImageRadio + i))
            m_captureType = i;
    const bool imageOrGraph = m_captureType == kImage || m_captureType == kGraph;
    const bool imageOr3D = m_captureType == kImage || m_captureType == k3DModel;

    for (int id : {KeepAspectCheck, WidthLabel, HeightLabel, WidthEdit})
        EnableControl(id, imageOrGraph);
    EnableControl(HeightEdit, imageOrGraph && !m_keepAspectRatio);
    for (int id : {NavigationCubeCheck, ColourLegendCheck, InfoBoxCheck, MeshSwatch, MeshLabel, TextSwatch, TextLabel})
        EnableControl(id, imageOr3D);
    for (int id : {BackgroundSwatch, BackgroundLabel})
        EnableControl(id, imageOr3D || m_captureType == kGraph);

    if (auto* description = FindControl<QPlainTextEdit>(DescriptionEdit))
    {
        if (m_infoBoxAsDescription)
        {
            QString text = QString::fromUtf8(~ActiveInfoBoxText());
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            description->setPlainText(text);
        }
        description->setEnabled(!m_infoBoxAsDescription);
    }
    PaintSwatches();
}

void CaptureSituationDialog::WidthEdited()
{
    if (!m_keepAspectRatio)
        return;
    int width = 0;
    if (!ReadDecimalInt(GetControlText(WidthEdit), width))
        return;
    const int clamped = ClampSize(width);
    const double height = std::trunc(double(clamped) * double(m_aspectRatio));
    m_width = clamped;
    m_height = ClampSize(height > double(kMaxSize) ? kMaxSize : int(height));
    if (clamped != width)
        SetControlText(WidthEdit, PZString::FromFormat("%d", m_width));
    SetControlText(HeightEdit, PZString::FromFormat("%d", m_height));
}

void CaptureSituationDialog::ChooseColour(PZColorByte& colour)
{
    PZYarroShellLink* link = GetShellLink();
    unsigned char rgb[3] = {colour.red, colour.green, colour.blue};
    if (!link || !link->AskColour(rgb))
        return;
    colour = PZColorByte(rgb[0], rgb[1], rgb[2]);
    PaintSwatches();
}

void CaptureSituationDialog::PaintSwatches()
{
    const PZColorByte* colours[3] = {&m_background, &m_mesh, &m_text};
    for (int i = 0; i < 3; ++i)
    {
        if (m_swatches[i]->isEnabled())
            m_swatches[i]->SetColour(colours[i]->red, colours[i]->green, colours[i]->blue);
        else
            m_swatches[i]->SetColour(192, 192, 192);
    }
}

void CaptureSituationDialog::Accept()
{
    if (!Exchange(true))
        return;
    Send();
    done(1);
}

int CaptureSituationDialog::Send()
{
    CommandSession* session = GetCommandSession();
    if (!session)
        return 1;
    // The report command puts the information box's text in place of the macro.
    const PZString description = m_infoBoxAsDescription ? PZString("$(INFO_BOX_CONTENT)") : m_description;
    ReportCaptureOverrides overrides;
    overrides.navigationCube = m_showNavigationCube;
    overrides.colorLegend = m_showColourLegend;
    overrides.infoBox = m_showInfoBox;
    overrides.background = m_background;
    overrides.mesh = m_mesh;
    overrides.text = m_text;
    const int type = m_captureType == kGraph && !m_graphAvailable ? k3DModel : m_captureType;
    switch (type)
    {
    case kImage:
        return session->report.RepAddImage(m_title, description, m_width, m_height, overrides);
    case k3DModel:
        return session->report.RepAdd3D(m_title, description, overrides);
    case kGraph:
        return session->report.RepAddGraph(m_title, description, m_width, m_height, m_background);
    case kTable:
        return session->report.RepAddTable(m_title, description);
    default:
        return 1;
    }
}
