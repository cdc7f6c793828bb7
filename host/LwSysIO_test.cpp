/*
 * Runs the platform services against a scripted, headless host. The fixture points globalm at that
 * host; a test queues the answers, calls the service and compares the result with what the host
 * recorded in its journal. Answers must be queued before the call, since a dialog returns with its
 * answer; an OK/cancel box, text panel or colour picker with none queued counts as cancelled. One
 * test swaps in a lookup that records requests on their way to the host, and the last one uses the
 * global instance without the fixture.
 */
#include "host/LwSysIO.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "host/ModuleGlobals.h"
#include "foundation/platform/TempHome_testutil.h"
#include "modeler/Host.h"

namespace fs = std::filesystem;

namespace {

// The headless host answers every service; globalm points at it as an
// activation would leave it, and HOME at a fresh temporary folder.
class LwSysIOTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.Ready());
    globalm = &modeler::Host::Global;
  }
  // Runs before the members are destroyed, so globalm no longer leads to the host when the fixture
  // goes away.
  void TearDown() override { globalm = nullptr; }

  const modeler::Message& LastMessage() { return host.journal.messages.back(); }
  // The scripted answer to the next panel: set the name field (when given)
  // and close with OK or cancel.
  void AnswerName(std::optional<std::string> name, bool ok = true) {
    // Without a name no set action is queued, so the panel closes with the text it was preset to.
    modeler::PanelAnswer a;
    if (name) a.actions.push_back({modeler::PanelAction::kSet, "Enter Name", *name});
    a.ok = ok;
    host.script.AnswerPanel(a);
  }
  // Puts the number where LwBuildVersion reads it: 3016 is stored as 48256, and 48256 >> 4 gives
  // 3016 again. It must stay below 4096, since only the low 16 bits count.
  void SetBuild(int build) { host.settings.productInfo = static_cast<std::uint64_t>(build) << 4; }

  // Must be declared before home, because members are initialised in declaration order and home
  // reads temp.
  TempHome temp{"lwsysio"};
  const std::string home = temp.Home();
  modeler::Host host;
  LwSysIO io;
};

TEST_F(LwSysIOTest, MessagesGoToTheHostsMessageService) {
  io.MessageInfo("one", "two");
  io.MessageWarning("careful", nullptr);
  io.MessageError("Mesh is not editable!", nullptr);
  ASSERT_EQ(host.journal.messages.size(), 3u);
  EXPECT_EQ(host.journal.messages[0].kind, "info");
  EXPECT_EQ(host.journal.messages[0].line1, "one");
  EXPECT_EQ(host.journal.messages[0].line2, "two");
  EXPECT_EQ(host.journal.messages[1].kind, "warning");
  EXPECT_EQ(host.journal.messages[2].kind, "error");
  EXPECT_EQ(host.journal.messages[2].line1, "Mesh is not editable!");

  host.script.AnswerOkCancel(true);
  EXPECT_NE(io.MessageOkCancel("Delete?", "all of it"), 0);
  EXPECT_EQ(LastMessage().kind, "okcancel");
  EXPECT_EQ(LastMessage().title, "ZARVO");
  EXPECT_EQ(LastMessage().line1, "Delete?");
  EXPECT_EQ(LastMessage().line2, "all of it");
  // One answer serves one box: the next call uses up this false, so the "Unanswered" box finds
  // none and reads as cancel too.
  host.script.AnswerOkCancel(false);
  EXPECT_EQ(io.MessageOkCancel("Delete?", nullptr), 0);
  EXPECT_EQ(io.MessageOkCancel("Unanswered", nullptr), 0);
}

TEST_F(LwSysIOTest, HostNamesAndNoPluginFolder) {
  EXPECT_STREQ(io.PlatfFullName(), "LightWave");
  EXPECT_STREQ(io.PlatfShortName(), "LW");
  Path<char> p("/kept");
  EXPECT_FALSE(io.PathToCurrentDLLDir(p));
  EXPECT_STREQ(p.Text(), "/kept");
  EXPECT_FALSE(io.PathToParamMapFile(p));
  SetBuild(3016);
  EXPECT_EQ(io.LwBuildVersion(), 3016);
  EXPECT_EQ(io.PlatfVersion(), 3016);
}

// Follows both numbers through their bit masks. 0x100004D2 without its top four bits is 0x4D2 =
// 1234, and build 2284 turns that into 1234 - 65536 = -64302. The product value (7 << 16) | (2285
// << 4) | 0xF has 0x8EDF in its low 16 bits, and dropping the last four gives 0x8ED = 2285.
TEST_F(LwSysIOTest, BuildNumberAndSystemNumberFromTheHostValues) {
  struct Case {
    std::uint64_t systemId, productInfo;
    int build, dongle;
  } cases[] = {
      // The masked ID from build 2285 on, 65,536 below it before.
      {0x100004D2u, 2285u << 4, 2285, 1234},
      {0x100004D2u, 2284u << 4, 2284, 1234 - 65536},
      {0x100004D2u, 3000u << 4, 3000, 1234},
      // The top four bits of the ID are cleared; only the low 16 bits of
      // the product value carry the build, its low 4 bits do not.
      {0xF0012345u, (7u << 16) | (2285u << 4) | 0xFu, 2285, 0x12345},
      {0x0FFFFFFFu, (1u << 20) | (2284u << 4), 2284, 0x0FFFFFFF - 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build);
    host.settings.systemId = c.systemId;
    host.settings.productInfo = c.productInfo;
    EXPECT_EQ(io.LwBuildVersion(), c.build);
    EXPECT_EQ(io.GetDongle(), c.dongle);
  }
}

TEST_F(LwSysIOTest, OptionsAndLanguageFilesLieInTheVersionFolder) {
  // The expected names rest on the host's default settings, which must give system number 1234, a
  // build of 2285 or later and version 2020.0.
  const std::string dir = home + "/Library/Preferences/Quenmark/LightWave/ver2020.0";
  Path<char> p;
  EXPECT_TRUE(io.PathToOptionsCfg(p, false));
  EXPECT_EQ(p.Text(), dir + "/options_hw1234.cfg");
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_TRUE(io.PathToOptionsCfg(p, true));
  EXPECT_EQ(p.Text(), dir + "/options_hw1234.cfg");
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_FALSE(fs::exists(p.Text()));  // the file is the options store's to write

  // An old build names the file after the shifted number.
  SetBuild(2284);
  // 1234 - 65536 = -64302, so the minus sign becomes part of the file name.
  EXPECT_TRUE(io.PathToOptionsCfg(p, false));
  EXPECT_EQ(p.Text(), dir + "/options_hw-64302.cfg");

  EXPECT_TRUE(io.PathToLangCfg(p, false));
  EXPECT_EQ(p.Text(), dir + "/lang.cfg");
}

// No folder can be created below a plain file, which forces the create step to fail. The path is
// filled in all the same, so a caller learns of the failure from the result and not from the path.
TEST_F(LwSysIOTest, OptionsPathReportsAFolderItCannotMake) {
  // A file where the platform folder should be.
  fs::create_directories(home + "/Library/Preferences/Quenmark");
  std::FILE* f = std::fopen((home + "/Library/Preferences/Quenmark/LightWave").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  Path<char> p;
  EXPECT_FALSE(io.PathToOptionsCfg(p, true));
  EXPECT_EQ(p.Text(),
            home + "/Library/Preferences/Quenmark/LightWave/ver2020.0/options_hw1234.cfg");
}

TEST_F(LwSysIOTest, StringDialogTakesUpTo260Characters) {
  const std::string longest(260, 'n');
  AnswerName(longest);
  const char* text = io.GetStringDialog("start");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text, longest);
  EXPECT_TRUE(host.journal.messages.empty());

  AnswerName(std::string(261, 'n'));
  EXPECT_EQ(io.GetStringDialog("start"), nullptr);
  ASSERT_EQ(host.journal.messages.size(), 1u);
  EXPECT_EQ(LastMessage().kind, "error");
  EXPECT_EQ(LastMessage().line1, "Too long name!");
  // Each panel is gone once the dialog answered.
  EXPECT_TRUE(host.XPanelService().All().empty());
}

// A title names the panel; the preset answer stays the caller's text, so an
// OK without typing answers that text and never the title.
TEST_F(LwSysIOTest, TitledStringDialogShowsItsTitleAndKeepsThePresetAnswer) {
  // A null preset gives an empty string, not null, so a null answer keeps its meaning of cancelled
  // or failed.
  AnswerName(std::nullopt);
  const char* text = io.GetStringDialogTitled("Case", nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
  AnswerName("join 1");
  text = io.GetStringDialogTitled("Case", "ignored");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "join 1");
  int titled = 0;
  // The title is no part of the answer, so it is looked for in the journal, where each of the two
  // calls should have posted one panel naming it.
  for (const std::string& line : host.journal.lines)
    if (line.find("posts panel") != std::string::npos && line.find("\"Case\"") != std::string::npos) ++titled;
  EXPECT_EQ(titled, 2);
  EXPECT_TRUE(host.XPanelService().All().empty());
}

TEST_F(LwSysIOTest, StringDialogStartsWithTheInitialTextAndCanBeCancelled) {
  AnswerName(std::nullopt);
  const char* text = io.GetStringDialog("Wall 1");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Wall 1");

  AnswerName(std::nullopt);
  text = io.GetStringDialog(nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");

  // The set action comes before the cancel, which shows that text already typed is dropped.
  AnswerName("typed but cancelled", false);
  EXPECT_EQ(io.GetStringDialog("Wall 1"), nullptr);
  EXPECT_EQ(io.GetStringDialog("no answer: cancelled"), nullptr);
  EXPECT_TRUE(host.journal.messages.empty());
  EXPECT_TRUE(host.XPanelService().All().empty());
}

// The length limit is tried at its edge: "/" plus 258 letters is 259 characters and fits with its
// terminator, while "/" plus 259 letters does not and counts as a failed request.
TEST_F(LwSysIOTest, FileRequestersAnswerTheChosenName) {
  struct Case {
    const char* what;
    int kind;  // 1 open, 2 save, 3 folder
    std::optional<std::string> answer;
    bool chosen;
  } cases[] = {
      {"open", 1, "/data/a.nurbs", true},
      {"save", 2, "/data/b.nurbs", true},
      {"folder", 3, "/data/lib", true},
      {"open cancelled", 1, std::nullopt, false},
      {"folder cancelled", 3, std::nullopt, false},
      // The host's buffers hold 259 characters and the terminator.
      {"longest name", 2, "/" + std::string(258, 'x'), true},
      {"name too long", 1, "/" + std::string(259, 'x'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.answer)
      host.script.AnswerFile(*c.answer);
    else
      host.script.CancelFile();
    Path<char> p("/before");
    bool ok = false;
    if (c.kind == 1) ok = io.OpenFileDialog(p, "Load Nurbs", FILTER_NURBS);
    if (c.kind == 2) ok = io.SaveFileDialog(p, "Save Nurbs", FILTER_NURBS);
    if (c.kind == 3) ok = io.SelectFolderDialog(p, "Library");
    EXPECT_EQ(ok, c.chosen);
    EXPECT_EQ(p.Text(), c.chosen ? *c.answer : std::string("/before"));
    const char* kinds[] = {"", "load", "save", "folder"};
    EXPECT_NE(host.journal.lines.back().find(std::string("file request ") + kinds[c.kind]),
              std::string::npos)
        << host.journal.lines.back();
  }
  EXPECT_TRUE(host.script.Empty());
}

// What the plug-in hands the requester and the picker, seen by wrapping the
// host's global lookup.
struct Seen {
  // kind and bufferLength begin at 0, callback as true and the colours at -1. The checks accept
  // none of these, so they pass only once a wrapper has filled the fields.
  int version = 0, kind = 0, bufferLength = 0;
  std::string title, fileType, baseName, fullName;
  bool callback = true;
  float rgb[3] = {-1, -1, -1};
} seen;

// Copies the request, then hands it on so that the scripted answer still arrives. Null texts are
// recorded as "(null)", because a std::string cannot be built from null and an empty text must
// stay distinct.
int SeeFileRequest(int version, st_LWFileReqLocal* r) {
  seen.version = version;
  seen.kind = r->kind;
  seen.title = r->title ? r->title : "(null)";
  seen.fileType = r->fileType ? r->fileType : "(null)";
  seen.baseName = r->baseName;
  seen.fullName = r->fullName;
  seen.bufferLength = r->bufferLength;
  seen.callback = r->nameCallback != nullptr;
  // Fetched from the host directly and not through globalm, which leads back to this function in
  // this test and would make it call itself without end.
  auto* real =
      reinterpret_cast<st_LWFileActivateFunc*>(modeler::Host::Global(GLOBAL_FILE_REQUEST, 0));
  return real(version, r);
}

// The start colour is read before the host's picker runs, since the picker may replace it in the
// same record.
int SeeColorPick(int version, st_LWColorPickLocal* r) {
  seen.version = version;
  seen.title = r->title ? r->title : "(null)";
  seen.rgb[0] = r->red, seen.rgb[1] = r->green, seen.rgb[2] = r->blue;
  auto* real =
      reinterpret_cast<st_LWColorActivateFunc*>(modeler::Host::Global(GLOBAL_COLOR_PICKER, 0));
  return real(version, r);
}

void* SeeingGlobal(const char* name, int use) {
  if (std::string(name) == GLOBAL_FILE_REQUEST) return reinterpret_cast<void*>(&SeeFileRequest);
  if (std::string(name) == GLOBAL_COLOR_PICKER) return reinterpret_cast<void*>(&SeeColorPick);
  return modeler::Host::Global(name, use);
}

TEST_F(LwSysIOTest, RequestsCarryTheFilterMaskTitleAndStartColour) {
  globalm = &SeeingGlobal;
  // The folder case is given FILTER_TEXT yet expects an empty mask, because SelectFolderDialog
  // takes no filter.
  struct Case {
    int kind;
    e_FileFilter filter;
    const char* base;
  } cases[] = {{1, FILTER_NURBS, "nurbs"},
               {2, FILTER_DOCUMENT, "zarvo"},
               {1, FILTER_NONE, ""},
               {3, FILTER_TEXT, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    seen = Seen{};
    host.script.CancelFile();
    Path<char> p;
    if (c.kind == 1) io.OpenFileDialog(p, "Title", c.filter);
    if (c.kind == 2) io.SaveFileDialog(p, "Title", c.filter);
    if (c.kind == 3) io.SelectFolderDialog(p, "Title");
    EXPECT_EQ(seen.version, FILE_REQUEST_VERSION);
    EXPECT_EQ(seen.kind, c.kind);
    EXPECT_EQ(seen.title, "Title");
    EXPECT_EQ(seen.fileType, "");
    EXPECT_EQ(seen.baseName, c.base);
    EXPECT_EQ(seen.fullName, "");
    // 260 is the whole buffer with its terminator, which is where the limit of 259 characters for
    // a name comes from.
    EXPECT_EQ(seen.bufferLength, 260);
    EXPECT_FALSE(seen.callback);
  }
  host.script.AnswerColor(1, 1, 1);
  io.ColorDialog(ColorVec<float>(0.25f, 0.5f, 0.75f, 1), "Pick");
  EXPECT_EQ(seen.version, COLOR_PICKER_VERSION);
  EXPECT_EQ(seen.title, "Pick");
  EXPECT_EQ(seen.rgb[0], 0.25f);
  EXPECT_EQ(seen.rgb[1], 0.5f);
  EXPECT_EQ(seen.rgb[2], 0.75f);
}

TEST_F(LwSysIOTest, ColourPickerAnswersRgbWithZeroAlpha) {
  const ColorVec<float> start(0.25f, 0.5f, 0.75f, 1);
  host.script.AnswerColor(0.1f, 0.2f, 0.3f);
  EXPECT_EQ(io.ColorDialog(start, "Sketch Colour"), ColorVec<float>(0.1f, 0.2f, 0.3f, 0));
  EXPECT_NE(host.journal.lines.back().find("colour pick \"Sketch Colour\""), std::string::npos);
  host.script.CancelColor();
  EXPECT_EQ(io.ColorDialog(start, "Sketch Colour"), ColorVec<float>(0, 0, 0, 0));
  EXPECT_EQ(io.ColorDialog(start, "unanswered"), ColorVec<float>(0, 0, 0, 0));
}

TEST_F(LwSysIOTest, ModifierKeysComeFromTheHost) {
  host.settings.keys = modeler::kKeyShift | modeler::kKeyAlt;
  io.RefreshKeyState();
  EXPECT_TRUE(SysIO::IsKeyPressed(KEY_SHIFT));
  EXPECT_FALSE(SysIO::IsKeyPressed(KEY_CONTROL));
  EXPECT_TRUE(SysIO::IsKeyPressed(KEY_OPTION));
  // Only control is held now, which shows that a refresh also clears released keys and does not
  // just add new ones.
  host.settings.keys = modeler::kKeyControl;
  io.RefreshKeyState();
  EXPECT_FALSE(SysIO::IsKeyPressed(KEY_SHIFT));
  EXPECT_TRUE(SysIO::IsKeyPressed(KEY_CONTROL));
  EXPECT_FALSE(SysIO::IsKeyPressed(KEY_OPTION));
  // Without the host nothing is held.
  host.settings.keys = modeler::kKeyControl;
  globalm = nullptr;
  // Control is still marked as held from the refresh before, so this call has to clear it and not
  // merely return early.
  io.RefreshKeyState();
  EXPECT_FALSE(SysIO::IsKeyPressed(KEY_CONTROL));
}

TEST_F(LwSysIOTest, WithoutTheHostNothingIsShownOrChosen) {
  globalm = nullptr;
  io.MessageInfo("a", "b");
  io.MessageError("a", nullptr);
  EXPECT_EQ(io.MessageOkCancel("a", nullptr), 0);
  EXPECT_EQ(io.GetStringDialog("x"), nullptr);
  Path<char> p("/before");
  EXPECT_FALSE(io.OpenFileDialog(p, "t", FILTER_TEXT));
  EXPECT_FALSE(io.SaveFileDialog(p, "t", FILTER_TEXT));
  EXPECT_FALSE(io.SelectFolderDialog(p, "t"));
  EXPECT_STREQ(p.Text(), "/before");
  EXPECT_EQ(io.ColorDialog(ColorVec<float>(1, 1, 1, 1), "t"), ColorVec<float>(0, 0, 0, 0));
  EXPECT_EQ(io.LwBuildVersion(), 0);
  EXPECT_TRUE(host.journal.messages.empty());
  EXPECT_TRUE(host.script.Empty());
}

// sys outlives a single test, so it is emptied first; an instance made earlier would otherwise
// hide whether ObjDefer creates one.
TEST(LwSysIOGlobal, TheFirstUserMakesTheServicesAndLaterUsersShareThem) {
  sys.ResetObj();
  ASSERT_EQ(sys.Obj(), nullptr);
  LwSysIO* first = sys.ObjDefer();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(sys->PlatfFullName(), "LightWave");
  EXPECT_EQ(sys.ObjDefer(), first);
  // Users that know only the base class reach the host form.
  SysIO& base = *sys.ObjDefer();
  EXPECT_STREQ(base.PlatfShortName(), "LW");
}

}  // namespace
