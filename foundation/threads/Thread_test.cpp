#include "foundation/threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(Thread, SleepReportsWhatIsLeft) {
  unsigned r = 99;
  EXPECT_EQ(Thread::Sleep(0, &r), 1);
  EXPECT_EQ(r, 0u);
  r = 99;
  EXPECT_EQ(Thread::Sleep(20, &r), 1);
  EXPECT_EQ(r, 0u);
  EXPECT_EQ(Thread::Sleep(1, nullptr), 1);
}

TEST(Thread, CountAndYield) {
  EXPECT_EQ(Thread::Count(), static_cast<int>(std::thread::hardware_concurrency()));
  EXPECT_EQ(Thread::Yield(), 0);
}

std::atomic<int> g_value{0};
std::atomic<bool> g_firstDone{false};
std::atomic<bool> g_secondSawFirstDone{false};
std::atomic<bool> g_release{false};

int SetValue(void* arg) {
  g_value = *static_cast<int*>(arg);
  return 5;  // discarded
}

int First(void*) {
  for (int i = 0; i < 10000; ++i) Thread::Yield();
  g_firstDone = true;
  return 0;
}

int Second(void*) {
  g_secondSawFirstDone = g_firstDone.load();
  return 0;
}

int WaitForRelease(void*) {
  while (!g_release) Thread::Yield();
  return 0;
}

TEST(Thread, CreateRunsAndJoinReleases) {
  Thread t;
  int code = 7;
  EXPECT_EQ(t.Join(&code), 0);  // nothing held
  EXPECT_EQ(code, 7);
  int arg = 31;
  ASSERT_EQ(t.Create(&SetValue, &arg), 1);
  EXPECT_EQ(t.Join(&code), 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(g_value, 31);
  EXPECT_EQ(t.Join(&code), 0);  // already released
  EXPECT_TRUE(t == Thread());
  EXPECT_EQ(t.Create(nullptr, nullptr), 0);
  EXPECT_TRUE(t == Thread());
}

TEST(Thread, SecondCreateWaitsForTheFirstThread) {
  g_firstDone = false;
  g_secondSawFirstDone = false;
  Thread t;
  ASSERT_EQ(t.Create(&First, nullptr), 1);
  ASSERT_EQ(t.Create(&Second, nullptr), 1);
  EXPECT_EQ(t.Join(nullptr), 1);
  EXPECT_TRUE(g_secondSawFirstDone);
}

TEST(Thread, EqualityByThreadHeld) {
  g_release = false;
  Thread a, b, empty;
  EXPECT_TRUE(a == empty);
  ASSERT_EQ(a.Create(&WaitForRelease, nullptr), 1);
  ASSERT_EQ(b.Create(&WaitForRelease, nullptr), 1);
  EXPECT_TRUE(a == a);
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(a == empty);
  EXPECT_FALSE(empty == a);
  g_release = true;
  // The destructors wait for both threads.
}

// A job whose Main runs until it is asked to stop.
class StoppableJob : public BThread {
 public:
  int Main() override {
    ran = std::this_thread::get_id();
    while (!finished) Thread::Yield();
    return 3;
  }
  std::thread::id ran;
};

// A job whose Main records overlap and counts its runs; touches only
// globals, so it is safe even while the job object is being destroyed.
std::atomic<int> g_runs{0};
std::atomic<int> g_inside{0};
std::atomic<bool> g_overlap{false};
std::atomic<bool> g_entered{false};

class CountingJob : public BThread {
 public:
  int Main() override {
    g_entered = true;
    if (g_inside.fetch_add(1) != 0) g_overlap = true;
    for (int i = 0; i < 1000; ++i) Thread::Yield();
    g_runs.fetch_add(1);
    g_inside.fetch_sub(1);
    return 42;
  }
};

TEST(BThread, StartRunsMainElsewhereAndStopsOnRequest) {
  StoppableJob job;
  EXPECT_FALSE(job.running);
  ASSERT_TRUE(job.Start());
  job.finished = true;  // the stop request
  EXPECT_EQ(job.WaitForEnd(), 0);
  EXPECT_TRUE(job.finished);
  EXPECT_FALSE(job.running);
  EXPECT_NE(job.ran, std::this_thread::get_id());
  EXPECT_EQ(job.WaitForEnd(), 0);
}

TEST(BThread, MainThreadFuncSetsTheFlagsAroundMain) {
  CountingJob job;
  job.finished = false;
  EXPECT_EQ(BThread::MainThreadFunc(&job), 42);
  EXPECT_FALSE(job.running);
  EXPECT_TRUE(job.finished);
}

TEST(BThread, StartAgainWaitsForThePreviousRun) {
  g_runs = 0;
  g_overlap = false;
  CountingJob job;
  ASSERT_TRUE(job.Start());
  ASSERT_TRUE(job.Start());
  EXPECT_EQ(job.WaitForEnd(), 0);
  EXPECT_EQ(g_runs, 2);
  EXPECT_FALSE(g_overlap);
}

// Main must have been entered before the job is destroyed: once the
// subclass is gone, a thread that has not yet called Main would reach the
// pure base. That is why subclasses stop their job in their own destructor.
TEST(BThread, BaseDestructionWaitsForARunningMain) {
  g_runs = 0;
  g_entered = false;
  {
    CountingJob job;
    ASSERT_TRUE(job.Start());
    while (!g_entered) Thread::Yield();
  }
  EXPECT_EQ(g_runs, 1);
}

TEST(BThread, StartDebugRunsOnTheCallingThread) {
  struct Once : BThread {
    int Main() override {
      sawFinished = finished;
      ran = std::this_thread::get_id();
      return 0;
    }
    bool sawFinished = true;
    std::thread::id ran;
  } once;
  once.finished = true;  // StartDebug clears it before Main
  EXPECT_TRUE(once.StartDebug());
  EXPECT_FALSE(once.sawFinished);
  EXPECT_EQ(once.ran, std::this_thread::get_id());
  EXPECT_FALSE(once.finished);  // left as Main left it
  EXPECT_FALSE(once.running);
  EXPECT_EQ(once.WaitForEnd(), 0);
}

TEST(BThread, WaitForEndOnANeverStartedJobChangesNothing) {
  CountingJob job;
  EXPECT_EQ(job.WaitForEnd(), 0);
  EXPECT_FALSE(job.finished);
  EXPECT_FALSE(job.running);
}

}  // namespace
