// The writers of LwNurbs: a NURBS object into the current mesh edit, and
// the removal of the host geometry an edit replaces.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "bridge/LwNurbs.h"
#include "bridge/PackedNumbers.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/PolHoles.h"
#include "geometry/nurbs/EditNurbs.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "host/SketchColors.h"

namespace {

// Only curves pass a surface name to addPoly; the other writers pass null there. Write can still
// name another surface afterwards for a curve that has no pol of its own.
constexpr const char* kCurveSurface = "Nurbs Curve";
// Characters reserved per vertex: curves and flat surfaces, grid surfaces.
constexpr int kCharsPerVertexSeg = 33;
constexpr int kCharsPerVertexGrid = 22;

using Handles = DynamicArray<st_GCoreVertex*>;

// Null has two causes: an index outside the point set, or a point for which Write obtained no
// handle. Callers treat both as "cannot be written".
st_GCoreVertex* HandleOf(const Handles& ph, int p) {
  return p >= 0 && p < ph.count ? ph.items[p] : nullptr;
}

// Whether every control point of the element has a host handle.
bool AllHandled(const Element<double>& e, const Handles& ph) {
  // The walk below is a do-while and looks at a first point before it tests anything, so an
  // element without points must be turned away here.
  if (e.CalcPRefCount() <= 0) return false;
  PntTopo pt = e.FreshPT();
  do {
    if (!HandleOf(ph, e.PC(pt).pnt)) return false;
  } while (e.IterElemP(pt));
  return true;
}

// Reserves once for the longest of an element's tags; later tags only Reset the text. A curve of
// 10 vertices asks for 10 * 33 + 1 = 331 characters. The product is taken in 64 bits so that a
// huge count cannot wrap, and from 2^30 on no reservation is made.
void SizeText(LWChunkString& text, int vertices, int perVertex) {
  text.Reset();
  const long long want = static_cast<long long>(vertices) * perVertex + 1;
  if (want > text.str.capacity && want < (1LL << 30)) text.str.ReAllocMem(static_cast<int>(want));
}

// Packs the degree, then the knots, with no knot count in front, so a reader has to know the
// segment's point count from NURB to tell where the knots end. k is scratch lent by the caller, so
// that one buffer serves a whole element.
void PackSegKnots(LWChunkString& text, const BaseSegment<double>& s, BKnot<double>& k) {
  PackCount(text, static_cast<std::uint32_t>(s.Degree()));
  k.Reset();
  s.CalcKnot(k);
  for (int i = 0; i < k.count; ++i) PackReal(text, k.items[i]);
}

// One weight per control point, in the order in which the writers list the segment's corners;
// weight j of the text therefore belongs to corner j.
void PackSegWeights(LWChunkString& text, const BaseSegment<double>& s) {
  for (int j = 0; j < s.Count(); ++j) PackReal(text, s.Weight(j));
}

// Null for an index outside the list or an empty slot. Callers then skip the value instead of
// writing one under a missing name.
const char* Name(const Container<DynamicString<char>>& names, int i) {
  if (i < 0 || i >= names.count || !names.items[i]) return nullptr;
  return names.items[i]->Text();
}

// The UV entries of run as pntVMap / pntVPMap values.
template <class F>
void ForUv(const Nurbs<double>& nurbs, const Interval& run, F&& put) {
  const DynamicArray<PntUv<double>>& uv = nurbs.points.uv;
  // A run that does not fit is dropped whole. Comparing with uv.count - run.start avoids the
  // overflow that start + count could have: with 10 entries, start 8 and count 3, 3 > 2 ends the
  // call.
  if (run.start < 0 || run.count <= 0 || run.count > uv.count - run.start) return;
  for (int k = run.start; k < run.start + run.count; ++k) {
    const char* name = Name(nurbs.uvNames, uv.items[k].map);
    // An entry with an unknown map is passed over alone; the rest of the run is still written.
    if (!name) continue;
    // The host callbacks take floats, so the doubles are narrowed here. The array lives for one
    // put call.
    const float value[2] = {static_cast<float>(uv.items[k].uv.x), static_cast<float>(uv.items[k].uv.y)};
    put(name, value);
  }
}

}  // namespace

// Works in three stages whose order matters: a handle for each point, then the points' own UV
// values, then the elements, whose polygons and per-polygon UV values are built from those
// handles.
void LwNurbs::Write(st_MeshEditOp* op, const Nurbs<double>& nurbs) {
  if (!op || !op->addPoly) return;
  const Points<double>& pts = nurbs.points;
  // Runs parallel to the point set: ph.items[i] is the handle of point i, so the point indices
  // held by elements can be looked up directly.
  Handles ph(pts.pnt.count);
  for (int i = 0; i < pts.pnt.count; ++i) {
    const Pnt<double>& p = pts.pnt.items[i];
    st_GCoreVertex* h = nullptr;
    if (p.state == PntStateNew) {
      if (op->addPoint) {
        const double pos[3] = {p.pos.x, p.pos.y, p.pos.z};
        h = op->addPoint(op->state, pos);
      }
    } else if (p.state == PntStateMoved) {
      h = p.host;
      // Without a pntMove callback the handle is still used, and the point stays where the host
      // has it.
      if (h && op->pntMove) {
        const double pos[3] = {p.pos.x, p.pos.y, p.pos.z};
        op->pntMove(op->state, h, pos);
      }
    } else if (p.state == PntStateHost) {
      h = p.host;
    }
    // Stored even when null, which keeps the positions aligned. A null makes AllHandled refuse the
    // elements that use this point, while the others are written.
    ph.items[i] = h;
  }
  const bool uvs = nurbs.uvNames.count > 0;
  if (uvs && op->pntVMap)
    for (int i = 0; i < pts.pnt.count; ++i) {
      st_GCoreVertex* h = ph.items[i];
      if (!h) continue;
      ForUv(nurbs, pts.pnt.items[i].uv, [&](const char* name, const float* v) {
        op->pntVMap(op->state, h, VMAP_TXUV, name, 2, v);
      });
    }

  // Both buffers are reused from element to element to save allocations; each writer resets them
  // before use.
  Handles vertices;
  LWChunkString text;
  for (int e = 0; e < nurbs.elements.count; ++e) {
    const Element<double>* el = nurbs.elements.items[e];
    // Checked before anything is added, so an element with a missing point leaves no partial
    // polygon behind.
    if (!el || !AllHandled(*el, ph)) continue;
    st_GCorePolygon* made = nullptr;
    // Type() picks the writer and the dynamic_cast confirms the class behind it. On a mismatch
    // made stays null and the element is skipped.
    switch (el->Type()) {
      case ElemType_Curve:
        if (const auto* c = dynamic_cast<const NurbsCurve<double>*>(el)) made = WriteNCUR(op, ph, vertices, text, *c);
        break;
      case ElemType_Triangle:
        made = WriteTRI(op, ph, *el);
        break;
      case ElemType_Quad:
        made = WriteQUAD(op, ph, *el);
        break;
      case ElemType_PolygonIsland:
        if (const auto* s = dynamic_cast<const PolygonIsland<double>*>(el)) made = WritePOL(op, ph, vertices, *s);
        break;
      case ElemType_FlatSurface:
        if (const auto* s = dynamic_cast<const FlatSurface<double>*>(el)) made = WriteFSUR(op, ph, vertices, text, *s);
        break;
      case ElemType_BezierSurface:
      // Both kinds are grids of control points and share one writer and one tag layout.
      case ElemType_NurbsSurface:
        if (const auto* s = dynamic_cast<const GridSurface<double>*>(el)) made = WriteGSUR(op, ph, vertices, text, *s);
        break;
      default:
        break;
    }
    if (!made) continue;
    if (uvs && op->pntVPMap && (el->Flag() & 0xFC)) {
      PntTopo pt = el->FreshPT();
      do {
        const PRef<double>& r = el->PC(pt);
        st_GCoreVertex* h = HandleOf(ph, r.pnt);
        // In a do-while, continue jumps to the loop's test, so IterElemUV still steps on and the
        // loop cannot hang on this corner.
        if (!h) continue;
        ForUv(nurbs, r.uv, [&](const char* name, const float* v) {
          op->pntVPMap(op->state, h, made, VMAP_TXUV, name, 2, v);
        });
      } while (el->IterElemUV(pt));
    }
    // Elements that have a pol handed it to addPoly as the source polygon. Those without one get
    // their surface and sketch colour here.
    if (!el->pol) {
      if (const char* surf = Name(nurbs.surfNames, el->attr); surf && op->polSurf) op->polSurf(op->state, made, surf);
      const int colour = el->SketchColor();
      if (el->IsSketchColor() && colour < kSketchColorCount && op->polTag)
        op->polTag(op->state, made, kTagCOLR, sketchCOLOR[colour]);
    }
  }
}

// Lists the corners segment by segment without merging equal points, because the NURB counts must
// add up to the corner count. Segments of 4 and 3 points give 7 corners, even if both name the
// same joint.
st_GCorePolygon* LwNurbs::WriteNCUR(st_MeshEditOp* op, const Handles& ph, Handles& vertices, LWChunkString& text,
                                    const NurbsCurve<double>& curve) {
  if (!op || !op->addPoly) return nullptr;
  const Container<BaseSegment<double>>& segs = curve.Seg();
  vertices.Reset();
  vertices.ReAllocMem(curve.CalcPRefCount());
  for (int s = 0; s < segs.count; ++s) {
    const BaseSegment<double>* seg = segs.items[s];
    // Refused before addPoly. WriteCurveTags dereferences each segment without a test of its own
    // and relies on this check.
    if (!seg) return nullptr;
    for (int j = 0; j < seg->Count(); ++j) {
      st_GCoreVertex* h = HandleOf(ph, seg->Pnt(j));
      if (!h) return nullptr;
      vertices.Add(h, seg->Count());
    }
  }
  if (vertices.count == 0) return nullptr;
  // The polygon must exist before its tags, which are attached to the handle returned here.
  st_GCorePolygon* pol =
      op->addPoly(op->state, kPolyCUR2, curve.pol, kCurveSurface, vertices.count, vertices.items);
  if (!pol) return nullptr;
  WriteCurveTags(op, pol, text, segs);
  return pol;
}

namespace {

// Shared by triangles and quads. The array holds four handles, so n must not exceed 4, and the
// element has to give exactly n corners or nothing is added.
st_GCorePolygon* WriteCorners(st_MeshEditOp* op, const Handles& ph, const Element<double>& e, int n) {
  if (!op || !op->addPoly || e.CalcPRefCount() != n) return nullptr;
  st_GCoreVertex* v[4] = {nullptr, nullptr, nullptr, nullptr};
  PntTopo pt = e.FreshPT();
  int k = 0;
  do {
    // Stops a walk that yields more corners than CalcPRefCount announced before it could write
    // past v.
    if (k >= n) return nullptr;
    v[k] = HandleOf(ph, e.PC(pt).pnt);
    if (!v[k++]) return nullptr;
  } while (e.IterElemP(pt));
  if (k != n) return nullptr;
  return op->addPoly(op->state, POLY_FACE, e.pol, nullptr, n, v);
}

}  // namespace

st_GCorePolygon* LwNurbs::WriteTRI(st_MeshEditOp* op, const Handles& ph, const Element<double>& triangle) {
  return WriteCorners(op, ph, triangle, 3);
}

st_GCorePolygon* LwNurbs::WriteQUAD(st_MeshEditOp* op, const Handles& ph, const Element<double>& quad) {
  return WriteCorners(op, ph, quad, 4);
}

st_GCorePolygon* LwNurbs::WritePOL(st_MeshEditOp* op, const Handles& ph, Handles& vertices,
                                   const PolygonIsland<double>& island) {
  if (!op || !op->addPoly) return nullptr;
  // Loop 0 is the outline, and fewer than three points enclose no area.
  if (island.loops.count == 0 || island.loops.items[0].count < 3) return nullptr;
  // Scratch of the host's thread: writing is not re-entrant.
  static DynamicArray<int> ring;
  static DynamicArray<HConnect<double>> connections;
  // When a hole cannot be bridged the ring is the outline with the holes
  // that were reached: that is stored rather than a walk cut short.
  IhToLwPolFnc(ring, connections, island, true, 1e-10);
  if (ring.count < 3) return nullptr;
  vertices.Reset();
  // Room for the whole ring is reserved first, since the loop below adds one handle per ring entry
  // through AddFast.
  vertices.ReAllocMem(ring.count);
  for (int k = 0; k < ring.count; ++k) {
    st_GCoreVertex* h = HandleOf(ph, ring.items[k]);
    if (!h) return nullptr;
    vertices.AddFast(h);
  }
  return op->addPoly(op->state, POLY_FACE, island.pol, nullptr, vertices.count, vertices.items);
}

// Flattens the surface into one corner list: loop after loop, segment after segment, point after
// point. WriteFlatTags walks the same order, and the tags hold no other link between a corner and
// its segment.
st_GCorePolygon* LwNurbs::WriteFSUR(st_MeshEditOp* op, const Handles& ph, Handles& vertices, LWChunkString& text,
                                    const FlatSurface<double>& surface) {
  if (!op || !op->addPoly) return nullptr;
  const Container<BaseCurve<double>>& loops = surface.loops;
  vertices.Reset();
  vertices.ReAllocMem(surface.CalcPRefCount());
  for (int l = 0; l < loops.count; ++l) {
    if (!loops.items[l]) return nullptr;
    const Container<BaseSegment<double>>& segs = loops.items[l]->Seg();
    for (int s = 0; s < segs.count; ++s) {
      if (!segs.items[s]) return nullptr;
      for (int j = 0; j < segs.items[s]->Count(); ++j) {
        st_GCoreVertex* h = HandleOf(ph, segs.items[s]->Pnt(j));
        if (!h) return nullptr;
        vertices.Add(h, 64);
      }
    }
  }
  if (vertices.count == 0) return nullptr;
  st_GCorePolygon* pol = op->addPoly(op->state, kPolyQSUR, surface.pol, nullptr, vertices.count, vertices.items);
  if (!pol) return nullptr;
  // Holds pointers to the segment containers inside the surface's loops, not copies, so it is
  // usable only while the surface is unchanged. The loops were tested for null above.
  DynamicArray<const Container<BaseSegment<double>>*> segs(loops.count);
  for (int l = 0; l < loops.count; ++l) segs.items[l] = &loops.items[l]->Seg();
  WriteFlatTags(op, pol, text, segs, vertices.count);
  return pol;
}

st_GCorePolygon* LwNurbs::WriteGSUR(st_MeshEditOp* op, const Handles& ph, Handles& vertices, LWChunkString& text,
                                    const GridSurface<double>& surface) {
  if (!op || !op->addPoly) return nullptr;
  const int nu = surface.CountU(), nv = surface.CountV();
  if (nu <= 0 || nv <= 0) return nullptr;
  vertices.Reset();
  vertices.ReAllocMem(nu * nv);
  // u is the outer index, so grid point (u, v) becomes corner u * nv + v; in a 4 x 3 grid, point
  // (2, 1) is corner 7. WriteGridTags must pack the weights in this same order.
  for (int u = 0; u < nu; ++u)
    for (int v = 0; v < nv; ++v) {
      st_GCoreVertex* h = HandleOf(ph, surface.GridPC(u, v).pnt);
      if (!h) return nullptr;
      vertices.AddFast(h);
    }
  st_GCorePolygon* pol = op->addPoly(op->state, kPolyQSUR, surface.pol, nullptr, vertices.count, vertices.items);
  if (!pol) return nullptr;
  WriteGridTags(op, pol, text, surface);
  return pol;
}

// NURB holds the segment count and then each segment's point count, so segments of 4 and 3 points
// give 2, 4, 3. NKNT and NWGT follow in segment order. No segment may be null.
void LwNurbs::WriteCurveTags(st_MeshEditOp* op, st_GCorePolygon* pol, LWChunkString& text,
                             const Container<BaseSegment<double>>& segs) {
  int vertices = 0;
  for (int s = 0; s < segs.count; ++s) vertices += segs.items[s]->Count();
  SizeText(text, vertices, kCharsPerVertexSeg);
  PackCount(text, static_cast<std::uint32_t>(segs.count));
  for (int s = 0; s < segs.count; ++s) PackCount(text, static_cast<std::uint32_t>(segs.items[s]->Count()));
  LwPol::WritePolTag(op, pol, kTagNURB, kChainNURB, text.Text());
  text.Reset();
  BKnot<double> k;
  for (int s = 0; s < segs.count; ++s) PackSegKnots(text, *segs.items[s], k);
  LwPol::WritePolTag(op, pol, kTagNKNT, kChainNKNT, text.Text());
  text.Reset();
  for (int s = 0; s < segs.count; ++s) PackSegWeights(text, *segs.items[s]);
  LwPol::WritePolTag(op, pol, kTagNWGT, kChainNWGT, text.Text());
}

// NURB holds the kind, the loop count, and per loop its segment count and their point counts. An
// outline of two 4-point segments with a hole of one 5-point segment gives 1, 2, 2, 4, 4, 1, 5,
// and CHCK 13. vertices must be the polygon's corner count.
void LwNurbs::WriteFlatTags(st_MeshEditOp* op, st_GCorePolygon* pol, LWChunkString& text,
                            const DynamicArray<const Container<BaseSegment<double>>*>& loops, int vertices) {
  SizeText(text, vertices, kCharsPerVertexSeg);
  PackCount(text, 1);
  PackCount(text, static_cast<std::uint32_t>(loops.count));
  for (int l = 0; l < loops.count; ++l) {
    const Container<BaseSegment<double>>& segs = *loops.items[l];
    PackCount(text, static_cast<std::uint32_t>(segs.count));
    for (int s = 0; s < segs.count; ++s) PackCount(text, static_cast<std::uint32_t>(segs.items[s]->Count()));
  }
  LwPol::WritePolTag(op, pol, kTagNURB, kChainNURB, text.Text());
  text.Reset();
  BKnot<double> k;
  // Neither knots nor weights mark where a loop or segment ends; the NURB counts are the key to
  // them, so the walk has to match the one above.
  for (int l = 0; l < loops.count; ++l) {
    const Container<BaseSegment<double>>& segs = *loops.items[l];
    for (int s = 0; s < segs.count; ++s) PackSegKnots(text, *segs.items[s], k);
  }
  LwPol::WritePolTag(op, pol, kTagNKNT, kChainNKNT, text.Text());
  text.Reset();
  for (int l = 0; l < loops.count; ++l) {
    const Container<BaseSegment<double>>& segs = *loops.items[l];
    for (int s = 0; s < segs.count; ++s) PackSegWeights(text, *segs.items[s]);
  }
  LwPol::WritePolTag(op, pol, kTagNWGT, kChainNWGT, text.Text());
  text.Reset();
  // The corner count at writing time. The reader compares it with the polygon's current corners
  // and rejects the element if they differ.
  PackCount(text, static_cast<std::uint32_t>(vertices));
  if (op->polTag) op->polTag(op->state, pol, kTagCHCK, text.Text());
}

// A 4 x 3 grid packs 0, 4, 3 into NURB and 12 into CHCK. Knots are stored once per direction, not
// per row, with U before V.
void LwNurbs::WriteGridTags(st_MeshEditOp* op, st_GCorePolygon* pol, LWChunkString& text,
                            const GridSurface<double>& surface) {
  const int nu = surface.CountU(), nv = surface.CountV();
  SizeText(text, nu * nv, kCharsPerVertexGrid);
  PackCount(text, 0);
  PackCount(text, static_cast<std::uint32_t>(nu));
  PackCount(text, static_cast<std::uint32_t>(nv));
  LwPol::WritePolTag(op, pol, kTagNURB, kChainNURB, text.Text());
  text.Reset();
  for (const BKnot<double>* k : {&surface.knotU, &surface.knotV}) {
    PackCount(text, static_cast<std::uint32_t>(k->degree));
    for (int i = 0; i < k->count; ++i) PackReal(text, k->items[i]);
  }
  LwPol::WritePolTag(op, pol, kTagNKNT, kChainNKNT, text.Text());
  text.Reset();
  for (int u = 0; u < nu; ++u)
    for (int v = 0; v < nv; ++v) PackReal(text, surface.GridPC(u, v).Weight());
  LwPol::WritePolTag(op, pol, kTagNWGT, kChainNWGT, text.Text());
  text.Reset();
  PackCount(text, static_cast<std::uint32_t>(nu * nv));
  if (op->polTag) op->polTag(op->state, pol, kTagCHCK, text.Text());
}

// ------------------------------------------------------------ removal

void LwNurbs::Remove(st_MeshEditOp* op, const Nurbs<double>& nurbs) {
  if (!op) return;
  // One set serves points and polygons. insert(...).second is true only for a handle not met
  // before, so a handle shared by several entries is removed once.
  std::unordered_set<const void*> done;
  if (op->remPoint)
    for (int i = 0; i < nurbs.points.pnt.count; ++i) {
      st_GCoreVertex* h = nurbs.points.pnt.items[i].host;
      if (h && done.insert(h).second) op->remPoint(op->state, h);
    }
  if (op->remPoly)
    for (int e = 0; e < nurbs.elements.count; ++e) {
      const Element<double>* el = nurbs.elements.items[e];
      if (el && el->pol && done.insert(el->pol).second) op->remPoly(op->state, el->pol);
    }
}

namespace {

// Who still uses each point: the polygons read from the layer (an object
// read by LwNurbs) or the elements (any other object), each user counted
// once per point; removing a user takes its count away once.
class PointUsers {
 public:
  PointUsers(const Nurbs<double>& nurbs, const std::unordered_set<const void*>* kept)
      : nurbs(nurbs), kept(kept), lw(dynamic_cast<const LwNurbs*>(&nurbs)) {
    uses.ReAlloc(nurbs.points.pnt.count);
    for (int i = 0; i < uses.count; ++i) uses.items[i] = 0;
    // PntIndex and the records are usable only if the arrays still match the point set. Otherwise
    // the object is treated like one not read from a layer, and its elements are counted instead.
    if (lw && (lw->pols.count != lw->hostPols.count || lw->hostPnts.count != nurbs.points.pnt.count)) lw = nullptr;
    if (lw) {
      for (int i = 0; i < lw->hostPols.count; ++i) {
        polOf[lw->hostPols.items[i]] = i;
        // Polygons that produced no element are counted too, so a point they still need is not
        // removed along with an element.
        ForPolygon(i, +1);
      }
    }
    // Elements without a polygon of the layer are users of their own.
    for (int e = 0; e < nurbs.elements.count; ++e)
      if (const Element<double>* el = nurbs.elements.items[e]; el && !FromLayer(*el)) ForElement(*el, +1);
  }

  // Takes element e's user away (once).
  void Drop(const Element<double>& el) {
    if (FromLayer(el)) {
      const int i = polOf[el.pol];
      // Several elements may name the same polygon, which was counted once, so its count is taken
      // away once however many of them are dropped.
      if (droppedPols.insert(i).second) ForPolygon(i, -1);
    } else if (droppedElems.insert(&el).second) {
      ForElement(el, -1);
    }
  }

  // True when no counted user is left and the point's handle is not among the kept ones. An index
  // outside the point set is reported as in use, so callers need no range check.
  bool Unused(int p) const {
    if (p < 0 || p >= uses.count || uses.items[p] > 0) return false;
    return !kept || !kept->count(nurbs.points.pnt.items[p].host);
  }

 private:
  bool FromLayer(const Element<double>& el) const { return lw && el.pol && polOf.count(el.pol); }

  // Adds d to the count of each distinct point of polygon i.
  void ForPolygon(int i, int d) {
    const LwPol& r = lw->pols.items[i];
    seen.clear();
    for (int k = 0; k < r.pntCount; ++k) {
      const int p = lw->PntIndex(lw->polPnts.items[r.pntStart + k]);
      // A polygon that lists a point twice adds 1, not 2. Dropping it goes through the same code
      // with -1, so the two walks cancel exactly.
      if (p >= 0 && seen.insert(p).second) uses.items[p] += d;
    }
  }
  void ForElement(const Element<double>& el, int d) {
    if (el.CalcPRefCount() <= 0) return;
    seen.clear();
    PntTopo pt = el.FreshPT();
    do {
      const int p = el.PC(pt).pnt;
      if (p >= 0 && p < uses.count && seen.insert(p).second) uses.items[p] += d;
    } while (el.IterElemP(pt));
  }

  const Nurbs<double>& nurbs;
  // Borrowed, like nurbs, and must outlive this object; null means no point is held back.
  const std::unordered_set<const void*>* kept;
  const LwNurbs* lw;
  DynamicArray<int> uses;
  std::unordered_map<const st_GCorePolygon*, int> polOf;
  std::unordered_set<int> droppedPols;
  std::unordered_set<const Element<double>*> droppedElems;
  // Scratch for one ForPolygon or ForElement call, cleared at the start of each walk.
  std::unordered_set<int> seen;
};

void RemoveList(st_MeshEditOp* op, const Nurbs<double>& nurbs, const int* indices, int n,
                const std::unordered_set<const void*>* kept) {
  if (!op || n <= 0) return;
  PointUsers users(nurbs, kept);
  // Spans the whole list, so a polygon or point reached through several indices is handed to the
  // host once.
  std::unordered_set<const void*> done;
  for (int k = 0; k < n; ++k) {
    const int index = indices[k];
    if (index < 0 || index >= nurbs.elements.count || !nurbs.elements.items[index]) continue;
    const Element<double>& el = *nurbs.elements.items[index];
    if (el.pol && done.insert(el.pol).second && op->remPoly) op->remPoly(op->state, el.pol);
    // Must come before the point walk, or the element's own count would keep its points in use. A
    // point shared by listed elements 2 and 5 stays while 2 is handled and goes with 5, when its
    // count reaches 0.
    users.Drop(el);
    if (!op->remPoint || el.CalcPRefCount() <= 0) continue;
    PntTopo pt = el.FreshPT();
    do {
      const int p = el.PC(pt).pnt;
      if (!users.Unused(p)) continue;
      st_GCoreVertex* h = nurbs.points.pnt.items[p].host;
      if (h && done.insert(h).second) op->remPoint(op->state, h);
    } while (el.IterElemP(pt));
  }
}

}  // namespace

// Counts start afresh in each call. Removing two elements that share a point by two such calls
// leaves the point in place, as each call still counts the other element; the list overload
// removes it.
void LwNurbs::Remove(st_MeshEditOp* op, const Nurbs<double>& nurbs, int index) {
  RemoveList(op, nurbs, &index, 1, nullptr);
}

void LwNurbs::Remove(st_MeshEditOp* op, const Nurbs<double>& nurbs, const DynamicArray<int>& indices) {
  RemoveList(op, nurbs, indices.items, indices.count, nullptr);
}

void LwNurbs::Remove(st_MeshEditOp* op, const Nurbs<double>& nurbs, const DynamicArray<int>& indices,
                     const Nurbs<double>& keep) {
  // Host points the result still names stay: they are written again.
  std::unordered_set<const void*> kept;
  const Points<double>& pts = keep.points;
  for (int e = 0; e < keep.elements.count; ++e) {
    const Element<double>* el = keep.elements.items[e];
    if (!el || el->CalcPRefCount() <= 0) continue;
    PntTopo pt = el->FreshPT();
    do {
      const int p = el->PC(pt).pnt;
      if (p < 0 || p >= pts.pnt.count) continue;
      const Pnt<double>& q = pts.pnt.items[p];
      // Only points an element of keep refers to are held. New points are left out because Write
      // makes a fresh handle for them.
      if ((q.state == PntStateHost || q.state == PntStateMoved) && q.host) kept.insert(q.host);
    } while (el->IterElemP(pt));
  }
  RemoveList(op, nurbs, indices.items, indices.count, &kept);
}

void LwNurbs::WriteRemove(st_MeshEditOp* op, const EditNurbs<double>& edit) {
  if (!op) return;
  const Nurbs<double>* out = edit.OutNurbs();
  // Without a result the sources stay in the mesh, even if the edit would replace them.
  if (!out) return;
  const Nurbs<double>* in = edit.In();
  if (in && edit.IsRemoveEditElemI()) {
    DynamicArray<int> sources;
    sources.ReAllocMem(edit.editElemI.count);
    // Negative entries name no source and are left out. Duplicates may stay, since RemoveList
    // handles each polygon, user and point once.
    for (int e = 0; e < edit.editElemI.count; ++e)
      if (edit.editElemI.items[e] >= 0) sources.Add(edit.editElemI.items[e], 16);
    // Runs before Write and is given the result, because Write reuses the host handles of its kept
    // and moved points; removing those here would leave it with dead handles.
    Remove(op, *in, sources, *out);
  }
  Write(op, *out);
}
