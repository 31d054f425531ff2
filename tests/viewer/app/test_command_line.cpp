// The viewer's command line as one table of command lines and what they select, the same under
// a locale with a decimal comma; and the choice of the interface translation.
#include "tests/viewer/application_support.h"

#include "viewer/app/LVCommandLine.h"
#include "viewer/app/LVSnapshotInfo.h"
#include "viewer/app/LVTranslation.h"

#include "tests/support/CommaLocale.h"

#include <QDir>
#include <QFile>
#include <QTranslator>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace
{

struct Parsed
{
    bool software = false, associate = false, associateAndQuit = false, help = false, snapshot = false;
    std::string file, language;
    LVSnapshotInfo info;
    std::string problem;   // the refusal, empty for a command line taken
};

Parsed Parse(const QStringList& arguments)
{
    Parsed p;
    PZString file("x"), language("x");
    QString problem;
    parseCommandLine(QStringList{QStringLiteral("yarroviewer")} + arguments, p.software, file, p.associate,
                     p.associateAndQuit, p.help, p.snapshot, p.info, language, &problem);
    p.problem = problem.toStdString();
    p.file = ~file;
    p.language = ~language;
    return p;
}

bool Same(const PZVector& v, float x, float y, float z)
{
    return v.x == x && v.y == y && v.z == z;
}

void ExpectCommandLineTable()
{
    struct Case
    {
        const char* what;
        QStringList arguments;
        std::function<void(const Parsed&)> check;
    };
    const Case cases[] = {
        {"the file comes first, later plain arguments are ignored",
         {"f.pzf", "g.pzf"},
         [](const Parsed& p) {
             EXPECT_EQ(p.file, "f.pzf");
             EXPECT_FALSE(p.snapshot);
         }},
        {"a file after an option is not opened",
         {"-software", "f.pzf"},
         [](const Parsed& p) {
             EXPECT_EQ(p.file, "");
             EXPECT_TRUE(p.software);
         }},
        {"-snapshot first is ignored",
         {"-snapshot", "f.pzf", "o.jpg"},
         [](const Parsed& p) {
             EXPECT_FALSE(p.snapshot);
             EXPECT_EQ(p.file, "");
         }},
        {"-snapshot last is ignored",
         {"f.pzf", "-snapshot"},
         [](const Parsed& p) {
             EXPECT_FALSE(p.snapshot);
             EXPECT_EQ(p.file, "f.pzf");
         }},
        {"a snapshot with its output and defaults",
         {"f.pzf", "-snapshot", "o.jpg", "later.jpg"},
         [](const Parsed& p) {
             EXPECT_TRUE(p.snapshot);
             EXPECT_EQ(p.file, "f.pzf");
             EXPECT_STREQ(~p.info.outputFileName, "o.jpg");
             EXPECT_EQ(p.info.imageSize, PZIntPair(1024, 768));
             EXPECT_EQ(p.info.caseID, -1);
             EXPECT_EQ(p.info.stateID, -1);
             EXPECT_EQ(p.info.zoomFactor, -1.0f);
             EXPECT_FALSE(p.info.cameraValid());
         }},
        {"-lang and -language, -LANG not",
         {"-lang", "de", "-language", "fr", "-LANG", "ja"},
         [](const Parsed& p) { EXPECT_EQ(p.language, "fr"); }},
        {"the language code is no snapshot argument",
         {"f.pzf", "-snapshot", "o.jpg", "-lang", "de", "w20"},
         [](const Parsed& p) {
             EXPECT_EQ(p.language, "de");
             EXPECT_STREQ(~p.info.outputFileName, "o.jpg");
             EXPECT_EQ(p.info.imageSize.first, 20);
             EXPECT_EQ(p.problem, "");
         }},
        {"options ignore case",
         {"-SOFTWARE", "-AssociatePzf", "-associatePZFAndQuit", "-HELP"},
         [](const Parsed& p) {
             EXPECT_TRUE(p.software);
             EXPECT_TRUE(p.associate);
             EXPECT_TRUE(p.associateAndQuit);
             EXPECT_TRUE(p.help);
         }},
        {"sizes, colours, a decimal state with a leading zero, zoom",
         {"f.pzf", "-SNAPSHOT", "o.jpg", "w320", "h200", "tc0xFF0000", "bc0x00ff80", "s010", "z2.5"},
         [](const Parsed& p) {
             EXPECT_EQ(p.info.imageSize, PZIntPair(320, 200));
             EXPECT_EQ(p.info.textColor, (PZRGBBytes{255, 0, 0}));
             EXPECT_EQ(p.info.backgroundColor, (PZRGBBytes{0, 255, 128}));
             EXPECT_EQ(p.info.stateID, 9);  // the tenth state (never octal), counted from 1 as they are shown
             EXPECT_EQ(p.info.zoomFactor, 2.5f);
         }},
        {"quoted three-number points",
         {"f.pzf", "-snapshot", "o.jpg", "ep1.5 2 3", "rp0 0 0", "up0 0 1"},
         [](const Parsed& p) {
             EXPECT_TRUE(Same(p.info.camera.eye, 1.5f, 2, 3));
             EXPECT_TRUE(Same(p.info.camera.vup, 0, 0, 1));
             EXPECT_TRUE(p.info.cameraValid());
             EXPECT_STREQ(~p.info.outputFileName, "o.jpg");
         }},
        {"split points are no sub-option",
         {"f.pzf", "-snapshot", "o.jpg", "ep1", "2", "3"},
         [](const Parsed& p) {
             EXPECT_TRUE(Same(p.info.camera.eye, 0, 0, 0));
             EXPECT_NE(p.problem.find("'ep1' is no snapshot option"), std::string::npos) << p.problem;
         }},
        {"an up vector along the view is no camera",
         {"f.pzf", "-snapshot", "o.jpg", "ep0 0 5", "rp0 0 0", "up0 0 1"},
         [](const Parsed& p) { EXPECT_FALSE(p.info.cameraValid()); }},
        {"a number with text after it is no sub-option, under any locale",
         {"f.pzf", "-snapshot", "o.jpg", "z1,5"},
         [](const Parsed& p) {
             EXPECT_EQ(p.info.zoomFactor, -1.0f);
             EXPECT_EQ(p.problem, "'z1,5' is no snapshot option, and the image file is already 'o.jpg'.");
         }},
        {"the word after -snapshot names the picture, a sub-option's shape or not",
         {"f.pzf", "-snapshot", "z2.5", "s2"},
         [](const Parsed& p) {
             EXPECT_STREQ(~p.info.outputFileName, "z2.5");
             EXPECT_EQ(p.info.zoomFactor, -1.0f);
             EXPECT_EQ(p.info.stateID, 1);
             EXPECT_EQ(p.problem, "");
         }},
        {"blank arguments are skipped",
         {" f.pzf ", "  ", "-snapshot", " o.jpg"},
         [](const Parsed& p) {
             EXPECT_EQ(p.file, "f.pzf");
             EXPECT_STREQ(~p.info.outputFileName, "o.jpg");
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.check(Parse(c.arguments));
    }
}

TEST(CommandLine, TableOfCommandLines)
{
    ExpectCommandLineTable();
}

TEST(CommandLine, NumbersReadTheSameUnderACommaLocale)
{
    if (!UseCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    ExpectCommandLineTable();
    std::setlocale(LC_ALL, "C");
}

// "-threads=N": the library's thread count for the run; anything but a whole number of 1 or
// more is refused, and the file and snapshot around it are read as without it.
TEST(CommandLine, ThreadCount)
{
    const struct
    {
        QStringList arguments;
        int threads;
        bool refused;
    } cases[] = {
        {{"f.pzf"}, 0, false},
        {{"f.pzf", "-threads=3", "-snapshot", "o.jpg"}, 3, false},
        {{"f.pzf", "-THREADS= 2"}, 2, false},
        {{"f.pzf", "-threads=0"}, 0, true},
        {{"f.pzf", "-threads=two"}, 0, true},
        {{"f.pzf", "-threads"}, 0, true},
    };
    for (const auto& c : cases)
    {
        bool software, associate, associateAndQuit, help, snapshot;
        PZString file, language;
        LVSnapshotInfo info;
        QString problem;
        int threads = -1;
        parseCommandLine(QStringList{QStringLiteral("yarroviewer")} + c.arguments, software, file, associate,
                         associateAndQuit, help, snapshot, info, language, &problem, &threads);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(threads, c.threads) << what;
        EXPECT_EQ(!problem.isEmpty(), c.refused) << what;
        EXPECT_STREQ(~file, "f.pzf") << what;
    }
}

TEST(CommandLine, RunsWithoutWindow)
{
    const struct
    {
        QStringList arguments;
        bool noWindow;
    } cases[] = {
        {{"f.pzf"}, false},
        {{"f.pzf", "-snapshot", "o.jpg"}, true},
        {{"-snapshot", "o.jpg"}, true},   // refused: the file to show must come first
        {{"-help"}, true},
        {{"-associatePZFandQuit"}, true},
        {{"f.pzf", "-associatePZF"}, false},
        {{"-associatePZF", "f.pzf"}, true},   // refused: the file would not be opened
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(runShowsNoWindow(QStringList{QStringLiteral("yarroviewer")} + c.arguments), c.noWindow)
            << c.arguments.join(' ').toStdString();
    }
}

class Translation : public ViewerApplicationTest
{
protected:
    ~Translation() override
    {
        QCoreApplication::removeTranslator(&translator);
        for (const QString& file : placed)
            QFile::remove(file);
    }
    // A translation file beside the program, removed again at the end.
    void PlaceBesideProgram(const QString& name)
    {
        const QString target = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/qm/LV_de"), target) || QFile::exists(target));
        placed << target;
    }
    QTranslator translator;
    QStringList placed;
};

TEST_F(Translation, ChoosesTheRequestedThenBesideTheProgramThenTheLocale)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/qm/LV_de"))) << "the test translation is built into the tests";
    // English needs nothing and keeps the stored language.
    app->setLanguage(PZString("xx"));
    EXPECT_FALSE(loadTranslator(app.get(), &translator, PZString("en")));
    EXPECT_STREQ(~app->language(), "xx");

    // A supported code with a translation: loaded, installed and stored.
    EXPECT_TRUE(loadTranslator(app.get(), &translator, PZString("de")));
    EXPECT_STREQ(~app->language(), "de");
    EXPECT_EQ(QCoreApplication::translate("LVMainWindow", "&File"), QStringLiteral("&Datei"));
    QCoreApplication::removeTranslator(&translator);

    // No translation under that code, nothing beside the program, and an English locale: none.
    app->setLanguage(PZString(""));
    if (QLocale::system().name().startsWith(QStringLiteral("de")))
        GTEST_SKIP() << "the system locale is German here";
    EXPECT_FALSE(loadTranslator(app.get(), &translator, PZString("fr")));
    EXPECT_FALSE(loadTranslator(app.get(), &translator, PZString("zz")));
    EXPECT_STREQ(~app->language(), "");

    // A file beside the program: its code is the text between "_" and ".".
    PlaceBesideProgram(QStringLiteral("LVtest_de.qm"));
    EXPECT_TRUE(loadTranslator(app.get(), &translator, PZString("zz")));
    EXPECT_STREQ(~app->language(), "de");
}

TEST(TranslationLocale, FallsBackToTheSystemLocale)
{
    // The toolkit reads the system locale from the environment when the application starts.
    // The environment is the test program's: the programs later tests start read it too, and
    // must get it back as it was.
    struct RestoredVariable
    {
        const char* name;
        std::optional<std::string> value;
        explicit RestoredVariable(const char* n) : name(n)
        {
            if (const char* old = std::getenv(n))
                value = old;
        }
        ~RestoredVariable() { value ? setenv(name, value->c_str(), 1) : unsetenv(name); }
    } restoreAll("LC_ALL"), restoreLang("LANG");
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    UseOffscreenPlatform();
    TestArguments arguments;
    LVApplication app(arguments.argc, arguments.argv);
    if (!QLocale::system().name().startsWith(QStringLiteral("de")))
        GTEST_SKIP() << "the system locale was read before this test (run alone, it is German)";
    QTranslator translator;
    EXPECT_TRUE(loadTranslator(&app, &translator, PZString("")));
    EXPECT_STREQ(~app.language(), "de");
    EXPECT_EQ(QCoreApplication::translate("LVMainWindow", "&File"), QStringLiteral("&Datei"));
    QCoreApplication::removeTranslator(&translator);
}

} // namespace
