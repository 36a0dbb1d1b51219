#pragma once

#include "frame/records/MenuObject.hpp"

// A type button with its own type buttons.
class ChildMenu : public MenuObject {
    VAROK_RECORD_CLASS()

    // The setter replaces the list (an empty one when given nothing).
    VAROK_RECORD_CUSTOM_LIST(typeList, TypeList)
    VAROK_RECORD_FIELD(bool, isVideo, IsVideo)
    VAROK_RECORD_FIELD(bool, isRadio, IsRadio)
};
