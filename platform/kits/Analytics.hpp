#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kits {

// Stand-in for the usage-analytics client: it keeps the events the application reports, which is
// all the application asks of it. Nothing leaves the device.
class Analytics {
public:
    struct Event {
        std::string name;
        std::vector<std::string> arguments;
    };

    static Analytics& shared();

    void event(std::string name, std::vector<std::string> arguments = {}) {
        events_.push_back({std::move(name), std::move(arguments)});
    }
    const std::vector<Event>& events() const { return events_; }

    void resetForTesting() { *this = Analytics(); }

private:
    std::vector<Event> events_;
};

}  // namespace kits
