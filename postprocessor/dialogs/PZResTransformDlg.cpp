#include "postprocessor/dialogs/PZResTransformDlg.h"

#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/reports/DecimalText.h"
#include "postprocessor/dialogs/PZDataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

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

PZResTransformDlg::PZResTransformDlg(QWidget* parent, DatabaseManagerSource managers)
    : PZResultSettingsPage(374, parent, std::move(managers))
{
    auto* layout = new QVBoxLayout(this);
    auto* enable = Number(new QCheckBox(QStringLiteral("Enable result transformations"), this), EnableCheck);
    layout->addWidget(enable);
    auto* rotation = Number(new QCheckBox(QStringLiteral("Rotation aound the surface normal"), this), RotationCheck);
    layout->addWidget(rotation);
    auto* angleRow = new QGridLayout;
    angleRow->addWidget(new QLabel(QStringLiteral("Rotation angle: "), this), 0, 0);
    angleRow->addWidget(Number(new QLineEdit(this), RotationAngleEdit), 0, 1);
    layout->addLayout(angleRow);
    auto* axisBox = new QGroupBox(QStringLiteral("Specify new X or Y axis"), this);
    auto* axisRows = new QGridLayout(axisBox);
    auto* choice = Number(new QComboBox(axisBox), AxisChoiceCombo);
    choice->addItems({QStringLiteral("X-Axis"), QStringLiteral("Y-Axis")});
    axisRows->addWidget(choice, 0, 0);
    axisRows->addWidget(Number(new QLineEdit(axisBox), AxisVectorEdit), 0, 1);
    axisRows->addWidget(
        Number(new QCheckBox(QStringLiteral("Vector is in the 1st level superelement coord system"), axisBox),
               FirstLevelSystemCheck),
        1, 0, 1, 2);
    layout->addWidget(axisBox);
    layout->addStretch();

    connect(enable, &QCheckBox::clicked, this, &PZResTransformDlg::EnableControls);
    connect(rotation, &QCheckBox::clicked, this, &PZResTransformDlg::EnableControls);
}

bool PZResTransformDlg::Exchange(bool save)
{
    PZDataExchange dx(*this, save);
    dx.Check(EnableCheck, m_enabled);
    dx.Check(RotationCheck, m_rotation);
    dx.Float(RotationAngleEdit, m_angleDegrees);
    dx.ListIndex(AxisChoiceCombo, m_axisChoice);
    dx.Text(AxisVectorEdit, m_axisText);
    dx.Check(FirstLevelSystemCheck, m_firstLevel);
    return !dx.Failed();
}

void PZResTransformDlg::EnableControls()
{
    const bool enabled = IsChecked(EnableCheck);
    const bool rotation = IsChecked(RotationCheck);
    EnableControl(RotationCheck, enabled);
    EnableControl(RotationAngleEdit, enabled && rotation);
    for (int id : {FirstLevelSystemCheck, AxisVectorEdit, AxisChoiceCombo})
        EnableControl(id, enabled && !rotation);
}

void PZResTransformDlg::Refresh()
{
    const PZYarroViewAttributes* record = ActiveViewAttributes();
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
