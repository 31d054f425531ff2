// The small rules of opening a file and setting up its cases, apart so they are tested alone.
// The operations themselves are LVApplication's (LVApplicationFileOpening.cpp).
#pragma once

#include "API/core/PZOString.h"

#include <QImage>

#include <cstdint>

// A custom configuration flag: 1 for exactly "true", 0 for exactly "false", -1 otherwise.
int8_t threeStateFromText(const PZString& value);
// A navigation profile ID given as a decimal integer: -1 when the text does not start with a
// number or the number does not fit an int.
int overrideInputIDFromText(const PZString& value);
// A case snapshot scaled (smoothly, aspect kept) to fit 128 x 96; a null image stays null.
QImage scaledSnapshot(const QImage& image);
// Percentage shares of n databases: database i covers [i * share, (i + 1) * share].
int databaseShare(int numDatabases);
