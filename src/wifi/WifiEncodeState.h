#pragma once

#include <QByteArray>

// The wireless camera's video-encoder settings, each field the bytes as the camera sent them
// or as they are to be set. The five fields in this order are the payload of an encoder request.
struct WifiEncodeState
{
    QByteArray RateCtrl;
    QByteArray IDR;
    QByteArray FrameRate;
    QByteArray ResIndex;
    QByteArray BitRate;
};
