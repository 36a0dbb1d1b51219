/*
 * Registers BaseModel's two fields and defines equality as the same propId on a record of
 * BaseModel's class or a class derived from it.
 */
#include "frame/records/BaseModel.hpp"

#include <memory>

const core::RecordClass& BaseModel::classInfo() {
    static const core::RecordClass recordClass(
        "BaseModel", nullptr, []() -> core::RecordPtr { return std::make_shared<BaseModel>(); },
        {
            core::field<&BaseModel::propId_>("propId"),
            core::field<&BaseModel::propName_>("propName"),
        });
    return recordClass;
}

bool BaseModel::isEqual(const core::Value& other) const {
    auto item = other.as<BaseModel>();
    // The question is asked of the other record's class, so a plain BaseModel equals a derived
    // record with its id, but not the other way round.
    return item && item->recordClass().isKindOf(recordClass()) && item->propId() == propId_;
}
