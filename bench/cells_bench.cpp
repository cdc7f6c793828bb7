// Writing and reading a cell tree of about 10,000 cells (a root of 110
// sub-objects of 10 sub-objects of 8 scalar fields each: 10,011 cells, about
// 300 KB of payload), read strictly (current version) and tolerantly
// (unknown version, fields matched by name and class).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <utility>

#include "cells/FieldTable.h"
#include "cells/HCell.h"
#include "foundation/streams/MemBlock.h"

class BenchLeaf : public HCell {
  ZARVO_CELL_CLASS(BenchLeaf, HCell)
  ZARVO_CELL_FIELDS()

 public:
  BenchLeaf() { AllocTagsOf(kFields); }
};

class BenchMid : public HCell {
  ZARVO_CELL_CLASS(BenchMid, HCell)
  ZARVO_CELL_FIELDS()

 public:
  BenchMid() { AllocTagsOf(kFields); }
};

class BenchRoot : public HCell {
  ZARVO_CELL_CLASS(BenchRoot, HCell)
  ZARVO_CELL_FIELDS()

 public:
  BenchRoot() { AllocTagsOf(kFields); }
};

namespace {

constexpr FieldDesc kLeafFields[] = {
    IntField("Count", 3),    DblField("Width", 0.25), DblField("Height", 2.5),   BoolField("Closed", true),
    StringField("Name", "Leaf"), FloatField("Scale", 1.5f), U64Field("Key", 99), IntField("Mode", 1),
};

constexpr FieldDesc kMidFields[] = {
    SubField<BenchLeaf>("L0"), SubField<BenchLeaf>("L1"), SubField<BenchLeaf>("L2"), SubField<BenchLeaf>("L3"),
    SubField<BenchLeaf>("L4"), SubField<BenchLeaf>("L5"), SubField<BenchLeaf>("L6"), SubField<BenchLeaf>("L7"),
    SubField<BenchLeaf>("L8"), SubField<BenchLeaf>("L9"),
};

// 110 sub-objects; the repeated name is matched by position in strict
// reading and by the first equal name in tolerant reading.
template <std::size_t... I>
constexpr auto MakeRootFields(std::index_sequence<I...>) {
  return std::array<FieldDesc, sizeof...(I)>{((void)I, SubField<BenchMid>("Mid"))...};
}
constexpr auto kRootFieldArray = MakeRootFields(std::make_index_sequence<110>());

}  // namespace

ZARVO_CELL_CREATE(BenchLeaf)
ZARVO_CELL_CREATE(BenchMid)
ZARVO_CELL_CREATE(BenchRoot)
constinit const FieldTable BenchLeaf::kFields{nullptr, kLeafFields};
constinit const FieldTable BenchMid::kFields{nullptr, kMidFields};
constinit const FieldTable BenchRoot::kFields{nullptr, kRootFieldArray.data(), 110, nullptr, 0};

namespace {

void BM_CellTreeWrite(benchmark::State& state) {
  BenchRoot root;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    MemBlock m;
    MemBlockW w(m);
    root.Export(w);
    bytes = m.GetSize();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CellTreeWrite)->Unit(benchmark::kMicrosecond);

void ReadBench(benchmark::State& state, double version) {
  BenchRoot root;
  MemBlock m;
  MemBlockW w(m);
  root.Export(w);
  BenchRoot target;
  for (auto _ : state) {
    MemBlockR r(m);
    if (!target.Import(r, version)) state.SkipWithError("import failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m.GetSize()));
}

void BM_CellTreeReadStrict(benchmark::State& state) { ReadBench(state, 2020.01); }
BENCHMARK(BM_CellTreeReadStrict)->Unit(benchmark::kMicrosecond);

void BM_CellTreeReadTolerant(benchmark::State& state) { ReadBench(state, 0.0); }
BENCHMARK(BM_CellTreeReadTolerant)->Unit(benchmark::kMicrosecond);

// Building the tree itself (allocating every field), for scale.
void BM_CellTreeBuild(benchmark::State& state) {
  for (auto _ : state) {
    BenchRoot root;
    benchmark::DoNotOptimize(root.TagCount());
  }
}
BENCHMARK(BM_CellTreeBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
