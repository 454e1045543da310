/*
 * Drives the wireless camera over a single TCP command link. The constructor makes and starts the
 * link, and the first reply on that link binds a two-byte client id that every later command
 * carries. Replies arrive through a direct connection and are parsed in the link's thread, so
 * `mutex` guards everything shared with callers; it is released before the link is sent to,
 * deleted or started. Once bound, the encoder record and default quality record are asked for, and
 * the first quality reply in turn asks for the current values. The thread's own run loop only
 * idles until a stop is requested.
 */
#include "wifi/IWifiSocketThread.h"

#include "app/SettingsVariables.h"
#include "camera/base/CameraCodes.h"
#include "camera/base/ImageConversion.h"
#include "wifi/ITcpSocket.h"
#include "wifi/WifiProtocol.h"

#include <QDebug>
#include <QMutexLocker>

namespace {

// Period of the idle loop in run() between checks of stopRequested; it also bounds how long the
// destructor's wait() can take after the flag is set.
const int idleSleepMs = 300;

// The bit rate this camera's encoder record starts with, whatever the camera reports.
const char* const firstBitRate = "3d060000";

} // namespace

IWifiSocketThread::IWifiSocketThread(QObject* parent, LinkFactory linkFactory)
    : QThread(parent)
    , linkFactory(std::move(linkFactory))
    , photoEffect(IMAGE_EFFECT_COLOR)
{
    // Only these three controls get a 0..100 range here; other parameters keep what
    // CameraParameter gives them.
    for (CameraParameter* control : { &parameterSet.contrast, &parameterSet.saturation, &parameterSet.brightness }) {
        control->minimum = QVariant(0);
        control->maximum = QVariant(100);
    }
    // Its largest size is 3264 x 2440, where the RTSP camera's is 3264 x 2448.
    supportedSizes = { QSizeF(320, 240), QSizeF(480, 272), QSizeF(640, 480), QSizeF(800, 600), QSizeF(1024, 768),
        QSizeF(1280, 720), QSizeF(1280, 960), QSizeF(1600, 1200), QSizeF(1920, 1080), QSizeF(2592, 1944),
        QSizeF(3264, 2440) };
    // Done last, once the ranges and sizes exist, since replies may be parsed in the link thread
    // as soon as the link is started.
    connectTcp();
}

IWifiSocketThread::~IWifiSocketThread()
{
    // The socket is taken out under the lock so that sendToLink, isBound and handlePictureReply
    // see null from here on, while the delete itself runs unlocked.
    ITcpSocket* link = nullptr;
    {
        QMutexLocker locker(&mutex);
        link = socket;
        socket = nullptr;
    }
    // Waits for a parse in progress, which may need the lock.
    delete link;
    {
        QMutexLocker locker(&mutex);
        // Set only after the link is gone; wait() then returns once run() wakes and sees the flag,
        // at most about idleSleepMs later.
        stopRequested = true;
    }
    wait();
}

void IWifiSocketThread::run()
{
    // Running is reported at once; no frames are produced, the loop only sleeps until the
    // destructor asks it to stop.
    emit sgError(CAMERA_ERROR_RUNNING);
    forever
    {
        {
            QMutexLocker locker(&mutex);
            if (stopRequested)
                break;
        }
        msleep(idleSleepMs);
        qDebug() << "-----msleep(300)-----";
    }
    qDebug() << "exit rtsp stream.";
}

QString IWifiSocketThread::rtspUrl()
{
    // `::rtspUrl` is a global-scope variable, so every instance reads and writes the same URL.
    return ::rtspUrl;
}

void IWifiSocketThread::setRtspUrl(const QString& url)
{
    ::rtspUrl = url;
}

void IWifiSocketThread::start()
{
    QThread::start(QThread::InheritPriority);
}

QImage IWifiSocketThread::image(int effect)
{
    cv::Mat picture;
    {
        QMutexLocker locker(&mutex);
        if (frame.empty())
            return QImage();
        // Copied under the lock and converted outside it, so the effect never runs with the lock
        // held and never changes the shared matrix.
        picture = frame.clone();
    }
    return convertImage(effect, picture);
}

QVariant IWifiSocketThread::contrast()
{
    QMutexLocker locker(&mutex);
    return parameterSet.contrast.currentValue;
}

QVariant IWifiSocketThread::saturation()
{
    QMutexLocker locker(&mutex);
    return parameterSet.saturation.currentValue;
}

QVariant IWifiSocketThread::brightness()
{
    QMutexLocker locker(&mutex);
    return parameterSet.brightness.currentValue;
}

QVariant IWifiSocketThread::resolution()
{
    QMutexLocker locker(&mutex);
    return resolutionValue;
}

DocumentOutline IWifiSocketThread::documentOutline()
{
    QMutexLocker locker(&mutex);
    return outline;
}

CameraParameterSet IWifiSocketThread::parameters()
{
    QMutexLocker locker(&mutex);
    // Returned by value, so the caller gets a snapshot taken under the lock.
    return parameterSet;
}

QList<QSizeF> IWifiSocketThread::supportedResolutions()
{
    QMutexLocker locker(&mutex);
    return supportedSizes;
}

bool IWifiSocketThread::isBound()
{
    QMutexLocker locker(&mutex);
    // Bound means a link exists and its first packet has been taken as the binding reply.
    return socket && !awaitingClientId;
}

void IWifiSocketThread::sendToLink(const QByteArray& packet)
{
    ITcpSocket* link = nullptr;
    {
        // The pointer is read under the lock but send() is called without it, keeping the rule
        // that the lock is never held while the link is driven.
        QMutexLocker locker(&mutex);
        link = socket;
    }
    if (link)
        link->send(packet);
}

void IWifiSocketThread::setQuality(
    CameraParameter CameraParameterSet::*control, QByteArray WifiQualityState::*field, const QVariant& value)
{
    if (!isBound())
        return;
    QByteArray payload;
    {
        QMutexLocker locker(&mutex);
        // changeWifiQuality builds the full quality record with `field` replaced, from
        // parameterSet and qualityState, under the lock; the result goes out as command type 7.
        payload = changeWifiQuality(parameterSet, qualityState, control, field, value);
    }
    sendToLink(buildCommand(7, payload));
}

void IWifiSocketThread::setContrast(const QVariant& value)
{
    setQuality(&CameraParameterSet::contrast, &WifiQualityState::contrast, value);
}

void IWifiSocketThread::setSaturation(const QVariant& value)
{
    setQuality(&CameraParameterSet::saturation, &WifiQualityState::saturation, value);
}

void IWifiSocketThread::setBrightness(const QVariant& value)
{
    setQuality(&CameraParameterSet::brightness, &WifiQualityState::brightness, value);
}

void IWifiSocketThread::setResolution(const QVariant& size)
{
    {
        QMutexLocker locker(&mutex);
        // The first size is stored even while unbound so that handleEncoderReply can fill the
        // first encoder record with it; later unbound calls change nothing.
        if (!resolutionValue.isValid())
            resolutionValue = size;
    }
    if (!isBound())
        return;
    // Only ResIndex of the stored encoder record changes; the rest of the record is sent back
    // unchanged as command type 5.
    const QByteArray index = sizeToResolutionIndex(size);
    QByteArray payload;
    {
        QMutexLocker locker(&mutex);
        resolutionValue = size;
        encodeState.ResIndex = index;
        payload = wifiEncodePayload(encodeState);
    }
    sendToLink(buildCommand(5, payload));
}

void IWifiSocketThread::setPreviewEnabled(const bool& enabled)
{
    QMutexLocker locker(&mutex);
    previewEnabled = enabled;
}

void IWifiSocketThread::takePicture(int effect)
{
    {
        QMutexLocker locker(&mutex);
        // Stored for the picture reply, which is parsed later in the link thread; a second call
        // before that reply also changes the effect of the first photo.
        photoEffect = effect;
    }
    sendToLink(buildCommand(10, QVariant()));
}

void IWifiSocketThread::setOutlineDetection(const bool& enabled)
{
    QMutexLocker locker(&mutex);
    outlineDetection = enabled;
}

void IWifiSocketThread::setFocus(const QVariant& value)
{
    Q_UNUSED(value);
    if (isBound())
        sendToLink(buildCommand(1, QVariant()));
}

void IWifiSocketThread::connectTcp()
{
    ITcpSocket* old = nullptr;
    {
        QMutexLocker locker(&mutex);
        old = socket;
    }
    if (old) {
        // Disconnected first so that nothing the old link still emits reaches this object's slots,
        // in particular slTcpDisconnect, which would call connectTcp again.
        disconnect(old, nullptr, this, nullptr);
        // Not under `mutex`: this waits for a parse in progress, which may need the lock.
        delete old;
        QMutexLocker locker(&mutex);
        socket = nullptr;
    }
    // A default-constructed factory falls back to a link to wifiHost and wifiPort.
    ITcpSocket* link = linkFactory ? linkFactory() : new ITcpSocket(wifiHost, wifiPort);
    connect(link, &ITcpSocket::sgError, this, &IWifiSocketThread::slTcpError);
    connect(link, &ITcpSocket::sgDisconnect, this, &IWifiSocketThread::slTcpDisconnect);
    // Direct connection: parseReply runs in the link's thread as each packet arrives, which is why
    // everything it shares is locked.
    connect(link, &ITcpSocket::sgReceivePacket, this, &IWifiSocketThread::slTcpReceivePacket, Qt::DirectConnection);
    {
        QMutexLocker locker(&mutex);
        // Each new link starts unbound with no client id, and its first packet is taken as the id.
        clientId.clear();
        awaitingClientId = true;
        socket = link;
    }
    // Started only after the pointer and flags are set, so the first reply finds awaitingClientId
    // true.
    link->start(QThread::InheritPriority);
}

void IWifiSocketThread::slTcpError(QString message)
{
    qDebug().noquote() << QStringLiteral("wifi tcp socket error: ") + message;
    // Any link error is reported as no device; the link is replaced only on disconnect.
    emit sgError(CAMERA_ERROR_NO_DEVICE);
}

void IWifiSocketThread::slTcpDisconnect()
{
    // Reconnects at once on every disconnect, with no delay and no retry limit.
    connectTcp();
}

void IWifiSocketThread::slTcpReceivePacket(QByteArray packet)
{
    parseReply(packet);
}

QByteArray IWifiSocketThread::buildCommand(int type, const QVariant& payload)
{
    QByteArray id;
    {
        QMutexLocker locker(&mutex);
        id = clientId;
    }
    return wifiRequest(id, type, payload);
}

QByteArray IWifiSocketThread::parseReply(QByteArray packet)
{
    bool binding = false;
    QByteArray boundId;
    {
        QMutexLocker locker(&mutex);
        // Read and cleared in one locked step, so only the first packet on a link is treated as
        // the binding, even one that is rejected below.
        binding = awaitingClientId;
        awaitingClientId = false;
        boundId = clientId;
    }
    if (binding) {
        // A binding reply is exactly two bytes, the client id. For example, the packet 0x12 0x34
        // becomes clientId, and then commands 6 (encoder record) and 9 (default quality values) go
        // out carrying it.
        if (packet.size() != 2) {
            qDebug().noquote() << "bind port error.";
            return packet;
        }
        {
            QMutexLocker locker(&mutex);
            clientId = packet;
        }
        qDebug().noquote() << QStringLiteral("bind port success: ") + wifiHex(packet);
        sendToLink(buildCommand(6, QVariant()));
        sendToLink(buildCommand(9, QVariant()));
        return packet;
    }
    // A packet may hold several replies. handleReply returns each reply's length, or -1 to consume
    // the rest of the packet, and startsReply tests whether bytes begin a reply; boundId is read
    // once per packet.
    splitWifiReplies(
        packet, [&](const QByteArray& reply) { return handleReply(reply, boundId); },
        [&](const QByteArray& bytes) { return startsReply(bytes, boundId); });
    return packet;
}

// Only this connection's replies are read: the camera's notices to other clients included.
bool IWifiSocketThread::startsReply(const QByteArray& bytes, const QByteArray& boundId) const
{
    // A reply begins with the two-byte client id followed by a known command code, so at least
    // three bytes are needed.
    return bytes.size() >= 3 && bytes.left(2) == boundId && isWifiCommandCode(bytes.at(2));
}

int IWifiSocketThread::handleReply(const QByteArray& reply, const QByteArray& boundId)
{
    const QByteArray id = reply.mid(0, 2);
    const QByteArray code = reply.mid(2, 1);
    if (id != boundId) {
        qDebug().noquote() << QStringLiteral("invalid tcp packet. clientid: ") + wifiHex(id) << wifiPacketDump(reply);
        return -1;
    }
    const char command = code.isEmpty() ? char(0) : code.at(0);
    // Acknowledgements are only logged, then skipped by their command's length.
    if (logWifiAcknowledgement(reply))
        return wifiReplyLength(command);
    // Reply codes are 0x06 for the encoder record, 0x08 for the quality record and 0x09 for the
    // picture announcement; any other code drops the rest of the packet.
    switch (command) {
    case 0x06:
        handleEncoderReply(reply);
        break;
    case 0x08:
        handleQualityReply(reply);
        break;
    case 0x09:
        handlePictureReply(reply);
        break;
    default:
        qDebug().noquote() << QStringLiteral("invalid tcp packet. cmdindex: ") + wifiHex(code) << wifiPacketDump(reply);
        return -1;
    }
    return wifiReplyLength(command);
}

void IWifiSocketThread::handleEncoderReply(const QByteArray& reply)
{
    const WifiEncodeState fields = wifiEncoderFields(reply);
    qDebug().noquote() << QStringLiteral("image encod state: ") + wifiHex(reply.mid(4, 1));
    qDebug().noquote() << "RateCtrl:" << wifiHex(fields.RateCtrl) << "IDR:" << wifiHex(fields.IDR)
                       << "FrameRate:" << wifiHex(fields.FrameRate) << "ResIndex:" << wifiHex(fields.ResIndex)
                       << "BitRate:" << wifiHex(fields.BitRate);

    QMutexLocker locker(&mutex);
    // The resolution is read under the same lock that guards the record; fillWifiEncodeState takes
    // its index and firstBitRate.
    fillWifiEncodeState(encodeState, fields, sizeToResolutionIndex(resolutionValue), QByteArray::fromHex(firstBitRate));
}

void IWifiSocketThread::handleQualityReply(const QByteArray& reply)
{
    const WifiQualityState received = wifiQualityFields(reply);
    qDebug().noquote() << QStringLiteral("image quality state: ") + wifiHex(reply.mid(4, 1));
    // This camera gives the last three fields no meaning.
    qDebug().noquote() << "brightness:" << wifiHex(received.brightness) << "saturation:" << wifiHex(received.saturation)
                       << "contrast:" << wifiHex(received.contrast) << "definition:" << wifiHex(received.definition)
                       << "antiflash:" << wifiHex(received.antiflash) << "reserve1:" << wifiHex(received.exposure)
                       << "reserve2:" << wifiHex(received.focus) << "reserve3:" << wifiHex(received.reserve);

    const QVariant brightness = wifiByteValue(received.brightness);
    const QVariant saturation = wifiByteValue(received.saturation);
    const QVariant contrast = wifiByteValue(received.contrast);
    const QString values
        = QStringLiteral("%1 %2 %3").arg(brightness.toInt()).arg(saturation.toInt()).arg(contrast.toInt());

    bool first = false;
    bool current = false;
    {
        QMutexLocker locker(&mutex);
        // No control writes `antiflash`, so it is empty until the first reply filled the record.
        first = qualityState.antiflash.isEmpty();
        // The first quality reply answers the type-9 request sent at binding. The whole record is
        // kept, and its three values become the defaults.
        if (first) {
            qualityState = received;
            parameterSet.brightness.defaultValue = brightness;
            parameterSet.saturation.defaultValue = saturation;
            parameterSet.contrast.defaultValue = contrast;
        } else {
            const QVariant zero(0.0);
            // A later reply sets the current values only while all three still equal 0.0;
            // otherwise it changes nothing and is not logged.
            current = parameterSet.brightness.currentValue == zero && parameterSet.contrast.currentValue == zero
                && parameterSet.saturation.currentValue == zero;
            if (current) {
                parameterSet.brightness.currentValue = brightness;
                parameterSet.saturation.currentValue = saturation;
                parameterSet.contrast.currentValue = contrast;
            }
        }
    }
    if (first) {
        qDebug().noquote() << QStringLiteral("获取摄像头默认参数: ") + wifiHex(reply) << values;
        // With the defaults in, the current values are asked for with type 8; that reply takes the
        // else branch above.
        sendToLink(buildCommand(8, QVariant()));
    } else if (current) {
        qDebug().noquote() << QStringLiteral("获取摄像头当前参数: ") + wifiHex(reply) << values;
    }
}

void IWifiSocketThread::handlePictureReply(const QByteArray& reply)
{
    const qint64 size = wifiPictureSize(reply);
    qDebug().noquote() << QStringLiteral("picture state: ") + wifiHex(reply.mid(4, 1))
                       << QStringLiteral("data size: %1").arg(size);
    ITcpSocket* link = nullptr;
    {
        QMutexLocker locker(&mutex);
        // The pointer is taken under the lock, but readImage is called without it because it
        // drives the link.
        link = socket;
    }
    // The picture's first bytes may share the packet with its announcement.
    const QImage picture = link ? link->readImage(size, reply.mid(9)) : QImage();
    if (picture.isNull()) {
        // The failure report.
        emit sgCaptureImage(picture);
        return;
    }
    int effect = IMAGE_EFFECT_COLOR;
    {
        QMutexLocker locker(&mutex);
        // Read only after the picture has arrived, so the latest takePicture call decides the
        // effect.
        effect = photoEffect;
    }
    // A grey JPEG decodes to a format the matrix conversion does not take.
    QImage colour = picture.convertToFormat(QImage::Format_RGB32);
    cv::Mat matrix = qImageToMat(colour);
    emit sgCaptureImage(convertImage(effect, matrix));
}

QImage IWifiSocketThread::convertImage(int effect, cv::Mat& picture)
{
    // The caller's matrix is changed in place by the effect.
    applyPictureEffect(effect, picture);
    return ownedPicture(picture);
}

QByteArray IWifiSocketThread::sizeToResolutionIndex(const QVariant& size)
{
    // Both directions map through supportedSizes, which changes only in the constructor, so
    // neither method locks.
    return wifiResolutionIndex(supportedSizes, size);
}

QVariant IWifiSocketThread::resolutionIndexToSize(const QByteArray& index)
{
    return wifiIndexResolution(supportedSizes, index);
}
