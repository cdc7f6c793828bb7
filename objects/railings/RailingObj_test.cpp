/*
 * Builds railings from small hand-made chains and measures the result against plain geometry. Most
 * tests fill a Chains with a path, switch a RailingOpt down to the parts under test, call
 * AllocRailing, and then read the curves in o.curs and the surfaces in o.polys, along with the
 * returned fault. The sub-rail and sub-post tests also call AllocSubRail or AllocSubPost directly
 * to see the computed heights and positions. The first group covers the object as a cell: its
 * tags, storage, defaults, dirty marks and links to the global options in g_opt. Build calls
 * append to the object, so a test that wants a fresh count makes a new object or calls ResetGeom.
 */
#include "objects/railings/RailingObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "objects/railings/RailingTestUtil_test.h"
#include "options/Opt.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/ToolEvent_testutil.h"

namespace {

using namespace railing_test;
using mesh_test::FakeElements;

// Default frame shared by the tests. They read heights straight from z, so its K has to be the
// unit z axis.
const CSys<double> kFrame;

// Holds the global options for the length of one test. A failed ASSERT returns from the test body
// early, and the destructor still clears g_opt then, so no options leak into the next test.
struct OptGuard {
  OptGuard() { g_opt = new Opt; }
  ~OptGuard() { g_opt.ResetObj(); }
};

// ---------------------------------------------------------------- the cell

TEST(RailingObj, ObjectWithOneDefinitionFieldMadeByItsKey) {
  RailingObj o;
  EXPECT_STREQ(o.CellName(), "RailingObj");
  EXPECT_EQ(o.BaseCellSKey(), GObj::kCellSKey);
  EXPECT_EQ(o.elements, &o.hostElements);
  ASSERT_EQ(o.TagCount(), 3);
  int id = 0;
  // The lookup gives the tag's position, not its serial id, which goes through the reference
  // argument. Names are case-sensitive: "Railing" is found at 2, while "railing" gives -1.
  EXPECT_EQ(RailingObj::StatTagFind1221("Railing", id), 2);
  EXPECT_EQ(RailingObj::StatTagFind1221("UV", id), 1);
  EXPECT_EQ(RailingObj::StatTagFind1221("railing", id), -1);
  ASSERT_NE(o.Railing(), nullptr);
  // A second allocation finds the list complete.
  o.AllocTags();
  o.MoveToDataItems1221();
  EXPECT_EQ(o.TagCount(), 3);
  // The definition's index names are its stored field order.
  EXPECT_EQ(RailingOpt::StatTagFind("FillStartEndDrift"), RailingOpt::kFillStartEndDrift);
  EXPECT_EQ(RailingOpt::StatTagFind("SubPostCount"), RailingOpt::kSubPostCount);

  SObject<Cell> made;
  // The registry hands back a plain Cell, so the cast below is what shows that the key makes a
  // RailingObj. The pointer r is only borrowed; made keeps the object alive.
  made = CreateByKey(RailingObj::kCellSKey);
  auto* r = dynamic_cast<RailingObj*>(made.Obj());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->TagCount(), 3);
}

TEST(RailingObj, StoredObjectReadsBackByItsKey) {
  RailingObj o;
  RailingOpt& d = *o.Railing();
  SetI(d, RailingOpt::kPostPlace, 7);
  SetD(d, RailingOpt::kOffset, -0.25);
  SetI(d, RailingOpt::kSubPostCount, 12);
  MemBlock bytes;
  MemBlockW w(bytes);
  ASSERT_TRUE(o.Export(w));
  MemBlockR r(bytes);
  SObject<Cell> back;
  back = ImportByKey(RailingObj::kCellSKey, r, 2020.01);
  auto* read = dynamic_cast<RailingObj*>(back.Obj());
  ASSERT_NE(read, nullptr);
  // Equality is asked of the object read back, and the two field checks after it guard against an
  // IsEqual that overlooks these fields.
  EXPECT_TRUE(read->IsEqual(o));
  // An enumeration value outside its list is kept as stored.
  EXPECT_EQ(read->Railing()->IntAt(RailingOpt::kPostPlace), 7);
  EXPECT_DOUBLE_EQ(read->Railing()->DistAt(RailingOpt::kOffset), -0.25);
}

TEST(RailingObj, DefaultsRestoreTheDefinition) {
  RailingObj o;
  RailingOpt& d = *o.Railing();
  SetD(d, RailingOpt::kHigh, 2.5);
  SetI(d, RailingOpt::kPostPlace, 7);
  // RailingDefault is called on the object and resets its definition field. DefaultTags further
  // down goes over the object's tags and has to reach the same definition, which is why a
  // different field is spoiled before it.
  o.RailingDefault();
  EXPECT_DOUBLE_EQ(d.DistAt(RailingOpt::kHigh), 0.9);
  EXPECT_EQ(d.IntAt(RailingOpt::kPostPlace), 0);
  SetD(d, RailingOpt::kFillHighDrift, 1.0);
  o.DefaultTags();
  EXPECT_DOUBLE_EQ(d.DistAt(RailingOpt::kFillHighDrift), -0.02);
}

TEST(RailingObj, AnEditOfTheDefinitionMarksTheObjectDirty) {
  RailingObj o;
  // Settles the new object first, so that the dirt seen later can come only from the edit.
  o.Refresh();
  ASSERT_FALSE(o.IsDirty());
  // A clean object's refresh does nothing.
  o.Refresh();
  EXPECT_FALSE(o.IsDirty());
  // The write goes to the cell that GetDirt returns, two levels below the object. The mark
  // therefore has to travel from the height field through the definition up to the object. The
  // later Refresh has to clear it on both levels.
  static_cast<DblCell*>(static_cast<Tag*>(o.Railing()->TagAt(RailingOpt::kHigh))->GetDirt())->value = 1.1;
  EXPECT_TRUE(o.IsDirty());
  o.Refresh();
  EXPECT_FALSE(o.IsDirty());
  EXPECT_FALSE(o.Railing()->IsDirty());
}

TEST(RailingObj, IniObjLinksTheDefinitionFieldByFieldWithTheOptions) {
  OptGuard opts;
  int serial = 0;
  // Both root and option refer into the options object, so they may be used only until
  // g_opt.ResetObj() further down.
  Tag& root = *static_cast<Tag*>(g_opt.Obj()->TagAt(Opt::StatTagFind980("Railing", serial)));
  auto& option = *static_cast<RailingOpt*>(root.GetM());
  // Values other than the defaults, so that a match after IniObj proves a copy: the default height
  // is 0.9, not 1.25.
  SetD(option, RailingOpt::kHigh, 1.25);
  SetI(option, RailingOpt::kSubRailCount, 4);

  RailingObj o;
  o.IniObj();
  EXPECT_TRUE(o.initialised);
  RailingOpt& mine = *o.Railing();
  EXPECT_DOUBLE_EQ(mine.DistAt(RailingOpt::kHigh), 1.25);
  EXPECT_EQ(mine.IntAt(RailingOpt::kSubRailCount), 4);
  // Every field is linked with its option field, both ways; the definition
  // field itself is not.
  for (int i = 0; i < mine.TagCount(); ++i) {
    SCOPED_TRACE(mine.TagAt(i)->Name().Text());
    SSlave<Cell> theirs, ours;
    theirs = option.TagAt(i);
    ours = mine.TagAt(i);
    ASSERT_NE(mine.TagAt(i)->SynapserP(), nullptr);
    // The link is looked up from both ends. A link entered on one side only would pass one of
    // these checks and fail the other.
    EXPECT_TRUE(mine.TagAt(i)->SynapserP()->Find(theirs));
    ASSERT_NE(option.TagAt(i)->SynapserP(), nullptr);
    EXPECT_TRUE(option.TagAt(i)->SynapserP()->Find(ours));
  }
  EXPECT_EQ(o.TagAt(RailingObj::kRailing)->SynapserP(), nullptr);

  // An edit of the object's field reaches the next object through the
  // options.
  o.FocusOptTags();
  // Both sides are refreshed before the edit, so that the next refresh of the options has just the
  // change of kLow to take over. Without that second refresh after the edit, the new object could
  // still read the old value.
  o.Refresh();
  g_opt.Obj()->Refresh();
  static_cast<DblCell*>(static_cast<Tag*>(mine.TagAt(RailingOpt::kLow))->GetDirt())->value = 0.2;
  g_opt.Obj()->Refresh();
  RailingObj next;
  next.IniObj();
  EXPECT_DOUBLE_EQ(next.Railing()->DistAt(RailingOpt::kLow), 0.2);

  // Without options only the flag is set.
  g_opt.ResetObj();
  // The height falls back to the default 0.9, although the options that were just released held
  // 1.25.
  RailingObj alone;
  alone.IniObj();
  EXPECT_TRUE(alone.initialised);
  EXPECT_DOUBLE_EQ(alone.Railing()->DistAt(RailingOpt::kHigh), 0.9);
  g_opt = new Opt;
}

// --------------------------------------------------- invariants over chains

struct ChainCase {
  const char* name;
  std::function<void(Chains&)> make;
  // Decides the expected caps: a closed chain's swept rail has none.
  bool closed;
  // The offset test takes only these paths, because it lowers the rail by a fixed 0.9 and compares
  // it with the chain in one plane.
  bool flatLines;  // lines in the plane z = 0
};

const std::vector<ChainCase>& ChainTable() {
  // Built on the first call and kept until the program ends, so the references that the loops hold
  // stay valid.
  static const std::vector<ChainCase> cases = {
      {"line", [](Chains& c) { Lines(c, {V3(0, 0, 0), V3(3, 0, 0)}); }, false, true},
      {"L", [](Chains& c) { Lines(c, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1.5, 0)}); }, false, true},
      {"U", [](Chains& c) { Lines(c, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)}); }, false, true},
      {"closed square", [](Chains& c) { Lines(c, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, true); },
       true, true},
      {"cubic",
       [](Chains& c) {
         Add(*c.AddEmptyM(1), Cubic({V3(0, 0, 0), V3(1, 1, 0.2), V3(2, -1, 0.4), V3(3, 0.5, 0.1), V3(4, 0, 0)}));
       },
       false, false},
      {"stair side", [](Chains& c) { StairSide(c, 3, 0.3, 0.18); }, false, false},
  };
  return cases;
}

// The parts of the chain the rail follows: every segment that is not a
// point in plan.
Chain Treads(const Chain& c) {
  Chain out;
  for (int j = 0; j < c.count; ++j) {
    const V3 a = Start(*c.items[j]), b = End(*c.items[j]);
    // Only x and y are compared, so a stair riser has length 0 here and is dropped, while a tread
    // of 0.3 stays. A segment that closes on itself would be dropped too, so the table must hold
    // no one-segment loop.
    if (std::hypot(a.x - b.x, a.y - b.y) > kTol) Add(out, c.items[j]->CloneNoPnt());
  }
  return out;
}

TEST(RailingInvariants, SweptRailsCloseAndOpenOnesEndInTwoCaps) {
  for (const ChainCase& k : ChainTable())
    for (int profile : {2, 3}) {
      SCOPED_TRACE(std::string(k.name) + (profile == 2 ? " rect" : " circ"));
      Chains chains;
      k.make(chains);
      RailingOpt opt;
      AllOff(opt);
      // Profiles 2 and 3 sweep a section into surfaces. Profile 1, used in later tests, gives a
      // curve in o.curs and leaves the surfaces empty.
      SetI(opt, RailingOpt::kRailProfile, profile);
      RailingObj o;
      EXPECT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
      const Polys& p = *o.polys;
      // The risers split the stair side into one rail per tread, so its 3 steps give 3 groups and
      // 2 * 3 = 6 caps. The L stays one group with 2 caps, and the closed square has none.
      const int groups = k.name == std::string("stair side") ? 3 : 1;
      EXPECT_GT(CountNSurf(p), 0);
      EXPECT_FALSE(BoundaryRows(p).empty());
      EXPECT_EQ(CountFSurf(p), k.closed ? 0 : 2 * groups);
      EXPECT_EQ(OpenRows(p, 1e-9), 0);
    }
}

TEST(RailingInvariants, RailCentreLineLiesHighAboveTheChain) {
  for (const ChainCase& k : ChainTable()) {
    SCOPED_TRACE(k.name);
    Chains chains;
    k.make(chains);
    RailingOpt opt;
    CurveRailOnly(opt);
    SetD(opt, RailingOpt::kHigh, 0.85);
    RailingObj o;
    ASSERT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
    const V3 up = kFrame.K * 0.85;
    const Chain& chain = *chains.items[0];
    // Every rail point stands on the chain, and every chain point under the
    // rail.
    for (int c = 0; c < o.curs.curs.count; ++c) {
      const Chain& rail = o.curs.curs.items[c]->segs;
      // Moving a rail point down by the rail height has to land it on the chain. This direction
      // alone would also pass with a rail that is too short, or with no rail at all.
      for (int j = 0; j < rail.count; ++j)
        for (const V3& p : Samples(*rail.items[j], 8)) EXPECT_LT(DistToChain(chain, p - up), 1e-9);
    }
    // The opposite direction catches missing rail. Risers are left out because the rail spans the
    // treads only.
    const Chain treads = Treads(chain);
    for (int j = 0; j < treads.count; ++j)
      for (const V3& p : Samples(*treads.items[j], 8)) {
        const V3 q = p + up;
        // A chain point may belong to any of the rails, so the nearest one counts. With no curves
        // at all, the huge start value remains and the check fails.
        double best = 1e300;
        for (int c = 0; c < o.curs.curs.count; ++c) best = std::min(best, DistToChain(o.curs.curs.items[c]->segs, q));
        EXPECT_LT(best, 1e-9);
      }
  }
}

TEST(RailingInvariants, OffsetRailKeepsItsDistanceFromTheChain) {
  for (const ChainCase& k : ChainTable()) {
    if (!k.flatLines) continue;
    SCOPED_TRACE(k.name);
    Chains chains;
    k.make(chains);
    RailingOpt opt;
    CurveRailOnly(opt);
    SetD(opt, RailingOpt::kOffset, 0.05);
    RailingObj o;
    ASSERT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
    ASSERT_EQ(o.curs.curs.count, 1);
    const Chain& chain = *chains.items[0];
    const Chain& rail = o.curs.curs.items[0]->segs;
    // The rail lowered to z = 0. It is rebuilt from segment ends as straight lines, which is exact
    // only because the chosen chains consist of lines.
    Chain plan;
    for (int j = 0; j < rail.count; ++j) {
      const Seg& s = *rail.items[j];
      for (V3 p : Samples(s, 8)) {
        EXPECT_NEAR(p.z, 0.9, 1e-9);
        p.z = 0;
        // Only a lower bound holds for every sample. Round an outer corner the rail may be farther
        // away: a square corner at offset 0.05 lies about 0.071 from the chain's corner. The exact
        // distance is checked at the segment middles below.
        EXPECT_GT(DistToChain(chain, p), 0.05 - 1e-9);
      }
      Add(plan, new LineSegment<double>(Start(s) - V3(0, 0, 0.9), End(s) - V3(0, 0, 0.9)));
    }
    // Beside the middle of every segment the rail passes at the offset.
    for (int j = 0; j < chain.count; ++j) {
      const Seg& s = *chain.items[j];
      // The middle parameter of a line is its midpoint, far enough from the corners that the
      // nearest rail point lies straight beside it.
      EXPECT_NEAR(DistToChain(plan, At(s, (s.StartT() + s.EndT()) / 2)), 0.05, 1e-9);
    }
  }
}

TEST(RailingInvariants, SubPostsByDistanceAreEvenlySpacedOnTheChain) {
  for (const ChainCase& k : ChainTable()) {
    // Placement 5 spreads the posts over the whole group, while 0 and 3 treat each segment by
    // itself. Placement 0 also leaves out the posts at the two ends of the range.
    for (int place : {0, 3, 5}) {
      SCOPED_TRACE(std::string(k.name) + " placement " + std::to_string(place));
      Chains chains;
      k.make(chains);
      RailingOpt opt;
      AllOff(opt);
      SetI(opt, RailingOpt::kSubPost, 1);
      SetI(opt, RailingOpt::kSubPostPlace, place);
      SetI(opt, RailingOpt::kSubPostDivide, 0);
      SetD(opt, RailingOpt::kSubPostDistance, 0.13);
      SetD(opt, RailingOpt::kSubPostStartEndDrift, 0.05);
      // The groups of the chain: the stair side's treads, else the chain.
      const Chain groupOf = Treads(*chains.items[0]);
      std::vector<Chain*> groups;
      Chains singles;
      if (k.name == std::string("stair side")) {
        for (int j = 0; j < groupOf.count; ++j) Add(*singles.AddEmptyM(4), groupOf.items[j]->CloneNoPnt());
      } else {
        Chain& all = *singles.AddEmptyM(1);
        for (int j = 0; j < chains.items[0]->count; ++j) Add(all, chains.items[0]->items[j]->CloneNoPnt());
      }
      // One object takes the posts of all groups. Its curves add up over the calls, so the total
      // is compared with made after the loop.
      RailingObj o;
      int made = 0;
      for (int g = 0; g < singles.count; ++g) {
        Chain& group = *singles.items[g];
        // The group is measured before AllocSubPost is called, and the result is dropped. The
        // tests that call AllocSubPost or AllocSubRail directly all keep this order, while those
        // using AllocRailing don't measure first.
        Length(group);
        Container<DynamicArray<double>> pos;
        ASSERT_EQ(o.AllocSubPost(pos, group, opt, kFrame, kTol), RailingFault_None);
        // The ranges: the whole group, or one per segment.
        const int ranges = place == 5 ? 1 : group.count;
        ASSERT_EQ(pos.count, ranges);
        double rangeStart = 0;
        for (int r = 0; r < ranges; ++r) {
          const double len = place == 5 ? Length(group) : group.items[r]->CalcLength();
          // The drift of 0.05 is taken off at both ends of the range.
          const double free = len - 0.1;
          // The number of gaps is rounded to the nearest whole, and the spacing is then stretched
          // to fit. For the 3 long line, 2.9 / 0.13 = 22.3 gives 22 gaps of about 0.132. For a 0.3
          // tread, 0.2 / 0.13 = 1.54 gives 2 gaps of 0.1.
          const double kk = std::floor(free / 0.13 + 0.5);
          const DynamicArray<double>& a = *pos.items[r];
          // With kk gaps there are kk + 1 posts including both ends, or kk - 1 without them. The
          // 0.3 tread gets posts at 0.05, 0.15 and 0.25, or with placement 0 just the one at 0.15.
          ASSERT_EQ(a.count, place == 0 ? kk - 1 : kk + 1);
          const double first = place == 0 ? 0.05 + free / kk : 0.05;
          if (a.count > 0) {
            // Positions run along the whole group, not from the start of each segment, so the
            // lengths of the earlier ranges are added.
            EXPECT_NEAR(a.items[0], rangeStart + first, 1e-9);
          }
          for (int i = 1; i < a.count; ++i) EXPECT_NEAR(a.items[i] - a.items[i - 1], free / kk, 1e-9);
          made += a.count;
          rangeStart += len;
        }
      }
      // Every sub-post's foot lies on the chain.
      ASSERT_EQ(o.curs.curs.count, made);
      for (int c = 0; c < o.curs.curs.count; ++c) {
        const Seg& post = *o.curs.curs.items[c]->segs.items[0];
        EXPECT_LT(DistToChain(*chains.items[0], Start(post)), 1e-9);
        // The post starts at its foot and ends at the rail height, whose default is 0.9.
        EXPECT_NEAR((End(post) - Start(post)).Len(), 0.9, 1e-12);
      }
    }
  }
}

// ------------------------------------------------------------------ groups

TEST(RailingGroups, StairSideGivesOneGroupPerTread) {
  Chains chains;
  StairSide(chains, 4, 0.3, 0.2);
  RailingOpt opt;
  CurveRailOnly(opt);
  SetI(opt, RailingOpt::kPost, 1);
  SetI(opt, RailingOpt::kPostPlace, 2);
  RailingObj o;
  ASSERT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
  // Per tread a rail and its two end posts, in that order.
  ASSERT_EQ(o.curs.curs.count, 4 * 3);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Three curves per tread put the rail at 3 * i and its first post right after it. For i = 2
    // the rail runs from (0.6, 0, 1.3) to (0.9, 0, 1.3), and that post stands at (0.6, 0, 0.4).
    const Cur& rail = *o.curs.curs.items[3 * i];
    ASSERT_EQ(rail.segs.count, 1);
    EXPECT_NEAR((Start(*rail.segs.items[0]) - V3(0.3 * i, 0, 0.2 * i + 0.9)).Len(), 0, 1e-12);
    EXPECT_NEAR((End(*rail.segs.items[0]) - V3(0.3 * (i + 1), 0, 0.2 * i + 0.9)).Len(), 0, 1e-12);
    EXPECT_NEAR((Start(*o.curs.curs.items[3 * i + 1]->segs.items[0]) - V3(0.3 * i, 0, 0.2 * i)).Len(), 0, 1e-12);
  }
}

TEST(RailingGroups, ChainWithoutVerticalPiecesStaysOneGroupIn3D) {
  Chains chains;
  Lines(chains, {V3(0, 0, 0), V3(1, 0, 0.5), V3(1, 1, 0.5), V3(2, 1, 0)});
  RailingOpt opt;
  CurveRailOnly(opt);
  RailingObj o;
  ASSERT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
  ASSERT_EQ(o.curs.curs.count, 1);
  const Chain& rail = o.curs.curs.items[0]->segs;
  ASSERT_EQ(rail.count, 3);
  for (int j = 0; j < 3; ++j) {
    // The height is added to each end separately, so slopes survive: the joint at (1, 0, 0.5) goes
    // to (1, 0, 1.4). Sloped pieces do not split the group as vertical ones do.
    EXPECT_NEAR((Start(*rail.items[j]) - Start(*chains.items[0]->items[j]) - V3(0, 0, 0.9)).Len(), 0, 1e-12);
    EXPECT_NEAR((End(*rail.items[j]) - End(*chains.items[0]->items[j]) - V3(0, 0, 0.9)).Len(), 0, 1e-12);
  }
}

TEST(RailingGroups, OffsetGoesRightAndKeepsASlopedSegmentSloped) {
  // A positive offset lies to the right of travel. The chain runs along +x, so 0.1 moves the rail
  // to y = -0.1. Its end heights are the chain's 0 and 0.5 plus 0.9.
  struct Case {
    const char* name;
    double offset;
    V3 a, b;  // the rail's ends
  } cases[] = {
      {"right", 0.1, V3(0, -0.1, 0.9), V3(2, -0.1, 1.4)},
      {"left", -0.1, V3(0, 0.1, 0.9), V3(2, 0.1, 1.4)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chains chains;
    Lines(chains, {V3(0, 0, 0), V3(2, 0, 0.5)});
    RailingOpt opt;
    CurveRailOnly(opt);
    SetD(opt, RailingOpt::kOffset, k.offset);
    RailingObj o;
    ASSERT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
    ASSERT_EQ(o.curs.curs.count, 1);
    const Chain& rail = o.curs.curs.items[0]->segs;
    EXPECT_NEAR((Start(*rail.items[0]) - k.a).Len(), 0, 1e-9);
    EXPECT_NEAR((End(*rail.items[rail.count - 1]) - k.b).Len(), 0, 1e-9);
  }
}

TEST(RailingGroups, OffsetRailOfASlopedLHasNoStep) {
  Chains chains;
  Lines(chains, {V3(0, 0, 0), V3(2, 0, 0.4), V3(2, 2, 0.8)});
  RailingOpt opt;
  CurveRailOnly(opt);
  SetD(opt, RailingOpt::kOffset, 0.1);  // right of travel: the outside of this left turn
  RailingObj o;
  ASSERT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
  ASSERT_EQ(o.curs.curs.count, 1);
  const Chain& rail = o.curs.curs.items[0]->segs;
  ASSERT_EQ(rail.count, 2);
  // Each segment has to begin where the one before it ends, in height as well as in plan.
  for (int j = 1; j < rail.count; ++j) EXPECT_NEAR((End(*rail.items[j - 1]) - Start(*rail.items[j])).Len(), 0, 1e-9);
  EXPECT_NEAR(Start(*rail.items[0]).z, 0.9, 1e-9);
  EXPECT_NEAR(End(*rail.items[rail.count - 1]).z, 1.7, 1e-9);
  // The corner stays at the height of the joint.
  for (int j = 0; j < rail.count; ++j) {
    const V3 a = Start(*rail.items[j]);
    // Picks the segment that starts at the outer corner, near (2.1, -0.1), and passes over the
    // first one, which starts at x = 0. The joint's height is 0.4, so the corner is expected at
    // 0.4 + 0.9 = 1.3.
    if (a.x > 2.0 - 1e-9 && a.y < 0.0) {
      EXPECT_NEAR(a.z, 1.3, 1e-9);
    }
  }
}

// -------------------------------------------------------------------- rail

TEST(RailingRail, ExtensionLengthensOpenEndsOnlyAndANegativeOneCanRemoveIt) {
  // The extension applies at both ends. The open chain is 3 long, so 0.25 gives 3.5, -0.5 gives
  // 2.0, and -1.5 uses up the whole length and leaves no curve. The closed square keeps its 4 * 3
  // = 12.
  struct Case {
    const char* name;
    bool closed;
    double extend;
    int curves;
    double length;
  } cases[] = {
      {"open, lengthened", false, 0.25, 1, 3.5},
      {"open, shortened", false, -0.5, 1, 2.0},
      {"open, cropped away", false, -1.5, 0, 0},
      {"closed, extension ignored", true, 0.25, 1, 12.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chains chains;
    if (k.closed)
      Lines(chains, {V3(0, 0, 0), V3(3, 0, 0), V3(3, 3, 0), V3(0, 3, 0)}, true);
    else
      Lines(chains, {V3(0, 0, 0), V3(1.5, 0, 0), V3(3, 0, 0)});
    RailingOpt opt;
    AllOff(opt);
    SetI(opt, RailingOpt::kRailProfile, 1);
    SetD(opt, RailingOpt::kRailExtend, k.extend);
    RailingObj o;
    ASSERT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
    ASSERT_EQ(o.curs.curs.count, k.curves);
    if (k.curves == 0) continue;
    const Cur& c = *o.curs.curs.items[0];
    EXPECT_EQ(c.closed, k.closed);
    Chain copy;
    for (int j = 0; j < c.segs.count; ++j) Add(copy, c.segs.items[j]->CloneNoPnt());
    EXPECT_NEAR(Length(copy), k.length, 1e-9);
    if (!k.closed) {
      // The two straight halves became one line.
      EXPECT_EQ(c.segs.count, 1);
      // The start moves against the direction of travel by the extension: 0.25 puts it at x =
      // -0.25, and -0.5 at x = 0.5.
      EXPECT_NEAR((Start(*c.segs.items[0]) - V3(-k.extend, 0, 0.9)).Len(), 0, 1e-9);
    }
  }

  // The same crop on a swept rail makes no surface.
  Chains chains;
  Lines(chains, {V3(0, 0, 0), V3(3, 0, 0)});
  RailingOpt opt;
  AllOff(opt);
  SetI(opt, RailingOpt::kRailProfile, 3);
  SetD(opt, RailingOpt::kRailExtend, -1.5);
  RailingObj o;
  EXPECT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
  // Cropping the rail to nothing is a valid result and not a fault, for surfaces just as for
  // curves.
  EXPECT_EQ(o.polys->surfs.count, 0);
}

// A construction-plane tool whose frame is the world's.
class WorldTool : public CsTool {
 public:
  // Returning true tells the caller that out holds a frame.
  bool CalcToolCSys(CSys<double>& out) override {
    out = CSys<double>();
    return true;
  }
};

// A railing that reports a construction-plane tool of its own. Draw shows the curve of this object
// but not that of a plain RailingObj, which has no frame to draw in.
class FramedRailing : public RailingObj {
 public:
  explicit FramedRailing(Elements& e) : RailingObj(e) {}
  bool IsTool() const override { return true; }
  // Both getters hand out the address of the member, so the tool lives exactly as long as the
  // object and the caller must not delete it.
  const BTool* Tool() const override { return &tool; }
  BTool* ToolM() override { return &tool; }
  int CSysOwner() const override { return 0; }
  WorldTool tool;
};

TEST(RailingRail, CurveProfileIsDrawnButNotWritten) {
  Chains chains;
  Lines(chains, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0)});
  RailingOpt opt;
  AllOff(opt);
  SetI(opt, RailingOpt::kRailProfile, 1);
  FakeElements elements;
  FramedRailing o(elements);
  ASSERT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
  ASSERT_EQ(o.curs.curs.count, 1);
  EXPECT_EQ(o.polys->surfs.count, 0);
  // The rail's two segments share their joint point.
  const Cur& c = *o.curs.curs.items[0];
  ASSERT_EQ(c.segs.count, 2);
  EXPECT_EQ(c.segs.items[0]->Pnt(1), c.segs.items[1]->Pnt(0));
  // Two unset indices would also compare equal, so the shared index must not be negative either.
  EXPECT_GE(c.segs.items[1]->Pnt(0), 0);

  LwScene scene;
  RecordingViewport vp;
  o.Draw(vp, scene);
  int ofCurve = 0;
  // Counts lines in colour 1 that start at the rail height, which keeps other drawing out of the
  // count. The rail's two segments have to give at least one line each.
  for (const auto& l : vp.lines) ofCurve += l.col == 1 && std::abs(l.a.z - 0.9) < 1e-9 ? 1 : 0;
  EXPECT_GE(ofCurve, 2);

  o.Write();
  // The drawn curve must stay out of the written elements, so no call of kind 'C' is allowed.
  for (const auto& call : elements.calls) EXPECT_NE(call.kind, 'C');

  // An object without a frame draws no curve.
  RailingObj plain(elements);
  ASSERT_EQ(plain.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
  RecordingViewport none;
  plain.Draw(none, scene);
  EXPECT_TRUE(none.lines.empty());
}

TEST(RailingRail, WriteHandsOnTheSweptSurfaces) {
  Chains chains;
  Lines(chains, {V3(0, 0, 0), V3(2, 0, 0)});
  RailingOpt opt;
  AllOff(opt);
  SetI(opt, RailingOpt::kRailProfile, 2);
  FakeElements elements;
  RailingObj o(elements);
  ASSERT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
  o.Write();
  ASSERT_EQ(elements.calls.size(), 2u);
  // The order matters here: the 'P' call comes first, and the 'S' call after it carries one item
  // per surface.
  EXPECT_EQ(elements.calls[0].kind, 'P');
  EXPECT_EQ(elements.calls[1].kind, 'S');
  EXPECT_EQ(static_cast<int>(elements.calls[1].items.size()), o.polys->surfs.count);
  // A second build without ResetGeom doubles the output; ResetGeom empties it.
  const int once = o.polys->surfs.count;
  o.AllocRailing(chains, opt, kFrame, kTol);
  EXPECT_EQ(o.polys->surfs.count, 2 * once);
  o.ResetGeom();
  EXPECT_TRUE(o.IsEmpty());
}

TEST(RailingRail, SectionSizeOfRectAndCirc) {
  struct Case {
    int profile;
    // The distance from the section's centre to a cap corner. For the circle it is the radius,
    // half of 0.05. For the square of side 0.06 it is half the diagonal, about 0.0424.
    double size, cornerDist;
  } cases[] = {{3, 0.05, 0.025}, {2, 0.06, 0.06 * std::sqrt(0.5)}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.profile);
    Chains chains;
    Lines(chains, {V3(0, 0, 0), V3(2, 0, 0)});
    RailingOpt opt;
    AllOff(opt);
    SetI(opt, RailingOpt::kRailProfile, k.profile);
    SetD(opt, RailingOpt::kRailSize, k.size);
    // Without an extension the caps stand exactly over the chain's ends, so their centres can be
    // compared with x = 0 and x = 2.
    SetD(opt, RailingOpt::kRailExtend, 0.0);
    RailingObj o;
    ASSERT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
    const auto caps = CapCorners(*o.polys);
    ASSERT_EQ(caps.size(), 2u);
    const V3 ends[2] = {V3(0, 0, 0.9), V3(2, 0, 0.9)};
    for (int c = 0; c < 2; ++c) {
      // The circle's cap gives four corner points as well, so both profiles go through the same
      // checks.
      ASSERT_EQ(caps[c].size(), 4u);
      EXPECT_NEAR((Mean(caps[c]) - ends[c]).Len(), 0, 1e-12);
      for (const V3& p : caps[c]) {
        EXPECT_NEAR((p - ends[c]).Len(), k.cornerDist, 1e-12);
        EXPECT_NEAR(p.x, ends[c].x, 1e-12);  // the section stands across the rail
      }
    }
  }
}

// ---------------------------------------------------------------- sub-rails

TEST(RailingSubRail, HeightsStepFromLowAndCountBounds) {
  // The heights start at the low value and step by (high - low) / count. With 0.1, 1.0 and 3 the
  // step is 0.3, giving 0.1, 0.4 and 0.7; the next step would be the rail height itself. Zero and
  // negative counts give no sub-rails and no fault, while a count over the bound is refused.
  struct Case {
    const char* name;
    int count;
    std::vector<double> heights;
    e_RailingFault fault;
  } cases[] = {
      {"three", 3, {0.1, 0.4, 0.7}, RailingFault_None},
      {"one", 1, {0.1}, RailingFault_None},
      {"none", 0, {}, RailingFault_None},
      {"negative", -2, {}, RailingFault_None},
      {"too many", RailingObj::kMaxSubRails + 1, {}, RailingFault_Count},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chains chains;
    Chain& g = Lines(chains, {V3(0, 0, 0), V3(2, 0, 0)});
    Length(g);
    RailingOpt opt;
    AllOff(opt);
    SetI(opt, RailingOpt::kSubRailProfile, 1);
    SetI(opt, RailingOpt::kSubRailCount, k.count);
    SetD(opt, RailingOpt::kLow, 0.1);
    SetD(opt, RailingOpt::kHigh, 1.0);
    SetD(opt, RailingOpt::kSubRailLowDrift, 0.0);
    RailingObj o;
    DynamicArray<double> heights;
    EXPECT_EQ(o.AllocSubRail(heights, g, opt, kFrame, kTol), k.fault);
    ASSERT_EQ(heights.count, static_cast<int>(k.heights.size()));
    // Each height yields one curve, and a refused count leaves both lists empty.
    ASSERT_EQ(o.curs.curs.count, heights.count);
    for (int i = 0; i < heights.count; ++i) {
      EXPECT_NEAR(heights.items[i], k.heights[i], 1e-12);
      EXPECT_NEAR(Start(*o.curs.curs.items[i]->segs.items[0]).z, k.heights[i], 1e-12);
    }
  }
}

// ------------------------------------------------------------------ faults

TEST(RailingFaults, DegenerateInputIsRefusedClearly) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each case spoils either the chain or, through set, the options, frame or tolerance. The kind
  // of fault depends on where the trouble shows: with ends at -1.5e308 and 1.5e308 the points are
  // finite, but their distance of 3e308 overflows a double, so the fault is Value and not
  // NotFinite.
  struct Case {
    const char* name;
    std::function<void(Chains&)> make;
    std::function<void(RailingOpt&, CSys<double>&, double&)> set;
    e_RailingFault fault;
  } cases[] = {
      {"a NaN point", [&](Chains& c) { Lines(c, {V3(0, 0, 0), V3(nan, 1, 0), V3(2, 0, 0)}); }, nullptr,
       RailingFault_NotFinite},
      {"an infinite point", [&](Chains& c) { Lines(c, {V3(0, 0, 0), V3(inf, 0, 0)}); }, nullptr,
       RailingFault_NotFinite},
      {"a zero-length segment", [](Chains& c) { Lines(c, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 0), V3(2, 0, 0)}); },
       nullptr, RailingFault_ZeroLength},
      {"all points coincident", [](Chains& c) { Lines(c, {V3(1, 1, 1), V3(1, 1, 1), V3(1, 1, 1)}); }, nullptr,
       RailingFault_ZeroLength},
      {"folded back", [](Chains& c) { Lines(c, {V3(0, 0, 0), V3(2, 0, 0), V3(1, 0, 0)}); }, nullptr,
       RailingFault_Folded},
      {"folded in plan", [](Chains& c) { Lines(c, {V3(0, 0, 0), V3(2, 0, 0), V3(1, 0, 1)}); }, nullptr,
       RailingFault_Folded},
      {"an offset wider than the last segment",
       [](Chains& c) { Lines(c, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1.9, 1, 0)}); },
       [](RailingOpt& o, CSys<double>&, double&) { SetD(o, RailingOpt::kOffset, -0.3); }, RailingFault_Offset},
      {"a length beyond the doubles",
       [](Chains& c) { Lines(c, {V3(-1.5e308, 0, 0), V3(1.5e308, 0, 0)}); }, nullptr, RailingFault_Value},
      {"a NaN frame", [](Chains& c) { Lines(c, {V3(0, 0, 0), V3(1, 0, 0)}); },
       [&](RailingOpt&, CSys<double>& cs, double&) { cs.origin.x = nan; }, RailingFault_Frame},
      {"no up axis", [](Chains& c) { Lines(c, {V3(0, 0, 0), V3(1, 0, 0)}); },
       [](RailingOpt&, CSys<double>& cs, double&) { cs.K = V3(); }, RailingFault_Frame},
      {"a NaN tolerance", [](Chains& c) { Lines(c, {V3(0, 0, 0), V3(1, 0, 0)}); },
       [&](RailingOpt&, CSys<double>&, double& tol) { tol = nan; }, RailingFault_Frame},
      {"a NaN offset", [](Chains& c) { Lines(c, {V3(0, 0, 0), V3(1, 0, 0)}); },
       [&](RailingOpt& o, CSys<double>&, double&) { SetD(o, RailingOpt::kOffset, nan); }, RailingFault_Value},
      {"a NaN height", [](Chains& c) { Lines(c, {V3(0, 0, 0), V3(1, 0, 0)}); },
       [&](RailingOpt& o, CSys<double>&, double&) { SetD(o, RailingOpt::kHigh, nan); }, RailingFault_Value},
      {"a zero rail size", [](Chains& c) { Lines(c, {V3(0, 0, 0), V3(1, 0, 0)}); },
       [](RailingOpt& o, CSys<double>&, double&) { SetD(o, RailingOpt::kRailSize, 0.0); }, RailingFault_Value},
      {"a post of no height", [](Chains& c) { Lines(c, {V3(0, 0, 0), V3(1, 0, 0)}); },
       [](RailingOpt& o, CSys<double>&, double&) {
         // The rail is switched off so that the post is the only part built, and the fault can
         // come only from sweeping it over a height of 0.
         SetI(o, RailingOpt::kRailProfile, 0);
         SetI(o, RailingOpt::kPost, 2);
         SetD(o, RailingOpt::kHigh, 0.0);
       },
       RailingFault_Sweep},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chains chains;
    k.make(chains);
    RailingOpt opt;
    AllOff(opt);
    SetI(opt, RailingOpt::kRailProfile, 3);
    // Frame and tolerance are local copies made anew for each case, because set may change them.
    CSys<double> cs;
    double tol = kTol;
    // Calling an empty std::function throws, and the cases that only spoil the chain pass nullptr
    // here.
    if (k.set) k.set(opt, cs, tol);
    RailingObj o;
    EXPECT_EQ(o.AllocRailing(chains, opt, cs, tol), k.fault);
    EXPECT_TRUE(o.IsEmpty());
    EXPECT_STRNE(RailingFaultText(k.fault), "");
    // A sound chain beside the faulty one still gets its rail, unless the
    // fault stops the whole build.
    Lines(chains, {V3(0, 5, 0), V3(1, 5, 0)});
    // A second object starts empty, so whatever it holds afterwards comes from the sound chain.
    // The fault is still reported, even where that chain's rail was built.
    RailingObj both;
    EXPECT_EQ(both.AllocRailing(chains, opt, cs, tol), k.fault);
    // A bad frame, a bad option value or a failed sweep affects every chain, so nothing is built.
    // Value has two sources, and k.set tells them apart: a bad option stops everything, while an
    // overflowing length spoils only its own chain.
    const bool whole = k.fault == RailingFault_Frame || (k.fault == RailingFault_Value && k.set) ||
                       k.fault == RailingFault_Sweep;
    EXPECT_EQ(both.IsEmpty(), whole);
  }
  EXPECT_STREQ(RailingFaultText(RailingFault_ZeroLength), "Railing chain has a zero-length segment!");
  EXPECT_STREQ(RailingFaultText(RailingFault_None), "");
}

TEST(RailingFaults, EmptyAndVerticalChainsBuildNothingWithoutFault) {
  Chains chains;
  // An empty chain next to one made of vertical pieces only. Neither leaves anything to follow in
  // plan, and that counts as an empty result, as does a list without chains.
  chains.AddEmptyM(4);
  Lines(chains, {V3(0, 0, 0), V3(0, 0, 1), V3(0, 0, 2)});
  RailingOpt opt;
  RailingObj o;
  EXPECT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
  EXPECT_TRUE(o.IsEmpty());
  Chains none;
  EXPECT_EQ(o.AllocRailing(none, opt, kFrame, kTol), RailingFault_None);
}

// -------------------------------------------------------------- regressions

// A one-segment loop has its ends at one point; dropping every copy whose
// ends meet in plan took away the whole rail of a closed circle.
TEST(RailingRegression, ClosedSingleSegmentRail) {
  // A rational quadratic circle of radius 1 in one clamped segment.
  const double w = std::sqrt(0.5);
  // The even points lie on the circle and the odd ones at the corners of the square around it. The
  // corners need the weight cos 45° = sqrt(0.5); with weight 1 the arcs would be parabolas and not
  // circular.
  const V3 p[9] = {V3(1, 0, 0),  V3(1, 1, 0),   V3(0, 1, 0),  V3(-1, 1, 0), V3(-1, 0, 0),
                   V3(-1, -1, 0), V3(0, -1, 0), V3(1, -1, 0), V3(1, 0, 0)};
  ObjectArray<PntPw<double>> cps;
  cps.Alloc(9);
  for (int i = 0; i < 9; ++i) {
    cps.items[i].AllocCp(p[i]);
    if (i % 2 == 1) cps.items[i].ChangeWeight(w);
  }
  BKnot<double> knot;
  knot.degree = 2;
  // Nine control points of degree 2 need 9 + 2 + 1 = 12 knots. The threefold end knots make the
  // curve start and end on its outer control points, and the double inner knots join the four
  // quarter arcs.
  for (double v : {0., 0., 0., 1., 1., 2., 2., 3., 3., 4., 4., 4.}) knot.Add(v, 12);
  Chains chains;
  Add(*chains.AddEmptyM(1), new NurbsSegment<double>(cps, knot, -1, e_SegId{}));
  // The case depends on the chain counting as closed. If it did not, the checks for missing caps
  // below would test something else.
  ASSERT_TRUE(Seg::IsClosedLocked(*chains.items[0], kTol));

  RailingOpt opt;
  AllOff(opt);
  SetI(opt, RailingOpt::kRailProfile, 3);
  RailingObj o;
  ASSERT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_None);
  EXPECT_GT(CountNSurf(*o.polys), 0);
  EXPECT_EQ(CountFSurf(*o.polys), 0);  // closed: no caps, and no extension
  EXPECT_EQ(OpenRows(*o.polys, 1e-9), 0);
  // The rail runs round at radius 1, 0.9 up.
  for (int i = 0; i < o.polys->pnts.pnt.count; ++i) {
    const V3 q = o.polys->pnts.pnt.items[i].pos;
    // The points lie on the section around the rail and not on its centre line, so they may leave
    // the height 0.9 by up to 0.02 * sqrt(2), about 0.028.
    EXPECT_NEAR(q.z, 0.9, 0.02 * std::sqrt(2.0) + 1e-9);
  }
}

// A tiny "SubPostDistance" over a long rail asked for 10^10 sub-posts.
TEST(RailingRegression, SubPostCountBound) {
  Chains chains;
  Lines(chains, {V3(0, 0, 0), V3(10, 0, 0)});
  RailingOpt opt;
  AllOff(opt);
  SetI(opt, RailingOpt::kSubPost, 3);
  SetI(opt, RailingOpt::kSubPostPlace, 5);
  SetI(opt, RailingOpt::kSubPostDivide, 0);
  SetD(opt, RailingOpt::kSubPostDistance, 1e-9);
  RailingObj o;
  EXPECT_EQ(o.AllocRailing(chains, opt, kFrame, kTol), RailingFault_Count);
  EXPECT_TRUE(o.IsEmpty());
  Length(*chains.items[0]);
  Container<DynamicArray<double>> pos;
  EXPECT_EQ(o.AllocSubPost(pos, *chains.items[0], opt, kFrame, kTol), RailingFault_Count);
  // The single range of placement 5 still gets its entry, but an empty one. The zero capacity
  // shows that the count is refused before any room is reserved for the positions.
  ASSERT_EQ(pos.count, 1);
  EXPECT_EQ(pos.items[0]->count, 0);
  EXPECT_EQ(pos.items[0]->capacity, 0);
  // By count the same bound holds.
  SetI(opt, RailingOpt::kSubPostDivide, 1);
  // One more than the bound, so this is the smallest count that has to be refused.
  SetI(opt, RailingOpt::kSubPostCount, RailingObj::kMaxSubPostsPerRange + 1);
  Container<DynamicArray<double>> byCount;
  EXPECT_EQ(o.AllocSubPost(byCount, *chains.items[0], opt, kFrame, kTol), RailingFault_Count);
  // The same object went through all three refused calls, so none of them may have left a partial
  // result.
  EXPECT_TRUE(o.IsEmpty());
}

}  // namespace
