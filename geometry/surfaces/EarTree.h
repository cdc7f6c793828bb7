#pragma once
// The ear clipping of EarClipping.cpp, its search structures (EarTree): a
// tree of boxes over runs of the ring for plain rings, a grid of the
// corners for bridged rings, and the fans' indexes for the long runs of
// ears that share a corner. Include it from EarClipping.cpp only: its
// contents are that file's own (internal linkage), as if written there.

#include "foundation/threads/ScratchLease.h"
#include "geometry/surfaces/EarSpoilers.h"

namespace {

// The finite corners of a ring still to be clipped, in a tree of boxes over
// runs of the ring (eight corners a leaf, each box the union of its two
// halves), so that an ear is tested only against the corners of the boxes
// that reach into it, the copies of its apex and the corners that are not
// finite: the only corners TriangleIntersectWithRestPolygon can find
// spoiling it. The answer is therefore the same as its walk over the whole
// ring. Neighbours along a ring lie close, so boxes over its runs are tight
// and cost no sorting to build; unlike a uniform grid they stay small where
// corners crowd along a curve, and an ear's long fan edges cross few of
// them. Boxes emptied by clipping are passed over. A ring whose corners
// share points (bridged holes) is searched through a uniform grid instead
// (BridgedSpoiler): its runs jump across the bridges, so their boxes are
// loose, and its ears reach across the gaps between outline and holes.
template <class T>
class EarTree {
 public:
  // An empty box (no finite corner) lies off every ear's box.
  struct Node {
    T x0 = std::numeric_limits<T>::infinity(), y0 = std::numeric_limits<T>::infinity();
    T x1 = -std::numeric_limits<T>::infinity(), y1 = -std::numeric_limits<T>::infinity();
    // A leaf's finite corners still in the ring; an inner node's children
    // that still hold one. Zero exactly when the box holds none; but on a
    // ring of fans over regions (sectors_), whose only search of the tree
    // is a fan's build, which asks each corner whether it is still in the
    // ring, the counts are left as built: a box is then searched as long
    // as it held a corner, and clipping costs no walk up the tree.
    int live = 0;
  };
  // A corner of the grid with its position beside it, so that the scan of
  // a cell reads one run of memory and reaches the corner's node only for
  // corners near the ear.
  struct GridItem {
    T x, y;
    int k;   // position
    int id;  // point index
  };
  // The tree's arrays, kept by the caller between rings so that a ring
  // costs no allocation once the arrays have grown to its size.
  struct Arrays {
    std::vector<BStack<int>*> node;
    std::vector<int> copy, odd, firstOf, lastOf;
    std::vector<std::pair<int, int>> byId;
    std::vector<Node> nodes;
    // The two fans' corners (relative direction, position) and the corners
    // near their centres.
    std::vector<std::pair<double, int>> fanCorners[2];
    std::vector<int> fanNear[2];
    // By position: the build that last put the corner in a fan's chain, and
    // its place in the fan's sorted corners. Builds are numbered on from
    // ring to ring, so the marks need no clearing.
    std::vector<unsigned> fanMark[2];
    std::vector<int> fanAt[2];
    unsigned fanBuilds = 0;
    // The whole fan index's buckets, corners, near corners and work array.
    std::vector<int> fanStart, fanOrder, fanNearWhole, fanBucket;
    // The grid's cells (cell c holds gridItems[gridStart[c] .. gridStart[c + 1])).
    std::vector<int> gridStart, gridCell;
    std::vector<GridItem> gridItems;
  };

  // The ring is the one BStack builds on ring from pointIdx in block: the
  // node at position i > 0 is block[i - 1].
  EarTree(BStack<int>& ring, BStack<int>* block, const DynamicArray<Vec2<T>>& pos, const DynamicArray<int>& pointIdx,
          Arrays& a)
      : pos_(pos), node_(a.node), copy_(a.copy), odd_(a.odd), nodes_(a.nodes), fanStart_(a.fanStart),
        fanOrder_(a.fanOrder), fanNear_(a.fanNearWhole), fanBucket_(a.fanBucket), arrays_(a) {
    for (int side = 0; side < 2; ++side) {
      fans_[side].corners = &a.fanCorners[side];
      fans_[side].nearCorners = &a.fanNear[side];
      if (a.fanMark[side].size() < static_cast<std::size_t>(pointIdx.count)) {
        a.fanMark[side].resize(static_cast<std::size_t>(pointIdx.count), 0u);
        a.fanAt[side].resize(static_cast<std::size_t>(pointIdx.count));
      }
    }
    const int m = pointIdx.count;
    // Each of the m positions is set below, so the slots kept from an
    // earlier ring need no clearing. From the block's order, not along the
    // ring: a walk of the ring waits on each node's link in turn.
    node_.resize(static_cast<std::size_t>(m));
    {
      BStack<int>** const slot = node_.data();
      slot[0] = &ring;
      BStack<int>* n = block;
#pragma GCC unroll 8
      for (int i = 1; i < m; ++i, ++n) slot[i] = n;
    }

    // Copies share a point index: a circular list through each group, in
    // the order of their positions.
    copy_.resize(static_cast<std::size_t>(m));
    odd_.clear();
    // m > 0 here; the plain minimum and maximum, which vectorize.
    int least = pointIdx.items[0], most = least;
    for (int i = 1; i < m; ++i) {
      least = std::min(least, pointIdx.items[i]);
      most = std::max(most, pointIdx.items[i]);
    }
    if (static_cast<long long>(most) - least < 4LL * m + 64) {
      // Point indices in a narrow range (the usual case): each group is
      // chained through its first and last position seen so far.
      const std::size_t span = static_cast<std::size_t>(most - least) + 1;
      a.firstOf.assign(span, -1);
      a.lastOf.resize(span);
      // Every position is set: -1 for the first of its group (which the
      // next copy, if any, then links on), else the group's first.
      for (int i = 0; i < m; ++i) {
        const std::size_t id = static_cast<std::size_t>(pointIdx.items[i] - least);
        if (a.firstOf[id] < 0) {
          a.firstOf[id] = i;
          copy_[static_cast<std::size_t>(i)] = -1;
        } else {
          bridged_ = true;
          copy_[static_cast<std::size_t>(a.lastOf[id])] = i;
          copy_[static_cast<std::size_t>(i)] = a.firstOf[id];
        }
        a.lastOf[id] = i;
      }
    } else {
      std::fill(copy_.begin(), copy_.end(), -1);
      std::vector<std::pair<int, int>>& byId = a.byId;
      byId.resize(static_cast<std::size_t>(m));
      for (int i = 0; i < m; ++i) byId[static_cast<std::size_t>(i)] = {pointIdx.items[i], i};
      std::sort(byId.begin(), byId.end());
      for (int i = 0; i < m;) {
        int j = i;
        while (j < m && byId[static_cast<std::size_t>(j)].first == byId[static_cast<std::size_t>(i)].first) ++j;
        if (j - i > 1) bridged_ = true;
        if (j - i > 1)
          for (int k = i; k < j; ++k)
            copy_[static_cast<std::size_t>(byId[static_cast<std::size_t>(k)].second)] =
                byId[static_cast<std::size_t>(k + 1 < j ? k + 1 : i)].second;
        i = j;
      }
    }

    // Copies mean bridges, and bridges a walk that zigzags between chains.
    sectors_ = m >= kFanSectorsFrom && bridged_ && LongChains(m);

    // A bridged ring is searched through its grid, which needs only the box
    // of all its finite corners; the tree is built only when the grid is
    // not, or for the fans over regions, which search it.
    Node all;
    if (bridged_ && !sectors_) {
      BoxOfFinite(all, m);
    } else {
      BuildTree(m);
    }

    // How far outside an ear a corner may lie and still be found in it: the
    // in-triangle test's 1e-10 band, and the rounding of its sides and
    // distances for corners of coordinates up to scale_. Past the bound on
    // the coordinates the in-triangle test's products could overflow, and
    // the fans are not used.
    const double eps = double(std::numeric_limits<T>::epsilon());
    fansUsable_ = scale_ < (sizeof(T) == sizeof(float) ? 1e15 : 1e100);
    sectors_ = sectors_ && fansUsable_;
    reach_ = 1e-10 * (1 + 1e-6) + 64 * eps * scale_;
    fanNearR_ = 1e5 * reach_;
    if (tree_) {
      if (bridged_ && fansUsable_ && nodes_[1].live > 0) BuildGrid(a, pointIdx, nodes_[1]);
      countLive_ = !(sectors_ && grid_);
    } else if (fansUsable_ && all.live > 0) {
      BuildGrid(a, pointIdx, all);
    } else {
      odd_.clear();
      BuildTree(m);
    }
    anyOdd_ = !odd_.empty();
  }

  // Whether the chains between the bridges of a ring of m corners, whose
  // copies are chained, are long enough for the fans' indexing to pay:
  // always on rings of kFanSectorsAlways corners; else the chains should
  // run about kFanChainFrom corners. A bridge makes two pairs of copies, so
  // a quarter of the corners that have a copy count the bridges. With
  // shorter chains the fans seldom serve enough ears to pay for their
  // indexing, and the grid answers the ears alone.
  [[gnu::noinline]] bool LongChains(int m) const {
    if (m >= kFanSectorsAlways) return true;
    int shared = 0;
    for (const int c : copy_) shared += c >= 0;
    return m >= kFanChainFrom * (static_cast<long long>(shared) / 4 + 1);
  }

  // Finite corner p joins box's live corners and the coordinates' scale.
  void TakeCorner(Node& box, const Vec2<T>& p) {
    box.x0 = p.x < box.x0 ? p.x : box.x0;
    box.y0 = p.y < box.y0 ? p.y : box.y0;
    box.x1 = p.x > box.x1 ? p.x : box.x1;
    box.y1 = p.y > box.y1 ? p.y : box.y1;
    ++box.live;
    const double ax = std::fabs(double(p.x)), ay = std::fabs(double(p.y));
    scale_ = ax > scale_ ? ax : scale_;
    scale_ = ay > scale_ ? ay : scale_;
  }

  // The box of the m corners that are finite (TakeCorner's, each corner in
  // turn), odd_ the others, and scale_.
  [[gnu::noinline]] void BoxOfFinite(Node& all, int m) {
    scale_ = 0;
    for (int i = 0; i < m; ++i) {
      if (!Finite(i)) {
        odd_.push_back(i);
        continue;
      }
      TakeCorner(all, pos_.items[i]);
    }
  }

  // The tree over the m corners (and odd_ and scale_ with it).
  void BuildTree(int m) {
    // Leaf j holds the positions [8j, 8j + 8) and sits at node leaves_ + j;
    // node i has the children 2i and 2i + 1, the root is node 1.
    tree_ = true;
    countLive_ = true;
    leaves_ = 1;
    while (static_cast<long long>(leaves_) * kLeaf < m) leaves_ *= 2;
    depth_ = std::bit_width(static_cast<unsigned>(leaves_)) - 1;
    // The inner nodes are all set below, from their children.
    nodes_.resize(2 * static_cast<std::size_t>(leaves_));
    // The leaves take their corners from empty.
    std::fill(nodes_.begin() + leaves_, nodes_.end(), Node{});
    scale_ = 0;
    for (int i = 0; i < m; ++i) {
      if (!Finite(i)) {
        odd_.push_back(i);
        continue;
      }
      TakeCorner(nodes_[static_cast<std::size_t>(leaves_ + i / kLeaf)], pos_.items[i]);
    }
#pragma GCC unroll 2
    for (int i = leaves_ - 1; i >= 1; --i) {
      Node& up = nodes_[static_cast<std::size_t>(i)];
      const Node& l = nodes_[static_cast<std::size_t>(2 * i)];
      const Node& r = nodes_[static_cast<std::size_t>(2 * i + 1)];
      up.x0 = l.x0 < r.x0 ? l.x0 : r.x0;
      up.y0 = l.y0 < r.y0 ? l.y0 : r.y0;
      up.x1 = l.x1 > r.x1 ? l.x1 : r.x1;
      up.y1 = l.y1 > r.y1 ? l.y1 : r.y1;
      up.live = (l.live > 0) + (r.live > 0);
    }
  }

  // The in-triangle test's band with the rounding of its side and distance
  // at coordinates up to scale, per unit of an edge's |dx| + |dy| (FarSide).
  static double FarBand(double scale) { return 1e-10 + 1e4 * double(std::numeric_limits<T>::epsilon()) * scale; }

  // A corner that lies beyond one of the ear's edge lines (the outer side,
  // as the in-triangle test's SideOfEdge has it) by far more than that
  // test's 1e-10 band plus the rounding of the side and of the distance to
  // the edge, at the largest coordinate of the ring (the band times the
  // edge's length or more): the in-triangle test
  // answers "outside" for it, so the full corner test can be skipped. A box
  // is beyond the line when its corner least far beyond is: the side is
  // linear in the point, and the margin dwarfs the rounding at any corner
  // of a box of ring corners.
  struct FarSide {
    Vec2<T> u[3];
    T ex[3], ey[3];
    double limit[3];
    double outer;
    FarSide(const EarTriangle<T>& ear, bool acw, double scale) : outer(acw ? -1.0 : 1.0) {
      const Vec2<T>* corner[3] = {&ear.a, &ear.apex, &ear.c};
      const double band = FarBand(scale);
      for (int i = 0; i < 3; ++i) {
        u[i] = *corner[i];
        ex[i] = corner[(i + 1) % 3]->x - u[i].x;
        ey[i] = corner[(i + 1) % 3]->y - u[i].y;
        // |ex| + |ey| bounds the edge's length from above: a wider margin
        // (by at most a factor of the square root of two), and no root.
        limit[i] = band * (std::fabs(double(ex[i])) + std::fabs(double(ey[i])));
      }
    }
    // The part of the ear's box beyond an edge is a right triangle with the
    // edge's extents as legs: the edges are asked largest part first, so
    // that a corner of the box outside the ear is mostly told so by the
    // first. The answers are an "any", whatever the order.
    void LargestFirst() {
      const auto part = [&](int i) { return std::fabs(double(ex[i]) * double(ey[i])); };
      const auto swap = [&](int i, int j) {
        std::swap(u[i], u[j]);
        std::swap(ex[i], ex[j]);
        std::swap(ey[i], ey[j]);
        std::swap(limit[i], limit[j]);
      };
      if (part(1) > part(0)) swap(0, 1);
      if (part(2) > part(0)) swap(0, 2);
      if (part(2) > part(1)) swap(1, 2);
    }
    bool Outside(const Vec2<T>& p) const {
      for (int i = 0; i < 3; ++i) {
        const T side = (p.y - u[i].y) * ex[i] - (p.x - u[i].x) * ey[i];
        if (double(side) * outer > limit[i]) return true;
      }
      return false;
    }
    bool BoxOutside(T x0, T y0, T x1, T y1) const {
      for (int i = 0; i < 3; ++i) {
        // side * outer grows with y along ex * outer and with x along
        // -ey * outer: the least of it lies at the corner against those.
        const T y = ex[i] * outer > 0 ? y0 : y1;
        const T x = ey[i] * outer > 0 ? x1 : x0;
        const T side = (y - u[i].y) * ex[i] - (x - u[i].x) * ey[i];
        if (double(side) * outer > limit[i]) return true;
      }
      return false;
    }
  };

  // A cell's column or row: monotone in the coordinate (a difference and a
  // product by a positive number round monotonically), so every corner
  // within [lo, hi] lies in the cells from ColumnOf(lo) to ColumnOf(hi).
  // (A product that is not a number, from an infinite scale, gives 0.)
  int ColumnOf(double x) const {
    const double c = (x - x0_) * perX_;
    return !(c >= 1) ? 0 : (c >= lastX_ ? gx_ - 1 : static_cast<int>(c));
  }
  int RowOf(double y) const {
    const double r = (y - y0_) * perY_;
    return !(r >= 1) ? 0 : (r >= lastY_ ? gy_ - 1 : static_cast<int>(r));
  }

  void CellOf(double x, double y, int& col, int& row) const {
    col = ColumnOf(x);
    row = RowOf(y);
  }

  void ColumnsOf(double a, double b, int& ca, int& cb) const {
    ca = ColumnOf(a);
    cb = ColumnOf(b);
  }

  // The nearest T at or below (RoundDown) or above (RoundUp) x.
  static T RoundDown(double x) {
    const T r = static_cast<T>(x);
    return double(r) > x ? std::nextafter(r, -std::numeric_limits<T>::infinity()) : r;
  }
  static T RoundUp(double x) {
    const T r = static_cast<T>(x);
    return double(r) < x ? std::nextafter(r, std::numeric_limits<T>::infinity()) : r;
  }

  // A uniform grid over the finite corners, a cell for about one: in a
  // bridged ring the walk cuts long thin ears across the gaps between
  // outline and holes, which reach into few cells and far from the ring's
  // runs of corners, whose boxes the tree must visit level by level. The
  // cells are kGridSplit times as tall as wide: a scan pays for each row
  // it visits but reads a row's cells as one run, so narrow cells bound an
  // ear's corners more tightly in x at no cost.
  [[gnu::noinline]] void BuildGrid(Arrays& a, const DynamicArray<int>& pointIdx, const Node& all) {
    const int m = static_cast<int>(node_.size());
    const double w = double(all.x1) - double(all.x0), h = double(all.y1) - double(all.y0);
    int gx = 1, gy = 1;
    if (w > 0 && h > 0) {
      // Square blocks, one for about four corners (ten on rings of
      // kGridCoarseFrom corners, whose ears reach across more blocks),
      // each split into columns; the bounds are taken before the casts (a
      // ratio of extreme sides may overflow).
      gridCoarse_ = m >= kGridCoarseFrom;
      const double per = gridCoarse_ ? 10 : 4;
      const auto side = [&](double r) { return static_cast<int>(std::clamp(std::sqrt(m * r / per), 1.0, 4.0 * m)); };
      gx = side(w / h);
      gy = side(h / w);
      while (static_cast<long long>(gx) * gy > 4LL * m) gx > gy ? --gx : --gy;
      // Within the same bound on the cells.
      if (static_cast<long long>(gx) * gy * kGridSplit <= 4LL * m) gx *= kGridSplit;
    } else if (w > 0) {
      gx = m;
    } else if (h > 0) {
      gy = m;
    }
    gx_ = gx;
    gy_ = gy;
    lastX_ = gx - 1;
    lastY_ = gy - 1;
    x0_ = double(all.x0);
    y0_ = double(all.y0);
    cw_ = w > 0 ? w / gx : 1;
    ch_ = h > 0 ? h / gy : 1;
    perX_ = 1 / cw_;
    perY_ = 1 / ch_;
    const std::size_t cells = static_cast<std::size_t>(gx) * static_cast<std::size_t>(gy);
    std::vector<int>& start = a.gridStart;
    std::vector<GridItem>& items = a.gridItems;
    std::vector<int>& cellOf = a.gridCell;
    // A counting sort two places ahead: the counts go to start[c + 2], their
    // sums make start[c + 1] the first place of cell c, which the corners
    // of c then move on to its end, the first place of cell c + 1.
    start.assign(cells + 2, 0);
    cellOf.resize(static_cast<std::size_t>(m));
    const bool anyOdd = !odd_.empty();
#pragma GCC unroll 2
    for (int i = 0; i < m; ++i) {
      if (anyOdd && !Finite(i)) {
        cellOf[static_cast<std::size_t>(i)] = -1;
        continue;
      }
      int col, row;
      CellOf(double(pos_.items[i].x), double(pos_.items[i].y), col, row);
      const int c = row * gx + col;
      cellOf[static_cast<std::size_t>(i)] = c;
      ++start[static_cast<std::size_t>(c) + 2];
    }
#pragma GCC unroll 4
    for (std::size_t c = 2; c <= cells; ++c) start[c] += start[c - 1];
    items.resize(static_cast<std::size_t>(start[cells]) + static_cast<std::size_t>(start[cells + 1]));
    {
      // In locals: the stores of the items could otherwise reach the lists'
      // pointers.
      const Vec2<T>* const at = pos_.items;
      const int* const ids = pointIdx.items;
      int* const cellAt = cellOf.data();
      int* const next = start.data() + 1;
      GridItem* const out = items.data();
      // Each corner's cell gives way to its place among the items.
#pragma GCC unroll 2
      for (int i = 0; i < m; ++i)
        if (const int c = cellAt[i]; c >= 0) {
          out[next[c]] = {at[i].x, at[i].y, i, ids[i]};
          cellAt[i] = next[c]++;
        }
    }
    gridSlot_ = cellOf.data();
    gridStart_ = start.data();
    gridItems_ = items.data();
    band_ = FarBand(scale_);
    grid_ = true;
  }

  // The grid's answer for Spoiler, for an ear of finite corners: a corner
  // that spoils lies in the ear's box and within reach_ of the ear, so the
  // rows of cells the box covers are searched only where a band of the
  // ear (each row's heights, widened by reach_ and the rounding of the
  // cells' bounds) reaches, widened by reach_ and by the rounding of the
  // edges' crossings. A clipped corner that a scan meets near an ear is
  // marked off (its y becomes not a number), so that later scans pass it
  // over at once.
  const BStack<int>* GridSpoiler(const EarTriangle<T>& ear, const BStack<int>* node, bool acw) {
    // The ear's own corners lie in its box and spoil nothing: for the scan
    // they are marked off as clipped corners are (their y not a number),
    // and given back after it from the ear's own copies of their positions
    // (a grid item holds its corner's position as it is), in any order (at
    // the ring's end prev may be next).
    GridItem* const own[3] = {gridItems_ + gridSlot_[node->previous->index], gridItems_ + gridSlot_[node->index],
                              gridItems_ + gridSlot_[node->next->index]};
    for (int i = 0; i < 3; ++i) own[i]->y = std::numeric_limits<T>::quiet_NaN();
    const BStack<int>* const s = GridScan(ear, node, acw);
    own[0]->y = ear.a.y;
    own[1]->y = ear.apex.y;
    own[2]->y = ear.c.y;
    return s;
  }

  // The in-triangle test of the grid scan, for a live corner v in the
  // ear's box, not far beyond its closing edge and of none of the ids
  // EarCornerSpoils passes over. Out of line, as few corners come this
  // far: the scan's loop keeps its values in registers.
  [[gnu::noinline]] bool ScanHolds(const GridItem& v, const EarTriangle<T>& ear, bool acw) const {
    return InEarBanded(Vec2<T>(v.x, v.y), ear.c, ear.a, ear.apex, acw, band_);
  }

  // GridSpoiler's scan, with the ear's own corners marked off.
  [[gnu::always_inline]] const BStack<int>* GridScan(const EarTriangle<T>& ear, const BStack<int>* node, bool acw) {
    const BStack<int>* prev = node->previous;
    const BStack<int>* next = node->next;
    int c0, r0, c1, r1;
    CellOf(double(ear.minX), double(ear.minY), c0, r0);
    CellOf(double(ear.maxX), double(ear.maxY), c1, r1);
    const int apexId = node->value, prevId = prev->value, nextId = next->value;
    // Kept in locals: the scan's stores (marking corners off) could
    // otherwise reach them, as far as the compiler knows.
    GridItem* const items = gridItems_;
    const int* const starts = gridStart_;
    const T ylo = ear.minY, yhi = ear.maxY;
    // The corners near an ear but outside it lie mostly beyond the edge
    // that closes it, which faces the rest of the ring: that edge is asked
    // first, before the ids.
    const FarEdge<T> closing(ear.c, ear.a, acw, band_);
    // Corners from xlo to xhi in cells from .. to of row r; the ear's box
    // bounds them in y. Inlined at both calls: kept apart, its loop loses
    // the locals above to memory.
    // The run is cells first .. first + span - 1 of a row, given by their
    // bounds in starts.
    const auto scan = [&](const int* first, int span, T xlo, T xhi) __attribute__((always_inline)) -> const BStack<int>* {
      GridItem* const end = items + first[span];
      for (GridItem* it = items + first[0]; it != end; ++it) {
        GridItem& v = *it;
        // The cells are taller than wide, so most corners off the box are
        // off it in y.
        if (!(v.y >= ylo && v.y <= yhi && v.x >= xlo && v.x <= xhi)) continue;
        if (closing.Far(Vec2<T>(v.x, v.y))) continue;
        // The copies of the ear's apex (ListedSpoiler's) and the corners
        // that share a point with a neighbour, which spoil nothing.
        if (v.id == apexId || v.id == prevId || v.id == nextId) continue;
        const BStack<int>* q = node_[static_cast<std::size_t>(v.k)];
        if (!q) {
          v.y = std::numeric_limits<T>::quiet_NaN();
          continue;
        }
        if (ScanHolds(v, ear, acw)) return q;
      }
      return nullptr;
    };
    // The same for the rows of a large box, whose long runs of corners pay
    // for a loop unrolled once (small boxes' short runs do not).
    const auto scanLong = [&](int r, int from, int to, T xlo, T xhi) __attribute__((always_inline)) -> const BStack<int>* {
      const int cell = r * gx_;
      GridItem* const end = items + starts[cell + to + 1];
#pragma GCC unroll 2
      for (GridItem* it = items + starts[cell + from]; it != end; ++it) {
        GridItem& v = *it;
        if (!(v.y >= ylo && v.y <= yhi && v.x >= xlo && v.x <= xhi)) continue;
        if (closing.Far(Vec2<T>(v.x, v.y))) continue;
        if (v.id == apexId || v.id == prevId || v.id == nextId) continue;
        const BStack<int>* q = node_[static_cast<std::size_t>(v.k)];
        if (!q) {
          v.y = std::numeric_limits<T>::quiet_NaN();
          continue;
        }
        if (ScanHolds(v, ear, acw)) return q;
      }
      return nullptr;
    };
    // A small box has all its cells searched; a larger one, row by row,
    // only those that the ear's band of the row reaches. A box of one row
    // is its ear's band there, which would reach nearly all of its cells.
    if (r0 == r1 || static_cast<long long>(r1 - r0 + 1) * (c1 - c0 + 1) <= 8 * kGridSplit) {
      // The rows' runs a row of cells apart in starts (stepped only while
      // a row is left, so that the pointer stays within the array).
      const int* first = starts + r0 * gx_ + c0;
      const int span = c1 - c0 + 1;
      for (int r = r0; r <= r1; ++r) {
        if (const BStack<int>* s = scan(first, span, ear.minX, ear.maxX)) return s;
        if (r < r1) first += gx_;
      }
      return nullptr;
    }
    const double d = GridMargin();
    // The edges from their lower end: x = x + (y - y0) * slope for y in
    // [y0, y1]. The product is at most the edge's width, so its rounding
    // and the slope's stay a few units of the last place of the
    // coordinates. A level edge gives its lower end alone: its other end
    // is an end of another edge at the same height.
    BandEdge edges[3];
    const Vec2<T>* corner[3] = {&ear.a, &ear.apex, &ear.c};
    for (int e = 0; e < 3; ++e) {
      const Vec2<T>& u = *corner[e];
      const Vec2<T>& v = *corner[e == 2 ? 0 : e + 1];
      const bool up = u.y <= v.y;
      const Vec2<T>& b = up ? u : v;
      const Vec2<T>& t = up ? v : u;
      const double dy = double(t.y) - double(b.y);
      edges[e] = {double(b.x), double(b.y), double(t.y), dy > 0 ? (double(t.x) - double(b.x)) / dy : 0};
    }
    for (int r = r0; r <= r1; ++r) {
      // On coarse grids, whose large boxes reach across the empty spaces
      // between outline and holes, a row whose cells in the box hold no
      // corner needs no band.
      if (gridCoarse_ && starts[r * gx_ + c0] == starts[r * gx_ + c1 + 1]) continue;
      const double lo = y0_ + r * ch_ - d, hi = y0_ + (r + 1) * ch_ + d;
      double xl, xh;
      BandExtent(edges, lo, hi, xl, xh);
      if (!(xl <= xh)) continue;
      int from, to;
      ColumnsOf(xl - d, xh + d, from, to);
      from = std::max(c0, from);
      to = std::min(c1, to);
      if (from > to) continue;
      // Within the cells, corners are passed over only beyond twice that
      // margin. The bounds are rounded outwards into T.
      const T xlo = std::max(ear.minX, RoundDown(xl - 2 * d)), xhi = std::min(ear.maxX, RoundUp(xh + 2 * d));
      if (const BStack<int>* s = scanLong(r, from, to, xlo, xhi)) return s;
    }
    return nullptr;
  }

  // GridSpoiler's margin: an ear's reach, and the rounding of the cells'
  // bounds and of the edges' crossings for coordinates up to scale_.
  double GridMargin() const {
    const double eps = double(std::numeric_limits<T>::epsilon());
    return reach_ + (64 * std::numeric_limits<double>::epsilon() * scale_ + 16 * eps * scale_);
  }

  // Calls visit(q) for the live corners of the grid that lie within d of
  // the triangle tx, ty (and for some others near it), row by row as
  // GridSpoiler bands an ear, until visit answers true, but for the corners
  // at positions skipFrom to skipTo, passed over first, and those whose
  // items' coordinates within(x, y) turns away (before their nodes are
  // looked up). False, before any visit, when the band reaches across more
  // than kGridRegionMost cells or kGridRegionRows rows, where the tree
  // searches a region for less. d must cover the rounding of the cells'
  // bounds and of the edges' crossings (GridSpoiler's margin).
  template <class Within, class Visit>
  [[gnu::always_inline]] bool GridRegion(const double (&tx)[3], const double (&ty)[3], double d, int skipFrom,
                                         int skipTo, const Within& within, const Visit& visit) {
    const double bx0 = std::min(tx[0], std::min(tx[1], tx[2])) - d, bx1 = std::max(tx[0], std::max(tx[1], tx[2])) + d;
    const double by0 = std::min(ty[0], std::min(ty[1], ty[2])) - d, by1 = std::max(ty[0], std::max(ty[1], ty[2])) + d;
    if (!(std::fabs(bx0) + std::fabs(bx1) + std::fabs(by0) + std::fabs(by1) <= std::numeric_limits<double>::max()))
      return false;
    int c0, r0, c1, r1;
    CellOf(bx0, by0, c0, r0);
    CellOf(bx1, by1, c1, r1);
    if (r1 - r0 + 1 > kGridRegionRows) return false;
    BandEdge edges[3];
    for (int e = 0; e < 3; ++e) {
      const int f = e == 2 ? 0 : e + 1;
      const bool up = ty[e] <= ty[f];
      const int b = up ? e : f, t = up ? f : e;
      const double dy = ty[t] - ty[b];
      edges[e] = {tx[b], ty[b], ty[t], dy > 0 ? (tx[t] - tx[b]) / dy : 0};
    }
    // Each row's cells and corners' x bounds: the triangle's x extent in
    // the row's band, widened as GridSpoiler widens an ear's.
    int from[kGridRegionRows], to[kGridRegionRows];
    double xlo[kGridRegionRows], xhi[kGridRegionRows];
    int cells = 0;
    for (int r = r0; r <= r1; ++r) {
      const int i = r - r0;
      const double lo = y0_ + r * ch_ - d, hi = y0_ + (r + 1) * ch_ + d;
      double xl, xh;
      BandExtent(edges, lo, hi, xl, xh);
      from[i] = 1;
      to[i] = 0;
      if (!(xl <= xh)) continue;
      int cl, ch;
      ColumnsOf(xl - d, xh + d, cl, ch);
      from[i] = std::max(c0, cl);
      to[i] = std::min(c1, ch);
      xlo[i] = xl - 2 * d;
      xhi[i] = xh + 2 * d;
      cells += std::max(0, to[i] - from[i] + 1);
    }
    if (cells > kGridRegionMost) return false;
    GridItem* const items = gridItems_;
    const int* const starts = gridStart_;
    for (int r = r0; r <= r1; ++r) {
      const int i = r - r0;
      if (from[i] > to[i]) continue;
      const int cell = r * gx_;
      GridItem* const end = items + starts[cell + to[i] + 1];
      for (GridItem* it = items + starts[cell + from[i]]; it != end; ++it) {
        GridItem& v = *it;
        if (v.k >= skipFrom && v.k <= skipTo) continue;
        if (!(double(v.y) >= by0 && double(v.y) <= by1 && double(v.x) >= xlo[i] && double(v.x) <= xhi[i])) continue;
        if (!within(double(v.x), double(v.y))) continue;
        const BStack<int>* q = node_[static_cast<std::size_t>(v.k)];
        if (!q) {
          v.y = std::numeric_limits<T>::quiet_NaN();
          continue;
        }
        if (visit(q)) return true;
      }
    }
    return true;
  }

  // The nodes by position, null once clipped, for the walk over a ring
  // that has a grid, which keeps the pointer in a value of its own and
  // forgets a clipped node there: none of such a ring's searches asks the
  // tree's live counts (the tree, where built, is the fans' over regions,
  // which keep them as built), so that is all its Remove does.
  BStack<int>** Slots() { return node_.data(); }

  // Call before the node leaves the ring.
  void Remove(const BStack<int>* n) {
    const int i = n->index;
    node_[static_cast<std::size_t>(i)] = nullptr;
    if (!countLive_ || !Finite(i)) return;
    for (int id = leaves_ + i / kLeaf; id >= 1; id /= 2)
      if (--nodes_[static_cast<std::size_t>(id)].live > 0) break;
  }

  // The copies of the apex's point and the corners that are not finite,
  // which no index holds: the first of them that spoils the ear, or null.
  // anyOdd false: odd_ is known empty.
  [[gnu::always_inline]] const BStack<int>* ListedSpoiler(const EarTriangle<T>& ear, bool acw,
                                                          bool anyOdd = true) const {
    const BStack<int>* node = ear.node;
    const auto spoils = [&](const BStack<int>* q) {
      return q && q != node && q != node->previous && q != node->next &&
             EarCornerSpoils(ear, q, pos_, acw) != EarSpoiledNot;
    };
    for (int j = copy_[static_cast<std::size_t>(node->index)]; j >= 0 && j != node->index;
         j = copy_[static_cast<std::size_t>(j)])
      if (spoils(node_[static_cast<std::size_t>(j)])) return node_[static_cast<std::size_t>(j)];
    if (anyOdd)
      for (const int j : odd_)
        if (spoils(node_[static_cast<std::size_t>(j)])) return node_[static_cast<std::size_t>(j)];
    return nullptr;
  }

  // A corner that spoils the ear (at ear.node), or null when none does:
  // null exactly when TriangleIntersectWithRestPolygon(ear.node, pos,
  // nullptr, acw) answers false.
  // Out of line, as the plain rings' ear test has been measured fastest.
  [[gnu::noinline]] const BStack<int>* Spoiler(const EarTriangle<T>& ear, bool acw) {
    const BStack<int>* node = ear.node;
    const BStack<int>* prev = node->previous;
    const BStack<int>* next = node->next;
    if (!odd_.empty() && (!Finite(prev->index) || !Finite(node->index) || !Finite(next->index)))
      return RingSpoiler(ear, pos_, acw);
    if (const BStack<int>* s = ListedSpoiler(ear, acw)) return s;
    int found = -1;
    if (sectors_ ? FanSpoiler(ear, node, acw, found)
                 : fanApex_ == next->index && fanApex_ >= 0 && WholeFanSpoiler(ear, node, acw, found))
      return Noted(node, found >= 0 ? node_[static_cast<std::size_t>(found)] : nullptr);
    return Noted(node, TreeSpoiler(ear, node, acw));
  }

  // Spoiler for a ring that has a grid (Gridded), through the grid: built
  // into the bridged rings' ear test, itself kept out of line, so that the
  // plain rings' ear test keeps its code as it was.
  [[gnu::always_inline]] const BStack<int>* BridgedSpoiler(const EarTriangle<T>& ear, bool acw) {
    const BStack<int>* node = ear.node;
    // Most rings have no corner that is not finite (odd_ lists them all).
    if (anyOdd_ && (!Finite(node->previous->index) || !Finite(node->index) || !Finite(node->next->index)))
      return RingSpoiler(ear, pos_, acw);
    if (const BStack<int>* s = ListedSpoiler(ear, acw, anyOdd_)) return s;
    // The walk over such a ring builds no whole fan index (IndexFan): the
    // grid answers its ears as fast.
    int found = -1;
    if (sectors_ && (QuickFanSpoiler(ear, node, acw, found) || (MayFan(node) && FanSpoiler(ear, node, acw, found))))
      return Noted(node, found >= 0 ? node_[static_cast<std::size_t>(found)] : nullptr);
    return Noted(node, GridSpoiler(ear, node, acw));
  }

  // The node at position i, null once clipped.
  const BStack<int>* Alive(int i) const { return node_[static_cast<std::size_t>(i)]; }
  bool Sectors() const { return sectors_; }
  bool AllFinite() const { return odd_.empty(); }
  bool Gridded() const { return grid_; }
  // FarSide's band at the ring's scale; set with the grid, and only the
  // ear test of gridded rings asks for it.
  double Band() const { return band_; }

  // The corners by their direction seen from the corner at position apex,
  // for the ears whose next corner it is: after an ear is cut the walk goes
  // back to the previous corner, so one next corner often stays for a long
  // run of ears, each a thin triangle fanning out from it. Those ears are
  // then tested against the few corners within their angle at the apex
  // instead of the tree. live: the corners left in the ring, which sizes
  // the index. False (nothing changes) when the ring is not fit for it: too
  // many corners crowd the apex, or coordinates so large that the
  // in-triangle test's products could overflow.
  [[gnu::noinline]] bool IndexFan(int apex, int live) {
    fanApex_ = -1;
    if (!Alive(apex) || !Finite(apex) || !fansUsable_) return false;
    const Vec2<T>& c = pos_.items[apex];
    fanNear_.clear();
    fanBucket_.clear();  // position, bucket: two entries a corner
    // About two buckets for each corner still in the ring: seen from a
    // corner of a ring, the others mostly fill about half a turn.
    int buckets = 4;
    while (buckets < 2 * live) buckets *= 2;
    const double perUnit = buckets / 4.0;  // a power of two: exact
    fanStart_.assign(static_cast<std::size_t>(buckets) + 1, 0);
    // Round the ring itself, so the cost follows the corners left in it.
    const BStack<int>* const from = node_[static_cast<std::size_t>(apex)];
    for (const BStack<int>* q = from->next; q != from; q = q->next) {
      const int k = q->index;
      // Corners that are not finite are the caller's; with coordinates
      // below 1e100 nothing else gives a difference that is not finite.
      const double dx = double(pos_.items[k].x) - double(c.x), dy = double(pos_.items[k].y) - double(c.y);
      if (!(std::fabs(dx) <= std::numeric_limits<double>::max() && std::fabs(dy) <= std::numeric_limits<double>::max()))
        continue;
      if (std::fabs(dx) <= fanNearR_ && std::fabs(dy) <= fanNearR_) {
        if (fanNear_.size() >= kFanNearMost) return false;
        fanNear_.push_back(k);
        continue;
      }
      const int b = std::min(static_cast<int>(Pseudo(dx, dy) * perUnit), buckets - 1);
      fanBucket_.push_back(k);
      fanBucket_.push_back(b);
      ++fanStart_[static_cast<std::size_t>(b) + 1];
    }
    for (int b = 0; b < buckets; ++b) fanStart_[static_cast<std::size_t>(b) + 1] += fanStart_[static_cast<std::size_t>(b)];
    fanOrder_.resize(static_cast<std::size_t>(fanStart_[static_cast<std::size_t>(buckets)]));
    for (std::size_t i = 0; i < fanBucket_.size(); i += 2)
      fanOrder_[static_cast<std::size_t>(fanStart_[static_cast<std::size_t>(fanBucket_[i + 1])]++)] = fanBucket_[i];
    for (int b = buckets; b > 0; --b) fanStart_[static_cast<std::size_t>(b)] = fanStart_[static_cast<std::size_t>(b) - 1];
    fanStart_[0] = 0;
    fanBuckets_ = buckets;
    fanApex_ = apex;
    return true;
  }

 private:
  static constexpr int kLeaf = 8;

  bool Finite(int i) const { return pos_.items[i].IsFinite(); }

  // The search of the tree for the boxes `keep` lets through and the
  // corners in their leaves (`corner`, which stops the search with a
  // non-null answer), for a region that holds the corners at positions
  // at[0], at[1], at[2]. The tree is covered by the leaves of those
  // corners, the boxes on the paths up from them (which hold a corner of
  // the region, so none can be passed over), and the boxes beside those
  // paths: each of those is searched from the top down. Starting at the
  // leaves spares visiting the paths' boxes, which thin regions reaching
  // across the ring make long. Two paths from leaves u and v run side by
  // side at the level of the highest bit of u ^ v (counted up from the
  // leaves) and are one above it.
  template <class Keep, class Corner>
  const BStack<int>* Search(const int (&at)[3], const Keep& keep, const Corner& corner) const {
    // The boxes to search from, pushed last first onto the one stack of the
    // search so that each is searched whole before the next: path 0's leaf
    // and the boxes beside it from the bottom up, then path 1's, then path
    // 2's. Below the starts the stack holds at most two nodes a level.
    int stack[3 * 32 + 64];
    int top = 0;
    const int leaf[3] = {leaves_ + at[0] / kLeaf, leaves_ + at[1] / kLeaf, leaves_ + at[2] / kLeaf};
    const auto meet = [](int u, int v) { return std::bit_width(static_cast<unsigned>(u ^ v)) - 1; };
    const int h01 = meet(leaf[0], leaf[1]), h02 = meet(leaf[0], leaf[2]), h12 = meet(leaf[1], leaf[2]);
    // Per path: the levels still its own, and the two where it runs beside
    // another path (whose box there is that path's, not one beside it).
    const int own[3] = {depth_, std::min(depth_, h01 + 1), std::min({depth_, h02 + 1, h12 + 1})};
    const int besideA[3] = {h01, h01, h02}, besideB[3] = {h02, h12, h12};
    const auto push = [&](int id) {
      if (nodes_[static_cast<std::size_t>(id)].live > 0) stack[top++] = id;
    };
    for (int i = 2; i >= 0; --i) {
      if (own[i] <= 0) continue;  // the same leaf as an earlier path
      for (int h = own[i] - 1; h >= 0; --h)
        if (h != besideA[i] && h != besideB[i]) push((leaf[i] >> h) ^ 1);
      push(leaf[i]);
    }
    const int m = static_cast<int>(node_.size());
    while (top > 0) {
      const int id = stack[--top];
      if (!keep(nodes_[static_cast<std::size_t>(id)], id)) continue;
      if (id < leaves_) {
        // Children without a finite corner left are not visited.
        if (nodes_[static_cast<std::size_t>(2 * id + 1)].live > 0) stack[top++] = 2 * id + 1;
        if (nodes_[static_cast<std::size_t>(2 * id)].live > 0) stack[top++] = 2 * id;
        continue;
      }
      const int first = (id - leaves_) * kLeaf;
      const int last = first + kLeaf < m ? first + kLeaf : m;
      for (int k = first; k < last; ++k)
        if (const BStack<int>* q = node_[static_cast<std::size_t>(k)])
          if (const BStack<int>* s = corner(k, q)) return s;
    }
    return nullptr;
  }

  // The tree's answer for Spoiler, for an ear of finite corners: boxes
  // wholly off the ear's box (EarCornerSpoils passes over every corner of
  // them) or beyond an edge line hold no spoiling corner.
  const BStack<int>* TreeSpoiler(const EarTriangle<T>& ear, const BStack<int>* node, bool acw) const {
    const BStack<int>* prev = node->previous;
    const BStack<int>* next = node->next;
    const FarSide far(ear, acw, scale_);
    const auto keep = [&](const Node& n, int) {
      if (n.x1 < ear.minX || n.x0 > ear.maxX || n.y1 < ear.minY || n.y0 > ear.maxY) return false;
      // A box holding a corner of the ear lies beyond none of its edge
      // lines.
      const auto holds = [&](const Vec2<T>& v) { return v.x >= n.x0 && v.x <= n.x1 && v.y >= n.y0 && v.y <= n.y1; };
      return holds(ear.apex) || holds(ear.a) || holds(ear.c) || !far.BoxOutside(n.x0, n.y0, n.x1, n.y1);
    };
    const auto corner = [&](int k, const BStack<int>* q) -> const BStack<int>* {
      // Off the ear's box (EarCornerSpoils passes it over), or not finite
      // (tested by the caller): the comparisons fail for both.
      const Vec2<T>& v = pos_.items[k];
      if (!(v.x >= ear.minX && v.x <= ear.maxX && v.y >= ear.minY && v.y <= ear.maxY)) return nullptr;
      if (q == node || q == prev || q == next || q->value == node->value || far.Outside(v)) return nullptr;
      return EarCornerSpoils(ear, q, pos_, acw) != EarSpoiledNot ? q : nullptr;
    };
    const int at[3] = {node->index, prev->index, next->index};
    return Search(at, keep, corner);
  }

  // A clean ear's previous and next corner, and how many clean ears in a
  // row have shared each. After a cut the walk's next ear shares its next
  // corner with the cut one whatever the ring, so a fan around a next
  // corner is seen only from its second ear on. Only the fans over regions
  // read them.
  const BStack<int>* Noted(const BStack<int>* node, const BStack<int>* spoiler) {
    if (!spoiler && sectors_) {
      const BStack<int>* p = node->previous;
      const BStack<int>* n = node->next;
      cleanRun_[0] = p == cleanAt_[0] ? cleanRun_[0] + 1 : 1;
      cleanRun_[1] = n == cleanAt_[1] ? cleanRun_[1] + 1 : 1;
      cleanAt_[0] = p;
      cleanAt_[1] = n;
    }
    return spoiler;
  }

  // Columns of the grid's cells for each square block of them.
  static constexpr int kGridSplit = 12;
  // Corners from which the grid's blocks hold about ten corners each.
  static constexpr int kGridCoarseFrom = 256;

  // Corners a bridged ring needs for the fans over regions to pay (and
  // LongChains).
  static constexpr int kFanSectorsFrom = 512;
  static constexpr int kFanSectorsAlways = 4096;
  static constexpr int kFanChainFrom = 100;
  // The most cells and rows a fan's region may reach for the grid to
  // search it, and the largest look of such a fan.
  static constexpr int kGridRegionMost = 512;
  static constexpr int kGridRegionRows = 32;
  static constexpr int kFanGridLookMost = 128;
  // Corners of the chain a fan's first index looks ahead, and most.
  static constexpr int kFanLookFrom = 8;
  static constexpr int kFanLookMost = 256;
  // Most corners in a fan's region besides its chain, beyond the chain's
  // own count.
  static constexpr std::size_t kFanOthersMost = 32;
  // The widest sector of directions a fan index covers (a quarter turn).
  static constexpr double kFanSpanMost = 1.0;
  // The angle (in pseudo-angle units, which never grow faster than the
  // angle) a corner farther than fanNearR_ from a centre may lie outside an
  // ear at that centre and still be within reach of it; asin(x) < 1.0001 x
  // for x at most 1e-5, and the pseudo-angles of the legs and of the corner
  // are each off by less than 1e-14 (with the turn to the fan's base, by
  // less than 1e-13).
  static constexpr double kFanDelta = 1.01e-5 + 1e-12;

  // A stand-in for the direction of (x, y), in [0, 4], growing with the
  // angle anticlockwise from the positive x axis (4 only where rounding
  // lifts an angle just below a full turn) and never faster than it.
  static double Pseudo(double x, double y) {
    const double r = y / (std::fabs(x) + std::fabs(y));
    return x >= 0 ? (y >= 0 ? r : 4 + r) : 2 - r;
  }

  // The relative direction r - base taken into [-2, 2] (a half turn either
  // way).
  static double Turn(double r) { return r < -2 ? r + 4 : (r > 2 ? r - 4 : r); }

  // A direction of pseudo-angle p (any value within a turn of [0, 4)).
  static void Direction(double p, double& x, double& y) {
    p = p < 0 ? p + 4 : (p >= 4 ? p - 4 : p);
    if (p < 1) {
      x = 1 - p, y = p;
    } else if (p < 2) {
      x = 1 - p, y = 2 - p;
    } else if (p < 3) {
      x = p - 3, y = 2 - p;
    } else {
      x = p - 3, y = p - 4;
    }
  }

  // Fan corner k spoils the ear at node: not one of the ear's corners nor a
  // copy of its point, inside the ear's box, and inside the ear.
  bool FanCornerSpoils(int k, const EarTriangle<T>& ear, const BStack<int>* node, bool acw) const {
    const BStack<int>* q = node_[static_cast<std::size_t>(k)];
    if (!q || q == node || q == node->previous || q == node->next || q->value == node->value) return false;
    const Vec2<T>& v = pos_.items[k];
    if (!(v.x >= ear.minX && v.x <= ear.maxX && v.y >= ear.minY && v.y <= ear.maxY)) return false;
    return EarCornerSpoils(ear, q, pos_, acw) != EarSpoiledNot;
  }

  // The ear's spoiler among the corners of the fan index (found its
  // position, or -1 for none): true when the index could answer. An ear
  // corner that spoils lies within reach_ of the ear; the ear's legs from
  // the apex are longer than fanNearR_ and its angle there (at most a
  // radian) wide enough that every point within reach of it and farther
  // than fanNearR_ from the apex lies within kFanDelta of its angle (the
  // region within reach behind the apex lies within reach / sin(angle / 2)
  // of it), and the index holds every live finite corner but the apex,
  // those nearer than fanNearR_ in a list of their own. Copies of the apex
  // and corners that are not finite are the caller's.
  bool WholeFanSpoiler(const EarTriangle<T>& ear, const BStack<int>* node, bool acw, int& found) const {
    const Vec2<T>& c = ear.c;
    const double ax = double(ear.a.x) - double(c.x), ay = double(ear.a.y) - double(c.y);
    const double bx = double(ear.apex.x) - double(c.x), by = double(ear.apex.y) - double(c.y);
    if ((std::fabs(ax) <= fanNearR_ && std::fabs(ay) <= fanNearR_) ||
        (std::fabs(bx) <= fanNearR_ && std::fabs(by) <= fanNearR_))
      return false;
    const double pa = Pseudo(ax, ay), pb = Pseudo(bx, by);
    double lo = pa, span = pb - pa;
    if (span < 0) span += 4;
    if (span > 2) {
      lo = pb;
      span = 4 - span;
    }
    // pi reach / fanNearR_ is below 3.2e-5.
    if (!(span <= 0.5 && span >= 3.2e-5 + 1e-13)) return false;
    const auto spoils = [&](int k) { return FanCornerSpoils(k, ear, node, acw); };
    found = -1;
    for (const int k : fanNear_)
      if (spoils(k)) {
        found = k;
        return true;
      }
    // The buckets b0 .. b1, taken around the full turn; lo lies in [0, 4]
    // and the span below a half turn, so they wrap at most once.
    const double perUnit = fanBuckets_ / 4.0;
    const int b0 = static_cast<int>(std::floor((lo - kFanDelta) * perUnit));
    const int b1 = static_cast<int>(std::floor((lo + span + kFanDelta) * perUnit));
    const auto scan = [&](int from, int to) {  // buckets from .. to, within 0 .. fanBuckets_ - 1
      const int end = fanStart_[static_cast<std::size_t>(to) + 1];
      for (int i = fanStart_[static_cast<std::size_t>(from)]; i < end; ++i)
        if (spoils(fanOrder_[static_cast<std::size_t>(i)])) {
          found = fanOrder_[static_cast<std::size_t>(i)];
          return true;
        }
      return false;
    };
    const int last = fanBuckets_ - 1;
    if (b0 < 0) {
      if (!scan(b0 + fanBuckets_, last)) scan(0, std::min(b1, last));
    } else if (b1 > last) {
      if (!scan(std::min(b0, last), last)) scan(0, b1 - fanBuckets_);
    } else {
      scan(b0, b1);
    }
    return true;
  }

  // A fan: after an ear is cut the walk goes back to the previous corner,
  // so one corner often stays the previous or the next corner of a run of
  // ears, each a thin triangle reaching from it to a chain of the ring
  // (between two chains the walk zigzags: one corner stays for a run of
  // ears, then one across). The fan index holds the corners that can spoil
  // the ears to the chain ahead, those of the region that the chain spans
  // seen from the centre, sorted by their direction from it: an ear of the
  // fan is tested against the few of them within its angle at the centre.
  struct Fan {
    const BStack<int>* center = nullptr;   // the centre's node; null: no index
    const BStack<int>* refused = nullptr;  // a centre whose index could not be built
    int look = 0;           // corners of the chain the index looked ahead
    bool more = false;      // the chain ran on past its look (a longer look may reach farther)
    double cx = 0, cy = 0;
    double base = 0;        // the pseudo-angle relative directions start from
    double lo = 0, hi = 0;  // ears with legs within these relative directions,
    double r2 = 0;          // squared lengths up to r2,
    double nx = 0, ny = 0, off = 0;  // and reaching no farther than off along (nx, ny) may use the index
    unsigned serial = 0;    // the build's number (Arrays::fanBuilds)
    std::vector<std::pair<double, int>>* corners = nullptr;  // (relative direction, position), sorted
    std::vector<int>* nearCorners = nullptr;                 // within fanNearR_ of the centre
    // The built index's corners and near corners, for the queries.
    const std::pair<double, int>* items = nullptr;
    std::ptrdiff_t count = 0;
    const int* nearItems = nullptr;
    const int* nearEnd = nullptr;
    // Arrays::fanMark and fanAt of the fan's side, for the queries.
    const unsigned* marks = nullptr;
    const int* places = nullptr;
  };

  enum class FanAnswer { Answered, Outside, Unfit };

  // The ear's spoiler through a fan index whose centre is the ear's
  // previous (side 0) or next (side 1) corner (found its position, or -1
  // for none), when the fan can answer. An ear corner that spoils lies
  // within reach_ of the ear. When the ear's legs from the centre are
  // longer than fanNearR_ and its angle there (at most a radian) wide
  // enough, every point within reach of it and farther than fanNearR_ from
  // the centre lies within kFanDelta of that angle (the region within reach
  // behind the centre lies within reach / sin(angle / 2) of it). With its
  // legs within the fan's region the index holds every such corner that is
  // live and finite but the centre, those near the centre in a list of
  // their own. Copies of the apex and corners that are not finite are the
  // caller's; copies of the centre share a point with an ear corner and
  // spoil nothing.
  // kChainLegs: answers only an ear whose legs both end at corners of the
  // chain, and any other Unfit without asking.
  template <bool kChainLegs = false>
  FanAnswer FanQuery(const Fan& f, int side, const EarTriangle<T>& ear, const BStack<int>* node, bool acw,
                     int& found) const {
    const std::pair<double, int>* const c = f.items;
    const BStack<int>* farNode = side == 0 ? node->next : node->previous;
    const std::size_t ka = static_cast<std::size_t>(node->index), kb = static_cast<std::size_t>(farNode->index);
    const unsigned* const mark = f.marks;
    const int* const at = f.places;
    double lo, hi;
    // The places in c from which the scan runs down and up, and the places
    // between them scanned first (none when the legs are not the chain's).
    std::ptrdiff_t down, up, midFrom, midTo;
    if (mark[ka] == f.serial && mark[kb] == f.serial) {
      // Both legs end at corners of the chain: within the fan's region,
      // with their directions at hand.
      const int ia = at[ka], ib = at[kb];
      const double ra = c[ia].first, rb = c[ib].first;
      lo = std::min(ra, rb);
      hi = std::max(ra, rb);
      down = std::min(ia, ib);
      up = std::max(ia, ib) + 1;
      // The legs' corners are the ear's own, which spoil nothing: the scan
      // down starts below the one, the scan up above the other.
      midFrom = down + 1;
      midTo = up - 1;
    } else if constexpr (kChainLegs) {
      return FanAnswer::Unfit;
    } else {
      const Vec2<T>& far = side == 0 ? ear.c : ear.a;
      const double ax = double(ear.apex.x) - f.cx, ay = double(ear.apex.y) - f.cy;
      const double bx = double(far.x) - f.cx, by = double(far.y) - f.cy;
      if ((std::fabs(ax) <= fanNearR_ && std::fabs(ay) <= fanNearR_) ||
          (std::fabs(bx) <= fanNearR_ && std::fabs(by) <= fanNearR_))
        return FanAnswer::Unfit;
      if (!(ax * ax + ay * ay <= f.r2 && bx * bx + by * by <= f.r2 && f.nx * ax + f.ny * ay <= f.off &&
            f.nx * bx + f.ny * by <= f.off))
        return FanAnswer::Outside;
      const double ra = Turn(Pseudo(ax, ay) - f.base), rb = Turn(Pseudo(bx, by) - f.base);
      lo = std::min(ra, rb);
      hi = std::max(ra, rb);
      if (!(lo >= f.lo && hi <= f.hi)) return FanAnswer::Outside;
      down = std::lower_bound(c, c + f.count, lo, [](const std::pair<double, int>& e, double r) { return e.first < r; }) - c;
      up = down;
      midFrom = midTo = down;
    }
    // pi reach / fanNearR_ is below 3.2e-5.
    if (!(hi - lo <= 0.5 && hi - lo >= 3.2e-5 + 1e-13)) return FanAnswer::Unfit;
    const auto spoils = [&](int k) { return FanCornerSpoils(k, ear, node, acw); };
    found = -1;
    for (const int* k = f.nearItems; k != f.nearEnd; ++k)
      if (spoils(*k)) {
        found = *k;
        return FanAnswer::Answered;
      }
    // Every corner within kFanDelta of [lo, hi]: down from `down` and up
    // from `up` (all of c between them lies within [lo, hi]).
    for (std::ptrdiff_t i = down - 1; i >= 0 && c[i].first >= lo - kFanDelta; --i)
      if (spoils(c[i].second)) {
        found = c[i].second;
        return FanAnswer::Answered;
      }
    // Between the legs' places first (mostly none), then on from up.
    for (std::ptrdiff_t i = midFrom; i < midTo; ++i)
      if (spoils(c[i].second)) {
        found = c[i].second;
        return FanAnswer::Answered;
      }
    const std::ptrdiff_t n = f.count;
    for (std::ptrdiff_t i = up; i < n && c[i].first <= hi + kFanDelta; ++i)
      if (spoils(c[i].second)) {
        found = c[i].second;
        return FanAnswer::Answered;
      }
    return FanAnswer::Answered;
  }

  // The order of a fan's corners: by relative direction, then position.
  // The directions are never NaN (a fan's corners lie beyond fanNearR_
  // from its centre), where this is the pairs' own order, in plain
  // comparisons.
  struct ByDirectionLess {
    bool operator()(const std::pair<double, int>& a, const std::pair<double, int>& b) const {
      return a.first < b.first || (a.first == b.first && a.second < b.second);
    }
  };
  static constexpr ByDirectionLess ByDirection{};

  // Indexes the fan around `center` (side 0: the ears' previous corner, its
  // chain running on along the ring; side 1: their next corner, its chain
  // running back) over the region that the chain's first `look` corners
  // span from it: the sector of their directions, cut off by their
  // distance and by a line beyond them. The chain runs up to a corner that
  // is not finite or near the centre, a jump in position (a bridge), or a
  // sector wider than kFanSpanMost; its positions run one way, so its
  // corners are all the live corners of their run of positions, which the
  // search of the region passes over. False when the centre is not fit for
  // it: not finite, crowded by near corners, a chain of fewer than two
  // corners, or more corners in the region than the chain promises.
  [[gnu::noinline]] bool BuildFan(int side, const BStack<int>* center, int look) {
    Fan& f = fans_[side];
    const int ci = center->index;
    f.center = nullptr;
    f.refused = center;
    if (!Finite(ci)) return false;
    const double cx = double(pos_.items[ci].x), cy = double(pos_.items[ci].y);
    std::vector<std::pair<double, int>>& out = *f.corners;
    std::vector<int>& nearOut = *f.nearCorners;
    out.clear();
    nearOut.clear();
    const auto from = [&](int k, double& dx, double& dy) {
      dx = double(pos_.items[k].x) - cx;
      dy = double(pos_.items[k].y) - cy;
    };
    double base = 0, lo = 0, hi = 0, r2 = 0;
    const bool anyOdd = !odd_.empty();  // odd_ lists every corner that is not finite
    // The walk along the chain, one way or the other (onward: side 0), in
    // two copies, so that neither asks the way at each corner. Answers the
    // last corner taken.
    const auto walk = [&](auto onward) {
      constexpr bool kOnward = decltype(onward)::value;
      // In locals: the chain's stores could otherwise reach them, as far as
      // the compiler knows.
      const Vec2<T>* const corners = pos_.items;
      const double nearR = fanNearR_;
      // The first corner passes the test of a jump back at once, and its
      // direction is the base (its own relative direction p - p is +0).
      int at = kOnward ? -1 : std::numeric_limits<int>::max();
      int taken = 0;
      const BStack<int>* q = kOnward ? center->next : center->previous;
      if (q == center) return at;
      {
        const int k = q->index;
        const double dx = double(corners[k].x) - cx, dy = double(corners[k].y) - cy;
        if ((std::fabs(dx) <= nearR && std::fabs(dy) <= nearR) || (anyOdd && !Finite(k))) return at;
        base = Pseudo(dx, dy);
        r2 = dx * dx + dy * dy;
        out.emplace_back(0.0, k);
        taken = 1;
        at = k;
      }
      for (q = kOnward ? q->next : q->previous; q != center && taken <= look; q = kOnward ? q->next : q->previous) {
        const int k = q->index;
        if (kOnward ? k < at : k > at) break;
        const double dx = double(corners[k].x) - cx, dy = double(corners[k].y) - cy;
        if (std::fabs(dx) <= nearR && std::fabs(dy) <= nearR) break;
        // After the near test, which a corner that is not finite never
        // meets: the walk stops at such a corner all the same.
        if (anyOdd && !Finite(k)) break;
        const double rel = Turn(Pseudo(dx, dy) - base);
        const double nlo = std::min(lo, rel), nhi = std::max(hi, rel);
        if (nhi - nlo > kFanSpanMost) break;
        lo = nlo;
        hi = nhi;
        r2 = std::max(r2, dx * dx + dy * dy);
        out.emplace_back(rel, k);
        ++taken;
        at = k;
      }
      return at;
    };
    const int at = side == 0 ? walk(std::true_type{}) : walk(std::false_type{});
    // The ear itself takes two corners of the chain.
    if (out.size() < 2) return false;
    const bool more = out.size() > static_cast<std::size_t>(look);
    const int runFrom = std::min(out.front().second, at), runTo = std::max(out.front().second, at);
    // The chain's directions mostly turn one way from the centre; a chain
    // that rounds a hole seen from outside it turns back once, and then
    // holds two sorted runs, merged in one pass. The positions are distinct,
    // so the order is the sort's whatever the way.
    if (out.back().first < out.front().first) std::reverse(out.begin(), out.end());
    if (const auto turn = std::is_sorted_until(out.begin(), out.end()); turn != out.end()) {
      const auto back = std::make_reverse_iterator(turn);
      if (std::is_sorted(out.rbegin(), back)) {
        std::reverse(turn, out.end());
        std::inplace_merge(out.begin(), turn, out.end());
      } else {
        std::sort(out.begin(), out.end(), ByDirection);
      }
    }
    const std::size_t chain = out.size();
    // The far line: square to the chain from its first corner to its last,
    // moved out to the corner farthest across it from the centre. The ears
    // of the chain lie on the centre's side of it.
    double fx, fy, lx, ly;
    from(out.front().second, fx, fy);
    from(out.back().second, lx, ly);
    double nx = fy - ly, ny = lx - fx;
    if (nx * fx + ny * fy < 0) nx = -nx, ny = -ny;
    double nl = std::sqrt(nx * nx + ny * ny);
    if (!(nl > 1e-9 * std::sqrt(r2))) nx = fx, ny = fy, nl = std::sqrt(fx * fx + fy * fy);
    nx /= nl;
    ny /= nl;
    // The chain's marks and places are set in the same pass, for the
    // region that holds the chain alone; corners found besides it move
    // them, and they are set again below. A build that fails leaves marks
    // of a number no fan holds.
    if (++arrays_.fanBuilds == 0) {
      for (std::vector<unsigned>& v : arrays_.fanMark) std::fill(v.begin(), v.end(), 0u);
      arrays_.fanBuilds = 1;
    }
    const unsigned serial = arrays_.fanBuilds;
    unsigned* const mark = arrays_.fanMark[side].data();
    int* const place = arrays_.fanAt[side].data();
    double off = 0;
    {
      const std::pair<double, int>* const e = out.data();
      const Vec2<T>* const corners = pos_.items;
      const int n = static_cast<int>(chain);
      for (int i = 0; i < n; ++i) {
        const int k = e[i].second;
        const double dx = double(corners[k].x) - cx, dy = double(corners[k].y) - cy;
        off = std::max(off, nx * dx + ny * dy);
        mark[static_cast<std::size_t>(k)] = serial;
        place[static_cast<std::size_t>(k)] = i;
      }
    }
    f.base = base;
    f.lo = lo;
    f.hi = hi;
    f.r2 = r2;
    f.nx = nx;
    f.ny = ny;
    f.off = off;
    f.cx = cx;
    f.cy = cy;
    f.look = look;
    f.more = more;
    // A corner within reach of an ear of the fan lies no farther from the
    // centre than rq, no farther along the far line's normal than offq,
    // and within kFanDelta of the chain's directions; the boxes are passed
    // over only beyond those bounds, or beyond the lines at four times that
    // angle from the chain's directions (a margin far above the rounding of
    // the sides for corners farther than fanNearR_ from the centre).
    const double rq = std::sqrt(r2) * (1 + 1e-9) + 4 * reach_, rq2 = rq * rq;
    const double offq = off + 2 * reach_;
    double ux, uy, wx, wy;
    Direction(base + lo - 4 * kFanDelta, ux, uy);
    Direction(base + hi + 4 * kFanDelta, wx, wy);
    const std::size_t most = 2 * out.size() + kFanOthersMost;
    const int depth = depth_;
    const auto keep = [&](const Node& n, int id) {
      // The node's positions, [first, first + count).
      const int level = std::bit_width(static_cast<unsigned>(id)) - 1;
      const int count = kLeaf << (depth - level);
      const int first = (id - (1 << level)) * count;
      if (first >= runFrom && first + count - 1 <= runTo) return false;
      const double x0 = double(n.x0) - cx, x1 = double(n.x1) - cx, y0 = double(n.y0) - cy, y1 = double(n.y1) - cy;
      const double gx = x0 > 0 ? x0 : (x1 < 0 ? -x1 : 0), gy = y0 > 0 ? y0 : (y1 < 0 ? -y1 : 0);
      if (x0 > fanNearR_ || x1 < -fanNearR_ || y0 > fanNearR_ || y1 < -fanNearR_) {
        // The most of cross(u, d) and of cross(d, w) over the box: a box
        // with none of them above zero lies beyond one of the lines. Asked
        // first: fans are thin, and most boxes lie beyond a line.
        const double su = (ux > 0 ? y1 : y0) * ux - (uy > 0 ? x0 : x1) * uy;
        const double sw = (wy > 0 ? x1 : x0) * wy - (wx > 0 ? y0 : y1) * wx;
        if (su < 0 || sw < 0) return false;
      }
      if (gx * gx + gy * gy > rq2) return false;
      if ((nx > 0 ? x0 : x1) * nx + (ny > 0 ? y0 : y1) * ny > offq + reach_) return false;
      return true;
    };
    bool full = false;
    // seen: the grid's search already passed over the chain's run and
    // turned away the corners that are neither near nor between the lines.
    const auto corner = [&](int k, const BStack<int>* q, bool seen = false) __attribute__((always_inline))
        -> const BStack<int>* {
      if ((!seen && k >= runFrom && k <= runTo) || k == ci || (anyOdd && !Finite(k))) return nullptr;
      double dx, dy;
      from(k, dx, dy);
      if (std::fabs(dx) <= fanNearR_ && std::fabs(dy) <= fanNearR_) {
        if (nearOut.size() >= kFanNearMost) full = true;
        nearOut.push_back(k);
        return full ? q : nullptr;
      }
      // The boxes' test at the corner itself: beyond the line u or w, its
      // direction lies outside the chain's by more than kFanDelta, and is
      // not taken. Most of the corners a region's search meets lie there.
      if (!seen && (dy * ux - dx * uy < 0 || dx * wy - dy * wx < 0)) return nullptr;
      if (dx * dx + dy * dy > rq2 || nx * dx + ny * dy > offq) return nullptr;
      const double rel = Turn(Pseudo(dx, dy) - base);
      if (rel < lo - kFanDelta || rel > hi + kFanDelta) return nullptr;
      if (out.size() >= most) full = true;
      out.emplace_back(rel, k);
      return full ? q : nullptr;
    };
    // Small regions are searched through the grid, when the ring has one:
    // the region (within rq of the centre, its directions between the
    // lines u and w) lies in the triangle from the centre along u and w to
    // rq / cos(half their angle), whose far edge is then rq from the
    // centre, and corner sees every corner of it there as in the tree. The
    // lines span at most a quarter turn (kFanSpanMost, with the margins),
    // so the triangle reaches at most about 1.42 rq out.
    bool searched = false;
    if (grid_ && look <= kFanGridLookMost) {
      const double lu = std::sqrt(ux * ux + uy * uy), lw = std::sqrt(wx * wx + wy * wy);
      const double cosAngle = std::clamp((ux * wx + uy * wy) / (lu * lw), -1.0, 1.0);
      const double reachOut = rq / std::sqrt((1 + cosAngle) / 2) * (1 + 1e-6) + 4 * reach_;
      // The region also lies on the centre's side of the far line (moved
      // out by a margin above the rounding of the corners' distances along
      // its normal): where the line faces along both u and w it cuts their
      // sector to the triangle from the centre to its crossings with them,
      // which is searched instead when it is the smaller.
      double outU = reachOut, outW = reachOut;
      const double nu = (nx * ux + ny * uy) / lu, nw = (nx * wx + ny * wy) / lw;
      if (nu > 1e-6 && nw > 1e-6) {
        const double far = offq + 4 * reach_;
        const double fu = far / nu * (1 + 1e-6) + 4 * reach_, fw = far / nw * (1 + 1e-6) + 4 * reach_;
        if (fu * fw < reachOut * reachOut) {
          outU = fu;
          outW = fw;
        }
      }
      const double tx[3] = {cx, cx + outU * ux / lu, cx + outW * wx / lw};
      const double ty[3] = {cy, cy + outU * uy / lu, cy + outW * wy / lw};
      const double d = 2 * GridMargin();
      // The corner's own tests of nearness and of the lines u and w, on the
      // item's copy of its point: an item turned away here, corner would
      // turn away too.
      const double nearR = fanNearR_;  // a local: the scan's stores could otherwise reach it
      const auto within = [&](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        // The lines first: most items they turn away are not near.
        return !(dy * ux - dx * uy < 0 || dx * wy - dy * wx < 0) ||
               (std::fabs(dx) <= nearR && std::fabs(dy) <= nearR);
      };
      searched = cosAngle > 0 &&
                 GridRegion(tx, ty, d, runFrom, runTo, within,
                            [&](const BStack<int>* q) { return corner(q->index, q, true) != nullptr; });
    }
    const int at3[3] = {ci, runFrom, runTo};
    if (!searched) Search(at3, keep, corner);
    if (full) return false;
    // The few corners found besides the chain, sorted in.
    const bool others = out.size() > chain;
    if (others) {
      std::sort(out.begin() + static_cast<std::ptrdiff_t>(chain), out.end(), ByDirection);
      // Merged from the back, the others copied out past the end: only the
      // chain's corners above the first of them move, and take their new
      // places as they go. No corner of the chain is one of the others, so
      // no two are equal and the order is the sort's.
      const std::size_t total = out.size(), extra = total - chain;
      out.resize(total + extra);
      std::copy(out.begin() + static_cast<std::ptrdiff_t>(chain), out.begin() + static_cast<std::ptrdiff_t>(total),
                out.begin() + static_cast<std::ptrdiff_t>(total));
      std::pair<double, int>* const e = out.data();
      const std::pair<double, int>* const o = e + total;
      std::size_t i = chain, j = extra, w = total;
      while (j > 0) {
        if (i > 0 && ByDirection(o[j - 1], e[i - 1])) {
          e[--w] = e[--i];
          place[static_cast<std::size_t>(e[w].second)] = static_cast<int>(w);
        } else {
          e[--w] = o[--j];
        }
      }
      out.resize(total);
    }
    f.serial = serial;
    f.marks = mark;
    f.places = place;
    f.items = out.data();
    f.count = static_cast<std::ptrdiff_t>(out.size());
    f.nearItems = nearOut.data();
    f.nearEnd = nearOut.data() + nearOut.size();
    f.center = center;
    f.refused = nullptr;
    return true;
  }

  // The ear's spoiler through a fan around its previous or its next corner
  // (found its position, or -1): true when a fan answered. An ear that
  // shares that corner with the last clean ear continues a run: its fan is
  // indexed, or indexed anew looking twice as far when the ear left the
  // fan's region.
  [[gnu::noinline]] bool FanSpoiler(const EarTriangle<T>& ear, const BStack<int>* node, bool acw, int& found) {
    // Each side in a copy of its own, the query built in with its side.
    const auto answers = [&](auto sideTag) __attribute__((always_inline)) {
      constexpr int side = decltype(sideTag)::value;
      const BStack<int>* center = side == 0 ? node->previous : node->next;
      Fan& f = fans_[side];
      // Three clean ears in a row around the centre make a run, either side
      // (a next corner's count starts an ear late, yet as many pay).
      // Asked only when needed: neither the builds nor the queries change it.
      const auto run = [&] { return center == cleanAt_[side] && cleanRun_[side] >= 3; };
      if (f.center != center && (!run() || f.refused == center || !BuildFan(side, center, kFanLookFrom))) return false;
      // One call of the query, asked again after a rebuild.
      FanAnswer a;
      for (bool again = true;; again = false) {
        a = FanQuery(f, side, ear, node, acw, found);
        if (a != FanAnswer::Outside || !again || !f.more || !run() ||
            !BuildFan(side, center, std::min(2 * f.look, kFanLookMost)))
          break;
      }
      return a == FanAnswer::Answered;
    };
    return answers(std::integral_constant<int, 0>{}) || answers(std::integral_constant<int, 1>{});
  }

  // FanSpoiler's answer where the fan around the ear's previous corner is
  // indexed and the ear's legs end at corners of its chain (most ears of a
  // fan): that fan's query, in line in the ear test, as a call of
  // FanSpoiler costs the saving and restoring of its many values. False
  // leaves the ear to FanSpoiler, whose query of that fan then answers the
  // same way, before it tries anything else.
  [[gnu::always_inline]] bool QuickFanSpoiler(const EarTriangle<T>& ear, const BStack<int>* node, bool acw,
                                              int& found) const {
    const Fan& f = fans_[0];
    return f.center == node->previous && FanQuery<true>(f, 0, ear, node, acw, found) == FanAnswer::Answered;
  }

  // Whether FanSpoiler may answer the ear at node: a fan is indexed
  // around one of its centres, or the ear continues a run around one.
  bool MayFan(const BStack<int>* node) const {
    const BStack<int>* p = node->previous;
    const BStack<int>* n = node->next;
    return fans_[0].center == p || fans_[1].center == n || (p == cleanAt_[0] && cleanRun_[0] >= 3) ||
           (n == cleanAt_[1] && cleanRun_[1] >= 3);
  }

  // Most corners a fan's centre may have near it (within fanNearR_ and the
  // fan's reach) for the fan to be indexed.
  static constexpr std::size_t kFanNearMost = 16;

  const DynamicArray<Vec2<T>>& pos_;
  std::vector<BStack<int>*>& node_;  // by position; null once clipped
  std::vector<int>& copy_;           // the next corner of the same point, -1 for none
  std::vector<int>& odd_;            // corners that are not finite
  bool anyOdd_ = false;              // odd_ is not empty (set with it)
  bool gridCoarse_ = false;          // the grid's blocks hold about ten corners
  bool tree_ = false;                // the tree below is built
  bool countLive_ = false;           // Remove keeps the tree's live counts
  int leaves_ = 1;                   // a power of two
  int depth_ = 0;                    // the leaves' level below the root
  std::vector<Node>& nodes_;         // nodes_[1] the root
  double scale_ = 0;                 // the largest coordinate of a finite corner
  bool fansUsable_ = false;
  // A long ring whose corners share points (holes bridged in): the walk
  // zigzags between chains, and the fans of previous and next corners are
  // indexed over their regions (FanSpoiler). Otherwise the walk makes long
  // runs around one next corner, each indexed over the whole ring
  // (IndexFan), and short rings gain little from either.
  bool sectors_ = false;
  bool bridged_ = false;  // some corners share a point
  // The whole fan index (IndexFan): corners by direction from the corner at
  // fanApex_ (-1: none), fanBuckets_ buckets over the pseudo-angles.
  std::vector<int>& fanStart_;   // bucket b holds fanOrder_[fanStart_[b] .. fanStart_[b + 1])
  std::vector<int>& fanOrder_;
  std::vector<int>& fanNear_;    // corners within fanNearR_ of the apex
  std::vector<int>& fanBucket_;  // work array of the build: position, bucket
  int fanApex_ = -1;
  int fanBuckets_ = 0;
  Arrays& arrays_;
  double reach_ = 0;     // how far outside an ear a corner may be found in it
  double band_ = 0;      // FarSide's band, for the grid's InEarBanded
  double fanNearR_ = 0;  // corners this near a fan's centre (in x and y) are listed apart
  Fan fans_[2];          // around the ears' previous corners, and around their next ones
  // The grid over the finite corners of a bridged ring (GridSpoiler): gx_ by
  // gy_ cells of width cw_ and height ch_ from (x0_, y0_).
  bool grid_ = false;
  int gx_ = 0, gy_ = 0;
  double lastX_ = 0, lastY_ = 0;  // gx_ - 1 and gy_ - 1
  double x0_ = 0, y0_ = 0, cw_ = 0, ch_ = 0, perX_ = 0, perY_ = 0;
  const int* gridStart_ = nullptr;
  GridItem* gridItems_ = nullptr;
  const int* gridSlot_ = nullptr;  // by position: its place among the grid's items, -1 for none
  const BStack<int>* cleanAt_[2] = {nullptr, nullptr};  // the last clean ear's previous and next corner
  int cleanRun_[2] = {0, 0};   // clean ears in a row that shared them
};

}  // namespace
