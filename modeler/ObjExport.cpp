#include "modeler/ObjExport.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <set>
#include <unordered_map>

#include "foundation/platform/FileSave.h"
#include "modeler/SceneFile.h"
#include "sdk/MeshEdit.h"

namespace modeler {

namespace {

std::string MaterialName(const std::string& surface) {
  std::string out = surface.empty() ? std::string("_") : surface;
  for (char& c : out)
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = '_';
  return out;
}

std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void WriteObj(const Scene& scene, const std::string& mtlName, std::ostream& out) {
  out << "# zarvo-modeler scene\n";
  if (!mtlName.empty()) out << "mtllib " << mtlName << "\n";
  long base = 1;  // OBJ vertex numbers run over the whole file from 1
  for (const Object& o : scene.objects) {
    for (const Layer& l : o.layers) {
      out << "o " << MaterialName(o.name) << "_layer" << l.number << "\n";
      std::unordered_map<Id, long> at;
      long n = 0;
      for (const Point& p : l.points) {
        if (p.removed && p.uses == 0) continue;
        at[p.id] = base + n++;
        out << "v " << Num(p.pos[0]) << " " << Num(p.pos[1]) << " " << Num(p.pos[2]) << "\n";
      }
      std::string material;
      for (const Polygon& pol : l.polygons) {
        if (pol.removed || pol.points.empty()) continue;
        const std::string m = MaterialName(pol.surface);
        if (m != material) {
          out << "usemtl " << m << "\n";
          material = m;
        }
        const char* kind = pol.points.size() == 1                             ? "p"
                           : pol.type == POLY_FACE && pol.points.size() >= 3 ? "f"
                                                                              : "l";
        out << kind;
        for (Id v : pol.points) {
          auto it = at.find(v);
          if (it != at.end()) out << " " << it->second;
        }
        out << "\n";
      }
      base += n;
    }
  }
}

void WriteMtl(const Scene& scene, std::ostream& out) {
  out << "# zarvo-modeler surfaces\n";
  std::set<std::string> written;
  for (const Object& o : scene.objects)
    for (const Surface& s : o.surfaces) {
      const std::string m = MaterialName(s.name);
      if (!written.insert(m).second) continue;
      out << "newmtl " << m << "\n";
      out << "Kd " << Num(s.color[0]) << " " << Num(s.color[1]) << " " << Num(s.color[2]) << "\n";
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

bool ExportObjFile(const Scene& scene, const std::string& path, std::string& error) {
  std::string mtlPath = path;
  const std::size_t dot = mtlPath.find_last_of('.');
  const std::size_t slash = mtlPath.find_last_of('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    mtlPath.erase(dot);
  mtlPath += ".mtl";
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
  WriteObj(scene, BaseName(mtlPath), obj);
  WriteMtl(scene, mtl);
  const std::string objText = obj.str(), mtlText = mtl.str();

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
