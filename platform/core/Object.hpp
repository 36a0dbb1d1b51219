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

// A shared pointer to self as the caller's own type: `auto self = core::sharedFrom(this);`.
// Empty while the object is not (or no longer) owned by a shared pointer, as during construction
// or destruction, so a call-back set up then simply never runs.
template <class T>
std::shared_ptr<T> sharedFrom(T* self) {
    auto owner = self->weak_from_this().lock();
    if (!owner) return nullptr;
    // Shares ownership with the owner while pointing at self: no cast, so it holds for any base.
    return std::shared_ptr<T>(std::move(owner), self);
}

// A weak pointer to self as the caller's own type, for call-backs that must not keep it alive:
// `[weak = core::weakFrom(this)] { if (auto self = weak.lock()) ... }`.
template <class T>
std::weak_ptr<T> weakFrom(T* self) {
    return sharedFrom(self);
}

}  // namespace core
