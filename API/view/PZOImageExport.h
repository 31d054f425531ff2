// The image exporter: renders a view off screen at any pixel size and turns the picture into an
// image, an image file or a clipboard picture.
//
// While a view is attached, the exporter has swapped the view's render context for an off-screen
// one and set the viewport to the image size, so every draw of the view lands in the off-screen
// surface; detaching gives the view its own context, viewport and flipbook state back. Two kinds
// of surface: a DIB section (a 24-bit memory bitmap the context copies its picture into at every
// buffer swap; captions are drawn into it with FreeType) or an EGL pbuffer of exactly the image
// size (no captions). Without a display the EGL device is the display-less one.
// The programs install a clipboard sink that takes packed DIB bytes (the viewer's and the
// postprocessor's clipboard); the library itself knows no clipboard.
//
// Cost: one off-screen surface per exporter, made at the image size and reused for every render
// until the size, the mode or the view changes: width x height x 3 bytes for the DIB section plus
// the driver's pbuffer of the same size (both modes draw into a pbuffer). A render reads the
// whole picture back once; a caption renders one line of glyphs.
#pragma once

#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"
#include "API/image/PZOImageDIB.h"
#include "API/image/PZOMemoryDC.h"

#include <cstddef>

class PZRenderContext;
class PZRenderContextWin;
class PZRGBImage;
class PZView;

// Takes a packed DIB (info header, colour table, bottom-up pixels) for the clipboard; true when
// the clipboard took it. The program has opened and emptied its clipboard before.
using PZClipboardSink = bool (*)(const PZubyte* packedDIB, size_t size, void* user);
// Installs the program's sink (null removes it); without one, copying to the clipboard fails.
void PZSetClipboardSink(PZClipboardSink sink, void* user);
bool PZHasClipboardSink();

// The surface of DIB-section rendering: the section and the memory-DC record of its pixels that
// the off-screen render context copies into; or, with usePBuffer, nothing of its own.
struct PZOffscreenTarget
{
    PZDIBSection dibSection;
    PZMemoryDC memoryDC;
    bool hasMemoryDC = false;
    bool usePBuffer = false;

    void Reset();
    bool IsValid() const;      // p-buffer mode, or a section with pixels and its memory DC
    bool IsReleased() const;   // p-buffer mode, or neither pixels nor memory DC
    PZIntPair GetSize() const;
};

class PZImageExporter : public PZObject, public PZErrorBase
{
public:
    PZImageExporter();
    ~PZImageExporter() override;
    PZImageExporter(const PZImageExporter&) = delete;
    PZImageExporter& operator=(const PZImageExporter&) = delete;

    // A view already attached is detached first; false for null or when the off-screen context
    // cannot be made (the view keeps its own context and viewport).
    bool AttachView(PZView* view);
    bool DetachView();
    PZView* GetView() { return m_view; }
    const PZView* GetView() const { return m_view; }

    bool SetUseViewSize(bool on);
    bool GetUseViewSize() const { return m_useViewSize; }
    // Takes effect at the next attach; p-buffer mode falls back to DIB sections for good when
    // the attached view's context lacks p-buffers.
    void SetUsePBuffer(bool on) { m_target.usePBuffer = on; }
    bool UsePBuffer() const { return m_target.usePBuffer; }
    // Sides must be positive (1005); a new size turns use-view-size off and re-attaches.
    bool SetImageSize(int width, int height);
    PZIntPair GetImageSize() const { return PZIntPair(m_width, m_height); }

    // Alignment 0 centred, 1 left, 2 right.
    void SetTopText(const PZString& text, int alignment);
    void SetBottomText(const PZString& text, int alignment);
    PZString GetTopText(int* alignment = nullptr) const;
    PZString GetBottomText(int* alignment = nullptr) const;
    void SetTextScale(int scale) { m_textScale = scale; }
    int GetTextScale() const { return m_textScale; }

    // Draws the view (with swap), then the captions; with an image, captures the picture. False
    // when the view is not drawn: none attached, its draw failed, or its current frame set is
    // blocked while its display model is made (the surface would hold a stale picture).
    bool Render(PZRGBImage* image);
    bool CaptureImage(PZRGBImage* image);
    // Type codes of PZImageFileType. In DIB-section mode a BMP is the section itself.
    bool ExportToFile(int type, const PZString& name, bool renderFirst, PZRGBImage* image);
    // Hands the picture as a packed DIB to the program's clipboard sink.
    bool CopyToClipboard(bool renderFirst);

    PZDIBSection* GetDIBSection() { return m_target.usePBuffer ? nullptr : &m_target.dibSection; }
    const PZDIBSection* GetDIBSection() const { return m_target.usePBuffer ? nullptr : &m_target.dibSection; }
    int GetLastFileType() const { return m_lastFileType; }
    const PZString& GetLastFileName() const { return m_lastFileName; }
    // The off-screen context in use (null when none).
    PZRenderContextWin* GetOffscreenRC() const { return m_offscreenRC; }

    // At the current image size; an existing off-screen context is released first.
    bool CreateOffscreenRC();
    bool ReleaseOffscreenRC();
    // One caption line into the DIB section (nothing in p-buffer mode).
    bool DrawOverlayText(bool top, const PZString& text, int alignment);

private:
    // The pixel height of a caption's band; 0 for a blank caption or where none is drawn.
    int CaptionBandHeight(const PZString& text) const;
    bool CreatePBufferRC();
    bool CreateDIBSectionRC();
    bool CaptureInto(PZRGBImage& image);
    bool HandToClipboard(PZDIBSection& section);

    PZView* m_view = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_useViewSize = true;
    PZRenderContextWin* m_offscreenRC = nullptr;
    PZRenderContext* m_savedRC = nullptr;
    int m_savedViewport[4] = {0, 0, 0, 0};
    bool m_flipbookWasOn = false;
    int m_textScale = 1;
    PZString m_topText;
    PZString m_bottomText;
    int m_topAlignment = 0;
    int m_bottomAlignment = 0;
    PZOffscreenTarget m_target;
    int m_lastFileType = 0;
    PZString m_lastFileName;
};
