#pragma once

#include <cstdint>

#include "platform/core/Record.hpp"

// One page of a top-navigation channel; its flags choose the kind of screen built for it.
class ChildrenModel : public core::Record {
    VAROK_RECORD_CLASS()

    // The list category: first argument of the page's list requests.
    VAROK_RECORD_FIELD(std::int64_t, propId, PropId)
    VAROK_RECORD_FIELD(core::TextField, name, Name)
    VAROK_RECORD_FIELD(bool, isData, IsData)
    VAROK_RECORD_FIELD(core::ListField, data, Data)
    VAROK_RECORD_FIELD(bool, isVideo, IsVideo)
    VAROK_RECORD_FIELD(bool, isRadio, IsRadio)
    VAROK_RECORD_FIELD(bool, isEnrrepreneurs, IsEnrrepreneurs)
    VAROK_RECORD_FIELD(bool, isEnterprises, IsEnterprises)
    VAROK_RECORD_FIELD(bool, isMyChannel, IsMyChannel)
    VAROK_RECORD_FIELD(bool, isMySubscription, IsMySubscription)
    VAROK_RECORD_FIELD(bool, isChannel, IsChannel)
    // Type entries are channels here, not type buttons.
    VAROK_RECORD_FIELD(core::ListField, typeList, TypeList)
};
