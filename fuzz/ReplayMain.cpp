// Runs a fuzz target without libFuzzer: every file of the corpus folders
// given on the command line, then deterministic pseudo-random inputs and
// mutations of the corpus files. A fault shows as a sanitizer report or a
// crash; the program prints how many inputs it ran.

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rng {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  std::uint64_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  std::size_t Below(std::size_t n) { return n ? static_cast<std::size_t>(Next() % n) : 0; }
};

void Run(const Bytes& b) { LLVMFuzzerTestOneInput(b.data(), b.size()); }

// One mutation: flip bits, overwrite bytes with edge values, cut, insert,
// duplicate a block, or splice with another seed.
Bytes Mutate(const Bytes& seed, const std::vector<Bytes>& all, Rng& rng) {
  Bytes b = seed;
  const int edits = 1 + static_cast<int>(rng.Below(4));
  for (int e = 0; e < edits; ++e) {
    switch (rng.Below(6)) {
      case 0:
        if (!b.empty()) b[rng.Below(b.size())] ^= static_cast<std::uint8_t>(1u << rng.Below(8));
        break;
      case 1: {
        static const std::uint8_t kEdge[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0x30};
        if (!b.empty()) b[rng.Below(b.size())] = kEdge[rng.Below(sizeof kEdge)];
        break;
      }
      case 2:
        b.resize(rng.Below(b.size() + 1));
        break;
      case 3: {
        const std::size_t at = rng.Below(b.size() + 1);
        const std::size_t n = 1 + rng.Below(8);
        for (std::size_t i = 0; i < n; ++i) b.insert(b.begin() + static_cast<long>(at), static_cast<std::uint8_t>(rng.Next()));
        break;
      }
      case 4:
        if (b.size() > 4) {
          const std::size_t from = rng.Below(b.size() - 4);
          const std::size_t n = 1 + rng.Below(b.size() - from);
          Bytes block(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + n));
          b.insert(b.begin() + static_cast<long>(rng.Below(b.size() + 1)), block.begin(), block.end());
        }
        break;
      default:
        if (!all.empty()) {
          const Bytes& other = all[rng.Below(all.size())];
          const std::size_t cut = rng.Below(b.size() + 1);
          const std::size_t from = rng.Below(other.size() + 1);
          b.resize(cut);
          b.insert(b.end(), other.begin() + static_cast<long>(from), other.end());
        }
        break;
    }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  // "--inputs=N": how many generated inputs to run besides the corpus, a third
  // random and the rest mutations of the corpus (6,000 when not given).
  long generated = 6000;
  std::vector<Bytes> seeds;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--inputs=", 9) == 0) {
      generated = std::max(0L, std::strtol(argv[i] + 9, nullptr, 10));
      continue;
    }
    std::error_code ec;
    std::filesystem::path p(argv[i]);
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(p, ec)) {
      for (const auto& e : std::filesystem::directory_iterator(p, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    } else if (std::filesystem::is_regular_file(p, ec)) {
      files.push_back(p);
    }
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  long runs = 0;
  for (const Bytes& s : seeds) {
    Run(s);
    ++runs;
  }
  Rng rng;
  for (long i = 0; i < generated / 3; ++i) {
    Bytes b(rng.Below(300));
    for (auto& c : b) c = static_cast<std::uint8_t>(rng.Next());
    Run(b);
    ++runs;
  }
  if (!seeds.empty()) {
    for (long i = generated / 3; i < generated; ++i) {
      Run(Mutate(seeds[rng.Below(seeds.size())], seeds, rng));
      ++runs;
    }
  }
  std::printf("%ld inputs ran (%zu corpus files)\n", runs, seeds.size());
  return 0;
}
