#pragma once

#include <linux/videodev2.h>

// The ioctls the camera queries make on one open /dev/videoN node. Each call fills its argument
// the way the ioctl of the same name does and returns false where that ioctl fails.
class IV4l2Node
{
public:
    virtual ~IV4l2Node();

    virtual bool queryCapability(v4l2_capability& capability) = 0; // VIDIOC_QUERYCAP
    virtual bool queryControl(v4l2_queryctrl& control) = 0; // VIDIOC_QUERYCTRL
    virtual bool getControl(v4l2_control& control) = 0; // VIDIOC_G_CTRL
    virtual bool enumFormat(v4l2_fmtdesc& format) = 0; // VIDIOC_ENUM_FMT
    virtual bool enumFrameSizes(v4l2_frmsizeenum& size) = 0; // VIDIOC_ENUM_FRAMESIZES
};
