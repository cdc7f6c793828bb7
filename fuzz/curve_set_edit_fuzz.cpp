// The topological edits of a curve set on sets decoded from bytes: lines,
// polylines (open and closed) and cubic segments over a coarse grid, so
// that coincident, collinear and repeated ends are common, with NaN
// coordinates and ends jittered below the tolerance mixed in.
//
// Input: byte 0 the flags (bits 0-1 the tolerance, bit 2 exploding onto own
// points, bit 3 the 1D normaliser's mode, bits 4-5 the reduce angle), then
// per curve a kind byte (low two bits: 0 line, 1 open polyline, 2 cubic,
// 3 closed polyline; a polyline's point count is 2 + (kind >> 2) % 5) and
// one byte per position. At most 24 curves.
//
// A position byte: 0xfe NaN, 0xff the previous position again; otherwise
// x = b & 3, y = (b >> 2) & 3 on a grid of spacing 1, z = 1 when bit 4 is
// set, and bit 5 moves it by a third of the tolerance (still within it).
//
// Beyond "no crash, no hang, no leak, no undefined behaviour": every curve
// Join leaves has segments and shares each interior joint point.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "foundation/containers/Container.h"
#include "foundation/math/BRay.h"
#include "foundation/math/PairObj.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Curs.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

using V3 = Vec3<double>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 1;
  bool More() const { return at < size; }
  std::uint8_t Next() { return at < size ? data[at++] : 0; }
};

// Builds the set; the positions decoded as NaN are poked into the points
// afterwards, since the shape builders refuse them.
void Build(Curs& set, const std::uint8_t* data, std::size_t size, double tol) {
  Input in{data, size};
  std::vector<int> poisoned;
  V3 prev;
  for (int curve = 0; curve < 24 && in.More(); ++curve) {
    const std::uint8_t kind = in.Next();
    int n = 2;
    if ((kind & 3) == 1 || (kind & 3) == 3) n = 2 + (kind >> 2) % 5;
    if ((kind & 3) == 2) n = 4;
    VectorArray<V3, double> pts;
    std::vector<int> nanAt;
    for (int i = 0; i < n; ++i) {
      const std::uint8_t b = in.Next();
      V3 p;
      if (b == 0xff) {
        p = prev;
      } else if (b == 0xfe) {
        p = prev;
        nanAt.push_back(i);
      } else {
        p = V3(b & 3, (b >> 2) & 3, (b >> 4) & 1);
        if (b & 0x20) p.x += tol / 3;
      }
      pts.Add(p, n);
      prev = p;
    }
    const int before = set.pnts->pnt.count;
    if ((kind & 3) == 2)
      set.AddNCur2(pts, nullptr, 3, false, -1, 1);
    else
      set.AddPolyLine(pts, (kind & 3) == 3, -1, 1);
    if (set.pnts->pnt.count - before == n)
      for (const int i : nanAt) poisoned.push_back(before + i);
  }
  for (const int p : poisoned) set.pnts->pnt[p].pos.x = kNaN;
  if (!poisoned.empty()) set.RefreshP();
}

void CheckJoined(const Curs& set) {
  for (int i = 0; i < set.curs.count; ++i) {
    const Cur* c = set.curs.items[i];
    if (!c || c->segs.count == 0) std::abort();
    for (int j = 1; j < c->segs.count; ++j) {
      const BaseSegment<double>& a = *c->segs.items[j - 1];
      const BaseSegment<double>& b = *c->segs.items[j];
      if (a.Pnt(a.Count() - 1) != b.Pnt(0)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t flags = data[0];
  const double tols[] = {1e-6, 0.05, 0.5, kNaN};
  const double tol = tols[flags & 3];
  const bool ownPoints = flags & 4;
  const int mode = (flags >> 3) & 1;
  const double angles[] = {0.01, 0.0, 0.5, kNaN};
  const double angle = angles[(flags >> 4) & 3];
  const double buildTol = std::isfinite(tol) ? tol : 1e-6;

  {
    Curs set;
    Build(set, data, size, buildTol);
    set.Join(tol);
    CheckJoined(set);
    // Joining what is joined finds nothing new to join.
    set.Join(tol);
    CheckJoined(set);
    Curs reduced;
    DynamicArray<int> which;
    set.ReduceLines(reduced, which, angle);
    set.ExplodeCurs(ownPoints);
    DynamicArray<int> lines;
    set.ConnectCurs(lines, 1, tol);
  }
  {
    Curs set;
    Build(set, data, size, buildTol);
    DynamicArray<int> lines;
    set.ConnectCurs(lines, 1, tol);
    Container<PairObj<BRay<double>, CurPick<double>>> ends;
    set.CalculateUnconnectedEnds(ends, tol);
    set.CheckAxis();
    if (set.curs.count >= 2) set.Connect2Curs(0, 1, 2, PAXIS_PZ);
    set.Join(tol);
    CheckJoined(set);
  }
  {
    Curs set;
    Build(set, data, size, buildTol);
    Vec3<double> s;
    set.NormalizeShape1d(s, mode, PAXIS_FREE);
    Curs set2;
    Build(set2, data, size, buildTol);
    set2.NormalizeShape2d(s, 0, PAXIS_FREE);
    set2.DeleteShortCurs(tol);
  }
  return 0;
}
