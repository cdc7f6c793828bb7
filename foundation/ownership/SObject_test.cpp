#include "foundation/ownership/SObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int g_made = 0;
int g_gone = 0;
int g_derivedGone = 0;

struct Tracked {
  Tracked() { ++g_made; }
  Tracked(const Tracked& o) : v(o.v) { ++g_made; }
  virtual ~Tracked() { ++g_gone; }
  int v = 7;
};

struct DerivedTracked : Tracked {
  ~DerivedTracked() override { ++g_derivedGone; }
  std::string extra = std::string(64, 'x');  // heap memory the base cannot free
};

class SObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { g_made = g_gone = g_derivedGone = 0; }
};

TEST_F(SObjectTest, EmptyHandleResetsAndDiesQuietly) {
  {
    SObject<Tracked> h;
    EXPECT_EQ(h.Obj(), nullptr);
    h.ResetObj();
    EXPECT_EQ(h.Obj(), nullptr);
  }
  EXPECT_EQ(g_gone, 0);
}

TEST_F(SObjectTest, NewObjectDeletesTheOldOneExactlyOnce) {
  {
    SObject<Tracked> h;
    h = new Tracked;
    Tracked* second = new Tracked;
    h = second;
    EXPECT_EQ(g_gone, 1);
    EXPECT_EQ(h.Obj(), second);
    h = nullptr;
    EXPECT_EQ(g_gone, 2);
    h = new Tracked;
  }
  EXPECT_EQ(g_made, 3);
  EXPECT_EQ(g_gone, 3);
}

// Handing a handle the object it already holds used to delete it and keep the
// dangling pointer.
TEST_F(SObjectTest, RegressionGivingTheHeldObjectAgainKeepsIt) {
  SObject<Tracked> h;
  h = new Tracked;
  h = h.Obj();
  EXPECT_EQ(g_gone, 0);
  EXPECT_EQ(h->v, 7);
}

TEST_F(SObjectTest, CopyObjFromEmptySourceEmptiesTarget) {
  SObject<Tracked> src, dst;
  dst = new Tracked;
  dst.CopyObj(src);
  EXPECT_EQ(dst.Obj(), nullptr);
  EXPECT_EQ(g_gone, 1);
}

TEST_F(SObjectTest, CopyObjMakesAnIndependentCopy) {
  SObject<Tracked> src, dst;
  src = new Tracked;
  src->v = 11;
  dst = new Tracked;
  dst.CopyObj(src);
  EXPECT_EQ(g_gone, 1);
  ASSERT_NE(dst.Obj(), nullptr);
  EXPECT_NE(dst.Obj(), src.Obj());
  EXPECT_EQ(dst->v, 11);
  dst->v = 12;
  EXPECT_EQ(src->v, 11);
}

// Copying a handle onto itself used to empty it and lose the object.
TEST_F(SObjectTest, RegressionCopyObjOntoItselfKeepsTheObject) {
  SObject<Tracked> h;
  h = new Tracked;
  Tracked* held = h.Obj();
  h.CopyObj(h);
  EXPECT_EQ(h.Obj(), held);
  EXPECT_EQ(g_gone, 0);
}

TEST_F(SObjectTest, ObjDeferMakesOnceAndAgainAfterReset) {
  SObject<Tracked> h;
  Tracked* first = h.ObjDefer();
  ASSERT_NE(first, nullptr);
  first->v = 3;
  EXPECT_EQ(h.ObjDefer(), first);
  EXPECT_EQ(g_made, 1);
  h.ResetObj();
  Tracked* second = h.ObjDefer();
  EXPECT_EQ(second->v, 7);
  EXPECT_EQ(g_made, 2);
}

TEST_F(SObjectTest, PlainValuesAreValueInitialisedAndCopied) {
  SObject<unsigned int> u;
  EXPECT_EQ(*u.ObjDefer(), 0u);
  *u.ObjDefer() = 42;
  SObject<unsigned int> copy;
  copy.CopyObj(u);
  EXPECT_EQ(*copy, 42u);

  SObject<const std::string> key;
  key = new const std::string("gate");
  SObject<const std::string> keyCopy;
  keyCopy.CopyObj(key);
  EXPECT_EQ(*keyCopy, "gate");
}

TEST_F(SObjectTest, BaseHandleDeletesDerivedAsDerived) {
  {
    SObject<Tracked> h;
    h = new DerivedTracked;
  }
  EXPECT_EQ(g_derivedGone, 1);
  EXPECT_EQ(g_gone, 1);
}

TEST_F(SObjectTest, CopyObjCopiesAsTheStaticType) {
  SObject<Tracked> src, dst;
  src = new DerivedTracked;
  dst.CopyObj(src);
  EXPECT_EQ(dynamic_cast<DerivedTracked*>(dst.Obj()), nullptr);
}

}  // namespace
