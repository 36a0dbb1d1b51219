#pragma once

#include <memory>

namespace core {

// Root of the reference-counted objects that travel through dynamic values, notifications and
// archives (records, views, controllers). Identity is the object's address.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;
};

using ObjectPtr = std::shared_ptr<Object>;

}  // namespace core
