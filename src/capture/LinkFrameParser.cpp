/*
 * Packs payloads into frames for the link and cuts them back out of a byte stream. Each frame is
 * the head, a four-byte length field, the payload and the trailer. pack builds one frame; feed
 * appends incoming bytes to a kept buffer and returns every complete payload, so a partial frame
 * carries over to the next call. A bad length or trailer makes feed search again from one byte
 * past that head.
 */
#include "capture/LinkFrameParser.h"

namespace {

const QByteArray head("TSMT");
const QByteArray trailer("END");
constexpr int headSize = 4;
constexpr int lengthSize = 4;
// The length counts its own field, the payload and the trailer, but not the head: a 5-byte payload
// gives 12, written "12" then two NULs, in a 16-byte frame.
constexpr int overhead = lengthSize + 3;

// The length field: decimal digits followed only by NUL bytes; -1 when it is anything else.
int lengthField(const QByteArray& field)
{
    int digits = 0;
    while (digits < field.size() && field.at(digits) >= '0' && field.at(digits) <= '9')
        ++digits;
    if (digits == 0)
        return -1;
    for (int i = digits; i < field.size(); ++i) {
        if (field.at(i) != '\0')
            return -1;
    }
    return field.left(digits).toInt();
}

} // namespace

QByteArray LinkFrameParser::pack(const QByteArray& payload)
{
    if (payload.size() > maxPayload)
        return QByteArray();
    QByteArray length = QByteArray::number(payload.size() + overhead);
    length.append(lengthSize - length.size(), '\0');
    return head + length + payload + trailer;
}

QList<QByteArray> LinkFrameParser::feed(const QByteArray& data)
{
    buffer.append(data);
    QList<QByteArray> payloads;
    int pos = 0;
    while (true) {
        const int start = buffer.indexOf(head, pos);
        if (start < 0) {
            // Keep a tail that may be the beginning of a head.
            int keep = 0;
            for (int k = headSize - 1; k > 0; --k) {
                // Only bytes past pos are kept, so part of a frame already read is never kept
                // again.
                if (buffer.size() - pos >= k && buffer.endsWith(head.left(k))) {
                    keep = k;
                    break;
                }
            }
            buffer = buffer.right(keep);
            return payloads;
        }
        if (buffer.size() - start < headSize + lengthSize) {
            buffer = buffer.mid(start);
            return payloads;
        }
        const int n = lengthField(buffer.mid(start + headSize, lengthSize));
        if (n < overhead || n - overhead > maxPayload) {
            pos = start + 1;
            continue;
        }
        if (buffer.size() - start < headSize + n) {
            buffer = buffer.mid(start);
            return payloads;
        }
        if (buffer.mid(start + headSize + n - trailer.size(), trailer.size()) != trailer) {
            pos = start + 1;
            continue;
        }
        payloads << buffer.mid(start + headSize + lengthSize, n - overhead);
        pos = start + headSize + n;
    }
}
