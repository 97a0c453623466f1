// Singleton accessors, alive flags and the registry's exit order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cSingleton.h"

namespace {
std::vector<std::string> g_destroyed;

template <int N>
struct Manager : cSingleton<Manager<N>> {
    const char* className() const override { return names[N]; }
    void init() override { ++inits; }
    ~Manager() override { g_destroyed.push_back(names[N]); }
    int inits = 0;
    static constexpr const char* names[] = {"A", "B", "C", "A", "B", "C"};
};
// Destroyed managers keep their stale instance pointers, so each test has managers of its own.
using A = Manager<0>;
using B = Manager<1>;
using C = Manager<2>;
using A2 = Manager<3>;
using B2 = Manager<4>;
using C2 = Manager<5>;

std::vector<std::string> listed() {
    std::vector<std::string> out;
    for (cSingletonBase* s : cSingletonRegistry::entries()) out.push_back(s->className());
    return out;
}
}  // namespace

TEST(Singleton, ExitOrderIsReverseOfConstruction) {
    g_destroyed.clear();
    EXPECT_FALSE(A::isAlive());
    A* a = A::instance();
    EXPECT_TRUE(A::isAlive());
    EXPECT_EQ(a, A::instance());
    EXPECT_EQ(a->inits, 1);
    B::instance();
    C::instance();
    cSingletonRegistry::destroyAll();
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_FALSE(A::isAlive());
    EXPECT_TRUE(cSingletonRegistry::entries().empty());
}

TEST(Singleton, MoveBeforeChangesTheExitOrder) {
    g_destroyed.clear();
    auto* b = B2::instance();
    auto* c = C2::instance();
    auto* a = A2::instance();
    cSingletonRegistry::moveBefore(a, b);  // list B, C, A -> C, B, A
    EXPECT_EQ(listed(), (std::vector<std::string>{"C", "B", "A"}));
    cSingletonRegistry::moveBefore(b, c);  // C in front of B: C, B, A unchanged
    EXPECT_EQ(listed(), (std::vector<std::string>{"C", "B", "A"}));
    cSingletonRegistry::moveBefore(c, a);  // A, C, B
    EXPECT_EQ(listed(), (std::vector<std::string>{"A", "C", "B"}));
    cSingletonRegistry::remove(c);
    cSingletonRegistry::moveBefore(c, b);  // anchor not listed: B goes to the back
    EXPECT_EQ(listed(), (std::vector<std::string>{"A", "B"}));
    cSingletonRegistry::addBack(c);
    cSingletonRegistry::destroyAll();
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"C", "B", "A"}));
}

namespace {
struct Plain : cSingletonBase {
    const char* className() const override { return "Plain"; }
};
}  // namespace

TEST(Singleton, ReconstructionAtTheSameAddressLeavesOneEntry) {
    alignas(Plain) unsigned char storage[sizeof(Plain)];
    Plain* p = new (storage) Plain();
    new (storage) Plain();  // constructed again without destruction
    EXPECT_EQ(cSingletonRegistry::entries().size(), 1u);
    p->~Plain();
    EXPECT_TRUE(cSingletonRegistry::entries().empty());
}
