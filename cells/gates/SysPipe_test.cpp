/*
 * Checks the record class and the queues of SysPipe through a small derived pipe that exposes the
 * protected members. Its body sets `connected` and ends, so nothing sends or receives and the
 * queues stay as the tests fill them. Tests that need a connected pipe call StartDebug() first.
 */
#include "cells/gates/SysPipe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

// A pipe whose body only connects, so the queues can be watched.
class TestPipe : public SysPipe {
 public:
  TestPipe() : SysPipe("test", e_SysPipeType{}, 3) {}
  // The tests add records straight after StartDebug(), so they count on `connected` being set by
  // the time it returns.
  int Main() override {
    lock.Lock();
    connected = true;
    lock.Unlock();
    return 0;
  }
  // Plays the receiving side and skips the `connected` test, so an unconnected pipe can hold a
  // record that Exclude must refuse.
  void Incoming(const char* text) {
    lock.Lock();
    incoming.items = MoveItemToCont(incoming.items, incoming.count, incoming.capacity,
                                    new BSysPipeData(text, static_cast<std::int32_t>(std::strlen(text))), 4);
    lock.Unlock();
  }
  // Read without the lock, so call it when no other thread is adding.
  int Outgoing() const { return outgoing.count; }
  std::string NameText() const { return name.Text(); }
  int Param() const { return parameter; }
  const BSysPipeData* Out(int i) const { return outgoing.items[i]; }
};

std::string Text(const BSysPipeData& d) {
  return d.data ? std::string(reinterpret_cast<const char*>(d.data), static_cast<std::size_t>(d.length)) : "";
}

TEST(SysPipe, RecordsCopyTheirBytes) {
  BSysPipeData a("abc", 3);
  BSysPipeData b(a);
  EXPECT_NE(a.data, b.data);
  EXPECT_EQ(Text(b), "abc");
  BSysPipeData empty;
  BSysPipeData c(empty);
  EXPECT_EQ(c.data, nullptr);
  EXPECT_EQ(c.length, 0);
  b = empty;
  EXPECT_EQ(b.data, nullptr);
  c = a;
  EXPECT_EQ(Text(c), "abc");
}

TEST(SysPipe, AnUnconnectedPipeTakesNothing) {
  TestPipe p;
  EXPECT_EQ(p.NameText(), "test");
  EXPECT_EQ(p.Param(), 3);
  p.Add(BSysPipeData("x", 1));
  p.Move(new BSysPipeData("y", 1));  // disposed of (the leak check watches)
  EXPECT_EQ(p.Outgoing(), 0);
  p.Incoming("z");
  BSysPipeData out;
  EXPECT_FALSE(p.Exclude(out));
  EXPECT_EQ(SysPipe::CreateNew("any", e_SysPipeType{}, 0), nullptr);
}

TEST(SysPipe, AConnectedPipeQueuesAndHandsOverRecords) {
  TestPipe p;
  ASSERT_TRUE(p.StartDebug());
  BSysPipeData kept("copy", 4);
  p.Add(kept);
  EXPECT_EQ(Text(kept), "copy");
  auto* moved = new BSysPipeData("own", 3);
  p.Move(moved);
  ASSERT_EQ(p.Outgoing(), 2);
  EXPECT_EQ(Text(*p.Out(0)), "copy");
  // The same pointer shows that Move queued the record itself, where Add queued a copy.
  EXPECT_EQ(p.Out(1), moved);

  // The old text shows that a failed Exclude leaves out untouched.
  BSysPipeData out("old", 3);
  EXPECT_FALSE(p.Exclude(out));
  EXPECT_EQ(Text(out), "old");
  p.Incoming("first");
  p.Incoming("second");
  ASSERT_TRUE(p.Exclude(out));
  EXPECT_EQ(Text(out), "first");
  ASSERT_TRUE(p.Exclude(out));
  EXPECT_EQ(Text(out), "second");
  EXPECT_FALSE(p.Exclude(out));
}

TEST(SysPipe, QueuesTakeRecordsFromSeveralThreads) {
  TestPipe p;
  ASSERT_TRUE(p.StartDebug());
  auto add = [&p] {
    for (int i = 0; i < 500; ++i) p.Add(BSysPipeData("r", 1));
  };
  std::thread a(add);
  std::thread b(add);
  // The test's own thread is the third writer: 3 times 500 records make the 1500 below.
  add();
  a.join();
  b.join();
  EXPECT_EQ(p.Outgoing(), 1500);
}

}  // namespace
