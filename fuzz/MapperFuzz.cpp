// Any bytes as a list page, a top navigation and a user record. Nothing may crash, and every
// record mapped must read back from its dictionary form unchanged.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frame/records/ListModel.hpp"
#include "frame/records/NavBarModel.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Mapper.hpp"

namespace {

template <class T>
void checkRoundTrip(const core::Record& record) {
    core::Dictionary form = core::Mapper::dictionaryOf(record);
    auto again = core::Mapper::recordFromValue<T>(core::Value(form));
    if (!again || !(core::Mapper::dictionaryOf(*again) == form)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (auto page = core::Mapper::recordFromJson<ListModel>(bytes))
        checkRoundTrip<ListModel>(*page);

    if (auto channels = core::Mapper::recordsFromJson<NavBarModel>(bytes)) {
        core::ValueArray forms = core::Mapper::dictionariesOf(*channels);
        auto again = core::Mapper::recordsFromValues<NavBarModel>(core::Value(forms));
        if (!again || !(core::Mapper::dictionariesOf(*again) == forms)) __builtin_trap();
    }

    if (auto user = core::Mapper::recordFromJson<UserObject>(bytes)) {
        checkRoundTrip<UserObject>(*user);
    }
    return 0;
}
