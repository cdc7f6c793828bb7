#pragma once
// The ear clipping's search structures (EarTree.h), their building and
// plain searches: the tree of boxes over runs of the ring, the grid of a
// bridged ring's corners, and the searches of an ear through each.

// (Included at the end of EarTree.h.)

namespace {

template <class T>
void EarTree<T>::BoxOfFinite(Node& all, int m) {
  scale_ = 0;
  for (int i = 0; i < m; ++i) {
    if (!Finite(i)) {
      odd_.push_back(i);
      continue;
    }
    TakeCorner(all, pos_.items[i]);
  }
}

template <class T>
inline void EarTree<T>::BuildTree(int m) {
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

template <class T>
void EarTree<T>::BuildGrid(Arrays& a, const DynamicArray<int>& pointIdx, const Node& all) {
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

template <class T>
inline const BStack<int>* EarTree<T>::GridSpoiler(const EarTriangle<T>& ear, const BStack<int>* node, bool acw) {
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

template <class T>
inline const BStack<int>* EarTree<T>::GridScan(const EarTriangle<T>& ear, const BStack<int>* node, bool acw) {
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

template <class T>
inline const BStack<int>* EarTree<T>::TreeSpoiler(const EarTriangle<T>& ear, const BStack<int>* node, bool acw) const {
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

template <class T>
inline const BStack<int>* EarTree<T>::BridgedSpoiler(const EarTriangle<T>& ear, bool acw) {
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

}  // namespace
