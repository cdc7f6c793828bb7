// Shingle presets: the ".psr" file in both versions, byte for byte, its
// refusals, and the copies between the preset and its cell form.

#include <gtest/gtest.h>

#include <string>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "objects/roofs/ShinglesPreset.h"
#include "options/DistCell.h"
#include "tools/library/LibraryRoot_testutil.h"

namespace {

// The folder type that Saved() and Load() put their files under. It has to equal the preset's own
// id.type, or LoadFile() would look in another folder than the one the test wrote to.
constexpr int kType = 10;
// Each line is eight characters and a newline, so value k starts at offset 9 * k and the whole
// text is 126 bytes. The tests that swap one value with replace() count on this width.
std::string ZeroValues() {
  std::string s;
  for (int i = 0; i < 14; ++i) s += "0.000000\n";
  return s;
}

// Returns the bytes read back from disk, and the file stays in the library, so a test can load
// "out.psr" afterwards. Saving again under the same name replaces it.
std::string Saved(ShinglesPreset& p, const LibraryRoot& lib, const char* name = "out.psr") {
  const std::string path = lib.Path(kType, name);
  EXPECT_TRUE(p.SaveFile(path.c_str()));
  return LibraryRoot::Read(path);
}

// Hands back the result of LoadFile() without checking it, because most callers expect a refusal.
bool Load(ShinglesPreset& p, const LibraryRoot& lib, const std::string& text) {
  lib.Put(kType, "in.psr", text);
  return p.LoadFile(lib.Root().c_str(), "F", "in.psr");
}

void Fill(ShinglesPreset& p) {
  // MoveItemToCont() returns the item array, which has to be stored back in the list; the entry is
  // allocated here and handed over to it.
  p.toolList.items = MoveItemToCont(p.toolList.items, p.toolList.count, p.toolList.capacity,
                                    new PFile("My Tiles/red", "a b.s3d", e_LibType(7)), 4);
  p.SetSelIndex(0);
  p.flags = 3;
  // Runs from -0.75 for i = 0 through 0.0 for i = 3 to 2.5 for i = 13. Quarters are exact both in
  // binary and in six decimals, so ExpectSame() can compare with plain equality after a round
  // trip.
  for (int i = 0; i < 14; ++i) p.values[i] = 0.25 * (i + 1) - 1.0;
}

void ExpectSame(const ShinglesPreset& a, const ShinglesPreset& b) {
  // Stops this helper before the loop can index past the shorter list; the calling test still runs
  // on.
  ASSERT_EQ(a.toolList.count, b.toolList.count);
  for (int i = 0; i < a.toolList.count; ++i) {
    EXPECT_STREQ(a.toolList.items[i]->dir.Text(), b.toolList.items[i]->dir.Text());
    EXPECT_STREQ(a.toolList.items[i]->file.Text(), b.toolList.items[i]->file.Text());
    EXPECT_EQ(a.toolList.items[i]->type, b.toolList.items[i]->type);
  }
  EXPECT_EQ(a.SelIndex(), b.SelIndex());
  EXPECT_EQ(a.flags, b.flags);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(a.values[i], b.values[i]) << i;
}

void ExpectEmpty(const ShinglesPreset& p) {
  EXPECT_EQ(p.toolList.count, 0);
  EXPECT_EQ(p.SelIndex(), -1);
  EXPECT_EQ(p.flags, 0);
  for (double v : p.values) EXPECT_EQ(v, 0.0);
}

TEST(ShinglesPresetFile, FreshPresetBytesAndRoundTrip) {
  LibraryRoot lib;
  ShinglesPreset p;
  EXPECT_EQ(p.id.type, kType);
  EXPECT_STREQ(p.Ext(), ".psr");
  // In order: the version line, the number of entries, the selected index (-1 for none), the flags
  // and the fourteen values.
  EXPECT_EQ(Saved(p, lib), "version 2\n0\n-1\n0\n" + ZeroValues());
  ShinglesPreset back;
  // A value the file does not hold, so that ExpectEmpty() shows the load really overwrote the old
  // flags.
  back.flags = 1;
  EXPECT_TRUE(back.LoadFile(lib.Root().c_str(), "F", "out.psr"));
  EXPECT_TRUE(back.isLoaded);
  ExpectEmpty(back);
}

TEST(ShinglesPresetFile, SwitchesInEveryCombination) {
  LibraryRoot lib;
  const struct {
    int flags;
    bool scaling, fix;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
  // Bit 0 of the flags is the scaling switch and bit 1 the overlay fix, so 3 means both are on.
  for (const auto& c : cases) {
    ShinglesPresetCell cell;
    // The switches are set in the cell and reach the preset through Export(), so the case covers
    // the cell's packing of the flags as well as the file.
    static_cast<BoolCell*>(cell.TagAt(ShinglesPresetCell::kScaling)->GetM())->value = c.scaling;
    static_cast<BoolCell*>(cell.TagAt(ShinglesPresetCell::kOverlayYFix)->GetM())->value = c.fix;
    ShinglesPreset p;
    cell.Export(p);
    EXPECT_EQ(Saved(p, lib), "version 2\n0\n-1\n" + std::to_string(c.flags) + "\n" + ZeroValues());
    ShinglesPreset back;
    ASSERT_TRUE(back.LoadFile(lib.Root().c_str(), "F", "out.psr"));
    EXPECT_EQ(back.Scaling(), c.scaling);
    EXPECT_EQ(back.OverlayYFix(), c.fix);
  }
}

TEST(ShinglesPresetFile, EntryWithBlanksAndSlashSurvives) {
  LibraryRoot lib;
  ShinglesPreset p;
  Fill(p);
  const std::string text = Saved(p, lib);
  // A string is written as its length, one blank and its characters, so blanks inside it need no
  // quoting: "My Tiles/red" is 12 characters. The expected text is 63 long and both sides are cut
  // at 60, which ends inside the first value at "-0.7500".
  EXPECT_EQ(text.substr(0, 60), std::string("version 2\n1\n12 My Tiles/red\n7 a b.s3d\n7\n0.000000\n0\n3\n-0.750000\n")
                                    .substr(0, 60));
  ShinglesPreset back;
  ASSERT_TRUE(back.LoadFile(lib.Root().c_str(), "F", "out.psr"));
  ExpectSame(p, back);
  // A second save of what was read gives the same bytes.
  EXPECT_EQ(Saved(back, lib, "again.psr"), text);
}

TEST(ShinglesPresetFile, EntriesComeBackAsShingleShapes) {
  LibraryRoot lib;
  ShinglesPreset p;
  // The entry has type 3, which the save writes out as it stands; the load gives 7 whatever the
  // file says.
  p.toolList.items =
      MoveItemToCont(p.toolList.items, p.toolList.count, p.toolList.capacity, new PFile("x", "y.s3d", e_LibType(3)), 4);
  p.SetSelIndex(0);
  const std::string text = Saved(p, lib);
  EXPECT_NE(text.find("1 x\n5 y.s3d\n3\n"), std::string::npos);
  ShinglesPreset back;
  ASSERT_TRUE(back.LoadFile(lib.Root().c_str(), "F", "out.psr"));
  ASSERT_EQ(back.toolList.count, 1);
  EXPECT_EQ(back.toolList.items[0]->type, 7);
}

TEST(ShinglesPresetFile, ValuesRoundToSixDecimals) {
  LibraryRoot lib;
  ShinglesPreset p;
  // Written as 1.234568, which parses to the same double as the literal below. The other value is
  // smaller than half of the last decimal and rounds to zero; the comparison with -0.0 holds for a
  // zero of either sign.
  p.values[0] = 1.23456789;
  p.values[13] = -2e-7;
  Saved(p, lib);
  ShinglesPreset back;
  ASSERT_TRUE(back.LoadFile(lib.Root().c_str(), "F", "out.psr"));
  EXPECT_EQ(back.values[0], 1.234568);
  EXPECT_EQ(back.values[13], -0.0);
}

TEST(ShinglesPresetFile, VersionOneKeepsFlagsAndHasNoSelection) {
  LibraryRoot lib;
  ShinglesPreset p;
  // Set before the load because a version 1 text has no line for the flags, and they must come
  // through unchanged.
  p.flags = 2;
  // The 2 is the number of entries, each with only a folder and a file name: no type and no
  // selection. "4 Red " counts its trailing blank, and "0 " is an empty folder name, still
  // followed by its separating blank.
  ASSERT_TRUE(Load(p, lib, "version 1\n2\n4 Red \n5 a.s3d\n0 \n5 b.s3d\n" + ZeroValues().replace(0, 8, "1.500000")));
  EXPECT_EQ(p.flags, 2);
  ASSERT_EQ(p.toolList.count, 2);
  EXPECT_STREQ(p.toolList.items[0]->dir.Text(), "Red ");
  EXPECT_STREQ(p.toolList.items[1]->file.Text(), "b.s3d");
  EXPECT_EQ(p.toolList.items[0]->type, 7);
  EXPECT_EQ(p.toolList.items[1]->type, 7);
  EXPECT_EQ(p.SelIndex(), -1);
  EXPECT_EQ(p.values[0], 1.5);
}

TEST(ShinglesPresetFile, EveryShortenedFileFailsEmpty) {
  LibraryRoot lib;
  ShinglesPreset full;
  Fill(full);
  // The text has 22 lines: eight up to the flags, then the values. The loop starts at the newline
  // that ends the version line and leaves out the final one, which makes 21 cuts. Every cut keeps
  // the version line, so each one must leave the preset emptied.
  const std::string text = Saved(full, lib);
  // Cut after each line but the last: the load fails, and the preset is
  // either as it was (no version line) or emptied.
  for (std::size_t end = text.find('\n'); end + 1 < text.size(); end = text.find('\n', end + 1)) {
    ShinglesPreset p;
    Fill(p);
    EXPECT_FALSE(Load(p, lib, text.substr(0, end + 1))) << end;
    ExpectEmpty(p);
  }
  ShinglesPreset p;
  // Without a version line only the refusal is checked, not what the preset holds afterwards.
  EXPECT_FALSE(Load(p, lib, ""));
  ShinglesPreset whole;
  EXPECT_TRUE(Load(whole, lib, text));
}

TEST(ShinglesPresetFile, NamesOverTheLimitsFail) {
  LibraryRoot lib;
  const std::string longDir(261, 'd');
  const std::string longFile(257, 'f');
  // Everything after the names is complete and well formed, so only the lengths can cause the
  // refusal. The third text states 900 characters where 261 follow.
  const std::string tail = "7\n0.000000\n0\n0\n" + ZeroValues();
  for (const std::string& text :
       {"version 2\n1\n261 " + longDir + "\n5 a.s3d\n" + tail, "version 2\n1\n1 d\n257 " + longFile + "\n" + tail,
        "version 2\n1\n900 " + longDir + "\n5 a.s3d\n" + tail}) {
    ShinglesPreset p;
    Fill(p);
    EXPECT_FALSE(Load(p, lib, text));
    ExpectEmpty(p);
  }
}

TEST(ShinglesPresetFile, ShinglePresetUnknownVersion) {
  LibraryRoot lib;
  ShinglesPreset p;
  Fill(p);
  // A snapshot to compare with: an unknown version has to be refused before anything in the preset
  // is cleared, unlike the failures further into the file, which empty it.
  ShinglesPreset before;
  before.Copy(&p);
  EXPECT_FALSE(Load(p, lib, "version 3\n0\n-1\n0\n" + ZeroValues()));
  EXPECT_FALSE(p.isLoaded);
  ExpectSame(p, before);
}

TEST(ShinglesPresetFile, ShinglePresetNotFinite) {
  LibraryRoot lib;
  for (const char* bad : {"inf", "nan", "-inf", "1e999"}) {
    ShinglesPreset p;
    Fill(p);
    std::string values = ZeroValues();
    // Offset 27 is the start of the fourth value. Eight characters are replaced and the newline
    // stays, so the line count is still right. "1e999" is an ordinary number in form but too large
    // for a double.
    values.replace(9 * 3, 8, bad);
    EXPECT_FALSE(Load(p, lib, "version 2\n0\n-1\n0\n" + values)) << bad;
    ExpectEmpty(p);
  }
}

TEST(ShinglesPresetFile, ShinglePresetPathEscape) {
  LibraryRoot lib;
  const std::string tail = "7\n0.000000\n0\n0\n" + ZeroValues();
  // Refused are absolute paths and those with a ".." between slashes, in the folder or the file
  // name. Two dots inside a longer name, as in "a..b" or "..c.s3d", are ordinary characters and
  // must pass.
  const struct {
    const char* dir;
    const char* file;
    bool ok;
  } cases[] = {
      {"..", "a.s3d", false},       {"a/../..", "a.s3d", false}, {"/etc", "a.s3d", false},
      {"a", "../b.s3d", false},     {"a", "/b.s3d", false},      {"My Tiles/red", "a.s3d", true},
      {"a..b", "..c.s3d", true},
  };
  for (const auto& c : cases) {
    const std::string d = c.dir, f = c.file;
    ShinglesPreset p;
    const bool ok = Load(p, lib,
                         "version 2\n1\n" + std::to_string(d.size()) + " " + d + "\n" + std::to_string(f.size()) + " " +
                             f + "\n" + tail);
    EXPECT_EQ(ok, c.ok) << d << " " << f;
    // A refused entry must not stay in the list either.
    EXPECT_EQ(p.toolList.count, c.ok ? 1 : 0);
  }
}

TEST(ShinglesPresetFile, ShinglePresetSaveKeepsOld) {
  LibraryRoot lib;
  ShinglesPreset p;
  Fill(p);
  const std::string path = lib.Path(kType, "keep.psr");
  ASSERT_TRUE(p.SaveFile(path.c_str()));
  const std::string old = LibraryRoot::Read(path);
  // A folder in the target's place: the save fails and touches nothing.
  std::filesystem::create_directories(path + ".d");
  // A fresh preset saves other bytes than the filled one, so any write to the old file would show
  // in the final comparison.
  ShinglesPreset q;
  EXPECT_FALSE(q.SaveFile((path + ".d").c_str()));
  // The target inside a folder that does not exist: nothing written.
  EXPECT_FALSE(q.SaveFile((lib.Root() + "/missing/dir/x.psr").c_str()));
  // A read-only target keeps its bytes.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_FALSE(q.SaveFile(path.c_str()));
  EXPECT_EQ(LibraryRoot::Read(path), old);
}

TEST(ShinglesPresetFile, MissingFileChangesNothingButTheNames) {
  LibraryRoot lib;
  ShinglesPreset p;
  Fill(p);
  EXPECT_FALSE(p.LoadFile(lib.Root().c_str(), "F", "none.psr"));
  // The name is taken over before the file is opened and stays after the failure; flags and
  // entries keep the values from Fill().
  EXPECT_STREQ(p.id.file.Text(), "none.psr");
  EXPECT_EQ(p.flags, 3);
  EXPECT_EQ(p.toolList.count, 1);
}

TEST(ShinglesPresetOps, ResetAndCopy) {
  ShinglesPreset p;
  Fill(p);
  ShinglesPreset q;
  q.Copy(&p);
  // Copy() marks the target as loaded, though the source was filled by hand and not read from a
  // file.
  EXPECT_TRUE(q.isLoaded);
  ExpectSame(p, q);
  // The copy owns its entries.
  q.toolList.items[0]->dir.SetString("other");
  EXPECT_STREQ(p.toolList.items[0]->dir.Text(), "My Tiles/red");
  q.Reset();
  ExpectEmpty(q);
}

TEST(ShinglesPresetCellTest, FieldsLookupAndDefaults) {
  ShinglesPresetCell cell;
  ASSERT_EQ(cell.TagCount(), 16);
  // The position in this list is the field index, which TagAt(), StatTagFind() and the mapping to
  // the preset's values all share, so the order may not change.
  const char* names[] = {"Scaling",     "OverlayYFix", "OverlayX",     "DriftX",      "OverhangX",    "OverlayY",
                         "OverhangY",   "OverlayTop",  "OverhangTop",  "OffsetTop",   "OverlaySlope", "OffsetSlope",
                         "OverlayBarge", "OverhangBarge", "OffsetBarge", "InnerOffset"};
  for (int i = 0; i < 16; ++i) {
    EXPECT_STREQ(cell.TagAt(i)->Name().Text(), names[i]);
    EXPECT_EQ(ShinglesPresetCell::StatTagFind(names[i]), i);
    const unsigned long long key = cell.TagAt(i)->Get()->CellSKey();
    // The first two fields are switches, "DriftX" at index 3 is a plain number and all the others
    // are distances.
    const unsigned long long want = i < 2 ? BoolCell::kCellSKey : i == 3 ? DblCell::kCellSKey : DistCell::kCellSKey;
    EXPECT_EQ(key, want) << names[i];
  }
  // The lookup needs the exact spelling, case included, and gives -1 for no match.
  EXPECT_EQ(ShinglesPresetCell::StatTagFind("innerOffset"), -1);
  EXPECT_EQ(ShinglesPresetCell::StatTagFind("scaling"), -1);
  EXPECT_EQ(ShinglesPresetCell::StatTagFind("Param"), -1);

  ShinglesPreset p;
  Fill(p);
  // Brings in values other than the defaults first, so that the checks after DefaultTags() can
  // tell a reset from a fresh cell.
  cell.Import(p);
  cell.DefaultTags();
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(cell.Bool(i));
  for (int i = 2; i < 16; ++i) EXPECT_EQ(cell.Value(i), 0.0);
  // A full cell gets no second set of fields.
  cell.AllocTags();
  EXPECT_EQ(cell.TagCount(), 16);
}

TEST(ShinglesPresetCellTest, ExportImportCarriesAllSixteen) {
  ShinglesPreset p;
  Fill(p);
  ShinglesPresetCell a;
  a.Import(p);
  for (int i = 0; i < 16; ++i) {
    auto* tag = static_cast<Tag*>(a.TagAt(i));
    EXPECT_TRUE(tag->IsDirty()) << i;
    // Cleared so that the Export() below starts from fields without marks.
    tag->flags = 0;
  }
  ShinglesPreset mid;
  a.Export(mid);
  EXPECT_EQ(mid.toolList.count, 0);  // the list is not the cell's
  ShinglesPresetCell b;
  // With the marks cleared, a dirty field afterwards can only come from Import(). That holds even
  // where the value does not change: field 5 receives values[3], which is 0.0 as before.
  for (int i = 0; i < 16; ++i) static_cast<Tag*>(b.TagAt(i))->flags = 0;
  b.Import(mid);
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(static_cast<Tag*>(b.TagAt(i))->IsDirty()) << i;
    EXPECT_EQ(b.TagAt(i)->Get()->CellSKey(), a.TagAt(i)->Get()->CellSKey());
  }
  EXPECT_TRUE(b.Bool(0));
  EXPECT_TRUE(b.Bool(1));
  // The two switches come first, so field i holds values[i - 2]: field 2 has -0.75 and field 15
  // has 2.5.
  for (int i = 2; i < 16; ++i) EXPECT_EQ(b.Value(i), p.values[i - 2]) << i;
}

TEST(ShinglesPresetCellTest, RegistryEntry) {
  Cell* c = CreateByKey(ShinglesPresetCell::kCellSKey);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->CellName(), "ShinglesPresetCell");
  EXPECT_EQ(c->BaseCellSKey(), HCell::kCellSKey);
  EXPECT_EQ(static_cast<HCell*>(c)->TagCount(), 16);
  // The cell made by CreateByKey() belongs to the caller.
  delete c;
}

}  // namespace
