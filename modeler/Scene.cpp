/*
 * Keeps a scene's points and polygons under number handles, so that references survive when the
 * vectors holding them move. An index maps each handle to its object, layer and position; adding
 * an element extends the index, while a new layer or a compaction rebuilds it. Points also count
 * the live polygons that use them, and compaction reads that count to decide which points marked
 * removed may go. Scenes are compared by position, so two equal scenes may use different handles.
 * Pointers and references answered here last only until the vector behind them changes.
 */
#include "modeler/Scene.h"

#include <algorithm>
#include <cstdio>

namespace modeler {

// Type and name must both match; the same name may stand under another type.
VMap* Layer::FindVMap(std::uint32_t type, const std::string& mapName) {
  for (VMap& m : vmaps)
    if (m.type == type && m.name == mapName) return &m;
  return nullptr;
}

const VMap* Layer::FindVMap(std::uint32_t type, const std::string& mapName) const {
  // Shares the search with the other overload. The cast drops const only for a lookup that changes
  // nothing, and the answer is const again.
  return const_cast<Layer*>(this)->FindVMap(type, mapName);
}

// The binary search relies on layers standing in rising order of number, which LayerNumber keeps
// by inserting in place.
Layer* Object::FindLayer(int number) {
  auto it = std::lower_bound(layers.begin(), layers.end(), number,
                             [](const Layer& l, int n) { return l.number < n; });
  return it != layers.end() && it->number == number ? &*it : nullptr;
}

const Layer* Object::FindLayer(int number) const {
  return const_cast<Object*>(this)->FindLayer(number);
}

Layer& Object::LayerNumber(int number) {
  auto it = std::lower_bound(layers.begin(), layers.end(), number,
                             [](const Layer& l, int n) { return l.number < n; });
  if (it != layers.end() && it->number == number) return *it;
  Layer fresh;
  fresh.number = number;
  // Inserting shifts the layers behind: with layers 1 and 3, adding 2 moves layer 3 from position
  // 1 to 2. Earlier pointers to layers and the positions in the handle index are then out of date,
  // so the Add methods compare layer counts and call Reindex.
  return *layers.insert(it, std::move(fresh));
}

Surface* Object::FindSurface(const std::string& surfaceName) {
  for (Surface& s : surfaces)
    if (s.name == surfaceName) return &s;
  return nullptr;
}

const Surface* Object::FindSurface(const std::string& surfaceName) const {
  return const_cast<Object*>(this)->FindSurface(surfaceName);
}

std::size_t HandleIndex::Home(Id id) const {
  // Handles count up from 1: a multiplicative hash spreads neighbours, and
  // its high bits scale to the table's length (any length, not only powers
  // of two, so the table stays near 3/4 full).
  const unsigned __int128 h = id * 0x9E3779B97F4A7C15ull;
  // Reads the hash as a fraction of 2^64 and scales it to the table: a hash of 2^63 with 64 slots
  // gives slot 32. The result is always below the length when the table is not empty.
  return static_cast<std::size_t>((h * slots.size()) >> 64);
}

std::optional<Location> HandleIndex::Find(Id id) const {
  // Handle 0 marks an empty slot; let through, it would match one and answer that slot's location.
  if (id == 0) return std::nullopt;
  // The last run that starts at or before the handle.
  auto after = std::upper_bound(runs.begin(), runs.end(), id, [](Id v, const Run& r) { return v < r.first; });
  // Only the run before `after` can hold the handle. With a run of 5 handles from 100 at index 20,
  // handle 103 lies 3 in and gives index 23, while 105 fails the test and is looked for in the
  // table.
  if (after != runs.begin() && id - std::prev(after)->first < std::prev(after)->count) {
    Location at = std::prev(after)->at;
    at.index += static_cast<int>(id - std::prev(after)->first);
    return at;
  }
  if (slots.empty()) return std::nullopt;
  // Steps from the home slot and wraps at the end. Slotted keeps at least a quarter of the table
  // empty, so the loop ends, and since entries are not erased singly, an empty slot proves the
  // handle absent.
  for (std::size_t i = Home(id);; i = i + 1 == slots.size() ? 0 : i + 1) {
    const Slot& s = slots[i];
    if (s.id == id) return s.at;
    if (s.id == 0) return std::nullopt;
  }
}

// Finds the handle's slot or claims an empty one, and leaves it to the caller to write the
// location. The pointer lasts until the table grows.
Location* HandleIndex::Slotted(Id id) {
  // Checked before the search so that an empty slot remains. With 64 slots the 48th entry still
  // fits (192 is not above 192); the call after it doubles the table to 128.
  if ((used + 1) * 4 > slots.size() * 3) Grow(slots.empty() ? 64 : slots.size() * 2);
  for (std::size_t i = Home(id);; i = i + 1 == slots.size() ? 0 : i + 1) {
    Slot& s = slots[i];
    if (s.id == id) return &s.at;
    if (s.id == 0) {
      s.id = id;
      ++used;
      return &s.at;
    }
  }
}

void HandleIndex::Add(Id id, const Location& at) {
  if (!runs.empty()) {
    Run& last = runs.back();
    // Find derives a position from the run's start alone, so object, layer, kind and index must
    // all follow on, not just the handle.
    if (id == last.first + last.count && at.object == last.at.object && at.layer == last.at.layer &&
        at.polygon == last.at.polygon && at.index == last.at.index + static_cast<int>(last.count) &&
        last.count < UINT32_MAX) {
      ++last.count;
      return;
    }
    // The last run is the only one that may be short: a layer built one
    // element at a time grows it into a long run, and elements added
    // between others leave it short, so it moves to the table.
    if (last.count < kShortestRun) {
      // Copied first, because `last` refers to the element that pop_back destroys.
      const Run shortRun = last;
      runs.pop_back();
      Location where = shortRun.at;
      for (std::uint32_t k = 0; k < shortRun.count; ++k, ++where.index) *Slotted(shortRun.first + k) = where;
    }
  }
  // Find needs runs sorted by first handle. Handles count up, so a new one belongs at the end.
  runs.push_back(Run{id, 1, at});
}

namespace {

// The end of the run of elements from i whose handles count up one by one.
template <class Element>
std::size_t RunEnd(const std::vector<Element>& elements, std::size_t i) {
  // Handles 7, 8, 9, 12 from position 0 end at 3. The answer is at least i + 1, which keeps the
  // loops in Rebuild moving.
  std::size_t e = i + 1;
  while (e < elements.size() && elements[e].id == elements[e - 1].id + 1 && e - i < UINT32_MAX) ++e;
  return e;
}

}  // namespace

void HandleIndex::Rebuild(const std::vector<Object>& objects) {
  Clear();
  // Each layer's points, then its polygons, run by run: first counting what
  // goes to the table, so that it is made at its size once.
  auto eachRun = [&](auto&& visit) {
    for (int oi = 0; oi < static_cast<int>(objects.size()); ++oi)
      for (int li = 0; li < static_cast<int>(objects[oi].layers.size()); ++li) {
        const Layer& l = objects[oi].layers[li];
        for (std::size_t i = 0; i < l.points.size(); i = RunEnd(l.points, i))
          visit(l.points, i, RunEnd(l.points, i), Location{oi, li, static_cast<int>(i), false});
        for (std::size_t i = 0; i < l.polygons.size(); i = RunEnd(l.polygons, i))
          visit(l.polygons, i, RunEnd(l.polygons, i), Location{oi, li, static_cast<int>(i), true});
      }
  };
  std::size_t loose = 0;
  // This pass only counts elements in runs too short to be stored as runs; the second pass walks
  // the same runs and places them.
  eachRun([&](const auto&, std::size_t i, std::size_t e, const Location&) {
    if (e - i < kShortestRun) loose += e - i;
  });
  Reserve(loose);
  eachRun([&](const auto& elements, std::size_t i, std::size_t e, Location at) {
    if (e - i >= kShortestRun) {
      runs.push_back(Run{elements[i].id, static_cast<std::uint32_t>(e - i), at});
      return;
    }
    for (std::size_t k = i; k < e; ++k, ++at.index) *Slotted(elements[k].id) = at;
  });
  // Runs were gathered in scene order, and a later layer can hold earlier handles. Sorting serves
  // the search in Find and puts the highest run last, where Add looks for one to extend.
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
}

void HandleIndex::Clear() {
  // The table keeps its length, so a rebuild can fill the same slots again.
  std::fill(slots.begin(), slots.end(), Slot{});
  used = 0;
  runs.clear();
}

void HandleIndex::Reserve(std::size_t count) {
  if (count == 0) return;
  // Leaves room below the three-quarter limit: 300 entries ask for 408 slots, and 1200 is within
  // 1224. The 8 makes up for the remainder that the division drops.
  const std::size_t capacity = std::max<std::size_t>(64, count / 3 * 4 + 8);
  if (capacity > slots.size()) Grow(capacity);
}

void HandleIndex::Grow(std::size_t capacity) {
  std::vector<Slot> old = std::move(slots);
  slots.assign(capacity, Slot{});
  used = 0;
  // Home depends on the table's length, so each entry has to be placed anew. Slotted counts them
  // again, which is why `used` starts from 0.
  for (const Slot& s : old)
    if (s.id != 0) *Slotted(s.id) = s.at;
}

// A fresh scene already has object 0, so elements can be added to it at once.
Scene::Scene() { objects.emplace_back(); }

std::optional<Location> Scene::Find(Id id) const { return index.Find(id); }

// Makes no range check: the location must come from an index that matches the present order of
// objects and layers.
Layer* Scene::LayerOf(const Location& at) { return &objects[at.object].layers[at.layer]; }

Point* Scene::FindPoint(Id id) {
  const std::optional<Location> at = Find(id);
  // Points and polygons share one series of handles, so a polygon's handle is turned away here. An
  // element marked removed is still found until Compact drops it.
  if (!at || at->polygon) return nullptr;
  return &LayerOf(*at)->points[at->index];
}

const Point* Scene::FindPoint(Id id) const { return const_cast<Scene*>(this)->FindPoint(id); }

Polygon* Scene::FindPolygon(Id id) {
  const std::optional<Location> at = Find(id);
  if (!at || !at->polygon) return nullptr;
  return &LayerOf(*at)->polygons[at->index];
}

const Polygon* Scene::FindPolygon(Id id) const {
  return const_cast<Scene*>(this)->FindPolygon(id);
}

Point& Scene::AddPoint(int object, int layerNumber, const double pos[3]) {
  Object& o = objects[object];
  const std::size_t layersBefore = o.layers.size();
  Layer& layer = o.LayerNumber(layerNumber);
  // A new layer may have shifted others, so the index is put right before the new element enters
  // it. Reindex moves no layers, so the reference `layer` still holds.
  if (o.layers.size() != layersBefore) Reindex();
  Point p;
  p.id = NewId();
  p.pos[0] = pos[0];
  p.pos[1] = pos[1];
  p.pos[2] = pos[2];
  layer.points.push_back(p);
  // The element is already in the vector, so its index is the size less one.
  index.Add(p.id, Location{object, static_cast<int>(&layer - o.layers.data()),
                           static_cast<int>(layer.points.size() - 1), false});
  return layer.points.back();
}

Polygon& Scene::AddPolygon(int object, int layerNumber, Polygon polygon) {
  Object& o = objects[object];
  const std::size_t layersBefore = o.layers.size();
  Layer& layer = o.LayerNumber(layerNumber);
  if (o.layers.size() != layersBefore) Reindex();
  // Whatever id and removal mark the caller passed in are replaced.
  polygon.id = NewId();
  polygon.removed = false;
  // Must come before the move below, which takes the vertex list away. A point listed twice counts
  // twice, as in Reindex, and a handle that names no point is passed over.
  for (Id v : polygon.points)
    if (Point* p = FindPoint(v)) ++p->uses;
  layer.polygons.push_back(std::move(polygon));
  Polygon& added = layer.polygons.back();
  index.Add(added.id, Location{object, static_cast<int>(&layer - o.layers.data()),
                               static_cast<int>(layer.polygons.size() - 1), true});
  return added;
}

// Finds the surface or makes it, so repeated calls with a name do not add it twice. The reference
// lasts until another surface is added to the object.
Surface& Scene::SurfaceNamed(int object, const std::string& surfaceName) {
  Object& o = objects[object];
  if (Surface* s = o.FindSurface(surfaceName)) return *s;
  Surface s;
  s.id = NewId();
  s.name = surfaceName;
  o.surfaces.push_back(s);
  return o.surfaces.back();
}

void Scene::Reindex() {
  // The index comes first because the recount below finds points by handle. All counts are then
  // zeroed before any polygon is counted.
  IndexHandles();
  for (Object& o : objects)
    for (Layer& l : o.layers)
      for (Point& p : l.points) p.uses = 0;
  for (Object& o : objects)
    for (Layer& l : o.layers)
      for (const Polygon& pol : l.polygons)
        if (!pol.removed)
          for (Id v : pol.points)
            if (Point* p = FindPoint(v)) ++p->uses;
}

// Renews positions only; the points' use counts stay as they are.
void Scene::IndexHandles() { index.Rebuild(objects); }

// Drops polygons marked removed, and marked points that no live polygon uses. A marked point still
// in use stays and loses its mark, so the use counts must be right beforehand.
void Scene::Compact() {
  for (Object& o : objects) {
    for (Layer& l : o.layers) {
      std::vector<Id> goneIds;
      for (const Polygon& pol : l.polygons)
        if (pol.removed) goneIds.push_back(pol.id);
      for (const Point& p : l.points)
        if (p.removed && p.uses == 0) goneIds.push_back(p.id);
      if (goneIds.empty()) {
        // With nothing to drop there may still be marked points in use, whose marks have to be
        // cleared.
        for (Point& p : l.points) p.removed = false;
        continue;
      }
      // Sorted for the binary search in `gone`, which is asked about each element and map value of
      // the layer.
      std::sort(goneIds.begin(), goneIds.end());
      auto gone = [&](Id id) { return std::binary_search(goneIds.begin(), goneIds.end(), id); };
      l.polygons.erase(std::remove_if(l.polygons.begin(), l.polygons.end(),
                                      [&](const Polygon& p) { return gone(p.id); }),
                       l.polygons.end());
      l.points.erase(std::remove_if(l.points.begin(), l.points.end(),
                                    [&](const Point& p) { return gone(p.id); }),
                     l.points.end());
      for (Point& p : l.points) p.removed = false;
      // Map values go with their elements. A value keyed by two handles goes when either is gone;
      // otherwise it would stay under a handle that no longer names anything.
      for (VMap& m : l.vmaps) {
        for (auto it = m.values.begin(); it != m.values.end();)
          it = gone(it->first) ? m.values.erase(it) : std::next(it);
        for (auto it = m.polyValues.begin(); it != m.polyValues.end();)
          it = gone(it->first.first) || gone(it->first.second) ? m.polyValues.erase(it)
                                                              : std::next(it);
      }
    }
  }
  // Erasing shifted later elements forward, so positions in the index are out of date.
  Reindex();
}

std::string CodeText(std::uint32_t code) {
  // High byte first: 0x46414345 reads FACE. One byte outside the printable range, a blank, a quote
  // or a backslash sends the whole code to hex, so 1 becomes 0x00000001.
  char c[4] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
               static_cast<char>(code >> 8), static_cast<char>(code)};
  bool printable = true;
  for (char ch : c)
    if (ch < 0x21 || ch > 0x7E || ch == '"' || ch == '\\') printable = false;
  if (printable) return std::string(c, 4);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
  return hex;
}

namespace {

// Fail answers false, so a check can return it directly and the first difference found is the one
// reported. `why` may be null.
struct Differ {
  std::string* why;
  bool Fail(const std::string& what) {
    if (why) *why = what;
    return false;
  }
};

// Position of every element of a layer, by handle.
std::unordered_map<Id, int> Positions(const Layer& l) {
  // One map serves both kinds because their handles do not clash. Positions do overlap: the first
  // point and the first polygon both give 0.
  std::unordered_map<Id, int> at;
  for (int i = 0; i < static_cast<int>(l.points.size()); ++i) at[l.points[i].id] = i;
  for (int i = 0; i < static_cast<int>(l.polygons.size()); ++i) at[l.polygons[i].id] = i;
  return at;
}

// A handle that is not in the layer gives -1, which is no valid position.
int PositionOf(const std::unordered_map<Id, int>& at, Id id) {
  auto it = at.find(id);
  return it == at.end() ? -1 : it->second;
}

// A NaN differs from itself, so the second test makes two NaNs in the same place count as equal.
bool SameFloats(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i]) && !(a[i] != a[i] && b[i] != b[i])) return false;
  return true;
}

bool SameDouble(double a, double b) { return a == b || (a != a && b != b); }

bool SameLayer(const Layer& a, const Layer& b, const std::string& where, Differ& d) {
  if (a.name != b.name) return d.Fail(where + ": names differ");
  // Equal counts are settled first, so the loops below can index both layers by the size of one.
  if (a.points.size() != b.points.size()) return d.Fail(where + ": point counts differ");
  if (a.polygons.size() != b.polygons.size()) return d.Fail(where + ": polygon counts differ");
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    const Point& p = a.points[i];
    const Point& q = b.points[i];
    for (int k = 0; k < 3; ++k)
      if (!SameDouble(p.pos[k], q.pos[k]))
        return d.Fail(where + ": point " + std::to_string(i) + " positions differ");
    if (p.selected != q.selected)
      return d.Fail(where + ": point " + std::to_string(i) + " selection differs");
  }
  // Corners are compared by where their points stand: handles 11, 12, 13 in one layer match 41,
  // 42, 43 in the other when both stand at positions 0, 1, 2.
  const auto atA = Positions(a);
  const auto atB = Positions(b);
  for (std::size_t i = 0; i < a.polygons.size(); ++i) {
    const Polygon& p = a.polygons[i];
    const Polygon& q = b.polygons[i];
    const std::string what = where + ": polygon " + std::to_string(i);
    if (p.type != q.type) return d.Fail(what + " types differ");
    if (p.surface != q.surface) return d.Fail(what + " surfaces differ");
    if (p.selected != q.selected) return d.Fail(what + " selection differs");
    if (p.tags != q.tags) return d.Fail(what + " tags differ");
    if (p.points.size() != q.points.size()) return d.Fail(what + " vertex counts differ");
    for (std::size_t k = 0; k < p.points.size(); ++k)
      if (PositionOf(atA, p.points[k]) != PositionOf(atB, q.points[k]))
        return d.Fail(what + " vertex " + std::to_string(k) + " differs");
  }
  if (a.vmaps.size() != b.vmaps.size()) return d.Fail(where + ": vertex map counts differ");
  for (std::size_t i = 0; i < a.vmaps.size(); ++i) {
    const VMap& m = a.vmaps[i];
    const VMap& n = b.vmaps[i];
    const std::string what = where + ": vertex map " + std::to_string(i);
    if (m.type != n.type || m.name != n.name || m.dim != n.dim)
      return d.Fail(what + " type, name or dimension differ");
    // Values are keyed again by position in ordered maps, so both sides are walked in the same
    // order whatever their handles. The size check lets `ib` advance without an end test of its
    // own.
    std::map<int, std::vector<float>> va, vb;
    for (const auto& [id, v] : m.values) va[PositionOf(atA, id)] = v;
    for (const auto& [id, v] : n.values) vb[PositionOf(atB, id)] = v;
    if (va.size() != vb.size()) return d.Fail(what + " value counts differ");
    for (auto ia = va.begin(), ib = vb.begin(); ia != va.end(); ++ia, ++ib)
      if (ia->first != ib->first || !SameFloats(ia->second, ib->second))
        return d.Fail(what + " values differ");
    // The same for values keyed by two handles, with both turned into positions.
    std::map<std::pair<int, int>, std::vector<float>> pa, pb;
    for (const auto& [key, v] : m.polyValues)
      pa[{PositionOf(atA, key.first), PositionOf(atA, key.second)}] = v;
    for (const auto& [key, v] : n.polyValues)
      pb[{PositionOf(atB, key.first), PositionOf(atB, key.second)}] = v;
    if (pa.size() != pb.size()) return d.Fail(what + " polygon value counts differ");
    for (auto ia = pa.begin(), ib = pb.begin(); ia != pa.end(); ++ia, ++ib)
      if (ia->first != ib->first || !SameFloats(ia->second, ib->second))
        return d.Fail(what + " polygon values differ");
  }
  return true;
}

}  // namespace

// Stops at the first difference and describes it in `why`. The order of objects, surfaces, layers
// and elements matters, while handles, removal marks and use counts take no part.
bool SameScene(const Scene& a, const Scene& b, std::string* why) {
  Differ d{why};
  if (a.current != b.current) return d.Fail("current objects differ");
  if (a.currentSurface != b.currentSurface) return d.Fail("current surfaces differ");
  if (a.currentTexture != b.currentTexture) return d.Fail("current texture maps differ");
  if (a.objects.size() != b.objects.size()) return d.Fail("object counts differ");
  for (std::size_t oi = 0; oi < a.objects.size(); ++oi) {
    const Object& o = a.objects[oi];
    const Object& p = b.objects[oi];
    const std::string where = "object " + std::to_string(oi);
    if (o.name != p.name) return d.Fail(where + ": names differ");
    if (o.primary != p.primary || o.foreground != p.foreground || o.background != p.background)
      return d.Fail(where + ": active layers differ");
    if (o.surfaces.size() != p.surfaces.size()) return d.Fail(where + ": surface counts differ");
    for (std::size_t i = 0; i < o.surfaces.size(); ++i) {
      if (o.surfaces[i].name != p.surfaces[i].name)
        return d.Fail(where + ": surface " + std::to_string(i) + " names differ");
      for (int k = 0; k < 3; ++k)
        if (!SameDouble(o.surfaces[i].color[k], p.surfaces[i].color[k]))
          return d.Fail(where + ": surface " + std::to_string(i) + " colours differ");
    }
    if (o.layers.size() != p.layers.size()) return d.Fail(where + ": layer counts differ");
    for (std::size_t li = 0; li < o.layers.size(); ++li) {
      if (o.layers[li].number != p.layers[li].number)
        return d.Fail(where + ": layer numbers differ");
      // SameLayer has already written the reason through `d`, so a plain false is enough.
      if (!SameLayer(o.layers[li], p.layers[li],
                     where + " layer " + std::to_string(o.layers[li].number), d))
        return false;
    }
  }
  return true;
}

}  // namespace modeler
