#pragma once

#include <cstdint>

#include "platform/core/Record.hpp"

// A channel of the top navigation, with its pages. Its integers are 32-bit: the stored pairs of
// the top navigation are formatted from them as such.
class NavBarModel : public core::Record {
    VAROK_RECORD_CLASS()

    VAROK_RECORD_FIELD(std::int32_t, propId, PropId)
    VAROK_RECORD_FIELD(core::TextField, name, Name)
    VAROK_RECORD_FIELD(core::ListField, children, Children)
    VAROK_RECORD_FIELD(bool, isData, IsData)
    // Badge of the channel's segment until the channel is selected.
    VAROK_RECORD_FIELD(std::int32_t, newsCount, NewsCount)
    // Reported back with the next top-navigation request.
    VAROK_RECORD_FIELD(std::int32_t, newestId, NewestId)
    VAROK_RECORD_FIELD(bool, isMyChannel, IsMyChannel)
    VAROK_RECORD_FIELD(bool, isMySubscription, IsMySubscription)
    VAROK_RECORD_FIELD(bool, isChannel, IsChannel)
};
