// The shingle builder's roof faces and shingle rows, the shapes it places,
// and the build over every volume.

#include "objects/roofs/ShingleRoof.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/PlanarPredicates.h"
#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Polys.h"
#include "objects/roofs/ShinglesObj.h"
#include "options/sets/library/Lib.h"
#include "options/sets/library/LibOpt.h"
#include "options/sets/library/LibTree.h"
#include "options/sets/library/LibTypeView.h"
#include "options/sets/objects/base/OptFields.h"
#include "tools/library/Shape3D.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

constexpr double kPi = std::numbers::pi;
constexpr double kAngleTol = 0.001;
// The single-precision 1e-5 the corner intersection of the offset outline
// compares with.
constexpr double kParallel = 9.999999747378752e-6;

constexpr int kOverlayX = ShinglesPreset::kOverlayX, kDriftX = ShinglesPreset::kDriftX,
              kOverhangX = ShinglesPreset::kOverhangX, kOverlayY = ShinglesPreset::kOverlayY,
              kOverhangY = ShinglesPreset::kOverhangY, kInnerOffset = ShinglesPreset::kInnerOffset;

// The box of a ring.
void RingBox(const DynamicArray<V2>& ring, V2& lo, V2& hi) {
  lo = hi = ring[0];
  for (int k = 1; k < ring.count; ++k) {
    lo.x = std::min(lo.x, ring[k].x);
    lo.y = std::min(lo.y, ring[k].y);
    hi.x = std::max(hi.x, ring[k].x);
    hi.y = std::max(hi.y, ring[k].y);
  }
}

bool Finite(const V3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

const V3& Pos(const Polys& p, int i) { return p.pnts.pnt.items[i].pos; }

// The sum of the corner cross products: twice the signed area of the ring
// in the frame's plane coordinates.
double SignedArea2(const DynamicArray<V2>& ring) {
  double a = 0;
  for (int k = 0; k < ring.count; ++k) a += ring[k].Cross2D(ring[(k + 1) % ring.count]);
  return a;
}

// The normal of a polygon's plane by Newell's sum, not normalised: the
// side the whole ring turns about, whatever corner it starts at.
V3 NewellNormal(const Polys& p, const DynamicArray<int>& c) {
  V3 n;
  for (int k = 0; k < c.count; ++k) {
    const V3& a = Pos(p, c[k]);
    const V3& b = Pos(p, c[(k + 1) % c.count]);
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

// Turns polygon i so that it starts at a convex corner when its first
// corner is reflex: its first-corner normal, which decides whether it is a
// roof face and which way its frame looks, then agrees with its plane.
void StartAtConvexCorner(Polys& p, int i) {
  Pol* pol = p.pols.items[i];
  if (!pol || pol->corners.count < 4) return;
  DynamicArray<int>& c = pol->corners;
  for (int k = 0; k < c.count; ++k)
    if (c[k] < 0 || c[k] >= p.pnts.pnt.count || !Finite(Pos(p, c[k]))) return;
  const V3 whole = NewellNormal(p, c);
  auto convex = [&]() {
    V3 n;
    return CalcSurfNormFnc(p.pnts, c, n, kAngleTol) && n.Dot(whole) > 0;
  };
  V3 n;
  if (!CalcSurfNormFnc(p.pnts, c, n, kAngleTol) || convex()) return;
  const int m = c.count;
  for (int r = 1; r < m; ++r) {
    // One place towards the end, as the polygon repair turns a corner list.
    const int last = c.items[m - 1];
    for (int k = m - 1; k > 0; --k) c.items[k] = c.items[k - 1];
    c.items[0] = last;
    if (convex()) {
      pol->plane.ResetObj();
      p.uvMaps.ShiftPolygonUV(i, r);
      p.polTopo.pntPol.Reset();
      return;
    }
  }
  // m turns bring the list back to where it began.
  const int last = c.items[m - 1];
  for (int k = m - 1; k > 0; --k) c.items[k] = c.items[k - 1];
  c.items[0] = last;
}

// What the clip of a piece against its slab keeps: the piece's own faces
// cut to the slab. The slab's faces carry element numbers (the piece's none);
// their pieces are dropped, like any polygon with a point linked to element
// 0, so a shingle ends open at the cut as the host's own shingles do. The
// points no polygon uses any more go, and every point is made new. Answers
// the polygons kept.
int KeepPieceFaces(Polys& clipped) {
  DynamicArray<int> drop;
  for (int i = 0; i < clipped.pols.count; ++i) {
    const Pol* p = clipped.pols.items[i];
    if (!p) continue;
    bool linked = p->elemI >= 0;
    for (int k = 0; k < p->corners.count && !linked; ++k) linked = clipped.pnts.pnt[p->corners[k]].link == 0;
    if (linked) drop.Add(i, 4);
  }
  if (drop.count > 0) {
    clipped.SetPolNull(drop);
    clipped.ShrinkNull();
  }
  DynamicArray<int> map;
  map.ReAlloc(clipped.pnts.pnt.count);
  for (int i = 0; i < map.count; ++i) map[i] = -1;
  int kept = 0;
  for (int i = 0; i < clipped.pols.count; ++i) {
    const Pol* p = clipped.pols.items[i];
    if (!p) continue;
    ++kept;
    for (int k = 0; k < p->corners.count; ++k) map[p->corners[k]] = 0;
  }
  int n = 0;
  for (int i = 0; i < map.count; ++i) {
    if (map[i] < 0) continue;
    map[i] = n;
    Pnt<double>& to = clipped.pnts.pnt[n++];
    to = clipped.pnts.pnt[i];
    to.link = -1;
    to.state = PntStateNew;
  }
  clipped.pnts.pnt.count = n;
  clipped.pnts.topo.Reset();
  for (int i = 0; i < clipped.pols.count; ++i) {
    Pol* p = clipped.pols.items[i];
    if (!p) continue;
    for (int k = 0; k < p->corners.count; ++k) p->corners[k] = map[p->corners[k]];
    p->plane.ResetObj();
  }
  clipped.ResetTopo();
  return kept;
}

}  // namespace

// ------------------------------------------------------------ RoofStatistic

void RoofStatistic::Reset() {
  for (int k = 0; k < kParts; ++k) placed[k] = cut[k] = 0;
  areas.count = 0;
  slopes.count = 0;
}

// ------------------------------------------------------------ RoofShapes

bool RoofShapes::IsEmpty(const Shape3D* s) {
  if (!s) return true;
  auto filled = [](const auto& cont) {
    for (int i = 0; i < cont.count; ++i)
      if (cont.items[i]) return true;
    return false;
  };
  return s->polys.pnts.pnt.count == 0 && !filled(s->polys.pols) && !filled(s->polys.surfs) &&
         !filled(s->polys.insts);
}

bool RoofShapes::Has(int kind) const { return !IsEmpty(Part(kind)); }

const DynamicArray<int>* RoofShapes::MaterialMap(const Shape3D* s) const {
  for (int k = 0; k < matMaps.count; ++k)
    if (matMaps.items[k]->shape == s) return &matMaps.items[k]->map;
  return nullptr;
}

void RoofShapes::MergeMaterials(Shape3D* s, Elements& e) {
  if (!s || &s->elements == &e || MaterialMap(s)) return;
  MatMap* m = matMaps.AddEmptyM(4);
  m->shape = s;
  e.UnifyMaterials(m->map, s->elements);
}

RoofShapes::RoofShapes(ParamObj* roof) {
  if (!roof) return;
  for (int k = 0; k < roof->listShapes.count; ++k) {
    Shape3D* s = roof->listShapes.items[k];
    if (!s || !s->isLoaded) continue;
    if (s->subType >= 0 && s->subType < kSlots)
      shapes[s->subType] = s;
    else if (s->subType == ShinglePart_Connect)
      connectors.Add(s, 4);
  }
  const auto* preset = dynamic_cast<const ShinglesPreset*>(roof->paramPreset);
  const double drift = preset ? preset->values[kDriftX] : 0;
  if (shapes[ShinglePart_Shingle]) {
    if (!shapes[ShinglePart_Left] || drift != 0) shapes[ShinglePart_Left] = shapes[ShinglePart_Shingle];
    if (!(shapes[ShinglePart_Right] && drift == 0)) shapes[ShinglePart_Right] = shapes[ShinglePart_Shingle];
  }
}

namespace {

// The shape a choice names, loaded on first use through the library tree.
// The tree's refresh falls back to the folder's first file when the named
// one is gone; a connector list would then place some other shape and keep
// its name in place of the user's: the choice is given its names back and
// gives no shape.
Shape3D* ChoiceShape(LibOpt* opt) {
  if (!opt || !g_lib.Obj()) return nullptr;
  const DynamicString<char> dir(opt->Dir().Text()), file(opt->File().Text());
  const bool found = g_lib->FindShapeDefer(*opt, -1, -1);
  if (std::strcmp(opt->Dir().Text(), dir.Text()) != 0 || std::strcmp(opt->File().Text(), file.Text()) != 0) {
    opt->SetDir(dir.Text());
    opt->SetFile(file.Text());
    opt->Reset();
    return nullptr;
  }
  LibFile* f = found ? opt->curFile.Obj() : nullptr;
  return f ? dynamic_cast<Shape3D*>(f->ShapeP()) : nullptr;
}

bool FlagOf(HCell& obj, int field) {
  BTag* t = obj.TagAt(field);
  const auto* b = t ? dynamic_cast<const BoolCell*>(t->GetM()) : nullptr;
  return b && b->value;
}

}  // namespace

RoofShapes::RoofShapes(ShinglesObj& obj) {
  struct PartField {
    int on, lib, slot;
  };
  static constexpr PartField kParts[] = {
      {ShinglesObj::kShingle, ShinglesObj::kShingleLib, ShinglePart_Shingle},
      {ShinglesObj::kLeft, ShinglesObj::kLeftLib, ShinglePart_Left},
      {ShinglesObj::kRight, ShinglesObj::kRightLib, ShinglePart_Right},
      {ShinglesObj::kTop, ShinglesObj::kTopLib, ShinglePart_Top},
      {ShinglesObj::kTopStart, ShinglesObj::kTopStartLib, ShinglePart_TopStart},
      {ShinglesObj::kTopEnd, ShinglesObj::kTopEndLib, ShinglePart_TopEnd},
      {ShinglesObj::kSlope, ShinglesObj::kSlopeLib, ShinglePart_Slope},
      {ShinglesObj::kSlopeEnd, ShinglesObj::kSlopeEndLib, ShinglePart_SlopeEnd},
  };
  for (const PartField& p : kParts) {
    if (!FlagOf(obj, p.on)) continue;
    auto* view = dynamic_cast<LibTypeView*>(SubCellAt(obj, p.lib));
    if (!view) continue;
    auto* s = dynamic_cast<Shape3D*>(view->ShapeDeferMP());
    // A view not yet refreshed against the tree has no file to load from.
    if (!s) s = ChoiceShape(view->Choice());
    if (!s) continue;
    if (obj.elements) MergeMaterials(s, *obj.elements);
    int slot = p.slot;
    if (slot == ShinglePart_Left && s->subType == ShinglePart_BargeLeft) slot = ShinglePart_BargeLeft;
    if (slot == ShinglePart_Right && s->subType == ShinglePart_BargeRight) slot = ShinglePart_BargeRight;
    shapes[slot] = s;
  }
  BTag* t = obj.TagAt(ShinglesObj::kConnectorList);
  auto* list = t ? dynamic_cast<LibOptContCell*>(t->GetM()) : nullptr;
  for (int k = 0; list && k < list->value.count; ++k) {
    Shape3D* s = ChoiceShape(list->value.items[k]);
    if (!s) continue;
    if (obj.elements) MergeMaterials(s, *obj.elements);
    connectors.Add(s, 4);
  }
}

// ------------------------------------------------------------ placement

void MakeShinglePiece(Polys& piece, const Shape3D& s, const CSys<double>& frame, const RoofShapes& shapes,
                      const Vec3<double>* shift) {
  piece.Copy(s.polys, true);
  if (shift) piece.Move(*shift);
  piece.TransfRightCStoPlatfCS(frame);
  if (const DynamicArray<int>* map = shapes.MaterialMap(&s)) {
    for (int i = 0; i < piece.pols.count; ++i) {
      Pol* p = piece.pols.items[i];
      if (p && p->material >= 0 && p->material < map->count) p->material = (*map)[p->material];
    }
  }
}

// ------------------------------------------------------------ RoofPolygon

RoofPolygon::RoofPolygon(Polys& source, const DynamicArray<int>& roofFaces, int face, const CSys<double>& sys,
                         double tol)
    : src(&source), pol(face) {
  const Pol* p = face >= 0 && face < source.pols.count ? source.pols.items[face] : nullptr;
  if (!p || p->corners.count < 3) return;
  const V3 up = sys.K;
  V3 n;
  if (!CalcSurfNormFnc(source.pnts, p->corners, n, kAngleTol)) return;
  frame.AllocK(Pos(source, p->corners[0]), n, up);
  slope = frame.K.Angle(up);

  {
    // The outer loop of a face with bridged holes; a face the planar form
    // cannot separate keeps its corners.
    Pol copy(source.pnts, *p);
    copy.Alloc2d();
    Container<DynamicArray<int>> loops;
    copy.SeparateIh(loops, false, false);
    if (loops.count > 0 && loops.items[0] && loops.items[0]->count >= 3)
      loop.AddArray(*loops.items[0]);
    else
      loop.AddArray(p->corners);
  }
  DynamicArray<V2> ring;
  for (int k = 0; k < loop.count; ++k) {
    V2 q;
    frame.CalcPntWorldToCs(q, Pos(source, loop[k]));
    ring.Add(q, loop.count);
  }
  acwOwn = SignedArea2(ring) > 0;
  if (!acwOwn) {
    for (int k = 0; k < loop.count / 2; ++k) {
      std::swap(loop.items[k], loop.items[loop.count - 1 - k]);
      std::swap(ring.items[k], ring.items[ring.count - 1 - k]);
    }
  }
  V2 lo, hi;
  RingBox(ring, lo, hi);

  if (!source.IsPolTopoCurrent()) source.polTopo.AllocPntPolI();
  auto isRoof = [&](int i) {
    for (int k = 0; k < roofFaces.count; ++k)
      if (roofFaces[k] == i) return true;
    return false;
  };
  const int m = loop.count;
  flags.ReAlloc(m);
  for (int e = 0; e < m; ++e) {
    int f = 0;
    const int a = loop[e], b = loop[(e + 1) % m];
    const V2 &pa = ring[e], &pb = ring[(e + 1) % m];
    DynamicArray<SIEP> recs;
    source.polTopo.TwoPntIncidPolys(a, b, recs, true);
    int own = -1, other = -1, count = 0;
    for (int k = 0; k < recs.count; ++k) {
      if (!isRoof(recs[k].item)) continue;
      ++count;
      if (recs[k].item == face && own < 0)
        own = k;
      else
        other = k;
    }
    if (count == 1) {
      f |= kOpen;
    } else if (count == 2 && own >= 0 && other >= 0) {
      const double angle = source.CalculateTwoPolygonsAngle(face, recs[other].item, recs[own].edg, recs[other].edg);
      // 0 means the angle could not be measured (no normal, no edge).
      if (angle > 0 && angle < kPi - kAngleTol && std::fabs(pa.y - pb.y) > tol) f |= kValley;
    }
    auto near = [tol](double v, double at) { return at - tol < v && v < at + tol; };
    if (near(pa.y, lo.y) && near(pb.y, lo.y)) f |= kBottom, bottom.Add(e, 4);
    if (near(pa.x, hi.x) && near(pb.x, hi.x)) f |= kRight, right.Add(e, 4);
    if (near(pa.y, hi.y) && near(pb.y, hi.y)) f |= kTop, top.Add(e, 4);
    if (near(pa.x, lo.x) && near(pb.x, lo.x)) f |= kLeft, left.Add(e, 4);
    flags[e] = f;
  }
}

bool RoofPolygon::OpenLeft() const {
  for (int k = 0; k < left.count; ++k)
    if (flags[left[k]] & kOpen) return true;
  return false;
}

bool RoofPolygon::OpenRight() const {
  for (int k = 0; k < right.count; ++k)
    if (flags[right[k]] & kOpen) return true;
  return false;
}

bool RoofPolygon::HasEdge(const DynamicArray<int>& list, int a, int b) const {
  for (int k = 0; k < list.count; ++k) {
    const int e = list[k];
    const int p = loop[e], q = loop[(e + 1) % loop.count];
    if ((p == a && q == b) || (p == b && q == a)) return true;
  }
  return false;
}

bool RoofPolygon::CreateRoofVolume(const ShinglesPreset& preset, RoofShapes& shapes, double tol) {
  W = H = 0;
  outline.count = 0;
  volume.FreeVolumes();
  const int m = loop.count;
  if (m < 3 || !frame.IsActive()) return false;
  const double ox = preset.values[kOverhangX], oy = preset.values[kOverhangY];
  const double inner = preset.values[kInnerOffset];
  DynamicArray<V2> ring;
  for (int k = 0; k < m; ++k) {
    V2 q;
    frame.CalcPntWorldToCs(q, Pos(*src, loop[k]));
    ring.Add(q, m);
  }
  auto direction = [&](int e) {
    const V2 d = ring[(e + 1) % m] - ring[e];
    const double len = d.Len();
    return len < 1e-10 ? V2() : d / len;
  };
  auto offset = [&](int e, const V2& d) {
    const int f = flags[e];
    if (f & kOpen) {
      if (f & kLeft) return V2(-ox, 0);
      if (f & kRight) return V2(ox, 0);
      if (f & kBottom) return V2(0, -oy);
      return V2();
    }
    if (f & kValley) return acwOwn ? V2(-d.y, d.x) * inner : V2(d.y, -d.x) * inner;
    return V2();
  };

  Polys scratch(src->elem);
  DynamicArray<int> idx;
  for (int v = 0; v < m; ++v) {
    const int e1 = (v + m - 1) % m, e2 = v;
    const V2 d1 = direction(e1), d2 = direction(e2);
    const V2 o1 = offset(e1, d1), o2 = offset(e2, d2);
    const double c = d2.x * d1.y - d2.y * d1.x;
    V3 at;
    if (std::fabs(c) >= kParallel) {
      const double t = -((o2.x - o1.x) * d2.y - (o2.y - o1.y) * d2.x) / c;
      const V2 q = ring[v] + o1 + d1 * t;
      frame.CalcPntCsToWorld(at, q.x, q.y, 0);
    } else if (o1.x == o2.x && o1.y == o2.y) {
      // A straight corner between two edges moved alike (an eave split in
      // two) moves with them, so the outline keeps no notch there.
      const V2 q = ring[v] + o1;
      frame.CalcPntCsToWorld(at, q.x, q.y, 0);
    } else {
      at = Pos(*src, loop[v]);
    }
    idx.Add(scratch.pnts.AddNewPoint(at, m), m);
  }
  if (!scratch.AddPol(idx, 1)) return false;
  scratch.MergePolyPointsUV(0, tol);
  bool beyondRepair = false;
  scratch.FixDegeneratePolyUV(0, beyondRepair);
  const Pol* o = scratch.pols.items[0];
  if (beyondRepair || !o || o->corners.count < 3) return false;
  DynamicArray<V2> off;
  for (int k = 0; k < o->corners.count; ++k) {
    const V3& p = Pos(scratch, o->corners[k]);
    if (!Finite(p)) return false;
    V2 q;
    frame.CalcPntWorldToCs(q, p);
    off.Add(q, o->corners.count);
  }
  // Zero area (every corner on one line, which no corner normal catches
  // when the line doubles back), or an outline turned inside out by a
  // negative overhang: the loop ran anticlockwise before the offset.
  if (!(SignedArea2(off) > tol * tol)) return false;
  scratch.AlignPolygonUV(0, frame.K);

  V2 lo, hi;
  RingBox(off, lo, hi);
  W = std::fabs(hi.x - lo.x);
  H = std::fabs(hi.y - lo.y);
  frame.origin = frame.origin + frame.I * lo.x + frame.J * lo.y;
  for (int k = 0; k < off.count; ++k) outline.Add(off[k] - lo, off.count);

  if (!shapes.Has(ShinglePart_Shingle)) return true;
  const Shape3D* reg = shapes.Part(ShinglePart_Shingle);
  const double d = reg->size.z + (shapes.Has(ShinglePart_Left) ? shapes.Part(ShinglePart_Left)->size.z : 0);
  scratch.Move(frame.K * (-2 * d));
  {
    VectorArray<V3, double> along;
    for (int k = 0; k < scratch.pnts.pnt.count; ++k) along.Add(frame.K, scratch.pnts.pnt.count);
    scratch.ExtrudePolysUV(nullptr, nullptr, 4 * d, nullptr, &along, false, nullptr, 0);
  }
  int material = -1;
  for (int k = reg->polys.pols.count - 1; k >= 0 && material < 0; --k)
    if (const Pol* p = reg->polys.pols.items[k]) {
      material = p->material;
      if (const DynamicArray<int>* map = shapes.MaterialMap(reg))
        material = material >= 0 && material < map->count ? (*map)[material] : material;
      if (material < 0) material = -1;
      break;
    }
  {
    // The slab grows by ten tolerances, so a piece ending exactly on the
    // outline is not cut by a face it only touches.
    VectorArray<V3, double> normals;
    scratch.CalculatePointsNormals(normals);
    DynamicArray<int> made;
    const int before = scratch.pols.count;
    scratch.OffsetPolysUV(made, nullptr, 10 * tol, normals);
    DynamicArray<int> old;
    for (int k = 0; k < before; ++k) old.Add(k, before);
    scratch.SetPolNull(old);
    scratch.ShrinkNull();
  }
  for (int k = 0; k < scratch.pols.count; ++k) {
    Pol* p = scratch.pols.items[k];
    // Each slab face carries an element number of its own: the boolean
    // reports the faces it splits by them, which tells a cut piece from an
    // uncut one.
    if (p) p->SetElemSketchMat(k, p->sketchColor, material, -1);
  }
  scratch.ResetTopo();
  volume.AddObject(scratch, false, 1, nullptr);
  return true;
}

ShingleLayout RoofPolygon::Layout(double W, double H, const ShinglesPreset& preset, double w0, double h0, double wl,
                                  double wr, bool openLeft, bool openRight) {
  ShingleLayout l;
  const double OX = preset.values[kOverlayX], OY = preset.values[kOverlayY];
  const double drift = preset.values[kDriftX];
  const bool scaling = preset.Scaling();
  const double kMax = ShingleRoof::kMaxPieces;
  if (!(std::isfinite(W) && std::isfinite(H) && std::isfinite(OX) && std::isfinite(OY))) return l;
  l.o = OX;
  // A run from x0 by pitch while x < W: how many values it appends, or -1
  // when the pitch is not positive or the run would pass the limit.
  auto runCount = [&](double x0, double pitch) -> double {
    if (!(pitch > 0)) return -1;
    if (!(x0 < W)) return 0;
    const double n = std::ceil((W - x0) / pitch);
    return n > kMax ? -1 : n;
  };
  const bool hasL = wl > 0, hasR = wr > 0;
  if (openLeft && openRight && hasL && hasR && drift == 0) {
    double n = std::ceil((W - wl - wr + OX) / (w0 - OX));
    if (!(w0 - OX > 0) || !(n < kMax)) return l;
    if (n < 0) n = 0;
    if (scaling) {
      l.s = (W + (n + 1) * OX) / (w0 * n + wl + wr);
      l.o = OX;
    } else {
      l.s = 1;
      l.o = (w0 * n + wl + wr - W) / (n + 1);
    }
    if (!(w0 * l.s - l.o > 0)) return l;
    double p = 0;
    l.columns.Add(p, 16);
    p = wl * l.s - l.o;
    for (int k = 0; k <= static_cast<int>(n); ++k) {
      l.columns.Add(p, 16);
      p += w0 * l.s - l.o;
    }
  } else if (openLeft && hasL && drift == 0) {
    const double n = runCount(wl - OX, w0 - OX);
    if (n < 0) return l;
    l.columns.Add(0, 16);
    for (int k = 0; k < static_cast<int>(n); ++k) l.columns.Add(wl - OX + k * (w0 - OX), 16);
  } else if (openRight && hasR && drift == 0) {
    if (W > 0) {
      const double n = runCount(0, w0 - OX);
      if (n < 0) return l;
      for (int k = 0; k <= static_cast<int>(n); ++k) l.columns.Add(k * (w0 - OX), 16);
      const double shift = W - (l.columns[l.columns.count - 1] + wr);
      for (int k = 0; k < l.columns.count; ++k) l.columns[k] += shift;
    }
  } else if (w0 > 0) {
    if (drift != 0) l.columns.Add(OX - w0, 16);
    if (W > 0) {
      const double n = runCount(0, w0 - OX);
      if (n < 0) {
        l.columns.count = 0;
        return l;
      }
      for (int k = 0; k < static_cast<int>(n); ++k) l.columns.Add(k * (w0 - OX), 16);
    }
  }

  if (!(h0 - OY > 0)) {
    l.columns.count = 0;
    return l;
  }
  double m = std::ceil((H - OY) / (h0 - OY));
  if (!(m < kMax) || !(m * l.columns.count <= kMax)) {
    l.columns.count = 0;
    return l;
  }
  if (m < 0) m = 0;
  if (scaling) {
    l.t = m > 0 ? (H + (m - 1) * OY) / (h0 * m) : 1;
    l.oy = OY;
  } else {
    l.t = 1;
    // One row keeps the overlay: the adjusting formula divides by 1 - m.
    l.oy = preset.OverlayYFix() || m == 1 ? OY : (H - h0 * m) / (1 - m);
  }
  if (m > 1 && !(h0 * l.t - l.oy > 0)) {
    l.columns.count = 0;
    return l;
  }
  for (int r = 0; r < static_cast<int>(m); ++r) l.rows.Add(r * (h0 * l.t - l.oy), 16);
  l.ok = true;
  return l;
}

void RoofPolygon::CreateRegLeftRighShingles(Polys& out, const ShinglesPreset& preset, RoofShapes& shapes,
                                            double tol, RoofStatistic* stat) {
  if (!shapes.Part(ShinglePart_Shingle)) return;
  if (!CreateRoofVolume(preset, shapes, tol)) return;
  if (!shapes.Has(ShinglePart_Shingle)) return;
  const Shape3D* reg = shapes.Part(ShinglePart_Shingle);
  const Shape3D* ls = shapes.Part(ShinglePart_Left);
  const Shape3D* rs = shapes.Part(ShinglePart_Right);
  const bool openL = OpenLeft(), openR = OpenRight();
  const ShingleLayout l = Layout(W, H, preset, reg->size.x, reg->size.y, ls ? ls->size.x : 0, rs ? rs->size.x : 0,
                                 openL, openR);
  if (!l.ok || l.rows.count == 0) return;
  const double drift = preset.values[kDriftX];
  const bool scaling = preset.Scaling();
  for (int c = 0; c < l.columns.count; ++c) {
    int kind = ShinglePart_Shingle;
    if (c == 0 && openL)
      kind = ShinglePart_Left;
    else if (c == l.columns.count - 1 && openR)
      kind = ShinglePart_Right;
    const Shape3D* s = shapes.Has(kind) ? shapes.Part(kind) : reg;
    if (RoofShapes::IsEmpty(s)) continue;
    for (int r = 0; r < l.rows.count; ++r) {
      double x = l.columns[c];
      if (drift != 0) x += std::fmod(drift * r, 1.0) * (l.s * s->size.x - l.o);
      CSys<double> f;
      f.origin = frame.origin + frame.I * x + frame.J * l.rows[r];
      f.I = frame.I * (s->size.x * (scaling ? l.s : 1));
      f.J = frame.J * (s->size.y * (scaling ? l.t : 1));
      f.K = frame.K * s->size.z;
      Polys piece(out.elem);
      MakeShinglePiece(piece, *s, f, shapes);
      Polys clipped(out.elem);
      DynamicArray<int> cut;
      volume.BooleanRT_UV(clipped, &cut, piece, nullptr, RTBOOL_Intersect, tol);
      const int kept = KeepPieceFaces(clipped);
      if (cut.count > 0 && kept > 0) {
        out.AddPolysNurbsUV(clipped, true, false, false);
        if (stat) ++stat->placed[kind], ++stat->cut[kind];
      } else if (volume.CalcPointInside(0, f.origin + f.I * 0.5 + f.J * 0.5, 1e-10)) {
        out.AddPolysNurbsUV(piece, true, false, false);
        if (stat) ++stat->placed[kind];
      }
    }
  }
}

// ------------------------------------------------------------ ShingleRoof

ShingleRoof::ShingleRoof(Elements& e) : ParamObj(e, nullptr) { paramPreset = &preset; }

ShingleRoof::ShingleRoof(Elements& e, BShapeLibrary* presets, BShapeLibrary* shapeLib, AdjustTool* t)
    : ParamObj(e, nullptr), presetLibrary(presets), shapeLibrary(shapeLib), tool(t) {
  paramPreset = &preset;
}

ShingleRoof::~ShingleRoof() = default;

bool ShingleRoof::CalcObjCSys(CSys<double>& /*cs*/) { return false; }

void ShingleRoof::BuildShingles(Polys& out, const CSys<double>& sys, ShinglesPreset& pr, RoofShapes& shapes,
                                double tol, RoofStatistic* stat) {
  if (!elements || elements->inElems.count > kMaxInputPolygons) return;
  if (stat) stat->Reset();
  const V3 up = sys.K;
  for (int j = 0; j < volumes.objects.count; ++j) {
    Polys* vol = volumes.objects.items[j];
    if (!vol) continue;
    for (int i = 0; i < vol->pols.count; ++i) StartAtConvexCorner(*vol, i);
    vol->polTopo.pntPol.Reset();
    vol->polTopo.AllocPntPolI();
    DynamicArray<int> roofFaces;
    vol->ExportOrientedPoly(roofFaces, up, kPi / 2 - kAngleTol, kAngleTol);
    Container<RoofPolygon> faces;
    for (int k = 0; k < roofFaces.count; ++k) {
      auto* f = new RoofPolygon(*vol, roofFaces, roofFaces[k], sys, tol);
      faces.items = MoveItemToCont(faces.items, faces.count, faces.capacity, f, roofFaces.count);
      f->CreateRegLeftRighShingles(out, pr, shapes, tol, stat);
      if (stat) {
        stat->areas.Add(vol->CalculatePolygonArea(roofFaces[k]), roofFaces.count);
        stat->slopes.Add(f->slope, roofFaces.count);
      }
    }
    Container<RoofEdge> edges;
    RoofEdge::CreateEdgeShingles(out, edges, *vol, roofFaces, faces, up, pr, shapes, stat);
  }
}
