#pragma once
// The connection search of PolHoles.cpp, its edge grid: the outline's and
// holes' edges and the connections made, filed by cell in runs of a loop,
// and the crossing test of a try through it (SegmentBlocked), or over
// every edge where the polygon is too small for a grid (PlainBlocked).
// Include it from PolHoles.cpp only.

#include "geometry/mesh/HoleCrossings.h"
#include "geometry/mesh/HoleWalls.h"

namespace holesearch {

// The edges of the outline and the usable holes, and the connections made,
// in a uniform grid, so that the crossing test of a candidate connection
// visits only the edges and connections near it. A segment that IntEdges
// finds meeting the candidate within tol comes within 2 tol of it; the
// cells visited cover the candidate widened by more than that, and every
// cell a segment passes through holds it. The answer is therefore the same
// as the test of every edge and connection.
struct EdgeGrid {
  // Per edge id its ends and their points, side by side for the crossing
  // tests. Only grows (the first edges of each polygon are written over),
  // so that a thread's later polygons clear nothing.
  using EdgeData = HoleEdge;
  std::vector<EdgeData> data;
  std::vector<int> loopFirst;  // per loop, the id of its edge from corner 0
  CellGrid grid;
  double pad = 0;
  MeetLimits limits;  // pad, and the bounds of the sign test (MeetSigns)
  // Each cell's edges in runs of consecutive edges of a loop (edge ids
  // from..to-1), each run with the box of its edges, so that a run lying
  // wholly on one side of a segment is passed over at once
  // (GridSegment::PassesOver). start: per cell its first run, and the end.
  struct Run {
    double x0, y0, x1, y1;
    int from, to;
  };
  std::vector<int> start;
  std::vector<Run> runs;
  static constexpr int kRunEdges = 8;
  // On short loops most runs near a segment hold one of its ends and are
  // not passed over: there each cell lists its edge ids instead (items).
  bool byRuns = false;
  std::vector<int> items;
  static constexpr int kRunsFrom = 32;  // corners a loop, on average
  std::vector<unsigned> seen;  // per edge id, the query that last met it
  unsigned query = 0;
  // The connections by cell, as the edges are, so that a crossing test
  // visits the connections near its segment instead of them all. A
  // connection moved to another corner leaves entries behind: an entry
  // counts only while its stamp is its record's.
  struct RecordEntry {
    int record, next;
    unsigned stamp;
  };
  std::vector<int> recordHead;  // per cell, its latest entry or -1
  std::vector<RecordEntry> recordEntries;
  std::vector<unsigned> recordStamp;  // per record
  std::vector<unsigned> recordSeen;   // per record, the query that last met it
  // Few connections are tested one by one instead: cheaper than filing
  // each one (a hole is connected anew many times) and walking stale
  // entries.
  bool recordsByCell = false;
  static constexpr int kRecordsByCellFrom = 17;

  // While building: the runs in the order of their edges, per run the
  // cell it lies in, or -1 for an edge that spans more than one; those
  // edges with their span of columns and rows.
  std::vector<Run> made;
  std::vector<int> cellOf;
  struct Span {
    int e, c0, c1, r0, r1;
  };
  std::vector<Span> span;

  // The grid of one polygon; an earlier one's is dropped (its arrays are
  // kept for reuse).
  void Build(const IhWrap& poly, const DynamicArray<Rec>& recs, double tol) {
    const int loops = 1 + poly.HoleCount();
    span.clear();
    recordEntries.clear();
    std::size_t total = 0;
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    loopFirst.assign(static_cast<std::size_t>(loops), -1);
    for (int l = 0; l < loops; ++l) {
      if (l > 0 && (recs.items[l - 1].flags & Rec::Unusable)) continue;
      loopFirst[static_cast<std::size_t>(l)] = static_cast<int>(total);
      total += static_cast<std::size_t>(poly.CornerCount(l));
      // The box of the corners, grown in ring order loop after loop: the
      // loops' own boxes are grown so (the first of equal values kept), and
      // so are they joined here.
      const BBox2D<double>& b = poly.Loop(l).box;
      if (!any) {
        x0 = b.min.x;
        x1 = b.max.x;
        y0 = b.min.y;
        y1 = b.max.y;
        any = true;
      }
      x0 = CellGrid::Min(x0, b.min.x);  // finite corners
      x1 = CellGrid::Max(x1, b.max.x);
      y0 = CellGrid::Min(y0, b.min.y);
      y1 = CellGrid::Max(y1, b.max.y);
    }
    const int m = static_cast<int>(total);
    int filed = 0;
    for (int l = 0; l < loops; ++l) filed += loopFirst[static_cast<std::size_t>(l)] >= 0;
    byRuns = m >= kRunsFrom * filed;
    if (data.size() < total) data.resize(total);
    EdgeData* const edges = data.data();
    made.clear();
    cellOf.resize(total);  // by run, or by edge without the runs
    limits = LimitsOver(x0, y0, x1, y1, tol);
    // Under a negative tolerance a proper crossing still stops a try, and
    // two segments that cross share a point: the walk must cover the
    // segment itself, where a negative pad would narrow it to less.
    // (NaN, from a tolerance that is not a number, walks it too.)
    pad = limits.pad > 0 ? limits.pad : 0.0;
    // About three edges a cell: a try's walk crosses mostly empty cells
    // (the edges lie on the loops), and a cell visited costs more than the
    // box test that turns away an edge met in it.
    grid.Fit(x0, y0, x1, y1, (m + 2) / 3);
    // The cells of an edge: where its box spans a few cells, all of them
    // (the mapping is monotone, so every point of the edge falls in one),
    // else those its hull passes through. Counted as the edges are made,
    // into start (each cell's count, then the sums up to it), then filled.
    start.assign(grid.Cells() + 1, 0);
    const auto cellsOf = [&](const Span& sp, auto&& f) {
      if ((sp.c1 - sp.c0 + 1) * (sp.r1 - sp.r0 + 1) > 4) {
        const EdgeData& d = data[static_cast<std::size_t>(sp.e)];
        const Vec2<double> ends[2] = {d.p, d.q};
        grid.Hull(ends, 2, 0, [&](std::size_t c) {
          f(c);
          return false;
        });
        return;
      }
      for (int r = sp.r0; r <= sp.r1; ++r)
        for (int c = sp.c0; c <= sp.c1; ++c)
          f(static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.nx) + static_cast<std::size_t>(c));
    };
    // The column and row of each corner are found once, for both its
    // edges: the mapping is monotone, so the columns of an edge's box run
    // from the lesser of its ends' columns to the greater (and so for rows).
    // Every loop filed has corners (the outline some, a usable hole two).
    // The grid and the limits in locals: the stores of the edges could
    // otherwise be taken to change them.
    const CellGrid at = grid;
    const MeetLimits lim = limits;
    const bool runsHere = byRuns;
    for (int l = 0; l < loops; ++l) {
      const int first = loopFirst[static_cast<std::size_t>(l)];
      if (first < 0) continue;
      const Polygon2D<Points<double>, double>& f = poly.Loop(l);
      const Vec2<double>* pos = f.corners.items;
      const int* pnt = f.ring->items;
      const int n = f.corners.count;
      const int col0 = at.Col(pos[0].x), row0 = at.Row(pos[0].y);
      int cj = col0, rj = row0;
      int openCell = -1;  // the cell of the last run made, while it can grow
      int openRoom = 0;   // the edges it can still take
      // The closing edge (back to the first corner) apart, so that the
      // others are filed with no test of it.
      const auto edge = [&](int j, bool last) __attribute__((always_inline)) {
        const int e = first + j;
        const Vec2<double>& p = pos[j];
        const Vec2<double>& q = pos[last ? 0 : j + 1];
        EdgeData& d = edges[e];
        d.p = p;
        d.q = q;
        d.pj = pnt[j];
        d.pk = pnt[last ? 0 : j + 1];
        d.x0 = CellGrid::Min(p.x, q.x);
        d.x1 = CellGrid::Max(p.x, q.x);
        d.y0 = CellGrid::Min(p.y, q.y);
        d.y1 = CellGrid::Max(p.y, q.y);
        d.apart = ApartBound(2 * tol, q - p, lim);
        d.next = last ? first : e + 1;
        d.prev = e - 1;  // the first edge's is set once the loop is filed
        const int ck = last ? col0 : at.Col(q.x), rk = last ? row0 : at.Row(q.y);
        if (!runsHere) {
          // The edge's cell, by its id.
          if (cj == ck && rj == rk) {
            const int c = rj * at.nx + cj;
            cellOf[static_cast<std::size_t>(e)] = c;
            ++start[static_cast<std::size_t>(c)];
          } else {
            cellOf[static_cast<std::size_t>(e)] = -1;
            span.push_back({e, std::min(cj, ck), std::max(cj, ck), std::min(rj, rk), std::max(rj, rk)});
            cellsOf(span.back(), [&](std::size_t c) { ++start[c]; });
          }
        } else if (cj == ck && rj == rk) {
          const int c = rj * at.nx + cj;
          if (c == openCell && openRoom > 0) {
            Run& run = made.back();
            --openRoom;
            ++run.to;
            run.x0 = CellGrid::Min(run.x0, d.x0);
            run.y0 = CellGrid::Min(run.y0, d.y0);
            run.x1 = CellGrid::Max(run.x1, d.x1);
            run.y1 = CellGrid::Max(run.y1, d.y1);
          } else {
            cellOf[made.size()] = c;
            made.push_back({d.x0, d.y0, d.x1, d.y1, e, e + 1});
            ++start[static_cast<std::size_t>(c)];
            openCell = c;
            openRoom = kRunEdges - 1;
          }
        } else {
          cellOf[made.size()] = -1;
          made.push_back({d.x0, d.y0, d.x1, d.y1, e, e + 1});
          span.push_back({e, std::min(cj, ck), std::max(cj, ck), std::min(rj, rk), std::max(rj, rk)});
          cellsOf(span.back(), [&](std::size_t c) { ++start[c]; });
          openCell = -1;
        }
        cj = ck;
        rj = rk;
      };
      for (int j = 0; j + 1 < n; ++j) edge(j, false);
      edge(n - 1, true);
      edges[first].prev = first + n - 1;
    }
    // Each cell's end, then the runs from the last down, so that each cell
    // lists its runs in ascending order and its end moves to its start.
    const std::size_t cells = grid.Cells();
    for (std::size_t c = 1; c < cells; ++c) start[c] += start[c - 1];
    start[cells] = start[cells - 1];
    std::size_t spans = span.size();
    if (byRuns) {
      runs.resize(static_cast<std::size_t>(start[cells]));
      for (std::size_t k = made.size(); k-- > 0;) {
        const int c = cellOf[k];
        if (c >= 0) {
          runs[static_cast<std::size_t>(--start[static_cast<std::size_t>(c)])] = made[k];
          continue;
        }
        cellsOf(span[--spans], [&](std::size_t i) { runs[static_cast<std::size_t>(--start[i])] = made[k]; });
      }
    } else {
      items.resize(static_cast<std::size_t>(start[cells]));
      for (int e = m - 1; e >= 0; --e) {
        const int c = cellOf[static_cast<std::size_t>(e)];
        if (c >= 0) {
          items[static_cast<std::size_t>(--start[static_cast<std::size_t>(c)])] = e;
          continue;
        }
        cellsOf(span[--spans], [&](std::size_t i) { items[static_cast<std::size_t>(--start[i])] = e; });
      }
    }
    // The stamps run on from polygon to polygon (every one left in seen is
    // older than the next query), so seen only grows.
    if (seen.size() < total) seen.resize(total, 0);
    recordHead.assign(grid.Cells(), -1);
    recordStamp.assign(static_cast<std::size_t>(recs.count), 0);
    if (recordSeen.size() < static_cast<std::size_t>(recs.count)) recordSeen.resize(static_cast<std::size_t>(recs.count), 0);
    recordsByCell = recs.count >= kRecordsByCellFrom;
  }

  // Record i has just been connected (or moved): its stamp moves on, and
  // with many records its segment goes into every cell it passes through,
  // as an edge's does.
  void Connected(const IhWrap& poly, const Rec& r, int i) {
    const unsigned stamp = ++recordStamp[static_cast<std::size_t>(i)];
    if (!recordsByCell) return;
    const Vec2<double> ends[2] = {poly.Pos(r.fromLoop, r.fromCorner), poly.Pos(r.toLoop, r.toCorner)};
    const auto add = [&](std::size_t c) {
      recordEntries.push_back({i, recordHead[c], stamp});
      recordHead[c] = static_cast<int>(recordEntries.size()) - 1;
      return false;
    };
    // As an edge is filed: where its box spans a few cells, all of them
    // (the mapping is monotone), else those its hull passes through.
    const int c0 = grid.Col(CellGrid::Min(ends[0].x, ends[1].x)), c1 = grid.Col(CellGrid::Max(ends[0].x, ends[1].x));
    const int r0 = grid.Row(CellGrid::Min(ends[0].y, ends[1].y)), r1 = grid.Row(CellGrid::Max(ends[0].y, ends[1].y));
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > 4) {
      grid.Hull(ends, 2, 0, add);
      return;
    }
    for (int row = r0; row <= r1; ++row)
      for (int col = c0; col <= c1; ++col)
        add(static_cast<std::size_t>(row) * static_cast<std::size_t>(grid.nx) + static_cast<std::size_t>(col));
  }

  // Edge e or a neighbour of it on its loop passes test(edge id).
  template <class F>
  bool AroundEdge(int e, F&& test) const {
    const EdgeData& d = data[static_cast<std::size_t>(e)];
    return test(e) || test(d.next) || test(d.prev);
  }

  // A fresh stamp for seen and recordSeen.
  unsigned NewQuery() {
    if (++query == 0) {
      std::fill(seen.begin(), seen.end(), 0);
      std::fill(recordSeen.begin(), recordSeen.end(), 0);
      query = 1;
    }
    return query;
  }

  // The cells of the segment a-b widened by w, a superset of those
  // grid.Hull(ends, 2, w, f) visits, in its order: row by row from a's
  // side, each row from a's side. A row's span comes from the segment's x
  // at the row's two boundary heights, each worked out once for the two
  // rows that share it, instead of clipping the segment to each widened
  // row: within the row's heights widened by w the segment's x strays from
  // those two values by at most |ex / ey| w (and less where its ends cut it
  // short), so the span widened by that and by w holds every point within w
  // of the segment's part there. The rounding of the heights and of x
  // (amplified by the same slope) stays far below Hull's eps, which is
  // added alike. A level segment (or one on a grid of one row) takes its
  // whole width in every row of its heights.
  template <class F>
  bool SegmentCells(const Vec2<double>& a, const Vec2<double>& b, double w, F&& f) const {
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double inv = ey != 0 ? 1 / ey : 0;
    const bool level = !(grid.sy > 0) || ey == 0 || !std::isfinite(inv);
    const double ymin = CellGrid::Min(a.y, b.y), ymax = CellGrid::Max(a.y, b.y);
    const double xmin = CellGrid::Min(a.x, b.x), xmax = CellGrid::Max(a.x, b.x);
    const int r0 = grid.Row(ymin - w), r1 = grid.Row(ymax + w);
    const bool up = a.y <= 0.5 * (ymin + ymax);
    const bool right = a.x <= 0.5 * (xmin + xmax);
    const double eps =
        1e-9 * (std::fabs(xmin) + std::fabs(xmax) + std::fabs(ymin) + std::fabs(ymax) + (xmax - xmin) + (ymax - ymin));
    const double reach = w + eps;
    const double widen = level ? reach : std::fabs(ex * inv) * reach + reach;
    const double height = level ? 0 : 1 / grid.sy;
    // The segment's x at the bottom of row r, or at its end nearer to it.
    const auto xAt = [&](int r) {
      double t = (grid.y0 + r * height - a.y) * inv;
      t = t < 0 ? 0 : (t > 1 ? 1 : t);
      return a.x + ex * t;
    };
    double x = level ? xmin : xAt(up ? r0 : r1 + 1);
    const std::size_t nx = static_cast<std::size_t>(grid.nx);
    // grid.Col, with the grid's values read once.
    const double gx0 = grid.x0, gsx = grid.sx, lastCol = grid.nx - 1;
    const auto col = [&](double v) {
      const double c = (v - gx0) * gsx;
      return !(c > 0) ? 0 : (c >= lastCol ? grid.nx - 1 : static_cast<int>(c));
    };
    const int dr = up ? 1 : -1;
    const std::size_t dc = right ? 1 : ~std::size_t{0};  // one cell on, or back (modulo)
    // The row's far boundary is the next row's near one.
    const int ahead = up ? 1 : 0;
    int r = up ? r0 : r1;
    for (int k = r1 - r0; k >= 0; --k, r += dr) {
      const double next = level ? xmax : xAt(r + ahead);
      const double lo = CellGrid::Min(x, next) - widen, hi = CellGrid::Max(x, next) + widen;
      if (!level) x = next;
      const int c0 = col(lo), c1 = col(hi);
      std::size_t cell = static_cast<std::size_t>(r) * nx + static_cast<std::size_t>(right ? c0 : c1);
      for (int i = c1 - c0; i >= 0; --i, cell += dc)
        if (f(cell)) return true;
    }
    return false;
  }

  // Some connection near the segment a-b passes testRecord(record index)
  // or some edge near it passes test(edge id); the cells are visited
  // from a's end, the connections of a cell before its edges.
  // Runs that passOver(run) answers true for hold no edge that passes test.
  template <class R, class P, class F>
  bool Any(const Vec2<double>& a, const Vec2<double>& b, R&& testRecord, P&& passOver, F&& test, int* recordHit,
           int* hit) {
    const unsigned q = NewQuery();
    // The arrays in locals: the stamps stored as the walk goes could
    // otherwise be taken to move them. Without connections by cell every
    // cell's list of them is empty.
    const int* const cellStart = start.data();
    const Run* const cellRuns = runs.data();
    const int* const cellItems = items.data();
    unsigned* const edgeSeen = seen.data();
    const bool anyRecords = recordsByCell;
    const bool inRuns = byRuns;
    return SegmentCells(a, b, pad, [&](std::size_t c) {
      if (anyRecords) {
        for (int k = recordHead[c]; k >= 0;) {
          const RecordEntry& en = recordEntries[static_cast<std::size_t>(k)];
          k = en.next;
          const std::size_t r = static_cast<std::size_t>(en.record);
          if (en.stamp != recordStamp[r] || recordSeen[r] == q) continue;
          recordSeen[r] = q;
          if (testRecord(en.record)) {
            *recordHit = en.record;
            return true;
          }
        }
      }
      const int from = cellStart[c], to = cellStart[c + 1];
      if (!inRuns) {
        for (int i = from; i < to; ++i) {
          const int e = cellItems[i];
          if (edgeSeen[e] == q) continue;
          edgeSeen[e] = q;
          if (test(e)) {
            *hit = e;
            return true;
          }
        }
        return false;
      }
      // A run filed in more than one cell may have its edges tested again
      // there: the test reads only, so the first edge that passes is the
      // same, and those repeats (a few runs cross a cell's side) cost less
      // than stamping every edge tested.
      for (int k = from; k < to; ++k) {
        const Run& run = cellRuns[k];
        if (passOver(run)) continue;
        for (int e = run.from; e < run.to; ++e) {
          if (test(e)) {
            *hit = e;
            return true;
          }
        }
      }
      return false;
    });
  }
};

}  // namespace holesearch

struct IhEdgeGrid : holesearch::EdgeGrid {};

namespace holesearch {

// A crossing test's segment a-b (between the points ia and ib, of length
// len) against the grid's edges, with what every edge test of it shares
// worked out once: its box widened by the pad, and the bounds that depend
// on a-b alone. Meets(edge) is EdgeMeetsSegment's answer with the grid's
// limits (which have a pad and `apart`), by the same operations on the same
// values, so it is the same bit for bit; it only spares the repeated parts.
class GridSegment {
 public:
  GridSegment(const Vec2<double>& a, const Vec2<double>& b, int ia, int ib, double len, double tol,
              const MeetLimits& lim)
      : a_(a), b_(b), d_(b - a), ia_(ia), ib_(ib), len_(len), tol_(tol), lim_(lim) {
    // A negative pad (a negative tolerance) asks for no box test.
    const double inf = std::numeric_limits<double>::infinity();
    const bool boxed = lim.pad >= 0;
    x0_ = boxed ? CellGrid::Min(a.x, b.x) - lim.pad : -inf;
    x1_ = boxed ? CellGrid::Max(a.x, b.x) + lim.pad : inf;
    y0_ = boxed ? CellGrid::Min(a.y, b.y) - lim.pad : -inf;
    y1_ = boxed ? CellGrid::Max(a.y, b.y) + lim.pad : inf;
    apart_ = ApartBound(tol, d_, lim);
    sureLength_ = len * len >= (b - a).LenSq() * (1 - 2e-15);
  }

  // MeetsConnection(a, b, p, q, tol, lim).
  bool MeetsConnection(const Vec2<double>& p, const Vec2<double>& q) const {
    if (CellGrid::Max(p.x, q.x) < x0_ || CellGrid::Min(p.x, q.x) > x1_ || CellGrid::Max(p.y, q.y) < y0_ ||
        CellGrid::Min(p.y, q.y) > y1_)
      return false;
    const Vec2<double> e = q - p;
    const double apart = ApartBound(2 * tol_, e, lim_);
    const MeetSign s = Signs(p, q, apart);
    if (s != kUndecided) return s != kApart;
    return Vec2<double>::IntEdges(a_, b_, p, q, tol_);
  }

  // Meets answers false for every edge within the box [x0, x1] x [y0, y1]:
  // the box lies beyond the segment's widened box, or wholly on one side of
  // its line beyond the bound at which Signs turns an edge away. The cross
  // product d x (v - a) is formed as Signs forms it, at the box corner
  // that makes it least (or greatest): rounding is monotone, so no point
  // of the box, an edge's end among them, gives a value below (above) it.
  bool PassesOver(double x0, double y0, double x1, double y1) const {
    if (x1 < x0_ || x0 > x1_ || y1 < y0_ || y0 > y1_) return true;
    const double yl = d_.x > 0 ? y0 : y1, yh = d_.x > 0 ? y1 : y0;
    const double xl = d_.y > 0 ? x1 : x0, xh = d_.y > 0 ? x0 : x1;
    const double least = d_.x * (yl - a_.y) - d_.y * (xl - a_.x);
    if (least > 0 && least > apart_) return true;
    const double most = d_.x * (yh - a_.y) - d_.y * (xh - a_.x);
    return most < 0 && -most > apart_;
  }

  bool Meets(const IhEdgeGrid::EdgeData& e) const {
    if (e.x1 < x0_ || e.x0 > x1_ || e.y1 < y0_ || e.y0 > y1_) return false;
    if (e.pj == ia_ || e.pj == ib_ || e.pk == ia_ || e.pk == ib_) return false;
    const MeetSign s = Signs(e.p, e.q, e.apart);
    if (s == kApart) return false;
    if (s == kSure && sureLength_) return true;
    if (DistPntSeg2D(a_, e.p, e.q) > len_ || DistPntSeg2D(b_, e.p, e.q) > len_) return false;
    return s == kProper || Vec2<double>::IntEdges(a_, b_, e.p, e.q, tol_);
  }

 private:
  // MeetSigns(a, b, p, q, tol, lim) with lim.apart set; apart: its bound
  // for p-q's line.
  MeetSign Signs(const Vec2<double>& p, const Vec2<double>& q, double apart) const {
    const double sp = d_.Cross2D(p - a_), sq = d_.Cross2D(q - a_);
    const bool straddle = (sp > 0 && sq < 0) || (sp < 0 && sq > 0);
    if (!straddle && ((sp > 0 && sq > 0) || (sp < 0 && sq < 0))) {
      if (CellGrid::Min(std::fabs(sp), std::fabs(sq)) > apart_) return kApart;
    }
    const Vec2<double> e = q - p;
    const double sa = e.Cross2D(a_ - p), sb = e.Cross2D(b_ - p);
    if (straddle && ((sa > 0 && sb < 0) || (sa < 0 && sb > 0))) {
      if (CellGrid::Min(std::fabs(sp), std::fabs(sq)) > lim_.sure &&
          CellGrid::Min(std::fabs(sa), std::fabs(sb)) > lim_.sureEnds)
        return kSure;
      return kProper;
    }
    if ((sa > 0 && sb > 0) || (sa < 0 && sb < 0)) {
      if (CellGrid::Min(std::fabs(sa), std::fabs(sb)) > apart) return kApart;
    }
    return kUndecided;
  }

  Vec2<double> a_, b_, d_;
  int ia_, ib_;
  double len_, tol_;
  const MeetLimits& lim_;
  double x0_, x1_, y0_, y1_, apart_;
  bool sureLength_;
};

// SegmentBlocked without the grid: every edge of the usable loops and
// every connection is tested, with the limits `lim` (which turn most of
// them away by their boxes and signs) or without any (a negative pad).
[[gnu::noinline]] bool PlainBlocked(const IhWrap& poly, const DynamicArray<Rec>& records, int ia, int ib,
                                    const Vec2<double>& a, const Vec2<double>& b, double len, double tol,
                                    const MeetLimits& lim, const LoopBlocks* blocks) {
  const auto meetsRecord = [&](const Rec& r) {
    if (!r.IsConnected()) return false;
    return MeetsConnection(a, b, poly.Pos(r.fromLoop, r.fromCorner), poly.Pos(r.toLoop, r.toCorner), tol, lim);
  };
  const int loops = 1 + poly.HoleCount();
  // With a pad, an edge or a block of them whose box lies beyond the pad
  // of the segment's box is one that the box test of EdgeMeetsSegment
  // turns away (the same bounds, computed alike), passed over here
  // without the call.
  // Without a pad the box holds everything, and no test turns an edge away.
  const bool byBox = lim.pad >= 0;
  const bool byBlock = blocks && byBox;
  const double inf = std::numeric_limits<double>::infinity();
  double x0 = -inf, x1 = inf, y0 = -inf, y1 = inf;
  if (byBox) {
    x0 = CellGrid::Min(a.x, b.x) - lim.pad;
    x1 = CellGrid::Max(a.x, b.x) + lim.pad;
    y0 = CellGrid::Min(a.y, b.y) - lim.pad;
    y1 = CellGrid::Max(a.y, b.y) + lim.pad;
  }
  for (int l = 0; l < loops; ++l) {
    if (l > 0 && (records.items[l - 1].flags & Rec::Unusable)) continue;
    const Polygon2D<Points<double>, double>& f = poly.Loop(l);
    const Vec2<double>* pos = f.corners.items;
    const int* pnt = f.ring->items;
    const int n = f.corners.count;
    // Edges from..to of the loop, by the form's edge boxes: each is the box
    // of its edge's two corners, the smaller and the greater of each
    // coordinate, so that each comparison is the one the ends give. A form
    // without them has no edge turned away here, which only costs time: an
    // edge beyond the pad never meets the segment.
    const BBox2D<double>* const eb = f.edgeBoxes.count == n ? f.edgeBoxes.items : nullptr;
    const auto edges = [&](int from, int to) {
      for (int j = from; j < to; ++j) {
        if (eb && (eb[j].max.x < x0 || eb[j].min.x > x1 || eb[j].max.y < y0 || eb[j].min.y > y1)) continue;
        const int e = j + 1 < n ? j + 1 : 0;
        if (EdgeMeetsSegment(pos[j], pos[e], pnt[j], pnt[e], ia, ib, a, b, len, tol, lim)) return true;
      }
      return false;
    };
    // The loop's blocks, or the loop as one run.
    const int first = byBlock ? blocks->First(l) : -1;
    if (first < 0) {
      if (edges(0, n)) return true;
      continue;
    }
    const Vec2<double>* lo = &blocks->Lo(first);
    const Vec2<double>* hi = &blocks->Hi(first);
    for (int from = 0, k = 0; from < n; from += LoopBlocks::kBlock, ++k) {
      if (hi[k].x < x0 || lo[k].x > x1 || hi[k].y < y0 || lo[k].y > y1) continue;
      if (edges(from, std::min(from + LoopBlocks::kBlock, n))) return true;
    }
  }
  for (int i = 0; i < records.count; ++i)
    if (meetsRecord(records.items[i])) return true;
  return false;
}

// The first connected record that the segment meets, or -1. Out of line,
// so that the crossing test's own calls stay inlined.
[[gnu::noinline]] int FirstMeeting(const GridSegment& segment, const IhWrap& poly, const DynamicArray<Rec>& records) {
  // poly.Pos, with the loops' forms found once.
  const Polygon2D<Points<double>, double>* const outline = poly.outline;
  Polygon2D<Points<double>, double>* const* const holes = poly.holes ? poly.holes->items : nullptr;
  const auto pos = [&](int loop, int corner) -> const Vec2<double>& {
    return (loop == 0 ? outline : holes[loop - 1])->corners.items[corner];
  };
  for (int i = 0; i < records.count; ++i) {
    const Rec& r = records.items[i];
    if (r.IsConnected() && segment.MeetsConnection(pos(r.fromLoop, r.fromCorner), pos(r.toLoop, r.toCorner)))
      return i;
  }
  return -1;
}

// The segment a-b meets the polygon as IhToLwPol_IsEdgeABIntersectPolFnc
// finds it. With the grid, `own` (null, or two of them) hold a connection
// and an edge that stopped earlier segments like this one: they are tried
// first, and whatever stops this one is kept in the first. The answer is an
// "any", so the order of the tests does not change it.
bool SegmentBlocked(const IhWrap& poly, const DynamicArray<Rec>& records, int ia, int ib, const Vec2<double>& a,
                    const Vec2<double>& b, double len, double tol, IhEdgeGrid* grid, const MeetLimits* plainLimits,
                    Blocker* own, Blocker* own2, const LoopBlocks* blocks) {
  // With the grid or the limits, boxes farther apart than their pad are
  // passed over, and segments far apart are turned away by their signs.
  const MeetLimits plain;
  const MeetLimits& lim = grid ? grid->limits : (plainLimits ? *plainLimits : plain);
  if (!grid) return PlainBlocked(poly, records, ia, ib, a, b, len, tol, lim, blocks);
  const GridSegment segment(a, b, ia, ib, len, tol, lim);
  const IhEdgeGrid::EdgeData* const edges = grid->data.data();
  const auto meetsEdge = [&](int e) { return segment.Meets(edges[e]); };
  const auto meetsConnection = [&](int i) {
    const Rec& r = records.items[i];
    if (!r.IsConnected()) return false;
    return segment.MeetsConnection(poly.Pos(r.fromLoop, r.fromCorner), poly.Pos(r.toLoop, r.toCorner));
  };
  // Tries a hint set; the edge and its neighbours on its loop.
  int found = -1;  // the edge that stopped the segment
  const auto aroundEdge = [&](int e) {
    return grid->AroundEdge(e, [&](int k) {
      if (!meetsEdge(k)) return false;
      found = k;
      return true;
    });
  };
  const auto keep = [&](int record, int edge, bool byEdge) {
    if (own) *own = {record, edge, byEdge};
    return true;
  };
  // The kind that stopped the last one first.
  const auto byRecord = [&](const Blocker* h) {
    return h->record >= 0 && h->record < records.count && meetsConnection(h->record);
  };
  for (Blocker* h : {own, own2}) {
    if (!h) continue;
    if (h->byEdge) {
      if (h->edge >= 0 && aroundEdge(h->edge)) return keep(own ? own->record : -1, found, true);
      if (byRecord(h)) return keep(h->record, own ? own->edge : -1, false);
    } else {
      if (byRecord(h)) return keep(h->record, own ? own->edge : -1, false);
      if (h->edge >= 0 && aroundEdge(h->edge)) return keep(own ? own->record : -1, found, true);
    }
  }
  if (!grid->recordsByCell) {
    const int i = FirstMeeting(segment, poly, records);
    if (i >= 0) return keep(i, own ? own->edge : -1, false);
  }
  int recordHit = -1, edgeHit = -1;
  const auto passOver = [&](const IhEdgeGrid::Run& r) { return segment.PassesOver(r.x0, r.y0, r.x1, r.y1); };
  if (!grid->Any(a, b, meetsConnection, passOver, meetsEdge, &recordHit, &edgeHit))
    return false;
  if (recordHit >= 0) return keep(recordHit, own ? own->edge : -1, false);
  return keep(own ? own->record : -1, edgeHit, true);
}

}  // namespace holesearch
