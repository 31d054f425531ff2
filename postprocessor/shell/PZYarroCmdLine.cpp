#include "postprocessor/shell/PZYarroCmdLine.h"

#include "API/core/PZOCNumberScope.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

enum class SwitchEffect { Debug, Software, Hardware, PixelFormat, Prefix, CommandFile, ForcedExit, Log, Threads, EyeX, EyeY, EyeZ };

struct SwitchName
{
    const char* name;
    int abbreviation;   // characters compared
    SwitchEffect effect;
};

// In the order of comparison: the first match wins, so "s" is "software" and "c" "command-file".
constexpr SwitchName kSwitches[] = {
    {"debug", 5, SwitchEffect::Debug},          {"software", 1, SwitchEffect::Software},
    {"hardware", 5, SwitchEffect::Hardware},    {"pixelformat", 5, SwitchEffect::PixelFormat},
    {"prefix", 6, SwitchEffect::Prefix},        {"command-file", 1, SwitchEffect::CommandFile},
    {"forced-exit", 1, SwitchEffect::ForcedExit}, {"log", 1, SwitchEffect::Log},
    {"threads", 6, SwitchEffect::Threads},
    {"eye-x", 5, SwitchEffect::EyeX},           {"eye-y", 5, SwitchEffect::EyeY},
    {"eye-z", 5, SwitchEffect::EyeZ},           {"ey-x", 4, SwitchEffect::EyeX},
    {"ey-y", 4, SwitchEffect::EyeY},            {"ey-z", 4, SwitchEffect::EyeZ},
    {"e-x", 3, SwitchEffect::EyeX},             {"e-y", 3, SwitchEffect::EyeY},
    {"e-z", 3, SwitchEffect::EyeZ},             {"x", 1, SwitchEffect::EyeX},
    {"y", 1, SwitchEffect::EyeY},               {"z", 1, SwitchEffect::EyeZ},
};

// " %d ": the number at the start after blanks, saturated at the int range; 0 when none.
int ReadInteger(const PZString& value)
{
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(~value, &end, 10);
    if (end == ~value)
        return 0;
    if (number > INT_MAX || (errno == ERANGE && number > 0))
        return INT_MAX;
    if (number < INT_MIN || (errno == ERANGE && number < 0))
        return INT_MIN;
    return int(number);
}

// A finite decimal number followed by nothing but blanks; otherwise 0.0 (also "nan", "inf").
float ReadEyeComponent(const PZString& value)
{
    char* end = nullptr;
    const float number = strtof_l(~value, &end, PZCLocale());
    if (end == ~value || !std::isfinite(number))
        return 0.0f;
    for (const char* rest = end; *rest; ++rest)
        if (*rest != ' ' && *rest != '\t')
            return 0.0f;
    return number;
}

}  // namespace

void PZYarroCmdLine::ParseParam(const char* text, bool isSwitch, bool /*isLast*/)
{
    if (!text)
        return;
    if (!isSwitch)
    {
        // The framework's rule: the first plain argument is the file; later ones are its own
        // (print-to arguments), ignored here.
        if (fileName.IsEmpty())
            fileName = text;
        return;
    }
    const PZString argument(text);
    const char* equals = std::strchr(text, '=');
    const bool hasValue = equals && equals > text;
    PZString value = hasValue ? PZString(equals + 1) : argument;
    value.Trim();

    for (const SwitchName& entry : kSwitches)
    {
        if (argument.CompareNoCase(entry.name, entry.abbreviation) != 0)
            continue;
        switch (entry.effect)
        {
        case SwitchEffect::Debug: debugOutput = true; break;
        case SwitchEffect::Software: softwareRendering = true; break;
        case SwitchEffect::Hardware: softwareRendering = false; break;
        case SwitchEffect::PixelFormat:
            pixelFormatGiven = true;
            pixelFormat = ReadInteger(value);
            break;
        case SwitchEffect::Prefix: prefix = value; break;
        case SwitchEffect::CommandFile:
            commandFileGiven = true;
            commandFile = value;
            break;
        case SwitchEffect::ForcedExit: forcedExit = true; break;
        case SwitchEffect::Log:
            logGiven = true;
            if (hasValue)
                logFile = value;
            break;
        case SwitchEffect::Threads:
            threadsGiven = true;
            threads = hasValue ? ReadInteger(value) : 0;
            break;
        case SwitchEffect::EyeX: eyeXGiven = true, eyeX = ReadEyeComponent(value); break;
        case SwitchEffect::EyeY: eyeYGiven = true, eyeY = ReadEyeComponent(value); break;
        case SwitchEffect::EyeZ: eyeZGiven = true, eyeZ = ReadEyeComponent(value); break;
        }
        return;
    }
    if (argument.CompareNoCase("help") == 0 || argument.CompareNoCase("-help") == 0 ||
        argument.CompareNoCase("h") == 0 || argument == "?")
        helpAsked = true;
    else if (unknownSwitch.IsEmpty())
        unknownSwitch = PZString("-") + argument;
}

const char* PZYarroCmdLine::GetUsageText()
{
    return "Usage: yarro [option ...] [file]\n"
           "Opens the file in the postprocessor, chosen by its extension: an interface file (.hin, .hif,\n"
           ".hiu, .fem), a PZF file (.pzf) or a journal of commands (.jnl). PZFx files open in yarroviewer.\n"
           "Options (any letter case; the letters in brackets may be left out):\n"
           "  -c[ommand-file]=FILE   run the command file FILE at start-up\n"
           "  -f[orced-exit]         end after the command file, without a window (batch run)\n"
           "  -l[og][=FILE]          write the journal to FILE\n"
           "  -s[oftware]            draw the viewports in software\n"
           "  -hardw[are]            draw the viewports with the graphics hardware\n"
           "  -pixel[format]=N       pixel format N for the viewports\n"
           "  -threads=N             use at most N threads for the computations (default: every core)\n"
           "  -debug                 debug output\n"
           "  -prefix=TEXT           prefix\n"
           "  -x=X -y=Y -z=Z         default eye direction (also -eye-x=X, -ey-x=X, -e-x=X, ...)\n"
           "  -h, --help             print this help and end\n";
}

void PZYarroCmdLine::ParseCommandLine(int argc, const char* const* argv)
{
    for (int i = 1; i < argc && argv; ++i)
    {
        const char* argument = argv[i];
        if (!argument)
            continue;
        const bool isSwitch = argument[0] == '-';
        ParseParam(isSwitch ? argument + 1 : argument, isSwitch, i == argc - 1);
    }
}
