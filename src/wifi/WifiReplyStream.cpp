#include "wifi/WifiReplyStream.h"

#include "wifi/WifiProtocol.h"

namespace {

const QByteArray noticeId = QByteArray::fromHex("0f0f");
const QByteArray noticeKind = QByteArray::fromHex("0f0f1000");
const char noticeCode = 0x10;
const char pictureCode = 0x09;
const int kindBytes = 4;
const int pictureHeaderBytes = 9;
const int noticeBytes = 13;

} // namespace

void WifiReplyStream::restart()
{
    state = State::AwaitingId;
    id.clear();
    buffer.clear();
    inStep = true;
}

void WifiReplyStream::feed(const QByteArray& bytes)
{
    // Nothing of a connection that named no client is read.
    if (state != State::Refused)
        buffer += bytes;
}

WifiReplyStream::Start WifiReplyStream::startAt(int at, int* length) const
{
    // Read in place: a peer's junk is scanned a byte at a time.
    const char* head = buffer.constData() + at;
    const int available = qMin(buffer.size() - at, kindBytes);
    // The client id, or the notices' id, as far as it has come.
    bool ours = id.size() == 2;
    bool notice = true;
    for (int i = 0; i < qMin(available, 2); ++i) {
        ours = ours && head[i] == id.at(i);
        notice = notice && head[i] == noticeId.at(i);
    }
    if (!ours && !notice)
        return Start::No;
    if (available < 3)
        return Start::Partly;
    const char code = head[2];
    const bool reply = ours && isWifiCommandCode(code);
    const bool told = notice && code == noticeCode;
    if (!reply && !told)
        return Start::No;
    if (available < kindBytes)
        return Start::Partly;
    if (head[3] != '\0')
        return Start::No;
    if (told)
        *length = noticeBytes;
    else
        *length = code == pictureCode ? pictureHeaderBytes : wifiReplyLength(code);
    return Start::Yes;
}

int WifiReplyStream::nextStart(int from) const
{
    const char* bytes = buffer.constData();
    const char first = id.isEmpty() ? noticeId.at(0) : id.at(0);
    int length = 0;
    for (int at = from; at < buffer.size(); ++at) {
        // Only where an id begins.
        if ((bytes[at] == first || bytes[at] == noticeId.at(0)) && startAt(at, &length) != Start::No)
            return at;
    }
    return buffer.size();
}

bool WifiReplyStream::next(Piece* piece)
{
    if (state == State::Refused)
        return false;
    if (state == State::AwaitingId) {
        if (buffer.size() < 2)
            return false;
        // The camera answers the opening with the two bytes of the id alone: anything else that
        // comes before a request could be answered is a notice to every client, or no binding.
        id = buffer.left(2);
        if (id == noticeId || !noticeKind.startsWith(buffer.mid(2, noticeKind.size()))) {
            id.clear();
            state = State::Refused;
            *piece = { Kind::NoClientId, buffer, 0, QByteArray() };
            buffer.clear();
            return true;
        }
        state = State::Bound;
        buffer.remove(0, 2);
        *piece = { Kind::ClientId, id, 0, QByteArray() };
        return true;
    }

    if (buffer.isEmpty())
        return false;
    int length = 0;
    if (!inStep) {
        // What runs up to a reply's start, or to bytes that may yet become one, goes unread.
        buffer.remove(0, nextStart(0));
        if (buffer.isEmpty() || startAt(0, &length) != Start::Yes)
            return false;
        inStep = true;
    }
    const Start start = startAt(0, &length);
    if (start == Start::No) {
        const int end = nextStart(1);
        *piece = { Kind::Dropped, buffer.left(end), 0, QByteArray() };
        buffer.remove(0, end);
        inStep = false;
        return true;
    }
    if (start == Start::Partly || buffer.size() < length)
        return false;
    if (buffer.at(2) == pictureCode && buffer.startsWith(id)) {
        const qint64 size = wifiPictureSize(buffer.left(pictureHeaderBytes));
        const int held = int(qMin<qint64>(size, buffer.size() - pictureHeaderBytes));
        *piece = { Kind::Picture, buffer.left(pictureHeaderBytes), size, buffer.mid(pictureHeaderBytes, held) };
        buffer.remove(0, pictureHeaderBytes + held);
        return true;
    }
    *piece = { Kind::Reply, buffer.left(length), 0, QByteArray() };
    buffer.remove(0, length);
    return true;
}

int WifiReplyStream::heldBytes() const
{
    // Out of step, next() has left only bytes that may begin a reply: as much a reply begun.
    return state == State::Bound ? buffer.size() : 0;
}

int WifiReplyStream::wholeBytes() const
{
    if (heldBytes() == 0)
        return 0;
    int length = kindBytes;
    startAt(0, &length);
    return length;
}

bool WifiReplyStream::pictureMayBegin() const
{
    const int held = heldBytes();
    if (held == 0 || buffer.left(2) != id.left(qMin(held, 2)))
        return false;
    return held < 3 || buffer.at(2) == pictureCode;
}
