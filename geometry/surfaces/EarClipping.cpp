// Ear clipping (TriplePolygon, declared in PolygonTriangulation.h).
//
// The method. The ring's corners stand in a circular list, and a walk goes
// round it from corner 0. At corner c, with p before it and n after it:
//  1. A corner whose turn t = (c - p) x (n - c) lies within 1e-10 of zero
//     (collinear) or has the wrong sense for the ring (reflex) is passed.
//  2. An ear that another corner of the ring spoils is passed: a corner
//     inside the triangle p, c, n (its boundary within 1e-10 included), or a
//     copy of c's point (left by a hole bridge) whose neighbour points into
//     the angle at c (EarCornerSpoils).
//  3. When the corner after n holds p's point, three corners are left or the
//     ear closes a hole bridge: p, c, n is emitted and c, n and that corner
//     leave the ring.
//  4. Otherwise the angle at c decides: 0 (a spike) drops c without a
//     triangle; above pi - 0.001 (nearly straight) c is passed; any other
//     angle emits p, c, n, drops c and goes back to p.
// The walk ends when the ring is used up, or after more corners tried since
// the last cut than the ring had; what is left stays untriangulated.
//
// Steps 1, 3 and 4 cost a few products; step 2 asks the rest of the ring,
// which a plain walk pays for at every ear. It is asked last (the steps
// only pass or cut, so their order changes no answer), and it is answered
// by structures that hand it only the corners that can spoil the ear
// (EarTree.h): only a corner near the triangle, a copy of the apex or a
// corner that is not finite can. Plain rings keep their corners in a tree
// of boxes over runs of the ring; bridged rings, whose ears reach across
// the gaps between outline and holes, in a uniform grid; and where the walk
// cuts a long run of ears around one corner (a fan), the run's corners are
// indexed by their direction from it. The corner that spoiled the last ear
// is asked first. Every answer is the walk over the whole ring's, so the
// triangles are those of the plain clipping (PolygonTriangulation_test
// compares them).

#include "geometry/surfaces/PolygonTriangulation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/math/VectorArray.h"
#include "geometry/surfaces/EarTree.h"

// A mutable lambda forced in line: GCC takes the attribute after
// `mutable` (and ignores it before the parameters), Clang only before
// `mutable`.
#if defined(__clang__)
#define ZARVO_MUTABLE_IN_LINE __attribute__((always_inline)) mutable
#else
#define ZARVO_MUTABLE_IN_LINE mutable __attribute__((always_inline))
#endif

namespace {

// The work arrays of the ear clipping, one set per thread and type, kept
// between calls up to a bound: a ring then costs no allocation (and no
// fresh pages) once a ring of its size was clipped on the thread.
template <class T>
struct TripleScratch {
  std::allocator<BStack<int>> alloc;
  BStack<int>* nodes = nullptr;
  std::size_t capacity = 0;
  typename EarTree<T>::Arrays tree;
  bool inUse = false;

  ~TripleScratch() { Release(); }
  BStack<int>* Nodes(std::size_t n) {
    if (n > capacity) {
      Release();
      nodes = alloc.allocate(n);
      capacity = n;
    }
    return nodes;
  }
  void Release() {
    if (nodes) alloc.deallocate(nodes, capacity);
    nodes = nullptr;
    capacity = 0;
  }
  // Past this many corners the arrays are given back after the call.
  static constexpr std::size_t kKeepUpTo = 1 << 14;
  void Trim() {
    if (capacity <= kKeepUpTo) return;
    Release();
    tree = typename EarTree<T>::Arrays();
  }
};

// Below this many corners the walk over the ring is as quick as the tree.
constexpr int kEarTreeFrom = 48;

// Ears in a run with one next corner before the run gets its whole fan
// index, besides one for every 64 corners left.
constexpr int kFanRunFrom = 8;

enum class CornerKind { Cut, NearlyStraight, Spike };

// The corner p-c-n judged as Angle3pnt2D(p, c, n) would judge it (above
// pi - 0.001 nearly straight, 0 a spike), from the same cosine: acos only
// decides cosines within 1e-7 of the bound's, where its rounding could
// matter; farther off, the angle lies 1e-7 or more (about 1e-4 near the
// bound) from it, far beyond the rounding of acos in float or double.
// In line in the ear walk, which asks it at nearly every corner.
template <class T>
[[gnu::always_inline]] inline CornerKind JudgeCorner(const Vec2<T>& p, const Vec2<T>& c, const Vec2<T>& n) {
  // cos(pi - 0.001) = -cos(0.001); the bound in float lies 1e-10 from it.
  constexpr double kBoundCos = -0.99999950000004167;
  const Vec2<T> u = p - c;
  const Vec2<T> v = n - c;
  // Most corners are far from both: a cosine below 0.995 in size, told
  // without roots from the squares (the rounding of the cosine below is a
  // few units of T's last place), within a range of lengths where neither
  // the squares nor the lengths below leave T's normal range.
  {
    constexpr double lo = sizeof(T) == sizeof(float) ? 1e-30 : 1e-280;
    constexpr double hi = sizeof(T) == sizeof(float) ? 1e30 : 1e280;
    const double uu = double(u.x) * double(u.x) + double(u.y) * double(u.y);
    const double vv = double(v.x) * double(v.x) + double(v.y) * double(v.y);
    const double d = double(u.x) * double(v.x) + double(u.y) * double(v.y);
    if (uu > lo && uu < hi && vv > lo && vv < hi && d * d < 0.99 * uu * vv) return CornerKind::Cut;
  }
  const T len = u.Len() * v.Len();
  if (len == T(0)) return CornerKind::Cut;  // the angle's -1
  const T x = std::clamp(u.Dot(v) / len, T(-1), T(1));
  if (x == T(1)) return CornerKind::Spike;  // acos is 0 at 1 alone
  if (double(x) < kBoundCos - 1e-7) return CornerKind::NearlyStraight;
  if (double(x) > kBoundCos + 1e-7) return CornerKind::Cut;
  const T a = std::acos(x);  // near the bound, and a cosine that is not a number
  if (a > std::numbers::pi_v<T> - T(0.001)) return CornerKind::NearlyStraight;
  return a == T(0) ? CornerKind::Spike : CornerKind::Cut;
}

// The ear walk over the ring: from each corner that turns the ring's way
// and cuts an ear no corner spoils (spoiled(node, first, finite): first
// when the walk tried no corner since its last cut, finite when the turn
// is), the ear is emitted and its apex clipped; a nearly straight corner
// is passed over, a spike clipped without a triangle, and the ear that
// closes a hole bridge takes three corners. left counts the corners still
// in the ring. kTestFirst: the ear test is asked before the corner's angle
// is judged, for rings whose ear test is mostly cheaper than the judging
// and mostly spoiled (bridged rings, whose walk keeps coming back to
// spoiled apexes); the test answers the same either way, so only the time
// changes.
template <class T, bool kTestFirst = false, class Emit, class Clip, class Spoiled>
void WalkEars(BStack<int>& ring, const DynamicArray<Vec2<T>>& pos, int m, bool acw, int& left, const Emit& emit,
              const Clip& clip, const Spoiled& spoiled) {
  BStack<int>* cur = &ring;
  int steps = 0;
  while (left > 0 && steps <= m) {
    BStack<int>* prev = cur->previous;
    BStack<int>* next = cur->next;
    ++steps;
    const Vec2<T>& p = pos.items[prev->index];
    const Vec2<T>& c = pos.items[cur->index];
    const Vec2<T>& n = pos.items[next->index];
    const T t = (c - p).Cross2D(n - c);
    if (std::fabs(t) <= T(1e-10) || (t > T(0)) != acw) {
      cur = next;
      continue;
    }
    BStack<int>* after = nullptr;
    bool closesBridge = false;
    // A nearly straight corner is passed over whether or not its ear is
    // spoiled, so the costlier ear test waits until the angle lets it cut.
    CornerKind kind;
    if constexpr (kTestFirst) {
      if (spoiled(cur, steps == 1, std::isfinite(t))) {
        cur = next;
        continue;
      }
      // Read once the ear test has passed (it leaves the ring as it is).
      after = next->next;
      closesBridge = prev->value == after->value;
      kind = closesBridge ? CornerKind::Spike : JudgeCorner(p, c, n);
      if (kind == CornerKind::NearlyStraight) {
        cur = next;
        continue;
      }
    } else {
      after = next->next;
      closesBridge = prev->value == after->value;
      kind = closesBridge ? CornerKind::Spike : JudgeCorner(p, c, n);
      if ((!closesBridge && kind == CornerKind::NearlyStraight) || spoiled(cur, steps == 1, std::isfinite(t))) {
        cur = next;
        continue;
      }
    }
    if (closesBridge) {
      // Three corners left, or the ear closes a hole bridge.
      emit(prev, cur, next);
      // The ring is used up: three corners, or two that share a point
      // (after is cur itself), which only a corner that is not finite lets
      // get this far.
      if (after == prev || after == cur) break;
      clip(cur);
      clip(next);
      clip(after);
      left -= 3;
      cur = prev;
      steps = 0;
      continue;
    }
    if (kind == CornerKind::Spike) {
      clip(cur);
      --left;
      cur = next;
      continue;
    }
    emit(prev, cur, next);
    clip(cur);
    --left;
    cur = prev;
    steps = 0;
  }
}

}  // namespace

template <class T>
void TriplePolygon(DynamicArray<Vec3<int>>* byPoint, DynamicArray<Vec3<int>>* byPos,
                   const VectorArray<Vec2<T>, T>& pts, const DynamicArray<int>& pointIdx, bool acw) {
  const int m = pointIdx.count;
  if (m <= 2 || pts.count < m) return;
  const DynamicArray<Vec2<T>>& pos = pts;
  // At most m triangles: each but the one that ends the walk takes a corner
  // or more away.
  if (byPoint) byPoint->ReAllocMem(byPoint->count + m);
  if (byPos) byPos->ReAllocMem(byPos->count + m);
  const auto emit = [&](const BStack<int>* a, const BStack<int>* b, const BStack<int>* c) {
    if (byPoint) byPoint->AddFast(Vec3<int>(a->value, b->value, c->value));
    if (byPos) byPos->AddFast(Vec3<int>(a->index, b->index, c->index));
  };
  // The ring's nodes in one block, so the walk allocates nothing per corner;
  // the block and the tree's arrays come from the thread's scratch, which
  // this call alone uses while it runs (nothing below calls back here).
  thread_local TripleScratch<T> threadScratch;
  const ScratchLease<TripleScratch<T>> lease(threadScratch, threadScratch.inUse);
  TripleScratch<T>& scratch = *lease;
  struct TrimAfter {
    TripleScratch<T>& s;
    ~TrimAfter() { s.Trim(); }
  };
  BStack<int>* const nodes = scratch.Nodes(static_cast<std::size_t>(m - 1));
  // Declared before the ring: the ring's nodes are gone before the block
  // may be given back.
  const TrimAfter trim{scratch};
  BStack<int> ring(pointIdx.items, m, nodes);
  // Clipping only unlinks a node: every node but the ring's own lives in the
  // scratch block and needs no destruction, and the ring's own is left
  // alone on its way out, so its destructor walks none of them.
  struct Unlinked {
    BStack<int>& r;
    ~Unlinked() { r.previous = r.next = &r; }
  };
  const Unlinked unlinked{ring};
  // The tree, for rings of its size, in room of the call's own: an empty
  // std::optional of it costs small rings the clearing of that room.
  alignas(EarTree<T>) unsigned char treeRoom[sizeof(EarTree<T>)];
  // The ear tests below hold the pointer itself, not its place.
  EarTree<T>* const tree =
      m >= kEarTreeFrom ? ::new (treeRoom) EarTree<T>(ring, nodes, pos, pointIdx, scratch.tree) : nullptr;
  struct EndTree {
    EarTree<T>* t;
    ~EndTree() {
      if (t) t->~EarTree();
    }
  };
  const EndTree endTree{tree};
  // Small rings: their nodes by position, null once clipped.
  // Each of the m slots is set before it is read (the rest never are).
  const BStack<int>* small[kEarTreeFrom];
  if (!tree) {
    const BStack<int>* n = &ring;
    for (int i = 0; i < m; ++i, n = n->next) small[n->index] = n;
  }
  // The ear's box, by plain comparisons (EarTriangle's Finite form) when
  // its corners are known finite: the same box for less. A finite turn
  // tells so, as a corner that is not finite makes one of the products of
  // the turn, and so the turn, not finite.
  const auto earAt = [&](const BStack<int>* node, bool finite) {
    return finite ? EarTriangle<T>(node, pos, typename EarTriangle<T>::Finite{}) : EarTriangle<T>(node, pos);
  };
  const auto unlink = [](BStack<int>* n) {
    n->previous->next = n->next;
    n->next->previous = n->previous;
  };
  // After a bridge the walk keeps coming back to one apex whose ear a hole
  // corner spoils, each time with a new neighbour: the corner that spoiled
  // the last spoiled ear is tried first. The answer is an "any", so trying
  // one corner early changes nothing but the time.
  int lastSpoiler = -1;
  // Whether q, the last spoiler if still in the ring (else null), spoils
  // the ear at node.
  const auto spoilsAgain = [&](const EarTriangle<T>& ear, const BStack<int>* node, const BStack<int>* q) {
    return q && q != node && q != node->previous && q != node->next && CornerSpoils<false>(ear, q, pos, acw);
  };
  // The apex of the current run of ears that share their next corner, and
  // the run's length so far.
  int fanApex = -1;
  int fanRun = 0;
  int fanTried = -1;  // the last apex given a whole fan index, or refused one
  int left = m;
  const bool ringFinite = tree && tree->AllFinite();
  // The ear test of a ring whose corners share points (hole bridges), for
  // an ear tried first after a cut (first) or not, with the tree's nodes
  // by position (its Slots) as the walk holds them. In line in the bridged
  // rings' walk, which is out of line itself, so the plain walks keep their
  // own inlining. It holds its values and its own last spoiler by value,
  // and the walk a copy of it, so that they stay out of memory the calls
  // of the walk might reach.
  const auto bridgedSpoiled = [&pos, tree, ringFinite, acw, lastSpoiler = -1](
                                  const BStack<int>* node, bool first,
                                  BStack<int>* const* alive) ZARVO_MUTABLE_IN_LINE {
    const EarTriangle<T> ear =
        ringFinite ? EarTriangle<T>(node, pos, typename EarTriangle<T>::Finite{}) : EarTriangle<T>(node, pos);
    const double band = tree->Band();
    if (lastSpoiler >= 0) {
      const BStack<int>* q = alive[lastSpoiler];
      if (q && q != node && q != node->previous && q != node->next && CornerSpoils<true>(ear, q, pos, acw, band))
        return true;
    }
    // Where the walk zigzags between two chains, the ear that goes back
    // across after a cut is mostly spoiled by the corner after it on the
    // next corner's chain.
    if (first) {
      const BStack<int>* q = node->next->next;
      if (q != node->previous && CornerSpoils<true>(ear, q, pos, acw, band)) {
        lastSpoiler = q->index;
        return true;
      }
    }
    const BStack<int>* s = tree->BridgedSpoiler(ear, acw);
    if (s) lastSpoiler = s->index;
    return s != nullptr;
  };
  // The ear test of a ring under the tree's size, which walks the ring. It
  // has a walk of its own, free of the tree's tests.
  const auto smallSpoiled = [&](const BStack<int>* node, bool finite) {
    const EarTriangle<T> ear = earAt(node, finite);
    if (lastSpoiler >= 0 && spoilsAgain(ear, node, small[lastSpoiler])) return true;
    const BStack<int>* s = RingSpoiler<T, true>(ear, pos, acw);
    if (s) lastSpoiler = s->index;
    return s != nullptr;
  };
  const auto spoiled = [&, tree](const BStack<int>* node, bool finite) {
    if (!tree->Sectors()) {
      const int apex = node->next->index;
      fanRun = apex == fanApex ? fanRun + 1 : 1;
      fanApex = apex;
      // Indexing costs a pass over the ring: worth it once a run has gone
      // on for a while, as the long ones do.
      if (fanRun >= kFanRunFrom + left / 64 && fanTried != apex) {
        fanTried = apex;
        tree->IndexFan(apex, left);
      }
    }
    const EarTriangle<T> ear = earAt(node, ringFinite || finite);
    if (lastSpoiler >= 0 && spoilsAgain(ear, node, tree->Alive(lastSpoiler))) return true;
    const BStack<int>* s = tree->Spoiler(ear, acw);
    if (s) lastSpoiler = s->index;
    return s != nullptr;
  };
  if (tree) {
    const bool bridged = tree->Gridded();
    const auto clip = [&](BStack<int>* n) {
      tree->Remove(n);
      unlink(n);
    };
    // The bridged rings' walk out of line: in line it would cost the plain
    // rings' walk its own inlining. It takes copies of what the other walks
    // keep in registers (the count of corners, the outputs, the tree), so
    // that their places need not be known to it.
    const auto walkBridged = [&ring, &pos, &bridgedSpoiled, m, acw, byPoint, byPos, tree]() __attribute__((noinline)) {
      auto test = bridgedSpoiled;
      int corners = m;
      // The triangles go on from the outputs' ends through cursors of the
      // walk's own (the room was taken above), which the stores of the
      // walk cannot reach, so that a triangle costs no reading of an
      // output's count and items; the counts are set after the walk.
      Vec3<int>* toPoint = byPoint ? byPoint->items + byPoint->count : nullptr;
      Vec3<int>* toPos = byPos ? byPos->items + byPos->count : nullptr;
      BStack<int>** const slots = tree->Slots();
      WalkEars<T, true>(
          ring, pos, m, acw, corners,
          [&toPoint, &toPos](const BStack<int>* a, const BStack<int>* b, const BStack<int>* c) {
            if (toPoint) *toPoint++ = Vec3<int>(a->value, b->value, c->value);
            if (toPos) *toPos++ = Vec3<int>(a->index, b->index, c->index);
          },
          [slots](BStack<int>* n) {
            slots[n->index] = nullptr;
            n->previous->next = n->next;
            n->next->previous = n->previous;
          },
          [&test, slots](const BStack<int>* node, bool first, bool) { return test(node, first, slots); });
      if (byPoint) byPoint->count = static_cast<int>(toPoint - byPoint->items);
      if (byPos) byPos->count = static_cast<int>(toPos - byPos->items);
    };
    if (bridged)
      walkBridged();
    else
      WalkEars<T>(ring, pos, m, acw, left, emit, clip,
                  [&](const BStack<int>* node, bool, bool finite) { return spoiled(node, finite); });
  } else {
    const auto clip = [&](BStack<int>* n) {
      small[n->index] = nullptr;
      unlink(n);
    };
    WalkEars<T>(ring, pos, m, acw, left, emit, clip,
                [&](const BStack<int>* node, bool, bool finite) { return smallSpoiled(node, finite); });
  }
}

template void TriplePolygon<double>(DynamicArray<Vec3<int>>*, DynamicArray<Vec3<int>>*,
                                    const VectorArray<Vec2<double>, double>&, const DynamicArray<int>&, bool);
template void TriplePolygon<float>(DynamicArray<Vec3<int>>*, DynamicArray<Vec3<int>>*,
                                   const VectorArray<Vec2<float>, float>&, const DynamicArray<int>&, bool);
