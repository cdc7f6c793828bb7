#include "foundation/threads/Mutex.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

int TryLockElsewhere(Mutex& m, bool unlockAfter) {
  int result = 0;
  std::thread t([&] {
    result = m.TryLock();
    if (result == 1 && unlockAfter) m.Unlock();
  });
  t.join();
  return result;
}

TEST(Mutex, TryLockAgainstAnotherHolderAnswers3) {
  Mutex m;
  EXPECT_EQ(m.Lock(), 1);
  EXPECT_EQ(TryLockElsewhere(m, true), 3);
  EXPECT_EQ(m.TryLock(), 1);  // recursive for the holder
  EXPECT_EQ(m.Unlock(), 1);
  EXPECT_EQ(TryLockElsewhere(m, true), 3);  // one level still held
  EXPECT_EQ(m.Unlock(), 1);
  EXPECT_EQ(TryLockElsewhere(m, true), 1);
}

TEST(Mutex, UnlockByAThreadThatDoesNotHoldItIsRefused) {
  Mutex m;
  EXPECT_EQ(m.Unlock(), 0);  // nobody holds it
  ASSERT_EQ(m.Lock(), 1);
  int elsewhere = -1;
  std::thread t([&] { elsewhere = m.Unlock(); });
  t.join();
  EXPECT_EQ(elsewhere, 0);
  EXPECT_EQ(TryLockElsewhere(m, true), 3);  // still held
  EXPECT_EQ(m.Unlock(), 1);
  EXPECT_EQ(m.Unlock(), 0);  // no level left
}

TEST(Mutex, LockExcludesOtherThreads) {
  Mutex m;
  long total = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      m.Lock();
      m.Lock();
      ++total;
      m.Unlock();
      m.Unlock();
    }
  };
  std::thread a(work), b(work), c(work);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(total, 60000);
  EXPECT_EQ(m.TryLock(), 1);
  EXPECT_EQ(m.Unlock(), 1);
}

}  // namespace
