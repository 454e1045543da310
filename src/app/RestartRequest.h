#pragma once

class ISingleApplication;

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
    // After the event loop has returned and the windows are gone: when a restart was asked for,
    // gives up the guard and starts the successor. True when the process should now end with 0,
    // whether or not the start succeeded.
    static bool restartIfRequested(ISingleApplication& app);
};
