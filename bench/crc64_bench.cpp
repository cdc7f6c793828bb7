// CRC-64/WE throughput beside ISA-L's crc64_ecma_norm (the same checksum)
// when ISA-L is installed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "cells/Crc64.h"

#ifdef ZARVO_HAVE_ISAL
#include <isa-l/crc64.h>
#endif

namespace {

std::vector<unsigned char> Buffer(std::size_t n) {
  std::vector<unsigned char> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(i * 131 + 17);
  return b;
}

void BM_Crc64(benchmark::State& state) {
  const auto buf = Buffer(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Crc64(buf.data(), buf.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc64)->Arg(64)->Arg(4096)->Arg(1 << 20);

#ifdef ZARVO_HAVE_ISAL
void BM_Crc64_IsaL(benchmark::State& state) {
  const auto buf = Buffer(static_cast<std::size_t>(state.range(0)));
  if (crc64_ecma_norm(0, buf.data(), buf.size()) != Crc64(buf.data(), buf.size()))
    state.SkipWithError("ISA-L and zarvo disagree");
  for (auto _ : state) benchmark::DoNotOptimize(crc64_ecma_norm(0, buf.data(), buf.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc64_IsaL)->Arg(64)->Arg(4096)->Arg(1 << 20);
#endif

}  // namespace
