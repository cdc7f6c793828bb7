#pragma once
// Synapser: a field's list of observers of its linked partner fields (ExTag
// bindings, option links, copied links). Owned by one field, created on first
// use. An entry whose partner has been destroyed reads none (a dead entry); a
// destruction notifies nobody, so dead entries are dropped lazily: when the
// list is walked (notification, messages, focusing) and before every link is
// appended.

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
  // grows by `step` when full. Callers drop dead entries first
  // (ShrinkContEmpty) and do not look for an existing entry.
  void Add(const Cell& field, int step);

  // Whether an entry observes the same field as `s` (the same shared block
  // of the field's master); false for an unattached `s`.
  bool Find(const SSlave<Cell>& s) const;

  // Removes the first entry that observes the same field as `s`: deleted,
  // the last entry moves into its place. Nothing when none matches.
  void DeleteFast(SSlave<Cell>& s);

  // Hands `message` to every live partner (dead entries are removed as in
  // DirtyPartners) and answers the last reply that observes a cell, or an
  // empty observer.
  SSlave<Cell> ProcessingConnectedCells(const Cell& message);

  // Removes every dead entry, keeping the order of the others; true when
  // something was removed.
  bool ShrinkContEmpty();
};
