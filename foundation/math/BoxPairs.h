#pragma once
// ForBoxPairs: every pair of boxes that come within tol of each other in the
// XY plane, found through a grid of cells instead of all pairs.

#include <span>
#include <utility>
#include <vector>

#include "foundation/math/BBox.h"

// A box in the XY plane as the pair search reads it: its least and greatest
// x and y.
template <class T>
struct XYBox {
  T x0, y0, x1, y1;
};

// The grid behind ForBoxPairs, which keeps its arrays for the next run on
// the thread (see Hold).
template <class T>
class BoxPairGrid {
 public:
  // Files the boxes (read now, not kept).
  void Build(const std::vector<BBox<T>>& boxes, T tol);
  // The same for the n plain boxes at boxes, which a caller fills without
  // a BBox's table pointer and flag.
  void Build(const XYBox<T>* boxes, int n, T tol);
  // Whether the sweep listed the pairs: box i's partners are then
  // PairJs()[PairStarts()[i] .. PairStarts()[i + 1]), ascending, for the
  // boxes of the last Build.
  bool Listed() const { return swept_; }
  const int* PairStarts() const { return pairStart_.data(); }
  const int* PairJs() const { return pairJ_.data(); }
  // The boxes after box i that come within tol of it, ascending (valid
  // until the next call). Where the sweep listed them, they are read in
  // place.
  std::span<const int> Partners(int i) {
    if (swept_ && i >= 0 && i < n_) {
      const int* at = pairJ_.data();
      return std::span<const int>(at + pairStart_[static_cast<std::size_t>(i)],
                                  at + pairStart_[static_cast<std::size_t>(i) + 1]);
    }
    return GridPartners(i);
  }

  // This thread's grid, or a fresh one (owned by the caller's holder) when
  // the thread's is in use.
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    BoxPairGrid& operator*() const { return *grid_; }
    BoxPairGrid* operator->() const { return grid_; }

   private:
    BoxPairGrid* grid_;
    bool own_;
  };

 private:
  struct Span {
    int x0, y0, x1, y1;
  };
  using Box = XYBox<T>;
  bool Meet(int i, int j) const;
  // boxes_ from the boxes given.
  void CopyBoxes(const std::vector<BBox<T>>& boxes);
  // Build over the n_ boxes at in (boxes_ itself, or the caller's).
  void BuildFrom(const Box* in, T tol);
  // Partners of box i from the grid (or none for a box out of range); only
  // Partners calls it, for boxes the sweep did not list.
  std::span<const int> GridPartners(int i);
  // Finds the pairs by a sweep along x instead of the grid, which costs
  // less where few boxes overlap in x; false (nothing kept) when they
  // overlap in x too much for it to pay (its budget of tries runs out).
  bool Sweep(const Box* in, T tol);

  T tol_ = 0;
  int n_ = 0;
  bool swept_ = false;  // the pairs are listed by box (else the grid holds them)
  // The sweep's boxes by their least x, with their numbers; y1 is the
  // box's upper y plus tol, as the test in y takes it.
  struct Swept {
    T x0, y0, x1, y1;
    int id;
    bool across;  // in the second sweep: the box lies across the split
  };
  std::vector<Swept> sweepBoxes_;
  std::vector<Swept> sweepUpper_;          // the second sweep's boxes, where the boxes are split in y
  struct XOrder {
    T x0;
    int id;
  };
  std::vector<XOrder> sweepOrder_;  // while sorting few boxes: their least x and numbers
  std::vector<XOrder> sweepMerge_;  // the sort's second array
  std::vector<int> sweepRuns_;      // the sort's runs of boxes in order, by where each starts
  std::vector<unsigned long long> sweepKeys_, sweepTmp_;  // while sweeping: (key, box), sorted
  std::vector<std::pair<int, int>> pairs_;  // while sweeping: the pairs as found (its size only grows)
  std::vector<int> pairStart_;              // box i's partners are pairJ_[pairStart_[i] .. pairStart_[i + 1])
  std::vector<int> pairJ_;
  std::vector<int> sweepMany_;              // the boxes with two partners or more
  std::vector<Box> boxes_;
  std::vector<Span> spans_;       // a box's cells, relative to the grid's corner
  std::vector<int> large_;        // boxes tried against every other one
  std::vector<char> isLarge_;
  std::vector<int> posStart_;     // box i's entries, row by row through its span, from posStart_[i]
  std::vector<int> entryCell_;    // an entry's cell
  std::vector<int> entryOf_;      // an entry's slot in its cell's list
  std::vector<int> cellStart_;    // cell c lists the slots [cellStart_[c], cellStart_[c + 1])
  std::vector<int> entries_;      // the boxes of the slots, each cell's in box order
  std::vector<int> next_;         // while filling: each cell's next free slot
  std::vector<long long> hashKeys_;  // the cells in use, where they are numbered by a hash
  std::vector<int> hashIds_;
  std::vector<int> partners_;
};

namespace boxpairs_detail {

// The pairs of the n boxes grid was built on, in (i, j) order.
template <class T, class F>
void ForBuiltPairs(BoxPairGrid<T>& grid, int n, F& f) {
  if (grid.Listed()) {
    // The sweep's lists, read in place.
    const int* const start = grid.PairStarts();
    const int* const js = grid.PairJs();
    for (int i = 0; i < n; ++i)
      for (int k = start[i]; k < start[i + 1]; ++k) f(i, js[k]);
    return;
  }
  for (int i = 0; i < n; ++i)
    for (int j : grid.Partners(i)) f(i, j);
}

}  // namespace boxpairs_detail

// Calls f(i, j) for every pair (i < j) of the boxes that come within tol
// of each other in the XY plane, in (i, j) order, which fixes the point
// numbers the crossings draw. Where few boxes overlap in x (an outline's
// pieces), a sweep along x lists the pairs, which are then sorted by box
// (with tol >= 0 it names exactly the pairs the grid would). Otherwise they
// are found through a grid whose cell is twice the boxes' mean size: box i
// looks in its cells for boxes after it and names a pair in the first cell
// the two share. A box that spans too many cells (or is not finite) is
// tried against every other box. Costs about the number of boxes plus the
// pairs near each other (the sweep adds a sort of the boxes); the grid
// keeps no list of the pairs (a dense outline names millions).
template <class T, class F>
void ForBoxPairs(const std::vector<BBox<T>>& boxes, T tol, F&& f) {
  const typename BoxPairGrid<T>::Hold grid;
  grid->Build(boxes, tol);
  boxpairs_detail::ForBuiltPairs(*grid, static_cast<int>(boxes.size()), f);
}

// The same over n plain boxes.
template <class T, class F>
void ForBoxPairs(const XYBox<T>* boxes, int n, T tol, F&& f) {
  const typename BoxPairGrid<T>::Hold grid;
  grid->Build(boxes, n, tol);
  boxpairs_detail::ForBuiltPairs(*grid, n, f);
}
