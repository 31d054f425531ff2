#include "dialogs/PZViewbox.h"

#include "commands/PZOAppAccess.h"
#include "commands/PZOCommandSession.h"
#include "dialogs/PZDataExchange.h"
#include "dialogs/PZSpinButton.h"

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

// The numeric fields' edits and their spin buttons (steps and ranges in PZViewbox::Spin).
struct SpinField
{
    int edit, spin;
};
constexpr SpinField kSpinFields[] = {
    {1158, 1157}, {1168, 1179}, {1169, 1180}, {1170, 1181}, {1162, 1018},
    {1172, 1020}, {1173, 1019}, {1166, 1027}, {1175, 1028},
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
    button(grid, 0, 1, 1155, "Up");
    button(grid, 1, 0, 1010, "Left");
    button(grid, 1, 2, 1011, "Right");
    button(grid, 2, 1, 1156, "Down");
    button(grid, 3, 0, 1012, "Spin left");
    button(grid, 3, 2, 1013, "Spin right");
    field(grid, 4, 0, "By:", 1158, 1157);
    field(grid, 5, 0, "X:", 1168, 1179);
    field(grid, 6, 0, "Y:", 1169, 1180);
    field(grid, 7, 0, "Z:", 1170, 1181);
    button(grid, 8, 0, 1167, "Rotate to");
    button(grid, 8, 2, 1176, "Default");
    layout->addWidget(rotate);

    auto* pan = new QGroupBox(QStringLiteral("Pan"), this);
    grid = new QGridLayout(pan);
    button(grid, 0, 1, 1159, "Up");
    button(grid, 1, 0, 1014, "Left");
    button(grid, 1, 2, 1161, "Right");
    button(grid, 2, 1, 1160, "Down");
    field(grid, 3, 0, "By:", 1162, 1018);
    field(grid, 4, 0, "X:", 1172, 1020);
    field(grid, 5, 0, "Y:", 1173, 1019);
    button(grid, 6, 0, 1171, "Pan to");
    button(grid, 6, 2, 1177, "Default");
    layout->addWidget(pan);

    auto* zoom = new QGroupBox(QStringLiteral("Zoom"), this);
    grid = new QGridLayout(zoom);
    button(grid, 0, 0, 1164, "In");
    button(grid, 0, 2, 1165, "Out");
    field(grid, 1, 0, "By:", 1166, 1027);
    field(grid, 2, 0, "To:", 1175, 1028);
    button(grid, 3, 0, 1174, "Zoom to");
    button(grid, 3, 2, 1178, "Default");
    layout->addWidget(zoom);

    auto* close = new QHBoxLayout;
    close->addStretch();
    QPushButton* closeButton = AddButton(2, QStringLiteral("&Close"));
    close->addWidget(closeButton);
    layout->addLayout(close);
    connect(closeButton, &QPushButton::clicked, this, [this] { OnCancel(); });

    for (int id : {1155, 1010, 1156, 1011, 1012, 1013, 1167, 1159, 1014, 1160, 1161, 1171, 1164, 1165, 1174})
        connect(FindControl<QPushButton>(id), &QPushButton::clicked, this, [this, id] { Amount(id); });
    for (int id : {1176, 1177, 1178})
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
    exchange.Float(1158, m_rotateBy, 0, 360);
    exchange.Float(1168, m_rotateTo[0], -360, 360);
    exchange.Float(1169, m_rotateTo[1], -360, 360);
    exchange.Float(1170, m_rotateTo[2], -360, 360);
    exchange.Int(1162, m_panBy, 0, 640);
    exchange.Int(1172, m_panTo[0], -2000, 2000);
    exchange.Int(1173, m_panTo[1], -2000, 2000);
    exchange.Float(1166, m_zoomBy, 1, 10);
    exchange.Float(1175, m_zoomTo, 0, 1000);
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
    case 1158: step(m_rotateBy, 5.0, 0.0, 360.0); break;
    case 1168: step(m_rotateTo[0], 5.0, -360.0, 360.0); break;
    case 1169: step(m_rotateTo[1], 5.0, -360.0, 360.0); break;
    case 1170: step(m_rotateTo[2], 5.0, -360.0, 360.0); break;
    case 1162: step(m_panBy, 5.0, 0.0, 640.0); break;
    case 1172: step(m_panTo[0], 5.0, -2000.0, 2000.0); break;
    case 1173: step(m_panTo[1], 5.0, -2000.0, 2000.0); break;
    case 1166: step(m_zoomBy, 0.1, 1.0, 10.0); break;
    case 1175: step(m_zoomTo, 0.1, 0.0, 1000.0); break;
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
    case 1155: display.EyeRotUp(m_rotateBy); break;
    case 1010: display.EyeRotLeft(m_rotateBy); break;
    case 1156: display.EyeRotDown(m_rotateBy); break;
    case 1011: display.EyeRotRight(m_rotateBy); break;
    case 1012: display.EyeSpinLeft(m_rotateBy); break;
    case 1013: display.EyeSpinRight(m_rotateBy); break;
    case 1167: display.EyeRotTo(m_rotateTo[0], m_rotateTo[1], m_rotateTo[2]); break;
    case 1159: display.EyePanUp(m_panBy); break;
    case 1014: display.EyePanLeft(m_panBy); break;
    case 1160: display.EyePanDown(m_panBy); break;
    case 1161: display.EyePanRight(m_panBy); break;
    case 1171: display.EyePanTo(m_panTo[0], m_panTo[1]); break;
    case 1164: display.EyeZoomIn(m_zoomBy); break;
    case 1165: display.EyeZoomOut(m_zoomBy); break;
    case 1174: display.EyeZoomTo(m_zoomTo); break;
    default: break;
    }
}

void PZViewbox::Default(int button)
{
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    if (button == 1176)
        session->display.EyeRotDefault();
    else if (button == 1177)
    {
        session->display.EyePanDefault();
        m_panTo[0] = m_panTo[1] = 0;
        Exchange(false);
    }
    else if (button == 1178)
    {
        session->display.EyeZoomDefault();
        m_zoomTo = 0.85f;
        Exchange(false);
    }
}
