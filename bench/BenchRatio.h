#pragma once
// Times our code and a peer's on the same input in one loop, so both see the
// same machine load. Every comparison reports the same counters, which
// `scripts/bench` gathers into its table: ours_ns and peer_ns (nanoseconds
// per timed call), ratio = ours / peer (below 1 means ours is faster), and the
// peer's name as the label. A comparison whose peer is not installed times
// ours alone and says in its label which comparison it skips.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <type_traits>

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
        state.SkipWithError((std::string("ours and ") + peerName + " disagree").c_str());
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
