// Merging coplanar neighbours of a polygon set and dropping the outline
// points where the outline runs straight on.

#include <cmath>
#include <set>
#include <vector>

#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/PolygonTriangulation.h"

namespace {

// Every corner names a point of the set at a finite position.
bool HasFiniteCorners(const Polys& s, const Pol& p) {
  // A polygon with no corners passes, so callers needing an outline must test the count
  // themselves. The range tests come first in the condition, so a bad index is never used to read
  // a position.
  for (int k = 0; k < p.corners.count; ++k) {
    const int c = p.corners.items[k];
    if (c < 0 || c >= s.pnts.pnt.count || !s.pnts.pnt.items[c].pos.IsFinite()) return false;
  }
  return true;
}

// The normal at the first usable corner; the zero vector for fewer than
// three corners or none usable.
Vec3<double> PolNormal(const Polys& s, const Pol& p) {
  Vec3<double> n;
  // A non-finite normal is turned into the zero vector too, so callers have one value to test for
  // "no direction".
  if (p.corners.count < 3 || !CalcPolNormShiftFnc<double>(s.pnts, p.corners, n) || !n.IsFinite())
    return Vec3<double>();
  return n;
}

// Exact comparison is enough because PolNormal returns a plain zero vector as its marker; a tiny
// but real normal still counts as a direction.
bool IsZero(const Vec3<double>& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// Clears mark[point] at every real corner of corners (the turn from the
// incoming to the outgoing edge above angle). Indices are shifted by -base.
void UnmarkCorners(const Points<double>& pts, const DynamicArray<int>& corners, int base, DynamicArray<bool>& mark,
                   double angle) {
  const int n = corners.count;
  if (n < 3) return;
  for (int k = 0; k < n; ++k) {
    // The outline is closed, so neighbours wrap: with n = 4 and k = 0, a is taken from position 3.
    // For points at x = 0, 1, 2 on one line the turn is 0 and the middle mark stays set.
    const int a = corners.items[(k + n - 1) % n], b = corners.items[k], c = corners.items[(k + 1) % n];
    if (a < 0 || b < 0 || c < 0 || a >= pts.pnt.count || b >= pts.pnt.count || c >= pts.pnt.count) continue;
    const Vec3<double> u = pts.pnt.items[b].pos - pts.pnt.items[a].pos;
    const Vec3<double> v = pts.pnt.items[c].pos - pts.pnt.items[b].pos;
    const double t = u.Angle(v);
    const int m = b - base;
    if (m < 0 || m >= mark.count) continue;
    // A zero-length edge (angle -1) decides nothing; a NaN turn keeps the point.
    if (t > angle || t != t) mark.items[m] = false;
  }
}

// The corner positions whose point is not marked (indices shifted by -base).
void KeptPositions(const DynamicArray<int>& corners, int base, const DynamicArray<bool>& mark, DynamicArray<int>& kept) {
  for (int k = 0; k < corners.count; ++k) {
    const int m = corners.items[k] - base;
    // A point outside the mark array is kept. The result holds positions, not point indices,
    // because the UV lists are cut by position: corners 4, 7, 9 with 7 marked give 0, 2.
    if (m < 0 || m >= mark.count || !mark.items[m]) kept.Add(k, corners.count);
  }
}

}  // namespace

void Polys::ReducePolysUV(bool removePnts, bool merge, double angle) {
  Polys tmp(elem);
  DynamicArray<int> reduced;
  ReducePolysUV(tmp, reduced, removePnts, merge, angle);
  // The indices in reduced refer to the numbering before shrinking, so these polygons must be
  // nulled first and the replacements added last.
  SetPolNull(reduced);
  ShrinkPolNull();
  AddPolysEqualPntsUV(tmp);
  // Indices moved: whoever needs the topology rebuilds it.
  polTopo.pntPol.Reset();
}

void Polys::ReducePolysUV(Polys& out, DynamicArray<int>& reduced, bool removePnts, bool merge, double angle) {
  // The output may already hold points but no polygons, since later loops treat its whole polygon
  // list as merge results. On refusal nothing is changed.
  if (&out == this || out.pols.count > 0) return;
  const int nPol = pols.count;
  DynamicArray<int> groupOf(nPol);
  std::vector<std::vector<int>> groups;
  for (int i = 0; i < nPol; ++i) groupOf.items[i] = -1;
  if (!IsPolTopoCurrent()) polTopo.AllocPntPolI();

  // Polygons with a corner that is not a number take part in nothing.
  DynamicArray<bool> usable(nPol);
  VectorArray<Vec3<double>, double> normals(nPol);
  for (int i = 0; i < nPol; ++i) {
    const Pol* p = pols.items[i];
    usable.items[i] = p && HasFiniteCorners(*this, *p);
    normals.items[i] = p && usable.items[i] ? PolNormal(*this, *p) : Vec3<double>();
  }

  if (merge) {
    for (int i = 0; i < nPol; ++i) {
      // Merging also deletes polygons without a direction from this set, even in the overload that
      // writes to out. Unusable ones have a zero normal as well, so the usable test is what spares
      // them.
      if (!pols.items[i] || !usable.items[i] || !IsZero(normals.items[i])) continue;
      if (IsPolTopoCurrent()) polTopo.RemovePol(i);
      uvMaps.SetPolNull(i);
      SetNullInCont(pols.items, pols.count, i);
    }
    DynamicArray<int> incid;
    for (int j = 0; j < nPol; ++j) {
      const Pol* pj = pols.items[j];
      if (!pj || !usable.items[j]) continue;
      // An earlier neighbour may already have pulled j into its group; otherwise j starts one
      // alone. Groups of one are therefore normal and are skipped later.
      int g = groupOf.items[j];
      if (g < 0) {
        g = int(groups.size());
        groups.push_back({j});
        groupOf.items[j] = g;
      }
      for (int k = 0; k < pj->corners.count; ++k) {
        incid.count = 0;
        polTopo.PolEdgIncidPolys(PE{j, k}, incid);
        for (int q = 0; q < incid.count; ++q) {
          const int p = incid.items[q];
          // The group test also skips j itself, whose group is always g here.
          if (p < 0 || p >= nPol || !pols.items[p] || !usable.items[p] || groupOf.items[p] == g) continue;
          const int ej = pj->elemI, ep = pols.items[p]->elemI;
          if (ej != -1 && ep != -1 && elem.IsElemSel(ej) != elem.IsElemSel(ep)) continue;
          // The normal is compared with that of j, not of the whole group, so small turns can add
          // up: with a limit of 0.02, a chain of 0.01 turns joins even if its ends differ by more.
          const double t = normals.items[j].Angle(normals.items[p]);
          // Written so that a NaN or negative angle fails and the pair stays apart.
          if (!(t >= 0 && t < angle)) continue;
          const int e = groupOf.items[p];
          if (e < 0) {
            groupOf.items[p] = g;
            groups[g].push_back(p);
          } else {
            // Two groups meet, so g is moved into e. With group 0 = {0, 3} and group 1 = {1, 2},
            // polygon 1 meeting 3 gives {0, 3, 1, 2}. The old group is emptied rather than erased,
            // which keeps the other group numbers valid, and g follows so the remaining edges of j
            // extend the joined group.
            for (int m : groups[g]) {
              groupOf.items[m] = e;
              groups[e].push_back(m);
            }
            groups[g].clear();
            g = e;
          }
        }
      }
    }
  }

  // Source point i is expected at base + i in the output: with 5 points already there, point 3
  // becomes 8. Later index shifts rely on this.
  const int base = out.pnts.pnt.count;
  for (int i = 0; i < pnts.pnt.count; ++i) out.pnts.AddPoint(pnts.pnt.items[i], pnts.pnt.count);
  Container<VectorArray<Vec2<double>, double>> uvBuf;
  for (int m = 0; m < uvMaps.count; ++m) {
    VectorArray<Vec2<double>, double>* b = uvBuf.AddEmptyM(uvMaps.count);
    *b = VectorArray<Vec2<double>, double>(pnts.pnt.count);
  }
  out.uvMaps.Unify(uvMaps, out.pols.count);

  // In a group of more than one member.
  DynamicArray<bool> merged(nPol);
  for (int i = 0; i < nPol; ++i) merged.items[i] = false;
  for (const std::vector<int>& gr : groups) {
    if (gr.size() < 2) continue;
    DynamicArray<int> members;
    for (int m : gr) members.Add(m, int(gr.size()));
    // If the merge fails, the members are neither listed as reduced nor flagged, so they are still
    // handled one by one below.
    if (!UnifyPolys(out, members, &groupOf, &uvBuf, normals, base)) continue;
    for (int m : gr) {
      reduced.Add(m, nPol);
      merged.items[m] = true;
    }
  }

  if (!removePnts) return;
  // Points start as removable and later steps can just clear the mark, so a single objection keeps
  // a point for all polygons sharing it. Deciding per polygon would leave neighbours with
  // different points on a common edge.
  DynamicArray<bool> mark(pnts.pnt.count);
  for (int i = 0; i < mark.count; ++i) mark.items[i] = true;
  std::set<int> ownElems;
  for (int i = 0; i < nPol; ++i)
    if (pols.items[i] && pols.items[i]->elemI != -1) ownElems.insert(pols.items[i]->elemI);
  for (int i = 0; i < pnts.pnt.count; ++i) {
    const int l = pnts.pnt.items[i].link;
    if (l < 0 || l >= elem.pntElems.count) continue;
    // A linked point stays if an element without a polygon in this set also uses it, as that
    // element's outline would not be reduced along with these.
    const IntListView users = elem.pntElems[l];
    for (int u = 0; u < users.count; ++u)
      if (!ownElems.count(users.items[u])) mark.items[i] = false;
  }
  for (int i = 0; i < nPol; ++i) {
    const Pol* p = pols.items[i];
    if (!p || merged.items[i]) continue;
    // A polygon left as it is keeps every point it uses.
    if (!usable.items[i])
      for (int k = 0; k < p->corners.count; ++k) {
        const int c = p->corners.items[k];
        if (c >= 0 && c < mark.count) mark.items[c] = false;
      }
    else
      UnmarkCorners(pnts, p->corners, 0, mark, angle);
  }
  // Merged members were skipped above because their joint outline decides instead. Corners here
  // are output indices, hence base.
  for (int i = 0; i < out.pols.count; ++i)
    if (out.pols.items[i]) UnmarkCorners(out.pnts, out.pols.items[i]->corners, base, mark, angle);

  DynamicArray<int> kept, idx;
  for (int i = 0; i < out.pols.count; ++i) {
    Pol* p = out.pols.items[i];
    if (!p) continue;
    kept.count = 0;
    KeptPositions(p->corners, base, mark, kept);
    // Fewer than three remaining corners would leave no area, so such a polygon keeps its full
    // outline.
    if (kept.count == p->corners.count || kept.count <= 2) continue;
    // The normal and the new index list are taken from the old corners, so both must be ready
    // before AllocPol replaces them.
    const Vec3<double> n = PolNormal(out, *p);
    idx.count = 0;
    for (int k = 0; k < kept.count; ++k) idx.Add(p->corners.items[kept.items[k]], kept.count);
    const int elemI = p->elemI, color = p->sketchColor, mat = p->material, freeze = p->freezeMark;
    if (!p->AllocPol(idx.items, idx.count)) continue;
    p->plane.ResetObj();
    out.uvMaps.RepositionUVPolPnt(i, kept);
    p->elemI = elemI;
    p->sketchColor = color;
    p->material = mat;
    p->freezeMark = freeze;
    if (!IsZero(n)) out.AlignPolygonUV(i, n);
  }
  for (int j = 0; j < nPol; ++j) {
    const Pol* p = pols.items[j];
    if (!p || merged.items[j] || !usable.items[j]) continue;
    kept.count = 0;
    KeptPositions(p->corners, 0, mark, kept);
    // A polygon that loses nothing is not copied to the output; it stays in the source and out of
    // reduced.
    if (kept.count == p->corners.count || kept.count <= 2) continue;
    idx.count = 0;
    for (int k = 0; k < kept.count; ++k) idx.Add(p->corners.items[kept.items[k]] + base, kept.count);
    if (!out.AddPol(idx, nPol)) continue;
    const int o = out.pols.count - 1;
    // The full UV list is copied first and then cut to the kept positions, which count along the
    // old outline.
    out.uvMaps.AddUVPol_pntext(j, nPol, uvMaps);
    out.uvMaps.RepositionUVPolPnt(o, kept);
    Pol* q = out.pols.items[o];
    q->elemI = p->elemI;
    q->sketchColor = p->sketchColor;
    q->material = p->material;
    if (!IsZero(normals.items[j])) out.AlignPolygonUV(o, normals.items[j]);
    // Listed after its replacement exists, so a failed AddPol leaves the original in use.
    reduced.Add(j, nPol);
  }
}

bool Polys::UnifyPolys(Polys& out, DynamicArray<int>& members, DynamicArray<int>* groupOf,
                       Container<VectorArray<Vec2<double>, double>>* uvBuf, VectorArray<Vec3<double>, double>& normals,
                       int outBase) {
  if (!members.count) return false;
  // The first member supplies the element, colour, material and normal of the result, so member
  // order matters.
  const int first = members.items[0];
  if (first < 0 || first >= pols.count || !pols.items[first]) return false;
  if (!IsPolTopoCurrent()) polTopo.AllocPntPolI();
  DynamicArray<int> outline;
  polTopo.UnifyPolys(outline, members, groupOf);
  DynamicArray<int> shifted;
  for (int k = 0; k < outline.count; ++k) shifted.Add(outline.items[k] + outBase, outline.count);
  if (!out.AddPol(shifted, pols.count)) return false;
  const int o = out.pols.count - 1;
  if (uvBuf) {
    DynamicArray<int> pos;
    for (int k = 0; k < outline.count; ++k) {
      const int pnt = outline.items[k];
      for (int m = 0; m < members.count; ++m) {
        const int pm = members.items[m];
        if (pm < 0 || pm >= pols.count || !pols.items[pm]) continue;
        pos.count = 0;
        // The first member containing the point supplies its UV. Where members disagree at a
        // shared point, the earlier one in the list wins.
        if (polTopo.PntInPolIncid(pos, pnt, pm) > 0) {
          uvMaps.EvalPnt(*uvBuf, pnt, pm, pos.items[0]);
          break;
        }
      }
    }
    out.uvMaps.AddUVPol_pntUVext(*uvBuf, outline, pols.count, first, uvMaps);
  }
  const Pol* src = pols.items[first];
  Pol* q = out.pols.items[o];
  q->elemI = src->elemI;
  q->sketchColor = src->sketchColor;
  q->material = src->material;
  if (first < normals.count && !IsZero(normals.items[first])) out.AlignPolygonUV(o, normals.items[first]);
  return true;
}
