#pragma once

#include "frame/records/MenuObject.hpp"

// A type button with child menus.
class FatherMenu : public MenuObject {
    VAROK_RECORD_CLASS()

    // The setter replaces the list (an empty one when given nothing).
    VAROK_RECORD_CUSTOM_LIST(children, Children)
};
