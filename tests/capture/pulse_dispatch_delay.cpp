// Preloaded (LD_PRELOAD) into a process to hold open one window of the PulseAudio client library:
// once the process has ended a sound stream, every packet from the sound server waits half a
// second on the library's thread before it is dispatched, as a busy machine may hold it. A process
// that ends meanwhile meets the server's answers to its stream's end on that thread. Closing the
// connection while one of its packets waits so is what aborts inside the library, or not, as the
// freed memory happens to read: it aborts here, always.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic_bool streamEnded { false };
std::atomic_int disconnects { 0 };

template<typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The library's objects are opaque here: only their addresses are passed on.
extern "C" int pa_stream_disconnect(void* stream)
{
    static const auto real = next<int (*)(void*)>("pa_stream_disconnect");
    streamEnded = true;
    return real(stream);
}

extern "C" void pa_context_disconnect(void* context)
{
    static const auto real = next<void (*)(void*)>("pa_context_disconnect");
    ++disconnects;
    real(context);
}

extern "C" int pa_pdispatch_run(void* dispatcher, void* packet, void* ancillary, void* userdata)
{
    static const auto real = next<int (*)(void*, void*, void*, void*)>("pa_pdispatch_run");
    // Said once, at the connection's first packet: a library that no longer dispatches through
    // this function would leave the test holding nothing.
    static std::atomic_bool inPlace { false };
    if (!inPlace.exchange(true))
        std::fprintf(stderr, "pulse_dispatch_delay: in place\n");
    if (streamEnded) {
        const int before = disconnects;
        ::usleep(500000);
        if (disconnects != before) {
            std::fprintf(stderr, "pulse_dispatch_delay: the connection was closed while its thread dispatched\n");
            std::abort();
        }
    }
    return real(dispatcher, packet, ancillary, userdata);
}
