#include "geometry/mesh/Polys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "geometry/BaseViewport.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/UVMapsImpl.h"

template class UVMap<Polys, Pol, double>;
template class UVMaps<UVMap<Polys, Pol, double>, Polys, Pol>;

int UvPolCount(const Polys& p) { return p.pols.count; }

int UvPolCorners(const Polys& p, int i) {
  if (i < 0 || i >= p.pols.count || !p.pols.items[i]) return -1;
  return p.pols.items[i]->corners.count;
}

Vec3<double> UvPolCorner(const Polys& p, int i, int k) {
  const Pol& pol = *p.pols.items[i];
  return pol.points->pnt.items[pol.corners.items[k]].pos;
}

namespace {

template <class T>
void Append(Container<T>& c, T* item, int step) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, item, step);
}

// Removes the empty slots, keeping order; whether there were any.
template <class T>
bool Pack(Container<T>& c) {
  int kept = 0;
  for (int i = 0; i < c.count; ++i)
    if (c.items[i]) c.items[kept++] = c.items[i];
  const bool changed = kept != c.count;
  c.count = kept;
  return changed;
}

}  // namespace

// ------------------------------------------------- construction, clean-up

Polys::Polys(Elements& e) : elem(e), polTopo(pols, pnts), surfTopo(surfs, pnts) {}

Polys::Polys(Elements& e, bool pol, bool nurbs, bool shp) : elem(e), polTopo(pols, pnts), surfTopo(surfs, pnts) {
  if (pol || nurbs || shp) AddFromElem(false, pol, nurbs, shp);
}

Polys::Polys(const Polys& src, bool asNew, const CSys<double>* cs)
    : elem(src.elem), polTopo(pols, pnts), surfTopo(surfs, pnts) {
  Copy(src, asNew);
  if (cs) TransfCStoWORLD(*cs);
}

Polys::~Polys() { Reset(); }

void Polys::Reset() {
  pnts.pnt.Reset();
  pnts.topo.Reset();
  pnts.uv.Reset();
  Pol::DeleteMany(pols.items, pols.count);
  pols.count = 0;
  surfs.Reset();
  insts.Reset();
  ResetTopo();
  uvMaps.Reset();
}

void Polys::ResetTopo() {
  polTopo.pntPol.Reset();
  surfTopo.pntSurf.Reset();
  surfTopo.pntEdg.Reset();
  surfTopo.edges.Reset();
}

void Polys::ResetNurbs() {
  surfTopo.pntSurf.Reset();
  surfTopo.pntEdg.Reset();
  surfTopo.edges.Reset();
  surfs.Reset();
}

void Polys::Reset2D() {
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) pols.items[i]->plane.ResetObj();
}

void Polys::AllocMissing2D() {
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i] && !pols.items[i]->Plane()) pols.items[i]->Alloc2d();
}

void Polys::ClearElem() {
  for (int i = 0; i < pnts.pnt.count; ++i) {
    pnts.pnt.items[i].state = PntStateNew;
    pnts.pnt.items[i].link = -1;
  }
  ClearElemPol();
}

void Polys::ClearElemPol() {
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) pols.items[i]->elemI = -1;
  for (int i = 0; i < surfs.count; ++i)
    if (surfs.items[i]) surfs.items[i]->elemI = -1;
}

bool Polys::ShrinkPolNull() {
  if (!Pack(pols)) return false;
  uvMaps.ShrinkNullPolys();
  return true;
}

void Polys::ShrinkNull() {
  ShrinkPolNull();
  Pack(surfs);
}

void Polys::SetPolNull(const DynamicArray<int>& sel) {
  for (int k = 0; k < sel.count; ++k) {
    const int i = sel.items[k];
    if (i < 0 || i >= pols.count) continue;
    uvMaps.SetPolNull(i);
    SetNullInCont(pols.items, pols.count, i);
  }
}

void Polys::RefreshBB() {
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) pols.items[i]->RefreshBox();
}

void Polys::SetSketchColor(int c) {
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) pols.items[i]->sketchColor = c;
  for (int i = 0; i < surfs.count; ++i)
    if (surfs.items[i]) surfs.items[i]->sketchColor = c;
}

// ------------------------------------------------------------- filling

void Polys::AddFromElem(bool uv, bool pol, bool nurbs, bool shp) {
  const int n = elem.inElems.count;
  DynamicArray<int> table(elem.inPnts.count);
  for (int i = 0; i < table.count; ++i) table.items[i] = -1;
  for (int j = 0; j < n; ++j) {
    // Each kind needs its own flag: an element that is both a face and a
    // surface is read as whichever of the two was asked for first.
    if (pol && elem.IsFace(j)) {
      if (Pol* p = elem.AcquirePolygon(pnts, j, table)) Append(pols, p, n);
    } else if (nurbs && elem.IsNurbsSurface(j)) {
      if (Surf<double>* s = elem.AcquireSurf(pnts, j, table)) Append(surfs, s, n);
    } else if (shp && elem.IsShpInst(j)) {
      if (ShpInst* s = elem.acquireShpInst(j)) Append(insts, s, n);
    }
  }
  if (uv) elem.ReadUv(*this);
}

void Polys::Copy(const Polys& src, bool asNew) {
  if (&src == this) return;
  pnts.pnt.Reset();
  pnts.topo.Reset();
  pnts.uv.Reset();
  if (asNew) {
    pnts.AddPntsAsNew(src.pnts);
  } else {
    pnts.pnt.AddArray(src.pnts.pnt);
  }
  pols.Reset();
  bool holes = false;
  for (int i = 0; i < src.pols.count; ++i) {
    const Pol* p = src.pols.items[i];
    if (p)
      Append(pols, new Pol(pnts, *p), src.pols.count);
    else
      holes = true;
  }
  uvMaps.Reset();
  uvMaps = src.uvMaps;
  // The empty polygon slots of src are left out; their UV slots must go
  // too, or every later list would belong to the wrong polygon.
  if (holes) uvMaps.ShrinkNullPolys();
  if (asNew) ClearElemPol();
}

void Polys::AddPolysNurbsUV(const Polys& src, bool addPols, bool addSurfs, bool addInsts) {
  if (&src == this) return;
  if (src.pnts.pnt.count == 0 && src.pols.count == 0 && src.surfs.count == 0 && src.insts.count == 0) return;
  const int n = pnts.pnt.count;
  pnts.pnt.AddArray(src.pnts.pnt);
  if (addPols) {
    const int k = pols.count;
    Pol* const* from = src.pols.items;
    const int m = src.pols.count;
    for (int i = 0; i < m; ++i) {
      const Pol* s = Pol::FetchAhead(from, i, m, true);
      Append(pols, s ? new Pol(pnts, *s, n, pnts.pnt.count) : nullptr, src.pols.count);
    }
    if (uvMaps.count > 0 || src.uvMaps.count > 0) {
      uvMaps.Unify(src.uvMaps, k);
      uvMaps.AddUvPolysExt(src);
    }
  }
  if (addSurfs) {
    for (int i = 0; i < src.surfs.count; ++i) {
      const Surf<double>* s = src.surfs.items[i];
      Surf<double>* c = s ? s->Clone(pnts) : nullptr;
      if (c && n > 0) c->PntAddLegacy(n);
      Append(surfs, c, src.surfs.count);
    }
  }
  if (addInsts) {
    for (int i = 0; i < src.insts.count; ++i) {
      const ShpInst* s = src.insts.items[i];
      Append(insts, s ? s->Clone() : nullptr, src.insts.count);
    }
  }
}

void Polys::AddPolysEqualPntsUV(const Polys& src) {
  if (&src == this) return;
  for (int i = 0; i < src.pols.count; ++i) {
    const Pol* s = src.pols.items[i];
    Append(pols, s ? new Pol(pnts, *s) : nullptr, src.pols.count);
  }
  uvMaps.AddUvPolysExt(src);
}

void Polys::AddPolysEqualPntsUV(const Polys& src, const DynamicArray<int>& sel) {
  if (&src == this) return;
  for (int k = 0; k < sel.count; ++k) {
    const int i = sel.items[k];
    const Pol* s = i >= 0 && i < src.pols.count ? src.pols.items[i] : nullptr;
    Append(pols, s ? new Pol(pnts, *s) : nullptr, sel.count);
  }
  uvMaps.AddUvPolysExt(src, sel);
}

bool Polys::AddPol(const Pol& p, int step) {
  if (p.corners.count < 2) return false;
  Append(pols, new Pol(pnts, p), step);
  return true;
}

bool Polys::AddPol(const Points<double>& from, const DynamicArray<int>& idx, int step) {
  if (idx.count < 2) return false;
  for (int k = 0; k < idx.count; ++k)
    if (idx.items[k] < 0 || idx.items[k] >= from.pnt.count) return false;
  DynamicArray<int> fresh(idx.count);
  for (int k = 0; k < idx.count; ++k) fresh.items[k] = pnts.AddNewPoint(from.pnt.items[idx.items[k]].pos, idx.count);
  return AddPol(fresh, step);
}

bool Polys::AddPol(const DynamicArray<int>& idx, int step) { return AddPol(idx.items, idx.count, step); }

bool Polys::AddPol(const int* idx, int n, int step) {
  if (n < 2 || !idx) return false;
  Pol* p = new Pol(pnts, idx, n);
  // A corner naming no point of the set refuses the whole polygon.
  if (p->corners.count < 2) {
    delete p;
    return false;
  }
  Append(pols, p, step);
  return true;
}

// ------------------------------------------------------------- queries

void Polys::ExportElemPolys(DynamicArray<int>& out, const DynamicArray<int>& sel) const {
  for (int k = 0; k < sel.count; ++k) {
    const int i = sel.items[k];
    const Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
    out.Add(p ? p->elemI : -1, sel.count);
  }
}

void Polys::ExportSelSurfI(DynamicArray<int>& out) const {
  for (int i = 0; i < surfs.count; ++i)
    if (surfs.items[i] && elem.IsElemSel(surfs.items[i]->elemI)) out.Add(i, surfs.count);
}

void Polys::RemapPnt(const Points<double>& other) {
  if (&other == &pnts) return;
  DynamicArray<int> table(other.pnt.count);
  for (int i = 0; i < table.count; ++i) table.items[i] = -1;
  for (int i = 0; i < pols.count; ++i) {
    Pol* p = pols.items[i];
    if (!p || p->points != &other) continue;
    for (int c = 0; c < p->corners.count; ++c) {
      int& idx = p->corners.items[c];
      if (idx < 0 || idx >= other.pnt.count) continue;
      if (table.items[idx] == -1) table.items[idx] = pnts.AddPoint(other.pnt.items[idx], other.pnt.count);
      idx = table.items[idx];
    }
    p->points = &pnts;
    p->plane.ResetObj();
  }
}

void Polys::RemapMat(Interval range, Container<CMaterial> mats) {
  if (mats.count == 0) return;
  DynamicArray<int> t(mats.count);
  for (int m = 0; m < mats.count; ++m) {
    const CMaterial* mat = mats.items[m];
    t.items[m] = mat ? elem.AddMatRGB(mat->value, mat->color, elem.materials.count) : -1;
  }
  const int last = range.start + range.count - 1;
  for (int i = range.start < 0 ? 0 : range.start; i <= last && i < pols.count; ++i) {
    Pol* p = pols.items[i];
    if (!p || p->material == -1) continue;
    // A material index the list does not hold has nothing to map to.
    p->material = p->material >= 0 && p->material < t.count ? t.items[p->material] : -1;
  }
}

void Polys::Draw(BaseViewport<double>& vp, e_Col col, const CSys<double>* cs) const {
  for (int i = 0; i < pnts.pnt.count; ++i) {
    Vec3<double> p = pnts.pnt.items[i].pos;
    if (cs) cs->CalcPntCsToWorld(p, p);
    vp.DRAW_INT(p, i, col);
  }
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) pols.items[i]->Draw(vp, col, cs);
}

void Polys::Log(const char* tag) const {
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) pols.items[i]->Log(tag, i);
  for (int i = 0; i < surfs.count; ++i)
    if (surfs.items[i]) surfs.items[i]->Log(tag, i);
}

void Polys::FixPOlygons() {
  for (int i = 0; i < pols.count; ++i) {
    if (pols.items[i] && pols.items[i]->corners.count <= 2) {
      uvMaps.SetPolNull(i);
      SetNullInCont(pols.items, pols.count, i);
    }
  }
  ShrinkPolNull();
}

namespace {

// Exactly one polygon of topo runs the points of edge e of p as consecutive
// corners; false for an edge p does not have. runs is scratch.
bool IsEdgRunOnce(const PolTopo<double, Pol>& topo, const Pol* p, int e, int& a, int& b,
                  DynamicArray<SIEP>& runs) {
  if (!p || e < 0 || e >= p->corners.count) return false;
  const int n = p->corners.count;
  a = p->corners.items[e];
  b = p->corners.items[(e + 1) % n];
  runs.count = 0;
  topo.TwoPntIncidPolys(a, b, runs, true);
  return runs.count == 1;
}

}  // namespace

bool Polys::IsPolEdgOpen(int i, int e, bool withSurfaces) const {
  const Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
  int a = -1, b = -1;
  DynamicArray<SIEP> runs;
  if (!IsEdgRunOnce(polTopo, p, e, a, b, runs)) return false;
  if (!withSurfaces) return true;
  if (a < 0 || a >= pnts.pnt.count || b < 0 || b >= pnts.pnt.count) return true;
  const LineSegment<double> line(pnts, a, b);
  DynamicArray<SIEO> uses;
  surfTopo.EdgPntIncidNurbs(uses, line);
  return uses.count == 0;
}

bool Polys::IsPolVolumeObj() const { return !PolEdgeRuns(*this).AnyOpen(); }

int* PolEdgeRuns::RoomAtEnd(DynamicArray<int>& rings, int n) {
  if (n > rings.capacity - rings.count) {
    const int half = std::numeric_limits<int>::max() / 2;
    rings.ReAllocMem(rings.capacity < half && rings.count + n < 2 * rings.capacity ? 2 * rings.capacity
                                                                                  : rings.count + n);
  }
  return rings.items + rings.count;
}

PolEdgeRuns::PolEdgeRuns(const Polys& set) {
  // One pass over the polygons: every later pass reads the flat copy.
  const int nPol = set.pols.count;
  ringAt_.ReAlloc(nPol + 1);
  ringAt_.items[0] = 0;
  rings_.ReAllocMem(nPol < std::numeric_limits<int>::max() / 4 ? 4 * nPol : nPol);
  for (int i = 0; i < nPol; ++i) {
    const Pol* p = Pol::FetchAhead(set.pols.items, i, nPol);
    if (p && p->corners.count > 0) {
      const int n = p->corners.count;
      int* to = RoomAtEnd(rings_, n);
      const int* c = p->corners.items;
      for (int k = 0; k < n; ++k) to[k] = c[k];
      rings_.count += n;
    }
    ringAt_.items[i + 1] = rings_.count;
  }
  Index(set.pnts.pnt.count);
}

namespace {

// to, empty, takes over from's buffer and items; from is left empty.
void TakeOver(DynamicArray<int>& to, DynamicArray<int>& from) {
  std::swap(to.items, from.items);
  std::swap(to.count, from.count);
  std::swap(to.capacity, from.capacity);
}

}  // namespace

PolEdgeRuns::PolEdgeRuns(DynamicArray<int>& ringAt, DynamicArray<int>& rings, int np) {
  TakeOver(ringAt_, ringAt);
  TakeOver(rings_, rings);
  // Lists that do not bound their rings hold none.
  bool bounded = ringAt_.count > 0 && ringAt_.items[0] == 0 && ringAt_.items[ringAt_.count - 1] == rings_.count;
  for (int i = 1; bounded && i < ringAt_.count; ++i) bounded = ringAt_.items[i - 1] <= ringAt_.items[i];
  if (!bounded) {
    ringAt_.ReAlloc(1);
    ringAt_.items[0] = 0;
    rings_.count = 0;
  }
  Index(np < 0 ? 0 : np);
}

void PolEdgeRuns::Index(int np) {
  const int nPol = ringAt_.count - 1;
  // The pairs of the ring at r (n corners), each handed to put(lo, hi,
  // corner the pair starts at), twice for a pair on one point but in a ring
  // of one corner; pairs naming no point are passed over. The common ring,
  // of three or more corners all naming points, is read by a loop of its
  // own in both passes.
  auto pairs = [np](const int* r, int n, auto&& put) {
    const int m = n == 2 ? 1 : n;
    for (int c = 0; c < m; ++c) {
      const int a = r[c], b = r[c + 1 < n ? c + 1 : 0];
      if (a < 0 || a >= np || b < 0 || b >= np) continue;
      const int lo = a < b ? a : b, hi = a < b ? b : a;
      put(lo, hi, c);
      if (a == b && n > 1) put(lo, hi, c);
    }
  };
  // The runs of each lower point counted two slots on, so that the sums
  // make from[p + 1] where p's runs start; filling moves it on to where
  // they end, which is where p + 1's start, and from ends as it should be
  // without a second cursor array. Rings with a corner naming no point, and
  // rings of two corners, are listed on the way.
  DynamicArray<int> from, unnamed, twos;
  from.ReAlloc(np + 2);
  for (int i = 0; i < np + 2; ++i) from.items[i] = 0;
  int* counts = from.items + 2;
  // The largest corner as unsigned (a negative one reads as too large),
  // over all rings at once: nearly always every corner names a point, and
  // no ring needs a look of its own.
  auto top = [](const int* r, int n) {
    unsigned t = 0;
    for (int k = 0; k < n; ++k) t = std::max(t, static_cast<unsigned>(r[k]));
    return t;
  };
  const bool allNamed = top(rings_.items, rings_.count) < static_cast<unsigned>(np) || rings_.count == 0;
  for (int i = 0; i < nPol; ++i) {
    const int* r = rings_.items + ringAt_.items[i];
    const int n = ringAt_.items[i + 1] - ringAt_.items[i];
    const bool named = allNamed || n == 0 || top(r, n) < static_cast<unsigned>(np);
    if (!named) unnamed.Add(i, 8);
    if (n == 2) twos.Add(i, 8);
    if (named && n > 2) {
      int a = r[n - 1];
      for (int c = 0; c < n; ++c) {
        const int b = r[c];
        counts[a < b ? a : b] += 1 + (a == b);
        a = b;
      }
      continue;
    }
    pairs(r, n, [counts](int lo, int, int) { ++counts[lo]; });
  }
  for (int i = 0; i < np; ++i) from.items[i + 2] += from.items[i + 1];
  // The runs of lower point p: runs[from[p]] .. runs[from[p + 1]].
  DynamicArray<Run> runList;
  runList.ReAlloc(from.items[np + 1]);
  Run* runs = runList.items;
  int* next = from.items + 1;
  for (int i = 0, u = 0; i < nPol; ++i) {
    const int at = ringAt_.items[i];
    const int n = ringAt_.items[i + 1] - at;
    const bool named = u == unnamed.count || unnamed.items[u] != i;
    if (!named) ++u;
    const int* r = rings_.items + at;
    if (named && n > 2) {
      int a = r[n - 1];
      for (int c = 0, from = at + n - 1; c < n; from = at + c++) {
        const int b = r[c];
        const Run run{a < b ? b : a, from};
        const int lo = a < b ? a : b;
        runs[next[lo]++] = run;
        if (a == b) runs[next[lo]++] = run;
        a = b;
      }
      continue;
    }
    pairs(r, n, [runs, next, at](int lo, int hi, int c) { runs[next[lo]++] = Run{hi, at + c}; });
  }
  // A corner without runs (naming no point) starts no edge the set has.
  open_.ReAlloc(rings_.count);
  if (rings_.count > 0) std::memset(open_.items, 0, static_cast<std::size_t>(rings_.count));
  // A point has a handful of runs: sorted by insertion, in place. They were
  // filled in polygon order, so ordering them by higher point alone, keeping
  // the order of equals, orders them by higher point, then polygon; many are
  // sorted by higher point, then corner, which orders them so too.
  auto before = [](const Run& x, const Run& y) { return x.hi < y.hi || (x.hi == y.hi && x.at < y.at); };
  int opens = 0;
  auto mark = [this, &opens](const Run& r) {
    // A run on one point comes twice: its corner counts once.
    opens += open_.items[r.at] == 0;
    open_.items[r.at] = 1;
  };
  for (int lo = 0; lo < np; ++lo) {
    Run* g = runs + from.items[lo];
    Run* e = runs + from.items[lo + 1];
    // No run, or one, or two: told at once (two on one edge are never one
    // polygon running it oddly).
    if (e - g < 3) {
      if (e - g == 1 || (e - g == 2 && g[0].hi != g[1].hi))
        for (; g != e; ++g) mark(*g);
      continue;
    }
    if (e - g > 16) {
      std::sort(g, e, before);
    } else {
      for (Run* k = g + 1; k < e; ++k) {
        const Run r = *k;
        Run* j = k;
        for (; j > g && r.hi < j[-1].hi; --j) *j = j[-1];
        *j = r;
      }
    }
    // Each edge of the point while its runs are at hand: every corner that
    // starts a run of an edge one polygon runs oddly is open. One run is one
    // polygon running the edge once; two are never one polygon oddly (one
    // polygon twice, or two polygons once each).
    while (g != e) {
      Run* f = g + 1;
      while (f != e && f->hi == g->hi) ++f;
      if (f - g == 1 || (f - g > 2 && OddOf(g, f) == 1))
        for (const Run* r = g; r != f; ++r) mark(*r);
      g = f;
    }
  }
  // The second corner of a two-corner ring starts the same edge back.
  for (const int i : twos) {
    unsigned char* o = open_.items + ringAt_.items[i];
    opens += o[1] == 0 && o[0] != 0;
    o[1] = o[0];
  }
  // The open corners listed in order; flags are 0 or 1, so a search for 1
  // finds each.
  openAt_.ReAllocMem(opens);
  const unsigned char* const first = open_.items;
  const unsigned char* const end = first + open_.count;
  for (const unsigned char* at = first; at < end && openAt_.count < opens; ++at) {
    at = static_cast<const unsigned char*>(std::memchr(at, 1, static_cast<std::size_t>(end - at)));
    if (!at) break;
    openAt_.AddFast(static_cast<int>(at - first));
  }
}

int PolEdgeRuns::PolOf(int at) const {
  return static_cast<int>(std::upper_bound(ringAt_.items, ringAt_.items + ringAt_.count, at) - ringAt_.items) - 1;
}

int PolEdgeRuns::OddOf(const Run* g, const Run* e) const {
  int odd = 0;
  while (g != e) {
    const int pol = PolOf(g->at);
    const int end = ringAt_.items[pol + 1];
    int k = 0;
    for (; g != e && g->at < end; ++g) ++k;
    odd += k & 1;
  }
  return odd;
}
