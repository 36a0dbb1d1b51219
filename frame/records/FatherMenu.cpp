/*
 * Registers FatherMenu under MenuObject with one list, children, whose setter turns the given
 * entries into ChildMenu records.
 */
#include "frame/records/FatherMenu.hpp"

#include <memory>
#include <utility>

#include "frame/records/ChildMenu.hpp"
#include "platform/core/Mapper.hpp"

const core::RecordClass& FatherMenu::classInfo() {
    static const core::RecordClass recordClass(
        "FatherMenu", &MenuObject::classInfo(),
        []() -> core::RecordPtr { return std::make_shared<FatherMenu>(); },
        {
            core::field<&FatherMenu::children_, ChildMenu, &FatherMenu::setChildren>("children"),
        });
    return recordClass;
}

void FatherMenu::setChildren(core::ListField list) {
    // Emplacing first empties the earlier children, so each call replaces the list.
    children_.emplace();
    core::Mapper::appendRecords(*children_, std::move(list), ChildMenu::classInfo());
}
