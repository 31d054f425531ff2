// The 16 by 16 pictures of the database window's image list (DatabaseWindowContent.h numbers
// them): hierarchy, padlock, key, models, node link, sets, result symbol and check mark, then the
// five result position squares. White is transparent.
#pragma once

#include <QIcon>
#include <QPixmap>

// The picture of a number 0..13; a null pixmap outside.
QPixmap DatabaseImage(int index);
// As an icon, the same picture normal and selected; a null icon for kImageNone.
QIcon DatabaseIcon(int index);
