// Packed numbers of the NURBS tags against std::to_chars / std::from_chars:
// 10^6 values as knot and weight texts hold them (one in ten a count, half
// small whole reals such as clamped knots and unit weights, the rest
// general doubles), packed into one text and read back. The peer writes
// the shortest decimal that reads back exactly, with a space after each
// value (its numbers are not self-delimiting), into a buffer sized once,
// as ours reuses its text. Before timing, both texts are read back and
// must give the same values bit for bit; each read returns a hash of the
// values' bits, which must agree at every iteration (BenchRatio.h).

#include <benchmark/benchmark.h>

#include "bench/BenchRatio.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bridge/LWChunkString.h"
#include "bridge/PackedNumbers.h"

namespace {

constexpr int kValues = 1000000;

struct Value {
  bool count;
  std::uint32_t n;
  double x;
};

const std::vector<Value>& Values() {
  static const std::vector<Value> values = [] {
    std::vector<Value> v;
    v.reserve(kValues);
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    auto next = [&s] {
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      return s >> 11;
    };
    for (int i = 0; i < kValues; ++i) {
      const int kind = static_cast<int>(next() % 10);
      if (kind == 0) {
        v.push_back({true, static_cast<std::uint32_t>(next() % 2000), 0});
      } else if (kind <= 5) {
        v.push_back({false, 0, static_cast<double>(next() % 32)});
      } else {
        const double u = static_cast<double>(next()) * (1.0 / 9007199254740992.0);
        v.push_back({false, 0, (u - 0.5) * 2000.0});
      }
    }
    return v;
  }();
  return values;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t bits) { return (h ^ bits) * 0x100000001B3ull; }

std::uint64_t Bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

void PackOurs(LWChunkString& text) {
  text.Reset();
  for (const Value& v : Values()) {
    if (v.count)
      PackCount(text, v.n);
    else
      PackReal(text, v.x);
  }
}

// The peer's text: its length.
std::size_t PackPeer(std::vector<char>& buf) {
  char* p = buf.data();
  char* const end = buf.data() + buf.size();
  for (const Value& v : Values()) {
    const std::to_chars_result r = v.count ? std::to_chars(p, end, v.n) : std::to_chars(p, end, v.x);
    p = r.ptr;
    *p++ = ' ';
  }
  return static_cast<std::size_t>(p - buf.data());
}

std::uint64_t ReadOurs(const LWChunkString& text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  int pos = 0;
  for (const Value& v : Values()) {
    if (v.count) {
      std::uint32_t n = 0;
      if (!ReadPackedCount(text, pos, n)) return 0;
      h = Mix(h, n);
    } else {
      double x = 0;
      if (!ReadPackedReal(text, pos, x)) return 0;
      h = Mix(h, Bits(x));
    }
  }
  return h;
}

std::uint64_t ReadPeer(const std::vector<char>& buf, std::size_t length) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  const char* p = buf.data();
  const char* const end = buf.data() + length;
  for (const Value& v : Values()) {
    if (v.count) {
      std::uint32_t n = 0;
      const std::from_chars_result r = std::from_chars(p, end, n);
      if (r.ec != std::errc()) return 0;
      p = r.ptr + 1;
      h = Mix(h, n);
    } else {
      double x = 0;
      const std::from_chars_result r = std::from_chars(p, end, x);
      if (r.ec != std::errc()) return 0;
      p = r.ptr + 1;
      h = Mix(h, Bits(x));
    }
  }
  return h;
}

// Both texts, made once, checked to give the same values.
struct Texts {
  LWChunkString ours;
  std::vector<char> peer = std::vector<char>(static_cast<std::size_t>(kValues) * 26);
  std::size_t peerLength = 0;
  bool agree = false;

  Texts() {
    PackOurs(ours);
    peerLength = PackPeer(peer);
    const std::uint64_t a = ReadOurs(ours);
    agree = a != 0 && a == ReadPeer(peer, peerLength);
  }
};

Texts& Shared() {
  static Texts t;
  return t;
}

void BM_PackedNumbersWrite(benchmark::State& state) {
  Texts& t = Shared();
  if (!t.agree) {
    state.SkipWithError("the two texts do not read back alike");
    return;
  }
  LWChunkString ours;
  std::vector<char> peer(t.peer.size());
  std::size_t peerLength = 0;
  RunRatio(
      state, "std::to_chars", [&] { PackOurs(ours); }, [&] { peerLength = PackPeer(peer); });
  benchmark::DoNotOptimize(ours.str.items);
  benchmark::DoNotOptimize(peerLength);
  // What was timed made the texts checked before.
  if (ours.Count() != t.ours.Count() || peerLength != t.peerLength)
    state.SkipWithError("a timed text differs from the checked one");
}
BENCHMARK(BM_PackedNumbersWrite)->Arg(kValues)->Unit(benchmark::kMillisecond);

void BM_PackedNumbersRead(benchmark::State& state) {
  Texts& t = Shared();
  if (!t.agree) {
    state.SkipWithError("the two texts do not read back alike");
    return;
  }
  RunRatio(
      state, "std::from_chars", [&] { return ReadOurs(t.ours); },
      [&] { return ReadPeer(t.peer, t.peerLength); });
}
BENCHMARK(BM_PackedNumbersRead)->Arg(kValues)->Unit(benchmark::kMillisecond);

}  // namespace
