// Installs a recording drawing seam for its lifetime (the previous seam comes back after), with
// look-ups over the calls it recorded.
#pragma once

#include "API/render/PZODrawSeam.h"

#include <vector>

class ScopedRecorder
{
public:
    using Call = PZRecordingDrawSeam::Call;
    using CallType = PZRecordingDrawSeam::CallType;

    ScopedRecorder() : m_previous(PZSetDrawSeam(&recorder)) {}
    ~ScopedRecorder() { PZSetDrawSeam(m_previous); }
    ScopedRecorder(const ScopedRecorder&) = delete;
    ScopedRecorder& operator=(const ScopedRecorder&) = delete;

    const std::vector<Call>& Calls() const { return recorder.GetCalls(); }
    // Copies of the calls of one type, in order.
    std::vector<Call> Of(CallType type) const
    {
        std::vector<Call> out;
        for (const Call& call : recorder.GetCalls())
            if (call.type == type)
                out.push_back(call);
        return out;
    }
    int Count(CallType type) const { return recorder.Count(type); }
    const Call* First(CallType type) const
    {
        for (const Call& call : recorder.GetCalls())
            if (call.type == type)
                return &call;
        return nullptr;
    }
    const Call* Last(CallType type) const
    {
        const std::vector<Call>& calls = recorder.GetCalls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->type == type)
                return &*it;
        return nullptr;
    }

    PZRecordingDrawSeam recorder;

private:
    PZDrawSeam* m_previous;
};
