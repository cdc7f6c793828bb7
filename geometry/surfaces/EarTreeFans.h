#pragma once
// The ear clipping's search structures (EarTree.h), their fans: where the
// walk cuts a long run of ears around one corner, the ring's corners (or
// those of a region, in bridged rings) indexed by their direction from that
// corner, so that an ear is asked only of the corners in its sector.

// (Included at the end of EarTree.h.)

namespace {

template <class T>
bool EarTree<T>::IndexFan(int apex, int live) {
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

template <class T>
inline const BStack<int>* EarTree<T>::Noted(const BStack<int>* node, const BStack<int>* spoiler) {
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

template <class T>
inline bool EarTree<T>::FanCornerSpoils(int k, const EarTriangle<T>& ear, const BStack<int>* node, bool acw) const {
  const BStack<int>* q = node_[static_cast<std::size_t>(k)];
  if (!q || q == node || q == node->previous || q == node->next || q->value == node->value) return false;
  const Vec2<T>& v = pos_.items[k];
  if (!(v.x >= ear.minX && v.x <= ear.maxX && v.y >= ear.minY && v.y <= ear.maxY)) return false;
  return EarCornerSpoils(ear, q, pos_, acw) != EarSpoiledNot;
}

template <class T>
inline bool EarTree<T>::WholeFanSpoiler(const EarTriangle<T>& ear, const BStack<int>* node, bool acw, int& found) const {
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

template <class T>
template <bool kChainLegs>
inline auto EarTree<T>::FanQuery(const Fan& f, int side, const EarTriangle<T>& ear, const BStack<int>* node, bool acw,
    int& found) const -> FanAnswer {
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

template <class T>
bool EarTree<T>::BuildFan(int side, const BStack<int>* center, int look) {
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

template <class T>
bool EarTree<T>::FanSpoiler(const EarTriangle<T>& ear, const BStack<int>* node, bool acw, int& found) {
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

template <class T>
inline bool EarTree<T>::MayFan(const BStack<int>* node) const {
  const BStack<int>* p = node->previous;
  const BStack<int>* n = node->next;
  return fans_[0].center == p || fans_[1].center == n || (p == cleanAt_[0] && cleanRun_[0] >= 3) ||
         (n == cleanAt_[1] && cleanRun_[1] >= 3);
}

}  // namespace
