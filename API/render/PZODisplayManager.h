// The display manager of the library instance: it owns the frame-set manager and answers the
// questions the display model asks of the rendering side (the number format of labels, whether
// a long drawing loop should stop). Views, their manager and the plot manager join it with the
// view subsystem; until then the pending-input check answers no and the view notifications and
// the animation timer do nothing. Cost: one frame-set manager.
#pragma once

#include "core/PZOObject.h"
#include "core/PZOString.h"

class PZTrovikAPIInstance;
class PZFrameSetManager;

using PZAbortCheck = bool (*)(void* userObject);

class PZDisplayManager : public PZObject
{
public:
    explicit PZDisplayManager(PZTrovikAPIInstance* instance);
    ~PZDisplayManager() override;
    PZDisplayManager(const PZDisplayManager&) = delete;
    PZDisplayManager& operator=(const PZDisplayManager&) = delete;

    // False when the frame-set manager could not be created.
    bool Init();

    PZTrovikAPIInstance* GetInstance() const { return m_instance; }
    PZFrameSetManager* GetFrameSetManager() const { return m_frameSets; }

    // The printf format of numbers in labels.
    const PZString& GetNumberFormat() const { return m_numberFormat; }
    void SetNumberFormat(const PZString& format) { m_numberFormat = format; }

    // Long loops call CheckAbort: the callback when one is set, else the pending-input check.
    void SetAbortCallback(PZAbortCheck callback, void* userObject);
    bool CheckAbort() const;
    bool HasPendingInput() const { return false; }

    void OnViewChanged() {}
    void StartAnimationTimer() {}
    void StopAnimationTimer() {}

private:
    PZTrovikAPIInstance* m_instance;
    PZFrameSetManager* m_frameSets = nullptr;
    PZString m_numberFormat = PZString("%g");
    PZAbortCheck m_abortCheck = nullptr;
    void* m_abortObject = nullptr;
};
