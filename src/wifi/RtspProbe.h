#pragma once

#include <QString>

// Whether an RTSP stream at `url` can be opened (over UDP; no stream information is read).
// Each socket wait ends after `socketTimeoutUs`, the whole attempt after `deadlineMs`. Only the
// protocols RTSP needs are allowed, since the URL comes from the settings file.
bool rtspStreamOpens(const QString& url, qint64 socketTimeoutUs, int deadlineMs);

// The URL without its user name and password, for the log.
QString urlWithoutCredentials(const QString& url);
