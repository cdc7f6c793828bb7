// The benchmark program's entry. With --table (what scripts/bench passes) the
// runs are gathered into one table instead of Google Benchmark's console
// listing:
//
//   Job | size | ours | peer | ours/peer | details
//
// with ours/peer below 1 where ours is faster, and in details the row's other
// counters (triangle counts, what its check measured). A job without a peer
// shows its own time per iteration; a job whose peer library is missing says
// so. With repetitions the medians are shown, and the spread of each ratio
// (its coefficient of variation over the repetitions) is summed up below the
// table, with the time the whole run took.
// Any other argument goes to Google Benchmark unchanged.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"

namespace {

// Assigned as a string, not a literal: GCC 12 warns wrongly (-Wrestrict) on
// the literal at -O3.
const std::string kNone(1, '-');

struct Row {
  std::string job, size, ours, peer, ratio, details;
};

// The row's other counters (triangle counts, the differences its check
// measured, densities), "name value" each: what the ratio alone does not say.
std::string Details(const benchmark::BenchmarkReporter::Run& run) {
  std::string out;
  for (const auto& [name, counter] : run.counters) {
    if (name == "ours_ns" || name == "peer_ns" || name == "ratio") continue;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%s %.3g", out.empty() ? "" : ", ", name.c_str(), counter.value);
    out += buf;
  }
  return out;
}

std::string Duration(double ns) {
  char buf[32];
  if (ns < 1e3)
    std::snprintf(buf, sizeof buf, "%.1f ns", ns);
  else if (ns < 1e6)
    std::snprintf(buf, sizeof buf, "%.2f us", ns / 1e3);
  else if (ns < 1e9)
    std::snprintf(buf, sizeof buf, "%.2f ms", ns / 1e6);
  else
    std::snprintf(buf, sizeof buf, "%.2f s", ns / 1e9);
  return buf;
}

std::string Size(const std::string& args) {
  if (args.empty()) return kNone;
  char* end = nullptr;
  const long long v = std::strtoll(args.c_str(), &end, 10);
  if (!end || *end) return args;
  if (v >= (1 << 20) && v % (1 << 20) == 0) return std::to_string(v >> 20) + " MiB";
  if (v >= 1024 && v % 1024 == 0 && (v & (v - 1)) == 0) return std::to_string(v >> 10) + " KiB";
  return std::to_string(v);
}

// "BM_Sort<double>/doubles_random" -> "Sort doubles random"; a template
// argument stays only where it is float ("NurbsSurfaceEval float").
std::string Job(const std::string& function) {
  std::string s = function.rfind("BM_", 0) == 0 ? function.substr(3) : function;
  const auto lt = s.find('<');
  if (lt != std::string::npos) {
    const auto gt = s.find('>', lt);
    const std::string arg = gt == std::string::npos ? std::string() : s.substr(lt + 1, gt - lt - 1);
    s.erase(lt, gt == std::string::npos ? std::string::npos : gt - lt + 1);
    if (arg == "float") s.insert(lt, " float");
  }
  for (char& c : s)
    if (c == '/' || c == '_') c = ' ';
  return s;
}

double Counter(const benchmark::BenchmarkReporter::Run& run, const char* name, bool* found) {
  const auto it = run.counters.find(name);
  *found = it != run.counters.end();
  return *found ? it->second.value : 0;
}

class TableReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override {
    start_ = std::chrono::steady_clock::now();
    load_ = context.cpu_info.load_avg.empty() ? 0.0 : context.cpu_info.load_avg[0];
    std::fprintf(stderr, "running the benchmarks (%d CPUs at %.0f MHz, load %.2f)...\n",
                 context.cpu_info.num_cpus, context.cpu_info.cycles_per_second / 1e6,
                 context.cpu_info.load_avg.empty() ? 0.0 : context.cpu_info.load_avg[0]);
    return true;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool aggregate = run.run_type == Run::RT_Aggregate;
      if (aggregate && run.aggregate_name == "cv") {
        bool has = false;
        const double cv = Counter(run, "ratio", &has);
        if (has) {
          std::string key = run.run_name.function_name;
          key.append("/").append(run.run_name.args);
          spread_[key] = cv;
        }
        continue;
      }
      // One row per benchmark: its median, or its only run. A repeated
      // benchmark that stopped with an error has no aggregates, so its first
      // run stands for it.
      std::string name = run.run_name.function_name;
      name.append("/").append(run.run_name.args);
      if (run.error_occurred) {
        if (!errored_.insert(name).second) continue;
      } else if (aggregate ? run.aggregate_name != "median" : run.repetitions > 1) {
        continue;
      }
      Row row;
      row.job = Job(run.run_name.function_name);
      row.size = Size(run.run_name.args);
      row.details = Details(run);
      if (run.error_occurred) {
        const bool failed = run.error_message.rfind(kCheckFailed, 0) == 0;
        row.ours = kNone;
        row.peer = run.error_message;
        row.ratio = failed ? "FAILED" : kNone;
        rows_.push_back(row);
        continue;
      }
      bool hasOurs = false, hasPeer = false, hasRatio = false;
      const double ours = Counter(run, "ours_ns", &hasOurs);
      const double peer = Counter(run, "peer_ns", &hasPeer);
      const double ratio = Counter(run, "ratio", &hasRatio);
      if (hasOurs && hasPeer && hasRatio) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", ratio);
        row.ours = Duration(ours);
        row.peer = Duration(peer);
        row.peer.append(" ").append(run.report_label);
        row.ratio = buf;
      } else {
        row.ours = Duration(hasOurs ? ours
                                    : run.GetAdjustedRealTime() *
                                          benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                          benchmark::GetTimeUnitMultiplier(run.time_unit));
        row.peer = run.report_label.empty() ? kNone : run.report_label;
        row.ratio = kNone;
      }
      rows_.push_back(row);
      std::fprintf(stderr, ".");
    }
  }

  void Finalize() override {
    std::fprintf(stderr, "\n");
    Row head{"Job", "size", "ours", "peer", "ours/peer", "details"};
    std::size_t w[6] = {};
    const auto widen = [&w](const Row& r) {
      const std::string* f[6] = {&r.job, &r.size, &r.ours, &r.peer, &r.ratio, &r.details};
      for (int i = 0; i < 6; ++i) w[i] = std::max(w[i], f[i]->size());
    };
    widen(head);
    for (const Row& r : rows_) widen(r);
    const auto print = [&w](const Row& r) {
      std::printf("| %-*s | %*s | %*s | %-*s | %*s | %-*s |\n", int(w[0]), r.job.c_str(), int(w[1]),
                  r.size.c_str(), int(w[2]), r.ours.c_str(), int(w[3]), r.peer.c_str(), int(w[4]),
                  r.ratio.c_str(), int(w[5]), r.details.c_str());
    };
    print(head);
    std::printf("|%s|%s:|%s:|%s|%s:|%s|\n", std::string(w[0] + 2, '-').c_str(),
                std::string(w[1] + 1, '-').c_str(), std::string(w[2] + 1, '-').c_str(),
                std::string(w[3] + 2, '-').c_str(), std::string(w[4] + 1, '-').c_str(),
                std::string(w[5] + 2, '-').c_str());
    for (const Row& r : rows_) print(r);
    // How long the table took, beside the load it started under: the full
    // table is meant to finish within 20 minutes on a quiet machine.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::printf("\nThe table took %d min %02d s (load %.2f at the start).\n", int(seconds) / 60,
                int(seconds) % 60, load_);
    if (!spread_.empty()) {
      std::vector<double> cvs;
      std::string worst;
      double worstCv = -1;
      for (const auto& [key, cv] : spread_) {
        cvs.push_back(cv);
        if (cv > worstCv) worstCv = cv, worst = key;
      }
      std::sort(cvs.begin(), cvs.end());
      std::printf("\nNoise: the ratios varied over the repetitions by %.1f%% (median coefficient "
                  "of variation), at most %.1f%% (%s).\n",
                  100 * cvs[cvs.size() / 2], 100 * worstCv, worst.c_str());
    }
  }

 private:
  std::vector<Row> rows_;
  std::map<std::string, double> spread_;
  std::set<std::string> errored_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  double load_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // A child started to time one job in a fresh process (BenchRatio.h) runs
  // that job alone and leaves.
  if (argc >= 2 && std::strncmp(argv[1], kFreshRunArg, std::strlen(kFreshRunArg)) == 0)
    return RunFreshJob(argv[1] + std::strlen(kFreshRunArg));
  bool table = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--table") == 0)
      table = true;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (table) {
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  if (FailedChecks() > 0) {
    std::fprintf(stderr, "%d runs FAILED their check of ours against the peer (each repetition counts)\n",
                 FailedChecks());
    return 1;
  }
  return 0;
}
