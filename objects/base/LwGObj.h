#pragma once
// LwGObj: the parametric object that carries its own host element model.
// Every object family derives from it. It adds no field and no class key of
// its own: stored, it is exactly a GObj.

#include "bridge/LwElements.h"
#include "tools/framework/GObj.h"

class LwGObj : public GObj {
 public:
  // A GObj whose element model is the object's own hostElements.
  LwGObj();
  // A GObj on `elements` (which must outlive the object); hostElements is
  // built too but is not the object's model.
  explicit LwGObj(Elements& elements);
  // The working geometry goes first when it stands on hostElements, so
  // nothing outlives the model it points into; then hostElements, then the
  // GObj part.
  ~LwGObj() override;

  LwElements hostElements;
};
