/*
 * Offsets the outline and holes of a flat polygon and turns the result into an inner surface and
 * the side bands between the old and the moved outline. The constructor fills one list of offset
 * pieces per island, and the later steps work from these lists. CutSharedEdges splits the edges
 * shared with neighbouring polygons, and Divide then builds closed loops in the target points, for
 * each island the inner loop before its bands, because the bands reuse the inner loop's points.
 * Each loop segment's id leads to a record of the island and corner it came from. DrawExclude
 * hands the loops over to surfaces and empties the lists, so lookups and corner rounding on them
 * must come before it.
 */
#include "tools/legacy/OFlat.h"

#include <cmath>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "geometry/offsets/OffsetSegLegacy.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/Remap.h"
#include "tools/legacy/SMesh.h"

namespace {

using Piece = OffsetSegLegacy<double>;
using Seg = BaseSegment<double>;

// The container takes the item over, so a caller that moves it out of another container must null
// the old slot. The array that comes back replaces c.items, as adding may have moved it.
template <class T>
void Append(Container<T>& c, T* item, int step) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, item, step);
}

// Compares axis by axis, so the points may be up to about 1.7 times tol apart along a diagonal. A
// NaN coordinate answers false.
bool Near(const Vec3<double>& a, const Vec3<double>& b, double tol) {
  return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol;
}

// Twice the signed area the sides enclose in the plane's XY, sampled at
// eight points a side (enough to tell the turn of a curved side).
double TurnArea(const Container<Seg>& sides, const CSys<double>& cs) {
  // The cross products of successive samples are summed: a unit square walked counter-clockwise
  // gives 2, clockwise -2. No sides give 0, which the constructor rejects.
  double a = 0;
  bool first = true;
  Vec3<double> p0, prev;
  for (int k = 0; k < sides.count; ++k) {
    const Seg& s = *sides.items[k];
    for (int j = 0; j < 8; ++j) {
      Vec3<double> w, l;
      // j stops at 7, leaving out the side's end, because the next side begins there.
      s.CalcPnt(w, s.StartT() + (s.EndT() - s.StartT()) * j / 8);
      cs.CalcPntWorldToCs(l, w);
      if (first) {
        p0 = l;
        first = false;
      } else {
        a += prev.x * l.y - l.x * prev.y;
      }
      prev = l;
    }
  }
  // Closes the ring from the last sample back to the first; without it the sum would depend on
  // where the origin lies.
  if (!first) a += prev.x * p0.y - p0.x * prev.y;
  return a;
}

// False for an empty slot, so a caller may use the piece once this has answered true.
bool IsUnmoved(const Piece* p) { return p && p->kind == Piece::KindBase; }

}  // namespace

// Joints may be ten times looser than the offset's own tolerance; the added 1e-9 keeps the limit
// above zero when tol is 0. With tol 0.001 it is 0.010000001.
OFlat::OFlat(SPol& polygon, int, double tol) : OPol(polygon), jointTol(10 * tol + 1e-9) {
  const int islands = polygon.pnts.count;
  // Every island gets its slot in all four lists, even if its offset fails later, so that one
  // island index fits them all and the polygon's own lists.
  for (int i = 0; i < islands; ++i) {
    offsets.AddEmptyM(islands);
    bases.AddEmptyM(islands);
    Append(inner, static_cast<NurbsCurve<double>*>(nullptr), islands);
    merged.Add(false, islands);
  }
  hasPlane = polygon.surf && polygon.surf->CalcCSys(plane);
  // Without a plane the piece lists stay empty, and the later steps pass over such islands.
  if (!hasPlane) return;
  for (int i = 0; i < islands; ++i) {
    const Container<SPnt>& corners = *polygon.pnts.items[i];
    const Container<Seg>& sides = *polygon.segs.items[i];
    // A side the surface has no segment for leaves a gap no offset can
    // close: such an island keeps no offsets.
    bool complete = corners.count > 0 && sides.count == corners.count;
    for (int k = 0; complete && k < sides.count; ++k) complete = sides.items[k] != nullptr;
    if (!complete) continue;
    // A side of no length (a point given twice) has no direction to move
    // in and would break the chain: it is left out, and its neighbours
    // meet across it.
    Container<Seg>& bound = *bases.items[i];
    // Runs parallel to bound: an entry is added only together with its side, so a side left out
    // shifts both lists alike.
    Container<NOffsetParam<double>> params;
    for (int k = 0; k < corners.count; ++k) {
      const Seg& side = *sides.items[k];
      if (side.Count() < 2 || side.IsSingularPnt()) continue;
      // The offset works on copies; the polygon's own segments stay as they are.
      Append(bound, side.Clone(), corners.count);
      const NOffsetParam<double>& src = *corners.items[k]->GetParamDEFER();
      auto* p = new NOffsetParam<double>;
      p->offset = src.offset;
      p->aproxTol = src.aproxTol;
      p->kind = src.kind;
      p->parameter = 0;
      Append(params, p, corners.count);
    }
    if (bound.count == 0) continue;
    // The polygon lies inside its outline and outside its holes: the side
    // that moves into it follows from the island's turn in the plane (the
    // corner order is not trusted for it: a corner given twice can leave
    // it either way).
    const double turn = TurnArea(bound, plane);
    // Without a usable turn there is no telling which side is the inside, so the island keeps no
    // offsets.
    if (!std::isfinite(turn) || turn == 0) continue;
    // Island 0 is the outline, the others are holes. A counter-clockwise outline moves to its Acw
    // side and a clockwise one to Cw; for a hole it is the other way round, so a clockwise hole
    // moves to Acw.
    const e_CwAcw into = (turn > 0) == (i == 0) ? CwAcw_Acw : CwAcw_Cw;
    for (int k = 0; k < params.count; ++k) params.items[k]->side = into;
    Piece::Chunks chunks;
    Piece::OffsetNSegToOSegCS(true, chunks, bound, params, true, &plane, tol);
    // An island whose offset falls into several chunks, or into none, is given up: its list stays
    // empty and it gets no loops.
    if (chunks.count != 1) continue;
    Container<Piece>& out = *offsets.items[i];
    Piece::Chunk& chunk = *chunks.items[0];
    // A single chunk without pieces: the island is carried on with a piece made from each of its
    // own sides.
    if (chunk.count == 0) {
      for (int k = 0; k < bound.count; ++k) {
        auto* p = new Piece(*bound.items[k]);
        p->AllocBaseSegCS(&plane);
        Append(out, p, bound.count);
      }
      continue;
    }
    for (int k = 0; k < chunk.count; ++k) {
      // The piece now belongs to offsets, so its slot in the chunk is cleared to keep it from
      // being freed twice.
      if (chunk.items[k]) Append(out, chunk.items[k], chunk.count);
      chunk.items[k] = nullptr;
    }
  }
}

OFlat::~OFlat() = default;

// --------------------------------------------------------------- lookups

const OffsetSegLegacy<double>* OFlat::OSeg(int island, int i) const {
  // Null for any index out of range, which the lookups built on this pass on as -1 or null.
  if (island < 0 || island >= offsets.count) return nullptr;
  const Container<Piece>& o = *offsets.items[island];
  return i >= 0 && i < o.count ? o.items[i] : nullptr;
}

// The id of a piece's source segment is taken as the polygon's corner index. Piece and corner
// indices can differ, since sides may be left out and the offset may drop or add pieces.
int OFlat::OSegSPolSPntI(int island, int i) const {
  const Piece* p = OSeg(island, i);
  return p && p->source ? p->source->id : -1;
}

SPnt* OFlat::OSegSPolSPntMP(int island, int i) const {
  const int k = OSegSPolSPntI(island, i);
  return k >= 0 ? pol->Pnt(IhPntI{island, k}) : nullptr;
}

// Follows piece, corner and edge to the shared edge and gives null as soon as one of them is
// missing.
ShaEdg* OFlat::OSegShaEdg(int island, int i) const {
  const SPnt* c = OSegSPolSPntMP(island, i);
  const SEdg* e = c ? c->edg.Obj() : nullptr;
  return e ? e->shaEdg.Obj() : nullptr;
}

bool OFlat::IsOSegShaEdg(int island, int i) const { return OSegShaEdg(island, i) != nullptr; }

// Finds each run of moved pieces in the ring together with the unmoved pieces on both sides of it.
// For unmoved, moved, moved, unmoved, unmoved the one pair is (0, 3). With a single unmoved piece
// both ends are that piece, as (0, 0).
void OFlat::LocatePairs(DynamicArray<OSegPairI>& pairs, const DynamicArray<int>& kinds) {
  const int n = kinds.count;
  // The index wraps, so the loops below may count past n.
  auto moved = [&](int i) { return kinds.items[((i % n) + n) % n] != Piece::KindBase; };
  int start = -1;
  for (int i = 0; i < n && start < 0; ++i)
    if (!moved(i) && moved(i + 1)) start = i;
  // Everything moved or nothing moved: there is no border to start from and no pair is added. Past
  // this point the search for b must end, because the piece at start is unmoved.
  if (start < 0) return;
  // Once round from there: every run of moved pieces lies between the
  // unmoved piece before it and the first unmoved one after it.
  for (int step = 0; step < n;) {
    const int a = start + step;
    if (moved(a) || !moved(a + 1)) {
      ++step;
      continue;
    }
    int b = a + 1;
    while (moved(b)) ++b;
    pairs.Add(OSegPairI{a % n, b % n}, 4);
    // Goes on at b itself, not after it, since the piece that ends one run can begin the next:
    // unmoved, moved, unmoved, moved gives (0, 2) and (2, 0).
    step = b - start;
  }
}

void OFlat::LocateSidePolBoundaryBaseOsegI(DynamicArray<OSegPairI>& pairs, int island) const {
  if (island < 0 || island >= offsets.count) return;
  const Container<Piece>& o = *offsets.items[island];
  DynamicArray<int> kinds;
  for (int i = 0; i < o.count; ++i) kinds.Add(o.items[i] ? o.items[i]->kind : Piece::KindBase, o.count);
  LocatePairs(pairs, kinds);
}

// Searches the inner loops, not the bands, and answers the first match; an unmoved side cut into
// several chunks has several segments with the same record. Both results stay -1 when nothing
// matches.
void OFlat::LocateFSurSegI(int& curve, int& seg, int kind, const IhPntI& position) const {
  curve = seg = -1;
  for (int c = 0; c < inner.count; ++c) {
    const NurbsCurve<double>* cur = inner.items[c];
    if (!cur) continue;
    for (int s = 0; s < cur->segs.count; ++s) {
      const int id = cur->segs.items[s] ? cur->segs.items[s]->id : -1;
      if (id < 0 || id >= segIds.count) continue;
      const OPolFSurSegIdData& r = segIds.items[id];
      if (r.kind == kind && r.island == position.loop && r.corner == position.corner) {
        curve = c;
        seg = s;
        return;
      }
    }
  }
}

// ------------------------------------------------------- shared edges

void OFlat::CutSharedEdges(double tol) {
  for (int i = 0; i < offsets.count; ++i) {
    const Container<Piece>& o = *offsets.items[i];
    const int n = o.count;
    for (int k = 0; k < n; ++k) {
      Piece* r = o.items[k];
      // Moved pieces are skipped, as they no longer lie on the polygon's edge. A side without a
      // shared edge has nothing to split.
      if (!IsUnmoved(r) || !r->source) continue;
      SPnt* c = OSegSPolSPntMP(i, k);
      if (!c || !c->edg.Obj()) continue;
      // Where a neighbour's offset cuts into this side, the side's edge is
      // split for both polygons that share it; the neighbour is the source.
      if (r->StartT() != r->source->StartT()) {
        // The index wraps, so the piece before the first is the last one. The cut is kept on the
        // piece.
        if (const SPnt* p = OSegSPolSPntMP(i, (k + n - 1) % n))
          r->startCut = AddShaEdgUCut(r->StartT(), OPolSrcObj(p), *c, tol);
      }
      if (r->EndT() != r->source->EndT()) {
        if (const SPnt* q = OSegSPolSPntMP(i, (k + 1) % n))
          r->endCut = AddShaEdgUCut(r->EndT(), OPolSrcObj(q), *c, tol);
      }
    }
  }
}

// ----------------------------------------------------------------- divide

void OFlat::Record(NurbsCurve<double>& curve, BaseSegment<double>* segment, int kind, int island, int corner) {
  // The id is the index the record is about to get, so it must be set before the record is added.
  // Inner loops and bands share this one numbering. A null segment uses up no id.
  if (!segment) return;
  segment->id = segIds.count;
  segIds.Add(OPolFSurSegIdData{kind, island, corner}, 16);
  curve.MoveSegBB(segment, 8);
}

void OFlat::RecordAll(NurbsCurve<double>& curve, Container<BaseSegment<double>>& chunks, int island, int corner) {
  for (int j = 0; j < chunks.count; ++j) {
    Record(curve, chunks.items[j], Piece::KindBase, island, corner);
    // The curve owns the segment now; the cleared slot keeps the chunk list from freeing it.
    chunks.items[j] = nullptr;
  }
  chunks.count = 0;
}

// Copies a moved piece for a band. The piece's island is found by address, because merged tells
// whether its points were already taken over from the inner loop: if so a plain copy is enough,
// otherwise the piece is still in the plane's coordinates and is converted to world ones.
BaseSegment<double>* OFlat::MovedCopy(const OffsetSegLegacy<double>& piece, Points<double>& pts,
                                      bool reversed) const {
  BaseSegment<double>* s = nullptr;
  bool onPoints = false;
  for (int i = 0; i < offsets.count && !onPoints; ++i) {
    const Container<Piece>& o = *offsets.items[i];
    for (int k = 0; k < o.count; ++k)
      if (o.items[k] == &piece) onPoints = merged.items[i];
  }
  s = onPoints ? piece.Clone() : piece.CloneCsToWorld(plane, CloneP_Pnt);
  if (!s) return nullptr;
  s->RefreshNoPnt(pts);
  // A band walks the moved outline backwards, so each piece has to be turned round as well.
  if (reversed) s->Reverse();
  return s;
}

// Makes a chain of segments a closed outline, or answers false and leaves it unchanged for the
// caller to delete.
bool OFlat::CloseLoop(NurbsCurve<double>& loop, Points<double>& pts) const {
  if (!loop.IsValidCount()) return false;
  // Every joint, the closing one included, must already meet: locking
  // would otherwise pull a piece across a gap and hide it.
  const int n = loop.segs.count;
  for (int k = 0; k < n; ++k) {
    Vec3<double> end, start;
    const Seg& a = *loop.segs.items[k];
    // The last segment is compared with the first, so a chain that is open only at its end is
    // refused too.
    const Seg& b = *loop.segs.items[(k + 1) % n];
    a.CalcPnt(end, a.EndT());
    b.CalcPnt(start, b.StartT());
    if (!end.IsFinite() || !start.IsFinite() || !Near(end, start, jointTol)) return false;
  }
  loop.LockCurve();
  loop.closed = true;
  BaseSegment<double>::RefreshNoPntCur(pts, loop.segs, true);
  loop.RefreshBox();
  return true;
}

// The inner loop has to come first for each island: it sets merged and gives the moved pieces the
// points that the bands then share.
void OFlat::Divide(Remap<double>& remap, double) {
  for (int i = 0; i < offsets.count; ++i) {
    DivideToFSur(remap, i);
    DivideToFSurSide(remap, i);
  }
}

// Builds the island's inner loop from the moved pieces and what is left of the unmoved sides. If
// it does not close, the slot in inner stays null and merged stays false.
void OFlat::DivideToFSur(Remap<double>& remap, int island) {
  if (island < 0 || island >= offsets.count || !remap.dst) return;
  const Container<Piece>& o = *offsets.items[island];
  if (o.count == 0) return;
  Points<double>& pts = *remap.dst;
  auto* curve = new NurbsCurve<double>(pts);
  DynamicArray<int> movedAt;  // per curve segment: the piece it copies, -1 for a chunk
  for (int k = 0; k < o.count; ++k) {
    const Piece* r = o.items[k];
    if (!r) continue;
    const int corner = OSegSPolSPntI(island, k);
    if (IsUnmoved(r)) {
      const SPnt* c = OSegSPolSPntMP(island, k);
      const ShaEdg* e = OSegShaEdg(island, k);
      // A side without a corner or shared edge adds nothing; the gap this may leave is caught by
      // CloseLoop.
      if (!c || !e) continue;
      Container<Seg> mid;
      e->ExportMidPartsBaseChunks(mid, *r, *c);
      // Must run before RecordAll, which sets mid.count to 0; after it no entries would be added
      // and movedAt would no longer match the curve's segments.
      for (int j = 0; j < mid.count; ++j) movedAt.Add(-1, 8);
      RecordAll(*curve, mid, island, corner);
      continue;
    }
    BaseSegment<double>* w = r->CloneCsToWorld(plane, CloneP_Pnt);
    if (!w) continue;
    movedAt.Add(k, 8);
    Record(*curve, w, r->kind, island, corner);
  }
  if (!CloseLoop(*curve, pts)) {
    delete curve;
    return;
  }
  // The moved pieces take the points the outline gave them, so that the
  // bands made next meet the inner surface on the same points.
  for (int s = 0; s < curve->segs.count && s < movedAt.count; ++s)
    if (movedAt.items[s] >= 0) o.items[movedAt.items[s]]->MergeP(pts, *curve->segs.items[s]);
  // From here on MovedCopy takes the island's pieces as they are. Setting this before the points
  // are merged would put pieces in plane coordinates into a world loop.
  merged.items[island] = true;
  inner.Replace(curve, island);
}

// Builds the bands between the old outline and the moved one: a ring with two loops when the whole
// island moved, otherwise one single loop for each run of moved pieces.
void OFlat::DivideToFSurSide(Remap<double>& remap, int island) {
  if (island < 0 || island >= offsets.count || !remap.dst) return;
  const Container<Piece>& o = *offsets.items[island];
  const int n = o.count;
  if (n == 0) return;
  Points<double>& pts = *remap.dst;
  bool anyUnmoved = false;
  for (int k = 0; k < n; ++k) anyUnmoved = anyUnmoved || IsUnmoved(o.items[k]);

  if (!anyUnmoved) {
    // The whole island moved: one band between the old outline and the new.
    auto* old = new NurbsCurve<double>(pts);
    // The old outline is taken from the polygon's corners through the shared edges, so it includes
    // the cuts that neighbouring polygons made there.
    const Container<SPnt>& corners = *pol->pnts.items[island];
    for (int c = 0; c < corners.count; ++c) {
      const SPnt* x = corners.items[c];
      const SEdg* e = x->edg.Obj();
      if (!e || !e->shaEdg.Obj()) continue;
      Container<Seg> all;
      e->shaEdg->ExportAllBaseChunks(all, *x);
      RecordAll(*old, all, island, c);
    }
    auto* moved = new NurbsCurve<double>(pts);
    // Back to front with each piece reversed, so that this loop runs against the old outline.
    for (int k = n - 1; k >= 0; --k)
      if (o.items[k]) Record(*moved, MovedCopy(*o.items[k], pts, true), o.items[k]->kind, island,
                             OSegSPolSPntI(island, k));
    const bool ok = CloseLoop(*old, pts) && CloseLoop(*moved, pts);
    if (!ok) {
      delete old;
      delete moved;
      return;
    }
    auto* region = new Container<NurbsCurve<double>>;
    // The enclosing loop goes first. Moving into the polygon shrinks the outline but widens a
    // hole, so for a hole the moved loop is the outer one.
    Append(*region, island == 0 ? old : moved, 2);
    Append(*region, island == 0 ? moved : old, 2);
    Append(sides, region, 4);
    return;
  }

  DynamicArray<OSegPairI> pairs;
  LocateSidePolBoundaryBaseOsegI(pairs, island);
  const int corners = pol->pnts.items[island]->count;
  // Each loop is put together in walking order: the end part of a's edge, the whole edges between
  // a and b, the start part of b's edge, then the moved pieces back from b to a. CloseLoop relies
  // on this order.
  for (const OSegPairI& pr : pairs) {
    auto* loop = new NurbsCurve<double>(pts);
    const Piece* a = o.items[pr.a];
    const Piece* b = o.items[pr.b];
    const int ca = OSegSPolSPntI(island, pr.a);
    const int cb = OSegSPolSPntI(island, pr.b);
    if (a && ca >= 0) {
      if (const ShaEdg* e = OSegShaEdg(island, pr.a)) {
        Container<Seg> part;
        e->ExportEndPartBaseChunk(part, *a, *OSegSPolSPntMP(island, pr.a));
        RecordAll(*loop, part, island, ca);
      }
    }
    if (ca >= 0 && cb >= 0 && corners > 0) {
      // Wraps round the corners: with four of them, ca 3 and cb 1 visit only corner 0. When a and
      // b are the same side, ca 0 and cb 0 visit 1, 2 and 3.
      for (int c = (ca + 1) % corners; c != cb; c = (c + 1) % corners) {
        const SPnt* x = pol->Pnt(IhPntI{island, c});
        const SEdg* e = x ? x->edg.Obj() : nullptr;
        if (!e || !e->shaEdg.Obj()) continue;
        Container<Seg> all;
        e->shaEdg->ExportAllBaseChunks(all, *x);
        RecordAll(*loop, all, island, c);
      }
    }
    if (b && cb >= 0) {
      if (const ShaEdg* e = OSegShaEdg(island, pr.b)) {
        Container<Seg> part;
        e->ExportStartPartBaseChunk(part, *b, *OSegSPolSPntMP(island, pr.b));
        RecordAll(*loop, part, island, cb);
      }
    }
    // Goes backwards from the piece before b to the one after a: for the pair (0, 3) that is 2,
    // then 1.
    for (int k = (pr.b + n - 1) % n; k != pr.a; k = (k + n - 1) % n)
      if (o.items[k]) Record(*loop, MovedCopy(*o.items[k], pts, true), o.items[k]->kind, island,
                             OSegSPolSPntI(island, k));
    // Only this band is dropped; the other runs still get theirs.
    if (!CloseLoop(*loop, pts)) {
      delete loop;
      continue;
    }
    auto* region = new Container<NurbsCurve<double>>;
    Append(*region, loop, 1);
    Append(sides, region, 4);
  }
}

// ------------------------------------------------------------------ round

bool OFlat::RoundCorner(Remap<double>& remap, Container<NurbsCurve<double>>&, int point,
                        const BaseSegment<double>& segment) {
  if (point < 0 || point >= remap.table.count || segment.Count() < 2) return false;
  // The point is given in the source's numbering, while the inner loops use the target's, so it is
  // translated first. An unused point has no corner to round.
  const int p = remap.table.items[point];
  if (p < 0 || p == Remap<double>::kUnused) return false;
  const int first = segment.Pnt(0), last = segment.Pnt(segment.Count() - 1);
  for (int c = 0; c < inner.count; ++c) {
    NurbsCurve<double>* cur = inner.items[c];
    if (!cur) continue;
    Container<Seg>& segs = cur->segs;
    const int n = segs.count;
    // Looks for the joint at p, where segment k starts and the one before it ends. A loop of one
    // segment has no separate neighbour and is passed over.
    for (int k = 0; k < n && n >= 2; ++k) {
      const int before = (k + n - 1) % n;
      // An open outline has no segment before its first.
      if (k == 0 && !cur->closed) continue;
      Seg* sk = segs.items[k];
      const Seg* sb = segs.items[before];
      if (!sk || !sb || sk->Count() < 2 || sb->Count() < 2 || sk->Pnt(0) != p) continue;
      const int kEnd = sk->Pnt(sk->Count() - 1), bStart = sb->Pnt(0);
      bool reversed = false;
      // The new segment must span both old ones. If they run 7 to 3 and 3 to 9, a segment from 7
      // to 9 fits as it is and one from 9 to 7 is reversed; any other ends do not match this
      // joint.
      if (kEnd == last && bStart == first)
        reversed = false;
      else if (kEnd == first && bStart == last)
        reversed = true;
      else
        continue;
      Seg* copy = segment.Clone();
      if (!copy) return false;
      if (reversed) copy->Reverse();
      // The copy takes over the id of segment k, so lookups by corner still find it; the record of
      // the segment before it no longer has a segment in this loop.
      copy->id = sk->id;
      // Replace first, delete second: removing a segment in front of k would shift k. The loop's
      // count is out of date afterwards, so the search ends here.
      segs.Replace(copy, k);
      DeleteItemInCont(segs.items, segs.count, before);
      return true;
    }
  }
  return false;
}

// ------------------------------------------------------------------- draw

void OFlat::DrawExclude(Polys& polys) {
  const Surf<double>* src = pol->surf;
  Vec3<double> normal;
  const bool hasNormal = src && src->CalcNorm(normal);
  // Takes over the surface: an invalid one is deleted, any other gets the source's material and
  // normal and goes to polys.
  auto finish = [&](FSurf<double>* f) {
    if (!f->IsValid()) {
      delete f;
      return;
    }
    if (src) f->SetElemSketchMat(src->elemI, src->sketchColor, -1);
    if (hasNormal) f->AlignSurf(normal);
    Append(polys.surfs, static_cast<Surf<double>*>(f), 8);
  };
  // The holes' outlines belong to the outline's surface only: without the
  // outline (its offset failed) they would make a surface over the holes.
  if (inner.count > 0 && inner.items[0]) {
    auto* f = new FSurf<double>(polys.pnts);
    for (int i = 0; i < inner.count; ++i) {
      NurbsCurve<double>* cur = inner.items[i];
      if (cur && cur->segs.count > 0 && cur->closed) Append(f->loops, cur, inner.count);
      else delete cur;
      // The loop now belongs to the surface or is deleted, so the slot must be cleared before the
      // reset below. Loops keep their order, with the outline first.
      inner.items[i] = nullptr;
    }
    finish(f);
  }
  for (int r = 0; r < sides.count; ++r) {
    Container<NurbsCurve<double>>& region = *sides.items[r];
    auto* f = new FSurf<double>(polys.pnts);
    for (int i = 0; i < region.count; ++i) {
      NurbsCurve<double>* cur = region.items[i];
      if (cur && cur->segs.count > 0 && cur->closed) Append(f->loops, cur, region.count);
      else delete cur;
      region.items[i] = nullptr;
    }
    finish(f);
  }
  // After this a second call adds no surfaces, and neither LocateFSurSegI nor RoundCorner finds a
  // segment any more.
  inner.Reset();
  sides.Reset();
}
