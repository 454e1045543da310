#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class ISimulatedRtspServer;
class QTcpServer;
class QTcpSocket;

// A wireless document camera's command server for tests and for trying the program without
// the camera. It listens on 127.0.0.1 only and answers every request as the camera does.
class ISimulatedWifiCamera : public QObject
{
    Q_OBJECT
public:
    explicit ISimulatedWifiCamera(QObject* parent = nullptr);
    ~ISimulatedWifiCamera() override;

    // Port 0 picks a free port.
    bool listen(quint16 port);
    // Takes the port (0: a free one) but refuses every connection, as a camera still starting
    // does, until openCommandPort.
    bool reserve(quint16 port);
    // Answers on the port reserve took from now on.
    bool openCommandPort();
    // Resets every open connection and refuses new ones, as a camera that restarts does, until
    // openCommandPort.
    bool closeCommandPort();
    bool isCommandPortOpen() const;
    quint16 port() const;
    QString errorString() const;
    // Serves the live picture over RTSP at the current resolution as well, behind Basic
    // authentication with `user` and `password`; port 0 picks a free port.
    bool listenRtsp(quint16 port, const QString& user, const QString& password);
    quint16 rtspPort() const;
    QString rtspErrorString() const;
    // The stream's address with the given login, for a client of this machine.
    QString rtspUrl(const QString& user, const QString& password) const;

    // Resolution index (0x00..0x0a) the encoder query reports until a client sets another.
    void setResolutionIndex(quint8 index);
    // The eight quality bytes the first quality query reports; the second reports the values a
    // client set since, these until then.
    void setQuality(const QByteArray& quality);
    // The values the second quality query reports until a client sets others, where the camera
    // holds values other than its defaults.
    void setCurrentQuality(const QByteArray& quality);
    // How long the answers to the first and to the second quality query take; other requests are
    // still answered meanwhile. A late answer holds the values of when it was asked.
    void setDefaultsDelay(int msecs);
    void setCurrentValuesDelay(int msecs);
    // The eight quality bytes the camera holds now: the last a client set, else its current values.
    QByteArray heldQuality() const;
    // Answers to the requests of one read go out in one write instead of one write each.
    void setCoalesceReplies(bool coalesce);
    // False leaves take-picture requests unanswered, as a camera that lost the photo does.
    void setAnswerPictures(bool answer);
    // How long a picture takes to come after its request, as a full-resolution picture over
    // Wi-Fi does; other requests are still answered meanwhile. A connection's pictures come in
    // the order they were asked for.
    void setPhotoDelay(int msecs);
    // The next `count` photos come `msecs` after they were asked for, whatever the photo delay;
    // a negative `msecs` leaves them unanswered.
    void setLatePhotos(int count, int msecs);
    // The next `count` picture replies send their header at once and their JPEG `bytes` at a
    // time every `intervalMs`, as a camera on a failing network does; replies to the requests of
    // that connection follow the picture.
    void setTricklingPictures(int count, int bytes, int intervalMs);
    // Each picture reply carries its number, counted from 1 over the camera's life in the order
    // the photos were asked for, as a mark in its top left corner: pictureJpeg(number).
    void setNumberedPictures(bool numbered);
    // Every picture's JPEG goes out at `bytesPerSecond`, a quarter of it every 250 ms, as over a
    // slow but steady link; 0 sends it whole.
    void setPhotoRate(int bytesPerSecond);
    // How a picture reply may end before its last byte.
    enum class PictureCut { None, Close, Drop, Stop };
    // The next `count` picture replies send half their JPEG, then the camera closes the
    // connection (Close), drops it with a reset (Drop), or sends nothing more on it (Stop).
    void setPictureCut(PictureCut cut, int count);
    // The next `count` pictures come whole, but their JPEG lacks its end and does not decode.
    void setDamagedPictures(int count);
    // Every reply, the client id and a picture's header included, goes out as its first
    // `firstBytes` bytes and the rest `delayMs` later, as a network may cut it; 0 sends it whole.
    void setSplitReplies(int firstBytes, int delayMs);
    // Every reply goes out a byte at a time, `intervalMs` apart (a picture's JPEG after its
    // header as set above); false sends it whole.
    void setBytewiseReplies(bool bytewise, int intervalMs);
    // How a connection the camera never binds answers the opening.
    enum class Unbound { Silent, Garbled };
    // The next `count` connections are accepted and kept open but never bound: the opening goes
    // unanswered (Silent) or is answered with bytes that are no client id (Garbled), and nothing
    // after it is answered.
    void setUnboundConnections(Unbound how, int count);

    // Resets every open connection at once, as a camera that lost its network does; the server
    // goes on listening.
    void dropConnections();
    // Connections accepted so far.
    int connectionCount() const;
    // Every byte received on the `connection`th connection, counted from 1, while or after it was
    // open.
    QByteArray receivedOn(int connection) const;
    // Every whole request received, client id included, oldest first.
    QList<QByteArray> requests() const;
    // Requests that came without a client id (before binding), which the camera ignores.
    QList<QByteArray> requestsWithoutId() const;
    // Writes `bytes` as they are to every open connection.
    void sendRaw(const QByteArray& bytes);
    // Sends a picture reply nobody asked for, as after a take-picture request (cut or trickling as
    // set), to every bound connection.
    void sendPicture();
    // The JPEG that a picture reply carries: a page on a desk at the current resolution; with
    // numbered pictures, the `number`th one.
    QByteArray pictureJpeg(int number = 0) const;

signals:
    void sgRequest(QByteArray request);
    // The client closed the connection accepted as the `connection`th, counted from 1.
    void sgConnectionClosed(int connection);
    // The `number`th photo asked for was due when its connection was already gone.
    void sgPhotoNotSent(int number);

private:
    struct Client;

    void onNewConnection();
    void onReadyRead(Client* client);
    QByteArray answer(Client* client, int type, const QByteArray& request);
    // `reply` at once, or after `msecs` when the client is still there.
    QByteArray answerAfter(Client* client, int msecs, const QByteArray& reply);
    // Answers a take-picture request, whole or cut as set.
    void answerPicture(Client* client, int number);
    // Writes a reply to the client, cut as set, after whatever it is still being sent.
    void write(Client* client, const QByteArray& bytes);
    // What goes out on a client's connection, in order, each `delayMs` after the one before.
    struct Outgoing;
    void send(Client* client, const QList<Outgoing>& outgoing);
    void sendNext(Client* client);
    QSize resolution() const;
    void noticeOthers(Client* sender);

    QTcpServer* server;
    // The socket reserve bound, not listening; -1 once handed to the server or without one.
    int reservedSocket = -1;
    quint16 reservedPort = 0;
    QString reserveError;
    QList<Client*> clients;
    QList<QByteArray> received;
    QList<QByteArray> receivedWithoutId;
    // The camera's clock, for keeping each connection's pictures in order.
    QElapsedTimer clock;
    int accepted = 0;
    quint16 nextId = 0x1234;
    bool coalesce = false;
    bool answerPictures = true;
    int photoDelay = 0;
    int latePhotos = 0;
    int latePhotoDelay = 0;
    int tricklingPictures = 0;
    int trickleBytes = 1;
    int trickleInterval = 0;
    bool numberedPictures = false;
    int picturesAsked = 0;
    QMap<int, QByteArray> receivedBytes;
    int defaultsDelay = 0;
    int currentValuesDelay = 0;
    PictureCut pictureCut = PictureCut::None;
    int picturesToCut = 0;
    int photoRate = 0;
    int damagedPictures = 0;
    int splitAfter = 0;
    bool bytewise = false;
    int splitDelay = 0;
    Unbound unbound = Unbound::Silent;
    int unboundToCome = 0;
    std::unique_ptr<ISimulatedRtspServer> stream;
    QString rtspError;
    QByteArray encoder;
    QByteArray defaultQuality;
    QByteArray currentQuality;
    QByteArray topLamp;
    QByteArray wallLamp;
};
