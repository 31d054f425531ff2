// The postprocessor's command-line switches: abbreviations, values and plain arguments.
#include "postprocessor/shell/PZYarroCmdLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

PZYarroCmdLine Parse(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "yarro");
    PZYarroCmdLine line;
    line.ParseCommandLine(int(arguments.size()), arguments.data());
    return line;
}

}  // namespace

TEST(CommandLineSwitches, RenderingAndDebugAbbreviations)
{
    struct Case
    {
        const char* argument;
        bool software;
        bool debug;
    };
    const Case cases[] = {
        {"-s", true, false},      {"-sw", true, false},     {"-style=fusion", true, false},
        {"-Debug", false, true},  {"-deb", false, false},   {"-d", false, false},
    };
    for (const Case& c : cases)
    {
        const PZYarroCmdLine line = Parse({c.argument});
        EXPECT_EQ(line.softwareRendering, c.software) << c.argument;
        EXPECT_EQ(line.debugOutput, c.debug) << c.argument;
    }
    // "-hardw" is hardware rendering; "-hard" matches nothing and changes nothing.
    EXPECT_FALSE(Parse({"-s", "-hardw"}).softwareRendering);
    EXPECT_TRUE(Parse({"-s", "-hard"}).softwareRendering);
}

TEST(CommandLineSwitches, PixelFormatIndex)
{
    const PZYarroCmdLine alone = Parse({"-pixelformat"});
    EXPECT_TRUE(alone.pixelFormatGiven);
    EXPECT_EQ(alone.pixelFormat, 0);
    EXPECT_EQ(Parse({"-pixel=7"}).pixelFormat, 7);
    EXPECT_EQ(Parse({"-pixelformat= 7 "}).pixelFormat, 7);
    const PZYarroCmdLine shortened = Parse({"-pix=7"});
    EXPECT_FALSE(shortened.pixelFormatGiven);
    EXPECT_EQ(shortened.pixelFormat, -1);
    // Past the int range: saturated; "=" with nothing after it: no number.
    EXPECT_EQ(Parse({"-pixelformat=99999999999999999999"}).pixelFormat, INT_MAX);
    EXPECT_EQ(Parse({"-pixelformat=-99999999999"}).pixelFormat, INT_MIN);
    EXPECT_EQ(Parse({"-pixelformat="}).pixelFormat, 0);
}

TEST(CommandLineSwitches, FilesJournalAndExit)
{
    const PZYarroCmdLine single = Parse({"-c"});
    EXPECT_TRUE(single.commandFileGiven);
    EXPECT_STREQ(~single.commandFile, "c");
    EXPECT_STREQ(~Parse({"-command-file=run.jnl"}).commandFile, "run.jnl");
    EXPECT_STREQ(~Parse({"-prefix=abc"}).prefix, "abc");

    const PZYarroCmdLine logAlone = Parse({"-log"});
    EXPECT_TRUE(logAlone.logGiven);
    EXPECT_TRUE(logAlone.logFile.IsEmpty());
    EXPECT_STREQ(~Parse({"-log=x.jnl"}).logFile, "x.jnl");
    const PZYarroCmdLine logEmpty = Parse({"-log="});
    EXPECT_TRUE(logEmpty.logGiven);
    EXPECT_TRUE(logEmpty.logFile.IsEmpty());

    EXPECT_TRUE(Parse({"-f"}).forcedExit);
    EXPECT_TRUE(Parse({"-forced-exit"}).forcedExit);
}

TEST(CommandLineSwitches, EyeComponents)
{
    const PZYarroCmdLine eye = Parse({"-eye-x=0.2", "-ey-y=-2", "-z=1"});
    EXPECT_TRUE(eye.eyeXGiven && eye.eyeYGiven && eye.eyeZGiven);
    EXPECT_FLOAT_EQ(eye.eyeX, 0.2f);
    EXPECT_FLOAT_EQ(eye.eyeY, -2.0f);
    EXPECT_FLOAT_EQ(eye.eyeZ, 1.0f);
    for (const char* bad : {"-x=abc", "-x=nan", "-x=inf", "-x=", "-x=1.5abc", "-x=1e999"})
    {
        const PZYarroCmdLine line = Parse({bad});
        EXPECT_TRUE(line.eyeXGiven) << bad;
        EXPECT_EQ(line.eyeX, 0.0f) << bad;
    }
    EXPECT_FLOAT_EQ(Parse({"-e-y=3 "}).eyeY, 3.0f);
    EXPECT_FLOAT_EQ(Parse({}).eyeY, -1.0f);
}

TEST(CommandLineSwitches, PlainArgumentsAndLongSwitches)
{
    // "/" starts a path, not a switch; the second plain argument is not the file.
    const PZYarroCmdLine line = Parse({"-s", "/data/model.pzf", "second.pzf"});
    EXPECT_STREQ(~line.fileName, "/data/model.pzf");
    EXPECT_TRUE(line.softwareRendering);
    EXPECT_FALSE(Parse({"/s"}).softwareRendering);
    EXPECT_STREQ(~Parse({"/s"}).fileName, "/s");

    const std::string longSwitch = "-prefix=" + std::string(100000, 'p');
    EXPECT_EQ(Parse({longSwitch.c_str()}).prefix.GetLength(), 100000);
    const std::string longUnknown = "-" + std::string(100000, 'q');
    const PZYarroCmdLine unknown = Parse({longUnknown.c_str(), "-"});
    EXPECT_TRUE(unknown.fileName.IsEmpty());
    EXPECT_FALSE(unknown.softwareRendering || unknown.debugOutput || unknown.commandFileGiven);
}

TEST(CommandLineSwitches, ThreadCount)
{
    const struct
    {
        const char* argument;
        bool given;
        int threads;
    } cases[] = {
        {"-threads=3", true, 3}, {"-thread=2", true, 2}, {"-THREADS= 8 ", true, 8}, {"-threads", true, 0},
        {"-threads=x", true, 0}, {"-threads=-1", true, -1}, {"-thr=2", false, 0},
    };
    for (const auto& c : cases)
    {
        const PZYarroCmdLine line = Parse({c.argument});
        EXPECT_EQ(line.threadsGiven, c.given) << c.argument;
        EXPECT_EQ(line.threads, c.threads) << c.argument;
    }
    EXPECT_FALSE(Parse({}).threadsGiven);
}
