#include "objects/base/LwGObj.h"

// hostElements is built after the GObj part, so the object is made without
// a model and given its own one here.
LwGObj::LwGObj() {
  elements = &hostElements;
  polys = new Polys(hostElements);
}

LwGObj::LwGObj(Elements& e) : GObj(e) {}

LwGObj::~LwGObj() {
  if (elements != &hostElements) return;
  volumes.FreeVolumes();
  groups.groups.Reset();
  polys = nullptr;
  elements = nullptr;
}
