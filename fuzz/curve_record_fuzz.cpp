// The curve reader as a stored NURBS object uses it: a points record, then
// curve records over those points, one after another until one fails. The
// first byte picks the block size of the stream (so fields cross block
// boundaries) and the file version (before or after the sketch colour
// joined the element header).
//
// Beyond "no crash, no leak, no undefined behaviour": every accepted curve
// names only points of the set, its walks end where they began, its box
// holds every finite control point, it writes a record that reads back into
// a curve writing the same bytes, with the same control points (a NaN
// coordinate matching a NaN), and evaluation, boxes, point lists and a
// remap into another container run on it.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/containers/Container.h"
#include "foundation/streams/MemBlock.h"
#include "fuzz/RecordBytes.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/Remap.h"

namespace {

using fuzzrec::Bytes;

// Equal coordinates, or both not a number: the points record may hold NaN
// positions, and a curve over them reads back over the same NaNs.
bool SameCoord(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool SameCp(const Vec3<double>& a, const Vec3<double>& b) {
  return SameCoord(a.x, b.x) && SameCoord(a.y, b.y) && SameCoord(a.z, b.z);
}

// The round trip: the record read back writes the same bytes, and every
// segment has the same kind, closing, references and control points.
bool SameCurve(const NurbsCurve<double>& a, const NurbsCurve<double>& b) {
  if (a.attr != b.attr || a.closed != b.closed || a.SegCount() != b.SegCount()) return false;
  for (int j = 0; j < a.SegCount(); ++j) {
    const BaseSegment<double>& s = *a.Seg().items[j];
    const BaseSegment<double>& t = *b.Seg().items[j];
    if (s.SegType() != t.SegType() || s.closed != t.closed || s.Count() != t.Count()) return false;
    for (int i = 0; i < s.Count(); ++i) {
      if (s.Pnt(i) != t.Pnt(i) || !(s.PC(i).uv == t.PC(i).uv) || s.Weight(i) != t.Weight(i)) return false;
      if (!SameCp(s.PC(i).CalcCp(), t.PC(i).CalcCp())) return false;
    }
  }
  return true;
}

void Exercise(NurbsCurve<double>& c, const Points<double>& pts) {
  const int n = PointCount(pts);
  if (c.CalcPRefCount() > 0) {
    PntTopo pt = c.FreshPT();
    int visits = 0;
    do {
      const int p = c.Pnt(pt);
      if (p < 0 || p >= n) std::abort();
      const Vec3<double> cp = c.PC(pt).CalcCp();
      if (cp.IsFinite() && !c.box.IsPntInside(cp, 1e-9)) std::abort();
      ++visits;
    } while (c.IterElemP(pt));
    if (visits != c.CalcPRefCount() || pt.edg != 0 || pt.pnt != 0) std::abort();
    int loop = 0;
    do ++loop;
    while (c.IterElemLpEdgPnt(pt) && loop <= visits);
    if (loop > visits) std::abort();
  }
  EdgTopo e{c.elemI, 0, 0};
  if (c.SegCount() > 0) {
    do {
      Vec3<double> p;
      const BaseSegment<double>& s = *c.Seg().items[e.edg];
      c.CalcPnt(p, e.edg, s.StartT());
      c.CalcPnt(p, e.edg, s.MidT());
      c.CalcPnt(p, e.edg, s.EndT());
    } while (c.IterElemEdgFwd(e));
  }
  DynamicArray<int> list;
  c.ExportPnt(list);
  Vec3<double> nrm;
  c.CalcSurfNorm(nrm);
  c.IsCurveEqual(c, 1e-9);
  MemBlock out;
  MemBlockW w(out);
  if (!c.Export(w)) std::abort();
  NurbsCurve<double> back(pts);
  MemBlockR r(out);
  if (!back.Import(r, 2020.0) || !SameCurve(back, c)) std::abort();
  MemBlock again;
  MemBlockW w2(again);
  if (!back.Export(w2) || Bytes(again) != Bytes(out)) std::abort();
  c.RefreshBoxRecur();
  c.RefreshBoxFit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint64_t blockSize = 1 + (data[0] & 0x3F);
  const double version = (data[0] & 0x40) ? 2018.49 : 2020.0;
  MemBlock m;
  m.SetBlockSize(blockSize);
  m.SetData(data + 1, size - 1);
  MemBlockR in(m);
  Points<double> pts;
  if (!pts.Import(in, version)) return 0;
  Container<Element<double>> curves;
  while (in.Remaining() > 0) {
    auto* c = new NurbsCurve<double>(pts);
    const bool ok = c->Import(in, version);
    c->elemI = curves.count;
    curves.items = MoveItemToCont(curves.items, curves.count, curves.capacity, static_cast<Element<double>*>(c), 4);
    if (!ok) break;
    Exercise(*c, pts);
  }
  for (int i = 0; i < curves.count; ++i) curves.items[i]->DirtyOldPnt();
  Points<double> dst;
  Remap<double> remap(dst, pts, 1);
  remap.AllocRemapFast(curves, 0, curves, 0);
  for (int i = 0; i < curves.count; ++i) {
    const auto& c = static_cast<const NurbsCurve<double>&>(*curves.items[i]);
    if (c.CalcPRefCount() <= 0) continue;
    PntTopo pt = c.FreshPT();
    do
      if (c.Pnt(pt) < 0 || c.Pnt(pt) >= PointCount(dst)) std::abort();
    while (c.IterElemP(pt));
  }
  return 0;
}
