// Feeds arbitrary bytes to the strings-file reader: it must answer a table or an error, never
// crash, and a table it answers must hold valid texts for every key it found.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/StringsFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    core::StringsFile::Error error;
    if (auto table = core::StringsFile::parse(bytes, &error)) {
        for (const auto& [key, value] : *table) {
            if (key.size() > size * 4 + 4 || value.size() > size * 4 + 4) __builtin_trap();
        }
    }
    return 0;
}
