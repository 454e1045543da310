// The command link's bytes read back into replies. A session's reply stream, as the simulated
// camera sent it, fed as the network may hand it over: whole, cut at each place, cut at every two
// places, a byte at a time; then damaged. Each way gives the same replies, each whole and once, in
// order, and each run of bytes that is no reply is dropped once.
#include "wifi/WifiReplyStream.h"

#include <QtTest>

#include <algorithm>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// 20 bytes of a picture: the stream does not look into them.
const QByteArray pictureBytes = hex("ffd8ffe000104a464946000101000001000100ffd9");

// The camera's replies of one session on client id 12 34, in the order sent: the encoder query's
// answer, the defaults, the current values, another client's change of size, a lamp step, the lamp
// query, a picture, then the answers to a quality record and to automatic focus.
const QByteArrayList session { hex("1234"), hex("1234060000011e1e0800400000"), hex("123408000032323200001e5000"),
    hex("123408000030342e0000204800"), hex("0f0f100000011e1e09ffffffff"), hex("1234020000"), hex("123404000001"),
    hex("123409000015000000") + pictureBytes, hex("1234070000"), hex("1234010000") };

const QStringList read { "id 1234", "reply 1234060000011e1e0800400000", "reply 123408000032323200001e5000",
    "reply 123408000030342e0000204800", "reply 0f0f100000011e1e09ffffffff", "reply 1234020000", "reply 123404000001",
    "picture 123409000015000000 21 " + QString::fromLatin1(pictureBytes.toHex()), "reply 1234070000",
    "reply 1234010000" };

// Reads `bytes`, fed in the pieces that end at `cuts`, as the link thread reads them: the bytes of a
// picture beyond those fed with its header are taken straight from what follows, as the link's
// picture read takes them from the connection. The client id is read alone unless `idJoined`:
// nothing is asked of the camera before it has been read.
QStringList readBack(const QByteArray& bytes, QList<int> cuts, bool idJoined = false)
{
    WifiReplyStream stream;
    stream.restart();
    cuts << bytes.size();
    if (!idJoined)
        cuts << 2;
    std::sort(cuts.begin(), cuts.end());
    QStringList pieces;
    int at = 0;
    for (const int end : qAsConst(cuts)) {
        if (end <= at)
            continue;
        stream.feed(bytes.mid(at, end - at));
        at = end;
        WifiReplyStream::Piece piece;
        while (stream.next(&piece)) {
            switch (piece.kind) {
            case WifiReplyStream::Kind::ClientId:
                pieces << "id " + piece.bytes.toHex();
                break;
            case WifiReplyStream::Kind::NoClientId:
                pieces << "no id " + piece.bytes.toHex();
                break;
            case WifiReplyStream::Kind::Reply:
                pieces << "reply " + piece.bytes.toHex();
                break;
            case WifiReplyStream::Kind::Picture: {
                const int rest = int(piece.pictureSize) - piece.pictureBytes.size();
                const QByteArray picture = piece.pictureBytes + bytes.mid(at, rest);
                at += rest;
                pieces << QStringLiteral("picture %1 %2 %3")
                              .arg(QString::fromLatin1(piece.bytes.toHex()))
                              .arg(piece.pictureSize)
                              .arg(QString::fromLatin1(picture.toHex()));
                break;
            }
            case WifiReplyStream::Kind::Dropped:
                // Where a cut falls decides how much of the run comes with it.
                pieces << QStringLiteral("dropped");
                break;
            }
        }
    }
    if (stream.heldBytes() > 0)
        pieces << QStringLiteral("held %1 of %2").arg(stream.heldBytes()).arg(stream.wholeBytes());
    return pieces;
}

QByteArray joined(const QByteArrayList& replies)
{
    QByteArray bytes;
    for (const QByteArray& reply : replies)
        bytes += reply;
    return bytes;
}

} // namespace

class WifiReplyStreamTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cuts_data();
    void cuts();
    void everyTwoCuts_data();
    void everyTwoCuts();
    void binding_data();
    void binding();
    void replyStillComing_data();
    void replyStillComing();
    void pictureMayBegin_data();
    void pictureMayBegin();
};

void WifiReplyStreamTest::cuts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("cuts");
    QTest::addColumn<QStringList>("expected");

    const QByteArray bytes = joined(session);
    QTest::newRow("as sent, in one read") << bytes << QList<int>() << read;
    QList<int> everyByte;
    for (int at = 1; at < bytes.size(); ++at) {
        QTest::addRow("cut after byte %d", at) << bytes << QList<int> { at } << read;
        everyByte << at;
    }
    QTest::newRow("a byte at a time") << bytes << everyByte << read;

    // A reply whose id or kind is damaged, and bytes that belong to no reply between two: each
    // dropped once, the replies around them read.
    const auto damaged = [&](const char* name, int at, const char* bytes) {
        QByteArrayList replies = session;
        replies[at] = hex(bytes);
        QStringList expected = read;
        expected[at] = QStringLiteral("dropped");
        QTest::newRow(name) << joined(replies) << QList<int>() << expected;
    };
    damaged("a reply of another client", 5, "5678020000");
    damaged("an unknown kind", 2, "12340a000032323200001e5000");
    damaged("a notice of another kind", 4, "0f0f060000011e1e09ffffffff");
    QByteArrayList junk = session;
    junk.insert(6, hex("00ff1234ab00"));
    QStringList junkRead = read;
    junkRead.insert(6, "dropped");
    QTest::newRow("junk between two replies") << joined(junk) << QList<int>() << junkRead;
    QList<int> junkBytes;
    for (int at = 1; at < joined(junk).size(); ++at)
        junkBytes << at;
    QTest::newRow("junk between two replies, a byte at a time") << joined(junk) << junkBytes << junkRead;
}

void WifiReplyStreamTest::cuts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, cuts);
    QFETCH(QStringList, expected);

    QCOMPARE(readBack(bytes, cuts), expected);
}

void WifiReplyStreamTest::everyTwoCuts_data()
{
    QTest::addColumn<QByteArrayList>("replies");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("the session") << session << read;
    QByteArrayList junk = session;
    junk.insert(3, hex("ab12"));
    QStringList junkRead = read;
    junkRead.insert(3, "dropped");
    QTest::newRow("junk between two replies") << junk << junkRead;
}

void WifiReplyStreamTest::everyTwoCuts()
{
    QFETCH(QByteArrayList, replies);
    QFETCH(QStringList, expected);

    const QByteArray bytes = joined(replies);
    for (int first = 1; first < bytes.size(); ++first) {
        for (int second = first + 1; second < bytes.size(); ++second) {
            const QStringList got = readBack(bytes, { first, second });
            if (got != expected)
                QFAIL(qPrintable(
                    QStringLiteral("cut after bytes %1 and %2: %3").arg(first).arg(second).arg(got.join(", "))));
        }
    }
}

void WifiReplyStreamTest::binding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("the id") << hex("1234") << QStringList { "id 1234" };
    // Nothing of the camera's own replies can come with it: no request was made yet.
    QTest::newRow("the id and a reply") << hex("1234") + hex("1234010000") << QStringList { "no id 12341234010000" };
    // Before any request can be answered the camera may only tell every client of a change.
    QTest::newRow("the id and a notice") << hex("1234") + hex("0f0f100000011e1e09ffffffff")
                                         << QStringList { "id 1234", "reply 0f0f100000011e1e09ffffffff" };
    QTest::newRow("the id and part of a notice") << hex("12340f0f10") << QStringList { "id 1234", "held 3 of 4" };
    QTest::newRow("three bytes") << hex("ffffff") << QStringList { "no id ffffff" };
    QTest::newRow("the notices' id") << hex("0f0f") << QStringList { "no id 0f0f" };
    // Nothing that follows is read: the connection binds no client.
    QTest::newRow("no id, then a reply") << hex("ffffff") + hex("1234010000")
                                         << QStringList { "no id ffffff1234010000" };
    QTest::newRow("one byte") << hex("12") << QStringList();
}

void WifiReplyStreamTest::binding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);

    QCOMPARE(readBack(bytes, {}, true), expected);
    // A new connection binds afresh.
    WifiReplyStream stream;
    stream.restart();
    stream.feed(hex("ffffff"));
    WifiReplyStream::Piece piece;
    QVERIFY(stream.next(&piece));
    QVERIFY(piece.kind == WifiReplyStream::Kind::NoClientId);
    stream.restart();
    stream.feed(hex("5678"));
    QVERIFY(stream.next(&piece));
    QCOMPARE(piece.bytes, hex("5678"));
    stream.feed(hex("5678010000"));
    QVERIFY(stream.next(&piece));
    QCOMPARE(piece.bytes, hex("5678010000"));
}

void WifiReplyStreamTest::replyStillComing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a quality reply's first 8 bytes")
        << hex("1234") + hex("1234080000323232") << QStringList { "id 1234", "held 8 of 13" };
    QTest::newRow("a picture's header, cut after its kind")
        << hex("1234") + hex("12340900") << QStringList { "id 1234", "held 4 of 9" };
    QTest::newRow("a reply's first byte") << hex("1234") + hex("12") << QStringList { "id 1234", "held 1 of 4" };
    // Bytes that may yet begin a reply after a run dropped are awaited as a reply begun: were they
    // one, what came after them could not be told from the replies.
    QTest::newRow("after junk, what may begin a reply")
        << hex("1234") + hex("99881234") << QStringList { "id 1234", "dropped", "held 2 of 4" };
}

void WifiReplyStreamTest::replyStillComing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);

    QCOMPARE(readBack(bytes, {}), expected);
}

void WifiReplyStreamTest::pictureMayBegin_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("mayBegin");

    QTest::newRow("the id's first byte") << hex("12") << true;
    QTest::newRow("the id") << hex("1234") << true;
    QTest::newRow("a picture's kind") << hex("123409") << true;
    QTest::newRow("a picture's header but its last byte") << hex("1234090000150000") << true;
    QTest::newRow("another kind") << hex("12340800") << false;
    QTest::newRow("a notice") << hex("0f0f10") << false;
    QTest::newRow("after junk, the id") << hex("99881234") << true;
    QTest::newRow("a whole header: the picture is handed out") << hex("123409000015000000") << false;
    QTest::newRow("nothing held") << QByteArray() << false;
}

void WifiReplyStreamTest::pictureMayBegin()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, mayBegin);

    WifiReplyStream stream;
    stream.restart();
    WifiReplyStream::Piece piece;
    // The id alone first: nothing but a notice can come with it.
    for (const QByteArray& read : { hex("1234"), bytes }) {
        stream.feed(read);
        while (stream.next(&piece)) { }
    }
    QCOMPARE(stream.pictureMayBegin(), mayBegin);
}

QTEST_GUILESS_MAIN(WifiReplyStreamTest)
#include "tst_wifireplystream.moc"
