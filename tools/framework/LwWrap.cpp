/*
 * Serves object queries through an observing link, and fixes the node's frame at construction.
 */
#include "tools/framework/LwWrap.h"

#include "tools/framework/GObj.h"

SObject<LwWrap> lw_wrap;

namespace {

SSlave<GObj> Observe(GObj& o) {
  SSlave<GObj> s;
  s = &o;
  return s;
}

CSys<double> HostFrame() {
  CSys<double> cs;
  cs.I = {1, 0, 0};
  cs.J = {0, 0, 1};
  cs.K = {0, 1, 0};
  return cs;
}

}  // namespace

LwWrap::LwWrap(Scene& scene) : Wrap(scene), placement(HostFrame()) {}

LwWrap::LwWrap(Scene& scene, GObj& o) : Wrap(scene, Observe(o)), obj(Observe(o)), placement(HostFrame()) {}

LwWrap::~LwWrap() = default;

bool LwWrap::IsValid() const { return obj.Obj() != nullptr; }

GObj* LwWrap::GObjM() { return obj.Obj(); }

const GObj* LwWrap::GObjC() const { return obj.Obj(); }

GObj* LwWrap::GObjP() const { return obj.Obj(); }
