#pragma once
// The custom polygon types the plug-in's PolygonHandler servers provide: each
// handler is activated once when the plug-in is loaded, and the host then
// asks it to display its polygons and to give their render meshes.

#include <string>
#include <vector>

#include "modeler/PolygonShape.h"
#include "modeler/Scene.h"
#include "sdk/PolygonType.h"

namespace modeler {

class Host;

struct PolygonTypeHandler {
  std::string server;
  st_LWInstanceFuncs funcs{};
  void* instance = nullptr;  // what create answered: the handler record
  st_LWPolygonHandler* record = nullptr;
  void* data = nullptr;      // what alloc answered
  std::string description;
};

// A render mesh as a handler gave it, copied and checked.
struct RenderMesh {
  std::string source;
  int vertsPerPoly = 0;
  std::vector<float> points;   // 3 per point
  std::vector<int> polys;      // vertsPerPoly per polygon
  std::vector<float> normals;  // 3 per point, or empty
  int weightsPerPoint = 0;
  std::vector<int> weightIndices;  // weightsPerPoint per point, or empty
  std::vector<float> weights;      // likewise
};

class PolygonTypes {
 public:
  explicit PolygonTypes(Host& host) : host(host) {}

  // Activates every PolygonHandler server of the loaded plug-in.
  void ActivateAll();
  // Frees every handler's data and record; before the plug-in is unloaded.
  void ReleaseAll();

  const std::vector<PolygonTypeHandler>& Handlers() const { return handlers; }
  const PolygonTypeHandler* ForType(std::uint32_t type) const;

  // Displays every polygon of a handled type in the foreground layers of
  // the current object (mesh test first), then tells each handler the pass
  // is over. Answers the number of polygons displayed.
  int Display();
  // Asks for the render mesh of every such polygon; a mesh whose counts or
  // point numbers do not fit is refused with a note in the journal.
  std::vector<RenderMesh> RenderMeshes();

  // Starts a pass of Shape calls: texts handed to the handlers live until
  // the next pass.
  void BeginPass();
  // What the handler of the polygon's type draws of it, asked without a
  // journal record: the faces of its render mesh (with the mesh points'
  // weights over the polygon's vertices) when it gives any, else the
  // polylines its display draws. False when no handler serves the type;
  // `out` is empty when the handler gives nothing (a mesh it gives that
  // does not fit counts as none).
  bool Shape(const Polygon& polygon, PolygonShape& out);

  static st_LWPolygonTypeAccess* Access();

 private:
  Host& host;
  std::vector<PolygonTypeHandler> handlers;
};

}  // namespace modeler
