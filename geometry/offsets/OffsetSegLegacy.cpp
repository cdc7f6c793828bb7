#include "geometry/offsets/OffsetSegLegacy.h"

#include <memory>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/ownership/Index.h"
#include "geometry/cuts/CutSegLeg.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/offsets/OffsetSources.h"

namespace {

constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kPi = 3.141592653589793;
// Tangents this close to parallel (or anti-parallel) are bridged straight
// across instead of mitred: the miter point would run off to infinity.
constexpr double kParallelAngle = 0.001;
// A free-form segment's parameter lists are split and refined at most this
// many times before the part is given up; the fit must end.
constexpr int kMaxRounds = 16;
// Upper bound on parameter lists per segment, whatever the rounds do, and on
// the values of one list (each refinement grows a list by half).
constexpr int kMaxLists = 4096;
constexpr int kMaxParams = 256;

// The bound on the work of one connection's curve searches (units of
// SearchBudget). Chains of arcs and curves at drawing offsets spend a few
// hundred units a piece, and the fuzzed chains' curves at offsets of a
// million times their size (a thousand pieces a search side, thousands of
// range pairs) at most about 2.2 million for the whole chain; the bound
// lies well above both, and keeps the worst chain to a few seconds.
constexpr long kBaseUnits = 1L << 23;
constexpr long kUnitsPerPiece = 1L << 13;
long SearchUnits(int pieces) { return kBaseUnits + kUnitsPerPiece * static_cast<long>(pieces); }

template <class T>
bool Eq3(const Vec3<T>& a, const Vec3<T>& b, T tol) {
  return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

template <class T>
bool AllFiniteCp(const BaseSegment<T>& s) {
  if (s.Count() < 2) return false;
  for (int i = 0; i < s.Count(); ++i) {
    Vec3<T> v;
    s.CalcCp(v, i);
    if (!v.IsFinite()) return false;
  }
  return true;
}

// Every control point is finite, and they do not all sit on one point.
template <class T>
bool IsUsableSource(const BaseSegment<T>& s, T tol) {
  const int n = s.Count();
  if (n < 2) return false;
  Vec3<T> first;
  s.CalcCp(first, 0);
  if (!first.IsFinite()) return false;
  bool spread = false;
  for (int i = 1; i < n; ++i) {
    Vec3<T> p;
    s.CalcCp(p, i);
    if (!p.IsFinite()) return false;
    if (!Eq3(p, first, tol)) spread = true;
  }
  return spread;
}

template <class T>
bool IsUsablePiece(const OffsetSegLegacy<T>& p) {
  if (p.Count() < 2) return false;
  for (int i = 0; i < p.Count(); ++i) {
    Vec3<T> v;
    p.CalcCp(v, i);
    if (!v.IsFinite()) return false;
  }
  return true;
}

template <class T>
int CountDistinct(const DynamicArray<T>& t) {
  if (t.count == 0) return 0;
  int n = 1;
  for (int i = 1; i < t.count; ++i)
    if (t[i] != t[i - 1]) ++n;
  return n;
}

template <class T>
Vec3<T> FirstCp(const BaseSegment<T>& s) {
  Vec3<T> p;
  s.CalcCp(p, 0);
  return p;
}

template <class T>
Vec3<T> LastCp(const BaseSegment<T>& s) {
  Vec3<T> p;
  s.CalcCp(p, s.Count() - 1);
  return p;
}

template <class T>
Vec3<T> UnitTan(const BaseSegment<T>& s, T t) {
  BRay<T> r;
  s.CalcTan(r, t);
  return r.dir;
}

// The source range a piece covers; a piece of a whole closed source keeps no
// list and covers the source's own range.
template <class T>
T FirstSrcT(const OffsetSegLegacy<T>& p) {
  if (p.srcT.count > 0) return p.srcT[0];
  return p.source ? p.source->StartT() : T(0);
}

template <class T>
T LastSrcT(const OffsetSegLegacy<T>& p) {
  if (p.srcT.count > 0) return p.srcT[p.srcT.count - 1];
  return p.source ? p.source->EndT() : T(0);
}

template <class T>
void Append(Container<OffsetSegLegacy<T>>& c, OffsetSegLegacy<T>* p, int step) {
  // Grow at least geometrically: chunks collect pieces one at a time.
  c.items = MoveItemToCont(c.items, c.count, c.capacity, p, std::max(step, c.count));
}

// A straight bridge a -> b that takes its source, request and source range
// from `from`.
template <class T>
OffsetSegLegacy<T>* MakeBridge(const OffsetSegLegacy<T>& from, int kind, const Vec3<T>& a, const Vec3<T>& b) {
  auto* br = new OffsetSegLegacy<T>(*from.source);
  br->param = from.param;
  br->srcT = from.srcT;
  br->AllocLine(a, b);
  br->RefreshBox();
  br->kind = kind;
  return br;
}

template <class T>
bool IsClampedStart(const OffsetSegLegacy<T>& p) {
  const BKnot<T>& k = p.knot;
  if (k.count <= k.degree) return true;
  return k[k.degree] == k[0];
}

// One joining step between L (last piece of the last chunk) and K. Bridges
// go to the last chunk, or to a new chunk that K then continues. True when K
// is joined.
template <class T>
bool JoinStep(Container<Container<OffsetSegLegacy<T>>>& chunks, OffsetSegLegacy<T>& L, OffsetSegLegacy<T>& K,
              const CSys<T>* cs, T tol, SearchBudget& budget) {
  using Piece = OffsetSegLegacy<T>;
  if (!L.IsSameOffsetSide(K)) return false;
  const Vec3<T> lEnd = LastCp(L), kStart = FirstCp(K);
  if ((L.kind == Piece::KindBase && K.kind == Piece::KindBase) || (&L != &K && Eq3(lEnd, kStart, tol))) return true;

  Container<Piece>& last = *chunks.items[chunks.count - 1];
  const Vec3<T> lTan = UnitTan(L, L.EndT()), kTan = UnitTan(K, K.StartT());
  const T ang = kTan.Angle(lTan);
  const T eps = T(kParallelAngle);
  if ((ang > T(kPi) - eps && ang < T(kPi) + eps) || (ang > -eps && ang < eps)) {
    Append(last, MakeBridge(L, Piece::KindBridgeStep, lEnd, kStart), 4);
    return true;
  }

  Vec3<T> lSrc, kSrc;
  L.source->CalcPntCS(lSrc, LastSrcT(L), cs);
  K.source->CalcPntCS(kSrc, FirstSrcT(K), cs);
  const BRay<T> rayL(lEnd, lTan);
  const BRay<T> rayK(kStart, kTan * T(-1));
  const int s = Piece::CheckLeftRightOffsetOrient(L, K);
  const T cr = lTan.x * kTan.y - lTan.y * kTan.x;
  const int turn = cr > T(0) ? 1 : (cr < T(0) ? 0 : -1);

  if (turn == s) {
    // Inner corner: the piece with the larger offset overshoots the other.
    const T aL = std::abs(L.param.offset), aK = std::abs(K.param.offset);
    if (aL > aK) {
      CutSegLeg<T> onK(K, PAXIS_PZ);
      onK.budget = &budget;
      BRay<T> ray = rayL;
      Vec3<T> x;
      if (!onK.IntersectRay2D(x, ray, static_cast<e_CwAcw>(K.EffectiveSide()), PAXIS_PZ, tol)) x = lSrc;
      if (!Eq3(x, lEnd, tol)) Append(last, MakeBridge(L, Piece::KindBridgeOut, lEnd, x), 4);
      return false;
    }
    if (aK > aL) {
      CutSegLeg<T> onL(L, PAXIS_PZ);
      onL.budget = &budget;
      BRay<T> ray = rayK;
      Vec3<T> x;
      if (onL.IntersectRay2D(x, ray, static_cast<e_CwAcw>(L.EffectiveSide()), PAXIS_PZ, tol)) {
        if (Eq3(x, kStart, tol)) return false;
      } else {
        x = kSrc;
      }
      Container<Piece>* fresh = chunks.AddEmptyM(std::max(4, chunks.count));
      Append(*fresh, MakeBridge(K, Piece::KindBridgeIn, x, kStart), 4);
      return true;
    }
    return false;
  }

  // Outer corner: mitre where the end tangents meet.
  T t1, t2;
  if (!BRay<T>::IntersectRayRayAxis(t1, t2, rayL, rayK, PAXIS_PZ)) return false;
  Vec3<T> x;
  bool ahead = false;
  if (t1 >= T(0) && t2 >= T(0)) {
    x = lEnd + lTan * t1;
    ahead = true;
  } else if (t1 < T(0) && t2 > T(0)) {
    T t, u;
    if (!rayK.IntersectRayEdgAxis(t, u, lEnd, lSrc, PAXIS_PZ)) return false;
    x = kStart - kTan * t;
  } else if (t1 > T(0) && t2 < T(0)) {
    T t, u;
    if (!rayL.IntersectRayEdgAxis(t, u, kStart, kSrc, PAXIS_PZ)) return false;
    x = lEnd + lTan * t;
  } else {
    return false;
  }
  if (!x.IsFinite()) return false;
  const bool atL = Eq3(x, lEnd, tol), atK = Eq3(x, kStart, tol);
  if (ahead && atL && atK) return false;
  if (!atL) Append(last, MakeBridge(L, Piece::KindBridgeOut, lEnd, x), 4);
  if (!atK) Append(last, MakeBridge(K, Piece::KindBridgeIn, x, kStart), 4);
  return true;
}

// What a division leaves of a piece: nothing, all of it, or a new part.
template <class T>
struct Split {
  enum { Fail, Empty, Keep, Part } what = Fail;
  BaseSegment<T>* part = nullptr;  // owned
  Split() = default;
  Split(const Split&) = delete;
  Split& operator=(const Split&) = delete;
  ~Split() { delete part; }
};

// Cuts p at c; keepBefore keeps the part before the cut, else the part after.
template <class T>
void PlanSplit(Split<T>& out, OffsetSegLegacy<T>& p, const SegCutLeg<T>& c, bool keepBefore, T tol) {
  CutSegLeg<T> list(p);
  const int k = list.AddCutThresh(c, tol);
  if (k < 0) return;
  const T t = list.cuts.items[k]->t;
  if (t == p.StartT()) {
    out.what = keepBefore ? Split<T>::Empty : Split<T>::Keep;
    return;
  }
  if (t == p.EndT()) {
    out.what = keepBefore ? Split<T>::Keep : Split<T>::Empty;
    return;
  }
  Container<BaseSegment<T>> parts;
  p.Divide(parts, list.cuts, SegDivType_Exact);
  if (parts.count < 2) return;
  const int pick = keepBefore ? 0 : parts.count - 1;
  if (!parts.items[pick] || parts.items[pick]->Count() < 2) return;
  out.part = parts.items[pick];
  parts.items[pick] = nullptr;
  out.what = Split<T>::Part;
}

template <class T>
void ApplySplit(OffsetSegLegacy<T>& p, Split<T>& s) {
  if (s.what == Split<T>::Empty) {
    p.Reset();
  } else if (s.what == Split<T>::Part) {
    p.Reset();
    p.Copy(*s.part, false);
    p.RefreshBox();
  }
}

struct PairIM {
  int i, m;
};

template <class T>
void EnsureBubble(OffsetSegLegacy<T>& p) {
  if (p.bubble.axis != PAXIS_PZ) p.bubble.SetBox(p.box, PAXIS_PZ);
}

// Whether the view-plane bubbles of a and b come within tol.
template <class T>
bool BubblesNear(OffsetSegLegacy<T>& a, OffsetSegLegacy<T>& b, T tol) {
  EnsureBubble(a);
  EnsureBubble(b);
  const T dx = a.bubble.centre.x - b.bubble.centre.x, dy = a.bubble.centre.y - b.bubble.centre.y;
  return !(std::sqrt(dx * dx + dy * dy) - a.bubble.radius - b.bubble.radius > tol);
}

// Where every piece of the trimming pass is: its chunk, its place there, and
// a hash grid over the bubbles the pieces had when the pass began. Pieces
// only shrink or go during the pass, so the grid's cells stay a superset of
// where a piece can be, and a lookup costs the pieces nearby instead of the
// whole chain.
template <class T>
class PieceIndex {
 public:
  using Piece = OffsetSegLegacy<T>;

  std::vector<Piece*> pieces;  // by id
  std::vector<int> owner, place;
  std::vector<char> alive;

  void Build(Container<Container<Piece>>& chunks, T tol) {
    for (int c = 0; c < chunks.count; ++c) {
      Container<Piece>& ch = *chunks.items[c];
      for (int k = 0; k < ch.count; ++k) {
        Piece* p = ch.items[k];
        ids_[p] = static_cast<int>(pieces.size());
        pieces.push_back(p);
        owner.push_back(c);
        place.push_back(k);
        alive.push_back(1);
        EnsureBubble(*p);
      }
    }
    stamp_.assign(pieces.size(), 0);
    T sum = T(0);
    int counted = 0;
    for (Piece* p : pieces) {
      if (std::isfinite(p->bubble.radius) && std::isfinite(p->bubble.centre.x) && std::isfinite(p->bubble.centre.y)) {
        sum += T(2) * p->bubble.radius;
        ++counted;
      }
    }
    tol_ = tol;
    cell_ = counted > 0 ? sum / T(counted) + tol : T(1);
    if (!(cell_ > T(0)) || !std::isfinite(cell_)) cell_ = T(1);
    for (std::size_t id = 0; id < pieces.size(); ++id) {
      int x0, y0, x1, y1;
      if (!Cells(*pieces[id], x0, y0, x1, y1)) {
        large_.push_back(static_cast<int>(id));
        continue;
      }
      for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) grid_[Key(x, y)].push_back(static_cast<int>(id));
    }
  }

  int Id(const Piece* p) const {
    const auto it = ids_.find(p);
    return it == ids_.end() ? -1 : it->second;
  }

  void Kill(const Piece* p) {
    const int id = Id(p);
    if (id >= 0) alive[static_cast<std::size_t>(id)] = 0;
  }

  void Renumber(Container<Piece>& c, int chunk) {
    for (int k = 0; k < c.count; ++k) {
      const int id = Id(c.items[k]);
      if (id < 0) continue;
      owner[static_cast<std::size_t>(id)] = chunk;
      place[static_cast<std::size_t>(id)] = k;
    }
  }

  // Calls f(id) once for every live piece whose cells meet p's.
  template <class F>
  void Near(Piece& p, F&& f) {
    ++now_;
    auto visit = [&](int id) {
      const std::size_t u = static_cast<std::size_t>(id);
      if (stamp_[u] == now_ || !alive[u]) return;
      stamp_[u] = now_;
      f(id);
    };
    int x0, y0, x1, y1;
    EnsureBubble(p);
    if (!Cells(p, x0, y0, x1, y1)) {
      for (std::size_t id = 0; id < pieces.size(); ++id) visit(static_cast<int>(id));
      return;
    }
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) {
        const auto it = grid_.find(Key(x, y));
        if (it == grid_.end()) continue;
        for (int id : it->second) visit(id);
      }
    for (int id : large_) visit(id);
  }

 private:
  // A piece spanning more cells than this goes to the list every lookup
  // reads.
  static constexpr long kMaxCells = 64;

  std::unordered_map<const Piece*, int> ids_;
  std::unordered_map<std::uint64_t, std::vector<int>> grid_;
  std::vector<int> large_;
  std::vector<unsigned> stamp_;
  unsigned now_ = 0;
  T cell_ = T(1), tol_ = T(0);

  static std::uint64_t Key(int x, int y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
  }

  bool Cells(const Piece& p, int& x0, int& y0, int& x1, int& y1) const {
    const T r = p.bubble.radius + tol_;
    const T lx = std::floor((p.bubble.centre.x - r) / cell_), hx = std::floor((p.bubble.centre.x + r) / cell_);
    const T ly = std::floor((p.bubble.centre.y - r) / cell_), hy = std::floor((p.bubble.centre.y + r) / cell_);
    const T lim = T(1e9);
    if (!(std::abs(lx) < lim && std::abs(hx) < lim && std::abs(ly) < lim && std::abs(hy) < lim)) return false;
    x0 = static_cast<int>(lx);
    x1 = static_cast<int>(hx);
    y0 = static_cast<int>(ly);
    y1 = static_cast<int>(hy);
    return (static_cast<long>(x1 - x0) + 1) * (static_cast<long>(y1 - y0) + 1) <= kMaxCells;
  }
};

// Deletes pieces first..last of c, telling the index.
template <class T>
void DeleteRange(Container<OffsetSegLegacy<T>>& c, int first, int last, PieceIndex<T>& idx) {
  for (int k = first; k <= last; ++k) idx.Kill(c.items[k]);
  DeleteContInterval(c.items, c.count, first, last);
}

// Scans chunk A (number fa) against chunk B (fb; the same chunk when fa ==
// fb) for the first crossing that divides, meeting the pairs as the pass
// orders them: a from A's last piece down, b from B's first up; within one
// chunk only b before a. Only pairs whose bubbles come within tol are
// tried. True when a division happened; A and B are then trimmed around it.
template <class T>
bool TrimPair(Container<OffsetSegLegacy<T>>& A, int fa, Container<OffsetSegLegacy<T>>& B, int fb, PieceIndex<T>& idx,
              T tol, SearchBudget& budget) {
  using Piece = OffsetSegLegacy<T>;
  const bool same = fa == fb;
  std::vector<PairIM> pairs;
  for (int m = 0; m < B.count; ++m) {
    Piece* b = B.items[m];
    if (b->Count() < 2) continue;
    idx.Near(*b, [&](int id) {
      const std::size_t u = static_cast<std::size_t>(id);
      if (idx.owner[u] != fa) return;
      const int i = idx.place[u];
      if (i < 0 || i >= A.count || A.items[i] != idx.pieces[u]) return;
      if (same && i <= m) return;
      if (A.items[i]->Count() < 2 || !BubblesNear(*A.items[i], *b, tol)) return;
      pairs.push_back({i, m});
    });
  }
  std::sort(pairs.begin(), pairs.end(), [](const PairIM& a, const PairIM& b) { return a.i != b.i ? a.i > b.i : a.m < b.m; });
  for (const PairIM& pr : pairs) {
    if (budget.Spent()) return false;
    Piece* a = A.items[pr.i];
    Piece* b = B.items[pr.m];
    if (a->kind == Piece::KindBase && b->kind == Piece::KindBase) continue;
    if (same && pr.i == A.count - 1 && pr.m == 0 && BaseSegment<T>::IsLock(*a, *b, tol)) continue;
    CutSegLeg<T> ca(*a, PAXIS_PZ), cb(*b, PAXIS_PZ);
    ca.budget = &budget;
    Container<Index> indices;
    if (ca.IntersectSeg(indices, cb, a == b, PAXIS_PZ, tol) <= 0 || budget.Spent()) continue;
    if (same && pr.m == pr.i - 1 && ca.cuts.count > 0 && cb.cuts.count > 0 &&
        ca.cuts.items[0]->t == a->StartT() && cb.cuts.items[cb.cuts.count - 1]->t == b->EndT()) {
      DeleteItemInCont(ca.cuts.items, ca.cuts.count, 0);
      DeleteItemInCont(cb.cuts.items, cb.cuts.count, cb.cuts.count - 1);
    }
    if (!Piece::DivideLeftRightOSegCS(ca, cb, tol)) continue;
    if (pr.i + 1 < A.count) DeleteRange(A, pr.i + 1, A.count - 1, idx);
    if (pr.m > 0) DeleteRange(B, 0, pr.m - 1, idx);
    if (A.count > 0 && A.items[A.count - 1]->Count() == 0) DeleteRange(A, A.count - 1, A.count - 1, idx);
    if (B.count > 0 && B.items[0]->Count() == 0) DeleteRange(B, 0, 0, idx);
    // Only deletions at the front move pieces: A's own front within one
    // chunk, B's front otherwise.
    idx.Renumber(same ? A : B, same ? fa : fb);
    return true;
  }
  return false;
}

// Each chunk A in turn meets the other chunks in cyclic order from the next
// one, then itself; a crossing that divides A and another chunk B moves B's
// remaining pieces onto A's end, and once A has met every chunk it meets
// them all again. Chunks with no piece near A cannot divide it and are not
// visited.
template <class T>
void TrimChunks(Container<Container<OffsetSegLegacy<T>>>& chunks, T tol, SearchBudget& budget) {
  using Chunk = Container<OffsetSegLegacy<T>>;
  const int n = chunks.count;
  if (n == 0) return;
  PieceIndex<T> idx;
  idx.Build(chunks, tol);
  for (int f = 0; f < n && !budget.Spent(); ++f) {
    // Every repeat follows a merge, which empties another chunk: this ends.
    for (int round = 0; round <= n && !budget.Spent(); ++round) {
      Chunk& A = *chunks.items[f];
      if (A.count == 0) break;
      bool merged = false;
      int gNow = -1;
      std::set<std::pair<int, int>> todo;  // (position in the cycle, chunk)
      auto meet = [&](int from) {
        for (int k = from; k < A.count; ++k) {
          idx.Near(*A.items[k], [&](int id) {
            const int o = idx.owner[static_cast<std::size_t>(id)];
            if (o == f || chunks.items[o]->count == 0) return;
            const int g = ((o - f - 1) % n + n) % n;
            if (g > gNow) todo.insert({g, o});
          });
        }
      };
      meet(0);
      while (!todo.empty() && A.count > 0 && !budget.Spent()) {
        const auto [g, o] = *todo.begin();
        todo.erase(todo.begin());
        gNow = g;
        Chunk& B = *chunks.items[o];
        if (B.count == 0) continue;
        if (!A.items[A.count - 1]->IsSameOffsetSide(*B.items[0])) continue;
        if (!TrimPair(A, f, B, o, idx, tol, budget)) continue;
        const int from = A.count;
        for (int k = 0; k < B.count; ++k) {
          Append(A, B.items[k], std::max(B.count, A.count));
          const int id = idx.Id(B.items[k]);
          idx.owner[static_cast<std::size_t>(id)] = f;
          idx.place[static_cast<std::size_t>(id)] = from + k;
        }
        B.count = 0;
        merged = true;
        meet(from);
      }
      if (A.count > 0 && A.items[A.count - 1]->IsSameOffsetSide(*A.items[0])) TrimPair(A, f, A, f, idx, tol, budget);
      if (!merged) break;
    }
  }
}

// Folds a bridge into the neighbour it continues (turn below a quarter
// turn): the neighbour's end moves to the bridge's far end. A bridge wraps
// round to the other end of its chunk only where that end really meets it,
// and a base copy is never bent. The far end must lie on the line the
// neighbour leaves along (within tol): after trimming, a bridge whose own
// piece was cut away can sit beside another piece at a slant, and moving
// that piece's end would cut the corner short, nearer to the chain than
// the offset. One pass, compacting as it goes.
template <class T>
void MergeBridges(Container<OffsetSegLegacy<T>>& c, T tol) {
  using Piece = OffsetSegLegacy<T>;
  std::vector<Piece*> kept;
  kept.reserve(static_cast<std::size_t>(c.count));
  int live = c.count;
  for (int i = 0; i < c.count; ++i) {
    Piece* p = c.items[i];
    bool fold = false;
    if (live >= 2 && p->Count() >= 2 && (p->kind == Piece::KindBridgeOut || p->kind == Piece::KindBridgeIn)) {
      const bool out = p->kind == Piece::KindBridgeOut;
      Piece* nb = nullptr;
      bool wraps = false;
      if (out) {
        wraps = kept.empty();
        nb = wraps ? c.items[c.count - 1] : kept.back();
      } else {
        wraps = i + 1 >= c.count;
        nb = wraps ? (kept.empty() ? nullptr : kept.front()) : c.items[i + 1];
      }
      fold = nb && nb != p && nb->kind != Piece::KindBase && nb->Count() >= 2 && !nb->closed &&
             (!wraps || (out ? BaseSegment<T>::IsLock(*nb, *p, tol) : BaseSegment<T>::IsLock(*p, *nb, tol)));
      if (fold) {
        const T ang = out ? BaseSegment<T>::CalcConnectAngle(*nb, *p) : BaseSegment<T>::CalcConnectAngle(*p, *nb);
        fold = ang < T(kQuarterPi);
      }
      if (fold) {
        const Vec3<T> at = out ? LastCp(*nb) : FirstCp(*nb);
        const Vec3<T> dir = UnitTan(*nb, out ? nb->EndT() : nb->StartT());
        const Vec3<T> far = out ? LastCp(*p) : FirstCp(*p);
        fold = std::abs(dir.x * (far.y - at.y) - dir.y * (far.x - at.x)) <= tol;
      }
      if (fold) {
        if (out)
          nb->cp.items[nb->cp.count - 1] = p->cp.items[p->cp.count - 1];
        else
          nb->cp.items[0] = p->cp.items[0];
        nb->RefreshBox();
        delete p;
        --live;
      }
    }
    if (!fold) kept.push_back(p);
  }
  for (std::size_t k = 0; k < kept.size(); ++k) c.items[k] = kept[k];
  c.count = static_cast<int>(kept.size());
}


// The final check of the chunks: a piece whose middle comes nearer to a
// source segment than that segment's offset (less tol) is what the
// crossing rules failed to trim; it goes, and its chunk is divided there.
// A closed chain's offset is only its chunks that close.
template <class T>
void FinalCheck(Container<Container<OffsetSegLegacy<T>>>& chunks, const Container<BaseSegment<T>>& segs,
                const Container<NOffsetParam<T>>& params, bool closed, const CSys<T>* cs, T tol) {
  using Piece = OffsetSegLegacy<T>;
  using Chunk = Container<Piece>;
  std::vector<std::unique_ptr<BaseSegment<T>>> local;
  SourceTree<T> tree;
  for (int i = 0; i < segs.count; ++i) {
    const BaseSegment<T>* seg = segs.items[i];
    const NOffsetParam<T>* p = i < params.count ? params.items[i] : nullptr;
    if (!seg || !p || !std::isfinite(p->offset) || p->offset == T(0) || !AllFiniteCp(*seg)) continue;
    if (cs) {
      local.emplace_back(seg->Clone());
      if (!local.back()) continue;
      local.back()->TransfWorldToCs(*cs, false);
      seg = local.back().get();
    }
    tree.Add(seg, p->offset);
  }
  tree.Build();
  // The plane sense of a ring of segments (sampled along curves).
  auto area = [](auto&& each) {
    T a = 0;
    each([&](const BaseSegment<T>& s) {
      const int k = s.Count() == 2 ? 1 : 8;
      Vec3<T> p0;
      s.CalcPnt(p0, s.StartT());
      for (int j = 1; j <= k; ++j) {
        Vec3<T> p1;
        s.CalcPnt(p1, s.StartT() + (s.EndT() - s.StartT()) * T(j) / T(k));
        a += (p0.x * p1.y - p1.x * p0.y) / 2;
        p0 = p1;
      }
    });
    return a;
  };
  T srcArea = 0;
  if (closed) {
    std::vector<std::unique_ptr<BaseSegment<T>>> flat;
    srcArea = area([&](auto&& f) {
      for (int i = 0; i < segs.count; ++i) {
        const BaseSegment<T>* seg = segs.items[i];
        if (!seg || !AllFiniteCp(*seg)) continue;
        if (cs) {
          flat.emplace_back(seg->Clone());
          if (!flat.back()) continue;
          flat.back()->TransfWorldToCs(*cs, false);
          seg = flat.back().get();
        }
        f(*seg);
      }
    });
  }
  Container<Chunk> kept;
  for (int c = 0; c < chunks.count; ++c) {
    Chunk* ch = chunks.items[c];
    if (!ch) continue;
    Chunk* run = nullptr;
    for (int k = 0; k < ch->count; ++k) {
      Piece* p = ch->items[k];
      ch->items[k] = nullptr;
      if (!p) continue;
      Vec3<T> mid;
      p->CalcPnt(mid, (p->StartT() + p->EndT()) / T(2));
      // Bridges join pieces of different offsets: a step between them lies
      // nearer to the larger one's base by its nature.
      const bool bridge = p->kind == Piece::KindBridgeIn || p->kind == Piece::KindBridgeOut ||
                          p->kind == Piece::KindBridgeStep;
      if (!bridge && tree.TooClose(mid, tol, std::abs(p->param.offset))) {
        delete p;
        run = nullptr;
        continue;
      }
      if (!run) run = kept.AddEmptyM(std::max(4, kept.count));
      Append(*run, p, ch->count);
    }
    ch->count = 0;
  }
  for (int c = chunks.count - 1; c >= 0; --c) DeleteItemInCont(chunks.items, chunks.count, c);
  for (int c = 0; c < kept.count; ++c) {
    Chunk* ch = kept.items[c];
    if (!ch || ch->count == 0 || (closed && !Piece::IsClosedChunk(*ch, tol))) continue;
    // A ring turned inside out (its sense against the chain's) is a loop
    // the trimming left of a crossing it missed, not an offset.
    if (closed) {
      const T a = area([&](auto&& f) {
        for (int k = 0; k < ch->count; ++k) f(*ch->items[k]);
      });
      if ((a > 0) != (srcArea > 0) || !(std::abs(a) > tol * tol)) continue;
    }
    kept.items[c] = nullptr;
    chunks.items = MoveItemToCont(chunks.items, chunks.count, chunks.capacity, ch, std::max(4, kept.count));
  }
}
}  // namespace

// ------------------------------------------------------------ the piece

template <class T>
OffsetSegLegacy<T>::OffsetSegLegacy(const BaseSegment<T>& src) : source(&src) {}

template <class T>
OffsetSegLegacy<T>::~OffsetSegLegacy() = default;

template <class T>
int OffsetSegLegacy<T>::EffectiveSide(const NOffsetParam<T>& p) {
  if (!(p.offset != T(0)) || std::isnan(p.offset) || p.side == CwAcw_None) return -1;
  if (p.offset > T(0)) return p.side;
  if (p.side == CwAcw_Cw) return 1;
  if (p.side == CwAcw_Acw) return 0;
  return -1;
}

template <class T>
OffsetSegLegacy<T>* ContainerClone(const OffsetSegLegacy<T>& piece) {
  auto* c = new OffsetSegLegacy<T>(*piece.source);
  c->Copy(piece, false);
  c->param = piece.param;
  c->kind = piece.kind;
  c->srcT = piece.srcT;
  c->startCut = piece.startCut;
  c->endCut = piece.endCut;
  return c;
}

template <class T>
bool OffsetSegLegacy<T>::IsSameOffsetSide(const OffsetSegLegacy& other) const {
  if (kind == KindBase || other.kind == KindBase) return true;
  return EffectiveSide() == other.EffectiveSide();
}

template <class T>
int OffsetSegLegacy<T>::CheckLeftRightOffsetOrient(const OffsetSegLegacy& a, const OffsetSegLegacy& b) {
  const int ea = a.EffectiveSide(), eb = b.EffectiveSide();
  if (ea == eb || ea == -1) return eb;
  if (eb == -1) return ea;
  return -1;
}

// ------------------------------------------------------------ shaping

template <class T>
void OffsetSegLegacy<T>::AllocBaseSegCS(const CSys<T>* cs) {
  kind = KindBase;
  srcT.Reset();
  srcT.Add(source->StartT(), 2);
  srcT.Add(source->EndT(), 2);
  this->Copy(*source, true);
  if (cs) this->TransfWorldToCs(*cs, false);
  this->RefreshBox();
}

template <class T>
void OffsetSegLegacy<T>::AllocOffsetSegLineCS(const Vec3<T>& p0, const Vec3<T>& p1) {
  kind = KindOffset;
  srcT.Reset();
  srcT.Add(source->StartT(), 2);
  srcT.Add(source->EndT(), 2);
  this->AllocLine(p0, p1);
  this->RefreshBox();
}

template <class T>
void OffsetSegLegacy<T>::AllocOffsetSegArcCS(const VectorArray<Vec3<T>, T>& points, const DynamicArray<T>& weights) {
  kind = KindOffset;
  srcT.Reset();
  srcT.Add(source->StartT(), 2);
  srcT.Add(source->EndT(), 2);
  this->AllocSeg(points, &weights, 2, false);
  this->RefreshBox();
}

template <class T>
bool OffsetSegLegacy<T>::AllocOffsetSegAproxCS(DynamicArray<T>& refined, const DynamicArray<T>& t,
                                               const CSys<T>* cs) {
  kind = KindOffset;
  srcT.AddArray(t);
  const int n = t.count;
  VectorArray<Vec3<T>, T> samples;
  auto sample = [&](T u) {
    Vec3<T> p;
    source->CalcPerpOffsetCS(p, u, param.offset, param.side, cs);
    samples.Add(p, 3 * n + 1);
  };
  if (n > 0) sample(t[0]);
  for (int j = 1; j < n; ++j) {
    const T d = t[j] - t[j - 1];
    sample(t[j - 1] + T(0.33) * d);
    sample(t[j - 1] + T(0.66) * d);
    sample(t[j]);
  }
  DynamicArray<T> knotsOut;
  bool fitted = samples.count >= 2 && this->AllocAprox(knotsOut, samples, source->Degree(), n);
  // A fit that could not be made counts as a miss: a denser list may fit.
  if (fitted && !IsOffsetThresholdError(samples, knotsOut, param.aproxTol)) return true;
  refined.Reset();
  const int m = n + n / 2;
  if (n < 2 || m < 2) return false;
  const T step = (t[n - 1] - t[0]) / T(m - 1);
  for (int j = 0; j < m - 1; ++j) refined.Add(t[0] + step * T(j), m);
  refined.Add(t[n - 1], m);
  return false;
}

template <class T>
bool OffsetSegLegacy<T>::IsOffsetThresholdError(const VectorArray<Vec3<T>, T>& points, const DynamicArray<T>&,
                                                T tolerance) const {
  if (points.count <= 2) return false;
  if (this->Count() < 2) return true;
  for (int i = 1; i < points.count - 1; ++i) {
    SegCutLeg<T> foot;
    if (!this->IteratePnt(foot, points[i], tolerance, T(1e-10))) return true;
    if (!(foot.dist <= tolerance)) return true;
  }
  return false;
}

template <class T>
void OffsetSegLegacy<T>::AllocOffsetSegIsoCS(DynamicArray<T>& knotsOut, const DynamicArray<T>* t, const CSys<T>* cs,
                                             T tol) {
  kind = KindOffset;
  if (!t) {
    this->AllocOffsetIsoSegCsLeg(knotsOut, param.offset, param.side, *source, cs);
    this->RefreshBox();
    return;
  }
  srcT.AddArray(*t);
  if (t->count < 2) return;
  CutSegLeg<T> cuts(*source);
  const int c0 = cuts.AddCutThresh((*t)[0], tol);
  const int c1 = cuts.AddCutThresh((*t)[t->count - 1], tol);
  if (c0 < 0 || c1 < 0 || c0 == c1) return;
  const SegCutLeg<T>& k0 = *cuts.cuts.items[c0 < c1 ? c0 : c1];
  const SegCutLeg<T>& k1 = *cuts.cuts.items[c0 < c1 ? c1 : c0];
  if (!k0.pos.Obj() || !k1.pos.Obj()) return;
  const Vec3<T> p0 = *k0.pos, p1 = *k1.pos;
  Container<BaseSegment<T>> parts;
  source->Divide(parts, cuts.cuts, SegDivType_Exact);
  for (int i = 0; i < parts.count; ++i) {
    const BaseSegment<T>* part = parts.items[i];
    if (!part || part->Count() < 2) continue;
    if (!Eq3(FirstCp(*part), p0, tol) || !Eq3(LastCp(*part), p1, tol)) continue;
    this->AllocOffsetIsoSegCsLeg(knotsOut, param.offset, param.side, *part, cs);
    this->RefreshBox();
    return;
  }
}

// ----------------------------------------------------- one segment each

template <class T>
void OffsetSegLegacy<T>::OffsetLineSegCS(Chunk& pieces, const BaseSegment<T>& seg, const NOffsetParam<T>& param,
                                         const CSys<T>* cs, int n) {
  Vec3<T> o0, o1, p0, p1;
  seg.CalcPerpOffsetCS(o0, seg.StartT(), param.offset, param.side, cs);
  seg.CalcPerpOffsetCS(o1, seg.EndT(), param.offset, param.side, cs);
  seg.CalcCp(p0, 0);
  seg.CalcCp(p1, seg.Count() - 1);
  if (cs) {
    cs->CalcPntWorldToCs(p0, Vec3<T>(p0));
    cs->CalcPntWorldToCs(p1, Vec3<T>(p1));
  }
  const Vec2<T> a(p1.x - p0.x, p1.y - p0.y), b(o1.x - o0.x, o1.y - o0.y);
  // A reversed offset line would turn the chain inside out.
  if (!(a.Angle(b) < T(kQuarterPi))) return;
  auto* piece = new OffsetSegLegacy(seg);
  piece->param = param;
  piece->AllocOffsetSegLineCS(o0, o1);
  Append(pieces, piece, n);
}

template <class T>
void OffsetSegLegacy<T>::OffsetArcSegCS(Chunk& pieces, const BaseSegment<T>& seg, const NOffsetParam<T>& param,
                                        const CSys<T>* cs, int n) {
  if (seg.Count() != 3) return;
  Vec3<T> o0, o2, p[3];
  seg.CalcPerpOffsetCS(o0, seg.StartT(), param.offset, param.side, cs);
  seg.CalcPerpOffsetCS(o2, seg.EndT(), param.offset, param.side, cs);
  for (int i = 0; i < 3; ++i) {
    seg.CalcCp(p[i], i);
    if (cs) cs->CalcPntWorldToCs(p[i], Vec3<T>(p[i]));
  }
  const Vec3<T> A = p[2] - p[0], B = o2 - o0;
  const T lenA = A.Len();
  // An arc offset past its centre flips its chord; a chord of zero length
  // gives no scale for the corner.
  if (!(lenA > T(0)) || !(A.Angle(B) < T(kQuarterPi))) return;
  Vec3<T> o1 = o0;
  o1.MoveOnLine(p[0], p[1], (p[1] - p[0]).Len() * B.Len() / lenA);
  VectorArray<Vec3<T>, T> pts;
  pts.Add(o0, 3);
  pts.Add(o1, 3);
  pts.Add(o2, 3);
  DynamicArray<T> w;
  w.Add(T(1), 3);
  w.Add(std::cos((p[2] - p[0]).Angle(p[1] - p[0])), 3);
  w.Add(T(1), 3);
  auto* piece = new OffsetSegLegacy(seg);
  piece->param = param;
  piece->AllocOffsetSegArcCS(pts, w);
  Append(pieces, piece, n);
}

template <class T>
void OffsetSegLegacy<T>::OffsetCurSegCS(Chunk& pieces, const BaseSegment<T>& seg, const NOffsetParam<T>& param,
                                        const CSys<T>* cs, T tol, int n) {
  Container<DynamicArray<T>> work;
  DynamicArray<int> rounds;
  seg.CalcIsoDivT(*work.AddEmptyM(4), 1, false);
  rounds.Add(0, 4);
  const bool srcClosed = seg.closed;
  const bool approx = !(param.aproxTol == T(0));
  // No fit can meet a NaN tolerance: refining towards it would only burn
  // time before the part is given up anyway.
  if (approx && std::isnan(param.aproxTol)) return;
  for (int w = 0; w < work.count && w < kMaxLists; ++w) {
    DynamicArray<T>& t = *work.items[w];
    const int round = rounds[w];
    // A run of one value has no extent to offset.
    if (CountDistinct(t) < 2) continue;
    DynamicArray<bool> flags;
    if (!seg.CalcOSubSegValidLeg(flags, t, param.offset, param.side, cs)) {
      if (round >= kMaxRounds) continue;
      const int before = work.count;
      seg.CalcValidOSubIntrLeg(work, t, flags, param.offset, param.side, cs);
      for (int k = before; k < work.count; ++k) rounds.Add(round + 1, 4);
      continue;
    }
    auto* piece = new OffsetSegLegacy(seg);
    piece->param = param;
    if (approx) {
      DynamicArray<T> refined;
      if (piece->AllocOffsetSegAproxCS(refined, t, cs)) {
        Append(pieces, piece, n);
        continue;
      }
      delete piece;
      // A list that no longer grows, or has been refined too often, is given
      // up: its part of the curve gets no piece.
      if (round < kMaxRounds && refined.count > t.count && refined.count <= kMaxParams) {
        DynamicArray<T>* next = work.AddEmptyM(4);
        next->AddArray(refined);
        rounds.Add(round + 1, 4);
      }
      continue;
    }
    DynamicArray<T> knots;
    piece->AllocOffsetSegIsoCS(knots, srcClosed && work.count == 1 ? nullptr : &t, cs, tol);
    Append(pieces, piece, n);
  }
}

// --------------------------------------------------------------- chains

template <class T>
void OffsetSegLegacy<T>::OffsetNSegToOSegCS(bool intersect, Chunks& chunks, const Container<BaseSegment<T>>& segs,
                                            const Container<NOffsetParam<T>>& params, bool closed, const CSys<T>* cs,
                                            T tol) {
  Chunk pieces;
  const int n = segs.count;
  for (int i = 0; i < n; ++i) {
    const BaseSegment<T>* seg = segs.items[i];
    if (!seg) continue;
    const NOffsetParam<T>* p = i < params.count ? params.items[i] : nullptr;
    if (!p || p->offset == T(0)) {
      // A copy keeps even a collapsed segment, but never one that is not
      // finite.
      if (!AllFiniteCp(*seg)) continue;
      auto* piece = new OffsetSegLegacy(*seg);
      piece->AllocBaseSegCS(cs);
      Append(pieces, piece, n);
      continue;
    }
    if (!std::isfinite(p->offset) || !IsUsableSource(*seg, tol)) continue;
    if (seg->Count() == 2)
      OffsetLineSegCS(pieces, *seg, *p, cs, n);
    else if (seg->IsArc(p->aproxTol))
      OffsetArcSegCS(pieces, *seg, *p, cs, n);
    else
      OffsetCurSegCS(pieces, *seg, *p, cs, tol, n);
  }
  ConnectOSeg(intersect, chunks, pieces, closed, cs, tol);
  FinalCheck(chunks, segs, params, closed, cs, tol);
}

template <class T>
bool OffsetSegLegacy<T>::OffsetLegacy(bool intersect, Container<BaseSegment<T>>& out,
                                      const Container<BaseSegment<T>>& segs, const NOffsetParam<T>& param, bool closed,
                                      const CSys<T>* cs, T tol) {
  Container<NOffsetParam<T>> params;
  for (int i = 0; i < segs.count; ++i) {
    auto* p = new NOffsetParam<T>(param);
    params.items = MoveItemToCont(params.items, params.count, params.capacity, p, segs.count);
  }
  Chunks chunks;
  OffsetNSegToOSegCS(intersect, chunks, segs, params, closed, cs, tol);
  if (chunks.count == 0 || !chunks.items[0]) return false;
  Chunk& first = *chunks.items[0];
  const int before = out.count;
  for (int i = 0; i < first.count; ++i) {
    OffsetSegLegacy* p = first.items[i];
    if (!p) continue;
    first.items[i] = nullptr;
    if (cs) p->TransfCsToWorld(*cs);
    // Taken to world coordinates, a piece near the largest double may leave
    // the finite range.
    if (!IsUsablePiece(*p)) {
      delete p;
      continue;
    }
    if (p->source && p->source->id >= 0) p->id = p->source->id;
    out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<BaseSegment<T>*>(p), first.count);
  }
  return out.count > before;
}

template <class T>
bool OffsetSegLegacy<T>::IsClosedChunk(const Chunk& chunk, T tol) {
  if (chunk.count == 0) return false;
  const OffsetSegLegacy* a = chunk.items[0];
  const OffsetSegLegacy* b = chunk.items[chunk.count - 1];
  if (!a || !b || a->Count() == 0 || b->Count() == 0) return false;
  Vec3<T> s, e;
  a->CalcPnt(s, a->StartT());
  b->CalcPnt(e, b->EndT());
  return Eq3(s, e, tol);
}

// ----------------------------------------------------------- connection

template <class T>
void OffsetSegLegacy<T>::ConnectOSeg(bool intersect, Chunks& chunks, Chunk& pieces, bool closed, const CSys<T>* cs,
                                     T tol) {
  // Pieces without usable control points have no ends to join; they go now.
  std::vector<OffsetSegLegacy*> list;
  list.reserve(static_cast<std::size_t>(pieces.count));
  for (int i = 0; i < pieces.count; ++i) {
    OffsetSegLegacy* p = pieces.items[i];
    pieces.items[i] = nullptr;
    if (!p) continue;
    if (!IsUsablePiece(*p) || !p->source) {
      delete p;
      continue;
    }
    list.push_back(p);
  }
  if (list.empty()) return;
  const int n = static_cast<int>(list.size());
  SearchBudget budget(SearchUnits(n));
  Append(*chunks.AddEmptyM(std::max(4, chunks.count)), list[0], n);
  if (n == 1 && !IsClampedStart(*list[0])) return;

  for (int j = 0; j < n; ++j) {
    const bool closing = j == n - 1;
    if (closing && !closed) break;
    OffsetSegLegacy* K = closing ? chunks.items[0]->items[0] : list[static_cast<std::size_t>(j) + 1];
    Chunk& lastChunk = *chunks.items[chunks.count - 1];
    OffsetSegLegacy* L = lastChunk.items[lastChunk.count - 1];
    const bool joined = JoinStep(chunks, *L, *K, cs, tol, budget);
    if (closing) {
      if (joined && chunks.count >= 2) {
        Chunk& c0 = *chunks.items[0];
        Chunk& dst = *chunks.items[chunks.count - 1];
        for (int k = 0; k < c0.count; ++k) Append(dst, c0.items[k], c0.count);
        c0.count = 0;
        DeleteItemInCont(chunks.items, chunks.count, 0);
      }
    } else if (joined) {
      Append(*chunks.items[chunks.count - 1], K, n);
    } else {
      Append(*chunks.AddEmptyM(std::max(4, chunks.count)), K, n);
    }
  }

  if (intersect || closed) TrimChunks(chunks, tol, budget);
  if (budget.Spent()) {
    // The crossings are not all found: no outline is better than a wrong one.
    for (int i = 0; i < chunks.count; ++i) {
      Chunk* c = chunks.items[i];
      for (int k = 0; c && k < c->count; ++k) {
        delete c->items[k];
        c->items[k] = nullptr;
      }
      if (c) c->count = 0;
    }
  }

  for (int i = 0; i < chunks.count; ++i) MergeBridges(*chunks.items[i], tol);

  // Offsets near the largest double overflow where pieces are joined or
  // trimmed: a piece whose points are no longer all finite has no geometry
  // to hand back.
  for (int i = chunks.count - 1; i >= 0; --i) {
    Chunk* c = chunks.items[i];
    for (int k = c ? c->count - 1 : -1; k >= 0; --k)
      if (!c->items[k] || !IsUsablePiece(*c->items[k])) DeleteItemInCont(c->items, c->count, k);
    if (!c || c->count == 0) DeleteItemInCont(chunks.items, chunks.count, i);
  }
}

template <class T>
bool OffsetSegLegacy<T>::DivideLeftRightOSegCS(CutSegLeg<T>& cutA, CutSegLeg<T>& cutB, T tol) {
  auto* a = dynamic_cast<OffsetSegLegacy*>(cutA.seg);
  auto* b = dynamic_cast<OffsetSegLegacy*>(cutB.seg);
  if (!a || !b) return false;
  const int ea = a->EffectiveSide(), eb = b->EffectiveSide();
  if (ea != -1 && eb != -1 && ea != eb) return false;
  if (cutA.cuts.count == 0) return false;
  const int s = CheckLeftRightOffsetOrient(*a, *b);
  for (int ia = cutA.cuts.count - 1; ia >= 0; --ia) {
    const SegCutLeg<T>& ca = *cutA.cuts.items[ia];
    const Index* x = ca.link.Obj();
    if (!x) continue;
    for (int ib = 0; ib < cutB.cuts.count; ++ib) {
      const SegCutLeg<T>& cb = *cutB.cuts.items[ib];
      if (cb.link.Obj() != x) continue;
      const Vec3<T> ta = UnitTan(*a, ca.t), tb = UnitTan(*b, cb.t);
      const T cr = ta.x * tb.y - ta.y * tb.x;
      const int turn = cr > T(0) ? 1 : (cr < T(0) ? 0 : -1);
      if (turn != s) continue;
      Split<T> sa, sb;
      PlanSplit(sa, *a, ca, true, tol);
      PlanSplit(sb, *b, cb, false, tol);
      // A crossing the division cannot realise is passed over, so that no
      // piece is cut on one side only.
      if (sa.what == Split<T>::Fail || sb.what == Split<T>::Fail) continue;
      ApplySplit(*a, sa);
      ApplySplit(*b, sb);
      return true;
    }
  }
  return false;
}

template class OffsetSegLegacy<double>;
template class OffsetSegLegacy<float>;
template OffsetSegLegacy<double>* ContainerClone(const OffsetSegLegacy<double>&);
template OffsetSegLegacy<float>* ContainerClone(const OffsetSegLegacy<float>&);
