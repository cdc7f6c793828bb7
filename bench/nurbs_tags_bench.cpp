// Packed numbers of the NURBS tags against std::to_chars / std::from_chars:
// 10^6 values as curve texts hold them (counts, small whole reals such as
// clamped knots and unit weights, general doubles; see Values), packed
// into one text and read back. The peer writes
// the shortest decimal that reads back exactly, with a space after each
// value (its numbers are not self-delimiting), into a buffer sized once,
// as ours reuses its text. Before timing, both texts are read back and
// must give the same values bit for bit; each read returns a hash of the
// values' bits, which must agree at every iteration (BenchRatio.h).

#include <benchmark/benchmark.h>

#include "bench/BenchRatio.h"

#include <bit>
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

// Segment after segment, as the three texts of a curve hold them: its
// control-point count (NURB), its degree and knots (NKNT), its weights
// (NWGT). Segments of 4 to 40 control points and degree 1 to 3; half of
// them with uniform whole knots (0 .. 31 and beyond, the latter general
// doubles then), half with chord-length knots (general doubles); seven in
// ten non-rational (weights 1), the rest with general weights.
const std::vector<Value>& Values() {
  static const std::vector<Value> values = [] {
    std::vector<Value> v;
    v.reserve(kValues + 200);
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    auto next = [&s] {
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      return s >> 11;
    };
    auto unit = [&next] { return static_cast<double>(next()) * (1.0 / 9007199254740992.0); };
    // Whole segments, so that the texts end with a complete one: a few
    // values more than kValues.
    while (static_cast<int>(v.size()) < kValues) {
      const int p = 4 + static_cast<int>(next() % 37);
      const int d = 1 + static_cast<int>(next() % 3);
      v.push_back({true, static_cast<std::uint32_t>(p), 0});
      v.push_back({true, static_cast<std::uint32_t>(d), 0});
      const bool whole = next() % 2 == 0;
      double t = 0;
      for (int i = 0; i < p + d + 1; ++i) {
        if (i > d && i <= p) t = whole ? static_cast<double>(i - d) : t + 0.1 + unit();
        v.push_back({false, 0, t});
      }
      const bool rational = next() % 10 >= 7;
      for (int i = 0; i < p; ++i) v.push_back({false, 0, rational ? 0.5 + unit() : 1.0});
    }
    return v;
  }();
  return values;
}

// An order-sensitive fold of the values read, cheap enough (a rotate and an
// exclusive or) not to hide the readers' own cost.
std::uint64_t Mix(std::uint64_t h, std::uint64_t bits) { return std::rotl(h, 1) ^ bits; }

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

// The readers follow the layout as a curve reader does: a segment's
// control-point count P and degree D, then P + D + 1 knots and P weights.
std::uint64_t ReadOurs(const LWChunkString& text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  const int end = text.Count() - 1;
  int pos = 0;
  while (pos < end) {
    std::uint32_t p = 0, d = 0;
    if (!ReadPackedCount(text, pos, p) || !ReadPackedCount(text, pos, d)) return 0;
    h = Mix(Mix(h, p), d);
    for (std::uint32_t i = 0; i < 2 * p + d + 1; ++i) {
      double x = 0;
      if (!ReadPackedReal(text, pos, x)) return 0;
      h = Mix(h, Bits(x));
    }
  }
  return h;
}

std::uint64_t ReadPeer(const std::vector<char>& buf, std::size_t length) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  const char* at = buf.data();
  const char* const end = buf.data() + length;
  while (at < end) {
    std::uint32_t p = 0, d = 0;
    std::from_chars_result r = std::from_chars(at, end, p);
    if (r.ec != std::errc()) return 0;
    r = std::from_chars(r.ptr + 1, end, d);
    if (r.ec != std::errc()) return 0;
    at = r.ptr + 1;
    h = Mix(Mix(h, p), d);
    for (std::uint32_t i = 0; i < 2 * p + d + 1; ++i) {
      double x = 0;
      r = std::from_chars(at, end, x);
      if (r.ec != std::errc()) return 0;
      at = r.ptr + 1;
      h = Mix(h, Bits(x));
    }
  }
  return h;
}

// Both texts, made once, checked to give the same values.
struct Texts {
  LWChunkString ours;
  std::vector<char> peer = std::vector<char>((static_cast<std::size_t>(kValues) + 200) * 26);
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
