#pragma once

#include "camera/base/CameraParameter.h"
#include "wifi/WifiEncodeState.h"
#include "wifi/WifiQualityState.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSizeF>
#include <QVariant>

#include <functional>

class QTimer;

// What the wireless camera's command link knows of the camera's controls: the encoder and
// quality records, the values the panels show, and the user's choices, which go out only on top
// of what the camera said it holds and, once it has said so, leave it holding what the panels
// show. One thread drives it, the one it lives in: the controls are called there, the link thread
// hands over its binding and the camera's replies queued, and the wait for the camera's current
// values runs there too, so no two threads ever send choices.
class WifiControlState : public QObject
{
    Q_OBJECT
public:
    enum class Control { Resolution, Contrast, Saturation, Brightness, Focus, Exposure };
    // Hands a request of `type` to the link numbered `link`: its place among what was queued on
    // that link, 0 when that link is gone.
    using Sender = std::function<quint64(int link, int type, const QByteArray& payload)>;
    // How many requests, in the order queued, the link numbered `link` has written whole.
    using Written = std::function<quint64(int link)>;

    WifiControlState(const QList<QSizeF>& sizes, Sender sender, Written written, QObject* parent = nullptr);

    // The events, each in this object's thread. A link is named by the number it was made with;
    // what comes from a link since replaced is dropped.
    void linkMade(int link);
    // The camera named the client. The encoder and quality queries go out, as on every link, so
    // that each learns what the camera holds now, a camera that restarted included; unless the
    // link was made anew while a photo is asked for again: then they go once that photo is in or
    // given up. Choices wait for the link's current values (or the bounded wait) and go on top of
    // them; what earlier links sent the camera reports anew, and it is what the panels show.
    void linkBound(int link, bool photoAskedAgain);
    // The photo asked for is in or given up.
    void photoDone(int link);
    // The link has ended having written its first `written` requests: the choices sent on it
    // after those never reached the camera, and are held again for the next link, as if chosen
    // while unbound (a later choice of the same control wins).
    void linkEnded(int link, quint64 written);
    void encoderReported(int link, const WifiEncodeState& fields);
    // `reply` is the packet, for the log.
    void qualityReported(int link, const WifiQualityState& fields, const QByteArray& reply);
    // Goes out at once once the camera's current values are in (or were awaited long enough),
    // else is held; the last choice of each control wins. Never dropped: a size goes only on the
    // encoder record the current link reported, and until it has, the size stays held for that
    // report, on this link or a later one; a quality choice likewise until the camera's record is
    // known. -999 is automatic focus.
    void choose(Control control, const QVariant& value);
    // The first size, the facade's at opening, is kept for the encoder record and sent only when
    // bound; later sizes are chosen like any control.
    void chooseResolution(const QVariant& size);

    // Any thread.
    CameraParameterSet parameters() const;
    QVariant resolution() const;
    // How long held choices wait for the camera's current values (3 s): from binding, or from the
    // defaults when those come after that.
    void setCurrentValuesWait(int msecs);
    int currentValuesWait() const;
    // Choices sent on the current link and not yet known to be written.
    int unconfirmedCount() const;

signals:
    // What parameters() holds now comes from the camera: its defaults, then its current values.
    void sgParametersReported();

private:
    enum class Query { Defaults, CurrentValues };
    // Unknown: the camera has not reported the record the choice goes on.
    enum class Outcome { Sent, Unknown, LinkGone };
    // A choice sent on the current link, with what it replaced, until the link ends.
    struct Unconfirmed
    {
        quint64 place = 0;
        Control control = Control::Contrast;
        QVariant value;
        QVariant replaced;
        int replacedLink = 0;
        WifiEncodeState replacedEncoder;
    };

    bool ready() const;
    void askQuality(Query query);
    void askSettings();
    Outcome send(Control control, const QVariant& value);
    void sendHeld();
    // Forgets the choices the link has written whole.
    void confirm();
    bool holdsQualityChoice() const;
    void currentValuesLate();
    // The camera's record with every choice sent on top.
    WifiQualityState record() const;
    void publish();

    const QList<QSizeF> sizes;
    const Sender sender;
    const Written writtenCount;
    QTimer* waitTimer;

    int link = -1;
    bool bound = false;
    // Bound for a photo asked again, which goes first: the settings wait for its end.
    bool photoFirst = false;
    // The wait for the current values ended with the defaults in: choices go on these.
    bool waitPassed = false;
    // The quality queries of this link not yet answered, oldest first: the camera answers both
    // with the same kind of reply.
    QList<Query> queries;

    bool defaultsTaken = false;
    // Of this link; and of any link so far.
    bool currentValuesTaken = false;
    bool currentValuesKnown = false;
    // The camera's values: its defaults, then, field by field, its current values.
    WifiQualityState camera;
    WifiEncodeState encode;
    // The link whose report filled `encode`.
    int encoderLink = -1;
    // Values sent, which the camera's later reports on their link do not replace: the camera
    // holds them on top of its own values. The current values a later link learns do.
    QMap<Control, QVariant> sent;
    // The link each value in `sent` went out on.
    QMap<Control, int> sentOn;
    // Oldest choice first, one per control.
    QList<QPair<Control, QVariant>> held;
    // Oldest first.
    QList<Unconfirmed> unconfirmed;

    // What other threads read.
    mutable QMutex valuesMutex;
    CameraParameterSet shown;
    QVariant resolutionValue;
};
