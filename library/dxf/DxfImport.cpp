/*
 * Turns what dxflib reports while reading a drawing into one object per DXF layer, in two phases.
 * While reading, the add callbacks append DxfEntity records to the drawing's list or to the block
 * being read; vertices, control points and knots go to the polyline or spline that is still open.
 * Build then lets each entity write its curve, polygon or expanded block into the object of its
 * layer. Layer names become indices during reading, so the layers must be reported before the
 * entities that use them. RefreshDxfCurvePoints prepares the finished curves for writing.
 */
#include "library/dxf/DxfImport.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <dxflib/dl_codes.h>
#include <dxflib/dl_dxf.h>

#include "foundation/platform/FileSave.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "host/SketchColors.h"
#include "tools/framework/GObj.h"

// What the builds share: the objects, the blocks with a name index made on
// the first insert, and the blocks being expanded (innermost last).
struct DxfBuildContext {
  Container<GObj>& objects;
  Container<DxfBlock>& blocks;
  std::unordered_map<std::string, int> byName;
  bool indexed = false;
  DynamicArray<int> open;

  DxfBuildContext(Container<GObj>& o, Container<DxfBlock>& b) : objects(o), blocks(b) {}

  // The first block named name; -1 for none.
  int FindBlock(const std::string& name) {
    // emplace keeps an entry that is there, so of two blocks with one name the first wins. The
    // index is not renewed, so the blocks must stay unchanged while the context is in use.
    if (!indexed) {
      for (int i = 0; i < blocks.count; ++i)
        if (blocks.items[i]) byName.emplace(blocks.items[i]->name, i);
      indexed = true;
    }
    auto it = byName.find(name);
    return it == byName.end() ? -1 : it->second;
  }
};

namespace {

constexpr int kLayerStep = 128;
constexpr int kEntityStep = 1024;
constexpr int kBlockStep = 124;
constexpr int kBlockEntityStep = 64;
constexpr int kObjectItemStep = 32;
// The colour DXF gives the layer "0" of a drawing without a LAYER table.
constexpr int kDefaultLayerColour = 7;

bool Finite(double a) { return std::isfinite(a); }
bool Finite(double a, double b, double c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

template <class T>
void Append(Container<T>& c, T* item, int step) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, item, step);
}

// Room for extra more items, at least doubling: the lists of a large
// drawing grow by hundreds of thousands, which fixed steps would copy over
// and over.
template <class A>
void Reserve(A& a, int extra) {
  // With capacity 1000, 990 items and 32 more to come, the list grows to 2 * 1000 + 32 = 2032.
  if (a.count + extra > a.capacity) a.ReAllocMem(2 * a.capacity + extra);
}

// The fixed part of the colour map: DXF colour number -> sketch colour, -1
// where the nearest colour decides.
int FixedSketchColor(int colour) {
  // The first thirteen entries of the export's sketchCOLORdxf each have their case here, so sketch
  // colour 9 goes out as 23 and returns as 9; a change to one table needs the same in the other.
  // 131, 221 and 252 are read but not in that table.
  switch (colour) {
    case 0: return kDxfByBlockSketchColor;
    case 1: return 3;
    case 2: return 11;
    case 3: return 2;
    case 4: case 131: return 4;
    case 5: return 1;
    case 6: case 221: return 10;
    case 7: return 12;
    case 8: case 252: return 6;
    case 15: return 5;
    case 23: return 9;
    case 121: return 8;
    case 163: return 7;
    case 250: return 0;
    default: return -1;
  }
}

// The sketch colour nearest to ACI colour c (1..255) by the sum of absolute
// differences; ties keep the lower sketch colour.
int NearestSketchColor(int c) {
  int best = 0;
  double bestDist = 0;
  for (int s = 0; s < kSketchColorCount; ++s) {
    double d = 0;
    for (int k = 0; k < 3; ++k) d += std::fabs(dxfColors[c][k] - sketchCOLORrgb[s][k]);
    if (s == 0 || d < bestDist) {
      best = s;
      bestDist = d;
    }
  }
  return best;
}

// Accepts n + p + 1 finite, non-decreasing knots with p + 1 equal ones at each end. For p = 3 and
// n = 5, 0 0 0 0 0.25 1 1 1 1 passes, while 0 0 0 0 0 1 1 1 1 fails because the span from knot 3
// to knot 4 is empty.
bool IsClampedSound(const DynamicArray<double>& k, int p, int n) {
  // Comes first because the indices below rely on this count.
  if (k.count != n + p + 1) return false;
  for (int i = 0; i < k.count; ++i) {
    if (!std::isfinite(k.items[i])) return false;
    if (i > 0 && k.items[i] < k.items[i - 1]) return false;
  }
  const double first = k.items[0];
  const double last = k.items[k.count - 1];
  for (int i = 0; i <= p; ++i)
    if (k.items[i] != first || k.items[k.count - 1 - i] != last) return false;
  // Knots repeated more than the degree inside the range leave an empty end
  // span that the evaluation divides by.
  return k.items[p] < k.items[p + 1] && k.items[k.count - p - 2] < k.items[k.count - p - 1];
}

// A spline segment read without knots gets them once: the file's when they
// suit its degree (clamped to 1..3 and below the control-point count) and
// control points, else the default ones.
void FinishSpline(NurbsSegment<double>& s, const DynamicArray<double>* fileKnots) {
  const int n = s.cp.count;
  if (n < 2) return;
  int p = s.knot.degree;
  // The degree is settled before the knots are tested, since it decides how many are needed. A
  // cubic with three control points becomes degree 2 and needs 6 knots, so a file's 7 are passed
  // over for default ones.
  if (p > 3) p = 3;
  if (p > n - 1) p = n - 1;
  if (p < 1) p = 1;
  if (fileKnots && IsClampedSound(*fileKnots, p, n)) {
    s.knot.ReAlloc(fileKnots->count);
    for (int i = 0; i < fileKnots->count; ++i) s.knot.items[i] = fileKnots->items[i];
    s.knot.degree = p;
  } else {
    s.knot.AllocDefKnot(p, false, n);
  }
  s.RefreshBox();
}

// A chain with a piece of fewer than two control points (a spline that got
// one), or of nothing but points (a polyline of one repeated vertex, a
// spline whose control points coincide), is no curve.
bool IsCurveChain(const Container<BaseSegment<double>>& segs) {
  bool extent = false;
  for (int j = 0; j < segs.count; ++j) {
    const BaseSegment<double>* s = segs.items[j];
    // One unusable piece rejects the whole chain, and a chain without pieces has no extent.
    if (!s || s->Count() < 2) return false;
    extent = extent || !s->IsSingularP(0.0);
  }
  return extent;
}

Vec3<double> FirstCp(const BaseSegment<double>& s) {
  Vec3<double> v;
  s.CalcCp(v, 0);
  return v;
}

Vec3<double> LastCp(const BaseSegment<double>& s) {
  Vec3<double> v;
  s.CalcCp(v, s.Count() - 1);
  return v;
}

// Exact, without tolerance: ends that differ in the last bit count as apart.
bool Equal(const Vec3<double>& a, const Vec3<double>& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

// ====================================================================== entity

DxfEntity::DxfEntity(int layer, bool closedCurve, const CSys<double>* frame) : Index(layer) {
  // Which members a constructor creates sets the entity's kind, and Build tests for them: segs for
  // a curve, blockName for an insert, facePnts for a polygon. The layer index is kept in value.
  segs = new Container<BaseSegment<double>>();
  closed = new bool(closedCurve);
  if (frame) cs = new CSys<double>(*frame);
}

DxfEntity::DxfEntity(int layer, const std::string& name, const CSys<double>* frame) : Index(layer) {
  blockName = new std::string(name);
  if (frame) cs = new CSys<double>(*frame);
}

DxfEntity::DxfEntity(int layer) : Index(layer) { facePnts = new VectorArray<Vec3<double>, double>(); }

DxfEntity::~DxfEntity() = default;

void DxfEntity::Build(Container<GObj>& objects, Container<DxfBlock>& blocks, DynamicArray<const CSys<double>*> chain,
                      int sketchColour) {
  DxfBuildContext ctx(objects, blocks);
  Build(ctx, chain, sketchColour);
}

// Inserts recurse through this with the same chain and colour. An entity inside a block therefore
// lands in the object of its own layer but takes the colour of the outermost insert's layer.
void DxfEntity::Build(DxfBuildContext& ctx, DynamicArray<const CSys<double>*>& chain, int sketchColour) {
  GObj* obj = value >= 0 && value < ctx.objects.count ? ctx.objects.items[value] : nullptr;

  if (obj && segs.Obj() && segs->count > 0) {
    Container<BaseSegment<double>>& list = *segs;
    for (int j = 0; j < list.count; ++j) {
      BaseSegment<double>* s = list.items[j];
      if (!s) continue;
      // An empty knot array marks a spline not finished yet. A block inserted twice finds the
      // knots of the first build here.
      if (s->IsNSEG() && s->Knot() && s->Knot()->count == 0)
        FinishSpline(static_cast<NurbsSegment<double>&>(*s), knots.Obj());
      if (!s->box.isSet) s->RefreshBox();
    }
    if (IsCurveChain(list)) {
      Reserve(obj->curs.curs, kObjectItemStep);
      const int ci = obj->curs.AddEmptyCur(sketchColour, -1, kObjectItemStep);
      Cur* c = obj->curs.curs.items[ci];
      // Clones go into the curve because the transforms below change it, and a block's entity is
      // built once per insert.
      for (int j = 0; j < list.count; ++j)
        if (list.items[j]) c->MoveSegBB(list.items[j]->Clone(), list.count + 1);
      // A closed square of four vertices has three segments so far and gets its fourth here, from
      // the last point to the first.
      if (closed.Obj() && *closed && c->segs.count > 0) {
        const Vec3<double> from = LastCp(*c->segs.items[c->segs.count - 1]);
        const Vec3<double> to = FirstCp(*c->segs.items[0]);
        // A polyline whose last vertex repeats its first is closed already.
        if (!Equal(from, to)) c->MoveSegBB(new NurbsSegment<double>(from, to), 1);
      }
      // The entity's own frame comes first, then the inserts from the innermost, at the end of the
      // chain, outwards. Another order would misplace nested blocks.
      if (cs.Obj()) c->TransfCsToWorld(*cs);
      for (int k = chain.count - 1; k >= 0; --k) c->TransfCsToWorld(*chain.items[k]);
    }
  }

  if (obj && obj->polys.Obj() && facePnts.Obj() && facePnts->count >= 3) {
    // Transforms a copy, so facePnts stays in local coordinates for the next insert of the block.
    VectorArray<Vec3<double>, double> world(*facePnts);
    for (Vec3<double>& p : world) {
      if (cs.Obj()) cs->CalcPntCsToWorld(p, p);
      for (int k = chain.count - 1; k >= 0; --k) chain.items[k]->CalcPntCsToWorld(p, p);
    }
    Polys& polys = *obj->polys;
    Reserve(polys.pnts.pnt, world.count);
    Reserve(polys.pols, kObjectItemStep);
    auto* pol = new Pol(polys.pnts, world);
    pol->sketchColor = sketchColour;
    Append(polys.pols, pol, kObjectItemStep);
  }

  if (blockName.Obj()) {
    const int b = ctx.FindBlock(*blockName);
    if (b < 0 || ctx.open.count >= kMaxInsertDepth) return;
    // A block met again inside its own expansion would expand without end.
    for (int k = 0; k < ctx.open.count; ++k)
      if (ctx.open.items[k] == b) return;
    DxfBlock& block = *ctx.blocks.items[b];
    // The block is on the list only while its entities are built, so it may be inserted again side
    // by side, just not within itself.
    ctx.open.Add(b, kMaxInsertDepth);
    const int depth = chain.count;
    // The chain borrows this entity's frame, which outlives the recursion. Resetting the count
    // afterwards takes it off again, whether or not one was added.
    if (cs.Obj()) chain.Add(cs.Obj(), kMaxInsertDepth);
    for (int j = 0; j < block.entities.count; ++j)
      if (block.entities.items[j]) block.entities.items[j]->Build(ctx, chain, sketchColour);
    chain.count = depth;
    --ctx.open.count;
  }
}

// ====================================================================== receiver

CdxfBObj::CdxfBObj(Elements&) {}

CdxfBObj::~CdxfBObj() = default;

// An unknown name falls to index 0, the first layer. A drawing that has reported no layer by the
// first lookup gets a layer "0" made here.
int CdxfBObj::CalcLyrIndex(const std::string& name) {
  if (layers.count == 0) {
    auto* l = new DxfLyr{"0", CalcSketchColor(kDefaultLayerColour, -1)};
    Append(layers, l, kLayerStep);
    layerIndex.emplace(l->name, 0);
  }
  auto it = layerIndex.find(name);
  return it == layerIndex.end() ? 0 : it->second;
}

// The sign is dropped, so -3 reads as 3. 256 takes the colour of the given layer; with layer -1 it
// ends as unknown, as do larger numbers.
int CdxfBObj::CalcSketchColor(int colour, int layer) const {
  if (colour == INT_MIN) return kDxfUnknownSketchColor;
  const int c = std::abs(colour);
  if (layer >= 0 && c == 256 && layer < layers.count && layers.items[layer]) return layers.items[layer]->sketchColor;
  const int fixed = FixedSketchColor(c);
  if (fixed >= 0) return fixed;
  if (c > 255) return kDxfUnknownSketchColor;
  return NearestSketchColor(c);
}

// Derives an entity's axes from its extrusion direction n by DXF's arbitrary axis rule; the origin
// is left to the caller. n = (0, 0, 1) gives the world axes, while n = (0, 0, -1) gives ax = (-1,
// 0, 0) and ay = (0, 1, 0), a mirrored drawing plane.
void CdxfBObj::CalcOCS(CSys<double>& cs, const Vec3<double>& n) {
  constexpr double kLimit = 1.0 / 64.0;
  Vec3<double> ax = std::fabs(n.x) < kLimit && std::fabs(n.y) < kLimit ? CrossRight(Vec3<double>(0, 1, 0), n)
                                                                       : CrossRight(Vec3<double>(0, 0, 1), n);
  ax.Normalize();
  Vec3<double> ay = CrossRight(n, ax);
  ay.Normalize();
  Vec3<double> az = CrossRight(ax, ay);
  az.Normalize();
  cs.I = ax;
  cs.J = ay;
  cs.K = az;
}

void CdxfBObj::CalcEntityCS(CSys<double>& cs, const Vec3<double>& centre) {
  CalcOCS(cs, CurrentExtrusion());
  // The centre is given in the entity's axes. With a zero origin the conversion only turns it; an
  // old origin would be added in.
  cs.origin = Vec3<double>();
  cs.CalcPntCsToWorld(cs.origin, centre);
}

Vec3<double> CdxfBObj::CurrentExtrusion() const {
  const double* d = extrusion->getDirection();
  return Vec3<double>(d[0], d[1], d[2]);
}

int CdxfBObj::CurrentLayer() { return CalcLyrIndex(attributes.getLayer()); }

DxfEntity* CdxfBObj::Add(DxfEntity* e) {
  // A new entity ends the open polyline or spline, so callers set openPolyline or openSpline only
  // after Add returns.
  openPolyline = nullptr;
  openSpline = nullptr;
  const int b = currentBlock.value;
  // Between addBlock and endBlock entities go to the block and reach the objects only through
  // inserts.
  Container<DxfEntity>& list = b >= 0 && b < blocks.count && blocks.items[b] ? blocks.items[b]->entities : entities;
  const int step = &list == &entities ? kEntityStep : kBlockEntityStep;
  Reserve(list, step);
  Append(list, e, step);
  return e;
}

void CdxfBObj::endSequence() {
  // Callbacks that skip an entity call this too; otherwise a skipped polyline's vertices would
  // join the one before it.
  openPolyline = nullptr;
  openSpline = nullptr;
}

void CdxfBObj::Build(Elements& elements, Container<GObj>& objects) {
  objects.Reset();
  // Object i belongs to layer i, also when the layer holds nothing; entities find their object by
  // that index.
  for (int i = 0; i < layers.count; ++i) Append(objects, new GObj(elements), layers.count);
  DxfBuildContext ctx(objects, blocks);
  DynamicArray<const CSys<double>*> chain;
  for (int i = 0; i < entities.count; ++i) {
    DxfEntity* e = entities.items[i];
    if (!e) continue;
    const int colour = e->value >= 0 && e->value < layers.count && layers.items[e->value]
                           ? layers.items[e->value]->sketchColor
                           : kDxfUnknownSketchColor;
    e->Build(ctx, chain, colour);
  }
}

// ------------------------------------------------------------------ callbacks

void CdxfBObj::addLayer(const DL_LayerData& data) {
  auto* l = new DxfLyr{data.name, CalcSketchColor(attributes.getColor(), -1)};
  Append(layers, l, kLayerStep);
  // Of two layers with one name both are listed, but lookups find the first.
  layerIndex.emplace(l->name, layers.count - 1);
}

void CdxfBObj::addBlock(const DL_BlockData& data) {
  auto* b = new DxfBlock;
  b->name = data.name;
  Append(blocks, b, kBlockStep);
  currentBlock.value = blocks.count - 1;
  endSequence();
}

void CdxfBObj::endBlock() {
  currentBlock.value = -1;
  endSequence();
}

void CdxfBObj::addLine(const DL_LineData& d) {
  const int layer = CurrentLayer();
  if (!Finite(d.x1, d.y1, d.z1) || !Finite(d.x2, d.y2, d.z2)) return endSequence();
  DxfEntity* e = Add(new DxfEntity(layer, false, nullptr));
  Append(*e->segs, static_cast<BaseSegment<double>*>(new NurbsSegment<double>(Vec3<double>(d.x1, d.y1, d.z1),
                                                                              Vec3<double>(d.x2, d.y2, d.z2))),
         1);
}

void CdxfBObj::add3dFace(const DL_3dFaceData& d) {
  const int layer = CurrentLayer();
  for (int k = 0; k < 4; ++k)
    if (!Finite(d.x[k], d.y[k], d.z[k])) return endSequence();
  DxfEntity* e = Add(new DxfEntity(layer));
  const bool triangle = d.x[3] == d.x[2] && d.y[3] == d.y[2] && d.z[3] == d.z[2];
  for (int k = 0; k < (triangle ? 3 : 4); ++k) e->facePnts->Add(Vec3<double>(d.x[k], d.y[k], d.z[k]), 4);
}

void CdxfBObj::addArc(const DL_ArcData& d) {
  const int layer = CurrentLayer();
  if (!Finite(d.cx, d.cy, d.cz) || !Finite(d.radius, d.angle1, d.angle2) || !CurrentExtrusion().IsFinite())
    return endSequence();
  CSys<double> cs;
  CalcEntityCS(cs, Vec3<double>(d.cx, d.cy, d.cz));
  const double a1 = d.angle1 * M_PI / 180.0;
  const double a2 = d.angle2 * M_PI / 180.0;
  Container<BaseSegment<double>> pieces;
  // The end points lie in the arc's own plane around its centre: radius 2 from 0 to 90 degrees
  // runs from (2, 0, 0) to about (0, 2, 0). Build takes them to world space with the entity's
  // frame.
  NurbsSegment<double>::ArcCS(pieces, Vec3<double>(d.radius * std::cos(a1), d.radius * std::sin(a1), 0),
                              Vec3<double>(d.radius * std::cos(a2), d.radius * std::sin(a2), 0));
  if (!cs.K.IsFinite() || cs.K.Len() == 0) return endSequence();
  AddPieces(layer, cs, pieces);
}

void CdxfBObj::addCircle(const DL_CircleData& d) {
  const int layer = CurrentLayer();
  if (!Finite(d.cx, d.cy, d.cz) || !Finite(d.radius) || !(d.radius > 0) || !CurrentExtrusion().IsFinite())
    return endSequence();
  CSys<double> cs;
  CalcEntityCS(cs, Vec3<double>(d.cx, d.cy, d.cz));
  if (cs.K.Len() == 0) return endSequence();
  Container<BaseSegment<double>> pieces;
  NurbsSegment<double>::CircleCS(pieces, d.radius);
  AddPieces(layer, cs, pieces);
}

void CdxfBObj::addEllipse(const DL_EllipseData& d) {
  const int layer = CurrentLayer();
  const Vec3<double> major(d.mx, d.my, d.mz);
  if (!Finite(d.cx, d.cy, d.cz) || !major.IsFinite() || !Finite(d.ratio) || !CurrentExtrusion().IsFinite())
    return endSequence();
  const double a = major.Len();
  const double b = d.ratio * a;
  if (!(a > 0) || !(b > 0) || !std::isfinite(b)) return endSequence();
  CSys<double> cs;
  CalcOCS(cs, CurrentExtrusion());
  // The centre and the major axis of an ellipse are world values already.
  cs.origin = Vec3<double>(d.cx, d.cy, d.cz);
  cs.I = major.Unit();
  cs.J = CrossRight(cs.K, cs.I).Unit();
  if (cs.J.Len() == 0) return endSequence();
  Container<BaseSegment<double>> pieces;
  NurbsSegment<double>::EllipseCS(pieces, a, b);
  AddPieces(layer, cs, pieces);
}

void CdxfBObj::AddPieces(int layer, const CSys<double>& cs, Container<BaseSegment<double>>& pieces) {
  if (pieces.count == 0) return endSequence();
  DxfEntity* e = Add(new DxfEntity(layer, false, &cs));
  for (int j = 0; j < pieces.count; ++j) {
    Append(*e->segs, pieces.items[j], pieces.count);
    // The entity owns the piece now; clearing the slot keeps pieces from deleting it as well.
    pieces.items[j] = nullptr;
  }
}

void CdxfBObj::addPolyline(const DL_PolylineData& d) {
  const int layer = CurrentLayer();
  if (d.flags & 64) {
    openPolyline = Add(new DxfEntity(layer));
  } else if (d.flags == 0 || d.flags == 1 || d.flags == 8) {
    openPolyline = Add(new DxfEntity(layer, (d.flags & 1) != 0, nullptr));
    polylineStarted = false;
  } else {
    // Other kinds (meshes, curve- and spline-fit, plinegen) are skipped,
    // and with them their vertices.
    endSequence();
  }
}

void CdxfBObj::addVertex(const DL_VertexData& d) {
  DxfEntity* e = openPolyline;
  if (!e) return;
  // One bad vertex discards the whole polyline and the vertices still to come.
  if (!Finite(d.x, d.y, d.z)) return DropOpen();
  const Vec3<double> v(d.x, d.y, d.z);
  if (e->facePnts.Obj()) {
    e->facePnts->Add(v, 8);
    return;
  }
  Container<BaseSegment<double>>& list = *e->segs;
  // The first vertex makes no segment. Vertices A, B, C leave A in polylineStart, then give the
  // segments AB and BC.
  if (!polylineStarted) {
    polylineStart = v;
    polylineStarted = true;
    return;
  }
  const Vec3<double> from = list.count > 0 ? LastCp(*list.items[list.count - 1]) : polylineStart;
  // A repeated vertex would make a segment of no length.
  if (Equal(from, v)) return;
  Append(list, static_cast<BaseSegment<double>*>(new NurbsSegment<double>(from, v)), 8);
}

void CdxfBObj::addSpline(const DL_SplineData& d) {
  const int layer = CurrentLayer();
  DxfEntity* e = Add(new DxfEntity(layer, false, nullptr));
  auto* s = new NurbsSegment<double>();
  // Capped before the conversion, so a huge degree cannot overflow the int.
  s->knot.degree = d.degree > 3 ? 3 : static_cast<int>(d.degree);
  Append(*e->segs, static_cast<BaseSegment<double>*>(s), 1);
  e->knots = new DynamicArray<double>();
  openSpline = e;
}

void CdxfBObj::addControlPoint(const DL_ControlPointData& d) {
  DxfEntity* e = openSpline;
  if (!e || e->segs->count != 1) return;
  if (!Finite(d.x, d.y, d.z) || !Finite(d.w)) return DropOpen();
  // A weight that is not positive reads as 1, as every segment builder has it.
  const double w = d.w > 0 ? d.w : 1.0;
  auto& s = static_cast<NurbsSegment<double>&>(*e->segs->items[0]);
  PntPw<double>* r = s.cp.AddEmptyM(16);
  r->AllocCp(Vec3<double>(d.x, d.y, d.z));
  // pw holds the point multiplied by its weight: (4, 0, 2) with weight 0.5 is stored as (2, 0, 1,
  // 0.5).
  r->pw = Vec4<double>(w * d.x, w * d.y, w * d.z, w);
}

void CdxfBObj::addKnot(const DL_KnotData& d) {
  if (openSpline && openSpline->knots.Obj()) openSpline->knots->Add(d.k, 16);
}

void CdxfBObj::addInsert(const DL_InsertData& d) {
  const int layer = CurrentLayer();
  if (!Finite(d.ipx, d.ipy, d.ipz) || !Finite(d.sx, d.sy, d.sz) || !Finite(d.angle)) return endSequence();
  const double r = d.angle * M_PI / 180.0;
  const double c = std::cos(r);
  const double s = std::sin(r);
  CSys<double> cs;
  cs.I = Vec3<double>(d.sx * c, d.sx * s, 0);
  cs.J = Vec3<double>(-d.sy * s, d.sy * c, 0);
  cs.K = Vec3<double>(0, 0, d.sz);
  cs.origin = Vec3<double>(d.ipx, d.ipy, d.ipz);
  Add(new DxfEntity(layer, d.name, &cs));
}

void CdxfBObj::DropOpen() {
  DxfEntity* e = openPolyline ? openPolyline : openSpline;
  if (!e) return;
  Container<DxfEntity>* list = &entities;
  const int b = currentBlock.value;
  if (b >= 0 && b < blocks.count && blocks.items[b]) list = &blocks.items[b]->entities;
  // Add put the open entity at the end of this same list, so it can be taken off there.
  // endSequence must follow, or later vertices would still reach it.
  if (list->count > 0 && list->items[list->count - 1] == e) list->DeleteLast();
  endSequence();
}

// ================================================================= free functions

void RefreshDxfCurvePoints(Curs& curs) {
  for (int i = 0; i < curs.curs.count; ++i) {
    Cur* c = curs.curs.items[i];
    if (!c) continue;
    const int n = c->segs.count;
    // Closed is judged from the end points alone, so an open polyline that ends where it began
    // counts too.
    const bool closed = n > 0 && c->segs.items[0] && c->segs.items[n - 1] &&
                        Equal(FirstCp(*c->segs.items[0]), LastCp(*c->segs.items[n - 1]));
    c->closed = closed;
    int cps = 0;
    for (int j = 0; j < n; ++j) cps += c->segs.items[j] ? c->segs.items[j]->Count() : 0;
    Reserve(curs.pnts->pnt, cps);
    BaseSegment<double>::RefreshNoPntCur(*curs.pnts, c->segs, closed);
  }
}

// A false answer can leave the receiver with the entities reported before the failure.
bool ReadDxfFile(const char* path, DL_CreationInterface& receiver) {
  if (!path) return false;
  // dxflib opens the file itself; a folder or a FIFO must not reach it (a
  // FIFO would block the host).
  std::FILE* f = OpenRegularFile(path, nullptr);
  if (!f) return false;
  std::fclose(f);
  // dxflib sizes its arrays by the counts a file declares; a count too
  // large to allocate throws, and the throw must not reach the host.
  try {
    DL_Dxf dxf;
    return dxf.in(std::string(path), &receiver);
  } catch (...) {
    return false;
  }
}

bool ReadDxfText(const std::string& text, DL_CreationInterface& receiver) {
  try {
    std::istringstream in(text);
    DL_Dxf dxf;
    return dxf.in(in, &receiver);
  } catch (...) {
    return false;
  }
}
