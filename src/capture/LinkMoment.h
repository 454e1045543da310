#pragma once

#include <QByteArray>
#include <QtGlobal>

// When a command to the recorder was given. The program and the recorder share the machine's
// monotonic clock: the moment goes in a frame of its own ("at;<microseconds>") right before its
// command, so that a recorder slow to read the command still acts on it where the user gave it. A
// recorder that does not know the frame ignores it and acts on the command as it reads it.
namespace linkmoment {

// Microseconds on the monotonic clock.
qint64 now();
QByteArray payload(qint64 microseconds);
// Whether `payload` is a moment; its microseconds into `microseconds`.
bool parse(const QByteArray& payload, qint64* microseconds);
// "Sent up to": every command given before `microseconds` has been sent ahead of this frame. A
// recorder learns from it, not from a link that merely looks quiet, that no command can still come
// for a moment up to then: the program may be slow to send what it was given.
QByteArray sentPayload(qint64 microseconds);
bool parseSent(const QByteArray& payload, qint64* microseconds);
// `moment` on a clock that reads `clockNow` now: as long ago as it is on the monotonic clock, and
// never later than now.
qint64 onClock(qint64 moment, qint64 clockNow);

} // namespace linkmoment
