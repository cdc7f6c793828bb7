// CutEdgLeg: one polygon cut by one chord, and the reuse of points that
// exist already at the chord's ends and crossings.

#include <algorithm>
#include <cmath>

#include "foundation/math/PlanarPredicates.h"
#include "geometry/cuts/CutEdgLeg.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kHalfPiLess = 1.5697963267948967;  // pi/2 - 0.001

bool Near3(const Vec3<double>& a, const Vec3<double>& b, double tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// A record tied to no point, corner or edge, which addEdge would place inside the polygon. tCut is
// 0 or 1 for the chord's ends and -1 where the place along the chord is not used.
PNTEDGPARAMPARAM FreeRec(const Vec3<double>& pos, double tCut) {
  PNTEDGPARAMPARAM r;
  r.pnt = -1;
  r.corner = -1;
  r.pos = pos;
  r.edge = -1;
  r.tEdge = -1.0;
  r.tCut = tCut;
  return r;
}

// The corner normal of a polygon; false without one.
bool PolNormal(Vec3<double>& n, const Pol& p) {
  // Uses the same three corners and threshold as CuttableNow, so a polygon that passed there has a
  // normal here.
  const int c = p.corners.count;
  if (c < 3) return false;
  const auto& pts = p.points->pnt.items;
  return CalcSurfNormFnc(n, pts[p.corners.items[0]].pos, pts[p.corners.items[1]].pos,
                         pts[p.corners.items[c - 1]].pos, 0.001);
}

// Returns the first match when a polygon visits the point more than once.
int CornerOf(const Pol& p, int pnt) {
  for (int m = 0; m < p.corners.count; ++m)
    if (p.corners.items[m] == pnt) return m;
  return -1;
}

// The straight piece between two records adds nothing when both name one
// point or lie at one place (within tol on every axis): a cut edge of no
// length would end twice at one place.
bool Degenerate(const PNTEDGPARAMPARAM& a, const PNTEDGPARAMPARAM& b, double tol) {
  // Two records with pnt -1 are merely both unnamed, which says nothing about their being one
  // point; their positions decide.
  if (a.pnt != -1 && a.pnt == b.pnt) return true;
  return Near3(a.pos, b.pos, tol);
}

}  // namespace

void CutEdgLeg::fixEdgeCuts(const Pol* polygon, DynamicArray<PNTEDGPARAMPARAM>& cuts, double tol) const {
  if (!polygon || cuts.count < 2) return;
  // Copies, since a swap at the front of the list would otherwise change what the later pairs are
  // measured against.
  const PNTEDGPARAMPARAM first = cuts.items[0], last = cuts.items[cuts.count - 1];
  int j = 0;
  // The final crossing is never the second of a pair: with four crossings only (0,1) and (1,2) are
  // looked at, and a list of two is left alone.
  while (j + 1 < cuts.count - 1) {
    PNTEDGPARAMPARAM& a = cuts.items[j];
    PNTEDGPARAMPARAM& b = cuts.items[j + 1];
    if (Near3(a.pos, b.pos, tol) && std::abs(a.edge - b.edge) >= 3) {
      const bool backInside = polygon->IsCutEdgInsidePolygon(a, first, tol);
      const bool onInside = polygon->IsCutEdgInsidePolygon(b, last, tol);
      if (!backInside && !onInside) {
        // After the swap the piece before the pair ends on b's edge and the piece after it starts
        // on a's. Stepping by two keeps the swapped pair from being compared again.
        std::swap(a, b);
        j += 2;
        continue;
      }
    }
    ++j;
  }
}

// Splits the chord at its crossings with polygon i and records each piece that runs inside, once
// here and once in B. R and S are the chord's ends as this engine sees them, P and Q the same ends
// as B sees them. Each piece is dropped if it has no length or is already recorded in either
// engine.
void CutEdgLeg::cutPolygonWithEdge(int i, CutEdgLeg& B, int j, PNTEDGPARAMPARAM& P, PNTEDGPARAMPARAM& Q,
                                   double tol) {
  if (!IsCuttablePol(i) || !P.pos.IsFinite() || !Q.pos.IsFinite()) return;
  const bool bare = j == -1;
  if (!bare && !B.IsCuttablePol(j)) return;
  const Pol& pol = *pols.items[i];

  // 1. Crossings with the polygon's edges, along the chord.
  DynamicArray<PNTEDGPARAMPARAM> X;
  // Example: a chord that starts and ends outside a convex polygon and crosses it at tCut 0.3 and
  // 0.8 gives three candidate pieces, of which only 0.3 to 0.8 is recorded.
  pol.intersectPolygonEdge(X, P.pos, Q.pos, tol);
  if (X.count > 1) {
    std::stable_sort(X.begin(), X.end(),
                     [](const PNTEDGPARAMPARAM& a, const PNTEDGPARAMPARAM& b) { return a.tCut < b.tCut; });
    fixEdgeCuts(&pol, X, tol);
  }

  // 2. The chord's ends in this polygon's terms.
  PNTEDGPARAMPARAM R, S;
  if (bare) {
    R = FreeRec(P.pos, -1.0);
    // Reusing an inside point within tol lets bare chords drawn one after another join at a common
    // point.
    R.pnt = findPntInsidePol_threshold(i, R.pos, tol);
    S = FreeRec(Q.pos, -1.0);
    S.pnt = findPntInsidePol_threshold(i, S.pos, tol);
  } else {
    // A chord that starts on the polygon's edge takes the crossing's record, which carries the
    // edge and its parameter. A free record would place the point inside the polygon instead.
    if (X.count > 0 && (X.items[0].pos - P.pos).Len() < tol) {
      R = X.items[0];
      solveCutEdgBasePol_FindExisting(i, B, j, R, P);
    } else {
      R = FreeRec(P.pos, 0.0);
      // An end outside the polygon cannot bound a piece inside it, so no existing point is looked
      // for.
      if (pol.IsPntInsidePolygon(P.pos, tol)) solveCutEdgBasePol_FindExisting(i, B, j, R, P);
    }
    if (X.count > 0 && (X.items[X.count - 1].pos - Q.pos).Len() < tol) {
      S = X.items[X.count - 1];
      solveCutEdgBasePol_FindExisting(i, B, j, S, Q);
    } else {
      S = FreeRec(Q.pos, 1.0);
      if (pol.IsPntInsidePolygon(Q.pos, tol)) solveCutEdgBasePol_FindExisting(i, B, j, S, Q);
    }
  }

  // Both tests read the point numbers at the time of the call, so they see points that earlier
  // pieces have just assigned. An end still without a point makes them false.
  auto existsA = [&](const PNTEDGPARAMPARAM& a, const PNTEDGPARAMPARAM& b) {
    return edgeAlreadyExist(i, a.pnt, b.pnt);
  };
  auto existsB = [&](const PNTEDGPARAMPARAM* a, const PNTEDGPARAMPARAM* b) {
    return !bare && B.edgeAlreadyExist(j, a->pnt, b->pnt);
  };
  // Each piece must be appended to both engines together. If one were left out, the edge indices
  // would drift apart and findEquivalentEdgePnt would return unrelated points from then on.
  auto add = [&](PNTEDGPARAMPARAM& a, PNTEDGPARAMPARAM& b, PNTEDGPARAMPARAM* ba, PNTEDGPARAMPARAM* bb) {
    addEdge(i, a, b, tol);
    if (!bare) B.addEdge(j, *ba, *bb, tol);
  };

  if (X.count == 0) {
    // 4. No crossing: the chord lies wholly inside or wholly outside.
    if (pol.IsPntInsidePolygon(P.pos, tol) && pol.IsPntInsidePolygon(Q.pos, tol) && !existsA(R, S) &&
        !B.edgeAlreadyExist(j, P.pnt, Q.pnt) && !Degenerate(R, S, tol))
      add(R, S, &P, &Q);
    return;
  }

  // 3. The partner's record of every crossing, sharing points with it.
  DynamicArray<PNTEDGPARAMPARAM> own(X.count);
  // Holds pointers, not copies, because addEdge writes new point numbers into the partner's
  // records and the next piece has to see them. own has its full size from the start, so the
  // pointers into it stay valid.
  DynamicArray<PNTEDGPARAMPARAM*> Brec(X.count);
  if (bare) {
    for (PNTEDGPARAMPARAM& x : X)
      if (x.pnt == -1) x.pnt = findConnectionPntOnPolygonEdges(i, x.edge, x.pos, tol);
    for (int k = 0; k < X.count; ++k) Brec.items[k] = &X.items[k];
  } else {
    const Pol& pj = *B.pols.items[j];
    const int nB = pj.corners.count;
    int e = -1;
    // When both ends are neighbouring corners of j, the chord runs along that edge of j and its
    // crossings lie on it. With four corners, P at 3 and Q at 0 give e = 3, while P at 1 and Q at
    // 0 give e = 0. Otherwise the crossings lie inside j and e stays -1.
    if (P.corner >= 0 && Q.corner >= 0) {
      if (Q.corner == (P.corner + 1) % nB)
        e = P.corner;
      else if (P.corner == (Q.corner + 1) % nB)
        e = Q.corner;
    }
    for (int k = 0; k < X.count; ++k) {
      PNTEDGPARAMPARAM& x = X.items[k];
      // A crossing at a chord end shares that end's point and record, so B does not get a second
      // point at the same place.
      if ((x.pos - R.pos).Len() < tol) {
        x.pnt = R.pnt;
        Brec.items[k] = &P;
      } else if ((x.pos - S.pos).Len() < tol) {
        x.pnt = S.pnt;
        Brec.items[k] = &Q;
      } else {
        PNTEDGPARAMPARAM& b = own.items[k];
        b = FreeRec(x.pos, -1.0);
        b.edge = e;
        b.tEdge = e >= 0 ? pj.CalculateEdg_t(e, x.pos) : -1.0;
        // The roles are swapped here: B's polygon j is searched for an existing point, and x is
        // rewritten to its twin in this engine.
        B.solveCutEdgBasePol_FindExisting(j, *this, i, b, x);
        Brec.items[k] = &b;
      }
    }
  }

  // First piece: from the chord's start to the first crossing.
  PNTEDGPARAMPARAM& x0 = X.items[0];
  // Skipped when the chord starts on the crossing, or when the crossing lies at or before the
  // start (tCut 0 or less).
  if ((x0.pos - P.pos).Len() > tol && x0.tCut > 0 && pol.IsCutEdgInsidePolygon(R, x0, tol) && !Degenerate(R, x0, tol) &&
      !existsA(R, x0) && !existsB(&P, Brec.items[0]))
    add(R, x0, &P, Brec.items[0]);

  // Middle pieces, between consecutive crossings.
  for (int k = 1; k < X.count; ++k) {
    // References, so a point that addEdge gives to b is already in place when b becomes the start
    // of the next piece.
    PNTEDGPARAMPARAM& a = X.items[k - 1];
    PNTEDGPARAMPARAM& b = X.items[k];
    const bool skip = !pol.IsCutEdgInsidePolygon(a, b, tol) || Degenerate(a, b, tol) || existsA(a, b) ||
                      existsB(Brec.items[k - 1], Brec.items[k]);
    if (skip) {
      // Two sides of one bridge: one point serves both.
      if (pol.IsJumperEdg(a.edge, b.edge)) {
        b.pnt = a.pnt;
        // The records of P and Q are left alone, as they stand for the chord's own ends and may be
        // shared by other crossings.
        if (!bare && Brec.items[k] != &P && Brec.items[k] != &Q) Brec.items[k]->pnt = Brec.items[k - 1]->pnt;
      }
      continue;
    }
    add(a, b, Brec.items[k - 1], Brec.items[k]);
  }

  // Last piece: from the last crossing to the chord's end.
  PNTEDGPARAMPARAM& xl = X.items[X.count - 1];
  if ((xl.pos - Q.pos).Len() > tol && xl.tCut < 1 && pol.IsCutEdgInsidePolygon(xl, S, tol) && !Degenerate(xl, S, tol) &&
      !existsA(xl, S) && !existsB(Brec.items[X.count - 1], &Q))
    add(xl, S, Brec.items[X.count - 1], &Q);
}

// Collects B's points near bRec, nearest first, and looks for one whose twin in this engine is a
// corner of polygon i, is placed on i, or can be moved there from a neighbour. If none fits, rec
// keeps what it had; a rec still without a point leaves bRec alone too, and addEdge later makes a
// new point on each side.
void CutEdgLeg::solveCutEdgBasePol_FindExisting(int i, CutEdgLeg& B, int j, PNTEDGPARAMPARAM& rec,
                                                PNTEDGPARAMPARAM& bRec) {
  if (!IsCuttablePol(i) || !B.IsCuttablePol(j)) return;
  const Pol& pi = *pols.items[i];
  const Pol& pj = *B.pols.items[j];
  const int nB = pj.corners.count;

  // 1. This polygon's normal and the partner edge's tangent.
  Vec3<double> nA;
  if (!PolNormal(nA, pi)) return;
  Vec3<double> tB;
  if (bRec.edge >= 0 && bRec.edge < nB) pj.CalcEdgTan(tB, bRec.edge);

  // 2.-3. Candidate points of B: the record's own vertex, or the ends of
  // its edge, and the cut points already on the edges around it.
  struct Cand {
    int pnt;
    Vec3<double> dir;
    double dist;
  };
  DynamicArray<Cand> cands;
  struct EdgT {
    int edge;
    Vec3<double> tan;
  };
  DynamicArray<EdgT> edges;
  auto bPos = [&](int pnt) { return B.cutPnts.items[pnt]; };
  if (bRec.corner >= 0 && bRec.corner < nB) {
    // The record's own vertex gets distance 0, which exempts it from the angle test below. A
    // vertex without a number (-1) is skipped there.
    cands.Add(Cand{bRec.pnt, nA, 0.0}, 4);
    const int c = bRec.corner;
    // The edges before and after the corner: with four corners, corner 0 gives edges 3 and 0.
    for (int e : {(c + nB - 1) % nB, c}) {
      Vec3<double> t;
      pj.CalcEdgTan(t, e);
      edges.Add(EdgT{e, t}, 2);
    }
  } else if (bRec.edge >= 0 && bRec.edge < nB) {
    for (int v : {pj.corners.items[bRec.edge], pj.corners.items[(bRec.edge + 1) % nB]})
      cands.Add(Cand{v, tB, (bRec.pos - bPos(v)).Len()}, 4);
    DynamicArray<int> multi;
    pj.GetEdgMultiEdg(multi, bRec.edge);
    if (multi.count == 2) {
      // Both edges of a pair take the tangent of the record's own edge, so points on either are
      // judged by one direction.
      for (int e : multi) edges.Add(EdgT{e, tB}, 2);
    } else if (multi.count == 1) {
      Vec3<double> t;
      pj.CalcEdgTan(t, multi.items[0]);
      edges.Add(EdgT{multi.items[0], t}, 1);
    }
  }
  const int nOn = j < B.polEdgPnts.rowCount ? B.polEdgPnts.itemCounts[j] : 0;
  for (int k = 0; k < nOn; ++k) {
    const int pt = B.polEdgPnts.rows[j][k];
    const st_POLEDGPARAM* pl = B.FindPlacement(pt, j);
    if (!pl) continue;
    // A cut point counts only if its first placement on j is on one of the edges gathered above;
    // points on j's other edges are left out.
    for (const EdgT& et : edges)
      if (et.edge == pl->edge) {
        cands.Add(Cand{pt, et.tan, (bRec.pos - bPos(pt)).Len()}, 4);
        break;
      }
  }

  // 4. Directions turned to this polygon's side; nearest first.
  if (tB.Angle(nA) > kHalfPi)
    for (Cand& c : cands) c.dir = -c.dir;
  // The stable sort keeps the order of entry for equal distances, so an edge's end comes before a
  // cut point equally far away.
  if (cands.count >= 2)
    std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) { return a.dist < b.dist; });

  // 5. Neighbours of polygon i with their normals.
  DynamicArray<int> near;
  polTopo.PolIncidPolys(i, near);
  DynamicArray<Vec3<double>> nearN(near.count);
  DynamicArray<bool> nearOk(near.count);
  for (int k = 0; k < near.count; ++k) {
    const int q = near.items[k];
    // The normal is computed only for a neighbour that exists, and nearOk stays false without one,
    // so nearN must not be read unless nearOk is set.
    nearOk.items[k] = q >= 0 && q < pols.count && pols.items[q] && PolNormal(nearN.items[k], *pols.items[q]);
  }

  // 6. The first candidate whose twin here can be reused.
  bool resolved = false;
  for (const Cand& c : cands) {
    if (resolved) break;
    if (c.pnt < 0) continue;
    const double ang = nA.Angle(c.dir);
    // A direction almost in this polygon's plane is refused unless the distance is exactly 0: at
    // 89.95 degrees from the normal the candidate is dropped, at 89.9 it is kept.
    if (ang > kHalfPiLess && c.dist != 0) continue;
    // The twin is found through a shared cut edge, so a point of B at which no cut edge ends yet
    // gives none and the next candidate is tried.
    const int twin = findEquivalentEdgePnt(B, c.pnt);
    if (twin < 0 || twin >= cutPnts.count) continue;
    const Vec3<double> tPos = cutPnts.items[twin];
    const int m = CornerOf(pi, twin);
    if (m >= 0) {
      rec.pnt = twin;
      rec.corner = m;
      rec.pos = tPos;
      rec.edge = -1;
      rec.tEdge = -1.0;
      resolved = true;
      break;
    }
    // A placement inside the polygon carries edge -1 and t -1, so the same assignments serve for a
    // point on an edge and one inside.
    if (const st_POLEDGPARAM* pl = FindPlacement(twin, i)) {
      rec.pnt = twin;
      rec.corner = -1;
      rec.pos = tPos;
      rec.edge = pl->edge;
      rec.tEdge = pl->t;
      resolved = true;
      break;
    }
    int qi = -1;
    const st_POLEDGPARAM* qpl = nullptr;
    for (int k = 0; k < near.count && qi < 0; ++k) {
      // The neighbour has to face the candidate's direction as well; the first one that does and
      // holds the twin is taken.
      if (!nearOk.items[k] || !(nearN.items[k].Angle(c.dir) < kHalfPiLess)) continue;
      if ((qpl = FindPlacement(twin, near.items[k]))) qi = near.items[k];
    }
    if (qi < 0) continue;
    // Copied because modifyExistingEdgPnt clears the row qpl points into.
    const st_POLEDGPARAM place = *qpl;
    const Pol& q = *pols.items[qi];
    const int nq = q.corners.count;
    // The twin lies on an edge of the neighbour, so it is merged into an end of that edge that is
    // also a corner of this polygon, the first end being tried before the second. For an edge from
    // 12 to 7 where only 7 is a corner here, the twin's cut edges then end at 7.
    if (place.edge >= 0 && place.edge < nq) {
      int vp = q.corners.items[place.edge];
      int vm = CornerOf(pi, vp);
      if (vm < 0) {
        vp = q.corners.items[(place.edge + 1) % nq];
        vm = CornerOf(pi, vp);
      }
      if (vm < 0) continue;
      modifyExistingEdgPnt(twin, vp, nullptr);
      rec.pnt = vp;
      rec.corner = vm;
      rec.pos = cutPnts.items[vp];
      rec.edge = -1;
      rec.tEdge = -1.0;
      resolved = true;
    } else {
      // The twin lies inside the neighbour, so it can move only to an edge both polygons have. The
      // edge of this polygon nearest to it must also occur in the neighbour, in either direction,
      // or the candidate is refused.
      const int w = pi.calculateNearestEdgIndex(tPos);
      if (w < 0) continue;
      const int nI = pi.corners.count;
      const int wa = pi.corners.items[w], wb = pi.corners.items[(w + 1) % nI];
      bool neighbours = false;
      for (int k = 0; k < nq && !neighbours; ++k) {
        const int a = q.corners.items[k], b = q.corners.items[(k + 1) % nq];
        neighbours = (a == wa && b == wb) || (a == wb && b == wa);
      }
      if (!neighbours) continue;
      const double t = pi.CalculateEdg_t(w, tPos);
      const st_POLEDGPARAM to{i, w, t};
      // Re-placing on edge w also places the point on the other polygons the topology lists there.
      // Its position in cutPnts does not change; only the placement does.
      modifyExistingEdgPnt(twin, -1, &to);
      rec.pnt = twin;
      rec.corner = -1;
      rec.pos = tPos;
      rec.edge = w;
      rec.tEdge = t;
      resolved = true;
    }
  }

  // 7. The partner's record follows to the twin of the point chosen.
  if (rec.pnt < 0) return;
  // This also runs when the search found nothing but rec came in with a point, such as a crossing
  // at a corner. bRec changes only if the twin is a corner of j or is placed on it.
  const int bTwin = B.findEquivalentEdgePnt(*this, rec.pnt);
  if (bTwin < 0 || bTwin >= B.cutPnts.count) return;
  const int u = CornerOf(pj, bTwin);
  if (u >= 0) {
    bRec.pnt = bTwin;
    bRec.corner = u;
    bRec.pos = B.cutPnts.items[bTwin];
    bRec.edge = -1;
    bRec.tEdge = -1.0;
  } else if (const st_POLEDGPARAM* pl = B.FindPlacement(bTwin, j)) {
    bRec.pnt = bTwin;
    bRec.corner = -1;
    bRec.pos = B.cutPnts.items[bTwin];
    bRec.edge = pl->edge;
    bRec.tEdge = pl->t;
  }
}
