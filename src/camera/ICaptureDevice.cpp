/*
 * Defines the virtual destructor, so an owner can delete any device through a base pointer.
 */
#include "camera/ICaptureDevice.h"

ICaptureDevice::~ICaptureDevice() = default;
