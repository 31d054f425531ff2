#include "API/core/PZOObject.h"

#include <gtest/gtest.h>

namespace {

struct Counted : PZRefCountClass
{
    static inline int destroyed = 0;
    Counted() { SetClassName("PZDataElementResult"); }
    ~Counted() override { ++destroyed; }
};

TEST(ObjectRoots, RefCountClassStartsEmptyWithTruncatedRootName)
{
    PZRefCountClass plain;
    EXPECT_STREQ(plain.GetClassName(), "*PZRefCountClas");
    EXPECT_EQ(plain.GetRefCount(), 0);
    EXPECT_FALSE(plain.GetFlag());
    EXPECT_EQ(plain.GetAliveMarker(), PZObject::kAlive);
}

TEST(ObjectRoots, NineteenCharacterNameKeepsFirstFifteen)
{
    Counted c;
    EXPECT_STREQ(c.GetClassName(), "PZDataElementRe");
}

TEST(ObjectRoots, ReleaseDeletesExactlyOnce)
{
    Counted::destroyed = 0;
    auto* c = new Counted;
    EXPECT_EQ(c->AddRef(), 0);
    EXPECT_EQ(c->AddRef(), 1);
    EXPECT_EQ(c->Release(), 1);
    EXPECT_EQ(Counted::destroyed, 0);
    EXPECT_EQ(c->Release(), 0);
    EXPECT_EQ(Counted::destroyed, 1);
}

TEST(ObjectRoots, NullSafeCountOperations)
{
    EXPECT_EQ(PZRefCountClass::AddRef(nullptr), 0);
    EXPECT_EQ(PZRefCountClass::Release(nullptr), 0);
    EXPECT_EQ(PZRefCountClass::GetRefCount(nullptr), 0);
}

TEST(ObjectRoots, ZeroSizedAllocationsAreNull)
{
    EXPECT_EQ(PZMalloc(0), nullptr);
    EXPECT_EQ(PZCalloc(0, 8), nullptr);
    EXPECT_EQ(PZCalloc(8, 0), nullptr);
    void* p = PZCalloc(4, 4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(p)[15], 0);
    PZFree(p);
}

} // namespace
