#include "foundation/ownership/Index.h"

#include <gtest/gtest.h>

#include "foundation/ownership/SObject.h"

namespace {

struct NotObservable {
  virtual ~NotObservable() = default;
  virtual bool IsThisSM() const { return false; }
  virtual const SMaster<NotObservable>* ThisSMC() const { return nullptr; }
  virtual const SSlave<NotObservable>* ThisSLC() const { return nullptr; }
  virtual SMaster<NotObservable>* ThisSM() { return nullptr; }
  virtual SSlave<NotObservable>* ThisSL() { return nullptr; }
};

TEST(Index, ProtocolAnswers) {
  Index i;
  EXPECT_EQ(i.value, -1);
  EXPECT_TRUE(i.IsThisSM());
  const void* m = i.ThisSM();
  EXPECT_EQ(i.ThisSMC(), m);
  EXPECT_EQ(i.ThisSL(), m);
  EXPECT_EQ(i.ThisSLC(), m);
  EXPECT_EQ(i.ThisSLC()->Obj(), &i);
  EXPECT_EQ(i.ThisSLC()->Block()->count, 1);

  NotObservable n;
  EXPECT_FALSE(n.IsThisSM());
  EXPECT_EQ(n.ThisSM(), nullptr);
  EXPECT_EQ(n.ThisSMC(), nullptr);
  EXPECT_EQ(n.ThisSL(), nullptr);
  EXPECT_EQ(n.ThisSLC(), nullptr);
}

TEST(Index, UnobservedIndexDiesWithItsBlock) {
  // Only the embedded master refers to the block, so it goes with the Index
  // (a leftover block would show as a leak under ASan).
  auto* i = new Index(4);
  delete i;
}

TEST(Index, ObserversReadNullAfterDestructionAndFreeTheBlockLast) {
  SSlave<Index> a, b;
  {
    Index i(9);
    a = &i;
    b = i;
    EXPECT_EQ(a->value, 9);
    EXPECT_EQ(a.Block()->count, 3);
    i.value = 10;  // observers see the value; counts do not move
    EXPECT_EQ(b->value, 10);
    EXPECT_EQ(b.Block()->count, 3);
  }
  EXPECT_EQ(a.Obj(), nullptr);
  EXPECT_EQ(b.Obj(), nullptr);
  EXPECT_EQ(a.Block()->count, 2);
  a = static_cast<const Index*>(nullptr);
  EXPECT_EQ(b.Block()->count, 1);
}

TEST(Index, CopyHasItsOwnIdentity) {
  SSlave<Index> s;
  auto* original = new Index(3);
  {
    Index copy(*original);
    EXPECT_EQ(copy.value, 3);
    s = copy;
    EXPECT_NE(s.Block(), original->ThisSLC()->Block());
    delete original;
    EXPECT_EQ(s.Obj(), &copy);
  }
  EXPECT_EQ(s.Obj(), nullptr);
}

TEST(Index, AssignmentTakesTheValueAndKeepsTheObservers) {
  Index target(1), source(2);
  SSlave<Index> s;
  s = target;
  target = source;
  EXPECT_EQ(target.value, 2);
  EXPECT_EQ(s.Obj(), &target);
  s = target;  // already observing it
  EXPECT_EQ(s.Block()->count, 2);
}

// Two curve legs meeting at one cut: unify their cut slaves, make the cut
// point only while the shared block is empty, and drop the cut points with
// their owner; every leg then reads null.
TEST(Index, CutLegsShareOneCutPoint) {
  SSlave<Index> legA, legB, legC;
  SObject<Index> cuts;  // stands in for the owning container of cut points
  ASSERT_TRUE(SSlave<Index>::Unify(legA, legB));
  ASSERT_EQ(legA.Obj(), nullptr);
  cuts = new Index(0);
  legA = cuts.Obj();
  legB = cuts.Obj();
  EXPECT_EQ(legA.Obj(), legB.Obj());
  EXPECT_EQ(legA.Block()->count, 3);  // the empty block has been freed

  // A third leg meeting the same cut joins the live one.
  EXPECT_TRUE(SSlave<Index>::Unify(legC, legA));
  EXPECT_EQ(legC.Obj(), cuts.Obj());

  cuts.ResetObj();
  EXPECT_EQ(legA.Obj(), nullptr);
  EXPECT_EQ(legB.Obj(), nullptr);
  EXPECT_EQ(legC.Obj(), nullptr);
  EXPECT_EQ(legA.Block()->count, 3);
}

}  // namespace
