// A Perla report's item list and entry bytes from any input, unpacked into a fresh folder:
// nothing is ever written outside it, and every file written has a plain name the list holds.
#include "tests/fuzz/fuzz_input.h"

#include "viewer/views/LVPerlaReport.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

namespace
{
// Input: lines "name=value" for items; after a line "--", entries "name=bytes".
class InputSource : public LVPerlaReportSource
{
public:
    explicit InputSource(const QByteArray& input)
    {
        bool entriesPart = false;
        for (const QByteArray& line : input.split('\n'))
        {
            if (line == "--")
            {
                entriesPart = true;
                continue;
            }
            const qsizetype equals = line.indexOf('=');
            if (equals < 0)
                continue;
            const QString name = QString::fromUtf8(line.left(equals));
            if (entriesPart)
                entries[name] = line.mid(equals + 1);
            else
                items[name] = QString::fromUtf8(line.mid(equals + 1));
        }
    }
    QString item(const QString& name) override { return items.count(name) ? items[name] : QString(); }
    bool readEntry(const QString& name, QByteArray& bytes) override
    {
        if (!entries.count(name))
            return false;
        bytes = entries[name];
        return true;
    }
    std::map<QString, QString> items;
    std::map<QString, QByteArray> entries;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputSource source(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QTemporaryDir parent;
    FUZZ_CHECK(parent.isValid());
    const QString folder = parent.path() + "/report";
    FUZZ_CHECK(QDir().mkdir(folder));
    unpackPerlaReport(source, folder, nullptr);
    FUZZ_CHECK(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ==
               QStringList{"report"});
    const std::vector<QString> names = perlaReportNames(source);
    for (const QString& written : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
    {
        FUZZ_CHECK(isPlainReportName(written));
        FUZZ_CHECK(std::find(names.begin(), names.end(), written) != names.end());
    }
    return 0;
}
