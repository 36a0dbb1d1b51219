/*
 * Registers ChildMenu as a MenuObject subclass with three more fields, and gives typeList a setter
 * that turns given entries into MenuObject records.
 */
#include "frame/records/ChildMenu.hpp"

#include <memory>
#include <utility>

#include "frame/records/MenuObject.hpp"
#include "platform/core/Mapper.hpp"

const core::RecordClass& ChildMenu::classInfo() {
    static const core::RecordClass recordClass(
        "ChildMenu", &MenuObject::classInfo(),
        []() -> core::RecordPtr { return std::make_shared<ChildMenu>(); },
        {
            core::field<&ChildMenu::typeList_, MenuObject, &ChildMenu::setTypeList>("typeList"),
            core::field<&ChildMenu::isVideo_>("isVideo"),
            core::field<&ChildMenu::isRadio_>("isRadio"),
        });
    return recordClass;
}

void ChildMenu::setTypeList(core::ListField list) {
    // emplace resets the optional to a fresh empty list, so each call replaces the earlier entries
    // instead of appending to them.
    typeList_.emplace();
    core::Mapper::appendRecords(*typeList_, std::move(list), MenuObject::classInfo());
}
