/*
 * Builds, extends, joins and tests curves that own their segments but share a point container with
 * other curves. Segments name points by index, so moving an end means naming another point and
 * reloading positions and boxes, and two curves are joined by a common index rather than by
 * distance. Appending goes through MoveSegBB, after which the closed state is refreshed.
 * Intersections live in a cut cache made on first use: CutCurveBB and AddCutThreshold fill it,
 * ExportCutPoints reads it, and IsCurveInsideLoop borrows the cache of the loop and empties its
 * lists again.
 */
#include "geometry/curves/Cur.h"

#include <cmath>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/ProjPntToLineNorm.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

using V3 = Vec3<double>;
using BSeg = BaseSegment<double>;

// Per coordinate and strict, as every joint test of the kernel.
bool IsNear(const V3& a, const V3& b, double tol) {
  // Being strict, a tol of 0 matches nothing, not even equal points, and a NaN coordinate never
  // matches. The tolerance region is a cube: with tol 0.01, differences of 0.009 on all three axes
  // pass although the points are about 0.0156 apart.
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

V3 StartPnt(const BSeg& s) {
  V3 p;
  s.CalcPnt(p, s.StartT());
  return p;
}

V3 EndPnt(const BSeg& s) {
  V3 p;
  s.CalcPnt(p, s.EndT());
  return p;
}

// The first present segment, or null.
const BSeg* FirstSeg(const Container<BSeg>& segs) { return segs.count > 0 ? segs.items[0] : nullptr; }
// Only the end slot is looked at, so a slot emptied by a move gives null here even when other
// slots still hold segments.
const BSeg* LastSeg(const Container<BSeg>& segs) { return segs.count > 0 ? segs.items[segs.count - 1] : nullptr; }

// Moves every present segment of src into dst (slots here left empty).
void MoveAllSegs(Cur& dst, Cur& src, int step) {
  for (int i = 0; i < src.segs.count; ++i) {
    BSeg* s = src.segs.items[i];
    if (!s) continue;
    // The slot is cleared before the hand-over so that two curves never own the same segment. The
    // count of src stays as it was, which is why loops over segments test for null.
    src.segs.items[i] = nullptr;
    dst.MoveSegBB(s, step);
  }
}

}  // namespace

// ============================================================ construction

Cur::Cur(const Points<double>& p) : NurbsCurve<double>(p) {}

Cur::Cur(const Points<double>& p, BaseSegment<double>* first, int colour)
    : NurbsCurve<double>(p, first, first && (first->IsLocked() || first->closed)) {
  sketchColor = colour;
}

Cur::~Cur() { cut.ResetObj(); }

Cur* Cur::Clone(const Points<double>& p) const {
  auto* c = new Cur(p);
  c->CopyElem(*this);
  c->closed = closed;
  for (int i = 0; i < segs.count; ++i) {
    BSeg* s = segs.items[i] ? segs.items[i]->Clone() : nullptr;
    // An empty slot takes the same path as a failed clone, so a curve whose segments were partly
    // moved out cannot be cloned. Deleting c also frees the clones made so far.
    if (!s) {
      delete c;
      return nullptr;
    }
    c->segs.items = MoveItemToCont(c->segs.items, c->segs.count, c->segs.capacity, s, segs.count);
  }
  return c;
}

bool Cur::IsSketchColor() const { return static_cast<unsigned>(sketchColor) <= 12u; }

Cur* Cur::CloneEmpty(const Points<double>& p) const {
  auto* c = new Cur(p);
  c->sketchColor = sketchColor;
  c->srcElem = srcElem;
  return c;
}

// ============================================================== cut cache

void Cur::IniCutCur() {
  // An existing cache is kept together with its cuts, so successive cutting calls add up until the
  // lists are emptied.
  if (!cut.Obj()) cut = new CutCurve<double>(*this);
}

void Cur::CutCurveBB(Container<Index>& cuts, Cur& other, e_PAxis axis, double tol) {
  IniCutCur();
  other.IniCutCur();
  cut->CutCurveBB(cuts, *other.cut, axis, tol);
}

int Cur::AddCutThreshold(double t, int seg, double thr) {
  IniCutCur();
  CutSegLeg<double>* l = cut->CutSegDefer(seg);
  return l ? l->AddCutThresh(t, thr) : -1;
}

int Cur::ExportCutPoints(VectorArray<Vec3<double>, double>& out, int elem, Container<CurPick<double>>* picks) {
  if (!cut.Obj()) return out.count;
  // The cache has its own list of segments, whose length may differ from the curve's; the smaller
  // count keeps both lookups in range.
  const int n = segs.count < cut->segCuts.count ? segs.count : cut->segCuts.count;
  for (int j = 0; j < n; ++j) {
    const CutSegLeg<double>* l = cut->segCuts.items[j];
    if (!l) continue;
    const int step = l->cuts.count;
    for (int k = 0; k < l->cuts.count; ++k) {
      const SegCutLeg<double>* c = l->cuts.items[k];
      // A cut without a position has nothing to export; it gets no index
      // either, so the indices keep naming positions of out.
      if (!c || !c->pos.Obj()) continue;
      if (picks) {
        int index = -1;
        // The index must be taken before the position is added below. With 5 positions in out, an
        // unset marker becomes 5 and the position lands at out[5]. When the other curve is
        // exported later, it finds 5 in the marker and its pick repeats it, although its own copy
        // of the position is still appended.
        if (Index* shared = c->link.Obj()) {
          if (shared->value < 0) shared->value = out.count;
          index = shared->value;
        }
        auto* pick = new CurPick<double>(elem, j, index, GeomPick<double>::kUnsetT);
        picks->items = MoveItemToCont(picks->items, picks->count, picks->capacity, pick, step);
      }
      out.Add(*c->pos, step);
    }
  }
  return out.count;
}

// ===================================================== growing, extending

int Cur::AddCurSeg(const DynamicArray<int>& idx, const DynamicArray<double>& w, int degree, bool closedSeg,
                   int step) {
  if (idx.count < 1) return -1;
  // Indices are checked before the segment is built, since it loads its positions from these
  // points.
  for (int i : idx)
    if (i < 0 || i >= points->pnt.count) return -1;
  auto* s = new NurbsSegment<double>(*points, idx, w, degree, closedSeg);
  const int k = MoveSegBB(s, step);
  RefreshClosed();
  return k;
}

void Cur::AddExCurSeg(const Cur& other) {
  // The count is fixed before the loop: if other is this curve, its segment list grows with each
  // clone, and a live count would never be reached.
  const int n = other.segs.count;
  for (int i = 0; i < n; ++i) {
    if (!other.segs.items[i]) continue;
    BSeg* s = other.segs.items[i]->Clone();
    if (!s) continue;
    MoveSegBB(s, n);
    RefreshClosed();
  }
}

int Cur::AddExCurSeg(const Cur& other, int seg, int step) {
  if (seg < 0 || seg >= other.segs.count || !other.segs.items[seg]) return -1;
  BSeg* s = other.segs.items[seg]->Clone();
  if (!s) return -1;
  const int k = MoveSegBB(s, step);
  RefreshClosed();
  return k;
}

void Cur::ExtendCurve(int pnt, bool atStart, bool atEnd) {
  if (segs.count == 0 || pnt < 0 || pnt >= points->pnt.count) return;
  // The order matters: the new index first, then the positions it names, then the box made from
  // them. The curve box is only ever enlarged, so after an end moves inwards it still covers the
  // old position.
  auto reload = [&](BSeg& s, int k) {
    s.PM(k).pnt = pnt;
    s.RefreshP(*points);
    s.RefreshBox(*points);
    AddBox(s.box);
  };
  if (atStart && segs.items[0] && segs.items[0]->Count() > 0) reload(*segs.items[0], 0);
  BSeg* last = segs.items[segs.count - 1];
  if (atEnd && last && last->Count() > 0) reload(*last, last->Count() - 1);
}

void Cur::ExtendCurve(Points<double>& pts, double d, bool atStart, bool atEnd) {
  if (segs.count == 0 || !std::isfinite(d)) return;
  // A negative d shortens the curve. For a line from (0,0,0) to (4,0,0), d = 1 puts the start at
  // (-1,0,0) and the end at (5,0,0), while d = -1 gives (1,0,0) and (3,0,0).
  if (atStart && segs.items[0]) {
    const BSeg& s = *segs.items[0];
    BRay<double> r;
    s.CalcTan(r, s.StartT());
    ExtendCurve(pts.AddNewPoint(r.origin - r.dir * d, 16), true, false);
  }
  // The end tangent is read after the start has moved, so on a curve of one segment it comes from
  // the segment as already extended.
  const BSeg* last = segs.items[segs.count - 1];
  if (atEnd && last) {
    BRay<double> r;
    last->CalcTan(r, last->EndT());
    ExtendCurve(pts.AddNewPoint(r.origin + r.dir * d, 16), false, true);
  }
}

void Cur::ExtendCurve(Points<double>& pts, const BRay<double>& ray, bool atStart, bool atEnd, e_PAxis axis) {
  if (segs.count == 0) return;
  // Where the end's tangent line meets ray; an end whose tangent runs
  // parallel to ray in the plane has no meeting point and stays.
  auto meet = [&](const BSeg& s, double t, int& index) {
    BRay<double> tan;
    s.CalcTan(tan, t);
    V3 p;
    if (!tan.IntersectRayRayAxis(p, ray, axis)) return false;
    // The point is added only once a meeting point exists, so a parallel end leaves no unused
    // point behind.
    index = pts.AddNewPoint(p, 16);
    return true;
  };
  int index = -1;
  if (atStart && segs.items[0] && meet(*segs.items[0], segs.items[0]->StartT(), index))
    ExtendCurve(index, true, false);
  const BSeg* last = segs.items[segs.count - 1];
  if (atEnd && last && meet(*last, last->EndT(), index)) ExtendCurve(index, false, true);
}

bool Cur::IsCurveLastPntValid() const {
  const BSeg* last = LastSeg(segs);
  return last && last->Count() > 0;
}

void Cur::CalculateEndPick(CurPick<double>& out, int elem) const {
  const BSeg* last = LastSeg(segs);
  if (!last) return;
  out.item = elem;
  out.edg = segs.count - 1;
  out.edgPnt = last->Count() - 1;
  out.edgT = last->EndT();
}

// ================================================================ joining

int Cur::JoinCurveExclude(Points<double>& pts, Container<Cur>& out, Cur& other, const CSP& at, const CSP& /*at2*/,
                          int step) {
  if (&other == this) return -1;
  if (at.seg < 0 || at.seg >= segs.count || !segs.items[at.seg]) return -1;
  const BSeg& atSeg = *segs.items[at.seg];
  if (at.pnt < 0 || at.pnt >= atSeg.Count()) return -1;
  // The joint is kept as a point index because the reversal below changes which control point at
  // refers to. Ends that merely coincide in position under different indices do not count as the
  // joint.
  const int q = atSeg.Pnt(at.pnt);

  Cur* joined = CloneEmpty(pts);
  out.items = MoveItemToCont(out.items, out.count, out.capacity, joined, step);
  const int index = out.count - 1;

  const BSeg* first = FirstSeg(segs);
  // The joint has to end this part and begin the other. With q = 5, this curve 5-6-7 and other
  // 9-5, both are reversed and the result runs 7-6-5-9.
  if (first && first->Count() > 0 && first->Pnt(0) == q) Reverse();
  const int total = segs.count + other.segs.count;
  MoveAllSegs(*joined, *this, total);

  const BSeg* oFirst = FirstSeg(other.segs);
  const BSeg* oLast = LastSeg(other.segs);
  const bool atOtherFirst = oFirst && oFirst->Count() > 0 && oFirst->Pnt(0) == q;
  const bool atOtherLast = oLast && oLast->Count() > 0 && oLast->Pnt(oLast->Count() - 1) == q;
  if (!atOtherFirst && atOtherLast) other.Reverse();
  MoveAllSegs(*joined, other, total);
  joined->RefreshClosed();
  return index;
}

// ======================================================= queries in a plane

bool Cur::IsCurveOnCS(const CSys<double>& cs, double tol) const {
  for (int j = 0; j < segs.count; ++j) {
    const BSeg* s = segs.items[j];
    if (!s) continue;
    for (int k = 0; k < s->Count(); ++k) {
      V3 p;
      // Control points are tested rather than points on the curve; with positive weights the curve
      // stays within their hull, so it is then within tol too.
      s->CalcCp(p, k);
      // A NaN height is no height within tol.
      if (!(std::fabs(ProjPntToLineNorm<double, V3>(p, cs.origin, cs.K)) <= tol)) return false;
    }
  }
  return true;
}

int Cur::CalculateCurveACWOrient(const CSys<double>& cs) const {
  VectorArray<V3, double> loop;
  const BSeg* last = nullptr;
  for (int j = 0; j < segs.count; ++j) {
    const BSeg* s = segs.items[j];
    if (!s) continue;
    // The last control point of each segment is left out because the next segment starts there.
    // Two open lines A-B and B-C list A and B, and C is added after the loop; a closed triangle
    // lists A, B, C without repeating A.
    for (int k = 0; k + 1 < s->Count(); ++k) {
      V3 p;
      s->CalcCp(p, k);
      loop.Add(p, 16);
    }
    last = s;
  }
  if (!closed && last && last->Count() > 0) {
    V3 p;
    last->CalcCp(p, last->Count() - 1);
    loop.Add(p, 1);
  }
  return cs.CalcAcwWorld(loop);
}

Vec3<double> Cur::CalculateCPDrawPosition(int seg, int k, double d) const {
  V3 p;
  if (seg < 0 || seg >= segs.count || !segs.items[seg]) return p;
  const BSeg& s = *segs.items[seg];
  if (k < 0 || k >= s.Count()) return p;
  s.CalcCp(p, k);
  BRay<double> tan;
  // Shifting end markers inwards separates those of two segments sharing a joint: on a straight
  // run with a joint at x = 4 and d = 0.1 they are drawn at 3.9 and 4.1.
  if (k == 0) {
    s.CalcTan(tan, s.StartT());
    return p + tan.dir * d;
  }
  if (k == s.Count() - 1) {
    s.CalcTan(tan, s.EndT());
    return p - tan.dir * d;
  }
  return p;
}

int Cur::IsCurEndsConnectBB(const Cur& other, double tol) const {
  const BSeg* first = FirstSeg(segs);
  const BSeg* last = LastSeg(segs);
  if (!first || !last || !box.isSet || !other.box.isSet) return 0;
  if (!box.IsBoxOverlap(other.box, tol)) return 0;
  const V3 s = StartPnt(*first);
  const V3 e = EndPnt(*last);
  int flags = 0;
  // Every segment end of other counts, inner joints included, while this curve offers only its two
  // outer ends. If both of them touch, the result is 3.
  for (int j = 0; j < other.segs.count; ++j) {
    const BSeg* o = other.segs.items[j];
    if (!o) continue;
    const V3 a = StartPnt(*o);
    const V3 b = EndPnt(*o);
    if (o->box.IsPntInside(s, tol) && (IsNear(s, a, tol) || IsNear(s, b, tol))) flags |= 1;
    if (o->box.IsPntInside(e, tol) && (IsNear(e, a, tol) || IsNear(e, b, tol))) flags |= 2;
  }
  return flags;
}

bool Cur::IsCurSegEndsConnectBB(const Cur& other, double tol) const {
  if (!box.isSet || !other.box.isSet || !box.IsBoxOverlap(other.box, tol)) return false;
  // Closed curves are turned away outright; for open ones the inner joints are compared as well as
  // the outer ends.
  if (closed || other.closed) return false;
  for (int i = 0; i < segs.count; ++i) {
    const BSeg* a = segs.items[i];
    if (!a) continue;
    const V3 a0 = StartPnt(*a);
    const V3 a1 = EndPnt(*a);
    for (int j = 0; j < other.segs.count; ++j) {
      const BSeg* b = other.segs.items[j];
      if (!b || !a->box.IsBoxOverlap(b->box, tol)) continue;
      const V3 b0 = StartPnt(*b);
      const V3 b1 = EndPnt(*b);
      if (IsNear(a0, b0, tol) || IsNear(a0, b1, tol) || IsNear(a1, b0, tol) || IsNear(a1, b1, tol)) return true;
    }
  }
  return false;
}

bool Cur::IsCurveInsideLoop(Cur& loop, double tol, e_PAxis axis) {
  if (axis < 0 || axis > 7) return false;
  if (!FirstSeg(segs) || !FirstSeg(loop.segs) || !box.isSet || !loop.box.isSet) return false;
  const int xa = xpaxis[axis];
  const int ya = ypaxis[axis];
  // Only the two components of the view plane are compared, so curves at different depths can
  // still be inside one another.
  for (int a : {xa, ya})
    if (box.min[a] - tol > loop.box.max[a] || loop.box.min[a] - tol > box.max[a]) return false;

  // The radii compared below belong to one view axis and must be renewed when the axis changes.
  if (bubble.axis != axis) RefreshBubble(axis);
  // The probe starts in the middle of the segment with the largest bubble
  // (the first such on ties), well inside the curve's own extent.
  int probeSeg = 0;
  if (segs.count > 1) {
    // Starting below zero lets a segment with a bubble of radius 0 still be chosen.
    double best = -1.0;
    for (int j = 0; j < segs.count; ++j) {
      if (segs.items[j] && segs.items[j]->bubble.radius > best) {
        best = segs.items[j]->bubble.radius;
        probeSeg = j;
      }
    }
  }
  const BSeg* s = segs.items[probeSeg];
  if (!s) return false;
  V3 p;
  s->CalcPnt(p, (s->StartT() + s->EndT()) / 2.0);

  // The probe leaves both boxes along the first plane component; the odd
  // shift along the second keeps it off the corners of axis-aligned loops.
  BBox<double> all = box;
  all.AddBox(loop.box);
  V3 q = p;
  // The start lies within the combined box, so twice its width always leads out. For a loop
  // spanning x from -5 to 5 and a start at x = 2, the probe ends at x = 22.
  q[xa] += 2.0 * (all.max[xa] - all.min[xa]);
  q[ya] += 3.141592653589793;

  Points<double> tmp;
  const int i0 = tmp.AddNewPoint(p, 2);
  const int i1 = tmp.AddNewPoint(q, 2);
  Container<Index> cuts;
  int crossings = 0;
  {
    // The probe has a single segment, so its crossings are all in the first list. They are counted
    // inside this block because the probe's cache goes away with it; tmp is declared outside so
    // that the points outlive the probe.
    Cur probe(tmp, new LineSegment<double>(tmp, i0, i1), -1);
    loop.CutCurveBB(cuts, probe, axis, tol);
    if (probe.cut.Obj() && probe.cut->segCuts.count > 0 && probe.cut->segCuts.items[0])
      crossings = probe.cut->segCuts.items[0]->cuts.count;
  }
  // This drops every cut recorded on the loop, including those made before this call, so export or
  // divide by them first.
  if (loop.cut.Obj())
    for (int j = 0; j < loop.cut->segCuts.count; ++j)
      if (loop.cut->segCuts.items[j]) loop.cut->segCuts.items[j]->cuts.Reset();
  // Each crossing switches between inside and outside: a start within a square crosses its outline
  // once on the way out, one outside crosses it twice or not at all.
  return crossings % 2 == 1;
}
