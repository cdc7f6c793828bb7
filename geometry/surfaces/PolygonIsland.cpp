/*
 * Keeps a flat polygon with holes as one corner array cut into consecutive loops, loop 0 being the
 * outline and later ones holes, and derives edges, box, picks, 2D positions and stored records
 * from it. Corner turns a loop, an edge and an edge end into a place in that array. Corners cache
 * a position beside their point number, so drawing, snapping and the box read the corners, while
 * AllocPolPnt2dBuff goes back to the point table. Import refreshes the box after replacing the
 * corners; FlipNorm and ShiftEdg only reorder corners within a loop, so the box stays valid.
 */
#include "geometry/surfaces/PolygonIsland.h"

#include <cstdint>
#include <limits>

#include "foundation/math/CSys.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/streams/MemBlock.h"
#include "foundation/text/DynamicString.h"
#include "geometry/BaseViewport.h"
#include "geometry/EventPick.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/Points.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/IslandFrame.h"
#include "geometry/surfaces/PolygonTriangulation.h"
#include "geometry/surfaces/Quad.h"
#include "geometry/surfaces/Remap.h"
#include "geometry/surfaces/Triangle.h"

namespace {

using island_detail::Frame2d;
using island_detail::Wrap;

// The walk along an edge of two points, started at end `from`: one step to
// the other end (true), from anywhere else back to `from` (false).
bool StepTwoPnt(int& pnt, int from) {
  if (pnt == from) {
    pnt = 1 - from;
    return true;
  }
  pnt = from;
  return false;
}

}  // namespace

template <class T>
PolygonIsland<T>::PolygonIsland(const Points<T>& pts, st_GCorePolygon* hostPol) : LinearSurface<T>(pts, hostPol) {}

template <class T>
PolygonIsland<T>::PolygonIsland(const Points<T>& pts, st_GCorePolygon* pol, const Container<PRef<T>>& refs,
                                e_CwAcw orient)
    : LinearSurface<T>(pts, pol), orientation(orient) {
  // Counting the non-null refs first gives the array its exact size: refs {a, null, b} give n = 2,
  // and the second pass puts b at place 1. The box comes last because it reads both loops and
  // corners.
  int n = 0;
  for (int k = 0; k < refs.count; ++k)
    if (refs.items[k]) ++n;
  corners.Alloc(n);
  for (int k = 0, j = 0; k < refs.count; ++k)
    if (refs.items[k]) corners.items[j++].Copy(*refs.items[k]);
  loops.Add(Interval(0, n), 1);
  RefreshBox();
}

// Wraps twice, first the edge end within its loop, then the place within the array. For a hole
// with start 4 and count 3, edge 2 and end 1 give Wrap(3, 3) = 0 and so place 4, the hole's first
// corner, which closes the loop. Without corners the result is still 0, so corners.count must be
// tested before the place is used.
template <class T>
int PolygonIsland<T>::Corner(int ih, int edg, int pnt) const {
  if (loops.count == 0 || corners.count == 0) return 0;
  const Interval& l = loops.items[Wrap(ih, loops.count)];
  if (l.count <= 0) return Wrap(l.start, corners.count);
  return Wrap(l.start + Wrap(edg + pnt, l.count), corners.count);
}

// A closed loop has as many edges as corners. Unlike in Corner, ih is not wrapped here: a loop
// that does not exist has 0 edges.
template <class T>
int PolygonIsland<T>::EdgCount(int ih) const {
  return ih >= 0 && ih < loops.count ? loops.items[ih].count : 0;
}

// The clone is constructed on the given pts, and the caller owns it.
template <class T>
Element<T>* PolygonIsland<T>::Clone(const Points<T>& pts) const {
  PolygonIsland* p = new PolygonIsland(pts);
  p->Copy(*this);
  return p;
}

template <class T>
void PolygonIsland<T>::Copy(const Element<T>& src) {
  this->CopyElem(src);
  // The cast below holds only for the same type. From another kind of element just the part that
  // CopyElem handles is taken over, and the loops and corners here stay as they were.
  if (src.Type() != this->Type()) return;
  const PolygonIsland& o = static_cast<const PolygonIsland&>(src);
  orientation = o.orientation;
  loops = o.loops;
  corners = o.corners;
}

template <class T>
void PolygonIsland<T>::RefreshBox() {
  BBox<T>& b = this->box;
  // With fewer than three outline corners the box is inverted, min above max, so that the first
  // point compared with it would set both ends. Otherwise only the outline is measured; hole
  // corners do not widen the box.
  if (loops.count == 0 || loops.items[0].count < 3) {
    const T big = std::numeric_limits<T>::max();
    b.min = Vec3<T>(big, big, big);
    b.max = Vec3<T>(-big, -big, -big);
  } else {
    b.min = b.max = C(0, 0, 0).cp;
    for (int k = 1; k < loops.items[0].count; ++k) {
      const Vec3<T>& p = C(0, k, 0).cp;
      for (int i = 0; i < 3; ++i) {
        if (p[i] < b.min[i]) b.min[i] = p[i];
        if (p[i] > b.max[i]) b.max[i] = p[i];
      }
    }
  }
  b.isSet = true;
  this->bubble.axis = -1;
}

template <class T>
void PolygonIsland<T>::RemapPntLegacy(Remap<T>& remap) {
  if (!remap.dst || !remap.src) return;
  for (int k = 0; k < corners.count; ++k)
    remap.dst->RemapP(corners.items[k], remap.table, *remap.src, corners.count);
}

// With pnt held at 0, stepping the edge moves from corner to corner, each met as the start of its
// own edge.
template <class T>
bool PolygonIsland<T>::IterElemP(PntTopo& pt) const {
  pt.pnt = 0;
  return this->StepEdgFwd(pt.ih, pt.edg);
}

// From pnt 0 this gives 1 and true, then 0 and false, so a do-while loop sees both ends and
// finishes where it began.
template <class T>
bool PolygonIsland<T>::IterEdgPnt(PntTopo& pt) const {
  return StepTwoPnt(pt.pnt, 0);
}

template <class T>
bool PolygonIsland<T>::IterEdgPntRev(PntTopo& pt) const {
  return StepTwoPnt(pt.pnt, 1);
}

// Both ends of an edge come before the next edge: edge 2 end 0 goes to end 1, then to end 0 of the
// edge that StepEdgFwd moves to, whose result becomes the result of the walk.
template <class T>
bool PolygonIsland<T>::IterElemEdgPnt(PntTopo& pt) const {
  if (++pt.pnt < 2) return true;
  pt.pnt = 0;
  return this->StepEdgFwd(pt.ih, pt.edg);
}

// The mirror of the walk above. It has to start at end 1, since each step back enters an edge
// there; started at end 0 it would miss the other end of the first edge.
template <class T>
bool PolygonIsland<T>::IterElemEdgPntRev(PntTopo& pt) const {
  if (pt.pnt > 0) {
    --pt.pnt;
    return true;
  }
  pt.pnt = 1;
  return this->StepEdgRev(pt.ih, pt.edg);
}

template <class T>
bool PolygonIsland<T>::IterElemEdgFwd(EdgTopo& e) const {
  return this->StepEdgFwd(e.ih, e.edg);
}

template <class T>
bool PolygonIsland<T>::IterElemEdgRev(EdgTopo& e) const {
  return this->StepEdgRev(e.ih, e.edg);
}

template <class T>
bool PolygonIsland<T>::IterIhEdgFwd(EdgTopo& e) const {
  return this->StepIhEdgFwd(e.ih, e.edg);
}

template <class T>
bool PolygonIsland<T>::IterIhEdgRev(EdgTopo& e) const {
  return this->StepIhEdgRev(e.ih, e.edg);
}

template <class T>
BaseSegment<T>* PolygonIsland<T>::CalcEdgSeg(const EdgTopo& e) const {
  if (corners.count == 0) return nullptr;
  return new LineSegment<T>(C(e.ih, e.edg, 0), C(e.ih, e.edg, 1));
}

template <class T>
BaseSegment<T>* PolygonIsland<T>::CalcSEdgSeg(const SurfEdgTopo& e) const {
  if (corners.count == 0) return nullptr;
  // An edge without a direction, or with the island's own, runs from a to b; a differing one swaps
  // the ends. With orientation CwAcw_Acw and dir CwAcw_Cw the segment goes from b to a.
  const bool rev = e.dir != CwAcw_None && e.dir != orientation;
  const PntP<T>& a = C(e.ih, e.edg, 0);
  const PntP<T>& b = C(e.ih, e.edg, 1);
  return rev ? new LineSegment<T>(b, a) : new LineSegment<T>(a, b);
}

template <class T>
BaseSegment<T>* PolygonIsland<T>::CalcEdgSeg(const GeomPick<T>& pick) const {
  // A negative loop index in the pick is read as the outline. The edge index gets no such default:
  // a negative one, or one past the loop's edges, gives null.
  const int ih = pick.Ih() < 0 ? 0 : pick.Ih();
  const int e = pick.EdgI();
  if (ih >= loops.count || e < 0 || e >= EdgCount(ih)) return nullptr;
  return new LineSegment<T>(C(ih, e, 0), C(ih, e, 1));
}

template <class T>
void PolygonIsland<T>::CalcEdgTan(BRay<T>& out, const EdgTopo& e, e_TanPos pos) const {
  if (corners.count == 0) return;
  out.AlocEdgeTan(C(e.ih, e.edg, 0).cp, C(e.ih, e.edg, 1).cp, pos);
}

template <class T>
bool PolygonIsland<T>::CalcEdgIsoTan(BRay<T>& out, const PntTopo& pt) const {
  if (corners.count == 0) return false;
  CalcIsoPnt(out.origin, pt);
  out.dir = (C(pt.ih, pt.edg, 1).cp - C(pt.ih, pt.edg, 0).cp).Unit();
  return true;
}

// Tries corners, then edges, then the face, as far as the mask allows, and goes on to the next
// kind only while nothing has been added, so a corner in reach hides the edges that meet in it.
// Within one kind each hit adds its own pick. Distances are measured in viewport x and y only.
// Without a surface normal nothing is added.
template <class T>
bool PolygonIsland<T>::CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int elem,
                                T thresh) const {
  Vec3<T> n;
  if (!CalcSurfNorm(n)) return false;
  // One projected point per corner, in corner order, so that the face test can apply a loop's
  // start and count to it unchanged.
  DynamicArray<Vec2<T>> flat(corners.count);
  for (int k = 0; k < corners.count; ++k) {
    Vec3<T> v;
    ev.CalcPntVpt(v, corners.items[k].cp);
    flat.items[k] = Vec2<T>(v.x, v.y);
  }
  const Vec3<T> at = ev.EventVpt();
  const Vec2<T> at2(at.x, at.y);
  // Distances are compared squared, which saves the root: thresh 5 accepts dx = 3, dy = 4, since
  // 25 <= 25.
  const T r2 = thresh * thresh;
  const auto near = [&](const Vec3<T>& v) {
    const T dx = v.x - at.x;
    const T dy = v.y - at.y;
    return dx * dx + dy * dy <= r2;
  };
  int added = 0;
  const auto add = [&](PolPick<T>* pick, const Vec3<T>& point, const Vec3<T>& v) {
    EventPick<T>* ep = ev.CalcGeomEventPick(pick, mask, point, v, n);
    out.items = MoveItemToCont(out.items, out.count, out.capacity, ep, corners.count > 0 ? corners.count : 1);
    ++added;
  };
  if (mask & 0x8000) {
    // Named by the corner's own loop and edge, so that PC of the pick is
    // the corner that was hit, holes included.
    for (int h = 0; h < loops.count; ++h)
      for (int e = 0; e < loops.items[h].count; ++e) {
        const PntP<T>& c = C(h, e, 0);
        Vec3<T> v;
        ev.CalcPntVpt(v, c.cp);
        if (near(v)) add(new PolPick<T>(elem, h, e, 0, GeomPick<T>::kUnsetT), c.cp, v);
      }
  }
  if (added == 0 && (mask & 0x4000)) {
    const BRay<T> ray = ev.EventRay();
    for (int h = 0; h < loops.count; ++h)
      for (int e = 0; e < loops.items[h].count; ++e) {
        const Vec3<T>& a = C(h, e, 0).cp;
        const Vec3<T>& b = C(h, e, 1).cp;
        const T t = ray.ProjectRayToEdge(a, b);
        // t is the place along the edge, 0 at a and 1 at b, and anything beyond the ends is passed
        // over. As a negated range test it drops a NaN too, which t < 0 || t > 1 would let
        // through.
        if (!(t >= T(0) && t <= T(1))) continue;
        const Vec3<T> p = a + (b - a) * t;
        Vec3<T> v;
        ev.CalcPntVpt(v, p);
        if (near(v)) add(new PolPick<T>(elem, h, e, -1, t), p, v);
      }
  }
  if (added == 0 && (mask & 0x1000)) {
    // Even-odd count over all loops: a spot inside the outline alone gives 1 and a pick, one
    // inside the outline and a hole gives 2 and none. Just InOutEdge_In counts, so a spot reported
    // on a loop's border is not inside that loop.
    int inside = 0;
    for (int h = 0; h < loops.count; ++h) {
      const Interval& l = loops.items[h];
      IntrArr<Vec2<T>, DynamicArray<Vec2<T>>> loop(Interval(l.start, l.count), flat);
      if (IsPntInPolygonFnc(at2, loop, thresh) == InOutEdge_In) ++inside;
    }
    if (inside % 2 == 0) return added > 0;
    Vec3<T> hit;
    if (!ev.EventRay().IntersectRayPlane(hit, C(0, 0, 0).cp, n)) return added > 0;
    // A face pick names no loop, edge or corner, so foot records where the event ray met the
    // polygon's plane.
    PolPick<T>* pick = new PolPick<T>(elem, -1, -1, -1, GeomPick<T>::kUnsetT);
    pick->foot = hit;
    Vec3<T> v;
    ev.CalcPntVpt(v, hit);
    add(pick, hit, v);
  }
  return added > 0;
}

template <class T>
GeomPick<T>* PolygonIsland<T>::CalcSurfPick(int elem) const {
  return new PolPick<T>(elem, -1, -1, -1, GeomPick<T>::kUnsetT);
}

template <class T>
GeomPick<T>* PolygonIsland<T>::CalcSurfEdgPick(const EdgTopo& e) const {
  return new PolPick<T>(e.elem, e.ih, e.edg, 0, GeomPick<T>::kUnsetT);
}

// Loops and corners are compared place by place, so the same polygon begun at another corner
// counts as different.
template <class T>
bool PolygonIsland<T>::IsEqual(const Element<T>& o) const {
  if (o.Type() != this->Type() || o.attr != this->attr) return false;
  const PolygonIsland& other = static_cast<const PolygonIsland&>(o);
  if (other.loops.count != loops.count || other.corners.count != corners.count) return false;
  for (int h = 0; h < loops.count; ++h)
    if (loops.items[h].start != other.loops.items[h].start || loops.items[h].count != other.loops.items[h].count)
      return false;
  for (int k = 0; k < corners.count; ++k)
    if (!corners.items[k].IsEqual(other.corners.items[k])) return false;
  return true;
}

// Import reads these values in the same order, so the two must change together. Corner positions
// are not written; Import takes them from the point table by point number, so a record is only
// meaningful beside its table.
template <class T>
bool PolygonIsland<T>::Export(MemBlockW& out) const {
  if (!Element<T>::Export(out)) return false;
  const std::int32_t nl = loops.count;
  const std::int32_t nc = corners.count;
  if (!out.WriteNext(orientation) || !out.WriteNext(nl)) return false;
  for (int h = 0; h < loops.count; ++h)
    if (!out.WriteNext(loops.items[h].start) || !out.WriteNext(loops.items[h].count)) return false;
  if (!out.WriteNext(nc)) return false;
  for (int k = 0; k < corners.count; ++k) {
    const PntP<T>& c = corners.items[k];
    if (!out.WriteNext(c.pnt) || !out.WriteNext(c.uv.start) || !out.WriteNext(c.uv.count)) return false;
  }
  return true;
}

// Reads everything into locals first, so that a failed read leaves the
// island as it was.
template <class T>
bool PolygonIsland<T>::Import(MemBlockR& in, double version) {
  // The base Import works on this object directly, not on locals, so these two fields are kept
  // aside for fail to put back.
  const std::int32_t attr = this->attr;
  const std::int32_t sketch = this->sketchColor;
  const auto fail = [&] {
    this->attr = attr;
    this->sketchColor = sketch;
    return false;
  };
  if (!Element<T>::Import(in, version)) return fail();
  std::int32_t orient = CwAcw_None;
  // Records older than this version hold no orientation; nothing is read for it and it stays
  // CwAcw_None.
  if (version >= 2018.4947 && !in.ReadNext(orient)) return fail();
  std::int32_t nl = 0;
  // A loop takes 8 bytes, so the bytes left bound the count before any memory is taken for it:
  // with 20 left, 2 loops pass and 3 fail. The corner count below is bounded likewise, at 12 bytes
  // a corner.
  if (!in.ReadNext(nl) || nl < 0 || static_cast<std::uint64_t>(nl) > in.Remaining() / 8) return fail();
  DynamicArray<Interval> lp(nl);
  // Held in 64 bits, so that adding up loop counts near the int32 limit cannot overflow before the
  // sum is compared with nc.
  std::int64_t next = 0;
  for (int h = 0; h < nl; ++h) {
    std::int32_t s = 0, c = 0;
    if (!in.ReadNext(s) || !in.ReadNext(c)) return fail();
    // The loops tile the corners in order: each starts where the last ended.
    if (s != next || c < 0) return fail();
    next += c;
    lp.items[h] = Interval(s, c);
  }
  std::int32_t nc = 0;
  if (!in.ReadNext(nc) || nc < 0 || nc != next || static_cast<std::uint64_t>(nc) > in.Remaining() / 12)
    return fail();
  // Corners with an empty outline would be holes of nothing: every walk of
  // the island starts on the outline.
  if (nc > 0 && lp.items[0].count == 0) return fail();
  const Points<T>& pts = *this->points;
  ObjectArray<PntP<T>> cs;
  cs.Alloc(nc);
  for (int k = 0; k < nc; ++k) {
    std::int32_t p = 0, s = 0, c = 0;
    if (!in.ReadNext(p) || !in.ReadNext(s) || !in.ReadNext(c)) return fail();
    if (p < 0 || p >= pts.pnt.count) return fail();
    // A corner with no UVs passes whatever its start is. Otherwise the range must lie in the UV
    // table, tested by subtraction because s + c could overflow: with 10 UVs, s = 8 passes c = 2
    // but not c = 3.
    if (c != 0 && (c < 0 || s < 0 || c > pts.uv.count - s)) return fail();
    PntP<T>& r = cs.items[k];
    r.pnt = p;
    r.uv = Interval(s, c);
    r.state = -1;
    r.cp = pts.pnt.items[p].pos;
  }
  // All reads and checks are done here, so the island is replaced as a whole. The box must follow
  // the corners it is measured from.
  orientation = orient;
  loops = lp;
  corners = cs;
  RefreshBox();
  return true;
}

template <class T>
void PolygonIsland<T>::Draw(BaseViewport<T>& vp, e_Col col) const {
  for (int h = 0; h < loops.count; ++h)
    for (int e = 0; e < loops.items[h].count; ++e) vp.DRAW_LINE(C(h, e, 0).cp, C(h, e, 1).cp, col);
}

template <class T>
void PolygonIsland<T>::DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, e_Col col, const char* text) const {
  if (corners.count == 0) return;
  const Vec3<T>& a = C(e.ih, e.edg, 0).cp;
  const Vec3<T>& b = C(e.ih, e.edg, 1).cp;
  vp.DRAW_LINE(a, b, col);
  if (!text) return;
  // A ray at the middle of the edge and along it, from which CalcEdgSidePos works out the label's
  // place.
  const BRay<T> ray((a + b) * T(0.5), (b - a).Unit());
  Vec3<T> pos;
  vp.CalcEdgSidePos(pos, ray, 20);
  DynamicString<char>& buf = BaseViewport<T>::TCharBuffM();
  buf.SetString(text);
  vp.DRAW_TEXT(pos, buf.Text(), col);
}

// Gives corners marked -1 the next numbers of the caller's counter: from cnt.count = 10 two such
// corners get 10 and 11 and leave 12, so the next element can go on from there. Corners that
// already have a number keep it.
template <class T>
void PolygonIsland<T>::RefreshNoPnt(NewPntCnt& cnt) {
  for (int k = 0; k < corners.count; ++k) {
    PntP<T>& c = corners.items[k];
    if (c.pnt != -1) continue;
    c.pnt = cnt.count++;
    if (c.pnt >= 0) c.state = 3;
  }
}

template <class T>
void PolygonIsland<T>::RefreshNoPnt(Points<T>& pts) {
  for (int k = 0; k < corners.count; ++k) pts.RefreshNoPnt(corners.items[k], corners.count);
}

// Reverses each loop inside its own interval, so the intervals stay valid. The outline keeps its
// first corner while a hole is turned round whole: outline 0 1 2 3 becomes 0 3 2 1, and hole 4 5 6
// becomes 6 5 4. CwAcw_Cw turns into CwAcw_Acw, and anything else, CwAcw_None included, into
// CwAcw_Cw.
template <class T>
void PolygonIsland<T>::FlipNorm() {
  if (loops.count == 0) return;
  orientation = orientation == CwAcw_Cw ? CwAcw_Acw : CwAcw_Cw;
  const auto reverse = [&](int i, int j) {
    for (; i < j; ++i, --j) {
      const PntP<T> t = corners.items[i];
      corners.items[i] = corners.items[j];
      corners.items[j] = t;
    }
  };
  for (int h = 0; h < loops.count; ++h) {
    const Interval& l = loops.items[h];
    if (l.count <= 0) continue;
    const int first = h == 0 ? l.start + 1 : l.start;
    reverse(first, l.start + l.count - 1);
  }
}

// Rotates one loop by a place: corners 0 1 2 3 become 3 0 1 2, so the former edge 0 is now edge 1.
// The last corner is copied out first because the shift overwrites its place, and the shift runs
// from the back so that no corner is lost before it has moved.
template <class T>
void PolygonIsland<T>::ShiftEdg(int ih) {
  if (ih < 0 || ih >= loops.count) return;
  const Interval& l = loops.items[ih];
  if (l.count < 2) return;
  const PntP<T> last = corners.items[l.start + l.count - 1];
  for (int k = l.start + l.count - 1; k > l.start; --k) corners.items[k] = corners.items[k - 1];
  corners.items[l.start] = last;
}

// Fewer than three outline corners span no plane. CalcSnap and the AllocPolPnt2dBuff without
// arguments stop when this returns false.
template <class T>
bool PolygonIsland<T>::CalcSurfNorm(Vec3<T>& n) const {
  if (loops.count == 0 || loops.items[0].count < 3) return false;
  return CalcSurfNormFnc(n, C(0, 0, 0).cp, C(0, 1, 0).cp, C(0, -1, 0).cp, T(0.001));
}

// A direction of exactly zero counts as failure, so after true the ray has a direction to work
// with.
template <class T>
bool PolygonIsland<T>::CalcSurfRayI(BRay<T>& ray) const {
  if (loops.count == 0 || loops.items[0].count < 2) return false;
  ray.AllocLineNorm(C(0, 0, 0).cp, C(0, 1, 0).cp);
  return !(ray.dir.x == T(0) && ray.dir.y == T(0) && ray.dir.z == T(0));
}

// pts holds one entry per corner in corner order, not one per point number, because the loops'
// intervals index it. The point must be inside the outline and outside each hole; on a border, of
// either kind, the result is false. An interval reaching past pts also gives false before anything
// is read through it.
template <class T>
bool PolygonIsland<T>::IsPntInSurface(const DynamicArray<Vec2<T>>& pts, const Vec2<T>& p, T tol) const {
  if (loops.count == 0) return false;
  for (int h = 0; h < loops.count; ++h) {
    const Interval& l = loops.items[h];
    if (l.start < 0 || l.count < 0 || l.count > pts.count - l.start) return false;
    IntrArr<Vec2<T>, DynamicArray<Vec2<T>>> loop(Interval(l.start, l.count), pts);
    const e_InOutEdge r = IsPntInPolygonFnc(p, loop, tol);
    if (h == 0 ? r != InOutEdge_In : r != InOutEdge_Out) return false;
  }
  return true;
}

// The result is indexed by point number, as IhPos2d expects, and sized to the whole point table;
// points that no corner uses hold a zero vector. The reset comes first, so an early return hands
// back the emptied buffer. Corners 0 and 1 of the outline and the normal fix the 2D frame.
template <class T>
DynamicArray<Vec2<T>>& PolygonIsland<T>::AllocPolPnt2dBuff() const {
  DynamicArray<Vec2<T>>& buf = Element<T>::Pnt2dBuffM_Reset();
  Vec3<T> n;
  if (loops.count == 0 || loops.items[0].count < 3 || !CalcSurfNorm(n)) return buf;
  const Points<T>& pts = *this->points;
  const int a = C(0, 0, 0).pnt;
  const int b = C(0, 1, 0).pnt;
  if (a < 0 || a >= pts.pnt.count || b < 0 || b >= pts.pnt.count) return buf;
  const Frame2d<T> f(pts.pnt.items[a].pos, pts.pnt.items[b].pos, n);
  buf.ReAlloc(pts.pnt.count);
  for (int k = 0; k < buf.count; ++k) buf.items[k] = Vec2<T>();
  for (int k = 0; k < corners.count; ++k) {
    const int p = corners.items[k].pnt;
    if (p >= 0 && p < pts.pnt.count) buf.items[p] = f.Map(pts.pnt.items[p].pos);
  }
  return buf;
}

// Here the caller chooses the points and the normal, and the first two indices fix the frame. The
// loop below clears only entries past the old count, where the other overload clears them all.
// Indices outside the point table are skipped, except that a bad one among the first two empties
// the buffer.
template <class T>
DynamicArray<Vec2<T>>& PolygonIsland<T>::AllocPolPnt2dBuff(const DynamicArray<int>& indices,
                                                           const Vec3<T>& n) const {
  DynamicArray<Vec2<T>>& buf = Element<T>::Pnt2dBuffM();
  const Points<T>& pts = *this->points;
  if (indices.count < 3 || indices.items[0] < 0 || indices.items[0] >= pts.pnt.count || indices.items[1] < 0 ||
      indices.items[1] >= pts.pnt.count) {
    buf.Reset();
    return buf;
  }
  const Frame2d<T> f(pts.pnt.items[indices.items[0]].pos, pts.pnt.items[indices.items[1]].pos, n);
  const int old = buf.count;
  buf.ReAlloc(pts.pnt.count);
  for (int k = old; k < buf.count; ++k) buf.items[k] = Vec2<T>();
  for (int k = 0; k < indices.count; ++k) {
    const int p = indices.items[k];
    if (p >= 0 && p < pts.pnt.count) buf.items[p] = f.Map(pts.pnt.items[p].pos);
  }
  return buf;
}

// Goes from loop place to corner to point number to buffer entry, so AllocPolPnt2dBuff has to run
// before it. In a loop starting at 4, k = 1 reads corner 5, and if its pnt is 12 the result is
// entry 12. Indices are not wrapped; one out of range gives a zero vector.
template <class T>
Vec2<T> PolygonIsland<T>::IhPos2d(int ih, int k) const {
  if (ih < 0 || ih >= loops.count || k < 0 || k >= loops.items[ih].count) return Vec2<T>();
  const int c = loops.items[ih].start + k;
  if (c < 0 || c >= corners.count) return Vec2<T>();
  const int p = corners.items[c].pnt;
  const DynamicArray<Vec2<T>>& buf = Element<T>::Pnt2dBuffM();
  return p >= 0 && p < buf.count ? buf.items[p] : Vec2<T>();
}

template <class T>
void PolygonIsland<T>::ExportPnt(DynamicArray<int>& out) const {
  for (int k = 0; k < corners.count; ++k) out.Add(corners.items[k].pnt, corners.count);
}

// Splits an island of one loop and at least four corners into quads and triangles, which are
// appended to out. Islands with holes are refused, as is one without a surface coordinate system.
// True means that at least one element was added.
template <class T>
bool PolygonIsland<T>::CalcQuad(const Points<T>& pts, Container<Element<T>>& out, T) const {
  if (corners.count <= 3 || loops.count != 1 || loops.items[0].count != corners.count) return false;
  DynamicArray<int>& idx = Element<T>::PntBuffM_Reset();
  ExportPnt(idx);
  CSys<T> cs;
  if (!this->CalcSurfCSys(cs)) return false;
  DynamicArray<Vec2<T>> flat(corners.count);
  for (int k = 0; k < corners.count; ++k) cs.CalcPntWorldToCs(flat.items[k], corners.items[k].cp);
  // The split works on positions: piece entries index the corner array.
  DynamicArray<int> place(corners.count);
  // An identity map, so that a piece entry leads back to the corner itself with its UV range.
  // Point numbers could not do that, as two corners may share a point.
  for (int k = 0; k < corners.count; ++k) place.items[k] = k;
  Container<DynamicArray<int>> byPoint, byPos;
  ConvertPolygon2(byPoint, byPos, flat, place, 4, 0, orientation == CwAcw_Acw);
  const int before = out.count;
  for (int i = 0; i < byPos.count; ++i) {
    const DynamicArray<int>* piece = byPos.items[i];
    if (!piece) continue;
    const auto& c = [&](int j) -> const PRef<T>& { return corners.items[piece->items[j]]; };
    Element<T>* e = nullptr;
    // Four corners make a quad and three a triangle, both on this polygon's pol; a piece of
    // another size adds nothing.
    if (piece->count == 4)
      e = new Quad<T>(pts, this->pol, c(0), c(1), c(2), c(3));
    else if (piece->count == 3)
      e = new Triangle<T>(pts, this->pol, c(0), c(1), c(2));
    if (e) out.items = MoveItemToCont(out.items, out.count, out.capacity, e, 4);
  }
  for (int i = 0; i < out.count; ++i)
    if (out.items[i]) out.items[i]->DirtyOldPnt();
  return out.count > before;
}

// The member bodies are in this source file, so another scalar type would need its own line here
// to link.
template class PolygonIsland<double>;
template class PolygonIsland<float>;
