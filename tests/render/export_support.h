// A small scene view for the exporter tests and the reference picture it draws.
#pragma once

#include "API/display/PZOFrameSet.h"
#include "API/image/PZOImage.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOView.h"

#include "tests/image/image_support.h"

#include <GL/gl.h>

#include <algorithm>
#include <string>

// The scene: the background's centre colour, a bottom-left quarter in the frame's colour and a
// white top-right quarter (with shapes on, else the background alone). Colours are pure (each
// channel 0 or 255), so even the GIF palette holds them exactly.
class SceneView : public PZView
{
public:
    SceneView() : PZView(7)
    {
        GetViewSettings().GetBackground().SetType(PZBackground::SINGLE_COLOR, false);
        GetViewSettings().GetBackground().SetAllColors(PZColorByte(0, 0, 0));
    }

    // Frame i of the animation shows colour i of this list in the bottom-left quarter.
    static PZColorByte FrameColor(int frame)
    {
        static const PZColorByte colors[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}};
        return colors[std::clamp(frame, 0, 4)];
    }

    bool DrawScene(PZDrawContext*, bool, int*) override
    {
        ++scenes;
        if (failScene)
            return false;
        const PZColorByte bg = GetViewSettings().GetBackground().GetCenterColor();
        glClearColor(bg.red / 255.0f, bg.green / 255.0f, bg.blue / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!shapes)
            return true;
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        Quad(-1, 0, FrameColor(GetCurrentPosition().frameIndex));
        Quad(0, 1, PZColorByte(255, 255, 255));
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        return true;
    }

    // The picture the scene gives at w x h for frame (bottom row first, as PZRGBImage keeps it).
    void Reference(PZRGBImage& image, int w, int h, int frame) const
    {
        image.Alloc(w, h, true);
        const PZColorByte bg = GetViewSettings().GetBackground().GetCenterColor();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                PZColorByte c = bg;
                if (shapes && x < w / 2 && y < h / 2)
                    c = FrameColor(frame);
                else if (shapes && x >= w / 2 && y >= h / 2)
                    c = PZColorByte(255, 255, 255);
                image.SetPixel(x, y, c);
            }
    }

    // A frame set of n empty frames, so that positions (0, i) are the view's own.
    void AddFrames(int n)
    {
        auto* set = new PZFrameSet;
        set->SetID(1);
        set->SetNumFrames(n);
        AddFrameSet(set);
    }

    bool shapes = true;
    bool failScene = false;
    int scenes = 0;

private:
    static void Quad(float from, float to, const PZColorByte& c)
    {
        glColor3ub(c.red, c.green, c.blue);
        glBegin(GL_QUADS);
        glVertex2f(from, from);
        glVertex2f(to, from);
        glVertex2f(to, to);
        glVertex2f(from, to);
        glEnd();
    }
};

// Pixels that differ from the reference by more than tolerance in any channel; the picture is a
// P6 file's top-down rows.
inline int CountDifferences(const PZRGBImage& reference, const std::string& ppm, int tolerance)
{
    int w = 0, h = 0;
    std::string pixels;
    if (!ReadPPM(ppm, w, h, pixels) || w != reference.GetSize().first || h != reference.GetSize().second)
        return -1;
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const PZColorByte c = reference.GetPixel(x, h - 1 - y);
            const auto* p = reinterpret_cast<const unsigned char*>(pixels.data()) + (size_t(y) * w + x) * 3;
            wrong += std::abs(p[0] - c.red) > tolerance || std::abs(p[1] - c.green) > tolerance ||
                     std::abs(p[2] - c.blue) > tolerance;
        }
    return wrong;
}

inline int CountDifferences(const PZRGBImage& reference, const PZRGBImage& image, int tolerance)
{
    if (image.GetSize() != reference.GetSize())
        return -1;
    int wrong = 0;
    for (int y = 0; y < image.GetSize().second; ++y)
        for (int x = 0; x < image.GetSize().first; ++x)
        {
            const PZColorByte a = reference.GetPixel(x, y), b = image.GetPixel(x, y);
            wrong += std::abs(a.red - b.red) > tolerance || std::abs(a.green - b.green) > tolerance ||
                     std::abs(a.blue - b.blue) > tolerance;
        }
    return wrong;
}

// Whether the display-less EGL device can give an off-screen context at all.
inline bool HasOffscreenGL()
{
    PZRenderContextWin probe;
    return probe.CreatePBuffer(nullptr, nullptr, 4, 4);
}
