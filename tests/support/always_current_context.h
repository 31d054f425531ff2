// A render context that is always current and draws nowhere: a draw context given it keeps the
// projection it is given, and its calls land on whatever draw seam is installed.
#pragma once

#include "API/render/PZORenderContextWin.h"

class AlwaysCurrentContext : public PZRenderContext
{
public:
    bool IsValid() const override { return true; }
    void Destroy() override {}
    bool MakeCurrent() override { return true; }
    void ReleaseCurrent() override {}
    bool IsCurrent() const override { return true; }
    void SwapBuffers(bool) override {}
    const PZWindowHandle* GetWindow() const override { return nullptr; }
    PZGLDevice* GetDeviceContext() const override { return nullptr; }
    bool IsUsable() const override { return true; }
};
