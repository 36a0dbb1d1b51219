/*
 * Registers PublishNewsModel's five fields under the keys of its dictionary form, with a factory
 * returning an empty record; industries names BaseModel as its entry class.
 */
#include "frame/records/PublishNewsModel.hpp"

#include <memory>

#include "frame/records/BaseModel.hpp"

const core::RecordClass& PublishNewsModel::classInfo() {
    // Made once, on the first call, and shared by every later call.
    static const core::RecordClass recordClass(
        "PublishNewsModel", nullptr,
        []() -> core::RecordPtr { return std::make_shared<PublishNewsModel>(); },
        {
            core::field<&PublishNewsModel::thumbnail_>("thumbnail"),
            core::field<&PublishNewsModel::source_>("source"),
            core::field<&PublishNewsModel::content_>("content"),
            core::field<&PublishNewsModel::title_>("title"),
            core::field<&PublishNewsModel::industries_, BaseModel>("industries"),
        });
    return recordClass;
}
