// Polygons with holes built from bytes: an outline and hole loops over a
// coarse 16 x 16 grid, so touching corners, shared points, collinear edges
// and equal distances are common, with NaN, infinities and repeated points
// mixed in. Each input goes through the connection search
// (Pol(points, loops, tol)), the older jumper walk (AddPolHolesLegacy) and
// the ear clipping of both rings (CalcTriple).
//
// Input: byte 0 the flags (bits 0-1 the tolerance, bit 2 one point per grid
// position, so loops meeting there share it; bit 3 the plane tilted about
// the y axis), then per loop a count byte (corners: count % 32) and one byte
// per corner: x = low four bits, y = high four bits, except 0xFF (x is NaN),
// 0xFE (x is infinite) and 0xFD (the previous point of the loop again). The
// first loop is the outline; at most 10 loops.
//
// Beyond "no crash, no hang, no leak, no undefined behaviour": every point
// of a ring is a point of the input loops, and every triangle names corners
// of its ring only (by point and by corner position, the two agreeing).

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"

namespace {

constexpr int kMaxLoops = 10;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The ring holds input points only; its triangles name its corners only.
void CheckRingAndTriangles(Pol& pol, const std::set<int>& input) {
  std::set<int> ring;
  for (int i : pol.corners) {
    Check(input.count(i) == 1);
    ring.insert(i);
  }
  DynamicArray<Vec3<int>> byPoint, byCorner;
  pol.CalcTriple(&byPoint, &byCorner);
  Check(byPoint.count == byCorner.count);
  for (int t = 0; t < byPoint.count; ++t) {
    const int p[3] = {byPoint.items[t].x, byPoint.items[t].y, byPoint.items[t].z};
    const int c[3] = {byCorner.items[t].x, byCorner.items[t].y, byCorner.items[t].z};
    for (int k = 0; k < 3; ++k) {
      Check(ring.count(p[k]) == 1);
      Check(c[k] >= 0 && c[k] < pol.corners.count);
      Check(pol.corners.items[c[k]] == p[k]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const double tols[4] = {1e-10, 1e-6, 1e-3, 0.25};
  const double tol = tols[data[0] & 3];
  const bool weld = (data[0] & 4) != 0;
  const bool tilt = (data[0] & 8) != 0;

  Points<double> pts;
  std::map<int, int> byGrid;
  Container<DynamicArray<int>> loops;
  std::set<int> input;
  std::size_t at = 1;
  while (at < size && loops.count < kMaxLoops) {
    const int n = data[at++] % 32;
    DynamicArray<int>* loop = loops.AddEmptyM(4);
    for (int c = 0; c < n && at < size; ++c) {
      const std::uint8_t b = data[at++];
      if (b == 0xFD && loop->count > 0) {
        loop->Add(loop->items[loop->count - 1], 8);
        continue;
      }
      double x = b & 15, y = b >> 4;
      if (b == 0xFF) x = std::numeric_limits<double>::quiet_NaN();
      if (b == 0xFE) x = std::numeric_limits<double>::infinity();
      const Vec3<double> p(x, y, tilt ? 0.5 * x : 0.0);
      int idx;
      if (weld && b < 0xFD && byGrid.count(b)) {
        idx = byGrid[b];
      } else {
        idx = pts.AddNewPoint(p, 16);
        if (weld) byGrid[b] = idx;
      }
      loop->Add(idx, 8);
      input.insert(idx);
    }
  }
  if (loops.count == 0) return 0;

  // The connection search.
  {
    Container<DynamicArray<int>> copy;
    for (int l = 0; l < loops.count; ++l) copy.AddEmptyM(4)->AddArray(*loops.items[l]);
    Pol pol(pts, copy, tol);
    CheckRingAndTriangles(pol, input);
  }

  // The jumper walk, with the holes laid into the outline's frame as a
  // polygon set hands them over.
  Pol pol(pts, nullptr, 0);
  if (!pol.AllocPol(loops.items[0]->items, loops.items[0]->count)) return 0;
  pol.Alloc2d();
  const PolPlane* plane = pol.Plane();
  if (!plane || plane->IsEmpty()) return 0;
  Container<PolPlane> holes;
  for (int l = 1; l < loops.count; ++l)
    holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity,
                                 new PolPlane(pts, *loops.items[l], false, true, false, &plane->frame, plane->orient),
                                 4);
  pol.AddPolHolesLegacy(holes, tol);
  CheckRingAndTriangles(pol, input);
  return 0;
}
