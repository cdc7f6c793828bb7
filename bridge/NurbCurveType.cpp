/*
 * Registers the curve polygon type with the host and draws its polygons from a cache. Activation
 * hands over the instance functions, and the create function returns a record of the type
 * callbacks. On display, GetMesh finds or inserts the polygon's entry and DrawMesh fills an empty
 * one by scanning vertices and tags into a curve and dividing it into points. The mesh test
 * recomputes the checksum left by DrawMesh and, on a mismatch, empties the polyline, which makes
 * the following display rebuild it. The entry points that allocate or draw let no exception out to
 * the host.
 */
#include "bridge/NurbCurveType.h"

#include "bridge/NurbsPolygonType.h"

#include <cstring>
#include <new>

#include "bridge/LWChunkString.h"
#include "bridge/LwPol.h"
#include "bridge/PackedNumbers.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/StoredScalar.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/TypeAccessLWPol.h"
#include "host/ModuleGlobals.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"

namespace {

// Stands in when there is no options object; a stored division count of 0 gives 1, not this value.
constexpr int kDefaultDivisions = 16;
constexpr int kMaxDivisions = 256;

template <class T>
void Append(NurbsCurve<T>& curve, NurbsSegment<T>* seg, int expected) {
  // The curve's container takes the segment over, so the caller must not delete it afterwards.
  Container<BaseSegment<T>>& segs = curve.SegM();
  segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, seg, expected);
}

}  // namespace

bool HasVertexAccess(const st_LWPolygonTypeAccess* access) {
  return access && access->vertexCount && access->vertexAt && access->vertexPos;
}

// Both the scan and the checksum test weight their vertices here, so equal input gives bit-equal
// floats; computing it differently in one place would make unchanged polygons look changed.
// Position (4, 5, 6) with weight 0.5 gives (2, 2.5, 3, 0.5).
Vec4<float> WeightedVertex(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, int index, double weight) {
  float pos[3] = {0, 0, 0};
  access->vertexPos(access->data, access->vertexAt(access->data, polygon, index), pos);
  const float w = NarrowStored<float>(weight);
  return {pos[0] * w, pos[1] * w, pos[2] * w, w};
}

// The three texts are later consumed from front to back in step with each other, so one object
// serves one pass. With withKnots false the knot text stays unread, and a polygon lacking that tag
// can still succeed.
bool PolygonTypeTexts::Read(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, bool withKnots) {
  TypeAccessLWPol reader(access);
  return LwPol::ReadPolTag(nurb, reader, polygon, 0, 0, kTagNURB, kChainNURB) &&
         (!withKnots || LwPol::ReadPolTag(knot, reader, polygon, 0, 0, kTagNKNT, kChainNKNT)) &&
         LwPol::ReadPolTag(weight, reader, polygon, 0, 0, kTagNWGT, kChainNWGT);
}

// Clamps the stored option: -3 gives 1, 1000 gives 256.
int NurbsDisplayDivisions() {
  const OptLeg* o = options.Obj();
  if (!o) return kDefaultDivisions;
  const int n = o->NurbsDivisions;
  return n < 1 ? 1 : n > kMaxDivisions ? kMaxDivisions : n;
}

int NurbCurveDivisions() { return NurbsDisplayDivisions(); }

template <class T>
bool ScanPolygonSeg(NurbsCurve<T>& curve, PolygonTypeTexts& t, st_LWPolygonTypeAccess* access,
                    st_GCorePolygon* polygon, int vertices, int& vertex, int expected) {
  std::uint32_t p = 0, d = 0;
  // What the earlier segments left over. Testing p against it first keeps p + d + 1 small enough
  // for the int cast; a cubic of 4 points then needs 4 + 3 + 1 = 8 knots.
  const int room = vertices - vertex;
  // Sizes are checked against the vertices and the characters left (one at
  // least per knot and per weight) before anything is allocated.
  if (!t.nurb.ReadCount(p) || !t.knot.ReadCount(d) || d < 1 || d > 3 || d >= p ||
      p > static_cast<std::uint32_t>(room) || static_cast<int>(p + d + 1) > t.knot.Left() ||
      static_cast<int>(p) > t.weight.Left())
    return false;
  const int points = static_cast<int>(p);
  const int knots = points + static_cast<int>(d) + 1;
  // The segment belongs to this function until Append, so a failure in either loop has to go
  // through the delete below.
  auto* seg = new NurbsSegment<T>();
  bool ok = true;
  seg->knot.ReAlloc(knots);
  seg->knot.degree = static_cast<std::int32_t>(d);
  for (int i = 0; ok && i < knots; ++i) {
    double v = 0;
    ok = t.knot.ReadReal(v);
    if (ok) seg->knot.items[i] = NarrowStored<T>(v);
  }
  // Knots that are not finite or that decrease would keep the span search
  // from ending; empty end spans give 0/0 basis values.
  ok = ok && seg->knot.IsSoundKnot();
  // Control points are allocated after the knots have passed, so a bad knot vector costs no vertex
  // reads.
  if (ok) seg->cp.Alloc(points);
  for (int i = 0; ok && i < points; ++i) {
    double w = 0;
    ok = t.weight.ReadReal(w);
    if (!ok) break;
    const Vec4<float> pw = WeightedVertex(access, polygon, vertex + i, w);
    seg->cp.items[i].pw =
        Vec4<T>{static_cast<T>(pw.x), static_cast<T>(pw.y), static_cast<T>(pw.z), static_cast<T>(pw.w)};
    seg->RefreshClosed();
  }
  if (!ok) {
    delete seg;
    return false;
  }
  // Advanced on success, so the next segment starts at the vertex after this one's last; segments
  // share no vertices, not even at a joint.
  vertex += points;
  Append(curve, seg, expected);
  return true;
}

template bool ScanPolygonSeg<float>(NurbsCurve<float>&, PolygonTypeTexts&, st_LWPolygonTypeAccess*,
                                    st_GCorePolygon*, int, int&, int);
template bool ScanPolygonSeg<double>(NurbsCurve<double>&, PolygonTypeTexts&, st_LWPolygonTypeAccess*,
                                     st_GCorePolygon*, int, int&, int);

template <class T>
bool ScanPolygonNCUR2(NurbsCurve<T>& curve, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access) {
  if (!HasVertexAccess(access)) return false;
  const int vertices = access->vertexCount(access->data, polygon);
  if (vertices < 2) return false;

  PolygonTypeTexts t;
  if (!t.Read(access, polygon)) return false;

  std::uint32_t segCount = 0;
  // Every segment takes two vertices at least (its degree is below its
  // control-point count), so a larger count cannot be met.
  if (!t.nurb.ReadCount(segCount) || segCount == 0 || segCount > static_cast<std::uint32_t>(vertices / 2)) {
    curve.Reset();
    return false;
  }
  int vertex = 0;
  // The texts and the vertex index carry on from segment to segment, which is why segments must be
  // read in stored order.
  for (std::uint32_t s = 0; s < segCount; ++s) {
    if (!ScanPolygonSeg(curve, t, access, polygon, vertices, vertex, static_cast<int>(segCount))) {
      // Earlier segments are already in the curve, so the reset drops them too: a curve is read
      // whole or not at all.
      curve.Reset();
      return false;
    }
  }
  return true;
}

template bool ScanPolygonNCUR2<float>(NurbsCurve<float>&, st_GCorePolygon*, st_LWPolygonTypeAccess*);
template bool ScanPolygonNCUR2<double>(NurbsCurve<double>&, st_GCorePolygon*, st_LWPolygonTypeAccess*);

// ------------------------------------------------------------ type data

st_NurbCurveInstance2::st_NurbCurveInstance2() { table.ResizeAndRehash(1024); }

st_NurbCurveInstance2::~st_NurbCurveInstance2() = default;

VectorArray<Vec3<float>, float>* st_NurbCurveInstance2::GetMesh(st_LWPolygonTypeAccess* access,
                                                                 st_GCorePolygon* polygon) {
  // An entry with an empty mesh is drawn again on each call, so a polygon that could not be read
  // before appears once its tags are repaired.
  if (auto* found = table.FindP(Key(polygon))) {
    NurbsCurvePolygonDesc& d = found->value;
    if (d.mesh.count == 0) DrawMesh(d.mesh, d.checksum, access, polygon);
    return &d.mesh;
  }
  auto* entry = new Pair<Key, NurbsCurvePolygonDesc>();
  entry->key = Key(polygon);
  // A successful Move gives the entry to the table; after a refusal it is still ours to delete.
  // Drawing comes after the insertion, so if it throws, the table already owns the entry and
  // nothing leaks.
  if (!table.Move(entry, 1)) {
    delete entry;
    return nullptr;
  }
  DrawMesh(entry->value.mesh, entry->value.checksum, access, polygon);
  return &entry->value.mesh;
}

void st_NurbCurveInstance2::DrawMesh(VectorArray<Vec3<float>, float>& mesh, std::uint32_t& checksum,
                                     st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon) {
  // Cleared before reading, so a polygon that has become unreadable loses its old polyline.
  mesh.Reset();
  checksum = 0;
  Points<float> points;
  NurbsCurve<float> curve(points);
  // The result needs no test: the curve is new, so a failed scan leaves it without segments.
  ScanPolygonNCUR2<float>(curve, polygon, access);
  BaseSegment<float>::CalcIsoDivPoints(mesh, curve.Seg(), NurbCurveDivisions(), false, true);
  curve.WangSumF32_Pw(checksum);
}

// Repeats the walk of ScanPolygonNCUR2 over the weighted points without building a curve. Order
// and narrowing must match that scan, or the sums differ for unchanged polygons.
bool st_NurbCurveInstance2::IsValid(const NurbsCurvePolygonDesc& desc, st_LWPolygonTypeAccess* access,
                                    st_GCorePolygon* polygon) {
  if (!HasVertexAccess(access)) return false;
  const int vertices = access->vertexCount(access->data, polygon);
  // Decided before the tags are read, so a lone vertex without tags counts as valid.
  if (vertices < 2) return true;
  PolygonTypeTexts t;
  if (!t.Read(access, polygon, false)) return false;
  std::uint32_t segCount = 0;
  if (!t.nurb.ReadCount(segCount)) return false;
  if (segCount == 0) return true;
  // Each segment's count takes a character of NURB.
  if (segCount > static_cast<std::uint32_t>(t.nurb.Left())) return false;
  // One sum runs through all segments, starting from 0 as in DrawMesh.
  std::uint32_t sum = 0;
  int vertex = 0;
  for (std::uint32_t s = 0; s < segCount; ++s) {
    std::uint32_t p = 0;
    // The test keeps vertex from passing vertices, so the subtraction cannot turn negative. With 7
    // vertices and segments of 3 and 4 points, it compares 3 with 7, then 4 with 4.
    if (!t.nurb.ReadCount(p) || p > static_cast<std::uint32_t>(vertices - vertex)) return false;
    for (std::uint32_t i = 0; i < p; ++i) {
      double w = 0;
      if (!t.weight.ReadReal(w)) return false;
      WeightedVertex(access, polygon, vertex++, w).WangSumF32(sum);
    }
  }
  return sum == desc.checksum;
}

bool st_NurbCurveInstance2::CheckAndMarkForRefresh(st_LWPolygonTypeAccess* access,
                                                   st_GCorePolygon* polygon) {
  // Without slots there is nothing to look up, and the polygon counts as needing a build.
  if (table.slots.count <= 0) return true;
  auto* found = table.FindP(Key(polygon));
  if (!found) return true;
  if (IsValid(found->value, access, polygon)) return false;
  // The entry stays in the table with its old checksum; the empty mesh alone tells GetMesh to
  // rebuild both.
  found->value.mesh.Reset();
  return true;
}

// ------------------------------------------------------------- the server

namespace {

const char* const kDescription = "Nurbs curve definition Plugin";

}  // namespace

namespace {

// Where the options tree file was found damaged: the load count then.
bool treeDamaged = false;
// Compared only while treeDamaged is set, so the initial 0 never blocks a load.
unsigned damagedAtLoad = 0;

}  // namespace

// Loads the options tree once it is wanted and not yet loaded. After a damaged result the same
// file is not tried again on each display, but only when the load count has moved on.
void LoadOptionsForDisplay() {
  const Opt* root = g_opt.Obj();
  if (!root || !options.Obj() || root->IsLoaded()) return;
  if (treeDamaged && damagedAtLoad == LoadOptionsCount()) return;
  bool damaged = false;
  LoadOptionsKeepRoot(options, g_opt, damaged);
  treeDamaged = damaged;
  // Taken after the load, so that a count raised by this load is not mistaken for a later one.
  damagedAtLoad = LoadOptionsCount();
}

int ActivatePolygonHandler(int version, GlobalFunc* global, void* local, const st_LWInstanceFuncs& funcs) {
  // Checked before local or global is touched, so a refused version changes nothing.
  if (version != POLYGON_HANDLER_VERSION) return ACTIVATE_BAD_VERSION;
  if (auto* f = static_cast<st_LWInstanceFuncs*>(local)) {
    f->create = funcs.create;
    f->destroy = funcs.destroy;
    f->copy = funcs.copy;
    f->load = funcs.load;
    f->save = funcs.save;
    f->describe = funcs.describe;
  }
  // Kept even when local is null.
  globalm = global;
  return ACTIVATE_OK;
}

// Uses the non-throwing new because the caller is the host: running out of memory gives null, not
// an exception. The record must be released with delete, as NurbCurveDestroy does.
void* NewPolygonHandler(const st_LWPolygonHandler& values) {
  auto* record = new (std::nothrow) st_LWPolygonHandler();
  if (!record) return nullptr;
  record->type = values.type;
  record->flags = values.flags;
  record->display = values.display;
  record->genMesh = values.genMesh;
  record->tstMesh = values.tstMesh;
  record->alloc = values.alloc;
  record->free = values.free;
  record->update = values.update;
  return record;
}

int Activate_q_NurbCurveType2(int version, GlobalFunc* global, void* local, void*) {
  st_LWInstanceFuncs funcs{};
  funcs.create = &NurbCurveCreate;
  funcs.destroy = &NurbCurveDestroy;
  funcs.copy = &NurbCurveCopy;
  funcs.load = &NurbCurveLoad;
  funcs.save = &NurbCurveSave;
  funcs.describe = &NurbCurveDescribe;
  return ActivatePolygonHandler(version, global, local, funcs);
}

// Returns a new record for each instance; error is left unset even when the result is null.
void* NurbCurveCreate(void*, void*, const char**) {
  st_LWPolygonHandler values{};
  values.type = kPolyCUR2;
  values.flags = 4;
  values.display = &NurbCurve_Display;
  values.genMesh = &NurbCurve_GenMesh;
  values.tstMesh = &NurbCurve_TstMesh;
  values.alloc = &NurbCurve_Alloc;
  values.free = &NurbCurve_Free;
  values.update = &NurbCurve_Update;
  return NewPolygonHandler(values);
}

void NurbCurveDestroy(void* instance) { delete static_cast<st_LWPolygonHandler*>(instance); }

const char* NurbCurveCopy(void* to, void* from) {
  // A byte copy is enough, since the record carries plain values and function pointers.
  if (to && from) std::memcpy(to, from, sizeof(st_LWPolygonHandler));
  return nullptr;
}

// The record is filled with constants and the curves live in polygon tags, so loading and saving
// have nothing to transfer.
const char* NurbCurveLoad(void*, st_LWLoadState*) { return nullptr; }

const char* NurbCurveSave(void*, st_LWSaveState*) { return nullptr; }

const char* NurbCurveDescribe(void*) { return kDescription; }

void* NurbCurve_Alloc(st_LWPolygonTypeAccess*) {
  try {
    // The constructor sizes the table and may throw; the null given instead is accepted by the
    // display, test and free callbacks.
    return new st_NurbCurveInstance2();
  } catch (...) {
    return nullptr;
  }
}

void NurbCurve_Free(void* data) { delete static_cast<st_NurbCurveInstance2*>(data); }

void NurbCurve_Display(void* data, st_GCorePolygon* polygon, st_LWPtypeWireDrawAccess* wire,
                       st_LWPolygonTypeAccess* access) {
  if (!data || !wire || !wire->moveTo || !wire->lineTo) return;
  try {
    const VectorArray<Vec3<float>, float>* mesh =
        static_cast<st_NurbCurveInstance2*>(data)->GetMesh(access, polygon);
    if (!mesh || mesh->count <= 0) return;
    for (int i = 0; i < mesh->count; ++i) {
      const Vec3<float>& v = mesh->items[i];
      const float pos[3] = {v.x, v.y, v.z};
      // The first point starts the stroke and the others extend it, so 49 points make one line of
      // 48 pieces.
      if (i == 0)
        wire->moveTo(wire->data, pos, 0);
      else
        wire->lineTo(wire->data, pos, 0);
    }
  } catch (...) {
  }
}

int NurbCurve_GenMesh(void*, st_GCorePolygon*, st_LWGPolMeshInfo*, st_LWPolygonTypeAccess*) {
  return 0;
}

// Called for its effect on the cache: a changed polygon has its mesh emptied here and redrawn by
// NurbCurve_Display. The answer is 1 whatever the test found.
int NurbCurve_TstMesh(void* data, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access) {
  if (!data) return 1;
  try {
    static_cast<st_NurbCurveInstance2*>(data)->CheckAndMarkForRefresh(access, polygon);
  } catch (...) {
  }
  return 1;
}

int NurbCurve_Update(void*, int, int, st_LWPolygonTypeAccess*) { return 0; }
