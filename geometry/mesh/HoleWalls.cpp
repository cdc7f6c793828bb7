#include "geometry/mesh/HoleWalls.h"

#include <cmath>

bool SurelyCrossedAround(const Vec2<double>& a, int ia, const Vec2<double>& b, int ib, const HoleEdge* edges, int& edge,
                         int& step, const SureMargins& m, int places) {
  const Vec2<double> d = b - a;
  // The search's length test: its length, taken as the nearest-corner
  // search takes it, is no shorter than the segment's.
  const double len = d.Len();
  if (!(len * len >= d.LenSq() * (1 - 2e-15))) return false;
  // As the crossing test forms them: the ends of the edge against the
  // segment's line, then the segment's ends against the edge's.
  const auto sure = [&](int id) {
    const HoleEdge& g = edges[id];
    const double sp = d.Cross2D(g.p - a), sq = d.Cross2D(g.q - a);
    if (!((sp > 0 && sq < 0) || (sp < 0 && sq > 0))) return false;
    const Vec2<double> f = g.q - g.p;
    const double sa = f.Cross2D(a - g.p), sb = f.Cross2D(b - g.p);
    if (!((sa > 0 && sb < 0) || (sa < 0 && sb > 0))) return false;
    const double lp = std::fabs(sp) < std::fabs(sq) ? std::fabs(sp) : std::fabs(sq);
    const double la = std::fabs(sa) < std::fabs(sb) ? std::fabs(sa) : std::fabs(sb);
    return lp > m.sure && la > m.sureEnds && g.pj != ia && g.pj != ib && g.pk != ia && g.pk != ib;
  };
  if (sure(edge)) return true;
  const auto along = [&](int id, int s) { return s > 0 ? edges[id].next : edges[id].prev; };
  const int f1 = along(edge, step), b1 = along(edge, -step);
  if (sure(f1)) return (edge = f1), true;
  if (sure(b1)) return (edge = b1), (step = -step), true;
  int fk = along(f1, step), bk = along(b1, -step);
  if (sure(fk)) return (edge = fk), true;
  if (sure(bk)) return (edge = bk), (step = -step), true;
  for (int i = 2; i < places; ++i) {
    fk = along(fk, step);
    bk = along(bk, -step);
    if (sure(fk)) return (edge = fk), true;
    if (sure(bk)) return (edge = bk), (step = -step), true;
  }
  return false;
}
