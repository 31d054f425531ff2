// An image and the GL: reading the frame buffer into an image, uploading one as a mipmapped
// texture. Kept apart from the image itself so the data model's images need no GL.
#pragma once

class PZRGBImage;

// Both need a current OpenGL context on the calling thread.
// Reads the width x height rectangle at (x, y) of the front or back buffer into the image, in the
// image's pixel size (a 4-byte image gets whole RGBA pixels); false for an empty rectangle or
// when the image cannot hold it.
bool PZCaptureFramebuffer(PZRGBImage& image, int x, int y, int width, int height, bool frontBuffer);
// Builds the mipmaps of the bound 2D texture from the image; false without pixels.
bool PZBuildMipmaps(const PZRGBImage& image);
