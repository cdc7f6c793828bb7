// Growth of DynamicArray against std::vector, and the chained byte stream
// against a plain byte vector, each pair timed alternately in one loop
// (BenchRatio.h; below 1 means ours is faster). The results of both sides are
// compared at every iteration.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/BenchRatio.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/streams/MemBlock.h"

namespace {

// ------------------------------------------------------------- appends

constexpr int kItems = 1 << 16;

int AppendDynamicArray(int step) {
  DynamicArray<int> a;
  for (int i = 0; i < kItems; ++i) a.Add(i, step);
  benchmark::DoNotOptimize(a.items);
  return a.items[kItems - 1];
}

int AppendDynamicArrayReserved() {
  DynamicArray<int> a(RoomFor{kItems});
  for (int i = 0; i < kItems; ++i) a.AddFast(i);
  benchmark::DoNotOptimize(a.items);
  return a.items[kItems - 1];
}

int AppendVector() {
  std::vector<int> v;
  for (int i = 0; i < kItems; ++i) v.push_back(i);
  benchmark::DoNotOptimize(v.data());
  return v.back();
}

int AppendVectorReserved() {
  std::vector<int> v;
  v.reserve(kItems);
  for (int i = 0; i < kItems; ++i) v.push_back(i);
  benchmark::DoNotOptimize(v.data());
  return v.back();
}

// Linear growth by the given step against the vector's doubling.
void BM_ArrayAdd(benchmark::State& state) {
  const int step = static_cast<int>(state.range(0));
  RunRatio(state, "std::vector push_back", [step] { return AppendDynamicArray(step); },
           [] { return AppendVector(); });
}
BENCHMARK(BM_ArrayAdd)->Arg(16)->Arg(1024)->Arg(kItems);

void BM_ArrayAddReserved(benchmark::State& state) {
  RunRatio(state, "std::vector push_back, reserved", [] { return AppendDynamicArrayReserved(); },
           [] { return AppendVectorReserved(); });
}
BENCHMARK(BM_ArrayAddReserved)->Arg(kItems);

// ---------------------------------------------------------- byte streams

// n bytes as 8-byte values, the way cell trees are written.
void WriteStream(MemBlock& m, std::uint64_t bytes) {
  MemBlockW w(m);
  for (std::uint64_t i = 0; i < bytes / 8; ++i) w.WriteNext(i);
}

void WriteVector(std::vector<std::uint8_t>& v, std::uint64_t bytes) {
  for (std::uint64_t i = 0; i < bytes / 8; ++i) {
    const std::size_t at = v.size();
    v.resize(at + sizeof i);
    std::memcpy(v.data() + at, &i, sizeof i);
  }
}

void BM_StreamWrite(benchmark::State& state) {
  const auto bytes = static_cast<std::uint64_t>(state.range(0));
  RunRatio(
      state, "byte vector",
      [bytes] {
        MemBlock m;
        WriteStream(m, bytes);
        return m.GetSize();
      },
      [bytes] {
        std::vector<std::uint8_t> v;
        WriteVector(v, bytes);
        return static_cast<std::uint64_t>(v.size());
      });
}
BENCHMARK(BM_StreamWrite)->Arg(10 << 20);

// Two read loops: 8-byte values only, and 4- and 8-byte values in turn (so
// that values straddle block ends). Every read is checked, on both sides.
// Each loop is a function of its own, as in a real reader, rather than code
// melted into the timing loop.
template <bool kMixed>
[[gnu::noinline]] std::uint64_t ReadStream(const MemBlock& m, std::uint64_t bytes) {
  MemBlockR r(m);
  std::uint64_t sum = 0;
  for (std::uint64_t left = bytes; left >= 12;) {
    std::uint64_t x;
    if (!r.ReadNext(x)) return 0;
    sum += x;
    if constexpr (kMixed) {
      std::uint32_t y;
      if (!r.ReadNext(y)) return 0;
      sum += y;
      left -= 12;
    } else {
      left -= 8;
    }
  }
  return sum;
}

template <bool kMixed>
[[gnu::noinline]] std::uint64_t ReadVector(const std::vector<std::uint8_t>& v, std::uint64_t bytes) {
  std::uint64_t sum = 0;
  std::size_t pos = 0;
  for (std::uint64_t left = bytes; left >= 12;) {
    std::uint64_t x;
    if (pos + sizeof x > v.size()) return 0;
    std::memcpy(&x, v.data() + pos, sizeof x);
    pos += sizeof x;
    sum += x;
    if constexpr (kMixed) {
      std::uint32_t y;
      if (pos + sizeof y > v.size()) return 0;
      std::memcpy(&y, v.data() + pos, sizeof y);
      pos += sizeof y;
      sum += y;
      left -= 12;
    } else {
      left -= 8;
    }
  }
  return sum;
}

template <bool kMixed>
void BM_StreamRead(benchmark::State& state) {
  const auto bytes = static_cast<std::uint64_t>(state.range(0));
  MemBlock m;
  WriteStream(m, bytes);
  std::vector<std::uint8_t> v;
  WriteVector(v, bytes);
  RunRatio(state, "byte vector", [&m, bytes] { return ReadStream<kMixed>(m, bytes); },
           [&v, bytes] { return ReadVector<kMixed>(v, bytes); });
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
void StreamSizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t n = 1 << 10; n <= (64 << 20); n *= 16) b->Arg(n);
}
BENCHMARK(BM_StreamRead<false>)->Name("BM_StreamRead_8byte")->Apply(StreamSizes);
BENCHMARK(BM_StreamRead<true>)->Name("BM_StreamRead_mixed")->Apply(StreamSizes);

}  // namespace
