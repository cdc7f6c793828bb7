// The knot-vector record reader on arbitrary bytes, and the knot operations
// on every vector it accepts. The first byte picks the block size of the
// stream (so values cross block boundaries) and whether the float twin reads
// too; the rest holds knot records, read one after another until one fails.
//
// Beyond "no crash, no leak, no undefined behaviour, no endless loop": an
// accepted vector has a degree of 0 to 3, finite non-decreasing values and
// (when valid) no empty end span, writes back exactly the bytes it was read
// from (the float twin: a record the double reader takes and writes back
// unchanged), the span search answers a span inside the range, and the
// basis values of that span are finite and sum to 1 wherever the range is
// finite and its spans are not tiny.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/streams/MemBlock.h"
#include "fuzz/RecordBytes.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/SegN.h"

namespace {

using fuzzrec::Bytes;

template <class T>
void Exercise(const BKnot<T>& k, const std::uint8_t* record, std::size_t size) {
  if (k.degree < 0 || k.degree > 3) std::abort();
  for (int i = 0; i < k.count; ++i) {
    if (!std::isfinite(k[i]) || (i > 0 && k[i - 1] > k[i])) std::abort();
  }
  MemBlock out;
  MemBlockW w(out);
  if (!k.Export(w)) std::abort();
  const std::vector<std::uint8_t> again = Bytes(out);
  if (again.size() != size) std::abort();
  if (sizeof(T) == sizeof(double)) {
    if (std::memcmp(again.data(), record, size) != 0) std::abort();
  } else {
    // Narrowed values write back widened: the double reader takes them and
    // writes back the same bytes.
    MemBlockR r(out);
    BKnot<double> d;
    if (!d.Import(r, 2020.0)) std::abort();
    MemBlock outD;
    MemBlockW wd(outD);
    if (!d.Export(wd) || Bytes(outD) != again) std::abort();
  }
  if (k.IsValid() && k.count > 0 &&
      !(k[k.degree] < k[k.degree + 1] && k[k.count - k.degree - 2] < k[k.count - k.degree - 1]))
    std::abort();
  if (!k.IsValid()) {
    if (k.FindSpan(T(0)) != -1) std::abort();
    return;
  }
  const int p = k.degree;
  const T s = k.StartT();
  const T e = k.EndT();
  const bool closed = k[0] != s;
  const T probes[] = {s, e, (s + e) / 2, s - 1, e + 1, k[k.count / 2], T(NAN)};
  for (T u : probes) {
    const int span = k.FindSpan(u);
    if (span < p || span > k.count - p - 2) std::abort();
    SegN<T> n;
    n.Alloc(k, u, closed);
    if (n.n.count != p + 1) std::abort();
    // Well-conditioned vectors only: a range of ordinary size whose spans
    // are wide enough that the recurrence cannot lose the partition of
    // unity to rounding (the reader refuses empty end spans).
    bool tame = std::isfinite(u) && e - s > T(1e-20);
    for (int i = 0; tame && i + 1 < k.count; ++i) {
      const T d = k[i + 1] - k[i];
      tame = std::fabs(k[i]) < T(1e30) && (d == T(0) || d > (e - s) * T(1e-3));
    }
    if (tame && u >= s && u <= e) {
      T sum = 0;
      for (T v : n.n) sum += v;
      if (!(std::fabs(sum - T(1)) < T(1e-3))) std::abort();
    }
  }
  // The parameter sets and reshaping must end and stay inside their buffers.
  DynamicArray<T> out2;
  k.CalcIsoT(out2, 2, closed, IsoRangeWithEnd);
  k.CalcSpanDivT(out2, s, e, 2);
  StaticArray<int, 4, 4> spans;
  k.CalcCpSpans(spans, k.count / 3);
  if (spans.count > 4) std::abort();
  KnotIso<T> iso;
  iso.AllocQuantize(k, closed, IsoRangeEndIfOpen);
  BKnot<T> copy(k, CmdRev{});
  copy.ShiftClosed(1 + p);
  copy.ScaleParamRange(T(0), T(1), closed);
  KnotInsert<T> ins;
  ins.AddKnot(k, copy);
  ins.AddKnotLegacy(copy, k);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint64_t blockSize = 1 + (data[0] & 0x3F);
  const bool twin = (data[0] & 0x40) != 0;
  MemBlock m;
  m.SetBlockSize(blockSize);
  m.SetData(data + 1, size - 1);
  MemBlockR r(m);
  for (int rec = 0; rec < 64; ++rec) {
    const std::uint64_t start = r.GetPos();
    BKnot<double> k;
    if (!k.Import(r, 2020.0)) {
      if (k.count != 0 || k.degree != 0) std::abort();
      break;
    }
    Exercise(k, data + 1 + start, static_cast<std::size_t>(r.GetPos() - start));
  }
  if (twin) {
    // The float twin reads the same record, its values narrowed.
    MemBlockR rf(m);
    BKnot<float> f;
    if (f.Import(rf, 2020.0)) Exercise(f, data + 1, static_cast<std::size_t>(rf.GetPos()));
  }
  return 0;
}
