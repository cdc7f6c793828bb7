/*
 * Builds the frame lines of a window from its options, size and drifts, then derives closed loops,
 * an outer frame, glass and a sill from them. AllocFrameHV fills rows, columns, top and the two
 * sides; AllocOutInLoops clones those pieces into loops, so it has to run second, and again after
 * each rebuild. The outer and inner offsets read loops, while CalcSill needs just the bottom row.
 * Side codes set during the build steer the later steps, which pick offsets and moved pieces by
 * id. Empty rows mean that nothing was built, and the later steps then append nothing.
 */
#include "objects/walls/WindowShape.h"

#include <algorithm>
#include <cmath>

#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/offsets/OffsetSegLegacy.h"
#include "objects/walls/WallDepthEdge.h"
#include "options/sets/objects/walls/WindowOpt.h"
#include "options/sets/objects/walls/WindowShapeOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"

namespace {

using Seg = WindowShape::Seg;
using Chain = WindowShape::Chain;
using V3 = Vec3<double>;

// The single-precision value of 1e-5: sizes below it build nothing.
constexpr double kMinSize = 9.999999747378752e-06;
// One ulp above pi/3: up to here an arch is a single arc.
constexpr double kArchOneArc = 1.0471975511965979;
// A steeper triangle top would put its apex out of any sensible range.
constexpr double kMaxTopTan = 1e6;
// More panes than this would only exhaust memory.
constexpr double kMaxPanes = 1e6;

// A missing cell or one of another type reads as 0.
double Dbl(const HCell& c, int i) {
  const BTag* t = c.TagAt(i);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

// The returned array has to be stored again, because growing may move the items.
void Add(Chain& c, Seg* s) { c.items = MoveItemToCont(c.items, c.count, c.capacity, s, 8); }

Seg* Line(const V3& a, const V3& b, int code) { return new LineSegment<double>(a, b, code); }

// The middle point is the corner where the two end tangents meet, not the centre or a point on the
// arc. A null result is passed on and tested once the top is complete.
Seg* Arc(const V3& p, const V3& c, const V3& q, int code) {
  Seg* s = NurbsSegment<double>::CreateArc(p, c, q);
  if (s) s->id = code;
  return s;
}

Seg* Reversed(const Seg& s) {
  Seg* c = s.Clone();
  if (c) c->Reverse();
  return c;
}

bool Same(const V3& a, const V3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

V3 StartOf(const Seg& s) {
  V3 p;
  s.CalcCp(p, 0);
  return p;
}

V3 EndOf(const Seg& s) {
  V3 p;
  s.CalcCp(p, s.Count() - 1);
  return p;
}

// Sets one end control point of a line or a rational curve.
void SetEnd(Seg& s, bool last, const V3& p) {
  if (auto* l = dynamic_cast<LineSegment<double>*>(&s)) {
    l->cp.items[last ? 1 : 0].cp = p;
  } else if (auto* n = dynamic_cast<NurbsSegment<double>*>(&s)) {
    if (n->cp.count > 0) {
      Vec4<double>& pw = n->cp.items[last ? n->cp.count - 1 : 0].pw;
      // Control points are stored multiplied by their weight, so the position is scaled and the
      // weight kept: (2, 0, 0) with weight 0.5 is stored as (1, 0, 0, 0.5).
      pw = Vec4<double>(p.x * pw.w, p.y * pw.w, p.z * pw.w, pw.w);
    }
  }
}

// nSeg segments of a row from x0 in steps of dw at height y.
void Row(Container<Chain>& rows, double x0, double dw, int nSeg, double y, int code) {
  Chain* r = rows.AddEmptyM(8);
  // Both ends use the same formula, so neighbours meet exactly and rounding does not add up along
  // the row.
  for (int j = 0; j < nSeg; ++j) Add(*r, Line(V3(x0 + j * dw, y, 0), V3(x0 + (j + 1) * dw, y, 0), code));
}

void Column(Container<Chain>& cols, double x, double y0, double dh, int nSeg) {
  Chain* c = cols.AddEmptyM(8);
  for (int i = 0; i < nSeg; ++i) Add(*c, Line(V3(x, y0 + i * dh, 0), V3(x, y0 + (i + 1) * dh, 0), WindowShape::kBar));
}

void SetCodes(Chain& c, int code) {
  for (int i = 0; i < c.count; ++i) c.items[i]->id = code;
}

using Off = OffsetSegLegacy<double>;

void AddParam(Container<NOffsetParam<double>>& ps, double d, e_CwAcw side) {
  NOffsetParam<double>* p = ps.AddEmptyM(8);
  p->offset = d;
  p->side = side;
}

int SourceCode(const Off& piece) { return piece.source ? piece.source->id : -1; }

// Relies on the bridge kinds standing last in the enum, from KindBridgeIn on.
bool IsBridge(const Off& p) { return p.kind >= Off::KindBridgeIn; }

// Merges the closed chain built in pieces; the name says why it exists. of the closed chain built in pieces.
void Merge(Chain& loop) { Seg::ReduceLines(loop, nullptr, true, 0.001); }

}  // namespace

WindowShape::WindowShape(const WindowShapeOpt& opt, const RectToolSize& size, const Vec4<double>& drifts) {
  AllocFrameHV(opt, size, drifts);
  AllocOutInLoops();
}

WindowShape::~WindowShape() { Clear(); }

void WindowShape::Clear() {
  rows.Reset();
  columns.Reset();
  top.Reset();
  loops.Reset();
  delete leftSide;
  delete rightSide;
  // Nulling keeps a later call, such as the destructor's, from deleting the sides twice.
  leftSide = rightSide = nullptr;
}

void WindowShape::AllocFrameHV(const WindowShapeOpt& opt, const RectToolSize& size, const Vec4<double>& drifts) {
  Clear();
  const double X = Dbl(size, RectToolSize::kX), Y = Dbl(size, RectToolSize::kY);
  // Each drift moves one edge: x left, y bottom, z right, w top. With X = 1.2, drifts.x = 0.05 and
  // drifts.z = -0.05 the width is 1.1.
  const double w = X - drifts.x + drifts.z, h = Y - drifts.y + drifts.w;
  // Written so that NaN fails too.
  if (!(w >= kMinSize) || !(h >= kMinSize) || !std::isfinite(w) || !std::isfinite(h)) return;
  const V3 BL(drifts.x - X / 2, drifts.y - Y / 2, 0), BR(X / 2 + drifts.z, drifts.y - Y / 2, 0);
  const V3 TL(drifts.x - X / 2, Y / 2 + drifts.w, 0), TR(X / 2 + drifts.z, Y / 2 + drifts.w, 0);
  const double x0 = BL.x, y0 = BL.y, yT = TL.y, cx = (BL.x + BR.x) / 2;

  const int hCount = TagIntOf(opt.TagAt(WindowShapeOpt::kHCount));
  const int vCount = TagIntOf(opt.TagAt(WindowShapeOpt::kVCount));
  int type = TagIntOf(opt.TagAt(WindowShapeOpt::kTopType));
  const double a = Dbl(opt, WindowShapeOpt::kTopSlope);
  if (!std::isfinite(a)) return;
  const double c = std::sin(a) + std::tan(a);
  double r = 0, e = 0;
  // A zero slope gives no rise, and r would be 0 / 0. The type is made flat before its range is
  // tested, so here even an unknown type builds a rectangle.
  if (c == 0) {
    type = 0;
  } else {
    // Equals w / (1 + cos a), the tangent length of a one-sided arch, with e as its rise. For w =
    // 1 and a = pi/3, r is 0.667 and e is 0.577.
    r = std::tan(a) * w / c;
    e = r * std::sin(a);
  }
  if (type < 0 || type > 6) return;
  const double ta = std::tan(a);
  // The arched types need no such limit: near pi/2 they work from r and e, which stay close to w.
  if ((type == 1 || type == 3 || type == 4) && !(std::fabs(ta) <= kMaxTopTan)) return;
  const int nH = std::max(1, hCount), nV = std::max(1, vCount);
  // Multiplied as doubles, because the int product could overflow before the test.
  if (static_cast<double>(nH) * static_cast<double>(nV) > kMaxPanes) return;
  const double dw = w / nV;

  if (type == 0) {
    for (int i = 0; i <= nH; ++i)
      Row(rows, x0, dw, nV, y0 + i * h / nH, i == 0 ? kBottom : (i == nH ? kTop : kBar));
    for (int k = 0; k <= nV; ++k) Column(columns, x0 + k * dw, y0, h / nH, nH);
  } else {
    // Under a shaped top the space above the last row counts as one division. A single division is
    // therefore one undivided pane, and vCount has no effect on it.
    if (hCount < 2) {
      Add(*rows.AddEmptyM(1), Line(BL, BR, kBottom));
    } else {
      // An hCount of 3 puts rows at 0, h/2 and h, which makes two pane rows below the top. This
      // branch has nH >= 2, so the divisor is not zero.
      const double dh = h / (nH - 1);
      // The last row stays a bar, since the top pane lies above it.
      for (int i = 0; i < nH; ++i) Row(rows, x0, dw, nV, y0 + i * dh, i == 0 ? kBottom : kBar);
      for (int k = 0; k <= nV; ++k) Column(columns, x0 + k * dw, y0, dh, nH - 1);
    }
    V3 L = TL, R = TR;
    const double rho = w * ta;
    switch (type) {
      case 1: {
        const V3 A(cx, yT + rho / 2, 0);
        Add(top, Line(TL, A, kTop));
        Add(top, Line(A, TR, kTop));
        break;
      }
      case 2:
        // The tangent corner of a single arc lies w/2 * tan(a) up, which runs away towards pi/2.
        // Two halves meeting at the crown M avoid that: at a = pi/2 and w = 1 the crown is 0.5
        // high, a half circle.
        if (a <= kArchOneArc) {
          Add(top, Arc(TL, V3(cx, yT + rho / 2, 0), TR, kTop));
        } else {
          const V3 M(cx, yT + e / 2, 0);
          Add(top, Arc(TL, V3(cx - r / 2, yT + e / 2, 0), M, kTop));
          Add(top, Arc(M, V3(cx + r / 2, yT + e / 2, 0), TR, kTop));
        }
        break;
      case 3:
        R = V3(TR.x, TR.y + rho, 0);
        Add(top, Line(TL, R, kTop));
        break;
      case 4:
        L = V3(TL.x, TL.y + rho, 0);
        Add(top, Line(L, TR, kTop));
        break;
      case 5:
        R = V3(TR.x, TR.y + e, 0);
        // Both legs to the corner are r long: one is level and ends at R, the other spans w - r =
        // r cos(a) across and e up.
        Add(top, Arc(TL, V3(TR.x - r, TR.y + e, 0), R, kTop));
        break;
      default:
        L = V3(TL.x, TL.y + e, 0);
        Add(top, Arc(L, V3(TL.x + r, TL.y + e, 0), TR, kTop));
        break;
    }
    for (int i = 0; i < top.count; ++i)
      if (!top.items[i]) {
        // A missing arc would leave a gap in the loops, so the whole frame is dropped.
        Clear();
        return;
      }
    // Without columns the sides run from the bottom to the ends of the top. Otherwise the outer
    // columns cover the rectangle's height, and only a raised part is still open.
    if (hCount < 2) {
      leftSide = Line(BL, L, kLeft);
      rightSide = Line(BR, R, kRight);
    } else {
      if (!Same(L, TL)) leftSide = Line(TL, L, kLeft);
      if (!Same(R, TR)) rightSide = Line(TR, R, kRight);
    }
  }
  if (columns.count >= 2) {
    SetCodes(*columns.items[0], kLeft);
    SetCodes(*columns.items[columns.count - 1], kRight);
  }
}

// Walks bottom, right, top and left, reversing the top and left pieces so that each end meets the
// next start. Clones let a loop be changed, as OffsetDownSeg does, without touching the frame
// lines.
void WindowShape::AllocOutInLoops() {
  loops.Reset();
  if (rows.count == 0) return;
  const Chain& bottom = *rows.items[0];
  const Chain& last = *rows.items[rows.count - 1];
  Chain* out = loops.AddEmptyM(8);
  for (int i = 0; i < bottom.count; ++i) Add(*out, bottom.items[i]->Clone());
  if (columns.count > 0) {
    const Chain& c = *columns.items[columns.count - 1];
    for (int i = 0; i < c.count; ++i) Add(*out, c.items[i]->Clone());
  }
  if (rightSide) Add(*out, rightSide->Clone());
  if (top.count > 0) {
    for (int i = top.count - 1; i >= 0; --i) Add(*out, Reversed(*top.items[i]));
  } else {
    for (int i = last.count - 1; i >= 0; --i) Add(*out, Reversed(*last.items[i]));
  }
  if (leftSide) Add(*out, Reversed(*leftSide));
  if (columns.count > 0) {
    const Chain& c = *columns.items[0];
    for (int i = c.count - 1; i >= 0; --i) Add(*out, Reversed(*c.items[i]));
  }
  Merge(*out);

  for (int j = 0; j + 1 < rows.count; ++j)
    for (int k = 0; k + 1 < columns.count; ++k) {
      Chain* p = loops.AddEmptyM(8);
      // Pane (j, k) takes piece k of rows j and j + 1 and piece j of columns k and k + 1, so the
      // rows and columns must be divided alike.
      Add(*p, rows.items[j]->items[k]->Clone());
      Add(*p, columns.items[k + 1]->items[j]->Clone());
      Add(*p, Reversed(*rows.items[j + 1]->items[k]));
      Add(*p, Reversed(*columns.items[k]->items[j]));
    }
  // The top pane stands on the last row; if that is the only row, this loop repeats the outline.
  if (top.count > 0) {
    Chain* p = loops.AddEmptyM(8);
    for (int i = 0; i < last.count; ++i) Add(*p, last.items[i]->Clone());
    if (rightSide) Add(*p, rightSide->Clone());
    for (int i = top.count - 1; i >= 0; --i) Add(*p, Reversed(*top.items[i]));
    if (leftSide) Add(*p, Reversed(*leftSide));
    Merge(*p);
  }
}

void WindowShape::CalcSill(Chain& out, const WindowOpt& opt, const WallDepthEdge& wall, bool closed) const {
  if (rows.count == 0 || rows.items[0]->count == 0) return;
  const Chain& bottom = *rows.items[0];
  V3 A = StartOf(*bottom.items[0]), B = EndOf(*bottom.items[bottom.count - 1]);
  if (TagIntOf(opt.TagAt(WindowOpt::kOutFrame))) {
    const double f = Dbl(opt, WindowOpt::kOutFrameSize);
    if (TagIntOf(opt.TagAt(WindowOpt::kOutFrameLeft))) A.x -= f;
    if (TagIntOf(opt.TagAt(WindowOpt::kOutFrameRight))) B.x += f;
    if (TagIntOf(opt.TagAt(WindowOpt::kOutFrameDown))) {
      A.y -= f;
      B.y -= f;
    }
  }
  const double sh = Dbl(opt, WindowOpt::kSillHeight);
  V3 C(A.x, A.y - sh, A.z), D(B.x, B.y - sh, B.z);
  const double x = Dbl(opt, WindowOpt::kSillExtend);
  bool hasP = false, hasQ = false;
  V3 P, Q;
  // P and Q keep the ends before widening, so the open curve runs P, A, C, D, B, Q. At x = 0 these
  // links would have no length and are left out.
  if (x != 0) {
    if (!closed) {
      P = A;
      Q = B;
      hasP = hasQ = true;
    }
    if (!closed || !wall.leftFound) {
      A.x -= x;
      C.x -= x;
    }
    if (!closed || !wall.rightFound) {
      B.x += x;
      D.x += x;
    }
  }
  if (hasP) Add(out, Line(P, A, -1));
  Add(out, Line(A, C, -1));
  Add(out, Line(C, D, -1));
  Add(out, Line(D, B, -1));
  if (hasQ) Add(out, Line(B, Q, -1));
  if (closed) Add(out, Line(B, A, -1));
}

void WindowShape::OffsetDownSeg(Chain& loop, double d) {
  const int n = loop.count;
  const V3 down(0, -d, 0);
  for (int i = 0; i < n; ++i) {
    Seg* s = loop.items[i];
    if (!s || s->id != kBottom) continue;
    s->Move(down);
    Seg* prev = loop.items[(i + n - 1) % n];
    Seg* next = loop.items[(i + 1) % n];
    // The neighbours follow the moved piece, which stretches upright sides by d.
    if (prev && prev != s) SetEnd(*prev, true, StartOf(*s));
    if (next && next != s) SetEnd(*next, false, EndOf(*s));
  }
  for (int i = 0; i < n; ++i)
    if (loop.items[i]) loop.items[i]->RefreshBox();
}

void WindowShape::CalcOuterLoop(Chain& out, double dist, int left, int right, int down, int up, double tol) const {
  if (loops.count == 0 || !loops.items[0] || loops.items[0]->count == 0) return;
  const Chain& outline = *loops.items[0];
  Container<NOffsetParam<double>> params;
  for (int i = 0; i < outline.count; ++i) {
    const int code = outline.items[i]->id;
    // An unframed side still gets an entry, with offset 0, so that the list has one parameter per
    // outline piece in the same order.
    const bool off = (code == kLeft && !left) || (code == kRight && !right) || (code == kBottom && !down) ||
                     (code == kTop && !up);
    AddParam(params, off ? 0.0 : dist, CwAcw_Cw);
  }
  Off::Chunks chunks;
  Off::OffsetNSegToOSegCS(true, chunks, outline, params, true, nullptr, tol);
  // A frame that falls apart into pieces is no frame.
  if (chunks.count != 1 || !chunks.items[0]) return;
  const Off::Chunk& c = *chunks.items[0];
  const int n = c.count;
  for (int i = 0; i < n; ++i) {
    const Off& p = *c.items[i];
    Seg* s = p.Clone();
    if (!s) continue;
    int code = SourceCode(p);
    if (IsBridge(p) && n > 1) {
      const Off& prev = *c.items[(i + n - 1) % n];
      const Off& next = *c.items[(i + 1) % n];
      // A connector between a moved and an unmoved side takes the code of the moved one.
      if (next.kind == Off::KindBase && prev.kind == Off::KindOffset) {
        code = SourceCode(prev);
      } else if (next.kind == Off::KindOffset && prev.kind == Off::KindBase && SourceCode(next) >= 0) {
        code = SourceCode(next);
      }
      // Wraps the code into 0 to 8, where a missing source (-1) becomes 8. Side codes then rise by
      // 4, so a connector of the right side, 3, ends as 7.
      code = ((code + 9) % 9 + 9) % 9;
      if (code >= 1 && code <= 4) code += 4;
    }
    if (code >= 0 || IsBridge(p)) s->id = code;
    Add(out, s);
  }
}

void WindowShape::CalcInnerLoops(Container<Chain>& out, double dist, double tol) const {
  for (int l = 1; l < loops.count; ++l) {
    const Chain* pane = loops.items[l];
    if (!pane || pane->count == 0) continue;
    Container<NOffsetParam<double>> params;
    // Two panes share a bar, so each gives up half of dist there.
    for (int i = 0; i < pane->count; ++i)
      AddParam(params, pane->items[i]->id != kBar ? dist : dist / 2, CwAcw_Acw);
    Off::Chunks chunks;
    Off::OffsetNSegToOSegCS(true, chunks, *pane, params, true, nullptr, tol);
    // Added before the chunks are read, so a pane whose offset yields nothing still has an empty
    // chain in its place.
    Chain* glass = out.AddEmptyM(8);
    for (int k = 0; k < chunks.count; ++k) {
      if (!chunks.items[k]) continue;
      for (int i = 0; i < chunks.items[k]->count; ++i) {
        const Off& p = *chunks.items[k]->items[i];
        Seg* s = p.Clone();
        if (!s) continue;
        if (SourceCode(p) >= 0) s->id = SourceCode(p);
        Add(*glass, s);
      }
    }
  }
}
