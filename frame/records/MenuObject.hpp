#pragma once

#include <cstdint>

#include "platform/core/Record.hpp"

// A type button of a list page.
class MenuObject : public core::Record {
    VAROK_RECORD_CLASS()
public:
    // Equal to a MenuObject (or derived) with the same propId.
    bool isEqual(const core::Value& other) const override;
    using core::Record::isEqual;

    // The button's tag and the argument of the list requests it selects.
    VAROK_RECORD_FIELD(std::int64_t, propId, PropId)
    VAROK_RECORD_FIELD(core::TextField, name, Name)
    VAROK_RECORD_FIELD(bool, isData, IsData)
    // Choosing this type shows channel rows instead of article rows.
    VAROK_RECORD_FIELD(bool, isChannel, IsChannel)
};
