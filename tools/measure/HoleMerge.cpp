/*
 * Cleans up a found hole loop before it is capped: loop points closer than a merge distance are
 * welded, points lying near a loop edge are inserted into it, and the result is cut into hole
 * polygons. The polygons around the hole are taken out of the mesh first, rewritten to the new
 * points and added back. mergehole runs the steps in a fixed order over one st_MERGE, whose
 * records refer to each other by index. What the cap needs afterwards is copied into st_MH, so the
 * working state can be freed at the end. The legacy element arrays are only read and keep
 * describing the mesh as it was before the edit.
 */
#include "tools/measure/HoleMerge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "foundation/legacy/LegacyArrays.h"
#include "geometry/mesh/DistPntEdg.h"
#include "geometry/mesh/HoleIslandRepair.h"
#include "geometry/mesh/PolygonRepair.h"
#include "host/ModuleGlobals.h"
#include "options/OptLeg.h"
#include "tools/measure/HoleFind.h"

namespace {

using V3 = Vec3<double>;

// Answers at least one element even for n of zero or less, so callers need no null test. The
// memory is raw zero bytes without constructors and is released with std::free.
template <class T>
T* Zeroed(int n) {
  T* p = static_cast<T*>(std::calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(T)));
  if (!p) std::abort();
  return p;
}

// A null source gives n zeroed elements instead of a copy. The copy is bytewise, so pointers
// inside the elements would be shared with the source.
template <class T>
T* CopyOf(const T* src, int n) {
  T* p = Zeroed<T>(n);
  if (src && n > 0) std::memcpy(static_cast<void*>(p), static_cast<const void*>(src), sizeof(T) * static_cast<std::size_t>(n));
  return p;
}

// Only the callbacks the stage cannot do without are required here. remPoint, polyScan and addPoly
// may be missing and are tested where they are used.
bool EditOk() {
  return editm && editm->polyInfo && editm->remPoly && editm->addPoint && editm->addFace && editm->pointInfo;
}

// Every hole point and every polygon listed at it lies inside the legacy
// arrays, with its point ids.
bool InputOk(const st_MH& mh) {
  if (!mh.holePnts || mh.holePntCount <= 0 || !elements.pntPos || !elements.pntID || !elements.pntPol ||
      !elements.pntPolCount || !elements.polID || !elements.polPntID || !elements.polPntCount)
    return false;
  for (int i = 0; i < mh.holePntCount; ++i) {
    const int p = mh.holePnts[i];
    if (p < 0 || p >= elements.pntCount) return false;
    const int n = elements.pntPolCount[p];
    if (n < 0 || (n > 0 && !elements.pntPol[p])) return false;
    for (int k = 0; k < n; ++k) {
      const int q = elements.pntPol[p][k];
      // A polygon without points may have a null id list. A null polID entry is let through as
      // well, because delpoladdnpol handles it.
      if (q < 0 || q >= elements.polCount || elements.polPntCount[q] < 0 ||
          (elements.polPntCount[q] > 0 && !elements.polPntID[q]))
        return false;
    }
  }
  return true;
}

// Position of a host point through the edit; NaN when the host knows none.
V3 HostPos(st_GCoreVertex* id) {
  const st_EDPointInfo* p = editm->pointInfo(editm->state, id);
  if (!p) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan};
  }
  return {p->position[0], p->position[1], p->position[2]};
}

// The normal as the polygon faces (its winding), taken at its first corner
// that has one: a reflex corner's normal points the other way, so it is
// turned round. Zero when no corner has a normal.
V3 FacingNormal(const V3* pos, int n) {
  V3 nrm{0, 0, 0};
  if (n < 3) return nrm;
  std::vector<int> idx(n);
  for (int i = 0; i < n; ++i) idx[i] = i;
  if (!fixDegeneratePoly(idx.data(), pos, n)) return nrm;
  // The corner tested is the one at idx[0] between its two neighbours in the order, after
  // fixDegeneratePoly has had its chance to rearrange idx.
  if (!checkPolygonNormal(pos[idx[n - 1]], pos[idx[0]], pos[idx[1]], nrm)) return V3{0, 0, 0};
  if (!check_ORIENTAION_POLY_in3D(pos, idx.data(), n)) nrm = nrm * -1.0;
  return nrm;
}

// Whether ids holds a then b next to each other (the closing pair too).
bool RunsFrom(const st_NPOL& nb, st_GCoreVertex* a, st_GCoreVertex* b, bool eitherWay) {
  for (int k = 0; k < nb.count; ++k) {
    st_GCoreVertex* u = nb.ids[k];
    st_GCoreVertex* v = nb.ids[(k + 1) % nb.count];
    // With eitherWay unset only the direction a to b counts. A list a, b, c holds the pair c, a
    // through the wrap at k = 2.
    if ((u == a && v == b) || (eitherWay && u == b && v == a)) return true;
  }
  return false;
}

// A hole edge from point u to point v (their ids) seen from one neighbour:
// the neighbour takes the hole polygon as its user and gives the edge its
// normal; running the edge against the hole polygon clears its flag.
void Visit(st_NPOL& nb, st_GCoreVertex* u, st_GCoreVertex* v, int j, V3& edgeNormal) {
  if (nb.count < 3) return;
  for (int i = 0; i < nb.count; ++i) {
    if (nb.ids[i] != u) continue;
    st_GCoreVertex* before = nb.ids[(i + nb.count - 1) % nb.count];
    st_GCoreVertex* after = nb.ids[(i + 1) % nb.count];
    if (before == v) {
      nb.orient = 0;
    } else if (after != v) {
      continue;
    }
    nb.user = j;
    edgeNormal = nb.normal;
  }
}

// used[k] belongs to ids[k], so ids must be sorted and free of duplicates before used is sized.
struct UsedScan {
  std::vector<st_GCoreVertex*> ids;  // sorted
  std::vector<char> used;
};

// Polygon scan callback: it only marks which of the candidate points are still in use, and
// RemoveWeldedPoints removes the rest once the scan is over.
int MarkUsed(void* data, const st_EDPolygonInfo* pol) {
  auto* s = static_cast<UsedScan*>(data);
  if (!pol || !pol->points) return EDERR_NONE;
  for (int k = 0; k < pol->numPnts; ++k) {
    auto it = std::lower_bound(s->ids.begin(), s->ids.end(), pol->points[k]);
    if (it != s->ids.end() && *it == pol->points[k]) s->used[static_cast<std::size_t>(it - s->ids.begin())] = 1;
  }
  return EDERR_NONE;
}

// The welded hole points leave last: only those that no polygon of the
// layer uses any more (a neighbour added back as it was read still does).
void RemoveWeldedPoints(const st_MERGE& m) {
  if (!editm->remPoint) return;
  UsedScan s;
  for (int i = 0; i < m.pntCount; ++i) {
    const st_MergePnt& p = m.pnts[i];
    // The group is read from the merged record, since mergpntaddnpnt leaves -2 in the loop entries
    // of all members but the first.
    if (p.newIdx >= 0 && m.npnt[p.newIdx].group >= 0) s.ids.push_back(elements.pntID[p.pnt]);
  }
  // Without a scan nothing shows that a point is unused, so no point is removed.
  if (s.ids.empty() || !editm->polyScan) return;
  std::sort(s.ids.begin(), s.ids.end());
  s.ids.erase(std::unique(s.ids.begin(), s.ids.end()), s.ids.end());
  s.used.assign(s.ids.size(), 0);
  editm->polyScan(editm->state, &MarkUsed, &s, OPLYR_PRIMARY);
  for (std::size_t k = 0; k < s.ids.size(); ++k)
    if (!s.used[k]) editm->remPoint(editm->state, s.ids[k]);
}

// Stores its own copy of list, which lets the caller free the original; freeMH releases it. The
// edge normals start at zero and stay so for edges where no neighbour is found.
void SetHolePolygon(st_MH& mh, int j, const int* list, int n) {
  mh.holePolSize[j] = n;
  mh.holePolPnts[j] = CopyOf(list, n);
  mh.holePolEdgeNrm[j] = Zeroed<V3>(n);
}

}  // namespace

// ------------------------------------------------------------ the stage

void freeMH(st_MH* mh) {
  // Releases only what the merge produced. The hole points, their count and the merge distance
  // stay, which is why mergehole can call this before it reads its input. The pointers and counts
  // are reset, so a second call does nothing more.
  if (!mh) return;
  for (int j = 0; j < mh->holePolCount; ++j) {
    if (mh->holePolPnts) std::free(mh->holePolPnts[j]);
    if (mh->holePolEdgeNrm) std::free(mh->holePolEdgeNrm[j]);
  }
  std::free(mh->holePolPnts);
  std::free(mh->holePolEdgeNrm);
  std::free(mh->holePolSize);
  std::free(mh->mergedIds);
  std::free(mh->mergedPos);
  mh->holePolPnts = nullptr;
  mh->holePolEdgeNrm = nullptr;
  mh->holePolSize = nullptr;
  mh->mergedIds = nullptr;
  mh->mergedPos = nullptr;
  mh->holePolCount = 0;
  mh->mergedCount = 0;
  mh->unpairedCount = 0;
}

// Each inner list is released by its count before the array that holds it. The struct is then
// reset, so it can be freed again or refilled.
void freeMerge(st_MERGE& m) {
  for (int g = 0; g < m.groupCount; ++g) std::free(m.groups[g].members);
  for (int k = 0; k < m.npolCount; ++k) {
    std::free(m.npol[k].readIds);
    std::free(m.npol[k].ids);
    std::free(m.npol[k].pos);
  }
  for (int k = 0; k < m.npntCount; ++k) std::free(m.npnt[k].pols);
  std::free(m.pnts);
  std::free(m.groups);
  std::free(m.npol);
  std::free(m.npolOfPol);
  std::free(m.npnt);
  std::free(m.edges);
  m = st_MERGE{};
}

// Answers the number of hole polygons, or 0 when the input or the edit is not usable. Results of
// an earlier run are dropped even then, because freeMH comes before the checks.
int mergehole(st_MH* mh) {
  if (!mh) return 0;
  freeMH(mh);
  if (!InputOk(*mh) || !EditOk()) return 0;
  mh->refLength = findLongestEdge(mh->holePnts, mh->holePntCount);
  // With x at 0 no points are welded and none are stuck to edges, but the neighbours are still
  // taken out, repaired and added back.
  const double x = options.Obj() && options->CapMergeHole ? mh->absDist : 0.0;
  st_MERGE m{};
  // The order matters: the neighbours' ids are saved before any weld, the ids are replaced once
  // the new points exist, sticking needs the replaced ids, and the rebuild needs the positions and
  // normals that sticking fills in.
  findMergePnts(m, *mh, x);
  delpoladdnpol(m, *mh);
  mergpntaddnpnt(m);
  checknpolpntIDafterMerge(m);
  stickPntToEdg(m, *mh, x);
  refresh_fix_Npol(m, *mh);
  RemoveWeldedPoints(m);
  int inPolygons = 0;
  for (int j = 0; j < mh->holePolCount; ++j) inPolygons += mh->holePolSize[j];
  // Loop points minus hole polygon corners: a loop of 8 points with one weld of two gives a
  // polygon of 7 corners, so 1 is left over.
  mh->unpairedCount = mh->holePntCount - inPolygons;
  freeMerge(m);
  return mh->holePolCount;
}

// ------------------------------------------------------------ the steps

int findMergePnts(st_MERGE& m, const st_MH& mh, double x) {
  // Greedy welding in loop order. A group's position is that of its first point, and distances are
  // measured from that point only, so groups do not chain: with x = 1 and points at 0, 0.9 and 1.8
  // on a line, the first two weld at 0 and the third stays alone.
  const int n = mh.holePntCount;
  m.pntCount = n;
  m.pnts = Zeroed<st_MergePnt>(n);
  m.groups = Zeroed<st_MergeGroup>(n);
  m.groupCount = 0;
  for (int i = 0; i < n; ++i) m.pnts[i] = {mh.holePnts[i], -1, -1};
  if (!(x > 0)) return 0;
  for (int l = 0; l < n; ++l) {
    if (m.pnts[l].group != -1) continue;
    const V3& at = elements.pntPos[m.pnts[l].pnt];
    for (int k = l + 1; k < n; ++k) {
      if (m.pnts[k].group != -1) continue;
      // The distance must be strictly below x. Written as a negated test, it also leaves a NaN
      // distance unwelded.
      if (!((elements.pntPos[m.pnts[k].pnt] - at).Len() < x)) continue;
      // The group is opened only when a first partner turns up, so each group has at least two
      // members and a lone point keeps -1.
      if (m.pnts[l].group == -1) {
        st_MergeGroup& g = m.groups[m.groupCount];
        g.pos = at;
        g.members = additempint(g.members, &g.count, m.pnts[l].pnt);
        m.pnts[l].group = m.groupCount++;
      }
      st_MergeGroup& g = m.groups[m.pnts[l].group];
      g.members = additempint(g.members, &g.count, m.pnts[k].pnt);
      m.pnts[k].group = m.pnts[l].group;
    }
  }
  return m.groupCount;
}

int delpoladdnpol(st_MERGE& m, const st_MH& mh) {
  // Maps a legacy polygon index to its neighbour record: -1 is not met yet, -2 is not available,
  // and 0 or more is an index into npol. A polygon at several hole points is therefore removed and
  // recorded once.
  m.npolOfPol = Zeroed<int>(elements.polCount);
  for (int q = 0; q < elements.polCount; ++q) m.npolOfPol[q] = -1;
  m.npol = nullptr;
  m.npolCount = 0;
  int room = 0;
  for (int i = 0; i < mh.holePntCount; ++i) {
    const int p = mh.holePnts[i];
    for (int k = 0; k < elements.pntPolCount[p]; ++k) {
      const int q = elements.pntPol[p][k];
      if (m.npolOfPol[q] != -1) continue;
      const st_EDPolygonInfo* info = elements.polID[q] ? editm->polyInfo(editm->state, elements.polID[q]) : nullptr;
      if (!info) {
        m.npolOfPol[q] = -2;  // not in the mesh any more: nothing to rebuild
        continue;
      }
      if (m.npolCount == room) {
        room = room ? room * 2 : 8;
        m.npol = static_cast<st_NPOL*>(std::realloc(m.npol, sizeof(st_NPOL) * static_cast<std::size_t>(room)));
        if (!m.npol) std::abort();
      }
      // The polygon's info and ids are copied before remPoly is called. readIds keeps the ids as
      // read for putting the polygon back unchanged, while ids is edited by the weld and by the
      // stuck points.
      st_NPOL& nb = m.npol[m.npolCount];
      nb = st_NPOL{};
      nb.pol = q;
      nb.id = elements.polID[q];
      nb.info = *info;
      nb.readCount = elements.polPntCount[q];
      nb.readIds = CopyOf(elements.polPntID[q], nb.readCount);
      nb.count = nb.readCount;
      nb.ids = CopyOf(elements.polPntID[q], nb.count);
      nb.user = -1;
      // refresh_fix_Npol adds back only polygons whose removal succeeded; one that is still in the
      // mesh would otherwise be doubled.
      nb.removed = editm->remPoly(editm->state, nb.id) == EDERR_NONE;
      m.npolOfPol[q] = m.npolCount++;
    }
  }
  return m.npolCount;
}

int mergpntaddnpnt(st_MERGE& m) {
  // One record per remaining point, in loop order. A group gets its record at its first member,
  // and the others are marked -2 but share its newIdx, so there are never more records than loop
  // entries.
  m.npnt = Zeroed<st_NPNT>(m.pntCount);
  m.npntCount = 0;
  for (int i = 0; i < m.pntCount; ++i) {
    st_MergePnt& p = m.pnts[i];
    if (p.group == -2) continue;
    st_NPNT& rec = m.npnt[m.npntCount];
    if (p.group >= 0) {
      const st_MergeGroup& g = m.groups[p.group];
      const double at[3] = {g.pos.x, g.pos.y, g.pos.z};
      st_GCoreVertex* id = editm->addPoint(editm->state, at);
      if (!id) {
        // No weld without its point: the members stay apart.
        const int gone = p.group;
        // p refers to the first entry changed here, so its group number has to be saved
        // beforehand. The current point then falls through to a plain record, and the former
        // members get theirs when the loop reaches them.
        for (int k = i; k < m.pntCount; ++k)
          if (m.pnts[k].group == gone) m.pnts[k].group = -1;
      } else {
        rec.id = id;
        rec.pos = g.pos;
        rec.group = p.group;
        // Room for the members' polygon lists end to end: with 3 and 4 polygons there are 7
        // places, filled from 0 and from 3. A polygon at both members is in there twice until
        // shrinkArrayInt has run.
        const int room = checkNpolCount(g.members, g.count);
        rec.pols = Zeroed<int>(room);
        int at2 = 0;
        for (int k = 0; k < g.count; ++k) {
          const int pt = g.members[k];
          copyBlockArrayInt(rec.pols, elements.pntPol[pt], elements.pntPolCount[pt], at2);
          at2 += elements.pntPolCount[pt];
        }
        rec.polCount = shrinkArrayInt(rec.pols, at2);
        for (int k = i; k < m.pntCount; ++k)
          if (m.pnts[k].group == p.group) {
            m.pnts[k].newIdx = m.npntCount;
            if (k != i) m.pnts[k].group = -2;
          }
        ++m.npntCount;
        continue;
      }
    }
    rec.id = elements.pntID[p.pnt];
    rec.pos = elements.pntPos[p.pnt];
    rec.group = -1;
    rec.polCount = elements.pntPolCount[p.pnt];
    rec.pols = CopyOf(elements.pntPol[p.pnt], rec.polCount);
    p.newIdx = m.npntCount++;
  }
  return m.npntCount;
}

void checknpolpntIDafterMerge(st_MERGE& m) {
  // Pairs each welded point's old id with its new record. The table is sorted because binstrom
  // searches it; points that were not welded are left out and keep their ids.
  std::vector<PNTPNTID> table;
  for (int i = 0; i < m.pntCount; ++i) {
    const st_MergePnt& p = m.pnts[i];
    if (p.newIdx >= 0 && m.npnt[p.newIdx].group >= 0) table.push_back({p.newIdx, elements.pntID[p.pnt]});
  }
  std::sort(table.begin(), table.end());
  const int tn = static_cast<int>(table.size());
  for (int k = 0; k < m.npolCount; ++k) {
    st_NPOL& nb = m.npol[k];
    if (tn > 0)
      for (int i = 0; i < nb.count; ++i) {
        const int to = binstrom(nb.ids[i], table.data(), tn);
        if (to >= 0) nb.ids[i] = m.npnt[to].id;
      }
    // Welding two adjacent corners repeats an id: A, B, C, D with B and C welded into W becomes A,
    // W, W, D and then A, W, D. The closing pair is handled after this loop. A triangle can drop
    // to two points here, while readIds stays as it was.
    for (int i = 1; i < nb.count;) {
      if (nb.ids[i] == nb.ids[i - 1])
        nb.count = remitempLWPntID(nb.ids, nb.count, i);
      else
        ++i;
    }
    while (nb.count > 1 && nb.ids[nb.count - 1] == nb.ids[0]) --nb.count;
  }
}

int stickPntToEdg(st_MERGE& m, st_MH& mh, double x) {
  const int np = m.npntCount;
  // The hole polygons hold indices into these two arrays, which outlive the st_MERGE they are
  // copied from.
  mh.mergedCount = np;
  mh.mergedIds = Zeroed<st_GCoreVertex*>(np);
  mh.mergedPos = Zeroed<V3>(np);
  for (int k = 0; k < np; ++k) {
    mh.mergedIds[k] = m.npnt[k].id;
    mh.mergedPos[k] = m.npnt[k].pos;
  }
  // Fewer than three points enclose nothing. No hole polygon is made and no neighbour gets
  // positions, so the rebuild falls back on the ids as read.
  if (np < 3) return 0;
  st_GCoreVertex* const* ids = mh.mergedIds;
  const V3* pos = mh.mergedPos;

  std::vector<int> loop(static_cast<std::size_t>(m.pntCount));
  // Welded members carry the same newIdx, so the loop repeats it; fixPolygonCracks gets the list
  // before it is turned into edges and may lower the count.
  for (int i = 0; i < m.pntCount; ++i) loop[i] = m.pnts[i].newIdx;
  int c = m.pntCount;
  fixPolygonCracks(ids, loop.data(), &c);
  m.edgeCount = c;
  m.edges = Zeroed<st_NEDG>(c);
  for (int i = 0; i < c; ++i) m.edges[i] = {loop[i], loop[(i + 1) % c]};

  for (int k = 0; k < np; ++k) {
    int best = -1;
    double bestD = std::numeric_limits<double>::infinity();
    for (int e = 0; e < m.edgeCount; ++e) {
      const st_NEDG& ed = m.edges[e];
      if (ed.start == k || ed.end == k) continue;
      const double d = DistPntEdg(pos[k], pos[ed.start], pos[ed.end]);
      // On equal distances the later edge wins. A NaN distance fails the test and is never chosen.
      if (d <= bestD) {
        bestD = d;
        best = e;
      }
    }
    // A point sticks only when it is nearer than half of x: for x = 1 a distance of 0.4 sticks and
    // 0.5 does not.
    if (best < 0 || !(x > 2 * bestD)) continue;
    // Taken as a copy, because includeitempNedg frees the array the edge is in.
    const st_NEDG split = m.edges[best];
    includeNpntToEdgOfNpol(m.npol, m.npolCount, ids[k], ids[split.start], ids[split.end]);
    // Edge 2 to 5 with point 7 becomes 2 to 7 and 7 to 5. Putting the second half right after the
    // first keeps each edge ending where the next one starts, so the starts alone can be read as
    // the loop further down.
    m.edges = includeitempNedg(m.edges, m.edgeCount, k, split.end, best + 1);
    ++m.edgeCount;
    m.edges[best].end = k;
  }

  if (m.edgeCount > 0) {
    // A stuck point that was already on the loop now occurs in it twice. That pinched outline goes
    // to fixPolygonH_I to be cut into parts; without a cut the whole list becomes one hole
    // polygon.
    std::vector<int> list(static_cast<std::size_t>(m.edgeCount));
    for (int e = 0; e < m.edgeCount; ++e) list[e] = m.edges[e].start;
    int n = m.edgeCount;
    fixPolygonCracks(ids, list.data(), &n);
    st_MESH parts{};
    const bool split = n > 2 && fixPolygonH_I(ids, list.data(), pos, n, np, &parts);
    const int room = std::max(mh.holePntCount, split ? parts.count : 1);
    mh.holePolSize = Zeroed<int>(room);
    mh.holePolPnts = Zeroed<int*>(room);
    mh.holePolEdgeNrm = Zeroed<V3*>(room);
    if (split) {
      for (int k = 0; k < parts.count; ++k)
        if (parts.sizes[k] >= 3) SetHolePolygon(mh, mh.holePolCount++, parts.lists[k], parts.sizes[k]);
      freemesh(&parts);
    } else {
      SetHolePolygon(mh, mh.holePolCount++, list.data(), n);
    }
  }

  // Done only now because welding and sticking have changed the corner lists, and pos must match
  // ids entry for entry. A neighbour below three corners keeps a null pos.
  for (int k = 0; k < m.npolCount; ++k) {
    st_NPOL& nb = m.npol[k];
    nb.user = -1;
    if (nb.count < 3) continue;
    nb.pos = Zeroed<V3>(nb.count);
    for (int i = 0; i < nb.count; ++i) nb.pos[i] = HostPos(nb.ids[i]);
    nb.normal = FacingNormal(nb.pos, nb.count);
    // Starts at 1 and is cleared by Visit when the neighbour runs a shared edge against the hole
    // polygon. A neighbour without a usable normal starts at 0.
    nb.orient = nb.normal.LenSq() > 0.0 ? 1 : 0;
  }

  for (int j = 0; j < mh.holePolCount; ++j) {
    const int n = mh.holePolSize[j];
    const int* list = mh.holePolPnts[j];
    for (int k = 0; k < n; ++k) {
      const int a = list[k], b = list[(k + 1) % n];
      st_GCoreVertex* u = ids[a];
      st_GCoreVertex* v = ids[b];
      V3& edgeNormal = mh.holePolEdgeNrm[j][k];
      const st_NPNT& pa = m.npnt[a];
      const st_NPNT& pb = m.npnt[b];
      // The first pass goes through the polygons listed at both end points before the edit.
      // npolOfPol leads from the old polygon index to the neighbour record, and Visit checks that
      // the edge is really there.
      for (int s = 0; s < pa.polCount; ++s)
        for (int t = 0; t < pb.polCount; ++t) {
          if (pa.pols[s] != pb.pols[t]) continue;
          const int q = pa.pols[s];
          const int at = q >= 0 && q < elements.polCount ? m.npolOfPol[q] : -1;
          if (at >= 0) Visit(m.npol[at], u, v, j, edgeNormal);
        }
      // The second pass looks at the corner lists themselves. It finds a neighbour that took a
      // stuck point into its edge, since the polygon list of that point need not name it. What it
      // finds overwrites the first pass.
      for (int s = 0; s < m.npolCount; ++s)
        if (m.npol[s].count >= 3 && RunsFrom(m.npol[s], u, v, true)) {
          Visit(m.npol[s], u, v, j, edgeNormal);
          break;
        }
    }
  }

  // Two faces that agree run their shared edge in opposite directions. Each neighbour votes in the
  // hole polygon that last took it: three running along with it and one against give 3 - 1 = 2, so
  // the polygon is turned round. A tie leaves it alone.
  for (int j = 0; j < mh.holePolCount; ++j) {
    int vote = 0;
    for (int k = 0; k < m.npolCount; ++k)
      if (m.npol[k].user == j) vote += m.npol[k].orient ? 1 : -1;
    if (vote > 0) {
      // Points and edge normals have to be turned together, as entry k of the normals belongs to
      // the edge from point k to the next.
      flipnormArrayInt(mh.holePolPnts[j], mh.holePolSize[j]);
      flipnormArrayEdge(mh.holePolEdgeNrm[j], mh.holePolSize[j]);
    }
  }
  return mh.holePolCount;
}

int refresh_fix_Npol(st_MERGE& m, st_MH& mh) {
  // Tallies the polygons added per surface name, in the order the names are first met; a missing
  // name counts as an empty one.
  std::vector<std::pair<std::string, int>> surfaces;
  int total = 0;
  auto count = [&](const char* surface, int added) {
    if (added <= 0) return;
    total += added;
    const std::string name = surface ? surface : "";
    for (auto& s : surfaces)
      if (s.first == name) {
        s.second += added;
        return;
      }
    surfaces.emplace_back(name, added);
  };
  for (int k = 0; k < m.npolCount; ++k) {
    st_NPOL& nb = m.npol[k];
    if (!nb.removed) continue;
    st_EDPolygonInfo info = nb.info;
    info.flags |= 1;
    // Still zero after the repair means that nothing was added. The polygon then goes back as
    // read, unless the weld shrank it from three or more points to fewer than three; such a
    // polygon is dropped on purpose.
    int added = 0;
    if (nb.count >= 3 && nb.pos) {
      // The repair steps work on indices into nb.ids and nb.pos, so those arrays stay unchanged
      // while corners are reordered or left out.
      std::vector<int> idx(static_cast<std::size_t>(nb.count));
      for (int i = 0; i < nb.count; ++i) idx[i] = i;
      int c = nb.count;
      fixPolygonCracks(nb.ids, idx.data(), &c);
      if (c >= 3) {
        fixDegeneratePoly(idx.data(), nb.pos, c);
        st_MESH parts{};
        if (fixPolygonH_I(nb.ids, idx.data(), nb.pos, c, nb.count, &parts)) {
          for (int p = 0; p < parts.count; ++p) {
            if (parts.sizes[p] < 3) continue;
            int made = 0;
            addFaceNonIntersectFix(nb.ids, parts.lists[p], nb.pos, &info, parts.sizes[p], nb.count, -1, nb.normal,
                                   nb.id, &made);
            added += made;
          }
          freemesh(&parts);
        } else {
          alignPolyToNormal(nb.pos, idx.data(), c, nb.normal);
          addFaceNonIntersectFix(nb.ids, idx.data(), nb.pos, &info, c, nb.count, -1, nb.normal, nb.id, &added);
        }
      }
    }
    // A polygon the weld did not shrink below three points is never lost:
    // it goes back as it was read when its repaired form cannot be added.
    if (added == 0 && (nb.count >= 3 || nb.readCount < 3) && nb.readCount > 0 && editm->addPoly &&
        editm->addPoly(editm->state, POLY_FACE, nb.id, info.surface, nb.readCount, nb.readIds))
      added = 1;
    // Counts faces, not neighbours: one cut into three parts weighs at least three times when
    // every part is added.
    count(info.surface, added);
  }
  if (!surfaces.empty()) {
    // The strict comparison lets the surface met first win a tie. When nothing was added,
    // majoritySurface keeps its earlier value.
    std::size_t best = 0;
    for (std::size_t s = 1; s < surfaces.size(); ++s)
      if (surfaces[s].second > surfaces[best].second) best = s;
    setMHSurface(mh.majoritySurface, surfaces[best].first.c_str());
  }
  return total;
}

// ---------------------------------------------------------- list helpers

st_NEDG* includeitempNedg(st_NEDG* edges, int n, int start, int end, int at) {
  // Takes over edges: the old array is freed and the caller must go on with the answer. The
  // position is clamped, so at = n appends.
  if (n < 0) n = 0;
  at = std::clamp(at, 0, n);
  st_NEDG* out = Zeroed<st_NEDG>(n + 1);
  for (int i = 0; i < at; ++i) out[i] = edges[i];
  out[at] = {start, end};
  for (int i = at; i < n; ++i) out[i + 1] = edges[i];
  std::free(edges);
  return out;
}

// Puts id between a and b in the first neighbour that has them side by side in either direction,
// and leaves the others alone. False means that no neighbour has the edge.
bool includeNpntToEdgOfNpol(st_NPOL* neighbours, int count, st_GCoreVertex* id, st_GCoreVertex* a,
                            st_GCoreVertex* b) {
  for (int k = 0; neighbours && k < count; ++k) {
    st_NPOL& nb = neighbours[k];
    for (int i = 0; i < nb.count; ++i) {
      st_GCoreVertex* u = nb.ids[i];
      st_GCoreVertex* v = nb.ids[(i + 1) % nb.count];
      if (nb.count < 2 || !((u == a && v == b) || (u == b && v == a))) continue;
      // For the closing pair i is the last index, so the point is appended: A, B, C with edge C to
      // A becomes A, B, C, id.
      nb.ids = includeItempLWPntID(nb.ids, nb.count, i + 1, id);
      ++nb.count;
      return true;
    }
  }
  return false;
}

// An upper bound for the joined lists, since a polygon shared by two points counts twice. Indices
// outside the arrays add nothing.
int checkNpolCount(const int* pnts, int n) {
  int sum = 0;
  for (int i = 0; pnts && i < n; ++i)
    if (pnts[i] >= 0 && pnts[i] < elements.pntCount && elements.pntPolCount) sum += elements.pntPolCount[pnts[i]];
  return sum;
}

// at is an offset in elements, and the caller provides the room. A point without polygons, with a
// null list or a zero count, copies nothing.
void copyBlockArrayInt(int* dst, const int* src, int n, int at) {
  if (!dst || !src || n <= 0) return;
  std::memcpy(dst + at, src, sizeof(int) * static_cast<std::size_t>(n));
}

// Appends a copy of record i and frees the old array. The copy gets its own pols, because
// freeMerge frees that list once per record; an index out of range appends a zeroed record.
st_NPNT* additempNpnt(st_NPNT* list, int n, int i) {
  if (n < 0) n = 0;
  st_NPNT* out = Zeroed<st_NPNT>(n + 1);
  for (int k = 0; k < n; ++k) out[k] = list[k];
  if (i >= 0 && i < n) {
    out[n] = list[i];
    out[n].pols = CopyOf(list[i].pols, list[i].polCount);
  }
  std::free(list);
  return out;
}
