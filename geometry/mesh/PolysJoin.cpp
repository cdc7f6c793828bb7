// Polys: welding coincident points, repairing polygons (repeated points,
// cracks, a first corner without a normal), removing duplicates, and
// exploding a set into pieces that share no point.

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/PolOutline.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"

namespace {

// Coincidence is a box test: every coordinate closer than tol.
bool Coincide(const Vec3<double>& a, const Vec3<double>& b, double tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

void RemoveCorner(DynamicArray<int>& list, int k) {
  for (int m = k + 1; m < list.count; ++m) list.items[m - 1] = list.items[m];
  --list.count;
}

// Below this many corners the plain pairwise walk is the faster one.
constexpr int kMergeFew = 48;

// The pairwise walk of MergePolyPointsUV without its pairs: the same
// removals (in the same order, at the same positions) and the same
// rewritten indices. The walk, for each corner j in turn: the corners that
// follow j and coincide with it go while they are its direct successors;
// every later corner that coincides takes j's point. Only coinciding
// corners matter, so each corner is kept in a hash of cells of side 3 tol
// at its current position. A coincidence is a box test within tol, a third
// of a cell: per axis the cell of j and the one on the side of j's nearer
// half hold every candidate, with a sixth of a cell to spare for rounding,
// so 8 cells are looked at (27 for coordinates large against tol); a corner
// that takes another point is filed again in that point's cell (an old
// entry is only ever weighed by the corner's current point). Answers
// false, changing nothing, when a coordinate is too large against tol for
// whole cell numbers.
bool MergeCornersByCell(const Points<double>& pnts, DynamicArray<int>& c, DynamicArray<int>& removed, double tol) {
  const int n = c.count;
  const double side = 3 * tol;
  const auto pos = [&](int id) -> const Vec3<double>& { return pnts.pnt.items[id].pos; };
  const auto finite = [](const Vec3<double>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  // Cell numbers far below 2^52 keep the rounding of a coordinate over the
  // side far below the margin; up to 1e12 the nearer half is told as well.
  double most = 0;
  for (int k = 0; k < n; ++k) {
    const Vec3<double>& v = pos(c.items[k]);
    if (!finite(v)) continue;
    most = std::fmax(most, std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z))) / side);
  }
  if (!(most < 1e15)) return false;
  const bool halves = most < 1e12;
  struct Key {
    long long x, y, z;
    bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  const auto keyOf = [&](const Vec3<double>& v) {
    return Key{static_cast<long long>(std::floor(v.x / side)), static_cast<long long>(std::floor(v.y / side)),
               static_cast<long long>(std::floor(v.z / side))};
  };
  const auto hash = [](const Key& k) {
    std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<std::uint64_t>(k.y) * 0xC2B2AE3D27D4EB4FULL + (h >> 29);
    h ^= static_cast<std::uint64_t>(k.z) * 0x165667B19E3779F9ULL + (h >> 31);
    return h ^ (h >> 32);
  };
  // Open addressing over cell numbers: slot -> cell; per cell its key and
  // first entry; entries chained per cell. Small records, so the table of a
  // long ring stays in cache.
  struct Cell {
    Key key;
    int head;
  };
  struct Entry {
    int id, next;
  };
  std::size_t size = 16;
  while (size < 2 * static_cast<std::size_t>(n)) size *= 2;
  std::vector<int> slots(size, -1);
  std::vector<Cell> cellsOf;
  cellsOf.reserve(static_cast<std::size_t>(n));
  std::vector<Entry> entries;
  entries.reserve(static_cast<std::size_t>(n) + static_cast<std::size_t>(n) / 2);
  // The slot of key k: the one holding its cell, or the empty one where it
  // would go.
  const auto slotOf = [&](const Key& k) -> int& {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash(k) & mask;; i = (i + 1) & mask)
      if (slots[i] < 0 || cellsOf[static_cast<std::size_t>(slots[i])].key == k) return slots[i];
  };
  const auto headOf = [&](const Key& k) {
    const int c = slotOf(k);
    return c < 0 ? -1 : cellsOf[static_cast<std::size_t>(c)].head;
  };
  const auto file = [&](int id, const Vec3<double>& v) {
    if (2 * (cellsOf.size() + 1) > slots.size()) {
      std::fill(slots.begin(), slots.end(), -1);
      slots.resize(slots.size() * 2, -1);
      for (std::size_t c = 0; c < cellsOf.size(); ++c) slotOf(cellsOf[c].key) = static_cast<int>(c);
    }
    const Key k = keyOf(v);
    int& slot = slotOf(k);
    if (slot < 0) {
      slot = static_cast<int>(cellsOf.size());
      cellsOf.push_back(Cell{k, -1});
    }
    Cell& cell = cellsOf[static_cast<std::size_t>(slot)];
    entries.push_back(Entry{id, cell.head});
    cell.head = static_cast<int>(entries.size()) - 1;
  };
  std::vector<int> cur(c.items, c.items + n), next(static_cast<std::size_t>(n)), seen(static_cast<std::size_t>(n), -1);
  std::vector<char> alive(static_cast<std::size_t>(n), 1);
  for (int k = 0; k < n; ++k) {
    next[static_cast<std::size_t>(k)] = k + 1;
    if (finite(pos(cur[static_cast<std::size_t>(k)]))) file(k, pos(cur[static_cast<std::size_t>(k)]));
  }
  std::vector<int> found;
  int at = 0;  // j's position in the shrinking list
  for (int j = 0; j < n; j = next[static_cast<std::size_t>(j)], ++at) {
    const Vec3<double>& pj = pos(cur[static_cast<std::size_t>(j)]);
    int& nj = next[static_cast<std::size_t>(j)];
    while (nj < n && Coincide(pj, pos(cur[static_cast<std::size_t>(nj)]), tol)) {
      removed.Add(at + 1, n);
      alive[static_cast<std::size_t>(nj)] = 0;
      nj = next[static_cast<std::size_t>(nj)];
    }
    if (!finite(pj)) continue;
    const Key kj = keyOf(pj);
    // Per axis the cell and the neighbour on the side of the nearer half,
    // or both neighbours.
    const auto side2 = [&](double v, long long k) { return v / side - static_cast<double>(k) < 0.5 ? -1LL : 1LL; };
    const long long sx = side2(pj.x, kj.x), sy = side2(pj.y, kj.y), sz = side2(pj.z, kj.z);
    const long long lo = halves ? 0 : -1;
    found.clear();
    for (long long dx = lo; dx <= 1; ++dx)
      for (long long dy = lo; dy <= 1; ++dy)
        for (long long dz = lo; dz <= 1; ++dz) {
          const int head = headOf(halves ? Key{kj.x + dx * sx, kj.y + dy * sy, kj.z + dz * sz}
                                         : Key{kj.x + dx, kj.y + dy, kj.z + dz});
          for (int e = head; e >= 0; e = entries[static_cast<std::size_t>(e)].next) {
            const int k = entries[static_cast<std::size_t>(e)].id;
            if (k <= j || !alive[static_cast<std::size_t>(k)] || seen[static_cast<std::size_t>(k)] == j) continue;
            seen[static_cast<std::size_t>(k)] = j;
            if (Coincide(pj, pos(cur[static_cast<std::size_t>(k)]), tol)) found.push_back(k);
          }
        }
    for (const int k : found) {
      if (cur[static_cast<std::size_t>(k)] == cur[static_cast<std::size_t>(j)]) continue;
      cur[static_cast<std::size_t>(k)] = cur[static_cast<std::size_t>(j)];
      file(k, pj);
    }
  }
  int w = 0;
  for (int k = 0; k < n; ++k)
    if (alive[static_cast<std::size_t>(k)]) c.items[w++] = cur[static_cast<std::size_t>(k)];
  c.count = w;
  return true;
}

// Every map gets empty lists up to n polygons (see PolysConvert.cpp).
void PadUv(PolysUVMaps& maps, int n) {
  for (int j = 0; j < maps.count; ++j) {
    auto* m = maps.items[j];
    if (!m) continue;
    while (m->pols.count < n) m->AddEmptyUVPol(0, n - m->pols.count);
  }
}

}  // namespace

int Polys::MergePolyPointsUV(int i, double tol) {
  Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
  if (!p) return 0;
  DynamicArray<int>& c = p->corners;
  for (int k = 0; k < c.count; ++k)
    if (c.items[k] < 0 || c.items[k] >= pnts.pnt.count) return 0;
  DynamicArray<int> removed;
  // Corners coincide only with a tolerance above 0.
  if (tol > 0 && !(c.count > kMergeFew && MergeCornersByCell(pnts, c, removed, tol))) {
    for (int j = 0; j + 1 < c.count; ++j) {
      for (int k = j + 1; k < c.count;) {
        if (!Coincide(pnts.pnt.items[c.items[j]].pos, pnts.pnt.items[c.items[k]].pos, tol)) {
          ++k;
          continue;
        }
        if (k == j + 1) {
          removed.Add(k, c.count);
          RemoveCorner(c, k);
        } else {
          // The outline touches itself here: both corners name one point.
          c.items[k] = c.items[j];
          ++k;
        }
      }
    }
  }
  if (c.count >= 2 && c.items[0] == c.items[c.count - 1]) {
    removed.Add(c.count - 1, 1);
    --c.count;
  }
  if (removed.count == 0) return 0;
  polTopo.pntPol.Reset();
  p->plane.ResetObj();
  p->RefreshBox();
  uvMaps.DeletePolPntIUV(i, removed);
  return removed.count;
}

int Polys::FixPolygonCracksUV(int i) {
  Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
  // Fewer than three corners hold no crack; the crack repair would empty
  // such a list, and the repair report must still see its two points.
  if (!p || p->corners.count < 3) return 0;
  DynamicArray<int> removed;
  FixPolygonCrack<int>(&removed, p->corners);
  if (removed.count == 0) return 0;
  polTopo.pntPol.Reset();
  p->plane.ResetObj();
  p->RefreshBox();
  uvMaps.DeletePolPntIUV(i, removed);
  return removed.count;
}

bool Polys::FixDegeneratePolyUV(int i, bool& beyondRepair) {
  beyondRepair = false;
  Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
  if (!p || p->corners.count < 3) return false;
  DynamicArray<int>& c = p->corners;
  for (int k = 0; k < c.count; ++k)
    if (c.items[k] < 0 || c.items[k] >= pnts.pnt.count) return false;
  Vec3<double> n;
  if (CalcSurfNormFnc(pnts, c, n, 0.001)) return false;
  const int m = c.count;
  for (int r = 1; r <= m; ++r) {
    // One place towards the end: the last corner becomes the first.
    const int last = c.items[m - 1];
    for (int k = m - 1; k > 0; --k) c.items[k] = c.items[k - 1];
    c.items[0] = last;
    p->plane.ResetObj();
    if (r < m && CalcSurfNormFnc(pnts, c, n, 0.001)) {
      polTopo.pntPol.Reset();
      uvMaps.ShiftPolygonUV(i, r);
      return true;
    }
  }
  // m turns brought the list back to where it began.
  beyondRepair = true;
  return false;
}

void Polys::FixPolysUV(DynamicArray<int>& bad, DynamicArray<int>& fixed, st_FIXPOLYS& report, double tol) {
  bad.count = 0;
  fixed.count = 0;
  report = st_FIXPOLYS();
  for (int i = 0; i < pols.count; ++i) {
    // An empty slot is no polygon to repair or to report.
    if (!pols.items[i]) continue;
    bool changed = false;
    if (MergePolyPointsUV(i, tol) > 0) {
      ++report.merged;
      changed = true;
    }
    if (FixPolygonCracksUV(i) > 0) {
      ++report.cracks;
      changed = true;
    }
    bool beyond = false;
    if (FixDegeneratePolyUV(i, beyond)) {
      ++report.degenerate;
      changed = true;
    }
    if (beyond) ++report.beyondRepair;
    const int n = pols.items[i]->corners.count;
    if (n <= 2) {
      if (n == 0) ++report.noPoint;
      if (n == 1) ++report.onePoint;
      if (n == 2) ++report.twoPoints;
      bad.Add(i, pols.count);
    } else if (beyond) {
      bad.Add(i, pols.count);
    } else if (changed) {
      fixed.Add(i, pols.count);
    }
  }
}

void Polys::CalculateRedundantPol(DynamicArray<int>& out, int i) const {
  const Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
  if (!p) return;
  DynamicArray<PPI> connected;
  CalculateConnectedPol(connected, i);
  for (int k = 0; k < connected.count; ++k) {
    const PPI& at = connected.items[k];
    const Pol* o = at.pol >= 0 && at.pol < pols.count ? pols.items[at.pol] : nullptr;
    if (!o || at.corner < 0 || at.corner >= o->corners.count) continue;
    const int pt = o->corners.items[at.corner];
    if (pt < 0 || pt >= polTopo.pntPol.count) continue;
    const PPI* list = polTopo.pntPol.Items(pt);
    for (int m = 0; m < polTopo.pntPol.Count(pt); ++m) {
      if (list[m].pol != i) continue;
      if (p->IsEqual(*o, list[m], at)) out.Add(at.pol, connected.count);
      break;
    }
  }
}

void Polys::CalculateRedundantSurf(DynamicArray<int>& out, int i) const {
  const Surf<double>* s = i >= 0 && i < surfs.count ? surfs.items[i] : nullptr;
  if (!s) return;
  DynamicArray<SIEP> connected;
  CalculateConnectedSurf(connected, i);
  for (int k = 0; k < connected.count; ++k) {
    const int o = connected.items[k].item;
    const Surf<double>* other = o >= 0 && o < surfs.count ? surfs.items[o] : nullptr;
    if (other && s->IsEqual(*other)) out.Add(o, connected.count);
  }
}

int Polys::Join(double tol) {
  const int np = pols.count;
  const int ns = surfs.count;
  DynamicArray<bool> pf(np), sf(ns);
  for (int i = 0; i < np; ++i) pf.items[i] = false;
  for (int s = 0; s < ns; ++s) sf.items[s] = false;
  bool polChanged = false, surfChanged = false;
  auto markP = [&](int i) {
    pf.items[i] = true;
    polChanged = true;
  };
  auto markS = [&](int s) {
    sf.items[s] = true;
    surfChanged = true;
  };
  auto pointsOk = [&](const Pol* p) {
    for (int c = 0; c < p->corners.count; ++c)
      if (p->corners.items[c] < 0 || p->corners.items[c] >= pnts.pnt.count) return false;
    return true;
  };
  for (int i = 0; i < np; ++i) {
    Pol* p = pols.items[i];
    if (!p || !pointsOk(p)) continue;
    if (pnts.MergeArr(p->corners, tol)) {
      p->plane.ResetObj();
      p->RefreshBox();
      markP(i);
    }
  }
  for (int s = 0; s < ns; ++s)
    if (surfs.items[s] && surfs.items[s]->MergeSurfPoints(tol)) markS(s);
  for (int i = 0; i < np; ++i) {
    const Pol* a = pols.items[i];
    if (!a) continue;
    for (int j = i + 1; j < np; ++j) {
      Pol* b = pols.items[j];
      if (!b || !b->box.IsBoxOverlap(a->box, tol)) continue;
      if (b->MergePolPointsBB(a->box, a->corners, tol)) {
        b->plane.ResetObj();
        b->RefreshBox();
        markP(j);
      }
    }
  }
  for (int i = 0; i < ns; ++i) {
    if (!surfs.items[i]) continue;
    for (int j = i + 1; j < ns; ++j)
      if (surfs.items[j] && surfs.items[j]->MergeSurfPointsBB(*surfs.items[i], tol)) markS(j);
  }
  for (int j = 0; j < np; ++j) {
    const Pol* p = pols.items[j];
    if (!p) continue;
    for (int k = 0; k < ns; ++k)
      if (surfs.items[k] && surfs.items[k]->MergeSurfPointsBB(p->box, p->corners, tol)) markS(k);
  }
  for (int j = 0; j < np; ++j) {
    if (!pols.items[j]) continue;
    if (FixPolygonCracksUV(j) > 0) markP(j);
    bool beyond = false;
    if (FixDegeneratePolyUV(j, beyond)) markP(j);
    if (beyond || pols.items[j]->corners.count <= 2) {
      uvMaps.SetPolNull(j);
      SetNullInCont(pols.items, pols.count, j);
      markP(j);
    }
  }
  for (int s = 0; s < ns; ++s) {
    Surf<double>* sp = surfs.items[s];
    if (!sp) continue;
    bool del = false;
    bool changed = sp->FixSingular(del);
    if (!(changed && del)) {
      bool del2 = false;
      if (sp->FixDegeneratedNorm(del2)) changed = true;
      del = del2;
    }
    if (changed) markS(s);
    if (del) {
      SetNullInCont(surfs.items, surfs.count, s);
      markS(s);
    }
  }
  if (polChanged || !IsPolTopoCurrent()) {
    polTopo.pntPol.Reset();
    polTopo.AllocPntPolI();
  }
  if (surfChanged || surfTopo.pntSurf.count != pnts.pnt.count) {
    for (int s = 0; s < surfs.count; ++s)
      if (surfs.items[s]) surfs.items[s]->ReAllocEdgSeg();
    surfTopo.pntSurf.Reset();
    surfTopo.pntEdg.Reset();
    surfTopo.edges.Reset();
    surfTopo.AllocPntSurfI();
  }
  DynamicArray<int> list;
  for (int j = 0; j < np; ++j) {
    if (!pols.items[j]) continue;
    list.count = 0;
    CalculateRedundantPol(list, j);
    for (int k = 0; k < list.count; ++k) {
      const int d = list.items[k];
      if (d < 0 || d >= np || !pols.items[d]) continue;
      uvMaps.SetPolNull(d);
      SetNullInCont(pols.items, pols.count, d);
      markP(d);
    }
  }
  for (int h = 0; h < ns; ++h) {
    if (!surfs.items[h]) continue;
    list.count = 0;
    CalculateRedundantSurf(list, h);
    for (int k = 0; k < list.count; ++k) {
      const int d = list.items[k];
      if (d < 0 || d >= ns || !surfs.items[d]) continue;
      SetNullInCont(surfs.items, surfs.count, d);
      markS(d);
    }
  }
  if (!polChanged && !surfChanged) return 0;
  int changed = 0;
  for (int i = 0; i < np; ++i) changed += pf.items[i] ? 1 : 0;
  for (int s = 0; s < ns; ++s) changed += sf.items[s] ? 1 : 0;
  // A table that still lists removed polygons would pass for current (it
  // keeps one list per point): empty it, and let whoever needs it rebuild.
  if (ShrinkPolNull()) polTopo.pntPol.Reset();
  int kept = 0;
  for (int s = 0; s < surfs.count; ++s)
    if (surfs.items[s]) surfs.items[kept++] = surfs.items[s];
  if (kept != surfs.count) {
    surfs.count = kept;
    surfTopo.pntSurf.Reset();
    surfTopo.pntEdg.Reset();
    surfTopo.edges.Reset();
  }
  return changed;
}

int Polys::Explode(Polys& out, DynamicArray<int>& polOut, DynamicArray<int>& surfOut) {
  if (&out == this) return 0;
  if (uvMaps.count > 0) out.uvMaps.Unify(uvMaps, out.pols.count);
  // Source point -> its copy for the polygon in hand; reset after each, so
  // a point shared by two polygons is copied once for each.
  DynamicArray<int> table(pnts.pnt.count);
  for (int k = 0; k < table.count; ++k) table.items[k] = -1;
  // A stale or empty table would find no neighbour and copy nothing: such
  // a set is read through tables of its own, leaving the set's as they are.
  PolTopo<double, Pol> ownPol(pols, pnts);
  if (!IsPolTopoCurrent()) ownPol.AllocPntPolI();
  const PolTopo<double, Pol>& pt = IsPolTopoCurrent() ? polTopo : ownPol;
  SurfTopo<double, Surf<double>, BaseSegment<double>> ownSurf(surfs, pnts);
  const bool surfCurrent = surfTopo.pntSurf.count == pnts.pnt.count;
  if (!surfCurrent) ownSurf.AllocPntSurfI();
  const SurfTopo<double, Surf<double>, BaseSegment<double>>& st = surfCurrent ? surfTopo : ownSurf;
  DynamicArray<int> idx;
  for (int j = 0; j < pols.count; ++j) {
    const Pol* p = pols.items[j];
    if (!p || !pt.IsTopoPol(j)) continue;
    idx.count = 0;
    bool ok = true;
    for (int c = 0; c < p->corners.count && ok; ++c) {
      const int s = p->corners.items[c];
      ok = s >= 0 && s < pnts.pnt.count;
      if (!ok) break;
      if (table.items[s] < 0) table.items[s] = out.pnts.AddPoint(pnts.pnt.items[s], pols.count);
      idx.Add(table.items[s], p->corners.count);
    }
    for (int c = 0; c < p->corners.count; ++c) {
      const int s = p->corners.items[c];
      if (s >= 0 && s < table.count) table.items[s] = -1;
    }
    if (!ok || !out.AddPol(idx, pols.count)) continue;
    polOut.Add(j, pols.count);
    out.pols.items[out.pols.count - 1]->SetElemSketchMat(*p);
    if (out.uvMaps.count > 0) {
      PadUv(out.uvMaps, out.pols.count - 1);
      out.uvMaps.AddUVPol_pntext(j, pols.count, uvMaps);
    }
  }
  for (int j = 0; j < surfs.count; ++j) {
    const Surf<double>* s = surfs.items[j];
    if (!s || !st.IsTopoSurf(j)) continue;
    Surf<double>* copy = s->CloneNoPnt(out.pnts);
    if (!copy) continue;
    copy->RefreshNoPnt(out.pnts);
    out.surfs.items = MoveItemToCont(out.surfs.items, out.surfs.count, out.surfs.capacity, copy, surfs.count);
    surfOut.Add(j, surfs.count);
  }
  for (int k = 0; k < out.pnts.pnt.count; ++k) {
    out.pnts.pnt.items[k].state = PntStateNew;
    out.pnts.pnt.items[k].link = -1;
  }
  return surfOut.count + polOut.count;
}

void Polys::ExportPolysUVslow(Polys& out, DynamicArray<int>& sel) const {
  // The copies keep their point indices, which name this set's points only
  // in a set that starts without points of its own.
  if (&out == this || out.pnts.pnt.count != 0) return;
  out.pnts.pnt.AddArray(pnts.pnt);
  if (uvMaps.count > 0) out.uvMaps.Unify(uvMaps, out.pols.count);
  for (int k = 0; k < sel.count; ++k) {
    const int i = sel.items[k];
    const Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
    if (!p || !out.AddPol(*p, sel.count)) continue;
    if (out.uvMaps.count > 0) {
      PadUv(out.uvMaps, out.pols.count - 1);
      out.uvMaps.AddUVPol_pntext(i, sel.count, uvMaps);
    }
  }
}
