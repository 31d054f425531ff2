// The viewer's mouse cursors, cut from one picture strip held as XPM data in the program: cursor
// records name a cell of the strip and the hot spot, PZQMakeCursor turns a record into a toolkit
// cursor (the strip is decoded once and kept for the process). Beside them the wait-cursor scope
// and the drag-and-drop MIME type of case items. GUI thread only.
// Cost: the decoded strip, 448 x 32 pixels, once.
#pragma once

#include <QCursor>
#include <QImage>
#include <QString>

#include <map>

// A strip of cursor pictures: XPM lines, cell size, the gap between cells and the colour that
// becomes transparent.
struct PZQCursorStrip
{
    const char* const* xpm;
    int cellWidth;
    int cellHeight;
    int gap;
    int transparentRed;
    int transparentGreen;
    int transparentBlue;
};

// A cell of a strip and its hot spot (-1, -1: the centre).
struct PZQCursorRecord
{
    const PZQCursorStrip* strip;
    int cell;
    int hotX;
    int hotY;
};

extern const PZQCursorStrip PZQViewerCursorStrip;

// The twelve records the view widget builds its cursor table from.
extern const PZQCursorRecord PZQCursorArrow;          // cell 0
extern const PZQCursorRecord PZQCursorZoomBox;        // cell 1
extern const PZQCursorRecord PZQCursorRotate;         // cell 3
extern const PZQCursorRecord PZQCursorWalk;           // cell 4
extern const PZQCursorRecord PZQCursorZoom;           // cell 5
extern const PZQCursorRecord PZQCursorPan;            // cell 6
extern const PZQCursorRecord PZQCursorSelect;         // cell 7
extern const PZQCursorRecord PZQCursorRotationPoint;  // cell 8
extern const PZQCursorRecord PZQCursorDistanceFirst;  // cell 9
extern const PZQCursorRecord PZQCursorDistanceSecond; // cell 10
extern const PZQCursorRecord PZQCursorPick;           // cell 12
extern const PZQCursorRecord PZQCursorCircular;       // cell 13

// Decoded strips by their XPM data; the images live to the end of the process.
class PZQMapXPM2Image
{
public:
    static PZQMapXPM2Image& instance();
    // The decoded strip with its transparent colour cleared; decoded on the first call.
    const QImage& Image(const PZQCursorStrip& strip);
    int GetNumDecoded() const { return int(m_images.size()); }

private:
    std::map<const char* const*, QImage> m_images;
};

QCursor PZQMakeCursor(const PZQCursorRecord& record);

// Shows the wait cursor while the scope lasts.
class PZQWaitCursor
{
public:
    PZQWaitCursor();
    ~PZQWaitCursor();
    PZQWaitCursor(const PZQWaitCursor&) = delete;
    PZQWaitCursor& operator=(const PZQWaitCursor&) = delete;
};

// The MIME type under which the case tree drags case items.
extern const QString PZQCaseItemMimeType;
