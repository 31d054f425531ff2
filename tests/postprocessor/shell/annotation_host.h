// A viewport stand-in for the annotation tools and the Draw palette: it keeps the items and
// counts what the tools ask of the view.
#pragma once

#include "postprocessor/shell/AnnotationItems.h"

#include <utility>
#include <vector>

struct FakeAnnotationHost : PZAnnotationHost
{
    PZAnnotationList items;
    int width = 200, height = 100;
    int invalidations = 0, redraws = 0;
    bool toolboxForgotten = false;
    // The text dialog's answer: OK with the text, or Cancel.
    bool textAccepted = true;
    PZString text = "label";
    std::vector<std::pair<int, int>> textDialogsAt, cursorMoves;

    PZAnnotationList& GetAnnotationItems() override { return items; }
    void DeleteAllAnnotationItems() override
    {
        items.Clear();
        ++invalidations;
    }
    void ForgetToolbox() override { toolboxForgotten = true; }
    void InvalidateView() override { ++invalidations; }
    void RedrawView() override { ++redraws; }
    void GetClientSize(int& w, int& h) const override { w = width, h = height; }
    bool AskItemText(int x, int y, PZString& answer) override
    {
        textDialogsAt.emplace_back(x, y);
        answer = text;
        return textAccepted;
    }
    void MoveCursorTo(int x, int y) override { cursorMoves.emplace_back(x, y); }
};
