#pragma once
// Times our code and a peer's on the same input in one loop, so both see the
// same machine load, and reports both times and their ratio (ours / peer;
// below 1 means ours is faster).

#include <benchmark/benchmark.h>

#include <chrono>

template <class Ours, class Peer>
void RunRatio(benchmark::State& state, Ours ours, Peer peer) {
  using Clock = std::chrono::steady_clock;
  double tOurs = 0, tPeer = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours();
    const auto t1 = Clock::now();
    peer();
    const auto t2 = Clock::now();
    tOurs += std::chrono::duration<double>(t1 - t0).count();
    tPeer += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = tOurs / n * 1e6;
  state.counters["peer_us"] = tPeer / n * 1e6;
  state.counters["ratio"] = tPeer > 0 ? tOurs / tPeer : 0;
}
