#pragma once

#include "camera/IV4l2Node.h"

#include <QList>
#include <QString>
#include <memory>

// The system's video nodes /dev/videoN; N is the device index the capture thread opens.
class IV4l2Devices
{
public:
    explicit IV4l2Devices(const QString& deviceFolder = QStringLiteral("/dev"));
    virtual ~IV4l2Devices();

    // N of every videoN node, ascending.
    virtual QList<int> nodeIndices();
    // The node videoN opened for queries; null when it cannot be opened.
    virtual std::unique_ptr<IV4l2Node> open(int index);

    // The nodes of this machine.
    static IV4l2Devices& system();

private:
    QString deviceFolder;
};
