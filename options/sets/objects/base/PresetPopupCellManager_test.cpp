/*
 * Drives the preset manager end to end: real popup cells save to and load from a temporary folder,
 * while a scripted host stands in for the name dialog and a recording opener for the file browser.
 * The fixture points the global options at that folder; a test then sets sizes, queues a dialog
 * answer and picks an entry. Answers must be queued before the save that uses them. Results are
 * checked on the disk, in the entry list and in the cell's values, and the failure tests check
 * that nothing was written or changed.
 */
#include "options/sets/objects/base/PresetPopupCellManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/gates/HddGate.h"
#include "cells/values/ScalarCells.h"
#include "foundation/platform/FakeOpener_testutil.h"
#include "foundation/streams/MemBlock.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/sets/PopupUvSize.h"
#include "options/sets/tools/sketch/RectToolSize.h"

namespace fs = std::filesystem;

namespace {

// Exports the cell's fields to a memory block and copies the bytes out. Two states of a cell can
// thus be compared in one step, and the same bytes serve as the data of a handmade chunk.
std::vector<unsigned char> Payload(const Cell& c) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(c.Export(w));
  std::vector<unsigned char> out(m.GetSize());
  MemBlockR r(m);
  if (!out.empty()) r.ReadNextRaw(out.data(), out.size());
  return out;
}

std::vector<unsigned char> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Answers a reference, so one helper both sets and reads a field. The casts are unchecked: the
// name must be that of a DblCell field the cell has.
double& Value(HCell& c, const char* name) { return static_cast<DblCell*>(static_cast<Tag*>(c.TagAt(c.FindTag(name)))->GetM())->value; }

// The sizes a rectangle preset holds, set and read together.
struct Size {
  double x, y, signX, signY;
};
void SetSize(HCell& c, Size s) {
  Value(c, "X") = s.x;
  Value(c, "Y") = s.y;
  Value(c, "SignX") = s.signX;
  Value(c, "SignY") = s.signY;
}
void ExpectSize(HCell& c, Size s) {
  EXPECT_EQ(Value(c, "X"), s.x);
  EXPECT_EQ(Value(c, "Y"), s.y);
  EXPECT_EQ(Value(c, "SignX"), s.signX);
  EXPECT_EQ(Value(c, "SignY"), s.signY);
}

std::vector<std::string> Entries(const PresetPopupCellManager& m) {
  std::vector<std::string> out;
  for (int i = 0; i < m.PopupCount(); ++i) out.push_back(m.PopupName(i));
  return out;
}

// Every regular file below a folder, relative to it, but the recording
// opener's.
std::vector<std::string> FilesBelow(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    // rfind from position 0 can match at the start only, so bin/x is skipped while presets/bin/x
    // would be listed.
    if (e.is_regular_file() && rel.rfind("bin/", 0) != 0) out.push_back(rel);
  }
  return out;
}

// The headless host answers the name dialog; HOME and the preset root lie in
// a fresh temporary folder, and a recording opener stands first on PATH.
class PresetPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env.Ready());
    savedGlobal = globalm;
    globalm = &modeler::Host::Global;
    g_opt = new Opt;
    root = fs::path(env.folder) / "presets";
    SetRoot(root.string());
  }
  void TearDown() override {
    g_opt.ResetObj();
    globalm = savedGlobal;
  }

  void SetRoot(const std::string& text) {
    // CalcLibRootPath reads this text on each call, so a test can change or empty the root midway
    // and the next lookup follows.
    static_cast<StringCell*>(g_opt->Global().PresetPathTag().GetM())->value.SetString(text.c_str());
  }
  // The next name dialog: the typed name (none: the proposal stands), OK or
  // cancel.
  void Answer(std::optional<std::string> name, bool ok = true) {
    modeler::PanelAnswer a;
    // An empty string is still a typed name and gets its action; only a missing one leaves the
    // proposal alone.
    if (name) a.actions.push_back({modeler::PanelAction::kSet, "Enter Name", *name});
    a.ok = ok;
    host.script.AnswerPanel(a);
  }
  // Saves the owner under `name` by choosing "<Save Preset>".
  void SaveAs(PresetPopupCellManager& m, const std::string& name) {
    // The refresh is needed because ChangePopupI ignores a manager with no entries. Save is second
    // from the end however many presets exist: with one preset the count is 3 and index 1 is
    // chosen.
    m.PopupRefreshName();
    Answer(name);
    m.ChangePopupI(m.PopupCount() - 2);
  }

  FakeOpenerHome env;
  modeler::Host host;
  GlobalFunc* savedGlobal = nullptr;
  fs::path root;
};

TEST_F(PresetPopupTest, SavedPresetIsOneChunkOfTheOwnerListedBeforeTheActions) {
  PopupRectToolSize owner;
  SetSize(owner, {2.5, 4, -1, 1});
  auto& m = *static_cast<PresetPopupCellManager*>(owner.PopupManagerM());

  // A folder that does not exist yet lists the two actions only.
  m.PopupRefreshName();
  EXPECT_EQ(Entries(m), (std::vector<std::string>{"<Save Preset>", "<Open Folder>"}));

  Answer("Wide");
  // With just the two actions listed, index 0 is the save entry; once Wide.zarvo is listed, index
  // 0 would load it instead.
  m.ChangePopupI(0);
  const fs::path file = root / "RectSize" / "Wide.zarvo";
  ASSERT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(Entries(m), (std::vector<std::string>{"Wide.zarvo", "<Save Preset>", "<Open Folder>"}));
  EXPECT_EQ(FilesBelow(root), (std::vector<std::string>{"RectSize/Wide.zarvo"}));

  Container<Chunk> chunks;
  HddGate gate(Path<char>(file.c_str()));
  ASSERT_TRUE(gate.LoadChunks(chunks));
  ASSERT_EQ(chunks.count, 1);
  const Chunk& c = *chunks.items[0];
  EXPECT_EQ(c.key, PopupRectToolSize::kCellSKey);
  EXPECT_STREQ(c.version.Text(), "2020.0100");
  EXPECT_EQ(c.reserved, 0u);
  EXPECT_EQ(c.childCount, 0u);
  MemBlockR r(c.data);
  std::vector<unsigned char> data(c.data.GetSize());
  r.ReadNextRaw(data.data(), data.size());
  EXPECT_EQ(data, Payload(owner));

  // The file path of each entry; none for the actions' neighbours outside.
  Path<char> p;
  ASSERT_TRUE(m.CalcLibFilePath(p, 0));
  EXPECT_EQ(std::string(p.Text()), file.string());
  EXPECT_FALSE(m.CalcLibFilePath(p, 3));
  EXPECT_FALSE(m.CalcLibFilePath(p, -1));
  EXPECT_EQ(m.PopupName(3), nullptr);
}

TEST_F(PresetPopupTest, SavingUnderAnExistingNameReplacesTheFile) {
  PopupRectToolSize owner;
  auto& m = *static_cast<PresetPopupCellManager*>(owner.PopupManagerM());
  SetSize(owner, {2, 2, 1, 1});
  SaveAs(m, "Wide");
  // The second name is there to show that replacing one file leaves its neighbour listed, giving
  // two presets plus two actions.
  SaveAs(m, "Narrow");
  SetSize(owner, {5, 1, 1, -1});
  SaveAs(m, "Wide");

  std::vector<std::string> names = Entries(m);
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Wide.zarvo"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Narrow.zarvo"), 1);

  PopupRectToolSize other;
  auto& n = *static_cast<PresetPopupCellManager*>(other.PopupManagerM());
  n.PopupRefreshName();
  // The platform decides the listing order, so the index is searched for. It comes from m's list
  // but is used on n, which relies on both having scanned the same unchanged folder.
  const int wide = static_cast<int>(std::find(names.begin(), names.end(), "Wide.zarvo") - names.begin());
  ASSERT_TRUE(n.LoadPreset(wide));
  ExpectSize(other, {5, 1, 1, -1});
}

TEST_F(PresetPopupTest, LoadingRestoresTheValuesAndMarksTheOwnerDirty) {
  PopupRectToolSize saved;
  SetSize(saved, {3, 4, -1, -1});
  SaveAs(*static_cast<PresetPopupCellManager*>(saved.PopupManagerM()), "Wide");

  PopupRectToolSize owner;
  SetSize(owner, {7, 8, 1, 1});
  // Refresh clears the marks left by construction, so a dirty owner after the load can only be the
  // load's doing.
  owner.Refresh();
  ASSERT_FALSE(owner.IsDirty());
  auto& m = *static_cast<PresetPopupCellManager*>(owner.PopupManagerM());
  m.PopupRefreshName();
  m.ChangePopupI(0);
  ExpectSize(owner, {3, 4, -1, -1});
  EXPECT_TRUE(owner.IsDirty());
  for (int i = 0; i < owner.TagCount(); ++i) {
    SCOPED_TRACE(owner.TagAt(i)->Name().Text());
    EXPECT_TRUE(owner.TagAt(i)->IsDirty());
  }
}

// The class key of the chunk is not compared: a preset of another size class
// loads the fields of the same name.
TEST_F(PresetPopupTest, PresetOfAnotherClassLoadsTheFieldsOfTheSameName) {
  PopupUvSize uv;
  SetSize(uv, {6, 9, -1, 1});
  SaveAs(*static_cast<PresetPopupCellManager*>(uv.PopupManagerM()), "Tile");
  // The rectangle's manager looks in its own folder only, so the file has to be copied across
  // before it can be listed there.
  fs::create_directories(root / "RectSize");
  fs::copy_file(root / "UvSize" / "Tile.zarvo", root / "RectSize" / "Tile.zarvo");

  PopupRectToolSize owner;
  auto& m = *static_cast<PresetPopupCellManager*>(owner.PopupManagerM());
  m.PopupRefreshName();
  ASSERT_TRUE(m.LoadPreset(0));
  ExpectSize(owner, {6, 9, -1, 1});
}

// What ends a save with false and writes nothing, anywhere.
TEST_F(PresetPopupTest, RefusedSavesWriteNothing) {
  const std::string dir = (root / "RectSize").string();
  // The longest file path the folder scan lists is 258 characters.
  const std::string tooLong(258 - dir.size() - 1 - 6 + 1, 'n');
  struct Case {
    const char* what;
    std::optional<std::string> typed;
    bool ok;
    std::string presetPath;  // "-": the fixture's root
  } cases[] = {
      {"cancelled", "Wide", false, "-"},
      {"no preset path", "Wide", true, ""},
      {"empty name", "", true, "-"},
      {"dot", ".", true, "-"},
      {"dot dot", "..", true, "-"},
      {"parent folder", "../x", true, "-"},
      {"sub-folder", "a/b", true, "-"},
      {"absolute", "/tmp/x", true, "-"},
      {"path too long to list", tooLong, true, "-"},
      {"name over 260 characters", std::string(261, 'n'), true, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetRoot(c.presetPath == "-" ? root.string() : c.presetPath);
    PopupRectToolSize owner;
    auto& m = *static_cast<PresetPopupCellManager*>(owner.PopupManagerM());
    Answer(c.typed, c.ok);
    EXPECT_FALSE(m.SavePreset());
    // The whole temporary folder is searched, so a file written beside the preset root counts too.
    // The root itself may not exist at this point, and the directory iterator would throw on it.
    EXPECT_EQ(FilesBelow(env.folder), (std::vector<std::string>{}));
    // SavePreset opens the dialog before it looks up the folder, so even the case without a preset
    // path uses up its answer and leaves none for the next case.
    EXPECT_TRUE(host.script.Empty());
  }
}

TEST_F(PresetPopupTest, NamesThatStayInTheFolderAreSavedAsTyped) {
  const std::string dir = (root / "RectSize").string();
  // With a folder path of 40 characters the name gets 258 - 40 - 1 - 6 = 211, and the file path
  // comes to exactly 258, the longest one accepted. The name tooLong in the test before has one
  // character more and is refused.
  const std::string longest(258 - dir.size() - 1 - 6, 'n');
  for (const std::string& name : {std::string("a.zarvo"), std::string(".hidden"), std::string("..x"), longest}) {
    SCOPED_TRACE(name.size());
    PopupRectToolSize owner;
    auto& m = *static_cast<PresetPopupCellManager*>(owner.PopupManagerM());
    Answer(name);
    ASSERT_TRUE(m.SavePreset());
    // A typed extension is kept: the file gets a second one.
    EXPECT_TRUE(fs::is_regular_file(fs::path(dir) / (name + ".zarvo")));
    const std::vector<std::string> names = Entries(m);
    EXPECT_NE(std::find(names.begin(), names.end(), name + ".zarvo"), names.end());
  }
}

TEST_F(PresetPopupTest, OpenFolderGoesToTheOpener) {
  PopupRectToolSize owner;
  auto& m = *static_cast<PresetPopupCellManager*>(owner.PopupManagerM());
  m.ChangePopupI(0);  // no entries yet: nothing
  m.PopupRefreshName();
  m.ChangePopupI(-1);
  EXPECT_TRUE(env.Calls().empty());
  // The folder holds no presets, so the list has two entries: 1 is the open action, and 7 falls
  // into the same branch.
  m.ChangePopupI(1);
  m.ChangePopupI(7);  // past the end
  const std::string call = "1|" + (root / "RectSize").string();
  EXPECT_EQ(env.Calls(), (std::vector<std::string>{call, call}));

  // Without a preset path the entries stay and the folder is the empty path,
  // which opens nothing.
  SetRoot("");
  m.PopupRefreshName();
  EXPECT_EQ(m.PopupCount(), 2);
  m.ChangePopupI(1);
  EXPECT_EQ(env.Calls().size(), 2u);
  Path<char> p;
  EXPECT_FALSE(m.CalcLibRootPath(p));
  EXPECT_FALSE(m.CalcLibDirPath(p));
  // Entry 0 still exists, so this failure comes from the missing root and not from the index.
  EXPECT_FALSE(m.CalcLibFilePath(p, 0));
}

// A file that does not load leaves every value of the owner as it was.
TEST_F(PresetPopupTest, BrokenPresetFilesChangeNothing) {
  PopupRectToolSize saved;
  SetSize(saved, {3, 4, -1, -1});
  SaveAs(*static_cast<PresetPopupCellManager*>(saved.PopupManagerM()), "Good");
  const std::vector<unsigned char> good = Bytes(root / "RectSize" / "Good.zarvo");
  // The slices below cut 5 bytes from the end and take or skip 4 at the start, so the file must be
  // longer than that.
  ASSERT_GT(good.size(), 20u);

  // The same chunk twice.
  std::vector<unsigned char> two(good);
  two[0] = 2;
  two.insert(two.end(), good.begin() + 4, good.end());
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"truncated", std::vector<unsigned char>(good.begin(), good.end() - 5)},
      {"header only", std::vector<unsigned char>(good.begin(), good.begin() + 4)},
      {"empty", {}},
      {"two chunks", two},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the folder removes Good.zarvo too, so Bad.zarvo is the single preset: three entries
    // in all, with the broken file at index 0.
    fs::remove_all(root / "RectSize");
    fs::create_directories(root / "RectSize");
    std::ofstream(root / "RectSize" / "Bad.zarvo", std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    PopupRectToolSize owner;
    SetSize(owner, {7, 8, 1, 1});
    owner.Refresh();
    const std::vector<unsigned char> before = Payload(owner);
    auto& m = *static_cast<PresetPopupCellManager*>(owner.PopupManagerM());
    m.PopupRefreshName();
    ASSERT_EQ(m.PopupCount(), 3);
    EXPECT_FALSE(m.LoadPreset(0));
    EXPECT_EQ(Payload(owner), before);
    EXPECT_FALSE(owner.IsDirty());
  }
}

// An import that fails half-way (a chunk whose CRC holds but whose last field
// is cut short) must not leave the first fields overwritten.
TEST_F(PresetPopupTest, FailingImportLeavesNoFieldOverwritten) {
  PopupRectToolSize saved;
  SetSize(saved, {3, 4, -1, -1});
  std::vector<unsigned char> data = Payload(saved);
  data.resize(data.size() - 3);
  auto* c = new Chunk(PopupRectToolSize::kCellSKey, kGateVersion, 0, 0);
  Container<Chunk> chunks;
  chunks.items = MoveItemToCont(chunks.items, chunks.count, chunks.capacity, c, 1);
  // The container holds a pointer to the same chunk, so its data can still be filled through c.
  MemBlockW w(c->data);
  w.WriteNextRaw(data.data(), data.size());
  fs::create_directories(root / "RectSize");
  HddGate gate(Path<char>((root / "RectSize" / "Cut.zarvo").c_str()));
  ASSERT_TRUE(gate.SaveChunks(chunks));

  PopupRectToolSize owner;
  SetSize(owner, {7, 8, 1, 1});
  auto& m = *static_cast<PresetPopupCellManager*>(owner.PopupManagerM());
  m.PopupRefreshName();
  EXPECT_FALSE(m.LoadPreset(0));
  // Importing straight into the owner could show here, for example as an X of 3 in place of 7,
  // since the fields before the cut are complete.
  ExpectSize(owner, {7, 8, 1, 1});
}

}  // namespace
