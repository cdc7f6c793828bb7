#include "foundation/threads/Thread.h"

#include <chrono>
#include <new>
#include <system_error>

Thread::~Thread() {
  Join(nullptr);
  if (thread) {
    // Only a thread destroying its own Thread gets here; it cannot wait for
    // itself, so it lets itself run on unowned.
    thread->detach();
    delete thread;
  }
}

int Thread::Create(int (*fn)(void*), void* arg) {
  Join(nullptr);
  if (thread || !fn) return 0;  // the held thread is the calling one, or nothing to run
  try {
    thread = new std::thread([fn, arg] { fn(arg); });
  } catch (const std::system_error&) {
    thread = nullptr;
    return 0;
  } catch (const std::bad_alloc&) {
    thread = nullptr;
    return 0;
  }
  return 1;
}

int Thread::Join(int* code) {
  if (!thread || !thread->joinable() || thread->get_id() == std::this_thread::get_id()) return 0;
  try {
    thread->join();
  } catch (const std::system_error&) {
    return 0;
  }
  if (code) *code = 0;
  delete thread;
  thread = nullptr;
  return 1;
}

bool Thread::operator==(const Thread& other) const {
  if (!thread || !other.thread) return !thread && !other.thread;
  return thread->get_id() == other.thread->get_id();
}

int Thread::Sleep(unsigned ms, unsigned* remaining) {
  using namespace std::chrono;
  const auto start = steady_clock::now();
  if (ms > 0) std::this_thread::sleep_for(milliseconds(ms));
  const auto passed = static_cast<unsigned long long>(
      duration_cast<nanoseconds>(steady_clock::now() - start).count() / 1000000);
  if (remaining) *remaining = passed >= ms ? 0 : ms - static_cast<unsigned>(passed);
  return 1;
}

int Thread::Yield() {
  std::this_thread::yield();
  return 0;
}

int Thread::Count() { return static_cast<int>(std::thread::hardware_concurrency()); }

// Joined here rather than by the Thread member's own destructor, so that the
// flags the job's thread writes last are still alive.
BThread::~BThread() { thread.Join(nullptr); }

bool BThread::Start() {
  finished = false;
  running = true;
  if (thread.Create(&MainThreadFunc, this) == 1) return true;
  running = false;
  return false;
}

bool BThread::StartDebug() {
  finished = false;
  Main();
  return true;
}

int BThread::WaitForEnd() {
  Thread none;
  if (!running && thread == none) return 0;
  int code = 0;
  thread.Join(&code);
  finished = true;
  running = false;
  return code;
}

int BThread::MainThreadFunc(void* job) {
  auto* self = static_cast<BThread*>(job);
  self->running = true;
  const int result = self->Main();
  self->running = false;
  self->finished = true;
  return result;
}
