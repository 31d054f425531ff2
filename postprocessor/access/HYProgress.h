// The counting progress of the postprocessor: it reports every ~2 % of the whole bar while a loop
// counts items, and draws through a replaceable HYProgressDisplay (the main window's progress bar
// and status line, installed by the application; nothing is shown without one).
//
// Cost: a few integer operations per call. Used on the thread that runs the operation; no locks.
#pragma once

#include "API/core/PZOProgress.h"
#include "API/core/PZOString.h"

// What HYProgress draws on: the application's progress bar and status line.
class HYProgressDisplay
{
public:
    virtual ~HYProgressDisplay() = default;
    virtual void ShowProgress() = 0;
    virtual void HideProgress() = 0;
    virtual void SetPercent(int percent) = 0;
    virtual void SetStatusText(const PZString& text) = 0;
};

class HYProgress : public PZProgress
{
public:
    HYProgress();             // shows the display and counts itself among the live objects
    ~HYProgress() override;   // hides the display

    void SetProgress(int percent) override;
    bool IsAborted() override;   // never: nothing is aborted through it
    void SetMessage(const PZString& text) override;

    // Starts counting n items: a report comes about every interval percent of the whole bar,
    // whatever sub-range the loop runs in.
    void SetTotalCount(int n);
    // One item done; reports when the items since the last report exceed the report step.
    void Increment();

    int GetTotalCount() const { return m_totalCount; }
    int GetDoneCount() const { return m_doneCount; }
    int GetReportStep() const { return m_reportStep; }

    // The display all progress objects draw on (not owned; null: none).
    static void SetDisplay(HYProgressDisplay* display);
    static HYProgressDisplay* GetDisplay();
    static int GetLiveCount();

private:
    float m_interval = 2.0f;
    int32_t m_totalCount = 0;
    int32_t m_doneCount = 0;
    int32_t m_sinceReport = 0;
    int32_t m_reportStep = 0;
};
