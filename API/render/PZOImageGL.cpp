#include "API/render/PZOImageGL.h"

#include "API/image/PZOImage.h"

#include <GL/gl.h>
#include <GL/glu.h>

bool PZCaptureFramebuffer(PZRGBImage& image, int x, int y, int width, int height, bool frontBuffer)
{
    if (width <= 0 || height <= 0)
        return false;
    if (!image.Alloc(width, height, false))
        return false;
    GLint alignment = 4, readBuffer = GL_BACK;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(frontBuffer ? GL_FRONT : GL_BACK);
    glReadPixels(x, y, width, height, image.GetBytesPerPixel() == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                 image.GetData());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glReadBuffer(static_cast<GLenum>(readBuffer));
    return true;
}

bool PZBuildMipmaps(const PZRGBImage& image)
{
    const int bytes = image.GetBytesPerPixel();
    if (!image.GetData() || (bytes != 3 && bytes != 4))
        return false;
    const PZIntPair size = image.GetSize();
    return gluBuild2DMipmaps(GL_TEXTURE_2D, bytes, size.first, size.second, bytes == 3 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE,
                             image.GetData()) == 0;
}
