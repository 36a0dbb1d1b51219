#pragma once

#include "platform/core/Value.hpp"

// Hands a push payload to the application, as the platform's push client does when a
// notification arrives; the runner's `push` command ends here.
void deliverPushPayload(const core::Dictionary& payload);
