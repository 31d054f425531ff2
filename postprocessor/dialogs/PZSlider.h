// A horizontal slider that tells a drag of its thumb from its other moves (clicks on the track,
// keys, wheel): dialogs act on a drag only where their Part says so. Moves made by the code emit
// nothing.
#pragma once

#include <QSlider>

class PZSlider : public QSlider
{
    Q_OBJECT

public:
    explicit PZSlider(QWidget* parent = nullptr);

signals:
    // The user moved the slider to value; thumbDrag while the thumb is being dragged.
    void Moved(int value, bool thumbDrag);
};
