// The animation exporter: an image exporter that steps the attached view's animation, renders
// each step off screen and saves it, as a numbered sequence of image files or as one animated
// GIF. A step can be held longer by writing it several times (copies per frame, extra copies of
// the first and last step); a cycling animation is written forward and back once.
// An animated GIF is made from single-picture GIF frame files written into a private temporary
// folder beside the output (PZPrivateFrameFolder), so files of the same names that a user keeps
// there, or a second export into the same folder, are never touched.
//
// Cost: one render and one file write per image; an animated GIF also needs its frame files on
// disk until they are merged (about width x height bytes each) and one pass over them.
#pragma once

#include "API/view/PZOImageExport.h"

class PZBackground;
struct PZRGBBytes;
class PZProgress;

// A folder of the process's own, made beside an output file (mode 0700, a unique name starting
// with ".trv_"), for the frame files of one export; removing it deletes the frame files matching
// the given wildcard inside it and then the folder.
class PZPrivateFrameFolder
{
public:
    PZPrivateFrameFolder() = default;
    ~PZPrivateFrameFolder() { Remove(); }
    PZPrivateFrameFolder(const PZPrivateFrameFolder&) = delete;
    PZPrivateFrameFolder& operator=(const PZPrivateFrameFolder&) = delete;

    // False (errno kept) when the folder cannot be made.
    bool Create(const PZString& outputName, const PZString& fileWildcard);
    const PZString& GetPath() const { return m_path; }
    // A printf pattern for the file name pattern inside the folder (a '%' of the folder's path
    // written "%%"), as "trv_%05d.gif".
    PZString GetPattern(const char* namePattern) const;
    void Remove();

private:
    PZString m_path;
    PZString m_wildcard;
};

class PZAnimatedGIFSettings
{
public:
    PZAnimatedGIFSettings() { Reset(); }
    void Reset();

    void SetLoopForever(bool on) { m_loopForever = on; }
    bool GetLoopForever() const { return m_loopForever; }
    void SetLoopCount(int count) { m_loopCount = count; }
    int GetLoopCount() const { return m_loopCount; }
    // Values that are not above 0 are refused.
    bool SetFramesPerSecond(float framesPerSecond);
    float GetFramesPerSecond() const { return m_framesPerSecond; }
    // 0 none, 1 the view's background, 2 colour index 255, 3 colour index 0; others refused.
    bool SetTransparencyMode(int mode);
    int GetTransparencyMode() const { return m_transparencyMode; }
    bool IsTransparent() const { return m_transparencyMode != 0; }

private:
    bool m_loopForever;
    int m_loopCount;
    float m_framesPerSecond;
    int m_transparencyMode;
};

class PZAnimationExporter : public PZImageExporter
{
public:
    PZAnimationExporter();

    void Reset();
    // 0 is refused.
    bool SetCopiesPerFrame(int copies);
    int GetCopiesPerFrame() const { return m_copiesPerFrame; }
    void SetFirstFrameExtraCopies(int copies) { m_firstFrameExtraCopies = copies; }
    int GetFirstFrameExtraCopies() const { return m_firstFrameExtraCopies; }
    void SetLastFrameExtraCopies(int copies) { m_lastFrameExtraCopies = copies; }
    int GetLastFrameExtraCopies() const { return m_lastFrameExtraCopies; }
    PZAnimatedGIFSettings& GetAnimatedGIFSettings() { return m_gifSettings; }
    const PZAnimatedGIFSettings& GetAnimatedGIFSettings() const { return m_gifSettings; }

    // Animation steps of the attached view (forward and back for a cycling animation), with the
    // copies when asked; 0 without a view.
    int GetNumImages(bool withCopies) const;
    int GetTotalImageCount() const { return GetNumImages(true); }

    // pattern: a printf format with one integer conversion, numbered from firstNumber on. Copies
    // beyond the first of a step are written only with writeCopies (else a file of that name is
    // deleted). progress may be null.
    virtual bool SaveSequence(int type, const PZString& pattern, int firstNumber, bool writeCopies,
                              PZProgress* progress);
    bool SaveAnimGIF(const PZString& outputName, PZProgress* progress);

    // The GIF frame delay in hundredths of a second for a frame rate: truncate(100 / fps), kept
    // within the 16 bits a GIF stores.
    static int GetGIFDelay(float framesPerSecond);

private:
    bool Aborted(PZProgress* progress);
    bool StepAnimation(bool first, bool& cycling);
    bool WriteStepImages(int type, const PZString& pattern, int firstNumber, bool writeCopies, int step, int steps,
                         int total, int& image, PZProgress* progress);
    int PrepareTransparency(PZBackground& saved, PZRGBBytes& savedText);
    bool MergeGIF(const PZString& pattern, const PZString& outputName, int transparentIndex, PZProgress* progress);

    PZAnimatedGIFSettings m_gifSettings;
    int m_copiesPerFrame = 1;
    int m_firstFrameExtraCopies = 0;
    int m_lastFrameExtraCopies = 0;
    int m_lastSequenceImages = 0;   // images the last sequence wrote
};
