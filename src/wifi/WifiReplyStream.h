#pragma once

#include <QByteArray>

// The camera's side of one command connection as what it is: a stream of bytes that the network
// cuts and joins anywhere. Fed the bytes in the order they are read, it hands out the client id the
// camera names first, then every reply whole and once, each found by its own length; a picture
// reply as its header, the size it announces and those of its bytes already fed (the rest is read
// from the connection by whoever takes the picture, so the bytes fed next follow the picture).
// Bytes that cannot be a reply of this connection are handed out once, as dropped, up to where one
// plainly begins again.
class WifiReplyStream
{
public:
    enum class Kind {
        // The camera named the client: `bytes` is its id.
        ClientId,
        // The camera's first bytes are no client id: `bytes`; nothing after them is read.
        NoClientId,
        // A reply, or a notice to every client, whole.
        Reply,
        // A picture reply: `bytes` its nine-byte header.
        Picture,
        // `bytes`, the first of a run that cannot be a reply; the rest of the run goes unsaid.
        Dropped
    };
    struct Piece
    {
        Kind kind = Kind::Reply;
        QByteArray bytes;
        qint64 pictureSize = 0;
        // At most pictureSize bytes.
        QByteArray pictureBytes;
    };

    // The bytes of a new connection, whose first reply names the client.
    void restart();
    void feed(const QByteArray& bytes);
    // The next piece, in the order of the stream; false while the bytes fed hold no further one.
    bool next(Piece* piece);
    // A reply begun whose rest has not come, once next() has handed out all it could: how many of
    // its bytes are held and how many it has (its header's, while its kind is not known yet). 0
    // while none is. Bytes after a dropped run that may begin a reply count as one begun.
    int heldBytes() const;
    int wholeBytes() const;
    // The reply begun may be a picture of this connection: its first byte is enough.
    bool pictureMayBegin() const;

private:
    enum class State { AwaitingId, Bound, Refused };
    enum class Start { No, Partly, Yes };
    // Whether the bytes from `at` begin a reply of this connection; its length when they do.
    Start startAt(int at, int* length) const;
    // The first place from `from` where a reply begins, or could with the bytes still to come;
    // the end of the bytes when none.
    int nextStart(int from) const;

    State state = State::AwaitingId;
    QByteArray id;
    QByteArray buffer;
    // False from bytes that could not be a reply until a reply begins again.
    bool inStep = true;
};
