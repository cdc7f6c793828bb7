/*
 * Checks how an edit operation picks up its input, lists replaced elements, and is stored and
 * recreated by key. Tests that depend on registered base chains, import or creation by key use the
 * Registry fixture, which fills the cell table first. Messages go through Processing, and In(),
 * elements and editElemI are then read back to show that only the input was recorded.
 */
#include "geometry/nurbs/EditNurbs.h"

#include <gtest/gtest.h>

#include <memory>

#include "cells/CellRegistry.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "geometry/nurbs/EtpNurbs.h"
#include "geometry/nurbs/ExplodeNurbs.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/surfaces/Quad.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using nurbs_test::TwoQuads;

// Stand-ins for two operations of other parts of the family, by their
// registrations alone: one registered under the NURBS object, one under
// Cell.
class TopoLike : public Nurbs<double> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const("TOPONURBD");
  static Cell* Create() { return new TopoLike; }
  static unsigned long long BaseCellSKeyStat() { return Nurbs<double>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return Nurbs<double>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
};
// Its C++ base is the NURBS object but its registered base is Cell, so a dynamic_cast alone would
// accept it; the key chain is what turns it away.
class JoinLike : public Nurbs<double> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const("JOINNURBD");
  static Cell* Create() { return new JoinLike; }
  static unsigned long long BaseCellSKeyStat() { return Cell::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return Cell::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
};

struct Registry : testing::Test {
  void SetUp() override {
    CellTableStart();
    RegisterCellsOfCells();
    RegisterCellsOfGeometry();
    // The extra classes follow the geometry classes, so the base that TopoLike names is registered
    // before it.
    static const CellClassDesc extra[] = {ZARVO_CELL_DESC(TopoLike), ZARVO_CELL_DESC(JoinLike)};
    RegisterCells(extra);
  }
};

TEST_F(Registry, InputIsAnyCellWhoseRegisteredChainReachesTheObject) {
  EditNurbs<double> op;
  EXPECT_EQ(op.In(), nullptr);
  JoinLike join;
  op.Processing(join);
  EXPECT_EQ(op.In(), nullptr);
  TopoLike topo;
  op.Processing(topo);
  EXPECT_EQ(op.In(), &topo);
  N plain;
  op.Processing(plain);
  EXPECT_EQ(op.In(), &plain);
  // An operation is an input too: its chain runs through EDITNURBD.
  ExplodeNurbs<double> other;
  op.Processing(other);
  EXPECT_EQ(op.In(), &other);
  // The float object is not this precision's input.
  Nurbs<float> f;
  // Nurbs<float> has a key of its own, so its chain doesn't reach the double object. An ignored
  // message leaves the earlier input in place, hence other and not null.
  op.Processing(f);
  EXPECT_EQ(op.In(), &other);
  EtpsCell notAnObject;
  op.Processing(notAnObject);
  EXPECT_EQ(op.In(), &other);
  // Processing records only.
  EXPECT_EQ(op.elements.count, 0);
  EXPECT_EQ(op.editElemI.count, 0);
}

TEST_F(Registry, AnInputDestroyedFirstReadsAsNone) {
  EditNurbs<double> op;
  {
    // The inner scope ends the input's life before the operation's, so the observing reference has
    // to read as null afterwards.
    N gone;
    op.Processing(gone);
    EXPECT_EQ(op.In(), &gone);
  }
  EXPECT_EQ(op.In(), nullptr);
  op.Alloc();
  EXPECT_EQ(op.elements.count, 0);
}

TEST(EditNurbs, MoveEditElemListsTheSourceEvenWithoutAnElement) {
  TwoQuads f;
  EditNurbs<double> op(f.n);
  // Index 5 is listed although no element comes with it. After the next call there are two indices
  // but one element, so the two lists can't be paired slot by slot.
  op.MoveEditElem(nullptr, 5, 4);
  EXPECT_EQ(op.elements.count, 0);
  ASSERT_EQ(op.editElemI.count, 1);
  EXPECT_EQ(op.editElemI[0], 5);
  op.MoveEditElem(new Quad<double>(op.points), 1, 4);
  EXPECT_EQ(op.elements.count, 1);
  EXPECT_EQ(op.editElemI.count, 2);
  EXPECT_TRUE(op.IsRemoveEditElemI());
  EXPECT_EQ(op.OutNurbs(), &op);
}

TEST_F(Registry, StoredOperationReadsBackAsItsClassWithTheResultOnly) {
  TwoQuads f;
  EditNurbs<double> op(f.n);
  op.tol = 0.5;
  // The quad names points 0 to 3 before they exist; the loop below adds those four, so the indices
  // resolve by the time Export runs.
  op.MoveEditElem(new Quad<double>(op.points, nullptr, Vec4<int>(0, 1, 2, 3)), 1, 4);
  for (int i = 0; i < 4; ++i) op.points.AddNewPoint(Vec3<double>(i, 0, 0), 4);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(op.Export(w));
  MemBlockR r(m);
  std::unique_ptr<Cell> back(ImportByKey(op.CellSKey(), r, 2020.0));
  ASSERT_NE(back, nullptr);
  auto* read = dynamic_cast<EditNurbs<double>*>(back.get());
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->CellName(), "EDITNURBD");
  EXPECT_EQ(read->In(), nullptr);
  EXPECT_EQ(read->editElemI.count, 0);
  EXPECT_EQ(read->elements.count, 1);
  EXPECT_EQ(read->points.pnt.count, 4);
}

TEST_F(Registry, EveryClassIsCreatedFromItsKeyInBothPrecisions) {
  struct Case {
    const char* name;
    const char* base;
  } cases[] = {
      {"EDITNURBD", "NURBSD"},   {"EDITNURBF", "NURBSF"},   {"ETPNURBD", "EDITNURBD"}, {"ETPNURBF", "EDITNURBF"},
      {"EXPLNURBD", "ETPNURBD"}, {"EXPLNURBF", "ETPNURBF"}, {"ETPSELD", "Cell"},       {"ETPSELF", "Cell"},
      {"ROADSELD", "Cell"},      {"ROADSELF", "Cell"},      {"PT0SELD", "Cell"},       {"PT0SELF", "Cell"},
      {"EtpsCell", "Cell"},      {"XXD", "Cell"},           {"XXF", "Cell"},           {"VaultObj", "Cell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Cell> cell(CreateByKey(Crc64Const(c.name)));
    ASSERT_NE(cell, nullptr);
    EXPECT_STREQ(cell->CellName(), c.name);
    EXPECT_EQ(cell->CellSKey(), Crc64Const(c.name));
    // The virtual method and the descriptor's static one are written separately in a class, so
    // both are compared with the expected base.
    EXPECT_EQ(cell->BaseCellSKey(), Crc64Const(c.base));
    ASSERT_NE(FindCellDesc(Crc64Const(c.name)), nullptr);
    EXPECT_EQ(FindCellDesc(Crc64Const(c.name))->BaseCellSKeyStat(), Crc64Const(c.base));
  }
  // The chain takes three steps: EXPLNURBD to ETPNURBD to EDITNURBD to NURBSD.
  EXPECT_TRUE(IsInheritedKey(Crc64Const("EXPLNURBD"), Crc64Const("NURBSD")));
}

TEST(VaultObj, TakesOverItsCellsAndRecordsTheirKeys) {
  auto* sel = new EtpsCell;
  auto* in = new N;
  // Null cells give key 0, while sel gives its own class key. The raw pointers aren't deleted here
  // because v takes them over.
  VaultObj v(0.25, Crc64Const("EXPLNURBD"), nullptr, sel, nullptr, in, nullptr);
  EXPECT_EQ(v.tolerance, 0.25);
  EXPECT_EQ(v.opKey, Crc64Const("EXPLNURBD"));
  EXPECT_EQ(v.optKey, 0u);
  EXPECT_EQ(v.selKey, EtpsCell::kCellSKey);
  EXPECT_EQ(v.selOutKey, 0u);
  EXPECT_EQ(v.selection.Obj(), sel);
  EXPECT_EQ(v.sceneIn.Obj(), in);
  EXPECT_EQ(v.reserved, 0);
}

}  // namespace
