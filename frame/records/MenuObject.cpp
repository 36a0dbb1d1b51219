/*
 * Registers MenuObject's four fields and makes equality depend on propId alone.
 */
#include "frame/records/MenuObject.hpp"

#include <memory>

const core::RecordClass& MenuObject::classInfo() {
    static const core::RecordClass recordClass(
        "MenuObject", nullptr, []() -> core::RecordPtr { return std::make_shared<MenuObject>(); },
        {
            core::field<&MenuObject::propId_>("propId"),
            core::field<&MenuObject::name_>("name"),
            core::field<&MenuObject::isData_>("isData"),
            core::field<&MenuObject::isChannel_>("isChannel"),
        });
    return recordClass;
}

bool MenuObject::isEqual(const core::Value& other) const {
    auto menu = other.as<MenuObject>();
    // The name and flags are ignored and, unlike BaseModel, the class is not checked, so a
    // ChildMenu equals a FatherMenu with the same propId.
    return menu && menu->propId() == propId_;
}
