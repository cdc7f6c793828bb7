#include "geometry/offsets/OLoops.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/math/BRay.h"
#include "foundation/math/BoxPairs.h"
#include "foundation/math/Range.h"
#include "foundation/ownership/Index.h"
#include "geometry/BaseViewport.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/LineTangents.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/cuts/CutSegLeg.h"
#include "geometry/cuts/SegCut.h"
#include "geometry/cuts/SegCutEdg.h"
#include "geometry/cuts/SegCutEdgOrient.h"
#include "geometry/offsets/IntersectLines.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OffsetSources.h"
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

// The records of the loop from first, in Walk's order, appended to out.
template <class T>
void LoopRecords(const ObjectArray<OSeg<T>>& osegs, int first, std::vector<int>& out) {
  Walk(osegs, first, [&](int i) { out.push_back(i); });
}

// Calls f(record index) for each of a loop's records as LoopRecords gave
// them: the joining passes walk the loop once and read the list after.
template <class F>
void ForRecords(std::span<const int> recs, F&& f) {
  for (const int i : recs) f(i);
}

// s as a LineSegment when it is one itself (the records compared by
// address, as the teardown does), else null.
template <class T>
const LineSegment<T>* LineOrNull(const BaseSegment<T>* s) {
  return &typeid(*s) == &typeid(LineSegment<T>) ? static_cast<const LineSegment<T>*>(s) : nullptr;
}

// s as a line when it is one of any kind: a LineSegment itself (nearly
// every offset and piece) is told by its type, the segment kind asked only
// of others.
template <class T>
const LineSegment<T>* AsLine(const BaseSegment<T>& s) {
  return LineOrNull(&s) || s.SegType() == SegType_Line ? static_cast<const LineSegment<T>*>(&s) : nullptr;
}
template <class T>
LineSegment<T>* AsLine(BaseSegment<T>& s) {
  return const_cast<LineSegment<T>*>(AsLine(static_cast<const BaseSegment<T>&>(s)));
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

// The fields of a record that its joints read.
struct JointSide {
  std::int32_t type, base, parent, offsetSeg, side;
  template <class T>
  explicit JointSide(const OSeg<T>& r)
      : type(r.type), base(r.base), parent(r.parent), offsetSeg(r.offsetSeg), side(r.side) {}
};

e_OSegExtend ModeFor(const JointSide& r, e_OSegExtend mode) {
  return r.type == OSegType_Offset ? mode : OSegExtend_Line;
}

// Whether neither crop of the joint of lines l and k can find their
// crossing: where their rays (l's from its end, k's from its start) cross
// behind l's end and ahead of k's start, clear of the rounding, the lines
// overlap there (a convex corner of the offset), and a line meets the
// other's line at that crossing alone. The crossing pass cuts such a joint;
// searching l behind k's start and k beyond l's end would find nothing.
template <class T>
bool JointCropsMiss(const LineSegment<T>& l, const LineSegment<T>& k, const BRay<T>& rayL, const BRay<T>& rayK, T t1,
                    T t2) {
  const T scale = ChordsScale(l.cp.items[0].cp, l.cp.items[1].cp, k.cp.items[0].cp, k.cp.items[1].cp);
  return CrossingSurelyBehindAhead(rayL.dir, rayK.dir, t1, t2, scale);
}

// v made unit as Unit() makes it; its length before, which the cosine of
// two tangents reuses. A tangent read from a line is unit already, mostly to
// the last bit, and dividing by a length of exactly 1 changes no bit: those
// divisions are not made.
template <class T>
T MakeUnit(Vec3<T>& v) {
  const T len = v.Len();
  if (len == T(1)) return len;
  if (len > T(0))
    v = Vec3<T>(v.x / len, v.y / len, v.z / len);
  else
    v = Vec3<T>();
  return len;
}

// A thread's scratch by an address the optimiser cannot trace back to the
// thread_local: built position-independent, every reach of a thread_local
// is a call (one the linker later turns into a plain load), and GCC, which
// may take the address afresh at any use, otherwise saves and restores
// registers around it inside the loops.
template <class A>
A& Held(A& a) {
  A* p = &a;
  asm("" : "+r"(p));
  return *p;
}

template <class T>
struct SegScratch {
  Container<BaseSegment<T>> array;
  bool inUse = false;
};

}  // namespace

// A kept part of a record's offset segment. A part of a line is held by its
// two end references alone and becomes a segment only when it is exported
// (a dense offset keeps thousands of them, each once trimmed and once
// exported); a part of a curve is its own crop.
template <class T>
struct OPiece {
  PntP<T> ends[2];
  BaseSegment<T>* curve = nullptr;  // owned; null for a part of a line
  std::int32_t id = -1;             // the offset segment's id
  bool alive = true;                // false once the welding dropped it
};

// The cut lists of a store, in blocks whose addresses stay while more are
// added. A list handed back keeps the room of its array of cuts, and the
// thread keeps the blocks of the last store it let go for the next one: a
// dense offset makes a list per offset segment, each of which would take
// and free an array every run otherwise.
template <class T>
struct CutLists {
  std::vector<std::unique_ptr<SegCutEdg<T>[]>> blocks;
  std::vector<int> sizes;
  int block = 0, inBlock = 0;  // where the next list is taken
  int used = 0, capacity = 0;

  // An empty list of seg's cuts (no orientation, no store): fresh, or
  // emptied by Release.
  SegCutEdg<T>& New(BaseSegment<T>* seg) {
    if (used == capacity) {
      const int n = std::max(64, capacity);
      blocks.emplace_back(new SegCutEdg<T>[static_cast<std::size_t>(n)]);
      sizes.push_back(n);
      capacity += n;
    }
    while (inBlock == sizes[static_cast<std::size_t>(block)]) {
      ++block;
      inBlock = 0;
    }
    SegCutEdg<T>& l = blocks[static_cast<std::size_t>(block)][static_cast<std::size_t>(inBlock++)];
    ++used;
    l.seg = seg;
    l.orient = -1;
    return l;
  }
  // Every list handed out forgets its cuts (they are the cut store's) and
  // is free for the next run.
  void Release() {
    for (std::size_t b = 0, left = static_cast<std::size_t>(used); b < blocks.size() && left > 0; ++b) {
      const std::size_t n = std::min(left, static_cast<std::size_t>(sizes[b]));
      for (std::size_t k = 0; k < n; ++k) {
        SegCutEdg<T>& l = blocks[b][k];
        l.cuts.count = 0;
        l.store = nullptr;
        l.seg = nullptr;
      }
      left -= n;
    }
    block = inBlock = used = 0;
  }
  void Swap(CutLists& o) {
    blocks.swap(o.blocks);
    sizes.swap(o.sizes);
    std::swap(block, o.block);
    std::swap(inBlock, o.inBlock);
    std::swap(used, o.used);
    std::swap(capacity, o.capacity);
  }
};

template <class T>
struct OLoopStore {
  std::vector<OPiece<T>> pieces;
  CutLists<T> lists;
  // The welding found every living piece a line, and no point the start of
  // two of them: the export then files their starts only if it must walk.
  bool startsApart = false;
  // The piece array and the cut lists of the last store the thread let go,
  // for the next one (a dense offset's pieces fill a hundred kilobytes and
  // more, fresh pages each run otherwise).
  static std::vector<OPiece<T>>& Spare() {
    thread_local std::vector<OPiece<T>> spare;
    return spare;
  }
  static CutLists<T>& SpareLists() {
    thread_local CutLists<T> spare;
    return spare;
  }
  OLoopStore() {
    pieces.swap(Spare());
    lists.Swap(SpareLists());
  }
  OLoopStore(const OLoopStore&) = delete;
  OLoopStore& operator=(const OLoopStore&) = delete;
  ~OLoopStore() {
    for (OPiece<T>& p : pieces) delete p.curve;
    pieces.clear();
    if (pieces.capacity() > Spare().capacity()) pieces.swap(Spare());
    lists.Release();
    if (lists.capacity > SpareLists().capacity) lists.Swap(SpareLists());
  }
};

namespace {

template <class T>
OLoopStore<T>& StoreM(OLoopData<T>& d) {
  if (!d.store) d.store = std::make_unique<OLoopStore<T>>();
  return *d.store;
}

template <class T>
int PieceCount(const OLoopData<T>& d) {
  return d.store ? static_cast<int>(d.store->pieces.size()) : 0;
}

// The first (e = 0) or last (e = 1) control-point reference of a piece.
template <class T>
const PRef<T>& PieceEnd(const OPiece<T>& p, int e) {
  return p.curve ? p.curve->PC(e == 0 ? 0 : p.curve->Count() - 1) : p.ends[e];
}
template <class T>
PRef<T>& PieceEndM(OPiece<T>& p, int e) {
  return p.curve ? p.curve->PM(e == 0 ? 0 : p.curve->Count() - 1) : p.ends[e];
}
template <class T>
int PieceCpCount(const OPiece<T>& p) {
  return p.curve ? p.curve->Count() : 2;
}

// Whether cs is the world frame to the bit: unit axes along x, y and z,
// every other component and the origin +0.
template <class T>
bool IsWorldFrame(const CSys<T>& cs) {
  const T v[12] = {cs.I.x, cs.I.y, cs.I.z, cs.J.x, cs.J.y, cs.J.z, cs.K.x, cs.K.y, cs.K.z,
                   cs.origin.x, cs.origin.y, cs.origin.z};
  for (int k = 0; k < 12; ++k) {
    const T want = k < 9 && k % 4 == 0 ? T(1) : T(0);
    if (!(v[k] == want) || std::signbit(v[k])) return false;
  }
  return true;
}

// The segments a loop contributes, as world copies, in loop order. turn:
// the way the chains of them turn where more than two pieces meet at one
// point (1 the sharpest left turn, the offset lying to the left of its
// base, 0 the sharpest right turn, -1 the first piece): the way most
// records' offsets lie.
template <class T>
void Collect(Segs<T>& buf, const OffsetLoop<T>& loop, const OLoopData<T>& d, bool connectOpen, bool skipBase,
             bool idFromRecord, int& turn, bool* linesOfPieces = nullptr) {
  // Whether every segment added is a line of a piece's two ends.
  bool onlyEnds = true;
  const auto& osegs = d.osegs;
  const auto& segs = d.segs;
  // Into the room made below, growing only past it.
  auto push = [&](BaseSegment<T>* w) {
    if (buf.count < buf.capacity)
      buf.items[buf.count++] = w;
    else
      AppendSeg(buf, w);
  };
  auto add = [&](BaseSegment<T>* local, int rec, bool owned) {
    onlyEnds = false;
    BaseSegment<T>* w = local->CloneCsToWorld(loop.cs, CloneP_Pnt);
    if (owned) delete local;
    if (!w) return;
    if (idFromRecord) w->id = rec;
    push(w);
  };
  // In the world frame itself (a plan offset), origin + I x + J y + K z
  // adds to each finite coordinate only zeros: the coordinate itself, but
  // that a zero comes out as +0, as c + 0 gives it. Coordinates that are
  // not finite take the sum (0 times an infinity is NaN).
  const bool world = IsWorldFrame(loop.cs);
  auto toWorld = [&](Vec3<T>& out, const Vec3<T>& p) {
    if (world && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
      out = Vec3<T>(p.x + T(0), p.y + T(0), p.z + T(0));
    else
      loop.cs.CalcPntCsToWorld(out, p);
  };
  // A part of a line goes out as the line of its two ends that
  // CloneCsToWorld would make of it, without a line to clone.
  auto addEnds = [&](const PntP<T>& a, const PntP<T>& b, int rec) {
    Vec3<T> e0, e1;
    // Both ends finite, told at once: v - v is +0 for a finite v and NaN
    // for any other, so the sum is 0 exactly when all six are finite. The
    // six go two to a vector step; a lane rounds as the scalar step does.
    typedef T V __attribute__((vector_size(2 * sizeof(T))));
    const Vec3<T>& p = a.cp;
    const Vec3<T>& q = b.cp;
    const V u = {p.x, p.y}, v = {p.z, q.x}, r = {q.y, q.z};
    const V z = (u - u) + (v - v) + (r - r);
    if (world && z[0] + z[1] == T(0)) {
      const V zero = {T(0), T(0)};
      const V u0 = u + zero, v0 = v + zero, r0 = r + zero;
      e0 = Vec3<T>(u0[0], u0[1], v0[0]);
      e1 = Vec3<T>(v0[1], r0[0], r0[1]);
    } else {
      toWorld(e0, p);
      toWorld(e1, q);
    }
    auto* w = new LineSegment<T>(e0, e1);
    w->cp.items[0].TakeRef(a);
    w->cp.items[1].TakeRef(b);
    if (idFromRecord) w->id = rec;
    push(w);
  };
  const OPiece<T>* pieces = d.store ? d.store->pieces.data() : nullptr;
  const int pieceCount = PieceCount(d);
  // Room for what a walk adds as a rule: every piece, a segment for each
  // record besides, and the two lines to an open loop's ends.
  buf.ReAllocMem(buf.count + pieceCount + osegs.count + 2);
  int left = 0, right = 0;
  Walk(osegs, loop.first, [&](int i) {
    const OSeg<T>& r = osegs.items[i];
    left += r.side == 1;
    right += r.side == 0;
    if (skipBase && r.type == OSegType_Base) return;
    const BaseSegment<T>* base = r.base >= 0 ? segs.items[r.base] : nullptr;
    const bool ends = connectOpen && !loop.closed && base;
    if (r.trimFirst >= 0) {
      const int from = r.trimFirst, n = r.trimFirst + r.trimCount <= pieceCount ? r.trimCount : 0;
      // Without the lines to the base's ends (every ring's record): the
      // pieces alone, in a loop of their own.
      if (!ends) {
        for (int k = 0; k < n; ++k) {
          const OPiece<T>& p = pieces[from + k];
          if (!p.alive) continue;
          if (p.curve)
            add(p.curve, i, false);
          else
            addEnds(p.ends[0], p.ends[1], i);
        }
        return;
      }
      int firstPiece = -1, lastPiece = -1;
      // Only the lines to the base's ends ask for the first and last piece.
      for (int k = 0; k < n; ++k) {
        if (!pieces[from + k].alive) continue;
        if (firstPiece < 0) firstPiece = from + k;
        lastPiece = from + k;
      }
      if (firstPiece < 0) return;
      if (r.prev == -1) add(new LineSegment<T>(base->PC(0), PieceEnd(pieces[firstPiece], 0)), i, true);
      for (int k = 0; k < n; ++k) {
        const OPiece<T>& p = pieces[from + k];
        if (!p.alive) continue;
        if (p.curve) {
          add(p.curve, i, false);
        } else {
          addEnds(p.ends[0], p.ends[1], i);
        }
      }
      if (r.next == -1)
        add(new LineSegment<T>(base->PC(base->Count() - 1), PieceEnd(pieces[lastPiece], 1)), i, true);
      return;
    }
    if (r.offsetSeg < 0 || !segs.items[r.offsetSeg]) return;
    const BaseSegment<T>& off = *segs.items[r.offsetSeg];
    if (ends && r.prev == -1) add(new LineSegment<T>(base->PC(0), off.PC(0)), i, true);
    add(segs.items[r.offsetSeg], i, false);
    if (ends && r.next == -1) add(new LineSegment<T>(base->PC(base->Count() - 1), off.PC(off.Count() - 1)), i, true);
  });
  turn = left > right ? 1 : (right > left ? 0 : -1);
  if (linesOfPieces) *linesOfPieces = onlyEnds;
}



// Union-find over the point numbers that name one place.
class PointUnion {
 public:
  static std::int64_t Key(int pnt, int state) {
    return pnt < 0 ? -1 : (static_cast<std::int64_t>(state + 8) << 32) | static_cast<std::uint32_t>(pnt);
  }
  std::int64_t Find(std::int64_t k) {
    auto it = up_.find(k);
    if (it == up_.end()) return k;
    std::int64_t r = Find(it->second);
    it->second = r;
    return r;
  }
  void Join(std::int64_t a, std::int64_t b) {
    if (a < 0 || b < 0) return;
    a = Find(a);
    b = Find(b);
    if (a == b) return;
    // A real point (state other than new) wins over a new one.
    const bool aNew = (a >> 32) == 3 + 8, bNew = (b >> 32) == 3 + 8;
    if (aNew && !bNew) std::swap(a, b);
    up_[b] = a;
  }
  bool Any() const { return !up_.empty(); }

 private:
  std::unordered_map<std::int64_t, std::int64_t> up_;
};

// The items that share a key (a point's name, 0 or more), each key's in the
// order they were added, through a hash of the keys with a chain through
// the items: what a sorted list of (key, item) pairs gives, without the
// sort or a search for every look-up.
class KeyChains {
 public:
  // Room for n keys, items numbered below m.
  void Reset(std::size_t n, std::size_t m) {
    bits_ = 4;
    while ((std::size_t(1) << bits_) < 2 * n) ++bits_;
    mask_ = (std::size_t(1) << bits_) - 1;
    keys_.assign(mask_ + 1, -1);
    head_.resize(mask_ + 1);
    tail_.resize(mask_ + 1);
    next_.assign(m, -1);
  }
  // Whether key is new.
  bool Add(std::int64_t key, int item) {
    const std::size_t at = Slot(key);
    const bool fresh = keys_[at] == -1;
    if (fresh) {
      keys_[at] = key;
      head_[at] = item;
    } else {
      next_[static_cast<std::size_t>(tail_[at])] = item;
    }
    tail_[at] = item;
    return fresh;
  }
  // The first item of key, -1 for none; then Next until -1.
  int First(std::int64_t key) const {
    const std::size_t at = Slot(key);
    return keys_[at] == key ? head_[at] : -1;
  }
  int Next(int item) const { return next_[static_cast<std::size_t>(item)]; }

 private:
  std::size_t Slot(std::int64_t key) const {
    const std::uint64_t h = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ULL;
    std::size_t at = static_cast<std::size_t>(h >> (64 - bits_));
    while (keys_[at] != -1 && keys_[at] != key) at = (at + 1) & mask_;
    return at;
  }
  int bits_ = 4;
  std::size_t mask_ = 15;
  std::vector<std::int64_t> keys_;
  std::vector<int> head_, tail_, next_;
};

// The rings' sources of a run, kept by the thread for the next run (their
// arrays run to hundreds of kilobytes from a thousand bases, fresh pages
// each run otherwise); a run on a thread whose tree is in use has a tree
// of its own.
template <class T>
struct RingSourcesScratch {
  SourceTree<T> tree;
  bool inUse = false;
};

template <class T>
class RingSourcesHold {
 public:
  RingSourcesHold() {
    thread_local RingSourcesScratch<T> s;
    scratch_ = s.inUse ? nullptr : &s;
    if (scratch_) {
      scratch_->inUse = true;
      scratch_->tree.Clear();
    }
  }
  ~RingSourcesHold() {
    if (scratch_) {
      scratch_->tree.Clear();
      scratch_->inUse = false;
    }
  }
  RingSourcesHold(const RingSourcesHold&) = delete;
  RingSourcesHold& operator=(const RingSourcesHold&) = delete;
  SourceTree<T>& operator*() const { return scratch_ ? scratch_->tree : own_; }

 private:
  RingSourcesScratch<T>* scratch_ = nullptr;
  mutable SourceTree<T> own_;
};

// What the crossing pass asks of a segment once: a line (whose ends it
// reads once), another segment of two points, or any other.
enum class SegShape : char { Other, TwoPoints, Line };

// The work arrays of CrossLists, kept by the thread between runs: on a dense
// outline they hold a few records per crossing (tens of megabytes at 10^5
// corners), and fresh memory costs a page fault per 4 KiB on every run.
template <class T>
struct CrossScratch {
  std::vector<XYBox<T>> boxes;                     // per list: its segment's box in the plane
  std::vector<SegShape> shapes;                    // per list: what its segment is
  std::vector<typename SegCutEdg<T>::LineEnds> ends;  // per list of a line: its ends (else unread)
  std::vector<unsigned char> held;                 // per crossing number: the lists found holding it, to two
  std::vector<Vec2<int>> refs;                     // per crossing number: its first two (place in lists, cut)
  std::vector<int> lastList;                       // per crossing number: the last list that held it
  bool inUse = false;
};

template <class T>
ScratchLease<CrossScratch<T>> CrossScratchM() {
  thread_local CrossScratch<T> s;
  return {s, s.inUse};
}

// Crosses the cut lists (indices into d.cuts, each list once: every
// record has its own) pairwise wherever their segments' boxes meet, in
// (i, j) order, which fixes the point numbers the crossings draw; with
// group given, pairs of one group are left out (they were crossed with
// their own loop). Each crossing then tells both cuts on which side the
// loop leaves it.
template <class T>
void CrossLists(NewPntCnt& cnt, OLoopData<T>& d, const std::vector<int>& lists, const std::vector<int>* group,
                T tol) {
  const int m = static_cast<int>(lists.size());
  auto scratch = CrossScratchM<T>();
  std::vector<XYBox<T>>& boxes = scratch->boxes;
  std::vector<SegShape>& shapes = scratch->shapes;
  auto& ends = scratch->ends;
  boxes.resize(static_cast<std::size_t>(m));
  shapes.resize(static_cast<std::size_t>(m));
  ends.resize(static_cast<std::size_t>(m));
  // What IntersectSeg asks of each segment first (whether it is a line of
  // two points, a line's ends) is asked once a segment, not once a pair.
  // Through plain pointers, read once: the stores of bytes to shapes could
  // alias anything, and the thread's arrays would be looked up again.
  SegCutEdg<T>* const* const cutLists = d.cuts.items;
  const int* const listAt = lists.data();
  SegShape* const shapeAt = shapes.data();
  typename SegCutEdg<T>::LineEnds* const endsAt = ends.data();
  XYBox<T>* const boxAt = boxes.data();
  for (int k = 0; k < m; ++k) {
    const BaseSegment<T>* seg = cutLists[listAt[k]]->seg;
    const BBox<T>& box = seg->box;
    boxAt[k] = {box.min.x, box.min.y, box.max.x, box.max.y};
    // A LineSegment itself answers 2 and SegType_Line: asked only of others.
    const bool plainLine = LineOrNull(seg) != nullptr;
    SegShape shape = plainLine || seg->Count() == 2 ? SegShape::TwoPoints : SegShape::Other;
    if (shape == SegShape::TwoPoints && (plainLine || seg->SegType() == SegType_Line)) {
      shape = SegShape::Line;
      endsAt[k] = SegCutEdg<T>::EndsOf(static_cast<const LineSegment<T>&>(*seg));
    }
    shapeAt[k] = shape;
  }
  const int c0 = cnt.count;
  ForBoxPairs(boxAt, m, tol, [&cnt, group, cutLists, listAt, shapeAt, endsAt, tol](int i, int j) {
    if (group && (*group)[i] == (*group)[j]) return;
    SegCutEdg<T>& a = *cutLists[listAt[i]];
    SegCutEdg<T>& b = *cutLists[listAt[j]];
    const SegShape si = shapeAt[i], sj = shapeAt[j];
    if (si == SegShape::Line && sj == SegShape::Line) {
      // Most pairs of a loop are neighbours sharing an end, which cross
      // nowhere: told here, as IntersectLineEnds tells them first, without
      // the call.
      const auto& ea = endsAt[i];
      const auto& eb = endsAt[j];
      if (!ea.finite || !eb.finite || ea.p0 == eb.p1 || ea.p1 == eb.p0) return;
      SegCutEdg<T>::CrossLineEnds(cnt, a, ea, b, eb, PAXIS_PZ, tol, tol);
    } else if (si != SegShape::Other && sj != SegShape::Other)
      SegCutEdg<T>::IntersectLineSeg(cnt, a, b, true, PAXIS_PZ, tol, tol);
    else
      SegCutEdg<T>::IntersectSeg(cnt, a, b, true, PAXIS_PZ, tol, tol);
  });
  const int drawn = cnt.count - c0;
  // A cut of an overlap (an end of one offset lying on another) has no
  // crossing to share a number with; it gets one of its own, so that the
  // parts it divides still name their common end. Its number lies past
  // the crossings' (those drawn above), so the same walk lists, for each
  // crossing's number, the first two lists holding it, the first cut of
  // each: how many were found (up to two), and for each its place in lists
  // and the cut's in the list.
  std::vector<unsigned char>& held = scratch->held;
  std::vector<Vec2<int>>& refs = scratch->refs;
  std::vector<int>& lastList = scratch->lastList;
  if (drawn > 0) {
    held.assign(static_cast<std::size_t>(drawn), 0);
    refs.resize(2 * static_cast<std::size_t>(drawn));
    lastList.assign(static_cast<std::size_t>(drawn), -1);
  }
  // Through plain pointers: a store to held (bytes) could alias anything,
  // and would have every array's place read again after it.
  unsigned char* const heldAt = held.data();
  Vec2<int>* const refsAt = refs.data();
  int* const lastAt = lastList.data();
  for (int k = 0; k < m; ++k) {
    SegCutEdg<T>& l = *cutLists[listAt[k]];
    const int count = l.cuts.count;
    auto* const* const items = l.cuts.items;
    for (int c = 0; c < count; ++c) {
      auto* cut = items[c];
      if (!cut) continue;
      if (cut->pnt < 0) {
        cut->pnt = cnt.Next();
        continue;
      }
      // Numbers below c0 wrap past drawn.
      const unsigned p = static_cast<unsigned>(cut->pnt - c0);
      if (p >= static_cast<unsigned>(drawn)) continue;
      const unsigned char h = heldAt[p];
      if (h >= 2 || lastAt[p] == k) continue;
      refsAt[2 * static_cast<std::size_t>(p) + h] = Vec2<int>(k, c);
      heldAt[p] = static_cast<unsigned char>(h + 1);
      lastAt[p] = k;
    }
  }
  for (int p = 0; p < drawn; ++p) {
    if (heldAt[p] != 2) continue;
    const Vec2<int> r0 = refsAt[2 * static_cast<std::size_t>(p)], r1 = refsAt[2 * static_cast<std::size_t>(p) + 1];
    SegCutEdg<T>& l0 = *cutLists[listAt[r0.x]];
    SegCutEdg<T>& l1 = *cutLists[listAt[r1.x]];
    auto& cut0 = *l0.cuts.items[r0.y];
    auto& cut1 = *l1.cuts.items[r1.y];
    // Read above: each list's segment, and what it is.
    const bool line0 = shapeAt[r0.x] == SegShape::Line || l0.seg->SegType() == SegType_Line;
    const bool line1 = shapeAt[r1.x] == SegShape::Line || l1.seg->SegType() == SegType_Line;
    // Where the crossing is an offset's end meeting another (a joint lying
    // on a third piece, collinear ends), the sides say nothing about what
    // stays: the distance alone decides there.
    if (SegCutEdg<T>::SetCutsOrientPairInline(l0, cut0, line0, l1, cut1, line1)) cut0.side = cut1.side = -1;
  }
}

// The work arrays of AddSources, kept by the thread between runs.
template <class T>
struct SourcesScratch {
  std::vector<int> roots;
  std::vector<std::pair<T, T>> offs;
  bool inUse = false;
};

template <class T>
class OwnCaps;

// The loop's sources: the undivided record behind every record of the
// loop, its base with its requested offsets (a failed offset still keeps
// its distance from everything else). caps learns the cap of each of
// those records (their offsets are read here anyway).
template <class T>
void AddSources(SourceTree<T>& tree, std::span<const int> recs, const OLoopData<T>& d, OwnCaps<T>& caps) {
  thread_local SourcesScratch<T> s;
  const ScratchLease<SourcesScratch<T>> scratch(s, s.inUse);
  // Gathered, then added once each in the order of their indices.
  std::vector<int>& roots = scratch->roots;
  roots.clear();
  // In the loop's order they mostly come one after another, each its own
  // root: then they are already sorted and none comes twice.
  bool rising = true;
  ForRecords(recs, [&](int i) {
    const int root = Root(d.osegs, i);
    const OSeg<T>& r = d.osegs.items[root];
    if (r.base < 0 || r.base >= d.segs.count || !d.segs.items[r.base] || r.isoFirst < 0 || r.isoCount <= 0 ||
        r.isoFirst + r.isoCount > d.isos.count)
      return;
    rising = rising && (roots.empty() || root > roots.back());
    roots.push_back(root);
  });
  if (!rising) {
    if (!std::is_sorted(roots.begin(), roots.end())) std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  }
  std::vector<std::pair<T, T>>& offs = scratch->offs;
  tree.Reserve(static_cast<int>(roots.size()));
  for (const int root : roots) {
    const OSeg<T>& r = d.osegs.items[root];
    // A line's two offsets (nearly every base) go on the stack.
    std::pair<T, T> two[2];
    std::pair<T, T>* at = two;
    if (r.isoCount > 2) {
      offs.resize(static_cast<std::size_t>(r.isoCount));
      at = offs.data();
    }
    // The cap as OwnCap takes it: the same maximum in the same order.
    T cap = 0;
    for (int k = 0; k < r.isoCount; ++k) {
      const OIso<T>& iso = d.isos.items[r.isoFirst + k];
      at[k] = {iso.t, iso.offset};
      cap = std::max(cap, std::abs(iso.offset));
    }
    if (r.parent < 0) caps.SetRoot(root, cap);
    tree.Add(d.segs.items[r.base], at, r.isoCount);
  }
}

// The largest offset size of the undivided record behind record i (infinity
// without offsets): a part only keeps its own distance from bases offset
// further.
template <class T>
T OwnCap(const OLoopData<T>& d, int i) {
  const OSeg<T>& root = d.osegs.items[Root(d.osegs, i)];
  if (!(root.isoFirst >= 0 && root.isoCount > 0 && root.isoFirst + root.isoCount <= d.isos.count))
    return std::numeric_limits<T>::infinity();
  T cap = 0;
  for (int k = 0; k < root.isoCount; ++k) cap = std::max(cap, std::abs(d.isos.items[root.isoFirst + k].offset));
  return cap;
}

// OwnCap of each record, worked out once (the culling and the division at
// the crossings both ask it of most records); -1 where not yet asked.
template <class T>
class OwnCaps {
 public:
  OwnCaps(const OLoopData<T>& d, std::vector<T>& caps) : d_(d), caps_(caps) {
    caps_.assign(static_cast<std::size_t>(d.osegs.count), T(-1));
  }
  __attribute__((always_inline)) T operator()(int i) {
    if (static_cast<std::size_t>(i) >= caps_.size()) return OwnCap(d_, i);
    T& c = caps_[static_cast<std::size_t>(i)];
    if (c < 0) c = OwnCap(d_, i);
    return c;
  }
  // Record root's, worked out by the caller as OwnCap does (root has no
  // parent).
  void SetRoot(int root, T cap) {
    if (static_cast<std::size_t>(root) < caps_.size()) caps_[static_cast<std::size_t>(root)] = cap;
  }

 private:
  const OLoopData<T>& d_;
  std::vector<T>& caps_;
};

// A straight base with one offset all along, as the trimming measures it:
// the points nearer to it than some r form a capsule, a convex region.
template <class T>
struct Capsule {
  T x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  T off = -1;          // < 0: no capsule (a curved base, a varying offset)
  T len = 0, inv2 = 0;  // the line's length and 1 / its square (0 for a point)
};

template <class T>
Capsule<T> MakeCapsule(T x0, T y0, T x1, T y1, T off) {
  const T l2 = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
  const T len = std::sqrt(l2);
  return {x0, y0, x1, y1, off, len, l2 > 0 && std::isfinite(len) ? 1 / l2 : T(0)};
}

// The radius a capsule is tested at: its offset (at most cap) less a margin
// well above tol. A line is cropped where it enters that reach, so the
// crossing that ends the part which stays (at the full offset, where the
// outline turns) lies a margin inside what is left of it, never on or past
// a cropped end.
template <class T>
T CapsuleReach(const Capsule<T>& c, T cap, T tol) {
  const T off = std::min(c.off, cap);
  return off - std::max(T(16) * tol, T(1e-6) * off);
}

// Whether the point (x, y) lies nearer than r to the capsule's line.
template <class T>
bool InCapsule(const Capsule<T>& c, T x, T y, T r) {
  const T ex = c.x1 - c.x0, ey = c.y1 - c.y0;
  const T f = std::clamp(((x - c.x0) * ex + (y - c.y0) * ey) * c.inv2, T(0), T(1));
  const T dx = x - (c.x0 + f * ex), dy = y - (c.y0 + f * ey);
  return r > 0 && dx * dx + dy * dy < r * r;
}

// The parameters u of the points a + u d nearer than r to the capsule's
// line (a the origin, p and q its ends relative to a; inv2 = 1 / |d|^2):
// one open interval, the capsule being convex, the hull of the intervals
// of the discs at p and q and of the strip between them. False when the
// line misses the capsule.
template <class T>
bool LineCapsule(T dx, T dy, T inv2, const Capsule<T>& c, T px, T py, T qx, T qy, T r, T& lo, T& hi) {
  if (!(r > 0)) return false;
  const T l2 = dx * dx + dy * dy;
  lo = std::numeric_limits<T>::infinity();
  hi = -lo;
  const T r2 = r * r;
  auto disc = [&](T cx, T cy) {
    // |u d - c|^2 < r^2: l2 u^2 - 2 (d.c) u + |c|^2 - r^2 < 0.
    const T dc = dx * cx + dy * cy;
    const T det = dc * dc - l2 * (cx * cx + cy * cy - r2);
    if (!(det > 0)) return;
    const T sq = std::sqrt(det);
    lo = std::min(lo, (dc - sq) * inv2);
    hi = std::max(hi, (dc + sq) * inv2);
  };
  disc(px, py);
  disc(qx, qy);
  if (c.len > 0) {
    // Along: 0 <= (u d - p).e <= |e|^2; across: |(u d - p) x e| < r |e|.
    const T ex = qx - px, ey = qy - py;
    T a = -std::numeric_limits<T>::infinity(), b = -a;
    bool none = false;
    auto clip = [&](T k, T v, T from, T to) {  // from <= k u + v <= to
      if (k == 0) {
        none = none || !(v >= from && v <= to);
        return;
      }
      const T ik = 1 / k;
      T u0 = (from - v) * ik, u1 = (to - v) * ik;
      if (k < 0) std::swap(u0, u1);
      a = std::max(a, u0);
      b = std::min(b, u1);
    };
    clip(dx * ex + dy * ey, -(px * ex + py * ey), T(0), c.len * c.len);
    clip(dx * ey - dy * ex, -(px * ey - py * ex), -r * c.len, r * c.len);
    if (!none && a < b) {
      lo = std::min(lo, a);
      hi = std::max(hi, b);
    }
  }
  return lo < hi;
}

// The region an offset line swept from its base: the quadrilateral of
// the base's ends and the line's ends (the line as stretched or cropped to
// its neighbours'), anticlockwise. Where every piece of a simple ring is
// offset to its left and joined to the next, these regions tile what lies
// between the ring and its raw offset, and each one lowers the winding
// number of the points it covers by one: a point strictly inside one of
// them has winding 0 or less, so it lies outside the offset however far it
// is from the bases (it is in a mitre's corner of another joint).
template <class T>
struct Sweep {
  // Per side: its inward unit normal (nx, ny) and nx x + ny y at the side:
  // a point is inside by nx x + ny y - c.
  T nx[4] = {}, ny[4] = {}, c[4] = {};
  bool ok = false;
  // The quadrilateral's corners, until the sides are worked out from them
  // (most sweeps of a ring are never read).
  T px[4] = {}, py[4] = {};
  bool made = false;
};

// Whether the side from (ax, ay) to (bx, by) has a length, finite and not
// 0, as hypot measures it (which it needs only where the length might pass
// the largest number).
template <class T>
bool SideHasLength(T ax, T ay, T bx, T by) {
  const T ex = bx - ax, ey = by - ay;
  if (!std::isfinite(ex) || !std::isfinite(ey) || (ex == T(0) && ey == T(0))) return false;
  if (std::max(std::abs(ex), std::abs(ey)) < std::numeric_limits<T>::max() / 2) return true;
  return std::isfinite(std::hypot(ex, ey));
}

// Whether hypot(dx, dy) <= tol, told from the squares where that is clear
// by a wide margin.
template <class T>
bool WithinTol(T dx, T dy, T tol) {
  if (dx == T(0) && dy == T(0)) return tol >= T(0);
  constexpr T eps = std::numeric_limits<T>::epsilon();
  const T d2 = dx * dx + dy * dy, t2 = tol * tol;
  if (tol > T(0) && std::isfinite(d2) && std::isfinite(t2) && d2 >= std::numeric_limits<T>::min() / eps &&
      t2 >= std::numeric_limits<T>::min() / eps) {
    if (d2 <= t2 * (1 - 8 * eps)) return true;
    if (d2 >= t2 * (1 + 8 * eps)) return false;
  }
  return std::hypot(dx, dy) <= tol;
}

// The sweep of the anticlockwise convex quadrilateral p: its corners kept,
// ok when every side has a length.
template <class T>
bool MakeSweep(Sweep<T>& w, const Vec3<T>* p) {
  for (int k = 0; k < 4; ++k) {
    const Vec3<T>& a = p[k];
    const Vec3<T>& b = p[(k + 1) & 3];
    if (!SideHasLength(a.x, a.y, b.x, b.y)) return false;
    w.px[k] = a.x;
    w.py[k] = a.y;
  }
  w.ok = true;
  return true;
}

// The sides of a sweep, worked out from its corners the first time.
template <class T>
const Sweep<T>& MadeSweep(Sweep<T>& w) {
  if (w.made || !w.ok) return w;
  for (int k = 0; k < 4; ++k) {
    const T ax = w.px[k], ay = w.py[k], bx = w.px[(k + 1) & 3], by = w.py[(k + 1) & 3];
    const T ex = bx - ax, ey = by - ay;
    const T el = std::hypot(ex, ey);
    w.nx[k] = -ey / el;
    w.ny[k] = ex / el;
    w.c[k] = w.nx[k] * ax + w.ny[k] * ay;
  }
  w.made = true;
  return w;
}

// Whether (x, y) lies inside the sweep by more than m.
template <class T>
bool InSweep(const Sweep<T>& w, T x, T y, T m) {
  for (int k = 0; k < 4; ++k)
    if (!(w.nx[k] * x + w.ny[k] * y - w.c[k] > m)) return false;
  return true;
}

// The open interval of u for which a + u d lies inside the sweep by more
// than m (clipped against each side in turn). False when there is none.
template <class T>
bool LineSweep(const Vec3<T>& a, T dx, T dy, const Sweep<T>& w, T m, T& lo, T& hi) {
  lo = -std::numeric_limits<T>::infinity();
  hi = -lo;
  for (int k = 0; k < 4; ++k) {
    // Inside: c0 + u c1 > m.
    const T c0 = w.nx[k] * a.x + w.ny[k] * a.y - w.c[k];
    const T c1 = w.nx[k] * dx + w.ny[k] * dy;
    if (c1 == 0) {
      if (!(c0 > m)) return false;
      continue;
    }
    const T u = (m - c0) / c1;
    if (c1 > 0)
      lo = std::max(lo, u);
    else
      hi = std::min(hi, u);
  }
  return lo < hi;
}

// The ends of the line from a to b that lie inside the capsules' reaches:
// every point a + u (b - a) with u < lo, and every one with u > hi, lies
// strictly inside the reach of one of them. lo >= hi: the whole line does.
// lo = 0 and hi = 1 when neither end does.
template <class T>
void LineCover(const Vec3<T>& a, const Vec3<T>& b, const Capsule<T>* caps, int n, const Sweep<T>* sweeps, int ns,
               T tol, T cap, std::vector<std::pair<T, T>>& spans, T& lo, T& hi) {
  lo = 0;
  hi = 1;
  const T dx = b.x - a.x, dy = b.y - a.y;
  const T l2 = dx * dx + dy * dy;
  if (!(l2 > 0) || !std::isfinite(l2)) return;
  // Only a line with an end inside some reach loses anything: most lines
  // are told by their ends alone.
  bool endIn = false;
  for (int k = 0; k < n && !endIn; ++k) {
    const Capsule<T>& c = caps[k];
    if (c.off < 0) continue;
    const T r = CapsuleReach(c, cap, tol);
    endIn = InCapsule(c, a.x, a.y, r) || InCapsule(c, b.x, b.y, r);
  }
  // The sweeps' margin: as the reaches', so that a crossing with a swept
  // line's offset stays inside what is left.
  const T m = std::max(T(16) * tol, T(1e-6) * cap);
  for (int k = 0; k < ns && !endIn; ++k)
    endIn = sweeps[k].ok && (InSweep(sweeps[k], a.x, a.y, m) || InSweep(sweeps[k], b.x, b.y, m));
  if (!endIn) return;
  spans.clear();
  for (int k = 0; k < ns; ++k) {
    T l, h;
    if (sweeps[k].ok && LineSweep(a, dx, dy, sweeps[k], m, l, h) && h > 0 && l < 1) spans.emplace_back(l, h);
  }
  const T inv2 = 1 / l2;
  for (int k = 0; k < n; ++k) {
    const Capsule<T>& c = caps[k];
    if (c.off < 0) continue;
    T l, h;
    if (LineCapsule(dx, dy, inv2, c, c.x0 - a.x, c.y0 - a.y, c.x1 - a.x, c.y1 - a.y, CapsuleReach(c, cap, tol), l,
                    h) &&
        h > 0 && l < 1)
      spans.emplace_back(l, h);
  }
  // From u = 0 on, the furthest reach of the spans that hold the point
  // reached so far strictly inside them; then the same back from u = 1.
  for (;;) {
    T next = lo;
    for (const auto& [l, h] : spans)
      if (l < lo && h > next) next = h;
    if (!(next > lo)) break;
    lo = next;
    if (lo > 1) {
      hi = 0;
      return;
    }
  }
  for (;;) {
    T next = hi;
    for (const auto& [l, h] : spans)
      if (h > hi && l < next) next = l;
    if (!(next < hi)) break;
    hi = next;
  }
}

// The records on either side of a record in its loop whose bases' reaches
// and sweeps are tested against its line: on a dense outline most of a
// stretched line lies in the sweeps of records this near, and a wider
// window costs more than the cuts it saves.
constexpr int kCoverWindow = 12;
// Only lines stretched to more than this many times their base's length
// are tested against the window: those are the ones that cross dozens of
// others (on a dense noisy outline, where the offset distance is hundreds
// of times the spacing); the test costs more than it saves on the others.
constexpr int kCoverStretch = 4;
// The least window (half the stretch) at which a line is also tested
// against the sweeps.
constexpr int kSweepWindow = 4;

// Whether record r's line a-b is stretched more than kCoverStretch times
// the length of its straight base (whose box spans its length): then the
// culling reads the neighbours it may cover. l2 and b2: their squared
// lengths.
template <class T>
[[gnu::always_inline]] inline bool StretchedPastBase(const OLoopData<T>& d, const OSeg<T>& r, const Vec3<T>& a,
                                                     const Vec3<T>& b, T& l2, T& b2) {
  const BaseSegment<T>* base = r.base >= 0 && r.base < d.segs.count ? d.segs.items[r.base] : nullptr;
  if (!base || base->Count() != 2 || base->closed) return false;
  const T bx = base->box.max.x - base->box.min.x, by = base->box.max.y - base->box.min.y;
  const T lx = b.x - a.x, ly = b.y - a.y;
  l2 = lx * lx + ly * ly;
  b2 = bx * bx + by * by;
  return l2 > T(kCoverStretch * kCoverStretch) * b2;
}

// Distance in the plane from p to the segment a-b.
template <class T>
T DistToSeg(const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& b) {
  const Vec2<T> q(p.x, p.y);
  Vec2<T> on;
  q.ProjEdge(on, Vec2<T>(a.x, a.y), Vec2<T>(b.x, b.y));
  return (q - on).Len();
}

// Whether the segments p-q and r-s cross or come within tol of each other
// (finite points): a touch counts, so that only a ring that surely does not
// cross itself passes.
template <class T>
bool SegsMeet(const Vec3<T>& p, const Vec3<T>& q, const Vec3<T>& r, const Vec3<T>& s, T tol) {
  auto side = [](const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  };
  const T d1 = side(p, q, r), d2 = side(p, q, s), d3 = side(r, s, p), d4 = side(r, s, q);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return DistToSeg(r, p, q) <= tol || DistToSeg(s, p, q) <= tol || DistToSeg(p, r, s) <= tol ||
         DistToSeg(q, r, s) <= tol;
}

// Whether the closed ring of segments (from[i], to[i]), each running on
// from the one before, meets itself only at the corners that neighbouring
// segments share. Pairs are found through a grid of their boxes.
template <class T>
bool RingDoesNotMeetItself(const std::vector<Vec3<T>>& from, const std::vector<Vec3<T>>& to, T tol,
                           std::vector<BBox<T>>& boxes) {
  const int n = static_cast<int>(from.size());
  boxes.resize(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < from.size(); ++i) boxes[i].Set2Pnt(from[i], to[i]);
  bool meets = false;
  ForBoxPairs(boxes, tol, [&](int i, int j) {
    if (meets || j == i + 1 || (i == 0 && j == n - 1)) return;
    const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
    meets = SegsMeet(from[a], to[a], from[b], to[b], tol);
  });
  return !meets;
}

// The ends of a segment of two control points that are finite in x and y.
template <class T>
bool OffsetEnds(const BaseSegment<T>* s, Vec3<T>& p0, Vec3<T>& p1) {
  if (!s || s->Count() != 2 || s->closed) return false;
  s->CalcPnt(p0, s->StartT());
  s->CalcPnt(p1, s->EndT());
  return std::isfinite(p0.x) && std::isfinite(p0.y) && std::isfinite(p1.x) && std::isfinite(p1.y);
}

// The arrays of RingSweeps, kept by the caller between runs (a ring of
// thousands of records fills hundreds of kilobytes of sweeps): out takes
// the sweeps; from, to and boxes are work arrays.
template <class T>
struct RingWork {
  std::vector<Sweep<T>> out;
  std::vector<Vec3<T>> from, to;
  std::vector<BBox<T>> boxes;
};

// Whether a ring gets sweeps, and if so its records' sweeps in loop order
// in work.out (else what that holds means nothing). A ring gets none
// unless its bases run on from one to the next (within tol) and
// every record with an offset line sweeps a convex region on the line's
// left (the line anticlockwise from its base, the two the same way).
// Joined at their bases' shared corners (where the lines do not meet,
// through the corner itself, which sweeps nothing), the offset lines then
// make a ring whose winding number is the outline's less the number of
// sweeps that hold the point. Bridges and extension lines are left out:
// they lie within the offset distance of their corner. The winding count
// holds only for a ring that does not cross itself, so a ring whose bases
// meet anywhere but at their shared corners gets no sweeps.
template <class T>
bool RingSweeps(RingWork<T>& work, std::span<const int> order, const OLoopData<T>& d, T tol,
                const SourceTree<T>& tree) {
  const int n = static_cast<int>(order.size());
  if (n < 3) return false;
  std::vector<Sweep<T>>& out = work.out;
  // Only a sweep's corners and flags are read before its sides are made.
  out.resize(static_cast<std::size_t>(n));
  for (Sweep<T>& w : out) {
    w.ok = false;
    w.made = false;
  }
  // A base's ends as the sources hold them, else worked out here.
  auto ends = [&](const BaseSegment<T>* s, Vec3<T>& p0, Vec3<T>& p1) {
    if (!s || s->Count() != 2 || s->closed) return false;
    if (!tree.LineEnds(s, p0, p1)) {
      s->CalcPnt(p0, s->StartT());
      s->CalcPnt(p1, s->EndT());
    }
    return std::isfinite(p0.x) && std::isfinite(p0.y) && std::isfinite(p1.x) && std::isfinite(p1.y);
  };
  bool any = false, first = true;
  Vec3<T> start, last;  // the first base's start, the last one's end
  std::vector<Vec3<T>>& from = work.from;  // the ring's bases
  std::vector<Vec3<T>>& to = work.to;
  from.clear();
  to.clear();
  for (int q = 0; q < n; ++q) {
    const OSeg<T>& r = d.osegs.items[order[static_cast<std::size_t>(q)]];
    if (r.type == OSegType_Bridge || r.type == OSegType_ExtPrev || r.type == OSegType_ExtNext) continue;
    if (r.type != OSegType_Offset || r.offsetSeg < 0 || r.offsetSeg >= d.segs.count || r.offsetSeg == r.base ||
        r.base < 0 || r.base >= d.segs.count)
      return false;
    Vec3<T> a0, b0, a1, b1;
    if (!ends(d.segs.items[r.base], a0, b0) || !OffsetEnds(d.segs.items[r.offsetSeg], a1, b1)) return false;
    if (first)
      start = a0;
    else if (!WithinTol(a0.x - last.x, a0.y - last.y, tol))
      return false;
    first = false;
    last = b0;
    from.push_back(a0);
    to.push_back(b0);
    const Vec3<T> c[4] = {a0, b0, b1, a1};
    if (!((b0.x - a0.x) * (b1.x - a1.x) + (b0.y - a0.y) * (b1.y - a1.y) > 0)) return false;
    for (int k = 0; k < 4; ++k) {
      const Vec3<T>& p = c[k];
      const Vec3<T>& p1 = c[(k + 1) & 3];
      const Vec3<T>& p2 = c[(k + 2) & 3];
      if (!((p1.x - p.x) * (p2.y - p1.y) - (p1.y - p.y) * (p2.x - p1.x) > 0)) return false;
    }
    if (!MakeSweep(out[static_cast<std::size_t>(q)], c)) return false;
    any = true;
  }
  if (!any || !WithinTol(start.x - last.x, start.y - last.y, tol)) return false;
  return RingDoesNotMeetItself(from, to, tol, work.boxes);
}

template <class T>
struct CullCrop {
  int q;
  T lo, hi;
};

// The work arrays of CullNear, kept by the thread between runs.
template <class T>
struct CullScratch {
  std::vector<Capsule<T>> caps, win;
  std::vector<Sweep<T>> winSweeps;
  std::vector<CullCrop<T>> crops;
  std::vector<std::pair<T, T>> spans;
  RingWork<T> ring;
  bool inUse = false;
};

// Before the crossing search, the offset lines are cut back to what may
// stay: a line lying wholly nearer to the bases than their offsets, or
// (on a ring of lines offset to their left) inside the regions its
// neighbours swept, goes (its record gets an empty list of trimmed
// pieces), and a line whose end lies there loses that end. Either way only
// points that the trimming would remove go, and the crossings there need
// not be found. A line is tested against the one straight base whose
// reach holds both its ends (anywhere, through the tree), then, when it
// was stretched far beyond its base, against the reaches and sweeps of
// the records near its own in the loop. On dense noisy outlines, where
// each offset is stretched to its neighbours' and crosses dozens of
// others, this leaves the search the lines and parts that reach the
// offset's outline. A cropped end takes a new point of cnt. sweeps: the
// loop is the set's one ring, so the sweeps may be used.
template <class T>
void CullNear(NewPntCnt& cnt, const OffsetLoop<T>& loop, OLoopData<T>& d, const SourceTree<T>& tree, T tol,
              bool sweeps, OwnCaps<T>& ownCap, std::span<const int> order) {
  if (tree.Empty()) return;
  thread_local CullScratch<T> scratchArrays;
  const ScratchLease<CullScratch<T>> scratch(scratchArrays, scratchArrays.inUse);
  const int n = static_cast<int>(order.size());
  // The straight base of the undivided record behind a record with its one
  // offset, or null.
  auto straightBase = [&](int i, T& off) -> const BaseSegment<T>* {
    const OSeg<T>& root = d.osegs.items[Root(d.osegs, i)];
    if (root.base < 0 || root.base >= d.segs.count || !d.segs.items[root.base]) return nullptr;
    if (!(root.isoFirst >= 0 && root.isoCount > 0 && root.isoFirst + root.isoCount <= d.isos.count)) return nullptr;
    const BaseSegment<T>* s = d.segs.items[root.base];
    if (s->Count() != 2 || s->closed) return nullptr;
    off = std::abs(d.isos.items[root.isoFirst].offset);
    for (int k = 1; k < root.isoCount; ++k)
      if (std::abs(d.isos.items[root.isoFirst + k].offset) != off) return nullptr;
    return std::isfinite(off) ? s : nullptr;
  };
  // Each record's reach, made when a window first needs it (most loops
  // never need one).
  constexpr T unmade = T(-2);
  std::vector<Capsule<T>>& caps = scratch->caps;
  caps.clear();
  auto capsuleAt = [&](int q) -> const Capsule<T>& {
    if (caps.empty()) {
      caps.resize(static_cast<std::size_t>(n));
      for (Capsule<T>& c : caps) c.off = unmade;
    }
    Capsule<T>& c = caps[static_cast<std::size_t>(q)];
    if (c.off != unmade) return c;
    c.off = -1;
    T off = 0;
    if (const BaseSegment<T>* s = straightBase(order[static_cast<std::size_t>(q)], off)) {
      Vec3<T> p0, p1;
      if (!tree.LineEnds(s, p0, p1)) {
        s->CalcPnt(p0, s->StartT());
        s->CalcPnt(p1, s->EndT());
      }
      if (std::isfinite(p0.x) && std::isfinite(p0.y) && std::isfinite(p1.x) && std::isfinite(p1.y))
        c = MakeCapsule(p0.x, p0.y, p1.x, p1.y, off);
    }
    return c;
  };
  // The ring's sweeps, made when a window first needs them (the lines are
  // cropped only after every test, so they are made from the lines as
  // joined).
  std::vector<Sweep<T>>& ringSweeps = scratch->ring.out;
  bool haveSweeps = false;
  bool sweepsMade = !sweeps || !loop.closed;
  std::vector<CullCrop<T>>& crops = scratch->crops;
  std::vector<Capsule<T>>& win = scratch->win;
  std::vector<Sweep<T>>& winSweeps = scratch->winSweeps;
  std::vector<std::pair<T, T>>& spans = scratch->spans;
  crops.clear();
  int hint = -1;  // the base that took the last line: neighbours' lines often lie near it too
  for (int q = 0; q < n; ++q) {
    const int i = order[static_cast<std::size_t>(q)];
    OSeg<T>& r = d.osegs.items[i];
    if (r.offsetSeg < 0 || r.offsetSeg == r.base || r.trimFirst >= 0 || !d.segs.items[r.offsetSeg]) continue;
    const BaseSegment<T>& s = *d.segs.items[r.offsetSeg];
    if (s.closed) continue;
    Vec3<T> a, b;
    if (s.SegType() == SegType_Line) {
      // Most offsets are lines: their ends at 0 and 1, without the calls.
      const auto& l = static_cast<const LineSegment<T>&>(s);
      l.LineSegment<T>::CalcPnt(a, T(0));
      l.LineSegment<T>::CalcPnt(b, T(1));
    } else {
      if (s.Count() != 2) continue;
      s.CalcPnt(a, s.StartT());
      s.CalcPnt(b, s.EndT());
    }
    const T cap = ownCap(i);
    bool gone = tree.LineTooClose(a, b, tol, cap, &hint);
    // The window for a line stretched far beyond its base: a line n times
    // its base's length reaches about n / 2 records either way.
    int window = 0;
    T l2 = 0, b2 = 0;
    if (!gone && StretchedPastBase(d, r, a, b, l2, b2))
      window = std::max(1, static_cast<int>(std::min(T(kCoverWindow), std::sqrt(l2 / b2) / 2)));
    if (window > 0) {
      // The sweeps cost a pass over the whole ring: worth it only where
      // lines are stretched far (a ring offset by many times its spacing).
      if (!sweepsMade && window >= kSweepWindow) {
        haveSweeps = RingSweeps(scratch->ring, order, d, tol, tree);
        sweepsMade = true;
      }
      win.clear();
      winSweeps.clear();
      for (int k = -window; k <= window; ++k) {
        int at = q + k;
        if (loop.closed) at = ((at % n) + n) % n;
        if (k == 0 || at < 0 || at >= n || at == q) continue;
        win.push_back(capsuleAt(at));
        if (haveSweeps && ringSweeps[static_cast<std::size_t>(at)].ok)
          winSweeps.push_back(MadeSweep(ringSweeps[static_cast<std::size_t>(at)]));
      }
      T lo, hi;
      LineCover(a, b, win.data(), static_cast<int>(win.size()), winSweeps.data(), static_cast<int>(winSweeps.size()),
                tol, cap, spans, lo, hi);
      gone = !(lo < hi);
      if (!gone && (lo > 0 || hi < 1)) crops.push_back({q, lo, hi});
    }
    if (!gone) continue;
    r.trimFirst = PieceCount(d);
    r.trimCount = 0;
  }
  for (const CullCrop<T>& c : crops) {
    OSeg<T>& r = d.osegs.items[order[static_cast<std::size_t>(c.q)]];
    const BaseSegment<T>& s = *d.segs.items[r.offsetSeg];
    Vec3<T> a, b;
    s.CalcPnt(a, s.StartT());
    s.CalcPnt(b, s.EndT());
    const T st = s.StartT(), et = s.EndT();
    const T t0 = c.lo > 0 ? st + (et - st) * c.lo : st, t1 = c.hi < 1 ? st + (et - st) * c.hi : et;
    // The parameter runs evenly along a line of two control points unless
    // they carry weights: the crop is kept only where its ends are where
    // the cover put them.
    Vec3<T> c0, c1;
    s.CalcPnt(c0, t0);
    s.CalcPnt(c1, t1);
    const Vec3<T> w0 = a + (b - a) * c.lo, w1 = a + (b - a) * c.hi;
    if (!(std::hypot(c0.x - w0.x, c0.y - w0.y) <= tol && std::hypot(c1.x - w1.x, c1.y - w1.y) <= tol)) continue;
    if (BaseSegment<T>* crop = s.CloneCrop(t0, t1, c.lo > 0 ? cnt.Next() : -1, c.hi < 1 ? cnt.Next() : -1)) {
      crop->id = s.id;
      delete d.segs.items[r.offsetSeg];
      d.segs.items[r.offsetSeg] = crop;
    }
  }
}

// Most bases of a small ring offset by less than their spacing come
// nowhere near the offsets of the others: then the sources' tree, the
// culling and the trimming's tests would only confirm that nothing goes.
// A plain grid of the bases (straight, one offset all along), read at the
// points those tests take, shows it at a fraction of their cost. It tells
// only "clear of every base" or "not shown so" (then the tree is built
// after all), keeping half of tol from the bases' reach: clear points lie
// further than their offset less tol from every base, whatever the
// rounding, so the tree would have found none of them too close.
template <class T>
class ClearOfBases {
 public:
  // False when the ring is not of the kind served (then it is not used),
  // or when the culling could find work on it: it leaves every offset as it
  // is and finds none of its lines too close only if each is a line of two
  // points whose ends lie near no one base together, none stretched far
  // enough beyond its base for the culling to read its neighbours. Made in
  // the pass that reads the bases, so each record is read once.
  bool Make(std::span<const int> recs, const OLoopData<T>& d, T tol);
  [[gnu::always_inline]] bool Clear(const Vec3<T>& p) const { return ClearOf(p, nullptr); }
  // Whether no base has both a and b within its reach (as a line wholly
  // too close to one base would).
  bool LineClear(const Vec3<T>& a, const Vec3<T>& b) const { return ClearOf(a, &b); }

 private:
  // A base: its box widened by the offset, its start, its run to its end,
  // the run's square and that times the reach's square.
  struct Line {
    T bx0, by0, bx1, by1;
    T x0, y0, ex, ey, l2, rl2;
  };
  // Nearer than the reach (or not shown farther: a NaN is near). Past the
  // base's ends the distance is to the end; beside it to its line, whose
  // square is the cross product's over l2, compared without the division.
  [[gnu::always_inline]] bool Near(const Line& l, const Vec3<T>& p) const {
    const T ux = p.x - l.x0, uy = p.y - l.y0;
    const T along = ux * l.ex + uy * l.ey;
    if (!(along > 0)) return !(ux * ux + uy * uy >= r2_);
    if (!(along < l.l2)) {
      const T vx = ux - l.ex, vy = uy - l.ey;
      return !(vx * vx + vy * vy >= r2_);
    }
    const T c = ux * l.ey - uy * l.ex;
    return !(c * c >= l.rl2);
  }
  // No base near p (and near also, when given). Inlined where it is asked:
  // the trimming asks it once a part, and the call was about 5 % of a query.
  [[gnu::always_inline]] bool ClearOf(const Vec3<T>& p, const Vec3<T>* also) const {
    // Finite x and y (and also's) or not shown clear: v - v is 0 for a
    // finite v, NaN for any other.
    const auto finite = [](const Vec3<T>& v) { return (v.x - v.x) + (v.y - v.y) == T(0); };
    const T vx = (p.x - x0_) * inv_, vy = (p.y - y0_) * inv_;
    // Outside the grid lies outside every base's reach. A point inside it
    // is finite (a NaN or an infinity fails a bound).
    if (!(vx >= 0 && vy >= 0 && vx < fx_ && vy < fy_)) return finite(p) && (!also || finite(*also));
    // Below n and not negative: truncated, below n too.
    const auto cellOf = [this](T x, T y) {
      return static_cast<std::size_t>(static_cast<int>(y) * nx_ + static_cast<int>(x)) * words_;
    };
    const std::uint64_t* m = masks_.data() + cellOf(vx, vy);
    // A line is wholly near one base only if that base reaches both its
    // ends' cells; an end outside the grid is near none (if finite).
    const std::uint64_t* mb = m;
    if (also) {
      const T wx = (also->x - x0_) * inv_, wy = (also->y - y0_) * inv_;
      if (!(wx >= 0 && wy >= 0 && wx < fx_ && wy < fy_)) return finite(*also);
      mb = masks_.data() + cellOf(wx, wy);
    }
    const Line* lines = lines_.data();
    for (std::size_t w = 0; w < words_; ++w, lines += 64) {
      for (std::uint64_t bits = m[w] & mb[w]; bits != 0; bits &= bits - 1) {
        const Line& l = lines[std::countr_zero(bits)];
        if (p.x < l.bx0 || p.x > l.bx1 || p.y < l.by0 || p.y > l.by1) continue;
        if (also && (also->x < l.bx0 || also->x > l.bx1 || also->y < l.by0 || also->y > l.by1)) continue;
        if (Near(l, p) && (!also || Near(l, *also))) return false;
      }
    }
    return true;
  }

  std::vector<Line> lines_;
  // The ends of the offset lines the culling would test.
  struct Ends {
    T ax, ay, bx, by;
  };
  std::vector<Ends> ends_;
  // Cell c's bases: bit j of words c * words_ to (c + 1) * words_ for base
  // j. With at most kClearMost bases a cell is a few words, set in one pass
  // and read with no lists to count or sort.
  std::vector<std::uint64_t> masks_;
  std::size_t words_ = 0;
  T x0_ = 0, y0_ = 0, inv_ = 1, r2_ = 0;
  int nx_ = 0, ny_ = 0;
  T fx_ = 0, fy_ = 0;  // nx_ and ny_, for the bounds of a query
};

// Rings up to this many records are tried: on larger ones offset as far,
// the offsets reach past their neighbours and the tree finds work.
constexpr std::size_t kClearMost = 256;

// Out of line: inlined into the joining pass, its loops left that pass's own
// code short of registers (about 3k instructions more a run at 100 records).
template <class T>
__attribute__((noinline)) bool ClearOfBases<T>::Make(std::span<const int> recs, const OLoopData<T>& d, T tol) {
  if (recs.empty() || recs.size() > kClearMost) return false;
  // Room for every record's base and line, kept between runs: written in
  // place, counted by n and lineCount. The bases fill whole words of 64,
  // as a query steps through them.
  if (lines_.size() < recs.size()) lines_.resize((recs.size() + 63) / 64 * 64);
  if (ends_.size() < recs.size()) ends_.resize(recs.size());
  Line* const lines = lines_.data();
  Ends* const ends = ends_.data();
  std::size_t n = 0, lineCount = 0;
  constexpr T inf = std::numeric_limits<T>::infinity();
  T off = -1, x0 = inf, y0 = inf, x1 = -inf, y1 = -inf;
  for (const int i : recs) {
    const OSeg<T>& r = d.osegs.items[i];
    // Every record its own root: the sources are the records' bases.
    if (r.parent >= 0) return false;
    const BaseSegment<T>* const base = r.base >= 0 && r.base < d.segs.count ? d.segs.items[r.base] : nullptr;
    // A base that AddSources takes: a line of two points, so the culling
    // compares the line's length with its box's.
    bool source = false;
    if (base && r.isoFirst >= 0 && r.isoCount > 0 && r.isoFirst + r.isoCount <= d.isos.count) {
      const BaseSegment<T>& s = *base;
      // A NURBS base (every base of a chain of points) is read without the
      // calls through the interface, to the same values.
      const NurbsSegment<T>* nurbs = s.SegType() == SegType_Nurbs ? static_cast<const NurbsSegment<T>*>(&s) : nullptr;
      // The tree takes a base of two points as the line between its ends,
      // which for degree 1 are its points (to the rounding).
      if ((nurbs ? nurbs->cp.count : s.Count()) != 2 || s.closed || (nurbs ? nurbs->knot.degree : s.Degree()) != 1)
        return false;
      if (r.isoCount == 2) {
        // A line's two records (nearly every base), as the loop below reads
        // them: off is never negative after the first.
        const T o0 = std::abs(d.isos.items[r.isoFirst].offset), o1 = std::abs(d.isos.items[r.isoFirst + 1].offset);
        if (off < 0) off = o0;
        if (!(o0 == off && o1 == off)) return false;
      } else {
        for (int k = 0; k < r.isoCount; ++k) {
          const T o = std::abs(d.isos.items[r.isoFirst + k].offset);
          if (off < 0) off = o;
          if (o != off) return false;
        }
      }
      const Vec3<T> p = nurbs ? nurbs->cp.items[0].PntPw<T>::CalcCp() : s.PC(0).CalcCp();
      const Vec3<T> q = nurbs ? nurbs->cp.items[1].PntPw<T>::CalcCp() : s.PC(1).CalcCp();
      // Finite, as v - v is 0 for a finite v and NaN for any other.
      if (!((p.x - p.x) + (p.y - p.y) + (q.x - q.x) + (q.y - q.y) == T(0))) return false;
      Line& l = lines[n++];
      l.bx0 = std::min(p.x, q.x);
      l.by0 = std::min(p.y, q.y);
      l.bx1 = std::max(p.x, q.x);
      l.by1 = std::max(p.y, q.y);
      x0 = std::min(x0, l.bx0);
      y0 = std::min(y0, l.by0);
      x1 = std::max(x1, l.bx1);
      y1 = std::max(y1, l.by1);
      // Widened here: off is the first base's, and every later one's.
      l.bx0 -= off;
      l.by0 -= off;
      l.bx1 += off;
      l.by1 += off;
      l.x0 = p.x;
      l.y0 = p.y;
      l.ex = q.x - p.x;
      l.ey = q.y - p.y;
      l.l2 = l.ex * l.ex + l.ey * l.ey;
      source = true;
    }
    // The record's offset as the culling reads it.
    if (r.offsetSeg < 0 || r.offsetSeg == r.base || r.trimFirst >= 0 || !d.segs.items[r.offsetSeg]) continue;
    const BaseSegment<T>& s = *d.segs.items[r.offsetSeg];
    if (s.closed) continue;
    if (s.SegType() != SegType_Line) return false;
    // Its ends as CalcPnt gives them at 0 and 1, in the plane.
    const auto& ls = static_cast<const LineSegment<T>&>(s);
    const Vec3<T>& c0 = ls.cp.items[0].cp;
    const Vec3<T>& c1 = ls.cp.items[1].cp;
    const T ex = c1.x - c0.x, ey = c1.y - c0.y;
    const Vec3<T> a(c0.x + ex * T(0), c0.y + ey * T(0), 0), b(c0.x + ex * T(1), c0.y + ey * T(1), 0);
    // A source's base is a line of two points: the stretch is read from
    // its box without asking again.
    T l2 = 0, b2 = 0;
    if (source) {
      const T bx = base->box.max.x - base->box.min.x, by = base->box.max.y - base->box.min.y;
      const T lx = b.x - a.x, ly = b.y - a.y;
      if (lx * lx + ly * ly > T(kCoverStretch * kCoverStretch) * (bx * bx + by * by)) return false;
    } else if (StretchedPastBase(d, r, a, b, l2, b2)) {
      return false;
    }
    ends[lineCount++] = {a.x, a.y, b.x, b.y};
  }
  if (n == 0 || !(off > 0) || !std::isfinite(off)) return false;
  // Half of tol must dwarf the rounding of the distances, here and in the
  // tree.
  const T mag = std::max({std::abs(x0), std::abs(y0), std::abs(x1), std::abs(y1)}) + off;
  if (!(tol > T(1e4) * std::numeric_limits<T>::epsilon() * mag)) return false;
  const T r = off - tol / 2;
  if (!(r > 0)) return false;
  r2_ = r * r;
  // The grid covers the bases' boxes widened by their offset, about four
  // cells a base: a base's bit costs a store a cell, and cells half as
  // wide as one a base halve the bases a query tests; finer cells set each
  // widened box in more of them than the queries save.
  x0_ = x0 - off;
  y0_ = y0 - off;
  const T w = (x1 + off) - x0_, h = (y1 + off) - y0_;
  const T cell = std::sqrt(w * h / static_cast<T>(n)) / 2;
  if (!(cell > 0) || !std::isfinite(cell)) return false;
  inv_ = T(1) / cell;
  if (!(w * inv_ < T(8 * kClearMost)) || !(h * inv_ < T(8 * kClearMost))) return false;
  nx_ = static_cast<int>(w * inv_) + 1;
  ny_ = static_cast<int>(h * inv_) + 1;
  fx_ = T(nx_);
  fy_ = T(ny_);
  const std::size_t cells = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_);
  if (cells > 16 * n + 64) return false;
  // Each widened box lies in the grid's, and rounding keeps the order of
  // what it rounds (x0_ is the least box side less off rounded, w the most
  // plus off less x0_ rounded, and nx_ - 1 the truncated w * inv_): its
  // cells need no clamping.
  auto colOf = [&](T x) { return static_cast<int>((x - x0_) * inv_); };
  auto rowOf = [&](T y) { return static_cast<int>((y - y0_) * inv_); };
  // Read into locals: the masks' stores may alias the members.
  const std::size_t words = (n + 63) / 64;
  const int nx = nx_;
  const T r2 = r2_;
  words_ = words;
  masks_.assign(cells * words, 0);
  std::uint64_t* const masks = masks_.data();
  std::size_t entries = 0;
  for (std::size_t j = 0; j < n; ++j) {
    Line& l = lines[j];
    l.rl2 = r2 * l.l2;
    const int c0 = colOf(l.bx0), c1 = colOf(l.bx1), r0 = rowOf(l.by0), r1 = rowOf(l.by1);
    entries += static_cast<std::size_t>(c1 - c0 + 1) * static_cast<std::size_t>(r1 - r0 + 1);
    if (entries > 64 * n) return false;
    const std::uint64_t bit = std::uint64_t(1) << (j & 63);
    for (int y = r0; y <= r1; ++y) {
      std::uint64_t* m = masks + static_cast<std::size_t>(y * nx + c0) * words + (j >> 6);
      for (int x = c0; x <= c1; ++x, m += words) *m |= bit;
    }
  }
  // A line is taken whole only with both ends nearer than the offset to
  // one base.
  for (std::size_t k = 0; k < lineCount; ++k)
    if (!LineClear(Vec3<T>(ends[k].ax, ends[k].ay, 0), Vec3<T>(ends[k].bx, ends[k].by, 0))) return false;
  return true;
}

// A part between two cuts that the side flags let stay: its parameters,
// the point numbers of its ends and their names in pu.
template <class T>
struct SplitPart {
  T t0, t1;
  int i0, i1;
  std::int64_t k0, k1;
  bool joinIfEmpty;  // a part that crops to nothing joins its ends' names
};

// The work arrays of SplitAndKeep, kept by the thread between runs.
template <class T>
struct SplitScratch {
  std::vector<std::pair<std::int64_t, std::int64_t>> joins;  // the ends' names of parts that crop to nothing
  std::vector<const SegCut<T, Vec3<T>>*> cuts;
  bool inUse = false;
};

// Every record of the loop with a cut list is divided at all its cuts; the
// parts whose middle lies nearer to a source than its offset (less tol) go,
// the others are appended to the store as the record's trimmed pieces (a
// record none of whose parts stays has trimFirst >= 0 and trimCount 0).
// Cuts at one place, and a cut on a piece's end, name one point: pu learns
// it. made collects the new pieces' indices. clear, when given, stands for
// the tree until a part's middle is not shown clear by it: then build()
// fills the tree, which answers from there on.
template <class T, class Build>
__attribute__((noinline)) void SplitAndKeep(std::span<const int> recs, OLoopData<T>& d, const SourceTree<T>& tree,
                                            PointUnion& pu, T tol, std::vector<int>& made, OwnCaps<T>& ownCap,
                                            const ClearOfBases<T>* clear, Build&& build) {
  using Part = SplitPart<T>;
  thread_local SplitScratch<T> scratchArrays;
  const ScratchLease<SplitScratch<T>> scratch(Held(scratchArrays), scratchArrays.inUse);
  std::vector<std::pair<std::int64_t, std::int64_t>>& joins = scratch->joins;
  std::vector<const SegCut<T, Vec3<T>>*>& cuts = scratch->cuts;
  // The store grows as pieces come: it keeps the room of the runs before
  // (OLoopStore::Spare), so after the first run it seldom grows at all.
  const std::size_t had = StoreM(d).pieces.size();
  int hint = -1;  // the base that took the last part: the next one often lies near it too
  ForRecords(recs, [&](int i) {
    OSeg<T>& r = d.osegs.items[i];
    if (r.cutList < 0 || r.cutList >= d.cuts.count || !d.cuts.items[r.cutList] || !d.cuts.items[r.cutList]->seg)
      return;
    const SegCutEdg<T>& list = *d.cuts.items[r.cutList];
    const BaseSegment<T>& seg = *list.seg;
    // The lists keep their cuts in order and finite: they are read in
    // place, and copied, sorted, only for a list that does not.
    const SegCut<T, Vec3<T>>* const* from = list.cuts.items;
    int cutCount = list.cuts.count;
    {
      bool inOrder = true;
      for (int c = 0; c < cutCount && inOrder; ++c)
        inOrder = from[c] && std::isfinite(from[c]->t) && (c == 0 || !(from[c]->t < from[c - 1]->t));
      if (!inOrder) {
        cuts.clear();
        for (int c = 0; c < list.cuts.count; ++c)
          if (list.cuts.items[c] && std::isfinite(list.cuts.items[c]->t)) cuts.push_back(list.cuts.items[c]);
        auto byT = [](const auto* x, const auto* y) { return x->t < y->t; };
        if (!std::is_sorted(cuts.begin(), cuts.end(), byT)) std::stable_sort(cuts.begin(), cuts.end(), byT);
        from = cuts.data();
        cutCount = static_cast<int>(cuts.size());
      }
    }
    std::vector<OPiece<T>>& store = d.store->pieces;
    r.trimFirst = static_cast<int>(store.size());
    r.trimCount = 0;
    const LineSegment<T>* line = AsLine(seg);
    T cap = -1;
    // A part is judged by its middle before it is made: on dense noisy
    // outlines nearly all parts go. It is judged as the walk reaches its
    // end (the end of the last part is known only after the walk); the
    // names a part that crops to nothing joins are joined after the walk's,
    // in the parts' order.
    joins.clear();
    int i1 = -1;
    auto keep = [&](const Part& pt) __attribute__((always_inline)) {
      Vec3<T> mid;
      if (line)
        line->LineSegment<T>::CalcPnt(mid, (pt.t0 + pt.t1) / T(2));
      else
        seg.CalcPnt(mid, (pt.t0 + pt.t1) / T(2));
      if (clear && !clear->Clear(mid)) {
        clear = nullptr;
        build();
      }
      if (!clear) {
        if (cap < 0) cap = ownCap(i);
        if (!tree.Empty() && tree.TooClose(mid, tol, cap, &hint)) return;
      }
      OPiece<T>& piece = store.emplace_back();
      bool made1 = false;
      if (line) {
        made1 = line->CropEndsOfLine(piece.ends[0], piece.ends[1], pt.t0, pt.t1, pt.i0, pt.i1);
      } else {
        piece.curve = seg.CloneCrop(pt.t0, pt.t1, pt.i0, pt.i1);
        if (piece.curve) piece.curve->id = seg.id;
        made1 = piece.curve != nullptr;
      }
      if (!made1) {
        store.pop_back();
        if (pt.joinIfEmpty) joins.emplace_back(pt.k0, pt.k1);
        return;
      }
      piece.id = seg.id;
      ++r.trimCount;
    };
    const T st = line ? T(0) : seg.StartT(), et = line ? T(1) : seg.EndT();
    const PRef<T>& r0 = line ? line->LineSegment<T>::PC(0) : seg.PC(0);
    const PRef<T>& r1 = line ? line->LineSegment<T>::PC(1) : seg.PC(seg.Count() - 1);
    T t0 = st;
    std::int64_t k0 = PointUnion::Key(r0.pnt, r0.state);
    int i0 = -1;
    int side0 = -1;  // the side flag of the cut the current part starts at
    for (int ci = 0; ci < cutCount; ++ci) {
      const SegCut<T, Vec3<T>>* c = from[ci];
      const std::int64_t kc = PointUnion::Key(c->pnt, 3);
      if (!(c->t < et)) {
        // On the segment's end: one place; an end without a point takes
        // the cut's.
        if (r1.pnt < 0 && i1 < 0)
          i1 = c->pnt;
        else
          pu.Join(PointUnion::Key(r1.pnt, r1.state), kc);
        continue;
      }
      if (!(c->t > t0)) {
        if (k0 < 0) {
          k0 = kc;
          i0 = c->pnt;
        } else {
          pu.Join(k0, kc);
        }
        if (c->side >= 0) side0 = c->side;
        continue;
      }
      // The crossings' side flags as the side-mode division reads them: a
      // part stays unless a flag at one of its ends turns it away.
      if (!(side0 == 1 || c->side == 0)) keep({t0, c->t, i0, c->pnt, k0, kc, true});
      t0 = c->t;
      k0 = kc;
      i0 = c->pnt;
      side0 = c->side;
    }
    if (t0 < et) {
      if (side0 != 1) keep({t0, et, i0, i1, k0, -1, false});
    } else {
      pu.Join(k0, PointUnion::Key(r1.pnt, r1.state));
      if (i1 >= 0) pu.Join(k0, PointUnion::Key(i1, 3));
    }
    for (const auto& [k0, k1] : joins) pu.Join(k0, k1);
  });
  // The pieces kept are the store's new ones, in their order.
  const std::size_t from = made.size(), now = d.store->pieces.size();
  made.resize(from + (now - had));
  for (std::size_t k = had; k < now; ++k) made[from + (k - had)] = static_cast<int>(k);
}

// An end of a piece made within the cells' range: where it lies, its
// point's name and its cell.
template <class T>
struct WeldEnd {
  T x, y;
  std::int64_t key;
  long long cx, cy;
};

// An end as the sweep of EndsMeet reads it.
template <class T>
struct WeldPt {
  T x, y;
  std::int64_t key;
};

// The work arrays of WeldPieceEnds, kept by the thread between runs.
template <class T>
struct WeldScratch {
  std::vector<WeldEnd<T>> ends;
  std::vector<std::pair<std::uint64_t, int>> grid;
  std::vector<std::pair<std::int64_t, std::int64_t>> keys;
  std::vector<WeldPt<T>> byX;
  KeyChains byStart;
  bool inUse = false;
};

// Whether two of the ends with different names lie within tol of each
// other in x and in y. Most sets have none, and a sort by x with a sweep
// tells so for less than the cells' search (out of line, as the grid).
// The ends run along the pieces: an end at the same place with the same
// name as the one before it (a piece's end and the next one's start) is
// left out, as it pairs with nothing that one does not.
template <class T>
__attribute__((noinline)) bool EndsMeet(const std::vector<WeldEnd<T>>& ends, std::vector<WeldPt<T>>& byX, T tol) {
  byX.clear();
  for (const WeldEnd<T>& e : ends) {
    if (!byX.empty() && byX.back().key == e.key && byX.back().x == e.x && byX.back().y == e.y) continue;
    byX.push_back({e.x, e.y, e.key});
  }
  std::sort(byX.begin(), byX.end(), [](const WeldPt<T>& a, const WeldPt<T>& b) { return a.x < b.x; });
  // The differences only grow along the sorted run (the rounding keeps
  // their order), so the scan from an end stops at the first one tol away.
  // Ends that share a column (a long straight side across x) would make
  // the scan quadratic: past a few pairs an end, the grid is asked instead,
  // which it answers in its cells.
  std::size_t budget = 4 * byX.size() + 64;
  for (std::size_t u = 0; u < byX.size(); ++u)
    for (std::size_t v = u + 1; v < byX.size() && byX[v].x - byX[u].x < tol; ++v) {
      if (std::abs(byX[v].y - byX[u].y) < tol && byX[u].key != byX[v].key) return true;
      if (--budget == 0) return true;
    }
  return false;
}

// The names of ends within tol of each other in x and y are joined in pu,
// in the ends' order. A grid of cells of 2 tol: ends within tol share a
// cell or touch neighbouring ones. Kept out of line: most runs file few
// ends or none, and the walk over the pieces around it runs lighter alone.
template <class T>
__attribute__((noinline)) void WeldNearEnds(std::vector<WeldEnd<T>>& ends, std::vector<std::pair<std::uint64_t, int>>& grid,
                                            PointUnion& pu, T tol) {
  const T cell = 2 * tol;
  auto cellOf = [&](T v) { return static_cast<long long>(std::floor(v / cell)); };
  auto key = [](long long x, long long y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
  };
  for (WeldEnd<T>& e : ends) {
    e.cx = cellOf(e.x);
    e.cy = cellOf(e.y);
  }
  // (cell, end) sorted by cell.
  grid.clear();
  grid.reserve(ends.size());
  for (std::size_t u = 0; u < ends.size(); ++u) grid.emplace_back(key(ends[u].cx, ends[u].cy), static_cast<int>(u));
  std::sort(grid.begin(), grid.end());
  for (std::size_t u = 0; u < ends.size(); ++u) {
    const long long cx = ends[u].cx, cy = ends[u].cy;
    // A column's three cells are one run of the grid while their rows keep
    // their order as unsigned 32-bit numbers; rows -1 and 0 lie at its two
    // ends, so a column that spans them is read a cell at a time.
    const bool wraps = cy == 0 || cy == -1;
    const int runs = wraps ? 3 : 1;
    for (long long x = cx - 1; x <= cx + 1; ++x)
      for (int r = 0; r < runs; ++r) {
        const long long y0 = cy - 1 + r, y1 = wraps ? y0 : cy + 1;
        const std::uint64_t hi = key(x, y1);
        for (auto it = std::lower_bound(grid.begin(), grid.end(), std::make_pair(key(x, y0), -1));
             it != grid.end() && it->first <= hi; ++it) {
          const int v = it->second;
          if (static_cast<std::size_t>(v) > u && std::abs(ends[v].x - ends[u].x) < tol &&
              std::abs(ends[v].y - ends[u].y) < tol && ends[u].key != ends[v].key)
            pu.Join(ends[u].key, ends[v].key);
        }
      }
  }
}

// Piece ends at one place (within tol in x and y) name one point, and the
// names pu joined become one: every end of the pieces made takes its
// place's one name, so the export chains them by point identity.
template <class T>
void WeldPieceEnds(OLoopData<T>& d, const std::vector<int>& made, PointUnion& pu, T tol) {
  if (d.store) d.store->startsApart = false;
  if (made.empty()) return;
  thread_local WeldScratch<T> scratchArrays;
  const ScratchLease<WeldScratch<T>> scratch(Held(scratchArrays), scratchArrays.inUse);
  std::vector<OPiece<T>>& pieces = d.store->pieces;
  // An end too far out for the cells' numbers of WeldNearEnds is not
  // filed (at small tolerances, most of them).
  const T cell = tol > 0 ? 2 * tol : T(1);
  std::vector<WeldEnd<T>>& ends = scratch->ends;
  ends.clear();
  // Each piece's two names, read once here and renamed with the pieces:
  // the search for twins below asks them several times a piece.
  std::vector<std::pair<std::int64_t, std::int64_t>>& keys = scratch->keys;
  keys.resize(made.size());
  // The lines that start at a point are filed by their names: as they are
  // read where no name is joined yet (then nearly always none will be and
  // the names stay), else once renamed.
  KeyChains& byStart = scratch->byStart;
  const bool fileAsRead = !pu.Any();
  if (fileAsRead) byStart.Reset(made.size(), made.size());
  // A twin starts where an earlier line starts: with no start shared, a
  // line's own is the only one at its start and none is sought. Unfiled: a
  // piece the export would file and this does not (a curve, or a line
  // whose end names no point).
  bool shared = false, unfiled = false;
  // Piece m of made, whose ends are named k0 and k1, filed by its start if
  // it is a living line of two named ends.
  const auto file = [&](const OPiece<T>& s, std::size_t m, std::int64_t k0, std::int64_t k1) {
    if (s.alive && PieceCpCount(s) == 2 && k0 >= 0 && k1 >= 0) shared |= !byStart.Add(k0, static_cast<int>(m));
  };
  for (std::size_t m = 0; m < made.size(); ++m) {
    const OPiece<T>& s = pieces[static_cast<std::size_t>(made[m])];
    std::int64_t k2[2];
    for (int e = 0; e < 2; ++e) {
      const PRef<T>& r = PieceEnd(s, e);
      const std::int64_t k = PointUnion::Key(r.pnt, r.state);
      k2[e] = k;
      if (k < 0) continue;
      const Vec3<T> p = s.curve ? r.CalcCp() : s.ends[e].cp;
      // (A coordinate that is not finite fails its bound: its quotient by
      // the positive cell is infinite or NaN.)
      if (std::abs(p.x / cell) < T(1e9) && std::abs(p.y / cell) < T(1e9))
        ends.push_back({p.x, p.y, k, 0, 0});
    }
    keys[m] = {k2[0], k2[1]};
    if (fileAsRead) file(s, m, k2[0], k2[1]);
    unfiled |= s.curve != nullptr || (k2[0] >= 0 && k2[1] < 0);
  }
  // Ends meet only within a positive tol, and one end alone meets none.
  if (tol > 0 && ends.size() >= 2 && EndsMeet(ends, scratch->byX, tol)) WeldNearEnds(ends, scratch->grid, pu, tol);
  if (pu.Any())
    for (std::size_t m = 0; m < made.size(); ++m) {
      OPiece<T>& s = pieces[static_cast<std::size_t>(made[m])];
      for (int e = 0; e < 2; ++e) {
        std::int64_t& k = e == 0 ? keys[m].first : keys[m].second;
        if (k < 0) continue;
        const std::int64_t to = pu.Find(k);
        if (to == k) continue;
        PRef<T>& r = PieceEndM(s, e);
        r.pnt = static_cast<std::int32_t>(to & 0xffffffff);
        r.state = static_cast<std::int32_t>(to >> 32) - 8;
        k = to;
      }
    }
  if (!fileAsRead || pu.Any()) {
    byStart.Reset(made.size(), made.size());
    shared = false;
    for (std::size_t m = 0; m < made.size(); ++m)
      file(pieces[static_cast<std::size_t>(made[m])], m, keys[m].first, keys[m].second);
  }
  // Offsets that lie on one another (collinear lines, divided at each
  // other's ends) leave one line per place: a second one the same way is
  // dropped, and two opposite ones enclose nothing and both go. The lines
  // that start at a point are found through the hash of their starts filed
  // above, each point's in the order they were made (chained by their place
  // in made, which is the order of the pieces).
  //
  // Where these starts are apart, so are the export's: its pieces are
  // among these (the store holding no others), less the twins dropped
  // below.
  d.store->startsApart = !shared && !unfiled && made.size() == pieces.size();
  auto drop = [&](OPiece<T>& p) {
    delete p.curve;
    p.curve = nullptr;
    p.alive = false;
  };
  for (std::size_t m = 0; m < made.size(); ++m) {
    OPiece<T>& s = pieces[static_cast<std::size_t>(made[m])];
    if (!s.alive || PieceCpCount(s) != 2) continue;
    const std::int64_t a = keys[m].first, b = keys[m].second;
    if (a < 0 || b < 0 || a == b) continue;
    const int i = static_cast<int>(m);
    bool twin = false;
    for (int j = shared ? byStart.First(a) : -1; j >= 0; j = byStart.Next(j)) {
      const OPiece<T>& o = pieces[static_cast<std::size_t>(made[static_cast<std::size_t>(j)])];
      if (j < i && o.alive && keys[static_cast<std::size_t>(j)].second == b) {
        twin = true;
        break;
      }
    }
    if (twin) {
      drop(s);
      continue;
    }
    for (int j = byStart.First(b); j >= 0; j = byStart.Next(j)) {
      OPiece<T>& o = pieces[static_cast<std::size_t>(made[static_cast<std::size_t>(j)])];
      if (o.alive && keys[static_cast<std::size_t>(j)].second == a) {
        drop(o);
        drop(s);
        break;
      }
    }
  }
}

// A ring thinner than tol (its area at most tol times its length) is a
// sliver the trimming leaves where nearly parallel pieces overlap: no offset.
template <class T>
bool Sliver(const std::vector<BaseSegment<T>*>& chain, T tol) {
  // The length is first bounded by the sum of |dx| + |dy|, which is never
  // below it: an area clear of that bound (with room for the rounding of
  // both sums) is no sliver, and the roots are taken only for the others.
  auto walk = [&](bool roots, T& area, T& length) {
    area = 0;
    length = 0;
    for (const BaseSegment<T>* s : chain) {
      if (const LineSegment<T>* line = AsLine(*s)) {
        // A line's one step runs from t = 0 to 0 + (1 - 0) * 1 / 1 = 1:
        // its own points, without the calls.
        const auto& l = *line;
        Vec3<T> p0, p1;
        l.LineSegment<T>::CalcPnt(p0, T(0));
        l.LineSegment<T>::CalcPnt(p1, T(1));
        area += (p0.x * p1.y - p1.x * p0.y) / 2;
        length += roots ? std::hypot(p1.x - p0.x, p1.y - p0.y) : std::abs(p1.x - p0.x) + std::abs(p1.y - p0.y);
        continue;
      }
      const int k = s->Count() == 2 ? 1 : 8;
      Vec3<T> p0;
      s->CalcPnt(p0, s->StartT());
      for (int j = 1; j <= k; ++j) {
        Vec3<T> p1;
        s->CalcPnt(p1, s->StartT() + (s->EndT() - s->StartT()) * T(j) / T(k));
        area += (p0.x * p1.y - p1.x * p0.y) / 2;
        length += roots ? std::hypot(p1.x - p0.x, p1.y - p0.y) : std::abs(p1.x - p0.x) + std::abs(p1.y - p0.y);
        p0 = p1;
      }
    }
  };
  T area, length;
  walk(false, area, length);
  // Each sum is within (terms) ulps of its value: a hundred-thousandth
  // covers both while the terms are few enough for the type.
  const T terms = T(8) * static_cast<T>(chain.size());
  if (terms * std::numeric_limits<T>::epsilon() < T(1e-5) && std::isfinite(length) &&
      std::abs(area) > tol * length * T(1.0001))
    return false;
  walk(true, area, length);
  return std::abs(area) <= tol * length;
}

// Chains of buf by shared end points: from each piece not yet taken, on to
// the piece that starts where the chain ends (the preferred turn where
// several do) until none does or the chain is back at its start, then back
// from its start the same way, so that a chain is whole whatever the order
// of buf. A closed or locked piece is a chain of its own. emit(chain,
// closed) receives the pieces in order and owns them.
// The work arrays of AssembleChains, kept by the thread between runs.
template <class T>
struct ChainScratch {
  KeyChains starts, ends;
  std::vector<int> freeStarts, freeEnds, cand, back, fwd;
  std::vector<char> used, alone;
  std::vector<BaseSegment<T>*> chain;
  bool inUse = false;
};

template <class T>
ScratchLease<ChainScratch<T>> ChainScratchM() {
  thread_local ChainScratch<T> s;
  return {s, s.inUse};
}

// startsApart: the caller knows no two pieces start at one named point,
// so that the pieces need filing only for a walk.
template <class T, class F>
void AssembleChains(Segs<T>& buf, bool normalize, int turn, F&& emit, bool startsApart = false) {
  const int n = buf.count;
  const bool fileLater = startsApart && !normalize;
  auto scratch = ChainScratchM<T>();
  // The pieces that start (end) at a point, in their order.
  KeyChains& starts = scratch->starts;
  KeyChains& ends = scratch->ends;
  std::vector<int>& freeStarts = scratch->freeStarts;
  std::vector<int>& freeEnds = scratch->freeEnds;
  std::vector<char>& used = scratch->used;
  std::vector<char>& alone = scratch->alone;
  if (!fileLater) starts.Reset(static_cast<std::size_t>(n), static_cast<std::size_t>(n));
  freeStarts.clear();
  used.assign(static_cast<std::size_t>(n), 0);
  alone.assign(static_cast<std::size_t>(n), 0);
  // Whether every piece is there, free to join, and starts at a named
  // point no other piece starts at: then a piece's successor is the one
  // piece that starts where it ends.
  bool named = n > 0;
  // Where piece s starts (a line read without the call).
  const auto startOf = [](const BaseSegment<T>* s) -> const PRef<T>& {
    const LineSegment<T>* line = LineOrNull(s);
    return line ? line->cp.items[0] : s->PC(0);
  };
  for (int i = 0; i < n; ++i) {
    BaseSegment<T>* s = buf.items[i];
    if (!s) {
      used[i] = 1;
      named = false;
      continue;
    }
    if (normalize) s->NormalizeKnot();
    // The export's pieces are lines, nearly all: read as lines, without
    // the calls through the interface.
    const LineSegment<T>* line = LineOrNull(s);
    // A line is locked where its two ends name one point: its IsLocked,
    // without the call.
    alone[i] = s->closed || (line ? SamePnt(line->cp.items[0], line->cp.items[1]) : s->IsLocked());
    if (alone[i]) {
      named = false;
      continue;
    }
    const PRef<T>& a = startOf(s);
    if (a.pnt >= 0) {
      if (!fileLater) named = starts.Add(PointUnion::Key(a.pnt, a.state), i) && named;
    } else {
      freeStarts.push_back(i);
      named = false;
    }
  }
  // A ring's pieces mostly come in its order, each starting where the one
  // before ends and the last ending at the first's start: the walk below
  // would then take them as they are, one closed chain, and does not run.
  if (named) {
    auto startOf = [](const BaseSegment<T>* s) -> const PRef<T>& {
      const LineSegment<T>* line = LineOrNull(s);
      return line ? line->cp.items[0] : s->PC(0);
    };
    auto endOf = [](const BaseSegment<T>* s) -> const PRef<T>& {
      const LineSegment<T>* line = LineOrNull(s);
      return line ? line->cp.items[1] : s->PC(s->Count() - 1);
    };
    const PRef<T>& head = startOf(buf.items[0]);
    bool inOrder = true;
    for (int i = 0; i + 1 < n && inOrder; ++i) {
      const PRef<T>& e = endOf(buf.items[i]);
      inOrder = !Joined(e, head) && SamePnt(e, startOf(buf.items[i + 1]));
    }
    if (inOrder && Joined(endOf(buf.items[n - 1]), head)) {
      std::vector<BaseSegment<T>*>& ring = scratch->chain;
      ring.assign(buf.items, buf.items + n);
      emit(ring, true);
      for (int i = 0; i < n; ++i) buf.items[i] = nullptr;
      buf.count = 0;
      return;
    }
  }
  // The walk needs the pieces by their starts: filed now as above, in their
  // order, where they were not.
  if (fileLater) {
    starts.Reset(static_cast<std::size_t>(n), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const BaseSegment<T>* s = buf.items[i];
      if (!s || alone[i]) continue;
      const PRef<T>& a = startOf(s);
      if (a.pnt >= 0) starts.Add(PointUnion::Key(a.pnt, a.state), i);
    }
  }
  // The pieces by their ends serve only the walks back from a chain's
  // start, which closed chains (nearly all) never take: filed at the first
  // such walk, of the pieces not yet taken (taken ones, which emit may have
  // freed, are never candidates), in their order as before.
  bool endsFiled = false;
  auto fileEnds = [&]() {
    endsFiled = true;
    ends.Reset(static_cast<std::size_t>(n), static_cast<std::size_t>(n));
    freeEnds.clear();
    for (int i = 0; i < n; ++i) {
      if (used[i] || alone[i]) continue;
      const BaseSegment<T>* s = buf.items[i];
      const PRef<T>& b = s->PC(s->Count() - 1);
      if (b.pnt >= 0)
        ends.Add(PointUnion::Key(b.pnt, b.state), i);
      else
        freeEnds.push_back(i);
    }
  };
  auto dirAt = [&](int i, bool atEnd) {
    Vec3<T> v;
    const BaseSegment<T>* s = buf.items[i];
    s->CalcTan(v, atEnd ? s->EndT() : s->StartT());
    return v;
  };
  // The piece to follow from r, the end of piece from when forward, its
  // start otherwise.
  std::vector<int>& cand = scratch->cand;
  auto pickAt = [&](int from, bool forward, const PRef<T>& r) -> int {
    cand.clear();
    if (r.pnt >= 0) {
      // A lone candidate (the rule at nearly every joint) is taken as it
      // is found; the list is made only where there is a choice.
      const KeyChains& m = forward ? starts : ends;
      int j = m.First(PointUnion::Key(r.pnt, r.state));
      while (j >= 0 && used[j]) j = m.Next(j);
      if (j < 0) return -1;
      int k = m.Next(j);
      while (k >= 0 && used[k]) k = m.Next(k);
      if (k < 0 || turn < 0) return j;
      cand.push_back(j);
      for (; k >= 0; k = m.Next(k))
        if (!used[k]) cand.push_back(k);
    } else {
      for (int j : forward ? freeStarts : freeEnds) {
        if (used[j]) continue;
        const BaseSegment<T>* o = buf.items[j];
        if (Joined(r, forward ? o->PC(0) : o->PC(o->Count() - 1))) cand.push_back(j);
      }
    }
    if (cand.empty()) return -1;
    if (cand.size() == 1 || turn < 0) return cand.front();
    const Vec3<T> in = dirAt(from, forward);
    int best = cand.front();
    T bestAng = 0;
    bool first = true;
    for (int j : cand) {
      const Vec3<T> out = dirAt(j, !forward);
      // Walking backwards the roles of the two directions swap.
      const Vec3<T>& u = forward ? in : out;
      const Vec3<T>& w = forward ? out : in;
      T ang = std::atan2(u.x * w.y - u.y * w.x, u.x * w.x + u.y * w.y);
      if (turn == 0) ang = -ang;
      if (first || ang > bestAng) {
        best = j;
        bestAng = ang;
        first = false;
      }
    }
    return best;
  };
  std::vector<BaseSegment<T>*>& chain = scratch->chain;
  std::vector<int>& back = scratch->back;
  std::vector<int>& fwd = scratch->fwd;
  for (int i = 0; i < n; ++i) {
    if (used[i]) continue;
    used[i] = 1;
    chain.clear();
    if (alone[i]) {
      chain.push_back(buf.items[i]);
      emit(chain, true);
      continue;
    }
    fwd.assign(1, i);
    bool closedChain = false;
    const PRef<T>& headStart = buf.items[i]->PC(0);
    for (;;) {
      const int tail = fwd.back();
      const BaseSegment<T>* ts = buf.items[tail];
      const PRef<T>& tailEnd = ts->PC(ts->Count() - 1);
      if (Joined(tailEnd, headStart)) {
        closedChain = true;
        break;
      }
      const int nx = pickAt(tail, true, tailEnd);
      if (nx < 0) break;
      used[nx] = 1;
      fwd.push_back(nx);
    }
    back.clear();
    if (!closedChain) {
      // Only this walk reads the ends; the pieces taken so far were never
      // its candidates.
      if (!endsFiled) fileEnds();
      for (int head = i;;) {
        const int pv = pickAt(head, false, buf.items[head]->PC(0));
        if (pv < 0) break;
        used[pv] = 1;
        back.push_back(pv);
        head = pv;
      }
    }
    for (auto it = back.rbegin(); it != back.rend(); ++it) chain.push_back(buf.items[*it]);
    for (int j : fwd) chain.push_back(buf.items[j]);
    emit(chain, closedChain);
  }
  for (int i = 0; i < n; ++i) buf.items[i] = nullptr;
  buf.count = 0;
}
}  // namespace

// ------------------------------------------------------------------ store

template <class T>
OLoopData<T>::OLoopData() = default;

namespace {

// Deletes the segments of segs and empties it. The lines and the NURBS
// segments (the bases' clones) go back to the pools in batches, their
// objects and the NURBS segments' two arrays each under one lock a batch:
// one by one, each of their three or so slots passed through the thread's
// lists and then back to its block, which cost more than the segments' own
// teardown. Any other kind is deleted as ever. The batches live on the
// stack, so nothing here allocates and a nested teardown needs no guard.
template <class T>
void DeleteSegs(Segs<T>& segs) {
  constexpr int kBatch = 256;
  // By kind: a run the pools take at once ends where the pool changes.
  void* lines[kBatch];
  void* nurbs[kBatch];
  void* points[kBatch];
  void* knots[kBatch];
  int nl = 0, nn = 0, np = 0, nk = 0;
  const auto flush = [&] {
    ElementPool::DeleteMany(lines, nl, sizeof(LineSegment<T>));
    ElementPool::DeleteMany(nurbs, nn, sizeof(NurbsSegment<T>));
    ElementPool::ArrayFreeMany(points, np);
    ElementPool::ArrayFreeMany(knots, nk);
    nl = nn = np = nk = 0;
  };
  const auto keepArray = [](auto& a, void** into, int& k) {
    if (a.capacity > 0) into[k++] = static_cast<void*>(a.items);
    a.items = nullptr;
    a.count = 0;
    a.capacity = 0;
  };
  for (int i = 0; i < segs.count; ++i) {
    BaseSegment<T>* s = segs.items[i];
    if (!s) continue;
    // The exact kind, so that the size the pools are told is the object's.
    // The records are compared by address: a kind told apart only by name
    // (another module's) is deleted as any other, at no risk.
    const std::type_info* kind = &typeid(*s);
    if (kind == &typeid(LineSegment<T>)) {
      auto* line = static_cast<LineSegment<T>*>(s);
      line->LineSegment<T>::~LineSegment();
      lines[nl++] = static_cast<void*>(line);
    } else if (kind == &typeid(NurbsSegment<T>)) {
      auto* n = static_cast<NurbsSegment<T>*>(s);
      keepArray(n->cp, points, np);
      keepArray(n->knot, knots, nk);
      n->NurbsSegment<T>::~NurbsSegment();
      nurbs[nn++] = static_cast<void*>(n);
    } else {
      delete s;
    }
    if (nl == kBatch || nn == kBatch) flush();
  }
  segs.count = 0;
  flush();
}

}  // namespace

template <class T>
OLoopData<T>::~OLoopData() {
  // The lists are the store's.
  if (store) {
    for (int i = 0; i < cuts.count; ++i) cuts.items[i] = nullptr;
    cuts.count = 0;
  }
  // The pieces and segments, each with its arrays, go back through this
  // thread's lists of the pools: a lock a few dozen slots, not one a slot.
  ElementPool::ArrayScope pooled;
  store.reset();
  DeleteSegs(segs);
}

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
    // What the joint reads of the two records, kept aside: inserting a
    // record may move the array.
    const JointSide C(osegs.items[cur]);
    const JointSide N(osegs.items[nxt]);
    if (C.offsetSeg < 0 || N.offsetSeg < 0) break;
    if (!segs.items[C.offsetSeg] || !segs.items[N.offsetSeg]) break;
    if (C.offsetSeg == N.offsetSeg && segs.items[C.offsetSeg]->closed) break;
    BaseSegment<T>& L = *segs.items[C.offsetSeg];
    BaseSegment<T>& K = *segs.items[N.offsetSeg];
    // Two lines (nearly every joint of an outline's offset) are read as
    // lines: their ends, positions and tangents without calls through the
    // interface, to the same values.
    LineSegment<T>* const lineL = AsLine(L);
    LineSegment<T>* const lineK = AsLine(K);
    const bool lines = lineL && lineK;
    PRef<T>& a = lines ? lineL->cp.items[1] : L.PM(L.Count() - 1);
    PRef<T>& b = lines ? lineK->cp.items[0] : K.PM(0);
    if (SamePnt(a, b)) {
      // already joined
    } else if (lines ? PRef<T>::IsEqualPos(lineL->cp.items[1].cp, lineK->cp.items[0].cp, tol) : a.IsEqualCp(b, tol)) {
      PRef<T>::WeldNew(cnt, a, b);
    } else {
      BRay<T> rayL, rayK;
      if (lines) {
        LineTangents(*lineL, T(1), rayL, *lineK, T(0), rayK);
      } else {
        L.CalcTan(rayL, L.EndT());
        K.CalcTan(rayK, K.StartT());
      }
      // Both already unit: AngleCos's lengths are both exactly 1 and its
      // quotient is the dot product itself.
      const bool unitL = MakeUnit(rayL.dir) == T(1);
      const bool unitK = MakeUnit(rayK.dir) == T(1);
      bool bridge = false, tryExtension = true;
      {
        // Only directions within a few degrees of parallel matter below;
        // the arc cosine is taken only for those, and of those only near
        // the limit (cos 0.001 = 0.99999950000004): elsewhere the cosine
        // tells whether the angle lies within 0.001 of 0 or of pi.
        const T cosAng = unitL && unitK ? std::clamp(rayL.dir.Dot(rayK.dir), T(-1), T(1))
                                        : Vec3<T>::AngleCos(rayL.dir, rayK.dir);
        bool near0 = false, nearPi = false;
        if (cosAng > T(0.99999951)) {
          near0 = true;
        } else if (cosAng < T(-0.99999951)) {
          nearPi = true;
        } else if (!(cosAng < T(0.99999949) && cosAng > T(-0.99999949))) {
          const T ang = std::acos(cosAng);
          near0 = ang < T(0.001);
          nearPi = std::abs(ang - std::numbers::pi_v<T>) < T(0.001);
        }
        // Ends of nearly parallel offsets are first extended or cropped to
        // meet, as at any corner: a bridge there would be a chord of the
        // corner's round, nearer to the corner than the distance. Only
        // where that finds no meeting (parallel lines, a step) is the
        // bridge built. Offsets of one base (one record's, or of records
        // divided from one) never bridge: their roots are sought only for
        // a joint that would (a joint that would not is treated alike
        // either way).
        const bool sameId = L.id >= 0 && L.id == K.id;
        if ((sameId || near0 || nearPi) && C.offsetSeg != N.offsetSeg &&
            osegs.items[Root(osegs, cur)].base != osegs.items[Root(osegs, nxt)].base) {
          bridge = true;
          tryExtension = !sameId && near0;
        }
      }
      bool extended = false;
      if (tryExtension) {
        T t1 = 0, t2 = 0;
        // The plan view's components (PAXIS_PZ: x and y), fixed here.
        if (BRay<T>::IntersectRayRayIJ(t1, t2, rayL, rayK, xpaxis[PAXIS_PZ], ypaxis[PAXIS_PZ])) {
          if (t1 >= tol && t2 <= -tol) {
            const Vec3<T> x = ((rayL.origin + rayL.dir * t1) + (rayK.origin + rayK.dir * t2)) * T(0.5);
            const PntP<T> target = NewTarget(cnt, x);
            // Lines in the modes that move their ends: what the records'
            // extensions do to them, without the records' look-ups.
            const e_OSegExtend mC = ModeFor(C, mode), mN = ModeFor(N, mode);
            if (lines && (mC == OSegExtend_Move || mC == OSegExtend_StretchLine))
              OSeg<T>::StretchLineEnd(*lineL, 1, target);
            else
              osegs.items[cur].ExtendToRight(cnt, osegs, segs, target, mC);
            if (lines && (mN == OSegExtend_Move || mN == OSegExtend_StretchLine))
              OSeg<T>::StretchLineEnd(*lineK, 0, target);
            else
              osegs.items[nxt].ExtendToLeft(cnt, osegs, segs, target, mN);
            extended = true;
          } else if (!(lines && JointCropsMiss(*lineL, *lineK, rayL, rayK, t1, t2))) {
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
              extended = true;
            } else if (hasL) {
              const PntP<T> target = NewTarget(cnt, cL.pos);
              if (BaseSegment<T>* crop = L.CloneCrop(cL.t, target.pnt, e_Rev)) {
                crop->id = L.id;
                delete segs.items[C.offsetSeg];
                segs.items[C.offsetSeg] = crop;
              }
              osegs.items[nxt].ExtendToLeft(cnt, osegs, segs, target, ModeFor(N, mode));
              extended = true;
            }
          }
        }
      }
      if (bridge && !extended) {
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
      }
    }
    cur = osegs.items[cur].next;
    if (cur < 0) break;
  }
}

namespace {

// A cut list for each of the loop's records recs that keeps an offset, in
// d.cuts, crossed with one another (lists is the work array of their
// indices).
template <class T>
void IntersectRecords(NewPntCnt& cnt, OLoopData<T>& d, std::span<const int> recs, T tol, std::vector<int>& lists) {
  // Through plain pointers and the cut lists' array held in locals (put
  // back after): the stores to each record and list would otherwise have
  // every array's place read again.
  OSeg<T>* const records = d.osegs.items;
  BaseSegment<T>* const* const segs = d.segs.items;
  lists.resize(recs.size());
  int* const made = lists.data();
  std::size_t madeCount = 0;
  SegCutEdg<T>** items = d.cuts.items;
  int count = d.cuts.count, capacity = d.cuts.capacity;
  OLoopStore<T>* store = d.store.get();
  CutStore<T>* cutStore = d.cutStore.get();
  for (const int i : recs) {
    OSeg<T>& r = records[i];
    // Records already trimmed whole take no part in the crossings.
    if (r.offsetSeg < 0 || r.trimFirst >= 0 || !segs[r.offsetSeg]) continue;
    if (!store) store = &StoreM(d);
    SegCutEdg<T>* list = &store->lists.New(segs[r.offsetSeg]);
    list->orient = r.side;
    if (!cutStore) {
      d.cutStore = std::make_unique<CutStore<T>>();
      cutStore = d.cutStore.get();
    }
    list->store = cutStore;
    items = MoveItemToCont(items, count, capacity, list, std::max(4, count));
    r.cutList = count - 1;
    made[madeCount++] = r.cutList;
  }
  d.cuts.items = items;
  d.cuts.count = count;
  d.cuts.capacity = capacity;
  lists.resize(madeCount);
  CrossLists(cnt, d, lists, nullptr, tol);
}

// The work arrays of a loop's crossing pass called on its own.
struct LoopWork {
  std::vector<int> recs, lists;
  bool inUse = false;
};

}  // namespace

template <class T>
void OffsetLoop<T>::IntersectOSeg(NewPntCnt& cnt, OLoopData<T>& d, T tol) {
  ElementPool::ArrayScope pooled;
  thread_local LoopWork kept;
  const ScratchLease<LoopWork> scratch(kept, kept.inUse);
  scratch->recs.clear();
  LoopRecords(d.osegs, first, scratch->recs);
  IntersectRecords(cnt, d, std::span<const int>(scratch->recs), tol, scratch->lists);
}

template <class T>
void OffsetLoop<T>::TrimOSeg(OLoopData<T>& d, T tol) {
  std::vector<int> recs;
  LoopRecords(d.osegs, first, recs);
  std::vector<T> caps;
  OwnCaps<T> ownCap(d, caps);
  SourceTree<T> tree;
  AddSources(tree, std::span<const int>(recs), d, ownCap);
  tree.Build();
  PointUnion pu;
  std::vector<int> made;
  SplitAndKeep(std::span<const int>(recs), d, tree, pu, tol, made, ownCap, static_cast<const ClearOfBases<T>*>(nullptr),
               [] {});
  WeldPieceEnds(d, made, pu, tol);
}

template <class T>
int OffsetLoop<T>::CalcFinalSegCount(const ObjectArray<OSeg<T>>& osegs, bool connectOpen) const {
  int n = 0;
  Walk(osegs, first, [&](int i) {
    const OSeg<T>& r = osegs.items[i];
    if (r.trimFirst >= 0)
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
  // The thread's buffer keeps its room from the runs before: it grows as
  // pieces come only the first time.
  auto buf = SegBuffM_ReAllocMemReset(0);
  int turn = -1;
  Collect(*buf, *this, d, connectOpen, skipBase, false, turn);
  AssembleChains(*buf, true, turn, [&](std::vector<BaseSegment<T>*>& chain, bool) {
    if (closed && Sliver(chain, d.tol)) {
      for (BaseSegment<T>* s : chain) delete s;
      return;
    }
    auto* curve = new NurbsCurve<T>(points);
    for (BaseSegment<T>* s : chain) curve->MoveSegBB(s, 4);
    curve->RefreshClosed();
    if (!closed || curve->closed)
      out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<Element<T>*>(curve),
                                 std::max(1, growth));
    else
      delete curve;
  });
}

template <class T>
void OffsetLoop<T>::ExportSegOutFast(DynamicArray<IhSegIntr>& chains, Container<BaseSegment<T>>& out,
                                     const OLoopData<T>& d, int loopIndex) const {
  // One new segment a piece: taken from the pools a batch at a time (one
  // pool lock a batch, not one a piece). They may outlive the scope.
  ElementPool::ArrayScope pooled;
  auto buf = SegBuffM_ReAllocMemReset(0);
  int turn = -1;
  bool linesOfPieces = false;
  Collect(*buf, *this, d, false, false, true, turn, &linesOfPieces);
  // A ring's offset is only its closed chains; the pieces of any other are
  // leftovers of the trimming and go.
  AssembleChains(*buf, false, turn, [&](std::vector<BaseSegment<T>*>& segs, bool isClosed) {
    if (closed && (!isClosed || Sliver(segs, d.tol))) {
      for (BaseSegment<T>* s : segs) delete s;
      return;
    }
    IhSegIntr chain;
    chain.island = loopIndex;
    chain.first = out.count;
    // Room for the chain at once, not by doublings from four; then the
    // pieces go in as they are.
    const int n = static_cast<int>(segs.size());
    out.ReAllocMem(out.count + n);
    std::copy(segs.begin(), segs.end(), out.items + out.count);
    out.count += n;
    chain.count = n;
    chains.Add(chain, 4);
  }, linesOfPieces && d.store && d.store->startsApart);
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

namespace {

// The work arrays of the joining passes of a set, kept by the thread
// between runs.
template <class T>
struct JoinScratch {
  std::vector<T> caps;
  // The loops' records in loop order, loop k's from recStart[k] to
  // recStart[k + 1].
  std::vector<int> recs, recStart;
  std::vector<int> lists, group, made;
  ClearOfBases<T> clear;
  bool inUse = false;
};

}  // namespace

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
  // Each record clones its base and makes its offset, with their arrays:
  // from the pools a batch at a time, not from malloc one by one.
  ElementPool::ArrayScope pooled;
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
  // The joints, sources and trimming make lines and arrays by the record:
  // from the pools a batch at a time, as the crossing pass's.
  ElementPool::ArrayScope pooled;
  data.tol = tol;
  // No room is set aside for the joining lines: most joints stretch or
  // crop the offsets they join, and the segments grow as lines come.
  for (OffsetLoop<T>& l : loops) l.ConnectOSeg(cnt, data, mode, tol);
  // From here on no pass adds or relinks records: each loop is walked once.
  thread_local JoinScratch<T> scratchArrays;
  const ScratchLease<JoinScratch<T>> scratch(scratchArrays, scratchArrays.inUse);
  std::vector<int>& recStart = scratch->recStart;
  scratch->recs.clear();
  recStart.assign(1, 0);
  for (const OffsetLoop<T>& l : loops) {
    LoopRecords(data.osegs, l.first, scratch->recs);
    recStart.push_back(static_cast<int>(scratch->recs.size()));
  }
  auto recsOf = [&](int k) {
    return std::span<const int>(scratch->recs.data() + recStart[static_cast<std::size_t>(k)],
                                static_cast<std::size_t>(recStart[static_cast<std::size_t>(k) + 1] -
                                                         recStart[static_cast<std::size_t>(k)]));
  };
  // The sources: the rings of one set bound one region (islands and their
  // holes), so their offsets keep their distance from all the rings' bases;
  // an open loop's only from its own.
  OwnCaps<T> ownCap(data, scratch->caps);
  const RingSourcesHold<T> ringHold;
  SourceTree<T>& ringSources = *ringHold;
  // A lone small ring whose offsets are shown clear of the bases needs the
  // tree only if a part of the trimming is not.
  ClearOfBases<T>& clearOf = scratch->clear;
  const bool lone = loops.count == 1 && loops[0].closed;
  const ClearOfBases<T>* clear =
      lone && clearOf.Make(recsOf(0), data, tol) ? &clearOf : nullptr;
  auto buildRings = [&] {
    for (int k = 0; k < loops.count; ++k)
      if (loops[k].closed) AddSources(ringSources, recsOf(k), data, ownCap);
    ringSources.Build();
  };
  if (!clear) buildRings();
  // One tree per open loop, indexed by loop (none made for a set of rings).
  std::vector<SourceTree<T>> own;
  for (int k = 0; k < loops.count; ++k) {
    if (loops[k].closed) continue;
    if (own.empty()) own.resize(static_cast<std::size_t>(loops.count));
    AddSources(own[k], recsOf(k), data, ownCap);
    own[k].Build();
  }
  for (int k = 0; k < loops.count && !clear; ++k)
    CullNear(cnt, loops[k], data, loops[k].closed ? ringSources : own[k], tol, loops.count == 1, ownCap, recsOf(k));
  data.cuts.ReAllocMem(data.cuts.count + static_cast<int>(scratch->recs.size()));
  for (int k = 0; k < loops.count; ++k) IntersectRecords(cnt, data, recsOf(k), tol, scratch->lists);
  // The rings' offsets cross and trim one another as well as themselves.
  std::vector<int>& lists = scratch->lists;
  std::vector<int>& group = scratch->group;
  lists.clear();
  group.clear();
  lists.reserve(static_cast<std::size_t>(data.cuts.count));
  group.reserve(static_cast<std::size_t>(data.cuts.count));
  int rings = 0;
  for (const OffsetLoop<T>& l : loops) rings += l.closed;
  for (int k = 0; k < loops.count && rings >= 2; ++k) {
    if (!loops[k].closed) continue;
    ForRecords(recsOf(k), [&](int i) {
      const int c = data.osegs.items[i].cutList;
      if (c < 0 || c >= data.cuts.count || !data.cuts.items[c] || !data.cuts.items[c]->seg) return;
      lists.push_back(c);
      group.push_back(k);
    });
  }
  if (rings >= 2) CrossLists(cnt, data, lists, &group, tol);
  PointUnion pu;
  std::vector<int>& made = scratch->made;
  made.clear();
  made.reserve(static_cast<std::size_t>(data.cuts.count));
  for (int k = 0; k < loops.count; ++k)
    SplitAndKeep(recsOf(k), data, loops[k].closed ? ringSources : own[k], pu, tol, made, ownCap, clear, buildRings);
  WeldPieceEnds(data, made, pu, tol);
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
