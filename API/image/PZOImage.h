// RGB images: the library's in-memory picture, a width x height buffer of 8-bit pixels with 3
// (R, G, B) or 4 (R, G, B, A) bytes each, rows bottom row first as OpenGL reads and writes them,
// with a name, an ID and a change counter that texture uploads compare. Besides holding pixels
// it resamples, flips, turns, cuts rectangles out of other images or DIB sections, pastes,
// joins two pictures and loads and saves files by file-type code (see PZOImageImpExp.h for the
// formats). Capturing the frame buffer into an image and uploading one as a texture belong to the
// GL layer (render/PZOImageGL.h).
//
// Cost: one buffer of width x height x bytes-per-pixel bytes; every geometric operation makes one
// new buffer of the same size and frees the old one, so a picture briefly needs twice its size;
// Scale works in float buffers (4 bytes per channel, source and target). No allocation above the
// library's image limit (PZSetImageAllocationLimit, 1 GiB by default) is ever tried.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"

#include <cstdint>

class PZDIBSection;

// File-type codes shared by the image writers and readers, the GIF writer and the exporters.
enum PZImageFileType
{
    PZ_IMAGE_FILE_UNKNOWN = 0,
    PZ_IMAGE_FILE_PPM = 1,    // binary PPM with a comment line (save only)
    PZ_IMAGE_FILE_SGI = 2,    // SGI RGB, run-length encoded on saving
    PZ_IMAGE_FILE_TIFF = 3,   // uncompressed TIFF (save only)
    PZ_IMAGE_FILE_BMP = 4,    // 24-bit BMP; loaded through PZDIBSection
    PZ_IMAGE_FILE_GIF = 5,    // GIF87a with 256 fixed colours (save only)
    PZ_IMAGE_FILE_EPS = 6,    // Encapsulated PostScript (save only)
};

// The largest pixel buffer (in bytes) an image allocates; larger requests fail with 1002 before
// anything is allocated. A library setting, 1 GiB by default.
int64_t PZGetImageAllocationLimit();
void PZSetImageAllocationLimit(int64_t bytes);

// A pixel buffer (null for 0 bytes or on failure), freed with PZFree. Buffers of 32 MiB and more
// (which the C heap always maps afresh) are aligned to and marked for large memory pages: a fresh
// picture then costs a few page faults rather than one per 4 KiB.
void* PZAllocatePixels(size_t bytes);

class PZRGBImage : public PZRefCountClass, public PZErrorBase
{
public:
    PZRGBImage();
    PZRGBImage(const PZRGBImage& other);              // keeps bytes per pixel; change count 0
    PZRGBImage& operator=(const PZRGBImage& other);   // pixels only when the pixel sizes agree
    ~PZRGBImage() override;

    int GetID() const { return m_id; }
    static int GetID(const PZRGBImage* image) { return image ? image->m_id : -1; }
    void SetID(int id) { m_id = id; }
    // The image's index in the image manager's list, -1 when no manager holds it.
    int GetManagerIndex() const { return m_managerIndex; }
    void SetManagerIndex(int index) { m_managerIndex = index; }
    PZString GetName() const { return m_name; }
    void SetName(const PZString& name) { m_name = name; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    PZIntPair GetSize() const { return PZIntPair(m_width, m_height); }
    int GetBytesPerPixel() const { return m_bytesPerPixel; }
    int64_t GetDataSize() const { return int64_t(m_width) * m_height * m_bytesPerPixel; }
    PZubyte* GetData() { return m_pixels; }
    const PZubyte* GetData() const { return m_pixels; }
    int GetChangeCount() const { return m_changeCount; }
    void SetChangeCount(int count) { m_changeCount = count; }
    void Touch() { ++m_changeCount; }

    // A size with a zero side keeps no buffer; a negative side, an overflowing size or one above
    // the allocation limit is error 1002 and leaves the image empty.
    bool Alloc(int width, int height, bool clear);
    bool Free();
    bool CopyFromRGB(const PZubyte* bytes, int width, int height);
    bool CopyFromRGBA(const PZubyte* bytes, int width, int height);
    bool Fill(const PZColorByte& color);
    // The caller keeps x and y inside the image.
    bool SetPixel(int x, int y, const PZColorByte& color);
    PZColorByte GetPixel(int x, int y) const;
    bool SetAlpha(int x, int y, PZubyte alpha);
    PZubyte GetAlpha(int x, int y) const;     // 255 for images without alpha
    bool SetBytesPerPixel(int bytesPerPixel);  // 3 or 4; converts the pixels

    // This image becomes a rectangle of the source (null origin: (0, 0); null size: the rest).
    bool Set(const PZRGBImage* source, const PZIntPair* origin = nullptr, const PZIntPair* size = nullptr);
    bool Set(const PZDIBSection* source, const PZIntPair* origin = nullptr, const PZIntPair* size = nullptr);
    // Pastes the whole source with its lower left corner at (x, y); it must fit inside (1005).
    bool Insert(const PZRGBImage* source, int x, int y);
    // Side by side (aligned at the top) or one above the other, with a gap of the fill colour.
    bool Append(const PZRGBImage& other, bool horizontal, int gap, const PZColorByte& fill);
    bool Scale(int width, int height);
    bool FlipVertical();
    bool FlipHorizontal();
    bool Rotate90Deg();    // clockwise
    bool Rotate180Deg();
    bool Rotate270Deg();   // counter-clockwise

    // Same width, height, bytes per pixel and pixel bytes; two images without pixels are equal.
    bool IsEqual(const PZRGBImage& other) const;
    // The name readers use when sharing an image that is already loaded.
    bool IsSameImage(const PZRGBImage& other) const { return IsEqual(other); }

    // File-type code by content: PZ_IMAGE_FILE_BMP, PZ_IMAGE_FILE_SGI or 0.
    virtual int GetFileType(const PZString& name);
    // type 0 detects the format; typeFound (may be null) gets the type read.
    virtual bool Load(const PZString& name, int type = 0, int* typeFound = nullptr);
    virtual bool Save(int type, const PZString& name);

protected:
    PZubyte* PixelAt(int x, int y) const
    {
        return m_pixels + (int64_t(y) * m_width + x) * m_bytesPerPixel;
    }
    // Installs a buffer made elsewhere as this image's pixels (the old one is freed).
    void Adopt(PZubyte* pixels, int width, int height);
    bool CheckedSize(int width, int height, int bytesPerPixel, size_t& bytes);
    // A buffer for width x height pixels of that size, checked against the limit; null (with
    // error 1002) when refused or out of memory, and for an empty size.
    PZubyte* NewPixels(int width, int height, int bytesPerPixel);

    int m_bytesPerPixel = 3;

private:
    // A 24-bit section whose rows need no padding becomes this image's pixels (the section is
    // emptied); false, with nothing changed, for any other section.
    bool TakePackedBGR(PZDIBSection& dib);
    bool CopyRows(const PZubyte* bytes, int width, int height, int bytesPerPixel);
    // The geometric operations: dst (x, y) of a w' x h' picture takes src pixel map(x, y).
    template <typename Map> bool Remap(int newWidth, int newHeight, Map map);

    int m_id = -1;
    PZString m_name;
    int m_kind = 99;
    int m_width = 0;
    int m_height = 0;
    PZubyte* m_pixels = nullptr;
    int m_changeCount = 0;
    int m_managerIndex = -1;
};

class PZRGBAImage : public PZRGBImage
{
public:
    PZRGBAImage();
};
