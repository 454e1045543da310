/*
 * Wraps one file descriptor of a video node. open() opens it read-write and non-blocking, each
 * query forwards to its ioctl through call(), and the destructor closes it.
 */
#include "camera/IV4l2FileNode.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

std::unique_ptr<IV4l2FileNode> IV4l2FileNode::open(const QString& path)
{
    // Non-blocking: a node another program holds must not hang the GUI thread.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // The constructor is private and reached only here, so every node holds a descriptor that
    // opened.
    return std::unique_ptr<IV4l2FileNode>(new IV4l2FileNode(fd));
}

IV4l2FileNode::IV4l2FileNode(int fd)
    : fd(fd)
{
}

IV4l2FileNode::~IV4l2FileNode()
{
    ::close(fd);
}

bool IV4l2FileNode::call(unsigned long request, void* argument)
{
    int result;
    // An ioctl interrupted by a signal is retried, so EINTR never comes back as a failure.
    do {
        result = ::ioctl(fd, request, argument);
    } while (result == -1 && errno == EINTR);
    return result != -1;
}

bool IV4l2FileNode::queryCapability(v4l2_capability& capability)
{
    return call(VIDIOC_QUERYCAP, &capability);
}

bool IV4l2FileNode::queryControl(v4l2_queryctrl& control)
{
    return call(VIDIOC_QUERYCTRL, &control);
}

bool IV4l2FileNode::getControl(v4l2_control& control)
{
    return call(VIDIOC_G_CTRL, &control);
}

bool IV4l2FileNode::enumFormat(v4l2_fmtdesc& format)
{
    return call(VIDIOC_ENUM_FMT, &format);
}

bool IV4l2FileNode::enumFrameSizes(v4l2_frmsizeenum& size)
{
    return call(VIDIOC_ENUM_FRAMESIZES, &size);
}
