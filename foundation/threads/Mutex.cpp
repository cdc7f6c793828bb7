#include "foundation/threads/Mutex.h"

#include <system_error>

int Mutex::Lock() {
  try {
    mutex.lock();
  } catch (const std::system_error&) {
    return 0;  // the recursion limit of the platform
  }
  owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  ++depth;
  return 1;
}

int Mutex::TryLock() {
  if (!mutex.try_lock()) return 3;
  owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  ++depth;
  return 1;
}

int Mutex::Unlock() {
  // Only the holder can see its own id here: the id is written under the
  // lock and cleared before the lock is let go.
  if (owner.load(std::memory_order_relaxed) != std::this_thread::get_id()) return 0;
  if (--depth == 0) owner.store(std::thread::id(), std::memory_order_relaxed);
  mutex.unlock();
  return 1;
}
