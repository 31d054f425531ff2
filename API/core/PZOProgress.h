// Progress and abort interface of long library operations.
//
// An operation receives a PZProgress (which may be null), reports how far it is, shows messages
// and asks whether to stop. It divides its work into nested sub-ranges: BeginSubRange maps 0..100
// of a step onto a stretch of the current range, so a step that itself reports 0..100 shows up as
// its stretch of the whole bar. The application supplies the display by deriving from it.
//
// Cost: a few integer operations per call. Used on the thread that runs the operation; no locks.
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"

class PZProgress : public PZObject
{
public:
    PZProgress();
    ~PZProgress() override;

    virtual void SetProgress(int percent);                 // shows a percentage of the whole bar
    virtual bool IsAborted();                              // the user asked to stop
    virtual void SetMessage(const PZString& text);

    // A percentage of the current step mapped into the whole bar.
    int MapPercent(int percent) const;

    // Member forms; each has a static form that takes a progress pointer which may be null and
    // then does nothing and answers the neutral value.
    void ReportProgress(int percent);
    // done * 100 / total; 100 when total is 0 or done is negative.
    void ReportProgressCount(int done, int total);
    bool CheckAbort();
    // True (without reporting) when aborted; otherwise reports the mapped percentage.
    bool ReportAndCheckAbort(int percent);
    void ReportMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ReportMessage(const PZString& text);             // taken literally
    // Makes from..to percent of the current step the new step; returns the range to restore.
    PZIntPair BeginSubRange(int from, int to);
    PZIntPair BeginSubRange(const PZIntPair& range) { return BeginSubRange(range.first, range.second); }
    void EndSubRange(const PZIntPair& saved);
    int GetDepth() const { return m_depth; }
    const PZIntPair& GetRange() const { return m_range; }

    static void ReportProgress(PZProgress* progress, int percent);
    static void ReportProgressCount(PZProgress* progress, int done, int total);
    static bool CheckAbort(PZProgress* progress);
    static bool ReportAndCheckAbort(PZProgress* progress, int percent);
    static void ReportMessage(PZProgress* progress, const char* format, ...)
        __attribute__((format(printf, 2, 3)));
    static void ReportMessage(PZProgress* progress, const PZString& text);
    static PZIntPair BeginSubRange(PZProgress* progress, int from, int to);
    static PZIntPair BeginSubRange(PZProgress* progress, const PZIntPair& range);
    static void EndSubRange(PZProgress* progress, const PZIntPair& saved);
    static int GetDepth(const PZProgress* progress);

private:
    PZIntPair m_range{0, 100};
    int32_t m_depth = 0;
};
