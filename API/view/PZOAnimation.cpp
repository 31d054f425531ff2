#include "API/view/PZOAnimation.h"

#include "API/core/PZONumeric.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataState.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOInfoHandler.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOFlipbook.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <new>

namespace
{
uint32_t SystemMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Truncating to 32 bits gives the wrapping millisecond counter the delay tests expect.
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::atomic<PZMillisecondClock> g_clock{&SystemMilliseconds};

// Milliseconds as an unsigned delay: rounded, negative and non-finite values become 0.
uint32_t ToDelay(double milliseconds)
{
    if (!(milliseconds > 0.0))
        return 0;
    if (milliseconds >= 4294967295.0)
        return 4294967295u;
    return uint32_t(std::lround(milliseconds));
}

// The step length of a frame's particle range: L / (s - 1), or L for a single step.
float ParticleStepLength(int steps, float length) { return steps != 1 ? length / float(steps - 1) : length; }
} // namespace

uint32_t PZGetMilliseconds() { return g_clock.load()(); }

void PZSetMillisecondClock(PZMillisecondClock clock) { g_clock.store(clock ? clock : &SystemMilliseconds); }

// ---------------------------------------------------------------------------------------------
// PZAnimationFrame

PZAnimationFrame::PZAnimationFrame() { SetClassName("PZAnimationFrame"); }

PZAnimationFrame::PZAnimationFrame(int frameSetIndex, int frameIndex)
    : m_frameSetIndex(frameSetIndex), m_frameIndex(frameIndex)
{
    SetClassName("PZAnimationFrame");
}

PZAnimationFrame::PZAnimationFrame(const PZAnimationFrame& other) : PZObject(), PZErrorBase()
{
    SetClassName("PZAnimationFrame");
    *this = other;
}

PZAnimationFrame& PZAnimationFrame::operator=(const PZAnimationFrame& other)
{
    m_frameSetIndex = other.m_frameSetIndex;
    m_frameIndex = other.m_frameIndex;
    m_duration = other.m_duration;
    m_particleSteps = other.m_particleSteps;
    return *this;
}

bool PZAnimationFrame::ApplyPropertyGroup(const PZPropertyGroup& group, int& frameSetID)
{
    frameSetID = -1;
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* value = group.GetProperty(i);
        if (value->HasID(PZ_PI_AF_FRAME_SET_INDEX))
            m_frameSetIndex = value->GetInt();
        else if (value->HasID(PZ_PI_AF_FRAME_INDEX))
            m_frameIndex = value->GetInt();
        else if (value->HasID(PZ_PI_AF_NUM_PARTICLE_STEPS))
        {
            // A count from a file: the flipbook allocates a picture per step.
            const int steps = value->GetInt();
            if (steps < 0 || steps > PZGetMaxAnimationFrames())
                return false;
            m_particleSteps = steps;
        }
        else if (value->HasID(PZ_PI_AF_FRAME_SET_ID))
            frameSetID = value->GetInt();
    }
    return true;
}

bool PZAnimationFrame::GetPropertyGroup(PZPropertyGroupAPI& group, int viewID, int index, int frameSetID) const
{
    if (!group.SetClassType(PZ_CT_ANIMATION_FRAME) || (group.GetNumContexts() < 2 && !group.SetNumContexts(2)))
        return false;
    group.SetContext(0, viewID);
    group.SetContext(1, index);
    return group.SetInt(PZ_PI_AF_FRAME_SET_INDEX, m_frameSetIndex) && group.SetInt(PZ_PI_AF_FRAME_INDEX, m_frameIndex) &&
           group.SetInt(PZ_PI_AF_NUM_PARTICLE_STEPS, m_particleSteps) && group.SetInt(PZ_PI_AF_FRAME_SET_ID, frameSetID);
}

// ---------------------------------------------------------------------------------------------
// PZAnimationControl: frames and settings

PZAnimationControl::PZAnimationControl()
{
    SetClassName("PZAnimationControl");
    Reset();
}

void PZAnimationControl::Reset()
{
    // The owner view stays: it is who we belong to, not a setting.
    m_running = false;
    m_direction = m_currentDirection = FORWARD;
    m_cycle = false;
    m_frames.clear();
    m_currentFrame = 0;
    m_particleAnimation = false;
    m_particleStep = 0;
    m_particleTime = 0.0f;
    m_firstFrameDelay = m_lastFrameDelay = m_frameChangeDelay = 40;
    m_lastChangeTime = 0;
    m_totalDuration = 0.0f;
    m_completedCycles = 0;
}

bool PZAnimationControl::CopyFrom(const PZAnimationControl& other)
{
    Reset();
    for (const PZAnimationFrame& frame : other.m_frames)
        if (AddAnimationFrame(frame) < 0)
            return false;
    m_running = other.m_running;
    m_direction = other.m_direction;
    m_currentDirection = other.m_currentDirection;
    m_cycle = other.m_cycle;
    m_currentFrame = other.m_currentFrame;
    m_particleAnimation = other.m_particleAnimation;
    m_particleStep = other.m_particleStep;
    m_particleTime = other.m_particleTime;
    m_firstFrameDelay = other.m_firstFrameDelay;
    m_lastFrameDelay = other.m_lastFrameDelay;
    m_frameChangeDelay = other.m_frameChangeDelay;
    m_lastChangeTime = other.m_lastChangeTime;
    m_totalDuration = other.m_totalDuration;
    m_completedCycles = other.m_completedCycles;
    return true;
}

bool PZAnimationControl::SetNumAnimationFrames(int count)
{
    try
    {
        m_frames.resize(size_t(std::max(count, 0)));
    }
    catch (const std::bad_alloc&)
    {
        return PZ_ALLOC_ERROR();
    }
    return UpdateFlipbookAnimation(false, true);
}

int PZAnimationControl::AddAnimationFrame(const PZAnimationFrame& frame)
{
    try
    {
        m_frames.push_back(frame);
    }
    catch (const std::bad_alloc&)
    {
        PZ_ALLOC_ERROR();
        return -1;
    }
    return int(m_frames.size()) - 1;
}

PZAnimationFrame* PZAnimationControl::GetCurrentAnimationFrame()
{
    return m_currentFrame >= 0 && m_currentFrame < GetNumAnimationFrames() ? &m_frames[size_t(m_currentFrame)] : nullptr;
}

bool PZAnimationControl::RemoveInvalidFrames()
{
    const size_t before = m_frames.size();
    if (m_view)
        std::erase_if(m_frames, [this](const PZAnimationFrame& frame) {
            return !m_view->HasFrame(frame.GetFrameSetIndex(), frame.GetFrameIndex());
        });
    if (m_frames.size() > 1)
        m_currentFrame = std::clamp(m_currentFrame, 0, GetNumAnimationFrames() - 1);
    else
    {
        if (m_frames.size() != before)
            SetAnimationRunning(false);
        m_currentFrame = 0;
    }
    UpdateTotalDuration();
    return UpdateFlipbookAnimation(false, true);
}

void PZAnimationControl::RemoveFramesBeyondFrameSets()
{
    if (!m_view)
        return;
    const int frameSets = m_view->GetNumFrameSets();
    std::erase_if(m_frames, [frameSets](const PZAnimationFrame& frame) { return frame.GetFrameSetIndex() >= frameSets; });
}

bool PZAnimationControl::SetAnimationRunning(bool running)
{
    if (running == m_running)
        return false;
    m_running = running;
    // The view manager runs its timer while any view animates; a flipbook starts its pictures
    // afresh.
    if (PZViewManager* manager = m_view ? m_view->GetViewManager() : nullptr)
        manager->UpdateAnimationTimer();
    RestartFlipbookPlayback();
    m_completedCycles = 0;
    return true;
}

void PZAnimationControl::SetCycle(bool cycle)
{
    m_cycle = cycle;
    if (!cycle)
        m_currentDirection = m_direction;
}

// ---------------------------------------------------------------------------------------------
// Position and stepping

int PZAnimationControl::GetNumAnimationSteps() const
{
    if (!m_particleAnimation)
        return GetNumAnimationFrames();
    // Summed wide and saturated: many frames of many steps must not overflow.
    int64_t steps = 0;
    for (const PZAnimationFrame& frame : m_frames)
        steps += frame.GetEffectiveParticleSteps();
    return int(std::clamp<int64_t>(steps, 0, INT32_MAX));
}

int PZAnimationControl::GetCurrentAnimationStep() const
{
    if (!m_particleAnimation)
        return m_currentFrame;
    int step = 0;
    for (int i = 0; i < m_currentFrame && i < GetNumAnimationFrames(); ++i)
        step += m_frames[size_t(i)].GetEffectiveParticleSteps();
    return step + m_particleStep;
}

bool PZAnimationControl::GetParticleTimeRange(const PZAnimationFrame& record, float& min, float& max) const
{
    const PZFrame* frame = m_view ? m_view->GetFrame(record.GetFrameSetIndex(), record.GetFrameIndex()) : nullptr;
    const PZFloatRange range = frame ? frame->GetParticleTraceTimeRange() : PZFloatRange();
    min = range.min;
    max = range.max;
    return range.IsValid();
}

bool PZAnimationControl::ApplyToView()
{
    const PZAnimationFrame* frame = GetCurrentAnimationFrame();
    if (!m_view || !frame)
        return false;
    PZViewPosition position(frame->GetFrameSetIndex(), frame->GetFrameIndex());
    position.particleTime = m_particleTime;
    m_view->SetCurrentPosition(position);
    return true;
}

bool PZAnimationControl::StepParticle(int direction, const PZAnimationFrame& frame, bool restart, int& step,
                                      float& time) const
{
    step = 0;
    time = 0.0f;
    float min = 0.0f, max = 0.0f;
    if (!GetParticleTimeRange(frame, min, max) || min > max)
        return false;
    const int steps = frame.GetNumParticleSteps();
    const float length = max - min;
    const float stepLength = ParticleStepLength(steps, length);
    if (!(stepLength > 0.0f))
    {
        time = max;
        return restart;
    }
    if (steps == 1)
    {
        time = min + length;
        return restart;
    }
    if (restart)
    {
        step = direction == FORWARD ? 0 : steps - 1;
        time = min + float(step) * stepLength;
        return true;
    }
    const int wanted = m_particleStep + (direction == FORWARD ? 1 : -1);
    step = std::clamp(wanted, 0, steps - 1);
    time = std::clamp(min + float(step) * stepLength, min, max);
    return step == wanted;
}

int PZAnimationControl::GetNextFrameIndex(int direction, bool bounce, bool& wrapped) const
{
    const int count = GetNumAnimationFrames();
    wrapped = false;
    if (count <= 1)
    {
        wrapped = true;
        return 0;
    }
    if (direction == FORWARD)
    {
        if (m_currentFrame + 1 <= count - 1)
            return m_currentFrame + 1;
        wrapped = true;
        return bounce ? count - 2 : 0;
    }
    if (m_currentFrame - 1 >= 0)
        return m_currentFrame - 1;
    wrapped = true;
    return bounce ? 1 : count - 1;
}

bool PZAnimationControl::Step(int direction, bool particleMode, bool wrapAllowed, bool bounceAllowed)
{
    const int count = GetNumAnimationFrames();
    if (count == 0)
        return false;
    int frame = m_currentFrame;
    int step = m_particleStep;
    float time = m_particleTime;
    const bool bounce = m_cycle && bounceAllowed;
    bool withinFrame = false;
    if (particleMode && frame >= 0 && frame < count)
    {
        withinFrame = StepParticle(direction, m_frames[size_t(frame)], false, step, time);
        const bool atEnd = direction == FORWARD ? frame == count - 1 : frame == 0;
        if (!withinFrame && bounce && atEnd)
        {
            m_currentDirection = 1 - m_currentDirection;
            direction = 1 - direction;
            withinFrame = StepParticle(direction, m_frames[size_t(frame)], false, step, time);
        }
    }
    if (!withinFrame)
    {
        bool wrapped = false;
        int next = GetNextFrameIndex(direction, bounce, wrapped);
        if (wrapped && bounce)
        {
            m_currentDirection = 1 - m_currentDirection;
            direction = 1 - direction;
        }
        else if (wrapped && !wrapAllowed)
            next = m_currentFrame;
        frame = std::clamp(next, 0, count - 1);
        if (particleMode)
            StepParticle(direction, m_frames[size_t(frame)], true, step, time);
        else
        {
            float min = 0.0f, max = 0.0f;
            step = 0;
            time = GetParticleTimeRange(m_frames[size_t(frame)], min, max) && min <= max ? max : FLT_MAX;
        }
    }
    if (frame == m_currentFrame && step == m_particleStep && time == m_particleTime)
        return false;
    m_currentFrame = frame;
    m_particleStep = step;
    m_particleTime = time;
    // With particle animation a cycle ends on the last step of the last frame.
    const bool atLast = m_particleAnimation ? GetCurrentAnimationStep() == GetNumAnimationSteps() - 1 : frame == count - 1;
    if (atLast)
        ++m_completedCycles;
    ApplyToView();
    return true;
}

uint32_t PZAnimationControl::GetFrameDelay(int index) const
{
    const float duration = m_frames[size_t(index)].GetDuration();
    if (duration >= 0.0f)
        return ToDelay(duration);
    if (index == 0)
        return m_firstFrameDelay;
    return index == GetNumAnimationFrames() - 1 ? m_lastFrameDelay : m_frameChangeDelay;
}

bool PZAnimationControl::OnTimer(int* currentIndex)
{
    if (currentIndex)
        *currentIndex = m_currentFrame;
    if (!m_running || !GetCurrentAnimationFrame())
        return false;
    const uint32_t now = PZGetMilliseconds();
    if (uint32_t(now - m_lastChangeTime) < GetFrameDelay(m_currentFrame))
        return false;
    const bool changed = StepCurrentDirection();
    m_lastChangeTime = now;
    if (currentIndex)
        *currentIndex = m_currentFrame;
    return changed;
}

bool PZAnimationControl::SetCurrentAnimationFrame(int index)
{
    if (m_frames.empty())
    {
        m_currentFrame = 0;
        return true;
    }
    if (index < 0 || index > GetNumAnimationFrames() - 1)
        return PZDebugError("PZAnimationControl::SetCurrentAnimationFrame()", __FILE_NAME__, __LINE__,
                            "Index is out of range");
    m_currentFrame = index;
    m_lastChangeTime = PZGetMilliseconds();
    m_completedCycles = 0;
    return ApplyToView();
}

bool PZAnimationControl::SetCurrentAnimationStep(int step)
{
    if (!m_particleAnimation)
        return SetCurrentAnimationFrame(step);
    int before = 0;
    int frame = -1;
    for (int i = 0; i < GetNumAnimationFrames(); ++i)
    {
        const int steps = m_frames[size_t(i)].GetEffectiveParticleSteps();
        if (before + steps > step)
        {
            frame = i;
            break;
        }
        before += steps;
    }
    if (frame < 0 || !SetCurrentAnimationFrame(frame))
        return false;
    m_particleStep = step - before;
    const PZAnimationFrame& record = m_frames[size_t(frame)];
    float min = 0.0f, max = 0.0f;
    if (!GetParticleTimeRange(record, min, max) || min > max)
        return false;
    const int steps = record.GetNumParticleSteps();
    const float length = max - min;
    const float stepLength = ParticleStepLength(steps, length);
    if (!(stepLength > 0.0f))
        m_particleTime = max;
    else if (steps != 1)
        m_particleTime = std::clamp(min + stepLength * float(m_particleStep), min, max);
    else
        m_particleTime = min + length;
    return ApplyToView();
}

bool PZAnimationControl::GoToEnd(bool last)
{
    int frame = 0, step = 0;
    float time = 0.0f;
    if (!m_frames.empty())
    {
        frame = last ? GetNumAnimationFrames() - 1 : 0;
        StepParticle(m_direction, m_frames[size_t(frame)], true, step, time);
    }
    m_completedCycles = 0;
    if (frame == m_currentFrame && step == m_particleStep && PZFloatEqual(time, m_particleTime))
        return false;
    m_currentFrame = frame;
    m_particleStep = step;
    m_particleTime = time;
    ApplyToView();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Timing

void PZAnimationControl::SetFrameChangeDelay(uint32_t ms)
{
    m_frameChangeDelay = m_firstFrameDelay = m_lastFrameDelay = ms;
    UpdateTotalDuration();
}

void PZAnimationControl::SetFirstFrameDelay(uint32_t ms)
{
    m_firstFrameDelay = ms;
    UpdateTotalDuration();
}

void PZAnimationControl::SetLastFrameDelay(uint32_t ms)
{
    m_lastFrameDelay = ms;
    UpdateTotalDuration();
}

void PZAnimationControl::SetFrameRate(float framesPerSecond)
{
    SetFrameChangeDelay(std::fabs(framesPerSecond) < 1e-30f ? 1000000u : ToDelay(std::trunc(1000.0 / framesPerSecond)));
}

float PZAnimationControl::GetFrameRate() const
{
    return m_frameChangeDelay == 0 ? 0.0f : 1000.0f / float(m_frameChangeDelay);
}

void PZAnimationControl::ClearFrameDurations()
{
    for (PZAnimationFrame& frame : m_frames)
        frame.SetDuration(-1.0f);
    UpdateTotalDuration();
}

void PZAnimationControl::UpdateTotalDuration()
{
    const size_t count = m_frames.size();
    const bool allTimed =
        std::all_of(m_frames.begin(), m_frames.end(), [](const PZAnimationFrame& f) { return f.GetDuration() >= 0.0f; });
    double milliseconds = 0.0;
    if (allTimed)
        for (const PZAnimationFrame& frame : m_frames)
            milliseconds += frame.GetDuration();
    else if (count == 1)
        milliseconds = m_firstFrameDelay;
    else if (count > 1)
        milliseconds = double(m_firstFrameDelay) + double(m_lastFrameDelay) + double(m_frameChangeDelay) * double(count - 2);
    m_totalDuration = float(milliseconds * 0.001);
}

void PZAnimationControl::SetTotalDuration(float seconds)
{
    if (m_frames.empty())
        return;
    const bool someUntimed =
        std::any_of(m_frames.begin(), m_frames.end(), [](const PZAnimationFrame& f) { return f.GetDuration() < 0.0f; });
    if (someUntimed)
    {
        SetFrameChangeDelay(ToDelay(double(seconds) / double(m_frames.size()) * 1000.0));
        return;
    }
    double sum = 0.0;
    for (const PZAnimationFrame& frame : m_frames)
        sum += frame.GetDuration();
    if (sum > 0.0)
    {
        const double factor = seconds <= 0.0f ? 1.0 : double(seconds) * 1000.0 / sum;
        for (PZAnimationFrame& frame : m_frames)
            frame.SetDuration(float(frame.GetDuration() * factor));
    }
    UpdateTotalDuration();
}

bool PZAnimationControl::CollectStateTimes(std::vector<float>& values) const
{
    for (const PZAnimationFrame& record : m_frames)
    {
        const PZFrame* frame = m_view ? m_view->GetFrame(record.GetFrameSetIndex(), record.GetFrameIndex()) : nullptr;
        const PZDataState* state = frame ? frame->GetDataState() : nullptr;
        const PZDataStateInfo* info = state ? state->GetStateInfo() : nullptr;
        if (!info || !(info->m_fRefValue >= 0.0f) || (!values.empty() && info->m_fRefValue < values.back()))
            return false;
        values.push_back(info->m_fRefValue);
    }
    return true;
}

void PZAnimationControl::SetDurationsFromStateTimes(float seconds, float speed)
{
    std::vector<float> values;
    values.reserve(m_frames.size());
    // A single frame has no difference to average and a speed not above 0 cannot divide: both
    // take the same fixed value as a failed collection.
    if (!CollectStateTimes(values) || values.size() < 2 || !(speed > 0.0f))
        values.assign(m_frames.size(), 25.0f);
    else
    {
        double sumOfDifferences = 0.0;
        for (size_t i = 0; i + 1 < values.size(); ++i)
        {
            values[i] = values[i + 1] - values[i];
            sumOfDifferences += values[i];
        }
        values.back() = float(sumOfDifferences / double(values.size() - 1));
        for (float& value : values)
            value /= speed;
    }
    double sum = 0.0;
    for (float value : values)
        sum += value;
    const double factor = seconds > 0.0f ? double(seconds) / (sum > 0.0 ? sum : 1.0) : 1.0;
    for (size_t i = 0; i < m_frames.size(); ++i)
        m_frames[i].SetDuration(float(values[i] * factor * 1000.0));
    UpdateTotalDuration();
}

// ---------------------------------------------------------------------------------------------
// Flipbook

void PZAnimationControl::RestartFlipbookPlayback()
{
    PZDrawContext* context = m_view ? m_view->GetDrawContext() : nullptr;
    PZFlipbookAnimation* flipbook = context ? context->GetFlipbookAnimation() : nullptr;
    if (flipbook && flipbook->IsEnabled())
        flipbook->InvalidateAll();
}

bool PZAnimationControl::UpdateFlipbookAnimation(bool invalidateAll, bool checkStamps)
{
    PZDrawContext* context = m_view ? m_view->GetDrawContext() : nullptr;
    PZFlipbookAnimation* flipbook = context ? context->GetFlipbookAnimation() : nullptr;
    if (!flipbook || !flipbook->IsEnabled())
        return true;
    const int steps = GetNumAnimationSteps();
    if (steps > PZGetMaxAnimationFrames())
        return SetError(PZ_LOCATION, 1002, "Error setting the number of flipbook animation frames");
    int width = 0, height = 0, pictureWidth = 0, pictureHeight = 0;
    m_view->GetViewportSize(&width, &height);
    flipbook->GetSize(pictureWidth, pictureHeight);
    const bool sameSize = width == pictureWidth && height == pictureHeight;
    if (sameSize && flipbook->GetNumFrames() == steps)
    {
        if (invalidateAll)
            flipbook->InvalidateAll();
        else if (checkStamps)
            for (int i = 0; i < GetNumAnimationFrames() && i < steps; ++i)
            {
                const PZFrameSet* frameSet = m_view->GetFrameSet(m_frames[size_t(i)].GetFrameSetIndex());
                const unsigned int stamp =
                    std::max(frameSet ? frameSet->GetModificationStamp() : 0u, m_view->GetChangeStamp());
                if (!flipbook->IsFrameValid(i, stamp))
                    flipbook->SetFrameNeedsUpdate(i, true);
            }
        return true;
    }
    PZRenderContext* renderContext = context->GetRenderContext();
    if (!sameSize)
    {
        const bool empty = pictureWidth == 0 && pictureHeight == 0;
        const bool sized = empty ? flipbook->Setup(renderContext, steps, width, height)
                                 : flipbook->UpdateSize(renderContext, width, height);
        if (!sized)
            return SetError(PZ_LOCATION, 1002, "Error allocating flipbook animation frames");
        flipbook->InvalidateAll();
        return true;
    }
    flipbook->InvalidateAll();
    if (!flipbook->SetNumFrames(renderContext, steps))
        return SetError(PZ_LOCATION, 1002, "Error setting the number of flipbook animation frames");
    flipbook->Enable(renderContext, true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Property groups

bool PZAnimationControl::GetPropertyGroup(PZPropertyGroupAPI& group) const
{
    if (!group.SetClassType(PZ_CT_ANIMATION_CONTROL) || (group.GetNumContexts() < 1 && !group.SetNumContexts(1)))
        return false;
    group.SetContext(0, m_view ? m_view->GetViewID() : -1);
    return group.SetInt(PZ_PI_AC_NUM_ANIMATION_FRAMES, GetNumAnimationFrames()) &&
           group.SetBool(PZ_PB_AC_ANIMATION_RUNNING, m_running) && group.SetInt(PZ_PI_AC_ANIMATION_DIR, m_direction) &&
           group.SetBool(PZ_PB_AC_CYCLE, m_cycle) && group.SetBool(PZ_PB_AC_PARTICLE_ANIMATION, m_particleAnimation) &&
           group.SetInt(PZ_PI_AC_FIRST_FRAME_DELAY, int(m_firstFrameDelay)) &&
           group.SetInt(PZ_PI_AC_LAST_FRAME_DELAY, int(m_lastFrameDelay)) &&
           group.SetInt(PZ_PI_AC_FRAME_CHANGE_DELAY, int(m_frameChangeDelay));
}

bool PZAnimationControl::GetAllPropertyGroups(PZPropertyGroupAPI& collection) const
{
    PZPropertyGroupAPI* group = collection.AddCreateGroup(-1, PZ_CT_ANIMATION_CONTROL);
    if (!group || !GetPropertyGroup(*group))
        return false;
    const int viewID = m_view ? m_view->GetViewID() : -1;
    for (int i = 0; i < GetNumAnimationFrames(); ++i)
    {
        const PZAnimationFrame& frame = m_frames[size_t(i)];
        const PZFrameSet* frameSet = m_view ? m_view->GetFrameSet(frame.GetFrameSetIndex()) : nullptr;
        group = collection.AddCreateGroup(-1, PZ_CT_ANIMATION_FRAME);
        if (!group || !frame.GetPropertyGroup(*group, viewID, i, frameSet ? frameSet->GetID() : -1))
            return false;
    }
    return true;
}

bool PZAnimationControl::ApplyPropertyGroup(const PZPropertyGroup& group)
{
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* value = group.GetProperty(i);
        if (value->HasID(PZ_PI_AC_NUM_ANIMATION_FRAMES))
        {
            // The count comes from a file: refuse it before anything is allocated for it.
            const int count = value->GetInt();
            if (!value->IsReadableAs(PZ_PT_INT) || count < 0 || count > PZGetMaxAnimationFrames() ||
                !SetNumAnimationFrames(count))
                return false;
        }
        else if (value->HasID(PZ_PB_AC_ANIMATION_RUNNING))
            SetAnimationRunning(value->GetBool() != 0);
        else if (value->HasID(PZ_PI_AC_ANIMATION_DIR))
        {
            // Values from files: a direction other than forward (0) or backward (1), or a
            // negative delay (it would wrap to about 49 days), keeps the current setting.
            if (value->GetInt() == FORWARD || value->GetInt() == BACKWARD)
                SetDirection(value->GetInt());
            else
                WarnRefused("direction", value->GetInt());
        }
        else if (value->HasID(PZ_PB_AC_CYCLE))
            SetCycle(value->GetBool() != 0);
        else if (value->HasID(PZ_PB_AC_PARTICLE_ANIMATION))
            SetParticleAnimation(value->GetBool() != 0);
        else if (value->HasID(PZ_PI_AC_FIRST_FRAME_DELAY) || value->HasID(PZ_PI_AC_LAST_FRAME_DELAY) ||
                 value->HasID(PZ_PI_AC_FRAME_CHANGE_DELAY))
        {
            const int delay = value->GetInt();
            if (delay < 0)
                WarnRefused("delay", delay);
            else if (value->HasID(PZ_PI_AC_FIRST_FRAME_DELAY))
                SetFirstFrameDelay(uint32_t(delay));
            else if (value->HasID(PZ_PI_AC_LAST_FRAME_DELAY))
                SetLastFrameDelay(uint32_t(delay));
            else
            {
                m_frameChangeDelay = uint32_t(delay);
                UpdateTotalDuration();
            }
        }
    }
    return true;
}

void PZAnimationControl::WarnRefused(const char* what, int value) const
{
    PZInfoHandler* handler = nullptr;
    for (int i = 0; m_view && !handler && i < m_view->GetNumFrameSets(); ++i)
        if (const PZFrameSet* frameSet = m_view->GetFrameSet(i))
            handler = frameSet->GetInfoHandler();
    PZInfoHandler::Send(handler, PZInfoHandler::kWarning,
                        PZString::FromFormat("Animation settings: the %s %d is refused; the current one is kept.", what, value));
}

bool PZAnimationControl::ApplyAllPropertyGroups(const PZPropertyGroupAPI& collection)
{
    for (int i = 0; i < collection.GetNumGroups(); ++i)
    {
        const PZPropertyGroup* group = collection.PZPropertyGroup::GetGroup(i);
        if (group && group->GetClassType() == PZ_CT_ANIMATION_CONTROL && !ApplyPropertyGroup(*group))
            return SetError(PZ_LOCATION, 1001, "Error applying Animation Control settings");
    }
    for (int i = 0; i < collection.GetNumGroups(); ++i)
    {
        const PZPropertyGroup* plain = collection.PZPropertyGroup::GetGroup(i);
        if (!plain || plain->GetClassType() != PZ_CT_ANIMATION_FRAME)
            continue;
        const PZPropertyGroupAPI* group = collection.GetGroup(i);
        const int index = group && group->GetNumContexts() >= 2 ? group->GetContext(1) : -1;
        int frameSetID = -1;
        if (index < 0 || index >= GetNumAnimationFrames() || !m_frames[size_t(index)].ApplyPropertyGroup(*group, frameSetID))
            return SetError(PZ_LOCATION, 1001, "Error applying Animation Frame settings");
        const int frameSetIndex = frameSetID >= 0 && m_view ? m_view->GetFrameSetIndexByID(frameSetID) : -1;
        if (frameSetIndex >= 0)
            m_frames[size_t(index)].SetFrameSetIndex(frameSetIndex);
    }
    return true;
}
