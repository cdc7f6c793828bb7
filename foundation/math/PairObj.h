#pragma once
// Two owned objects created and destroyed together (a pick ray with the curve
// pick it produced, kept in a container).

#include "foundation/ownership/SObject.h"

template <class A, class B>
class PairObj {
 public:
  SObject<A> first;
  SObject<B> second;

  // Creates a new A, then a new B, with their default constructors. Should
  // making the B fail, the A is deleted with its handle.
  PairObj() {
    first = new A();
    second = new B();
  }
  PairObj(const PairObj&) = delete;
  PairObj& operator=(const PairObj&) = delete;
  virtual ~PairObj() = default;
};
