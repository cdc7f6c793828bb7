// Curs: read-mostly queries of a curve set (free ends, handle positions,
// picks, containment, shared curves, cut curves, the dominant axis) and the
// normalisation of shapes into the unit square for the shape libraries.

#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/containers/DynamicArray2D.h"
#include "foundation/math/BBox.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PairObj.h"
#include "foundation/math/VectorArray.h"
#include "foundation/ownership/Index.h"
#include "geometry/cuts/CutCurve.h"
#include "geometry/cuts/CutSegLeg.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Curs.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Remap.h"

namespace {

using V3 = Vec3<double>;
using BSeg = BaseSegment<double>;

// The segment a pick names, null when its curve or segment is not there, or
// its control-point position (-1 meaning none) lies outside the segment.
const BSeg* PickSeg(const Container<Cur>& curs, const CurPick<double>& pick) {
  // PickSeg backs the pick queries below: a null return covers each way a pick can name nothing,
  // so callers test one pointer and may then index curs and segs with the pick's own numbers.
  if (pick.item < 0 || pick.item >= curs.count || !curs.items[pick.item]) return nullptr;
  const Cur& c = *curs.items[pick.item];
  if (pick.edg < 0 || pick.edg >= c.segs.count || !c.segs.items[pick.edg]) return nullptr;
  const BSeg* s = c.segs.items[pick.edg];
  // On a two-point segment positions -1, 0 and 1 pass and 2 is refused, even when the pick also
  // carries a usable parameter.
  if (pick.edgPnt < -1 || pick.edgPnt >= s->Count()) return nullptr;
  return s;
}

// The total number of cuts in a curve's cut cache.
int CutCount(const Cur& c) {
  // A curve that has no cut cache counts as uncut, just like one whose cache is empty.
  if (!c.cut.Obj()) return 0;
  int n = 0;
  const Container<CutSegLeg<double>>& l = c.cut->segCuts;
  for (int j = 0; j < l.count; ++j)
    if (l.items[j]) n += l.items[j]->cuts.count;
  return n;
}

// Whether the curve crosses itself in the axis plane; its cut cache is
// dropped again.
bool IsSelfCrossing(Cur& c, e_PAxis axis) {
  // The curve is cut against itself, so any cut found is a self-crossing. The count has to be read
  // before ResetObj drops the cache, and cuts left by an earlier query are dropped with it.
  Container<Index> shared;
  c.CutCurveBB(shared, c, axis, 1e-10);
  const int n = CutCount(c);
  c.cut.ResetObj();
  return n > 0;
}

// The free-axis rule of the normalisers: Z when both X and Y extents exceed
// the Z extent, else Y when it is the smaller of the two, else X.
e_PAxis FreeAxis(const BBox<double>& box) {
  const V3 e = box.max - box.min;
  // Ties fall through: extents (1, 1, 5) give X, and a straight line along X with extents (3, 0,
  // 0) gives Y, because 0 > 0 fails.
  if (std::fmin(e.x, e.y) > e.z) return PAXIS_PZ;
  return e.y < e.x ? PAXIS_PY : PAXIS_PX;
}

// Overwrites the shared point table, including points no curve uses. Callers follow it with
// RefreshP before they measure or test the curves again.
void ProjectPoints(Points<double>& pts, e_PAxis axis) {
  const int xa = xpaxis[axis];
  const int ya = ypaxis[axis];
  for (int i = 0; i < pts.pnt.count; ++i) {
    V3& p = pts.pnt.items[i].pos;
    // Both coordinates are read into a new vector before the assignment; writing p.x first could
    // destroy the value still needed for y.
    p = V3(p[xa], p[ya], 0.0);
  }
}

// The loops' boxes in the plane of the containment test, kept flat so that
// a curve is tested only against the loops its box meets: a loop whose box
// the curve's misses cannot contain it (Cur::IsCurveInsideLoop rejects the
// same pairs first), and a layer of many curves is not walked loop by loop.
class LoopBoxes {
 public:
  // The axis is checked before it indexes xpaxis and ypaxis. CheckAxis returns -1 for an empty
  // set, and such an axis makes every count 0.
  LoopBoxes(const Curs& loops, e_PAxis axis) : valid(axis >= 0 && axis <= 7) {
    if (!valid) return;
    xa = xpaxis[axis];
    ya = ypaxis[axis];
    boxes.reserve(static_cast<std::size_t>(loops.curs.count));
    for (int l = 0; l < loops.curs.count; ++l) {
      const Cur* c = loops.curs.items[l];
      // Loops without a set box are left out and so contain nothing. As entries can be skipped,
      // each box carries its loop's index l instead of relying on its own position.
      if (c && c->box.isSet)
        boxes.push_back({c->box.min[xa], c->box.min[ya], c->box.max[xa], c->box.max[ya], l});
    }
  }

  // The number of loops containing c.
  int CountContaining(Cur& c, Curs& loops, double tol, e_PAxis axis) const {
    if (!valid || !c.box.isSet) return 0;
    // The curve's box is flattened once, with the same two axes as the stored boxes, so the loop
    // below compares plain doubles.
    const double x0 = c.box.min[xa], y0 = c.box.min[ya], x1 = c.box.max[xa], y1 = c.box.max[ya];
    int n = 0;
    for (const Box& b : boxes) {
      // The rejection of IsCurveInsideLoop, written the same way so that
      // it passes the very same pairs.
      if (x0 - tol > b.x1 || b.x0 - tol > x1 || y0 - tol > b.y1 || b.y0 - tol > y1) continue;
      // b.loop indexes loops.curs, so loops must be the set given to the constructor, with its
      // curves still in the same places.
      if (c.IsCurveInsideLoop(*loops.curs.items[b.loop], tol, axis)) ++n;
    }
    return n;
  }

 private:
  struct Box {
    double x0, y0, x1, y1;
    int loop;
  };
  bool valid;
  int xa = 0, ya = 0;
  std::vector<Box> boxes;
};

}  // namespace

// ======================================================== ends and handles

void Curs::CalculateUnconnectedEnds(Container<PairObj<BRay<double>, CurPick<double>>>& ends, double tol) const {
  // Growth step for ends: a curve adds at most two entries, one for each free end.
  const int step = 2 * curs.count;
  for (int i = 0; i < curs.count; ++i) {
    const Cur* c = curs.items[i];
    if (!c || c->closed || c->segs.count == 0 || !c->segs.items[0]) continue;
    // Bit 1 means the start touches another curve and bit 2 the end; the search stops once both
    // are set. The curve itself is skipped, so an open curve whose own ends meet still reports two
    // free ends.
    int flags = 0;
    for (int k = 0; k < curs.count && flags != 3; ++k)
      if (k != i && curs.items[k]) flags |= c->IsCurEndsConnectBB(*curs.items[k], tol);
    if (!(flags & 1)) {
      auto* e = new PairObj<BRay<double>, CurPick<double>>();
      const BSeg& s = *c->segs.items[0];
      // The start tangent already points into the curve, so it is used unflipped, while the end
      // tangent points outwards and is negated below. Both rays thus leave their free end along
      // the curve.
      s.CalcTan(*e->first, s.StartT());
      *e->second = CurPick<double>(i, 0, 0, s.StartT());
      ends.items = MoveItemToCont(ends.items, ends.count, ends.capacity, e, step);
    }
    if (!(flags & 2)) {
      auto* e = new PairObj<BRay<double>, CurPick<double>>();
      c->CalcEndTan(*e->first);
      e->first->dir = -e->first->dir;
      c->CalculateEndPick(*e->second, i);
      ends.items = MoveItemToCont(ends.items, ends.count, ends.capacity, e, step);
    }
  }
}

// Collects one handle per segment start, plus the final point of an open curve; a closed curve
// ends on its first handle, so nothing is added there. Row i of rows lists the indexes into pos
// that belong to curve i, and owner runs parallel to pos with the curve's index. An open curve of
// two segments followed by a closed one of three gives handles 0 to 2 and 3 to 5.
void Curs::CalculateCursHndPos(VectorArray<Vec3<double>, double>& pos, DynamicArray2D<int, 1, 1>& rows,
                               DynamicArray<int>& owner, DynamicArray<int>& joints) {
  pos.Reset();
  owner.Reset();
  rows.AllocMem(curs.count);
  rows.rowCount = curs.count;
  // An upper bound on the handles: each curve yields at most one per segment and one more for its
  // end.
  int step = curs.count;
  for (int i = 0; i < curs.count; ++i)
    if (curs.items[i]) step += curs.items[i]->segs.count;
  for (int i = 0; i < curs.count; ++i) {
    const Cur* c = curs.items[i];
    if (!c) continue;
    auto add = [&](const BSeg& s, int k) {
      V3 p;
      s.CalcCp(p, k);
      // The index is taken before pos grows, so it is the place the new handle will occupy.
      const int at = pos.count;
      pos.Add(p, step);
      rows.Add(i, at, step, 1);
      owner.Add(i, step);
      return at;
    };
    const BSeg* last = nullptr;
    for (int j = 0; j < c->segs.count; ++j) {
      const BSeg* s = c->segs.items[j];
      if (!s || s->Count() == 0) continue;
      const int at = add(*s, 0);
      // Only starts after the first segment are joints. The first start of a closed curve is not
      // listed, although two segments meet there.
      if (j > 0) joints.Add(at, step);
      last = s;
    }
    if (!c->closed && last) add(*last, last->Count() - 1);
  }
}

// ================================================================== picks

int Curs::CalcNearestEndSegPntI(const CurPick<double>& pick) const {
  const BSeg* s = PickSeg(curs, pick);
  if (!s || !pick.IsEdgT()) return -1;
  // The result is a position within the segment, not an index into the point table. A parameter
  // exactly at the middle goes to the last point.
  return pick.edgT < s->MidT() ? 0 : s->Count() - 1;
}

// Needs no IsEdgT check: an unset parameter is the largest double, so it can't be below the
// middle. A pick with control point 0 and a parameter past the middle is both a start and an end
// pick.
bool Curs::IsSegStartPick(const CurPick<double>& pick) const {
  const BSeg* s = PickSeg(curs, pick);
  if (!s) return false;
  return pick.edgPnt == 0 || s->MidT() > pick.edgT;
}

bool Curs::IsSegEndPick(const CurPick<double>& pick) const {
  const BSeg* s = PickSeg(curs, pick);
  if (!s) return false;
  // A pick without a parameter is placed by its control point alone: its
  // unset parameter (the largest double) would pass for "past the middle"
  // and make the segment's first point an end pick.
  return pick.edgPnt == s->Count() - 1 || (pick.IsEdgT() && pick.edgT > s->MidT());
}

// Doesn't ask whether the curve is closed: the first point of a closed curve's first segment
// passes too. IsOpenCurPick adds that condition.
bool Curs::IsOpenSegStartPick(const CurPick<double>& pick) const {
  return PickSeg(curs, pick) && pick.edg == 0 && pick.edgPnt == 0;
}

bool Curs::IsOpenSegEndPick(const CurPick<double>& pick) const {
  const BSeg* s = PickSeg(curs, pick);
  return s && pick.edg == curs.items[pick.item]->segs.count - 1 && pick.edgPnt == s->Count() - 1;
}

bool Curs::IsOpenCurPick(const CurPick<double>& pick) const {
  if (!PickSeg(curs, pick) || curs.items[pick.item]->closed) return false;
  return (pick.edg == 0 && pick.edgPnt == 0) || IsOpenSegEndPick(pick);
}

// On an open curve every valid pick except the two free ends counts, including one that has only a
// parameter. On a closed curve all valid picks count, unless its single segment closes on itself
// and so has no corner.
bool Curs::IsCornPick(const CurPick<double>& pick) const {
  if (!PickSeg(curs, pick)) return false;
  const Cur& c = *curs.items[pick.item];
  if (!c.closed) return !(pick.edg == 0 && pick.edgPnt == 0) && !IsOpenSegEndPick(pick);
  return !(c.segs.count == 1 && c.segs.items[0]->closed);
}

// Finds the two picks that meet at a corner: in ends there and out starts there. The picked side
// is copied with its parameter, while the neighbour gets its end point and an unset parameter. The
// end test comes first, so it decides for a pick that is both start and end. An invalid pick
// leaves both outputs untouched.
void Curs::CalcCornPicks(CurPick<double>& in, CurPick<double>& out, const CurPick<double>& pick) const {
  if (!PickSeg(curs, pick)) return;
  const Cur& c = *curs.items[pick.item];
  const int n = c.segs.count;
  if (IsSegEndPick(pick)) {
    in = pick;
    out = CurPick<double>(pick.item, (pick.edg + 1) % n, 0, GeomPick<double>::kUnsetT);
    return;
  }
  out = pick;
  // Adding n before the subtraction keeps the remainder from going negative: segment 0 of 4 gives
  // (0 + 4 - 1) % 4 = 3.
  const int prev = (pick.edg + n - 1) % n;
  const BSeg* p = c.segs.items[prev];
  in = CurPick<double>(pick.item, prev, p ? p->Count() - 1 : -1, GeomPick<double>::kUnsetT);
}

bool Curs::PickSegTanStart(Vec3<double>& tan, const CurPick<double>& pick) {
  const BSeg* s = pick.IsCurSegI() ? PickSeg(curs, pick) : nullptr;
  if (!s) return false;
  s->CalcTan(tan, s->StartT());
  return true;
}

// The tangent is taken at the segment's end whatever the pick's parameter, and isn't flipped,
// unlike the end rays of CalculateUnconnectedEnds. On failure tan keeps its value.
bool Curs::PickSegTanEnd(Vec3<double>& tan, const CurPick<double>& pick) {
  const BSeg* s = pick.IsCurSegI() ? PickSeg(curs, pick) : nullptr;
  if (!s) return false;
  s->CalcTan(tan, s->EndT());
  return true;
}

// ============================================= containment, equality, cuts

void Curs::CalculateInsideLoopCurs(DynamicArray<int>& count, Curs& loops, double tol, e_PAxis axis) {
  // count runs parallel to curs, and null curves keep their 0.
  count.ReAlloc(curs.count);
  for (int i = 0; i < curs.count; ++i) count.items[i] = 0;
  LoopBoxes boxes(loops, axis);
  for (int i = 0; i < curs.count; ++i)
    if (curs.items[i]) count.items[i] = boxes.CountContaining(*curs.items[i], loops, tol, axis);
}

void Curs::CalculateInsideLoopCurs(DynamicArray<int>& count, const DynamicArray<int>& subset, Curs& loops, double tol,
                                   e_PAxis axis) {
  count.ReAlloc(curs.count);
  for (int i = 0; i < curs.count; ++i) count.items[i] = 0;
  LoopBoxes boxes(loops, axis);
  // count still has an entry for every curve, with 0 for those outside the subset. An index listed
  // twice is computed again, not added up.
  for (const int i : subset) {
    if (i < 0 || i >= curs.count || !curs.items[i]) continue;
    count.items[i] = boxes.CountContaining(*curs.items[i], loops, tol, axis);
  }
}

// Moves each curve found in both sets to common and removes it from both. All equal curves in
// other go, not just the first. Curves without a set box never match.
void Curs::ExludeEqualCurs(Curs& common, Curs& other, double tol) {
  Remap<double> remap(*common.pnts, *pnts, 0);
  int i = 0;
  while (i < curs.count) {
    Cur* c = curs.items[i];
    if (!c) {
      ++i;
      continue;
    }
    bool found = false;
    int k = 0;
    while (k < other.curs.count) {
      const Cur* o = other.curs.items[k];
      if (o && c->box.isSet && o->box.isSet && c->box.IsBoxOverlap(o->box, tol) && c->IsCurveEqual(*o, tol)) {
        // k stays put, because the slot now holds a curve that has not been compared yet.
        DeleteItemInContFast(other.curs.items, other.curs.count, k);
        found = true;
        continue;
      }
      ++k;
    }
    if (!found) {
      ++i;
      continue;
    }
    // The copy must come before the deletion, which takes c out of this set.
    common.AddCurEx(remap, *c, curs.count);
    DeleteItemInContFast(curs.items, curs.count, i);
  }
}

void Curs::ExportCursOnCS(Curs& out, const CSys<double>& cs, double tol) {
  Remap<double> remap(*out.pnts, *pnts, 0);
  for (int i = 0; i < curs.count; ++i)
    if (curs.items[i] && curs.items[i]->IsCurveOnCS(cs, tol)) out.AddCurEx(remap, *curs.items[i], curs.count);
}

// Reads the caches left by earlier cutting and cuts nothing itself. Null curves appear neither
// here nor in ExportUnCutsCurI.
void Curs::ExportCutsCurI(DynamicArray<int>& list) {
  list.ReAllocMem(curs.count);
  for (int i = 0; i < curs.count; ++i)
    if (curs.items[i] && CutCount(*curs.items[i]) > 0) list.Add(i, curs.count);
}

void Curs::ExportUnCutsCurI(DynamicArray<int>& list) {
  list.ReAllocMem(curs.count);
  for (int i = 0; i < curs.count; ++i)
    if (curs.items[i] && CutCount(*curs.items[i]) == 0) list.Add(i, curs.count);
}

// ================================================== axis, normalisation

e_PAxis Curs::CheckAxis() const {
  // An empty set has no extents to compare, so it gets a value that is no axis.
  if (curs.count == 0) return static_cast<e_PAxis>(-1);
  BBox<double> box;
  CalcBox(box);
  const V3 e = box.max - box.min;
  if (e.z < std::fmin(e.x, e.y)) return PAXIS_PZ;
  return e.y < e.x ? PAXIS_PY : PAXIS_PX;
}

// Lays a single open curve into unit size and returns its former extents in size. Mode 0 moves the
// start to the origin and turns the chord onto X; mode 1 only shifts the box corner to the origin.
// All refusals come before the points are touched, so a false result leaves them and size as they
// were.
bool Curs::NormalizeShape1d(Vec3<double>& size, int mode, e_PAxis axis) {
  if (curs.count != 1 || !curs.items[0]) return false;
  Cur& c = *curs.items[0];
  if (c.segs.count == 0 || c.closed) return false;
  for (int j = 0; j < c.segs.count; ++j)
    if (!c.segs.items[j] || c.segs.items[j]->Count() == 0) return false;
  if (!c.box.isSet) c.RefreshBoxRecur();
  if (IsFreeAxis(axis)) axis = FreeAxis(c.box);
  if (!IsPrincipalAxis(axis)) return false;
  if (IsSelfCrossing(c, axis)) return false;

  Points<double>& pts = *pnts;
  ProjectPoints(pts, axis);
  const int first = c.segs.items[0]->Pnt(0);
  const BSeg& lastSeg = *c.segs.items[c.segs.count - 1];
  const int last = lastSeg.Pnt(lastSeg.Count() - 1);
  const bool ends = first >= 0 && first < pts.pnt.count && last >= 0 && last < pts.pnt.count;
  if (mode == 0 && ends) {
    const V3 o = pts.pnt.items[first].pos;
    for (int i = 0; i < pts.pnt.count; ++i) pts.pnt.items[i].pos -= o;
    const V3 ch = pts.pnt.items[last].pos;
    Vec2<double> u(ch.x, ch.y);
    const double len = u.Len();
    u = len > 1e-10 ? u / len : Vec2<double>(0, 0);
    const double e = len > 1e-10 ? u.Angle() : 0.0;
    // For a chord (0, 2) the angle is pi/2, so a is 3*pi/2 with cosine 0 and sine -1, and the end
    // lands on (2, 0). A chord of 1e-10 or shorter has no usable direction and isn't turned.
    const double a = u.y > 0 ? 2.0 * std::numbers::pi - e : e;
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    for (int i = 0; i < pts.pnt.count; ++i) {
      V3& p = pts.pnt.items[i].pos;
      p = V3(p.x * ca - p.y * sa, p.x * sa + p.y * ca, p.z);
    }
  }
  // The box is measured after the turn and before the scaling, so size holds the extents along and
  // across the chord.
  RefreshP();
  c.RefreshBoxFit();
  const V3 ext = c.box.max - c.box.min;
  size = V3(std::fabs(ext.x), std::fabs(ext.y), std::fabs(ext.z));
  const V3 lo = c.box.min;
  // A zero extent, as of a straight line, keeps scale 1 instead of dividing by zero.
  const double sx = ext.x != 0 ? 1.0 / ext.x : 1.0;
  const double sy = ext.y != 0 ? 1.0 / ext.y : 1.0;
  for (int i = 0; i < pts.pnt.count; ++i) {
    V3& p = pts.pnt.items[i].pos;
    if (mode == 1) {
      p.x -= lo.x;
      p.y -= lo.y;
    }
    p.x *= sx;
    p.y *= sy;
  }
  if (mode == 0 && ends) {
    // The ends are set outright. For coincident ends this moves the last point from the origin to
    // (1, 0, 0).
    pts.pnt.items[first].pos = V3(0, 0, 0);
    pts.pnt.items[last].pos = V3(1, 0, 0);
  }
  RefreshP();
  c.RefreshBoxFit();
  return true;
}

// Scales X and Y separately to the unit square, so the proportions survive only in size. Unlike
// the 1d version it projects first and tests afterwards, so a failure leaves the points flattened.
bool Curs::NormalizeShape2d(Vec3<double>& size, int /*ignored*/, e_PAxis axis) {
  BBox<double> box;
  CalcBox(box);
  if (IsFreeAxis(axis)) axis = FreeAxis(box);
  if (!IsPrincipalAxis(axis)) return false;
  Points<double>& pts = *pnts;
  ProjectPoints(pts, axis);
  RefreshP();
  for (int i = 0; i < curs.count; ++i) {
    Cur* c = curs.items[i];
    // The points now lie in z = 0, so the test runs along Z whatever axis was projected. Open
    // curves may cross themselves.
    if (c && c->closed && IsSelfCrossing(*c, PAXIS_PZ)) return false;
  }
  CalcBox(box);
  // No curve box at all: nothing to lay into the square.
  if (!(box.min.x <= box.max.x)) box.min = box.max = V3();
  const V3 ext = box.max - box.min;
  size = V3(std::fabs(ext.x), std::fabs(ext.y), 0.0);
  const double sx = ext.x != 0 ? 1.0 / ext.x : 1.0;
  const double sy = ext.y != 0 ? 1.0 / ext.y : 1.0;
  for (int i = 0; i < pts.pnt.count; ++i) {
    V3& p = pts.pnt.items[i].pos;
    // A box from (1, 1) to (5, 3) gives scales 0.25 and 0.5, which take (5, 3) to (1, 1).
    p = V3((p.x - box.min.x) * sx, (p.y - box.min.y) * sy, 0.0);
  }
  RefreshP();
  return true;
}

void Curs::Log(const char* label) {
  for (int i = 0; i < curs.count; ++i)
    if (curs.items[i]) curs.items[i]->Log(label, i);
}
