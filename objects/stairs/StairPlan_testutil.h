#pragma once
// A stair builder over fake elements with its own step definition, height
// field and railing definition, and small readers of its plan, for the
// stair tests.

#include <cmath>
#include <memory>
#include <numbers>

#include "cells/Tag.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "objects/stairs/Stair.h"
#include "options/DistCell.h"
#include "options/sets/objects/railings/RailingOpt.h"
#include "options/sets/objects/stairs/StepsOpt.h"

namespace stair_test {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;

inline V3 Cp(const Seg& s, int i) {
  V3 p;
  s.CalcCp(p, i);
  return p;
}
inline V3 First(const Seg& s) { return Cp(s, 0); }
inline V3 Last(const Seg& s) { return Cp(s, s.Count() - 1); }
inline double Dist(const V3& a, const V3& b) { return (a - b).Len(); }

// The arc length of a segment measured on a copy given its own table.
inline double LengthOf(const Seg& s) {
  std::unique_ptr<Seg> c(s.Clone());
  c->AllocLength(1e-12);
  return c->CalcLength();
}

// The default frame of the layouts: I = -X, J = Y, K = Z.
inline CSys<double> LeftFrame() {
  CSys<double> c;
  c.AllocPAxisLeft(static_cast<e_PAxis>(2));
  return c;
}

// A plain frame: local coordinates are world coordinates.
inline CSys<double> WorldFrame() {
  CSys<double> c;
  c.I = V3(1, 0, 0);
  c.J = V3(0, 1, 0);
  c.K = V3(0, 0, 1);
  c.origin = V3(0, 0, 0);
  return c;
}

struct Plan {
  mesh_test::FakeElements fake;
  Tag stepsTag{nullptr, "Steps", new StepsOpt};
  Tag heightTag{nullptr, "Height", new DistCell};
  PopupRailingObjOpt railing;
  std::unique_ptr<Stair> stair = std::make_unique<Stair>(fake, stepsTag);

  StepsOpt& Def() { return *static_cast<StepsOpt*>(stepsTag.GetM()); }
  double& Height() { return static_cast<DistCell*>(heightTag.GetM())->value; }
  double StepHeight() { return Def().DblOf(StepsOpt::kStepHeight); }
  void Build(bool force, double height, e_CwAcw orientation = CwAcw_Acw, double tol = 1e-6) {
    Height() = height;
    stair->BuildStair(force, heightTag, orientation, railing, tol);
  }
  const Container<Step>& Steps() const { return stair->steps; }
  Polys& Out() { return *stair->polys.Obj(); }
};

}  // namespace stair_test
