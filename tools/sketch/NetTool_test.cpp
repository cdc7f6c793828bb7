// The chain input's model: the tool's fields, the chain point and its
// handle, the point container's stored form and the refresh that carries
// radii and positions between tool, points and handles.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#include <initializer_list>
#include <numbers>

#include "cells/CellRegistry.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/VectorCells.h"
#include "foundation/streams/MemBlock.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/snap/Constr.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/ValType.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"

namespace {

// The tolerance is absolute and applies to each component on its own, so a failure names the axis
// that is off.
void ExpectNear(const Vec3<double>& a, const Vec3<double>& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The snapping options' work-plane mode for the life of the object.
struct SnapMode {
  // Installs a fresh Opt as the global options, and the destructor leaves g_opt empty. Declare the
  // object before the tools that depend on it, so that they are destroyed first.
  explicit SnapMode(int mode) {
    g_opt = new Opt;
    Set(mode);
  }
  ~SnapMode() { g_opt.ResetObj(); }
  void Set(int mode) {
    auto* snap = dynamic_cast<SnapOpt*>(g_opt->TagAt(g_opt->FindTag("SnapData"))->GetM());
    *static_cast<Tag*>(snap->TagAt(SnapOpt::kMode))->IntM() = mode;
  }
};

// A tool whose work plane is the world frame moved to `origin`.
struct ChainFixture {
  // With the default origin, plane and world coordinates coincide. Tests that must tell the two
  // apart pass a shifted origin.
  explicit ChainFixture(const Vec3<double>& origin = Vec3<double>()) {
    CSys<double> c;
    c.origin = origin;
    tool.WorkUcs()->Alloc(c);
  }
  // Puts the point straight into the container without going through AddPnt, so no phase has to be
  // set. The container takes the point over; the returned pointer is for looking at it and must
  // not be deleted.
  NetPnt* Add(const Vec3<double>& world) {
    auto* p = new NetPnt(tool, world);
    tool.Points()->MoveDirt(p, 16);
    return p;
  }
  NetTool tool;
};

// GetDirt marks the field as changed, which is what lets a later refresh see that this point was
// edited. A field that is not a DblCell is left without a new value.
void SetPntDbl(NetPnt& p, int index, double v) {
  if (auto* d = dynamic_cast<DblCell*>(p.TagAt(index)->GetDirt())) d->value = v;
}

TEST(NetTool, FreshToolFieldsAndDefaults) {
  NetTool tool;
  ASSERT_EQ(tool.TagCount(), 28);
  const char* names[] = {"Mode",  "Side",  "Width",  "Locked", "Start",       "End",    "Tangent",
                         "Dist",  "Angle", "Points", "ToolValType", "Radius", "Platform"};
  // The chain's own fields follow the 15 inherited ones: Mode has index 15 and Platform, the
  // thirteenth, 27, which makes 28 in all. Inserting or reordering a field shifts these numbers.
  for (int i = 0; i < 13; ++i) {
    EXPECT_STREQ(tool.TagAt(15 + i)->Name().Text(), names[i]);
    int id = -1;
    EXPECT_EQ(NetTool::StatTagFind1118(names[i], id), 15 + i);
  }
  int id = -1;
  // A name that is not among the chain's own fields is still looked up in the base class; -1 comes
  // back when neither knows it.
  EXPECT_EQ(NetTool::StatTagFind1118("Phase", id), CsTool::kPhase);
  EXPECT_EQ(NetTool::StatTagFind1118("NoSuchField", id), -1);

  for (int i : {NetTool::kMode, NetTool::kLocked, NetTool::kTangent}) EXPECT_EQ(tool.TagInt(i), 0) << i;
  EXPECT_EQ(tool.TagInt(NetTool::kStart), 1);
  EXPECT_EQ(tool.TagInt(NetTool::kEnd), 1);
  for (int i : {NetTool::kDist, NetTool::kAngle, NetTool::kRadius}) EXPECT_EQ(DblAt(tool, i), 0.0) << i;
  // These three hold no value of their own. They read a field of the owner once SetSide, SetWidth
  // or SetPlatform has linked them, and give null until then.
  for (int i : {NetTool::kSide, NetTool::kWidth, NetTool::kPlatform}) {
    EXPECT_TRUE(tool.TagAt(i)->IsExTag()) << i;
    EXPECT_EQ(tool.TagAt(i)->Get(), nullptr) << i;
  }
  ASSERT_NE(tool.Points(), nullptr);
  EXPECT_EQ(tool.PointCount(), 0);
  EXPECT_EQ(tool.WidthHnd.Obj(), nullptr);
  EXPECT_EQ(tool.PickKnot.Obj(), nullptr);
  EXPECT_EQ(tool.TanHnds.count, 0);

  // The registry makes every class of the chain; a fresh mode cell holds -1.
  for (unsigned long long key : {NetTool::kCellSKey, NetPnt::kCellSKey, ContNetPnt::kCellSKey,
                                 NetTool_Close::kCellSKey, NetTool_DeleteLast::kCellSKey}) {
    Cell* c = CreateByKey(key);
    ASSERT_NE(c, nullptr) << key;
    EXPECT_EQ(c->CellSKey(), key);
    delete c;
  }
  Cell* mode = CreateByKey(ec_NetMode::kCellSKey);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(static_cast<ec_NetMode*>(mode)->Int(), -1);
  delete mode;
}

TEST(NetTool, RetiredFieldsAreFoundOnlyInOlderFiles) {
  NetTool tool;
  const char* retired[] = {"Side", "Width", "PointI", "Point", "SingleAll"};
  for (int i = 0; i < 5; ++i) {
    // The retired numbers are separate from the live indices: Side and Width are 1 and 2 here,
    // while the present fields of the same names sit at 16 and 17. Version 5.5 still finds the
    // names, 5.6 no longer does.
    EXPECT_EQ(tool.LegacyTagFindByVerName(5.5, retired[i], DBL_MAX), 1 + i) << retired[i];
    EXPECT_EQ(tool.LegacyTagFindByVerName(5.6, retired[i], DBL_MAX), -1) << retired[i];
  }
  // The base tool's retired depth switch keeps its own number.
  EXPECT_EQ(tool.LegacyTagFindByVerName(5.2, "But2d", DBL_MAX), 0);
}

TEST(NetTool, OldFileRetiredFieldIsReadAndDropped) {
  const std::vector<std::uint8_t> tree = OneIntField("PointI", 7, "5.500000");
  MemBlock m;
  m.SetData(tree.data(), tree.size());
  MemBlockR r(m);
  NetTool tool;
  // The import must succeed although the field has no place in the tool any more. The checks after
  // it show that the 7 has not ended up in another field and that no field was added to hold it.
  ASSERT_TRUE(tool.Import(r, 5.5));
  EXPECT_EQ(tool.TagCount(), 28);
  EXPECT_EQ(tool.PointCount(), 0);
  EXPECT_EQ(tool.TagInt(NetTool::kLocked), 0);
}

TEST(NetTool, PointTakesPlaneCoordinatesAndToolRadius) {
  ChainFixture f(Vec3<double>(1, 2, 0));
  NetPnt* a = f.Add(Vec3<double>(3, 3, 1));
  // Pos is relative to the work plane: (3, 3, 1) less the origin (1, 2, 0) gives (2, 1, 1). The
  // handle keeps the world position, so the two differ whenever the plane is moved.
  ExpectNear(a->Pos(), Vec3<double>(2, 1, 1));
  Vec3<double> w;
  a->CalcPosWorld(w);
  ExpectNear(w, Vec3<double>(3, 3, 1));
  ASSERT_NE(a->PntHnd.Obj(), nullptr);
  ExpectNear(a->PntHnd->pos, Vec3<double>(3, 3, 1));
  EXPECT_EQ(a->OwnerTool.Obj(), &f.tool);
  EXPECT_EQ(a->Radius(), 0.0);
  // The tool observes the handle.
  ASSERT_EQ(f.tool.hnds.count, 1);
  EXPECT_EQ(f.tool.hnds.items[0]->Obj(), a->PntHnd.Obj());

  // A point copies the tool's radius when it is created. NaN is passed on as it is, not replaced
  // by 0.
  SetDblAt(f.tool, NetTool::kRadius, 0.25);
  EXPECT_EQ(f.Add(Vec3<double>())->Radius(), 0.25);
  SetDblAt(f.tool, NetTool::kRadius, std::nan(""));
  EXPECT_TRUE(std::isnan(f.Add(Vec3<double>())->Radius()));
  EXPECT_EQ(f.tool.PointCount(), 3);
}

TEST(NetTool, HandleKindIsChosenOnceAtCreation) {
  SnapMode snap(0);
  ChainFixture f;
  NetPnt* plain = f.Add(Vec3<double>());
  EXPECT_FALSE(plain->PntHnd->IsCsHnd());
  // The existing point keeps its plain handle through the mode change and the refresh; the new
  // mode shows in the point added afterwards.
  snap.Set(1);
  f.tool.Refresh();
  EXPECT_FALSE(plain->PntHnd->IsCsHnd());
  EXPECT_TRUE(f.Add(Vec3<double>(1, 0, 0))->PntHnd->IsCsHnd());

  // A planar chain always makes work-plane handles.
  snap.Set(0);
  ChainFixture planar;
  SetIntAt(planar.tool, NetTool::kMode, 1);
  EXPECT_TRUE(planar.Add(Vec3<double>())->PntHnd->IsCsHnd());
}

TEST(NetTool, RadiusFlowsFromToolToPointsButNotBetweenPoints) {
  ChainFixture f;
  NetPnt* p[3] = {f.Add(Vec3<double>()), f.Add(Vec3<double>(1, 0, 0)), f.Add(Vec3<double>(1, 1, 0))};
  // Clears the change marks left by building the chain, so the next refresh reacts to the radius
  // edit alone.
  f.tool.Refresh();

  if (auto* d = dynamic_cast<DblCell*>(f.tool.TagAt(NetTool::kRadius)->GetDirt())) d->value = 0.5;
  f.tool.Refresh();
  for (NetPnt* q : p) EXPECT_EQ(q->Radius(), 0.5);

  // A point's edit goes up to the tool and stops there. The tool takes 0.2, but the outer points
  // keep 0.5; if the refresh treated the tool's new value as an edit of its own, it would
  // overwrite them.
  SetPntDbl(*p[1], NetPnt::kRadius, 0.2);
  f.tool.Refresh();
  EXPECT_EQ(DblAt(f.tool, NetTool::kRadius), 0.2);
  EXPECT_EQ(p[0]->Radius(), 0.5);
  EXPECT_EQ(p[1]->Radius(), 0.2);
  EXPECT_EQ(p[2]->Radius(), 0.5);
}

TEST(NetTool, PointPositionChangeMovesItsHandle) {
  ChainFixture f(Vec3<double>(0, 0, 2));
  NetPnt* a = f.Add(Vec3<double>());
  f.tool.Refresh();
  // The position is given in plane coordinates, and the plane lies at z = 2, so the handle is
  // expected at (4, 5, 2) after the refresh.
  a->SetPosDirt(Vec3<double>(4, 5, 0));
  f.tool.Refresh();
  ExpectNear(a->PntHnd->pos, Vec3<double>(4, 5, 2));
}

// The value type decides what a point handle's value adjusts; an angle
// leaves the links as they were.
TEST(NetTool, HandleValueFollowsValueType) {
  ChainFixture f;
  NetPnt* a = f.Add(Vec3<double>());
  f.tool.Refresh();
  SetPntDbl(*a, NetPnt::kWeight, 2.0);
  SetPntDbl(*a, NetPnt::kRadius, 0.3);
  auto* vt = dynamic_cast<ValType*>(f.tool.TagAt(NetTool::kToolValType)->GetM());
  ASSERT_NE(vt, nullptr);
  const struct {
    int type;
    // The order of the cases matters. Type 0 links the weight (2.0) and type 1 the radius (0.3);
    // type 2 changes no link, so it shows 0.3 just because type 1 came before it. The last case
    // checks that the link can go back to the weight.
    double value;
  } cases[] = {{0, 2.0}, {1, 0.3}, {2, 0.3}, {0, 2.0}};
  for (const auto& c : cases) {
    SetIntAt(*vt, ValType::kType, c.type);
    // The type was changed inside the nested cell, so the tool's own field is marked as well to
    // have the refresh relink the handles.
    f.tool.TagAt(NetTool::kToolValType)->Dirty();
    f.tool.Refresh();
    ASSERT_TRUE(a->PntHnd->value.IsValueLive()) << c.type;
    EXPECT_EQ(a->PntHnd->value.Value(), c.value) << c.type;
  }
}

TEST(NetTool, ValueByValueType) {
  NetPnt p;
  SetPntDbl(p, NetPnt::kWeight, 1.5);
  SetPntDbl(p, NetPnt::kRadius, 0.4);
  // Cleans the weight and leaves the radius dirty, so the cases can tell whether IsValDirty looks
  // at the field the type selects. Types 2 and -1 select no field: the value is 0 and nothing
  // counts as dirty.
  p.TagAt(NetPnt::kWeight)->Refresh();
  const struct {
    int type;
    double value;
    bool dirty;
  } cases[] = {{0, 1.5, false}, {1, 0.4, true}, {2, 0.0, false}, {-1, 0.0, false}};
  for (const auto& c : cases) {
    ec_ValType t;
    *t.IntM() = c.type;
    EXPECT_EQ(p.GetVal(t), c.value) << c.type;
    EXPECT_EQ(p.IsValDirty(t), c.dirty) << c.type;
  }
}

TEST(NetTool, PointWithoutOwnerIsInert) {
  NetPnt p;
  // Without a tool there is no work plane to convert with and nothing to observe a handle, so no
  // handle is made. Processing between two such points takes over neither the position nor q's
  // value.
  p.RefreshHnd();
  p.Refresh();
  EXPECT_EQ(p.PntHnd.Obj(), nullptr);
  NetPnt q;
  q.value = Vec3<double>(1, 2, 3);
  p.Processing(q);
  ExpectNear(p.Pos(), Vec3<double>());
  ExpectNear(p.value, Vec3<double>());
}

// Between work planes a point travels through its world position.
TEST(NetTool, PointTransferBetweenWorkPlanes) {
  ChainFixture from(Vec3<double>(1, 0, 0));
  ChainFixture to(Vec3<double>(0, 3, 0));
  NetPnt* src = from.Add(Vec3<double>(2, 2, 0));
  // The carrier has no tool and so keeps the world position in value. The source is stored as (1,
  // 2, 0) in its plane, travels as (2, 2, 0), and becomes (2, -1, 0) in the plane whose origin is
  // at y = 3.
  NetPnt carrier;
  carrier.Processing(*src);
  ExpectNear(carrier.value, Vec3<double>(2, 2, 0));
  NetPnt* dst = to.Add(Vec3<double>());
  dst->Processing(carrier);
  ExpectNear(dst->Pos(), Vec3<double>(2, -1, 0));
  EXPECT_TRUE(dst->TagAt(NetPnt::kPos)->IsDirty());
}

void ThreePoints(ContNetPnt& c) {
  // The values differ from point to point and from field to field, so that a lost field or a
  // swapped slot makes the comparison fail.
  const double r[] = {0.0, 0.1, 0.2};
  for (int i = 0; i < 3; ++i) {
    auto* p = new NetPnt;
    static_cast<Vec3DCell*>(p->TagAt(NetPnt::kPos)->GetM())->value = Vec3<double>(i, 2 * i, -i);
    static_cast<Vec3DCell*>(p->TagAt(NetPnt::kNorm)->GetM())->value = Vec3<double>(0, 0, i);
    SetPntDbl(*p, NetPnt::kWeight, 1.0 + i);
    SetPntDbl(*p, NetPnt::kRadius, r[i]);
    p->value = Vec3<double>(7, i, 9);
    c.MoveDirt(p, 16);
  }
}

TEST(NetTool, ContainerRoundTripAndCopy) {
  ContNetPnt c;
  ThreePoints(c);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(c.Export(w));
  ContNetPnt back;
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2020.01));
  ASSERT_EQ(back.Count(), 3);
  EXPECT_TRUE(back.IsEqual(c));
  for (int i = 0; i < 3; ++i) {
    ExpectNear(back.At(i)->Pos(), Vec3<double>(i, 2 * i, -i));
    ExpectNear(back.At(i)->value, Vec3<double>(7, i, 9));
    EXPECT_EQ(back.At(i)->Weight(), 1.0 + i);
    // Import makes the new container the parent, but the link to a tool is not restored.
    EXPECT_EQ(back.At(i)->Parent(), &back);
    EXPECT_EQ(back.At(i)->OwnerTool.Obj(), nullptr);
  }
  // IoPos takes part in the comparison.
  back.At(1)->value.x = 0;
  EXPECT_FALSE(back.IsEqual(c));

  ContNetPnt copy;
  copy.Copy(c);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_TRUE(copy.IsEqual(c));
  // The copy has point objects of its own, so changing or deleting points in one container leaves
  // the other alone.
  EXPECT_NE(copy.At(0), c.At(0));
  EXPECT_EQ(copy.At(2)->Parent(), &copy);
  EXPECT_TRUE(copy.IsDirty());

  copy.DeleteLastDirt();
  EXPECT_EQ(copy.Count(), 2);
  copy.DeleteLastDirt();
  copy.DeleteLastDirt();
  copy.DeleteLastDirt();  // empty: nothing
  EXPECT_EQ(copy.Count(), 0);
}

// These helpers fix the stored widths: a 32-bit count, then for each slot one presence byte,
// followed by the point's record when that byte is 1.
void PutInt(MemBlockW& w, std::int32_t v) { w.WriteNext(v); }
void PutByte(MemBlockW& w, std::uint8_t v) { w.WriteNext(v); }

// A slot stored as absent is dropped, so the next refresh has a point in
// every slot.
TEST(NetTool, ChainImportEmptySlot) {
  ContNetPnt one;
  ThreePoints(one);
  MemBlock pm;
  MemBlockW pw(pm);
  // A point exported by itself has the same bytes as its record inside a container, so it can
  // serve as the payload of the hand-built stream below.
  ASSERT_TRUE(one.At(1)->Export(pw));
  MemBlockR pr(pm);
  std::uint8_t payload[4096];
  const std::uint64_t n = pm.GetSize();
  ASSERT_LT(n, sizeof payload);
  ASSERT_TRUE(pr.ReadNextRaw(payload, n));

  MemBlock m;
  MemBlockW w(m);
  // The count covers all slots, empty ones too: three are announced as present, absent, present,
  // and two points remain after the import.
  PutInt(w, 3);
  PutByte(w, 1);
  w.WriteNextRaw(payload, n);
  PutByte(w, 0);
  PutByte(w, 1);
  w.WriteNextRaw(payload, n);
  ContNetPnt back;
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2020.01));
  ASSERT_EQ(back.Count(), 2);
  for (int i = 0; i < 2; ++i) ASSERT_NE(back.At(i), nullptr);

  NetTool tool;
  tool.Points()->Copy(back);
  tool.Refresh();
  EXPECT_EQ(tool.PointCount(), 2);
}

TEST(NetTool, ContainerImportRejectsBrokenRecords) {
  const struct {
    const char* what;
    std::int32_t count;
    int presentBytes;
  } cases[] = {{"negative count", -1, 0}, {"count above the bytes left", 5, 1}, {"missing presence byte", 1, 0}};
  for (const auto& c : cases) {
    MemBlock m;
    MemBlockW w(m);
    PutInt(w, c.count);
    for (int i = 0; i < c.presentBytes; ++i) PutByte(w, 0);
    ContNetPnt back;
    MemBlockR r(m);
    EXPECT_FALSE(back.Import(r, 2020.01)) << c.what;
    EXPECT_EQ(back.Count(), 0) << c.what;
  }
}

TEST(NetTool, DirtSynapMarksLinkedCellsNotTheField) {
  NetTool tool;
  NetTool owner;
  tool.TagAt(NetTool::kStart)->SynapserM().Add(*owner.TagAt(NetTool::kStart), 4);
  {
    // A link to a field that is gone is dropped on the way.
    NetTool gone;
    // This entry is dead once the block ends, so the list holds one live and one dead link when
    // StartDirtSynap walks it. The count of 1 further down shows that the dead one was removed.
    tool.TagAt(NetTool::kStart)->SynapserM().Add(*gone.TagAt(NetTool::kStart), 4);
  }
  // Both tools are refreshed so that a dirty mark found later can come from StartDirtSynap alone.
  tool.Refresh();
  owner.Refresh();
  ASSERT_FALSE(tool.TagAt(NetTool::kStart)->IsDirty());
  ASSERT_FALSE(owner.TagAt(NetTool::kStart)->IsDirty());
  // The returned cell is the field's own and is written directly. The linked owner is told of the
  // change, while the tool's field stays unmarked.
  auto* start = dynamic_cast<IntCell*>(tool.StartDirtSynap());
  ASSERT_NE(start, nullptr);
  start->value = 0;
  EXPECT_FALSE(tool.TagAt(NetTool::kStart)->IsDirty());
  EXPECT_TRUE(owner.TagAt(NetTool::kStart)->IsDirty());
  EXPECT_EQ(tool.TagAt(NetTool::kStart)->SynapserP()->entries.count, 1);
  EXPECT_EQ(tool.TagInt(NetTool::kStart), 0);
  EXPECT_NE(dynamic_cast<DblCell*>(tool.DistDirtSynap()), nullptr);
  EXPECT_NE(dynamic_cast<ContNetPnt*>(tool.PointsDirtSynap()), nullptr);
}

// A phased chain through the given plane points, the last one active.
struct Chain {
  // The mode is set before any point is added, because a point's handle kind is fixed at its
  // creation. The last point is made active since the panel values and the edits of the last
  // segment are tested through it.
  Chain(std::initializer_list<Vec3<double>> pts, int mode = 0) {
    SetIntAt(f.tool, NetTool::kMode, mode);
    // Set up and refreshed once before the first click, as by an owner.
    f.tool.Refresh();
    f.tool.SetTagInt(CsTool::kPhase, 1);
    for (const auto& p : pts) f.tool.AddPnt(p);
    f.tool.ChangeIndex(f.tool.PointCount() - 1);
    f.tool.Refresh();
  }
  NetTool& t() { return f.tool; }
  ChainFixture f;
};

TEST(NetToolEdit, LastPointOnFirstLocksTheChain) {
  for (int autoLock : {1, 0}) {
    g_opt = new Opt;
    SetIntAt(*g_opt, g_opt->FindTag("AutoLock"), autoLock);
    {
      // The fourth point repeats the first. With automatic locking the refresh closes the chain
      // and drops the duplicate, 4 points to 3; without it the chain stays open with 4 until
      // LockUnLock and a refresh. The block destroys the chain before the options are emptied.
      Chain c({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
      EXPECT_TRUE(c.t().IsLockable() || autoLock == 1) << autoLock;
      if (autoLock) {
        EXPECT_EQ(c.t().TagInt(NetTool::kLocked), 1);
        EXPECT_EQ(c.t().PointCount(), 3);
      } else {
        EXPECT_EQ(c.t().TagInt(NetTool::kLocked), 0);
        EXPECT_EQ(c.t().PointCount(), 4);
        c.t().LockUnLock();
        c.t().Refresh();
        EXPECT_EQ(c.t().TagInt(NetTool::kLocked), 1);
        EXPECT_EQ(c.t().PointCount(), 3);
      }
      // The closed chain's ends are tied to each other, not pivoted.
      EXPECT_NE(dynamic_cast<ChainUcsConstr*>(c.t().PointAt(0)->PntHnd->constraint.Obj()), nullptr);
      EXPECT_NE(dynamic_cast<ChainUcsConstr*>(c.t().PointAt(2)->PntHnd->constraint.Obj()), nullptr);
      // Every handle the tool observes is alive.
      for (int i = 0; i < c.t().hnds.count; ++i) EXPECT_NE(c.t().hnds.items[i]->Obj(), nullptr);
    }
    g_opt.ResetObj();
  }
}

// Without automatic locking the lock button appears at the first point
// once the last one lies on it; the end buttons only on an open chain.
TEST(NetToolEdit, LockButtonAndEndButtons) {
  g_opt = new Opt;
  SetIntAt(*g_opt, g_opt->FindTag("AutoLock"), 0);
  {
    ChainFixture f;
    // The buttons are created here, before the first refresh and the first point. The lock button
    // therefore exists from the start and is hidden, not missing, while the chain cannot be
    // locked.
    f.tool.IniMode(0);
    f.tool.IniStartEnd();
    ASSERT_NE(f.tool.LockBut.Obj(), nullptr);
    EXPECT_FALSE(f.tool.LockBut->shown);
    EXPECT_STREQ(f.tool.LockBut->label.Text(), "LCK");
    f.tool.Refresh();
    f.tool.SetTagInt(CsTool::kPhase, 1);
    const Vec3<double> pts[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    for (const auto& p : pts) f.tool.AddPnt(p);
    f.tool.Refresh();
    EXPECT_FALSE(f.tool.LockBut->shown);
    EXPECT_TRUE(f.tool.StartBut->shown);
    EXPECT_TRUE(f.tool.EndBut->shown);

    // The fourth point lies on the first, so the chain becomes lockable: the lock button appears
    // and the two end buttons disappear in the same refresh.
    f.tool.AddPnt(Vec3<double>());
    f.tool.Refresh();
    EXPECT_EQ(f.tool.PointCount(), 4);
    EXPECT_TRUE(f.tool.LockBut->shown);
    EXPECT_EQ(f.tool.LockBut->handle.Obj(), f.tool.PivotHnd());
    // The framework's depth handle and snapping ask through the base.
    const CsTool& base = f.tool;
    EXPECT_EQ(base.PivotHnd(), f.tool.PivotHnd());
    EXPECT_FALSE(f.tool.StartBut->shown);
    EXPECT_FALSE(f.tool.EndBut->shown);
  }
  g_opt.ResetObj();
}

TEST(NetToolEdit, WidthAndSideReadTheOwnersFields) {
  NetTool owner;  // any cell with integer and distance fields will do
  NetTool tool;
  // The links are made before the owner's values are set, which shows that the tool reads through
  // them and does not keep a copy.
  tool.SetWidth(*static_cast<Tag*>(owner.TagAt(NetTool::kDist)));
  tool.SetSide(*static_cast<Tag*>(owner.TagAt(NetTool::kLocked)));
  SetDblAt(owner, NetTool::kDist, 0.3);
  SetIntAt(owner, NetTool::kLocked, 2);
  EXPECT_EQ(DblAt(tool, NetTool::kWidth), 0.3);
  EXPECT_EQ(TagIntOf(tool.TagAt(NetTool::kSide)), 2);
  // Relinking leaves the first target's partner list.
  tool.SetWidth(*static_cast<Tag*>(owner.TagAt(NetTool::kAngle)));
  // The owner's Dist still holds 0.3 and its Angle is 0, so reading 0 proves that the link has
  // moved.
  EXPECT_EQ(DblAt(tool, NetTool::kWidth), 0.0);
}

Tag& TagOf(HCell& c, int i) { return *static_cast<Tag*>(c.TagAt(i)); }

TEST(NetToolEdit, StepSnappingOfTheLastSegment) {
  const struct {
    double len, offset;
    bool withOffset;
    double snapped;
    int count;
  } cases[] = {{1.13, 0, false, 1.25, 5}, {1.12, 0, false, 1.0, 4}, {0.05, 0.1, true, 0.1, 0}, {0.0, 0, false, 0.0, 0}};
  for (const auto& k : cases) {
    Chain c({{0, 0, 0}, {k.len, 0, 0}});
    NetTool owner;  // its distance fields stand for an owner's step fields
    SetDblAt(owner, NetTool::kDist, 0.25);
    SetDblAt(owner, NetTool::kAngle, k.offset);
    c.t().SetStepDist(TagOf(owner, NetTool::kDist));
    if (k.withOffset) c.t().SetStepOffset(TagOf(owner, NetTool::kAngle));
    EXPECT_NEAR(c.t().CalcLastSegSnapDist(), k.snapped, 1e-12) << k.len;
    EXPECT_EQ(c.t().CalcLastSegStepCount(), k.count) << k.len;
  }
  // Without a step length, or with an index beyond 32 bits, nothing snaps.
  Chain c({{0, 0, 0}, {1.13, 0, 0}});
  EXPECT_EQ(c.t().CalcLastSegSnapDist(), 1.13);
  NetTool owner;
  // 1.13 / 1e-12 is about 1.13e12 steps, far above the 32-bit limit of about 2.1e9. The length
  // then stays as it is and the count is 0.
  SetDblAt(owner, NetTool::kDist, 1e-12);
  c.t().SetStepDist(TagOf(owner, NetTool::kDist));
  EXPECT_EQ(c.t().CalcLastSegSnapDist(), 1.13);
  EXPECT_EQ(c.t().CalcLastSegStepCount(), 0);
}

TEST(NetToolEdit, StepSnappingDependsOnSideAndTurn) {
  const struct {
    bool sideLinked;
    int side, platform;
    // The last point's world y. The tool frame is left-handed (its y axis
    // is world -y here), so +1 is a clockwise turn in the tool's frame.
    double turnY;
    bool possible;
  } cases[] = {
      {false, 0, 0, 1, true}, {true, 0, 1, 1, true},  {true, 0, 1, -1, false}, {true, 0, 0, 1, false},
      {true, 1, 1, -1, true}, {true, 1, 1, 1, false}, {true, 2, 1, 1, false},
  };
  for (const auto& k : cases) {
    // The chain turns by a right angle at (1, 0, 0), and turnY chooses the direction. Side 0
    // accepts the +1 turn with platform 1 but not with platform 0, side 1 accepts -1, and side 2
    // refuses. With no side linked the turn is not held against it.
    Chain c({{0, 0, 0}, {1, 0, 0}, {1, k.turnY, 0}}, 1);
    NetTool owner;
    SetIntAt(owner, NetTool::kLocked, k.side);
    SetIntAt(owner, NetTool::kTangent, k.platform);
    EXPECT_FALSE(c.t().IsSnapStepPossible());  // "Step" not linked
    // Start is 1 in a fresh tool, so this links a step that is switched on.
    c.t().SetStep(TagOf(owner, NetTool::kStart));
    if (k.sideLinked) {
      c.t().SetSide(TagOf(owner, NetTool::kLocked));
      c.t().SetPlatform(TagOf(owner, NetTool::kTangent));
    }
    EXPECT_EQ(c.t().IsSnapStepPossible(), k.possible) << k.sideLinked << k.side << k.platform << k.turnY;
  }
}

TEST(NetToolEdit, PanelValuesOfTheActivePoint) {
  Chain c({{0, 0, 0}, {3, 4, 0}});
  ASSERT_NE(c.t().DistanceMP(), nullptr);
  EXPECT_EQ(*c.t().DistanceMP(), 5.0);
  ASSERT_NE(c.t().ChainI_MP(), nullptr);
  EXPECT_EQ(*c.t().ChainI_MP(), 1);
  // The first point has no segment leading to it, so its distance is null, while its index 0 is
  // still a valid answer.
  c.t().ChangeIndex(0);
  EXPECT_EQ(c.t().DistanceMP(), nullptr);
  EXPECT_EQ(*c.t().ChainI_MP(), 0);
  c.t().ChangeIndex(7);  // outside the chain: unchanged
  EXPECT_EQ(*c.t().ChainI_MP(), 0);
  c.t().activeHnd = static_cast<Hnd*>(nullptr);
  EXPECT_EQ(c.t().ChainI_MP(), nullptr);
  EXPECT_EQ(c.t().AngleMP(), nullptr);
}

TEST(NetToolEdit, CloseNeedsThreePoints) {
  Chain three({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  // The same message type is handed to the panel's Close button. The last point does not lie on
  // the first here, so closing drops no point.
  three.t().Processing(NetTool_Close());
  three.t().Refresh();
  EXPECT_EQ(three.t().TagInt(NetTool::kLocked), 1);
  EXPECT_EQ(three.t().PointCount(), 3);

  Chain two({{0, 0, 0}, {1, 0, 0}});
  two.t().Close();
  EXPECT_EQ(two.t().TagInt(NetTool::kLocked), 0);
}

TEST(NetToolEdit, DeleteLastUnlocksFirst) {
  Chain c({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  c.t().Close();
  c.t().Refresh();
  ASSERT_EQ(c.t().TagInt(NetTool::kLocked), 1);
  // On a locked chain the first deletion merely opens it, and all 4 points stay. The next one
  // removes the last point and makes the new last one, index 2, active.
  c.t().Processing(NetTool_DeleteLast());
  EXPECT_EQ(c.t().TagInt(NetTool::kLocked), 0);
  EXPECT_EQ(c.t().PointCount(), 4);
  c.t().DeleteLast();
  EXPECT_EQ(c.t().PointCount(), 3);
  EXPECT_EQ(c.t().FindPntI(), 2);
  c.t().Refresh();
  for (int i = 0; i < c.t().hnds.count; ++i) EXPECT_NE(c.t().hnds.items[i]->Obj(), nullptr);

  Chain one({{0, 0, 0}});
  one.t().DeleteLast();
  EXPECT_EQ(one.t().PointCount(), 0);
  EXPECT_EQ(one.t().FindPntI(), -1);
  EXPECT_EQ(one.t().PivotHnd(), nullptr);
  one.t().DeleteLast();  // empty: nothing to delete
}

TEST(NetToolEdit, ChangeAngleKeepsTheSide) {
  const struct {
    double angle;
    Vec3<double> last;
  } cases[] = {
      {std::numbers::pi / 2, {1, 1, 0}}, {4.0, {2, 0, 0}}, {-1.0, {0, 0, 0}}, {std::nan(""), {2, 0, 0}}};
  // The angle is measured at the middle point between the two segments, and the segment keeps its
  // length 1. 4.0 is held at pi, which is the straight chain ending at (2, 0, 0); -1.0 is held at
  // 0; NaN gives the same result as pi.
  for (const auto& k : cases) {
    Chain c({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 1);
    ASSERT_TRUE(c.t().IsLastAngle());
    EXPECT_NEAR(c.t().AngleLast(), std::numbers::pi / 2, 1e-12);
    c.t().ChangeAngle(k.angle);
    ExpectNear(c.t().PointAt(2)->Pos(), k.last);
    c.t().Refresh();
    // An angle of 0 lays the last point onto the first, which closes the
    // chain and drops the duplicate.
    ASSERT_EQ(c.t().PointCount(), k.angle == -1.0 ? 2 : 3);
    if (c.t().PointCount() == 3) ExpectNear(c.t().PointAt(2)->PntHnd->pos, k.last);
  }
  // A free chain's plain handles take no angle.
  SnapMode snap(0);
  Chain free({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_FALSE(free.t().IsLastAngle());
  free.t().ChangeAngle(0.0);
  ExpectNear(free.t().PointAt(2)->Pos(), Vec3<double>(1, 1, 0));
}

TEST(NetToolEdit, ChangeDistanceAlongTheLastSegment) {
  Chain c({{0, 0, 0}, {1, 0, 0}});
  c.t().ChangeDistance(2);
  ExpectNear(c.t().PointAt(1)->Pos(), Vec3<double>(2, 0, 0));
  c.t().Refresh();
  EXPECT_EQ(DblAt(c.t(), NetTool::kDist), 2.0);

  Chain zero({{0, 0, 0}, {0, 0, 0}});
  // A segment of zero length has no direction to move along, so the point stays where it is.
  // AngleLast answers -1 here, which is outside the range of a real angle.
  zero.t().ChangeDistance(2);
  ExpectNear(zero.t().PointAt(1)->Pos(), Vec3<double>());
  EXPECT_EQ(zero.t().AngleLast(), -1.0);
}

TEST(NetToolEdit, ResetEmptiesTheChain) {
  Chain c({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  c.t().Reset();
  EXPECT_EQ(c.t().PointCount(), 0);
  EXPECT_FALSE(c.t().IsPhased());
  EXPECT_EQ(c.t().PickKnot.Obj(), nullptr);
  // Whatever the tool still observes after the reset must be alive; no entry of a deleted point's
  // handle may stay behind.
  for (int i = 0; i < c.t().hnds.count; ++i) EXPECT_NE(c.t().hnds.items[i]->Obj(), nullptr);
}

}  // namespace

namespace {

TEST(NetTool, OnAnObjectOnlyAsAFreeChainWithoutWorkPlane) {
  const int cases[][3] = {{0, 0, 1}, {0, 1, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "chain mode " << c[0] << ", work plane " << c[1]);
    // Declared before the tool, so the work-plane mode is in place when IniMode runs and lasts
    // until the tool is gone.
    SnapMode snap(c[1]);
    NetTool tool;
    tool.IniMode(c[0]);
    EXPECT_EQ(tool.IsOnObject(), c[2] != 0);
  }
}

}  // namespace
