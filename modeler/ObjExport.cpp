#include "modeler/ObjExport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "foundation/platform/FileSave.h"
#include "modeler/SceneFile.h"
#include "sdk/MeshEdit.h"

namespace modeler {

namespace {

std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// The fewest digits that read back as the same double: as exact as Num and
// many times faster, for the many points of drawn shapes.
void PutShort(double v, std::ostream& out) {
  char buf[32];
  const auto [end, why] = std::to_chars(buf, buf + sizeof buf, v);
  out.write(buf, why == std::errc() ? end - buf : 0);
}

std::string NumF(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Gone(const Point& p) { return p.removed && p.uses == 0; }

// Names are unique within the file: a name already taken gets "_2", "_3",
// ... (the first suffix no other name has). Each base remembers the last
// suffix it tried, so that many names of one base cost linear time: names
// are only ever added, so a suffix once taken stays taken.
class UniqueNames {
 public:
  std::string Take(const std::string& base) {
    std::string name = base;
    int& k = tried[base];
    if (k > 0) name = base + "_" + std::to_string(k);
    while (!taken.insert(name).second) name = base + "_" + std::to_string(k = k > 0 ? k + 1 : 2);
    return name;
  }

 private:
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, int> tried;  // the last suffix tried per base; 0 none
};

// The corner UVs of a face, from the layer's map named `texture`: a value
// the point has on this polygon before its own value; false when a corner
// has neither (the face is then written without UVs).
bool CornerUVs(const VMap* map, const Polygon& pol, std::vector<std::array<float, 2>>& out) {
  out.clear();
  if (!map || map->dim < 2) return false;
  for (Id v : pol.points) {
    auto on = map->polyValues.find({v, pol.id});
    const std::vector<float>* value = nullptr;
    if (on != map->polyValues.end()) {
      value = &on->second;
    } else if (auto plain = map->values.find(v); plain != map->values.end()) {
      value = &plain->second;
    }
    if (!value || value->size() < 2) return false;
    out.push_back({(*value)[0], (*value)[1]});
  }
  return true;
}

// A drawn shape: its points (and UVs) first, then its faces (wound back
// as for the host's faces) or its polylines, one record per segment.
void WriteShape(const PolygonShape& shape, long& vertices, long& uvCount, std::ostream& out) {
  const long first = vertices + 1;
  for (const auto& p : shape.points) {
    out << "v ";
    PutShort(p[0], out);
    out << ' ';
    PutShort(p[1], out);
    out << ' ';
    PutShort(-p[2], out);
    out << '\n';
  }
  vertices += static_cast<long>(shape.points.size());
  const bool withUV = !shape.uvs.empty() && shape.uvs.size() == shape.points.size() && !shape.faces.empty();
  const long uvFirst = uvCount + 1;
  if (withUV) {
    for (const auto& uv : shape.uvs) out << "vt " << NumF(uv[0]) << " " << NumF(uv[1]) << "\n";
    uvCount += static_cast<long>(shape.uvs.size());
  }
  const std::size_t k = static_cast<std::size_t>(shape.vertsPerFace);
  for (std::size_t f = 0; k > 0 && f + k <= shape.faces.size(); f += k) {
    out << "f";
    for (std::size_t j = 0; j < k; ++j) {
      const std::uint32_t v = shape.faces[f + (k - j) % k];
      out << " " << first + v;
      if (withUV) out << "/" << uvFirst + v;
    }
    out << "\n";
  }
  char buf[64];
  for (const auto& line : shape.lines)
    for (std::size_t j = 0; j + 1 < line.size(); ++j) {
      char* at = buf;
      *at++ = 'l';
      *at++ = ' ';
      at = std::to_chars(at, buf + sizeof buf, first + line[j]).ptr;
      *at++ = ' ';
      at = std::to_chars(at, buf + sizeof buf, first + line[j + 1]).ptr;
      *at++ = '\n';
      out.write(buf, at - buf);
    }
}

}  // namespace

std::string ObjSafeName(const std::string& text) {
  std::string out = text.empty() ? std::string("_") : text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F || c == '#' || c == '\\')
      c = '_';
  return out;
}

ObjMaterials::ObjMaterials(const Scene& scene) {
  UniqueNames taken;
  // The entries of each surface name (one per colour it has in the objects).
  std::unordered_map<std::string, std::vector<std::size_t>> bySurface;
  auto add = [&](int object, const std::string& surface, const double color[3]) {
    // The same surface with the same colour in two objects shares one material.
    std::vector<std::size_t>& same = bySurface[surface];
    for (std::size_t i : same)
      if (std::equal(color, color + 3, list[i].color)) {
        at[{object, surface}] = i;
        return;
      }
    same.push_back(list.size());
    Entry e;
    e.surface = surface;
    std::copy(color, color + 3, e.color);
    at[{object, surface}] = list.size();
    list.push_back(e);
  };
  const Surface fallback;
  for (std::size_t oi = 0; oi < scene.objects.size(); ++oi) {
    const Object& o = scene.objects[oi];
    const int object = static_cast<int>(oi);
    for (const Surface& surf : o.surfaces) add(object, surf.name, surf.color);
    // A polygon whose surface the object does not list gets the default colour.
    for (const Layer& l : o.layers)
      for (const Polygon& pol : l.polygons)
        if (!pol.removed && !at.count({object, pol.surface})) add(object, pol.surface, fallback.color);
  }
  // Names that are safe already keep them; the others get theirs after, so
  // a changed name never takes one that a surface has of its own.
  for (Entry& e : list)
    if (ObjSafeName(e.surface) == e.surface) e.name = taken.Take(e.surface);
  for (Entry& e : list)
    if (e.name.empty()) e.name = taken.Take(ObjSafeName(e.surface));
}

const std::string& ObjMaterials::Name(int object, const std::string& surface) const {
  return list[at.at({object, surface})].name;
}

void WriteObj(const Scene& scene, const std::string& mtlName, std::ostream& out, const ObjShapeFunc& shapeOf) {
  const ObjMaterials materials(scene);
  out << "# zarvo-modeler scene\n";
  out << "# z is negated and faces wind the other way: the host's axes are left-handed\n";
  if (!mtlName.empty()) out << "mtllib " << mtlName << "\n";
  UniqueNames groups;
  long vertices = 0;  // OBJ vertex numbers run over the whole file from 1
  long uvCount = 0;   // and so do texture vertex numbers
  PolygonShape shape;
  for (std::size_t oi = 0; oi < scene.objects.size(); ++oi) {
    const Object& o = scene.objects[oi];
    for (const Layer& l : o.layers) {
      // The layer's own number and name, which other readers ignore and the
      // host's reader takes back.
      out << "# layer " << l.number << " " << QuoteText(l.name) << "\n";
      const std::string group =
          l.name.empty() ? ObjSafeName(o.name) + "_layer" + std::to_string(l.number) : ObjSafeName(l.name);
      out << "o " << groups.Take(group) << "\n";
      // The polygons written as what the host draws of them. A point only
      // they use is not written: their shapes bring points of their own.
      std::vector<bool> drawn(l.polygons.size(), false);
      std::unordered_set<Id> listed;  // the points of polygons written as vertex lists
      for (std::size_t i = 0; i < l.polygons.size(); ++i) {
        const Polygon& pol = l.polygons[i];
        if (pol.removed || pol.points.empty()) continue;
        drawn[i] = shapeOf && shapeOf(pol, shape) && !shape.Empty();
        if (!drawn[i]) listed.insert(pol.points.begin(), pol.points.end());
      }
      std::unordered_map<Id, long> at;
      std::vector<long> lone;  // points no polygon uses
      for (const Point& p : l.points) {
        if (Gone(p) || (p.uses > 0 && !listed.count(p.id))) continue;
        at[p.id] = ++vertices;
        if (p.uses == 0) lone.push_back(vertices);
        out << "v " << Num(p.pos[0]) << " " << Num(p.pos[1]) << " " << Num(-p.pos[2]) << "\n";
      }
      // Texture vertices first (one per distinct UV, in order of first use),
      // so the faces that follow can name them.
      const VMap* map = scene.currentTexture.empty() ? nullptr : l.FindVMap(VMAP_TXUV, scene.currentTexture);
      std::map<std::pair<std::uint32_t, std::uint32_t>, long> uvAt;
      std::vector<std::vector<long>> cornerUV(l.polygons.size());
      std::vector<std::array<float, 2>> uvs;
      for (std::size_t i = 0; i < l.polygons.size(); ++i) {
        const Polygon& pol = l.polygons[i];
        if (pol.removed || pol.type != POLY_FACE || pol.points.size() < 3 || !CornerUVs(map, pol, uvs)) continue;
        for (const auto& uv : uvs) {
          std::uint32_t bits[2];
          std::memcpy(bits, uv.data(), sizeof bits);
          auto [it, fresh] = uvAt.emplace(std::make_pair(bits[0], bits[1]), uvCount + 1 + static_cast<long>(uvAt.size()));
          if (fresh) out << "vt " << NumF(uv[0]) << " " << NumF(uv[1]) << "\n";
          cornerUV[i].push_back(it->second);
        }
      }
      uvCount += static_cast<long>(uvAt.size());
      std::string material;
      for (std::size_t i = 0; i < l.polygons.size(); ++i) {
        const Polygon& pol = l.polygons[i];
        if (pol.removed || pol.points.empty()) continue;
        const std::string& m = materials.Name(static_cast<int>(oi), pol.surface);
        if (m != material) {
          out << "usemtl " << m << "\n";
          material = m;
        }
        if (drawn[i] && shapeOf(pol, shape) && !shape.Empty()) {
          WriteShape(shape, vertices, uvCount, out);
          continue;
        }
        // The OBJ number of each vertex; 0 for one outside the layer, which
        // is left out.
        const std::size_t k = pol.points.size();
        std::vector<long> v(k, 0);
        for (std::size_t j = 0; j < k; ++j)
          if (auto it = at.find(pol.points[j]); it != at.end()) v[j] = it->second;
        if (pol.type == POLY_FACE && k >= 3) {
          // A face keeps its first corner and runs backwards from there, so
          // with z negated its normal still points out.
          out << "f";
          for (std::size_t j = 0; j < k; ++j) {
            const std::size_t c = (k - j) % k;
            if (v[c] == 0) continue;
            out << " " << v[c];
            if (!cornerUV[i].empty()) out << "/" << cornerUV[i][c];
          }
          out << "\n";
        } else if (k == 1) {
          if (v[0] != 0) out << "p " << v[0] << "\n";
        } else {
          // One record per segment: some readers keep only the first
          // segment of a longer one.
          for (std::size_t j = 0; j + 1 < k; ++j)
            if (v[j] != 0 && v[j + 1] != 0) out << "l " << v[j] << " " << v[j + 1] << "\n";
        }
      }
      if (!lone.empty()) {
        // Other readers keep points only through an element; the host's
        // reader takes these back as points without a polygon.
        out << kLonePointsComment << "\n";
        for (long v : lone) out << "p " << v << "\n";
      }
    }
  }
}

void WriteMtl(const Scene& scene, std::ostream& out) {
  const ObjMaterials materials(scene);
  out << "# zarvo-modeler surfaces\n";
  for (const ObjMaterials::Entry& e : materials.list) {
    // A name that had to change keeps the surface's own in a comment, which
    // other readers ignore and the host's reader takes back.
    if (e.name != e.surface) out << "# surface " << QuoteText(e.surface) << "\n";
    out << "newmtl " << e.name << "\n";
    out << "Kd " << Num(e.color[0]) << " " << Num(e.color[1]) << " " << Num(e.color[2]) << "\n";
  }
}

namespace {

// Finds the first point that OBJ cannot hold; the message names it.
bool FindNonFinite(const Scene& scene, std::string& error) {
  for (const Object& o : scene.objects)
    for (const Layer& l : o.layers) {
      long n = 0;
      for (const Point& p : l.points) {
        if (p.removed && p.uses == 0) continue;
        if (!std::isfinite(p.pos[0]) || !std::isfinite(p.pos[1]) || !std::isfinite(p.pos[2])) {
          error = "point " + std::to_string(n) + " of layer " + std::to_string(l.number) +
                  " of object " + QuoteText(o.name) + " has a coordinate that is not finite (" +
                  Num(p.pos[0]) + " " + Num(p.pos[1]) + " " + Num(p.pos[2]) +
                  "); OBJ cannot hold it";
          return true;
        }
        ++n;
      }
    }
  return false;
}

}  // namespace

std::string ObjMaterialPath(const std::string& path) {
  std::string mtlPath = path;
  const std::size_t dot = mtlPath.find_last_of('.');
  const std::size_t slash = mtlPath.find_last_of('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    mtlPath.erase(dot);
  return mtlPath + ".mtl";
}

bool ExportObjFile(const Scene& scene, const std::string& path, std::string& error, const ObjShapeFunc& shapeOf) {
  const std::string mtlPath = ObjMaterialPath(path);
  if (mtlPath == path) {
    error = "cannot export to " + path + ": the material file would take its name";
    return false;
  }
  std::string why;
  if (FindNonFinite(scene, why)) {
    error = "cannot export " + path + ": " + why;
    return false;
  }
  std::ostringstream obj, mtl;
  WriteObj(scene, BaseName(mtlPath), obj, shapeOf);
  WriteMtl(scene, mtl);
  // The texts themselves, not copies: a drawn scene's OBJ text is large.
  const std::string objText = std::move(obj).str(), mtlText = std::move(mtl).str();

  // Both files or neither: each is written beside its target, and they take
  // their targets' places together.
  FileSave objSave, mtlSave;
  FileSave* both[] = {&objSave, &mtlSave};
  for (FileSave* s : both)
    if (s->Begin(s == &objSave ? path.c_str() : mtlPath.c_str(), false) != FILE_OK) {
      DynamicString<char> m;
      s->Describe(m);
      error = m.Text();
      return false;
    }
  // Two names of one file (a link from one to the other, or to a third):
  // the second save would replace the first.
  std::error_code e1, e2;
  const std::filesystem::path objTarget = std::filesystem::weakly_canonical(objSave.Target(), e1);
  const std::filesystem::path mtlTarget = std::filesystem::weakly_canonical(mtlSave.Target(), e2);
  if (!e1 && !e2 && objTarget == mtlTarget) {
    error = "cannot export to " + path + ": it and its material file " + mtlPath + " lead to the same file " +
            objTarget.string() + "; nothing was written";
    return false;
  }
  objSave.Write(objText.data(), objText.size());
  mtlSave.Write(mtlText.data(), mtlText.size());
  if (CommitTogether(both, 2) != FILE_OK) {
    const FileSave& failed = objSave.Error().Failed() ? objSave : mtlSave;
    DynamicString<char> m;
    failed.Describe(m);
    error = m.Text();
    return false;
  }
  return true;
}

}  // namespace modeler
