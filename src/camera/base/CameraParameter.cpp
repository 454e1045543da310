/*
 * Every range and value of a control starts at 0.0.
 */
#include "camera/base/CameraParameter.h"

CameraParameter::CameraParameter()
    : minimum(0.0)
    , maximum(0.0)
    , defaultValue(0.0)
    , currentValue(0.0)
{
}
