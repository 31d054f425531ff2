#include "viewer/platform/PZQStringConvert.h"

#include <QByteArray>

#include <cstring>

QString PZQStringConvert::toQString(const PZString& text)
{
    return QString::fromUtf8(~text);
}

PZString PZQStringConvert::toPZString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // PZString ends its text at the first NUL; copy no more than that.
    const size_t length = strnlen(utf8.constData(), size_t(utf8.size()));
    PZString result;
    if (!result.SetBufferSize(int(length) + 1))
        return PZString("");
    char* buffer = result.GetBuffer();
    std::memcpy(buffer, utf8.constData(), length);
    buffer[length] = '\0';
    return result;
}
