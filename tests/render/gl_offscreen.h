// A small off-screen OpenGL context for tests: an EGL pbuffer with a compatibility-profile
// context, on Mesa's surfaceless platform when it is there, else on the default display.
#pragma once

#include <string>
#include <vector>

class GLOffscreen
{
public:
    GLOffscreen() = default;
    ~GLOffscreen();
    GLOffscreen(const GLOffscreen&) = delete;
    GLOffscreen& operator=(const GLOffscreen&) = delete;

    // Creates the context and makes it current; false with the reason when the machine has none.
    bool Create(int width, int height, std::string& reason);
    // The colour buffer as RGBA bytes, bottom row first.
    std::vector<unsigned char> ReadPixels() const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    void* m_display = nullptr;
    void* m_surface = nullptr;
    void* m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
};
