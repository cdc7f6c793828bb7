#pragma once
// SourceTree<T>: the bases of a planar offset with the distances they were
// offset by, in a bounding-volume tree, to tell whether a point of the
// offset comes nearer to some base than that base's offset there. The
// trimming of offset loops and the legacy chain offset use it to drop what
// their crossing rules left behind.
//
// Distances are measured in the XY plane. The bases are filed in a grid of
// cells, each cell listing the bases whose box widened by their offset
// meets it: a query reads the one cell its point lies in. Where the widened
// boxes would fill too many cells (bases long beside the outline's size,
// offsets of very different sizes), a bounding-volume tree is built
// instead, whose query visits only the nodes whose box comes within their
// largest offset of the point. Cost: building linear (grid) or n log n
// (tree); a query for a point at the offset distance from a smooth outline
// reads the few bases near its foot.

#include <utility>
#include <vector>

#include "foundation/math/BBox.h"
#include "foundation/math/Vec.h"
#include "geometry/surfaces/CellGrid.h"

template <class T>
class BaseSegment;

template <class T>
class SourceTree {
 public:
  // One base (not owned: it must outlive the tree) with its signed offsets
  // at parameters; only their sizes count. A base whose offsets are all 0,
  // or not finite, or whose box is not finite, is left out.
  void Add(const BaseSegment<T>* seg, const std::vector<std::pair<T, T>>& offsets);
  // The same from the count pairs at offsets.
  void Add(const BaseSegment<T>* seg, const std::pair<T, T>* offsets, int count);
  // Every base the same distance off.
  void Add(const BaseSegment<T>* seg, T offset);
  // Room for n more bases, and for offsets at each's ends (optional: saves
  // the copies of growing).
  void Reserve(int n);
  void Build();
  // No bases, as a fresh tree, keeping the room of the arrays for the next
  // bases (a tree kept between runs faults no fresh pages in).
  void Clear();
  bool Empty() const { return srcs_.empty(); }
  // Whether Build filed the bases in the grid (else in the tree).
  bool Gridded() const { return gridN_ > 0; }

  // True when some base lies nearer to p than its offset there less tol
  // (less a thousandth of the offset for a curved base, whose offset is an
  // approximation), its offset taken at most cap: a point of an offset by
  // cap only keeps its own distance from bases offset further.
  // hint, when given, is a base to try first (from an earlier query nearby;
  // -1 for none), and takes the base that answered true: the answer is
  // the same with or without it, found sooner along a run of queries.
  bool TooClose(const Vec3<T>& p, T tol, T cap, int* hint = nullptr) const;
  // True when one straight base with one offset has both a and b nearer
  // than that offset (at most cap) less tol: the points nearer than that to
  // a straight base form a convex region, so the whole line from a to b
  // lies in it and every part of it would be trimmed. Curved bases and
  // bases with varying offsets never answer for a whole line.
  bool LineTooClose(const Vec3<T>& a, const Vec3<T>& b, T tol, T cap, int* hint = nullptr) const;
  // The points at the start and end parameters of seg (CalcPnt's, bit for
  // bit) as Add worked them out, when seg was added with two control
  // points; false otherwise (a base added more than once answers from one
  // of its entries). The base after the last one found is tried first; the
  // first call that misses it files the bases by address, in a hash table.
  bool LineEnds(const BaseSegment<T>* seg, Vec3<T>& p0, Vec3<T>& p1) const;

 private:
  struct Src {
    Src() = default;
    // Base s with its box b, widened by its largest offset off, and its
    // offsets' place in offs_.
    Src(const BaseSegment<T>* s, const BBox<T>& b, T off, int first, int count)
        : seg(s), offFirst(first), offCount(count), maxOff(off), raw(b), box(b) {
      box.min.x -= off;
      box.min.y -= off;
      box.max.x += off;
      box.max.y += off;
    }
    const BaseSegment<T>* seg = nullptr;
    int offFirst = 0, offCount = 0;  // its (parameter, |offset|) in offs_, by parameter
    T maxOff = 0;
    bool straight = false;  // a line with one offset all along
    Vec3<T> p0, p1;         // a line's ends
    BBox<T> raw;  // the base's box
    BBox<T> box;  // widened by maxOff
  };
  struct Node {
    BBox<T> box;
    T maxOff = 0;
    int left = -1, right = -1, from = 0, to = 0;
    // A strip along the node's mean direction (ux, uy) holding all its
    // bases: [a0, a1] along it, [c0, c1] across. Bases along a slanted
    // straight run fill a box far wider than they are; the strip stays as
    // thin as the run, so a point beside the run reaches none of it.
    T ux = 1, uy = 0, a0 = 0, a1 = 0, c0 = 0, c1 = 0;
    bool strip = false;  // the strip is set (else the box alone bounds the node)
  };
  std::vector<Src> srcs_;
  std::vector<std::pair<T, T>> offs_;
  std::vector<int> order_;
  std::vector<T> keyX_, keyY_;  // while building: twice each base's box centre
  struct Flat {
    T minX, minY, minZ, maxX, maxY, maxZ, maxOff;
    T x0, y0, x1, y1;  // a line's ends (else the box's corners)
    bool line;
  };
  std::vector<Flat> flat_;  // while building: each base's box and largest offset
  std::vector<Node> nodes_;
  // The grid's cells; cell c lists the bases of the runs chained from
  // cellRuns_[cellHead_[c]] (-1: none) through next, in ascending order. A
  // cell meets the widened boxes of a stretch of the outline, whose bases
  // were added one after another: most cells hold one run, read without an
  // index a base. It covers the widened boxes, give or take gridSlack_:
  // with it, from (gridLoX_, gridLoY_) to (gridHiX_, gridHiY_). gridN_ is
  // the cell count, 0 without a grid.
  struct Run {
    int from, to;  // the bases [from, to)
    int next;      // the cell's next run, -1 after its last
  };
  CellGrid grid_;
  T gridSlack_ = 0;
  T gridLoX_ = 0, gridLoY_ = 0, gridHiX_ = 0, gridHiY_ = 0;
  int gridN_ = 0;
  std::vector<int> cellHead_;
  std::vector<int> cellLast_;  // while building: each cell's last run
  std::vector<Run> cellRuns_;
  // While building: each base's span of cells, found once for the count
  // and the filling.
  struct Span {
    int x0, x1, y0, y1;
  };
  std::vector<Span> spans_;
  // What a grid query reads of each base, side by side: its widened box, a
  // line's ends and its largest offset (the records above are large, and a
  // cell lists a few dozen bases).
  // A straight base also has its line's unit normal (nx, ny) and
  // nx x + ny y at the line (0, 0, 0 when it has no length): a point
  // further from the line than the offset (and the rounding, lineSlack_)
  // is further from the base, which spares the distance to the segment.
  struct Near {
    T minX, minY, maxX, maxY;
    T x0, y0, x1, y1;
    T maxOff;
    T nx, ny, nc;
    bool straight;
  };
  T lineSlack_ = 0;
  std::vector<Near> near_;
  // The bases with two control points by address, for LineEnds: filed on
  // its first miss, in open addressing (a power of two of slots, at most
  // half of them used; an empty slot holds null).
  mutable std::vector<std::pair<const BaseSegment<T>*, int>> lines_;
  mutable bool linesFiled_ = false;
  mutable int lastLine_ = -1;  // the base LineEnds found last

  // Files the bases in the grid; false (no grid) when it would hold too
  // many entries.
  bool BuildGrid();
  // The cell of p, -1 outside the grid (or for a point that is not finite).
  int CellOf(const Vec3<T>& p) const;
  int BuildNode(int from, int to);
  // The squared distance in XY from p to the node's box and strip (the
  // larger of the two: both hold every base of the node); the box's alone
  // when that is already beyond reach.
  static T NodeDist2(const Node& nd, const Vec3<T>& p, T reach);
  T OffsetAt(const Src& s, T t) const;
  // The squared distance in XY from p to the straight base s; at, when
  // given, takes the nearest point's place along it (0 at p0, 1 at p1).
  static T LineDist2(const Src& s, const Vec3<T>& p, T* at = nullptr);
  static T LineDist2(T ax, T ay, T bx, T by, const Vec3<T>& p, T* at);
  bool SrcTooClose(const Src& s, const Vec3<T>& p, T tol, T cap) const;
  // SrcTooClose for base i of the grid, from its Near record.
  bool NearTooClose(int i, const Vec3<T>& p, T tol, T cap) const;
  bool SrcLineTooClose(const Src& s, const Vec3<T>& a, const Vec3<T>& b, T tol, T cap) const;
};
