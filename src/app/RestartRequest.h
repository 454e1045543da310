#pragma once

// A restart asked for while the program runs (a confirmed language change). The new process can
// only start once this one has given up the single-instance guard, so main starts it after the
// event loop has returned, the windows are gone and the guard is released.
class RestartRequest
{
public:
    static void request();
    static bool isRequested();
    // Starts the program's own executable detached, without arguments; a failure is logged.
    static bool startNewProcess();
};
