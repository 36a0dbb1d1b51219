#include "platform/core/GlibPump.hpp"

#include <glib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace core {

namespace {

// GLib's time-out (-1: none) and ours, whichever ends first, in whole milliseconds rounded up: a
// task due in a fraction of a millisecond must not turn the sleep into a spin.
int combinedTimeout(int glibMs, std::optional<Duration> timeout) {
    if (!timeout) return glibMs;
    long long ms = std::chrono::ceil<std::chrono::milliseconds>(*timeout).count();
    ms = std::clamp<long long>(ms, 0, std::numeric_limits<int>::max());
    return glibMs < 0 ? static_cast<int>(ms) : std::min(glibMs, static_cast<int>(ms));
}

}  // namespace

GlibPump::GlibPump() : context_(g_main_context_ref(g_main_context_default())) {}

GlibPump::~GlibPump() {
    g_main_context_unref(context_);
}

void GlibPump::wake() {
    g_main_context_wakeup(context_);
}

void GlibPump::wait(RunLoop::WaitSource* source, std::optional<Duration> timeout) {
    if (!g_main_context_acquire(context_)) {
        // Another thread iterates the context; ours still sleeps where it would have.
        if (source) {
            source->wait(timeout);
        } else {
            g_usleep(static_cast<gulong>(std::max(0, combinedTimeout(10, timeout))) * 1000);
        }
        return;
    }
    gint priority = 0;
    bool ready = g_main_context_prepare(context_, &priority);
    gint glibMs = -1;
    if (fds_.empty()) fds_.resize(8);
    for (;;) {
        gint n = g_main_context_query(context_, priority, &glibMs, fds_.data(),
                                      static_cast<gint>(fds_.size()));
        if (n <= static_cast<gint>(fds_.size())) {
            fds_.resize(static_cast<std::size_t>(n));
            break;
        }
        fds_.resize(static_cast<std::size_t>(n));
    }
    int ms = ready ? 0 : combinedTimeout(glibMs, timeout);
    if (source) {
        std::vector<pollfd> polled(fds_.size());
        for (std::size_t i = 0; i < fds_.size(); ++i) {
            polled[i] = {fds_[i].fd, static_cast<short>(fds_[i].events), 0};
        }
        std::optional<Duration> sourceTimeout;
        if (ms >= 0) sourceTimeout = std::chrono::milliseconds(ms);
        source->waitWith(polled, sourceTimeout);
        for (std::size_t i = 0; i < fds_.size(); ++i) {
            fds_[i].revents = static_cast<gushort>(polled[i].revents);
        }
    } else {
        for (GPollFD& fd : fds_) fd.revents = 0;
        g_main_context_get_poll_func(context_)(fds_.data(), static_cast<guint>(fds_.size()), ms);
    }
    if (g_main_context_check(context_, priority, fds_.data(), static_cast<gint>(fds_.size()))) {
        g_main_context_dispatch(context_);
    }
    g_main_context_release(context_);
    // Keeps room for the next turn's query.
    if (fds_.size() < 8) fds_.resize(8);
}

}  // namespace core
