#include "geometry/offsets/OLoops.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "foundation/math/BRay.h"
#include "foundation/math/Range.h"
#include "foundation/ownership/Index.h"
#include "geometry/BaseViewport.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/PRef.h"
#include "geometry/cuts/CutSegLeg.h"
#include "geometry/cuts/SegCut.h"
#include "geometry/cuts/SegCutEdg.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Loops.h"

namespace {

template <class T>
using Segs = Container<BaseSegment<T>>;

template <class T>
int AppendSeg(Segs<T>& segs, BaseSegment<T>* s) {
  segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, s, std::max(4, segs.count));
  return segs.count - 1;
}

// Calls f(record index) along the loop from first; a walk never runs longer
// than the array, whatever the links say.
template <class T, class F>
void Walk(const ObjectArray<OSeg<T>>& osegs, int first, F&& f) {
  if (first < 0 || first >= osegs.count) return;
  int i = first;
  for (int steps = 0; steps <= osegs.count; ++steps) {
    f(i);
    const int nx = osegs.items[i].next;
    if (nx < 0 || nx >= osegs.count || nx == first) return;
    i = nx;
  }
}

template <class T>
bool SamePnt(const PRef<T>& a, const PRef<T>& b) {
  return a.pnt >= 0 && a.pnt == b.pnt && a.state == b.state;
}

// In the export, ends without a point continue each other when one is a
// copy of the other (the connecting lines copy the offset's free ends).
template <class T>
bool Joined(const PRef<T>& a, const PRef<T>& b) {
  if (SamePnt(a, b)) return true;
  return a.pnt == -1 && b.pnt == -1 && a.IsEqualCp(b);
}

template <class T>
int Root(const ObjectArray<OSeg<T>>& osegs, int i) {
  for (int steps = 0; steps <= osegs.count && osegs.items[i].parent >= 0; ++steps) i = osegs.items[i].parent;
  return i;
}

template <class T>
PntP<T> NewTarget(NewPntCnt& cnt, const Vec3<T>& p) {
  PntP<T> r;
  r.AllocCpPnt(p, cnt.Next());
  r.state = 3;
  return r;
}

template <class T>
e_OSegExtend ModeFor(const OSeg<T>& r, e_OSegExtend mode) {
  return r.type == OSegType_Offset ? mode : OSegExtend_Line;
}

template <class T>
struct SegScratch {
  Container<BaseSegment<T>> array;
  bool inUse = false;
};

// The segments a loop contributes, as world copies, in loop order.
template <class T>
void Collect(Segs<T>& buf, const OffsetLoop<T>& loop, const OLoopData<T>& d, bool connectOpen, bool skipBase,
             bool idFromRecord) {
  const auto& osegs = d.osegs;
  const auto& segs = d.segs;
  auto add = [&](BaseSegment<T>* local, int rec, bool owned) {
    BaseSegment<T>* w = local->CloneCsToWorld(loop.cs, CloneP_Pnt);
    if (owned) delete local;
    if (!w) return;
    if (idFromRecord) w->id = rec;
    AppendSeg(buf, w);
  };
  Walk(osegs, loop.first, [&](int i) {
    const OSeg<T>& r = osegs.items[i];
    if (skipBase && r.type == OSegType_Base) return;
    int from = -1, n = 0;
    if (r.trimFirst >= 0 && r.trimCount >= 1) {
      from = r.trimFirst;
      n = r.trimCount;
    } else if (r.offsetSeg >= 0) {
      from = r.offsetSeg;
      n = 1;
    }
    int firstPiece = -1, lastPiece = -1;
    for (int k = 0; k < n; ++k) {
      if (!segs.items[from + k]) continue;
      if (firstPiece < 0) firstPiece = from + k;
      lastPiece = from + k;
    }
    if (firstPiece < 0) return;
    const BaseSegment<T>* base = r.base >= 0 ? segs.items[r.base] : nullptr;
    const bool ends = connectOpen && !loop.closed && base;
    if (ends && r.prev == -1) add(new LineSegment<T>(base->PC(0), segs.items[firstPiece]->PC(0)), i, true);
    for (int k = 0; k < n; ++k)
      if (segs.items[from + k]) add(segs.items[from + k], i, false);
    if (ends && r.next == -1) {
      const BaseSegment<T>& lp = *segs.items[lastPiece];
      add(new LineSegment<T>(base->PC(base->Count() - 1), lp.PC(lp.Count() - 1)), i, true);
    }
  });
}

// One pass over buf: the first free segment, then every later one that
// continues it by point identity; a closed or locked segment stands alone.
// The taken segments leave buf (slots emptied) and are handed to take.
template <class T, class F>
void TakeChain(Segs<T>& buf, bool normalize, F&& take) {
  const PRef<T>* last = nullptr;
  for (int i = 0; i < buf.count; ++i) {
    BaseSegment<T>* s = buf.items[i];
    if (!s) continue;
    if (normalize) s->NormalizeKnot();
    const bool alone = s->closed || s->IsLocked();
    if (alone) {
      // A closed piece cannot continue a chain; it waits for a pass of its own.
      if (last) continue;
      buf.items[i] = nullptr;
      take(s);
      break;
    }
    if (!last || Joined(*last, s->PC(0))) {
      buf.items[i] = nullptr;
      take(s);
      last = &s->PC(s->Count() - 1);
    }
  }
  int k = 0;
  for (int i = 0; i < buf.count; ++i)
    if (buf.items[i]) buf.items[k++] = buf.items[i];
  buf.count = k;
}

}  // namespace

// ------------------------------------------------------------------ store

template <class T>
OLoopData<T>::OLoopData() = default;

template <class T>
OLoopData<T>::~OLoopData() = default;

// ------------------------------------------------------------ OffsetLoop

template <class T>
void OffsetLoop<T>::AllocFrom2Seg(OLoopData<T>& d, const BaseSegment<T>& a, const BaseSegment<T>& b, T offA, T offB,
                                  T tol, const CSys<T>& c) {
  cs = c;
  closed = false;
  int prev = -1;
  for (int k = 0; k < 2; ++k) {
    const BaseSegment<T>& src = k == 0 ? a : b;
    const int r = k == 0 ? OSeg<T>::AddFastEmpty(d.osegs) : OSeg<T>::AddRightFastEmpty(d.osegs, prev);
    if (k == 0) first = r;
    OSeg<T>& rec = d.osegs.items[r];
    rec.AllocBaseSeg(d.segs, src.Clone(), e_Fwd, cs);
    rec.AllocOIsoVal(d.isos, d.segs, k == 0 ? offA : offB);
    rec.AllocOffset(d.segs, d.isos, false, tol);
    prev = r;
  }
}

template <class T>
void OffsetLoop<T>::AllocFromLoop(OLoopData<T>& d, const ArrIntrArr<T>& values, const Loops<T>& loops, int loopIndex,
                                  bool fixTan, const e_OIso& mode, T tol, const CSys<T>& c) {
  cs = c;
  first = -1;
  if (loopIndex < 0 || loopIndex >= loops.loops.count || !loops.elements) return;
  const Loop<T>& loop = loops.loops.items[loopIndex];
  closed = !loop.open;
  // An open loop runs its branches out and back: the outward half is enough.
  const int n = loop.open ? loop.pieceCount / 2 : loop.pieceCount;
  const DynamicArray<T> none;
  int prev = -1;
  for (int k = 0; k < n; ++k) {
    const int pi = loop.firstPiece + k;
    if (pi < 0 || pi >= loops.pieces.count) break;
    const Branch<T>& piece = loops.pieces.items[pi];
    const int e = piece.edge.elem;
    if (e < 0 || e >= loops.elements->count || !loops.elements->items[e]) continue;
    BaseSegment<T>* seg = loops.elements->items[e]->CalcEdgSeg(piece.edge);
    if (!seg) continue;
    seg->DirtyOldPnt();
    seg->id = piece.id;
    const int r = prev < 0 ? OSeg<T>::AddFastEmpty(d.osegs) : OSeg<T>::AddRightFastEmpty(d.osegs, prev);
    if (prev < 0) first = r;
    OSeg<T>& rec = d.osegs.items[r];
    rec.AllocBaseSeg(d.segs, seg, piece.reversed ? e_Rev : e_Fwd, cs);
    // A branch without values of its own is offset by 0.
    if (piece.id >= 0 && piece.id < values.Count())
      rec.AllocOIsoEdg(d.isos, d.segs, values[piece.id], mode);
    else
      rec.AllocOIsoEdg(d.isos, d.segs, IntrArr<T, DynamicArray<T>>(Interval(0, 0), none), mode);
    rec.AllocOffset(d.segs, d.isos, fixTan, tol);
    prev = r;
  }
  if (closed && prev >= 0 && d.osegs.items[prev].next == -1 && d.osegs.items[first].prev == -1) {
    d.osegs.items[prev].next = first;
    d.osegs.items[first].prev = prev;
  }
}

template <class T>
Interval OffsetLoop<T>::DivInvOSeg(OLoopData<T>& d) {
  const int n0 = d.osegs.count;
  if (first < 0) return Interval(n0, 0);
  int i = first;
  for (int steps = 0; steps <= n0; ++steps) {
    const OSeg<T> r = d.osegs.items[i];
    if (r.type == OSegType_Failed) {
      const Interval got = d.osegs.items[i].DivideInvalid(d.osegs, d.segs, d.isos);
      if (got.count > 0) {
        if (i == first) first = got.start;
      } else {
        // Nothing to divide it into: it must not keep the pass going.
        d.osegs.items[i].type = OSegType_Base;
        d.osegs.items[i].parts = 0;
      }
    }
    const int nx = r.next;
    if (nx < 0 || nx == first || nx == i || nx >= n0) break;
    i = nx;
  }
  return Interval(n0, d.osegs.count - n0);
}

template <class T>
int OffsetLoop<T>::RecordCount(const ObjectArray<OSeg<T>>& osegs) const {
  int n = 0;
  Walk(osegs, first, [&](int) { ++n; });
  return n;
}

template <class T>
int OffsetLoop<T>::InvDivCount(const ObjectArray<OSeg<T>>& osegs) const {
  int n = 0;
  Walk(osegs, first, [&](int i) { n += osegs.items[i].parts; });
  return n;
}

template <class T>
void OffsetLoop<T>::ConnectOSeg(NewPntCnt& cnt, OLoopData<T>& d, e_OSegExtend mode, T tol) {
  auto& osegs = d.osegs;
  auto& segs = d.segs;
  if (first < 0) return;
  int cur = first;
  // Every step inserts at most two records; the bound only guards the links.
  const int maxSteps = 3 * osegs.count + 3;
  for (int step = 0; step < maxSteps; ++step) {
    if (step > 0 && cur == first) break;
    const int nxt = osegs.items[cur].next;
    if (nxt < 0) break;
    const OSeg<T> C = osegs.items[cur];
    const OSeg<T> N = osegs.items[nxt];
    if (C.offsetSeg < 0 || N.offsetSeg < 0) break;
    if (!segs.items[C.offsetSeg] || !segs.items[N.offsetSeg]) break;
    if (C.offsetSeg == N.offsetSeg && segs.items[C.offsetSeg]->closed) break;
    BaseSegment<T>& L = *segs.items[C.offsetSeg];
    BaseSegment<T>& K = *segs.items[N.offsetSeg];
    PRef<T>& a = L.PM(L.Count() - 1);
    PRef<T>& b = K.PM(0);
    if (SamePnt(a, b)) {
      // already joined
    } else if (a.IsEqualCp(b, tol)) {
      PRef<T>::WeldNew(cnt, a, b);
    } else {
      BRay<T> rayL, rayK;
      L.CalcTan(rayL, L.EndT());
      K.CalcTan(rayK, K.StartT());
      rayL.dir = rayL.dir.Unit();
      rayK.dir = rayK.dir.Unit();
      bool bridge = false;
      const bool sameRoot = C.offsetSeg == N.offsetSeg ||
                            osegs.items[Root(osegs, cur)].base == osegs.items[Root(osegs, nxt)].base;
      if (!sameRoot) {
        const T ang = std::acos(Vec3<T>::AngleCos(rayL.dir, rayK.dir));
        bridge = (L.id >= 0 && L.id == K.id) || ang < T(0.001) || std::abs(ang - std::numbers::pi_v<T>) < T(0.001);
      }
      if (bridge) {
        auto* line = new LineSegment<T>(a, b);
        const int li = AppendSeg(segs, static_cast<BaseSegment<T>*>(line));
        if (a.pnt == -1) PRef<T>::WeldNew(cnt, a, line->PM(0));
        if (b.pnt == -1) PRef<T>::WeldNew(cnt, b, line->PM(1));
        const int r = OSeg<T>::InsertRightFastEmpty(osegs, cur);
        OSeg<T>& rec = osegs.items[r];
        rec.type = OSegType_Bridge;
        rec.offsetSeg = li;
        rec.side = C.side == N.side ? C.side : -1;
        if (C.type == OSegType_Offset) {
          rec.base = C.base;
          rec.parent = C.parent;
        } else if (N.type == OSegType_Offset) {
          rec.base = N.base;
          rec.parent = N.parent;
        }
      } else {
        T t1 = 0, t2 = 0;
        if (BRay<T>::IntersectRayRayAxis(t1, t2, rayL, rayK, PAXIS_PZ)) {
          if (t1 >= tol && t2 <= -tol) {
            const Vec3<T> x = ((rayL.origin + rayL.dir * t1) + (rayK.origin + rayK.dir * t2)) * T(0.5);
            const PntP<T> target = NewTarget(cnt, x);
            osegs.items[cur].ExtendToRight(cnt, osegs, segs, target, ModeFor(C, mode));
            osegs.items[nxt].ExtendToLeft(cnt, osegs, segs, target, ModeFor(N, mode));
          } else {
            constexpr T big = std::numeric_limits<T>::max();
            SegCut<T, Vec3<T>> cL, cK;
            bool hasL = L.IterateRay2d(cL, rayK, Range<T>(-big, T(0)), tol, tol) && cL.t != big;
            bool hasK = K.IterateRay2d(cK, rayL, Range<T>(T(0), big), tol, tol) && cK.t != big;
            if (hasK && (cK.pos - rayL.origin).Dot(rayL.dir) < -tol) hasK = false;
            if (hasL && (cL.pos - rayK.origin).Dot(rayK.dir) > tol) hasL = false;
            if (hasK || hasL) {
              CutSegLeg<T> kl(K), ll(L);
              Container<Index> idx;
              kl.IntersectSeg(idx, ll, false, PAXIS_PZ, tol);
              for (int c = 0; hasK && c < kl.cuts.count; ++c)
                if (kl.cuts.items[c] && kl.cuts.items[c]->t < cK.t) hasK = false;
              for (int c = 0; hasL && c < ll.cuts.count; ++c)
                if (ll.cuts.items[c] && ll.cuts.items[c]->t > cL.t) hasL = false;
            }
            if (hasK && hasL) {
              if ((cK.pos - rayL.origin).Len() < (cL.pos - rayK.origin).Len())
                hasL = false;
              else
                hasK = false;
            }
            if (hasK) {
              const PntP<T> target = NewTarget(cnt, cK.pos);
              if (BaseSegment<T>* crop = K.CloneCrop(cK.t, target.pnt, e_Fwd)) {
                crop->id = K.id;
                delete segs.items[N.offsetSeg];
                segs.items[N.offsetSeg] = crop;
              }
              osegs.items[cur].ExtendToRight(cnt, osegs, segs, target, ModeFor(C, mode));
            } else if (hasL) {
              const PntP<T> target = NewTarget(cnt, cL.pos);
              if (BaseSegment<T>* crop = L.CloneCrop(cL.t, target.pnt, e_Rev)) {
                crop->id = L.id;
                delete segs.items[C.offsetSeg];
                segs.items[C.offsetSeg] = crop;
              }
              osegs.items[nxt].ExtendToLeft(cnt, osegs, segs, target, ModeFor(N, mode));
            }
          }
        }
      }
    }
    cur = osegs.items[cur].next;
    if (cur < 0) break;
  }
}

template <class T>
void OffsetLoop<T>::IntersectOSeg(NewPntCnt& cnt, OLoopData<T>& d, T tol) {
  auto& osegs = d.osegs;
  std::vector<int> lists;
  Walk(osegs, first, [&](int i) {
    OSeg<T>& r = osegs.items[i];
    if (r.offsetSeg < 0 || !d.segs.items[r.offsetSeg]) return;
    auto* list = new SegCutEdg<T>(d.segs.items[r.offsetSeg]);
    list->orient = r.side;
    d.cuts.items = MoveItemToCont(d.cuts.items, d.cuts.count, d.cuts.capacity, list, std::max(4, d.cuts.count));
    r.cutList = d.cuts.count - 1;
    lists.push_back(r.cutList);
  });
  const int m = static_cast<int>(lists.size());
  // Candidate pairs by overlapping boxes (a sweep along x), then run in
  // (i, j) order, which fixes the point numbers the crossings draw.
  struct Span {
    T lo, hi;
    int k;
  };
  std::vector<Span> spans;
  spans.reserve(m);
  for (int k = 0; k < m; ++k) {
    const BaseSegment<T>& s = *d.cuts.items[lists[k]]->seg;
    spans.push_back({s.box.min.x - tol, s.box.max.x + tol, k});
  }
  auto overlapY = [&](int i, int j) {
    const auto& a = d.cuts.items[lists[i]]->seg->box;
    const auto& b = d.cuts.items[lists[j]]->seg->box;
    return !(a.max.y + tol < b.min.y || b.max.y + tol < a.min.y);
  };
  std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.lo < y.lo; });
  std::vector<std::pair<int, int>> pairs;
  for (int s = 0; s < m; ++s)
    for (int u = s + 1; u < m && spans[u].lo <= spans[s].hi; ++u) {
      const int i = std::min(spans[s].k, spans[u].k), j = std::max(spans[s].k, spans[u].k);
      if (overlapY(i, j)) pairs.emplace_back(i, j);
    }
  std::sort(pairs.begin(), pairs.end());
  const int c0 = cnt.count;
  for (const auto& [i, j] : pairs)
    SegCutEdg<T>::IntersectSeg(cnt, *d.cuts.items[lists[i]], *d.cuts.items[lists[j]], true, PAXIS_PZ, tol, tol);
  const int drawn = cnt.count - c0;
  if (drawn <= 0) return;
  // For each number the first two lists holding it, the first cut of each.
  std::vector<StaticArray<Vec2<int>, 0, 2>> refs(drawn);
  std::vector<int> lastList(drawn, -1);
  for (int k = 0; k < m; ++k) {
    const SegCutEdg<T>& l = *d.cuts.items[lists[k]];
    for (int c = 0; c < l.cuts.count; ++c) {
      const auto* cut = l.cuts.items[c];
      if (!cut) continue;
      const int p = cut->pnt - c0;
      if (p < 0 || p >= drawn || refs[p].count >= 2 || lastList[p] == k) continue;
      refs[p].items[refs[p].count++] = Vec2<int>(lists[k], c);
      lastList[p] = k;
    }
  }
  for (int p = 0; p < drawn; ++p)
    if (refs[p].count == 2) SegCutEdg<T>::SetCutsOrientLoop(d.cuts, refs[p], closed);
}

template <class T>
void OffsetLoop<T>::TrimOSeg(OLoopData<T>& d) {
  Walk(d.osegs, first, [&](int i) {
    OSeg<T>& r = d.osegs.items[i];
    if (r.cutList < 0 || !d.cuts.items[r.cutList] || !d.cuts.items[r.cutList]->seg) return;
    const SegCutEdg<T>& list = *d.cuts.items[r.cutList];
    const Interval got = list.seg->DivideCuts(d.segs, list, SegDivMode_Side);
    if (got.start < 0) {
      r.trimFirst = -1;
      r.trimCount = 0;
    } else {
      r.trimFirst = got.start;
      r.trimCount = got.count;
    }
  });
}

template <class T>
int OffsetLoop<T>::CalcFinalSegCount(const ObjectArray<OSeg<T>>& osegs, bool connectOpen) const {
  int n = 0;
  Walk(osegs, first, [&](int i) {
    const OSeg<T>& r = osegs.items[i];
    if (r.trimFirst >= 0 && r.trimCount >= 1)
      n += r.trimCount;
    else if (r.offsetSeg >= 0)
      n += 1;
  });
  if (connectOpen && !closed) n += 2;
  return n;
}

template <class T>
void OffsetLoop<T>::ExportCursOut(const Points<T>& points, Container<Element<T>>& out, const OLoopData<T>& d,
                                  bool connectOpen, bool skipBase, int growth) const {
  auto buf = SegBuffM_ReAllocMemReset(CalcFinalSegCount(d.osegs, connectOpen));
  Collect(*buf, *this, d, connectOpen, skipBase, false);
  while (buf->count > 0) {
    auto* curve = new NurbsCurve<T>(points);
    TakeChain(*buf, true, [&](BaseSegment<T>* s) { curve->MoveSegBB(s, 4); });
    curve->RefreshClosed();
    if (!closed || curve->closed)
      out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<Element<T>*>(curve),
                                 std::max(1, growth));
    else
      delete curve;
  }
}

template <class T>
void OffsetLoop<T>::ExportSegOutFast(DynamicArray<IhSegIntr>& chains, Container<BaseSegment<T>>& out,
                                     const OLoopData<T>& d, int loopIndex) const {
  auto buf = SegBuffM_ReAllocMemReset(CalcFinalSegCount(d.osegs, false));
  Collect(*buf, *this, d, false, false, true);
  while (buf->count > 0) {
    IhSegIntr chain;
    chain.island = loopIndex;
    chain.first = out.count;
    TakeChain(*buf, false, [&](BaseSegment<T>* s) {
      out.items = MoveItemToCont(out.items, out.count, out.capacity, s, std::max(4, out.count));
      ++chain.count;
    });
    chains.Add(chain, 4);
  }
}

template <class T>
ScratchLease<Container<BaseSegment<T>>> OffsetLoop<T>::SegBuffM_ReAllocMemReset(int n) {
  thread_local SegScratch<T> s;
  return {s.array, s.inUse, [n](Container<BaseSegment<T>>& a) {
            a.Reset();
            a.ReAllocMem(n);
          }};
}

// ---------------------------------------------------------------- OLoops

template <class T>
OLoops<T>::OLoops(NewPntCnt& cnt, const BaseSegment<T>& a, const BaseSegment<T>& b, T offA, T offB, T tol,
                  const CSys<T>& cs) {
  AllocFrom2Seg(a, b, offA, offB, tol, cs);
  DivideInvOSeg(false, tol);
  ConnectOSeg(cnt, OSegExtend_StretchLine, tol);
}

template <class T>
void OLoops<T>::AllocFrom2Seg(const BaseSegment<T>& a, const BaseSegment<T>& b, T offA, T offB, T tol,
                              const CSys<T>& cs) {
  data.isos.ReAllocMem(data.isos.count + a.TpCount() + b.TpCount());
  data.segs.ReAllocMem(data.segs.count + 4);
  OffsetLoop<T>* loop = loops.AddEmptyM(1);
  loop->AllocFrom2Seg(data, a, b, offA, offB, tol, cs);
}

template <class T>
void OLoops<T>::AllocFromLoops(const Loops<T>& loops, const ArrIntrArr<T>& values, const ec_OSide& side, bool fixTan,
                               T tol, const CSys<T>& cs) {
  struct Job {
    int loop;
    e_OIso mode;
  };
  std::vector<Job> jobs;
  for (int i = 0; i < loops.openList.count; ++i) {
    const int l = loops.openList.items[i];
    if (side.Int() == 0) jobs.push_back({l, OIso_Keep});
    if (side.Int() == 1) {
      jobs.push_back({l, OIso_Abs});
      jobs.push_back({l, OIso_NegAbs});
    }
  }
  const auto closedMode = [&](e_OIso one) {
    return side.Int() == 0 ? one : side.Int() == 1 ? OIso_Abs : static_cast<e_OIso>(-1);
  };
  for (int i = 0; i < loops.islandList.count; ++i) jobs.push_back({loops.islandList.items[i], closedMode(OIso_NegMin)});
  for (int i = 0; i < loops.holeList.count; ++i) jobs.push_back({loops.holeList.items[i], closedMode(OIso_Max)});
  int pieces = 0, points = 0;
  for (const Job& j : jobs) {
    if (j.loop < 0 || j.loop >= loops.loops.count) continue;
    const Loop<T>& l = loops.loops.items[j.loop];
    pieces += l.pieceCount;
    for (int k = 0; k < l.pieceCount; ++k) {
      const int pi = l.firstPiece + k;
      if (pi >= 0 && pi < loops.pieces.count) points += loops.pieces.items[pi].pointCount;
    }
  }
  data.segs.ReAllocMem(data.segs.count + 2 * pieces);
  data.isos.ReAllocMem(data.isos.count + points);
  for (const Job& j : jobs) {
    OffsetLoop<T>* loop = this->loops.AddEmptyM(4);
    loop->AllocFromLoop(data, values, loops, j.loop, fixTan, j.mode, tol, cs);
    if (loop->first < 0) --this->loops.count;
  }
}

template <class T>
int OLoops<T>::CaclOloopsOSegCount() const {
  int n = 0;
  for (const OffsetLoop<T>& l : loops) n += l.RecordCount(data.osegs);
  return n;
}

template <class T>
int OLoops<T>::CalcInvOSegDivCnt() const {
  int n = 0;
  for (const OffsetLoop<T>& l : loops) n += l.InvDivCount(data.osegs);
  return n;
}

template <class T>
void OLoops<T>::DivideInvOSeg(bool fixTan, T tol) {
  for (int round = 0; round < 64; ++round) {
    const int a = CalcInvOSegDivCnt();
    if (a == 0) return;
    data.segs.ReAllocMem(data.segs.count + 2 * a);
    const int n = data.osegs.count;
    for (OffsetLoop<T>& l : loops) l.DivInvOSeg(data);
    const int s = data.osegs.count - n;
    int isoRoom = 0;
    for (int r = n; r < n + s; ++r) {
      const int b = data.osegs.items[r].base;
      if (b >= 0 && data.segs.items[b]) isoRoom += data.segs.items[b]->TpCount();
    }
    data.isos.ReAllocMem(data.isos.count + isoRoom);
    for (int r = n; r < n + s; ++r) {
      OSeg<T>& rec = data.osegs.items[r];
      rec.AllocOIso(data.isos, data.osegs, data.segs);
      rec.AllocOffset(data.segs, data.isos, fixTan, tol);
    }
  }
  // Still failing after the last round: those records keep no offset.
  for (OffsetLoop<T>& l : loops)
    Walk(data.osegs, l.first, [&](int i) {
      OSeg<T>& r = data.osegs.items[i];
      if (r.type == OSegType_Failed) r.type = OSegType_Base;
      r.parts = 0;
    });
}

template <class T>
void OLoops<T>::ConnectOSeg(NewPntCnt& cnt, e_OSegExtend mode, T tol) {
  const int n = CaclOloopsOSegCount();
  data.segs.ReAllocMem(data.segs.count + 2 * n);
  for (OffsetLoop<T>& l : loops) l.ConnectOSeg(cnt, data, mode, tol);
  data.cuts.ReAllocMem(data.cuts.count + CaclOloopsOSegCount());
  for (OffsetLoop<T>& l : loops) l.IntersectOSeg(cnt, data, tol);
  for (OffsetLoop<T>& l : loops) l.TrimOSeg(data);
}

template <class T>
void OLoops<T>::ExportCursOut(const Points<T>& points, Container<Element<T>>& out, bool connectOpen,
                              bool skipBase) const {
  for (const OffsetLoop<T>& l : loops) l.ExportCursOut(points, out, data, connectOpen, skipBase, loops.count);
}

template <class T>
void OLoops<T>::DrawIsoOffset(BaseViewport<T>& vp) const {
  for (const OffsetLoop<T>& l : loops)
    Walk(data.osegs, l.first, [&](int i) {
      const OSeg<T>& r = data.osegs.items[i];
      if (r.offsetSeg < 0) return;
      for (int k = 0; k < r.isoCount; ++k) {
        const OIso<T>& iso = data.isos.items[r.isoFirst + k];
        Vec3<T> p, q;
        l.cs.CalcPntCsToWorld(p, iso.point);
        l.cs.CalcPntCsToWorld(q, iso.point + iso.normal * iso.offset);
        vp.DRAW_LINE(p, q, static_cast<e_Col>(0));
        vp.DRAW_PNT(q, static_cast<e_BrushSize>(1), static_cast<e_Col>(1));
      }
    });
}

template struct OLoopData<double>;
template struct OLoopData<float>;
template struct OffsetLoop<double>;
template struct OffsetLoop<float>;
template class OLoops<double>;
template class OLoops<float>;
