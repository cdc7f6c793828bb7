// NURBS data in polygon tags, read as the CUR2 polygon type reads it: tags
// and tag chains of arbitrary bytes on a polygon of arbitrary vertices, read
// through LwPol::ReadPolTag and the curve type (scan, validity, display).
//
// Input: byte 0 gives the vertex count (mod 49); then per vertex three
// bytes, each a coordinate (signed byte / 4, with 0x7F NaN and 0x80 an
// infinity); then records of a selector byte, a length byte and that many
// text bytes (a short last record takes what is left). The selector picks
// the identifier: 0-2 NURB, NKNT, NWGT; 3-14 the pieces 0 to 3 of the
// QN, QK and QW chains; anything else the selector's bytes as an
// identifier. A later record of the same identifier replaces the earlier.
//
// The same bytes then make a whole layer (layer 2 of a host of its own): the points, a CUR2 and
// two QSUR polygons over every point carrying those tags (the second as a
// flat surface of one loop, its NURB text after a kind and a loop count of 1), and faces whose corners
// are input bytes taken modulo the points (repeated points included). The
// layer is read by LwNurbs on one thread and on several, which must give the
// same elements; then its UVs, surfaces and colours, and the round trip of
// writing the elements as new geometry and reading them again, which must
// keep every curve and surface. An SHP3 polygon over the points carries the
// same texts as SLIB, SCOR and SCOT for the mirror's instance reader, and a
// QCUR polygon over the points reads its weights from a "NURBS Weight" map
// of the x coordinates.
//
// Before that, the mesh mirror reads the layer: CUR2 and QCUR polygons into
// curves (through its readers and through a curve set), QSUR polygons into
// surfaces, SHP3 polygons into instances; every control point must name a
// point it added, each input point at most once. It writes the curves and
// surfaces it read back as new polygons, and reading again must find every
// one of them. The QSUR polygon type then meshes every QSUR polygon: a mesh
// with polygons is valid right after it was built, and its indices stay
// inside its points. The SHP3 type then fetches the mesh of every SHP3
// polygon (one named by the chain pieces QN 0 and QN 1, one naming the
// quad a test loader places): no name with a ".." part reaches the
// loader, mesh indices stay inside the points, a mesh over a finite frame
// is valid right after it was built, and two refreshes empty the buffer.
//
// Beyond "no crash, no leak, no undefined behaviour, no hang": ReadPolTag
// gives the plain tag when there is one, else the chain's consecutive
// pieces; a curve the scan reads is valid right after it was displayed, and
// stays so for its single-precision twin; the polyline drawn has at most
// (vertices - 1) * 16 + 1 points per segment (the vertices bound the work);
// after a vertex moves, the next display draws the polyline a fresh cache
// would.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "bridge/InstanceType.h"
#include "bridge/LWChunkString.h"
#include "bridge/LwElements.h"
#include "bridge/LwNurbs.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/ShpInst.h"
#include "bridge/LwPol.h"
#include "bridge/NurbCurveType.h"
#include "bridge/NurbSurfaceType.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Surf.h"
#include "geometry/nurbs/NurbsFreeze.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "bridge/PackedNumbers.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/TypeAccessLWPol.h"
#include "modeler/Host.h"
#include "options/OptLeg.h"
#include "options/sets/library/OldLibFile.h"
#include "modeler/PolygonTypes.h"
#include "sdk/PolygonType.h"

namespace {

// The instance type's loader: a unit quad placed by the instance's frame
// scaled by its size; no name that leaves the library may reach it.
bool QuadShape(const char*, const char* folder, const char* file, e_LibType, const ShpInst& inst, Polys& out) {
  if (!OldLibFile::IsSafeLibName(folder, file)) std::abort();
  if (std::strcmp(file, "quad.s3d") != 0) return false;
  CSys<double> m = inst.placement;
  m.Scale2(inst.size);
  int idx[4];
  const Vec3<double> corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int k = 0; k < 4; ++k) {
    Vec3<double> w;
    m.CalcPntCsToWorld(w, corners[k]);
    idx[k] = out.pnts.AddNewPoint(w, 4);
  }
  out.AddPol(idx, 4, 4);
  return true;
}

constexpr int kMaxVertices = 48;

st_GCorePolygon* Handle(modeler::Id id) {
  return reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(id));
}

double Coordinate(std::uint8_t b) {
  if (b == 0x7F) return std::numeric_limits<double>::quiet_NaN();
  if (b == 0x80) return std::numeric_limits<double>::infinity();
  return static_cast<std::int8_t>(b) / 4.0;
}

std::uint32_t Identifier(std::uint8_t selector) {
  static const std::uint32_t plain[3] = {kTagNURB, kTagNKNT, kTagNWGT};
  static const std::uint32_t bases[3] = {kChainNURB, kChainNKNT, kChainNWGT};
  if (selector < 3) return plain[selector];
  if (selector < 15) return LwPol::ChainPiece(bases[(selector - 3) / 4], (selector - 3) % 4);
  return 0x01010101u * selector;
}

// What ReadPolTag must give: the plain tag, else pieces 0, 1, ... up to
// the first gap; false when neither exists.
bool Expected(const std::map<std::uint32_t, std::string>& tags, std::uint32_t tag,
              std::uint32_t base, std::string& out) {
  out.clear();
  auto cut = [](const std::string& s) { return s.substr(0, std::strlen(s.c_str())); };
  if (auto it = tags.find(tag); it != tags.end()) {
    out = cut(it->second);
    return true;
  }
  for (int i = 0;; ++i) {
    auto it = tags.find(LwPol::ChainPiece(base, i));
    if (it == tags.end()) return i > 0;
    out += cut(it->second);
  }
}

struct Drawn {
  std::vector<float> xyz;
};

void Put(void* data, const float p[3], int) {
  auto* d = static_cast<Drawn*>(data);
  d->xyz.insert(d->xyz.end(), p, p + 3);
}

Drawn Display(void* data, modeler::Id id) {
  Drawn d;
  st_LWPtypeWireDrawAccess wire{&d, &Put, &Put};
  if (NurbCurve_TstMesh(data, Handle(id), modeler::PolygonTypes::Access()) != 1) std::abort();
  NurbCurve_Display(data, Handle(id), &wire, modeler::PolygonTypes::Access());
  return d;
}

bool SameBits(const Drawn& a, const Drawn& b) {
  return a.xyz.size() == b.xyz.size() &&
         (a.xyz.empty() || std::memcmp(a.xyz.data(), b.xyz.data(), a.xyz.size() * sizeof(float)) == 0);
}

// The element kinds that survive writing and reading again: curves and
// surfaces (faces may be split differently when rejoined).
std::vector<int> KeptKinds(const LwNurbs& n) {
  std::vector<int> kinds;
  for (int e = 0; e < n.elements.count; ++e) {
    const int t = n.elements.items[e]->Type();
    if (t == 1 || t >= 5) kinds.push_back(t);
  }
  return kinds;
}

std::vector<int> RefsOf(const Element<double>& e) {
  std::vector<int> out;
  if (e.CalcPRefCount() <= 0) return out;
  PntTopo pt = e.FreshPT();
  do out.push_back(e.PC(pt).pnt);
  while (e.IterElemP(pt));
  return out;
}

// Every point index of the element, checked against the points read.
void CheckRefs(const NurbsCurve<double>& c, const Points<double>& pts) {
  for (int s = 0; s < c.Seg().count; ++s) {
    const BaseSegment<double>* seg = c.Seg().items[s];
    if (!seg) std::abort();
    for (int j = 0; j < seg->Count(); ++j)
      if (seg->Pnt(j) < 0 || seg->Pnt(j) >= pts.pnt.count) std::abort();
  }
}

void CheckRefs(const Surf<double>& s, const Points<double>& pts) {
  if (const auto* f = dynamic_cast<const FSurf<double>*>(&s)) {
    for (int l = 0; l < f->loops.count; ++l) CheckRefs(*f->loops.items[l], pts);
  } else if (const auto* g = dynamic_cast<const NSurf<double>*>(&s)) {
    const NurbsSurface<double>* n = g->surf.Obj();
    if (!n) std::abort();
    for (int u = 0; u < n->CountU(); ++u)
      for (int v = 0; v < n->CountV(); ++v)
        if (n->GridPC(u, v).pnt < 0 || n->GridPC(u, v).pnt >= pts.pnt.count) std::abort();
  }
}

// What the mirror reads of the layer of op; with write, it writes the
// curves and surfaces read as new polygons.
struct MirrorRead {
  int curves = 0, surfaces = 0, written = 0;
};

int wrapStandIn = 0;

MirrorRead ReadMirror(st_MeshEditOp* op, bool write) {
  MirrorRead r;
  LwElements mirror;
  mirror.AddLwMesh(0, 0, OPLYR_PRIMARY, op);
  Points<double> pts;
  DynamicArray<int> table;
  Container<Cur> curs;
  Container<Surf<double>> surfs;
  for (int e = 0; e < mirror.inElems.count; ++e) {
    if (mirror.IsNurbsCurve2(e) || mirror.IsNurbsCurve(e)) {
      const int before = pts.pnt.count;
      Cur* c = mirror.IsNurbsCurve(e) ? mirror.AcquireNCurlegacy(pts, e, table) : mirror.AcquireNCur2(pts, e, table);
      if (mirror.IsNurbsCurve(e) && !c) std::abort();  // always a curve
      if (!c) {
        if (pts.pnt.count != before) std::abort();  // a refusal adds nothing
        continue;
      }
      if (c->srcElem != e) std::abort();
      CheckRefs(*c, pts);
      if (c->SegCount() > 0) ++r.curves;
      curs.items = MoveItemToCont(curs.items, curs.count, curs.capacity, c, 4);
    } else if (mirror.IsNurbsSurface(e)) {
      const int before = pts.pnt.count;
      Surf<double>* s = mirror.AcquireSurf(pts, e, table);
      if (!s) {
        if (pts.pnt.count != before) std::abort();
        continue;
      }
      if (s->elemI != e) std::abort();
      CheckRefs(*s, pts);
      ++r.surfaces;
      surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, s, 4);
    } else if (mirror.IsShpInst(e)) {
      // A library kind 0 to 10 (-1 for an instance of three points or
      // fewer, which stays empty), a collision type 0 to 3, whatever the
      // texts.
      ShpInst* inst = mirror.acquireShpInst(e);
      if (!inst || inst->libType < -1 || inst->libType >= kLibTypeCount || inst->colType < 0 || inst->colType > 3)
        std::abort();
      if ((inst->libType == -1) != (mirror.inElems.Size(e) <= 3) || (inst->libType == -1 && inst->box.isSet))
        std::abort();
      delete inst;
    }
  }
  // Each input point reached the points once at most.
  if (pts.pnt.count > mirror.inPnts.count) std::abort();
  for (int i = 0; i < pts.pnt.count; ++i) {
    const int link = pts.pnt.items[i].link;
    if (link < 0 || link >= table.count || table.items[link] != i) std::abort();
  }
  // The curve set reads the same curves.
  Curs set;
  set.AllocCurs(mirror);
  if (set.curs.count != curs.count) std::abort();

  if (write) {
    mirror.BuildBegin(*reinterpret_cast<Wrap*>(&wrapStandIn));
    for (int i = 0; i < curs.count; ++i)
      if (curs.items[i]->SegCount() > 0 && mirror.DrawNCur2(pts, *curs.items[i])) ++r.written;
    for (int i = 0; i < surfs.count; ++i) {
      Surf<double>& s = *surfs.items[i];
      st_GCorePolygon* made = s.IsFSurf() ? mirror.WriteFSurf(pts, static_cast<FSurf<double>&>(s))
                                          : mirror.WriteNSurf(pts, static_cast<NSurf<double>&>(s));
      if (made) ++r.written;
    }
  }
  return r;
}

void ReadLayer(const std::vector<double>& xyz, const std::map<std::uint32_t, std::string>& tags,
               const std::uint8_t* data, std::size_t size) {
  // A host of its own per input: every edit keeps an undo copy.
  modeler::Host host;
  modeler::Object& obj = host.scene.objects[0];
  modeler::Layer& layer = obj.LayerNumber(2);
  const int n = static_cast<int>(xyz.size() / 3) < 3 ? 3 : static_cast<int>(xyz.size() / 3);
  std::vector<modeler::Id> ids;
  for (int i = 0; i < n; ++i) {
    const double p[3] = {i * 3 < static_cast<int>(xyz.size()) ? xyz[static_cast<std::size_t>(3 * i)] : i, 
                         i * 3 + 1 < static_cast<int>(xyz.size()) ? xyz[static_cast<std::size_t>(3 * i + 1)] : i * i,
                         i * 3 + 2 < static_cast<int>(xyz.size()) ? xyz[static_cast<std::size_t>(3 * i + 2)] : 0.0};
    ids.push_back(host.scene.AddPoint(0, 2, p).id);
  }
  auto add = [&](std::uint32_t type, std::vector<modeler::Id> pts, std::map<std::uint32_t, std::string> t) {
    modeler::Polygon p;
    p.type = type;
    p.surface = "Default";
    p.points = std::move(pts);
    p.tags = std::move(t);
    host.scene.AddPolygon(0, 2, p);
  };
  add(kPolyCUR2, ids, tags);
  std::map<std::uint32_t, std::string> grid = tags;
  if (!grid.count(kTagCHCK)) {
    DynamicString<char> chk;
    PackCount(chk, static_cast<std::uint32_t>(n));
    grid[kTagCHCK] = chk.Text();
  }
  add(kPolyQSUR, ids, grid);
  std::map<std::uint32_t, std::string> flat = grid;
  flat[kTagNURB] = "AA" + (tags.count(kTagNURB) ? tags.at(kTagNURB) : std::string());
  add(kPolyQSUR, ids, flat);
  // A placed shape whose texts are the NURBS texts: SLIB from NURB, SCOR
  // from NKNT, SCOT from NWGT.
  std::map<std::uint32_t, std::string> shape;
  const std::uint32_t from[3] = {kTagNURB, kTagNKNT, kTagNWGT};
  const std::uint32_t to[3] = {SDK_ID4('S', 'L', 'I', 'B'), SDK_ID4('S', 'C', 'O', 'R'), SDK_ID4('S', 'C', 'O', 'T')};
  for (int k = 0; k < 3; ++k)
    if (tags.count(from[k])) shape[to[k]] = tags.at(from[k]);
  // Named by the chain pieces QN 0 (folder) and QN 1 (file); a second one
  // names the shape the test loader knows.
  const std::uint32_t piece0 = SDK_ID4('Q', 'N', 0, 0), piece1 = SDK_ID4('Q', 'N', 0, 1);
  if (tags.count(piece0)) shape[SDK_ID4('S', 'D', 'I', 'R')] = tags.at(piece0);
  if (tags.count(piece1)) shape[SDK_ID4('P', 'A', 'R', 'T')] = tags.at(piece1);
  add(SDK_ID4('S', 'H', 'P', '3'), ids, shape);
  shape[SDK_ID4('S', 'D', 'I', 'R')] = "F";
  shape[SDK_ID4('P', 'A', 'R', 'T')] = "quad.s3d";
  add(SDK_ID4('S', 'H', 'P', '3'), ids, shape);
  add(SDK_ID4('Q', 'C', 'U', 'R'), ids, {});
  // Faces from the input bytes, up to 16 corners each.
  for (std::size_t at = 0; at + 1 < size && at < 64; at += 16) {
    std::vector<modeler::Id> corners;
    for (std::size_t k = at; k < size && k < at + 16; ++k) corners.push_back(ids[data[k] % ids.size()]);
    add(POLY_FACE, corners, {});
  }
  host.scene.SurfaceNamed(0, "Default");
  modeler::VMap uv;
  uv.type = VMAP_TXUV;
  uv.name = "UV";
  uv.dim = 2;
  uv.values[ids[0]] = {0.5f, 0.25f};
  layer.vmaps.push_back(uv);
  modeler::VMap weights;
  weights.type = VMAP_WGHT;
  weights.name = "NURBS Weight";
  weights.dim = 1;
  for (int i = 0; i < n; i += 2) weights.values[ids[static_cast<std::size_t>(i)]] = {static_cast<float>(i < static_cast<int>(xyz.size() / 3) ? xyz[static_cast<std::size_t>(3 * i)] : -1.0)};
  layer.vmaps.push_back(weights);

  obj.primary = 2;
  obj.foreground = {2};
  st_MeshEditOp* op = host.BeginEdit(OPSEL_GLOBAL, modeler::EditKind::kCommand);
  if (!op) std::abort();
  const MirrorRead first = ReadMirror(op, true);
  op->done(op->state, EDERR_NONE, 0);
  op = host.BeginEdit(OPSEL_GLOBAL, modeler::EditKind::kCommand);
  if (!op) std::abort();
  const MirrorRead second = ReadMirror(op, false);
  if (second.curves + second.surfaces != first.curves + first.surfaces + first.written) std::abort();

  // The surface type on every QSUR polygon of the layer.
  {
    st_LWPolygonTypeAccess* access = modeler::PolygonTypes::Access();
    void* type = NurbSurface_Alloc(access);
    auto* instance = static_cast<st_NurbSurfaceInstance*>(type);
    Drawn d;
    st_LWPtypeWireDrawAccess wire{&d, &Put, &Put};
    for (const modeler::Polygon& p : layer.polygons) {
      if (p.type != kPolyQSUR) continue;
      if (NurbSurface_TstMesh(type, Handle(p.id), access) != 1) std::abort();
      NurbSurface_Display(type, Handle(p.id), &wire, access);
      st_LWGPolMeshInfo m{};
      NurbSurface_GenMesh(type, Handle(p.id), &m, access);
      if (m.polyCount > 0) {
        if (instance->CheckAndMarkForRefresh(access, Handle(p.id))) std::abort();
        for (long long k = 0; k < static_cast<long long>(m.polyCount) * m.vertsPerPoly; ++k)
          if (m.polys[k] < 0 || m.polys[k] >= m.pointCount) std::abort();
      } else if (m.pointCount != 0 || m.points || m.polys) {
        std::abort();
      }
    }
    NurbSurface_Free(type);
  }
  // The instance type on every SHP3 polygon of the layer, with a loader
  // that places one quad by the frame it is given.
  {
    st_LWPolygonTypeAccess* access = modeler::PolygonTypes::Access();
    const bool ownOptions = !options.Obj();
    if (ownOptions) options = new OptLeg;
    instanceShapeLoad = &QuadShape;
    void* type = Instance_Alloc(access);
    auto* instances = static_cast<InstancesContainer*>(type);
    Drawn d;
    st_LWPtypeWireDrawAccess wire{&d, &Put, &Put};
    for (const modeler::Polygon& p : layer.polygons) {
      if (p.type != SDK_ID4('S', 'H', 'P', '3')) continue;
      if (Instance_TstMesh(type, Handle(p.id), access) != 1) std::abort();
      Instance_Display(type, Handle(p.id), &wire, access);
      st_LWGPolMeshInfo m{};
      Instance_GenMesh(type, Handle(p.id), &m, access);
      if (m.polyCount > 0) {
        for (long long k = 0; k < 3LL * m.polyCount; ++k)
          if (m.polys[k] < 0 || m.polys[k] >= m.pointCount) std::abort();
        // Valid right after it was built, unless a frame coordinate is not
        // a number (which never compares equal).
        bool finite = true;
        for (int v = 0; v < 4; ++v) {
          const modeler::Point* q = host.scene.FindPoint(p.points[v]);
          for (int c = 0; c < 3; ++c) finite = finite && std::isfinite(static_cast<float>(q->pos[c]));
        }
        const LWMesh* mesh = instances->GetBufferedInstMesh(Handle(p.id), access);
        if (finite && !instances->CheckMeshValidity(Handle(p.id), access, mesh)) std::abort();
      } else if (m.pointCount != 0 || m.points || m.polys) {
        std::abort();
      }
    }
    Instance_Update(type, 0, 1, access);
    Instance_Update(type, 0, 1, access);
    if (instances->handles.count != 0 || instances->meshes.count != 0) std::abort();
    Instance_Free(type);
    instanceShapeLoad = nullptr;
    if (ownOptions) options.ResetObj();
  }
  {
    LwNurbs one(op, &modeler::Host::Global, OPLYR_PRIMARY, false, 1);
    // Threads cost milliseconds each under the sanitizers: one input in
    // sixteen (by its length) is read again on three of them.
    LwNurbs several(op, &modeler::Host::Global, OPLYR_PRIMARY, false, size % 16 == 0 ? 3 : 1);
    if (one.elements.count != several.elements.count) std::abort();
    for (int e = 0; e < one.elements.count; ++e) {
      const Element<double>& a = *one.elements.items[e];
      const Element<double>& b = *several.elements.items[e];
      if (a.Type() != b.Type() || a.pol != b.pol || RefsOf(a) != RefsOf(b)) std::abort();
    }
    one.AllocUV(op, &modeler::Host::Global);
    one.AllocMat(op, &modeler::Host::Global);
    one.AllocSketchCol(op, &modeler::Host::Global);
    const std::vector<int> kinds = KeptKinds(one);
    LwNurbs::Remove(op, one);
    one.ClearPlatf();
    LwNurbs::Write(op, one);
    op->done(op->state, EDERR_NONE, 0);
    op = host.BeginEdit(OPSEL_GLOBAL, modeler::EditKind::kCommand);
    if (!op) std::abort();
    LwNurbs again(op, &modeler::Host::Global, OPLYR_PRIMARY, false, -1);
    if (KeptKinds(again) != kinds) std::abort();
  }
  op->done(op->state, EDERR_NONE, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static modeler::Host host;
  static std::vector<modeler::Id> pool = [] {
    std::vector<modeler::Id> ids;
    const double origin[3] = {0, 0, 0};
    for (int i = 0; i < kMaxVertices; ++i) ids.push_back(host.scene.AddPoint(0, 1, origin).id);
    return ids;
  }();
  static modeler::Id polygonId = [] {
    modeler::Polygon p;
    p.type = kPolyCUR2;
    p.surface = "Nurbs Curve";
    host.scene.SurfaceNamed(0, "Nurbs Curve");
    return host.scene.AddPolygon(0, 1, p).id;
  }();
  if (size == 0) return 0;

  std::size_t at = 0;
  const int vertices = data[at++] % (kMaxVertices + 1);
  modeler::Polygon* polygon = host.scene.FindPolygon(polygonId);
  if (!polygon) std::abort();
  polygon->points.clear();
  for (int v = 0; v < vertices; ++v) {
    modeler::Point* point = host.scene.FindPoint(pool[v]);
    for (int k = 0; k < 3; ++k) point->pos[k] = at < size ? Coordinate(data[at++]) : 0.0;
    polygon->points.push_back(pool[v]);
  }
  std::map<std::uint32_t, std::string> tags;
  while (size - at >= 2) {
    const std::uint32_t id = Identifier(data[at]);
    std::size_t len = data[at + 1];
    at += 2;
    if (len > size - at) len = size - at;
    tags[id] = std::string(reinterpret_cast<const char*>(data + at), len);
    at += len;
  }
  polygon->tags = tags;

  // Texts the host answers live until the next pass: one pass per input.
  host.PolygonTypeService().Display();
  st_LWPolygonTypeAccess* access = modeler::PolygonTypes::Access();

  TypeAccessLWPol reader(access);
  const std::uint32_t plain[3] = {kTagNURB, kTagNKNT, kTagNWGT};
  const std::uint32_t bases[3] = {kChainNURB, kChainNKNT, kChainNWGT};
  for (int k = 0; k < 3; ++k) {
    LWChunkString text;
    std::string expected;
    const bool has = Expected(tags, plain[k], bases[k], expected);
    if (LwPol::ReadPolTag(text, reader, Handle(polygonId), 0, 0, plain[k], bases[k]) != has) std::abort();
    if (has && std::string(text.Count() > 0 ? text.Text() : "") != expected) std::abort();
  }

  Points<float> pf;
  NurbsCurve<float> curveF(pf);
  const bool readable = ScanPolygonNCUR2(curveF, Handle(polygonId), access);
  Points<double> pd;
  NurbsCurve<double> curveD(pd);
  if (ScanPolygonNCUR2(curveD, Handle(polygonId), access) != readable) std::abort();
  if (curveD.SegCount() != curveF.SegCount()) std::abort();

  void* type = NurbCurve_Alloc(access);
  auto* instance = static_cast<st_NurbCurveInstance2*>(type);
  const Drawn first = Display(type, polygonId);
  if (!readable && !first.xyz.empty()) std::abort();
  if (first.xyz.size() / 3 > static_cast<std::size_t>(vertices) * 16 + 1) std::abort();
  if (readable && instance->CheckAndMarkForRefresh(access, Handle(polygonId))) std::abort();

  // Move a vertex in place: the next display must match a fresh cache.
  if (vertices > 0) {
    modeler::Point* point = host.scene.FindPoint(pool[vertices / 2]);
    point->pos[0] += 1.0;
    const Drawn again = Display(type, polygonId);
    void* fresh = NurbCurve_Alloc(access);
    const Drawn expected = Display(fresh, polygonId);
    NurbCurve_Free(fresh);
    if (!SameBits(again, expected)) {
      // Only a NaN coordinate may hide a change from the checksum's view
      // of bits; nothing else may keep a stale polyline.
      bool nan = false;
      for (float f : expected.xyz) nan = nan || std::isnan(f);
      for (float f : again.xyz) nan = nan || std::isnan(f);
      if (!nan) std::abort();
    }
  }
  NurbCurve_Free(type);

  std::vector<double> xyz;
  for (int v = 0; v < vertices; ++v) {
    const modeler::Point* point = host.scene.FindPoint(pool[v]);
    xyz.insert(xyz.end(), point->pos, point->pos + 3);
  }
  ReadLayer(xyz, tags, data, size);
  return 0;
}
