// Reference counting of cSharedPtr, and delegates: binding, invocation and equality.
#include <gtest/gtest.h>

#include <string>

#include "core/cSharedPtr.h"

namespace {
// The destructor adds one to an int owned by the test, so the tally outlives the object: 0 shows
// that it still lives, 2 after a single object would show a double delete. The int must outlive
// the Counted that points at it.
struct Counted : cObject {
    explicit Counted(int* deaths) : deaths(deaths) {}
    ~Counted() override { ++*deaths; }
    int* deaths;
};

struct Receiver {
    int base = 10;
    int add(int x) { return base + x; }
    int twice(int x) { return 2 * x; }
    std::string name(const std::string& prefix) const { return prefix + "receiver"; }
    void store(int x) { base = x; }
};

// As the first, polymorphic base of Derived it takes up the start of the object, so the Receiver
// part lies at a different address from the Derived itself.
struct Other {
    virtual ~Other() = default;
    int pad = 0;
};
struct Derived : Other, Receiver {};

// The bound pointer arrives as the first parameter, so callers of the delegate name the signature
// without it: int(int).
int scaled(Receiver* self, int x) { return self->base * x; }
}  // namespace

TEST(SharedPtr, CountsCopiesAndDeletesOnce) {
    int deaths = 0;
    {
        cSharedPtr<Counted> a(new Counted(&deaths));
        EXPECT_EQ(a.useCount(), 1);
        cSharedPtr<Counted> b(a);
        EXPECT_EQ(a.useCount(), 2);
        // Gives up a's reference alone. The object lives on through b, so the count falls from 2
        // to 1 and the delete waits until b leaves the scope.
        a.release();
        EXPECT_TRUE(a.empty());
        EXPECT_EQ(b.useCount(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(SharedPtr, ResetAndAssignment) {
    int deaths = 0;
    cSharedPtr<Counted> empty;
    empty.reset(nullptr);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.useCount(), 0);

    cSharedPtr<Counted> p(new Counted(&deaths));
    p = cSharedPtr<Counted>();  // assigning an empty pointer over the last reference
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(p.empty());

    p.reset(new Counted(&deaths));
    // Drops the sole reference to the object from the line before, which takes deaths from 1 to 2.
    // The new object starts with its own count of 1.
    p.reset(new Counted(&deaths));
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(p.useCount(), 1);
}

TEST(SharedPtr, SelfAssignmentKeepsTheObject) {
    int deaths = 0;
    cSharedPtr<Counted> p(new Counted(&deaths));
    Counted* raw = p.get();
    // Source and destination become the same handle. With a count of 1, an assignment that dropped
    // the old reference before taking the new one would delete the object it is about to keep.
    cSharedPtr<Counted>& alias = p;
    p = alias;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p.get(), raw);
    EXPECT_EQ(p.useCount(), 1);

    cSharedPtr<Counted> copy(p);
    copy = p;  // two handles on one object
    EXPECT_EQ(p.useCount(), 2);
    EXPECT_EQ(deaths, 0);
}

TEST(Delegate, InvokeReturnsWhatTheFunctionReturns) {
    Receiver r;
    cSharedPtr<cDelegateBase> add(makeDelegate(&r, &Receiver::add));
    EXPECT_EQ((add->invoke<int(int)>(5)), 15);
    cSharedPtr<cDelegateBase> name(makeDelegate(&r, &Receiver::name));
    const std::string prefix = "the ";
    EXPECT_EQ((name->invoke<std::string(const std::string&)>(prefix)), "the receiver");
    cSharedPtr<cDelegateBase> store(makeDelegate(&r, &Receiver::store));
    // The result is void, so the effect shows in r.base, which goes from 10 to 3. The scaled call
    // below relies on that: 3 * 4 = 12.
    store->invoke<void(int)>(3);
    EXPECT_EQ(r.base, 3);
    cSharedPtr<cDelegateBase> fn(new cFunctionDelegate(&scaled, &r));
    EXPECT_EQ((fn->invoke<int(int)>(4)), 12);
    EXPECT_EQ(fn->target(), &r);
}

TEST(Delegate, BindsThroughABaseWithAnOffset) {
    Derived d;
    d.base = 1;
    cSharedPtr<cDelegateBase> add(makeDelegate(&d, &Receiver::add));
    EXPECT_EQ((add->invoke<int(int)>(1)), 2);
    // The cast moves the address from the Derived to its Receiver part. The delegate must hold
    // that moved address, or add would read base from the wrong place and not give 1 + 1 = 2.
    EXPECT_EQ(add->target(), static_cast<Receiver*>(&d));
}

TEST(Delegate, EqualityByTargetAndFunction) {
    Receiver r, s;
    cSharedPtr<cDelegateBase> a(makeDelegate(&r, &Receiver::add));
    cSharedPtr<cDelegateBase> b(makeDelegate(&r, &Receiver::add));
    cSharedPtr<cDelegateBase> other(makeDelegate(&r, &Receiver::twice));
    cSharedPtr<cDelegateBase> elsewhere(makeDelegate(&s, &Receiver::add));
    cSharedPtr<cDelegateBase> none, none2;
    // a and b own two separate delegate objects, so comparing the raw pointers would give false.
    // Equality has to look at target and function.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == other);
    EXPECT_FALSE(a == elsewhere);
    EXPECT_TRUE(none == none2);
    // Checked in both orders, because the comparison must cope with an empty pointer on either
    // side.
    EXPECT_FALSE(a == none);
    EXPECT_FALSE(none == a);

    cSharedPtr<cDelegateBase> f1(new cFunctionDelegate(&scaled, &r));
    cSharedPtr<cDelegateBase> f2(new cFunctionDelegate(&scaled, &r));
    EXPECT_TRUE(f1 == f2);
}

namespace {
// A delegate of another class that reports the same target and function as a member delegate.
struct Mirror : cDelegateBase {
    Mirror(void* t, const void* f) : cDelegateBase(nullptr, typeid(void())), t(t), f(f) {}
    void* target() const override { return t; }
    const void* function() const override { return f; }
    void* t;
    const void* f;
};
}  // namespace

TEST(Delegate, KindOfDelegatePlaysNoPartInEquality) {
    Receiver r;
    cSharedPtr<cDelegateBase> member(makeDelegate(&r, &Receiver::add));
    // Takes both values from the member delegate but declares the signature void() instead of
    // int(int), so neither the class nor the signature may affect equality.
    cSharedPtr<cDelegateBase> mirror(new Mirror(member->target(), member->function()));
    EXPECT_TRUE(member == mirror);
}

TEST(DelegateDeathTest, CallWithTheWrongSignatureAborts) {
    Receiver r;
    cSharedPtr<cDelegateBase> add(makeDelegate(&r, &Receiver::add));
    // The delegate was bound as int(int). The death test runs the call in a child process and
    // matches its stderr against the text, so the abort does not end the test run.
    EXPECT_DEATH((add->invoke<void(const std::string&)>(std::string("x"))), "delegate called as");
}
