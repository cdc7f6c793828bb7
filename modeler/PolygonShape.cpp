#include "modeler/PolygonShape.h"

#include <cmath>

namespace modeler {

namespace {

using P3 = std::array<double, 3>;

P3 Lerp3(const P3& a, double wa, const P3& b, double wb) {
  return {a[0] * wa + b[0] * wb, a[1] * wa + b[1] * wb, a[2] * wa + b[2] * wb};
}

double Dist(const P3& a, const P3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The tangent at b between its neighbours a and c, weighted by the chords:
// (|b-a| (c-b) + |c-b| (b-a)) / (|b-a| + |c-b|); zero between two zero
// chords.
P3 Tangent(const P3& a, const P3& b, const P3& c) {
  const double l0 = Dist(a, b), l1 = Dist(b, c);
  if (l0 + l1 == 0) return {0, 0, 0};
  P3 t;
  for (int k = 0; k < 3; ++k) t[k] = ((c[k] - b[k]) * l0 + (b[k] - a[k]) * l1) / (l0 + l1);
  return t;
}

}  // namespace

void PolygonShape::MoveTo(const double p[3]) {
  points.push_back({p[0], p[1], p[2]});
  lines.push_back({static_cast<std::uint32_t>(points.size() - 1)});
}

void PolygonShape::LineTo(const double p[3]) {
  if (lines.empty()) {
    MoveTo(p);
    return;
  }
  std::vector<std::uint32_t>& line = lines.back();
  const P3 at{p[0], p[1], p[2]};
  if (points[line.back()] == at) return;
  if (line.size() >= 2 && points[line.front()] == at) {
    line.push_back(line.front());
    return;
  }
  points.push_back(at);
  line.push_back(static_cast<std::uint32_t>(points.size() - 1));
}

void PolygonShape::DropLonePoints() {
  std::vector<std::vector<std::uint32_t>> kept;
  for (auto& line : lines)
    if (line.size() >= 2) kept.push_back(std::move(line));
  lines = std::move(kept);
  // Polylines number their points in order, one run after another: the
  // points that stay keep their order.
  std::vector<std::uint32_t> at(points.size(), UINT32_MAX);
  std::vector<std::array<double, 3>> used;
  for (auto& line : lines)
    for (std::uint32_t& v : line) {
      if (at[v] == UINT32_MAX) {
        at[v] = static_cast<std::uint32_t>(used.size());
        used.push_back(points[v]);
      }
      v = at[v];
    }
  points = std::move(used);
}

void HostCurveShape(const std::vector<P3>& p, int steps, PolygonShape& out) {
  const std::size_t m = p.size();
  if (m < 2 || steps < 1) return;
  out.MoveTo(p[0].data());
  if (m == 2) {
    out.LineTo(p[1].data());
    return;
  }
  // The points with a mirrored chord beyond each end: E[j] = p[j - 1].
  std::vector<P3> e(m + 2);
  for (std::size_t k = 0; k < m; ++k) e[k + 1] = p[k];
  for (int k = 0; k < 3; ++k) {
    e[0][k] = 3 * (p[0][k] - p[1][k]) + p[2][k];
    e[m + 1][k] = 3 * (p[m - 1][k] - p[m - 2][k]) + p[m - 3][k];
  }
  for (std::size_t j = 1; j + 1 <= m; ++j) {
    const P3& b = e[j];
    const P3& c = e[j + 1];
    const P3 tb = Tangent(e[j - 1], b, c);
    const P3 tc = Tangent(b, c, e[j + 2]);
    for (int k = 1; k < steps; ++k) {
      // The cubic Hermite form between b and c.
      const double t = static_cast<double>(k) / steps, t2 = t * t, t3 = t2 * t;
      const double h01 = 3 * t2 - 2 * t3, h00 = 1 - h01, h10 = t3 - 2 * t2 + t, h11 = t3 - t2;
      const P3 q = Lerp3(Lerp3(b, h00, c, h01), 1, Lerp3(tb, h10, tc, h11), 1);
      out.LineTo(q.data());
    }
    out.LineTo(c.data());
  }
}

}  // namespace modeler
