// The Perla report a PZFx file may carry: its main file and further files named by the file's
// custom configuration items, stored in the archive under "UserData/". Unpacking writes them into
// a folder; the names come from the file, so only plain names (no folder part, not "." or "..")
// are written, and each file is written whole or not at all. Showing opens the main page through
// the desktop's opener or through the program that "perla_browser" names, started without a shell.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <string>
#include <vector>

// Where a report's items and entries come from: the open file, or fakes in tests.
class LVPerlaReportSource
{
public:
    virtual ~LVPerlaReportSource() = default;
    // The custom configuration item's value; empty when absent.
    virtual QString item(const QString& name) = 0;
    // The archive entry "UserData/" + name; false when it cannot be read.
    virtual bool readEntry(const QString& name, QByteArray& bytes) = 0;
};

// How a report is shown; tests record instead.
class LVPerlaReportLauncher
{
public:
    virtual ~LVPerlaReportLauncher() = default;
    virtual bool openUrl(const QUrl& url);
    // Starts the program (found on PATH) with the arguments and only the standard descriptors,
    // without waiting; 0 or errno.
    virtual int spawn(const std::string& program, const std::vector<std::string>& arguments);

    // The launcher in use; null puts the desktop's back.
    static LVPerlaReportLauncher& current();
    static void install(LVPerlaReportLauncher* launcher);
};

enum class LVPerlaUnpack
{
    Missing,   // the file names no report
    Written,   // every file written
    Failed,    // a name refused, an entry unreadable or a file not written; the others are written
};

// The main file first, then "Perla_AuxFile000" on until the first absent or empty item.
std::vector<QString> perlaReportNames(LVPerlaReportSource& source);
// Not empty, no slash or backslash, not "." or "..".
bool isPlainReportName(const QString& name);
// An empty folder only asks whether there is a report (Written when there is).
LVPerlaUnpack unpackPerlaReport(LVPerlaReportSource& source, const QString& folder, QString* mainName);
// The main page is opened only when it is HTML.
bool isReportPage(const QString& mainName);
// A new private folder "TR" and a random tail under TEMP, else TMPDIR, else the system's
// temporary folder; empty on failure.
QString makePerlaReportFolder();
