#include "viewer/platform/PZQWholeFile.h"

#include "platform/fileio/RegularFile.h"
#include "platform/fileio/WholeFileWriter.h"

#include <QFile>

#include <cerrno>

bool PZQWriteWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const std::string name = QFile::encodeName(path).toStdString();
    if (hesko::fileio::WriteWholeFile(name, bytes.constData(), size_t(bytes.size())))
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(path, QString::fromStdString(hesko::fileio::OpenFailureText(errno)));
    return false;
}
