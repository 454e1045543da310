#pragma once

#include "camera/base/CameraParameter.h"

#include <QVariant>

// Conversions between a 0..100 slider position and a camera control's own range. Both truncate
// toward zero, so a camera value taken through a position and back need not come back unchanged:
// callers never write a value read from the camera back through them.
namespace CameraSliderMapping {

// The camera value for slider position `position`; the range's minimum when it is empty.
int toCameraValue(const CameraParameter& control, int position);
// The slider position that shows camera value `value`; 0 when the range is empty.
int toPosition(const CameraParameter& control, const QVariant& value);

} // namespace CameraSliderMapping
