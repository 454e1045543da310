#pragma once

#include <QByteArray>
#include <QList>

// The recorder link's framing: "TSMT", the length n (payload + 7) as up to four ASCII digits padded
// with NUL bytes, the payload, "END". Bytes may arrive cut anywhere; a frame is taken once it is
// whole, and bytes that do not form a frame are skipped up to the next "TSMT".
class LinkFrameParser
{
public:
    static constexpr int maxPayload = 9992;

    // The frame of `payload`; empty when the payload is too long for the length field.
    static QByteArray pack(const QByteArray& payload);

    // The payloads completed by `data`, in order; an incomplete frame is kept for the next call.
    QList<QByteArray> feed(const QByteArray& data);

    // Bytes held back waiting for the rest of a frame.
    int pending() const { return int(buffer.size()); }

private:
    QByteArray buffer;
};
