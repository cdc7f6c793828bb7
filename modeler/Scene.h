#pragma once
// The headless host's model: objects made of layers, each layer with points,
// polygons (type code, surface, tags, selection) and vertex maps, plus the
// state the host's queries report (active layers, current surface and map).

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "modeler/PolygonFields.h"

namespace modeler {

// Handles of points and polygons (modeler::Id, from PolygonFields.h), unique
// over a whole session and never reused; 0 is no element. They are what the
// plug-in sees as st_GCoreVertex* and st_GCorePolygon*, and are only ever
// looked up, never dereferenced.

constexpr int kMaxLayerNumber = 9999;
constexpr int kMaxVMapDim = 64;

struct Point {
  Id id = 0;
  double pos[3] = {0, 0, 0};
  bool selected = false;
  // Removed inside the open edit; dropped when the edit ends unless a live
  // polygon still uses it.
  bool removed = false;
  // Live polygons using the point, one count per occurrence.
  int uses = 0;
};

// 56 bytes; with up to three points (a triangle, a curve segment) and no
// tags it makes no allocation of its own. The fields after `points` live in
// the unused end of its 32 bytes.
struct Polygon {
  Id id = 0;
  SurfaceName surface;
  PolygonTags tags;
  [[no_unique_address]] PointList points;
  bool selected = false;
  bool removed = false;  // removed inside the open edit
  std::uint32_t type = 0;
};
static_assert(sizeof(Polygon) == 56, "the small fields of a polygon share the end of its point list");

// One vertex map of a layer: plain values per point and values a point has
// on one polygon only, each `dim` floats.
struct VMap {
  std::uint32_t type = 0;
  std::string name;
  int dim = 1;
  std::map<Id, std::vector<float>> values;
  std::map<std::pair<Id, Id>, std::vector<float>> polyValues;  // (point, polygon)
};

struct Layer {
  int number = 1;  // 1-based, as the user sees it
  std::string name;
  std::vector<Point> points;
  std::vector<Polygon> polygons;
  std::vector<VMap> vmaps;

  VMap* FindVMap(std::uint32_t type, const std::string& name);
  const VMap* FindVMap(std::uint32_t type, const std::string& name) const;
};

struct Surface {
  Id id = 0;  // handle of the surface functions
  std::string name;
  double color[3] = {200.0 / 255, 200.0 / 255, 200.0 / 255};
};

struct Object {
  std::string name = "Unnamed";
  std::vector<Layer> layers;     // sorted by number, numbers unique
  std::deque<Surface> surfaces;  // a deque: storage of a surface's values never moves
  int primary = 1;
  std::vector<int> foreground{1};  // contains primary
  std::vector<int> background;

  Layer* FindLayer(int number);
  const Layer* FindLayer(int number) const;
  // The layer of that number, made empty when missing.
  Layer& LayerNumber(int number);
  Surface* FindSurface(const std::string& name);
  const Surface* FindSurface(const std::string& name) const;
};

// Where an element lives.
struct Location {
  int object = -1;
  int layer = -1;  // index into Object::layers
  int index = -1;  // index into the layer's points or polygons
  bool polygon = false;
};

// Where each handle lives. A scene read from a file, or a layer built in
// one go (at once or one element at a time), gives its elements handles that
// count up as their places do: such a run of elements is one record, found
// by binary search, so indexing millions of elements costs a few records.
// Elements added between others (a point, then a polygon, then a point) go
// to an open-addressing table (handles are never 0, which marks a free
// slot) that makes no allocation per element either.
class HandleIndex {
 public:
  std::optional<Location> Find(Id id) const;
  // Indexes a new handle, greater than every handle indexed so far (a run
  // grows when the handle and its place both follow its last element; a new
  // run starts otherwise, and the run before it moves to the table when it
  // is short).
  void Add(Id id, const Location& at);
  // Indexes every element of these objects afresh.
  void Rebuild(const std::vector<Object>& objects);
  void Clear();

 private:
  struct Slot {
    Id id = 0;
    Location at;
  };
  struct Run {
    Id first = 0;
    std::uint32_t count = 0;
    Location at;  // of the first element; the others follow it
  };
  static constexpr std::size_t kShortestRun = 16;  // shorter ones go to the table

  std::size_t Home(Id id) const;
  Location* Slotted(Id id);
  void Reserve(std::size_t count);
  void Grow(std::size_t capacity);

  std::vector<Run> runs;    // disjoint, sorted by first handle
  std::vector<Slot> slots;  // at most 3/4 full
  std::size_t used = 0;
};

class Scene {
 public:
  Scene();

  std::vector<Object> objects;
  int current = 0;
  std::string currentSurface = "Default";
  std::string currentTexture;  // empty: no current texture map

  Object& CurrentObject() { return objects[current]; }
  const Object& CurrentObject() const { return objects[current]; }

  // A fresh handle, never used before in this scene or the scenes it was
  // copied from or restored over.
  Id NewId() { return nextId++; }
  Id NextId() const { return nextId; }
  void KeepIdsAbove(Id next) {
    if (next > nextId) nextId = next;
  }

  // Lookup by handle; none when unknown. Pointers are valid until the next
  // structural change (elements added, layers added, Compact, Reindex).
  std::optional<Location> Find(Id id) const;
  Point* FindPoint(Id id);
  const Point* FindPoint(Id id) const;
  Polygon* FindPolygon(Id id);
  const Polygon* FindPolygon(Id id) const;
  Layer* LayerOf(const Location& at);

  // Appends elements to a layer of an object and indexes them.
  Point& AddPoint(int object, int layerNumber, const double pos[3]);
  Polygon& AddPolygon(int object, int layerNumber, Polygon polygon);
  // The surface of that name in an object, made with the default colour
  // when missing.
  Surface& SurfaceNamed(int object, const std::string& name);

  // Rebuilds the handle index and the use counts of every point.
  void Reindex();
  // Rebuilds the handle index alone, for a scene whose use counts are right
  // already (a reader that counted them as it made the polygons).
  void IndexHandles();
  // Drops removed polygons, then removed points no live polygon uses, with
  // their vertex-map values; keeps the points still in use.
  void Compact();

 private:
  HandleIndex index;
  Id nextId = 1;
};

// Whether two scenes hold the same content: every field of every object,
// layer, surface, element and map, with elements compared by position in
// their layer instead of by handle. `why` receives the first difference.
bool SameScene(const Scene& a, const Scene& b, std::string* why = nullptr);

// A four-character code as text: the four characters when they are all
// printable, otherwise "0x" and eight hex digits.
std::string CodeText(std::uint32_t code);

}  // namespace modeler
