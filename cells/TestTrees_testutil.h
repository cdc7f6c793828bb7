#pragma once
// Small registered cell classes for the tests, the fuzz target and the
// corpus generator: fields of every scalar kind, a sub-object, an ExTag and
// legacy declarations that drop, forward and fail.

#include "cells/HCell.h"

// One field "Active" = IntCell 0.
class TestActive : public HCell {
  ZARVO_CELL_CLASS(TestActive, HCell)
  ZARVO_CELL_FIELDS()

 public:
  TestActive();
};

// "B0" IntCell 1, "B1" DblCell 2.0.
class TestBase : public HCell {
  ZARVO_CELL_CLASS(TestBase, HCell)
  ZARVO_CELL_FIELDS()

 public:
  TestBase();
};

// TestBase's fields, then "D0" StringCell "x", "D1" BoolCell true,
// "D2" ec_SetSuggest 0.
class TestDerived : public TestBase {
  ZARVO_CELL_CLASS(TestDerived, TestBase)
  ZARVO_CELL_FIELDS()

 public:
  TestDerived();
};

// "A" IntCell 0, "B" DblCell 0.0.
class TestLeaf : public HCell {
  ZARVO_CELL_CLASS(TestLeaf, HCell)
  ZARVO_CELL_FIELDS()

 public:
  TestLeaf();
};

// "Active" IntCell 0, "Ratio" DblCell 1.0, "Name" StringCell (no default),
// "Flag" BoolCell false, "Mode" ec_SetSuggest 0, "Key" U64Cell 7,
// "Weight" FloatCell 0.5, "Path" TagPathCell, "Sub" TestLeaf, "Link" ExTag.
// Legacy: 0 "ParentName" StringCell retired 5.5, dropped; 1 "OldRatio"
// DblCell retired 5.2036, forwarded at 5.2038 to "Ratio"; 2 "OldA" IntCell
// retired 2018.1, forwarded at 2018.1 to "Sub" -> "A"; 3 "Lost" IntCell
// retired 5.5, forwarded at 5.5 to a field that does not exist.
class TestTree : public HCell {
  ZARVO_CELL_CLASS(TestTree, HCell)
  ZARVO_CELL_FIELDS()

 public:
  TestTree();
};

// Only legacy declarations, for the lookup rules: 0 "A" IntCell 5.2036,
// 1 "A" IntCell 5.5, 2 "B" IntCell 5.5, 3 "B" IntCell 5.5, 4 "A" DblCell 5.5.
class TestLegacyOnly : public HCell {
  ZARVO_CELL_CLASS(TestLegacyOnly, HCell)
  ZARVO_CELL_FIELDS()

 public:
  TestLegacyOnly();
};

// Starts the registry (64 slots) with every class of the system and the test
// classes above. Calling it again changes nothing.
void StartTestRegistry();
