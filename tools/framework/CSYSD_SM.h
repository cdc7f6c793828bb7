#pragma once
// CSYSD_SM: a coordinate system that others can observe. It embeds its own
// master, so an SSlave<CSYSD_SM> taken from it reads null once the system is
// destroyed, and the master never deletes the object that holds it.

#include "foundation/math/CSys.h"
#include "foundation/ownership/SMaster.h"

class CSYSD_SM : public CSys<double> {
 public:
  // The identity system (or a copy of c's axes and origin) with a master of
  // its own.
  CSYSD_SM() : master(this) {}
  explicit CSYSD_SM(const CSys<double>& c) : CSys<double>(c), master(this) {}
  // A copy takes the axes and origin only: its observers are its own.
  CSYSD_SM(const CSYSD_SM& o) : CSys<double>(o), master(this) {}
  CSYSD_SM& operator=(const CSYSD_SM& o) {
    CSys<double>::operator=(o);
    return *this;
  }
  CSYSD_SM& operator=(const CSys<double>& c) {
    CSys<double>::operator=(c);
    return *this;
  }

  // Empties the shared block first, so observers read null before the
  // master itself goes.
  virtual ~CSYSD_SM() { master = static_cast<CSYSD_SM*>(nullptr); }
  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<CSYSD_SM>* ThisSMC() const { return &master; }
  virtual const SSlave<CSYSD_SM>* ThisSLC() const { return &master; }
  virtual SMaster<CSYSD_SM>* ThisSM() { return &master; }
  virtual SSlave<CSYSD_SM>* ThisSL() { return &master; }

 private:
  SMaster<CSYSD_SM> master;
};
