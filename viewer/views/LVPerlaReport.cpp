#include "viewer/views/LVPerlaReport.h"

#include "viewer/platform/PZQWholeFile.h"

#include <QDesktopServices>
#include <QDir>

#include "platform/process/Spawn.h"

#include <cerrno>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>

namespace
{
LVPerlaReportLauncher* installedLauncher = nullptr;
} // namespace

bool LVPerlaReportLauncher::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

int LVPerlaReportLauncher::spawn(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int failure = hesko::process::SpawnProgramOnPath(&child, program.c_str(), argv.data());
    // The browser runs on its own; its end is collected so it leaves no zombie.
    if (failure == 0)
        std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return failure;
}

LVPerlaReportLauncher& LVPerlaReportLauncher::current()
{
    static LVPerlaReportLauncher desktop;
    return installedLauncher ? *installedLauncher : desktop;
}

void LVPerlaReportLauncher::install(LVPerlaReportLauncher* launcher)
{
    installedLauncher = launcher;
}

std::vector<QString> perlaReportNames(LVPerlaReportSource& source)
{
    std::vector<QString> names;
    const QString main = source.item(QStringLiteral("Perla_ReportFile"));
    if (main.isEmpty())
        return names;
    names.push_back(main);
    for (int i = 0; i < 1000; ++i)
    {
        const QString aux = source.item(QStringLiteral("Perla_AuxFile%1").arg(i, 3, 10, QLatin1Char('0')));
        if (aux.isEmpty())
            break;
        names.push_back(aux);
    }
    return names;
}

bool isPlainReportName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QChar(0));
}

LVPerlaUnpack unpackPerlaReport(LVPerlaReportSource& source, const QString& folder, QString* mainName)
{
    const std::vector<QString> names = perlaReportNames(source);
    if (names.empty())
        return LVPerlaUnpack::Missing;
    if (folder.isEmpty())
        return LVPerlaUnpack::Written;
    if (mainName)
        *mainName = names.front();
    bool whole = true;
    for (const QString& name : names)
    {
        QByteArray bytes;
        if (!isPlainReportName(name) || !source.readEntry(name, bytes))
        {
            whole = false;
            continue;
        }
        if (!PZQWriteWholeFile(folder + QLatin1Char('/') + name, bytes))
            whole = false;
    }
    return whole ? LVPerlaUnpack::Written : LVPerlaUnpack::Failed;
}

bool isReportPage(const QString& mainName)
{
    return mainName.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
           mainName.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
}

QString makePerlaReportFolder()
{
    QString base = qEnvironmentVariable("TEMP");
    if (base.isEmpty())
        base = qEnvironmentVariable("TMPDIR");
    if (base.isEmpty())
        base = QDir::tempPath();
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/TRXXXXXX"));
    if (!mkdtemp(pattern.data()))
        return QString();
    return QFile::decodeName(pattern);
}
