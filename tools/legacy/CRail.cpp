// The rail: frames along a curve, sizes per station, and the extrusion of
// a cross-section through the frames.
#include "tools/legacy/CRail.h"

#include <cmath>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/math/BRay.h"
#include "foundation/math/PlanarPredicates.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/UVMaps.h"

namespace {

using V3 = Vec3<double>;
using V2 = Vec2<double>;

constexpr double kOneDeg = 0.017453292519943295;
constexpr double kRightAngle = 1.5707963267948966;
// theta (the angle between the reversed incoming and the outgoing tangent)
// strictly inside these is a straight station: pi -/+ one degree.
constexpr double kStraightLo = 3.12413936106985;
constexpr double kStraightHi = 3.159045946109736;
// Below this sin(theta / 2) the rail turns back on itself: the mitre would
// be infinite (or, for a tangent of zero length, whose theta is -1, point
// the wrong way), so it is zero.
constexpr double kMinHalfSin = 1e-6;
constexpr double kOnStation = 1e-10;

V3 AxisOf(int component, int sign) {
  V3 v;
  v[component] = sign;
  return v;
}

// A station is unset while its I is exactly zero.
bool IsUnset(const CSys<double>& c) { return c.I.x == 0 && c.I.y == 0 && c.I.z == 0; }

void Clear(CSys<double>& c) { c.I = c.J = V3(); }

// Station `to` takes station `from`'s axes turned first onto via and then
// onto its own K. The frames hold negated K's here, which CSys::AlignK_upJ's
// own convention (I = K x J) needs for right-handed finished frames.
void Carry(CSys<double>& to, const CSys<double>& from, const V3& via) {
  const V3 own = to.K;
  to.I = from.I;
  to.J = from.J;
  to.K = from.K;
  to.AlignK_upJ(via, kOneDeg);
  to.AlignK_upJ(own, kOneDeg);
}

bool Matches(const V3& a, const V3& b) {
  return std::fabs(a.x - b.x) < kOnStation && std::fabs(a.y - b.y) < kOnStation && std::fabs(a.z - b.z) < kOnStation;
}

}  // namespace

bool CRail::AllocCoordSys(const Cur& curve, e_PAxis up, bool flat) {
  closed = curve.closed ? 1 : 0;
  coordSys.FreeBuffer();
  mitres.FreeBuffer();
  const int n = curve.segs.count;
  bool usable = IsPrincipalAxis(up) && n > 0;
  for (int i = 0; usable && i < n; ++i) usable = curve.segs.items[i] != nullptr;
  if (!usable) return false;

  const int stations = n + (closed ? 0 : 1);
  coordSys.ReAlloc(stations);
  mitres.ReAlloc(stations);
  std::vector<V3> outTan(stations), inTan(stations);
  const int flatComponent = zpaxis[up];
  const auto flatten = [&](V3& v) {
    if (!flat) return;
    v[flatComponent] = 0;
    v.Normalize();
  };

  for (int i = 0; i < n; ++i) {
    const BaseSegment<double>& s = *curve.segs.items[i];
    CSys<double>& c = coordSys.items[i];
    s.CalcPnt(c.origin, s.StartT());
    BRay<double> ray;
    s.CalcTan(ray, s.StartT());
    V3 out = ray.dir;
    V3 in = out;
    if (closed || i > 0) {
      const BaseSegment<double>& prev = *curve.segs.items[(i - 1 + n) % n];
      prev.CalcTan(ray, prev.EndT());
      in = ray.dir;
    }
    flatten(out);
    flatten(in);
    outTan[i] = out;
    inTan[i] = in;
    c.K = (in + out).Unit();
    c.I = c.J = V3();
    const double theta = (-in).Angle(out);
    const double halfSin = std::sin(theta * 0.5);
    if ((theta > kStraightLo && theta < kStraightHi) || !(halfSin >= kMinHalfSin))
      mitres.items[i] = V3();
    else
      mitres.items[i] = (out - in).Unit() * (1.0 / halfSin);
  }
  if (!closed) {
    const BaseSegment<double>& last = *curve.segs.items[n - 1];
    CSys<double>& c = coordSys.items[n];
    last.CalcPnt(c.origin, last.EndT());
    BRay<double> end;
    curve.CalcEndTan(end);
    c.K = end.dir;
    c.I = c.J = V3();
    mitres.items[n] = V3();
    outTan[n] = inTan[n] = end.dir;
  }
  for (int i = 0; i < stations; ++i) {
    const CSys<double>& c = coordSys.items[i];
    if (!c.origin.IsFinite() || !c.K.IsFinite() || !outTan[i].IsFinite() || !inTan[i].IsFinite()) {
      coordSys.FreeBuffer();
      mitres.FreeBuffer();
      return false;
    }
  }
  if (stations < 2) return true;

  const V3 upDir = AxisOf(zpaxis[up], zpsign[up]);
  const V3 side = AxisOf(xpaxis[up], xpsign[up]);

  if (flat) {
    for (int i = 0; i < stations; ++i) {
      CSys<double>& c = coordSys.items[i];
      // Along up either way there is no side to turn to (and K would come
      // out zero against down); those stations are filled by the passes.
      const double a = c.K.Angle(upDir);
      if (!(a > kOneDeg && a < kStraightLo)) continue;
      c.J = upDir;
      c.I = CrossRight(c.J, c.K).Unit();
      c.K = CrossRight(c.I, c.J).Unit();
    }
  } else {
    // The corner whose bend plane stands most upright seeds the frames.
    int seed = -1;
    V3 seedNormal;
    double best = 3.14159265358979323846;
    for (int i = 0; i < stations; ++i) {
      if (!(inTan[i].Angle(outTan[i]) > kOneDeg)) continue;
      V3 c = CrossRight(outTan[i], inTan[i]).Unit();
      c.Align(upDir);
      const double a = c.Angle(upDir);
      // Tangents that cancel bend in no plane.
      if (a < 0) continue;
      if (a < best) {
        best = a;
        seed = i;
        seedNormal = c;
      }
    }
    if (seed >= 0) {
      CSys<double>& c = coordSys.items[seed];
      c.I = CrossRight(seedNormal, c.K).Unit();
      c.J = CrossRight(c.K, c.I).Unit();
    } else {
      CSys<double>& c = coordSys.items[0];
      const double a = c.K.Angle(upDir);
      const V3& from = a < kOneDeg || a > kStraightLo ? side : upDir;
      c.I = CrossRight(from, c.K).Unit();
      c.J = CrossRight(c.K, c.I).Unit();
    }
  }

  for (int i = 0; i < stations; ++i) coordSys.items[i].K = -coordSys.items[i].K;
  // Frames whose I axes differ by more than a right angle are not carried
  // on each other: the later one is made anew from its neighbour. The
  // first and the last station of a closed rail are not compared.
  for (int i = 1; i < stations; ++i) {
    CSys<double>& c = coordSys.items[i];
    const CSys<double>& p = coordSys.items[i - 1];
    if (!IsUnset(c) && !IsUnset(p) && c.I.Angle(p.I) > kRightAngle) Clear(c);
    if (IsUnset(c) && !IsUnset(p)) Carry(c, p, -outTan[i - 1]);
  }
  for (int i = stations - 1; i >= 1; --i) {
    CSys<double>& c = coordSys.items[i - 1];
    const CSys<double>& p = coordSys.items[i];
    if (!IsUnset(c) && !IsUnset(p) && c.I.Angle(p.I) > kRightAngle) Clear(c);
    if (IsUnset(c) && !IsUnset(p)) Carry(c, p, -inTan[i]);
  }
  for (int i = 0; i < stations; ++i) coordSys.items[i].K = -coordSys.items[i].K;
  return true;
}

void CRail::SetDimAll(Vec2<double>& dim) {
  const int n = StationCount();
  dims.ReAlloc(n);
  angles.ReAlloc(n);
  for (int i = 0; i < n; ++i) {
    dims.items[i] = dim;
    angles.items[i] = 0;
  }
}

void CRail::SetDimAngleFromHnd(int mode, const VectorArray<Vec3<double>, double>& handlePos,
                               const VectorArray<Vec2<double>, double>& handleDim,
                               const DynamicArray<double>& handleAngle, const int* handles, int handleCount) {
  if (handleCount <= 0 || !handles) return;
  const int n = StationCount();
  const int hadDims = dims.count, hadAngles = angles.count;
  dims.ReAlloc(n);
  angles.ReAlloc(n);
  for (int i = hadDims; i < n; ++i) dims.items[i] = V2(1, 1);
  for (int i = hadAngles; i < n; ++i) angles.items[i] = 0;

  std::vector<int> sel;
  if (mode == 1) {
    sel.push_back(handles[0]);
    if (handleCount > 1 && !closed) sel.push_back(handles[handleCount - 1]);
  } else if (mode == 0) {
    sel.assign(handles, handles + handleCount);
  } else {
    return;
  }
  // Literally an index is read unchecked; here one outside any of the three
  // arrays ends the matching as a handle on no station does.
  const auto valid = [&](int h) { return h >= 0 && h < handlePos.count && h < handleDim.count && h < handleAngle.count; };
  const int m = static_cast<int>(sel.size());
  if (m == 1) {
    const int h = sel[0];
    if (!valid(h)) return;
    for (int i = 0; i < n; ++i) {
      dims.items[i] = handleDim.items[h];
      angles.items[i] = handleAngle.items[h];
    }
    return;
  }

  struct Blend {
    int start = -1, end = -1, count = 0;
  };
  std::vector<Blend> blends(closed ? m : m - 1);
  const int nb = static_cast<int>(blends.size());
  int hi = 0;
  int lastStation = -1;
  for (int j = 0; j < n && hi < m; ++j) {
    const int h = sel[hi];
    if (!valid(h)) break;
    if (!Matches(coordSys.items[j].origin, handlePos.items[h])) continue;
    dims.items[j] = handleDim.items[h];
    angles.items[j] = handleAngle.items[h];
    if (hi < nb) blends[hi].start = j;
    if (hi > 0) {
      blends[hi - 1].end = j;
      blends[hi - 1].count = j - blends[hi - 1].start + 1;
    }
    lastStation = j;
    ++hi;
  }
  V2 wrapDim;
  double wrapAngle = 0;
  const bool wrap = closed && hi == m;
  if (wrap) {
    // The last blend runs to the end of the rail, ending on the values of
    // the first handle's station as if it came again after the last one.
    Blend& b = blends[m - 1];
    b.end = n;
    b.count = n + 1 - lastStation;
    wrapDim = dims.items[blends[0].start];
    wrapAngle = angles.items[blends[0].start];
  }
  for (int k = 0; k < nb; ++k) {
    const Blend& b = blends[k];
    if (b.count <= 2) continue;
    const bool wraps = wrap && k == m - 1;
    const V2 d0 = dims.items[b.start];
    const double a0 = angles.items[b.start];
    const V2 d1 = wraps ? wrapDim : dims.items[b.end];
    const double a1 = wraps ? wrapAngle : angles.items[b.end];
    for (int s = 1; s <= b.count - 2; ++s) {
      const double f = static_cast<double>(s) / (b.count - 1);
      dims.items[b.start + s] = d0 + (d1 - d0) * f;
      angles.items[b.start + s] = a0 + (a1 - a0) * f;
    }
  }
}

void CRail::ExtrudeShapePnts(Polys& polys, DynamicGrid<int>& grid, DynamicArray<PlanarUVCS<double>>& capUV,
                             VectorArray<Vec2<double>, double>& shape, bool shapeClosed, const Vec2<double>& pivot,
                             bool caps, bool smooth) {
  const int n = StationCount();
  if (n == 0 || n != dims.count) return;
  const int m = shape.count;
  if (static_cast<std::int64_t>(n) * m > kMaxPoints) return;
  const int rows = n + closed;
  // Literally a closed shape without points still gets its repeated column,
  // a copy of a column no point filled.
  const int cols = m == 0 ? 0 : m + (shapeClosed ? 1 : 0);
  AllocGridFnc(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, rows, cols);
  if (m == 0) return;

  const int pointStep = n * m;
  for (int j = 0; j < n; ++j) {
    const CSys<double>& c = coordSys.items[j];
    const V3& mitre = mitres.items[j];
    const double mm = mitre.Dot(mitre);
    const double mitreLen = std::sqrt(mm);
    for (int k = 0; k < m; ++k) {
      V2 p = shape.items[k] - pivot;
      if (j < dims.count) p = V2(p.x * dims.items[j].x, p.y * dims.items[j].y);
      if (j < angles.count) {
        const double ca = std::cos(angles.items[j]), sa = std::sin(angles.items[j]);
        p = V2(p.x * ca - p.y * sa, p.y * ca + p.x * sa);
      }
      V3 P = c.origin + c.I * p.x + c.J * p.y;
      if (mm != 0) {
        // The part of the offset along the mitre is stretched by the
        // mitre's length: the ring fills the corner's mitre plane and the
        // walls keep their distance on both legs.
        const V3 d = P - c.origin;
        const V3 q = mitre * (d.Dot(mitre) / mm);
        P = c.origin + (d - q) + q * mitreLen;
      }
      grid(j, k) = polys.pnts.AddNewPoint(P, pointStep);
    }
    if (shapeClosed) grid(j, m) = grid(j, 0);
  }
  if (closed)
    for (int k = 0; k < cols; ++k) grid(n, k) = grid(0, k);

  const bool acw = CalcAcwOrient2dFnc(static_cast<const DynamicArray<Vec2<double>>&>(shape));
  const int attribute = smooth ? 8 : 1;
  const int polStep = cols * rows + 2;
  if (rows >= 2) {
    for (int r = 1; r < rows; ++r)
      for (int c = 0; c + 1 < cols; ++c) {
        int q[4];
        if (acw) {
          q[0] = grid(r - 1, c), q[1] = grid(r - 1, c + 1), q[2] = grid(r, c + 1), q[3] = grid(r, c);
        } else {
          q[0] = grid(r - 1, c), q[1] = grid(r, c), q[2] = grid(r, c + 1), q[3] = grid(r - 1, c + 1);
        }
        if (polys.AddPol(q, 4, polStep)) polys.pols.items[polys.pols.count - 1]->freezeMark = attribute;
      }
  }

  if (!caps || closed || !shapeClosed) return;
  capUV.ReAlloc(2);
  for (int e = 0; e < 2; ++e) capUV.items[e] = PlanarUVCS<double>();
  for (int e = 0; e < 2; ++e) {
    const int row = e == 0 ? 0 : rows - 1;
    const CSys<double>& c = coordSys.items[e == 0 ? 0 : n - 1];
    if (!polys.AddPol(grid.rows[row], m, 2)) return;
    const int pol = polys.pols.count - 1;
    polys.pols.items[pol]->freezeMark = 1;
    polys.AlignPolygonUV(pol, e == 0 ? -c.K : c.K);
    const V3 I = c.I.Unit(), J = c.J.Unit();
    const double w = dims.items[e == 0 ? 0 : n - 1].x, h = dims.items[e == 0 ? 0 : n - 1].y;
    PlanarUVCS<double>& f = capUV.items[e];
    f.origin = c.origin - I * (w * 0.5) - J * (h * 0.5);
    f.pu = f.origin + I * w;
    f.pv = f.origin + J * h;
    f.pol = pol;
  }
}
