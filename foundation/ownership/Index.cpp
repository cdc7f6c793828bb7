/*
 * Each Index embeds a master that holds the Index itself, and the pointer accessors all hand out
 * that one handle.
 */
#include "foundation/ownership/Index.h"

Index::Index(int v) : master(this), value(v) {}

Index::Index(const Index& other) : master(this), value(other.value) {}

Index& Index::operator=(const Index& other) {
  value = other.value;
  return *this;
}

// Destroying master empties its block without deleting the Index a second time, because IsThisSM
// answers true.
Index::~Index() = default;

bool Index::IsThisSM() const { return true; }
const SMaster<Index>* Index::ThisSMC() const { return &master; }
const SSlave<Index>* Index::ThisSLC() const { return &master; }
SMaster<Index>* Index::ThisSM() { return &master; }
SSlave<Index>* Index::ThisSL() { return &master; }
