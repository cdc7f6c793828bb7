// The shingle builder's lines: ridges, hips and barges with their start and
// end pieces and overhangs, and the connectors where ridges and hips meet.

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "foundation/math/PlanarPredicates.h"
#include "geometry/mesh/Polys.h"
#include "objects/roofs/ShingleRoof.h"
#include "tools/library/Shape3D.h"

namespace {

using V3 = Vec3<double>;

constexpr double kPi = std::numbers::pi;
// In radians, about 0.06 degrees: lines this close to level count as level, and roof faces this
// close to flat do not make a valley.
constexpr double kAngleTol = 0.001;

using P = ShinglesPreset;

// The frame of a piece of size (W, H, D) whose unit axes are those of f and
// whose origin is o.
CSys<double> Sized(const CSys<double>& f, const V3& o, const V3& size) {
  CSys<double> m;
  m.origin = o;
  // Scaling the unit axes by the size lets the frame carry the shape's unit box to a piece of W by
  // H by D, so no separate scale has to be passed along.
  m.I = f.I * size.x;
  m.J = f.J * size.y;
  m.K = f.K * size.z;
  return m;
}

// The piece is made in a mesh of its own on the same elements and then appended to out. A null
// stat skips the counting; otherwise kind must be a valid index into placed.
void Place(Polys& out, const Shape3D& s, const CSys<double>& m, const RoofShapes& shapes, int kind,
           RoofStatistic* stat, const V3* shift = nullptr) {
  Polys piece(out.elem);
  MakeShinglePiece(piece, s, m, shapes, shift);
  out.AddPolysNurbsUV(piece, true, false, false);
  if (stat) ++stat->placed[kind];
}

// x folded into [0, pi]: the shorter way round between two angles.
double WrapPi(double x) { return x > kPi ? 2 * kPi - x : x; }

}  // namespace

// The line is classified by how many roof faces meet at it and by its tilt against up. Sloping
// lines are turned so that B is their lower end, which the later placing steps rely on.
RoofEdge::RoofEdge(Polys& source, const DynamicArray<int>& roofFaces, const Container<RoofPolygon>& polys, int pa,
                   int pb, const Vec3<double>& upDir)
    : src(&source), up(upDir), a(pa), b(pb) {
  A = source.pnts.pnt[a].pos;
  B = source.pnts.pnt[b].pos;
  dir = (B - A).Unit();
  // A line with an end that is not a number gets nothing.
  if (!(std::isfinite(dir.x) && std::isfinite(dir.y) && std::isfinite(dir.z)) || dir.Len() == 0) return;
  const double alpha = up.Angle(dir);
  auto reverse = [this]() {
    std::swap(a, b);
    std::swap(A, B);
    dir = dir * -1.0;
  };
  // The point-to-polygon table has to be current before the faces at the two points are looked up.
  if (!source.IsPolTopoCurrent()) source.polTopo.AllocPntPolI();
  source.polTopo.TwoPntIncidPolys(a, b, faces, true);
  auto roofIndex = [&](int item) {
    for (int k = 0; k < roofFaces.count; ++k)
      if (roofFaces[k] == item) return k;
    return -1;
  };
  // Faces outside the roof are dropped by moving the last entry into the gap. k stays put after a
  // removal because the moved entry has not been tested yet.
  for (int k = 0; k < faces.count;) {
    if (roofIndex(faces[k].item) >= 0) {
      ++k;
      continue;
    }
    faces[k] = faces[faces.count - 1];
    --faces.count;
  }
  if (faces.count == 2) {
    N = up;
    // Above a right angle to up the line already runs downward. Below it the line climbs and is
    // reversed.
    if (alpha > kPi / 2 + kAngleTol) {
      kind = kHip;
    } else if (alpha < kPi / 2 - kAngleTol) {
      kind = kHip;
      reverse();
    } else {
      kind = kRidge;
    }
    // This comes after the tilt test and overrides it, so a level or sloping line between faces
    // that fold inward ends up as a valley.
    const double angle = source.CalculateTwoPolygonsAngle(faces[0].item, faces[1].item, faces[0].edg, faces[1].edg);
    // 0 means the angle could not be measured (no normal, no edge).
    if (angle > 0 && angle < kPi - kAngleTol) kind = kValley;
  } else if (faces.count == 1) {
    const int k = roofIndex(faces[0].item);
    // The index found in roofFaces is used for polys too, so both lists must be in the same order.
    const RoofPolygon* rp = k >= 0 && k < polys.count ? polys.items[k] : nullptr;
    kind = kNone;
    if (rp) {
      N = rp->frame.K;
      if (rp->HasEdge(rp->left, a, b))
        kind = kBargeLeft;
      else if (rp->HasEdge(rp->right, a, b))
        kind = kBargeRight;
    }
    if (alpha < kPi / 2 - kAngleTol) reverse();
  } else {
    kind = kNone;
  }
}

bool RoofEdge::LinePieces(double L, double H, double d, bool scaling, int& n, double& s, double& overlay) {
  n = 0;
  s = 1;
  overlay = d;
  if (!(H - d > 0) || !std::isfinite(L) || !std::isfinite(d)) return false;
  const double count = std::ceil((L - d) / (H - d));
  // Written as a negation so that a count that is not a number is refused as well. The limit also
  // keeps the cast to int below in range.
  if (!(count <= ShingleRoof::kMaxPieces)) return false;
  // A line shorter than one overlay still gets its one piece.
  if (count < 1) {
    if (!(L > 0)) return false;
    n = 1;
  } else {
    n = static_cast<int>(count);
  }
  if (scaling) {
    s = (L + (n - 1) * d) / (H * n);
  } else {
    // One piece keeps the overlay: the adjusting formula divides by 1 - n.
    overlay = n == 1 ? d : (L - H * n) / (1 - n);
  }
  return true;
}

// Moves A or B so that the run laid later starts and stops in the right place, with or without an
// end piece. Each call shifts the end again, so it may run only once per line end, and before
// CreateRidgeShingle reads A and B.
void RoofEdge::CreateRidgeStartEndShingle(Polys& out, int P, int registeredAtP, const ShinglesPreset& preset,
                                          RoofShapes& shapes, RoofStatistic* stat) {
  if (kind == kNone || kind == kValley) return;
  const double* v = preset.values;
  double c = 0, d = 0, f = 0;
  if (kind == kRidge) {
    // The parameter P does not get in the way here: name lookup before :: ignores variables and
    // finds the alias for the preset.
    c = v[P::kOverhangTop], d = v[P::kOverlayTop], f = v[P::kOffsetTop];
  } else if (kind == kHip) {
    V3 n;
    const Pol* face = faces.count > 0 ? src->pols.items[faces[0].item] : nullptr;
    if (face && CalcSurfNormFnc(src->pnts, face->corners, n, kAngleTol)) {
      // u is level in the face and w is its fall line. The eave overhang is measured along w, so
      // along the hip it is longer by 1 / cos: 0.2 at a cosine of 0.8 becomes 0.25. Without a face
      // normal c, d and f stay 0.
      const V3 u = CrossRight(N, n).Unit();
      const V3 w = CrossRight(u, n).Unit();
      const double cb = std::cos(dir.Angle(w));
      // A hip along the face's level line would overhang without end.
      c = cb > 1e-6 ? v[P::kOverhangY] / cb : v[P::kOverhangY];
      d = v[P::kOverlaySlope];
      f = v[P::kOffsetSlope];
    }
  } else {
    c = v[P::kOverhangY], d = 0, f = v[P::kOffsetBarge];
  }
  // The piece starts at Q and extends against dir by its height, centred across the line and
  // lifted by f.
  auto placeEnd = [&](const Shape3D& s, const V3& Q, int part) {
    CSys<double> fr;
    fr.AllocJ(Q, dir * -1.0, N);
    const V3 o = Q + fr.K * f - fr.I * (s.size.x / 2);
    Place(out, s, Sized(fr, o, s.size), shapes, part, stat);
  };
  if (kind == kRidge && P == b) {
    if (shapes.Has(ShinglePart_TopEnd)) {
      const Shape3D& s = *shapes.Part(ShinglePart_TopEnd);
      placeEnd(s, B + dir * c, ShinglePart_TopEnd);
      // The run must reach d under the end piece. With overhang 0.15, overlay 0.1 and piece height
      // 0.4, B moves by -0.15, that is, back into the line.
      B = B + dir * (c + d - s.size.y);
    } else if (c != 0) {
      B = B + dir * c;
    }
  } else if (kind == kRidge && P == a) {
    if (shapes.Has(ShinglePart_TopStart)) {
      const Shape3D& s = *shapes.Part(ShinglePart_TopStart);
      // Q lies one piece height inward from the overhang because the piece extends against dir, so
      // its far end lands exactly c beyond A.
      placeEnd(s, A + dir * (s.size.y - c), ShinglePart_TopStart);
      A = A + dir * (s.size.y - c - d);
    } else if (c != 0) {
      A = A - dir * c;
    }
  } else if (kind != kRidge && P == b) {
    // A slope end piece is used only where the hip is the sole line at the point, such as a free
    // eave corner. The upper ends of hips and barges are left unchanged.
    if (kind == kHip && shapes.Has(ShinglePart_SlopeEnd) && registeredAtP == 1) {
      const Shape3D& s = *shapes.Part(ShinglePart_SlopeEnd);
      placeEnd(s, B + dir * c, ShinglePart_SlopeEnd);
      B = B + dir * (c + d - s.size.y);
    } else if (c != 0) {
      B = B + dir * c;
    }
  }
}

void RoofEdge::CreateRidgeShingle(Polys& out, const ShinglesPreset& preset, RoofShapes& shapes, RoofStatistic* stat) {
  int part;
  double d, f;
  const double* v = preset.values;
  switch (kind) {
    case kRidge: part = ShinglePart_Top, d = v[P::kOverlayTop], f = v[P::kOffsetTop]; break;
    case kHip: part = ShinglePart_Slope, d = v[P::kOverlaySlope], f = v[P::kOffsetSlope]; break;
    case kBargeLeft: part = ShinglePart_BargeLeft, d = v[P::kOverlayBarge], f = v[P::kOffsetBarge]; break;
    case kBargeRight: part = ShinglePart_BargeRight, d = v[P::kOverlayBarge], f = v[P::kOffsetBarge]; break;
    default: return;
  }
  if (!shapes.Has(part)) return;
  const Shape3D& s = *shapes.Part(part);
  const double W = s.size.x, H = s.size.y, D = s.size.z;
  double L = (A - B).Len();
  // Lifting a sloping line by f changes the length to cover. A ridge is level, so the tangent is
  // 0; a line falling at 45 degrees gains exactly f.
  if (f != 0) L += std::tan(up.Angle(dir) - kPi / 2) * f;
  int n;
  double scale, overlay;
  if (!LinePieces(L, H, d, preset.Scaling(), n, scale, overlay)) return;
  for (int k = 0; k < n; ++k) {
    // Pieces are laid from B towards A, so on a sloping line the lowest comes first. The step is
    // one scaled height less the overlay.
    const double q = k * (H * scale - overlay);
    CSys<double> fr;
    fr.AllocJ(B - dir * q, dir * -1.0, N);
    V3 o = fr.origin;
    if (kind == kBargeLeft)
      o = o - fr.I * v[P::kOverhangBarge];
    else if (kind == kBargeRight)
      o = o + fr.I * (v[P::kOverhangBarge] - W);
    else
      o = o - fr.I * (W / 2);
    if (f != 0) o = o + fr.K * f;
    Place(out, s, Sized(fr, o, V3(W, H * scale, D)), shapes, part, stat);
  }
}

// Compares the directions of the ridges and hips at P with the arms of each connector, places the
// cheapest match and returns its index in shapes.connectors. Returns -1 when fewer than two such
// lines meet or no connector has the right number of arms.
int RoofEdge::CreateConnectShingle(Polys& out, int P, const RoofEdge& E, const Container<RoofEdge>& edges,
                                   const DynamicArray<int>& registered, const ShinglesPreset& preset,
                                   RoofShapes& shapes, RoofStatistic* stat) {
  DynamicArray<V3> dirs;
  int ref = -1;
  for (int k = 0; k < registered.count; ++k) {
    const RoofEdge* e = edges.items[registered[k]];
    if (!e || (e->kind != kRidge && e->kind != kHip)) continue;
    // Each direction is turned to point away from P, as the connector's arms point away from their
    // centre.
    const V3 u = P == e->b ? e->dir * -1.0 : e->dir;
    if (e->kind == kRidge) ref = dirs.count;
    dirs.Add(u, 4);
  }
  if (dirs.count < 2) return -1;
  V3 r = dirs[ref >= 0 ? ref : 0];
  const V3 N = E.N;
  const double nn = N.Dot(N);
  // Taking out the part along N leaves a reference direction square to N, from which the turning
  // angles are measured. A ridge is preferred as reference, else the first line serves.
  if (nn != 0) r = r - N * (r.Dot(N) / nn);
  CSys<double> fr;
  fr.AllocI(E.src->pnts.pnt[P].pos, r, N);
  const int A = dirs.count;
  DynamicArray<double> ang, tilt;
  for (int k = 0; k < A; ++k) {
    ang.Add(fr.AngleAcwVectorWorld(dirs[k]), A);
    tilt.Add(dirs[k].Angle(N), A);
  }
  double best = std::numeric_limits<double>::max();
  int bestCand = -1;
  double bestAng = 0;
  std::vector<double> angA(A + 1), tiltA(A + 1);
  std::vector<char> used(A);
  for (int ci = 0; ci < shapes.connectors.count; ++ci) {
    const Shape3D* c = shapes.connectors[ci];
    // Pivot 0 is the centre and the others are arm ends, hence one more pivot than lines.
    if (!c || c->pivots.count != A + 1) continue;
    for (int m = 1; m <= A; ++m) {
      const V3 p = c->pivots[m] - c->pivots[0];
      // Pivots are in unit-box coordinates. Without the size, a connector that is not square would
      // give wrong arm angles.
      const V3 arm(p.x * c->size.x, p.y * c->size.y, p.z * c->size.z);
      double g = std::atan2(arm.y, arm.x);
      if (g < 0) g += 2 * kPi;
      angA[m] = g;
      tiltA[m] = V3(0, 0, 1).Angle(arm);
    }
    // Each arm in turn is tried along the reference direction. The other arms then take, in order,
    // the cheapest line still free, by turn plus tilt. For lines at 0, 135 and 225 degrees, arms
    // at those angles cost no turn, while a T with 0, 90 and 180 costs 45 + 45.
    for (int rr = 1; rr <= A; ++rr) {
      std::fill(used.begin(), used.end(), 0);
      double total = 0;
      for (int m = 1; m <= A; ++m) {
        // Adding a full turn keeps the dividend from going negative, since fmod keeps its sign.
        const double target = std::fmod(angA[m] + 2 * kPi - angA[rr], 2 * kPi);
        int pick = -1;
        double cost = 0;
        for (int u = 0; u < A; ++u) {
          if (used[u]) continue;
          const double k = WrapPi(std::fabs(ang[u] - target)) + WrapPi(std::fabs(tilt[u] - tiltA[m]));
          if (pick < 0 || k < cost) pick = u, cost = k;
        }
        used[pick] = 1;
        total += cost;
      }
      // The strict comparison lets the earlier connector win a tie.
      if (total < best) best = total, bestCand = ci, bestAng = angA[rr];
    }
  }
  if (bestCand < 0) return -1;
  const Shape3D& c = *shapes.connectors[bestCand];
  // Brings the connector's centre onto P in the plane; its height is kept.
  const V3 shift(-c.pivots[0].x, -c.pivots[0].y, 0);
  fr.RotateCSys(-bestAng);
  Place(out, c, Sized(fr, fr.origin + fr.K * preset.values[P::kOffsetTop], c.size), shapes, ShinglePart_Connect, stat,
        &shift);
  return bestCand;
}

// Works in passes over all lines: collect them, place connectors, then end pieces, then the runs
// between. The runs must come last because the end pieces shift A and B. The lines stay in edges
// for the caller.
void RoofEdge::CreateEdgeShingles(Polys& out, Container<RoofEdge>& edges, Polys& src,
                                  const DynamicArray<int>& roofFaces, const Container<RoofPolygon>& faces,
                                  const Vec3<double>& up, const ShinglesPreset& preset, RoofShapes& shapes,
                                  RoofStatistic* stat) {
  edges.Reset();
  const int np = src.pnts.pnt.count;
  // For each point, the indices in edges of the lines that receive pieces there.
  std::vector<DynamicArray<int>> reg(np);
  auto registered = [&](int p, int e) {
    for (int k = 0; k < reg[p].count; ++k)
      if (reg[p][k] == e) return true;
    return false;
  };
  for (int f = 0; f < faces.count; ++f) {
    const RoofPolygon* rp = faces.items[f];
    if (!rp) continue;
    const int m = rp->loop.count;
    for (int e = 0; e < m; ++e) {
      const int a = rp->loop[e], b = rp->loop[(e + 1) % m];
      if (a < 0 || b < 0 || a >= np || b >= np || a == b) continue;
      bool exists = false;
      // A line shared by two faces is recognised by an index registered at both of its points.
      // Valleys and lines without a kind are never registered, so their second face creates them
      // again.
      for (int k = 0; k < reg[a].count && !exists; ++k) exists = registered(b, reg[a][k]);
      if (exists) continue;
      auto* edge = new RoofEdge(src, roofFaces, faces, a, b, up);
      const int idx = edges.count;
      edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, edge, 16);
      // Relies on the enum keeping ridge, hip and both barges contiguous, with the valley and none
      // outside that range.
      if (edge->kind >= kRidge && edge->kind <= kBargeRight) {
        reg[a].Add(idx, 4);
        reg[b].Add(idx, 4);
      }
    }
  }
  for (int p = 0; p < np; ++p)
    if (reg[p].count > 1) CreateConnectShingle(out, p, *edges.items[reg[p][0]], edges, reg[p], preset, shapes, stat);
  for (int p = 0; p < np; ++p)
    for (int k = 0; k < reg[p].count; ++k)
      edges.items[reg[p][k]]->CreateRidgeStartEndShingle(out, p, reg[p].count, preset, shapes, stat);
  for (int k = 0; k < edges.count; ++k) {
    RoofEdge* e = edges.items[k];
    if (e->kind >= kRidge && e->kind <= kBargeRight) e->CreateRidgeShingle(out, preset, shapes, stat);
  }
}
