#pragma once
// A handle's value and value type as a tool's tree holds them, for the
// handle and event tests.

#include <memory>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "tools/framework/ValType.h"

namespace tools_test {

struct Bound {
  std::unique_ptr<Tag> value;
  std::unique_ptr<Tag> type;
  explicit Bound(double v) {
    auto* c = new DblCell;
    c->value = v;
    value = std::make_unique<Tag>(nullptr, "Value", c);
    type = std::make_unique<Tag>(nullptr, "ValType", new ValType);
  }
  ValType& Type() { return *static_cast<ValType*>(type->GetM()); }
  void SetType(int t) { *static_cast<Tag*>(Type().TagAt(ValType::kType))->IntM() = t; }
  double V() const { return static_cast<const DblCell*>(value->Get())->value; }
};

}  // namespace tools_test
