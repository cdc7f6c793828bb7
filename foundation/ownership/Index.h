#pragma once
// Index: an integer with an identity. Observers (SSlave<Index>) follow it
// from a pointer or reference and read null once it is destroyed; curve cuts
// share one Index per crossing, tag paths keep field positions in one.

#include "foundation/ownership/SMaster.h"

class Index {
 public:
  // -1 where no index is known yet.
  explicit Index(int v = -1);
  // The copy has the value and an identity of its own: observers of the
  // source keep observing the source.
  Index(const Index& other);
  // Takes the value only; the identity, and with it every observer, stays.
  Index& operator=(const Index& other);

  virtual bool IsThisSM() const;
  virtual const SMaster<Index>* ThisSMC() const;
  virtual const SSlave<Index>* ThisSLC() const;
  virtual SMaster<Index>* ThisSM();
  virtual SSlave<Index>* ThisSL();
  // Every observer reads null from here on.
  virtual ~Index();

 private:
  SMaster<Index> master;

 public:
  // Read and changed directly; changing it touches neither master nor
  // observers.
  int value;
};
