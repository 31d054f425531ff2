// One row of the viewpoints panel: what the active view showed when the viewpoint was taken, the
// user's title and description, and the record it becomes in the viewpoints file that the
// report program reads.
#pragma once

#include <QImage>
#include <QString>
#include <QTreeWidgetItem>

#include <array>

class QIODevice;
struct PZViewpoint;

class LVTWPerlaViewpointItem : public QTreeWidgetItem
{
public:
    static constexpr int Type = 13904;
    static constexpr int NumFields = 10;

    LVTWPerlaViewpointItem();
    ~LVTWPerlaViewpointItem() override;

    void setDatabase(int id);
    void setState(int id);
    void setViewpoint(const PZViewpoint& viewpoint);
    void setZoom(float zoom);
    void setDescription(const QString& html);
    QString description() const;
    void setTitle(const QString& title);
    QString title() const;
    // Keeps the full image and shows a 96 x 72 thumbnail as the row's icon.
    void setSnapshot(const QImage& image);
    const QImage& snapshot() const { return m_snapshot; }
    QString field(int index) const { return m_fields[size_t(index)]; }

    // Writes the record (ten lines, CR LF). With withSnapshot the snapshot goes as a JPEG into
    // directory under a name made from the list position; a JPEG that cannot be written leaves
    // the record's snapshot line empty and its path in failedImage. False when the device
    // refused the bytes.
    bool write(QIODevice& device, const QString& directory, int position, bool withSnapshot,
               QString* failedImage);
    // The tree item's own stream form stays reachable beside the record writer.
    using QTreeWidgetItem::write;

    // The record's text as the report program reads it: one Latin-1 byte a character, "?" for
    // every character outside Latin-1.
    static QByteArray toLatin1Bytes(const QString& text);
    // Integers and reals as the record writes them (reals: 6 significant digits, C locale).
    static QString numberText(float value);

private:
    std::array<QString, NumFields> m_fields;
    QImage m_snapshot;
};
