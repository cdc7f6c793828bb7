/*
 * Writes copies of a source through elements, the source being either the current library shape or
 * the scene geometry held in inPnts and inElems; IsLibCopies decides which. The vector, array,
 * radial, rail and spray operations work out one offset or frame per copy and pass it to
 * CloneLibObj or CloneSceneObj, while Mirror writes its reflected points, elements and surfaces
 * itself. The gap getters and setters invert the spacing formulas of the vector and array
 * operations, so the two sides must change together. Spray draws from a triangle table that
 * UpdateCloneSurf caches between calls and ResetGeom drops.
 */
#include "tools/clone/Clone.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/math/BBox.h"
#include "foundation/math/Rand.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Refs.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/GeomPick.h"
#include "options/OptLeg.h"
#include "tools/clone/BRand.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/WrapPick.h"
#include "tools/library/Shape.h"
#include "tools/snap/Ucs.h"

namespace {

using V3 = Vec3<double>;

// a x b as the mathematics writes it (Vec3::Cross(a, b) is b x a).
V3 CrossOf(const V3& a, const V3& b) { return V3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x); }

// A zero vector comes back as zero instead of being divided by its length, so callers get no NaN
// axes from a degenerate cross product.
V3 UnitOr0(const V3& v) {
  const double l = v.Len();
  return l > 0.0 ? v * (1.0 / l) : V3();
}

// The shared answers of the size and gap operations.
V3 g_dims;
// GetVectorGap returns the address of this value, so a later call overwrites what an earlier
// caller still points at. g_vectorSet and g_arrayGap are handed out the same way.
double g_vectorGap = 0.0;
V3 g_vectorSet;
V3 g_arrayGap;

// A view's axes; the identity for a free view (or none).
CSys<double> ViewAxes(const Viewport* vp) {
  // Just the axes are taken over; the view's origin is not, and callers that need one set it
  // themselves.
  CSys<double> cs;
  if (vp && vp->PAxis() <= 5) {
    const CSys<double>& v = vp->CSysC();
    cs.I = v.I;
    cs.J = v.J;
    cs.K = v.K;
  }
  return cs;
}

// Half the length of the cross product of two edges: perpendicular edges of 4 and 2 give 4. The
// indices are not checked here, so the caller must have tested them against the point count.
double TriangleArea(const Points<double>& p, const Vec3<int>& t) {
  const V3& a = p.pnt.items[t.x].pos;
  const V3& b = p.pnt.items[t.y].pos;
  const V3& c = p.pnt.items[t.z].pos;
  return 0.5 * CrossOf(a - b, c - b).Len();
}

}  // namespace

Clone::Clone(Elements& e) : GObj(e) {}

Clone::~Clone() = default;

void Clone::ResetGeom() {
  GObj::ResetGeom();
  // Clearing the pick is what forces the next UpdateCloneSurf to rebuild, since its early return
  // needs a stored pick. The table goes with it because its triangles index points of the old
  // geometry.
  storedPick.ResetObj();
  storedArea = -1;
  triangles.Reset();
  cumulativeAreas.Reset();
}

// --------------------------------------------------------------- sources

bool Clone::IsLibCopies() const {
  // True says that a library record is selected, not that its shape can be used; operations still
  // ask UsableShape before they write.
  const st_LIB_OPTIONS* r = library ? library->CurRecord() : nullptr;
  return r && r->LibType != -1;
}

Shape* Clone::UsableShape() {
  // The index is wrapped before CurrentIndex is read for the preset test. Null also covers a
  // library entry that is not a Shape.
  if (!IsLibCopies() || !library->WrapCurrentIndex()) return nullptr;
  if (!library->IsPresetValid(library->CurrentIndex())) return nullptr;
  return dynamic_cast<Shape*>(library->ShapeMP());
}

bool Clone::HasElemPnts() const { return elements && elements->inPnts.count > 0; }

const Vec3<double>& Clone::GetObjDimensions(const CSys<double>& cs) {
  // A library shape answers its own size and ignores cs; scene points are measured along the axes
  // of cs. With neither, the answer is zero. The reference is to g_dims, so the next call changes
  // what an earlier caller still holds.
  if (Shape* s = UsableShape()) {
    g_dims = s->size;
    return g_dims;
  }
  g_dims = V3();
  if (!HasElemPnts()) return g_dims;
  const BBox<double> box = elements->CalcPntsBoxCS(cs);
  if (box.isSet) g_dims = box.max - box.min;
  return g_dims;
}

// ----------------------------------------------------------- one copy each

void Clone::CloneSceneObj(const double* offset) {
  // offset must point at three doubles, read as x, y, z. Null is accepted and writes nothing.
  if (!elements || !offset) return;
  Refs refs(*elements, elements->inPnts, elements->inElems);
  refs.Move(V3(offset[0], offset[1], offset[2]));
  refs.Write();
}

void Clone::CloneSceneObj(const CSys<double>& target, const CSys<double>& source) {
  if (!elements) return;
  Refs refs(*elements, elements->inPnts, elements->inElems);
  // Each point is expressed in the source frame and rebuilt in the target frame. With equal axes,
  // source origin (1,0,0) and target origin (4,0,0), the point (2,0,0) has local x 1 and lands at
  // (5,0,0). Longer target axes enlarge the copy, which is how the spiral and the random scale
  // work.
  for (int i = 0; i < refs.pnts.count; ++i) {
    V3 l;
    source.CalcPntWorldToCs(l, refs.pnts.items[i]);
    target.CalcPntCsToWorld(refs.pnts.items[i], l);
  }
  refs.Write();
}

void Clone::CloneLibObj(const CSys<double>& cs, int turn, const Vec2<double>& offset) {
  Shape* shape = UsableShape();
  if (!shape || !elements) return;
  const V3 size = shape->size;
  CSys<double> placed = cs;
  if (turn != 0) {
    const double lx = placed.I.Len();
    if (lx > 0.0) placed.origin = placed.origin + placed.I * (size.y / lx);
    const V3 y = placed.J;
    placed.J = UnitOr0(CrossOf(y, placed.K));
    placed.I = y;
  }
  // The size goes into the axes after the turn, so size.x follows the shape's own x wherever that
  // now points.
  placed.I = placed.I * size.x;
  placed.J = placed.J * size.y;
  placed.K = placed.K * size.z;
  // The shift is applied before the frame and is therefore scaled by it: offset.x 0.5 at size.x 4
  // moves the copy back by 2.
  const V3 shift(-offset.x, -offset.y, 0.0);
  const int id = shape->getShapeID();
  // Ids 0 and 1 are written as curves, id 2 as polygons; another id writes nothing. The transforms
  // run on a scratch object because the same library shape serves the next copy too.
  if (id == 0 || id == 1) {
    const Curs* src = shape->CursM();
    if (!src || src->curs.count == 0) return;
    Curs scratch;
    scratch.AddCurs(*scratch.pnts, *src);
    scratch.TranfsAddCursPoints(shift);
    scratch.TransfPointsCsToWorld(placed);
    elements->WriteCurs(scratch.curs, *scratch.pnts, nullptr);
  } else if (id == 2) {
    const Polys* src = shape->PolysMP();
    if (!src || (src->pnts.pnt.count == 0 && src->pols.count == 0 && src->surfs.count == 0 && src->insts.count == 0))
      return;
    Polys scratch(*elements);
    scratch.AddPolysNurbsUV(*src, true, true, false);
    scratch.Move(shift);
    scratch.TransfRightCStoPlatfCS(placed);
    elements->WritePolys(scratch.pols, scratch.uvMaps, nullptr);
  }
}

// ------------------------------------------------------------------ vector

void Clone::CloneVector(SObject<Hnd>& start, SObject<Hnd>& end, int useY, int count, int mode,
                        const Vec2<double>& offset, const CSys<double>& cs) {
  // In kSegment the handles span one step. In kFull they span the whole row, with the last copy
  // ending at the end handle: length 14, size 2 and count 5 give a step of (14 - 2) / 4 = 3, so
  // copies start at 0, 3, 6, 9 and 12. A count of 1 keeps the zero step and avoids the division.
  if (count < 1 || !start.Obj() || !end.Obj()) return;
  const V3 s = start->pos, e = end->pos;
  V3 step;
  if (mode == kSegment) {
    step = e - s;
  } else if (mode == kFull) {
    const V3& dims = GetObjDimensions(cs);
    const double d = useY ? dims.y : dims.x;
    const double len = (e - s).Len();
    const V3 u = len > 0.0 ? (e - s) * (1.0 / len) : V3();
    if (count > 1) step = u * ((len - d) / (count - 1));
  } else {
    return;
  }
  if (!step.IsFinite()) return;
  const bool lib = IsLibCopies();
  if (!lib && !HasElemPnts()) return;
  for (int j = 0; j < count; ++j) {
    // Taken from the start by multiplication instead of adding up steps, so rounding does not
    // build up along the row. Copy 0 has offset zero.
    const V3 v = step * static_cast<double>(j);
    if (lib) {
      CSys<double> at = cs;
      at.origin = s + v;
      CloneLibObj(at, useY, offset);
    } else {
      const double o[3] = {v.x, v.y, v.z};
      CloneSceneObj(o);
    }
  }
}

const double* Clone::GetVectorGap(SObject<Hnd>& start, SObject<Hnd>& end, int useY, int count, int mode,
                                  const CSys<double>& cs) {
  // The clear distance between neighbouring copies, negative when they overlap. In kFull, length
  // 14, size 2 and count 5 give (14 - 10) / 4 = 1. A count of 1 has no neighbour and takes the
  // kSegment formula, which also avoids dividing by zero.
  if (!start.Obj() || !end.Obj() || count < 1 || (mode != kSegment && mode != kFull)) return nullptr;
  const V3& dims = GetObjDimensions(cs);
  const double c = useY ? dims.y : dims.x;
  const double len = (end->pos - start->pos).Len();
  if (mode == kSegment || count == 1) {
    g_vectorGap = len - c;
  } else {
    g_vectorGap = (len - c * count) / (count - 1);
  }
  return &g_vectorGap;
}

const Vec3<double>* Clone::SetVectorGap(SObject<Hnd>& start, SObject<Hnd>& end, int useY, double gap, int count,
                                        int mode, const CSys<double>& cs) {
  // The inverse of GetVectorGap: gap 1, size 2 and count 5 in kFull give 4 * 1 + 5 * 2 = 14. The
  // answer is the vector from start to the new end; the handles are not moved here. Coinciding
  // handles have no direction, so the answer is then zero.
  if (!start.Obj() || !end.Obj() || count < 1 || (mode != kSegment && mode != kFull)) return nullptr;
  const V3& dims = GetObjDimensions(cs);
  const double c = useY ? dims.y : dims.x;
  const V3 u = UnitOr0(end->pos - start->pos);
  g_vectorSet = mode == kSegment ? u * (c + gap) : u * ((count - 1) * gap + c * count);
  return &g_vectorSet;
}

// ------------------------------------------------------------------- array

void Clone::Array(const Vec3<double>& size, const Vec2<double>& drift, int countX, int countY, int countZ, int mode,
                  const CSys<double>& cs) {
  if (countX < 1 || countY < 1 || countZ < 1) return;
  V3 p;
  if (mode == kSegment) {
    p = size;
  } else if (mode == kFull) {
    const V3& dims = GetObjDimensions(cs);
    // As in CloneVector, the last copy has to end at size, so one copy's extent comes off before
    // dividing by the number of steps. An axis with a count of 1 stays undivided; its index is 0,
    // so the value shows there through drift alone.
    p = size - dims;
    if (countX > 1) p.x /= countX - 1;
    if (countY > 1) p.y /= countY - 1;
    if (countZ > 1) p.z /= countZ - 1;
  } else {
    return;
  }
  const bool lib = IsLibCopies();
  if (lib ? !UsableShape() : !HasElemPnts()) return;
  const Vec2<double> none;
  for (int i = 0; i < countX; ++i) {
    for (int j = 0; j < countY; ++j) {
      for (int k = 0; k < countZ; ++k) {
        // Drift is a fraction of the spacing added per row of the other axis: with p.x 4 and
        // drift.x 0.5, row j = 1 starts at 2 and row j = 2 at 4.
        const V3 local(p.x * (i + drift.x * j), p.y * (j + drift.y * i), p.z * k);
        V3 v;
        cs.CalcVectorCsToWorld(v, local);
        // Library copies fill cell (0,0,0) too. For scene geometry that cell is skipped, because
        // its offset would be zero and the source already stands there.
        if (lib) {
          CSys<double> at = cs;
          at.origin = cs.origin + v;
          CloneLibObj(at, 0, none);
        } else if (i != 0 || j != 0 || k != 0) {
          const double o[3] = {v.x, v.y, v.z};
          CloneSceneObj(o);
        }
      }
    }
  }
}

const Vec3<double>* Clone::GetArrayGap(const Vec3<double>& size, int countX, int countY, int countZ, int mode,
                                       const CSys<double>& cs) {
  // Per axis the same formulas as GetVectorGap; the counts matter in kFull alone.
  if (mode != kSegment && mode != kFull) return nullptr;
  const V3& dims = GetObjDimensions(cs);
  if (mode == kSegment) {
    g_arrayGap = size - dims;
    return &g_arrayGap;
  }
  const int n[3] = {countX, countY, countZ};
  for (int a = 0; a < 3; ++a) {
    const double g = size[a] - n[a] * dims[a];
    g_arrayGap[a] = n[a] > 1 ? g / (n[a] - 1) : g;
  }
  return &g_arrayGap;
}

void Clone::SetArrayGap(Vec3<double>& size, const Vec3<double>& gap, int countX, int countY, int countZ, int mode,
                        const CSys<double>& cs) {
  if (mode != kSegment && mode != kFull) return;
  const V3& dims = GetObjDimensions(cs);
  if (mode == kSegment) {
    size = dims + gap;
    return;
  }
  const int n[3] = {countX, countY, countZ};
  for (int a = 0; a < 3; ++a) {
    // The inverse of GetArrayGap for the axis. A count below 1 leaves that component of size as
    // the caller passed it.
    if (n[a] >= 1) size[a] = (n[a] - 1) * gap[a] + n[a] * dims[a];
  }
}

// ------------------------------------------------------------------ radial

void Clone::RadialClone(double radius, double angle, double depth, bool spiral, double radiusEnd, double scaleEnd,
                        int count, int mode, const Vec2<double>& offset, const CSys<double>& cs) {
  // In kSegment the angle is the step between copies; in kFull it is shared out over count steps,
  // so a full turn with count 4 steps a quarter turn.
  if (angle == 0.0 || count < 1) return;
  double step;
  if (mode == kSegment) {
    step = angle;
  } else if (mode == kFull) {
    step = angle / count;
  } else {
    return;
  }
  const bool lib = IsLibCopies();
  if (lib ? !UsableShape() : !HasElemPnts()) return;
  // The source frame sits at the radius on the X axis of cs, where a plain target with j = 0 would
  // be, so scene points keep their place relative to that spot in every copy.
  CSys<double> source = cs;
  cs.CalcPntCsToWorld(source.origin, V3(radius, 0, 0));
  // Radius and scale change linearly and reach their end values at j = count: radius 10 to 20 with
  // count 5 grows by 2 per copy. The scale starts from 1.
  const double radiusStep = (radiusEnd - radius) / count;
  const double scaleStep = (scaleEnd - 1.0) / count;
  // The loop includes count. Scene geometry gets count copies beside its source, while a library
  // shape gets count + 1, the one at j = 0 taking the place of a source.
  for (int j = lib ? 0 : 1; j <= count; ++j) {
    CSys<double> target = cs;
    target.RotateCSys(step * j);
    // Saved before the axes are scaled, so the spiral's scale does not also stretch the distance
    // from the centre.
    const V3 x = target.I;
    if (spiral) {
      const double s = 1.0 + scaleStep * j;
      target.I = target.I * s;
      target.J = target.J * s;
      target.K = target.K * s;
      target.origin = cs.origin + x * (radius + radiusStep * j);
    } else {
      target.origin = cs.origin + x * radius;
    }
    // Depth runs along the unscaled K of cs and reaches its full value at the last copy.
    if (depth != 0.0) target.origin = target.origin + cs.K * (j * depth / count);
    if (lib) {
      CloneLibObj(target, 0, offset);
    } else {
      CloneSceneObj(target, source);
    }
  }
}

// -------------------------------------------------------------------- rail

void Clone::Rail(Cur* rail, const Vec3<double>& from, const Vec2<double>& offset, const Vec3<double>& to, bool align,
                 int count, Viewport* viewport) {
  if (!rail) return;
  const Container<BaseSegment<double>>& segs = rail->Seg();
  if (segs.count == 0 || !segs.items[0]) return;
  const int n = count > 1 ? count : 1;
  double length = 0.0;
  for (int i = 0; i < segs.count; ++i)
    if (segs.items[i]) length += segs.items[i]->CalcLength();
  if (!std::isfinite(length)) return;
  double spacing = 0.0;
  // On a closed rail the end is the start, so the length is shared by n; an open one has a copy at
  // both ends and n - 1 spaces. For length 12 and n = 4 the copies stand at 0, 3, 6, 9 when closed
  // and 0, 4, 8, 12 when open. One copy on an open rail stays at the start.
  if (rail->closed) {
    spacing = length / n;
  } else if (n > 1) {
    spacing = length / (n - 1);
  }
  const bool lib = IsLibCopies();
  // This has to come before RemoveAll, otherwise a call with nothing to copy would still delete
  // the source.
  if (lib ? !UsableShape() : !HasElemPnts()) return;
  const CSys<double> axes = ViewAxes(viewport);
  // The view numbers pair up modulo 3, so views 1 and 4 both name coordinate 1 as the depth; -1
  // means that no coordinate is flattened.
  const int depthAxis = viewport && viewport->PAxis() <= 5 ? static_cast<int>(viewport->PAxis()) % 3 : -1;
  CSys<double> source = axes;
  source.origin = from;
  const BaseSegment<double>& first = *segs.items[0];
  V3 railStart;
  first.CalcPnt(railStart, first.StartT());
  // The source goes once, before the first copy: removing it per copy
  // would take the earlier copies' host geometry with it.
  if (!lib) elements->RemoveAll();
  for (int j = 0; j < n; ++j) {
    int seg = -1;
    double t = 0.0;
    BaseSegment<double>::CalcTLength(segs, seg, t, j * spacing);
    // A distance for which no segment is found loses its copy; the others go on.
    if (seg < 0 || seg >= segs.count || !segs.items[seg]) continue;
    BRay<double> ray;
    segs.items[seg]->CalcTan(ray, t);
    CSys<double> target = axes;
    // Shifts the whole path so that its start falls on to: the first copy lands there and the
    // others keep their distances from it.
    target.origin = ray.origin + (to - railStart);
    if (align) {
      V3 tan = ray.dir;
      if (depthAxis >= 0) tan[depthAxis] = 0.0;
      // A tangent along the view's depth has no direction in the view: the
      // copy keeps the view's axes there rather than collapsing.
      if (tan.Normalize()) {
        target.I = tan;
        target.J = UnitOr0(CrossOf(tan, axes.K));
      }
    }
    if (lib) {
      CloneLibObj(target, 0, offset);
    } else {
      CloneSceneObj(target, source);
    }
  }
}

void Clone::RailObjPnts(VectorArray<Vec3<double>, double>& out, const Vec3<double>& from, const Vec3<double>& to,
                        bool align, const Cur& rail, const CurPick<double>&, Viewport* viewport) {
  // Appends to out, without clearing it, where the source points would stand at the rail's start;
  // nothing is written to the scene. Unaligned, that is a plain shift from from to to.
  if (!HasElemPnts()) return;
  const VectorArray<V3, double>& pts = elements->inPnts;
  if (!align) {
    for (int i = 0; i < pts.count; ++i) out.Add(pts.items[i] + (to - from), pts.count);
    return;
  }
  const Container<BaseSegment<double>>& segs = rail.Seg();
  if (segs.count == 0 || !segs.items[0]) return;
  const CSys<double> source = ViewAxes(viewport);
  BRay<double> ray;
  segs.items[0]->CalcTan(ray, segs.items[0]->StartT());
  const V3 x = ray.dir;
  const V3 y = UnitOr0(CrossOf(x, source.K));
  const V3& z = source.K;
  // The coordinates of a point relative to from, in the view's axes, are reused along the start
  // tangent, its side vector and the view's K, which turns the points about from onto the rail.
  for (int i = 0; i < pts.count; ++i) {
    V3 l;
    source.CalcVectorWorldToCs(l, pts.items[i] - from);
    out.Add(to + x * l.x + y * l.y + z * l.z, pts.count);
  }
}

// ------------------------------------------------------------------- spray

void Clone::UpdateCloneSurf(e_CloneArea area, GObj* surfaceObject, Ucs& ucs) {
  // Without a polygon pick the previous table stays as it is.
  if (!ucs.IsPickPol() || !ucs.pick->gpick.Obj()) return;
  const GeomPick<double>& pick = *ucs.pick->gpick;
  // The pick and the area together are the cache key. A change of the geometry under an equal pick
  // is not seen here; ResetGeom is what drops the table then.
  if (storedPick.Obj() && storedPick->IsEqualItem(pick) && storedArea == area) return;
  triangles.Reset();
  cumulativeAreas.Reset();
  // The key is stored before the checks below, so a pick that yields no triangles is remembered
  // with an empty table and not tried again until the pick or the area changes.
  storedArea = area;
  storedPick = pick.Clone();
  Polys* polys = surfaceObject ? surfaceObject->polys.Obj() : nullptr;
  if (!polys || !storedPick->IsPolPick()) return;
  const int i = storedPick->ItemI();
  if (i < 0 || i >= polys->pols.count || !polys->pols.items[i]) return;
  DynamicArray<int> chosen;
  if (area == CLONEAREA_CONNECTED) {
    // The neighbours are found through the point-polygon lists.
    if (!polys->IsPolTopoCurrent()) polys->polTopo.AllocPntPolI();
    polys->CalculateConnected_slow(chosen, nullptr, i);
  } else if (area == CLONEAREA_POL) {
    chosen.Add(i, 1);
  }
  for (int k = 0; k < chosen.count; ++k) {
    const int c = chosen.items[k];
    Pol* pol = c >= 0 && c < polys->pols.count ? polys->pols.items[c] : nullptr;
    if (!pol) continue;
    if (!pol->Plane()) pol->Alloc2d();
    pol->CalcTriple(&triangles, nullptr);
  }
  const Points<double>& p = polys->pnts;
  double sum = 0.0;
  // The sums must stay index for index with triangles, because the index drawn from one is used in
  // the other. A triangle with unknown points therefore adds 0 instead of being left out: areas 3,
  // unknown, 5 give 3, 3, 8, and a draw from 3 up to 8 passes over the middle one.
  for (int t = 0; t < triangles.count; ++t) {
    const Vec3<int>& tri = triangles.items[t];
    const bool known = tri.x >= 0 && tri.y >= 0 && tri.z >= 0 && tri.x < p.pnt.count && tri.y < p.pnt.count &&
                       tri.z < p.pnt.count;
    sum += known ? TriangleArea(p, tri) : 0.0;
    cumulativeAreas.Add(sum, triangles.count);
  }
}

void Clone::Spray(const Vec3<double>& centre, double radius, int byDensity, int count, int randomTurn,
                  int randomScale, double scaleMin, double scaleMax, e_CloneArea area, GObj* surfaceObject, Ucs& ucs) {
  // Must run before the density branch, which reads the last running sum as the total area.
  UpdateCloneSurf(area, surfaceObject, ucs);
  if (byDensity != 0) {
    const double total = area != CLONEAREA_DISC
                             ? (cumulativeAreas.count ? cumulativeAreas.items[cumulativeAreas.count - 1] : 0.0)
                             : std::numbers::pi * radius * radius;
    // With byDensity, count means copies per unit of area, rounded toward zero: 3 on a disc of
    // radius 2 gives 37.7 and so 37 copies.
    const double n = std::trunc(count * total);
    // A count past 32 bits (or no number) would wrap to a wrong count.
    if (!std::isfinite(total) || !(n >= std::numeric_limits<std::int32_t>::min()) ||
        !(n <= std::numeric_limits<std::int32_t>::max()))
      return;
    count = static_cast<int>(n);
  }
  if (count < 1) return;
  const bool lib = IsLibCopies();
  const CSys<double>& plane = ucs.csys;
  CSys<double> source = plane;
  if (lib) {
    if (!UsableShape()) return;
  } else {
    if (!HasElemPnts()) return;
    const BBox<double> box = elements->CalcPntsBoxCS(plane);
    // The source frame sits at the middle of the bounding box's base, measured in the work plane,
    // so scene copies stand on the surface instead of being centred in it.
    plane.CalcPntCsToWorld(source.origin, (box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, box.min.z);
  }
  const Points<double>* surfPnts =
      surfaceObject && surfaceObject->polys.Obj() ? &surfaceObject->polys->pnts : nullptr;
  constexpr double kTwo31 = 2147483648.0;
  const Vec2<double> none;
  // A draw that fails is skipped and not repeated, so fewer than count copies can result. Place,
  // turn and scale are drawn in this order from one generator; changing the order changes every
  // placement a given seed produces.
  for (int k = 0; k < count; ++k) {
    CSys<double> target;
    if (area == CLONEAREA_POL || area == CLONEAREA_CONNECTED) {
      const int t = BRand<double>::RandTriIndex(cumulativeAreas);
      if (t < 0 || t >= triangles.count || !surfPnts) continue;
      const Vec3<int>& tri = triangles.items[t];
      V3 at;
      if (!BRand<double>::RandTrianglePnt(at, *surfPnts, tri)) continue;
      // The triangle's corners give the frame its axes; the origin is set afterwards so that the
      // drawn point is what remains.
      target.AllocPol(surfPnts->pnt.items[tri.x].pos, surfPnts->pnt.items[tri.y].pos, surfPnts->pnt.items[tri.z].pos);
      target.origin = at;
    } else if (area == CLONEAREA_DISC) {
      V3 q;
      if (!BRand<double>::RandCirclePnt(q, radius)) continue;
      target = plane;
      // q is in plane coordinates, so it is carried along the plane's axes before being added to
      // the centre.
      target.origin = centre + plane.I * q.x + plane.J * q.y + plane.K * q.z;
    } else {
      continue;
    }
    // Dividing by 2^31, one more than the largest draw, keeps the turn short of a full circle.
    if (randomTurn != 0) target.RotateCSys(-2.0 * std::numbers::pi * RandInt::Next() / kTwo31);
    if (randomScale != 0) {
      // Unit reaches both 0 and 1, so both limits can occur: 0.5 to 2 with a draw of 0.4 gives
      // 1.1. One factor for all three axes keeps the proportions.
      const double s = scaleMin + BRand<double>::Unit() * (scaleMax - scaleMin);
      target.I = target.I * s;
      target.J = target.J * s;
      target.K = target.K * s;
    }
    if (lib) {
      CloneLibObj(target, 0, none);
    } else {
      CloneSceneObj(target, source);
    }
  }
}

// ------------------------------------------------------------------ mirror

bool Clone::Mirror(const Vec3<double>& a, const Vec3<double>& b, const Ucs& ucs) {
  if (!elements) return false;
  // The mirror plane holds the line from a to b and the work plane's normal. Its normal n is left
  // unnormalised; dividing by f = n.n below makes up for that.
  const V3 n = CrossOf(b - a, ucs.csys.K);
  const double f = n.Dot(n);
  // No plane: a = b, or b - a along the work plane's normal.
  if (!(f > 0.0) || !std::isfinite(f) || !a.IsFinite()) return false;
  const VectorArray<V3, double>& in = elements->inPnts;
  Points<double> mirrored;
  DynamicArray<st_GCoreVertex*> handles(RoomFor{in.count});
  for (int i = 0; i < in.count; ++i) {
    const V3& p = in.items[i];
    // h is the foot of p on the plane, and 2h - p lies as far beyond it. With a (1,0,0), b (1,1,0)
    // and K along z, n is (1,0,0); p (3,0,0) has its foot at (1,0,0) and goes to (-1,0,0).
    const V3 h = p + n * ((a - p).Dot(n) / f);
    mirrored.AddNewPoint(h * 2.0 - p, in.count);
    // Point i must already be in mirrored when it is written. handles keeps the order of inPnts,
    // because the element corners below look their vertices up by that index.
    handles.Add(elements->WritePnt(mirrored, i), in.count);
  }
  DynamicArray<st_GCorePolygon*> pols;
  DynamicArray<st_GCoreVertex*> corners;
  const IntLists& elems = elements->inElems;
  for (int e = 0; e < elems.count; ++e) {
    // NURBS surfaces are left to the surface pass further down, which copies them whole.
    if (elements->IsNurbsSurface(e)) continue;
    const IntListView c = elems[e];
    corners.Reset();
    for (int k = 0; k < c.count; ++k) {
      const int p = c.items[k];
      // An index outside the points becomes a null corner, so the element keeps its corner count.
      corners.Add(p >= 0 && p < handles.count ? handles.items[p] : nullptr, c.count);
    }
    // A reflection turns a face inside out; running its corners after the
    // first backwards turns it outward again.
    if ((elements->IsFace(e) || elements->IsPatch(e)) && corners.count > 2) {
      // The first corner stays in place: 0 1 2 3 becomes 0 3 2 1. Elements that are neither face
      // nor patch keep their order.
      for (int lo = 1, hi = corners.count - 1; lo < hi; ++lo, --hi) {
        st_GCoreVertex* t = corners.items[lo];
        corners.items[lo] = corners.items[hi];
        corners.items[hi] = t;
      }
    }
    pols.Add(elements->WriteElem(e, corners), elems.count);
  }
  if (Polys* ps = polys.Obj(); ps && ps->surfs.count > 0) {
    Container<Surf<double>> copies;
    for (int s = 0; s < ps->surfs.count; ++s) {
      const Surf<double>* src = ps->surfs.items[s];
      if (!src) continue;
      Surf<double>* copy = src->Clone(mirrored);
      if (!copy) continue;
      copy->RemapElmPntToPnt(ps->pnts);
      // The copy's segments still cache the source's positions: re-read
      // them from the mirrored points it now names.
      copy->RefreshP();
      // The surface counterpart of reversing the corners above.
      copy->FlipSurf();
      copies.items = MoveItemToCont(copies.items, copies.count, copies.capacity, copy, ps->surfs.count);
    }
    if (copies.count > 0) elements->WriteSurfaces(copies, mirrored);
  }
  // Comes last because it needs the complete lists of new vertices and elements.
  elements->WriteOldPntMaps(handles, pols);
  // True means that a mirror plane existed; an empty source also answers true.
  return true;
}
