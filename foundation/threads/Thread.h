#pragma once
// Threads over the standard thread library: Thread (one thread of execution)
// and BThread (the base of background jobs with a virtual Main). Results are
// int codes where 1 means done and 0 means there was nothing to do or the
// system refused; nothing here throws.

#include <atomic>
#include <thread>

class Thread {
 public:
  Thread() = default;
  // Waits for a thread that still runs.
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Waits for the thread held before, if any, then runs fn(arg) on a new
  // thread; fn's result is discarded. 1 when the thread runs, 0 when the
  // system refused to start one or fn is null (nothing is held then).
  int Create(int (*fn)(void*), void* arg);

  // Waits for the thread to end and releases it; stores 0 into *code when
  // code is not null. 0 when no thread is held or it cannot be joined (a
  // thread cannot wait for itself).
  int Join(int* code);

  // Both hold no thread, or both hold the same thread.
  bool operator==(const Thread& other) const;

  // Sleeps ms milliseconds; *remaining (when given) gets what is left of ms
  // by the monotonic clock in whole milliseconds, 0 once it has all passed.
  // Returns 1.
  static int Sleep(unsigned ms, unsigned* remaining);
  // Gives up the processor; 0.
  static int Yield();
  // Hardware threads; 0 when the platform does not say.
  static int Count();

 private:
  std::thread* thread = nullptr;
};

class BThread {
 public:
  BThread() = default;
  // Waits for a running job. By then the subclass is gone, so a subclass
  // whose job may still run when it is destroyed sets `finished` and calls
  // WaitForEnd in its own destructor.
  virtual ~BThread();
  BThread(const BThread&) = delete;
  BThread& operator=(const BThread&) = delete;

  // Runs Main on a thread of its own. False when no thread could be
  // started; the job is then not running.
  virtual bool Start();
  // Runs Main on the calling thread; true. The flags are left as Main left
  // them.
  virtual bool StartDebug();
  // The job. A long Main checks `finished` regularly and returns early once
  // it is set: setting it from outside is the request to stop.
  virtual int Main() = 0;

  // Joins the job's thread; 0 (at once when nothing runs and no thread is
  // held).
  int WaitForEnd();

  // The thread's entry: Main between setting `running` and `finished`.
  static int MainThreadFunc(void* job);

  std::atomic<bool> finished{false};

 protected:
  Thread thread;

 public:
  std::atomic<bool> running{false};
};
