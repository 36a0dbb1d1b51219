/*
 * Registers the channel-page record with twelve fields under keys named like their members, where
 * data holds DataModel entries and typeList holds NavBarModel entries.
 */
#include "frame/records/ChildrenModel.hpp"

#include <memory>

#include "frame/records/DataModel.hpp"
#include "frame/records/NavBarModel.hpp"

const core::RecordClass& ChildrenModel::classInfo() {
    // Neither list has a custom setter; the class given with each field alone types its entries.
    // The keys, including isEnrrepreneurs, must keep their exact spelling to match the answer.
    static const core::RecordClass recordClass(
        "ChildrenModel", nullptr,
        []() -> core::RecordPtr { return std::make_shared<ChildrenModel>(); },
        {
            core::field<&ChildrenModel::propId_>("propId"),
            core::field<&ChildrenModel::name_>("name"),
            core::field<&ChildrenModel::isData_>("isData"),
            core::field<&ChildrenModel::data_, DataModel>("data"),
            core::field<&ChildrenModel::isVideo_>("isVideo"),
            core::field<&ChildrenModel::isRadio_>("isRadio"),
            core::field<&ChildrenModel::isEnrrepreneurs_>("isEnrrepreneurs"),
            core::field<&ChildrenModel::isEnterprises_>("isEnterprises"),
            core::field<&ChildrenModel::isMyChannel_>("isMyChannel"),
            core::field<&ChildrenModel::isMySubscription_>("isMySubscription"),
            core::field<&ChildrenModel::isChannel_>("isChannel"),
            core::field<&ChildrenModel::typeList_, NavBarModel>("typeList"),
        });
    return recordClass;
}
