// CRC-64/WE throughput beside ISA-L's crc64_ecma_norm (the same checksum)
// when ISA-L is installed (Debian's libisal-dev); both checksums must agree.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/BenchRatio.h"
#include "cells/Crc64.h"

#ifdef ZARVO_HAVE_ISAL
#include <isa-l/crc64.h>
#endif

namespace {

#ifdef ZARVO_HAVE_ISAL
// ISA-L's AVX-512 routine returns with the upper halves of the vector
// registers in use; without a vzeroupper every SSE instruction after it pays
// for the mixed state, which slowed the benchmarks run after this one (the LU
// solves by up to 4x).
void ClearUpperState() {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) asm volatile("vzeroupper" ::: "memory");
#endif
}
#endif

std::vector<unsigned char> Buffer(std::size_t n) {
  std::vector<unsigned char> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(i * 131 + 17);
  return b;
}

void BM_Crc64(benchmark::State& state) {
  const auto buf = Buffer(static_cast<std::size_t>(state.range(0)));
  const auto ours = [&buf] { return Crc64(buf.data(), buf.size()); };
#ifdef ZARVO_HAVE_ISAL
  RunRatio(state, "ISA-L crc64_ecma_norm", ours,
           [&buf] {
             const auto crc = static_cast<std::uint64_t>(crc64_ecma_norm(0, buf.data(), buf.size()));
             ClearUpperState();
             return crc;
           },
           static_cast<int>(std::max<std::size_t>(1, 65536 / buf.size())));
#else
  RunOurs(state, "ISA-L (libisal-dev)", ours);
#endif
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc64)->Arg(64)->Arg(4096)->Arg(1 << 20);

}  // namespace
