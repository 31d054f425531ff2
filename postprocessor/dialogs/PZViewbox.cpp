#include "postprocessor/dialogs/PZViewbox.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/dialogs/PZDataExchange.h"
#include "postprocessor/dialogs/PZSpinButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <type_traits>

namespace {

using Dialog = PZViewbox;

// The numeric fields' edits and their spin buttons (steps and ranges in PZViewbox::Spin).
struct SpinField
{
    int edit, spin;
};
constexpr SpinField kSpinFields[] = {
    {Dialog::RotateByEdit, Dialog::RotateBySpinButton},   {Dialog::RotateToXEdit, Dialog::RotateToXSpinButton},
    {Dialog::RotateToYEdit, Dialog::RotateToYSpinButton}, {Dialog::RotateToZEdit, Dialog::RotateToZSpinButton},
    {Dialog::PanByEdit, Dialog::PanBySpinButton},         {Dialog::PanToXEdit, Dialog::PanToXSpinButton},
    {Dialog::PanToYEdit, Dialog::PanToYSpinButton},       {Dialog::ZoomByEdit, Dialog::ZoomBySpinButton},
    {Dialog::ZoomToEdit, Dialog::ZoomToSpinButton},
};

}  // namespace

PZViewbox::PZViewbox(QWidget* owner)
    : PZModelessDialog(332, owner)
{
    setWindowTitle(QStringLiteral("Viewbox"));
    auto* layout = new QVBoxLayout(this);
    const auto field = [this](QGridLayout* grid, int row, int column, const char* label, int edit, int spin) {
        if (label)
            grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, column);
        auto* line = new QHBoxLayout;
        line->addWidget(Number(new QLineEdit(this), edit));
        line->addWidget(Number(new PZSpinButton(this), spin));
        grid->addLayout(line, row, column + 1);
    };
    const auto button = [this](QGridLayout* grid, int row, int column, int id, const char* text) {
        grid->addWidget(AddButton(id, QString::fromUtf8(text)), row, column);
    };

    auto* rotate = new QGroupBox(QStringLiteral("Rotate"), this);
    auto* grid = new QGridLayout(rotate);
    button(grid, 0, 1, RotateUpButton, "Up");
    button(grid, 1, 0, RotateLeftButton, "Left");
    button(grid, 1, 2, RotateRightButton, "Right");
    button(grid, 2, 1, RotateDownButton, "Down");
    button(grid, 3, 0, SpinLeftButton, "Spin left");
    button(grid, 3, 2, SpinRightButton, "Spin right");
    field(grid, 4, 0, "By:", RotateByEdit, RotateBySpinButton);
    field(grid, 5, 0, "X:", RotateToXEdit, RotateToXSpinButton);
    field(grid, 6, 0, "Y:", RotateToYEdit, RotateToYSpinButton);
    field(grid, 7, 0, "Z:", RotateToZEdit, RotateToZSpinButton);
    button(grid, 8, 0, RotateToButton, "Rotate to");
    button(grid, 8, 2, RotateDefaultButton, "Default");
    layout->addWidget(rotate);

    auto* pan = new QGroupBox(QStringLiteral("Pan"), this);
    grid = new QGridLayout(pan);
    button(grid, 0, 1, PanUpButton, "Up");
    button(grid, 1, 0, PanLeftButton, "Left");
    button(grid, 1, 2, PanRightButton, "Right");
    button(grid, 2, 1, PanDownButton, "Down");
    field(grid, 3, 0, "By:", PanByEdit, PanBySpinButton);
    field(grid, 4, 0, "X:", PanToXEdit, PanToXSpinButton);
    field(grid, 5, 0, "Y:", PanToYEdit, PanToYSpinButton);
    button(grid, 6, 0, PanToButton, "Pan to");
    button(grid, 6, 2, PanDefaultButton, "Default");
    layout->addWidget(pan);

    auto* zoom = new QGroupBox(QStringLiteral("Zoom"), this);
    grid = new QGridLayout(zoom);
    button(grid, 0, 0, ZoomInButton, "In");
    button(grid, 0, 2, ZoomOutButton, "Out");
    field(grid, 1, 0, "By:", ZoomByEdit, ZoomBySpinButton);
    field(grid, 2, 0, "To:", ZoomToEdit, ZoomToSpinButton);
    button(grid, 3, 0, ZoomToButton, "Zoom to");
    button(grid, 3, 2, ZoomDefaultButton, "Default");
    layout->addWidget(zoom);

    auto* close = new QHBoxLayout;
    close->addStretch();
    QPushButton* closeButton = AddButton(CloseButton, QStringLiteral("&Close"));
    close->addWidget(closeButton);
    layout->addLayout(close);
    connect(closeButton, &QPushButton::clicked, this, [this] { OnCancel(); });

    for (int id : {RotateUpButton, RotateLeftButton, RotateDownButton, RotateRightButton, SpinLeftButton,
                   SpinRightButton, RotateToButton, PanUpButton, PanLeftButton, PanDownButton, PanRightButton,
                   PanToButton, ZoomInButton, ZoomOutButton, ZoomToButton})
        connect(FindControl<QPushButton>(id), &QPushButton::clicked, this, [this, id] { Amount(id); });
    for (int id : {RotateDefaultButton, PanDefaultButton, ZoomDefaultButton})
        connect(FindControl<QPushButton>(id), &QPushButton::clicked, this, [this, id] { Default(id); });
    for (const SpinField& spin : kSpinFields)
        connect(FindControl<PZSpinButton>(spin.spin), &PZSpinButton::Notched, this,
                [this, edit = spin.edit](int delta) { Spin(edit, delta); });
}

bool PZViewbox::Create()
{
    Exchange(false);
    return PZModelessDialog::Create();
}

bool PZViewbox::Exchange(bool save)
{
    PZDataExchange exchange(*this, save);
    exchange.Float(RotateByEdit, m_rotateBy, 0, 360);
    exchange.Float(RotateToXEdit, m_rotateTo[0], -360, 360);
    exchange.Float(RotateToYEdit, m_rotateTo[1], -360, 360);
    exchange.Float(RotateToZEdit, m_rotateTo[2], -360, 360);
    exchange.Int(PanByEdit, m_panBy, 0, 640);
    exchange.Int(PanToXEdit, m_panTo[0], -2000, 2000);
    exchange.Int(PanToYEdit, m_panTo[1], -2000, 2000);
    exchange.Float(ZoomByEdit, m_zoomBy, 1, 10);
    exchange.Float(ZoomToEdit, m_zoomTo, 0, 1000);
    return !exchange.Failed();
}

void PZViewbox::Spin(int edit, int delta)
{
    Exchange(true);
    const auto step = [delta](auto& value, double by, double low, double high) {
        const double next = std::clamp(double(value) + delta * by, low, high);
        value = static_cast<std::remove_reference_t<decltype(value)>>(next);
    };
    switch (edit)
    {
    case RotateByEdit: step(m_rotateBy, 5.0, 0.0, 360.0); break;
    case RotateToXEdit: step(m_rotateTo[0], 5.0, -360.0, 360.0); break;
    case RotateToYEdit: step(m_rotateTo[1], 5.0, -360.0, 360.0); break;
    case RotateToZEdit: step(m_rotateTo[2], 5.0, -360.0, 360.0); break;
    case PanByEdit: step(m_panBy, 5.0, 0.0, 640.0); break;
    case PanToXEdit: step(m_panTo[0], 5.0, -2000.0, 2000.0); break;
    case PanToYEdit: step(m_panTo[1], 5.0, -2000.0, 2000.0); break;
    case ZoomByEdit: step(m_zoomBy, 0.1, 1.0, 10.0); break;
    case ZoomToEdit: step(m_zoomTo, 0.1, 0.0, 1000.0); break;
    default: break;
    }
    Exchange(false);
}

void PZViewbox::Amount(int button)
{
    // The failed exchange has shown its message; the command still goes out with the fields as
    // they now are.
    Exchange(true);
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    DisplayCommands& display = session->display;
    switch (button)
    {
        case RotateUpButton: display.camera.EyeRotUp(m_rotateBy); break;
        case RotateLeftButton: display.camera.EyeRotLeft(m_rotateBy); break;
        case RotateDownButton: display.camera.EyeRotDown(m_rotateBy); break;
        case RotateRightButton: display.camera.EyeRotRight(m_rotateBy); break;
        case SpinLeftButton: display.camera.EyeSpinLeft(m_rotateBy); break;
        case SpinRightButton: display.camera.EyeSpinRight(m_rotateBy); break;
        case RotateToButton: display.camera.EyeRotTo(m_rotateTo[0], m_rotateTo[1], m_rotateTo[2]); break;
        case PanUpButton: display.camera.EyePanUp(m_panBy); break;
        case PanLeftButton: display.camera.EyePanLeft(m_panBy); break;
        case PanDownButton: display.camera.EyePanDown(m_panBy); break;
        case PanRightButton: display.camera.EyePanRight(m_panBy); break;
        case PanToButton: display.camera.EyePanTo(m_panTo[0], m_panTo[1]); break;
        case ZoomInButton: display.camera.EyeZoomIn(m_zoomBy); break;
        case ZoomOutButton: display.camera.EyeZoomOut(m_zoomBy); break;
        case ZoomToButton: display.camera.EyeZoomTo(m_zoomTo); break;
        default: break;
    }
}

void PZViewbox::Default(int button)
{
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    if (button == RotateDefaultButton)
        session->display.camera.EyeRotDefault();
    else if (button == PanDefaultButton)
    {
        session->display.camera.EyePanDefault();
        m_panTo[0] = m_panTo[1] = 0;
        Exchange(false);
    }
    else if (button == ZoomDefaultButton)
    {
        session->display.camera.EyeZoomDefault();
        m_zoomTo = 0.85f;
        Exchange(false);
    }
}
