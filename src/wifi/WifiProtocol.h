#pragma once

#include "camera/base/CameraParameter.h"
#include "wifi/WifiEncodeState.h"
#include "wifi/WifiQualityState.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <opencv2/core.hpp>

#include <functional>

// The wireless camera's command protocol as both wireless camera threads speak it: requests,
// value bytes, the fields of the encoder, quality and picture replies, and the split of replies
// that arrive in one packet. The threads differ in how they tell replies apart.

// Client id, the header of `type` (1..10) and, for types 2, 3, 5 and 7, the payload bytes; any
// other type is the payload alone.
QByteArray wifiRequest(const QByteArray& clientId, int type, const QVariant& payload);
// A control value as the camera's quality byte: its hexadecimal text, decoded.
QByteArray wifiValueByte(const QVariant& value);
// A quality byte as the control value it stands for (0..255); a missing byte counts as 0.
QVariant wifiByteValue(const QByteArray& field);
// The payloads of the encoder and quality requests: the record's fields in order.
QByteArray wifiEncodePayload(const WifiEncodeState& state);
QByteArray wifiQualityPayload(const WifiQualityState& state);
// Sets one control to `value` in both records and returns the quality request's payload: the
// whole quality record with the control's byte in it. The caller guards the records.
QByteArray changeWifiQuality(CameraParameterSet& parameters, WifiQualityState& quality,
    CameraParameter CameraParameterSet::*control, QByteArray WifiQualityState::*field, const QVariant& value);
// Fills the encoder record from the first encoder reply: the camera's rate control and key-frame
// interval, 30 frames a second, `index` and `bitRate`. No control writes the bit rate, so a record
// that has one was filled already and stays as it is; false then.
bool fillWifiEncodeState(
    WifiEncodeState& state, const WifiEncodeState& reported, const QByteArray& index, const QByteArray& bitRate);
// The fields an encoder or quality reply carries from its sixth byte on; short replies give
// shorter or empty fields.
WifiEncodeState wifiEncoderFields(const QByteArray& reply);
WifiQualityState wifiQualityFields(const QByteArray& reply);
// The size a picture reply announces: its bytes 5..8 as an unsigned little-endian number.
qint64 wifiPictureSize(const QByteArray& reply);
// Reads the bytes as one unsigned number; little-endian reverses `bytes` in place. 0 when empty
// or above the largest int.
int wifiBytesToInt(QByteArray& bytes, bool bigEndian);
// Whether a reply's command code names one of the commands 01..09 the camera answers.
bool isWifiCommandCode(char code);
// Logs a reply that only tells how the camera took a request (automatic focus, a lamp, the lamp
// query, the encoder or quality settings): its state byte, and the lamp query's top lamp. False for
// any other kind, which says more.
bool logWifiAcknowledgement(const QByteArray& reply);
// Length of the reply of that command code; -1 for a picture reply or an unknown code, which
// take the rest of their packet.
int wifiReplyLength(char code);
// Replies sent close together arrive as one packet. `handle` takes the reply at the start of
// its bytes and returns its length (-1: it took the rest); the next reply is handled only where
// `startsReply` says the bytes left plainly begin one, anything else stays with the reply before.
void splitWifiReplies(const QByteArray& packet, const std::function<int(const QByteArray&)>& handle,
    const std::function<bool(const QByteArray&)>& startsReply);

// The index of `size` in the camera's resolution table, as the one byte the encoder fields
// carry; index 0 for a size not in it.
QByteArray wifiResolutionIndex(const QList<QSizeF>& table, const QVariant& size);
// The size at that index of the table; the first size for an index not in it.
QVariant wifiIndexResolution(const QList<QSizeF>& table, const QByteArray& index);

// Applies the picture effect 2..6 (ImageEffect) to `picture`; false, leaving it as it was, for
// any other number.
bool applyPictureEffect(int effect, cv::Mat& picture);
// The picture of the matrix, owning its pixels even where the conversion shares them.
QImage ownedPicture(const cv::Mat& picture);

QString wifiHex(const QByteArray& bytes);
// A packet in hex for a log line: replies are a few bytes long, so a packet of megabytes is
// shown by its start and its size.
QString wifiPacketDump(const QByteArray& packet);
