/*
 * Tests the Object helpers that give an object shared and weak pointers to itself, typed as the
 * caller's class, and bindWeak. bindWeak wraps a member function or lambda into a callback that
 * holds only a weak reference to its target. Self pointers share the owner's count, and are empty
 * during construction or when no shared pointer owns the object. Bound callbacks run while their
 * target lives and do nothing once it is gone. A WeakAnchor lets an object held by value take part
 * through its weak().
 */
#include "platform/core/Object.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace core {
namespace object_test {

class Base : public Object {
public:
    virtual ~Base() = default;
};

class Derived : public Base {
public:
    // make_shared has not finished here, so no owner exists yet and the pointer is null.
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
    // Two owners, owner and self: the self pointer joins the owner's count rather than starting
    // its own.
    EXPECT_EQ(owner.use_count(), 2);
    EXPECT_EQ(owner->constSelf().get(), owner.get());

    std::weak_ptr<Derived> weak = owner->weakSelf();
    self.reset();
    // The owner still holds the object after self is reset, so the weak pointer lives on until the
    // owner goes.
    EXPECT_FALSE(weak.expired());
    owner.reset();
    EXPECT_TRUE(weak.expired());
}

TEST(ObjectTest, AnUnownedObjectGivesEmptySelfPointers) {
    Derived onStack;
    EXPECT_EQ(onStack.self(), nullptr);
    EXPECT_TRUE(onStack.weakSelf().expired());
}

class Counter : public Object {
public:
    void add(int amount) { total += amount; }
    void poke() { ++pokes; }
    int total = 0;
    int pokes = 0;
};

TEST(ObjectTest, AWeakBoundCallBackRunsWhileItsObjectLivesAndIsSilentAfter) {
    auto counter = std::make_shared<Counter>();
    std::function<void(int)> add = bindWeak(counter.get(), &Counter::add);
    // poke takes no argument, yet it is bound into a function taking a string, so the extra
    // argument is dropped when the call is made.
    std::function<void(const std::string&)> poke = bindWeak(counter.get(), &Counter::poke);
    std::function<void(int)> lambda =
        bindWeak(counter.get(), [](Counter& self, int amount) { self.total += 10 * amount; });

    add(2);
    poke("ignored");
    lambda(3);
    // 2 from add plus 10 × 3 from the lambda gives 32.
    EXPECT_EQ(counter->total, 32);
    EXPECT_EQ(counter->pokes, 1);
    EXPECT_EQ(counter.use_count(), 1) << "the call-backs must not keep their object alive";

    counter.reset();
    add(1);  // nothing to reach, nothing happens
    poke("x");
    lambda(1);

    Counter unowned;  // not owned by a shared pointer: the call-back never runs
    // Binding an object that no shared pointer owns gives a callback with nothing to reach.
    bindWeak(&unowned, &Counter::poke)();
    EXPECT_EQ(unowned.pokes, 0);
}

// Not owned by a shared pointer, like a window held by value: its call-backs are bound through an
// anchor, and another object's through a weak pointer to it.
struct Plain {
    int total = 0;
    // The anchor is built from this and ends with its Plain, which expires the weak pointer it
    // handed out.
    WeakAnchor<Plain> anchor{this};
};

TEST(ObjectTest, WeakPointersAndAnchorsBindCallBacksThatEndWithTheirObject) {
    std::function<void(int)> add;
    {
        Plain plain;
        add = bindWeak(plain.anchor.weak(), [](Plain& self, int amount) { self.total += amount; });
        add(4);
        EXPECT_EQ(plain.total, 4);
    }
    add(1);  // the anchor went with its object: nothing to reach

    auto counter = std::make_shared<Counter>();
    // A weak pointer can be bound directly, without an owned object to look it up from.
    std::function<void()> poke = bindWeak(std::weak_ptr<Counter>(counter), &Counter::poke);
    poke();
    EXPECT_EQ(counter->pokes, 1);
    counter.reset();
    poke();
}

}  // namespace object_test
}  // namespace core
