#pragma once
// Wavefront OBJ import into a new scene of one object (see
// modeler/SCENE_FORMAT.md for what the OBJ exchange keeps and drops).
//
// Read: `v` (a w or a colour after x y z is ignored), `vt`, `f` with `v`,
// `v/vt`, `v//vn` and `v/vt/vn` corners, `l`, `p`, negative (relative)
// indices, `o` and `g` as layers (a name seen before goes back to its layer),
// `usemtl` with the `newmtl`/`Kd` colours of the `mtllib` files as surfaces,
// `#` comments and lines continued with a backslash. Skipped with one warning
// per keyword: `vn`, `s` and every keyword not listed; with one warning per
// file: an `mtllib` file that cannot be read.
//
// The axes go back from OBJ's right-handed system to the host's left-handed
// one: z negated, every face's corners in the order the exporter reversed.
// A vertex becomes a point of the layer that first uses it (or of the layer
// it was read in, when nothing uses it); another layer using it gets its own
// copy. UVs go into one texture map per layer: a point's value is that of its
// first corner, other corners of it with other values get values on their
// polygons (a face that uses a point twice gives it its first corner's).
//
// Every index is checked against what was read before it; a bad line fails
// the import with its line number, and the scene is left untouched.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "modeler/Scene.h"

namespace modeler {

// Hands over the text of a material file named in `mtllib` (as written
// there); false when there is none.
using MtlReader = std::function<bool(const std::string& name, std::string& text)>;

// Reads OBJ text into `scene` (replaced whole on success; fresh handles come
// from its counter). The UV map takes the name of the scene's current
// texture map, or "UV" when there is none, and becomes the current one.
// `objectName` names the object. Warnings are appended to `warnings`.
bool ReadObj(std::istream& in, const MtlReader& mtl, const std::string& objectName, Scene& scene,
             std::vector<std::string>& warnings, std::string& error);

// The file form: material files are read beside the OBJ file; the object is
// named after the file. `error` names the file.
bool ImportObjFile(const std::string& path, Scene& scene, std::vector<std::string>& warnings,
                   std::string& error);

// Whether a path names an OBJ file (its extension is "obj", in any case).
bool IsObjPath(const std::string& path);

}  // namespace modeler
