#pragma once
// GObj: the parametric object a wrap observes. Only the geometry the
// viewport's pick drawing reads is here so far: the object's curves, and its
// polygons and surfaces (a polygon set over the object's elements, none
// until the object builds one), all owned by the object. The object embeds
// its own master, so wraps and picks observe it through SSlave<GObj> and
// read null once it is gone.

#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"

class GObj {
 public:
  GObj() : master(this) {}
  GObj(const GObj&) = delete;
  GObj& operator=(const GObj&) = delete;
  virtual ~GObj() = default;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<GObj>* ThisSMC() const { return &master; }
  virtual const SSlave<GObj>* ThisSLC() const { return &master; }
  virtual SMaster<GObj>* ThisSM() { return &master; }
  virtual SSlave<GObj>* ThisSL() { return &master; }

 protected:
  SMaster<GObj> master;

 public:
  Curs curs;
  SObject<Polys> polys;  // polygons and surfaces, indexed as picks name them
};
