/*
 * Builds, edits, stores and evaluates a tensor-product spline surface: a grid of control points,
 * net, with one knot vector per direction held in the base class. Most builders replace the net
 * and the knots together, then refresh the box from the finished net. Evaluation and most edits
 * first ask IsNetValid whether net and knots agree in size, then hand both to helpers such as
 * SurfN, which index the net through the knot spans. In a closed direction the net carries repeats
 * of its first lines at the end, so code that fills or shifts the net has to keep those copies
 * equal to their sources.
 */
#include "geometry/surfaces/BezierSurface.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "foundation/containers/ArrayReorder.h"
#include "foundation/containers/ArrayViews.h"
#include "foundation/containers/GridStorage.h"
#include "foundation/containers/StaticGrid.h"
#include "foundation/streams/MemBlock.h"
#include "foundation/text/DebugLog.h"
#include "foundation/text/DynamicString.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/cuts/ReposSurfN.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/Remap.h"
#include "geometry/surfaces/SurfN.h"
#include "geometry/surfaces/SurfaceKnotOps.h"
#include "geometry/surfaces/SurfacePatch.h"

namespace {

// Assigning a fresh grid first drops the old contents, so no control point of an earlier net
// survives into the new one. The net's own nU, nV and capacities go to the allocator along with
// the wanted size.
template <class T>
void AllocNet(ObjectGrid<PntP<T>>& net, int nU, int nV) {
  net = ObjectGrid<PntP<T>>();
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, nU, nV);
}

template <class T>
bool IsFiniteKnot(const BKnot<T>& k) {
  for (const T& t : k)
    if (!std::isfinite(t)) return false;
  return true;
}

// The knot record after a net of n control points along its direction: for
// a non-empty net the degree lies in 1..3, the knots number n + degree + 1
// and are finite, or evaluation would read outside the net.
template <class T>
bool ReadNetKnot(MemBlockR& in, double version, BKnot<T>& knot, int n, bool empty) {
  if (!knot.Import(in, version)) return false;
  // The knot record is read even for an empty net, because the stream has to stand at the next
  // record afterwards. Only the checks against n are skipped.
  if (empty) return true;
  return knot.degree >= 1 && knot.degree <= 3 && knot.count == n + knot.degree + 1 && IsFiniteKnot(knot);
}

}  // namespace

template <class T>
BezierSurface<T>::BezierSurface(const Points<T>& pts, st_GCorePolygon* hostPol) : GridSurface<T>(pts, hostPol) {}

// Evaluation reads degree + 1 control lines per span, so the knot count has to match the net
// exactly: a cubic direction with 4 control points needs 4 + 3 + 1 = 8 knots. An empty net is
// never valid, whatever its knots hold.
template <class T>
bool BezierSurface<T>::IsNetValid() const {
  const BKnot<T>& ku = this->knotU;
  const BKnot<T>& kv = this->knotV;
  return net.nU > 0 && net.nV > 0 && ku.IsValid() && kv.IsValid() && ku.count == net.nU + ku.degree + 1 &&
         kv.count == net.nV + kv.degree + 1;
}

// ---------------------------------------------------------------- builders

template <class T>
bool BezierSurface<T>::AllocGrid(const DynamicGrid<int>& idx) {
  const Points<T>& pts = *this->points;
  for (int i = 0; i < idx.nU; ++i)
    for (int j = 0; j < idx.nV; ++j)
      if (idx(i, j) < 0 || idx(i, j) >= pts.pnt.count) return false;
  if (!this->AllocKnots(idx)) return false;
  const int rows = idx.nU, cols = idx.nV;
  // The net size follows from the knots that AllocKnots has just set, not from idx, since a closed
  // direction can need more control lines than idx has distinct rows.
  const int nU = this->knotU.count - this->knotU.degree - 1;
  const int nV = this->knotV.count - this->knotV.degree - 1;
  AllocNet(net, nU, nV);
  for (int i = 0; i < nU; ++i) {
    // In a closed direction the last row of idx is not read; the index wraps to the start instead.
    // With 5 rows the period is 4, so net row 4 takes idx row 0 and row 5 takes idx row 1.
    const int si = this->closedU ? i % (rows - 1) : i;
    for (int j = 0; j < nV; ++j) {
      const int sj = this->closedV ? j % (cols - 1) : j;
      PntP<T>& r = net(i, j);
      r.state = -1;
      r.pnt = idx(si, sj);
      // A count of 0 marks a control point without a uv range. Import accepts such an entry
      // whatever its start is.
      r.uv = Interval(-1, 0);
      r.cp = pts.pnt[r.pnt].pos;
    }
  }
  RefreshBox();
  return true;
}

// Same layout as the overload above, but each index goes through remap and positions come from the
// destination points. When uvs is given it must have the size of idx, because both are read with
// the same si and sj.
template <class T>
bool BezierSurface<T>::AllocGrid(Remap<T>& remap, const DynamicGrid<int>& idx, const DynamicGrid<Interval>* uvs) {
  if (!remap.dst) return false;
  if (uvs && (uvs->nU != idx.nU || uvs->nV != idx.nV)) return false;
  if (!this->AllocKnots(idx)) return false;
  const int rows = idx.nU, cols = idx.nV;
  const int nU = this->knotU.count - this->knotU.degree - 1;
  const int nV = this->knotV.count - this->knotV.degree - 1;
  AllocNet(net, nU, nV);
  // The repeat places refer to the points of the first rows again, so each
  // source place is remapped once and the repeats copy it.
  for (int i = 0; i < nU; ++i) {
    const int si = this->closedU ? i % (rows - 1) : i;
    for (int j = 0; j < nV; ++j) {
      const int sj = this->closedV ? j % (cols - 1) : j;
      PntP<T>& r = net(i, j);
      // The source place is already filled here: si <= i and sj <= j, and at least one is smaller,
      // so the row-by-row walk has passed it. Changing the loop order would have to keep that
      // true.
      if (si != i || sj != j) {
        r = net(si, sj);
        continue;
      }
      r.state = -1;
      r.pnt = remap.RemapOldPntFast(idx(si, sj), nullptr);
      r.uv = uvs ? remap.RemapUvFast((*uvs)(si, sj)) : Interval(-1, 0);
      // A remapped index outside the destination points gets the origin as its position instead of
      // an out-of-range read; the index itself is stored unchanged.
      r.cp = r.pnt >= 0 && r.pnt < remap.dst->pnt.count ? remap.dst->pnt[r.pnt].pos : Vec3<T>();
    }
  }
  RefreshBox();
  return true;
}

// The four corners come in order around the quad, while the net is addressed by row and column.
// Corner 2 therefore lands at (1, 1) and corner 3 at (1, 0); swapping them would make the patch
// cross itself.
template <class T>
void BezierSurface<T>::AllocFromQuad(const StaticArray<PntP<T>, 4, 4>& c) {
  this->knotU.AllocDefKnot(1, this->closedU, 2);
  this->knotV.AllocDefKnot(1, this->closedV, 2);
  AllocNet(net, 2, 2);
  net(0, 0).Copy(c.items[0]);
  net(0, 1).Copy(c.items[1]);
  net(1, 1).Copy(c.items[2]);
  net(1, 0).Copy(c.items[3]);
  RefreshBox();
}

// Takes the first control point of each of the first four segments as a quad corner; further
// segments are ignored. The corners are collected before the surface is touched, so a null or
// empty segment leaves it unchanged.
template <class T>
bool BezierSurface<T>::AllocFromCur(const Container<BaseSegment<T>>& loop) {
  if (loop.count < 4) return false;
  StaticArray<PntP<T>, 4, 4> c;
  for (int k = 0; k < 4; ++k) {
    const BaseSegment<T>* s = loop.items[k];
    if (!s || s->Count() < 1) return false;
    c.items[k].Copy(s->PC(0));
  }
  AllocFromQuad(c);
  return true;
}

// ----------------------------------------------------------- element slots

template <class T>
Element<T>* BezierSurface<T>::Clone(const Points<T>& pts) const {
  auto* c = new BezierSurface(pts, this->pol);
  c->Copy(*this);
  return c;
}

template <class T>
void BezierSurface<T>::Copy(const Element<T>& src) {
  GridSurface<T>::Copy(src);
  // A source of another element type passes only its base part; the net then stays as it is.
  if (const auto* b = dynamic_cast<const BezierSurface*>(&src)) net = b->net;
}

// Bounds the control points rather than the surface, which is enough because a spline point is a
// weighted mean of its control points. An empty net leaves the box inverted, min above max, though
// still marked as set. Call this after any change to the net that should show in the box.
template <class T>
void BezierSurface<T>::RefreshBox() {
  BBox<T>& b = this->box;
  const T big = std::numeric_limits<T>::max();
  b.min = Vec3<T>(big, big, big);
  // The start is -big rather than numeric_limits::min(), which for floating types is the smallest
  // positive value and would hide negative maxima.
  b.max = Vec3<T>(-big, -big, -big);
  for (int i = 0; i < net.nU; ++i) {
    for (int j = 0; j < net.nV; ++j) {
      const Vec3<T>& p = net(i, j).cp;
      for (int k = 0; k < 3; ++k) {
        if (p[k] < b.min[k]) b.min[k] = p[k];
        if (p[k] > b.max[k]) b.max[k] = p[k];
      }
    }
  }
  b.isSet = true;
  this->bubble.axis = -1;
}

template <class T>
void BezierSurface<T>::RemapPntLegacy(Remap<T>& remap) {
  if (!remap.dst || !remap.src) return;
  remap.dst->RemapP(net, remap.table, *remap.src);
}

template <class T>
bool BezierSurface<T>::IsEqual(const Element<T>& o) const {
  const auto* b = dynamic_cast<const BezierSurface*>(&o);
  return b && GridSurface<T>::IsEqual(o) && IsEqualGrid(net, b->net);
}

// Reads the element base, the net size, three integers per control point, then the U and V knots,
// in the order Export writes them. Positions are not stored but looked up in the surface's points,
// which must therefore be loaded first. A failure after the net is allocated leaves the surface
// partly read, so a false return means its contents must not be used.
template <class T>
bool BezierSurface<T>::Import(MemBlockR& in, double version) {
  if (!Element<T>::Import(in, version)) return false;
  std::int32_t nU = 0, nV = 0;
  if (!in.ReadNext(nU) || !in.ReadNext(nV) || nU < 0 || nV < 0) return false;
  // Twelve bytes per control point must follow. A net of rows without
  // columns (or the reverse) holds no control point and reads as the empty
  // net, so what it allocates and whether it is accepted depend on the
  // record alone, not on the bytes after it.
  const std::uint64_t left = in.Remaining();
  if (nU == 0 || nV == 0) nU = nV = 0;
  // Dividing instead of multiplying keeps large sizes from overflowing. With 480 bytes left and nU
  // = 4, 480 / 12 / 4 gives at most 10 columns; the test runs before the allocation, so a short
  // record cannot request a huge net.
  if (nU > 0 && static_cast<std::uint64_t>(nV) > left / 12u / static_cast<std::uint64_t>(nU)) return false;
  const Points<T>& pts = *this->points;
  AllocNet(net, nU, nV);
  for (int i = 0; i < nU; ++i) {
    for (int j = 0; j < nV; ++j) {
      std::int32_t v[3];
      for (std::int32_t& f : v)
        if (!in.ReadNext(f)) return false;
      if (v[0] < 0 || v[0] >= pts.pnt.count) return false;
      const std::int32_t start = v[1], count = v[2];
      // Comparing count with pts.uv.count - start avoids the sum start + count, which could
      // overflow. The start is known to be non-negative by then, so the subtraction stays in
      // range.
      if (count != 0 && (count < 0 || start < 0 || count > pts.uv.count - start)) return false;
      PntP<T>& r = net(i, j);
      r.state = -1;
      r.pnt = v[0];
      r.uv = Interval(v[1], v[2]);
      r.cp = pts.pnt[r.pnt].pos;
    }
  }
  const bool empty = nU == 0 || nV == 0;
  if (!ReadNetKnot(in, version, this->knotU, nU, empty)) return false;
  if (!ReadNetKnot(in, version, this->knotV, nV, empty)) return false;
  this->RefreshClosed();
  RefreshBox();
  // This has to follow RefreshBox, which resets bubble.axis to -1 and would undo the bubble set
  // here.
  this->bubble.SetBox(this->box, PAXIS_FREE);
  this->AllocEdg();
  this->AllocIso(1);
  return true;
}

template <class T>
bool BezierSurface<T>::Export(MemBlockW& out) const {
  if (!Element<T>::Export(out)) return false;
  if (!out.WriteNext(std::int32_t(net.nU)) || !out.WriteNext(std::int32_t(net.nV))) return false;
  for (int i = 0; i < net.nU; ++i) {
    for (int j = 0; j < net.nV; ++j) {
      const PntP<T>& r = net(i, j);
      const std::int32_t v[3] = {r.pnt, r.uv.start, r.uv.count};
      for (std::int32_t f : v)
        if (!out.WriteNext(f)) return false;
    }
  }
  return this->knotU.Export(out) && this->knotV.Export(out);
}

template <class T>
void BezierSurface<T>::Log(const char* name, int) const {
  DebugLogLine(name, "----------------------------------------------------------------------");
  DebugLogLine(name, "BSUR Mat:%d closedU %d, closedV %d, Box %d", int(this->attr), int(this->closedU),
               int(this->closedV), int(this->box.isSet));
  DebugLogLine(name, "Pnt  countU %d, countV %d ", net.nU, net.nV);
  // One line per column, the last column first.
  for (int j = net.nV - 1; j >= 0; --j) {
    DynamicString<char> line;
    for (int i = 0; i < net.nU; ++i) line.PrintfAdd(16, "%d ", int(net(i, j).pnt));
    DebugLogLine(name, "%s", line.Text());
  }
  this->knotU.Log(name, "U");
  this->knotV.Log(name, "V");
  DebugLogLine(name, "%s", "");
}

// Topology indices may run past the period of a closed direction and are folded back: with
// TpCountU() = 4, u = 5 reads row 1. The remainder keeps the sign of a negative index, so pt.u and
// pt.v must not be negative. With a count of 0 the index is used as it stands.
template <class T>
const PRef<T>& BezierSurface<T>::TpPC(const PntTopo& pt) const {
  const int tu = this->TpCountU(), tv = this->TpCountV();
  return net(tu > 0 ? pt.u % tu : pt.u, tv > 0 ? pt.v % tv : pt.v);
}

template <class T>
PRef<T>& BezierSurface<T>::TpPM(const PntTopo& pt) {
  const int tu = this->TpCountU(), tv = this->TpCountV();
  return net(tu > 0 ? pt.u % tu : pt.u, tv > 0 ? pt.v % tv : pt.v);
}

template <class T>
void BezierSurface<T>::RefreshNoPnt(Points<T>& pts) {
  // The second and third arguments are the degree in a closed direction and 0 in an open one,
  // matching the lines ShiftClosedU and ShiftClosedV copy from the start to the end.
  pts.RefreshNoPnt(net, this->closedU ? this->knotU.degree : 0, this->closedV ? this->knotV.degree : 0);
}

// ----------------------------------------------------------- net builders

template <class T>
void BezierSurface<T>::AllocPIntr(const GridSurface<T>& src, const Interval& rangeU, const Interval& rangeV) {
  const auto* b = dynamic_cast<const BezierSurface*>(&src);
  if (!b || rangeU.start < 0 || rangeV.start < 0 || rangeU.count < 0 || rangeV.count < 0 ||
      rangeU.start + rangeU.count > b->net.nU || rangeV.start + rangeV.count > b->net.nV)
    return;
  // src may be this surface: copy out of a snapshot.
  const ObjectGrid<PntP<T>> from = b->net;
  AllocNet(net, rangeU.count, rangeV.count);
  for (int i = 0; i < rangeU.count; ++i)
    for (int j = 0; j < rangeV.count; ++j) net(i, j) = from(rangeU.start + i, rangeV.start + j);
}

// Ruled surface between two curves: a fills column 0, b column 1, and V is linear. The U knots
// come from a alone, so b is read as if it shared them, and its control points beyond a's count
// are ignored. If b has fewer, the surface is left unchanged.
template <class T>
void BezierSurface<T>::Alloc2SegU(const BaseSegment<T>& a, const BaseSegment<T>& b) {
  const int n = a.Count();
  if (n < 1 || b.Count() < n) return;
  AllocNet(net, n, 2);
  for (int i = 0; i < n; ++i) {
    net(i, 0).ChangeP(a.PC(i));
    net(i, 1).ChangeP(b.PC(i));
  }
  a.CalcKnot(this->knotU);
  this->knotV.AllocDefKnot(1, false, 2);
  this->RefreshClosed();
  RefreshBox();
}

// The same ruling with the directions exchanged: a and b become rows 0 and 1, the V knots come
// from a and U is linear.
template <class T>
void BezierSurface<T>::Alloc2SegV(const BaseSegment<T>& a, const BaseSegment<T>& b) {
  const int n = a.Count();
  if (n < 1 || b.Count() < n) return;
  AllocNet(net, 2, n);
  for (int j = 0; j < n; ++j) {
    net(0, j).ChangeP(a.PC(j));
    net(1, j).ChangeP(b.PC(j));
  }
  a.CalcKnot(this->knotV);
  this->knotU.AllocDefKnot(1, false, 2);
  this->RefreshClosed();
  RefreshBox();
}

template <class T>
bool BezierSurface<T>::AllocPatchIso(const Container<BaseSegment<T>>& segU, const Container<BaseSegment<T>>& segV,
                                     const DynamicGrid<Vec3<T>>& cross) {
  if (!Patch_SegU_SegV_isoQ(net, this->knotU, this->knotV, segU, segV, cross)) return false;
  this->RefreshClosed();
  RefreshBox();
  return true;
}

template <class T>
bool BezierSurface<T>::AllocPatchRefine(const Container<BaseSegment<T>>& segU,
                                        const Container<BaseSegment<T>>& segV, const DynamicGrid<Vec3<T>>& cross,
                                        T tol, bool snap) {
  if (!Patch_SegU_SegV(net, this->knotU, this->knotV, segU, segV, cross, tol, snap)) return false;
  this->RefreshClosed();
  RefreshBox();
  return true;
}

// ------------------------------------------------------------------ clones

template <class T>
GridSurface<T>* BezierSurface<T>::CloneEmptyGSur() const {
  return new BezierSurface(*this->points);
}

// Returns a new surface owned by the caller, or null when the net is invalid or the degree would
// drop or exceed 3, the limit Import also accepts. An equal degree gives a plain copy of net and
// knots. The V knots carry over because raising U adds rows, not columns.
template <class T>
GridSurface<T>* BezierSurface<T>::CloneDegElevateU(int degree) const {
  if (!IsNetValid() || degree < this->knotU.degree || degree > 3) return nullptr;
  auto* c = new BezierSurface(*this->points, this->pol);
  c->knotV = this->knotV;
  if (degree == this->knotU.degree) {
    c->knotU = this->knotU;
    c->net = net;
  } else {
    DegreeElevateSurfaceU(c->net, c->knotU, net, this->knotU, degree);
  }
  c->RefreshClosed();
  c->RefreshBox();
  return c;
}

template <class T>
GridSurface<T>* BezierSurface<T>::CloneDegElevateV(int degree) const {
  if (!IsNetValid() || degree < this->knotV.degree || degree > 3) return nullptr;
  auto* c = new BezierSurface(*this->points, this->pol);
  c->knotU = this->knotU;
  if (degree == this->knotV.degree) {
    c->knotV = this->knotV;
    c->net = net;
  } else {
    DegreeElevateSurfaceV(c->net, c->knotV, net, this->knotV, degree);
  }
  c->RefreshClosed();
  c->RefreshBox();
  return c;
}

template <class T>
GridSurface<T>* BezierSurface<T>::CloneInsertKnot(const DynamicArray<T>* u, const DynamicArray<T>* v) const {
  // The downcast holds because Clone creates a BezierSurface. Knots are inserted into the copy one
  // after another, each into the net and knots the previous one left, so this surface stays
  // unchanged.
  auto* c = static_cast<BezierSurface*>(Clone(*this->points));
  if (u)
    for (const T& t : *u) InsertSurKnotFnc<GP>(c->net, c->knotU, c->closedU, t, 4);
  if (v)
    for (const T& t : *v) InsertSurKnotFnc<GPR>(c->net, c->knotV, c->closedV, t, 4);
  return c;
}

template <class T>
GridSurface<T>* BezierSurface<T>::CloneRemoveKnot(const EdgTopo& e, const DynamicArray<int>& knots) const {
  auto* c = static_cast<BezierSurface*>(Clone(*this->points));
  if (!c->IsNetValid()) return c;
  // Edges with an odd number select V, even ones U.
  const bool vDir = this->Edg4(e.edg) % 2 == 1;
  BKnot<T>& k = vDir ? c->knotV : c->knotU;
  // Going from the last entry to the first keeps the remaining indices valid when knots is
  // ascending, since a removal shifts only the knots after it.
  for (int n = knots.count - 1; n >= 0; --n) {
    const int r = knots[n];
    // Only an interior knot can go, and only while a control line remains
    // for every span the removal keeps.
    const int lines = vDir ? c->net.nV : c->net.nU;
    // For a cubic with 6 lines and 10 knots, r may be 4 or 5. Removing 5 leaves 5 lines and 9
    // knots, where 4 is still allowed; after that 4 lines remain, the least a cubic can have, and
    // nothing more goes. Count and lines are therefore read anew on each pass.
    if (r <= k.degree || r >= k.count - 1 - k.degree || lines <= k.degree + 1) continue;
    RemoveSurKnotFnc(c->net, k, vDir, r);
  }
  return c;
}

// --------------------------------------------------------------- editing

template <class T>
void BezierSurface<T>::RefineU(const BKnot<T>& target) {
  // The fourth argument picks the direction: false for U, true for V.
  if (IsNetValid()) RefineSurfaceDir(net, this->knotU, target, false, this->closedU);
}

template <class T>
void BezierSurface<T>::RefineV(const BKnot<T>& target) {
  if (IsNetValid()) RefineSurfaceDir(net, this->knotV, target, true, this->closedV);
}

// Moves the start of a closed direction by s lines, shifting knots and net together so that they
// still match. An open direction, an invalid net or s <= 0 changes nothing.
template <class T>
void BezierSurface<T>::ShiftClosedU(int s) {
  if (!this->closedU || s <= 0 || !IsNetValid()) return;
  const int tu = this->TpCountU(), p = this->knotU.degree;
  this->knotU.ShiftClosed(s);
  for (int j = 0; j < net.nV; ++j) {
    // Only the tu distinct rows rotate; the repeats after them are then rewritten from the new
    // start. With tu = 4, p = 3 and 7 rows, rows 4, 5 and 6 become copies of 0, 1 and 2. Rotating
    // all 7 would mix repeats into the distinct rows.
    ArrayShiftFnc(GridMArrayU<PntP<T>, ObjectGrid<PntP<T>>>(net, j), tu, -s);
    for (int k = 0; k < p && tu + k < net.nU; ++k) net(tu + k, j) = net(k, j);
  }
}

template <class T>
void BezierSurface<T>::ShiftClosedV(int s) {
  if (!this->closedV || s <= 0 || !IsNetValid()) return;
  const int tv = this->TpCountV(), p = this->knotV.degree;
  this->knotV.ShiftClosed(s);
  for (int i = 0; i < net.nU; ++i) {
    // A row lies contiguous in memory and can be shifted directly, whereas ShiftClosedU needs a
    // strided view to walk a column.
    ArrayShiftFnc(net.rows[i], tv, -s);
    for (int k = 0; k < p && tv + k < net.nV; ++k) net(i, tv + k) = net(i, k);
  }
}

template <class T>
T BezierSurface<T>::ReposFP(typename GridSurface<T>::Foot& foot) {
  // A foot that is not a number would spread NaN over the net.
  if (!IsNetValid() || !std::isfinite(foot.uv.x) || !std::isfinite(foot.uv.y) || !foot.pos.IsFinite()) return T(0);
  SurfN<T> n;
  n.nu.Alloc(this->knotU, foot.uv.x, this->closedU);
  n.nv.Alloc(this->knotV, foot.uv.y, this->closedV);
  return n.CalcReposFP(net, foot.pos);
}

// Reuses the basis values stored in rec instead of computing them from parameters. Returns 0
// without touching the net when the record does not fit it: a span reads lines span - degree to
// span, so for a cubic the span must be at least 3 and below the line count.
template <class T>
T BezierSurface<T>::ReposIsoPnt(const ReposSurfN<T>& rec) {
  if (!IsNetValid()) return T(0);
  const SegN<T>& a = rec.segNU;
  const SegN<T>& b = rec.segNV;
  // A record made for another net would read rows this one does not have.
  if (a.degree != this->knotU.degree || b.degree != this->knotV.degree || a.span < a.degree ||
      a.span >= net.nU || b.span < b.degree || b.span >= net.nV || a.n.count != a.degree + 1 ||
      b.n.count != b.degree + 1)
    return T(0);
  // gp names a control point by row and column and must lie inside the net as well.
  if (rec.gp.u < 0 || rec.gp.u >= net.nU || rec.gp.v < 0 || rec.gp.v >= net.nV || !rec.target.IsFinite()) return T(0);
  SurfN<T> n;
  n.nu = a;
  n.nv = b;
  return n.CalcReposIsoPnt(net, rec.target, rec.gp);
}

// ---------------------------------------------------------------- evaluation

template <class T>
void BezierSurface<T>::CalcPnt(Vec3<T>& out, T u, T v) const {
  if (!IsNetValid()) {
    out = Vec3<T>();
    return;
  }
  SurfN<T> n;
  n.nu.Alloc(this->knotU, u, this->closedU);
  n.nv.Alloc(this->knotV, v, this->closedV);
  n.CalcPnt(out, net);
}

template <class T>
void BezierSurface<T>::CalcPntGrid(ObjectGrid<PntP<T>>& out, const DynamicArray<T>& us,
                                   const DynamicArray<T>& vs) const {
  if (!IsNetValid()) {
    GridSurface<T>::CalcPntGrid(out, us, vs);  // the origin everywhere, as CalcPnt gives it
    return;
  }
  SurfN<T>::CalcPntGrid(out, this->knotU, us, this->closedU, this->knotV, vs, this->closedV, net);
}

template <class T>
bool BezierSurface<T>::CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const {
  if (!IsNetValid()) return false;
  SurfDerN<T, 2> d(this->knotU, this->knotV, u, v);
  // s(i, j) holds the derivative taken i times in u and j times in v, so s(0, 0) is the surface
  // point shared by both rays, s(1, 0) the u tangent and s(0, 1) the v tangent. The tangents are
  // not normalized.
  StaticGrid<Vec3<T>, 2, 2> s;
  d.CalcDerivP(s, net);
  du.origin = dv.origin = s(0, 0);
  du.dir = s(1, 0);
  dv.dir = s(0, 1);
  return true;
}

template <class T>
bool BezierSurface<T>::CalcAcc(BRay<T>& duu, BRay<T>& dvv, T u, T v) const {
  if (!IsNetValid()) return false;
  SurfDerN<T, 3> d(this->knotU, this->knotV, u, v);
  StaticGrid<Vec3<T>, 3, 3> s;
  d.CalcDerivP(s, net);
  duu.origin = dvv.origin = s(0, 0);
  duu.dir = s(2, 0);
  dvv.dir = s(0, 2);
  return false;
}

// The base class result is used when it has one; otherwise the normal is the cross product of the
// two tangents.
template <class T>
bool BezierSurface<T>::CalcRayNorm(BRay<T>& out, T u, T v) const {
  if (GridSurface<T>::CalcRayNorm(out, u, v)) return true;
  BRay<T> du, dv;
  if (!CalcDer(du, dv, u, v)) return false;
  // With unit tangents the length of the cross product is the sine of the angle between them, so
  // the threshold below does not depend on the size of the surface or its parameter range.
  const Vec3<T> su = du.dir.Unit(), sv = dv.dir.Unit();
  out.origin = du.origin;
  out.dir = CrossRight(sv, su);
  // Written as a negated comparison so that a NaN length also fails, along with parallel or
  // vanishing tangents.
  if (!(out.dir.Len() > T(1e-10))) return false;
  out.dir.Normalize();
  return true;
}

// Only positions enter the hash, not point indices, uv ranges or knots. The walk is row by row,
// and that order must stay fixed for hashes to remain comparable.
template <class T>
void BezierSurface<T>::WangSumF32(std::uint32_t& hash) const {
  for (int i = 0; i < net.nU; ++i)
    for (int j = 0; j < net.nV; ++j) net(i, j).cp.WangSumF32(hash);
}

// The member bodies live in this source file, so other sources can link only against the types
// instantiated here.
template class BezierSurface<double>;
template class BezierSurface<float>;
