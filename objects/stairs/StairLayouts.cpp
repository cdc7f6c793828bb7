// The four layouts of the stair builder: rectangle, chain, arc and spiral.
// Each makes the stair's frame, the cross lines and the sides; the steps are
// cut later (StairSteps.cpp).

#include <cmath>
#include <numbers>

#include "foundation/math/VectorArray.h"
#include "geometry/curves/ArcBezier.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/offsets/OffsetSegLegacy.h"
#include "objects/stairs/Stair.h"
#include "objects/stairs/StairSeg.h"

namespace {

using stair_seg::Append;
using stair_seg::FirstCp;
using stair_seg::LastCp;

using Seg = BaseSegment<double>;
using Chain = Container<Seg>;
using V3 = Vec3<double>;


Seg* NewLine(const V3& a, const V3& b) {
  Seg* s = new LineSegment<double>(a, b);
  s->AllocLength(Stair::kLengthTol);
  return s;
}

// p dropped onto the plane through o with normal k.
V3 OnPlane(const V3& p, const V3& o, const V3& k) {
  const double kk = k.Dot(k);
  return kk > 0 ? p - k * ((p - o).Dot(k) / kk) : p;
}


// The arc of the given radius and angle about the frame's origin in its
// plane, eight intervals a quarter turn (at least eight), fitted by a cubic
// of size control points; null when the fit fails or the samples do.
NurbsSegment<double>* ArcCurve(const CSys<double>& cs, double angle, double radius, bool spiral) {
  VectorArray<Vec3<double>, double> pts = ArcAnglePnt<double>(angle, radius, 8);
  if (pts.count < 2) return nullptr;
  cs.CalcPntsCsToWorld(pts);
  const int size = (pts.count - 1) / 2 + (spiral ? 1 : 0);
  auto* s = new NurbsSegment<double>();
  DynamicArray<double> params;
  if (!s->AllocAprox(params, pts, 3, size)) {
    delete s;
    return nullptr;
  }
  s->AllocLength(Stair::kLengthTol);
  return s;
}

// The legacy offset of the chain to one side (1 left, 0 right) in the
// stair's plane.
bool OffsetSide(Chain& out, const Chain& chain, double dist, e_CwAcw side, const CSys<double>& cs, double tol) {
  NOffsetParam<double> p;
  p.offset = dist;
  p.aproxTol = 1.0;
  p.side = side;
  p.kind = 0;
  p.parameter = 0;
  return OffsetSegLegacy<double>::OffsetLegacy(true, out, chain, p, false, &cs, tol);
}

void CloneChain(Chain& out, const Chain& chain) {
  for (int i = 0; i < chain.count; ++i) Append(out, chain.items[i] ? chain.items[i]->Clone() : nullptr, chain.count);
}

bool HasCps(const Chain& c, int i) { return i < c.count && c.items[i] && c.items[i]->Count() > 0; }

}  // namespace

CSys<double>& Stair::NewCs(const CSys<double>* given, double height) {
  auto* c = new CSys<double>();
  if (given)
    c->Copy(*given);
  else
    c->AllocPAxisLeft(static_cast<e_PAxis>(2));
  if (height < 0) c->origin += c->K * height;
  cs = c;
  return *c;
}

void Stair::AllocRectangle(int mode, int hv, double w, double l, double height, const CSys<double>* given) {
  if (!std::isfinite(w) || !std::isfinite(l) || !std::isfinite(height)) return;
  CSys<double> frame;
  if (given)
    frame.Copy(*given);
  else
    frame.AllocPAxisLeft(static_cast<e_PAxis>(2));
  const double e = std::fabs(w) / 2, f = std::fabs(l) / 2;
  V3 corner[4];
  frame.CalcPntCsToWorld(corner[0], -e, -f, 0);
  frame.CalcPntCsToWorld(corner[1], e, -f, 0);
  frame.CalcPntCsToWorld(corner[2], e, f, 0);
  frame.CalcPntCsToWorld(corner[3], -e, f, 0);
  int k;
  if (hv == 0)
    k = w > 0 ? 1 : 3;
  else if (mode == 2)
    k = l < 0 ? 2 : 0;
  else
    k = l > 0 ? 2 : 0;
  const CSys<double>& c = NewCs(given, height);
  if (height < 0) {
    for (V3& p : corner) p = OnPlane(p, c.origin, c.K);
    k += 2;
  }
  V3 p[4];
  for (int i = 0; i < 4; ++i) p[(i + k) % 4] = corner[i];
  Append(lines, NewLine(p[0], p[1]), 2);
  Append(lines, NewLine(p[3], p[2]), 2);
  Append(lefts, NewLine(p[0], p[3]), 1);
  Append(rights, NewLine(p[1], p[2]), 1);
}

bool Stair::AllocChain(const VectorArray<Vec3<double>, double>& pts, int side, double width, double height,
                       const CSys<double>* given, double tol) {
  if (!(width >= tol) || !std::isfinite(width) || pts.count < 2 || !std::isfinite(height)) return false;
  for (int i = 0; i < pts.count; ++i)
    if (!pts.items[i].IsFinite()) return false;
  CSys<double> frame;
  if (given)
    frame.Copy(*given);
  else
    frame.AllocPAxisLeft(static_cast<e_PAxis>(2));
  if (height < 0) frame.origin += frame.K * height;
  // Repeated points would make flights of no length: they go before the
  // spikes are looked for, and a chain left with one point lays out nothing.
  VectorArray<Vec3<double>, double> p;
  for (int i = 0; i < pts.count; ++i) {
    const V3 q = height < 0 ? OnPlane(pts.items[i], frame.origin, frame.K) : pts.items[i];
    if (p.count > 0 && (q - p.items[p.count - 1]).Len() <= tol) continue;
    p.Add(q, pts.count);
  }
  p.FixScratch(kScratchAngle);
  if (p.count < 2) return false;
  Chain chain;
  LineSegment<double>::PolyLine(chain, p, false);

  Chain l, r;
  bool ok = true;
  switch (side) {
    case 0:
      ok = OffsetSide(l, chain, width, CwAcw_Acw, frame, tol);
      CloneChain(r, chain);
      break;
    case 1:
      CloneChain(l, chain);
      ok = OffsetSide(r, chain, width, CwAcw_Cw, frame, tol);
      break;
    case 2:
      ok = OffsetSide(l, chain, width / 2, CwAcw_Acw, frame, tol) &&
           OffsetSide(r, chain, width / 2, CwAcw_Cw, frame, tol);
      break;
    default:
      break;
  }
  if (!ok || l.count < 1 || l.count != r.count || !HasCps(l, 0) || !HasCps(r, 0)) return false;

  cs = new CSys<double>(frame);
  for (int i = 0; i < l.count; ++i) {
    if (l.items[i]) l.items[i]->AllocLength(kLengthTol);
    if (r.items[i]) r.items[i]->AllocLength(kLengthTol);
  }
  V3 lp = FirstCp(*l.items[0]), rp = FirstCp(*r.items[0]);
  Append(lines, NewLine(lp, rp), chain.count + 1);
  for (int j = 0; j < chain.count; ++j) {
    if (HasCps(l, j)) lp = LastCp(*l.items[j]);
    if (HasCps(r, j)) rp = LastCp(*r.items[j]);
    Append(lines, NewLine(lp, rp), chain.count + 1);
  }
  MoveCont(lefts, lefts.items, lefts.count, l);
  MoveCont(rights, rights.items, rights.count, r);
  return true;
}

void Stair::AllocArc(double r, double angle, double height, const CSys<double>* given, double tol) {
  constexpr double kTurn = 2 * std::numbers::pi;
  // A full turn either way closes the fan onto itself.
  if (!(std::fabs(r) >= tol) || !(std::fabs(angle) >= tol) || !(std::fabs(angle - kTurn) >= tol) ||
      !(std::fabs(angle + kTurn) >= tol) || !std::isfinite(r) || !std::isfinite(angle) || !std::isfinite(height))
    return;
  const CSys<double>& c = NewCs(given, height);
  NurbsSegment<double>* arc = ArcCurve(c, angle, r, false);
  if (!arc) {
    cs.ResetObj();
    return;
  }
  const V3 centre = c.origin;
  if (height >= 0) {
    Append(lefts, NewLine(FirstCp(*arc), centre), 1);
    Append(rights, NewLine(LastCp(*arc), centre), 1);
    Append(lines, arc, 2);
    Append(lines, nullptr, 2);
  } else {
    arc->Reverse();
    arc->AllocLength(kLengthTol);
    Append(lefts, NewLine(centre, FirstCp(*arc)), 1);
    Append(rights, NewLine(centre, LastCp(*arc)), 1);
    Append(lines, nullptr, 2);
    Append(lines, arc, 2);
  }
}

void Stair::AllocSpiral(double r1, double r2, double angle, double height, const CSys<double>* given, double tol) {
  if (!(std::fabs(r1) >= tol) || !(std::fabs(angle) >= tol) || !(std::fabs(r1 - r2) >= tol) ||
      !std::isfinite(r1) || !std::isfinite(r2) || !std::isfinite(angle) || !std::isfinite(height))
    return;
  const CSys<double>& c = NewCs(given, height);
  NurbsSegment<double>* inner = ArcCurve(c, angle, r2 > tol ? r2 : tol, true);
  NurbsSegment<double>* outer = ArcCurve(c, angle, r1, true);
  if (!inner || !outer || inner->Count() < 2 || outer->Count() < 2) {
    delete inner;
    delete outer;
    cs.ResetObj();
    return;
  }
  const V3 innerStart = inner->Count() < 2 ? c.origin : FirstCp(*inner);
  const V3 innerEnd = inner->Count() < 2 ? c.origin : LastCp(*inner);
  Seg* start = new NurbsSegment<double>(innerStart, FirstCp(*outer));
  Seg* end = new NurbsSegment<double>(innerEnd, LastCp(*outer));
  if (height < 0) {
    // Climbing from the end angle back to the start: the cross lines run
    // the other way round and each is turned too, so that every tread still
    // runs from its left end to its right end.
    std::swap(start, end);
    start->Reverse();
    end->Reverse();
    std::swap(inner, outer);
    inner->Reverse();
    outer->Reverse();
  }
  start->AllocLength(kLengthTol);
  end->AllocLength(kLengthTol);
  inner->AllocLength(kLengthTol);
  outer->AllocLength(kLengthTol);
  Append(lines, start, 2);
  Append(lines, end, 2);
  Append(lefts, inner, 1);
  Append(rights, outer, 1);
}

void Stair::IniCurToStair(VectorArray<Vec3<double>, double>&, DynamicArray2D<int, 1, 1>&, Curs&, double) {}
