#pragma once
// A saved scene's first layer read back as faces, with the checks of a
// closed solid: every edge run once each way, and the enclosed volume.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "modeler/ObjImport.h"
#include "modeler/Scene.h"
#include "modeler/SceneFile.h"

namespace modeler {

using P3 = std::array<double, 3>;

struct Saved {
  std::vector<std::vector<P3>> faces;         // corner positions
  std::vector<std::vector<std::uint64_t>> ids;  // corner point ids
};

// The polygons of the first layer of the first object of the scene file (or
// of the OBJ file, read back as the host imports one);
// with a surface named, only those on it (on), or only the others (!on).
inline bool ReadSaved(const std::string& path, Saved& out, std::string& error, const std::string& surface = "",
                      bool on = true) {
  Scene scene;
  std::vector<std::string> warnings;
  if (IsObjPath(path) ? !ImportObjFile(path, scene, warnings, error) : !LoadSceneFile(path, scene, error)) return false;
  if (scene.objects.empty() || scene.objects[0].layers.empty()) {
    error = "the scene has no layer";
    return false;
  }
  const Layer& layer = scene.objects[0].layers[0];
  std::map<std::uint64_t, P3> at;
  for (const Point& p : layer.points) at[p.id] = {p.pos[0], p.pos[1], p.pos[2]};
  for (const Polygon& pol : layer.polygons) {
    if (!surface.empty() && (pol.surface == surface) != on) continue;
    out.faces.emplace_back();
    out.ids.emplace_back();
    for (const std::uint64_t id : pol.points) {
      out.faces.back().push_back(at[id]);
      out.ids.back().push_back(id);
    }
  }
  return true;
}

inline double Volume(const Saved& s) {
  double v = 0;
  for (const auto& f : s.faces)
    for (std::size_t k = 1; k + 1 < f.size(); ++k) {
      const P3 &a = f[0], &b = f[k], &c = f[k + 1];
      v += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
  return v / 6;
}

// Every edge joins two points and is run once each way.
inline bool EdgesOnceEachWay(const Saved& s) {
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> runs;
  for (const auto& f : s.ids)
    for (std::size_t k = 0; k < f.size(); ++k) ++runs[{f[k], f[(k + 1) % f.size()]}];
  for (const auto& [e, n] : runs) {
    if (e.first == e.second) return false;
    const auto back = runs.find({e.second, e.first});
    if (back == runs.end() || back->second != n) return false;
  }
  return !runs.empty();
}

}  // namespace modeler
