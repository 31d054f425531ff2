#include "viewer/panels/LVTWPerlaViewpointItem.h"
#include "viewer/platform/PZQWholeFile.h"

#include "API/view/PZONavigationHandler.h"

#include <QBuffer>
#include <QIODevice>
#include <QPainter>

namespace
{
enum Field
{
    Viewpoint,
    Database,
    State,
    Eye,
    Reference,
    Up,
    Zoom,
    Description,
    Title,
    Snapshot
};

constexpr const char* keys[LVTWPerlaViewpointItem::NumFields] = {"viewpoint*", "database ", "state ", "ep ",
                                                                 "rp ", "up ", "zoom ", "desc ",
                                                                 "title ", "snapshot "};

QString vectorText(const PZVector& v)
{
    return LVTWPerlaViewpointItem::numberText(v.x) + QLatin1Char(' ') + LVTWPerlaViewpointItem::numberText(v.y) +
           QLatin1Char(' ') + LVTWPerlaViewpointItem::numberText(v.z);
}
}

LVTWPerlaViewpointItem::LVTWPerlaViewpointItem() : QTreeWidgetItem(Type) {}

LVTWPerlaViewpointItem::~LVTWPerlaViewpointItem() = default;

QString LVTWPerlaViewpointItem::numberText(float value)
{
    // QString::number never follows the locale, and its 'g' form is C's "%g".
    return QString::number(double(value), 'g', 6);
}

void LVTWPerlaViewpointItem::setDatabase(int id) { m_fields[Database] = QString::number(id); }

void LVTWPerlaViewpointItem::setState(int id) { m_fields[State] = QString::number(id); }

void LVTWPerlaViewpointItem::setViewpoint(const PZViewpoint& viewpoint)
{
    m_fields[Eye] = vectorText(viewpoint.eye);
    m_fields[Reference] = vectorText(viewpoint.vrp);
    m_fields[Up] = vectorText(viewpoint.vup);
}

void LVTWPerlaViewpointItem::setZoom(float zoom) { m_fields[Zoom] = numberText(zoom); }

void LVTWPerlaViewpointItem::setDescription(const QString& html) { m_fields[Description] = html; }

QString LVTWPerlaViewpointItem::description() const { return m_fields[Description]; }

void LVTWPerlaViewpointItem::setTitle(const QString& title)
{
    m_fields[Title] = title;
    setText(0, title);
}

QString LVTWPerlaViewpointItem::title() const { return m_fields[Title]; }

void LVTWPerlaViewpointItem::setSnapshot(const QImage& image)
{
    m_snapshot = image;
    QImage scaled = image.isNull() ? QImage() : image.scaled(96, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage thumbnail;
    if (!scaled.isNull() && (scaled.height() == 71 || scaled.height() == 72))
        thumbnail = scaled;
    else
    {
        // A picture wider than 4:3 (or none at all) sits centred on white.
        thumbnail = QImage(96, 72, QImage::Format_RGB32);
        thumbnail.fill(Qt::white);
        if (!scaled.isNull())
        {
            QPainter painter(&thumbnail);
            painter.drawImage(QPoint(0, (72 - scaled.height()) / 2), scaled, QRect(0, 0, 96, scaled.height()));
        }
    }
    setData(0, Qt::DecorationRole, QPixmap::fromImage(thumbnail));
}

QByteArray LVTWPerlaViewpointItem::toLatin1Bytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        bytes.append(c < 256 ? char(c) : '?');
    return bytes;
}

bool LVTWPerlaViewpointItem::write(QIODevice& device, const QString& directory, int position, bool withSnapshot,
                                   QString* failedImage)
{
    m_fields[Snapshot].clear();
    if (withSnapshot)
    {
        const QString name = QString::asprintf("perla_report_img%04d.jpg", position);
        const QString path = directory + QLatin1Char('/') + name;
        // A record names only a picture that is really there.
        // Encoded first, then put in place whole: a failure keeps the old picture.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (!m_snapshot.isNull() && buffer.open(QIODevice::WriteOnly) && m_snapshot.save(&buffer, "JPEG", 95) &&
            PZQWriteWholeFile(path, bytes))
            m_fields[Snapshot] = name;
        else if (failedImage)
            *failedImage = path;
    }
    QByteArray record;
    for (int i = 0; i < NumFields; ++i)
    {
        record.append(keys[i]);
        if (i != Viewpoint)
            record.append(toLatin1Bytes(m_fields[size_t(i)]));
        record.append("\r\n");
    }
    return device.write(record) == record.size();
}
