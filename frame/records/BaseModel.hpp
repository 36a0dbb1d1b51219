#pragma once

#include <cstdint>

#include "platform/core/Record.hpp"

// An id-and-name item, such as an industry.
class BaseModel : public core::Record {
    VAROK_RECORD_CLASS()
public:
    // Equal to a record of this record's own class (or derived) with the same propId.
    bool isEqual(const core::Value& other) const override;
    using core::Record::isEqual;

    VAROK_RECORD_FIELD(std::int64_t, propId, PropId)
    VAROK_RECORD_FIELD(core::TextField, propName, PropName)
};
