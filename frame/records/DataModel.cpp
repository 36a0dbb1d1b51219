/*
 * Registers the data-row record, whose three text fields are name, price and rate, with no parent
 * class.
 */
#include "frame/records/DataModel.hpp"

#include <memory>

const core::RecordClass& DataModel::classInfo() {
    static const core::RecordClass recordClass(
        "DataModel", nullptr, []() -> core::RecordPtr { return std::make_shared<DataModel>(); },
        {
            core::field<&DataModel::name_>("name"),
            core::field<&DataModel::price_>("price"),
            core::field<&DataModel::rate_>("rate"),
        });
    return recordClass;
}
