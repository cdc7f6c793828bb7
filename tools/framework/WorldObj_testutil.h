#pragma once
// An object whose frame is the world's: the node below a modifier in the
// write tests, so that what the modifier writes needs no move.

#include "tools/framework/GObj.h"

class WorldObj : public GObj {
 public:
  using GObj::GObj;
  bool CalcObjCSys(CSys<double>& cs) override {
    cs = CSys<double>();
    return true;
  }
};
