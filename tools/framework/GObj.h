#pragma once
// GObj: the parametric object a wrap observes. Only the geometry the
// viewport's pick drawing reads is here so far: the object's curves, and its
// polygons and surfaces (a polygon set over the object's elements, none
// until the object builds one), all owned by the object.

#include "foundation/ownership/SObject.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"

class GObj {
 public:
  GObj() = default;
  GObj(const GObj&) = delete;
  GObj& operator=(const GObj&) = delete;
  virtual ~GObj() = default;

  Curs curs;
  SObject<Polys> polys;  // polygons and surfaces, indexed as picks name them
};
