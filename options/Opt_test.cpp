/*
 * Exercises Opt, the root of the options tree, whose 97 members are tags holding either a value or
 * a set of further tags. One table gives the name, class, flag and starting value of the members
 * in order, and the tests compare new, reset and stored roots with it or with each other, often by
 * turning trees into text. Several tests change values first and call Refresh to clear the dirty
 * marks, so that what they see afterwards comes from the call under test. Tests that fill the
 * global g_lib or g_opt reset it at their end.
 */
#include "options/Opt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Crc64.h"
#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "foundation/platform/TempHome_testutil.h"
#include "foundation/streams/MemBlock.h"
#include "options/GlobalOpt.h"
#include "options/TestSys_testutil.h"
#include "options/UnitsData.h"
#include "options/sets/library/Lib.h"

namespace {

// Lets the table give classes by name: the hash of the name is compared with the CellSKey of the
// member's cell.
constexpr unsigned long long K(const char* name) { return Crc64Const(name); }

// One member of the root: its name, the class of its cell, whether it is an
// option field, and for a value its initial value (for an option set: the
// value its first field is given, or null for the class default).
struct Member {
  const char* name;
  unsigned long long key;
  // True means that the member and the fields below it carry kOptFlag. False is a claim about the
  // member's own tag, and the fields below it are then not checked.
  bool option;
  // Kept as text because it is compared with what Show returns, so 0.05 has to be written as
  // 0.050000000000000003, its form with 17 digits. For an option set the text is also parsed with
  // stoi, so it has to be an integer.
  const char* initial = nullptr;
};

// A row's position is the index and serial number expected of its member. A new member therefore
// needs its row at the same place, and the literal counts of 97 change with it.
const std::vector<Member>& Members() {
  static const std::vector<Member> rows = {
      {"Global", K("GlobalOpt"), false},
      {"SnapData", K("SnapOpt"), false},
      {"BoolAutoParent", K("AutoParentOpt"), false, "0"},
      {"PickAutoParent", K("AutoParentOpt"), false, "2"},
      {"WindowAutoParent", K("AutoParentOpt"), false, "2"},
      {"PolygonsNurbs", K("ec_PolysType"), true, "0"},
      {"FreezeErr", K("DistCell"), true, "0.050000000000000003"},
      {"SketchColor", K("IntCell"), false, "12"},
      {"AutoLock", K("IntCell"), false, "1"},
      {"Fix", K("IntCell"), true, "0"},
      {"RectSize", K("PopupRectToolSize"), true},
      {"ArcSize", K("ArcToolSize"), true},
      {"CircSize", K("CircToolSize"), true},
      {"Doctor", K("DocObjData"), true},
      {"Prim", K("PrimOpt"), true},
      {"BoolOpt", K("BoolObjOpt"), true},
      {"PrimUV", K("UVOpt"), true},
      {"Line", K("LineObjOpt"), true},
      {"Rect", K("RectObjOpt"), true},
      {"Arc", K("ArcObjOpt"), true},
      {"Circ", K("CircObjOpt"), true},
      {"Pol", K("PolObjOpt"), true},
      {"Box", K("BoxObjOpt"), true},
      {"Cyl", K("CylObjOpt"), true},
      {"Sph", K("SphObjOpt"), true},
      {"Arcsec", K("ArcsecObjOpt"), true},
      {"Pipe", K("PipeObjOpt"), true},
      {"PipeRadius", K("DblCell"), true, "0.20000000000000001"},
      {"UtilUV", K("UVUtilOpt"), false},
      {"RectUV", K("RectUVOpt"), false},
      {"QuadUV", K("QuadUVOpt"), true},
      {"RandUV", K("RandUVOpt"), true},
      {"UtilMode", K("ec_UtilMode"), false, "0"},
      {"Modify", K("ModifyOpt"), false},
      {"Cut", K("CutUtilOpt"), true},
      {"ModifySegFull", K("ec_SegFull"), false, "0"},
      {"ArrayCloneCountX", K("IntCell"), false, "2"},
      {"ArrayCloneCountY", K("IntCell"), false, "2"},
      {"ArrayCloneCountZ", K("IntCell"), false, "0"},
      {"ArrayCloneShowDist", K("IntCell"), false, "0"},
      {"CloneBoolean", K("IntCell"), true, "0"},
      {"CloneSrc", K("CloneSrcOpt"), true},
      {"CloneLibOpt", K("LibOpt"), true},
      {"CloneRail", K("CloneRailOpt"), true},
      {"CloneRand", K("CloneRandOpt"), true},
      {"CloneColl", K("CloneCollOpt"), true},
      {"VectorCloneCount", K("IntCell"), true, "2"},
      {"PointClone", K("PointCloneOpt"), true},
      {"LineClone", K("LineCloneOpt"), true},
      {"ArrayClone", K("ArrayCloneOpt"), true},
      {"RadialClone", K("RadialCloneOpt"), true},
      {"SurfaceClone", K("SurfaceCloneOpt"), true},
      {"Join", K("JoinOpt"), false},
      {"Explode", K("ExplodeOpt"), false},
      {"Refine", K("RefineOpt"), true},
      {"Freeze", K("FreezeOpt"), true},
      {"Patch", K("PatchOpt"), true},
      {"FlatPatch", K("FlatPatchOpt"), true},
      {"TerPatch", K("TerPatchOpt"), true},
      {"SoftEdg", K("SoftOpt"), true},
      {"QuadPatch", K("QuadsPatchOpt"), true},
      {"OffsetCur", K("OCurOpt"), true},
      {"OffsetEdg", K("OEdgOpt"), true},
      {"RoundCorn", K("RCornOpt"), true},
      {"RoundEdg", K("REdgOpt"), true},
      {"Round", K("RoundObjOpt"), true},
      {"Profile", K("ProfileObjOpt"), true},
      {"Extrude", K("ExtrudeOpt"), true},
      {"ProfileAlign", K("IntCell"), true, "0"},
      {"Topology", K("TopologyOpt"), false},
      {"Vault", K("VaultOpt"), false},
      {"Info", K("InfoOpt"), false},
      {"Wall", K("WallObjOpt"), true},
      {"WallUV", K("UVOpt"), true},
      {"Floor", K("FloorObjOpt"), true},
      {"FloorUV", K("UVOpt"), true},
      {"Window", K("WindowObjOpt"), true},
      {"WinDoor", K("WinDoorObjOpt"), true},
      {"ElemPolInst", K("ec_PolInst"), true, "0"},
      {"ElementLOpt", K("LibOpt"), true, "8"},
      {"Roof", K("RoofOpt"), true},
      {"RoofUV", K("UVOpt"), true},
      {"AutoRoof", K("AutoRoofObjOpt"), true},
      {"ExtendRoof", K("ExtendRoofObjOpt"), true},
      {"LineRoof", K("LineRoofObjOpt"), true},
      {"NGonRoof", K("NGonRoofObjOpt"), true},
      {"RectRoof", K("RectRoofObjOpt"), true},
      {"ShinglesLibOpt", K("LibOpt"), true, "10"},
      {"Railing", K("PopupRailingObjOpt"), true},
      {"LineRailing", K("LineRailingOpt"), true},
      {"StairRailing", K("StairRailingOpt"), true},
      {"Fence", K("FenceObjOpt"), true},
      {"Stairs", K("StairsOpt"), true},
      {"Steps", K("StepsOpt"), true},
      {"Road", K("RoadOpt"), true},
      {"FurnitureMode", K("ec_TRectMode"), true, "1"},
      {"AddLib", K("AddLibView"), true},
  };
  return rows;
}

// The first cast that succeeds decides the form, and a nested set gives just its class name in
// braces. The quotes differ, so a string and a path with the same text do not compare equal.
std::string Show(const Cell& c) {
  char buf[64];
  if (const auto* h = dynamic_cast<const HCell*>(&c)) return std::string("{") + h->CellName() + "}";
  if (const auto* e = dynamic_cast<const EnumICell*>(&c)) return std::to_string(e->Int());
  if (const auto* s = dynamic_cast<const StringCell*>(&c)) return std::string("\"") + s->value.Text() + "\"";
  if (const auto* p = dynamic_cast<const PathCell*>(&c)) return std::string("'") + p->value.Text() + "'";
  if (const auto* b = dynamic_cast<const BoolCell*>(&c)) return b->value ? "true" : "false";
  if (const auto* i = dynamic_cast<const IntCell*>(&c)) return std::to_string(i->value);
  if (const auto* d = dynamic_cast<const DblCell*>(&c)) {
    // Seventeen significant digits tell any two different doubles apart, so equal text means equal
    // values; a float needs nine.
    std::snprintf(buf, sizeof buf, "%.17g", d->value);
    return buf;
  }
  if (const auto* f = dynamic_cast<const FloatCell*>(&c)) {
    std::snprintf(buf, sizeof buf, "%.9g", f->value);
    return buf;
  }
  // Other value classes by their stored form.
  MemBlock m;
  // Exports the cell to memory and prints the bytes in hexadecimal, following the chain of blocks
  // because the data can span several. The class name in front keeps two classes with the same
  // bytes apart.
  MemBlockW w(m);
  c.Export(w);
  std::string out = std::string(c.CellName()) + ":";
  for (const Block* b = m.Head(); b; b = b->next)
    for (std::uint64_t k = 0; k < m.BytesIn(b); ++k) {
      std::snprintf(buf, sizeof buf, "%02x", b->data[k]);
      out += buf;
    }
  return out;
}

// Writes a set as its class name and its fields in order, such as Name{First=1, Second=-}, where
// the dash stands for a tag without a cell. Nested sets are expanded by recursion, so one string
// comparison covers the names, order and values of a whole tree.
std::string ShowDeep(const Cell& c) {
  const auto* h = dynamic_cast<const HCell*>(&c);
  if (!h) return Show(c);
  std::string out = std::string(h->CellName()) + "{";
  for (int i = 0; i < h->TagCount(); ++i) {
    const BTag* t = h->TagAt(i);
    out += std::string(i ? ", " : "") + t->Name().Text() + "=" + (t->Get() ? ShowDeep(*t->Get()) : "-");
  }
  return out + "}";
}

// The name has to be that of a member: for an unknown one the lookup gives -1, and the index goes
// straight into TagAt.
Tag& MemberTag(const Opt& o, const char* name) {
  int serial = 0;
  return *static_cast<Tag*>(o.TagAt(Opt::StatTagFind980(name, serial)));
}
HCell& MemberSet(const Opt& o, const char* name) { return *static_cast<HCell*>(MemberTag(o, name).GetM()); }
Tag& FirstField(const Opt& o, const char* name) { return *static_cast<Tag*>(MemberSet(o, name).TagAt(0)); }

// Every field of a tree carries the option flag as `expected` says.
void ExpectOptionFlags(const Tag& t, bool expected) {
  EXPECT_EQ((t.flags & Tag::kOptFlag) != 0, expected) << t.Name().Text();
  if (const auto* h = dynamic_cast<const HCell*>(t.Get()))
    for (int i = 0; i < h->TagCount(); ++i)
      if (h->TagAt(i)->IsTag()) ExpectOptionFlags(*static_cast<const Tag*>(h->TagAt(i)), expected);
}

// Changes every value of a tree.
void Change(Cell& c) {
  // Descends into sets and changes the leaves in place. The DefaultTags test relies on
  // enumerations moving by exactly 1 when it expects a library kind to be one more than in a new
  // root. Cells of a kind without a branch here keep their value.
  if (auto* h = dynamic_cast<HCell*>(&c)) {
    for (int i = 0; i < h->TagCount(); ++i)
      if (h->TagAt(i)->IsTag())
        if (Cell* v = h->TagAt(i)->GetM()) Change(*v);
  } else if (auto* e = dynamic_cast<EnumICell*>(&c)) {
    *e->IntM() += 1;
  } else if (auto* s = dynamic_cast<StringCell*>(&c)) {
    s->value.SetString("changed");
  } else if (auto* n = dynamic_cast<IntCell*>(&c)) {
    n->value += 7;
  } else if (auto* d = dynamic_cast<DblCell*>(&c)) {
    d->value += 1.25;
  }
}

// Pins the keys as literals, since the registry finds classes by such numbers and stored payloads
// mark their fields with them. A changed key would no longer match data written earlier.
TEST(Opt, IdentityAndRegistration) {
  EXPECT_EQ(Opt::kCellSKey, 0xB6B7589B51233F08ull);
  EXPECT_EQ(Opt_SetDefault::kCellSKey, 0xE8324D1C8FC3090Bull);
  EXPECT_EQ(Opt_SetPresetPathUser::kCellSKey, 0x884D1D9B2D03A4B7ull);
  Opt o;
  EXPECT_STREQ(o.CellName(), "Opt");
  EXPECT_EQ(o.BaseCellSKey(), GCell::kCellSKey);
  EXPECT_EQ(Opt::BaseCellSKeyStat(), GCell::kCellSKey);
  EXPECT_TRUE(IsInheritedKey(Opt::kCellSKey, GCell::kCellSKey));
  // The registry makes a plain root for the key; the options root is only
  // constructed directly.
  std::unique_ptr<Cell> byKey(CreateByKey(Opt::kCellSKey));
  ASSERT_NE(byKey, nullptr);
  EXPECT_EQ(byKey->CellSKey(), GCell::kCellSKey);
  for (unsigned long long key : {Opt_SetDefault::kCellSKey, Opt_SetPresetPathUser::kCellSKey}) {
    const s_CellDesc* d = FindCellDesc(key);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->BaseCellSKeyStat(), Cell::kCellSKey);
    std::unique_ptr<Cell> m(CreateByKey(key));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CellSKey(), key);
  }
  EXPECT_EQ(o.GateP(), nullptr);
  EXPECT_FALSE(o.IsLoaded());
}

TEST(Opt, MembersInOrderWithTheirClassesFlagsAndInitialValues) {
  Opt o;
  const auto& rows = Members();
  ASSERT_EQ(rows.size(), 97u);
  // Asserted, not just expected, because the loop uses the tag index for the table as well and
  // could run past its end.
  ASSERT_EQ(o.TagCount(), 97);
  for (int i = 0; i < o.TagCount(); ++i) {
    const Member& m = rows[i];
    SCOPED_TRACE(m.name);
    const BTag* b = o.TagAt(i);
    ASSERT_TRUE(b && b->IsTag());
    const auto& t = *static_cast<const Tag*>(b);
    EXPECT_STREQ(t.Name().Text(), m.name);
    ASSERT_NE(t.Get(), nullptr);
    EXPECT_EQ(t.Get()->CellSKey(), m.key) << t.Get()->CellName();
    // Starts from a number that is no member's index, so a lookup that leaves serial unset is
    // noticed.
    int serial = -5;
    EXPECT_EQ(Opt::StatTagFind980(m.name, serial), i);
    EXPECT_EQ(serial, i);
    if (m.option) {
      ExpectOptionFlags(t, true);
    } else {
      EXPECT_FALSE(t.flags & Tag::kOptFlag);
    }
    if (const auto* set = dynamic_cast<const HCell*>(t.Get())) {
      // An option set is its class's default instance, apart from the first
      // field the root sets.
      std::unique_ptr<Cell> fresh(CreateByKey(m.key));
      if (!fresh) {
        ADD_FAILURE() << "class not registered";
        continue;
      }
      if (m.initial) {
        EXPECT_EQ(Show(*set->TagAt(0)->Get()), m.initial);
        // Gives the fresh instance the same first value before the comparison. ElementLOpt starts
        // at 8, so 8 goes into the first field of a new LibOpt, and the rest has to match as it
        // is.
        auto* first = dynamic_cast<EnumICell*>(static_cast<HCell*>(fresh.get())->TagAt(0)->GetM());
        ASSERT_NE(first, nullptr);
        *first->IntM() = std::stoi(m.initial);
      }
      EXPECT_EQ(ShowDeep(*set), ShowDeep(*fresh));
    } else {
      ASSERT_NE(m.initial, nullptr);
      EXPECT_EQ(Show(*t.Get()), m.initial);
    }
  }
  // The list is complete: AllocTags adds nothing.
  o.AllocTags();
  EXPECT_EQ(o.TagCount(), 97);
}

// Indexes run from 0 to 96 and a miss gives -1. The match is case-sensitive, and an empty or null
// name counts as a miss.
TEST(Opt, LookupByName) {
  int serial = 0;
  EXPECT_EQ(Opt::StatTagFind980("AddLib", serial), 96);
  EXPECT_EQ(Opt::StatTagFind980("Global", serial), 0);
  EXPECT_EQ(Opt::StatTagFind980("UVOpt", serial), -1);  // a class, not a member
  EXPECT_EQ(Opt::StatTagFind980("global", serial), -1);
  EXPECT_EQ(Opt::StatTagFind980("", serial), -1);
  EXPECT_EQ(Opt::StatTagFind980(nullptr, serial), -1);
}

TEST(Opt, DefaultTagsRestoresEveryMemberAndMarksIt) {
  Opt o;
  Change(o);
  *MemberTag(o, "CloneBoolean").IntM() = 1;
  // Clears the marks left by the changes above, so the dirty marks checked below come from
  // DefaultTags.
  o.Refresh();
  ASSERT_FALSE(o.IsDirty());
  o.DefaultTags();
  Opt fresh;
  const auto& rows = Members();
  for (int i = 0; i < o.TagCount(); ++i) {
    SCOPED_TRACE(rows[i].name);
    const auto& t = *static_cast<const Tag*>(o.TagAt(i));
    EXPECT_TRUE(t.IsDirty());
    if (std::string(rows[i].name) == "CloneBoolean") {
      EXPECT_EQ(t.Int(), 1);  // no restorable default
      continue;
    }
    // Sets are left out: their rows have no text, or one that describes just the first field.
    if (!dynamic_cast<const HCell*>(t.Get())) {
      EXPECT_EQ(Show(*t.Get()), rows[i].initial);
    }
  }
  // The overrides come back after the option sets' own defaults.
  EXPECT_EQ(FirstField(o, "BoolAutoParent").Int(), 0);
  EXPECT_EQ(FirstField(o, "PickAutoParent").Int(), 2);
  EXPECT_EQ(FirstField(o, "WindowAutoParent").Int(), 2);
  EXPECT_EQ(FirstField(o, "ElementLOpt").Int(), 8);
  EXPECT_EQ(FirstField(o, "ShinglesLibOpt").Int(), 10);
  // A library kind is not restored by its set's defaults, and this member has
  // no override: it keeps the changed kind.
  EXPECT_EQ(FirstField(o, "CloneLibOpt").Int(), FirstField(fresh, "CloneLibOpt").Int() + 1);
  EXPECT_TRUE(o.IsDirty());
}

TEST(Opt, SetDefaultOptRestoresInPlaceAndSaysSo) {
  SysScope sys;
  Opt o;
  Change(o);
  *MemberTag(o, "CloneBoolean").IntM() = 1;
  static_cast<StringCell*>(o.Global().PresetPathTag().GetM())->value.SetString("/kept?");
  // The addresses are kept to show that the reset writes into the existing tags and cells, so a
  // pointer held to one of them stays usable.
  Tag* fieldBefore = &MemberTag(o, "Wall");
  Cell* cellBefore = fieldBefore->GetM();
  o.Refresh();

  o.SetDefaultOpt();
  ASSERT_EQ(sys->infos.size(), 1u);
  EXPECT_EQ(sys->infos[0], "Default options loaded!");
  // Same fields and cells, default values (CloneBoolean too, this time).
  EXPECT_EQ(&MemberTag(o, "Wall"), fieldBefore);
  EXPECT_EQ(MemberTag(o, "Wall").GetM(), cellBefore);
  EXPECT_EQ(MemberTag(o, "CloneBoolean").Int(), 0);
  Opt fresh;
  // Starts at 1 because member 0 is Global, whose preset folder depends on the host and is checked
  // on its own below.
  for (int i = 1; i < o.TagCount(); ++i) {
    SCOPED_TRACE(Members()[i].name);
    EXPECT_EQ(ShowDeep(*o.TagAt(i)->Get()), ShowDeep(*fresh.TagAt(i)->Get()));
  }
  // The preset folder followed the restored type: beside the plug-in, which
  // this host does not know, so empty.
  EXPECT_STREQ(o.Global().PresetPathText(), "");
  EXPECT_TRUE(o.IsDirty());
  g_lib.ResetObj();
}

// Processing picks the action by the class of the message. Both messages return an empty result,
// just as an ignored cell does, so their effect has to be read from the notices, the dialog count
// and the folder.
TEST(Opt, MessagesItAnswers) {
  SysScope sys;
  Opt o;
  o.Refresh();
  Opt_SetDefault setDefault;
  EXPECT_EQ(o.Processing(setDefault).Obj(), nullptr);
  ASSERT_EQ(sys->infos.size(), 1u);
  EXPECT_EQ(sys->infos[0], "Default options loaded!");

  // The new library tree makes its folders there.
  TempHome tmp("opt");
  const std::string folder = tmp.Root() + "/lib/folder";
  sys->chosenFolder = folder;
  Opt_SetPresetPathUser setPath;
  EXPECT_EQ(o.Processing(setPath).Obj(), nullptr);
  EXPECT_EQ(sys->folderDialogs, 1);
  EXPECT_EQ(o.Global().PresetPathText(), folder);
  EXPECT_EQ(sys->infos.size(), 2u);

  // Anything else is ignored, values included.
  IntCell other;
  other.value = 3;
  o.Refresh();
  EXPECT_EQ(o.Processing(other).Obj(), nullptr);
  EXPECT_FALSE(o.IsDirty());
  EXPECT_EQ(sys->infos.size(), 2u);
  g_lib.ResetObj();
}

// The error is raised to a tenth of the pixel size when that is larger, and is not lowered. A
// pixel of 1.0 gives 0.1, which replaces 0.05, while 0.4 gives 0.04 and -3 a negative number, so
// both leave the value and its mark alone. A pixel of 0.5 gives exactly the stored 0.05, and
// equality is no change.
TEST(Opt, FreezeErrorFollowsThePixelSize) {
  struct {
    double stored, pixel, after;
    bool marked;
  } const cases[] = {
      {0.05, 0.4, 0.05, false},  // 0.04 is smaller
      {0.05, 1.0, 0.1, true},
      {0.05, 0.5, 0.05, false},  // not strictly greater
      {0.05, -3, 0.05, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixel);
    Opt o;
    static_cast<DblCell*>(MemberTag(o, "FreezeErr").GetM())->value = c.stored;
    o.Refresh();
    o.FreezeErrFix(c.pixel);
    EXPECT_EQ(static_cast<DblCell*>(MemberTag(o, "FreezeErr").GetM())->value, c.after);
    EXPECT_EQ(MemberTag(o, "FreezeErr").IsDirty(), c.marked);
  }
}

// The names of the fields of a stored payload, in order.
std::vector<std::string> StoredNames(const MemBlock& m, std::int32_t& count) {
  std::vector<std::string> names;
  MemBlockR r(m);
  if (!r.ReadNext(count)) return names;
  for (int k = 0; k < count; ++k) {
    std::int32_t n = 0;
    // A length that is negative or cannot be read ends the walk, which leaves fewer names than
    // count says and fails the caller's size check.
    if (!r.ReadNext(n) || n < 0) break;
    std::string name;
    for (int c = 0; c < n; ++c) {
      std::uint16_t u = 0;
      r.ReadNext(u);
      name += static_cast<char>(u);
    }
    unsigned long long key = 0, size = 0;
    r.ReadNext(key);
    r.ReadNext(size);
    // Skips the content by its stored size, so the walk needs no knowledge of the cell classes.
    r.SetPos(r.GetPos() + size);
    names.push_back(name);
  }
  return names;
}

TEST(Opt, StoredPayloadListsTheMembersInOrder) {
  Opt o;
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(o.Export(w));
  std::int32_t count = 0;
  const auto names = StoredNames(m, count);
  EXPECT_EQ(count, 97);
  ASSERT_EQ(names.size(), 97u);
  for (int i = 0; i < 97; ++i) EXPECT_EQ(names[i], Members()[i].name);

  // Read back strictly into another root: equal trees, and it counts as
  // loaded.
  Opt changed;
  // Makes the exported tree differ from the defaults that o still holds, so equal text after the
  // import has to come from the payload.
  Change(changed);
  MemBlock m2;
  MemBlockW w2(m2);
  ASSERT_TRUE(changed.Export(w2));
  MemBlockR r(m2);
  ASSERT_TRUE(o.Import(r, 2020.01));
  EXPECT_TRUE(o.IsLoaded());
  EXPECT_EQ(ShowDeep(o), ShowDeep(changed));
}

TEST(Opt, FailedImportLeavesTheLoadedFlag) {
  Opt o;
  MemBlock m;
  MemBlockW w(m);
  // The count matches the members, so the failure comes from the fields that do not follow it.
  const std::int32_t count = 97;
  w.WriteNext(count);  // and nothing after it
  MemBlockR r(m);
  EXPECT_FALSE(o.Import(r, 0.0));
  EXPECT_FALSE(o.IsLoaded());
}

// The stored length is in metres: 0.5 becomes 500 millimetres, and in English units 0.5 / 0.3048 =
// 1.6404 feet, shown as 1.6.
TEST(DistSize1D, NamedByItsLengthInTheGlobalUnits) {
  DistSize1D size;
  static_cast<DblCell*>(size.TagAt(0)->GetM())->value = 0.5;
  DynamicString<char> text;
  // The first name is for the case without global options, where millimetres with two decimals are
  // used. The assertion catches a root left behind by another test.
  ASSERT_EQ(g_opt.Obj(), nullptr);
  EXPECT_TRUE(size.PopupIniName(text));
  EXPECT_STREQ(text.Text(), "500.00[mm]");

  g_opt = new Opt;
  auto& units = *static_cast<HCell*>(g_opt->Global().TagAt(GlobalOpt::kUnits)->GetM());
  *static_cast<Tag*>(units.TagAt(0))->IntM() = 1;  // English
  *static_cast<Tag*>(units.TagAt(1))->IntM() = 1;
  // The size object is the same as before, so the new text shows that the global units are read at
  // the time of the call.
  EXPECT_TRUE(size.PopupIniName(text));
  EXPECT_STREQ(text.Text(), "1.6[ft]");
  g_opt.ResetObj();
}

}  // namespace
