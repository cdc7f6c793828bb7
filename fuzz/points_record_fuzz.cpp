// The points record reader on arbitrary bytes. The first byte picks the
// scalar (bit 6: float, else double) and the block size of the stream; the
// rest is one points record.
//
// Beyond "no crash, no leak, no undefined behaviour": an accepted record has
// every non-empty UV interval inside the UV entries, writes back exactly the
// bytes it was read from, and every UV look-up through it stays inside them.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/streams/MemBlock.h"
#include "fuzz/RecordBytes.h"
#include "geometry/mesh/Points.h"

namespace {

using fuzzrec::Bytes;

template <class T>
void Check(const MemBlock& m, const std::uint8_t* bytes) {
  MemBlockR r(m);
  Points<T> pts;
  const bool ok = pts.Import(r, 2020.0);
  // What was read stays, as new points.
  for (const Pnt<T>& p : pts.pnt) {
    if (p.state != 3 || p.link != -1 || p.host || !(p.topo == Interval())) std::abort();
  }
  if (!ok) return;
  if (pts.uv.capacity != pts.uv.count) std::abort();
  for (const Pnt<T>& p : pts.pnt) {
    const Interval run = p.uv;
    const bool inside = run.count > 0 && run.start >= 0 && run.start + run.count <= pts.uv.count;
    if (run.count != 0 && !inside) std::abort();
  }
  MemBlock out;
  MemBlockW w(out);
  if (!pts.Export(w)) std::abort();
  const std::vector<std::uint8_t> again = Bytes(out);
  if (again.size() != r.GetPos() || std::memcmp(again.data(), bytes, again.size()) != 0) std::abort();
  // Look-ups and edits through the stored runs stay inside the entries.
  for (int i = 0; i < pts.pnt.count && i < 256; ++i) {
    const Interval run = pts.pnt[i].uv;
    PntP<T> ref;
    ref.pnt = i;
    const int set = run.count > 0 ? pts.uv[run.start].map : 0;
    if (run.count > 0 && pts.FindP_Pnt_Uv(ref, set).map != set) std::abort();
    Interval grow = run;
    pts.AddUvToUvIntr(grow, Vec2<T>(T(1), T(2)), 77, 1);
    pts.RemoveUvFromUvIntr(grow, 77);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool single = (data[0] & 0x40) != 0;
  MemBlock m;
  m.SetBlockSize(1 + (data[0] & 0x3F));
  m.SetData(data + 1, size - 1);
  if (single)
    Check<float>(m, data + 1);
  else
    Check<double>(m, data + 1);
  return 0;
}
