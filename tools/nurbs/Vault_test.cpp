// The regression vault: case folders saved and loaded, the save-to-vault
// function, the cases found below a vault folder, re-runs compared with
// their expectations, and what is reported.

#include "tools/nurbs/Vault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/values/ArrayCells.h"
#include "geometry/curves/PRef.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/surfaces/Element.h"
#include "tools/nurbs/JoinTool.h"
#include "tools/nurbs/Vault_testutil.h"

namespace {

using vault_test::Scene;

namespace fs = std::filesystem;

// The six files of a complete case folder: the header and one file for each of the five parts. The
// order here is not the one FilesIn gives, so the list is sorted before the two are compared.
const char* const kPartFiles[] = {kVaultObjFile,   kVaultOptFile,     kVaultSelFile,
                                  kVaultSelOutFile, kVaultSceneInFile, kVaultSceneOutFile};

// Bare file names, sorted because directory iteration has no defined order. A missing folder and a
// plain file both give an empty list, so the result alone does not show that a folder exists.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> out;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Every flag of two NURBS objects compared: true when they are the same.
bool SameNurbs(const Nurbs<double>& a, const Nurbs<double>& b) {
  // RunTest returns this same result type, so two objects are held equal here by the flags that
  // decide a re-run. The two counts are checked on top of those flags.
  VaultTestResult<double> r;
  r.Alloc(a, b);
  return r.Passed() && a.elements.count == b.elements.count && a.points.pnt.count == b.points.pnt.count;
}

// Adds nothing to the shared fixture; it gives the tests below their suite name.
class VaultTest : public VaultHostTest {};

// ------------------------------------------------------------- the folder

// Every part goes to its file and comes back equal; a case without parts
// writes and reads its header alone.
TEST_F(VaultTest, SavedCaseLoadsBackWithTheSamePartsOrNone) {
  // The caller owns the returned case. The operation and its input were locals of JoinCase and are
  // gone by now, so the case has to stand on its own.
  std::unique_ptr<VaultObj> every(vault_test::JoinCase());
  ASSERT_NE(every, nullptr);
  // A join makes no selection of its own, so its input selection is copied into the output slot to
  // have a sixth file written. The key is set with the object because loading picks the class of a
  // part by its key.
  auto* selOut = new EtpsCell;
  selOut->Copy(*every->selection);
  every->selectionOut = selOut;
  every->selOutKey = EtpsCell::kCellSKey;
  SaveCase(*every, "every");
  std::vector<std::string> all(std::begin(kPartFiles), std::end(kPartFiles));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(FilesIn(Dir("every")), all);

  std::unique_ptr<VaultObj> back = LoadCase("every");
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->path.Text(), Dir("every").c_str());
  // Compared exactly: the tolerance has to survive the file without any rounding.
  EXPECT_EQ(back->tolerance, every->tolerance);
  EXPECT_EQ(back->opKey, Crc64Const("JOINNURBD"));
  EXPECT_EQ(back->optKey, JoinOpt::kCellSKey);
  EXPECT_EQ(back->selKey, EtpsCell::kCellSKey);
  EXPECT_EQ(back->selOutKey, EtpsCell::kCellSKey);
  ASSERT_NE(back->option.Obj(), nullptr);
  EXPECT_TRUE(back->option->IsEqual(*every->option));
  ASSERT_NE(back->selection.Obj(), nullptr);
  EXPECT_TRUE(back->selection->IsEqual(*every->selection));
  ASSERT_NE(back->selectionOut.Obj(), nullptr);
  EXPECT_TRUE(back->selectionOut->IsEqual(*every->selectionOut));
  ASSERT_NE(back->sceneIn.Obj(), nullptr);
  ASSERT_NE(back->sceneOut.Obj(), nullptr);
  EXPECT_TRUE(SameNurbs(Scene(back->sceneIn), Scene(every->sceneIn)));
  EXPECT_TRUE(SameNurbs(Scene(back->sceneOut), Scene(every->sceneOut)));
  // The input scene still has the two separate arcs; the joined curve belongs to the output scene.
  EXPECT_EQ(Scene(back->sceneIn).elements.count, 2);
  EXPECT_GT(Scene(back->sceneIn).points.topo.count, 0);  // ready for a re-run
  // Loading does not run the case. The operation stays empty until RunTest makes one.
  EXPECT_EQ(back->operation.Obj(), nullptr);

  // A tolerance and an operation key but no part at all, so the header should be the one file in
  // the folder.
  VaultObj none(0.25, Crc64Const("JOINNURBD"), nullptr, nullptr, nullptr, nullptr, nullptr);
  SaveCase(none, "none");
  EXPECT_EQ(FilesIn(Dir("none")), std::vector<std::string>{kVaultObjFile});
  back = LoadCase("none");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->tolerance, 0.25);
  // The loop takes the addresses of the slots, so one check covers the five parts without copying
  // their holders.
  for (SObject<Cell>* part : {&back->option, &back->selection, &back->selectionOut, &back->sceneIn, &back->sceneOut})
    EXPECT_EQ(part->Obj(), nullptr);
}

// An existing folder asks first; cancel writes nothing, OK writes it all.
TEST_F(VaultTest, ExistingFolderAsksAndCancelWritesNothing) {
  std::unique_ptr<VaultObj> c(vault_test::JoinCase());
  SaveCase(*c, "case");
  // The tolerance is stored in the header, so with the change below even a partly done save would
  // show up in these bytes.
  const Bytes before = ReadBytes(Dir("case") + "/" + kVaultObjFile);
  c->tolerance = 0.5;
  // The headless host takes its answers from a script, so the answer is queued before the call
  // that asks.
  host.script.AnswerOkCancel(false);
  bool cancelled = false;
  EXPECT_FALSE(c->Save(PathOf("case"), Io(), &cancelled));
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(ReadBytes(Dir("case") + "/" + kVaultObjFile), before);
  // Stops the test here if the count differs, as the lines below index the first message.
  ASSERT_EQ(host.journal.messages.size(), 1u);
  EXPECT_EQ(host.journal.messages[0].kind, "okcancel");
  EXPECT_EQ(host.journal.messages[0].line1, "Vault path already exit. Override?");
  EXPECT_EQ(host.journal.messages[0].line2, Dir("case"));

  host.script.AnswerOkCancel(true);
  // The flag still holds true from the cancelled save, so the check after this call also shows
  // that Save sets it back.
  EXPECT_TRUE(c->Save(PathOf("case"), Io(), &cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(LoadCase("case")->tolerance, 0.5);
}

// A folder that cannot be made, or a part that cannot be written, fails the
// save without asking.
TEST_F(VaultTest, SaveFailsWhereTheFolderOrAFileCannotBeWritten) {
  std::unique_ptr<VaultObj> c(vault_test::JoinCase());
  // A plain file stands where a parent folder is needed, so "plain/case" cannot be made.
  WriteBytes(Dir("plain"), Bytes{7});
  // Starts at true to show that a failed save reports false here: failing and being cancelled are
  // told apart.
  bool cancelled = true;
  EXPECT_FALSE(c->Save(PathOf("plain/case"), Io(), &cancelled));
  EXPECT_FALSE(cancelled);
  // This makes the "case" folder too, so the save below meets an existing folder and needs the OK
  // queued next. The scene file then cannot be opened for writing, as a directory has its name.
  fs::create_directories(Dir("case/") + kVaultSceneInFile);  // a folder in a file's place
  host.script.AnswerOkCancel(true);
  EXPECT_FALSE(c->Save(PathOf("case"), Io(), &cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_TRUE(fs::is_regular_file(Dir("case/") + kVaultSceneOutFile));  // the others are written
  // The failed first save left the file in its way untouched.
  EXPECT_EQ(ReadBytes(Dir("plain")), Bytes{7});
}

// The table fixes the rule: a name is refused when it is empty, is "." or "..", or holds a slash
// or a control character (the rows try tab, newline, 0x1f and 0x7f). Spaces and further dots are
// fine, so " " and "..." pass.
TEST(VaultCaseName, IsOneFolderName) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"join 1", true}, {"a.b", true},   {"...", true},   {" ", true},       {"", false},
      {".", false},     {"..", false},   {"a/b", false},  {"/", false},      {"../up", false},
      {"a\tb", false},  {"\n", false},   {"a\x7f", false}, {"\x1f", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidCaseName(c.name), c.valid);
  }
  // Null is refused like the empty string instead of being read.
  EXPECT_FALSE(IsValidCaseName(nullptr));
}

// ------------------------------------------------- the save-to-vault body

// The "Case" answer as the modeller types it into the panel, or a cancel.
void AnswerCase(modeler::Host& host, const char* name) {
  // Null cancels the dialog, while an empty string is still a confirmed answer with nothing typed.
  // The table below relies on that difference: a cancel is silent, an empty name is reported.
  modeler::PanelAnswer a;
  if (name) {
    a.actions.push_back({modeler::PanelAction::kSet, "Enter Name", name});
  } else {
    a.ok = false;
  }
  host.script.AnswerPanel(a);
}

// Each row saves the same finished join with its own vault folder and dialog answer. A good name
// lands in the vault folder, then kVaultSaveFolder, then the name; a trailing slash on the vault
// folder changes nothing.
TEST_F(VaultTest, SaveToValutWritesTheCaseBelowTheVaultFolder) {
  std::unique_ptr<Nurbs<double>> n(vault_test::TwoArcs());
  JoinOpt o;
  JoinNurbs<double> join(*n, o);
  const std::string below = std::string("/") + kVaultSaveFolder + "/";
  struct Case {
    const char* folder;  // relative to the home; "" for none
    const char* name;    // null: the dialog is cancelled
    const char* written; // relative to the home; null for nothing
    const char* message;
  } cases[] = {
      {"vault", "join 1", "vault/FEATURE DISABLED IN RELEASE!/join 1", ""},
      {"vault/", "join 2", "vault/FEATURE DISABLED IN RELEASE!/join 2", ""},
      {"vault", nullptr, nullptr, ""},
      {"vault", "..", nullptr, "error: Invalid case name! | .."},
      {"vault", "a/b", nullptr, "error: Invalid case name! | a/b"},
      {"vault", "", nullptr, "error: Invalid case name! | "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(cancelled)");
    // Messages() would otherwise still hold the error of an earlier row.
    host.journal.messages.clear();
    SetVaultFolder(Dir(c.folder));
    AnswerCase(host, c.name);
    SaveToValutCase(&join);
    // An empty script shows that the queued panel answer was used, so the dialog did open even in
    // the rows that write nothing.
    EXPECT_TRUE(host.script.Empty());
    // Each message reads "kind: line1 | line2". For the refused empty name the second line is
    // empty, which is why the expected text ends right after the bar.
    const std::vector<std::string> messages = Messages();
    if (*c.message) {
      EXPECT_EQ(messages, std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(messages.empty());
    }
    if (c.written) {
      std::unique_ptr<VaultObj> back = LoadCase(c.written);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->opKey, Crc64Const("JOINNURBD"));
    }
  }
  // Only the two named cases were made; ".." and "a/b" led nowhere else.
  EXPECT_EQ(FilesIn(Dir("vault") + below), (std::vector<std::string>{"join 1", "join 2"}));
  // A ".." that got through would resolve to the vault folder itself and leave case files beside
  // the save folder.
  EXPECT_EQ(FilesIn(Dir("vault")), std::vector<std::string>{kVaultSaveFolder});
  // An "a/b" that got through would have made a folder "a" holding "b".
  EXPECT_EQ(FilesIn(Dir("vault/FEATURE DISABLED IN RELEASE!/a")), std::vector<std::string>{});
}

// Without a vault folder nothing is asked (a case would land at the root
// of the disk); a folder that cannot be written is reported; an operation
// without a case asks nothing.
TEST_F(VaultTest, SaveToValutRefusesWhatItCannotWrite) {
  std::unique_ptr<Nurbs<double>> n(vault_test::TwoArcs());
  JoinOpt o;
  JoinNurbs<double> join(*n, o);
  SetVaultFolder("");
  SaveToValutCase(&join);
  EXPECT_EQ(Messages(), std::vector<std::string>{"error: Vault path is not set! | "});
  // The vault folder is checked before the name is asked for, so no panel was opened.
  EXPECT_TRUE(host.XPanelService().All().empty());

  host.journal.messages.clear();
  // With a plain file as the vault folder nothing can be made below it. That shows only on
  // writing, so the name is still asked for and an answer has to be queued.
  WriteBytes(Dir("file"), Bytes{1});
  SetVaultFolder(Dir("file"));
  AnswerCase(host, "x");
  SaveToValutCase(&join);
  EXPECT_EQ(Messages(), std::vector<std::string>{"error: Cannot write vault case! | " + Dir("file") + "/" +
                                                 kVaultSaveFolder + "/x"});

  host.journal.messages.clear();
  SetVaultFolder(Dir("vault"));
  JoinNurbs<double> idle;  // ran nothing: no case
  SaveToValutCase(&idle);
  // A null operation is accepted and, like one that ran nothing, does nothing.
  SaveToValutCase(nullptr);
  EXPECT_TRUE(Messages().empty());
  // Setting the option does not make the folder; it appears with the first case written.
  EXPECT_FALSE(fs::exists(Dir("vault")));

  // The override question cancelled: nothing more is said.
  AnswerCase(host, "twice");
  SaveToValutCase(&join);
  // The second save under the same name takes two answers in this order: the panel gives the name,
  // then the folder of the first save raises the override question. The first save added no
  // message, so that question is the only one expected.
  AnswerCase(host, "twice");
  host.script.AnswerOkCancel(false);
  SaveToValutCase(&join);
  EXPECT_EQ(Messages(), std::vector<std::string>{"okcancel: Vault path already exit. Override? | " + Dir("vault") +
                                                 "/" + kVaultSaveFolder + "/twice"});
}

// The Join tool's button saves the case of its last build, which re-runs to
// its own expectation; before a build there is nothing to save.
TEST_F(VaultTest, JoinToolButtonSavesTheCaseOfItsLastBuild) {
  Layer(kTwoTouchingCurves);
  SetVaultFolder(Dir("vault"));
  ASSERT_EQ(Activate(&JoinActivate), ACTIVATE_OK);
  // No answer is queued yet, so the button has to return without opening a panel, and without an
  // error message.
  JoinSaveToValutFnc(nullptr, 0x840e);
  EXPECT_TRUE(host.journal.messages.empty());
  Build();
  // Queued only after the build, since the press before it must not use up an answer.
  AnswerCase(host, "joined");
  JoinSaveToValutFnc(nullptr, 0x840e);
  EXPECT_TRUE(host.script.Empty());
  std::unique_ptr<VaultObj> c = LoadCase(std::string("vault/") + kVaultSaveFolder + "/joined");
  ASSERT_NE(c, nullptr);
  // Two touching curves went in and one joined curve came out, so the case holds the scene from
  // before the build as well as its result.
  EXPECT_EQ(Scene(c->sceneIn).elements.count, 2);
  EXPECT_EQ(Scene(c->sceneOut).elements.count, 1);
  // The case was read back from disk, so both the stored input and the stored expectation have to
  // be good enough to reproduce the join.
  EXPECT_TRUE(c->RunTest().Passed());
}

// ----------------------------------------------------------- finding cases

// Cases at any depth, in path order; folders without a readable header are
// not cases; a part of a class the registry lacks stays empty.
TEST_F(VaultTest, LoadFindsTheCasesBelowTheFolder) {
  std::unique_ptr<VaultObj> join(vault_test::JoinCase());
  // Saved before "a/deep/er" although it sorts after it, so the order checked below cannot come
  // from the order of creation.
  SaveCase(*join, "vault/b");
  SaveCase(*join, "vault/a/deep/er");
  fs::create_directories(Dir("vault/a/no header"));
  // A readable scene file without a header beside it: the header alone makes a folder a case.
  WriteBytes(Dir("vault/a/no header/") + kVaultSceneInFile, ReadBytes(Dir("vault/b/") + kVaultSceneInFile));
  SaveCase(*join, "vault/c none");
  // A complete case is saved first and then only its header is replaced, here by a file without
  // any chunk. The next two folders are made the same way, so the header is the only reason they
  // do not count.
  ASSERT_TRUE(HddGate(DynamicString<char>((Dir("vault/c none/") + kVaultObjFile).c_str())).SaveChunks(Container<Chunk>()));
  SaveCase(*join, "vault/d two");
  {
    Container<Chunk> two;
    // Either chunk would do as a header by itself. A header file has to hold exactly one, so the
    // pair is not read as a case.
    for (int k = 0; k < 2; ++k) {
      auto* ch = new Chunk(VaultObj::kCellSKey, kGateVersion, 0, 0);
      MemBlockW w(ch->data);
      join->Export(w);
      two.items = MoveItemToCont(two.items, two.count, two.capacity, ch, 2);
    }
    ASSERT_TRUE(HddGate(DynamicString<char>((Dir("vault/d two/") + kVaultObjFile).c_str())).SaveChunks(two));
  }
  // A well-formed cell file, but of another class than the case header.
  IntCell other;
  SaveCase(*join, "vault/e other");
  ASSERT_TRUE(HddGate(DynamicString<char>((Dir("vault/e other/") + kVaultObjFile).c_str())).SaveCell(other));
  // Changes the case in memory, so it comes after the saves that need the real option key.
  join->optKey = 0x0123456789ABCDEFull;  // a class nobody registered
  SaveCase(*join, "vault/f unknown option");

  // Three of the seven folders set up above count: "a/deep/er", "b" and "f unknown option". The
  // unknown option class does not cost that last case its place.
  EXPECT_EQ(vault.LoadValutObjRecur(Dir("vault").c_str()), 3);
  ASSERT_EQ(vault.cases.count, 3);
  EXPECT_STREQ(vault.cases.items[0]->path.Text(), Dir("vault/a/deep/er").c_str());
  EXPECT_STREQ(vault.cases.items[1]->path.Text(), Dir("vault/b").c_str());
  EXPECT_STREQ(vault.cases.items[2]->path.Text(), Dir("vault/f unknown option").c_str());
  // The same option loads where its key is registered, so the empty one in the next case comes
  // from the key alone.
  EXPECT_NE(vault.cases.items[1]->option.Obj(), nullptr);
  EXPECT_EQ(vault.cases.items[2]->option.Obj(), nullptr);
  EXPECT_NE(vault.cases.items[2]->sceneIn.Obj(), nullptr);

  EXPECT_EQ(vault.LoadValutObjRecur(""), 0);
  EXPECT_EQ(vault.LoadValutObjRecur(nullptr), 0);
  EXPECT_EQ(vault.LoadValutObjRecur(Dir("missing").c_str()), 0);
  // Calls that find nothing leave the cases loaded earlier in place.
  EXPECT_EQ(vault.cases.count, 3);
}

// ----------------------------------------------------------------- re-runs

struct Flags {
  // The nested flags of a result laid flat, so that one comparison covers them and one line prints
  // them. The defaults describe a passing run, so a table row names just the flags it expects
  // cleared.
  bool pos = true, uv = true, elem = true, ref = true, weight = true, uvNames = true, mat = true, sel = true,
       op = true;
};

// Starts from all true and overwrites each field; a flag left out here would look passed whatever
// the run said.
Flags FlagsOf(const VaultTestResult<double>& r) {
  Flags f;
  f.pos = r.points.posEqual;
  f.uv = r.points.uvEqual;
  f.elem = r.elems.elemEqual;
  f.ref = r.elems.ref.refEqual;
  f.weight = r.elems.ref.weightEqual;
  f.uvNames = r.uvNamesEqual;
  f.mat = r.matNamesEqual;
  f.sel = r.selEqual;
  f.op = r.opRun;
  return f;
}

// Has to name every field of Flags: one left out would never fail a test.
bool operator==(const Flags& a, const Flags& b) {
  return a.pos == b.pos && a.uv == b.uv && a.elem == b.elem && a.ref == b.ref && a.weight == b.weight &&
         a.uvNames == b.uvNames && a.mat == b.mat && a.sel == b.sel && a.op == b.op;
}

// GoogleTest prints both values through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Flags& f) {
  return os << "pos " << f.pos << " uv " << f.uv << " elem " << f.elem << " ref " << f.ref << " weight " << f.weight
            << " uvNames " << f.uvNames << " mat " << f.mat << " sel " << f.sel << " op " << f.op;
}

// The first reference of the expected curve whose weight is w.
PRef<double>* RefOfWeight(Nurbs<double>& n, double w) {
  // Walks the points of the first element only and returns a pointer into n, so the caller alters
  // the expectation in place. The weights 1 and 2 are exact doubles, so plain equality finds them.
  // The callers use the result unchecked and must ask for a weight the curve has.
  Element<double>* e = n.elements.items[0];
  PntTopo pt = e->FreshPT();
  do {
    if (e->PC(pt).Weight() == w) return &e->PM(pt);
  } while (e->IterElemP(pt));
  return nullptr;
}

// A saved Join case re-runs to its expectation; each altered expectation
// clears its own flag, keeps the largest error and composes its text.
TEST_F(VaultTest, RunComparesTheReRunWithEachPartOfTheExpectation) {
  // The case is written once and each row loads its own copy, so no alteration reaches the next
  // row.
  std::unique_ptr<VaultObj> saved(vault_test::JoinCase());
  SaveCase(*saved, "join");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(VaultObj&)> alter;
    Flags flags;
    double posErr, uvErr, weightErr;
    const char* text;
  } cases[] = {
      {"as saved", [](VaultObj&) {}, Flags{}, 0, 0, 0, ""},
      {"a moved point",
       [](VaultObj& c) { Scene(c.sceneOut).points.pnt.items[1].pos += Vec3<double>(0.75, 1, 0); },
       [] { Flags f; f.pos = false; return f; }(), 1.25, 0, 0, " pnts:pos-err 1.2500000000000000"},
      {"two moved points, the farther counts",
       [](VaultObj& c) {
         // Deviations of 0.5 and -2 give an error of 2: the largest distance, neither their sum
         // nor a signed value.
         Scene(c.sceneOut).points.pnt.items[1].pos.z += 0.5;
         Scene(c.sceneOut).points.pnt.items[3].pos.z -= 2;
       },
       [] { Flags f; f.pos = false; return f; }(), 2, 0, 0, " pnts:pos-err 2.0000000000000000"},
      {"a NaN coordinate", [nan](VaultObj& c) { Scene(c.sceneOut).points.pnt.items[2].pos.y = nan; },
       [] { Flags f; f.pos = false; return f; }(), 0, 0, 0, " pnts:pos-err 0.0000000000000000"},
      {"a point fewer", [](VaultObj& c) { Scene(c.sceneOut).points.pnt.count -= 1; },
       [] { Flags f; f.pos = false; return f; }(), 0, 0, 0, " pnts:pos-err 0.0000000000000000"},
      {"a changed UV value", [](VaultObj& c) { Scene(c.sceneOut).points.uv.items[2].uv.y += 0.5; },
       [] { Flags f; f.uv = false; return f; }(), 0, 0.5, 0, " pnts:uv-err 0.5000000000000000"},
      {"another UV map index", [](VaultObj& c) { Scene(c.sceneOut).points.uv.items[0].map = 1; },
       [] { Flags f; f.uv = false; return f; }(), 0, 0, 0, " pnts:uv-err 0.0000000000000000"},
      {"a changed reference", [](VaultObj& c) { RefOfWeight(Scene(c.sceneOut), 1)->pnt = 4; },
       [] { Flags f; f.ref = false; return f; }(), 0, 0, 0, " P:pnt_uv-err"},
      {"a changed UV run of a reference", [](VaultObj& c) { RefOfWeight(Scene(c.sceneOut), 1)->uv = Interval(0, 1); },
       [] { Flags f; f.ref = false; return f; }(), 0, 0, 0, " P:pnt_uv-err"},
      {"a changed weight", [](VaultObj& c) { RefOfWeight(Scene(c.sceneOut), 2)->ChangeWeight(3.5); },
       [] { Flags f; f.weight = false; return f; }(), 0, 0, 1.5, " P:wght-err 1.5000000000000000"},
      {"an element more",
       [](VaultObj& c) {
         // The added element is a null pointer, so the comparison has to notice the different
         // count without looking into it.
         Nurbs<double>& n = Scene(c.sceneOut);
         n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity,
                                           static_cast<Element<double>*>(nullptr), 1);
       },
       [] { Flags f; f.elem = false; return f; }(), 0, 0, 0, " Elem-err"},
      {"a renamed UV map", [](VaultObj& c) { Scene(c.sceneOut).uvNames.items[0]->SetString("TXUV2"); },
       [] { Flags f; f.uvNames = false; return f; }(), 0, 0, 0, " UV-err"},
      {"a material the output lacks",
       [](VaultObj& c) {
         // Only the expectation gets the extra name, so its list is one entry longer than that of
         // the re-run.
         Nurbs<double>& n = Scene(c.sceneOut);
         n.surfNames.items = MoveItemToCont(n.surfNames.items, n.surfNames.count, n.surfNames.capacity,
                                            new DynamicString<char>("Default"), 1);
       },
       [] { Flags f; f.mat = false; return f; }(), 0, 0, 0, " Mat-err"},
      {"an expected selection the join does not make",
       [](VaultObj& c) {
         // Even an empty expected selection counts as an expectation, and the join produces none
         // to match it.
         c.selectionOut = new EtpsCell;
         c.selOutKey = EtpsCell::kCellSKey;
       },
       [] { Flags f; f.sel = false; return f; }(), 0, 0, 0, " Sel-err"},
      {"both an expected scene and selection are compared",
       [](VaultObj& c) {
         // The failing scene does not end the comparison: the selection is still looked at, and
         // the text lists both in that order.
         Scene(c.sceneOut).points.pnt.items[0].pos.x += 1;
         c.selectionOut = new EtpsCell;
       },
       [] { Flags f; f.pos = false; f.sel = false; return f; }(), 1, 0, 0, " pnts:pos-err 1.0000000000000000 Sel-err"},
      {"an unregistered operation key", [](VaultObj& c) { c.opKey = 0x0123456789ABCDEFull; },
       [] { Flags f; f.op = false; return f; }(), 0, 0, 0, " Op-err"},
      {"no expectation at all",
       [](VaultObj& c) {
         // With nothing to compare against, a re-run passes as long as its operation runs.
         c.sceneOut.ResetObj();
         c.selectionOut.ResetObj();
       },
       Flags{}, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<VaultObj> v = LoadCase("join");
    ASSERT_NE(v, nullptr);
    c.alter(*v);
    const VaultTestResult<double> r = v->RunTest();
    EXPECT_EQ(FlagsOf(r), c.flags);
    // The position error is a distance: a move by (0.75, 1, 0) gives the root of 0.5625 + 1, which
    // is 1.25. The offsets in the table are exact in binary, so the errors can be compared without
    // a tolerance.
    EXPECT_EQ(r.points.posErr, c.posErr);
    EXPECT_EQ(r.points.uvErr, c.uvErr);
    EXPECT_EQ(r.elems.ref.weightErr, c.weightErr);
    EXPECT_EQ(FailText(r), c.text);
    // Passing goes by the flags, not by the sizes of the errors. A NaN coordinate or a missing
    // point clears its flag while the error stays 0, and still counts as a failure.
    EXPECT_EQ(r.Passed(), *c.text == 0);
    // An unregistered key gives no operation to keep, so the slot stays empty in that row.
    EXPECT_EQ(v->operation.Obj() != nullptr, c.flags.op);
    // A second run replaces the first one's operation and gives the same.
    EXPECT_EQ(FailText(v->RunTest()), c.text);
    EXPECT_EQ(v->operation.Obj() != nullptr, c.flags.op);
  }
}

// The selection-only case of an analysis: its re-run's selection is
// compared; a changed expectation fails with " Sel-err".
TEST_F(VaultTest, RunComparesTheSelectionOfACaseWithoutScene) {
  std::unique_ptr<VaultObj> topo(vault_test::TopologyCase());
  ASSERT_NE(topo, nullptr);
  ASSERT_NE(topo->selectionOut.Obj(), nullptr);
  EXPECT_EQ(topo->sceneOut.Obj(), nullptr);
  SaveCase(*topo, "topo");
  std::unique_ptr<VaultObj> v = LoadCase("topo");
  // This also guards the static_cast further down, which needs a selection to be there.
  ASSERT_NE(v->selectionOut.Obj(), nullptr);
  EXPECT_TRUE(v->RunTest().Passed());
  // Loaded afresh, so the shortened expectation meets a first run again.
  v = LoadCase("topo");
  // Drops the last entry from the expected array and leaves the others as saved. The cast relies
  // on the analysis storing its selection in this class.
  static_cast<DArPtCell*>(v->selectionOut.Obj())->value.count -= 1;
  const VaultTestResult<double> r = v->RunTest();
  EXPECT_FALSE(r.selEqual);
  EXPECT_EQ(FailText(r), " Sel-err");
}

// The re-run can be written when it is an edit operation: the Join (whose
// registered base is the plain cell) and the Explode are, the Topology
// analysis is not; before a run nothing can.
TEST_F(VaultTest, WriteTestObjNeedsARunEditOperation) {
  struct Case {
    const char* what;
    VaultObj* (*make)();
    bool writable;
  } cases[] = {
      {"join", &vault_test::JoinCase, true},
      {"explode", &vault_test::ExplodeCase, true},
      {"topology", &vault_test::TopologyCase, false},
  };
  // By the registered keys alone the Join would not be an edit operation and the Explode would.
  // Both are writable below, so the answer cannot rest on these keys alone.
  EXPECT_FALSE(IsInheritedKey(Crc64Const("JOINNURBD"), Crc64Const("EDITNURBD")));
  EXPECT_TRUE(IsInheritedKey(ExplodeNurbs<double>::kCellSKey, Crc64Const("EDITNURBD")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<VaultObj> v(c.make());
    ASSERT_NE(v, nullptr);
    // Nothing has run yet, so there is no operation whose output could be written.
    EXPECT_FALSE(v->IsWriteTestObj());
    v->RunTest();
    EXPECT_EQ(v->IsWriteTestObj(), c.writable);
    // The vault's list takes the case over, so v is null from here on; the fixture empties the
    // vault after the test.
    vault.cases.items = MoveItemToCont(vault.cases.items, vault.cases.count, vault.cases.capacity, v.release(), 4);
    vault.active = vault.cases.count - 1;
    EXPECT_EQ(vault.IsValObjWriteTested(), c.writable);
  }
  // One past the last case: the answer is false, with no read beyond the list.
  vault.active = vault.cases.count;
  EXPECT_FALSE(vault.IsValObjWriteTested());
}

// A failing case is reported with its folder and text; a passing one says
// nothing. "Test All" runs every case.
TEST_F(VaultTest, FailedCasesAreReportedWithTheirFolder) {
  std::unique_ptr<VaultObj> join(vault_test::JoinCase());
  // The leading digits fix the path order, and with it the order of the messages checked below.
  SaveCase(*join, "vault/1 good");
  Scene(join->sceneOut).points.pnt.items[0].pos.x += 2;
  SaveCase(*join, "vault/2 moved");
  // The moved point of the second case is still in the expectation here. The third case
  // nevertheless reports only " Op-err", because without an operation there is no output to
  // compare.
  join->opKey = 99;
  SaveCase(*join, "vault/3 unknown");
  ASSERT_EQ(vault.LoadValutObjRecur(Dir("vault").c_str()), 3);
  // The result is the number of failed cases, two of the three.
  EXPECT_EQ(vault.TestAll(), 2);
  // Each piece of the failure text starts with a space, hence the two spaces after the bar.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"error: " + Dir("vault/2 moved") + " |  pnts:pos-err 2.0000000000000000",
                                                  "error: " + Dir("vault/3 unknown") + " |  Op-err"}));
  host.journal.messages.clear();
  // The first case is the unaltered one, so running it has to stay silent.
  vault.active = 0;
  vault.TestActive();
  EXPECT_TRUE(Messages().empty());
  vault.active = 7;  // no case: nothing runs
  vault.TestActive();
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
