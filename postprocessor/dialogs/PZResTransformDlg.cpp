#include "dialogs/PZResTransformDlg.h"

#include "access/YarroEvaluationSettings.h"
#include "commands/PZOAppAccess.h"
#include "commands/PZOCommandSession.h"
#include "database/PZOViewAttributes.h"
#include "reports/DecimalText.h"
#include "dialogs/PZDataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PZVector ParseAxisText(const PZString& text)
{
    const QStringList words = QString::fromUtf8(~text).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    float values[3] = {1.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        float value = 0.0f;
        if (i < words.size() && ReadDecimalFloat(PZString(words[i].toUtf8().constData()), value))
            values[i] = value;
    }
    return PZVector(values[0], values[1], values[2]);
}

PZResTransformDlg::PZResTransformDlg(QWidget* parent)
    : PZResultSettingsPage(374, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* enable = Number(new QCheckBox(QStringLiteral("Enable result transformations"), this), 1018);
    layout->addWidget(enable);
    auto* rotation = Number(new QCheckBox(QStringLiteral("Rotation aound the surface normal"), this), 1019);
    layout->addWidget(rotation);
    auto* angleRow = new QGridLayout;
    angleRow->addWidget(new QLabel(QStringLiteral("Rotation angle: "), this), 0, 0);
    angleRow->addWidget(Number(new QLineEdit(this), 1288), 0, 1);
    layout->addLayout(angleRow);
    auto* axisBox = new QGroupBox(QStringLiteral("Specify new X or Y axis"), this);
    auto* axisRows = new QGridLayout(axisBox);
    auto* choice = Number(new QComboBox(axisBox), 1289);
    choice->addItems({QStringLiteral("X-Axis"), QStringLiteral("Y-Axis")});
    axisRows->addWidget(choice, 0, 0);
    axisRows->addWidget(Number(new QLineEdit(axisBox), 1290), 0, 1);
    axisRows->addWidget(
        Number(new QCheckBox(QStringLiteral("Vector is in the 1st level superelement coord system"), axisBox), 1020), 1,
        0, 1, 2);
    layout->addWidget(axisBox);
    layout->addStretch();

    connect(enable, &QCheckBox::clicked, this, &PZResTransformDlg::EnableControls);
    connect(rotation, &QCheckBox::clicked, this, &PZResTransformDlg::EnableControls);
}

bool PZResTransformDlg::Exchange(bool save)
{
    PZDataExchange dx(*this, save);
    dx.Check(1018, m_enabled);
    dx.Check(1019, m_rotation);
    dx.Float(1288, m_angleDegrees);
    dx.ListIndex(1289, m_axisChoice);
    dx.Text(1290, m_axisText);
    dx.Check(1020, m_firstLevel);
    return !dx.Failed();
}

void PZResTransformDlg::EnableControls()
{
    const bool enabled = IsChecked(1018);
    const bool rotation = IsChecked(1019);
    EnableControl(1019, enabled);
    EnableControl(1288, enabled && rotation);
    for (int id : {1020, 1290, 1289})
        EnableControl(id, enabled && !rotation);
}

void PZResTransformDlg::Refresh()
{
    const PZYarroViewAttributes* record = GetActiveViewAttributes();
    if (!record)
        return;
    const PZYarroEvaluationSettings& settings = record->evaluation;
    m_enabled = settings.rotationActive;
    m_axisText = PZString::FromFormat("%s %s %s", ~Format(settings.axis.x), ~Format(settings.axis.y),
                                      ~Format(settings.axis.z));
    m_firstLevel = settings.axisUntransformed;
    m_angleDegrees = YarroRadiansToDegrees(settings.rotationAngle);
    m_rotation = settings.rotateByAngle;
    m_axisChoice = settings.axisIsNewX ? 0 : 1;
    Exchange(false);
    EnableControls();
}

void PZResTransformDlg::Apply()
{
    if (!Exchange(true))
        return;
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    ResultCommands& result = session->result;
    if (!m_enabled)
        result.ResultRotClear();
    else if (m_rotation)
        result.ResultRotAngle(float(double(m_angleDegrees) * double(kYarroPi) / 180.0));
    else if (m_axisChoice == 0)
        result.ResultRotSetXAxis(ParseAxisText(m_axisText), m_firstLevel);
    else
        result.ResultRotSetYAxis(ParseAxisText(m_axisText), m_firstLevel);
}
