// Loading and saving the two options files, as every activation (load) and
// every panel change of the older tools (save) does, from a folder holding a
// realistic tree: the full options root with every value changed from its
// default. Also the parts of that cost: building a root, and its payload's
// export and import in memory. No peer: the numbers are the report.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "cells/CellRegistry.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "foundation/streams/MemBlock.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/library/Lib.h"
#include "plugin/RegisterAllCells.h"

namespace {

// Every value of a tree moved off its default, so the files hold real data.
void Change(Cell& c) {
  if (auto* h = dynamic_cast<HCell*>(&c)) {
    for (int i = 0; i < h->TagCount(); ++i)
      if (h->TagAt(i)->IsTag())
        if (Cell* v = h->TagAt(i)->GetM()) Change(*v);
  } else if (auto* e = dynamic_cast<EnumICell*>(&c)) {
    *e->IntM() += 1;
  } else if (auto* s = dynamic_cast<StringCell*>(&c)) {
    s->value.SetString("/Users/someone/Library/ZARVO/Presets");
  } else if (auto* n = dynamic_cast<IntCell*>(&c)) {
    n->value += 1;
  } else if (auto* d = dynamic_cast<DblCell*>(&c)) {
    d->value += 0.125;
  }
}

// HOME in a temporary folder, the registry filled, both option objects made
// and written once.
struct OptionsFolder {
  std::string home;
  OptionsFolder() {
    char tmpl[] = "/tmp/zarvo-options-bench-XXXXXX";
    if (mkdtemp(tmpl)) home = tmpl;
    setenv("HOME", home.c_str(), 1);
    CellTableStart();
    RegisterAllCells();
    options = new OptLeg;
    g_opt = new Opt;
    LoadOptions(options, g_opt);
    Change(*g_opt);
    SaveOptions(options, g_opt);
  }
  ~OptionsFolder() {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
};

OptionsFolder& Folder() {
  static OptionsFolder folder;
  return folder;
}

void BM_LoadOptions(benchmark::State& state) {
  Folder();
  for (auto _ : state) benchmark::DoNotOptimize(LoadOptions(options, g_opt));
}
BENCHMARK(BM_LoadOptions)->Unit(benchmark::kMicrosecond);

void BM_SaveOptions(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    // A panel change marks a value before each save.
    *static_cast<Tag*>(g_opt->TagAt(9))->IntDirt() ^= 1;
    benchmark::DoNotOptimize(SaveOptions(options, g_opt));
  }
}
BENCHMARK(BM_SaveOptions)->Unit(benchmark::kMicrosecond);

void BM_OptConstruct(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    Opt o;
    benchmark::DoNotOptimize(o.TagCount());
  }
}
BENCHMARK(BM_OptConstruct)->Unit(benchmark::kMicrosecond);

void BM_OptPayloadExport(benchmark::State& state) {
  Folder();
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    MemBlock m;
    MemBlockW w(m);
    g_opt->Export(w);
    bytes = m.GetSize();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OptPayloadExport)->Unit(benchmark::kMicrosecond);

void BM_OptPayloadImport(benchmark::State& state) {
  Folder();
  MemBlock m;
  MemBlockW w(m);
  g_opt->Export(w);
  Opt target;
  for (auto _ : state) {
    MemBlockR r(m);
    benchmark::DoNotOptimize(target.Import(r, 0.0));
  }
}
BENCHMARK(BM_OptPayloadImport)->Unit(benchmark::kMicrosecond);

}  // namespace
