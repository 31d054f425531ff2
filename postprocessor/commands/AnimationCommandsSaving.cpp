#include "postprocessor/commands/AnimationCommandsSaving.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "platform/avi/AviWriter.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AnimationCommands.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "API/view/PZOAnimation.h"
#include "API/files/PZOPath.h"
#include "API/render/PZOAnimatedGif.h"
#include "API/image/PZOImage.h"
#include "API/image/PZOImageDIB.h"
#include "API/view/PZOAnimationExport.h"
#include "API/view/PZOView.h"
#include "platform/fileio/WriteFailure.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

struct FileType
{
    const char* name;
    const char* extension;
};
constexpr FileType kFileTypes[kAnimationFileTypeCount] = {
    {"Animated GIF File", ".GIF"},
    {"Windows AVI File", ".AVI"},
};

// The largest side of a frame the film writer takes.
constexpr int kLargestFilmSide = 32767;

const char* const kCompressedStreamQuestion =
    "Error creating compressed stream.\nThe compress options you selected may not be compatible\n"
    "with the image format we are using. Press \"Yes\" to select\na new format and try again, press "
    "\"No\" to abort.";
const char* const kSetFormatQuestion =
    "Error setting format on compressed stream.\nThe compress options you selected may not be compatible\n"
    "with the image format we are using. Press \"Yes\" to select\na new format and try again, press "
    "\"No\" to abort.";

// Sets the view's fonts back to their unscaled sizes when it goes, whatever way the save ends.
class ScaledFonts
{
public:
    ScaledFonts() = default;
    ~ScaledFonts() { Restore(); }
    ScaledFonts(const ScaledFonts&) = delete;
    ScaledFonts& operator=(const ScaledFonts&) = delete;

    void Scale(PZDrawContext* context, const PZYarroViewAttributes* record, int viewWidth, int viewHeight,
               int imageWidth, int imageHeight)
    {
        m_context = context;
        m_record = record;
        ScaleFontsForImage(context, record, viewWidth, viewHeight, imageWidth, imageHeight);
    }
    void Restore()
    {
        if (m_context)
            ScaleFontsForImage(m_context, m_record, 0, 0, -1, -1);
        m_context = nullptr;
    }

private:
    PZDrawContext* m_context = nullptr;
    const PZYarroViewAttributes* m_record = nullptr;
};

// One source image of a film as the writer takes it: 24 bits, rows bottom-up.
class FilmFrame
{
public:
    bool Load(const PZString& name)
    {
        m_flipped.clear();
        if (!m_loaded.Load(name))
            return false;
        const PZDIBSection* section = &m_loaded;
        if (m_loaded.GetHeader().biBitCount != 24)
        {
            if (!m_converted.Convert(m_loaded, 24, nullptr))
                return false;
            section = &m_converted;
        }
        const PZBitmapInfoHeader& header = section->GetHeader();
        const int64_t height = header.biHeight < 0 ? -int64_t(header.biHeight) : int64_t(header.biHeight);
        const int64_t stride = section->GetStride();
        frame.width = header.biWidth;
        frame.height = int32_t(height);
        frame.bits = section->GetBits();
        frame.bytes = size_t(stride * height);
        if (header.biHeight < 0)
        {
            // Rows stored top-down: the film takes them bottom-up.
            m_flipped.resize(frame.bytes);
            for (int64_t row = 0; row < height; ++row)
                std::memcpy(m_flipped.data() + size_t(row * stride), frame.bits + size_t((height - 1 - row) * stride),
                            size_t(stride));
            frame.bits = m_flipped.data();
        }
        return frame.bits != nullptr;
    }

    hesko::avi::DibFrame frame;

private:
    PZDIBSection m_loaded;
    PZDIBSection m_converted;
    std::vector<uint8_t> m_flipped;
};

int AskCompression()
{
    PZYarroShellLink* link = GetShellLink();
    return link ? link->AskAviCompression() : 0;
}

bool AskYesNo(const char* text)
{
    PZYarroShellLink* link = GetShellLink();
    return link && link->AskYesNo(PZString(text));
}

PZString FrameWriteFailure(int frame, int frames)
{
    return PZString::FromFormat("Error writing frame #%d (of %d) to compressed stream", frame, frames) +
           hesko::fileio::WriteFailureEnding().c_str();
}

}  // namespace

AnimationSaveSettings& GetAnimationSaveSettings()
{
    static AnimationSaveSettings settings;
    return settings;
}

const char* GetAnimationFileTypeName(int type)
{
    return type >= 0 && type < kAnimationFileTypeCount ? kFileTypes[type].name : "";
}

const char* GetAnimationFileTypeExtension(int type)
{
    return type >= 0 && type < kAnimationFileTypeCount ? kFileTypes[type].extension : "";
}

// --- save settings ---

int AnimationCommands::AnimationSaveSize(int width, int height)
{
    CurrentCommandScope scope(m_session, CMD_ANIMATION_SAVESIZE);
    AnimationSaveSettings& settings = GetAnimationSaveSettings();
    settings.imageWidth = width > 0 ? width : -1;
    settings.imageHeight = height > 0 ? height : -1;
    LogCommand(width, height);
    const PZString shownWidth =
        settings.imageWidth > 0 ? PZString::FromFormat("%d", settings.imageWidth) : PZString("<view width>");
    const PZString shownHeight =
        settings.imageHeight > 0 ? PZString::FromFormat("%d", settings.imageHeight) : PZString("<view height>");
    return ReportCommandInfo(PZString("Image size for saved animation sequence set to ") + shownWidth + "X" +
                             shownHeight);
}

int AnimationCommands::AnimationSaveCycle(const bool* on)
{
    CurrentCommandScope scope(m_session, CMD_ANIMATION_SAVECYCLE);
    AnimationSaveSettings& settings = GetAnimationSaveSettings();
    settings.cycle = on ? *on : !settings.cycle;
    LogCommand(OnOff(settings.cycle));
    return ReportCommandInfo(PZString("Cycling of saved animation sequence turned ") + OnOff(settings.cycle));
}

int AnimationCommands::AnimationSaveFrameRepeat(int repeat, int firstRepeat, int lastRepeat)
{
    CurrentCommandScope scope(m_session, CMD_ANIMATION_SAVEFRAMEREPEAT);
    AnimationSaveSettings& settings = GetAnimationSaveSettings();
    if (repeat < 1 || repeat > 100)
        return ReportCommandFailure("Frame repeat %d out of range ([1, 100])", repeat);
    settings.frameRepeat = repeat;
    bool firstStored = false, lastStored = false;
    if (firstRepeat >= 0)
    {
        if (firstRepeat > 100)
            ReportCommandFailure("First frame repeat %d out of range ([0, 100])", firstRepeat);
        else
        {
            settings.firstFrameRepeat = firstRepeat;
            firstStored = true;
        }
    }
    if (lastRepeat >= 0)
    {
        if (lastRepeat > 100)
            ReportCommandFailure("Last frame repeat %d out of range ([0, 100])", lastRepeat);
        else
        {
            settings.lastFrameRepeat = lastRepeat;
            lastStored = true;
        }
    }
    PZString journal = PZString::FromFormat("%d", repeat);
    if (firstStored)
        journal += PZString::FromFormat(" %d", firstRepeat);
    else if (lastStored)
        journal += " -1";
    if (lastStored)
        journal += PZString::FromFormat(" %d", lastRepeat);
    LogCommand(journal);
    return ReportCommandInfo("Frame repeat for saved animation sequence set to %d (first %d, last %d)",
                             settings.frameRepeat, settings.firstFrameRepeat, settings.lastFrameRepeat);
}

int AnimationCommands::AnimationSaveFrameRate(float framesPerSecond)
{
    CurrentCommandScope scope(m_session, CMD_ANIMATION_SAVEFRAMERATE);
    AnimationSaveSettings& settings = GetAnimationSaveSettings();
    if (framesPerSecond < 0.0f)
    {
        settings.frameRate = -1.0f;
        LogCommand(-1);
        return ReportCommandInfo(PZString("Target frame rate for saved animation sequence set use current maxfps"));
    }
    if (!(framesPerSecond > 0.0f && framesPerSecond <= 100.0f))
        return ReportCommandFailure("Frame rate %g out of range <0, 100]", double(framesPerSecond));
    settings.frameRate = framesPerSecond;
    LogCommand(framesPerSecond);
    return ReportCommandInfo("Target frame rate for saved animation sequence set to %g", double(framesPerSecond));
}

int AnimationCommands::AnimationSaveLoops(int loops)
{
    CurrentCommandScope scope(m_session, CMD_ANIMATION_SAVELOOPS);
    const int stored = std::max(loops, 0);
    GetAnimationSaveSettings().loops = stored;
    if (stored > 0)
    {
        LogCommand(stored);
        return ReportCommandInfo("Number of loops for saved animated GIF sequence set to %d", stored);
    }
    LogCommand("forever");
    return ReportCommandInfo(PZString("Saved animated GIF sequence set to loop forever"));
}

int AnimationCommands::AnimationSaveTransparent(const bool* on)
{
    CurrentCommandScope scope(m_session, CMD_ANIMATION_SAVETRANSPARENT);
    AnimationSaveSettings& settings = GetAnimationSaveSettings();
    settings.transparent = on ? *on : !settings.transparent;
    LogCommand(OnOff(settings.transparent));
    return ReportCommandInfo(PZString("Transparent background for saved animated GIF sequence turned ") +
                             OnOff(settings.transparent));
}

// --- saving ---

int AnimationCommands::AnimationSaveGif(const PZString& fileName)
{
    CurrentCommandScope scope(m_session, CMD_ANIMATION_SAVEGIF);
    if (SaveAnimation(fileName, 0) != 0)
        return 1;
    LogCommand(JournalFileName(fileName));
    return 0;
}

int AnimationCommands::AnimationSaveAvi(const PZString& fileName)
{
    CurrentCommandScope scope(m_session, CMD_ANIMATION_SAVEAVI);
    if (SaveAnimation(fileName, 1) != 0)
        return 1;
    LogCommand(JournalFileName(fileName));
    return 0;
}

int AnimationCommands::SaveAnimation(const PZString& fileName, int type)
{
    if (type < 0 || type >= kAnimationFileTypeCount)
        return ReportCommandFailure(PZString("File type out of range"));
    StatusTextScope status(PZString("Saving animation to ") + kFileTypes[type].name + "...");
    WaitCursorScope wait;
    PZView* view = nullptr;
    PZAnimationControl* control = nullptr;
    if (const int failed = FindAnimation(view, control, true))
        return failed;

    PZString name = fileName;
    if (PZGetFileExtension(name).IsEmpty())
        name += kFileTypes[type].extension;
    AnimationSaveSettings& settings = GetAnimationSaveSettings();
    settings.lastFileType = type;

    const int repeat = std::clamp(settings.frameRepeat, 1, 100);
    const int firstRepeat = std::clamp(settings.firstFrameRepeat, 0, 100);
    const int lastRepeat = std::clamp(settings.lastFrameRepeat, 0, 100);
    float rate = settings.frameRate;
    if (!(rate > 0.0f))
    {
        // The view's own pace; a delay of 0 counts as 10 ms.
        const uint32_t delay = control->GetFrameChangeDelay();
        rate = 1000.0f / float(delay == 0 ? 10u : delay);
    }
    rate = std::clamp(rate, 0.01f, 100.0f);
    const int loops = std::max(settings.loops, 0);

    int viewWidth = 0, viewHeight = 0;
    view->GetViewportSize(&viewWidth, &viewHeight);
    const bool sized = settings.imageWidth > 0 || settings.imageHeight > 0;
    const int width = settings.imageWidth > 0 ? settings.imageWidth : viewWidth;
    const int height = settings.imageHeight > 0 ? settings.imageHeight : viewHeight;

    const char* const failure = type == 0 ? "Error saving animated GIF file" : "Error saving image sequence";
    PZAnimationExporter exporter;
    if (sized && !exporter.SetImageSize(width, height))
        return ReportCommandFailure(PZString(failure));
    exporter.SetCopiesPerFrame(repeat);
    exporter.SetFirstFrameExtraCopies(firstRepeat);
    exporter.SetLastFrameExtraCopies(lastRepeat);
    const bool attached = exporter.AttachView(view);
    ScaledFonts fonts;
    if (sized && attached)
        fonts.Scale(view->GetDrawContext(), ActiveViewAttributes(), viewWidth, viewHeight, width, height);

    if (type == 0)
    {
        PZAnimatedGIFSettings& gif = exporter.GetAnimatedGIFSettings();
        gif.SetFramesPerSecond(rate);
        gif.SetLoopForever(loops == 0);
        gif.SetLoopCount(loops);
        gif.SetTransparencyMode(settings.transparent ? 1 : 0);
        const bool saved = attached && exporter.SaveAnimGIF(name, nullptr);
        fonts.Restore();
        if (!saved)
            return ReportCommandFailure(PZString(failure) + hesko::fileio::WriteFailureEnding().c_str());
    }
    else
    {
        // The frame images go into a folder of this save's own beside the film, so no file of
        // the user's in the target folder is written over or deleted.
        PZPrivateFrameFolder frames;
        bool saved = attached && frames.Create(name, "trv_*.bmp");
        const PZString pattern = saved ? frames.GetPattern("trv_%d.bmp") : PZString();
        saved = saved && exporter.SaveSequence(PZ_IMAGE_FILE_BMP, pattern, 0, true, nullptr);
        fonts.Restore();
        if (!saved)
            return ReportCommandFailure(PZString(failure) + hesko::fileio::WriteFailureEnding().c_str());
        const int framesPerSecond = std::clamp(int(rate), 1, 100);
        const int written = WriteAviFile(name, pattern, exporter.GetNumImages(true), framesPerSecond);
        frames.Remove();
        if (written != 0)
            return ReportCommandFailure(PZString("Error creating AVI file") +
                                        hesko::fileio::WriteFailureEnding().c_str());
    }
    return ReportCommandInfo(PZString("Animation saved to ") + kFileTypes[type].name + " " + name);
}

int AnimationCommands::WriteAviFile(const PZString& aviName, const PZString& pattern, int images, int framesPerSecond)
{
    // The writer builds the film beside its target and renames it over the target only once
    // every byte is written: on any failure below the temporary goes and an older film stays.
    hesko::avi::AviWriter writer;
    const std::string path(~aviName);
    const uint32_t rate = uint32_t(std::max(framesPerSecond, 1));
    if (!writer.Create(path, rate, hesko::avi::Codec::Uncompressed))
        return ReportCommandFailure(PZString("Error opening AVI file ") + aviName + " for writing" +
                                    hesko::fileio::WriteFailureEnding().c_str());

    // The pattern is a printf format: anything but one integer conversion is refused.
    const bool usablePattern = PZIsFramePattern(~pattern);
    FilmFrame source;
    if (!usablePattern || !source.Load(PZString::FromFormat(~pattern, 0)))
        return ReportCommandFailure("Error reading source image #1 (of %d)", images);
    if (source.frame.width < 1 || source.frame.height < 1)
        return ReportCommandFailure(PZString("Error creating AVI stream"));

    // Compression: asked until a choice takes the frames, the user cancels or answers No.
    for (;;)
    {
        const int choice = AskCompression();
        if (choice < 0)
            return ReportCommandFailure(PZString("User aborted AVI creation"));
        const hesko::avi::Codec codec = choice == 1 ? hesko::avi::Codec::MotionJpeg : hesko::avi::Codec::Uncompressed;
        if (source.frame.width > kLargestFilmSide || source.frame.height > kLargestFilmSide)
        {
            if (AskYesNo(kCompressedStreamQuestion))
                continue;
            return ReportCommandFailure(PZString("Error creating compressed AVI stream; user aborted"));
        }
        if (!writer.Create(path, rate, codec))
            return ReportCommandFailure(PZString("Error opening AVI file ") + aviName + " for writing" +
                                        hesko::fileio::WriteFailureEnding().c_str());
        if (writer.WriteFrame(source.frame))
            break;
        if (!writer.IsOpen())
            return ReportCommandFailure(FrameWriteFailure(1, images));
        if (AskYesNo(kSetFormatQuestion))
            continue;
        return ReportCommandFailure(PZString("Error setting format on compressed AVI stream; user aborted"));
    }

    for (int i = 1; i < images; ++i)
    {
        if (!source.Load(PZString::FromFormat(~pattern, i)))
            return ReportCommandFailure("Error reading source image #%d (of %d)", i + 1, images);
        if (!writer.WriteFrame(source.frame))
            return ReportCommandFailure(FrameWriteFailure(i + 1, images));
    }
    if (!writer.Close())
        return ReportCommandFailure(PZString("Error writing AVI file ") + aviName + ": " + writer.Error().c_str());
    return 0;
}

// --- dispatcher branches ---

namespace
{

// A missing word toggles (null, shown "null"); otherwise on only for "ON".
struct SaveSwitch
{
    using Value = std::optional<bool>;
    static bool Read(CommandLineReader& reader, Value& value)
    {
        PZString word;
        if (!reader.ReadWord(word, false) || word.IsEmpty())
            value = std::nullopt;
        else
            value = word.ToTrimmed().ToUpper() == "ON";
        return true;
    }
    static void Show(CommandCall& call, const Value& value) { param::ShowOrAbsent(call, value, "null"); }
    static const bool* Pass(const Value& value) { return value ? &*value : nullptr; }
};

bool SaveSizeBranch(CommandLineReader& reader, CommandCall& call)
{
    int width = -1, height = -1;
    if (!reader.ReadOptionalInt(width))
        width = -1;
    else if (!reader.ReadOptionalInt(height))
        height = -1;
    // A size beyond the int range is refused, not taken as the view's size.
    if (reader.OptionalRefused())
        return false;
    call.method = "AnimationCommands::AnimationSaveSize";
    call.Arg(width);
    call.Arg(height);
    call.run = [width, height](CommandSession& session) { return session.animation.AnimationSaveSize(width, height); };
    return true;
}

}  // namespace

void RegisterAnimationSavingBranches()
{
    using A = AnimationCommands;
    using namespace param;
    InstallCommandBranch(
        CMD_ANIMATION_SAVEGIF,
        MemberBranch<"AnimationCommands::AnimationSaveGif", &A::AnimationSaveGif, RequotedFileName<true>>);
    InstallCommandBranch(
        CMD_ANIMATION_SAVEAVI,
        MemberBranch<"AnimationCommands::AnimationSaveAvi", &A::AnimationSaveAvi, RequotedFileName<true>>);
    InstallCommandBranch(CMD_ANIMATION_SAVESIZE, SaveSizeBranch);
    InstallCommandBranch(CMD_ANIMATION_SAVECYCLE,
                         MemberBranch<"AnimationCommands::AnimationSaveCycle", &A::AnimationSaveCycle, SaveSwitch>);
    InstallCommandBranch(CMD_ANIMATION_SAVEFRAMEREPEAT,
                         MemberBranch<"AnimationCommands::AnimationSaveFrameRepeat", &A::AnimationSaveFrameRepeat,
                                      OptionalInt<-1>, OptionalInt<-1>, OptionalInt<-1>>);
    InstallCommandBranch(
        CMD_ANIMATION_SAVEFRAMERATE,
        MemberBranch<"AnimationCommands::AnimationSaveFrameRate", &A::AnimationSaveFrameRate, OptionalFloat<-1>>);
    InstallCommandBranch(
        CMD_ANIMATION_SAVELOOPS,
        MemberBranch<"AnimationCommands::AnimationSaveLoops", &A::AnimationSaveLoops, OptionalInt<-1>>);
    InstallCommandBranch(
        CMD_ANIMATION_SAVETRANSPARENT,
        MemberBranch<"AnimationCommands::AnimationSaveTransparent", &A::AnimationSaveTransparent, SaveSwitch>);
}
