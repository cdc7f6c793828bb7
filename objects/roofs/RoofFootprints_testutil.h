#pragma once
// The footprints the roof solver is tried on (tests, fuzz seeds and the
// benchmark beside CGAL): plan outlines, anticlockwise, in plan
// coordinates.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "foundation/math/Vec.h"

namespace roof_footprints {

using Plan = std::vector<Vec2<double>>;

inline Plan Rect() { return {{0, 0}, {4, 0}, {4, 2}, {0, 2}}; }
inline Plan Square2() { return {{0, 0}, {2, 0}, {2, 2}, {0, 2}}; }
inline Plan L() { return {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 5}, {0, 5}}; }
// Arms 4 and 1.5 wide.
inline Plan LUneven() { return {{0, 0}, {10, 0}, {10, 1.5}, {4, 1.5}, {4, 8}, {0, 8}}; }
inline Plan T() { return {{0, 0}, {6, 0}, {6, 2}, {4, 2}, {4, 6}, {2, 6}, {2, 2}, {0, 2}}; }
inline Plan U() { return {{0, 0}, {6, 0}, {6, 5}, {4, 5}, {4, 2}, {2, 2}, {2, 5}, {0, 5}}; }
inline Plan H() {
  return {{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 4}, {2, 4}, {2, 6}, {0, 6}};
}
inline Plan Plus() {
  return {{2, 0}, {4, 0}, {4, 2}, {6, 2}, {6, 4}, {4, 4}, {4, 6}, {2, 6}, {2, 4}, {0, 4}, {0, 2}, {2, 2}};
}
inline Plan Trapezoid() { return {{0, 0}, {8, 0}, {6, 3}, {1, 3}}; }
// The outer loop of a building round a courtyard: a 12 x 9 block with its
// corners cut and a bay on one side.
inline Plan Courtyard() {
  return {{1, 0}, {11, 0}, {12, 1}, {12, 8}, {11, 9}, {7.5, 9}, {7.5, 10}, {4.5, 10}, {4.5, 9}, {1, 9}, {0, 8}, {0, 1}};
}
inline Plan RectCollinear() { return {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {0, 2}}; }
// The middle of the long side pushed in by 1e-7.
inline Plan RectKink() { return {{0, 0}, {2, 1e-7}, {4, 0}, {4, 2}, {0, 2}}; }

inline Plan Regular(int n, double r) {
  Plan p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

// points tips at radius outer and as many notches at radius inner.
inline Plan Star(int points, double outer, double inner) {
  Plan p;
  for (int i = 0; i < 2 * points; ++i) {
    const double a = std::numbers::pi * i / points;
    const double r = i % 2 == 0 ? outer : inner;
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

// teeth teeth 1 wide and 3 high, 1 apart, on a spine 2 high.
inline Plan Comb(int teeth) {
  const double w = 2.0 * teeth - 1;
  Plan p = {{0, 0}, {w, 0}};
  for (int t = teeth - 1; t >= 0; --t) {
    const double x0 = 2.0 * t;
    p.push_back({x0 + 1, 5});
    p.push_back({x0, 5});
    if (t > 0) {
      p.push_back({x0, 2});
      p.push_back({x0 - 1, 2});
    }
  }
  return p;
}

// n corners at increasing angles (jittered about even steps) and radii
// between 1 and 2 from a fixed generator: a star-shaped polygon.
inline Plan RandomStar(int n, std::uint32_t seed) {
  std::uint64_t s = seed * 2654435761u + 1;
  const auto next = [&s] {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  };
  Plan p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * (i + 0.8 * next()) / n;
    const double r = 1 + next();
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

}  // namespace roof_footprints
