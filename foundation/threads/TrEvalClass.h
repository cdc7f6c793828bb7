#pragma once
// Parallel evaluation: TrEvalClass runs one job over its n items, on the
// calling thread or split into contiguous chunks over worker threads, and
// joins every worker before it returns. It is the only place where the
// system's own code runs in parallel; it is called from one thread at a time
// and never from inside a job.
//
// A job type J supplies:
//   int CountTR() const         the item count n (below 0 counts as 0);
//   bool IsParallelTR() const   its threshold: whether an automatic choice
//                               takes the hardware thread count (else 1);
//   void PrepareTR(int workers) optional: sizes the outputs for n items and,
//                               with more than one worker, may make one
//                               output per worker;
//   void EvalTR(Interval chunk) evaluates the items of the chunk, writing only
//                               their own slots or the output of worker
//                               g_trI (the main output when g_trI is -1);
//   void EndTR()                optional: merges the per-worker outputs, in
//                               worker order, after all workers have ended.

#include "foundation/math/Interval.h"

// Workers chosen by the latest TrEvalClass call (the hardware thread count
// at load). Not guarded: read by EndTR on the calling thread.
extern int g_tr_cnt;
// The worker that runs on this thread; -1 on every thread TrFnc did not
// start, the calling thread included.
extern thread_local int g_trI;

class Thread;

// Starts fn(arg) on t; 1 when the thread runs. Chunks whose thread is
// refused run on the calling thread.
using TrStartFnc = int (*)(Thread& t, int (*fn)(void*), void* arg);
int TrStartThread(Thread& t, int (*fn)(void*), void* arg);

// The worker count of a run: requested -1 is the automatic choice (the
// hardware thread count when `parallel`, else 1); anything below 1, and a
// hardware count of 0, counts as 1.
int TrWorkerCount(int requested, bool parallel);

// Splits n items over `workers` into chunks of ceil(n / workers) and runs
// fnc(job, j, chunk j) for every chunk that holds items, each on a thread of
// its own started by `start`, then joins them in starting order. A chunk
// whose thread is refused runs at once on the calling thread with g_trI set
// to its worker for the time of the chunk.
void TrRunChunks(void* job, void (*fnc)(void* job, int worker, Interval chunk), int n,
                 int workers, TrStartFnc start = &TrStartThread);

// A worker thread's entry: sets g_trI to the worker, then evaluates the
// chunk when there is a job.
template <class J>
void TrFnc(J* job, int worker, Interval chunk) {
  g_trI = worker;
  if (job) job->EvalTR(chunk);
}

// Evaluates every item of the job with `workers` workers (-1: the job's
// automatic choice); returns after EndTR.
template <class J>
void TrEvalClass(J& job, int workers) {
  int n = job.CountTR();
  if (n < 0) n = 0;
  workers = TrWorkerCount(workers, workers == -1 && job.IsParallelTR());
  g_tr_cnt = workers;
  if constexpr (requires { job.PrepareTR(workers); }) job.PrepareTR(workers);
  if (workers == 1) {
    job.EvalTR(Interval(0, n));
  } else {
    TrRunChunks(
        &job, [](void* j, int w, Interval c) { TrFnc(static_cast<J*>(j), w, c); }, n, workers);
  }
  if constexpr (requires { job.EndTR(); }) job.EndTR();
}
