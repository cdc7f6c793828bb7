#include "foundation/ownership/SMaster.h"

#include <gtest/gtest.h>

#include "foundation/ownership/SObject.h"

namespace {

int g_plainGone = 0;
int g_obsGone = 0;

// Not observable: answers the protocol with false and null.
struct Plain {
  Plain() = default;
  explicit Plain(const SSlave<Plain>* w) : watcher(w) {}
  virtual ~Plain() {
    ++g_plainGone;
    // Observers still read the object while it is being destroyed.
    if (watcher) sawSelfWhileDying = watcher->Obj() == this;
  }
  virtual bool IsThisSM() const { return false; }
  virtual const SMaster<Plain>* ThisSMC() const { return nullptr; }
  virtual const SSlave<Plain>* ThisSLC() const { return nullptr; }

  const SSlave<Plain>* watcher = nullptr;
  static inline bool sawSelfWhileDying = false;
};

// Observable: embeds its own master.
class Obs {
 public:
  Obs() : master(this) {}
  virtual ~Obs() { ++g_obsGone; }
  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<Obs>* ThisSMC() const { return &master; }
  virtual const SSlave<Obs>* ThisSLC() const { return &master; }
  virtual SMaster<Obs>* ThisSM() { return &master; }
  virtual SSlave<Obs>* ThisSL() { return &master; }

 private:
  SMaster<Obs> master;
};

class DerivedObs : public Obs {
 public:
  int extra = 5;
};

int CountOf(const SSlave<Plain>& h) { return h.Block() ? h.Block()->count : 0; }
int CountOf(const SSlave<Obs>& h) { return h.Block() ? h.Block()->count : 0; }

class SMasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_plainGone = g_obsGone = 0;
    Plain::sawSelfWhileDying = false;
  }
};

TEST_F(SMasterTest, SlaveReadsNullAfterMasterDies) {
  SSlave<Plain> s;
  EXPECT_EQ(s.Obj(), nullptr);
  {
    SMaster<Plain> m(new Plain);
    s = m;
    EXPECT_EQ(s.Obj(), m.Obj());
    EXPECT_EQ(CountOf(m), 2);
  }
  EXPECT_EQ(g_plainGone, 1);
  EXPECT_EQ(s.Obj(), nullptr);
  EXPECT_EQ(CountOf(s), 1);  // only the slave keeps the emptied block
}

TEST_F(SMasterTest, MasterDeletesPlainObjectOnceAndSlavesSeeItWhileItDies) {
  SSlave<Plain> a, b;
  {
    SMaster<Plain> m;
    Plain* p = new Plain(&a);
    m = p;
    a = m;
    SSlave<Plain> c(m);
    b = c;
    EXPECT_EQ(CountOf(m), 4);
  }
  EXPECT_EQ(g_plainGone, 1);
  EXPECT_TRUE(Plain::sawSelfWhileDying);
  EXPECT_EQ(a.Obj(), nullptr);
  EXPECT_EQ(b.Obj(), nullptr);
  EXPECT_EQ(a.Block(), b.Block());
  EXPECT_EQ(CountOf(a), 2);
}

TEST_F(SMasterTest, ObservableObjectDestroyedByItsOwnerEmptiesItsObservers) {
  SSlave<Obs> s1, s2;
  {
    SObject<Obs> owner;
    owner = new Obs;
    s1 = owner.Obj();
    s2 = *owner;
    EXPECT_EQ(s1.Obj(), owner.Obj());
    EXPECT_EQ(s1.Block(), owner->ThisSLC()->Block());
    EXPECT_EQ(CountOf(s1), 3);
  }
  EXPECT_EQ(g_obsGone, 1);  // not a second time by its embedded master
  EXPECT_EQ(s1.Obj(), nullptr);
  EXPECT_EQ(s2.Obj(), nullptr);
  EXPECT_EQ(CountOf(s1), 2);
}

TEST_F(SMasterTest, SecondMasterOfObservableHasOwnBlockAndNeverDeletesIt) {
  Obs* o = new Obs;
  {
    SMaster<Obs> second(o);
    EXPECT_NE(second.Block(), o->ThisSLC()->Block());
    EXPECT_EQ(CountOf(second), 1);
    EXPECT_EQ(second.Obj(), o);
  }
  EXPECT_EQ(g_obsGone, 0);
  SSlave<Obs> s;
  s = o;
  EXPECT_EQ(s.Obj(), o);
  delete o;
  EXPECT_EQ(s.Obj(), nullptr);
}

TEST_F(SMasterTest, SlavesTypedOnADerivedClassJoinTheBaseMaster) {
  SSlave<DerivedObs> s;
  {
    DerivedObs d;
    s = &d;
    ASSERT_EQ(s.Obj(), &d);
    EXPECT_EQ(s->extra, 5);
  }
  EXPECT_EQ(s.Obj(), nullptr);
}

TEST_F(SMasterTest, SlaveCountsStayRightUnderReassignment) {
  Obs o;
  SSlave<Obs> s;
  s = &o;
  EXPECT_EQ(CountOf(s), 2);
  s = &o;  // the same object again
  EXPECT_EQ(CountOf(s), 2);
  SSlave<Obs> t(s);
  EXPECT_EQ(CountOf(s), 3);
  t = s;  // already sharing the block
  EXPECT_EQ(CountOf(s), 3);
  s = nullptr;
  EXPECT_EQ(s.Block(), nullptr);
  EXPECT_EQ(CountOf(t), 2);
  // The embedded master assigned to itself through the protocol.
  *o.ThisSL() = &o;
  EXPECT_EQ(CountOf(t), 2);
  EXPECT_EQ(t.Obj(), &o);
}

// Swapping two observers exchanges the objects they read and leaves every
// count as it was; an empty observer swaps too, and the objects' deaths
// still reach the observer that holds their block afterwards.
TEST_F(SMasterTest, SwappedObserversKeepTheirCounts) {
  SSlave<Obs> a, b, none;
  {
    Obs x, y;
    a = &x;
    b = &y;
    SSlave<Obs> alsoX(a);
    EXPECT_EQ(CountOf(a), 3);
    EXPECT_EQ(CountOf(b), 2);
    a.SwapObserved(b);
    EXPECT_EQ(a.Obj(), &y);
    EXPECT_EQ(b.Obj(), &x);
    EXPECT_EQ(CountOf(a), 2);
    EXPECT_EQ(CountOf(b), 3);
    a.SwapObserved(none);
    EXPECT_EQ(a.Obj(), nullptr);
    EXPECT_EQ(none.Obj(), &y);
  }
  EXPECT_EQ(g_obsGone, 2);
  EXPECT_EQ(b.Obj(), nullptr);
  EXPECT_EQ(none.Obj(), nullptr);
  EXPECT_EQ(CountOf(b), 1);
}

TEST_F(SMasterTest, NullAssignmentFreesTheLastReference) {
  SSlave<Plain> s;
  {
    SMaster<Plain> m(new Plain);
    s = m;
  }
  EXPECT_EQ(CountOf(s), 1);
  s = static_cast<const Plain*>(nullptr);  // frees the block: ASan would report a leak otherwise
  EXPECT_EQ(s.Block(), nullptr);
}

TEST_F(SMasterTest, ObjectWithoutEmbeddedMasterLeavesSlaveUnattached) {
  SMaster<Plain> m(new Plain);
  SSlave<Plain> s(m);
  Plain bare;
  s = &bare;
  EXPECT_EQ(s.Block(), nullptr);
  EXPECT_EQ(s.Obj(), nullptr);
  EXPECT_EQ(CountOf(m), 1);
}

TEST_F(SMasterTest, MasterGivenNullHoldsNothingAndStaysUsable) {
  SMaster<Plain> m(nullptr);
  EXPECT_EQ(m.Obj(), nullptr);
  EXPECT_EQ(m.Block(), nullptr);
  m = nullptr;
  EXPECT_EQ(m.Block(), nullptr);
  Plain* p = new Plain;
  m = p;
  EXPECT_EQ(m.Obj(), p);
  SSlave<Plain> s(m);
  m = nullptr;  // lets the object go like a dying master
  EXPECT_EQ(g_plainGone, 1);
  EXPECT_EQ(s.Obj(), nullptr);
  EXPECT_EQ(m.Block(), nullptr);
  EXPECT_EQ(CountOf(s), 1);
}

TEST_F(SMasterTest, ReassigningAMasterReleasesTheOldObjectFirst) {
  SMaster<Plain> m(new Plain);
  SSlave<Plain> old(m);
  Plain* second = new Plain;
  m = second;
  EXPECT_EQ(g_plainGone, 1);
  EXPECT_EQ(old.Obj(), nullptr);  // observed the first object, which is gone
  EXPECT_NE(old.Block(), m.Block());
  EXPECT_EQ(m.Obj(), second);
  SSlave<Plain> fresh(m);
  EXPECT_EQ(fresh.Obj(), second);

  m = second;  // the held object again: nothing happens
  EXPECT_EQ(g_plainGone, 1);
  EXPECT_EQ(fresh.Obj(), second);
}

TEST_F(SMasterTest, ReassigningAMasterOfAnObservableDoesNotDeleteIt) {
  Obs o;
  SMaster<Obs> m(&o);
  SSlave<Obs> viaMaster(m);
  m = new Obs;
  EXPECT_EQ(g_obsGone, 0);
  EXPECT_EQ(viaMaster.Obj(), nullptr);
  Obs* heap = m.Obj();
  m = nullptr;
  EXPECT_EQ(g_obsGone, 0);  // masters never delete observable objects
  delete heap;
}

TEST_F(SMasterTest, PlainObjectJoinsAnEmptyBlockItsObserversAlreadyShare) {
  SMaster<Plain> m;
  SSlave<Plain> s;
  EXPECT_TRUE(SSlave<Plain>::Unify(m, s));
  EXPECT_EQ(CountOf(s), 2);
  Plain* p = new Plain;
  m = p;
  EXPECT_EQ(s.Obj(), p);
  EXPECT_EQ(m.Block(), s.Block());
}

struct UnifyCase {
  const char* name;
  int aState;  // 0 unattached, 1 own empty block, 2 observes first, 3 observes second
  int bState;
  bool result;
  int expect;  // -1 unchanged (different blocks), 0 shared new empty block,
               // 1 shared a's old block, 2 shared b's old block
};

TEST_F(SMasterTest, UnifyTable) {
  const UnifyCase cases[] = {
      {"both unattached", 0, 0, true, 0},
      {"different live objects", 2, 3, false, -1},
      {"same live object", 2, 2, true, 1},
      {"only b live", 1, 2, true, 2},
      {"only a live", 2, 1, true, 1},
      {"only b live, a unattached", 0, 3, true, 2},
      {"neither live, both blocks", 1, 1, true, 1},
      {"neither live, only b block", 0, 1, true, 2},
      {"neither live, only a block", 1, 0, true, 1},
  };
  for (const UnifyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Obs first, second;
    auto setUp = [&](SSlave<Obs>& h, int state) {
      if (state == 1) {
        SSlave<Obs> partner;
        SSlave<Obs>::Unify(h, partner);  // an empty block of its own
      } else if (state == 2) {
        h = &first;
      } else if (state == 3) {
        h = &second;
      }
    };
    SSlave<Obs> a, b;
    setUp(a, c.aState);
    setUp(b, c.bState);
    const SMasterBlock* aOld = a.Block();
    const SMasterBlock* bOld = b.Block();
    EXPECT_EQ(SSlave<Obs>::Unify(a, b), c.result);
    switch (c.expect) {
      case -1:
        EXPECT_EQ(a.Block(), aOld);
        EXPECT_EQ(b.Block(), bOld);
        break;
      case 0:
        ASSERT_NE(a.Block(), nullptr);
        EXPECT_EQ(a.Block(), b.Block());
        EXPECT_EQ(a.Block()->object, nullptr);
        EXPECT_EQ(a.Block()->count, 2);
        break;
      case 1:
        EXPECT_EQ(a.Block(), aOld);
        EXPECT_EQ(b.Block(), aOld);
        break;
      case 2:
        EXPECT_EQ(a.Block(), bOld);
        EXPECT_EQ(b.Block(), bOld);
        break;
    }
  }
}

TEST_F(SMasterTest, UnifyOfAHandleWithItselfAddsNoReference) {
  SSlave<Obs> a;
  EXPECT_TRUE(SSlave<Obs>::Unify(a, a));
  EXPECT_EQ(a.Block(), nullptr);  // a leaked block would show under ASan
}


// The cell hierarchy declares the protocol once in its base and hands out
// the embedded master of a derived class typed on that base.
class BaseLike {
 public:
  virtual ~BaseLike() = default;
  virtual bool IsThisSM() const { return false; }
  virtual const SMaster<BaseLike>* ThisSMC() const { return nullptr; }
  virtual const SSlave<BaseLike>* ThisSLC() const { return nullptr; }
};

class NodeLike : public BaseLike {
 public:
  NodeLike() : master(this) {}
  bool IsThisSM() const override { return true; }
  const SMaster<BaseLike>* ThisSMC() const override {
    return reinterpret_cast<const SMaster<BaseLike>*>(&master);
  }
  const SSlave<BaseLike>* ThisSLC() const override {
    return reinterpret_cast<const SSlave<BaseLike>*>(&master);
  }

 private:
  SMaster<NodeLike> master;
};

TEST_F(SMasterTest, AccessorsTypedOnABaseClassServeEveryHandle) {
  SSlave<BaseLike> viaBase;
  SSlave<NodeLike> viaNode;
  {
    SObject<BaseLike> owner;
    owner = new NodeLike;
    viaBase = owner.Obj();
    viaNode = static_cast<NodeLike*>(owner.Obj());
    EXPECT_EQ(viaBase.Obj(), owner.Obj());
    EXPECT_EQ(viaNode.Obj(), owner.Obj());
    EXPECT_EQ(viaBase.Block(), viaNode.Block());
    SMaster<BaseLike> second(owner.Obj());  // leaves the object to its owner
  }
  EXPECT_EQ(viaBase.Obj(), nullptr);
  EXPECT_EQ(viaNode.Obj(), nullptr);
}


// A master rebound through its observer side leaves its object in the block;
// the last handle to let go then disposes of it: a plain object is deleted,
// an observable one is left to its owner.
TEST_F(SMasterTest, LastReleaseDisposesOfAnObjectStillInTheBlock) {
  Obs o;
  {
    SMaster<Plain> m(new Plain);
    SSlave<Plain> last(m);
    SMaster<Obs> second(&o);
    SSlave<Obs> lastObs(second);
    SSlave<Plain> none;
    SSlave<Obs> noneObs;
    static_cast<SSlave<Plain>&>(m) = none;
    static_cast<SSlave<Obs>&>(second) = noneObs;
    EXPECT_EQ(g_plainGone, 0);
    EXPECT_EQ(CountOf(last), 1);
  }
  EXPECT_EQ(g_plainGone, 1);
  EXPECT_EQ(g_obsGone, 0);
}

}  // namespace
