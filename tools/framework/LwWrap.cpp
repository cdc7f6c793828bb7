#include "tools/framework/LwWrap.h"

#include "tools/framework/GObj.h"

SObject<LwWrap> lw_wrap;

namespace {

SSlave<GObj> Observe(GObj& o) {
  SSlave<GObj> s;
  s = &o;
  return s;
}

}  // namespace

LwWrap::LwWrap(Scene& scene) : Wrap(scene) {}

LwWrap::LwWrap(Scene& scene, GObj& o) : Wrap(scene, Observe(o)), obj(Observe(o)) {}

LwWrap::~LwWrap() = default;

bool LwWrap::IsValid() const { return obj.Obj() != nullptr; }

GObj* LwWrap::GObjM() { return obj.Obj(); }

const GObj* LwWrap::GObjC() const { return obj.Obj(); }

GObj* LwWrap::GObjP() const { return obj.Obj(); }
