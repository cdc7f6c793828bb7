#pragma once
// HVal: the number a handle is bound to (a tag whose value cell is a double)
// and the ValType that says how a horizontal drag changes it. The value at
// the mouse-down is the reference for the whole drag, so the value follows
// the cursor without accumulating rounding.

#include <limits>

#include "foundation/ownership/SMaster.h"

class BEvent;
class Tag;
class ValType;

// v rounded to the nearest multiple of step (the multiple taken as a 32-bit
// integer). v is returned unchanged when step is not a positive finite
// number or v / step lies outside the 32-bit range, where no such multiple
// exists.
double RoundToStep(double v, double step);

class HVal {
 public:
  // The step settings a drag is rounded with (from the snapping options and
  // the legacy grid of the event).
  struct Steps {
    int weightPrec = 2;
    int anglePrec = 0;
    int legacyGridMode = 0;  // 2: "UCS", distances snap to legacyGrid
    double legacyGrid = 0.0;
  };

  // No value link: nothing to adjust or show.
  HVal() = default;
  explicit HVal(Tag& value);
  HVal(Tag& value, Tag& valueType);
  HVal(const HVal&) = delete;
  HVal& operator=(const HVal&) = delete;

  // Start value := the current value (nothing without a live value).
  void MouseDown();
  // Whether a horizontal drag adjusts the value; modifier is the event's
  // Shift bit.
  bool IsValAdjust(int modifier) const;
  // The allowed interval (lower, upper).
  void CalcMinMax(double& lower, double& upper) const;
  double CalcLimitedVal(double v) const;
  // Stores CalcLimitedVal(v) and marks the value dirty; nothing without a
  // live value.
  void SetValLimitDirt(double v);

  // Applies a raw increment d of the current drag (world units for a
  // distance, the weight or angle delta otherwise): start value + d, stepped
  // and limited; a weight moves away from zero for a positive d. False, and
  // nothing stored, without a live value or for |d| < 1e-10 or a
  // non-finite d.
  bool ApplyIncrement(double d, const Steps& steps);
  // The horizontal drag of ev since its mouse-down applied to the value: a
  // distance moves by the event-plane x difference, a weight or an angle by
  // the event's drag increments, with the steps of the snapping options and
  // the legacy grid. True when a value was stored.
  bool AdjustValue(const BEvent& ev);

  // The live value type or null; the live value or null.
  const ValType* ValTypeP() const;
  bool IsValueLive() const;
  double Value() const;
  // The stored number itself, for panels that edit it in place; null
  // without a live value.
  double* ValueP();

  // Re-links the value / the value type (handles whose value follows a
  // switch of their owner).
  void LinkValue(Tag& v);
  void LinkValueType(Tag& type);

  double startValue = 0.0;
  double lowerLimit = std::numeric_limits<double>::lowest();
  double upperLimit = std::numeric_limits<double>::max();

 private:
  SSlave<Tag> value;
  SSlave<Tag> valueType;
};
