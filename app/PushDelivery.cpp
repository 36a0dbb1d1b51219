#include "app/PushDelivery.hpp"

#include <cstdio>

#include "platform/core/Json.hpp"

void deliverPushPayload(const core::Dictionary& payload) {
    // The push client here cannot deliver yet: say so rather than drop the payload silently.
    std::fprintf(stderr, "varok: no push delivery yet; not delivered: %s\n",
                 core::Json::write(core::Value(payload)).c_str());
}
