#include "viewer/app/LVCommandLine.h"

#include "viewer/app/LVSnapshotInfo.h"
#include "viewer/app/LVUIHintRegistry.h"

#include "API/core/PZOCNumberScope.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Why a colour argument is none.
QString ColourProblem(const char* prefix, const std::string& text)
{
    // (Joined, not through arg(): "%10x" would be read as the tenth place holder.)
    const QString word = QLatin1String(prefix);
    return QStringLiteral("A colour is a hexadecimal number of at most six digits, as ") + word +
           QStringLiteral("0x00FF00, or six digits RRGGBB, as ") + word + QStringLiteral("FFFFFF: '") +
           QString::fromStdString(text) + QStringLiteral("'.");
}

// The largest snapshot side: an image of this size still fits an off-screen buffer of the
// renderer, and a mistyped number cannot ask for gigabytes.
constexpr int kMaxSnapshotSide = 16384;

// A colour given as "tc0x%x" or "bc0x%x": a hexadecimal number 0xRRGGBB of one to six digits,
// the whole argument, read as a number (tc0xFF is blue, 0x0000FF). Without "0x" the digits are
// six, RRGGBB: "tcFFF" would be read as 00 0F FF, a dark blue, not the white a reader of the
// shorthand of style sheets expects, so fewer are refused there. The prefix must already match.
bool ReadColour(const std::string& text, const char* prefix, unsigned int& colour, QString* problem)
{
    const size_t length = std::strlen(prefix);
    const std::string digits = text.substr(length);
    const char* start = digits.c_str();
    const bool number = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    if (number)
        start += 2;
    if (*start == '\0')
        return false;
    for (const char* c = start; *c; ++c)
        if (!std::isxdigit(static_cast<unsigned char>(*c)))
            return false;
    const size_t count = std::strlen(start);
    if (count > 6 || (!number && count != 6))
    {
        if (problem)
            *problem = ColourProblem(prefix, text);
        return true;
    }
    colour = static_cast<unsigned int>(std::strtoul(start, nullptr, 16));
    return true;
}

// True when the pattern reads the whole word and delivers all its numbers: "s2.png" or "w200abc"
// is no sub-option, though the pattern finds a number at their start.
template <typename... Values>
bool ScanWhole(const std::string& text, const char* pattern, Values*... values)
{
    int used = -1;
    const std::string whole = std::string(pattern) + "%n";
    return std::sscanf(text.c_str(), whole.c_str(), values..., &used) == int(sizeof...(Values)) &&
           used == int(text.size());
}

// A whole-number sub-option: the prefix, then decimal digits with an optional sign, the whole
// word ("s010" is 10, never octal; "s0x10" is none). The value saturates beyond the range of
// long long, so that a caller's range check refuses it rather than a wrapped number.
bool ReadDecimal(const std::string& text, const char* prefix, long long& value)
{
    const size_t length = std::strlen(prefix);
    if (text.compare(0, length, prefix) != 0)
        return false;
    size_t at = length;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    if (at == text.size())
        return false;
    long long magnitude = 0;
    for (; at < text.size(); ++at)
    {
        if (text[at] < '0' || text[at] > '9')
            return false;
        magnitude = magnitude > (LLONG_MAX - 9) / 10 ? LLONG_MAX : magnitude * 10 + (text[at] - '0');
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// Matches the sub-options in their order; false when none matches. A sub-option that matches
// with a value that cannot be used sets problem.
bool parseSubOption(const std::string& text, LVSnapshotInfo& info, QString* problem)
{
    long long number = 0;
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
    auto side = [&](const char* what) {
        if (number < 1 || number > kMaxSnapshotSide)
            *problem = QStringLiteral("The snapshot %1 must be a whole number from 1 to %2: '%3'.")
                           .arg(QLatin1String(what))
                           .arg(kMaxSnapshotSide)
                           .arg(QString::fromStdString(text));
        return int(std::clamp<long long>(number, 0, kMaxSnapshotSide));
    };
    // A camera of "inf" or "nan" would draw a picture of nothing.
    auto point = [&]() {
        if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c))
            *problem = QStringLiteral("A point's three numbers must be finite: '%1'.").arg(QString::fromStdString(text));
        return PZVector(a, b, c);
    };
    QString ignored;
    if (!problem)
        problem = &ignored;
    if (ReadDecimal(text, "w", number))
        info.imageSize.first = side("width");
    else if (ReadDecimal(text, "h", number))
        info.imageSize.second = side("height");
    else if (text.rfind("tc", 0) == 0 && ReadColour(text, "tc", colour, problem))
        info.textColor = bytes(colour);
    else if (text.rfind("bc", 0) == 0 && ReadColour(text, "bc", colour, problem))
        info.backgroundColor = bytes(colour);
    else if (ReadDecimal(text, "s", number))
    {
        // Counted from 1, as the states are numbered where they are shown ("1: Time 1 s").
        if (number < 1)
            *problem = QStringLiteral("States are counted from 1: '%1'.").arg(QString::fromStdString(text));
        else if (number > INT_MAX)
            *problem = QStringLiteral("A state is a whole number from 1 to %1: '%2'.")
                           .arg(INT_MAX)
                           .arg(QString::fromStdString(text));
        info.stateID = int(std::clamp<long long>(number, 0, INT_MAX)) - 1;
    }
    else if (ReadDecimal(text, "c", number))
    {
        if (number < 0 || number > INT_MAX)
            *problem = QStringLiteral("A case ID is a whole number from 0 to %1: '%2'.")
                           .arg(INT_MAX)
                           .arg(QString::fromStdString(text));
        info.caseID = int(std::clamp<long long>(number, -1, INT_MAX));
    }
    else if (ScanWhole(text, "ep%f %f %f", &a, &b, &c))
        info.camera.eye = point();
    else if (ScanWhole(text, "rp%f %f %f", &a, &b, &c))
        info.camera.vrp = point();
    else if (ScanWhole(text, "up%f %f %f", &a, &b, &c))
        info.camera.vup = point();
    else if (ScanWhole(text, "z%f", &a))
    {
        if (!(a > 0.0f) || !std::isfinite(a))
            *problem = QStringLiteral("The zoom factor must be a number above 0: '%1'.").arg(QString::fromStdString(text));
        info.zoomFactor = a;
    }
    else
        return false;
    return true;
}

// A snapshot argument that is no sub-option once the image file is named would be dropped
// without a word (a mistyped colour, an eye point split at its blanks): what it is taken for.
QString SurplusSnapshotArgument(const QString& argument, const PZString& outputFileName)
{
    const QString output = QString::fromUtf8(~outputFileName);
    if (argument.startsWith(QLatin1String("tc")) || argument.startsWith(QLatin1String("bc")))
        return ColourProblem(argument.left(2) == QLatin1String("tc") ? "tc" : "bc", argument.toStdString());
    QString text = QStringLiteral("'%1' is no snapshot option, and the image file is already '%2'.").arg(argument, output);
    if (argument.startsWith(QLatin1String("ep")) || argument.startsWith(QLatin1String("rp")) ||
        argument.startsWith(QLatin1String("up")))
        text += QStringLiteral(" A point's three numbers are one argument, in quotes, as \"") + argument.left(2) +
                QStringLiteral("0 0 10\".");
    return text;
}

// Why the word after "-snapshot" names no picture, empty when it does: a blank name would be
// saved as the hidden file ".jpg", a folder's name as one inside it, and an option there leaves
// the picture unnamed.
QString SnapshotNameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("The snapshot's image file name is empty: the option '-snapshot' needs it after it.");
    if (name.endsWith(QLatin1Char('/')))
        return QStringLiteral("The snapshot's image file name '%1' names a folder, not a file.").arg(name);
    if (name.size() > 1 && name.startsWith(QLatin1Char('-')))
        return QStringLiteral("The option '-snapshot' needs the image file name after it, not the option '%1'.")
            .arg(name);
    return QString();
}

bool IsHelpName(const QString& name)
{
    // "-help" as the usage writes it, and the "--help" and "-h" that other programs take.
    return name.compare(QLatin1String("help"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("-help"), Qt::CaseInsensitive) == 0 || name == QLatin1String("h");
}

}  // namespace

void parseCommandLine(const QStringList& arguments, bool& softwareOpenGL, PZString& fileToOpen, bool& associate,
                      bool& associateAndQuit, bool& help, bool& snapshot, LVSnapshotInfo& snapshotInfo,
                      PZString& language, QString* problem, int* threads)
{
    if (threads)
        *threads = 0;
    const QStringList list = arguments.mid(1);
    softwareOpenGL = associate = associateAndQuit = help = snapshot = false;
    snapshotInfo = LVSnapshotInfo();
    fileToOpen = PZString("");
    language = PZString("");
    QString first;   // the first thing found wrong
    qsizetype languageIndex = -1;   // the argument that a "lang" option took
    qsizetype snapshotIndex = -1;   // the option "-snapshot": the picture's name follows it
    auto refuse = [&first](const QString& text) {
        if (first.isEmpty())
            first = text;
    };

    for (qsizetype i = 0; i < list.size(); ++i)
    {
        const QString argument = list[i].trimmed();
        if (snapshot && i == snapshotIndex + 1)
        {
            // The picture's name whatever it looks like: "s2.png" is a file, not state 2.
            if (const QString wrong = SnapshotNameProblem(argument); !wrong.isEmpty())
                refuse(wrong);
            else
                snapshotInfo.outputFileName = PZString(argument.toUtf8().constData());
            continue;
        }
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
                // The argument after it is the language code, and nothing else.
                if (i + 1 < list.size())
                {
                    language = PZString(list[i + 1].trimmed().toUtf8().constData());
                    languageIndex = i + 1;
                }
                else
                    refuse(QStringLiteral("The option '%1' needs a language code after it.").arg(argument));
            }
            else if (IsHelpName(name))
                help = true;
            else if (name.startsWith(QLatin1String("threads="), Qt::CaseInsensitive))
            {
                bool number = false;
                const int given = name.mid(8).trimmed().toInt(&number);
                if (!number || given < 1)
                    refuse(QStringLiteral("The option '-threads' needs a whole number of 1 or more, as -threads=4: '%1'.")
                               .arg(argument));
                else if (threads)
                    *threads = given;
            }
            else if (name.compare(QLatin1String("snapshot"), Qt::CaseInsensitive) == 0)
            {
                snapshot = i != 0 && i != list.size() - 1;
                snapshotIndex = i;
                if (i == list.size() - 1)
                    refuse(QStringLiteral("The option '-snapshot' needs the image file name after it."));
                else if (i == 0)
                    refuse(QStringLiteral("The PZF or PZFx file comes first, before '-snapshot'."));
            }
            else
                refuse(QStringLiteral("Unknown option '%1'.").arg(argument));
            continue;
        }
        if (i == languageIndex)
            continue;   // the language code, already taken
        if (snapshot)
        {
            const std::string text = argument.toUtf8().toStdString();
            QString wrong;
            if (parseSubOption(text, snapshotInfo, &wrong))
            {
                if (!wrong.isEmpty())
                    refuse(wrong);
            }
            else
                refuse(SurplusSnapshotArgument(argument, snapshotInfo.outputFileName));
        }
        else if (i == 0)
        {
            fileToOpen = PZString(argument.toUtf8().constData());
        }
        else
        {
            // Only the first argument is opened: a file named later would be dropped without a
            // word, and a snapshot run would say that no file was given.
            refuse(QStringLiteral("'%1' is not opened: the one PZF or PZFx file comes first, before the options.")
                       .arg(argument));
        }
    }
    if (problem)
        *problem = first;
}

bool runShowsNoWindow(const QStringList& arguments)
{
    bool software, associate, associateAndQuit, help, snapshot;
    PZString file, language;
    LVSnapshotInfo info;
    QString problem;
    parseCommandLine(arguments, software, file, associate, associateAndQuit, help, snapshot, info, language,
                     &problem);
    // A refused command line shows no window either: it ends with its reason and the usage.
    return snapshot || help || associateAndQuit || !problem.isEmpty();
}

void printCommandLineHelp(FILE* out)
{
    static const char* const lines[] = {
        "\n-- Syntax:",
        nullptr,   // the syntax: the program's own name

        "\n-- Command line options:",
        "-help                : Overview of command line options.",
        "-associatePZF        : Associate with .pzf and .pzfx files.",
        "-associatePZFAndQuit : Associate with .pzf and .pzfx files and quit.",
        "-threads=<n>         : Use at most n threads for computations (default: all cores).",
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
    const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QByteArray program = path.isEmpty() ? QByteArray("yarroviewer") : QFileInfo(path).fileName().toUtf8();
    std::fprintf(out, "%s %s\n", ~productNameString(), ~versionString(true));
    for (const char* line : lines)
    {
        if (line)
            std::fprintf(out, "%s\n", line);
        else
            std::fprintf(out, "%s <filename.pzf/.pzfx> <command line options>\n", program.constData());
    }
    std::fflush(out);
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
