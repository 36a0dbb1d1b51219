#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kits {

// Stand-in for the usage-analytics client: it keeps what the application hands it (its key, the
// session time-out, the channel and the events it reports), which is all the application asks of
// it. Nothing leaves the device, and the key is never written anywhere.
class Analytics {
public:
    struct Event {
        std::string name;
        std::vector<std::string> arguments;
    };

    static Analytics& shared();

    // Starts the client for the application's account and the channel it was distributed by.
    void startWithAppkey(std::string appKey, std::string channel);
    // After this many seconds in the background a return counts as a new session.
    void setSessionContinueSeconds(int seconds);

    bool isStarted() const { return started_; }
    const std::string& appKey() const { return appKey_; }
    const std::string& channel() const { return channel_; }
    std::optional<int> sessionContinueSeconds() const { return sessionSeconds_; }

    void event(std::string name, std::vector<std::string> arguments = {}) {
        events_.push_back({std::move(name), std::move(arguments)});
    }
    const std::vector<Event>& events() const { return events_; }

    void resetForTesting() { *this = Analytics(); }

private:
    bool started_ = false;
    std::string appKey_;
    std::string channel_;
    std::optional<int> sessionSeconds_;
    std::vector<Event> events_;
};

}  // namespace kits
