#include "geometry/offsets/RCorn.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/IterChamValF.h"
#include "geometry/surfaces/Iterator.h"
#include "geometry/BaseViewport.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/cuts/SegCutEdg.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OLoops.h"
#include "geometry/surfaces/Element.h"
#include "options/sets/RoundOpt.h"

namespace {

constexpr int kFillet = 0;
constexpr int kChamfer = 1;
constexpr int kBlend = 2;

// The enumeration cells are read directly, so the answer does not depend on
// the class registry being filled.
int OptInt(const RoundOpt& opt, int field) {
  const BTag* tag = opt.TagAt(field);
  const auto* cell = tag ? dynamic_cast<const EnumICell*>(tag->Get()) : nullptr;
  return cell ? cell->Int() : -1;
}

double OptBlendScale(const RoundOpt& opt) {
  const BTag* tag = opt.TagAt(RoundOpt::kBlendScale);
  const auto* cell = tag ? dynamic_cast<const DblCell*>(tag->Get()) : nullptr;
  return cell ? cell->value : 0.7;
}

template <class T>
void AppendSeg(Container<BaseSegment<T>>& c, BaseSegment<T>* s) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, s, 1);
}

// A Bezier through the given control points (3: quadratic, 4: cubic).
template <class T>
BaseSegment<T>* MakeBezier(const Vec3<T>* cps, int n) {
  BaseSegment<T>* b = BaseSegment<T>::CreateEmptySeg(SegType_Bezier);
  if (!b) return nullptr;
  b->AllocP(n);
  if (b->Count() != n) {
    delete b;
    return nullptr;
  }
  for (int i = 0; i < n; ++i) b->PM(i).AllocCp(cps[i]);
  b->AllocDefKnot(false);
  b->RefreshBox();
  return b;
}

// The Bezier handed over as the requested type (it is consumed).
template <class T>
BaseSegment<T>* AsType(BaseSegment<T>* bez, const e_SegType& type) {
  if (!bez) return nullptr;
  if (type == SegType_Bezier) return bez;
  BaseSegment<T>* out = BaseSegment<T>::Clone(*bez, type, e_Fwd);
  delete bez;
  return out;
}

// The crossings of the two legs' offset curves at distance d (left of each
// leg for d > 0) in the corner's plane, as world points, in the order the
// offset run's cut lists hold them. Both offsets are built, joined and
// crossed by the loop offset, so a curved leg is offset as any loop edge is.
template <class T>
void OffsetCrossings(std::vector<Vec3<T>>& out, const CSys<T>& cs, const BaseSegment<T>& a, const BaseSegment<T>& b,
                     T d) {
  // 1e-10, unless the type cannot resolve that much at the legs' size (a
  // float corner would find no crossing at all).
  T size = std::fabs(d);
  for (const BaseSegment<T>* s : {&a, &b})
    for (int i = 0; i < s->Count(); ++i) {
      Vec3<T> p;
      s->CalcCp(p, i);
      cs.CalcPntWorldToCs(p, p);
      size = std::fmax(size, std::fmax(std::fabs(p.x), std::fabs(p.y)));
    }
  const T fine = T(16) * std::numeric_limits<T>::epsilon() * size;
  const T tol = std::isfinite(fine) ? std::fmax(T(1e-10), fine) : T(1e-10);
  NewPntCnt cnt;
  const OLoops<T> set(cnt, a, b, d, d, tol, cs);
  const Container<SegCutEdg<T>>& lists = set.data.cuts;
  for (int l = 0; l < lists.count; ++l) {
    const SegCutEdg<T>* list = lists.items[l];
    if (!list) continue;
    for (int c = 0; c < list->cuts.count; ++c) {
      const SegCut<T, Vec3<T>>* cut = list->cuts.items[c];
      if (!cut || !cut->pos.IsFinite()) continue;
      Vec3<T> w;
      cs.CalcPntCsToWorld(w, cut->pos);
      out.push_back(w);
    }
  }
}

}  // namespace

template <class T>
bool RCorn<T>::PickCandidate(Cut& in, Cut& out, Vec3<T>& won, const Seg& segIn, const Seg& segOut,
                             const Vec3<T>* cands, int n, T bound, T minDist) const {
  T best = std::numeric_limits<T>::max();
  bool found = false;
  for (int i = 0; i < n; ++i) {
    Cut fo, fi;
    if (!segOut.IteratePnt(fo, cands[i], bound, T(0))) continue;
    if (!((fo.pos - cands[i]).Len() > minDist) || !(fo.t < best)) continue;
    if (!segIn.IteratePnt(fi, cands[i], bound, T(0))) continue;
    if (!((fi.pos - cands[i]).Len() > minDist)) continue;
    in = Cut();
    in.t = fi.t;
    in.pos = fi.pos;
    out = Cut();
    out.t = fo.t;
    out.pos = fo.pos;
    best = fo.t;
    won = cands[i];
    found = true;
  }
  return found;
}

// The point of leg s at t moved d along its left normal in the plane of cs
// (the normal of a tangent across the plane is zero).
template <class T>
static Vec3<T> OffsetPnt(const CSys<T>& cs, const BaseSegment<T>& s, T t, T d) {
  Vec3<T> p, tan;
  s.CalcPnt(p, t);
  s.CalcTan(tan, t);
  const T x = tan.Dot(cs.I);
  const T y = tan.Dot(cs.J);
  const T l = std::hypot(x, y);
  if (!(l > 0)) return p;
  return p + (cs.J * (x / l) - cs.I * (y / l)) * d;
}

// Newton steps on the two foot parameters until the exact offsets of both
// legs at d meet in the plane. True, with the feet, when they meet within
// the legs and less than |d| / 2 from the start centre.
template <class T>
static bool SettleFilletFeet(T& ta, T& tb, const Vec3<T>& start, const CSys<T>& cs, const BaseSegment<T>& a,
                      const BaseSegment<T>& b, T d) {
  const T a0 = a.StartT(), a1 = a.EndT(), b0 = b.StartT(), b1 = b.EndT();
  const T eps = std::numeric_limits<T>::epsilon();
  const T ha = std::sqrt(eps) * std::fmax(T(1), a1 - a0);
  const T hb = std::sqrt(eps) * std::fmax(T(1), b1 - b0);
  const T done = T(1000) * eps * (std::fabs(d) + start.Len());
  auto gap = [&](T u, T v, T& gx, T& gy) {
    const Vec3<T> g = OffsetPnt(cs, a, u, d) - OffsetPnt(cs, b, v, d);
    gx = g.Dot(cs.I);
    gy = g.Dot(cs.J);
  };
  T u = ta, v = tb;
  bool met = false;
  for (int k = 0; k < 40 && !met; ++k) {
    T fx, fy;
    gap(u, v, fx, fy);
    if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
    if (std::hypot(fx, fy) <= done) {
      met = true;
      break;
    }
    // Differences taken into the legs, so no step leaves them.
    const T du = u + ha <= a1 ? ha : -ha;
    const T dv = v + hb <= b1 ? hb : -hb;
    T ux, uy, vx, vy;
    gap(u + du, v, ux, uy);
    gap(u, v + dv, vx, vy);
    const T j11 = (ux - fx) / du, j21 = (uy - fy) / du;
    const T j12 = (vx - fx) / dv, j22 = (vy - fy) / dv;
    const T det = j11 * j22 - j12 * j21;
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
    u -= (fx * j22 - fy * j12) / det;
    v -= (j11 * fy - j21 * fx) / det;
    if (!(u >= a0 && u <= a1 && v >= b0 && v <= b1)) return false;
  }
  if (!met) return false;
  const Vec3<T> c = (OffsetPnt(cs, a, u, d) + OffsetPnt(cs, b, v, d)) * T(0.5);
  if (!((c - start).Len() < std::fabs(d) / 2)) return false;
  ta = u;
  tb = v;
  return true;
}

// The turn decides the side: a left turn has its round on the left of both
// legs.
template <class T>
static T TurnSide(const CSys<T>& cs, const BaseSegment<T>& a, const BaseSegment<T>& b) {
  Vec3<T> ti, to;
  a.CalcTan(ti, a.EndT());
  b.CalcTan(to, b.StartT());
  ti.Normalize();
  to.Normalize();
  const T c = cs.I.Dot(ti) * cs.J.Dot(to) - cs.J.Dot(ti) * cs.I.Dot(to);
  return c >= 0 ? T(1) : T(-1);
}

template <class T>
void RCorn<T>::CalcFilletCuts(Cut& in, Cut& out, const CSys<T>& cs, const Seg& segIn, const Seg& segOut,
                              T radius) const {
  // A radius that is not a positive finite size has no centre to search.
  if (!(radius > 0) || !std::isfinite(radius)) return;
  std::vector<Vec3<T>> cands;
  OffsetCrossings(cands, cs, segIn, segOut, TurnSide(cs, segIn, segOut) * radius);
  Vec3<T> centre;
  if (!PickCandidate(in, out, centre, segIn, segOut, cands.data(), static_cast<int>(cands.size()), 2 * radius,
                     radius / 2))
    return;
  // The offset of a curved leg moves its control points and only follows
  // the true offset roughly, so the crossing is only near the centre.
  // Settle the feet where both legs' exact offsets meet; when that does not
  // settle near the crossing the feet found from it stay.
  T ta = in.t, tb = out.t;
  if (!SettleFilletFeet(ta, tb, centre, cs, segIn, segOut, TurnSide(cs, segIn, segOut) * radius)) return;
  in.t = ta;
  segIn.CalcPnt(in.pos, ta);
  out.t = tb;
  segOut.CalcPnt(out.pos, tb);
}

template <class T>
void RCorn<T>::CalcChamferCuts(Cut& in, Cut& out, const CSys<T>& cs, const Seg& segIn, const Seg& segOut,
                               T length) const {
  if (!(length > 0) || !std::isfinite(length)) return;
  std::vector<Vec3<T>> cands;
  OffsetCrossings(cands, cs, segIn, segOut, TurnSide(cs, segIn, segOut) * length / 2);
  Vec3<T> m;
  if (!PickCandidate(in, out, m, segIn, segOut, cands.data(), static_cast<int>(cands.size()), T(0.6) * length,
                     T(0.4) * length))
    return;
  // Shift the provisional chamfer line parallel, between the candidate and
  // itself, until it meets the legs exactly length apart.
  Vec3<T> u = in.pos - out.pos;
  u.Normalize();
  Vec3<T> w;
  w.Cross(u, cs.K);
  w.Normalize();
  const T ww = w.Dot(w);
  const T s0 = ww > 0 ? (in.pos - m).Dot(w) / ww : T(0);
  const BRay<T> path(m, w);
  Container<IterChamValF<T>> fs;
  for (int i = 0; i < 3; ++i)
    fs.items = MoveItemToCont(fs.items, fs.count, fs.capacity, new IterChamValF<T>(&path, &segIn, &segOut), 3);
  const IterChamValF<T>& r =
      Iterator<T>::Iterate3Value(fs, std::fmin(s0, T(0)), std::fmax(s0, T(0)), length, T(1e-10), T(0));
  if (r.valid && std::fabs(r.value - length) < T(0.05) * length) {
    in = r.cutA;
    out = r.cutB;
  }
}

template <class T>
bool RCorn<T>::IsSet(const Cut& c) {
  return c.t != std::numeric_limits<T>::max();
}

template <class T>
const BaseSegment<T>* RCorn<T>::SegAt(int i) const {
  return i >= 0 && i < segs.count ? segs.items[i] : nullptr;
}

template <class T>
bool RCorn<T>::AllocSeg(Container<RCorn>& corners, const Element<T>& elem, const PntTopo& pt) {
  const int n = elem.EdgCount(pt.ih);
  if (n <= 0 || pt.edg < 0 || pt.edg >= n) return false;
  // The start of an open loop has no edge before it to round against.
  if (pt.edg == 0 && !elem.IsIhClosedLocked()) return false;
  outEdg = EdgTopo{pt.elem, pt.ih, pt.edg};
  inEdg = EdgTopo{pt.elem, pt.ih, (pt.edg + n - 1) % n};
  // A neighbour on the same edge lends its segment, so the shared edge is
  // one object whose both ends the two rounds cut.
  const RCorn* p = prev >= 0 && prev < corners.count ? corners.items[prev] : nullptr;
  if (p && p->outEdg == inEdg && p->SegAt(p->outSeg)) {
    inSeg = p->outSeg;
  } else {
    BaseSegment<T>* s = elem.CalcEdgSeg(inEdg);
    if (!s) return false;
    s->DirtyOldPnt();
    AppendSeg(segs, s);
    inSeg = segs.count - 1;
  }
  const RCorn* q = next >= 0 && next < corners.count ? corners.items[next] : nullptr;
  if (q && q->inEdg == outEdg && q->SegAt(q->inSeg)) {
    outSeg = q->inSeg;
  } else if (q == this && inEdg == outEdg) {
    outSeg = inSeg;  // a loop of one edge
  } else {
    BaseSegment<T>* s = elem.CalcEdgSeg(outEdg);
    if (!s) return false;
    s->DirtyOldPnt();
    AppendSeg(segs, s);
    outSeg = segs.count - 1;
  }
  // The corner is where the out-edge starts.
  segs.items[outSeg]->CalcCp(pnt, 0);
  return true;
}

template <class T>
void RCorn<T>::AllocSeg(int in, int out) {
  inSeg = in;
  outSeg = out;
  const Seg* a = SegAt(in);
  const Seg* b = SegAt(out);
  if (!a || !b || a->Count() < 1 || b->Count() < 1) return;
  Vec3<T> e, s;
  a->CalcCp(e, a->Count() - 1);
  b->CalcCp(s, 0);
  pnt = (e + s) * T(0.5);
}

template <class T>
void RCorn<T>::AllocSeg(Seg* in, Seg* out) {
  AppendSeg(segs, in);
  const int i = segs.count - 1;
  AppendSeg(segs, out);
  AllocSeg(i, segs.count - 1);
}

template <class T>
void RCorn<T>::AllocCuts(const ec_RoundMode& mode, T value, T tol) {
  AllocCuts(mode.Int(), value, tol);
}

template <class T>
void RCorn<T>::AllocCuts(int mode, T value, T tol) {
  inCut = Cut();
  outCut = Cut();
  const Seg* a = SegAt(inSeg);
  const Seg* b = SegAt(outSeg);
  // NaN sizes fail this test too; an infinite one reaches past any leg.
  if (!a || !b || !(value >= tol) || !std::isfinite(value)) return;
  if (a->Count() == 2 && b->Count() == 2) {
    StraightCuts(mode, value);
  } else {
    CurvedCuts(mode, value, tol);
  }
}

template <class T>
void RCorn<T>::CurvedCuts(int mode, T value, T tol) {
  Seg& a = *segs.items[inSeg];
  Seg& b = *segs.items[outSeg];
  if (!a.IsLength()) a.AllocLength(tol);
  if (!b.IsLength()) b.AllocLength(tol);
  if (mode == kBlend) {
    BlendCuts(value, tol);
    return;
  }
  if (mode != kFillet && mode != kChamfer) return;
  if (a.Count() < 2 || b.Count() < 2) return;
  Vec3<T> o, i, k;
  a.CalcCp(o, a.Count() - 2);
  a.CalcCp(i, a.Count() - 1);
  b.CalcCp(k, 1);
  CSys<T> cs;
  if (!cs.AllocPol(o, i, k)) return;
  if (mode == kFillet)
    CalcFilletCuts(inCut, outCut, cs, a, b, value);
  else
    CalcChamferCuts(inCut, outCut, cs, a, b, value);
}

template <class T>
void RCorn<T>::StraightCuts(int mode, T value) {
  const Seg& a = *segs.items[inSeg];
  const Seg& b = *segs.items[outSeg];
  BRay<T> ta, tb;
  a.CalcTan(ta, a.EndT());
  b.CalcTan(tb, b.StartT());
  const T cosA = Vec3<T>::AngleCos(-ta.dir, tb.dir);
  const T theta = std::acos(std::fmax(T(-1), std::fmin(T(1), cosA)));
  T d;
  if (mode == kFillet)
    d = value / std::tan(theta / 2);
  else if (mode == kChamfer)
    d = value / (2 * std::sin(theta / 2));
  else if (mode == kBlend)
    d = value;
  else
    return;
  const T la = a.CalcLength();
  const T lb = b.CalcLength();
  // Legs that fold back give no finite distance, a zero-length leg no
  // parameter: neither can be rounded.
  if (d == 0 || !std::isfinite(d) || !(la > 0) || !(lb > 0)) return;
  inCut.t = a.CalcValidT((la - d) / la);
  a.CalcPnt(inCut.pos, inCut.t);
  outCut.t = b.CalcValidT(d / lb);
  b.CalcPnt(outCut.pos, outCut.t);
}

template <class T>
void RCorn<T>::BlendCuts(T value, T) {
  const Seg& a = *segs.items[inSeg];
  const Seg& b = *segs.items[outSeg];
  const T la = a.CalcLength();
  if (!std::isfinite(la) || !std::isfinite(b.CalcLength())) return;
  inCut.t = a.CalcLengthT(la - value);
  a.CalcPnt(inCut.pos, inCut.t);
  outCut.t = b.CalcLengthT(value);
  b.CalcPnt(outCut.pos, outCut.t);
}

template <class T>
void RCorn<T>::AllocCuts() {
  inCut = Cut();
  outCut = Cut();
  const Seg* a = SegAt(inSeg);
  const Seg* b = SegAt(outSeg);
  if (!a || !b || a->Count() < 1 || b->Count() < 1) return;
  inCut.t = a->StartT();
  a->CalcCp(inCut.pos, 0);
  outCut.t = b->EndT();
  b->CalcCp(outCut.pos, b->Count() - 1);
}

template <class T>
void RCorn<T>::AllocLimits(const ec_RoundLimit& limit, RCorn& a, RCorn& b) {
  AllocLimits(limit.Int(), a, b);
}

template <class T>
void RCorn<T>::AllocLimits(int limit, RCorn& a, RCorn& b) {
  const Seg* s = a.SegAt(a.outSeg);
  if (!s) return;
  if (limit == 1) {
    if (!IsSet(a.outCut) || !IsSet(b.inCut) || !(b.inCut.t < a.outCut.t)) return;
    Cut c;
    c.t = (a.outCut.t + b.inCut.t) / 2;
    s->CalcPnt(c.pos, c.t);
    a.outLimit = c;
    b.inLimit = c;
  } else if (limit == 0) {
    Cut c;
    c.t = s->MidT();
    s->CalcPnt(c.pos, c.t);
    if (IsSet(a.outCut) && !IsSet(a.outLimit) && c.t < a.outCut.t) a.outLimit = c;
    if (IsSet(b.inCut) && !IsSet(b.inLimit) && b.inCut.t < c.t) b.inLimit = c;
  }
}

template <class T>
BaseSegment<T>* RCorn<T>::CalcRoundSeg(const RoundOpt& opt, const e_SegType& type) const {
  return CalcRoundSeg(OptInt(opt, RoundOpt::kMode), T(OptBlendScale(opt)), type);
}

template <class T>
BaseSegment<T>* RCorn<T>::CalcRoundSeg(int mode, T blendScale, const e_SegType& type) const {
  const Seg* a = SegAt(inSeg);
  const Seg* b = SegAt(outSeg);
  const Cut& p0 = EffInCut();
  const Cut& p1 = EffOutCut();
  if (!a || !b || !IsSet(p0) || !IsSet(p1)) return nullptr;
  if (mode == kChamfer) {
    Seg* s = Seg::CreateEmptySeg(type);
    if (s) s->AllocLine(p0.pos, p1.pos);
    return s;
  }
  BRay<T> r0, r1;
  a->CalcTan(r0, p0.t);
  b->CalcTan(r1, p1.t);
  if (mode == kFillet) {
    if (type != SegType_Line && type != SegType_Bezier && type != SegType_Nurbs) return nullptr;
    Vec3<T> x;
    if (!r0.ProjectRayToRay(x, r1, std::numeric_limits<T>::max()) || !x.IsFinite()) return nullptr;
    // Built as the Bezier arc and handed over as the type asked for, so a
    // line request gets the chord rather than nothing.
    Seg* bez = Seg::CreateEmptySeg(SegType_Bezier);
    if (!bez) return nullptr;
    bez->AllocArcBezier(p0.pos, x, p1.pos);
    return AsType(bez, type);
  }
  if (mode != kBlend) return nullptr;
  if (type != SegType_Line && type != SegType_Bezier && type != SegType_Nurbs) return nullptr;
  if (a->Count() == 2 && b->Count() == 2 && blendScale == T(1)) {
    const Vec3<T> cps[3] = {p0.pos, pnt, p1.pos};
    return AsType(MakeBezier(cps, 3), type);
  }
  auto inner = [&](const BRay<T>& r) {
    const T dd = r.dir.Dot(r.dir);
    const T s = dd > 0 ? (pnt - r.origin).Dot(r.dir) / dd : T(0);
    return r.origin + r.dir * (blendScale * s);
  };
  const Vec3<T> cps[4] = {p0.pos, inner(r0), inner(r1), p1.pos};
  return AsType(MakeBezier(cps, 4), type);
}

template <class T>
bool RCorn<T>::IsValid() const {
  return SegAt(inSeg) && SegAt(outSeg) && IsSet(inCut) && IsSet(outCut);
}

template <class T>
void RCorn<T>::Draw(BaseViewport<T>& vp, const ec_RoundMode&) const {
  if (IsSet(inCut)) vp.DRAW_PNT(EffInCut().pos, IsSet(inLimit) ? 2 : 1, 1);
  if (IsSet(outCut)) vp.DRAW_PNT(EffOutCut().pos, IsSet(outLimit) ? 2 : 1, 1);
}

template class RCorn<double>;
template class RCorn<float>;

template <class T>
bool RoundLoop<T>::Alloc(Container<RCorn<T>>& corners, Container<BaseSegment<T>>& segments, const Element<T>& element,
                         const PtParam<T>* pts, int count, const RoundOpt& opt, T tol) {
  if (!pts || count <= 0) return false;
  const int mode = OptInt(opt, RoundOpt::kMode);
  const int limit = OptInt(opt, RoundOpt::kLimits);
  elem = pts[0].element;
  ih = pts[0].island;
  closed = element.IsIhClosedLocked();
  first = -1;
  int last = -1;
  for (int k = 0; k < count; ++k) {
    const PtParam<T>& pp = pts[k];
    if (pp.element != elem || pp.island != ih) continue;  // not on this loop
    // A point that is no corner of the loop (an edge it does not have, the
    // start of an open loop) gets no corner, so the rebuilt loop never
    // meets a corner without edges.
    const int n = element.EdgCount(ih);
    if (pp.point < 0 || pp.point >= n || (pp.point == 0 && !closed)) continue;
    auto* c = new RCorn<T>(segments);
    corners.items = MoveItemToCont(corners.items, corners.count, corners.capacity, c, 1);
    const int idx = corners.count - 1;
    c->index = idx;
    if (first < 0) {
      first = idx;
      if (closed) c->prev = c->next = idx;
    } else if (closed) {
      RCorn<T>& l = *corners.items[last];
      c->prev = last;
      c->next = l.next;
      if (l.next >= 0) corners.items[l.next]->prev = idx;
      l.next = idx;
    } else if (corners.items[last]->next < 0) {
      corners.items[last]->next = idx;
      c->prev = last;
    }
    last = idx;
    if (c->AllocSeg(corners, element, pp.Topo())) c->AllocCuts(mode, pp.value, tol);
  }
  if (first < 0) return false;
  // At most one step per corner: a ring that does not come back to its
  // start is not walked forever.
  int at = first;
  for (int steps = 0; at >= 0 && steps < corners.count; ++steps) {
    RCorn<T>& c = *corners.items[at];
    if (c.next < 0 || c.next >= corners.count) break;
    RCorn<T>& n = *corners.items[c.next];
    if (c.outSeg >= 0 && c.outSeg == n.inSeg) RCorn<T>::AllocLimits(limit, c, n);
    at = c.next;
    if (at == first) break;
  }
  return true;
}

template <class T>
bool RoundLoop<T>::Alloc(Container<RCorn<T>>& corners, Container<BaseSegment<T>>& segments, const Nurbs<T>& nurbs,
                         const PtParam<T>* pts, int count, const RoundOpt& opt, T tol) {
  if (!pts || count <= 0) return false;
  const int e = pts[0].element;
  const Element<T>* element = e >= 0 && e < nurbs.elements.count ? nurbs.elements.items[e] : nullptr;
  if (!element) return false;
  return Alloc(corners, segments, *element, pts, count, opt, tol);
}

template <class T>
BaseSegment<T>* RoundLoop<T>::CalcTrimSeg(const RCorn<T>* before, const RCorn<T>* after, const BaseSegment<T>& seg) {
  const T t0 = before && RCorn<T>::IsSet(before->outCut) ? before->EffOutCut().t : seg.StartT();
  const T t1 = after && RCorn<T>::IsSet(after->inCut) ? after->EffInCut().t : seg.EndT();
  if (!(t0 < t1)) return nullptr;
  return seg.CloneCrop(t0, t1, -1, -1);
}

template <class T>
NurbsCurve<T>* RoundLoop<T>::CalcRoundCur(const RoundOpt& opt, const Points<T>& pts, const Element<T>& element,
                                          const Container<RCorn<T>>& corners) const {
  const int n = element.EdgCount(ih);
  auto at = [&](int i) -> const RCorn<T>* { return i >= 0 && i < corners.count ? corners.items[i] : nullptr; };
  const RCorn<T>* firstC = at(first);
  if (n <= 0 || !firstC) return nullptr;
  auto* cur = new NurbsCurve<T>(pts);
  cur->closed = closed;
  auto emit = [&](BaseSegment<T>* s) {
    if (s) cur->MoveSegBB(s, n);
  };
  struct Gap {
    int start = 0;
    int count = 0;
    bool operator==(const Gap& o) const { return start == o.start && count == o.count; }
  };
  auto emitGap = [&](const Gap& g) {
    for (int k = 0; k < g.count; ++k) {
      BaseSegment<T>* s = element.CalcEdgSeg(EdgTopo{elem, ih, (g.start + k) % n});
      if (s) s->DirtyOldPnt();
      emit(s);
    }
  };
  auto wrap = [n](int i) { return ((i % n) + n) % n; };
  Gap prevAfter{-1, -1};
  Gap firstBefore{-1, -1};
  const RCorn<T>* visited = nullptr;
  const RCorn<T>* c = firstC;
  for (int steps = 0; c && steps < corners.count; ++steps) {
    const int ein = c->inEdg.edg;
    const int eout = c->outEdg.edg;
    const RCorn<T>* p = at(c->prev);
    const RCorn<T>* q = at(c->next);
    Gap before, after;
    if (!p)
      before = Gap{0, ein};
    else if (p->outEdg.edg != ein)
      before = Gap{wrap(p->outEdg.edg + 1), wrap(n - 1 + ein - p->outEdg.edg)};
    if (!q)
      after = Gap{wrap(eout + 1), n - 1 - eout};
    else if (q->inEdg.edg != eout)
      after = Gap{wrap(eout + 1), wrap(n - 1 + q->inEdg.edg - eout)};
    if (before.count > 0 && !(before == prevAfter)) emitGap(before);
    if (before.count > 0 && firstBefore.count < 0) firstBefore = before;
    const BaseSegment<T>* inS = c->SegAt(c->inSeg);
    const BaseSegment<T>* outS = c->SegAt(c->outSeg);
    if (inS && !(visited && ein == visited->outEdg.edg))
      emit(CalcTrimSeg(p && p->outEdg.edg == ein ? p : nullptr, c, *inS));
    if (RCorn<T>::IsSet(c->inCut) && RCorn<T>::IsSet(c->outCut)) emit(c->CalcRoundSeg(opt, SegType_Bezier));
    if (outS && !(c != firstC && eout == firstC->inEdg.edg))
      emit(CalcTrimSeg(c, q && q->inEdg.edg == eout ? q : nullptr, *outS));
    if (after.count > 0 && !(after == firstBefore) && !(after == before)) emitGap(after);
    prevAfter = after;
    visited = c;
    c = q;
    if (c == firstC) break;
  }
  if (cur->EdgCount(0) <= 0) {
    delete cur;
    return nullptr;
  }
  return cur;
}

template class RoundLoop<double>;
template class RoundLoop<float>;

// Each thread keeps its own pair of legs, reused call after call, so calls
// from several threads never share them.
template <class T>
BaseSegment<T>* CalcRoundSeg(const RoundOpt& opt, const BRay<T>& from, const BRay<T>& to, const e_SegType& type) {
  const int mode = OptInt(opt, RoundOpt::kMode);
  const Vec3<T>& o1 = from.origin;
  const Vec3<T>& o2 = to.origin;
  const Vec3<T>& d1 = from.dir;
  const Vec3<T>& d2 = to.dir;
  Vec3<T> n;
  n.Cross(d1, d2);
  const T nn = n.LenSq();
  Vec3<T> c;
  if (nn > 0 && std::isfinite(nn)) {
    Vec3<T> a, b;
    a.Cross(o2 - o1, d2);
    b.Cross(o1 - o2, d1);
    Vec3<T> m;
    m.Cross(d2, d1);
    const T t1 = a.Dot(n) / nn;
    const T t2 = b.Dot(m) / nn;
    c = ((o1 + d1 * t1) + (o2 + d2 * t2)) * T(0.5);
  } else {
    // Parallel lines meet nowhere: only the chamfer, which never uses the
    // corner, can still be built.
    if (mode != kChamfer) return nullptr;
    c = (o1 + o2) * T(0.5);
  }
  if (!c.IsFinite()) return nullptr;
  thread_local Container<BaseSegment<T>> legs;
  legs.Reset();
  BaseSegment<T>* legA = BaseSegment<T>::CreateEmptySeg(SegType_Line);
  BaseSegment<T>* legB = BaseSegment<T>::CreateEmptySeg(SegType_Line);
  if (!legA || !legB) {
    delete legA;
    delete legB;
    return nullptr;
  }
  legA->AllocLine(o1, c);
  legB->AllocLine(c, o2);
  RCorn<T> corner(legs);
  corner.AllocSeg(legA, legB);
  corner.AllocCuts();
  return corner.CalcRoundSeg(mode, T(OptBlendScale(opt)), type);
}

template BaseSegment<double>* CalcRoundSeg<double>(const RoundOpt&, const BRay<double>&, const BRay<double>&,
                                                   const e_SegType&);
template BaseSegment<float>* CalcRoundSeg<float>(const RoundOpt&, const BRay<float>&, const BRay<float>&,
                                                 const e_SegType&);
