#include "postprocessor/widgets/PZResultCaseView.h"

#include "postprocessor/shell/PZDatabaseWindowSource.h"
#include "postprocessor/database/ResultCaseList.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

PZUpDownArrows::PZUpDownArrows(QWidget* parent) : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName("Up");
    m_down->setObjectName("Down");
    m_up->setAutoRepeat(true);
    m_down->setAutoRepeat(true);
    connect(m_up, &QToolButton::clicked, this, [this] { emit DeltaPos(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit DeltaPos(1); });
}

void PZUpDownArrows::resizeEvent(QResizeEvent* event)
{
    const int half = event->size().height() / 2;
    m_up->setGeometry(0, 0, event->size().width(), half);
    m_down->setGeometry(0, half, event->size().width(), event->size().height() - half);
}

namespace
{

// The form's control sizes and tops in pixels (its template's layout); widths and lefts follow
// the width on every resize.
constexpr int kLineHeight = 24;
constexpr int kLabelHeight = 18;
constexpr int kSpinnerWidth = 18;
constexpr int kCountWidth = 40;
constexpr int kInfoWidth = 75;
constexpr int kKindTop = 10, kLabelsTop = 40, kCaseListTop = 58, kCaseSliderTop = 88, kCaseNumbersTop = 112,
              kOccurrenceLabelTop = 134, kOccurrenceListTop = 152, kOccurrenceSliderTop = 182,
              kOccurrenceNumbersTop = 206;
constexpr int kInitialWidth = 296;

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int x, int y, int width,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    label->setAlignment(alignment);
    label->setGeometry(x, y, width, kLabelHeight);
    return label;
}

QComboBox* MakeList(QWidget* parent, const char* name, int y)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(10, y, 200, kLineHeight);
    // The dropped-down list shows 20 items.
    list->setMaxVisibleItems(20);
    return list;
}

QSlider* MakeSlider(QWidget* parent, const char* name, int y)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setGeometry(10, y, 200, kLineHeight);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setPageStep(1);
    return slider;
}

void Fill(QComboBox* list, const std::vector<PZString>& names, int selection)
{
    list->clear();
    for (const PZString& name : names)
        list->addItem(QString::fromUtf8(~name));
    list->setCurrentIndex(selection);
}

void SetSlider(QSlider* slider, QLabel* first, QLabel* count, const ResultCaseSlider& state)
{
    first->setText(QString::fromUtf8(~state.first));
    count->setText(QString::fromUtf8(~state.count));
    slider->setRange(state.minimum, state.maximum);
    slider->setValue(state.position);
}

} // namespace

PZResultCaseView::PZResultCaseView(PZDatabaseWindowSource* source, QWidget* parent) : QWidget(parent), m_source(source)
{
    setObjectName("ResultCaseView");
    m_kind = MakeLabel(this, "KindLine", "", 10, kKindTop, kInitialWidth - kInfoWidth - 30);
    m_info = new QPushButton("Info...", this);
    m_info->setObjectName("Info");
    m_info->setGeometry(kInitialWidth - kInfoWidth - 10, kKindTop, kInfoWidth, kLineHeight);
    m_caseLabel = MakeLabel(this, "ResultCaseLabel", "Result case:", 10, kLabelsTop, 100);
    m_runLabel = MakeLabel(this, "RunLabel", "Run:", 220, kLabelsTop, 50);
    m_caseList = MakeList(this, "ResultCaseList", kCaseListTop);
    m_runList = MakeList(this, "RunList", kCaseListTop);
    m_caseSlider = MakeSlider(this, "ResultCaseSlider", kCaseSliderTop);
    m_caseSpinner = new PZUpDownArrows(this);
    m_caseSpinner->setObjectName("ResultCaseSpinner");
    m_caseSpinner->setGeometry(250, kCaseSliderTop, kSpinnerWidth, kLineHeight);
    m_caseFirst = MakeLabel(this, "ResultCaseFirst", "1", 10, kCaseNumbersTop, 30);
    m_caseCount = MakeLabel(this, "ResultCaseCount", "N", 200, kCaseNumbersTop, kCountWidth,
                            Qt::AlignRight | Qt::AlignVCenter);
    m_occurrenceLabel = MakeLabel(this, "OccurrenceLabel", "Occurrence:", 10, kOccurrenceLabelTop, 100);
    m_occurrenceList = MakeList(this, "OccurrenceList", kOccurrenceListTop);
    m_occurrenceSlider = MakeSlider(this, "OccurrenceSlider", kOccurrenceSliderTop);
    m_occurrenceSpinner = new PZUpDownArrows(this);
    m_occurrenceSpinner->setObjectName("OccurrenceSpinner");
    m_occurrenceSpinner->setGeometry(250, kOccurrenceSliderTop, kSpinnerWidth, kLineHeight);
    m_occurrenceFirst = MakeLabel(this, "OccurrenceFirst", "1", 10, kOccurrenceNumbersTop, 30);
    m_occurrenceCount = MakeLabel(this, "OccurrenceCount", "N", 200, kOccurrenceNumbersTop, kCountWidth,
                                  Qt::AlignRight | Qt::AlignVCenter);
    setMinimumHeight(kOccurrenceNumbersTop + kLabelHeight + 6);
    resize(kInitialWidth, minimumHeight());

    // Only the user's choices issue commands: "activated" and the sliders' actions, never the
    // changes the refresh makes.
    connect(m_caseList, &QComboBox::activated, this, &PZResultCaseView::OnCaseChosen);
    connect(m_runList, &QComboBox::activated, this, &PZResultCaseView::OnRunChosen);
    connect(m_occurrenceList, &QComboBox::activated, this, &PZResultCaseView::OnOccurrenceChosen);
    connect(m_caseSlider, &QSlider::actionTriggered, this, &PZResultCaseView::OnCaseSlider);
    connect(m_occurrenceSlider, &QSlider::actionTriggered, this, &PZResultCaseView::OnOccurrenceSlider);
    connect(m_caseSpinner, &PZUpDownArrows::DeltaPos, this, &PZResultCaseView::OnCaseDelta);
    connect(m_occurrenceSpinner, &PZUpDownArrows::DeltaPos, this, &PZResultCaseView::OnOccurrenceDelta);
    connect(m_info, &QPushButton::clicked, this, [this] {
        if (m_source)
            m_source->ResultInfo();
    });
    RefreshControls();
}

bool PZResultCaseView::ActiveSelection(int& run, int& caseIndex, int& occurrence)
{
    int key = -1;
    run = caseIndex = occurrence = -1;
    return m_source && m_source->GetResultCaseList() && m_source->GetActiveSelection(run, caseIndex, occurrence, key);
}

void PZResultCaseView::OnUpdate()
{
    if (m_source)
        m_source->RefillResultCaseList();
    RefreshControls();
}

void PZResultCaseView::RefreshControls()
{
    int run = -1, caseIndex = -1, occurrence = -1;
    ResultCaseList empty;
    const ResultCaseList* list = ActiveSelection(run, caseIndex, occurrence) ? m_source->GetResultCaseList() : &empty;
    const ResultCaseControls controls = MakeResultCaseControls(*list, run, caseIndex, occurrence);
    m_filling = true;
    Fill(m_runList, controls.runs, controls.run);
    m_runLabel->setEnabled(controls.runEnabled);
    m_runList->setEnabled(controls.runEnabled);

    Fill(m_caseList, controls.cases, controls.caseIndex);
    SetSlider(m_caseSlider, m_caseFirst, m_caseCount, controls.caseSlider);
    for (QWidget* control : {static_cast<QWidget*>(m_caseLabel), static_cast<QWidget*>(m_caseList),
                             static_cast<QWidget*>(m_caseSlider), static_cast<QWidget*>(m_caseSpinner),
                             static_cast<QWidget*>(m_caseFirst), static_cast<QWidget*>(m_caseCount)})
        control->setEnabled(controls.caseEnabled);

    Fill(m_occurrenceList, controls.occurrences, controls.occurrence);
    m_kindText = m_source && list != &empty ? QString::fromUtf8(~m_source->GetActiveCaseKindText()) : QString();
    ShowKindText();
    SetSlider(m_occurrenceSlider, m_occurrenceFirst, m_occurrenceCount, controls.occurrenceSlider);
    for (QWidget* control :
         {static_cast<QWidget*>(m_occurrenceLabel), static_cast<QWidget*>(m_occurrenceList),
          static_cast<QWidget*>(m_occurrenceSlider), static_cast<QWidget*>(m_occurrenceSpinner),
          static_cast<QWidget*>(m_occurrenceFirst), static_cast<QWidget*>(m_occurrenceCount)})
        control->setEnabled(controls.occurrenceEnabled);
    m_filling = false;
}

void PZResultCaseView::GetListSelections(int& caseIndex, int& run, int& occurrence) const
{
    caseIndex = m_caseList->currentIndex();
    run = m_runList->currentIndex();
    occurrence = m_occurrenceList->currentIndex();
}

void PZResultCaseView::Issue(std::initializer_list<ResultCaseCandidate> candidates)
{
    const ResultCaseList* list = m_source ? m_source->GetResultCaseList() : nullptr;
    ResultCaseCandidate found;
    PZString runName, caseName, occurrenceName;
    if (!list || !FirstExistingCandidate(*list, candidates, found) ||
        !CandidateNames(*list, found, runName, caseName, occurrenceName))
        return;
    m_source->ResultSelectCase(caseName, runName, occurrenceName);
}

void PZResultCaseView::OnCaseChosen(int index)
{
    int run, caseIndex, occurrence;
    if (m_filling || !ActiveSelection(run, caseIndex, occurrence))
        return;
    Issue({{index, run, occurrence}, {index, run, 0}});
}

void PZResultCaseView::OnRunChosen(int index)
{
    int run, caseIndex, occurrence;
    if (m_filling || !ActiveSelection(run, caseIndex, occurrence))
        return;
    Issue({{caseIndex, index, occurrence}, {caseIndex, index, 0}, {0, index, 0}});
}

void PZResultCaseView::OnOccurrenceChosen(int index)
{
    int run, caseIndex, occurrence;
    if (m_filling || !ActiveSelection(run, caseIndex, occurrence))
        return;
    Issue({{caseIndex, run, index}});
}

void PZResultCaseView::OnCaseSlider()
{
    if (m_filling || !m_source)
        return;
    const int caseIndex = m_caseSlider->sliderPosition() - 1;
    const int run = m_runList->currentIndex();
    const int occurrence = m_occurrenceList->currentIndex();
    Issue({{caseIndex, run, occurrence}, {caseIndex, run, 0}});
}

void PZResultCaseView::OnOccurrenceSlider()
{
    if (m_filling || !m_source)
        return;
    Issue({{m_caseList->currentIndex(), m_runList->currentIndex(), m_occurrenceSlider->sliderPosition() - 1}});
}

void PZResultCaseView::OnCaseDelta(int delta)
{
    int run, caseIndex, occurrence;
    if (!ActiveSelection(run, caseIndex, occurrence))
        return;
    Issue({{caseIndex - delta, run, occurrence}, {caseIndex - delta, run, 0}});
}

void PZResultCaseView::OnOccurrenceDelta(int delta)
{
    int run, caseIndex, occurrence;
    if (!ActiveSelection(run, caseIndex, occurrence))
        return;
    Issue({{caseIndex, run, occurrence - delta}});
}

void PZResultCaseView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout(event->size().width());
}

void PZResultCaseView::ShowKindText()
{
    const QString shown = m_kind->fontMetrics().elidedText(m_kindText, Qt::ElideMiddle, m_kind->width());
    m_kind->setText(shown);
    m_kind->setToolTip(shown == m_kindText ? QString() : m_kindText);
}

void PZResultCaseView::Layout(int cx)
{
    // A pane narrower than the margins keeps the controls where they were.
    if (cx - 20 < 0)
        return;
    m_info->move(cx - m_info->width() - 10, kKindTop);
    // The kind texts run to 80 characters: the line takes all the room left of "Info...".
    m_kind->setGeometry(10, m_kind->y(), std::max(0, m_info->x() - 20), m_kind->height());
    ShowKindText();
    m_caseList->setGeometry(10, m_caseList->y(), int(float(cx - 30) * 0.8f), m_caseList->height());
    const auto placeSliderRow = [cx](PZUpDownArrows* spinner, QSlider* slider, QLabel* count) {
        spinner->move(cx - spinner->width() - 10, spinner->y());
        slider->setGeometry(10, slider->y(), cx - spinner->width() - 30, slider->height());
        count->move(slider->x() + slider->width() - count->width() - 10, count->y());
    };
    placeSliderRow(m_caseSpinner, m_caseSlider, m_caseCount);
    const int runWidth = int(float(cx - 30) * 0.2f);
    m_runList->setGeometry(cx - runWidth - 10, m_runList->y(), runWidth, m_runList->height());
    m_runLabel->setGeometry(cx - runWidth - 10, m_runLabel->y(), runWidth, m_runLabel->height());
    m_occurrenceList->setGeometry(10, m_occurrenceList->y(), cx - 20, m_occurrenceList->height());
    placeSliderRow(m_occurrenceSpinner, m_occurrenceSlider, m_occurrenceCount);
}
