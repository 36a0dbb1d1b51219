#pragma once

#include "platform/core/Record.hpp"

// A data row of a list page: a tile of name, price and change.
class DataModel : public core::Record {
    VAROK_RECORD_CLASS()

    VAROK_RECORD_FIELD(core::TextField, name, Name)
    VAROK_RECORD_FIELD(core::TextField, price, Price)
    // The change; a "-" in it marks a fall.
    VAROK_RECORD_FIELD(core::TextField, rate, Rate)
};
