/*
 * Builds ADModel's record class once, in a function-local static, with no parent class, a factory
 * for empty records, and six fields under keys named like their members.
 */
#include "frame/records/ADModel.hpp"

#include <memory>

const core::RecordClass& ADModel::classInfo() {
    static const core::RecordClass recordClass(
        "ADModel", nullptr, []() -> core::RecordPtr { return std::make_shared<ADModel>(); },
        {
            core::field<&ADModel::propId_>("propId"),
            core::field<&ADModel::catid_>("catid"),
            core::field<&ADModel::title_>("title"),
            core::field<&ADModel::time_>("time"),
            core::field<&ADModel::timer_>("timer"),
            core::field<&ADModel::thumbnailBig_>("thumbnailBig"),
        });
    return recordClass;
}
