/*
 * Out-of-line virtual destructor of the abstract node interface.
 */
#include "camera/IV4l2Node.h"

IV4l2Node::~IV4l2Node() = default;
