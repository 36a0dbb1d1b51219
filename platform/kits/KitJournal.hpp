#pragma once

#include <string>
#include <vector>

namespace kits {

// The order in which the application set the kit stand-ins up, across kits: each stand-in notes
// its set-up calls here ("Analytics.start", "ShareKit.registerApp", ...), never their
// credentials. The application's start-up is a sequence whose order matters to the real kits.
class KitJournal {
public:
    static void record(std::string call);
    static const std::vector<std::string>& entries();
    static void resetForTesting();
};

}  // namespace kits
