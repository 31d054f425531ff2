#include "API/view/PZOAnimationExport.h"

#include "API/core/PZOProgress.h"
#include "API/view/PZOAnimation.h"
#include "API/files/PZOPath.h"
#include "API/render/PZOAnimatedGif.h"
#include "API/image/PZOImage.h"
#include "API/view/PZOView.h"
#include "API/render/PZOViewBackground.h"
#include "platform/fileio/WriteFailure.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr int kGIFDelayMax = 65535;   // the delay field of a GIF is 16 bits wide

// Transparency mode 1: the background becomes one key colour that the GIF writer's gamma and
// ordered dither put on a single palette index at every pixel position. (200, 255, 255) has a
// gamma-corrected red exactly on a palette level, so it is index 254 everywhere; a colour
// between two levels would be dithered onto two indices and leave part of the background
// opaque. (255, 0, 255) is index 199 everywhere.
struct TransparencyKey
{
    PZColorByte color;
    int index;
};
constexpr TransparencyKey kLightBackgroundKey{PZColorByte(200, 255, 255), 254};
constexpr TransparencyKey kDarkBackgroundKey{PZColorByte(255, 0, 255), 199};
// Transparent indices of the modes 0 (unused), 2 and 3; mode 1 takes its key's.
constexpr int kModeIndex[4] = {0, -1, 255, 0};

bool IsLight(const PZColorByte& c) { return c.red > 150 || c.green > 150 || c.blue > 150; }

PZString EscapePercent(const PZString& text)
{
    std::string out;
    for (const char* p = ~text; *p; ++p)
    {
        out += *p;
        if (*p == '%')
            out += '%';
    }
    return PZString(out.c_str());
}

}   // namespace

// ---------------------------------------------------------------------------------------------
// Private frame folder

bool PZPrivateFrameFolder::Create(const PZString& outputName, const PZString& fileWildcard)
{
    Remove();
    PZString folder = PZGetFilePath(outputName, true);
    if (folder.IsEmpty())
        folder = "./";
    std::string name = std::string(~folder) + ".trv_XXXXXX";
    if (!mkdtemp(name.data()))
    {
        // The film cannot be written where it is to go: the reason of its refusal.
        const int code = errno;
        hesko::fileio::NoteWriteFailure(code);
        errno = code;
        return false;
    }
    m_path = name.c_str();
    m_wildcard = fileWildcard;
    return true;
}

PZString PZPrivateFrameFolder::GetPattern(const char* namePattern) const
{
    return EscapePercent(m_path) + "/" + namePattern;
}

void PZPrivateFrameFolder::Remove()
{
    if (m_path.IsEmpty())
        return;
    PZDeleteFiles(m_path + "/" + m_wildcard);
    rmdir(~m_path);   // stays when something else was put there
    m_path = "";
}

// ---------------------------------------------------------------------------------------------
// GIF settings

void PZAnimatedGIFSettings::Reset()
{
    m_loopForever = false;
    m_loopCount = 0;
    m_framesPerSecond = 25.0f;
    m_transparencyMode = 0;
}

bool PZAnimatedGIFSettings::SetFramesPerSecond(float framesPerSecond)
{
    if (!(framesPerSecond > 0.0f))   // NaN too
        return false;
    m_framesPerSecond = framesPerSecond;
    return true;
}

bool PZAnimatedGIFSettings::SetTransparencyMode(int mode)
{
    if (mode < 0 || mode > 3)
        return false;
    m_transparencyMode = mode;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Exporter

PZAnimationExporter::PZAnimationExporter()
{
    SetClassName("PZAnimationExporter");
    Reset();
}

void PZAnimationExporter::Reset()
{
    m_gifSettings.Reset();
    m_copiesPerFrame = 1;
    m_firstFrameExtraCopies = 0;
    m_lastFrameExtraCopies = 0;
}

bool PZAnimationExporter::SetCopiesPerFrame(int copies)
{
    if (copies == 0)
        return false;
    m_copiesPerFrame = copies;
    return true;
}

int PZAnimationExporter::GetNumImages(bool withCopies) const
{
    if (!GetView())
        return 0;
    // The animation control is the view's own; reading its counts changes nothing.
    const PZAnimationControl& control = *GetView()->GetAnimationControl();
    int n = control.GetNumAnimationSteps();
    if (n > 0 && control.GetCycle())
        n = 2 * n - 1;
    return withCopies ? m_firstFrameExtraCopies + n * m_copiesPerFrame + m_lastFrameExtraCopies : n;
}

int PZAnimationExporter::GetGIFDelay(float framesPerSecond)
{
    if (!(framesPerSecond > 0.0f))
        return 0;
    return int(std::min(1.0 / double(framesPerSecond) * 100.0, double(kGIFDelayMax)));
}

bool PZAnimationExporter::Aborted(PZProgress* progress)
{
    if (!PZProgress::CheckAbort(progress))
        return false;
    PZProgress::ReportMessage(progress, PZString("Aborted by user"));
    SetError(PZ_LOCATION, PZ_ERROR_ABORTED, "%s", "");
    return true;
}

// Step 0 goes to the start of the play direction; later steps move one step in the running
// direction. A cycling animation turns at its end once; from then on it runs without turning,
// so the sequence is forward and back once.
bool PZAnimationExporter::StepAnimation(bool first, bool& cycling)
{
    PZAnimationControl& control = *GetView()->GetAnimationControl();
    if (first)
    {
        control.SetDirection(control.GetDirection());   // a turned running direction starts afresh
        // Already at the start the control moves nothing; the view is still put there.
        if (!control.GoToAnimationStart())
            control.SetCurrentAnimationFrame(control.GetCurrentAnimationFrameIndex());
        return true;
    }
    const int before = control.GetCurrentDirection();
    const bool moved = cycling ? control.StepCurrentDirection()
                               : before == PZAnimationControl::FORWARD ? control.StepForward() : control.StepBackward();
    if (cycling && control.GetCurrentDirection() != before)
        cycling = false;
    return moved;
}

bool PZAnimationExporter::WriteStepImages(int type, const PZString& pattern, int firstNumber, bool writeCopies,
                                          int step, int steps, int total, int& image, PZProgress* progress)
{
    auto report = [&] {
        if (!progress)
            return;
        if (steps == total)
            progress->ReportMessage("Writing frame %d of %d", step + 1, steps);
        else
            progress->ReportMessage("Writing frame %d of %d  (image %d of %d)", step + 1, steps, image + 1, total);
        progress->ReportProgressCount(image + 1, total);
    };
    const int count = m_copiesPerFrame + (step == 0 ? m_firstFrameExtraCopies : 0) +
                      (step == steps - 1 ? m_lastFrameExtraCopies : 0);
    report();
    if (Aborted(progress))
        return false;
    if (!Render(nullptr))
        return PushError(PZ_LOCATION, PZ_ERROR_ANIMATION_EXPORT, "Error rendering image");
    for (int k = 0; k < count; ++k, ++image)
    {
        if (Aborted(progress))
            return false;
        const PZString name = PZString::FromFormat(~pattern, firstNumber + image);
        if (k > 0 && !writeCopies)
        {
            unlink(~name);   // an image of an earlier export must not pose as this one's copy
            continue;
        }
        if (k > 0)
            report();
        if (!ExportToFile(type, name, false, nullptr))
            return PushError(PZ_LOCATION, PZ_ERROR_ANIMATION_SAVE, "Error saving image");
    }
    return true;
}

bool PZAnimationExporter::SaveSequence(int type, const PZString& pattern, int firstNumber, bool writeCopies,
                                       PZProgress* progress)
{
    if (!GetView())
        return SetError(PZ_LOCATION, PZ_ERROR_ANIMATION_EXPORT, "No view is attached to animation exporter");
    // The pattern is used as a printf format: anything but one integer conversion is refused.
    if (!PZIsFramePattern(~pattern))
        return SetError(PZ_LOCATION, PZ_ERROR_PARAMETER_RANGE, "Not a file name pattern with one number: %s", ~pattern);
    const int steps = GetNumImages(false);
    const int total = GetNumImages(true);
    if (steps <= 0)
        return SetError(PZ_LOCATION, PZ_ERROR_ANIMATION_EXPORT, "No frames present in view");
    PZProgress::ReportProgress(progress, 0);
    PZProgress::ReportMessage(progress, PZString("Generating image sequence"));
    bool cycling = GetView()->GetAnimationControl()->GetCycle();
    int image = 0;
    for (int step = 0; step < steps; ++step)
    {
        if (!StepAnimation(step == 0, cycling))
            break;
        if (!WriteStepImages(type, pattern, firstNumber, writeCopies, step, steps, total, image, progress))
            return false;
    }
    m_lastSequenceImages = image;
    PZProgress::ReportProgress(progress, 100);
    PZProgress::ReportMessage(progress, PZString("Done generating image sequence"));
    return true;
}

// Mode 1 turns the view's background into a key colour (the old one is kept in saved);
// answers the transparent index. Texts drawn for a dark background are light: where the
// background goes, the page the picture is laid on shows instead, and a light page would swallow
// the legend's values and the frame's text. They are drawn black for the save (the old colour
// kept in savedText), which reads on the light page a transparent picture is meant for.
int PZAnimationExporter::PrepareTransparency(PZBackground& saved, PZRGBBytes& savedText)
{
    const int mode = m_gifSettings.GetTransparencyMode();
    if (mode != 1 || !GetView())
        return kModeIndex[mode == 1 ? 0 : mode];
    PZViewSettings& settings = GetView()->GetViewSettings();
    PZBackground& background = settings.GetBackground();
    saved = background;
    const TransparencyKey& key = IsLight(background.GetCenterColor()) ? kLightBackgroundKey : kDarkBackgroundKey;
    background.SetAllColors(key.color);
    background.SetType(PZBackground::SINGLE_COLOR, false);
    PZDrawSettings& draw = settings.GetDrawSettings();
    savedText = draw.GetTextColor();
    const float luminance = (0.2125f * savedText.r + 0.7154f * savedText.g + 0.0721f * savedText.b) / 255.0f;
    if (luminance > 0.5f)
        draw.SetTextColor(0, 0, 0);
    return key.index;
}

bool PZAnimationExporter::SaveAnimGIF(const PZString& outputName, PZProgress* progress)
{
    // The frame files go into a folder of this export's own: a user's trv_*.gif files beside
    // the output, and another export writing there at the same time, stay untouched.
    PZPrivateFrameFolder folder;
    if (!folder.Create(outputName, "trv_*.gif"))
        return SetError(PZ_LOCATION, PZ_ERROR_ANIMATION_EXPORT,
                        "Cannot create a folder for the frame files beside %s: %s", ~outputName, std::strerror(errno));
    const PZString pattern = folder.GetPattern("trv_%05d.gif");
    PZBackground saved;
    PZRGBBytes savedText{};
    const int transparentIndex = PrepareTransparency(saved, savedText);
    PZIntPair range = PZProgress::BeginSubRange(progress, 0, 70);
    const bool written = SaveSequence(PZ_IMAGE_FILE_GIF, pattern, 0, true, progress);
    PZProgress::EndSubRange(progress, range);
    if (m_gifSettings.GetTransparencyMode() == 1 && GetView())
    {
        GetView()->GetViewSettings().GetBackground() = saved;
        GetView()->GetViewSettings().GetDrawSettings().SetTextColor(savedText.r, savedText.g, savedText.b);
    }
    if (!written)
        return false;   // the frame files go with the folder

    // A sequence that ended early wrote fewer frames than the count promises.
    const int frames = std::min(GetTotalImageCount(), m_lastSequenceImages);
    range = PZProgress::BeginSubRange(progress, 70, 100);
    const int result = PZAnimatedGifWriter(pattern, frames, m_gifSettings.GetLoopForever(),
                                           m_gifSettings.GetLoopCount(), m_gifSettings.IsTransparent(),
                                           transparentIndex, GetGIFDelay(m_gifSettings.GetFramesPerSecond()),
                                           outputName, progress);
    PZProgress::EndSubRange(progress, range);
    folder.Remove();
    if (result == PZ_ERROR_ABORTED)
    {
        PZProgress::ReportMessage(progress, PZString("Aborted by user"));
        return SetError(PZ_LOCATION, PZ_ERROR_ABORTED, "%s", "");
    }
    if (result != 0)
    {
        PZProgress::ReportMessage(progress, PZString("Error creating animated GIF file"));
        return SetError(PZ_LOCATION, PZ_ERROR_ANIMATION_EXPORT, "Error creating animated GIF file");
    }
    PZProgress::ReportProgress(progress, 100);
    PZProgress::ReportMessage(progress, PZString("Done creating animated GIF file"));
    return true;
}
