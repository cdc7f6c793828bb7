/*
 * Offsets the polygons of an edge mesh through the edges they share, so that neighbours end up
 * split at the same output points. Cuts gather on each shared edge as fractions of its own curve,
 * the edge is then split into chunks at these cuts, and the polygons are divided to fit. Two
 * polygons may run along one edge in opposite directions, so cuts and chunks are turned to the
 * asking corner's direction on the way in and out. SMesh::Offset drives this in passes over the
 * whole mesh, and a pass relies on the ones before it being complete.
 */
#include "tools/legacy/OPol.h"

#include <cmath>

#include "foundation/math/Vec.h"
#include "foundation/sorting/SortArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/CGroups.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/cuts/CutSegLeg.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "geometry/offsets/OffsetSegLegacy.h"
#include "geometry/surfaces/Remap.h"
#include "tools/legacy/HndParam.h"
#include "tools/legacy/OFlat.h"
#include "tools/legacy/ONurb.h"
#include "tools/legacy/SMesh.h"

namespace {

// Compares axis by axis and strictly, so a tolerance of zero matches nothing, and neither does a
// coordinate that is not a number.
bool Near(const Vec3<double>& a, const Vec3<double>& b, double tol) {
  return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

Vec3<double> PointAt(const BaseSegment<double>& s, double t) {
  Vec3<double> p;
  s.CalcPnt(p, t);
  return p;
}

// The fraction of t along the segment's parameter range; false for a range
// or a parameter that gives none.
bool Fraction(double& r, const BaseSegment<double>& s, double t) {
  const double span = s.EndT() - s.StartT();
  if (!std::isfinite(t) || !std::isfinite(span) || span == 0) return false;
  // On a range from 2 to 6, t = 3 gives 0.25. The result is not clamped: a t outside the range
  // gives a fraction below 0 or above 1.
  r = (t - s.StartT()) / span;
  return std::isfinite(r);
}

}  // namespace

// ------------------------------------------------------------ OPolSrcObj

OPolSrcObj::~OPolSrcObj() = default;

SrcObj* OPolSrcObj::Clone() const { return new OPolSrcObj(pnt); }

// Sources are equal when they name the same corner object; a source of another type is unequal.
bool OPolSrcObj::IsEqual(const SrcObj& other) const {
  const auto* o = dynamic_cast<const OPolSrcObj*>(&other);
  return o && o->pnt == pnt;
}

// ---------------------------------------------------------------- ShaEdg

ShaEdg::ShaEdg(SEdg& edge) : edg(&edge) {
  const SPnt* c0 = edge.pnts[0].Obj();
  const SPnt* c1 = edge.pnts[1].Obj();
  // The curve runs in the direction of the first corner's side. When only the second polygon can
  // supply it, its side is reversed to keep that direction. With neither, the curve stays null and
  // the edge takes no cuts and gives no chunks.
  if (edge.pols[0].Obj() && c0 && c0->Seg()) {
    seg = c0->Seg()->Clone();
  } else if (edge.pols[1].Obj() && c1 && c1->Seg()) {
    seg = c1->Seg()->Clone();
    if (seg.Obj()) seg->Reverse();
  }
}

ShaEdg::~ShaEdg() = default;

// Takes t in the corner's own side parameters. Returns the cut that was made or that gained the
// source, still held by this edge; null when nothing was added.
UniCut<double>* ShaEdg::AddUniCutT(double t, const SrcObj& source, const SPnt& corner, double tol) {
  const BaseSegment<double>* side = corner.Seg();
  double r = 0;
  if (!seg.Obj() || !side || !Fraction(r, *side, t)) return nullptr;
  // For a corner at the edge's second end the fraction is mirrored: 0.25 along its side is stored
  // as 0.75.
  const double at = CheckOrder(corner) == 1 ? 1 - r : r;
  const Vec3<double> p = PointAt(*side, t);
  if (!p.IsFinite()) return nullptr;
  const double g0 = seg->StartT(), g1 = seg->EndT();
  // A cut at an end of the edge would leave a chunk of no length, so it is dropped.
  if (Near(p, PointAt(*seg, g0), tol) || Near(p, PointAt(*seg, g1), tol)) return nullptr;
  for (int k = 0; k < cuts.count; ++k) {
    UniCut<double>* c = cuts.items[k];
    // Cuts are matched by position in space, not by fraction, so the tolerance is a distance.
    if (!Near(PointAt(*seg, g0 + c->t * (g1 - g0)), p, tol)) continue;
    for (int j = 0; j < c->srcs.count; ++j)
      if (c->srcs.items[j] && c->srcs.items[j]->IsEqual(source)) return nullptr;
    // The existing cut keeps its fraction and only gains a source, so one split can answer for
    // several corners.
    c->srcs.items = MoveItemToCont(c->srcs.items, c->srcs.count, c->srcs.capacity, source.Clone(), 2);
    return c;
  }
  // New cuts are appended unsorted; their indices have no meaning along the edge until
  // SplitToChunkAndRemapPnts sorts them.
  auto* c = new UniCut<double>(at, source.Clone());
  cuts.items = MoveItemToCont(cuts.items, cuts.count, cuts.capacity, c, 4);
  return c;
}

void ShaEdg::SplitToChunkAndRemapPnts(Remap<double>& remap, double tol) {
  // Old chunks go first, so an edge without a curve ends up with none.
  chunks.Reset();
  if (!seg.Obj()) return;
  // The exports read cut k as the joint between chunks k and k + 1, which needs the cuts in order
  // along the edge.
  SortCont(cuts.items, 0, cuts.count - 1);
  CutSegLeg<double> list(*seg);
  const double g0 = seg->StartT(), g1 = seg->EndT();
  // Fractions become curve parameters again: 0.75 on a range from 0 to 4 is cut at 3.
  for (int k = 0; k < cuts.count; ++k) list.AddCutThresh(g0 + cuts.items[k]->t * (g1 - g0), tol);
  seg->Divide(chunks, list.cuts, SegDivType_Exact);
  // Each joint is given one output point, by the earlier chunk, which the
  // later one then takes: no point is made that nothing uses.
  Points<double>& pts = *remap.dst;
  for (int k = 0; k < chunks.count; ++k) {
    BaseSegment<double>& c = *chunks.items[k];
    c.DirtyOldPnt();
    c.RemapPLegacy(remap);
    if (k > 0 && c.Count() > 0) {
      const BaseSegment<double>& before = *chunks.items[k - 1];
      if (before.Count() > 0) c.ChangeP(0, before.PC(before.Count() - 1));
    }
    // This must follow ChangeP, or the chunk would get a start point of its own instead of the
    // joint's.
    c.RefreshNoPnt(pts);
  }
}

// Gives 0 when the corner's side runs with the edge, 1 when it runs against it, and -1 when the
// corner is not one of the edge's two.
int ShaEdg::CheckOrder(const SPnt& corner) const {
  if (edg->pnts[0].Obj() == &corner) return 0;
  if (edg->pnts[1].Obj() == &corner) return 1;
  return -1;
}

// The same answer for a run from model point a to b. With the first corner at point 5 and the
// second at 8, (5, 8) gives 0 and (8, 5) gives 1. One matching end is enough, so the second corner
// is asked only if the first is missing or matches neither.
int ShaEdg::CheckOrder(int a, int b) const {
  if (const SPnt* c0 = edg->pnts[0].Obj()) {
    const int p = c0->PntI();
    if (p >= 0 && a == p) return 0;
    if (p >= 0 && b == p) return 1;
  }
  if (const SPnt* c1 = edg->pnts[1].Obj()) {
    const int p = c1->PntI();
    if (p >= 0 && a == p) return 1;
    if (p >= 0 && b == p) return 0;
  }
  return -1;
}

int ShaEdg::CalcCutIOriented(int i, int a, int b) const {
  // Of three cuts, index 0 becomes 2 when the run goes against the edge. An unknown direction
  // leaves the index as it is.
  return CheckOrder(a, b) == 1 ? cuts.count - i - 1 : i;
}

// Finds the first cut that carries the source, as its index counted from a towards b; -1 when
// there is none.
int ShaEdg::FindOrientedCutI(const SrcObj& source, int a, int b) const {
  for (int k = 0; k < cuts.count; ++k) {
    const Container<SrcObj>& srcs = cuts.items[k]->srcs;
    for (int j = 0; j < srcs.count; ++j)
      if (srcs.items[j] && srcs.items[j]->IsEqual(source)) return CalcCutIOriented(k, a, b);
  }
  return -1;
}

int ShaEdg::FindCut(const UniCut<double>* cut) const {
  if (!cut) return -1;
  for (int k = 0; k < cuts.count; ++k)
    if (cuts.items[k]->t == cut->t) return k;
  return -1;
}

void ShaEdg::ExportRange(Container<BaseSegment<double>>& out, int first, int last, bool reversed) const {
  if (first < 0) first = 0;
  if (last > chunks.count - 1) last = chunks.count - 1;
  // A range that is empty after clamping appends nothing. Reversed, chunks 1 to 3 come out as 3,
  // 2, 1, each turned round, so the copies still follow on from one another.
  for (int i = 0; i <= last - first; ++i) {
    const BaseSegment<double>* c = chunks.items[reversed ? last - i : first + i];
    BaseSegment<double>* copy = c ? c->Clone() : nullptr;
    if (!copy) continue;
    if (reversed) copy->Reverse();
    out.items = MoveItemToCont(out.items, out.count, out.capacity, copy, last - first + 1);
  }
}

void ShaEdg::ExportAllBaseChunks(Container<BaseSegment<double>>& out, const SPnt& corner) const {
  const int order = CheckOrder(corner);
  if (order >= 0) ExportRange(out, 0, chunks.count - 1, order == 1);
}

// The chunks from the start of the corner's side up to the start cut; nothing when that cut is not
// on this edge. With four chunks and cut 1, a forward corner gets 0, 1 and a reversed one gets 3,
// 2.
void ShaEdg::ExportStartPartBaseChunk(Container<BaseSegment<double>>& out, const OffsetSegLegacy<double>& offset,
                                      const SPnt& corner) const {
  const int order = CheckOrder(corner);
  const int i = FindCut(offset.startCut.Obj());
  if (order < 0 || i < 0) return;
  if (order == 0)
    ExportRange(out, 0, i, false);
  else
    ExportRange(out, i + 1, chunks.count - 1, true);
}

// The counterpart from the end cut to the end of the corner's side: with four chunks and cut 1,
// forward gives 2, 3 and reversed gives 1, 0.
void ShaEdg::ExportEndPartBaseChunk(Container<BaseSegment<double>>& out, const OffsetSegLegacy<double>& offset,
                                    const SPnt& corner) const {
  const int order = CheckOrder(corner);
  const int j = FindCut(offset.endCut.Obj());
  if (order < 0 || j < 0) return;
  if (order == 0)
    ExportRange(out, j + 1, chunks.count - 1, false);
  else
    ExportRange(out, 0, j, true);
}

void ShaEdg::ExportMidPartsBaseChunks(Container<BaseSegment<double>>& out, const OffsetSegLegacy<double>& offset,
                                      const SPnt& corner) const {
  const int order = CheckOrder(corner);
  if (order < 0) return;
  const int i = FindCut(offset.startCut.Obj());
  const int j = FindCut(offset.endCut.Obj());
  const int last = chunks.count - 1;
  // Here a missing cut widens the range to that end of the side, so with neither cut the whole
  // side is exported. With four chunks, cuts 0 and 2 give chunks 1, 2 forward.
  if (order == 0)
    ExportRange(out, i >= 0 ? i + 1 : 0, j >= 0 ? j : last, false);
  else
    ExportRange(out, j >= 0 ? j + 1 : 0, i >= 0 ? i : last, true);
}

UniCut<double>* ShaEdg::ExportUniCutOrient(int index, const SPnt& corner) const {
  const int order = CheckOrder(corner);
  const BaseSegment<double>* side = corner.Seg();
  if (order < 0 || !side || index < 0 || index >= cuts.count) return nullptr;
  const UniCut<double>& c = *cuts.items[index];
  // Undoes the mapping of AddUniCutT: a stored 0.75 seen from the second corner is 0.25, which on
  // a side from 2 to 6 is t = 3. The result is a new cut, so changing it leaves the edge's own
  // alone.
  const double r = order == 1 ? 1 - c.t : c.t;
  return new UniCut<double>(side->StartT() + r * (side->EndT() - side->StartT()), c.srcs);
}

// ------------------------------------------------------------------ OPol

OPol::OPol(SPol& polygon) : pol(&polygon) {
  for (int i = 0; i < polygon.pnts.count; ++i) {
    const Container<SPnt>& island = *polygon.pnts.items[i];
    for (int k = 0; k < island.count; ++k) {
      SEdg* e = island.items[k]->edg.Obj();
      // The first polygon to reach an edge makes its shared part and the other finds it there, so
      // both work on one list of cuts.
      if (e && !e->shaEdg.Obj()) e->shaEdg = new ShaEdg(*e);
    }
  }
}

OPol::~OPol() = default;

OPol* OPol::Create(SPol& polygon, int flag, double tol) {
  if (!polygon.surf) return nullptr;
  if (polygon.surf->IsFSurf()) return new OFlat(polygon, flag, tol);
  // Whatever is not flat comes here, even a surface that is not NURBS, for which ONurb keeps a
  // null surface and draws nothing.
  return new ONurb(polygon, tol);
}

// Adds the cut to the corner's edge and carries it on through a strip of four-sided patches.
// Returns the first cut that was made or joined, which may lie on a later edge if the first one
// refused it.
SSlave<UniCut<double>> OPol::AddShaEdgUCut(double t, const SrcObj& source, SPnt& corner, double tol) {
  SSlave<UniCut<double>> first;
  const BaseSegment<double>* side = corner.Seg();
  double r = 0;
  if (!corner.edg.Obj() || !side || !Fraction(r, *side, t)) return first;
  DynamicArray<const SPnt*> met;
  SPnt* c = &corner;
  double p = t;
  for (;;) {
    met.Add(c, 4);
    SEdg& e = *c->edg.Obj();
    if (ShaEdg* shared = e.shaEdg.Obj()) {
      UniCut<double>* cut = shared->AddUniCutT(p, source, *c, tol);
      if (cut && !first.Obj()) first = cut;
    }
    // Across the edge, only a four-sided patch carries the split on, to the
    // side opposite the one it came in by.
    const SPnt* across = e.SPntMP(*c);
    const SPol* next = across ? across->pol.Obj() : nullptr;
    if (!next || !next->surf || !next->surf->IsNSurf() || across->pos.loop != 0) break;
    if (next->pnts.count < 1 || next->pnts.items[0]->count != 4) break;
    // A split that comes in by side 1 leaves by side 3. The walk ends at a hole, at a polygon that
    // is not such a patch, or at a side without an edge.
    c = next->Pnt(IhPntI{0, (across->pos.corner + 2) % 4});
    const BaseSegment<double>* s = c ? c->Seg() : nullptr;
    if (!s || !c->edg.Obj()) break;
    bool seen = false;
    for (const SPnt* m : met) seen = seen || m == c;
    // A closed ring of patches would lead back to a corner already met and never end.
    if (seen) break;
    // The fraction is not mirrored: the side across runs against this one, and the side opposite
    // that runs against it in turn, so the two reversals cancel.
    p = s->StartT() + r * (s->EndT() - s->StartT());
  }
  return first;
}

// ----------------------------------------------------------------- SMesh

void SMesh::Offset(Polys& out, OffsetMode mode, double approximation, double tolerance) {
  Offset(out, mode, approximation, tolerance, &OPol::Create);
}

void SMesh::Offset(Polys& out, OffsetMode mode, double approximation, double tolerance,
                   OPol* (*create)(SPol& polygon, int flag, double tolerance)) {
  Container<DynamicArray<SPnt*>> loops;
  DynamicArray<e_InOut> sides;
  CalculateLoops(loops, sides);
  for (int l = 0; l < loops.count; ++l) {
    for (SPnt* c : *loops.items[l]) {
      const SEdg* e = c->edg.Obj();
      // A corner that already has an offset parameter keeps it.
      if (!e || !e->picked || !e->hnd.Obj() || c->param.object) continue;
      const double d = e->hnd->value;
      // In single mode a loop moves on one side only, the sign of the
      // distance choosing which.
      const bool stays = mode == OffsetMode_Signed && ((sides.items[l] == InOut_Out && d > 0) ||
                                                       (sides.items[l] != InOut_Out && d < 0));
      // In signed mode a distance of 2 gives 0 to the corners of an outer loop and 2 to the
      // others; -2 does the reverse. In the other modes both get 2.
      c->InitializeOffsetParam(stays ? 0 : std::abs(d), nullptr, approximation);
    }
  }
  Remap<double> remap(out.pnts, model->pnts, 0);
  // Polygons are made after the offset parameters are set, because ONurb reads them while it is
  // constructed.
  for (int i = 0; i < pols.count; ++i) pols.items[i]->opol = create ? create(*pols.items[i], 0, tolerance) : nullptr;
  for (int i = 0; i < pols.count; ++i)
    if (OPol* o = pols.items[i]->opol.Obj()) o->CutSharedEdges(tolerance);
  // Edges are split only after every polygon has sent its cuts, since a cut can travel across
  // several patches to a distant edge.
  for (int i = 0; i < edgs.count; ++i)
    if (ShaEdg* s = edgs.items[i]->shaEdg.Obj()) s->SplitToChunkAndRemapPnts(remap, tolerance);
  for (int i = 0; i < pols.count; ++i)
    if (OPol* o = pols.items[i]->opol.Obj()) o->Divide(remap, tolerance);
  for (int i = 0; i < pols.count; ++i) {
    SPol& p = *pols.items[i];
    p.drawn = 0;
    if (OPol* o = p.opol.Obj()) {
      const int before = out.surfs.count;
      o->DrawExclude(out);
      // The count of surfaces added tells ExportReplacedSurfI whether this polygon stands in for
      // its model surface.
      p.drawn = out.surfs.count - before;
    }
  }
}

void SMesh::ExportReplacedSurfI(DynamicArray<int>& out) const {
  for (int s = 0; s < model->surfs.count; ++s) {
    const Surf<double>* f = model->surfs.items[s];
    if (!f) continue;
    for (int i = 0; i < pols.count; ++i)
      if (pols.items[i]->surf == f && pols.items[i]->drawn > 0) {
        out.Add(s, 8);
        // Several polygons may come from one surface; stopping at the first that drew something
        // lists its index once.
        break;
      }
  }
}
