// The result case view: the form below the result tree in the database window's "Result Cases"
// bar. Three drop-down lists show the run, the result case and the occurrence of the active
// viewport, sliders and up-down arrows step through the cases and the occurrences, a line shows
// the kind of the current case (as wide as the pane leaves beside "Info...", its whole text in a
// tooltip when it is cut). Every change issues "result selectcase" with the names of the
// first (case, run, occurrence) that exists, so a click is journalled and behaves like a typed
// line; the command's selection (PZDatabaseSelection) then updates this form.
//
// The form keeps no selection of its own: run, case and occurrence are those of the active
// viewport's record, the names those of the display state's result-case list.
#pragma once

#include "postprocessor/shell/DatabaseWindowContent.h"

#include <QString>
#include <QWidget>

class PZDatabaseWindowSource;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;

// Two arrow buttons standing for one up-down control: the up arrow reports a delta of -1, the
// down arrow +1 (the control's default range runs from high to low).
class PZUpDownArrows : public QWidget
{
    Q_OBJECT

public:
    explicit PZUpDownArrows(QWidget* parent);
    QToolButton* GetUpButton() const { return m_up; }
    QToolButton* GetDownButton() const { return m_down; }

signals:
    void DeltaPos(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

class PZResultCaseView : public QWidget
{
    Q_OBJECT

public:
    PZResultCaseView(PZDatabaseWindowSource* source, QWidget* parent);

    // The display state rebuilds the result-case list, then the controls follow it.
    void OnUpdate();
    // Fills the run, case and occurrence lists, sliders, labels and the kind line from the
    // display state's list and the active record.
    void RefreshControls();
    // The selections of the case, run and occurrence lists (-1 where none).
    void GetListSelections(int& caseIndex, int& run, int& occurrence) const;

    QComboBox* GetRunList() const { return m_runList; }
    QComboBox* GetCaseList() const { return m_caseList; }
    QComboBox* GetOccurrenceList() const { return m_occurrenceList; }
    QSlider* GetCaseSlider() const { return m_caseSlider; }
    QSlider* GetOccurrenceSlider() const { return m_occurrenceSlider; }
    PZUpDownArrows* GetCaseSpinner() const { return m_caseSpinner; }
    PZUpDownArrows* GetOccurrenceSpinner() const { return m_occurrenceSpinner; }
    QLabel* GetKindLine() const { return m_kind; }
    QPushButton* GetInfoButton() const { return m_info; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnCaseChosen(int index);
    void OnRunChosen(int index);
    void OnOccurrenceChosen(int index);
    void OnCaseSlider();
    void OnOccurrenceSlider();
    void OnCaseDelta(int delta);
    void OnOccurrenceDelta(int delta);
    // Issues the command for the first candidate that exists; nothing when none does.
    void Issue(std::initializer_list<ResultCaseCandidate> candidates);
    bool ActiveSelection(int& run, int& caseIndex, int& occurrence);
    void Layout(int width);
    // The kind text in the line's width: cut in the middle (the analysis's name at the start,
    // " (Complex)" at the end stay) with the whole text as the tooltip when it does not fit.
    void ShowKindText();

    PZDatabaseWindowSource* m_source;
    QLabel* m_kind;
    QString m_kindText;
    QPushButton* m_info;
    QLabel* m_caseLabel;
    QComboBox* m_caseList;
    QLabel* m_runLabel;
    QComboBox* m_runList;
    QSlider* m_caseSlider;
    PZUpDownArrows* m_caseSpinner;
    QLabel* m_caseFirst;
    QLabel* m_caseCount;
    QLabel* m_occurrenceLabel;
    QComboBox* m_occurrenceList;
    QSlider* m_occurrenceSlider;
    PZUpDownArrows* m_occurrenceSpinner;
    QLabel* m_occurrenceFirst;
    QLabel* m_occurrenceCount;
    bool m_filling = false;
};
