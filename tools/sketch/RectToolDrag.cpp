// The clicks and drags of the rectangle input: what the rest of the
// rectangle does after the framework moved the active handle, and the step
// rule that snaps a dragged size to whole steps.

#include <cmath>
#include <cstdint>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/ProjPntToLineNorm.h"
#include "foundation/math/Vec.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/framework/CsHnd.h"
#include "tools/sketch/RectTool.h"
#include "tools/snap/Constr.h"

namespace {

// Two handle positions coincide when every coordinate differs by less than
// the single-precision 1e-5.
constexpr double kSamePos = static_cast<double>(1e-5f);

bool SamePos(const Vec3<double>& a, const Vec3<double>& b) {
  return std::fabs(a.x - b.x) < kSamePos && std::fabs(a.y - b.y) < kSamePos && std::fabs(a.z - b.z) < kSamePos;
}

double Dist(const Vec3<double>& a, const Vec3<double>& q, const Vec3<double>& d) {
  return DistPntLineNorm<double>(a, q, d);
}

// The result is read as a signed length along d, negative when a lies behind q; Dist gives no
// side.
double Param(const Vec3<double>& a, const Vec3<double>& q, const Vec3<double>& d) {
  return ProjPntToLineNorm<double, Vec3<double>>(a, q, d);
}

Vec3<double> Foot(const Vec3<double>& a, const Vec3<double>& q, const Vec3<double>& d, double* t = nullptr) {
  Vec3<double> f;
  const double u = ProjPntToLineNorm<double, Vec3<double>>(f, a, q, d);
  if (t) *t = u;
  return f;
}

const BTag* BoundOf(const BTag* t) {
  return t && t->IsExTag() ? static_cast<const ExTag*>(t)->Bound() : nullptr;
}

SSlave<Hnd> SL(Hnd* h) {
  SSlave<Hnd> s;
  if (h) s = h;
  return s;
}

}  // namespace

bool RectTool::IsStepOn() const {
  const BTag* step = BoundOf(TagAt(kStep));
  return step && step->Get() && TagIntOf(step) != 0;
}

double RectTool::StepDistVal() const {
  const BTag* distTag = BoundOf(TagAt(kStepDist));
  const auto* dist = distTag ? dynamic_cast<const DblCell*>(distTag->Get()) : nullptr;
  return dist ? dist->value : 0.0;
}

// Rounds v to the nearest multiple of the step, halves away from zero. With a step of 5, h is 2.5:
// 12 gives floor(14.5 / 5) = 2 and so 10, 12.5 gives 15 and -12.5 gives -15. Negative values
// matter because the rotated base passes signed heights and widths before their sign is split off.
bool RectTool::StepSize(double& v, bool isY) const {
  if (!IsStepOn()) return false;
  if (TagInt(kOrientHV) != (isY ? 1 : 0)) return false;
  const double s = StepDistVal();
  // A zero (or negative, or not-a-number) step has no multiples to snap to.
  if (!(s > 0.0)) return false;
  const double h = s / 2;
  const double n = v <= 0 ? std::ceil((v - h) / s) : std::floor((v + h) / s);
  // The step index is a 32-bit integer; a size beyond it stays unsnapped.
  if (!(n >= static_cast<double>(INT32_MIN) && n <= static_cast<double>(INT32_MAX))) return false;
  const double q = static_cast<double>(static_cast<std::int32_t>(n)) * s;
  // Rounding in n can leave q one step off; these two branches move it to the neighbouring
  // multiple.
  if (v - q > h) {
    v = q + s;
  } else if (v - q < -h) {
    v = q - s;
  } else {
    v = q;
  }
  return true;
}

void RectTool::FirstMouseClick(BEvent& ev, Scene& scene) {
  // A fixed size is kept only if both sides have an extent; otherwise Fix is cleared and the user
  // drags the size out from zero.
  if (Fix() != 0 && (X() <= 1e-10 || Y() <= 1e-10)) SetTagInt(kFix, 0);
  if (Fix() == 0) {
    SetSizeVal(0, 0.0, true);
    SetSizeVal(1, 0.0, true);
  }
  CsTool::FirstMouseClick(ev, scene);
  // RefreshMode returns at once unless the mode is dirty, so the mark is what makes each first
  // click build a new handle set. The active handle can be chosen only after that.
  if (BTag* m = TagAt(kMode)) m->Dirty();
  RefreshMode();
  // A free size is dragged by corner 1, while a fixed one travels with the centre handle.
  activeHnd = Fix() == 0 ? CornHnd[1].Obj() : PivHnd.Obj();
}

void RectTool::NextMouseClick(BEvent& ev, Scene& scene) {
  CsTool::NextMouseClick(ev, scene);
  // On a rotated base the clicks go through the handles in turn. While the base has no length,
  // corner 1 stays active for another try; once it has one but the height is still about zero, the
  // far edge takes over. The MouseMove below then applies this event to the handle just chosen.
  if (Mode() == kModeRotBase && CornHnd[0].Obj() && CornHnd[1].Obj()) {
    if (SamePos(CornHnd[0]->pos, CornHnd[1]->pos)) {
      activeHnd = CornHnd[1].Obj();
    } else if (std::fabs(Y()) < kSamePos && EdgHnd[2].Obj()) {
      activeHnd = EdgHnd[2].Obj();
    }
  }
  MouseMove(ev, scene);
}

e_MouseResult RectTool::MouseMove(BEvent& ev, Scene& scene) {
  // The position is saved before the base moves the handle, so that a non-finite result can be
  // undone. The restore applies only if the same handle is still active, as before belongs to that
  // one.
  Hnd* a = activeHnd.Obj();
  const Vec3<double> before = a ? a->pos : Vec3<double>();
  if (CsTool::MouseMove(ev, scene) != MOUSE_NOTHING) return MOUSE_EDIT_DRAG;
  // An event off every number would spread into the size and the tool
  // system: the handle goes back and the rectangle stays as it was.
  if (a && a == activeHnd.Obj() && !a->pos.IsFinite()) {
    a->pos = before;
    return MOUSE_EDIT_DRAG;
  }
  ChangeActiveHnd();
  return MOUSE_EDIT_DRAG;
}

// Takes the moved handle's position as given and derives size, signs, fixed corner and centre from
// it, then places the other handles. Corners run c0 (-I -J), c1 (+I -J), c2 (+I +J), c3 (-I +J)
// for positive signs; edge 0 lies between c0 and c1, edge 1 between c1 and c2, edge 2 between c2
// and c3, edge 3 between c3 and c0.
void RectTool::ChangeActiveHnd() {
  Hnd* a = activeHnd.Obj();
  CSys<double> cs;
  if (!a || !SizeP() || !CalcToolCSys(cs)) return;
  const Vec3<double> I = cs.I, J = cs.J;
  int corner = -1, edge = -1;
  for (int i = 0; i < 4; ++i) {
    if (CornHnd[i].Obj() == a) corner = i;
    if (EdgHnd[i].Obj() == a) edge = i;
  }
  const bool centre = PivHnd.Obj() == a;
  auto pos = [](const SObject<Hnd>& h) { return h.Obj() ? h->pos : Vec3<double>(); };
  auto setPos = [](SObject<Hnd>& h, const Vec3<double>& p) {
    if (h.Obj()) h->pos = p;
  };

  if (Mode() == kModeRotBase) {
    const Vec3<double> A = a->pos;
    if (corner == 0 || corner == 1) {
      FixCornIdx = corner == 0 ? 1 : 0;
      const Vec3<double> c0 = pos(CornHnd[0]), c1 = pos(CornHnd[1]);
      SetSizeVal(0, (c0 - c1).Len(), true);
      // Coinciding corners give the zero vector; the tool system keeps its
      // own fallback axis for it.
      ToolCSysINormModif((SignX() > 0 ? c1 - c0 : c0 - c1).Unit());
    } else if (edge == 2) {
      // The height is negative when the far side crosses the base: with SignY 1 and the handle 4
      // below, y is -4. The loop at the end of this branch turns that into Y 4 and SignY -1, with
      // the same product.
      double y = SignY() * Param(A, pos(CornHnd[0]), J);
      SetSizeVal(1, y, true);
      if (StepSize(y, true)) {
        SetSizeVal(1, y, false);
        // The snapped size no longer matches where the mouse left the handle, so the handle is
        // moved to fit.
        setPos(EdgHnd[2], pos(EdgHnd[0]) + J * SizeOrientY());
      }
    } else if (edge == 0) {
      // Here the base moves and the far edge stays, so the height is measured from the dragged
      // handle up to edge 2. Both base corners are then projected onto the new base line.
      double y = SignY() * Param(pos(EdgHnd[2]), A, J);
      SetSizeVal(1, y, true);
      if (StepSize(y, true)) {
        SetSizeVal(1, y, false);
        setPos(EdgHnd[0], pos(EdgHnd[2]) - J * SizeOrientY());
      }
      const Vec3<double> e0 = pos(EdgHnd[0]);
      setPos(CornHnd[0], Foot(pos(CornHnd[0]), e0, I));
      setPos(CornHnd[1], Foot(pos(CornHnd[1]), e0, I));
    } else if (edge == 3 || edge == 1) {
      const int moved = edge == 3 ? 0 : 1;
      FixCornIdx = edge == 3 ? 1 : 0;
      double t = 0;
      setPos(CornHnd[moved], Foot(A, pos(CornHnd[1 - moved]), I, &t));
      // t runs from the fixed corner along I. With SignX 1, the fixed c1 at 10 and edge 3 dragged
      // to 2, t is -8 and the width 8.
      double x = (edge == 3 ? -SignX() : SignX()) * t;
      SetSizeVal(0, x, true);
      if (StepSize(x, false)) {
        SetSizeVal(0, x, false);
        if (edge == 3) {
          setPos(EdgHnd[3], pos(EdgHnd[1]) - I * SizeOrientX());
        } else {
          setPos(EdgHnd[1], pos(EdgHnd[3]) + I * SizeOrientX());
        }
      }
      // Projected again because a step may have moved the edge handle since the first projection.
      setPos(CornHnd[moved], Foot(pos(EdgHnd[edge]), pos(EdgHnd[0]), I));
    }
    // Sizes stay non-negative; the side moves into the sign.
    for (int f = 0; f < 2; ++f) {
      const double v = f == 0 ? X() : Y();
      if (v < 0) {
        SetSizeVal(f + 2, -(f == 0 ? SignX() : SignY()), true);
        SetSizeVal(f, std::fabs(v), false);
      }
    }
    // Read again, since a dragged base corner has just turned the axes.
    CalcToolCSys(cs);
    Vec3<double> p = pos(PivHnd);
    if (!centre) p = (pos(CornHnd[0]) + pos(CornHnd[1])) * 0.5 + cs.J * (SizeOrientY() / 2);
    // The centre goes along at once: the refresh that follows a marked size
    // measures the sides from it, and an old centre on the base line would
    // put the far side below the base.
    setPos(PivHnd, p);
    ToolCSysOriginModif(p);
    RefreshEdgeHnds(SL(PivHnd.Obj()));
    return;
  }

  // Centre and corner modes: first the sides A lies on, measured from the
  // opposite side's handle (marked: a corner sets both, an edge one).
  const Vec3<double> A = a->pos;
  // Signs come before sizes because the snapped handle positions below use SizeOrientX and
  // SizeOrientY. If edge 3 is at 0 and corner 1 is dragged to -5 along I, SignX becomes -1. A
  // handle exactly on the opposite side also gives -1.
  if (corner == 2 || edge == 1 || corner == 1) SetSizeVal(2, (A - pos(EdgHnd[3])).Dot(I) <= 0 ? -1.0 : 1.0, true);
  if (corner == 3 || edge == 3 || corner == 0) SetSizeVal(2, (A - pos(EdgHnd[1])).Dot(I) >= 0 ? -1.0 : 1.0, true);
  if (corner == 0 || edge == 0 || corner == 1) SetSizeVal(3, (A - pos(EdgHnd[2])).Dot(J) >= 0 ? -1.0 : 1.0, true);
  if (corner == 3 || edge == 2 || corner == 2) SetSizeVal(3, (A - pos(EdgHnd[0])).Dot(J) <= 0 ? -1.0 : 1.0, true);

  Vec3<double> P = pos(PivHnd);
  const Constr* con = a->constraint.Obj();
  const Vec3<double>* pivot = con ? con->Pivot() : nullptr;
  if (Mode() == kModeCorner) {
    if (corner >= 0) {
      FixCornIdx = (corner + 2) % 4;
    } else if (edge >= 0) {
      const int f = FixCornIdx;
      // Picks a corner on the side facing the dragged edge, preferably the one straight across
      // from the old fixed corner in the cases kIf names: dragging edge 0 with corner 1 fixed
      // gives corner 2, otherwise 3.
      static constexpr int kIf[4] = {1, 2, 2, 3};
      static constexpr int kThen[4] = {2, 3, 1, 2};
      static constexpr int kElse[4] = {3, 0, 0, 1};
      FixCornIdx = f == kIf[edge] ? kThen[edge] : kElse[edge];
    }
    const Vec3<double> F = pos(CornHnd[FixCornIdx < 0 ? 0 : FixCornIdx]);
    if (edge == 0 || edge == 2) {
      double y = Dist(A, F, I);
      SetSizeVal(1, y, true);
      if (StepSize(y, true)) {
        SetSizeVal(1, y, false);
        if (edge == 0) {
          setPos(EdgHnd[0], pos(EdgHnd[2]) - J * SizeOrientY());
        } else {
          setPos(EdgHnd[2], pos(EdgHnd[0]) + J * SizeOrientY());
        }
      }
      // a->pos is used instead of A, since a step may have moved the handle. Only its travel along
      // J counts, so sideways mouse movement does not shift the centre. With the opposite edge at
      // 0, the old centre at 5 and the handle at 14, t is 9 and the new centre (0 + 5 + 9) / 2 =
      // 7.
      const double t = Param(a->pos, P, J);
      const int opp = edge == 0 ? 2 : 0;
      if (edge == 0) {
        setPos(EdgHnd[2], (pos(CornHnd[3]) + pos(CornHnd[2])) * 0.5);
      } else {
        setPos(EdgHnd[0], (pos(CornHnd[0]) + pos(CornHnd[1])) * 0.5);
      }
      P = (pos(EdgHnd[opp]) + P + J * t) * 0.5;
    } else if (edge == 3 || edge == 1) {
      double x = Dist(A, F, J);
      SetSizeVal(0, x, true);
      if (StepSize(x, false)) {
        SetSizeVal(0, x, false);
        if (edge == 3) {
          setPos(EdgHnd[3], pos(EdgHnd[1]) - I * SizeOrientX());
        } else {
          setPos(EdgHnd[1], pos(EdgHnd[3]) + I * SizeOrientX());
        }
      }
      const double t = Param(a->pos, P, I);
      const int opp = edge == 3 ? 1 : 3;
      if (edge == 3) {
        setPos(EdgHnd[1], (pos(CornHnd[1]) + pos(CornHnd[2])) * 0.5);
      } else {
        setPos(EdgHnd[3], (pos(CornHnd[0]) + pos(CornHnd[3])) * 0.5);
      }
      P = (pos(EdgHnd[opp]) + P + I * t) * 0.5;
    } else if (corner >= 0 && pivot) {
      // The constraint's pivot is the corner opposite, as RefreshMode set it up; both sizes are
      // distances from it and the centre is halfway.
      const Vec3<double> Q = *pivot;
      SetSizeVal(0, Dist(A, Q, J), true);
      SetSizeVal(1, Dist(A, Q, I), true);
      P = (A + Q) * 0.5;
    }
  } else {
    if (edge == 0 || edge == 2) {
      // The centre stays, so the distance to one edge is half the side. With the handle 6 away and
      // a step of 5, y goes from 12 to 10 and the handle back to 5.
      double y = 2 * Dist(A, P, I);
      SetSizeVal(1, y, false);
      if (StepSize(y, true)) {
        SetSizeVal(1, y, false);
        if (edge == 0) {
          setPos(EdgHnd[0], P - J * (SizeOrientY() / 2));
        } else {
          setPos(EdgHnd[2], P + J * (SizeOrientY() / 2));
        }
      }
    } else if (edge == 3 || edge == 1) {
      double x = 2 * Dist(A, P, J);
      SetSizeVal(0, x, false);
      if (StepSize(x, false)) {
        SetSizeVal(0, x, false);
        if (edge == 1) {
          setPos(EdgHnd[1], P + I * (SizeOrientX() / 2));
        } else {
          setPos(EdgHnd[3], P - I * (SizeOrientX() / 2));
        }
      }
    } else if (corner >= 0 && pivot) {
      const Vec3<double> Q = *pivot;
      SetSizeVal(0, 2 * Dist(A, Q, J), true);
      SetSizeVal(1, 2 * Dist(A, Q, I), true);
    }
  }
  // The order matters: corners are placed around PivHnd, and edges at the midpoints of the
  // corners. The active handle is left out so that it stays under the mouse.
  setPos(PivHnd, P);
  ToolCSysOriginModif(P);
  RefreshCornerHndsFromCenterXY(activeHnd);
  RefreshEdgeHnds(activeHnd);
}
