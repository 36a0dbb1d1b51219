#include "platform/core/Object.hpp"

#include <gtest/gtest.h>

namespace core {
namespace object_test {

class Base : public Object {
public:
    virtual ~Base() = default;
};

class Derived : public Base {
public:
    Derived() { duringConstruction = sharedFrom(this); }
    std::shared_ptr<Derived> self() { return sharedFrom(this); }
    std::shared_ptr<const Derived> constSelf() const { return sharedFrom(this); }
    std::weak_ptr<Derived> weakSelf() { return weakFrom(this); }

    std::shared_ptr<Derived> duringConstruction;
    int value = 7;
};

TEST(ObjectTest, SelfPointersHaveTheCallersTypeAndShareTheOwnersCount) {
    auto owner = std::make_shared<Derived>();
    EXPECT_EQ(owner->duringConstruction, nullptr) << "no owner exists during construction";

    std::shared_ptr<Derived> self = owner->self();
    EXPECT_EQ(self, owner);
    EXPECT_EQ(self->value, 7);
    EXPECT_EQ(owner.use_count(), 2);
    EXPECT_EQ(owner->constSelf().get(), owner.get());

    std::weak_ptr<Derived> weak = owner->weakSelf();
    self.reset();
    EXPECT_FALSE(weak.expired());
    owner.reset();
    EXPECT_TRUE(weak.expired());
}

TEST(ObjectTest, AnUnownedObjectGivesEmptySelfPointers) {
    Derived onStack;
    EXPECT_EQ(onStack.self(), nullptr);
    EXPECT_TRUE(onStack.weakSelf().expired());
}

}  // namespace object_test
}  // namespace core
