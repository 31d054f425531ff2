// Writing a whole file from bytes the toolkit made (an encoded image, an unpacked report page, a
// viewpoints list), under the one rule of every whole-file writer (fileio/WholeFileWriter.h): a
// regular file is replaced through a temporary file and a rename, keeping its permissions; a
// symbolic link is followed and stays; a device or FIFO keeps its node and is written in place;
// a folder is refused. The toolkit's own save file would replace a link, a device or a FIFO by a
// regular file.
// Cost: the bytes are held in memory once, as the caller already holds them.
#pragma once

#include <QByteArray>
#include <QString>

// False, with the old file kept and the reason in error (when given), on failure.
bool PZQWriteWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);
