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

#include "geometry/cuts/CutEdgAdd.h"
#include "geometry/curves/PRef.h"

namespace {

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
  free_ = blocks_.back();
  end_ = free_ + next;
  return new (free_++) Cut(c);
}

template <class T>
typename CutEdg<T>::Cut* CutEdg<T>::CutWithPlane(NewPntCnt&, const BRay<T>&, T) {
  return nullptr;
}

template <class T>
int CutEdg<T>::CheckDuplicated(int& insertAt, const Vec3<T>& p, T t, T tol) const {
  return cutedg_detail::FindDuplicate(cuts, insertAt, p, t, tol);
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
  return AddCutThreshInline(cut, tol, ends);
}

template class CutStore<double>;
template class CutStore<float>;
template class CutEdg<double>;
template class CutEdg<float>;
