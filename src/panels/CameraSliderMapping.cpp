/*
 * Maps linearly between slider positions 0..100 and a control's minimum..maximum.
 */
#include "panels/CameraSliderMapping.h"

namespace CameraSliderMapping {

int toCameraValue(const CameraParameter& control, int position)
{
    const int minimum = control.minimum.toInt();
    const int span = control.maximum.toInt() - minimum;
    // With minimum 10 and maximum 20, position 55 gives 10 × 0.55 + 10 = 15.5, truncated to 15;
    // toPosition of 15 gives 50.
    return static_cast<int>(span * (position / 100.0) + minimum);
}

int toPosition(const CameraParameter& control, const QVariant& value)
{
    const int minimum = control.minimum.toInt();
    const int span = control.maximum.toInt() - minimum;
    if (span == 0)
        return 0;
    return static_cast<int>(double(value.toInt() - minimum) / span * 100);
}

} // namespace CameraSliderMapping
