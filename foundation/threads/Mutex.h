#pragma once
// Mutex: the system's one lock, recursive. The holder may lock it again and
// unlocks it as often. Results: 1 done, 3 held by another thread, 0 refused.

#include <atomic>
#include <mutex>
#include <thread>

class Mutex {
 public:
  Mutex() = default;
  ~Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  // Waits until the calling thread holds the lock; 1.
  int Lock();
  // Takes the lock without waiting: 1, or 3 when another thread holds it.
  int TryLock();
  // Gives up one level: 1. A thread that does not hold the lock is refused
  // with 0 and changes nothing.
  int Unlock();

 private:
  std::recursive_mutex mutex;
  // Holder and depth, kept only so that an unlock by a thread that does not
  // hold the lock is refused instead of corrupting it.
  std::atomic<std::thread::id> owner{};
  int depth = 0;
};
