#pragma once
// CutEdg<T>: the cuts of one element edge, a curve segment or a straight
// edge, kept sorted by parameter; the cuts of one crossing share a new-point
// number.

#include <new>
#include <vector>

#include "foundation/containers/Container.h"
#include "foundation/math/BRay.h"
#include "foundation/math/Vec.h"
#include "geometry/cuts/SegCut.h"
#include "geometry/offsets/NewPntCnt.h"

template <class T>
class PRef;

// The cuts of many lists of one run, in blocks: a run that makes millions of
// crossings (dense offsets) pays one allocation per block instead of one per
// cut. Addresses stay put while the store grows; everything goes with it.
template <class T>
class CutStore {
 public:
  using Cut = SegCut<T, Vec3<T>>;
  CutStore() = default;
  CutStore(const CutStore&) = delete;
  CutStore& operator=(const CutStore&) = delete;
  ~CutStore();
  // A copy of c in the store; the last block's room is taken in place.
  Cut* New(const Cut& c) { return free_ != end_ ? new (free_++) Cut(c) : NewBlock(c); }

 private:
  // New, once the last block is full: a block of its own.
  Cut* NewBlock(const Cut& c);

  // Raw room: a cut is written only when it is made (cuts need no
  // destruction).
  std::vector<Cut*> blocks_;
  Cut* free_ = nullptr;  // the last block's next free slot
  Cut* end_ = nullptr;   // and its end
  int size_ = 0;         // the last block's size
};

// Proximity of positions is per component and strict, and only with tol > 0.
template <class T>
class CutEdg {
 public:
  using Cut = SegCut<T, Vec3<T>>;

  std::int32_t orient = -1;  // orientation in the edge's loop: 1 or other, -1 unset
  Container<Cut> cuts;       // sorted by t
  // Not owned. With a store, the cuts this list adds live in it: it must
  // outlive the list, and the list's cuts must not be deleted one by one.
  // A copy of the list owns copies of its cuts.
  CutStore<T>* store = nullptr;

  CutEdg() = default;
  CutEdg(const CutEdg& o) : orient(o.orient), cuts(o.cuts) {}
  CutEdg& operator=(const CutEdg& o) {
    if (&o == this) return *this;
    Detach();
    orient = o.orient;
    cuts = o.cuts;
    return *this;
  }
  virtual ~CutEdg() { Detach(); }

  // A straight edge's cut by the plane (origin in it, direction its
  // normal); null where the kind has none.
  virtual Cut* CutWithPlane(NewPntCnt& cnt, const BRay<T>& plane, T tol);
  virtual bool IsEdgOpen() const = 0;
  virtual PRef<T>* StartP() const = 0;
  virtual PRef<T>* EndP() const = 0;
  virtual T StartT() const = 0;
  virtual T EndT() const = 0;
  virtual Vec3<T> StartPos() const = 0;
  virtual Vec3<T> EndPos() const = 0;

  // On an open edge a cut near an end snaps on to it (a new cut there
  // unless one sits exactly at the end parameter); else a cut already within
  // tol counts once more; else a copy goes to its sorted place. Answers the
  // index standing for the cut; -1 (nothing added) for a non-finite one.
  int AddCutThresh(const Cut& cut, T tol);
  // What AddCutThresh reads of the edge, for a caller that has it at hand
  // (the crossing of two lines): the same answer without the calls.
  // The ends are read in place (they must outlive the call).
  struct Ends {
    bool open;
    const Vec3<T>& start;
    const Vec3<T>& end;
    T startT, endT;
  };
  int AddCutThresh(const Cut& cut, T tol, const Ends& ends);
  // The same, inlined into the caller: defined in CutEdgAdd.h, which a
  // caller of it includes.
  [[gnu::always_inline]] inline int AddCutThreshInline(const Cut& cut, T tol, const Ends& ends);
  // The first cut within tol of p (tol > 0 only), else -1; insertAt = the
  // number of cuts with a parameter below t.
  int CheckDuplicated(int& insertAt, const Vec3<T>& p, T t, T tol) const;

 private:
  Cut* NewCut(const Cut& c) { return store ? store->New(c) : new Cut(c); }
  // AddCutThresh over the edge's ends as e gives them.
  template <class E>
  [[gnu::always_inline]] inline int AddCut(const Cut& cut, T tol, const E& e);
  // Cuts in a store are the store's: the list forgets them, and owns
  // whatever it gets from now on.
  void Detach() {
    if (!store) return;
    for (int i = 0; i < cuts.count; ++i) cuts.items[i] = nullptr;
    cuts.count = 0;
    store = nullptr;
  }
};
