/*
 * Lists the USB video capture nodes by walking the sysfs class folder. A videoN entry becomes a
 * Device only when its name parses to an index, usbIds finds four-digit hex vendor and product ids
 * on its device folder or that folder's parent, and openVideoCaptureNode accepts the index. The
 * ids and interface number go into the path, and the node's name attribute becomes the card name.
 */
#include "camera/IUsbVideoDevices.h"

#include "camera/CameraQueries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Reads one attribute file of `folder`. A file that cannot be opened gives an empty string, and
// trimming strips the newline that sysfs values end with.
QString readAttribute(const QString& folder, const char* name)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("");
    return QString::fromUtf8(file.readAll()).trimmed();
}

bool isHexId(const QString& text, int length)
{
    // Built once. The length must match exactly, so "0a" passes for 2 but "a" and "00a" do not.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
    return text.size() == length && hex.match(text).hasMatch();
}

// The node's device is the USB interface; its ids are on the USB device above it. Some drivers
// register the node on the USB device itself.
bool usbIds(const QString& nodeFolder, QString* vendor, QString* product, QString* interfaceNumber)
{
    const QString deviceFolder = QFileInfo(nodeFolder + QStringLiteral("/device")).canonicalFilePath();
    if (deviceFolder.isEmpty())
        return false;
    *interfaceNumber = readAttribute(deviceFolder, "bInterfaceNumber");
    // A missing or malformed interface number falls back to "00".
    if (!isHexId(*interfaceNumber, 2))
        *interfaceNumber = QStringLiteral("00");
    // Tries the node's device folder first, then its parent; the first folder holding both valid
    // ids wins.
    for (const QString& folder : { deviceFolder, QFileInfo(deviceFolder).path() }) {
        *vendor = readAttribute(folder, "idVendor");
        *product = readAttribute(folder, "idProduct");
        if (isHexId(*vendor, 4) && isHexId(*product, 4))
            return true;
    }
    return false;
}

} // namespace

IUsbVideoDevices::IUsbVideoDevices(const QString& sysfsRoot, IV4l2Devices& devices)
    : sysfsRoot(sysfsRoot)
    , devices(devices)
{
}

IUsbVideoDevices::~IUsbVideoDevices() = default;

QList<IUsbVideoDevices::Device> IUsbVideoDevices::captureDevices()
{
    static const QRegularExpression nodeName(QStringLiteral("^video(\\d+)$"));
    QList<Device> found;
    const QStringList names = QDir(sysfsRoot).entryList(
        { QStringLiteral("video*") }, QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = nodeName.match(name);
        bool ok = false;
        const int index = match.hasMatch() ? match.captured(1).toInt(&ok) : -1;
        if (!ok)
            continue;
        const QString nodeFolder = sysfsRoot + QLatin1Char('/') + name;
        QString vendor;
        QString product;
        QString interfaceNumber;
        if (!usbIds(nodeFolder, &vendor, &product, &interfaceNumber))
            continue;
        if (!openVideoCaptureNode(index, devices))
            continue;
        // The first arg() fills %1 to %3 and the second fills the remaining %4. For example,
        // vendor "1A2B", product "3C4D", interface "00" and index 2 give
        // "usb#vid_1a2b&pid_3c4d&mi_00#/dev/video2".
        const QString path = QStringLiteral("usb#vid_%1&pid_%2&mi_%3#/dev/video%4")
                                 .arg(vendor.toLower(), product.toLower(), interfaceNumber)
                                 .arg(index);
        found.append({ index, path, readAttribute(nodeFolder, "name") });
    }
    // Sorts by number, so video2 comes before video10 whatever order the folder listing gives.
    std::sort(found.begin(), found.end(), [](const Device& a, const Device& b) { return a.index < b.index; });
    return found;
}
