// The NURBS object record reader on arbitrary bytes, which covers the
// points record and every element record it can hold. The first byte picks
// the scalar (bit 6: float, else double) and the block size of the stream;
// the rest is one NURBS object record.
//
// Beyond "no crash, no leak, no undefined behaviour": every element read,
// accepted or not, is bound to the object's points and carries its position
// as element index; an accepted object writes a record no longer than its
// input that reads back into an object writing the very same bytes (names
// keep the low byte of each 16-bit unit, so the input itself may differ),
// and its point topology, boxes and copies stay inside it.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/streams/MemBlock.h"
#include "fuzz/RecordBytes.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/Element.h"

namespace {

using fuzzrec::Bytes;

template <class T>
void Check(const MemBlock& m) {
  MemBlockR r(m);
  Nurbs<T> n;
  const bool ok = n.Import(r, 2020.0);
  for (int i = 0; i < n.elements.count; ++i) {
    const Element<T>* e = n.elements.items[i];
    if (!e || e->points != &n.points || e->elemI != i) std::abort();
  }
  if (!ok) return;
  MemBlock out;
  MemBlockW w(out);
  if (!n.Export(w)) std::abort();
  const std::vector<std::uint8_t> again = Bytes(out);
  if (again.size() > r.GetPos()) std::abort();
  {
    MemBlock m2;
    m2.SetData(again.data(), again.size());
    MemBlockR r2(m2);
    Nurbs<T> back;
    if (!back.Import(r2, 2020.0)) std::abort();
    MemBlock out2;
    MemBlockW w2(out2);
    if (!back.Export(w2) || Bytes(out2) != again) std::abort();
  }

  n.AllocPntTopo();
  int total = 0;
  for (const Pnt<T>& p : n.points.pnt) {
    if (p.topo.count == 0) continue;
    if (p.topo.start < 0 || p.topo.start + p.topo.count > n.points.topo.count) std::abort();
    total += p.topo.count;
  }
  if (total != n.points.topo.count) std::abort();
  for (const PntTopo& t : n.points.topo)
    if (t.elem < 0 || t.elem >= n.elements.count || t.point < 0 || t.point >= n.points.pnt.count) std::abort();

  BBox<T> box;
  n.CalcBox(box);
  n.CalcPntBox(box);
  std::unique_ptr<Nurbs<T>> copy(n.Clone());
  if (copy->elements.count != n.elements.count || copy->points.pnt.count != n.points.pnt.count) std::abort();
  Nurbs<T> added;
  added.AddNurbs(n, nullptr);
  if (added.elements.count != n.elements.count || added.points.pnt.count > n.points.pnt.count) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool single = (data[0] & 0x40) != 0;
  MemBlock m;
  m.SetBlockSize(1 + (data[0] & 0x3F));
  m.SetData(data + 1, size - 1);
  if (single)
    Check<float>(m);
  else
    Check<double>(m);
  return 0;
}
