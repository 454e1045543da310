#pragma once

#include <QByteArray>

// The wireless camera's picture-quality settings, one byte each once filled. The eight fields
// in this order are the payload of a quality request.
struct WifiQualityState
{
    QByteArray brightness;
    QByteArray saturation;
    QByteArray contrast;
    QByteArray definition;
    QByteArray antiflash;
    QByteArray exposure;
    QByteArray focus;
    QByteArray reserve;
};
