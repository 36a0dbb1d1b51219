#pragma once

#include <string>

namespace kits {

// What a server said identifies the copy of an image we hold, for asking it whether it changed.
struct ImageValidators {
    std::string etag;
    std::string lastModified;
};

}  // namespace kits
