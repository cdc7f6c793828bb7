// The stair builder's step generation: every flight cut into step records,
// with the platforms of chain stairs.

#include <memory>

#include "geometry/curves/LineSegment.h"
#include "objects/stairs/Stair.h"
#include "options/sets/objects/stairs/StepsOpt.h"

namespace {

using Seg = BaseSegment<double>;
using SegPtr = std::unique_ptr<Seg>;
using V3 = Vec3<double>;

// The caller owns the raw pointer; the callers here hand it straight to a unique_ptr or a reset.
// The length is prepared before the line is used as an edge.
Seg* NewLine(const V3& a, const V3& b) {
  Seg* s = new LineSegment<double>(a, b);
  s->AllocLength(Stair::kLengthTol);
  return s;
}

V3 Cp(const Seg& s, int i) {
  V3 p;
  s.CalcCp(p, i);
  return p;
}

// The parameter of p projected onto a -> b (0 at a, 1 at b); 0 for a side
// of no length.
double Param(const V3& p, const V3& a, const V3& b) {
  const V3 d = b - a;
  const double dd = d.Dot(d);
  return dd > 0 ? (p - a).Dot(d) / dd : 0.0;
}

// Null stays null, so a one-sided landing keeps its missing side missing.
Seg* CloneOf(const Seg* s) { return s ? s->Clone() : nullptr; }

}  // namespace

// Flight j lies between cross lines j and j + 1, so three lines make two flights.
void Stair::AllocCurveSteps(double height, double tol) {
  const StepsOpt* def = Steps();
  const CSys<double>* frame = cs.Obj();
  if (!def || !frame) return;
  const V3 up = frame->K;
  // A platform flight that fails empties the builder: the count is read
  // again after every flight.
  for (int j = 0; j + 1 < lines.count; ++j) {
    const Seg* l = j < lefts.count ? lefts.items[j] : nullptr;
    const Seg* r = j < rights.count ? rights.items[j] : nullptr;
    const Seg* line = lines.items[j];
    const Seg* next = lines.items[j + 1];
    if (def->IsPlatform()) {
      const int platf = def->IntOf(StepsOpt::kPlatf);
      // Flights count from 0 here, so "odd" means the first, third and so on when rising. Going
      // down flips the choice: of three flights with height -2, "odd" makes flight 1 the landing.
      const bool even = j % 2 == 0;
      bool whole = false;
      if (platf == StepsOpt::kPlatfOdd)
        whole = height >= 0 ? even : !even;
      else if (platf == StepsOpt::kPlatfEven)
        whole = height >= 0 ? !even : even;
      AddPlatformSteps(l, r, line, next, whole, tol);
    } else {
      Step::AllocSteps(steps, {{line, r, next, l}}, false, *def, up, tol);
    }
  }
  // Runs after the whole loop because a corner landing may come as two records, the end of one
  // flight and the start of the next.
  if (def->IsPlatform()) Step::ReducePlatformSteps(steps, 0);
}

// Cuts a flight into at most a start landing, plain steps and an end landing. False means either
// that the input was refused with nothing changed, or that a piece failed and Reset emptied the
// builder.
bool Stair::AddPlatformSteps(const Seg* left, const Seg* right, const Seg* line, const Seg* next, bool whole,
                             double tol) {
  const StepsOpt* def = Steps();
  const CSys<double>* frame = cs.Obj();
  if (!def || !frame || !line || !next || (!left && !right)) return false;
  const V3 up = frame->K;

  if (!left || !right || whole) {
    auto* st = new Step(true, CloneOf(left), CloneOf(right));
    st->front.reset(line->Clone());
    // The back joins the sides' own ends and does not copy next. A one-sided landing gets no back.
    if (left && right) st->back.reset(NewLine(Cp(*left, left->Count() - 1), Cp(*right, right->Count() - 1)));
    steps.items = MoveItemToCont(steps.items, steps.count, steps.capacity, st, 16);
    return true;
  }

  // The turns at the flight's ends, found on straight sides only: where one
  // side starts (ends) further on than the other.
  const bool straight = left->Count() == 2 && right->Count() == 2;
  const V3 A0 = Cp(*left, 0), A1 = Cp(*left, left->Count() - 1);
  const V3 B0 = Cp(*right, 0), B1 = Cp(*right, right->Count() - 1);
  // With a left side from x = 0 to 4 and a right side from 1 to 5, sB0 is 0.25 and sA0 is -0.25:
  // the left side alone gets a start piece, from 0 to 1.
  const double sB0 = Param(B0, A0, A1), sB1 = Param(B1, A0, A1);
  const double sA0 = Param(A0, B0, B1), sA1 = Param(A1, B0, B1);
  const V3 pB0 = A0 + (A1 - A0) * sB0, pB1 = A0 + (A1 - A0) * sB1;
  const V3 pA0 = B0 + (B1 - B0) * sA0, pA1 = B0 + (B1 - B0) * sA1;
  // Here tol bounds the parameter, not a distance. Curved sides fail the test and so are never
  // cut.
  const auto inside = [&](double t) { return straight && tol < t && t < 1 - tol; };
  const bool inB0 = inside(sB0), inA0 = inside(sA0);
  const bool X = inside(sB1), Y = inside(sA1);

  const auto fail = [&] {
    Reset();
    return false;
  };
  const auto lastBack = [&]() -> Seg* {
    const Step* last = steps.count > 0 ? steps.items[steps.count - 1] : nullptr;
    return last ? CloneOf(last->back.get()) : nullptr;
  };

  if (inB0 || inA0) {
    SegPtr lp(inB0 ? NewLine(A0, pB0) : nullptr);
    SegPtr rp(inA0 ? NewLine(B0, pA0) : nullptr);
    SegPtr end(NewLine(inB0 ? pB0 : A0, inA0 ? pA0 : B0));
    if (!Step::AllocSteps(steps, {{line, rp.get(), end.get(), lp.get()}}, true, *def, up, tol)) return fail();
  }

  {
    // The steps go on from the last record's back, which may belong to the flight before; line
    // serves just when there is no record yet.
    SegPtr start(steps.count > 0 ? lastBack() : line->Clone());
    SegPtr end(X || Y ? NewLine(X ? pB1 : A1, Y ? pA1 : B1) : next->Clone());
    SegPtr lp(inB0 || X ? NewLine(inB0 ? pB0 : A0, X ? pB1 : A1) : left->Clone());
    SegPtr rp(inA0 || Y ? NewLine(inA0 ? pA0 : B0, Y ? pA1 : B1) : right->Clone());
    if (!Step::AllocSteps(steps, {{start.get(), rp.get(), end.get(), lp.get()}}, false, *def, up, tol))
      return fail();
  }

  // The end landing closes on next itself, the line the following flight starts from.
  if ((X || Y) && steps.count > 0) {
    SegPtr start(lastBack());
    SegPtr lp(X ? NewLine(pB1, A1) : nullptr);
    SegPtr rp(Y ? NewLine(pA1, B1) : nullptr);
    if (!Step::AllocSteps(steps, {{start.get(), rp.get(), next, lp.get()}}, true, *def, up, tol)) return fail();
  }
  return true;
}
