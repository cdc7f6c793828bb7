#include "geometry/cuts/CutEdg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "geometry/curves/PRef.h"

namespace {

template <class T>
bool Near(const Vec3<T>& a, const Vec3<T>& b, T tol) {
  return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

// A dense offset makes its cuts by the hundred megabytes, and every one is
// written once into memory fresh from the system. A large block (all of it
// is written but for the last block's tail) is mapped in by one call for
// all its pages where the system offers that, instead of one page fault
// per 4 KiB as the cuts reach it (a fault is dear, on a virtual machine
// above all), and asks for huge pages over the whole 2 MiB pages it spans.
// The advice covers only the block's own memory; small blocks (small runs)
// are left as they are.
void PrepareLargeBlock(void* mem, std::size_t bytes) {
#if defined(__linux__)
  constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
  if (!mem || bytes < 2 * kHuge) return;
  const auto at = reinterpret_cast<std::uintptr_t>(mem);
#if defined(MADV_HUGEPAGE)
  const std::uintptr_t start = (at + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t end = (at + bytes) & ~(kHuge - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
#if defined(MADV_POPULATE_WRITE)
  constexpr std::uintptr_t kPage = 4096;
  const std::uintptr_t first = (at + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t last = (at + bytes) & ~(kPage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
#else
  (void)mem;
  (void)bytes;
#endif
}

}  // namespace

template <class T>
CutStore<T>::~CutStore() {
  for (Cut* b : blocks_) ::operator delete(static_cast<void*>(b));
}

template <class T>
typename CutStore<T>::Cut* CutStore<T>::NewBlock(const Cut& c) {
  static_assert(std::is_trivially_copyable_v<Cut> && std::is_trivially_destructible_v<Cut>);
  // Blocks double from 64 cuts up to 64k: small runs stay small.
  const int next = size_ == 0 ? 64 : std::min(2 * size_, 65536);
  blocks_.reserve(blocks_.size() + 1);
  const std::size_t bytes = sizeof(Cut) * static_cast<std::size_t>(next);
  void* mem = ::operator new(bytes);
  PrepareLargeBlock(mem, bytes);
  blocks_.push_back(static_cast<Cut*>(mem));
  size_ = next;
  used_ = 0;
  return new (blocks_.back() + used_++) Cut(c);
}

template <class T>
typename CutEdg<T>::Cut* CutEdg<T>::CutWithPlane(NewPntCnt&, const BRay<T>&, T) {
  return nullptr;
}

namespace {

// CheckDuplicated's body, inlined into AddCut, which asks it of every cut.
template <class T>
[[gnu::always_inline]] inline int FindDuplicate(const Container<SegCut<T, Vec3<T>>>& cuts, int& insertAt,
                                                const Vec3<T>& p, T t, T tol) {
  // One pass reads each cut once for both answers (a dense offset's lists
  // hold dozens of cuts, each behind a pointer).
  insertAt = -1;
  int dup = -1;
  int i = 0;
  for (; i < cuts.count; ++i) {
    const SegCut<T, Vec3<T>>& c = *cuts.items[i];
    if (insertAt < 0 && !(c.t < t)) insertAt = i;
    if (tol > T(0) && Near(c.pos, p, tol)) {
      dup = i;
      break;
    }
  }
  if (insertAt < 0) {
    while (i < cuts.count && cuts.items[i]->t < t) ++i;
    insertAt = i;
  }
  return dup;
}

}  // namespace

template <class T>
int CutEdg<T>::CheckDuplicated(int& insertAt, const Vec3<T>& p, T t, T tol) const {
  return FindDuplicate(cuts, insertAt, p, t, tol);
}

template <class T>
template <class E>
inline int CutEdg<T>::AddCut(const Cut& cut, T tol, const E& ends) {
  if (!std::isfinite(cut.t) || !std::isfinite(cut.pos.x) || !std::isfinite(cut.pos.y) ||
      !std::isfinite(cut.pos.z))
    return -1;
  auto endCut = [this](const Vec3<T>& p, T t) {
    Cut c;
    c.t = t;
    c.pos = p;
    c.side = -1;
    c.dist = std::numeric_limits<T>::max();
    c.pnt = -1;
    c.count = 1;
    return NewCut(c);
  };
  if (tol > T(0) && ends.Open()) {
    const Vec3<T> s = ends.Start();
    if (Near(cut.pos, s, tol)) {
      const T st = ends.StartT();
      if (cuts.count > 0 && cuts.items[0]->t == st) return 0;
      cuts.items = InsertItemToCont(cuts.items, cuts.count, cuts.capacity, endCut(s, st), 0, 16);
      return 0;
    }
    const Vec3<T> e = ends.End();
    if (Near(cut.pos, e, tol)) {
      const T et = ends.EndT();
      if (cuts.count > 0 && cuts.items[cuts.count - 1]->t == et) return cuts.count - 1;
      cuts.items = MoveItemToCont(cuts.items, cuts.count, cuts.capacity, endCut(e, et), 16);
      return cuts.count - 1;
    }
  }
  int at = 0;
  const int dup = FindDuplicate(cuts, at, cut.pos, cut.t, tol);
  if (dup >= 0) {
    ++cuts.items[dup]->count;
    return dup;
  }
  Cut* const made = NewCut(cut);
  if (cuts.count < cuts.capacity) {
    // The list has room (lists keep theirs between runs): the cuts after
    // at, seldom more than a few, move up by a plain loop, not a call.
    for (int k = cuts.count; k > at; --k) cuts.items[k] = cuts.items[k - 1];
    cuts.items[at] = made;
    ++cuts.count;
    return at;
  }
  cuts.items = InsertItemToCont(cuts.items, cuts.count, cuts.capacity, made, at, std::max(4, cuts.count));
  return at;
}

template <class T>
int CutEdg<T>::AddCutThresh(const Cut& cut, T tol) {
  // Each end read only when the rule gets to it.
  struct Virtual {
    const CutEdg& e;
    bool Open() const { return e.IsEdgOpen(); }
    Vec3<T> Start() const { return e.StartPos(); }
    Vec3<T> End() const { return e.EndPos(); }
    T StartT() const { return e.StartT(); }
    T EndT() const { return e.EndT(); }
  };
  return AddCut(cut, tol, Virtual{*this});
}

template <class T>
int CutEdg<T>::AddCutThresh(const Cut& cut, T tol, const Ends& ends) {
  struct Given {
    const Ends& e;
    bool Open() const { return e.open; }
    const Vec3<T>& Start() const { return e.start; }
    const Vec3<T>& End() const { return e.end; }
    T StartT() const { return e.startT; }
    T EndT() const { return e.endT; }
  };
  return AddCut(cut, tol, Given{ends});
}

template class CutStore<double>;
template class CutStore<float>;
template class CutEdg<double>;
template class CutEdg<float>;
