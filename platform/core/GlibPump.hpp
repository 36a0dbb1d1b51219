#pragma once

#include <optional>
#include <vector>

#include "platform/core/RunLoop.hpp"

typedef struct _GMainContext GMainContext;
typedef struct _GPollFD GPollFD;

namespace core {

// One sleep of the run loop inside GLib's default main context: the context's prepare, query,
// poll, check and dispatch steps done by hand, as a pump that embeds GLib in a larger loop does, so
// that the poll step can be the wait source's own (libcurl polls GLib's descriptors beside its
// sockets) and its time-out the loop's next task. Loop thread only, except wake().
class GlibPump {
public:
    GlibPump();
    ~GlibPump();
    GlibPump(const GlibPump&) = delete;
    GlibPump& operator=(const GlibPump&) = delete;

    // Sleeps until a GLib source, the wait source (if any) or wake() has work, or timeout passes,
    // and dispatches the GLib sources that are ready.
    void wait(RunLoop::WaitSource* source, std::optional<Duration> timeout);
    // Any thread.
    void wake();

private:
    GMainContext* context_;
    std::vector<GPollFD> fds_;
};

}  // namespace core
