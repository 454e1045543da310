#pragma once

// How a process that has used Qt's sound ends. Qt 5.15's PulseAudio plugin keeps one connection
// to the sound server, served by a thread of its own, for the whole process, and closes it from a
// static destructor without taking that thread's lock: an answer from the server that the thread
// is handling at that moment (the end of the process's own sound stream is answered within
// milliseconds) aborts the process inside the sound library. Nothing in Qt's interface ends that
// connection earlier, so such a process, once main has released everything it owns (single
// instances, the application object), ends here: standard output flushed, static destructors
// skipped, the connection left for the kernel and the server to close.
class ProcessExit
{
public:
    [[noreturn]] static void withoutStaticDestructors(int status);
};
