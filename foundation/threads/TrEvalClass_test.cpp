/*
 * Checks how items are divided among workers, which thread runs each chunk and in what order the
 * results are merged. RecordingJob logs every EvalTR call together with its output, so a test can
 * compare chunk bounds, thread ids and g_trI after the run; BareJob covers jobs that lack the
 * optional hooks. The refusal tests drive TrRunChunks directly with a start function that fails
 * for chosen workers. The globals behind that function are reset before each such run.
 */
#include "foundation/threads/TrEvalClass.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <thread>
#include <vector>

#include "foundation/threads/Thread.h"

namespace {

// A job in the shape of the snapping passes: per-worker outputs made by the
// preparation, a merge in worker order. It also records where every chunk ran.
struct RecordingJob {
  // One entry per EvalTR call, so the length of a list also tells how often a worker was called.
  struct Seen {
    Interval chunk;
    std::thread::id thread;
    int trI = -2;
  };

  int n = 0;
  int minParallel = 16;  // the automatic choice goes parallel from here on

  int preparedWith = 0;
  int endCalls = 0;
  std::vector<int> main;                 // the main output
  std::vector<Seen> mainSeen;            // chunks run with g_trI == -1
  std::vector<std::vector<int>> worker;  // one output per worker
  std::vector<std::vector<Seen>> workerSeen;

  int CountTR() const { return n; }
  bool IsParallelTR() const { return n >= minParallel; }
  // Runs before any worker starts, so the outer vectors keep their size while threads index them.
  // With one worker there are no per-worker outputs and the items go straight to main.
  void PrepareTR(int workers) {
    preparedWith = workers;
    main.clear();
    mainSeen.clear();
    worker.assign(workers > 1 ? workers : 0, {});
    workerSeen.assign(workers > 1 ? workers : 0, {});
  }
  void EvalTR(Interval chunk) {
    // A worker appends only to the vectors at its own index, which is why no lock is needed.
    const bool own = g_trI >= 0;
    std::vector<int>& out = own ? worker[g_trI] : main;
    for (int i = chunk.start; i < chunk.start + chunk.count; ++i) out.push_back(i);
    (own ? workerSeen[g_trI] : mainSeen).push_back({chunk, std::this_thread::get_id(), g_trI});
  }
  void EndTR() {
    ++endCalls;
    // With one worker main is already complete. Otherwise, since chunks are contiguous and ascend
    // with the worker index, appending in that order gives 0 to n - 1 without sorting.
    if (g_tr_cnt >= 2)
      for (const auto& w : worker) main.insert(main.end(), w.begin(), w.end());
  }
};

// A job without preparation and merge, like the terrain object projection.
struct BareJob {
  int n = 0;
  std::vector<int> hits;
  int CountTR() const { return n; }
  bool IsParallelTR() const { return n > 15; }
  // Threads share hits, but their chunks do not overlap, so no element is written by two of them.
  // An item that is skipped or run twice shows up as a count other than 1.
  void EvalTR(Interval chunk) {
    for (int i = chunk.start; i < chunk.start + chunk.count; ++i) ++hits[i];
  }
};

std::vector<int> Iota(int n) {
  std::vector<int> v(n);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

// Mirrors TrWorkerCount, which turns an unknown hardware count of 0 into 1.
int HardwareWorkers() { return Thread::Count() < 1 ? 1 : Thread::Count(); }

struct Case {
  const char* name;
  int n;
  int minParallel;
  int requested;
  int workers;  // expected g_tr_cnt; -2: the hardware thread count
  int threads;  // threads expected to run a chunk (0: the calling thread)
  int chunk;    // items per thread
  int last;     // items of the last thread
};

TEST(TrEvalClass, SplitsRunsAndMergesInWorkerOrder) {
  // For 1000 items on 12 workers the chunk is ceil(1000 / 12) = 84; eleven of them cover 924 items
  // and the last thread gets 76. For 3 items on 64 workers the chunk is 1, so 3 threads run.
  const Case cases[] = {
      {"no items: one call on the calling thread", 0, 16, -1, 1, 0, 0, 0},
      {"1000 items on 12 workers", 1000, 1000, 12, 12, 12, 84, 76},
      {"20 items on 16 workers: 10 threads", 20, 16, 16, 16, 10, 2, 2},
      {"16 items on 8 workers", 16, 16, 8, 8, 8, 2, 2},
      {"999 elements below the 1000 threshold", 999, 1000, -1, 1, 0, 0, 0},
      {"99999 box candidates below the threshold", 99999, 100000, -1, 1, 0, 0, 0},
      {"automatic choice above the threshold", 1000, 1000, -1, -2, -2, 0, 0},
      {"zero workers count as one", 50, 16, 0, 1, 0, 0, 0},
      {"negative workers count as one", 50, 16, -7, 1, 0, 0, 0},
      {"more workers than items", 3, 16, 64, 64, 3, 1, 1},
  };
  const auto caller = std::this_thread::get_id();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingJob job;
    job.n = c.n;
    job.minParallel = c.minParallel;
    TrEvalClass(job, c.requested);

    const int workers = c.workers == -2 ? HardwareWorkers() : c.workers;
    EXPECT_EQ(g_tr_cnt, workers);
    EXPECT_EQ(job.preparedWith, workers);
    EXPECT_EQ(job.endCalls, 1);
    EXPECT_EQ(job.main, Iota(c.n));
    EXPECT_EQ(g_trI, -1);

    // The automatic row also lands here on a machine with one hardware thread.
    if (workers == 1) {
      ASSERT_EQ(job.mainSeen.size(), 1u);
      EXPECT_EQ(job.mainSeen[0].chunk, Interval(0, c.n));
      EXPECT_EQ(job.mainSeen[0].thread, caller);
      continue;
    }
    EXPECT_TRUE(job.mainSeen.empty());
    const int threads = c.threads == -2 ? std::min(workers, c.n) : c.threads;
    // The pool is joined only after every start, so thread ids cannot be reused during a run and
    // the set must hold one per chunk.
    std::set<std::thread::id> ids;
    int covered = 0;
    for (int j = 0; j < workers; ++j) {
      SCOPED_TRACE(j);
      // Workers past the last chunk still have outputs from PrepareTR, which must stay empty.
      if (j >= threads) {
        EXPECT_TRUE(job.workerSeen[j].empty());
        EXPECT_TRUE(job.worker[j].empty());
        continue;
      }
      ASSERT_EQ(job.workerSeen[j].size(), 1u);
      const RecordingJob::Seen& s = job.workerSeen[j][0];
      EXPECT_EQ(s.trI, j);
      EXPECT_NE(s.thread, caller);
      ids.insert(s.thread);
      // Each chunk must begin where the previous one ended, which rules out gaps and overlaps.
      EXPECT_EQ(s.chunk.start, covered);
      // A chunk of 0 marks the row whose sizes depend on the machine, so only their sum is
      // checked.
      if (c.chunk > 0) {
        EXPECT_EQ(s.chunk.count, j + 1 == threads ? c.last : c.chunk);
      }
      covered += s.chunk.count;
    }
    EXPECT_EQ(covered, c.n);
    EXPECT_EQ(static_cast<int>(ids.size()), threads);
  }
}

TEST(TrEvalClass, JobWithoutPreparationOrMergeEvaluatesEveryItemOnce) {
  // 101 divides evenly by neither 3 nor 7: the chunks are 34, 34, 33 and six of 15 followed by 11.
  for (int workers : {-1, 1, 3, 7}) {
    SCOPED_TRACE(workers);
    BareJob job;
    job.n = 101;
    job.hits.assign(job.n, 0);
    TrEvalClass(job, workers);
    EXPECT_EQ(job.hits, std::vector<int>(job.n, 1));
  }
}

TEST(TrEvalClass, WorkerEntrySetsTheIndexAndToleratesNoJob) {
  int seen = -2;
  // TrFnc leaves g_trI set, so it runs on a separate thread; the variable is thread-local and the
  // test's own copy stays -1.
  std::thread t([&] {
    TrFnc<RecordingJob>(nullptr, 5, Interval(0, 4));
    seen = g_trI;
  });
  t.join();
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(g_trI, -1);
}

// Refuses the starts whose worker indices are listed.
std::set<int> g_refused;
int g_startCalls = 0;
int RefusingStart(Thread& t, int (*fn)(void*), void* arg) {
  // Starts are requested one after another in worker order from the calling thread, so the call
  // number equals the worker index.
  const int worker = g_startCalls++;
  if (g_refused.count(worker)) return 0;
  return t.Create(fn, arg);
}

// Repeats the steps of TrEvalClass by hand, because that function has no parameter for the start
// function. g_tr_cnt must be set too, since EndTR reads it to decide whether to merge.
void RunWithRefusals(RecordingJob& job, int workers, std::set<int> refused) {
  g_refused = std::move(refused);
  g_startCalls = 0;
  g_tr_cnt = workers;
  job.PrepareTR(workers);
  TrRunChunks(
      &job, [](void* j, int w, Interval c) { TrFnc(static_cast<RecordingJob*>(j), w, c); }, job.n,
      workers, &RefusingStart);
  job.EndTR();
}

TEST(TrEvalClass, RefusedThreadRunsItsChunkOnTheCallingThread) {
  const auto caller = std::this_thread::get_id();
  RecordingJob job;
  job.n = 1000;
  // Refuses one worker in the middle and the last one, whose chunk is the short one.
  RunWithRefusals(job, 12, {3, 11});
  EXPECT_EQ(g_startCalls, 12);
  EXPECT_EQ(job.main, Iota(1000));
  EXPECT_EQ(g_trI, -1);  // restored after the refused chunks
  for (int j = 0; j < 12; ++j) {
    SCOPED_TRACE(j);
    ASSERT_EQ(job.workerSeen[j].size(), 1u);
    EXPECT_EQ(job.workerSeen[j][0].trI, j);
    // Only the refused chunks may run on the caller, yet each still reports its own worker index
    // and fills its own output.
    EXPECT_EQ(job.workerSeen[j][0].thread == caller, j == 3 || j == 11);
  }
  EXPECT_EQ(job.workerSeen[11][0].chunk, Interval(924, 76));
}

TEST(TrEvalClass, NoThreadAtAllStillEvaluatesEverything) {
  const auto caller = std::this_thread::get_id();
  RecordingJob job;
  job.n = 20;
  // 20 items on 16 workers make ten chunks of 2, so refusing indices 0 to 9 refuses every start.
  RunWithRefusals(job, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(job.main, Iota(20));
  for (int j = 0; j < 10; ++j) EXPECT_EQ(job.workerSeen[j][0].thread, caller);
  EXPECT_EQ(g_trI, -1);
}

}  // namespace
