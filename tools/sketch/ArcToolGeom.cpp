// The construction steps of the arc input: the centre from three points or
// from two tangents, the signed sweep through three points and the placement
// of the tangent handles.

#include <cmath>
#include <numbers>

#include "foundation/math/ProjectionPntToPlane.h"
#include "tools/framework/Hnd.h"
#include "tools/sketch/ArcGeometry.h"
#include "tools/sketch/ArcTool.h"
#include "tools/snap/Ucs.h"

namespace {

constexpr double kEps = static_cast<double>(1e-5f);
constexpr double kPi = std::numbers::pi;

bool Coincide(const Vec3<double>& a, const Vec3<double>& b) {
  return std::fabs(a.x - b.x) < kEps && std::fabs(a.y - b.y) < kEps && std::fabs(a.z - b.z) < kEps;
}

Vec3<double> Mid(const Vec3<double>& a, const Vec3<double>& b) { return (a + b) * 0.5; }

// a x b by the right-hand formula.
Vec3<double> CrossR(const Vec3<double>& a, const Vec3<double>& b) {
  Vec3<double> r;
  r.Cross(b, a);
  return r;
}

}  // namespace

bool ArcTool::IsOnOneLine3Pnt() const {
  const Hnd* s = Slot(kStart);
  const Hnd* e = Slot(kEnd);
  const Hnd* m = Slot(kMid);
  if (Mode() != 0 || !s || !e || !m) return false;
  const Vec3<double> S = s->pos, E = e->pos, M = m->pos;
  if (Coincide(S, E) || Coincide(E, M) || Coincide(S, M)) return false;
  return IsOnOneLine(S, M, E);
}

void ArcTool::CenterFromHandles(Vec3<double>& apex) {
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  Hnd* c = Slot(kCentre);
  const Hnd* s = Slot(kStart);
  const Hnd* e = Slot(kEnd);
  if (!c || !s || !e) return;
  const Vec3<double> S = s->pos, E = e->pos;
  Vec3<double> k;
  if (Mode() != 1) {
    const Hnd* m = Slot(kMid);
    if (!m) return;
    const Vec3<double> M = m->pos;
    if (Coincide(S, E) || Coincide(E, M) || Coincide(S, M)) {
      c->Disable();
      return;
    }
    // K lies on the perpendicular bisector of EM in the plane (direction d)
    // and on the bisecting plane of SM (normal w).
    const Vec3<double> d = CrossR(M - E, cs.K);
    const Vec3<double> w = S - M;
    const double q = w.Dot(d);
    // Three distinct points on a line: no circle; the centre keeps its place
    // and is disabled, so nothing reads an undefined position.
    if (q == 0.0 || IsOnOneLine(S, M, E)) {
      c->Disable();
      return;
    }
    const double t = (Mid(S, M) - Mid(E, M)).Dot(w) / q;
    k = Mid(E, M) + d * t;
    if (!k.IsFinite()) {
      c->Disable();
      return;
    }
    ProjectionPntToPlane(k, k, cs.origin, cs.K);
  } else {
    const Ucs* ucs = WorkUcs();
    const Hnd* ts = Slot(kStartTan);
    const Hnd* te = Slot(kEndTan);
    if (!ucs || !ts || !te) return;
    if (Coincide(S, E)) {
      c->Disable();
      return;
    }
    const Vec3<double>& U = ucs->csys.K;
    const Vec3<double>& P = apex;
    // Angle -1 (a zero tangent) also counts as parallel.
    if ((ts->pos - S).Unit().Angle((te->pos - E).Unit()) < 0.001) {
      k = Mid(S, E);
    } else {
      // The start normal in the plane meets the plane through E square to
      // the end tangent.
      const Vec3<double> n = CrossR(P - S, U);
      const double q = n.Dot(P - E);
      if (q == 0.0) {
        c->Disable();
        return;
      }
      k = S + n * ((P - E).Dot(E - S) / q);
      if (!k.IsFinite()) {
        c->Disable();
        return;
      }
    }
    ProjectionPntToPlane(k, k, ucs->csys.origin, U);
  }
  c->pos = k;
  c->Enable();
}

double ArcTool::AngleFrom3Pnt(const Vec3<double>& centre, const Vec3<double>& start, const Vec3<double>& mid,
                              const Vec3<double>& end) const {
  if (Coincide(start, mid) || Coincide(mid, end)) return 0.0;
  const Ucs* ucs = WorkUcs();
  if (!ucs) return 0.0;
  const CSys<double>& w = ucs->csys;
  const Vec3<double> a = (start - centre).Unit();
  const Vec3<double> m = (mid - centre).Unit();
  const Vec3<double> e = (end - centre).Unit();
  const int sm = w.CalcAcwWorld(a, m);
  int se = w.CalcAcwWorld(a, e);
  if (se == -1) se = w.CalcAcwWorld(m, e);
  const double alpha = a.Angle(m);
  const double beta = a.Angle(e);
  if (sm == 1 && se == 1) return beta > alpha ? beta : -(2 * kPi - beta);
  if (sm == 1 && se == 0) return 2 * kPi - beta;
  if (sm == 0 && se == 1) return -(2 * kPi - beta);
  if (sm == 0 && se == 0) return beta > alpha ? -beta : 2 * kPi - beta;
  return 0.0;
}

void ArcTool::RefreshTangents(int moved, const Vec3<double>& apex, Vec3<double>* dir) {
  const Hnd* s = Slot(kStart);
  const Hnd* e = Slot(kEnd);
  Hnd* sb = Slot(kStartBackTan);
  Hnd* st = Slot(kStartTan);
  Hnd* eb = Slot(kEndBackTan);
  Hnd* et = Slot(kEndTan);
  if (!s || !e || !sb || !st || !eb || !et) return;
  const Vec3<double> S = s->pos, E = e->pos, P = apex;
  double l = (S - E).Len() / 3;
  if (!((st->pos - S).Angle(P - S) < kPi / 2)) l = -l;
  if (moved != kStartBackTan) sb->pos = S + (S - P).Unit() * l;
  if (moved != kStartTan) st->pos = S + (P - S).Unit() * l;
  if (moved != kEndTan) et->pos = E + (P - E).Unit() * l;
  if (moved != kEndBackTan) eb->pos = E + (E - P).Unit() * l;
  if (dir) *dir = (st->pos - S).Unit() + (et->pos - E).Unit();
}

void ArcTool::RefreshTangents() {
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  const Hnd* s = Slot(kStart);
  const Hnd* e = Slot(kEnd);
  Hnd* sb = Slot(kStartBackTan);
  Hnd* st = Slot(kStartTan);
  Hnd* eb = Slot(kEndBackTan);
  Hnd* et = Slot(kEndTan);
  if (!s || !e || !sb || !st || !eb || !et) return;
  const double a = Angle();
  // The direction of travel at the end when Y is the one at the start.
  Vec3<double> t = cs.J;
  cs.RotateVectorACW(t, a);
  const Vec3<double> S = s->pos, E = e->pos, Y = cs.J;
  const double l = (S - E).Len() / 3;
  const double sign = a > 0 ? 1.0 : -1.0;
  st->pos = S + Y * (sign * l);
  sb->pos = S - Y * (sign * l);
  et->pos = E - t * (sign * l);
  eb->pos = E + t * (sign * l);
}
