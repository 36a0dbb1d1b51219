#pragma once

#include <set>
#include <string>

namespace kits {

// Stand-in for the push-notification client: it keeps the tag set the application registered,
// which is all the application asks of it. There is no push delivery on this platform.
class PushService {
public:
    static PushService& shared();

    void setTags(std::set<std::string> tags) { tags_ = std::move(tags); ++registrations_; }
    const std::set<std::string>& tags() const { return tags_; }
    int registrations() const { return registrations_; }

    void resetForTesting() { *this = PushService(); }

private:
    std::set<std::string> tags_;
    int registrations_ = 0;
};

}  // namespace kits
