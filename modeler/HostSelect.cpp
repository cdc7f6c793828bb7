// The host's selection as a person's clicks set it: by number, all or none,
// and the click select that picks what lies under the cursor in the view.

#include <cmath>
#include <cstdio>
#include <limits>

#include "modeler/Host.h"
#include "sdk/MeshEdit.h"

namespace modeler {

namespace {

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A point as the view shows it: x and y in pixels, depth in scene units along the view direction,
// so a smaller depth is nearer the eye.
struct Pixel {
  double x = 0, y = 0, depth = 0;
};

// The squared distance from c to the segment a-b, in pixels.
double SegmentDist2(const Pixel& a, const Pixel& b, double cx, double cy) {
  const double ex = b.x - a.x, ey = b.y - a.y;
  const double len2 = ex * ex + ey * ey;
  // t is held to 0..1 so that the line beyond the ends doesn't count. From (0,0) to (10,0) with c
  // at (14,3), t is 1.4, becomes 1, and the result is 16 + 9 = 25. Ends on one pixel make len2
  // zero; t is then 0 and nothing is divided.
  double t = len2 > 0 ? ((cx - a.x) * ex + (cy - a.y) * ey) / len2 : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  const double dx = a.x + t * ex - cx, dy = a.y + t * ey - cy;
  return dx * dx + dy * dy;
}

// Whether c lies inside the closed outline (even-odd rule).
bool Inside(const std::vector<Pixel>& ring, double cx, double cy) {
  bool in = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const Pixel& a = ring[i];
    const Pixel& b = ring[j];
    // An edge counts when its ends lie on different sides of cy, which also rules out level edges
    // and so a zero divisor. In a square from 0 to 10 with c at (5,5), the right edge toggles and
    // the left one doesn't: inside.
    if ((a.y > cy) != (b.y > cy) && cx < (b.x - a.x) * (cy - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// How near a polygon comes to a click: the squared pixel distance (0 when a
// face holds it) and the depth the tie between equally near ones goes by.
struct Hit {
  // Infinity stands for nothing taken yet, so a polygon whose runs were all skipped can't pass the
  // reach test in SelectAt.
  double dist2 = std::numeric_limits<double>::infinity();
  double depth = std::numeric_limits<double>::infinity();

  // A face (closed outline) or an open polyline of the polygon.
  void Take(const std::vector<Pixel>& run, bool face, double cx, double cy) {
    if (run.empty()) return;
    double d = std::numeric_limits<double>::infinity();
    if (face && run.size() >= 3 && Inside(run, cx, cy)) d = 0;
    if (run.size() == 1) {
      const double dx = run[0].x - cx, dy = run[0].y - cy;
      d = std::min(d, dx * dx + dy * dy);
    }
    for (std::size_t i = 0; i + 1 < run.size(); ++i) d = std::min(d, SegmentDist2(run[i], run[i + 1], cx, cy));
    if (face && run.size() >= 3) d = std::min(d, SegmentDist2(run.back(), run.front(), cx, cy));
    // The mean depth stands for the run: of two faces that both hold the click, the one nearer the
    // eye is kept.
    double depth = 0;
    for (const Pixel& p : run) depth += p.depth;
    depth /= static_cast<double>(run.size());
    if (d < dist2 || (d == dist2 && depth < this->depth)) {
      dist2 = d;
      this->depth = depth;
    }
  }
};

}  // namespace

bool Host::SelectionFree(std::string& error) const {
  if (tool || openEdit) {
    error = tool ? "end the tool first: a click select drops it in the host too" : "a mesh edit is open";
    return false;
  }
  return true;
}

// Gives false only for a perspective point not in front of the eye; px and py are then left unset,
// so callers must drop the point.
bool Host::ViewPosition(const double pos[3], double& px, double& py, double& depth) const {
  const View& v = settings.view;
  double right[3], up[3], dir[3];
  ViewAxes(v, right, up, dir);
  if (v.axis >= 0 && v.axis <= 2) {
    px = Dot(pos, right) / v.pixel;
    py = Dot(pos, up) / v.pixel;
    depth = Dot(pos, dir);
    return true;
  }
  // Perspective: one pixel is `pixel` wide at the target's distance.
  const double d[3] = {pos[0] - v.eye[0], pos[1] - v.eye[1], pos[2] - v.eye[2]};
  const double t[3] = {v.target[0] - v.eye[0], v.target[1] - v.eye[1], v.target[2] - v.eye[2]};
  depth = Dot(d, dir);
  if (!(depth > 0)) return false;
  // With the target 10 away, a pixel of 0.01 and a point at depth 9, scale is 10 / 9 / 0.01, about
  // 111, so 0.5 units off the axis shows at 55.6 pixels.
  const double scale = std::sqrt(Dot(t, t)) / depth / v.pixel;
  px = Dot(d, right) * scale;
  py = Dot(d, up) * scale;
  return true;
}

bool Host::SelectNumbers(bool polygons, const std::vector<long long>& numbers, bool select, std::string& error) {
  if (!SelectionFree(error)) return false;
  Object& o = scene.CurrentObject();
  Layer* l = o.FindLayer(o.primary);
  const long long count = !l ? 0 : static_cast<long long>(polygons ? l->polygons.size() : l->points.size());
  // All numbers are checked before any flag is set, so one bad number leaves the selection as it
  // was. A missing layer counts as 0 elements: each number is refused, and an empty list succeeds
  // without touching l.
  for (long long n : numbers)
    if (n < 0 || n >= count) {
      error = "the primary layer " + std::to_string(o.primary) + " has no " + (polygons ? "polygon " : "point ") +
              std::to_string(n) + " (it has " + std::to_string(count) + ")";
      return false;
    }
  for (long long n : numbers) {
    const std::size_t i = static_cast<std::size_t>(n);
    if (polygons)
      l->polygons[i].selected = select;
    else
      l->points[i].selected = select;
  }
  return true;
}

void Host::SelectAll(bool polygons, bool select) {
  Object& o = scene.CurrentObject();
  for (int number : o.foreground)
    if (Layer* l = o.FindLayer(number)) {
      if (polygons)
        for (Polygon& p : l->polygons) p.selected = select;
      else
        for (Point& p : l->points) p.selected = select;
    }
}

bool Host::SelectAt(bool polygons, double cx, double cy, bool select, std::string& error) {
  if (!SelectionFree(error)) return false;
  Object& o = scene.CurrentObject();
  auto pixel = [&](const double pos[3], Pixel& out) { return ViewPosition(pos, out.x, out.y, out.depth); };
  // The nearest within reach so far, as its layer and number there.
  Hit best;
  best.dist2 = kPickPixels * kPickPixels;
  int bestLayer = 0;
  std::size_t bestIndex = 0;
  auto offer = [&](const Hit& h, int layer, std::size_t index) {
    // The first hit may lie exactly at the reach; later ones must be nearer, or equally near and
    // less deep. On a full tie the earlier element stays.
    const bool nearer = bestLayer == 0 ? h.dist2 <= best.dist2
                                       : h.dist2 < best.dist2 || (h.dist2 == best.dist2 && h.depth < best.depth);
    if (!nearer) return;
    best = h;
    bestLayer = layer;
    bestIndex = index;
  };
  polygonTypes.BeginPass();
  PolygonShape shape;
  std::vector<Pixel> run;
  bool seen = true;  // every point of the run in front of the eye
  auto add = [&](const std::array<double, 3>& q) {
    Pixel at;
    // One point not in front of the eye makes the whole run be skipped; it isn't cut off at the
    // eye.
    if (pixel(q.data(), at))
      run.push_back(at);
    else
      seen = false;
  };
  auto start = [&] {
    run.clear();
    seen = true;
  };
  for (int number : o.foreground) {
    const Layer* l = o.FindLayer(number);
    const std::size_t count = !l ? 0 : polygons ? l->polygons.size() : l->points.size();
    for (std::size_t i = 0; i < count; ++i) {
      Hit h;
      if (!polygons) {
        const Point& p = l->points[i];
        if (p.removed) continue;
        start();
        add({p.pos[0], p.pos[1], p.pos[2]});
        if (seen) h.Take(run, false, cx, cy);
        offer(h, number, i);
        continue;
      }
      if (l->polygons[i].removed) continue;
      // A handler's callbacks may look at the scene: the layer is looked up
      // again after them.
      const bool drawn = DrawnShape(l->polygons[i], shape);
      l = o.FindLayer(number);
      if (!l || i >= l->polygons.size()) break;
      if (drawn) {
        const std::size_t k = static_cast<std::size_t>(shape.vertsPerFace);
        // k > 0 keeps the loop from standing still at f, and an incomplete last face is left out:
        // 10 entries with k = 4 give two faces.
        for (std::size_t f = 0; k > 0 && f + k <= shape.faces.size(); f += k) {
          start();
          for (std::size_t j = 0; j < k; ++j) add(shape.points[shape.faces[f + j]]);
          if (seen) h.Take(run, true, cx, cy);
        }
        for (const auto& line : shape.lines) {
          start();
          for (std::uint32_t v : line) add(shape.points[v]);
          if (seen) h.Take(run, false, cx, cy);
        }
      } else {
        const Polygon& pol = l->polygons[i];
        start();
        for (Id v : pol.points)
          if (const Point* p = scene.FindPoint(v)) add({p->pos[0], p->pos[1], p->pos[2]});
        if (seen) h.Take(run, pol.type == POLY_FACE, cx, cy);
      }
      offer(h, number, i);
    }
  }
  // A bestLayer of 0 means no hit. The layer is found by its number again because callbacks may
  // have run since the hit was noted.
  Layer* l = bestLayer ? o.FindLayer(bestLayer) : nullptr;
  if (!l || bestIndex >= (polygons ? l->polygons.size() : l->points.size())) {
    char at[64];
    std::snprintf(at, sizeof at, "%.6g %.6g", cx, cy);
    error = std::string("no ") + (polygons ? "polygon" : "point") +
            " of the foreground layers lies under a click at pixel " + at + " of the view";
    return false;
  }
  // The other flags stay as they are, so clicks add up until something deselects.
  if (polygons)
    l->polygons[bestIndex].selected = select;
  else
    l->points[bestIndex].selected = select;
  return true;
}

std::string Host::SelectionText() const {
  const Object& o = scene.CurrentObject();
  long points = 0, polygons = 0;
  for (int number : o.foreground)
    if (const Layer* l = o.FindLayer(number)) {
      // SelectAll sets the flag on removed elements too, so they are left out of the count here.
      for (const Point& p : l->points) points += p.selected && !p.removed;
      for (const Polygon& p : l->polygons) polygons += p.selected && !p.removed;
    }
  return "selected " + std::to_string(points) + (points == 1 ? " point, " : " points, ") + std::to_string(polygons) +
         (polygons == 1 ? " polygon" : " polygons");
}

}  // namespace modeler
