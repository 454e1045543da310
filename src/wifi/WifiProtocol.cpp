/*
 * Free functions that build the wireless camera's requests as client id, six-byte header and
 * payload, and read its replies by fixed byte offsets. Each reply starts with the client id, has
 * its command code at byte 2 and a state byte at byte 4. splitWifiReplies walks a packet by
 * letting the caller's handler size each reply. Helpers map resolutions to the encoder's index
 * byte, apply picture effects and format bytes for the log.
 */
#include "wifi/WifiProtocol.h"

#include "camera/base/CameraCodes.h"
#include "camera/base/ImageConversion.h"
#include "camera/base/ImageEffects.h"

#include <QDebug>

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// Six-byte headers of the request types 1..10.
const char* const requestHeaders[] = {
    "010002f3fd0c", // 1 automatic focus
    "020002f9fd06", // 2 top lamp
    "030002fafd05", // 3 wall lamp
    "04000af0f50f", // 4 lamp query
    "05000bf0f40f", // 5 encoder settings
    "06000bf1f40e", // 6 encoder query
    "07000bf2f40d", // 7 picture-quality settings
    "08000bf3f40c", // 8 picture-quality query, second
    "08000bf4f40b", // 9 picture-quality query, first
    "09000bf5f40a", // 10 take picture
};

// Bytes of an invalid packet shown in its log line.
const int packetDumpBytes = 256;

} // namespace

// Header-only types ignore `payload`. Outside 1..10 the result carries no client id, so the
// payload goes out as raw bytes.
QByteArray wifiRequest(const QByteArray& clientId, int type, const QVariant& payload)
{
    if (type < 1 || type > 10)
        return payload.toByteArray();
    QByteArray command = clientId + QByteArray::fromHex(requestHeaders[type - 1]);
    if (type == 2 || type == 3 || type == 5 || type == 7)
        command += payload.toByteArray();
    return command;
}

QByteArray wifiValueByte(const QVariant& value)
{
    // Example: 200 becomes the text "c8", which decodes to the single byte 0xC8.
    return QByteArray::fromHex(QString::number(value.toInt(), 16).toLatin1());
}

QVariant wifiByteValue(const QByteArray& field)
{
    // The byte is read as unsigned, so 0xC8 gives 200 rather than -56.
    return QVariant(field.isEmpty() ? 0 : int(quint8(field.at(0))));
}

QByteArray wifiEncodePayload(const WifiEncodeState& state)
{
    return state.RateCtrl + state.IDR + state.FrameRate + state.ResIndex + state.BitRate;
}

QByteArray wifiQualityPayload(const WifiQualityState& state)
{
    return state.brightness + state.saturation + state.contrast + state.definition + state.antiflash + state.exposure
        + state.focus + state.reserve;
}

// The member pointers pick the control and the byte, so one function serves every quality control.
// The whole record is re-serialized because a quality request carries all eight fields at once.
QByteArray changeWifiQuality(CameraParameterSet& parameters, WifiQualityState& quality,
    CameraParameter CameraParameterSet::*control, QByteArray WifiQualityState::*field, const QVariant& value)
{
    (parameters.*control).currentValue = value;
    quality.*field = wifiValueByte(value);
    return wifiQualityPayload(quality);
}

bool fillWifiEncodeState(
    WifiEncodeState& state, const WifiEncodeState& reported, const QByteArray& index, const QByteArray& bitRate)
{
    if (!state.BitRate.isEmpty())
        return false;
    // Only these two fields come from the reply; the rest come from the arguments and the fixed
    // frame rate.
    state.RateCtrl = reported.RateCtrl;
    state.IDR = reported.IDR;
    state.FrameRate = QByteArray::fromHex("1e");
    state.ResIndex = index;
    state.BitRate = bitRate;
    return true;
}

WifiEncodeState wifiEncoderFields(const QByteArray& reply)
{
    // The bit rate spans bytes 9..12, so a 13-byte query reply, the length wifiReplyLength gives
    // code 0x06, fills every field.
    return { reply.mid(5, 1), reply.mid(6, 1), reply.mid(7, 1), reply.mid(8, 1), reply.mid(9, 4) };
}

WifiQualityState wifiQualityFields(const QByteArray& reply)
{
    // Eight one-byte fields at bytes 5..12, which again fits the 13-byte reply of code 0x08.
    return { reply.mid(5, 1), reply.mid(6, 1), reply.mid(7, 1), reply.mid(8, 1), reply.mid(9, 1), reply.mid(10, 1),
        reply.mid(11, 1), reply.mid(12, 1) };
}

qint64 wifiPictureSize(const QByteArray& reply)
{
    // Unsigned 32 bits: 0xFFFFFFFF is a size like any other, which the link refuses as too large.
    const QByteArray sizeBytes = reply.mid(5, 4);
    qint64 size = 0;
    // The loop runs from the last byte to the first, shifting the result left. Example: 10 27 00
    // 00 gives 0x2710 = 10000. qint64 keeps the largest value positive.
    for (int i = sizeBytes.size() - 1; i >= 0; --i)
        size = (size << 8) | quint8(sizeBytes.at(i));
    return size;
}

int wifiBytesToInt(QByteArray& bytes, bool bigEndian)
{
    // Example: bytes 01 02 read little-endian become 02 01, so the hex text "0201" parses to 513.
    if (!bigEndian)
        std::reverse(bytes.begin(), bytes.end());
    return bytes.toHex().toInt(nullptr, 16);
}

bool isWifiCommandCode(char code)
{
    return code >= 0x01 && code <= 0x09;
}

bool logWifiAcknowledgement(const QByteArray& reply)
{
    const QString state = wifiHex(reply.mid(4, 1));
    // A reply of two bytes or fewer has no code and falls to the default. Query replies 0x06 and
    // 0x08 and pictures also return false, because they carry fields.
    switch (reply.size() > 2 ? reply.at(2) : char(0)) {
    case 0x01:
        qDebug().noquote() << QStringLiteral("autofocus state: ") + state;
        return true;
    case 0x02:
        qDebug().noquote() << QStringLiteral("top lamp state: ") + state;
        return true;
    case 0x03:
        qDebug().noquote() << QStringLiteral("wall lamp state: ") + state;
        return true;
    case 0x04:
        qDebug().noquote() << QStringLiteral("lamp state: ") + state;
        qDebug().noquote() << QStringLiteral("top lamp: ") + wifiHex(reply.mid(5, 1));
        return true;
    case 0x05:
        qDebug().noquote() << QStringLiteral("image encod state: ") + state;
        return true;
    case 0x07:
        qDebug().noquote() << QStringLiteral("image quality state: ") + state;
        return true;
    default:
        return false;
    }
}

int wifiReplyLength(char code)
{
    switch (code) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x05:
    case 0x07:
        return 5;
    // One byte longer than an acknowledgement: the top lamp's byte at offset 5.
    case 0x04:
        return 6;
    case 0x06:
    case 0x08:
        return 13;
    default:
        return -1;
    }
}

void splitWifiReplies(const QByteArray& packet, const std::function<int(const QByteArray&)>& handle,
    const std::function<bool(const QByteArray&)>& startsReply)
{
    // Each pass hands the handler everything from `offset`. The walk stops when the handler took
    // the rest, when its reply ends the packet, or when the leftover does not plainly start a
    // reply. Example: an 18-byte packet of a 5-byte acknowledgement and a 13-byte query reply is
    // handled at 0 and 5, and stops because 13 equals what is left.
    int offset = 0;
    forever
    {
        const QByteArray reply = offset == 0 ? packet : packet.mid(offset);
        const int length = handle(reply);
        if (length < 0 || length >= reply.size() || !startsReply(reply.mid(length)))
            return;
        offset += length;
    }
}

QByteArray wifiResolutionIndex(const QList<QSizeF>& table, const QVariant& size)
{
    // QSizeF is compared for equality, so only a size listed in the table finds its index.
    const int index = table.indexOf(size.toSizeF());
    return QByteArray(1, char(index < 0 ? 0 : index));
}

QVariant wifiIndexResolution(const QList<QSizeF>& table, const QByteArray& index)
{
    // The index byte is compared with a one-byte array for each table position.
    for (int i = 0; i < table.size(); ++i) {
        if (index == QByteArray(1, char(i)))
            return QVariant(table.at(i));
    }
    return QVariant(table.first());
}

bool applyPictureEffect(int effect, cv::Mat& picture)
{
    switch (effect) {
    case IMAGE_EFFECT_GRAY:
        picture = grayEffect(picture);
        return true;
    case IMAGE_EFFECT_BLACK_WHITE:
        picture = blackWhiteEffect(picture);
        return true;
    case IMAGE_EFFECT_SHARPEN:
        picture = sharpenEffect(picture);
        return true;
    case IMAGE_EFFECT_SKETCH:
        picture = sketchEffect(picture);
        return true;
    case IMAGE_EFFECT_EMBOSS:
        // The emboss takes three channels only, and camera pictures have four.
        if (picture.channels() == 4)
            cv::cvtColor(picture, picture, cv::COLOR_BGRA2BGR);
        picture = embossEffect(picture);
        return true;
    default:
        return false;
    }
}

QImage ownedPicture(const cv::Mat& picture)
{
    const QImage image = matToQImage(picture);
    // A four-channel matrix converts to an image over its memory.
    return picture.channels() == 4 ? image.copy() : image;
}

QString wifiHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QString wifiPacketDump(const QByteArray& packet)
{
    // Up to 256 bytes, the whole packet is shown.
    if (packet.size() <= packetDumpBytes)
        return wifiHex(packet);
    return QStringLiteral("%1... (%2 bytes)").arg(wifiHex(packet.left(packetDumpBytes))).arg(packet.size());
}
