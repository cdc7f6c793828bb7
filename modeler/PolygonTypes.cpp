/*
 * Runs the plug-in's custom polygon handlers against the host's scene. Activation fills a list of
 * handlers; display, mesh and shape requests then match a polygon's type code against that list
 * and hand the polygon over as an opaque handle, its id in pointer form. The access callbacks turn
 * such a handle back into an id and look it up in the current host's scene. Tag texts read through
 * them live in one shared pool, which the start of a pass empties.
 */
#include "modeler/PolygonTypes.h"

#include <cstdint>
#include <deque>

#include "modeler/Host.h"
#include "modeler/WireRecord.h"

namespace modeler {

namespace {

// The pointer value is the id itself and not an address, so it must not be dereferenced.
Id IdOf(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

// Texts answered to a handler: kept for the pass that asked for them.
std::deque<std::string>& PassTexts() {
  // Appending to a deque leaves its elements where they are, so c_str pointers handed out earlier
  // in the pass stay good. A vector would move its strings when it grows.
  static std::deque<std::string> texts;
  return texts;
}

// Looks the handle up afresh on each call. Without a current host, for an id that names no polygon
// and for a polygon marked removed it answers null, so the callbacks below treat a removed polygon
// as one that does not exist.
const Polygon* PolygonOf(st_GCorePolygon* polygon) {
  Host* h = Host::Current();
  if (!h) return nullptr;
  const Polygon* p = h->scene.FindPolygon(IdOf(polygon));
  return p && !p->removed ? p : nullptr;
}

int VertexCount(void*, st_GCorePolygon* polygon) {
  const Polygon* p = PolygonOf(polygon);
  return p ? static_cast<int>(p->points.size()) : 0;
}

st_GCoreVertex* VertexAt(void*, st_GCorePolygon* polygon, int index) {
  const Polygon* p = PolygonOf(polygon);
  if (!p || index < 0 || index >= static_cast<int>(p->points.size())) return nullptr;
  // The vertex handle is the point's id in pointer form, which VertexPos resolves.
  return reinterpret_cast<st_GCoreVertex*>(static_cast<std::uintptr_t>(p->points[index]));
}

void VertexPos(void*, st_GCoreVertex* vertex, float position[3]) {
  if (!position) return;
  Host* h = Host::Current();
  const Point* p = h ? h->scene.FindPoint(IdOf(vertex)) : nullptr;
  // An unknown vertex reads as the origin, so the handler's array is filled either way. Positions
  // narrow from double to float here.
  for (int k = 0; k < 3; ++k) position[k] = p ? static_cast<float>(p->pos[k]) : 0.0f;
}

const char* TypePolyTag(void*, st_GCorePolygon* polygon, unsigned int tag) {
  const Polygon* p = PolygonOf(polygon);
  if (!p) return nullptr;
  auto it = p->tags.find(tag);
  if (it == p->tags.end()) return nullptr;
  // The handler gets a pooled copy, so its pointer does not depend on the polygon's own tag
  // string, which may change or move.
  PassTexts().push_back(it->second);
  return PassTexts().back().c_str();
}

// The callbacks ignore their first argument and reach the scene through Host::Current, so one
// table with null data serves all handlers.
st_LWPolygonTypeAccess access = {nullptr, &VertexCount, &VertexAt, &VertexPos, &TypePolyTag};

st_LWPtypeWireDrawAccess wire = {nullptr, &WireMove, &WireLine};

// A display drawn into a shape instead of the journal.
void ShapeMove(void* data, const float position[3], int) {
  // The data pointer is the target shape, which Shape puts first in the table it builds.
  if (!data || !position) return;
  const double p[3] = {position[0], position[1], position[2]};
  static_cast<PolygonShape*>(data)->MoveTo(p);
}

void ShapeLine(void* data, const float position[3], int) {
  if (!data || !position) return;
  const double p[3] = {position[0], position[1], position[2]};
  static_cast<PolygonShape*>(data)->LineTo(p);
}

// Checks a handler's render mesh and copies it; false when a count is
// negative, an array a count needs is missing, or a point number is out of
// range.
bool CopyMesh(const st_LWGPolMeshInfo& m, RenderMesh& out, std::string& why) {
  // The limits are 16,777,216 points and 67,108,864 indices. Products are taken in long long
  // because two int counts can overflow int: 100,000 polygons of 50,000 corners make
  // 5,000,000,000.
  constexpr long long kMaxPoints = 1LL << 24;
  constexpr long long kMaxIndices = 1LL << 26;
  if (m.vertsPerPoly < 0 || m.polyCount < 0 || m.pointCount < 0 || m.weightsPerPoint < 0) {
    why = "a negative count";
    return false;
  }
  if (m.pointCount > kMaxPoints ||
      static_cast<long long>(m.polyCount) * m.vertsPerPoly > kMaxIndices) {
    why = "counts beyond the host's limits";
    return false;
  }
  // The limit test above lets this case through, since its product is 0.
  if (m.polyCount > 0 && m.vertsPerPoly == 0) {
    why = "polygons of no vertices";
    return false;
  }
  if ((m.pointCount > 0 && !m.points) || (m.polyCount > 0 && !m.polys)) {
    why = "counts without their arrays";
    return false;
  }
  // A mesh without polygons gets corner size 0 whatever the handler wrote. An info left all zero
  // passes these checks and comes out as an empty mesh, not as a refusal.
  out.vertsPerPoly = m.polyCount > 0 ? m.vertsPerPoly : 0;
  out.weightsPerPoint = m.weightsPerPoint;
  out.points.assign(m.points, m.points + 3LL * m.pointCount);
  if (m.normals && m.pointCount > 0) out.normals.assign(m.normals, m.normals + 3LL * m.pointCount);
  // Weights are copied only when both arrays are given. Otherwise weightsPerPoint keeps its number
  // while both vectors stay empty, so a reader must test the vectors.
  if (m.weightsPerPoint > 0 && m.pointCount > 0 && m.weightIndices && m.weights) {
    const long long w = static_cast<long long>(m.weightsPerPoint) * m.pointCount;
    if (w > kMaxIndices) {
      why = "counts beyond the host's limits";
      return false;
    }
    out.weightIndices.assign(m.weightIndices, m.weightIndices + w);
    out.weights.assign(m.weights, m.weights + w);
  }
  const long long n = static_cast<long long>(m.polyCount) * m.vertsPerPoly;
  out.polys.assign(m.polys, m.polys + n);
  // Point numbers count from 0: with 4 points, 3 passes and 4 is refused. By now the mesh is
  // already filled, so on false the caller has to drop it.
  for (int v : out.polys)
    if (v < 0 || v >= m.pointCount) {
      why = "point number " + std::to_string(v) + " of " + std::to_string(m.pointCount) + " points";
      return false;
    }
  return true;
}

}  // namespace

st_LWPolygonTypeAccess* PolygonTypes::Access() { return &access; }

void PolygonTypes::BeginPass() { PassTexts().clear(); }

bool PolygonTypes::Shape(const Polygon& p, PolygonShape& out) {
  out.Clear();
  const PolygonTypeHandler* h = ForType(p.type);
  if (!h) return false;
  auto* handle = reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(p.id));
  if (h->record->tstMesh) h->record->tstMesh(h->data, handle, &access);
  if (h->record->genMesh) {
    // Zeroed, so that fields the handler leaves alone read as null arrays and zero counts.
    st_LWGPolMeshInfo info{};
    h->record->genMesh(h->data, handle, &info, &access);
    RenderMesh mesh;
    std::string why;
    // A refused or faceless mesh falls through to the display below; the reason is not noted in
    // the journal here.
    if (CopyMesh(info, mesh, why) && mesh.vertsPerPoly > 0 && !mesh.polys.empty()) {
      const std::size_t n = mesh.points.size() / 3;
      out.points.resize(n);
      // Point 2 is read from entries 6, 7 and 8 of the flat array.
      for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) out.points[i][k] = mesh.points[3 * i + static_cast<std::size_t>(k)];
      out.vertsPerFace = mesh.vertsPerPoly;
      out.faces.assign(mesh.polys.begin(), mesh.polys.end());
      // CopyMesh fills weights and their indices together, so one test covers both.
      if (!mesh.weights.empty()) {
        out.sourcesPerPoint = mesh.weightsPerPoint;
        out.sources = std::move(mesh.weightIndices);
        out.weights = std::move(mesh.weights);
      }
      return true;
    }
  }
  if (h->record->display) {
    st_LWPtypeWireDrawAccess into = {&out, &ShapeMove, &ShapeLine};
    h->record->display(h->data, handle, &into, &access);
    out.DropLonePoints();
  }
  // True even when nothing was drawn: the answer only says that a handler serves the type.
  return true;
}

// Appends to the list without clearing it, so ReleaseAll has to come between two loads. A server
// that fails is noted and skipped, and the rest are still tried.
void PolygonTypes::ActivateAll() {
  for (const ServerInfo& s : host.Plugin().Servers()) {
    if (s.className != SERVER_CLASS_POLYGON_HANDLER || !s.activate) continue;
    PolygonTypeHandler h;
    h.server = s.name;
    const int r = s.activate(POLYGON_HANDLER_VERSION, &Host::Global, &h.funcs, nullptr);
    if (r != ACTIVATE_OK || !h.funcs.create) {
      host.journal.Note("polygon handler " + s.name + " refused activation (" +
                        std::to_string(r) + ")");
      continue;
    }
    const char* error = nullptr;
    h.instance = h.funcs.create(h.funcs.priv, nullptr, &error);
    if (!h.instance) {
      host.journal.Note("polygon handler " + s.name + " made no handler" +
                        (error ? std::string(": ") + error : std::string()));
      continue;
    }
    h.record = static_cast<st_LWPolygonHandler*>(h.instance);
    if (h.funcs.describe)
      if (const char* d = h.funcs.describe(h.instance)) h.description = d;
    // A handler without alloc keeps null data, and its callbacks are then passed null.
    h.data = h.record->alloc ? h.record->alloc(&access) : nullptr;
    host.journal.Note("polygon handler " + s.name + " serves type " + CodeText(h.record->type));
    handlers.push_back(h);
  }
}

// The data is freed before the record is destroyed, because the free function is read from that
// record.
void PolygonTypes::ReleaseAll() {
  for (PolygonTypeHandler& h : handlers) {
    if (h.record && h.record->free) h.record->free(h.data);
    if (h.funcs.destroy) h.funcs.destroy(h.instance);
  }
  handlers.clear();
  PassTexts().clear();
}

// When two handlers serve the same type, the one activated first is found.
const PolygonTypeHandler* PolygonTypes::ForType(std::uint32_t type) const {
  for (const PolygonTypeHandler& h : handlers)
    if (h.record->type == type) return &h;
  return nullptr;
}

int PolygonTypes::Display() {
  PassTexts().clear();
  int shown = 0;
  const View& v = host.settings.view;
  for (const PolygonTypeHandler& h : handlers) {
    for (int number : host.LayersOf(OPLYR_FG)) {
      const Layer* l = host.scene.CurrentObject().FindLayer(number);
      const std::size_t count = l ? l->polygons.size() : 0;
      for (std::size_t i = 0; i < count; ++i) {
        // Handler callbacks run between two steps and could change the scene, so the layer is
        // fetched again and the index checked against its present size. The count is taken
        // beforehand, so polygons appended meanwhile are not visited by this loop.
        l = host.scene.CurrentObject().FindLayer(number);
        if (!l || i >= l->polygons.size()) break;
        const Polygon& p = l->polygons[i];
        if (p.removed || p.type != h.record->type) continue;
        auto* handle = reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(p.id));
        // Built before the callbacks run, as it reads the polygon through a reference into the
        // layer's vector.
        const std::string source = "polygon " + CodeText(p.type) + " layer " +
                                   std::to_string(number) + " #" + std::to_string(i);
        if (h.record->tstMesh) h.record->tstMesh(h.data, handle, &access);
        if (h.record->display) {
          host.journal.BeginDraw(source, v.axis, v.pixel);
          h.record->display(h.data, handle, &wire, &access);
          host.journal.EndDraw();
          ++shown;
        }
      }
    }
    // Called once per handler after its layers, even when none of its polygons was shown.
    if (h.record->update) h.record->update(h.data, 0, 1, &access);
  }
  return shown;
}

std::vector<RenderMesh> PolygonTypes::RenderMeshes() {
  PassTexts().clear();
  std::vector<RenderMesh> meshes;
  for (const PolygonTypeHandler& h : handlers) {
    if (!h.record->genMesh) continue;
    for (int number : host.LayersOf(OPLYR_FG)) {
      const Layer* l = host.scene.CurrentObject().FindLayer(number);
      const std::size_t count = l ? l->polygons.size() : 0;
      for (std::size_t i = 0; i < count; ++i) {
        l = host.scene.CurrentObject().FindLayer(number);
        if (!l || i >= l->polygons.size()) break;
        const Polygon& p = l->polygons[i];
        if (p.removed || p.type != h.record->type) continue;
        auto* handle = reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(p.id));
        st_LWGPolMeshInfo info{};
        if (h.record->tstMesh) h.record->tstMesh(h.data, handle, &access);
        h.record->genMesh(h.data, handle, &info, &access);
        RenderMesh mesh;
        mesh.source = "polygon " + CodeText(p.type) + " layer " + std::to_string(number) + " #" +
                      std::to_string(i);
        std::string why;
        if (!CopyMesh(info, mesh, why)) {
          host.journal.Note("render mesh of " + mesh.source + " refused: " + why);
          continue;
        }
        // An empty mesh has corner size 0, hence the guard on the division; it is still returned.
        // Six indices at 3 per polygon are noted as 2 polygons. The note comes before the move,
        // which would leave the mesh without its text and arrays.
        host.journal.Note("render mesh of " + mesh.source + ": " +
                          std::to_string(mesh.points.size() / 3) + " points, " +
                          std::to_string(mesh.vertsPerPoly ? mesh.polys.size() / mesh.vertsPerPoly
                                                           : 0) +
                          " polygons");
        meshes.push_back(std::move(mesh));
      }
    }
  }
  return meshes;
}

}  // namespace modeler
