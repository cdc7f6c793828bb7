// GObj's road markings: dash, dot and dash-dot pieces laid along each curve
// by arc length, on the curve or offset to both sides of it, every piece
// outlined at the line width and the outlines written as curves.

#include <cmath>

#include "foundation/math/CSys.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Elements.h"
#include "tools/framework/GObj.h"

namespace {

enum : int { kSolid = 0, kDash = 1, kDot = 2, kDashDot = 3 };

// One curve's arc-length lookups.
struct ArcCurve {
  const Cur& c;
  double length = 0;

  explicit ArcCurve(Cur& cur) : c(cur) {
    cur.ReAllocLength();
    for (int k = 0; k < cur.segs.count; ++k)
      if (const BaseSegment<double>* s = cur.segs.items[k]) length += s->CalcLength();
  }
  Vec3<double> At(double s) const {
    int idx = -1;
    double t = 0;
    BaseSegment<double>::CalcTLength(c.segs, idx, t, s);
    Vec3<double> p;
    if (idx >= 0 && idx < c.segs.count && c.segs.items[idx]) c.segs.items[idx]->CalcPnt(p, t);
    return p;
  }
};

// Whether a pattern of `period` along `length` gives a sane number of
// pieces: the loops below advance by the period, so a period that is not
// positive (or not finite) would never end.
bool PatternFits(double period, double length) {
  if (!(period > 0) || !std::isfinite(period) || !std::isfinite(length)) return false;
  return length / period <= GObj::kMaxRoadLinePieces;
}

// The pieces of one style along curve a into out, each in colour.
void AddPieces(Curs& out, const ArcCurve& a, int style, double w, double len, double dashSpace, double dotSpace,
               double dashDotSpace, int colour) {
  const double L = a.length;
  switch (style) {
    case kDash:
      if (!PatternFits(len + dashSpace, L)) return;
      for (double s = dashSpace; s < L - len; s += len + dashSpace) out.AddLine(a.At(s), a.At(s + len), colour, 64);
      return;
    case kDot:
      if (!PatternFits(w + dotSpace, L)) return;
      for (double s = dotSpace; s < L - w; s += w + dotSpace) out.AddLine(a.At(s), a.At(s + w), colour, 64);
      return;
    case kDashDot: {
      const double period = w + dashDotSpace + len + dashDotSpace;
      if (!PatternFits(period, L)) return;
      for (double s = dashDotSpace; s < L - len; s += period) {
        if (s + w <= L) out.AddLine(a.At(s), a.At(s + w), colour, 64);
        const double m = s + w + dashDotSpace;
        const double n = m + len;
        if (n < L) {
          VectorArray<Vec3<double>, double> pts;
          pts.Add(a.At(m), 3);
          pts.Add(a.At(m + len / 2), 3);
          pts.Add(a.At(n), 3);
          out.AddGICur2(pts, 2, false, colour, 0);
        }
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace

int GObj::buildRoadLines(Curs& curves, int mode, double /*maxOffsetErr*/, double linesSpace, int line1, int line2,
                         double w, double len, double dashSpace, double dotSpace, double dashDotSpace, e_PAxis axis,
                         double tol) {
  // A width at or below the tolerance outlines nothing.
  if (!(w > tol) || !std::isfinite(w)) return 0;
  CSys<double> frame;
  frame.AllocPAxisLeft(axis);
  const bool twoLines = mode == 1;
  const double o = std::fabs((linesSpace + w) / 2);
  if (twoLines && !(o > tol && std::isfinite(o))) return 0;

  // The centre lines of every marking.
  Curs centre;
  for (int i = 0; i < curves.curs.count; ++i) {
    Cur* c = curves.curs.items[i];
    if (!c || c->segs.count == 0) continue;
    const ArcCurve a(*c);
    // A curve of no length has no direction to paint across.
    if (!(a.length > tol) || !std::isfinite(a.length)) continue;
    const int colour = c->sketchColor;
    const int styles[2] = {line1, line2};
    for (int k = 0; k < (twoLines ? 2 : 1); ++k) {
      const int style = styles[k];
      Curs pieces;
      if (style == kSolid) {
        pieces.AddCurEx(*pieces.pnts, *c, 1);
      } else {
        AddPieces(pieces, a, style, w, len, dashSpace, dotSpace, dashDotSpace, colour);
      }
      for (int p = 0; p < pieces.curs.count; ++p) {
        Cur* piece = pieces.curs.items[p];
        if (!piece) continue;
        piece->sketchColor = colour;
        if (!twoLines) {
          centre.AddCurEx(*centre.pnts, *piece, pieces.curs.count);
          continue;
        }
        // Line 1 lies to side 1 of the frame, line 2 to side 0.
        const int first = centre.curs.count;
        piece->OffsetCurve(centre.curs, *centre.pnts, o, nullptr, k == 0 ? CwAcw_Acw : CwAcw_Cw, frame, tol, tol);
        for (int q = first; q < centre.curs.count; ++q)
          if (Cur* made = centre.curs.items[q]) made->sketchColor = colour;
      }
    }
  }
  if (centre.curs.count == 0) return 0;

  // Every centre line outlined at half the width to both sides, the two
  // sides and their end lines joined into one closed outline.
  CGroups lines(centre, axis, tol);
  int segments = 0;
  for (int i = 0; i < centre.curs.count; ++i)
    if (const Cur* c = centre.curs.items[i]) segments += c->segs.count;
  DynamicArray<double> dist;
  for (int i = 0; i < segments; ++i) dist.Add(w / 2, segments);
  Curs outlines;
  lines.MassOffset(outlines, nullptr, OffsetMode_Both, true, dist, tol, tol);
  if (outlines.curs.count == 0) return 0;
  outlines.Join(tol);
  int written = 0;
  for (int i = 0; i < outlines.curs.count; ++i)
    if (outlines.curs.items[i]) ++written;
  if (elements && written > 0) elements->WriteCurs(outlines.curs, *outlines.pnts, nullptr);
  return written;
}
