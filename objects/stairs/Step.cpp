#include "objects/stairs/Step.h"

#include <cmath>

#include "foundation/math/BRay.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Curs.h"
#include "objects/stairs/StairSeg.h"
#include "options/sets/objects/stairs/StepsOpt.h"

namespace {

using stair_seg::Append;
using stair_seg::FirstCp;
using stair_seg::LastCp;

using Seg = BaseSegment<double>;
using Chain = Container<Seg>;



// The last control point of the list's last piece, else the front's control
// point at its left (first) or right (last) end.
Vec3<double> LastOf(const Chain& list, const Seg* front, bool leftEnd) {
  if (list.count > 0 && list.items[list.count - 1]) return LastCp(*list.items[list.count - 1]);
  if (front && front->Count() > 0) return leftEnd ? FirstCp(*front) : LastCp(*front);
  return Vec3<double>();
}

double LengthOf(const Seg* s) { return s ? s->CalcLength() : 0.0; }

// The layouts' arc-length tolerance.
constexpr double kLengthTol = 1e-10;

const Seg* Measured(const Seg* s, std::unique_ptr<Seg>& own) {
  if (!s || s->IsLength() || s->Count() <= 2) return s;
  own.reset(s->Clone());
  if (!own) return s;
  own->AllocLength(kLengthTol);
  return own.get();
}

// The side cut into n pieces of equal arc length. The pieces are the side
// itself between the parameters at those lengths (a curve's cubic stand-ins
// through the end tangents would fall short of its length and leave the
// treads off the side); each piece is cropped on its own, so the cost grows
// with n and not with the knots a whole division would insert at once.
void DivideSide(Chain& out, const Seg& side, int n) {
  if (side.Count() <= 2) {
    side.SubDivide(out, n, SegDivType_Exact);
    return;
  }
  DynamicArray<double> ts;
  ts.Add(side.StartT(), n + 1);
  side.CalculateSegLengthSubDivT(ts, n);
  ts.Add(side.EndT(), n + 1);
  for (int j = 0; j + 1 < ts.count; ++j) {
    Seg* piece = side.CloneCrop(ts.items[j], ts.items[j + 1], -1, -1);
    if (!piece) return;
    Append(out, piece, n);
  }
}

// The part of side from arc length s0 to s0 + want, extended along its end
// tangent when the side runs out first; null when the crop is empty.
Seg* ExtensionPiece(const Seg& side, double s0, double want, double tol) {
  const double t0 = side.CalcLengthT(s0);
  const double t1 = side.CalcLengthT(s0 + want);
  Seg* piece = side.CloneCrop(t0, t1, -1, -1);
  if (!piece) return nullptr;
  piece->AllocLength(tol);
  const double got = piece->CalcLength();
  if (want - got > tol) piece->Extend(want - got, e_Fwd);
  return piece;
}

// The straight piece of length d from p along side's end tangent.
Seg* TangentPiece(const Seg& side, const Vec3<double>& p, double d) {
  Vec3<double> tan;
  side.CalcTan(tan, side.EndT());
  return NurbsSegment<double>::CreateTanLine(p, tan, d);
}

// A copy of templ moved onto the ends a and b, its control points blended
// towards a copy of blend moved the same way (t = 0: templ, 1: blend).
Seg* RearEdge(const Seg& templ, const Seg* blend, double t, const Vec3<double>& a, const Vec3<double>& b,
              const Vec3<double>& up) {
  Seg* e = templ.Clone();
  if (!e) return nullptr;
  e->Teleport2Pnt(a, b, up, up);
  if (blend) {
    std::unique_ptr<Seg> bl(blend->Clone());
    if (bl) {
      bl->Teleport2Pnt(a, b, up, up);
      Seg::AverageCP(*e, *bl, 1.0 - t, t);
    }
  }
  e->RefreshBox();
  return e;
}

// Moves every slot of from to the end of to.
void MoveAll(Chain& to, Chain& from) {
  for (int i = 0; i < from.count; ++i) {
    Append(to, from.items[i], from.count);
    from.items[i] = nullptr;
  }
  from.count = 0;
}

void AppendClones(Chain& to, const Chain& from) {
  for (int i = 0; i < from.count; ++i) Append(to, from.items[i] ? from.items[i]->Clone() : nullptr, from.count);
}

// The merged side of two landings: r's pieces, then s's; the extension runs
// along r's pieces and then s's extension (or s's pieces when s has none),
// so it covers the whole side and reaches on by the step offset. Nothing
// is made when neither record carries extension pieces.
void MergeSide(Chain& rPieces, Chain& rExt, Chain& sPieces, Chain& sExt) {
  if (rExt.count > 0 || sExt.count > 0) {
    Chain ext;
    AppendClones(ext, rPieces);
    if (sExt.count > 0)
      MoveAll(ext, sExt);
    else
      AppendClones(ext, sPieces);
    rExt.Reset();
    MoveAll(rExt, ext);
  }
  MoveAll(rPieces, sPieces);
}

}  // namespace

Step::Step(bool isPlatform, Seg* l, Seg* r) : platform(isPlatform) {
  Append(left, l, 1);
  Append(right, r, 1);
}

Vec3<double> Step::LeftLastCP() const { return LastOf(left, front.get(), true); }
Vec3<double> Step::RightLastCP() const { return LastOf(right, front.get(), false); }
Vec3<double> Step::LeftExtLastCP() const { return LastOf(leftExt, front.get(), true); }
Vec3<double> Step::RightExtLastCP() const { return LastOf(rightExt, front.get(), false); }

bool Step::AllocSteps(Container<Step>& steps, const Edg4<const Seg*>& edges, bool isPlatform, const StepsOpt& def,
                      const Vec3<double>& up, double tol) {
  const Seg* e0 = edges[0];
  const Seg* e1 = edges[1];
  const Seg* e2 = edges[2];
  const Seg* e3 = edges[3];
  if ((e0 != nullptr) + (e1 != nullptr) + (e2 != nullptr) + (e3 != nullptr) < 3) return false;
  // A side copied without its arc-length table (copies do not carry one)
  // is measured and cut on a copy that has one.
  std::unique_ptr<Seg> own1, own3;
  e1 = Measured(e1, own1);
  e3 = Measured(e3, own3);
  const double L3 = LengthOf(e3);
  const double L1 = LengthOf(e1);
  if (!std::isfinite(L1) || !std::isfinite(L3) || (L1 == 0 && L3 == 0)) return false;
  const double mean = 0.5 * (L1 + L3);
  const double d = def.IntOf(StepsOpt::kType) == StepsOpt::kSteps ? def.DblOf(StepsOpt::kStepOffset) : 0.0;
  const double depth = def.DblOf(StepsOpt::kStepDepth);
  const double q = mean / depth + 0.5;
  // The count is bounded before anything is allocated; a depth that is not
  // finite (or a quotient that is not) counts no steps at all.
  if (!std::isfinite(depth) || !std::isfinite(d) || !(q < kMaxSteps + 1.0)) return false;
  int n = q >= 1 ? static_cast<int>(q) : 1;

  Chain c3, c1;
  if (e3) DivideSide(c3, *e3, n);
  if (e1) DivideSide(c1, *e1, n);
  if ((e3 && c3.count != n) || (e1 && c1.count != n)) return false;

  Chain x, y;
  if (d != 0) {
    for (int i = 0; i < n; ++i) {
      Seg* xi = e3 ? ExtensionPiece(*e3, i * L3 / n, L3 / n + d, tol) : nullptr;
      Seg* yi = e1 ? ExtensionPiece(*e1, i * L1 / n, L1 / n + d, tol) : nullptr;
      // A flight with a missing side is a triangle: that side's extension
      // follows the other side's end direction from the apex.
      if (!xi && e1 && e0 && d > 0) xi = TangentPiece(*e1, FirstCp(*e0), d);
      if (!yi && e3 && e0 && d > 0) yi = TangentPiece(*e3, LastCp(*e0), d);
      Append(x, xi, n);
      Append(y, yi, n);
    }
  }

  const int first = steps.count;
  for (int j = 0; j < n; ++j) {
    Seg* l = e3 ? c3.items[j] : nullptr;
    Seg* r = e1 ? c1.items[j] : nullptr;
    if (e3) c3.items[j] = nullptr;
    if (e1) c1.items[j] = nullptr;
    auto* st = new Step(isPlatform, l, r);
    if (j < x.count && x.items[j]) {
      Append(st->leftExt, x.items[j], 1);
      x.items[j] = nullptr;
    }
    if (j < y.count && y.items[j]) {
      Append(st->rightExt, y.items[j], 1);
      y.items[j] = nullptr;
    }
    steps.items = MoveItemToCont(steps.items, steps.count, steps.capacity, st, 16);
  }

  if (e0 || e2) {
    const Seg* templ = e0 ? e0 : e2;
    const Seg* blend = (templ == e2 || e0->Count() == 2) ? nullptr : e2;
    const int m = steps.count - first;
    for (int k = 1; k <= m; ++k) {
      Step& st = *steps.items[first + k - 1];
      const double t = static_cast<double>(k) / m;
      if (k == 1) {
        if (e0) st.front.reset(e0->Clone());
      } else if (const Step& prev = *steps.items[first + k - 2]; prev.back) {
        st.front.reset(prev.back->Clone());
      }
      if (k == m) {
        if (e2) st.back.reset(e2->Clone());
      } else {
        st.back.reset(RearEdge(*templ, blend, t, st.LeftLastCP(), st.RightLastCP(), up));
      }
      if (st.leftExt.count > 0 && st.rightExt.count > 0)
        st.backExt.reset(RearEdge(*templ, blend, t, st.LeftExtLastCP(), st.RightExtLastCP(), up));
    }
  }
  return true;
}

void Step::ReducePlatformSteps(Container<Step>& steps, double) {
  int j = 1;
  while (j < steps.count) {
    Step* r = steps.items[j - 1];
    Step* s = steps.items[j];
    if (!r || !s || !r->platform || !s->platform) {
      ++j;
      continue;
    }
    r->back = std::move(s->back);
    r->backExt = std::move(s->backExt);
    MergeSide(r->left, r->leftExt, s->left, s->leftExt);
    MergeSide(r->right, r->rightExt, s->right, s->rightExt);
    DeleteItemInCont(steps.items, steps.count, j);
  }
}

void Step::ExportCurs2D(Curs& curs) const {
  const int first = curs.curs.count;
  auto add = [&](const Seg* s) {
    if (!s) return;
    Seg* copy = s->Clone();
    if (!copy) return;
    copy->ClearPnt();
    auto* cur = new Cur(*curs.pnts, copy, -1);
    curs.curs.items = MoveItemToCont(curs.curs.items, curs.curs.count, curs.curs.capacity, cur, 512);
  };
  add(front.get());
  add(back.get());
  for (int i = 0; i < left.count; ++i) add(left.items[i]);
  for (int i = 0; i < right.count; ++i) add(right.items[i]);
  for (int c = first; c < curs.curs.count; ++c) Seg::RefreshNoPntCur(*curs.pnts, curs.curs.items[c]->SegM(), false);
}
