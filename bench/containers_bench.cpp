// Growth of DynamicArray against std::vector, and the chained byte stream
// against a plain byte vector. Each pair also runs in one "Ratio" benchmark
// that times both sides alternately and reports ours / peer (below 1 means
// ours is faster).

#include <benchmark/benchmark.h>

#include "bench/BenchRatio.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/containers/DynamicArray.h"
#include "foundation/streams/MemBlock.h"

namespace {


// ------------------------------------------------------------- appends

constexpr int kItems = 1 << 16;

void AppendDynamicArray(int step) {
  DynamicArray<int> a;
  for (int i = 0; i < kItems; ++i) a.Add(i, step);
  benchmark::DoNotOptimize(a.items);
}

void AppendDynamicArrayReserved() {
  DynamicArray<int> a(RoomFor{kItems});
  for (int i = 0; i < kItems; ++i) a.AddFast(i);
  benchmark::DoNotOptimize(a.items);
}

void AppendVector() {
  std::vector<int> v;
  for (int i = 0; i < kItems; ++i) v.push_back(i);
  benchmark::DoNotOptimize(v.data());
}

void AppendVectorReserved() {
  std::vector<int> v;
  v.reserve(kItems);
  for (int i = 0; i < kItems; ++i) v.push_back(i);
  benchmark::DoNotOptimize(v.data());
}

void BM_DynamicArray_Add(benchmark::State& state) {
  const int step = static_cast<int>(state.range(0));
  for (auto _ : state) AppendDynamicArray(step);
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_DynamicArray_Add)->Arg(16)->Arg(1024)->Arg(kItems);

void BM_DynamicArray_AddFastReserved(benchmark::State& state) {
  for (auto _ : state) AppendDynamicArrayReserved();
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_DynamicArray_AddFastReserved);

void BM_Vector_PushBack(benchmark::State& state) {
  for (auto _ : state) AppendVector();
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_Vector_PushBack);

void BM_Vector_PushBackReserved(benchmark::State& state) {
  for (auto _ : state) AppendVectorReserved();
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_Vector_PushBackReserved);

// Linear growth by the given step against the vector's doubling.
void BM_Ratio_Add_vs_PushBack(benchmark::State& state) {
  const int step = static_cast<int>(state.range(0));
  RunRatio(state, [step] { AppendDynamicArray(step); }, [] { AppendVector(); });
}
BENCHMARK(BM_Ratio_Add_vs_PushBack)->Arg(16)->Arg(1024)->Arg(kItems);

void BM_Ratio_AddFastReserved_vs_PushBackReserved(benchmark::State& state) {
  RunRatio(state, [] { AppendDynamicArrayReserved(); }, [] { AppendVectorReserved(); });
}
BENCHMARK(BM_Ratio_AddFastReserved_vs_PushBackReserved);

// ---------------------------------------------------------- byte streams

constexpr std::uint64_t kBytes = 10u << 20;
constexpr std::uint64_t kValues = kBytes / sizeof(std::uint64_t);

// 10 MB as 8-byte values, the way cell trees are written.
void WriteStream(MemBlock& m) {
  MemBlockW w(m);
  for (std::uint64_t i = 0; i < kValues; ++i) w.WriteNext(i);
}

void WriteVector(std::vector<std::uint8_t>& v) {
  for (std::uint64_t i = 0; i < kValues; ++i) {
    const std::size_t at = v.size();
    v.resize(at + sizeof i);
    std::memcpy(v.data() + at, &i, sizeof i);
  }
}

std::uint64_t ReadStream(const MemBlock& m) {
  MemBlockR r(m);
  std::uint64_t sum = 0, x = 0;
  for (std::uint64_t i = 0; i < kValues; ++i) {
    r.ReadNext(x);
    sum += x;
  }
  return sum;
}

std::uint64_t ReadVector(const std::vector<std::uint8_t>& v) {
  std::uint64_t sum = 0, x = 0;
  std::size_t pos = 0;
  for (std::uint64_t i = 0; i < kValues; ++i) {
    if (pos + sizeof x > v.size()) break;  // a checked read, as the stream's
    std::memcpy(&x, v.data() + pos, sizeof x);
    pos += sizeof x;
    sum += x;
  }
  return sum;
}

void BM_MemBlock_Write10MB(benchmark::State& state) {
  for (auto _ : state) {
    MemBlock m;
    WriteStream(m);
    benchmark::DoNotOptimize(m.GetSize());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_MemBlock_Write10MB)->Unit(benchmark::kMillisecond);

void BM_ByteVector_Write10MB(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::uint8_t> v;
    WriteVector(v);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_ByteVector_Write10MB)->Unit(benchmark::kMillisecond);

void BM_MemBlock_Read10MB(benchmark::State& state) {
  MemBlock m;
  WriteStream(m);
  for (auto _ : state) benchmark::DoNotOptimize(ReadStream(m));
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_MemBlock_Read10MB)->Unit(benchmark::kMillisecond);

void BM_ByteVector_Read10MB(benchmark::State& state) {
  std::vector<std::uint8_t> v;
  WriteVector(v);
  for (auto _ : state) benchmark::DoNotOptimize(ReadVector(v));
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_ByteVector_Read10MB)->Unit(benchmark::kMillisecond);

void BM_Ratio_MemBlockWrite_vs_ByteVector(benchmark::State& state) {
  RunRatio(
      state,
      [] {
        MemBlock m;
        WriteStream(m);
        benchmark::DoNotOptimize(m.GetSize());
      },
      [] {
        std::vector<std::uint8_t> v;
        WriteVector(v);
        benchmark::DoNotOptimize(v.data());
      });
}
BENCHMARK(BM_Ratio_MemBlockWrite_vs_ByteVector)->Unit(benchmark::kMillisecond);

void BM_Ratio_MemBlockRead_vs_ByteVector(benchmark::State& state) {
  MemBlock m;
  WriteStream(m);
  std::vector<std::uint8_t> v;
  WriteVector(v);
  RunRatio(state, [&m] { benchmark::DoNotOptimize(ReadStream(m)); },
           [&v] { benchmark::DoNotOptimize(ReadVector(v)); });
}
BENCHMARK(BM_Ratio_MemBlockRead_vs_ByteVector)->Unit(benchmark::kMillisecond);

}  // namespace
