/*
 * Cuts n items into contiguous chunks and passes each to a plain function pointer, on a pool
 * thread or inline when its start is refused. Threads receive a pointer into the chunk array, so
 * that array must outlive them.
 */
#include "foundation/threads/TrEvalClass.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "foundation/threads/Thread.h"

int g_tr_cnt = std::max(1, Thread::Count());
thread_local int g_trI = -1;

int TrStartThread(Thread& t, int (*fn)(void*), void* arg) { return t.Create(fn, arg); }

int TrWorkerCount(int requested, bool parallel) {
  if (requested == -1) requested = parallel ? Thread::Count() : 1;
  return requested < 1 ? 1 : requested;
}

namespace {

// What one worker thread needs; lives until the thread is joined.
struct Chunk {
  void* job;
  void (*fnc)(void*, int, Interval);
  int worker;
  Interval items;
};

int RunChunk(void* arg) {
  const Chunk& c = *static_cast<const Chunk*>(arg);
  c.fnc(c.job, c.worker, c.items);
  return 0;
}

}  // namespace

void TrRunChunks(void* job, void (*fnc)(void*, int, Interval), int n, int workers,
                 TrStartFnc start) {
  // An n of 0 would make c 0, and the next division divides by c.
  if (n <= 0 || workers < 1) return;
  // 64-bit so that c * j cannot overflow for counts near the int limit.
  const std::int64_t c = (std::int64_t(n) + workers - 1) / workers;
  // 20 items on 16 workers give c = 2 and 10 threads; the other 6 workers get nothing.
  const int threads = static_cast<int>((n + c - 1) / c);  // chunks that hold items
  // Declared before pool, so destroyed after it: Thread destructors join while their chunks still
  // exist.
  std::unique_ptr<Chunk[]> chunks(new Chunk[threads]);
  std::unique_ptr<Thread[]> pool(new Thread[threads]);
  std::unique_ptr<bool[]> started(new bool[threads]);
  for (int j = 0; j < threads; ++j) {
    const std::int64_t first = c * j;
    chunks[j] = Chunk{job, fnc, j,
                      Interval(static_cast<int>(first), static_cast<int>(std::min(c, n - first)))};
    started[j] = start(pool[j], &RunChunk, &chunks[j]) == 1;
    if (!started[j]) {
      // fnc may set g_trI, which here belongs to the caller.
      const int saved = g_trI;
      RunChunk(&chunks[j]);
      g_trI = saved;
    }
  }
  for (int j = 0; j < threads; ++j)
    if (started[j]) pool[j].Join(nullptr);
}
