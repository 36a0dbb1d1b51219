/*
 * Registers NavBarModel's class description: its name, a factory returning an empty record, and
 * its nine fields under the keys its dictionary form uses.
 */
#include "frame/records/NavBarModel.hpp"

#include <memory>

#include "frame/records/ChildrenModel.hpp"

const core::RecordClass& NavBarModel::classInfo() {
    // Built once, on the first call, as a function-local static whose initialisation is
    // thread-safe; children names ChildrenModel as the class of its entries.
    static const core::RecordClass recordClass(
        "NavBarModel", nullptr, []() -> core::RecordPtr { return std::make_shared<NavBarModel>(); },
        {
            core::field<&NavBarModel::propId_>("propId"),
            core::field<&NavBarModel::name_>("name"),
            core::field<&NavBarModel::children_, ChildrenModel>("children"),
            core::field<&NavBarModel::isData_>("isData"),
            core::field<&NavBarModel::newsCount_>("newsCount"),
            core::field<&NavBarModel::newestId_>("newestId"),
            core::field<&NavBarModel::isMyChannel_>("isMyChannel"),
            core::field<&NavBarModel::isMySubscription_>("isMySubscription"),
            core::field<&NavBarModel::isChannel_>("isChannel"),
        });
    return recordClass;
}
