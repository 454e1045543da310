#include "wifi/WifiControlState.h"

#include "camera/base/CameraCodes.h"
#include "wifi/WifiProtocol.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>

namespace {

const int defaultCurrentValuesWaitMs = 3000;

struct QualityControl
{
    WifiControlState::Control control;
    CameraParameter CameraParameterSet::*value;
    QByteArray WifiQualityState::*field;
};

const QualityControl qualityControls[] = {
    { WifiControlState::Control::Brightness, &CameraParameterSet::brightness, &WifiQualityState::brightness },
    { WifiControlState::Control::Saturation, &CameraParameterSet::saturation, &WifiQualityState::saturation },
    { WifiControlState::Control::Contrast, &CameraParameterSet::contrast, &WifiQualityState::contrast },
    { WifiControlState::Control::Exposure, &CameraParameterSet::exposure, &WifiQualityState::exposure },
    { WifiControlState::Control::Focus, &CameraParameterSet::focus, &WifiQualityState::focus },
};

const QualityControl* qualityControl(WifiControlState::Control control)
{
    for (const QualityControl& candidate : qualityControls) {
        if (candidate.control == control)
            return &candidate;
    }
    return nullptr;
}

bool isAutomaticFocus(WifiControlState::Control control, const QVariant& value)
{
    return control == WifiControlState::Control::Focus && value.toInt() == CAMERA_AUTOMATIC_VALUE;
}

// Brightness, saturation, contrast, exposure and focus, as the log lines give them.
QString loggedValues(const WifiQualityState& record)
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(wifiByteValue(record.brightness).toInt())
        .arg(wifiByteValue(record.saturation).toInt())
        .arg(wifiByteValue(record.contrast).toInt())
        .arg(wifiByteValue(record.exposure).toInt())
        .arg(wifiByteValue(record.focus).toInt());
}

const QList<QByteArray WifiQualityState::*> allQualityFields = { &WifiQualityState::brightness,
    &WifiQualityState::saturation, &WifiQualityState::contrast, &WifiQualityState::definition,
    &WifiQualityState::antiflash, &WifiQualityState::exposure, &WifiQualityState::focus, &WifiQualityState::reserve };

} // namespace

WifiControlState::WifiControlState(const QList<QSizeF>& sizes, Sender sender, Written written, QObject* parent)
    : QObject(parent)
    , sizes(sizes)
    , sender(std::move(sender))
    , writtenCount(std::move(written))
    , waitTimer(new QTimer(this))
{
    for (const QualityControl& control : qualityControls) {
        (shown.*control.value).minimum = QVariant(0);
        (shown.*control.value).maximum = QVariant(100);
    }
    waitTimer->setSingleShot(true);
    waitTimer->setInterval(defaultCurrentValuesWaitMs);
    connect(waitTimer, &QTimer::timeout, this, &WifiControlState::currentValuesLate);
}

void WifiControlState::setCurrentValuesWait(int msecs)
{
    waitTimer->setInterval(msecs);
}

int WifiControlState::currentValuesWait() const
{
    return waitTimer->interval();
}

int WifiControlState::unconfirmedCount() const
{
    return unconfirmed.size();
}

CameraParameterSet WifiControlState::parameters() const
{
    QMutexLocker locker(&valuesMutex);
    return shown;
}

QVariant WifiControlState::resolution() const
{
    QMutexLocker locker(&valuesMutex);
    return resolutionValue;
}

void WifiControlState::linkMade(int made)
{
    link = made;
    unconfirmed.clear();
    bound = false;
    photoFirst = false;
    waitPassed = false;
    // Whatever the camera held, it may hold no longer: it may have restarted meanwhile.
    currentValuesTaken = false;
    queries.clear();
    waitTimer->stop();
}

void WifiControlState::linkBound(int bindingLink, bool photoAskedAgain)
{
    if (bindingLink != link || bound)
        return;
    bound = true;
    photoFirst = photoAskedAgain;
    if (photoFirst)
        return;
    askSettings();
    waitTimer->start();
}

void WifiControlState::photoDone(int photoLink)
{
    if (photoLink != link || !bound || !photoFirst)
        return;
    photoFirst = false;
    // From here on a link like any other.
    askSettings();
    waitTimer->start();
}

void WifiControlState::linkEnded(int endedLink, quint64 written)
{
    if (endedLink != link)
        return;
    QList<QPair<Control, QVariant>> lost;
    // Newest first, so that each control gets back what it held before its first lost choice.
    while (!unconfirmed.isEmpty() && unconfirmed.last().place > written) {
        const Unconfirmed choice = unconfirmed.takeLast();
        if (isAutomaticFocus(choice.control, choice.value)) {
            // Changes no value the camera holds.
        } else if (choice.control == Control::Resolution) {
            encode = choice.replacedEncoder;
            QMutexLocker locker(&valuesMutex);
            resolutionValue = choice.replaced;
        } else if (choice.replaced.isValid()) {
            sent.insert(choice.control, choice.replaced);
            sentOn.insert(choice.control, choice.replacedLink);
        } else {
            sent.remove(choice.control);
            sentOn.remove(choice.control);
        }
        const auto sameControl = [&](const QPair<Control, QVariant>& other) { return other.first == choice.control; };
        if (std::none_of(held.cbegin(), held.cend(), sameControl)
            && std::none_of(lost.cbegin(), lost.cend(), sameControl))
            lost.prepend(qMakePair(choice.control, choice.value));
    }
    unconfirmed.clear();
    bound = false;
    if (lost.isEmpty())
        return;
    qDebug().noquote()
        << QStringLiteral("controls that never reached the camera held for the next link: %1").arg(lost.size());
    held = lost + held;
    publish();
}

void WifiControlState::askSettings()
{
    sender(link, 6, QByteArray());
    // The current values are asked for once the defaults are in: the camera tells both with the
    // same kind of reply, and only their order tells them apart.
    askQuality(Query::Defaults);
}

bool WifiControlState::ready() const
{
    return currentValuesTaken || waitPassed;
}

void WifiControlState::askQuality(Query query)
{
    if (sender(link, query == Query::Defaults ? 9 : 8, QByteArray()))
        queries.append(query);
}

void WifiControlState::encoderReported(int reportingLink, const WifiEncodeState& fields)
{
    if (reportingLink != link)
        return;
    // Each link fills the record from its first report, as the first link did: a camera that
    // restarted may hold other values.
    if (encoderLink != link) {
        encoderLink = link;
        encode.BitRate.clear();
    }
    // A size held for want of this record goes now.
    if (fillWifiEncodeState(encode, fields, wifiResolutionIndex(sizes, resolution()), QByteArray::fromHex("ffffffff"))
        && bound && ready() && !held.isEmpty())
        sendHeld();
}

void WifiControlState::qualityReported(int reportingLink, const WifiQualityState& fields, const QByteArray& reply)
{
    if (reportingLink != link)
        return;
    if (queries.isEmpty()) {
        qDebug().noquote() << QStringLiteral("quality reply that answers no query: ") + wifiHex(reply);
        return;
    }
    // Only the order of the queries tells the defaults from the current values.
    const Query answered = queries.takeFirst();
    if (answered == Query::Defaults) {
        if (!defaultsTaken) {
            defaultsTaken = true;
            // Until the camera tells its current values, it holds its defaults as far as known.
            camera = fields;
            {
                QMutexLocker locker(&valuesMutex);
                for (const QualityControl& control : qualityControls)
                    (shown.*control.value).defaultValue = wifiByteValue(fields.*control.field);
            }
            publish();
            qDebug().noquote() << QStringLiteral("获取摄像头默认参数: ") + wifiHex(reply) << loggedValues(fields);
            emit sgParametersReported();
        }
        // Also after a link that dropped before they came.
        if (!currentValuesTaken)
            askQuality(Query::CurrentValues);
        // The wait ended before the camera told anything: its current values get it anew.
        if (!ready() && !waitTimer->isActive())
            waitTimer->start();
        return;
    }
    if (currentValuesTaken)
        return;
    currentValuesTaken = true;
    currentValuesKnown = true;
    for (QByteArray WifiQualityState::*field : allQualityFields) {
        if (!(fields.*field).isEmpty())
            camera.*field = fields.*field;
    }
    // What earlier links sent, the camera tells anew: it holds that, having kept the choices or
    // lost them in a restart, and that is what is shown. Choices held go on top of it.
    for (auto it = sentOn.begin(); it != sentOn.end();) {
        if (it.value() == link) {
            ++it;
            continue;
        }
        sent.remove(it.key());
        it = sentOn.erase(it);
    }
    qDebug().noquote() << QStringLiteral("获取摄像头当前参数: ") + wifiHex(reply) << loggedValues(fields);
    waitTimer->stop();
    // The choices that went out on the defaults left the camera holding its defaults under them:
    // one record gives it its own values back under every choice, unless a choice held goes anyway.
    if (!sent.isEmpty() && !holdsQualityChoice()) {
        qDebug().noquote() << QStringLiteral(
            "current values after controls went out on the defaults: sent again on them");
        held.prepend(qMakePair(sent.firstKey(), sent.first()));
    }
    // The values chosen meanwhile go on top of the camera's, and are shown so.
    sendHeld();
    emit sgParametersReported();
}

bool WifiControlState::holdsQualityChoice() const
{
    for (const auto& choice : held) {
        if (qualityControl(choice.first) && !isAutomaticFocus(choice.first, choice.second))
            return true;
    }
    return false;
}

void WifiControlState::currentValuesLate()
{
    if (!bound || ready())
        return;
    // Nothing to put the choices on: they stay held, and the wait begins again with the defaults.
    if (!defaultsTaken) {
        qDebug().noquote() << QStringLiteral(
            "no settings from the camera within %1 ms, controls held until it reports them: %2")
                                  .arg(waitTimer->interval())
                                  .arg(held.size());
        return;
    }
    waitPassed = true;
    qDebug().noquote() << QStringLiteral("no current values from the camera within %1 ms, controls go on %2")
                              .arg(waitTimer->interval())
                              .arg(currentValuesKnown ? QStringLiteral("the values it last told")
                                                      : QStringLiteral("its defaults"));
    sendHeld();
}

void WifiControlState::chooseResolution(const QVariant& size)
{
    bool first = false;
    {
        QMutexLocker locker(&valuesMutex);
        first = !resolutionValue.isValid();
        if (first)
            resolutionValue = size;
    }
    // At binding the camera's own size wins over the one the program opened with.
    if (first && !bound)
        return;
    choose(Control::Resolution, size);
}

void WifiControlState::choose(Control control, const QVariant& value)
{
    // An older value still held for the control must not follow this one.
    for (int i = 0; i < held.size(); ++i) {
        if (held.at(i).first == control) {
            held.removeAt(i);
            break;
        }
    }
    if (!bound || !ready()) {
        held.append(qMakePair(control, value));
        publish();
        return;
    }
    const Outcome outcome = send(control, value);
    if (outcome != Outcome::Sent)
        held.append(qMakePair(control, value));
    if (outcome == Outcome::LinkGone) {
        // The link that replaced it will say so; the choice waits for it.
        bound = false;
    } else if (outcome == Outcome::Unknown) {
        qDebug().noquote() << QStringLiteral("control held until the camera reports its settings");
    }
    publish();
}

// A request whose record the camera never reported would carry the chosen byte alone: the choice
// waits for the record.
WifiControlState::Outcome WifiControlState::send(Control control, const QVariant& value)
{
    if (isAutomaticFocus(control, value)) {
        const quint64 place = sender(link, 1, QByteArray());
        if (place == 0)
            return Outcome::LinkGone;
        confirm();
        unconfirmed.append({ place, control, value, QVariant(), 0, WifiEncodeState() });
        return Outcome::Sent;
    }

    if (control == Control::Resolution) {
        // The record of an earlier link may not be the camera's any more: it may have restarted
        // with other rate control and key frames, which the size would overwrite.
        if (encoderLink != link || encode.BitRate.isEmpty())
            return Outcome::Unknown;
        WifiEncodeState changed = encode;
        changed.ResIndex = wifiResolutionIndex(sizes, value);
        const quint64 place = sender(link, 5, wifiEncodePayload(changed));
        if (place == 0)
            return Outcome::LinkGone;
        confirm();
        QMutexLocker locker(&valuesMutex);
        unconfirmed.append({ place, control, value, resolutionValue, 0, encode });
        encode = changed;
        resolutionValue = value;
        return Outcome::Sent;
    }

    const QualityControl* quality = qualityControl(control);
    if (!defaultsTaken || !quality)
        return Outcome::Unknown;
    WifiQualityState changed = record();
    changed.*quality->field = wifiValueByte(value);
    const quint64 place = sender(link, 7, wifiQualityPayload(changed));
    if (place == 0)
        return Outcome::LinkGone;
    confirm();
    unconfirmed.append({ place, control, value, sent.value(control), sentOn.value(control), WifiEncodeState() });
    sent.insert(control, value);
    sentOn.insert(control, link);
    if (control == Control::Focus)
        qDebug() << "focus-->" << value.toInt();
    else if (control == Control::Exposure)
        qDebug() << "exposure-->" << value.toInt();
    return Outcome::Sent;
}

void WifiControlState::confirm()
{
    // Written whole: the camera has it, whatever becomes of the link.
    const quint64 done = writtenCount(link);
    while (!unconfirmed.isEmpty() && unconfirmed.first().place <= done)
        unconfirmed.removeFirst();
}

void WifiControlState::sendHeld()
{
    int sentCount = 0;
    bool resolutionSent = false;
    // Choices whose record the camera has not reported stay, in their order.
    QList<QPair<Control, QVariant>> waiting;
    while (!held.isEmpty()) {
        const QPair<Control, QVariant> choice = held.takeFirst();
        const Outcome outcome = send(choice.first, choice.second);
        if (outcome == Outcome::LinkGone) {
            // The link that replaced it will say so; the choice waits for it.
            held.prepend(choice);
            bound = false;
            break;
        }
        if (outcome == Outcome::Unknown) {
            waiting.append(choice);
            continue;
        }
        ++sentCount;
        resolutionSent = resolutionSent || choice.first == Control::Resolution;
    }
    held = waiting + held;
    if (sentCount > 0)
        qDebug().noquote() << QStringLiteral("controls chosen while unbound sent: %1").arg(sentCount);
    if (!waiting.isEmpty())
        qDebug().noquote()
            << QStringLiteral("controls held until the camera reports its settings: %1").arg(waiting.size());
    // The camera may not take the size: it reports the one it has, and that is what is shown.
    if (resolutionSent)
        sender(link, 6, QByteArray());
    publish();
}

WifiQualityState WifiControlState::record() const
{
    WifiQualityState whole = camera;
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        if (const QualityControl* quality = qualityControl(it.key()))
            whole.*quality->field = wifiValueByte(it.value());
    }
    return whole;
}

// A control shows the user's latest choice, held or sent, else the camera's value once known.
void WifiControlState::publish()
{
    QMutexLocker locker(&valuesMutex);
    for (const QualityControl& control : qualityControls) {
        QVariant value;
        for (const auto& choice : qAsConst(held)) {
            if (choice.first == control.control && !isAutomaticFocus(choice.first, choice.second))
                value = choice.second;
        }
        if (!value.isValid())
            value = sent.value(control.control);
        if (!value.isValid() && defaultsTaken)
            value = wifiByteValue(camera.*control.field);
        (shown.*control.value).currentValue = value.isValid() ? value : QVariant(0.0);
    }
}
