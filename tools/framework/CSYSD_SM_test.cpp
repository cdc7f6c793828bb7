// The observable coordinate system: observers follow its lifetime, copies
// keep their own observers.

#include <gtest/gtest.h>

#include "tools/framework/CSYSD_SM.h"

namespace {

TEST(CSYSD_SM, ObserverReadsNullAfterDestruction) {
  SSlave<CSYSD_SM> obs;
  SSlave<CSYSD_SM> second;
  {
    auto* cs = new CSYSD_SM;
    cs->origin = Vec3<double>(1, 2, 3);
    // Both observers must end up on the same shared block: the first is set from the object's
    // pointer, the second from the first observer.
    obs = cs;
    second = obs;
    ASSERT_EQ(obs.Obj(), cs);
    EXPECT_EQ(obs->origin.y, 2.0);
    delete cs;
  }
  EXPECT_EQ(obs.Obj(), nullptr);
  EXPECT_EQ(second.Obj(), nullptr);
}

TEST(CSYSD_SM, CopyHasItsOwnObserversAndData) {
  CSys<double> c;
  c.origin = Vec3<double>(4, 5, 6);
  CSYSD_SM a(c);
  SSlave<CSYSD_SM> obsA;
  obsA = a;
  SSlave<CSYSD_SM> obsB;
  {
    CSYSD_SM b(a);
    obsB = b;
    EXPECT_EQ(b.origin.z, 6.0);
    EXPECT_NE(obsA.Block(), obsB.Block());
  }
  // The copy was destroyed at the closing brace while a is still alive, so only the copy's
  // observer may read null.
  EXPECT_EQ(obsB.Obj(), nullptr);
  EXPECT_EQ(obsA.Obj(), &a);
}

}  // namespace
