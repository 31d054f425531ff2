// The animation of a view: an ordered list of animation frames, each naming one frame of one of
// the view's frame sets, and the control that steps through them on timer ticks or on request,
// wraps or bounces at the ends, runs particle traces step by step within a frame, keeps the
// view's flipbook sized to the animation and reads and writes its settings as property groups.
// Cost: one small record per animation frame; a tick is constant time until a frame's delay has
// passed. Time comes from a millisecond clock that tests may replace.
#pragma once

#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOTypes.h"
#include "API/display/PZOViewPosition.h"

#include <cfloat>
#include <cstdint>
#include <vector>

class PZPropertyGroup;
class PZPropertyGroupAPI;
class PZView;

// Milliseconds of the system clock; wraps after 2^32 ms, so compare differences, not values.
uint32_t PZGetMilliseconds();
// Replaces the clock (null restores the system clock); for tests.
using PZMillisecondClock = uint32_t (*)();
void PZSetMillisecondClock(PZMillisecondClock clock);

class PZAnimationFrame : public PZObject, public PZErrorBase
{
public:
    PZAnimationFrame();
    PZAnimationFrame(int frameSetIndex, int frameIndex);
    PZAnimationFrame(const PZAnimationFrame& other);
    PZAnimationFrame& operator=(const PZAnimationFrame& other);

    int GetFrameSetIndex() const { return m_frameSetIndex; }
    void SetFrameSetIndex(int index) { m_frameSetIndex = index; }
    int GetFrameIndex() const { return m_frameIndex; }
    void SetFrameIndex(int index) { m_frameIndex = index; }
    // Milliseconds; negative: the control's delays apply.
    float GetDuration() const { return m_duration; }
    void SetDuration(float milliseconds) { m_duration = milliseconds; }
    int GetNumParticleSteps() const { return m_particleSteps; }
    void SetNumParticleSteps(int steps) { m_particleSteps = steps; }
    // The steps this frame takes in a particle animation: 0 counts as 1.
    int GetEffectiveParticleSteps() const { return m_particleSteps == 0 ? 1 : m_particleSteps; }

    // frameSetID receives the frame-set ID the group names (-1 when none). A particle step
    // count below 0 or above the library limit fails the group.
    bool ApplyPropertyGroup(const PZPropertyGroup& group, int& frameSetID);
    bool GetPropertyGroup(PZPropertyGroupAPI& group, int viewID, int index, int frameSetID) const;

private:
    int m_frameSetIndex = -1;
    int m_frameIndex = -1;
    float m_duration = -1.0f;
    int m_particleSteps = 100;
};

using PZAnimationFrameArray = std::vector<PZAnimationFrame>;

class PZAnimationControl : public PZObject, public PZErrorBase
{
public:
    enum Direction { FORWARD = 0, BACKWARD = 1 };

    PZAnimationControl();
    ~PZAnimationControl() override = default;
    PZAnimationControl(const PZAnimationControl&) = delete;
    PZAnimationControl& operator=(const PZAnimationControl&) = delete;

    void SetView(PZView* view) { m_view = view; }
    PZView* GetView() const { return m_view; }
    void Reset();
    bool CopyFrom(const PZAnimationControl& other);

    // --- frames ---
    int GetNumAnimationFrames() const { return int(m_frames.size()); }
    bool SetNumAnimationFrames(int count);
    int AddAnimationFrame(const PZAnimationFrame& frame);
    PZAnimationFrame& GetAnimationFrame(int index) { return m_frames[size_t(index)]; }
    const PZAnimationFrame& GetAnimationFrame(int index) const { return m_frames[size_t(index)]; }
    int GetCurrentAnimationFrameIndex() const { return m_currentFrame; }
    PZAnimationFrame* GetCurrentAnimationFrame();
    bool RemoveInvalidFrames();
    void RemoveFramesBeyondFrameSets();

    // --- settings ---
    bool SetAnimationRunning(bool running);
    bool IsAnimationRunning() const { return m_running; }
    void SetDirection(int direction) { m_direction = m_currentDirection = direction; }
    int GetDirection() const { return m_direction; }
    int GetCurrentDirection() const { return m_currentDirection; }
    void SetCycle(bool cycle);
    bool GetCycle() const { return m_cycle; }
    void SetParticleAnimation(bool on) { m_particleAnimation = on; }
    bool GetParticleAnimation() const { return m_particleAnimation; }
    int GetCompletedCycles() const { return m_completedCycles; }
    int GetCurrentParticleStep() const { return m_particleStep; }
    float GetCurrentParticleTime() const { return m_particleTime; }

    // --- position ---
    int GetNumAnimationSteps() const;
    int GetCurrentAnimationStep() const;
    bool SetCurrentAnimationFrame(int index);
    bool SetCurrentAnimationStep(int step);
    bool OnTimer(int* currentIndex = nullptr);
    bool StepCurrentDirection() { return Step(m_currentDirection, m_particleAnimation, true, true); }
    bool StepOppositeDirection() { return Step(1 - m_currentDirection, m_particleAnimation, true, true); }
    bool StepForward() { return Step(FORWARD, m_particleAnimation, true, false); }
    bool StepBackward() { return Step(BACKWARD, m_particleAnimation, true, false); }
    bool StepFrameCurrentDirection() { return Step(m_currentDirection, false, true, true); }
    bool StepFrameOppositeDirection() { return Step(1 - m_currentDirection, false, true, true); }
    bool NextFrame() { return Step(FORWARD, false, true, false); }
    bool PreviousFrame() { return Step(BACKWARD, false, true, false); }
    bool GoToAnimationStart() { return GoToEnd(m_direction == BACKWARD); }
    bool GoToAnimationEnd() { return GoToEnd(m_direction != BACKWARD); }

    // --- view: back to the first animation frame and its first particle step, without moving the view ---
    void ResetPosition()
    {
        m_currentFrame = 0;
        m_particleStep = 0;
        m_particleTime = 0.0f;
    }

    // --- timing (milliseconds unless said) ---
    void SetFrameChangeDelay(uint32_t ms);   // also the first and last delays
    void SetFirstFrameDelay(uint32_t ms);
    void SetLastFrameDelay(uint32_t ms);
    uint32_t GetFrameChangeDelay() const { return m_frameChangeDelay; }
    uint32_t GetFirstFrameDelay() const { return m_firstFrameDelay; }
    uint32_t GetLastFrameDelay() const { return m_lastFrameDelay; }
    void SetFrameRate(float framesPerSecond);
    float GetFrameRate() const;
    void ClearFrameDurations();
    void SetTotalDuration(float seconds);
    void SetDurationsFromStateTimes(float seconds, float speed);
    float GetTotalDuration() const { return m_totalDuration; }
    void UpdateTotalDuration();

    // --- flipbook ---
    bool InvalidateFlipbook() { return UpdateFlipbookAnimation(true, false); }
    bool UpdateFlipbookAnimation(bool invalidateAll, bool checkStamps);

    // --- property groups ---
    bool ApplyAllPropertyGroups(const PZPropertyGroupAPI& collection);
    bool GetAllPropertyGroups(PZPropertyGroupAPI& collection) const;
    bool ApplyPropertyGroup(const PZPropertyGroup& group);
    bool GetPropertyGroup(PZPropertyGroupAPI& group) const;

protected:
    // The union of the particle-trace time ranges of the frame the animation frame names; false
    // (undefined) while the frame has none.
    virtual bool GetParticleTimeRange(const PZAnimationFrame& frame, float& min, float& max) const;

private:
    bool ApplyToView();
    bool StepParticle(int direction, const PZAnimationFrame& frame, bool restart, int& step, float& time) const;
    int GetNextFrameIndex(int direction, bool bounce, bool& wrapped) const;
    bool Step(int direction, bool particleMode, bool wrapAllowed, bool bounceAllowed);
    bool GoToEnd(bool last);
    uint32_t GetFrameDelay(int index) const;
    bool CollectStateTimes(std::vector<float>& values) const;
    // A value from a settings group that the control refuses (the current one stays): a warning
    // to the program's information handler, reached through the view's frame sets.
    void WarnRefused(const char* what, int value) const;
    // Every flipbook picture of the view to be drawn again (when the flipbook is on).
    void RestartFlipbookPlayback();

    PZView* m_view = nullptr;
    bool m_running = false;
    int m_direction = FORWARD;
    int m_currentDirection = FORWARD;
    bool m_cycle = false;
    PZAnimationFrameArray m_frames;
    int m_currentFrame = 0;
    bool m_particleAnimation = false;
    int m_particleStep = 0;
    float m_particleTime = 0.0f;
    uint32_t m_firstFrameDelay = 40;
    uint32_t m_lastFrameDelay = 40;
    uint32_t m_frameChangeDelay = 40;
    uint32_t m_lastChangeTime = 0;
    float m_totalDuration = 0.0f;
    int m_completedCycles = 0;
};
