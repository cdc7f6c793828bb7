#pragma once
// Times our code and a peer's on the same input in one loop, so both see the
// same machine load. Every comparison reports the same counters, which
// `scripts/bench` gathers into its table: ours_ns and peer_ns (nanoseconds
// per timed call), ratio = ours / peer (below 1 means ours is faster), and the
// peer's name as the label. A comparison whose peer is not installed times
// ours alone and says in its label which comparison it skips.
//
// Before timing, every comparison checks that both sides produced the same
// result. A failed check stops the row with an error that starts with
// kCheckFailed: the table marks the row FAILED and the program ends with
// status 1.
//
// A job whose time depends on the heap's state (one that allocates much)
// also runs once in a fresh process per side, as a host's single command
// would: FreshJob registers the job under a name, TimeInFreshProcess starts
// this program again to run it, and the child prints the time it took.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <type_traits>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

inline constexpr const char* kCheckFailed = "CHECK FAILED: ";

inline int& FailedCheckCount() {
  static int n = 0;
  return n;
}
inline int FailedChecks() { return FailedCheckCount(); }

// Ends the row: ours and the peer did not produce the same result.
inline void FailCheck(benchmark::State& state, const std::string& what) {
  ++FailedCheckCount();
  state.SkipWithError((kCheckFailed + what).c_str());
}

// The rows above the size a table run waits for (scripts/bench --big, or
// ZARVO_BENCH_BIG=1) are registered only when asked.
inline bool BenchBig() {
  const char* e = std::getenv("ZARVO_BENCH_BIG");
  return e && *e && std::strcmp(e, "0") != 0;
}

// A number for a check's message, in as few digits as tell it.
inline std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g", v);
  return buf;
}

// |a - b| over the scale of the quantity compared (at least tiny, so that
// two zeros agree).
inline double RelDiff(double diff, double scale) { return diff / (scale > 1e-300 ? scale : 1e-300); }

// ------------------------------------------------------- fresh processes

inline constexpr const char* kFreshRunArg = "--fresh-run=";

// A job run alone in a fresh process: it builds its input, times its work
// and returns the nanoseconds the work took (negative when it failed).
using FreshJobFn = std::function<double()>;

inline std::map<std::string, FreshJobFn>& FreshJobs() {
  static std::map<std::string, FreshJobFn> jobs;
  return jobs;
}

struct FreshJob {
  FreshJob(const std::string& name, FreshJobFn fn) { FreshJobs()[name] = std::move(fn); }
};

// The child's side: runs the named job, prints its time on stdout.
inline int RunFreshJob(const char* name) {
  const auto it = FreshJobs().find(name);
  if (it == FreshJobs().end()) {
    std::fprintf(stderr, "no fresh-run job named %s\n", name);
    return 2;
  }
  const double ns = it->second();
  std::printf("%.17g\n", ns);
  return ns < 0 ? 1 : 0;
}

// Starts this program again to run the named job once; its time in
// nanoseconds, or a negative value when the child failed.
inline double TimeInFreshProcess(const std::string& name) {
  int fd[2];
  if (pipe(fd) != 0) return -1;
  posix_spawn_file_actions_t acts;
  posix_spawn_file_actions_init(&acts);
  posix_spawn_file_actions_adddup2(&acts, fd[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&acts, fd[0]);
  posix_spawn_file_actions_addclose(&acts, fd[1]);
  std::string self = "/proc/self/exe";
  std::string arg = kFreshRunArg + name;
  char* argv[] = {self.data(), arg.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self.c_str(), &acts, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&acts);
  close(fd[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; rc == 0 && (n = read(fd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fd[0]);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::strtod(out.c_str(), nullptr);
}

inline void ReportRatio(benchmark::State& state, const char* peer, double oursSeconds,
                        double peerSeconds, double calls) {
  state.counters["ours_ns"] = calls > 0 ? oursSeconds / calls * 1e9 : 0;
  state.counters["peer_ns"] = calls > 0 ? peerSeconds / calls * 1e9 : 0;
  state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
  state.SetLabel(peer);
}

inline void ReportSkipped(benchmark::State& state, const char* missing, double oursSeconds,
                          double calls) {
  state.counters["ours_ns"] = calls > 0 ? oursSeconds / calls * 1e9 : 0;
  state.SetLabel(std::string("skipped: ") + missing + " not installed");
}

// The first run as a host's command has it: per iteration, ours and then
// the peer each alone in a fresh process. An empty peerJob means the peer is
// not built in: ours is reported alone, the peer marked missing.
inline void RunFreshRatio(benchmark::State& state, const char* peer, const std::string& oursJob,
                          const std::string& peerJob) {
  double tOurs = 0, tPeer = 0;
  for (auto _ : state) {
    const double a = TimeInFreshProcess(oursJob);
    const double b = peerJob.empty() ? 0 : TimeInFreshProcess(peerJob);
    if (a < 0 || b < 0) {
      state.SkipWithError("a fresh process failed");
      return;
    }
    tOurs += a * 1e-9;
    tPeer += b * 1e-9;
  }
  const double runs = static_cast<double>(state.iterations());
  if (peerJob.empty())
    ReportSkipped(state, peer, tOurs, runs);
  else
    ReportRatio(state, peer, tOurs, tPeer, runs);
}

// Calls ours() `batch` times, then peer() as often, per iteration (a batch
// keeps the clock's own cost out of short jobs). When they return a value,
// every value of each side goes into a running mix, and the two mixes must
// agree at every iteration, or the benchmark stops with an error.
template <class Ours, class Peer>
void RunRatio(benchmark::State& state, const char* peerName, Ours ours, Peer peer, int batch = 1) {
  using Clock = std::chrono::steady_clock;
  using R = decltype(ours());
  double tOurs = 0, tPeer = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if constexpr (std::is_void_v<R>) {
      for (int i = 0; i < batch; ++i) ours();
      const auto t1 = Clock::now();
      for (int i = 0; i < batch; ++i) peer();
      const auto t2 = Clock::now();
      tOurs += std::chrono::duration<double>(t1 - t0).count();
      tPeer += std::chrono::duration<double>(t2 - t1).count();
    } else {
      static_assert(std::is_integral_v<R>, "results are compared as integers");
      R a = 0, b = 0;
      for (int i = 0; i < batch; ++i) a = static_cast<R>(a * 31 + ours());
      const auto t1 = Clock::now();
      for (int i = 0; i < batch; ++i) b = static_cast<R>(b * 31 + peer());
      const auto t2 = Clock::now();
      tOurs += std::chrono::duration<double>(t1 - t0).count();
      tPeer += std::chrono::duration<double>(t2 - t1).count();
      if (a != b) {
        FailCheck(state, std::string("ours and ") + peerName + " disagree");
        return;
      }
    }
  }
  ReportRatio(state, peerName, tOurs, tPeer, static_cast<double>(state.iterations()) * batch);
}

// Ours alone, for a comparison whose peer library is missing.
template <class Ours>
void RunOurs(benchmark::State& state, const char* missing, Ours ours) {
  using Clock = std::chrono::steady_clock;
  double tOurs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if constexpr (std::is_void_v<decltype(ours())>)
      ours();
    else
      benchmark::DoNotOptimize(ours());
    tOurs += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  ReportSkipped(state, missing, tOurs, static_cast<double>(state.iterations()));
}
