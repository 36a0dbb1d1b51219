#include "platform/kits/Analytics.hpp"

namespace kits {

Analytics& Analytics::shared() {
    static Analytics analytics;
    return analytics;
}

}  // namespace kits
