#pragma once

#include "camera/IV4l2Node.h"

#include <QString>
#include <memory>

// A video node opened a second time beside the capture, for reading only.
class IV4l2FileNode : public IV4l2Node
{
public:
    // Null when the file cannot be opened.
    static std::unique_ptr<IV4l2FileNode> open(const QString& path);
    ~IV4l2FileNode() override;

    IV4l2FileNode(const IV4l2FileNode&) = delete;
    IV4l2FileNode& operator=(const IV4l2FileNode&) = delete;

    bool queryCapability(v4l2_capability& capability) override;
    bool queryControl(v4l2_queryctrl& control) override;
    bool getControl(v4l2_control& control) override;
    bool enumFormat(v4l2_fmtdesc& format) override;
    bool enumFrameSizes(v4l2_frmsizeenum& size) override;

private:
    explicit IV4l2FileNode(int fd);
    bool call(unsigned long request, void* argument);

    int fd;
};
