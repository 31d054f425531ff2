#include "app/LVCommandLine.h"

#include "app/LVSnaphotInfo.h"
#include "app/LVUIHintRegistry.h"

#include "core/PZOCNumberScope.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Matches the sub-options in their order; false when none matches.
bool parseSubOption(const std::string& text, LVSnapshotInfo& info)
{
    const char* s = text.c_str();
    int number = 0;
    unsigned int colour = 0;
    float a = 0, b = 0, c = 0;
    const PZCNumberScope cNumbers;
    auto bytes = [](unsigned int value) {
        PZRGBBytes rgb;
        rgb.r = static_cast<PZubyte>((value >> 16) & 0xFF);
        rgb.g = static_cast<PZubyte>((value >> 8) & 0xFF);
        rgb.b = static_cast<PZubyte>(value & 0xFF);
        return rgb;
    };
    if (std::sscanf(s, "w%d", &number) == 1)
        info.imageSize.first = number;
    else if (std::sscanf(s, "h%d", &number) == 1)
        info.imageSize.second = number;
    else if (std::sscanf(s, "tc0x%x", &colour) == 1)
        info.textColor = bytes(colour);
    else if (std::sscanf(s, "bc0x%x", &colour) == 1)
        info.backgroundColor = bytes(colour);
    else if (std::sscanf(s, "s%i", &number) == 1)
        info.stateID = number;
    else if (std::sscanf(s, "c%i", &number) == 1)
        info.caseID = number;
    else if (std::sscanf(s, "ep%f %f %f", &a, &b, &c) == 3)
        info.camera.eye = PZVector(a, b, c);
    else if (std::sscanf(s, "rp%f %f %f", &a, &b, &c) == 3)
        info.camera.vrp = PZVector(a, b, c);
    else if (std::sscanf(s, "up%f %f %f", &a, &b, &c) == 3)
        info.camera.vup = PZVector(a, b, c);
    else if (std::sscanf(s, "z%f", &a) == 1)
        info.zoomFactor = a;
    else
        return false;
    return true;
}

}  // namespace

void parseCommandLine(const QStringList& arguments, bool& softwareOpenGL, PZString& fileToOpen, bool& associate,
                      bool& associateAndQuit, bool& help, bool& snapshot, LVSnapshotInfo& snapshotInfo,
                      PZString& language)
{
    const QStringList list = arguments.mid(1);
    softwareOpenGL = associate = associateAndQuit = help = snapshot = false;
    snapshotInfo = LVSnapshotInfo();
    fileToOpen = PZString("");
    language = PZString("");

    for (qsizetype i = 0; i < list.size(); ++i)
    {
        const QString argument = list[i].trimmed();
        if (argument.isEmpty())
            continue;
        if (argument.size() > 1 && argument.startsWith(QLatin1Char('-')))
        {
            const QString name = argument.mid(1);
            if (name.compare(QLatin1String("software"), Qt::CaseInsensitive) == 0)
                softwareOpenGL = true;
            else if (name.compare(QLatin1String("associatePZF"), Qt::CaseInsensitive) == 0)
                associate = true;
            else if (name.compare(QLatin1String("associatePZFandquit"), Qt::CaseInsensitive) == 0)
                associateAndQuit = true;
            else if (name.contains(QLatin1String("lang")))
            {
                // The language is read again as an ordinary argument on the next round.
                if (i + 1 < list.size())
                    language = PZString(list[i + 1].trimmed().toUtf8().constData());
            }
            else if (name.compare(QLatin1String("help"), Qt::CaseInsensitive) == 0)
                help = true;
            else if (name.compare(QLatin1String("snapshot"), Qt::CaseInsensitive) == 0)
                snapshot = i != 0 && i != list.size() - 1;
            continue;
        }
        if (snapshot)
        {
            const std::string text = argument.toUtf8().toStdString();
            if (!parseSubOption(text, snapshotInfo) && snapshotInfo.outputFileName.IsEmpty())
                snapshotInfo.outputFileName = PZString(text.c_str());
        }
        else if (i == 0)
        {
            fileToOpen = PZString(argument.toUtf8().constData());
        }
    }
}

bool runShowsNoWindow(const QStringList& arguments)
{
    bool software, associate, associateAndQuit, help, snapshot;
    PZString file, language;
    LVSnapshotInfo info;
    parseCommandLine(arguments, software, file, associate, associateAndQuit, help, snapshot, info, language);
    return snapshot || help || associateAndQuit;
}

void printCommandLineHelp()
{
    static const char* const lines[] = {
        "\n-- Syntax:",
        "TrvLumn.exe <filename.pzf/.pzfx> <command line options>",
        "\n-- Command line options:",
        "-help                : Overview of command line options.",
        "-associatePZF        : Associate with .pzf and .pzfx files.",
        "-associatePZFAndQuit : Associate with .pzf and .pzfx files and quit.",
        "-snapshot <file.jpg> : Save JPG snapshot to given file and quit.",
        "                       Requires that a PZF or PZFx file is supplied.",
        "                       Optional additional parameters are listed below.",
        "                       Default values apply if these are not specified.",
        "",
        "                       [w%d] [h%d] - Snapshot image size",
        "                       [tc%x] - Text color",
        "                       [bc%x] - Background color",
        "                       [c%d] - Case ID",
        "                       [s%d] - State ID",
        "                       [ep%f %f %f] - Eye point",
        "                       [rp%f %f %f] - Reference point",
        "                       [up%f %f %f] - Up vector",
        "                       [z%f] - Zoom factor",
        "\n",
    };
    std::printf("%s %s\n", ~productNameString(), ~versionString(true));
    for (const char* line : lines)
        std::printf("%s\n", line);
    std::fflush(stdout);
}

void waitForEnterOnTerminal()
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return;
    std::fputs("Press Enter to continue . . . ", stdout);
    std::fflush(stdout);
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
    {
    }
}
