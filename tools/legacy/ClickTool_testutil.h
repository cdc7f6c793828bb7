#pragma once
// The Knife, Trim, Extend and Bool tools over the headless host: layers
// written as polylines and boxes, and the measures their results are
// checked by (the enclosed area of a closed curve, the volume of faces).

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/nurbs/NurbsTool_testutil.h"

// Scene-file text of a layer, built item by item.
struct ClickLayer {
  std::string points, polys;
  int nPoints = 0, nPolys = 0;

  int Point(double x, double y, double z, bool selected = true) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "    p %.17g %.17g %.17g %d\n", x, y, z, selected ? 1 : 0);
    points += buf;
    return nPoints++;
  }
  // A straight-segment curve through the points (closed: back to the
  // first).
  void Polyline(const std::vector<std::array<double, 3>>& at, bool closed, bool selected = true) {
    std::vector<int> id;
    for (const auto& p : at) id.push_back(Point(p[0], p[1], p[2], selected));
    if (closed) id.push_back(id.front());
    const int segs = static_cast<int>(id.size()) - 1;
    std::string corners;
    for (int s = 0; s < segs; ++s) corners += " " + std::to_string(id[s]) + " " + std::to_string(id[s + 1]);
    std::string knots, weights, nurb(1, static_cast<char>('A' + segs - 1));
    for (int s = 0; s < segs; ++s) knots += "A  !!", weights += "!!", nurb += 'B';
    polys += "    poly \"CUR2\" \"Nurbs Curve\" " + std::string(selected ? "1 " : "0 ") + std::to_string(2 * segs) +
             corners + " 3\n" + "      tag \"NKNT\" \"" + knots + "\"\n      tag \"NURB\" \"" +
             nurb + "\"\n      tag \"NWGT\" \"" + weights + "\"\n";
    ++nPolys;
  }
  // The box from lo to hi, six quads facing out.
  void Box(const std::array<double, 3>& lo, const std::array<double, 3>& hi, bool selected = true) {
    int c[8];
    for (int k = 0; k < 8; ++k)
      c[k] = Point(k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2], selected);
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
      polys += "    poly \"FACE\" \"Default\" " + std::string(selected ? "1" : "0") + " 4";
      for (int k : f) polys += " " + std::to_string(c[k]);
      polys += " 0\n";
      ++nPolys;
    }
  }
  std::string Text() const {
    return "  points " + std::to_string(nPoints) + "\n" + points + "  polygons " + std::to_string(nPolys) + "\n" +
           polys;
  }
};

class ClickToolTest : public NurbsToolTest {
 protected:
  // The volume the faces enclose (by the divergence theorem; its magnitude,
  // so the faces' common facing does not matter).
  static double Volume(const std::vector<Corners>& faces) {
    double v = 0;
    for (const Corners& f : faces)
      for (std::size_t i = 1; i + 1 < f.size(); ++i) {
        const auto &a = f[0], &b = f[i], &c = f[i + 1];
        v += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
      }
    return std::fabs(v) / 6;
  }
  // The area a closed curve's corners enclose in the XY plane.
  static double Area(const Corners& c) {
    double a = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
      const auto& p = c[i];
      const auto& q = c[(i + 1) % c.size()];
      a += p[0] * q[1] - q[0] * p[1];
    }
    return std::fabs(a) / 2;
  }
  // A click in the top view at (x, y) and the build the host runs for it.
  void ClickBuild(double x, double y, int flags = 0) {
    Down(x, y, flags);
    Build();
  }
  // Every file of the test's home folder with its bytes.
  std::map<std::string, Bytes> HomeFiles() const {
    std::map<std::string, Bytes> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(home.Home()))
      if (e.is_regular_file()) out[e.path().string()] = ReadBytes(e.path().string());
    return out;
  }
};
