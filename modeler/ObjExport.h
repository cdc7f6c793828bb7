#pragma once
// Wavefront OBJ export of a scene's polygons, with the surfaces as materials
// of a companion .mtl file (see modeler/SCENE_FORMAT.md for what the OBJ
// exchange keeps and drops).
//
// - Each layer of each object is one `o` group. Faces of three or more points
//   become `f`, other polygons of two or more points `l` records of one
//   segment each (some readers keep only the first segment of a longer
//   record), one-point polygons `p`, and points no polygon uses `p` after a
//   comment that the host's reader knows them by. A polygon the caller's
//   shape function draws (an evaluated curve, a surface's render mesh) is
//   written as that shape, with points of its own.
// - Axes: the host's are left-handed, OBJ's right-handed. z is negated and
//   every face keeps its first corner and lists the others backwards, so its
//   normal (right-hand rule) still points where the host's did.
// - UVs: the scene's current texture map of each layer, as `vt` lines (one
//   per distinct value), referenced by faces as `v/vt`; a point's value on
//   the polygon comes before its own value. A face with a corner without a
//   UV is written with plain `v`.
// - Materials: surface names made safe for OBJ readers (bytes outside 0x21
//   to 0x7E, '#' and '\' (which would continue the line) become '_', ""
//   becomes "_") and unique (a name safe as it is keeps it; a changed one
//   that is taken gets "_2", "_3", ...); every
//   surface keeps its colour. Comments carry what a safe name loses (the
//   surface's own name) and each layer's number and name; the host's reader
//   takes them back, others ignore them.

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "modeler/PolygonShape.h"
#include "modeler/Scene.h"

namespace modeler {

// A name with the bytes OBJ readers split or stop at replaced by '_'.
std::string ObjSafeName(const std::string& text);

// The materials of a scene: one per surface of each object (the same surface
// with the same colour in two objects shares one), in object and surface
// order, with the polygons' unlisted surfaces after each object's own.
struct ObjMaterials {
  struct Entry {
    std::string name;     // the material name written
    std::string surface;  // the surface's own name
    double color[3] = {0, 0, 0};
  };
  explicit ObjMaterials(const Scene& scene);
  // The material of a surface of object `object` (one of the scene's).
  const std::string& Name(int object, const std::string& surface) const;

  std::vector<Entry> list;
  std::map<std::pair<int, std::string>, std::size_t> at;
};

// What the host draws of a polygon in place of its vertex list: true with
// the shape filled, false (or an empty shape) to write the vertex list.
using ObjShapeFunc = std::function<bool(const Polygon& polygon, PolygonShape& shape)>;

// The comment before the `p` records of the points no polygon uses.
constexpr const char* kLonePointsComment = "# points no polygon uses";

void WriteObj(const Scene& scene, const std::string& mtlName, std::ostream& out,
              const ObjShapeFunc& shapeOf = {});
void WriteMtl(const Scene& scene, std::ostream& out);

// Writes `path` and, beside it, the same name with ".mtl" in place of its
// extension: both files or neither (through FileSave, so old files stay
// whole when the export fails). A scene with a coordinate that is not
// finite is refused before anything is written, naming the object, layer
// and point.
bool ExportObjFile(const Scene& scene, const std::string& path, std::string& error,
                   const ObjShapeFunc& shapeOf = {});
// The material file ExportObjFile writes beside `path`.
std::string ObjMaterialPath(const std::string& path);

}  // namespace modeler
