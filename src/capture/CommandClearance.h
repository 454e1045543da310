#pragma once

#include <QtGlobal>

#include <atomic>

// Which moments a pause, resume or stop can no longer come for, so that what was seen or heard
// then can be handed on. The program says every 20 ms up to when it has sent every command; and a
// command leaves the program, flushed, as it is given, so it reaches the recorder no later than
// the hold after its moment. A moment is decided once the program has said it sent past it, or
// once the recorder has read every byte that reached it up to the hold after it: a program that is
// busy, stopped or hung costs the recording nothing, while a recorder that was held itself reads
// what came meanwhile before it hands on what it captured then. Any thread.
class CommandClearance
{
public:
    // Several times the longest a flushed command was seen to take from its moment to the
    // recorder's reading it, on a machine with every core busy.
    static constexpr qint64 holdUs = 200000;

    // Decides every moment at once: nothing waits for the link.
    void clearAll();
    // From now on moments after `at` wait.
    void holdFrom(qint64 at);
    // The program has sent every command given before `at`.
    void sentUntil(qint64 at);
    // The recorder has read every byte that reached it before `at`.
    void readUntil(qint64 at);
    bool decided(qint64 moment) const;

private:
    std::atomic<qint64> m_sentUntil { 0 };
    std::atomic<qint64> m_readUntil { 0 };
};
