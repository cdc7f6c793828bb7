#include "modeler/ObjImport.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "modeler/SceneFile.h"
#include "sdk/MeshEdit.h"

namespace modeler {

namespace {

struct Corner {
  long v = -1;   // vertex, from 0
  long vt = -1;  // texture vertex, from 0; -1 when none
};

struct Element {
  char kind = 'f';
  int layer = 0;
  std::string surface;
  std::vector<Corner> corners;
};

struct LayerInfo {
  std::string name;        // the o/g name (also the key a later o/g finds)
  int number = 0;          // from a "# layer" comment; 0 when none
  std::string storedName;  // from that comment
  bool named = false;      // a "# layer" comment gave the name
};

struct Material {
  std::string surface;
  double color[3] = {200.0 / 255, 200.0 / 255, 200.0 / 255};
};

// One line (continuations joined), its number and its words.
struct Line {
  long number = 0;
  std::string text;
};

std::vector<Line> Lines(const std::string& all) {
  std::vector<Line> out;
  std::string current;
  long number = 0, start = 0;
  std::size_t at = 0;
  while (at <= all.size()) {
    std::size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    std::string piece = all.substr(at, end - at);
    ++number;
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    if (current.empty()) start = number;
    const bool continued = !piece.empty() && piece.back() == '\\' && end < all.size();
    if (continued) piece.pop_back();
    current += piece;
    if (!continued) {
      out.push_back(Line{start, current});
      current.clear();
    } else {
      current += ' ';
    }
    if (end == all.size()) break;
    at = end + 1;
  }
  return out;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t e = i;
    while (e < text.size() && text[e] != ' ' && text[e] != '\t') ++e;
    if (e > i) words.emplace_back(text, i, e - i);
    i = e;
  }
  return words;
}

// The rest of a line after its keyword, as one name ("g a b" -> "a b").
std::string Rest(const std::vector<std::string>& w) {
  std::string name;
  for (std::size_t i = 1; i < w.size(); ++i) name += (i > 1 ? " " : "") + w[i];
  return name;
}

// A quoted name after a prefix in a comment ("# surface \"A B\""), or false.
bool CommentName(const std::string& text, const char* prefix, std::vector<std::string>& tokens) {
  const std::size_t n = std::strlen(prefix);
  if (text.compare(0, n, prefix) != 0) return false;
  std::string error;
  return SplitLine(text.substr(n), tokens, error);
}

class Reader {
 public:
  Reader(const MtlReader& mtl, std::vector<std::string>& warnings) : mtl(mtl), warnings(warnings) {}

  bool Read(const std::string& text, std::string& error);
  void Build(const std::string& objectName, const std::string& mapName, Scene& fresh) const;

 private:
  bool Fail(long line, const std::string& what, std::string& error) const {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
  }
  void WarnOnce(const std::string& keyword, long line, const std::string& what) {
    if (warned.insert(keyword).second) warnings.push_back("line " + std::to_string(line) + ": " + what);
  }
  bool Number(const std::string& s, double& out) const { return ParseDecimal(s, out) && std::isfinite(out); }
  // An index as written (from 1, or negative from the end) into one from 0.
  bool Index(const std::string& s, long count, const char* what, long line, long& out, std::string& error) const;
  bool ReadMtl(const std::string& name, long line, std::string& error);
  int LayerFor(const std::string& name);

  const MtlReader& mtl;
  std::vector<std::string>& warnings;
  std::set<std::string> warned;

  std::vector<std::array<double, 3>> vertices;
  std::vector<int> vertexLayer;  // the layer current when the vertex was read
  std::vector<int> firstUser;    // the first layer an element of which uses it; -1
  std::vector<std::array<float, 2>> uvs;
  long normals = 0;
  std::vector<LayerInfo> layers;
  int layer = -1;
  std::string surface;
  std::vector<Element> elements;
  std::vector<Material> materials;  // in the order the material files define them
  std::map<std::string, std::size_t> materialAt;
  std::vector<std::string> pendingLayer;  // a "# layer" comment for the next o/g
};

bool Reader::Index(const std::string& s, long count, const char* what, long line, long& out,
                   std::string& error) const {
  if (!IsDecimalInteger(s)) return Fail(line, std::string("bad ") + what + " index \"" + s + "\"", error);
  errno = 0;
  const long long v = std::strtoll(s.c_str(), nullptr, 10);
  long long at = v > 0 ? v - 1 : count + v;
  if (errno == ERANGE || v == 0 || at < 0 || at >= count)
    return Fail(line,
                std::string(what) + " index " + s + " names none of the " + std::to_string(count) +
                    " read so far",
                error);
  out = static_cast<long>(at);
  return true;
}

int Reader::LayerFor(const std::string& name) {
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == name) return static_cast<int>(i);
  LayerInfo info;
  info.name = name;
  layers.push_back(info);
  return static_cast<int>(layers.size()) - 1;
}

bool Reader::ReadMtl(const std::string& name, long line, std::string& error) {
  std::string text;
  if (!mtl || !mtl(name, text)) {
    warnings.push_back("line " + std::to_string(line) + ": material file \"" + name +
                       "\" cannot be read; its materials get the default colour");
    return true;
  }
  std::string original;  // from a "# surface" comment right before newmtl
  std::size_t current = materials.size();
  bool have = false;
  for (const Line& l : Lines(text)) {
    std::string body = l.text;
    std::vector<std::string> tokens;
    if (CommentName(body, "# surface ", tokens) && tokens.size() == 1) {
      original = tokens[0];
      continue;
    }
    if (const std::size_t hash = body.find('#'); hash != std::string::npos) body.erase(hash);
    const std::vector<std::string> w = Words(body);
    if (w.empty()) continue;
    if (w[0] == "newmtl") {
      if (w.size() < 2) {
        error = name + ": line " + std::to_string(l.number) + ": \"newmtl\" needs a name";
        return false;
      }
      const std::string m = Rest(w);
      Material mat;
      mat.surface = original.empty() ? m : original;
      auto [it, fresh] = materialAt.emplace(m, materials.size());
      if (fresh) materials.push_back(mat);
      current = it->second;
      have = true;
    } else if (w[0] == "Kd" && have && w.size() >= 2 && w[1] != "spectral" && w[1] != "xyz") {
      double c[3];
      for (int k = 0; k < 3; ++k) {
        const std::size_t at = w.size() == 2 ? 1 : 1 + static_cast<std::size_t>(k);
        if (at >= w.size() || !Number(w[at], c[k])) {
          error = name + ": line " + std::to_string(l.number) + ": \"Kd\" takes three numbers";
          return false;
        }
      }
      std::copy(c, c + 3, materials[current].color);
    }
    original.clear();
  }
  return true;
}

bool Reader::Read(const std::string& text, std::string& error) {
  for (const Line& l : Lines(text)) {
    std::vector<std::string> comment;
    if (CommentName(l.text, "# layer ", comment)) {
      pendingLayer = comment;
      continue;
    }
    std::string body = l.text;
    if (const std::size_t hash = body.find('#'); hash != std::string::npos) body.erase(hash);
    const std::vector<std::string> w = Words(body);
    if (w.empty()) continue;
    const std::string& k = w[0];
    const long n = l.number;
    if (k == "v") {
      if (w.size() < 4 || w.size() > 8)
        return Fail(n, "\"v\" takes x y z, an optional w and an optional colour", error);
      std::array<double, 3> p;
      for (int c = 0; c < 3; ++c)
        if (!Number(w[1 + c], p[c])) return Fail(n, "a coordinate is not a finite decimal number: \"" + w[1 + c] + "\"", error);
      for (std::size_t c = 4; c < w.size(); ++c) {
        double ignored;
        if (!Number(w[c], ignored)) return Fail(n, "\"" + w[c] + "\" is not a number", error);
      }
      p[2] = -p[2];
      if (layer < 0) layer = LayerFor("");
      vertices.push_back(p);
      vertexLayer.push_back(layer);
      firstUser.push_back(-1);
    } else if (k == "vt") {
      if (w.size() < 2 || w.size() > 4) return Fail(n, "\"vt\" takes u, an optional v and an optional w", error);
      double u = 0, v = 0, ignored;
      if (!Number(w[1], u) || (w.size() > 2 && !Number(w[2], v)) || (w.size() > 3 && !Number(w[3], ignored)))
        return Fail(n, "a texture coordinate is not a finite decimal number", error);
      // UVs are floats: from half a float step above the largest one a float
      // would be infinite.
      const double limit = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
      if (std::fabs(u) >= limit || std::fabs(v) >= limit)
        return Fail(n, "a texture coordinate is too large for a float", error);
      uvs.push_back({static_cast<float>(u), static_cast<float>(v)});
    } else if (k == "vn") {
      WarnOnce(k, n, "\"vn\" lines are skipped: normals follow from the faces");
      ++normals;
    } else if (k == "f" || k == "l" || k == "p") {
      const std::size_t least = k == "f" ? 3 : k == "l" ? 2 : 1;
      if (w.size() - 1 < least)
        return Fail(n, "\"" + k + "\" needs at least " + std::to_string(least) + " vertices", error);
      Element e;
      e.kind = k[0];
      if (layer < 0) layer = LayerFor("");
      e.layer = layer;
      e.surface = surface;
      for (std::size_t i = 1; i < w.size(); ++i) {
        const std::string& c = w[i];
        const std::size_t s1 = c.find('/');
        const std::size_t s2 = s1 == std::string::npos ? s1 : c.find('/', s1 + 1);
        if (s2 != std::string::npos && c.find('/', s2 + 1) != std::string::npos)
          return Fail(n, "bad corner \"" + c + "\"", error);
        Corner corner;
        if (!Index(c.substr(0, s1), static_cast<long>(vertices.size()), "vertex", n, corner.v, error)) return false;
        if (s1 != std::string::npos) {
          const std::string t = c.substr(s1 + 1, s2 == std::string::npos ? std::string::npos : s2 - s1 - 1);
          if (!t.empty() && !Index(t, static_cast<long>(uvs.size()), "texture vertex", n, corner.vt, error))
            return false;
          if (t.empty() && s2 == std::string::npos) return Fail(n, "bad corner \"" + c + "\"", error);
          long normal;
          if (s2 != std::string::npos && !Index(c.substr(s2 + 1), normals, "normal", n, normal, error))
            return false;
        }
        if (k != "f" && corner.vt >= 0) corner.vt = -1;  // only faces keep UVs
        e.corners.push_back(corner);
      }
      for (const Corner& c : e.corners)
        if (firstUser[static_cast<std::size_t>(c.v)] < 0) firstUser[static_cast<std::size_t>(c.v)] = layer;
      if (k == "p") {
        // Each point of a "p" line is a one-point polygon.
        for (const Corner& c : e.corners) {
          Element one = e;
          one.corners = {c};
          elements.push_back(one);
        }
      } else if (k == "l" && e.corners.size() > 2) {
        // A polyline is one two-point polygon per segment.
        for (std::size_t i = 0; i + 1 < e.corners.size(); ++i) {
          Element seg = e;
          seg.corners = {e.corners[i], e.corners[i + 1]};
          elements.push_back(seg);
        }
      } else {
        elements.push_back(std::move(e));
      }
    } else if (k == "o" || k == "g") {
      layer = LayerFor(w.size() > 1 ? Rest(w) : std::string());
      LayerInfo& info = layers[static_cast<std::size_t>(layer)];
      long long number;
      if (!info.named && pendingLayer.size() == 2 && IsDecimalInteger(pendingLayer[0]) &&
          (number = std::strtoll(pendingLayer[0].c_str(), nullptr, 10)) >= 1 && number <= kMaxLayerNumber) {
        info.number = static_cast<int>(number);
        info.storedName = pendingLayer[1];
        info.named = true;
      }
    } else if (k == "usemtl") {
      if (w.size() < 2) return Fail(n, "\"usemtl\" needs a name", error);
      surface = Rest(w);
    } else if (k == "mtllib") {
      if (w.size() < 2) return Fail(n, "\"mtllib\" needs a file name", error);
      for (std::size_t i = 1; i < w.size(); ++i)
        if (!ReadMtl(w[i], n, error)) return false;
    } else if (k == "s") {
      WarnOnce(k, n, "\"s\" lines are skipped: smoothing groups are not kept");
    } else {
      WarnOnce(k, n, "\"" + k + "\" lines are skipped: the keyword is not read");
    }
    pendingLayer.clear();
  }
  return true;
}

void Reader::Build(const std::string& objectName, const std::string& mapName, Scene& fresh) const {
  Object o;
  o.name = objectName;
  // Surfaces: the materials in the order the files define them, then the
  // names used without a definition, then "Default" for what had none.
  std::vector<std::string> surfaceOf(materials.size());
  auto addSurface = [&](const std::string& name, const double* color) {
    if (o.FindSurface(name)) return;
    Surface s;
    s.id = fresh.NewId();
    s.name = name;
    if (color) std::copy(color, color + 3, s.color);
    o.surfaces.push_back(s);
  };
  for (const Material& m : materials) addSurface(m.surface, m.color);
  auto surfaceName = [&](const std::string& material) {
    if (material.empty()) return std::string("Default");
    auto it = materialAt.find(material);
    return it == materialAt.end() ? material : materials[it->second].surface;
  };
  for (const Element& e : elements) addSurface(surfaceName(e.surface), nullptr);

  // The unnamed layer made for what came before the first o or g goes when
  // it got nothing (the vertices all went to the layers using them).
  std::vector<bool> keep(layers.size(), true);
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers.size() > 1 && layers[i].name.empty() && !layers[i].named &&
        std::find(vertexLayer.begin(), vertexLayer.end(), static_cast<int>(i)) != vertexLayer.end()) {
      bool used = false;
      for (std::size_t v = 0; v < vertices.size() && !used; ++v)
        used = (firstUser[v] >= 0 ? firstUser[v] : vertexLayer[v]) == static_cast<int>(i);
      for (const Element& e : elements) used = used || e.layer == static_cast<int>(i);
      keep[i] = used;
    }
  // Layer numbers: those the comments give, where free; the others take the
  // next free numbers in the order the layers appeared.
  std::vector<int> numbers(layers.size(), 0);
  std::set<int> used;
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (keep[i] && layers[i].number > 0 && used.insert(layers[i].number).second) numbers[i] = layers[i].number;
  int next = 1;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (numbers[i] != 0 || !keep[i]) continue;
    while (used.count(next)) ++next;
    numbers[i] = next;
    used.insert(next);
  }
  std::vector<Layer> built(layers.size());
  for (std::size_t i = 0; i < layers.size(); ++i) {
    built[i].number = numbers[i];
    built[i].name = layers[i].named ? layers[i].storedName : layers[i].name;
  }
  // Points, in the order the vertices were read, in the layer that first uses
  // them; copies for other layers are made as their elements need them.
  std::vector<std::unordered_map<long, Id>> pointIn(layers.size());
  auto addPoint = [&](int li, long v) {
    Point p;
    p.id = fresh.NewId();
    const auto& xyz = vertices[static_cast<std::size_t>(v)];
    std::copy(xyz.begin(), xyz.end(), p.pos);
    built[static_cast<std::size_t>(li)].points.push_back(p);
    pointIn[static_cast<std::size_t>(li)][v] = p.id;
    return p.id;
  };
  for (std::size_t v = 0; v < vertices.size(); ++v)
    addPoint(firstUser[v] >= 0 ? firstUser[v] : vertexLayer[v], static_cast<long>(v));
  std::vector<VMap> maps(layers.size());
  for (const Element& e : elements) {
    const std::size_t li = static_cast<std::size_t>(e.layer);
    Polygon pol;
    pol.id = fresh.NewId();
    pol.type = POLY_FACE;
    pol.surface = surfaceName(e.surface);
    const std::size_t k = e.corners.size();
    bool withUV = e.kind == 'f';
    for (const Corner& c : e.corners) withUV = withUV && c.vt >= 0;
    for (std::size_t j = 0; j < k; ++j) {
      // Faces: back to the host's winding, the order the exporter reversed.
      const Corner& c = e.corners[e.kind == 'f' ? (k - j) % k : j];
      auto it = pointIn[li].find(c.v);
      pol.points.push_back(it != pointIn[li].end() ? it->second : addPoint(e.layer, c.v));
    }
    if (withUV) {
      VMap& map = maps[li];
      // A point holds one value per polygon: where a face uses a point
      // twice, its first corner gives the value.
      std::set<Id> seen;
      for (std::size_t j = 0; j < k; ++j) {
        const Corner& c = e.corners[(k - j) % k];
        const auto& uv = uvs[static_cast<std::size_t>(c.vt)];
        const std::vector<float> value{uv[0], uv[1]};
        const Id point = pol.points[j];
        if (!seen.insert(point).second) continue;
        auto [plain, fresh2] = map.values.emplace(point, value);
        if (!fresh2 && plain->second != value) map.polyValues[{point, pol.id}] = value;
      }
    }
    built[li].polygons.push_back(std::move(pol));
  }
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (maps[i].values.empty()) continue;
    maps[i].type = VMAP_TXUV;
    maps[i].name = mapName;
    maps[i].dim = 2;
    built[i].vmaps.push_back(std::move(maps[i]));
  }
  std::vector<Layer> kept;
  for (std::size_t i = 0; i < built.size(); ++i)
    if (keep[i]) kept.push_back(std::move(built[i]));
  built = std::move(kept);
  std::sort(built.begin(), built.end(), [](const Layer& a, const Layer& b) { return a.number < b.number; });
  o.layers = std::move(built);
  o.primary = o.layers.empty() ? 1 : o.layers.front().number;
  o.foreground = {o.primary};
  fresh.objects.push_back(std::move(o));
  fresh.current = 0;
  fresh.currentSurface = "Default";
}

}  // namespace

bool ReadObj(std::istream& in, const MtlReader& mtl, const std::string& objectName, Scene& scene,
             std::vector<std::string>& warnings, std::string& error) {
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) {
    error = "the file could not be read";
    return false;
  }
  std::vector<std::string> found;
  Reader r(mtl, found);
  if (!r.Read(all.str(), error)) return false;
  Scene fresh;
  fresh.objects.clear();
  fresh.KeepIdsAbove(scene.NextId());
  const std::string mapName = scene.currentTexture.empty() ? std::string("UV") : scene.currentTexture;
  r.Build(objectName, mapName, fresh);
  fresh.currentTexture = mapName;
  fresh.Reindex();
  scene = std::move(fresh);
  warnings.insert(warnings.end(), found.begin(), found.end());
  return true;
}

bool IsObjPath(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "obj";
}

bool ImportObjFile(const std::string& path, Scene& scene, std::vector<std::string>& warnings,
                   std::string& error) {
  std::string text;
  if (!ReadFileText(path, text, error)) return false;
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  const MtlReader mtl = [&folder](const std::string& file, std::string& out) {
    std::string ignored;
    return ReadFileText(file.size() > 0 && file[0] == '/' ? file : folder + file, out, ignored);
  };
  std::istringstream in(text);
  std::vector<std::string> found;
  if (!ReadObj(in, mtl, name, scene, found, error)) {
    error = path + ": " + error;
    return false;
  }
  for (const std::string& w : found) warnings.push_back(path + ": " + w);
  return true;
}

}  // namespace modeler
