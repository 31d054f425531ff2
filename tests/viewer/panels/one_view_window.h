// A stand-in main window for panel tests whose active view is the one view the test shows, so
// that the panels act on it and redraw it as they would in the viewer's window.
#pragma once

#include "viewer/app/LVMainWindowServices.h"

#include "API/core/PZOProgress.h"

#include <QWidget>

#include <vector>

class OneViewWindow : public LVMainWindowServices
{
public:
    QWidget* windowWidget() override { return &widget; }
    std::vector<PZView*> viewportViews() override { return {active}; }
    PZQAPIViewWidget* activeViewWidget() override { return nullptr; }
    PZView* activeView() override { return active; }
    bool syncNavigation() const override { return false; }
    void applyBranding() override {}
    PZProgress* statusProgress() override { return &progress; }
    void startStatusProgress() override {}
    void stopStatusProgress() override {}

    QWidget widget;
    PZView* active = nullptr;

private:
    class NoProgress : public PZProgress
    {
    public:
        void SetProgress(int) override {}
    };
    NoProgress progress;
};
