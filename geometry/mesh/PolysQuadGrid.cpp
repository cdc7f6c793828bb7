// Quad grids of a polygon set: rectangular patches of four-cornered
// polygons, and one polygon read as a quad of four chosen corners.

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "foundation/containers/Container2D.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadPolygon.h"

namespace {

// Working state of one four-cornered polygon. Side k runs from e[k] to e[(k + 1) % 4]. The visited
// flag belongs to the orienting pass, and placed marks quads already put in a grid.
struct QuadWork {
  int pol = -1;
  int e[4] = {-1, -1, -1, -1};   // working corner list (the polygon's, reversed)
  int nb[4] = {-1, -1, -1, -1};  // quad across side k
  bool visited = false;
  bool placed = false;
};

// Rotates a four-entry list by s places (entry p moves to p + s).
void Rotate4(int* a, int s) {
  // The remainder of a negative number is negative or zero in C++, so 4 is added before the second
  // remainder: -1 becomes 3, a step back turned into three steps forward.
  s = ((s % 4) + 4) % 4;
  if (!s) return;
  int t[4];
  // With s = 1 the list {a, b, c, d} becomes {d, a, b, c}. The copy is needed because writing in
  // place would overwrite entries not yet moved.
  for (int p = 0; p < 4; ++p) t[(p + s) % 4] = a[p];
  for (int p = 0; p < 4; ++p) a[p] = t[p];
}

// The quads reached from start through side `side`, start included, as far
// as the links go: stops at an open side, a placed quad or one met before.
std::vector<int> Run(const std::vector<QuadWork>& q, int start, int side) {
  std::vector<int> run;
  std::set<int> seen;
  // The test for c >= 0 must come first, since an open side gives -1. The set ends a closed ring:
  // four quads in a circle give a run of four.
  for (int c = start; c >= 0 && !q[c].placed && seen.insert(c).second; c = q[c].nb[side]) run.push_back(c);
  return run;
}

}  // namespace

// Works in three passes: collect the quads, turn and link them by a flood fill, then cut
// rectangles out of the links. The results are added to the three containers, which are not
// cleared here. A quad enters at most one grid.
void Polys::CalculateQuadGrids(DynamicArray<int>& quads, Container<DynamicGrid<int>>& cellGrids,
                               Container<DynamicGrid<int>>& pointGrids) {
  if (!IsPolTopoCurrent()) polTopo.AllocPntPolI();
  std::vector<QuadWork> q;
  // Maps a polygon index to its place in q; -1 marks polygons that are missing or do not have four
  // corners.
  std::vector<int> quadOf(pols.count, -1);
  for (int i = 0; i < pols.count; ++i) {
    const Pol* p = pols.items[i];
    if (!p || p->corners.count != 4) continue;
    quads.Add(i, pols.count);
    QuadWork w;
    w.pol = i;
    // Corners {0, 1, 4, 5} become {5, 4, 1, 0}.
    for (int k = 0; k < 4; ++k) w.e[k] = p->corners.items[3 - k];
    quadOf[i] = int(q.size());
    q.push_back(w);
  }
  const int nq = int(q.size());

  // Orient every reachable quad like the one it was reached from, and link
  // neighbours that run their shared edge against each other.
  DynamicArray<SIEP> incid;
  std::vector<int> stack;
  // Each connected group is flooded from its first unvisited quad, which keeps its own corner
  // order and sets the orientation for the rest.
  for (int s = 0; s < nq; ++s) {
    if (q[s].visited) continue;
    q[s].visited = true;
    stack.push_back(s);
    while (!stack.empty()) {
      const int b = stack.back();
      stack.pop_back();
      for (int k = 0; k < 4; ++k) {
        // The link was already made from the other quad.
        if (q[b].nb[k] != -1) continue;
        const int p0 = q[b].e[k], p1 = q[b].e[(k + 1) % 4];
        // A side collapsed to one point has no edge to look across.
        if (p0 == p1) continue;
        incid.count = 0;
        polTopo.TwoPntIncidPolys(p0, p1, incid, false);
        int other = -1;
        // Takes the first polygon found that is not this one, so where three or more meet at an
        // edge the others are not tried.
        for (int m = 0; m < incid.count && other < 0; ++m)
          if (incid.items[m].item != q[b].pol) other = incid.items[m].item;
        if (other < 0 || other >= int(quadOf.size()) || quadOf[other] < 0) continue;
        const int e = quadOf[other];
        if (!q[e].visited) {
          int h = -1;
          for (int m = 0; m < 4 && h < 0; ++m) {
            const int a = q[e].e[m], c = q[e].e[(m + 1) % 4];
            if ((a == p0 && c == p1) || (a == p1 && c == p0)) h = m;
          }
          if (h < 0) continue;
          // Turns the shared side h to k + 2, opposite side k: with k = 1 and h = 0 the shift is 3
          // and side 0 becomes side 3. Turning e alone is enough, because links are written only
          // between visited quads and this one has none yet. A visited quad is not turned again.
          Rotate4(q[e].e, (k + 2) - h);
          q[e].visited = true;
          stack.push_back(e);
        }
        const int k2 = (k + 2) % 4;
        // The link needs the shared edge to run the other way in the neighbour. A quad wound the
        // opposite way, or already turned differently through another path, fails here and the
        // side stays open. Both directions are written together, so links are mutual.
        if (q[e].nb[k2] == -1 && p0 == q[e].e[(k + 3) % 4] && p1 == q[e].e[k2]) {
          q[b].nb[k] = e;
          q[e].nb[k2] = b;
        }
      }
    }
  }

  // Grids: from the corner reached through sides 0 and then 3, lines along
  // side 1, stepping to the next line through side 2.
  for (int s = 0; s < nq; ++s) {
    if (q[s].placed) continue;
    int a = s;
    for (int side : {0, 3}) {
      const int from = a;
      // The step limit ends the walk even if the links circle without coming back to from.
      for (int steps = 0; steps < nq; ++steps) {
        const int n = q[a].nb[side];
        if (n < 0 || q[n].placed || n == from) break;
        a = n;
      }
    }
    std::vector<std::vector<int>> lines;
    lines.push_back(Run(q, a, 1));
    const int l = int(lines[0].size());
    for (int c : lines[0]) q[c].placed = true;
    // Quads of earlier lines are already placed, so a strip that closes on itself ends here as
    // well.
    for (int start = q[a].nb[2]; start >= 0 && !q[start].placed; start = q[start].nb[2]) {
      std::vector<int> r = Run(q, start, 1);
      // The first line fixes the width. With l = 3, a run of five is cut to three and its last two
      // quads stay free for later grids, while a run of two ends this grid.
      if (int(r.size()) < l) break;
      r.resize(l);
      for (int c : r) q[c].placed = true;
      lines.push_back(r);
    }
    const int count2 = int(lines.size());
    DynamicGrid<int>* cells = cellGrids.AddEmptyM(4);
    AllocGridFnc(cells->rows, cells->nU, cells->nV, cells->capU, cells->capV, l, count2);
    DynamicGrid<int>* nodes = pointGrids.AddEmptyM(4);
    // There is one more node than cells in both directions. Polygons {0, 1, 4, 5} and {1, 2, 3, 4}
    // give 2 x 1 cells and 3 x 2 nodes: 5, 4, 3 in the first line and 0, 1, 2 in the second.
    AllocGridFnc(nodes->rows, nodes->nU, nodes->nV, nodes->capU, nodes->capV, l + 1, count2 + 1);
    for (int m = 0; m < count2; ++m)
      for (int c = 0; c < l; ++c) {
        const QuadWork& w = q[lines[m][c]];
        (*cells)(c, m) = w.pol;
        (*nodes)(c, m) = w.e[0];
        // A cell writes its first corner, and inner nodes come from the next cell's first corner.
        // The far borders have no next cell, so the last cells fill them with their other corners.
        if (c == l - 1) (*nodes)(l, m) = w.e[1];
        if (m == count2 - 1) (*nodes)(c, count2) = w.e[3];
        if (c == l - 1 && m == count2 - 1) (*nodes)(l, count2) = w.e[2];
      }
  }
}

// Picks four corners of the polygon's outline, turns them to the wanted start, and sets cs from
// the first side. The quad is written only after the last refusal, so a false result leaves it as
// it was.
bool Polys::CalcQPol(QuadPolygon<double>& quad, CSys<double>& cs, int pol, int mode, const int* edge, int side) {
  Pol* p = pol >= 0 && pol < pols.count ? pols.items[pol] : nullptr;
  if (!p || p->corners.count < 3) return false;
  for (int k = 0; k < p->corners.count; ++k) {
    const int c = p->corners.items[k];
    if (c < 0 || c >= pnts.pnt.count || !pnts.pnt.items[c].pos.IsFinite()) return false;
  }
  // A polygon with bridged holes passes some point twice; telling its outer
  // outline from its holes needs the planar form.
  {
    std::set<int> seen;
    bool repeats = false;
    for (int k = 0; k < p->corners.count; ++k) repeats |= !seen.insert(p->corners.items[k]).second;
    if (repeats && !p->Plane()) p->Alloc2d();
  }
  Container<DynamicArray<int>> loops;
  p->SeparateIh(loops, false, true);
  if (loops.count == 0 || !loops.items[0] || loops.items[0]->count <= 2) return false;
  // These are positions in the polygon's corner list, not point indices, so pts looks them up once
  // more.
  const DynamicArray<int> pos(*loops.items[0]);
  const int n = pos.count;
  DynamicArray<int> pts(n);
  for (int k = 0; k < n; ++k) pts.items[k] = p->corners.items[pos.items[k]];
  Polygon2D<Points<double>, double> form(pnts, pts, true, true, false, &cs, false);
  // The chosen positions index both pts and form.corners, so the two must have the same length.
  if (form.corners.count != n) return false;
  const bool hasEdge = edge && side >= 0 && side <= 3;
  auto findPos = [&](int pnt) {
    for (int k = 0; k < n; ++k)
      if (pts.items[k] == pnt) return k;
    return -1;
  };

  int c[4] = {0, 1, 2, 3};
  if (n == 3) {
    double len[3];
    for (int k = 0; k < 3; ++k)
      len[k] = (pnts.pnt.items[pts.items[(k + 1) % 3]].pos - pnts.pnt.items[pts.items[k]].pos).Len();
    int shortest = 0;
    for (int k = 1; k < 3; ++k)
      if (len[k] < len[shortest]) shortest = k;
    // Doubles the corner opposite the shortest side. With sides 3, 4, 5 from corner 0 on, side 0
    // is shortest and corner 2 is repeated: {0, 1, 2, 2}.
    static const int kTri[3][4] = {{0, 1, 2, 2}, {0, 1, 2, 0}, {0, 1, 1, 2}};
    for (int k = 0; k < 4; ++k) c[k] = kTri[shortest][k];
  } else if (n > 4) {
    std::vector<int> chosen;
    std::vector<bool> taken(n, false);
    if (mode == 1) {
      if (hasEdge) {
        for (int m = 0; m < 2; ++m) {
          // Both ends of the known edge are chosen before the other corners, so they cannot be
          // crowded out. An end that is not on this outline refuses the polygon.
          const int at = findPos(edge[m]);
          if (at < 0) return false;
          if (!taken[at]) chosen.push_back(at);
          taken[at] = true;
        }
      }
      DynamicArray<double> inner;
      form.CalculateInnerAngles(inner);
      // Fills up with the smallest inner angles left; on equal angles the earlier position wins.
      while (int(chosen.size()) < 4) {
        int best = -1;
        for (int k = 0; k < n; ++k)
          if (!taken[k] && (best < 0 || inner.items[k] < inner.items[best])) best = k;
        if (best < 0) break;
        taken[best] = true;
        chosen.push_back(best);
      }
    } else {
      const BBox2D<double>& box = form.box;
      const Vec2<double> bc[4] = {Vec2<double>(box.min.x, box.min.y), Vec2<double>(box.max.x, box.min.y),
                                  Vec2<double>(box.max.x, box.max.y), Vec2<double>(box.min.x, box.max.y)};
      bool boxUsed[4] = {false, false, false, false};
      if (hasEdge) {
        for (int m = 0; m < 2; ++m) {
          const int at = findPos(edge[m]);
          if (at < 0) return false;
          int near = -1;
          for (int b = 0; b < 4; ++b)
            if (!boxUsed[b] && (near < 0 || (form.corners.items[at] - bc[b]).Len() <
                                                (form.corners.items[at] - bc[near]).Len()))
              near = b;
          // An edge end uses up its nearest box corner, which leaves two box corners to claim the
          // other two points.
          boxUsed[near] = true;
          if (!taken[at]) chosen.push_back(at);
          taken[at] = true;
        }
      }
      // Two box corners may be nearest to one outline point: each takes the
      // nearest point not chosen yet, so the four corners stay distinct.
      for (int b = 0; b < 4; ++b) {
        if (boxUsed[b]) continue;
        int near = -1;
        for (int k = 0; k < n; ++k)
          if (!taken[k] &&
              (near < 0 || (form.corners.items[k] - bc[b]).Len() < (form.corners.items[near] - bc[b]).Len()))
            near = k;
        if (near < 0) break;
        taken[near] = true;
        chosen.push_back(near);
      }
    }
    // A known edge with the same point at both ends uses two box corners but gives one choice, so
    // 1 + 2 = 3 are found and the polygon is refused.
    if (int(chosen.size()) != 4) return false;
    // Corners were chosen by angle or distance; sorting puts them back in outline order, {4, 1, 0,
    // 2} becoming {0, 1, 2, 4}, so the sides do not cross.
    std::sort(chosen.begin(), chosen.end());
    for (int k = 0; k < 4; ++k) c[k] = chosen[k];
  }

  // Orientation: the known edge faces the quad it came from; otherwise the
  // corner nearest the box's low corner comes first.
  int h = -1;
  if (hasEdge) {
    for (int m = 0; m < 4 && h < 0; ++m) {
      const int a = pts.items[c[m]], b = pts.items[c[(m + 1) % 4]];
      // The edge may run either way. If its ends are not neighbours among the four corners, h
      // stays -1 and the box rule below decides.
      if ((a == edge[0] && b == edge[1]) || (a == edge[1] && b == edge[0])) h = m;
    }
  }
  if (h >= 0) {
    // Reached through side 1, the shared edge must become side 3 here; if it is now side 0 the
    // shift is 3 - 0 = 3.
    Rotate4(c, (side + 2) % 4 - h);
  } else {
    int first = 0;
    double best = 0;
    for (int m = 0; m < 4; ++m) {
      const double d = (form.corners.items[c[m]] - form.box.min).Len();
      if (m == 0 || d < best) {
        best = d;
        first = m;
      }
    }
    Rotate4(c, -first);
  }

  quad.polI = pol;
  quad.cornerCount = 4;
  // Corners are stored as positions in the outline; outlinePnts turns them into points, and
  // outlinePos into places in the polygon's corner list.
  for (int k = 0; k < 4; ++k) quad.corners[k] = c[k];
  quad.outlinePnts = pts;
  quad.outlinePos = pos;
  const Vec3<double>& o = pnts.pnt.items[pts.items[c[0]]].pos;
  CSys<double> made = cs;
  if (made.Alloc2PntIK(o, pnts.pnt.items[pts.items[c[1]]].pos, cs.K))
    cs = made;
  else
    cs.origin = o;  // a collapsed first side leaves the axes as they were
  return true;
}

// Finds the polygon across one side of from by its points and reads it as a quad whose matching
// side faces back.
bool Polys::CalculateAdjacentQPol(QuadPolygon<double>& quad, const QuadPolygon<double>& from,
                                  const Container2D<QuadPolygon<double>>& grid, int side, int mode) {
  if (side < 0 || side > 3) return false;
  DynamicArray<int> sidePnts;
  from.CalcEdgPnts(sidePnts, side, false);
  if (sidePnts.count < 2) return false;
  if (!IsPolTopoCurrent()) polTopo.AllocPntPolI();
  std::set<int> used;
  used.insert(from.polI);
  if (grid.items)
    for (int u = 0; u < grid.countU; ++u)
      for (int v = 0; v < grid.countV; ++v)
        if (const QuadPolygon<double>* g = grid.items[u][v]) used.insert(g->polI);
  DynamicArray<SIEP> incid;
  // The side may hold points between its corners; its first two points alone decide which polygon
  // lies across.
  polTopo.TwoPntIncidPolys(sidePnts.items[0], sidePnts.items[1], incid, false);
  std::set<int> left;
  for (int m = 0; m < incid.count; ++m)
    if (!used.count(incid.items[m].item)) left.insert(incid.items[m].item);
  // No free polygon means an open side, and two or more leave the choice unclear; both are
  // refused.
  if (left.size() != 1) return false;
  const int r = *left.begin();
  Vec3<double> n;
  if (!FaceNormal(n, r)) return false;
  const int b = sidePnts.items[0], a = sidePnts.items[sidePnts.count - 1];
  if (a < 0 || b < 0 || a >= pnts.pnt.count || b >= pnts.pnt.count) return false;
  const Vec3<double>& pb = pnts.pnt.items[b].pos;
  const Vec3<double>& pa = pnts.pnt.items[a].pos;
  CSys<double> cs;
  // Sides 2 and 3 swap the ends. Going round a rectangle, opposite sides run against each other,
  // so the swap makes both give the same axis direction.
  switch (side) {
    case 0: cs.AllocI(pb, pa - pb, n); break;
    case 1: cs.AllocJ(pb, pa - pb, n); break;
    case 2: cs.AllocI(pa, pb - pa, n); break;
    default: cs.AllocJ(pa, pb - pa, n); break;
  }
  const int edge[2] = {b, a};
  return CalcQPol(quad, cs, r, mode, edge, side);
}
