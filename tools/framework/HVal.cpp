/*
 * Turns drag increments into new contents of a double cell, reached through one tag link, under
 * the rules of a value type reached through a second link. MouseDown records the start value;
 * AdjustValue takes an increment from the event, and ApplyIncrement adds it to that start, rounds,
 * limits and stores the sum. Both links are looked up again at each call, so once the tag has gone
 * a store does nothing.
 */
#include "tools/framework/HVal.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "options/OptLeg.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/ValType.h"

double RoundToStep(double v, double step) {
  // Written as a negated comparison so that a NaN step, for which step > 0.0 is false, also
  // returns here.
  if (!(step > 0.0) || !std::isfinite(step)) return v;
  const double q = std::round(v / step);
  // Outside the 32-bit range the integer conversion has no defined result.
  if (!(q >= static_cast<double>(INT32_MIN) && q <= static_cast<double>(INT32_MAX))) return v;
  return static_cast<double>(static_cast<int32_t>(q)) * step;
}

namespace {

// The value cell of t when it holds a double. A plain double cell is told
// by its class key: every chain point's handle asks at every build, and a
// cast through the class tree costs more than the rest of the read.
const DblCell* DblOf(const Tag* t) {
  const Cell* c = t ? t->Get() : nullptr;
  if (!c) return nullptr;
  if (c->CellSKey() == DblCell::kCellSKey) return static_cast<const DblCell*>(c);
  // A cell with another key may still derive from DblCell, so it gets the full cast; an unrelated
  // cell yields null.
  return dynamic_cast<const DblCell*>(c);
}

}  // namespace

HVal::HVal(Tag& v) { value = &v; }

void HVal::LinkValue(Tag& v) { value = &v; }

void HVal::LinkValueType(Tag& type) { valueType = &type; }


HVal::HVal(Tag& v, Tag& type) {
  value = &v;
  valueType = &type;
}

const ValType* HVal::ValTypeP() const {
  const Tag* t = valueType.Obj();
  return t ? dynamic_cast<const ValType*>(t->Get()) : nullptr;
}

bool HVal::IsValueLive() const { return DblOf(value.Obj()) != nullptr; }

double HVal::Value() const {
  const DblCell* c = DblOf(value.Obj());
  return c ? c->value : 0.0;
}

// The pointer leads into the cell itself, so it must not outlive the cell, and writes through it
// bypass CalcLimitedVal.
double* HVal::ValueP() {
  Tag* t = value.Obj();
  auto* c = t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr;
  return c ? &c->value : nullptr;
}

void HVal::MouseDown() {
  // Without a live value startValue keeps what it held before.
  if (const DblCell* c = DblOf(value.Obj())) startValue = c->value;
}

bool HVal::IsValAdjust(int modifier) const {
  const ValType* t = ValTypeP();
  if (!t) return false;
  // 0 adjusts with or without the modifier, 1 only with it, and other values, such as the -1 of a
  // fresh type, not at all.
  const int adjust = t->Adjust();
  if (adjust == 0) return true;
  if (modifier == 0) return false;
  return adjust == 1;
}

void HVal::CalcMinMax(double& lower, double& upper) const {
  lower = std::numeric_limits<double>::lowest();
  upper = std::numeric_limits<double>::max();
  const ValType* t = ValTypeP();
  if (!t) return;
  switch (t->Range()) {
    case 1:
      lower = 0.0;
      break;
    case 2:
      upper = 0.0;
      break;
    case 3:
      lower = lowerLimit;
      upper = upperLimit;
      break;
    default:
      break;
  }
}

double HVal::CalcLimitedVal(double v) const {
  const ValType* t = ValTypeP();
  if (!t || t->Range() < 1) return v;
  double lo, hi;
  CalcMinMax(lo, hi);
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

void HVal::SetValLimitDirt(double v) {
  Tag* t = value.Obj();
  // This check is what permits the static_cast below.
  if (!DblOf(t)) return;
  const double limited = CalcLimitedVal(v);
  static_cast<DblCell*>(t->GetDirt())->value = limited;
}

bool HVal::ApplyIncrement(double d, const Steps& steps) {
  Tag* t = value.Obj();
  if (!DblOf(t)) return false;
  const ValType* vt = ValTypeP();
  const int type = vt ? vt->Type() : ValType::kDistance;
  // A weight that starts at or below zero grows downwards: start -1 with d = 0.03 gives -1.03.
  if (type == ValType::kWeight && startValue <= 0.0) d = -d;
  // Other types get a zero increment, which the next test turns into a return without a store.
  if (type != ValType::kWeight && type != ValType::kDistance && type != ValType::kAngle) d = 0.0;
  // A non-finite increment would store NaN or infinity in the value.
  if (!std::isfinite(d) || (d > -1e-10 && d < 1e-10)) return false;
  double v = startValue + d;
  if (type == ValType::kWeight) {
    // A precision of 2 gives a step of 0.01.
    v = RoundToStep(v, std::pow(10.0, -steps.weightPrec));
  } else if (type == ValType::kAngle) {
    // The value is in radians and the precision counts decimals of a degree, so 0 gives whole
    // degrees.
    v = RoundToStep(v, std::numbers::pi / 180.0 * std::pow(10.0, -steps.anglePrec));
  } else if (steps.legacyGridMode == 2) {
    v = RoundToStep(v, steps.legacyGrid);
  }
  // Limiting comes after rounding, so rounding cannot carry the value out of its range; a limit
  // itself need not lie on a step.
  v = CalcLimitedVal(v);
  static_cast<DblCell*>(t->GetDirt())->value = v;
  return true;
}

bool HVal::AdjustValue(const BEvent& ev) {
  if (!IsValueLive()) return false;
  const SnapOpt& opt = BEvent::SnapOptC();
  // Reads one integer option, or the fallback when the slot is empty or holds no Tag.
  auto field = [&opt](int index, int fallback) {
    const BTag* t = opt.TagAt(index);
    return t && t->IsTag() ? static_cast<const Tag*>(t)->Int() : fallback;
  };
  const ValType* vt = ValTypeP();
  const int type = vt ? vt->Type() : ValType::kDistance;
  double d = 0.0;
  if (type == ValType::kDistance)
    d = ev.eventVpt.x - ev.downVpt.x;
  else if (type == ValType::kWeight)
    d = ev.DeltaWeightRawX(opt);
  else if (type == ValType::kAngle)
    d = ev.DeltaAngleRawX(opt);
  Steps steps;
  steps.weightPrec = field(SnapOpt::kDeltaWeightPrec, 2);
  steps.anglePrec = field(SnapOpt::kDeltaAnglePrec, 0);
  if (options.Obj()) {
    steps.legacyGridMode = options->Snap.SnapGridMode;
    steps.legacyGrid = options->Snap.SnapGridValue;
  }
  return ApplyIncrement(d, steps);
}
