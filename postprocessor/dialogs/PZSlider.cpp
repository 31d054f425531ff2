#include "postprocessor/dialogs/PZSlider.h"

PZSlider::PZSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setTracking(true);
    // actionTriggered comes before the value changes; the new value is read once it has.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        const bool drag = action == QAbstractSlider::SliderMove && isSliderDown();
        emit Moved(sliderPosition(), drag);
    });
}
