#pragma once
// Synapser: a field's list of observers of its linked partner fields (ExTag
// bindings, option links, copied links). Owned by one field, created on first
// use. An entry whose partner has been destroyed reads none (a dead entry) and
// is dropped lazily, when the list is next walked.

#include "cells/Cell.h"
#include "foundation/containers/Container.h"

class Synapser {
 public:
  // Each entry observes one partner field's own master.
  Container<SSlave<Cell>> entries;

  // Partner notification: every entry once; a dead entry is deleted and the
  // last entry moves into its place (and is visited in turn); a live partner
  // that is not dirty gets Dirty().
  void DirtyPartners();

  // Appends an observer of `field` (a field with an own master); the list
  // grows by `step` when full.
  void Add(const Cell& field, int step);
};
