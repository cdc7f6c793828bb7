/*
 * Feeds script lines to a runner that drives a real host with the test plug-in loaded, then checks
 * what reached the scene, the journal, the printed output and the error text. A test gets its own
 * host, but the lines within one test share it, so layers, the active tool and queued dialog
 * answers carry over from line to line. Answers are queued before the command that opens the
 * dialogs, and a tool is started before mouse or panel lines. Failures are compared by a fragment
 * of the message, successes by the state they leave.
 */
#include "modeler/ScriptRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "modeler/Host.h"
#include "modeler/SceneFile.h"

namespace modeler {
namespace {

class ScriptTest : public ::testing::Test {
 protected:
  // A fatal assertion here keeps the test body from running, so no test goes on without its
  // plug-in servers.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host.LoadPlugin(ZARVO_TEST_PLUGIN, error)) << error;
    // Pieces are joined with no separator, so tests can compare the whole output exactly, but must
    // clear it first if something was printed before.
    runner.print = [this](const std::string& s) { printed += s; };
  }
  // The failure is not fatal: the test goes on with the next line, and the message shows both the
  // script line and the runner's error.
  void Run(const std::string& line) {
    std::string error;
    EXPECT_TRUE(runner.RunLine(line, error)) << line << ": " << error;
  }
  // Hands the error text back so the caller can search it. If the line wrongly succeeds, the text
  // is normally empty and the caller's search fails as well.
  std::string Fails(const std::string& line) {
    std::string error;
    EXPECT_FALSE(runner.RunLine(line, error)) << line;
    return error;
  }

  Host host;
  // Keeps a reference to the host, so the host must be declared first: it is then built before the
  // runner and destroyed after it.
  ScriptRunner runner{host};
  std::string printed;
};

TEST_F(ScriptTest, DrivesCommandsToolsAndDialogs) {
  Run("# a comment");
  Run("");
  // The primary layer need not be repeated under fg: primary 2 with fg 1 is expected to give the
  // foreground 1 and 2.
  Run("layers 2 fg 1 bg 3");
  Run("surface \"Red Brick\"");
  Run("texture UV");
  Run("set system-id 0x10000001");
  Run("set dir Content /c");
  Run("keys shift alt");
  Run("answer file /a/b.txt");
  Run("answer color 1 0 0");
  Run("answer ok");
  // One answer line is a small script for one panel: it sets a control, reads it back, then closes
  // the panel with cancel. The quotes keep the two words one value.
  Run("answer panel set 0x8000 \"two words\" get 0x8000 cancel");
  Run("command TEST_Dialogs");
  const Object& o = host.scene.CurrentObject();
  EXPECT_EQ(o.primary, 2);
  EXPECT_EQ(o.foreground, (std::vector<int>{1, 2}));
  EXPECT_EQ(o.background, std::vector<int>{3});
  EXPECT_EQ(host.CurrentSurface(), "Red Brick");
  EXPECT_EQ(host.settings.keys, kKeyShift | kKeyAlt);
  // Ties the settings to what the plug-in sees: 0x10000001 is 268435457 in decimal, /c comes from
  // the Content directory and the final 1 is the shift key.
  EXPECT_EQ(host.journal.messages.back().line1, "values 268435457 48000 0 dir /c shift 1");
  EXPECT_EQ(host.journal.messages[4].line1, "panel 0 two words 0 changed two words");

  // Axis 2 with 0.01 world units per pixel; the mouse positions that follow are world coordinates,
  // not pixels.
  Run("view 2 0.01");
  Run("tool TEST_Box");
  Run("down 0 0 0");
  Run("drag 1 2 0");
  Run("up");
  Run("panel set Height 1");
  Run("panel get Height");
  // Nothing was printed before this, so the exact match also shows that setting the control
  // answers nothing.
  EXPECT_EQ(printed, "Height = 1");
  Run("draw");
  Run("end keep");
  ASSERT_EQ(host.scene.CurrentObject().FindLayer(2)->polygons.size(), 1u);
  EXPECT_EQ(host.scene.CurrentObject().FindLayer(2)->polygons[0].surface, "Red Brick");
  Run("undo");
  // The layer itself is gone, not just its polygon: undo goes back to the scene from before the
  // tool built anything.
  EXPECT_EQ(host.scene.CurrentObject().FindLayer(2), nullptr);
  Run("eval \"SETALAYER 4\"");
  EXPECT_EQ(host.scene.CurrentObject().primary, 4);
}

TEST_F(ScriptTest, ScenesSaveLoadAndExport) {
  // The process id keeps test processes that run at the same time from overwriting each other's
  // files.
  const std::string base = testing::TempDir() + "/script_" + std::to_string(::getpid());
  Run("command TEST_AddQuad 3");
  Run("scene save \"" + base + ".scene\"");
  Run("obj \"" + base + ".obj\"");
  Run("scene new");
  // Proves that the scene was really emptied, so the polygons found after loading can only come
  // from the file.
  EXPECT_EQ(host.scene.CurrentObject().FindLayer(1), nullptr);
  Run("scene load \"" + base + ".scene\"");
  EXPECT_EQ(host.scene.CurrentObject().FindLayer(1)->polygons.size(), 2u);
  printed.clear();
  Run("scene print");
  std::ifstream in(base + ".scene");
  std::stringstream saved;
  saved << in.rdbuf();
  // Printing and saving must give the same text, byte for byte.
  EXPECT_EQ(printed, saved.str());
  std::ifstream obj(base + ".obj");
  std::string first;
  std::getline(obj, first);
  EXPECT_EQ(first, "# zarvo-modeler scene");
  for (const char* ext : {".scene", ".obj", ".mtl"}) std::remove((base + ext).c_str());
}

TEST_F(ScriptTest, BadLinesSayWhatIsWrong) {
  // The cases run in order on one host. Most leave no trace, but "layers 010 fg 2" succeeds and
  // makes layer 10 primary: the leading zero is not read as octal. The later polygon 99 case
  // relies on it, as its message names layer 10.
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"fly away", "unknown command \"fly\""},
      {"layers x", "usage: layers"},
      {"layers 1 2", "usage: layers"},
      {"view 3", "usage: view AXIS"},
      {"view 1 -2", "usage: view AXIS"},
      {"set grid -1", "usage: set"},
      {"keys meta", "usage: keys"},
      {"answer panel set 1", "panel answer"},
      {"answer panel set 1 2", "ends with ok or cancel"},
      {"answer panel get", "\"get CONTROL\""},
      {"down 1 2", "usage: down"},
      {"down 1 2 3", "no tool is active"},
      {"end sideways", "usage: end"},
      {"command TEST_Box", "is a MeshEditTool"},
      {"tool nothing", "has no server nothing"},
      {"scene load /no/such/file", "cannot read \"/no/such/file\": No such file"},
      {"scene load /", "cannot read \"/\": it is a folder, not a regular file"},
      {"classic set \"None\" a 1", "no classic panel"},
      {"classic get \"None\" a", "no classic panel"},
      {"undo", "nothing to undo"},
      {"eval FLY", "host command failed"},
      {"surface \"open", "not closed"},
      // Numbers are finite decimals: the words and forms strtod would take
      // are refused, naming the token.
      {"down nan 0 0", "\"nan\" is not a finite decimal number; usage: down|drag X Y Z"},
      {"drag 1e400 0 0", "\"1e400\" is not a finite decimal number"},
      {"down 0x10 0 0", "\"0x10\" is not a finite decimal number"},
      {"view 2 inf", "\"inf\" is not a finite decimal number; usage: view AXIS"},
      {"view perspective 0 0 -10 0 0 -inf", "\"-inf\" is not a finite decimal number"},
      {"set grid nan", "\"nan\" is not a finite decimal number; usage: set grid"},
      {"up 0x1", "\"0x1\" is not a finite decimal number"},
      {"layers 010 fg 2", ""},
      {"select point maybe", "usage: select"},
      {"select point 0 nan", "\"nan\" is not a finite decimal number; usage: select"},
      {"select polygon 99", "the primary layer 10 has no polygon 99 (it has 0)"},
      {"select point at 0 0 0", "no point of the foreground layers lies under a click at pixel 0 0 of the view"},
      {"deselect polygon none", "usage: select"},
      {"panel get Foo", "no tool is active"},
      {"tool Nothing", "the plug-in has no server Nothing; its MeshEditTool servers are TEST_Box (\"Box\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // An empty message marks a line that must succeed, as any text would be found to contain an
    // empty one.
    if (!*c.message) {  // a line that is fine after all
      Run(c.line);
      continue;
    }
    const std::string error = Fails(c.line);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(ScriptTest, CommentsMayFollowACommandAndHoldQuotes) {
  // Quotes inside a comment are not paired up, so an odd number of them is no "not closed"
  // mistake.
  Run("# a comment with a \"quote and a second # in it");
  Run("   # indented, \" unbalanced");
  Run("layers 2 fg 1   # the roof's \"layer\"");
  // The apostrophe and the quotes after the '#' must not disturb the words before it.
  EXPECT_EQ(host.scene.CurrentObject().primary, 2);
  EXPECT_EQ(host.scene.CurrentObject().foreground, (std::vector<int>{1, 2}));
  // Inside a quoted text or a word a '#' is no comment.
  Run("surface \"Red # Brick\" # the wall's");
  // Here the first '#' stands inside quotes and belongs to the name; only the second starts a
  // comment.
  EXPECT_EQ(host.CurrentSurface(), "Red # Brick");
  Run("texture UV#2\t#tab before");
  // A '#' in the middle of a word stays in it, while one after a tab starts a comment, just as
  // after a space.
  EXPECT_EQ(host.scene.currentTexture, "UV#2");
  // A quote left open before the comment is still a mistake.
  EXPECT_NE(Fails("surface \"open # no quote after").find("not closed"), std::string::npos);
}

TEST_F(ScriptTest, ServersByNameUserNameOrButtonName) {
  Run("tool Box");
  ASSERT_NE(host.Tool(), nullptr);
  // The tool was asked for by its user name, yet the session carries the server name.
  EXPECT_EQ(host.Tool()->Server(), "TEST_Box");
  Run("end drop");
  Run("command \"Add Quad\"");
  EXPECT_EQ(host.scene.CurrentObject().FindLayer(1)->polygons.size(), 2u);
  // A user name names a server of its own class only.
  EXPECT_NE(Fails("tool \"Add Quad\"").find("its MeshEditTool servers are TEST_Box (\"Box\")"), std::string::npos);
  // The refusal lists what could have been typed, with server names and user names, for the class
  // the command wanted.
  EXPECT_NE(Fails("command Box").find("its CommandSequence servers are TEST_AddQuad (\"Add Quad\"), "
                                      "TEST_Remove (\"Remove\"), TEST_Dialogs (\"Dialogs\")"),
            std::string::npos);
}

TEST_F(ScriptTest, SelectionByNumberAllOrNoneAndItsCounts) {
  Run("command TEST_AddQuad");
  Run("select point 0 2");
  // The journal line gives the totals after the change, not what the line added: selecting polygon
  // 1 next still reports the 2 points.
  EXPECT_EQ(host.journal.lines.back(), "selected 2 points, 0 polygons");
  Run("select polygon 1");
  EXPECT_EQ(host.journal.lines.back(), "selected 2 points, 1 polygon");
  Run("deselect point 0");
  // One is written in the singular, zero and the others in the plural.
  EXPECT_EQ(host.journal.lines.back(), "selected 1 point, 1 polygon");
  const Layer& l = *host.scene.CurrentObject().FindLayer(1);
  EXPECT_FALSE(l.points[0].selected);
  EXPECT_TRUE(l.points[2].selected);
  EXPECT_TRUE(l.polygons[1].selected);
  Run("select point all");
  EXPECT_EQ(host.journal.lines.back(), "selected " + std::to_string(l.points.size()) + " points, 1 polygon");
  Run("select polygon none");
  Run("deselect point all");
  EXPECT_EQ(host.journal.lines.back(), "selected 0 points, 0 polygons");
  // A number the layer lacks changes nothing.
  EXPECT_NE(Fails("select point 1 999").find("has no point 999"), std::string::npos);
  // Point 1 exists and comes before the bad number, and all points were deselected above. Had the
  // numbers been applied one at a time, it would now be selected.
  EXPECT_FALSE(l.points[1].selected);
  // A tool would be dropped by a click select: it must end first.
  Run("tool Box");
  EXPECT_NE(Fails("select point 0").find("end the tool first"), std::string::npos);
}

TEST_F(ScriptTest, AnswersNoDialogAskedForAreCounted) {
  Run("answer file /a.txt");
  Run("answer panel get 0x8000 ok");
  std::string error;
  // Goes to the runner directly to pass an origin, which the Run helper leaves empty. That is why
  // only this one of the two panel answers is named in the count.
  ASSERT_TRUE(runner.RunLine("answer panel cancel", error, "line 9"));
  EXPECT_EQ(host.script.Unused(), "1 file answer, 2 panel answers (line 9)");
  Run("command TEST_Dialogs");
  EXPECT_EQ(host.script.Unused(), "1 panel answer (line 9)");
}

// A panel answer that does not fit its panel cancels the panel and fails the
// line of the command that posted it, naming the answer's line.
TEST_F(ScriptTest, PanelAnswersThatDoNotFitAreScriptErrors) {
  struct Case {
    const char* answer;
    const char* message;
  } cases[] = {
      {"answer panel set Nonsense 1 ok", "no control \"Nonsense\""},
      {"answer panel set 0x8001 many ok", "\"0x8001\" does not take \"many\""},
      {"answer panel press 0x8001 ok", "\"0x8001\" has no click function"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::string error;
    // The answer line itself succeeds, since whether it fits is known only once a panel is posted.
    // The mistake therefore surfaces at the command below, under the origin given here.
    ASSERT_TRUE(runner.RunLine(c.answer, error, "line 7")) << error;
    EXPECT_FALSE(runner.RunLine("command TEST_Dialogs", error));
    EXPECT_NE(error.find("the answer of line 7 does not fit panel"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find("the panel was cancelled"), std::string::npos) << error;
    // The journal must show the panel as cancelled as well; " -> cancel" is the 10 characters
    // compared at the end of the line.
    EXPECT_TRUE(std::any_of(host.journal.lines.begin(), host.journal.lines.end(), [](const std::string& l) {
      return l.rfind("panel ", 0) == 0 && l.size() > 10 && l.substr(l.size() - 10) == " -> cancel";
    }));
    // Without this a cancel noted by one case would satisfy the check of the next.
    host.journal.lines.clear();
    host.script.Clear();
    // The mistake is reported once: the next line runs on its own.
    Run("layers 1");
  }
}

TEST_F(ScriptTest, FilesStopAtTheFirstBadLine) {
  const std::string path = testing::TempDir() + "/script_" + std::to_string(::getpid()) + ".txt";
  {
    // The inner block closes the stream, so the text is on disk before the runner opens the file.
    std::ofstream out(path);
    out << "command TEST_AddQuad\n# fine so far\nbogus\ncommand TEST_AddQuad\n";
  }
  std::string error;
  EXPECT_FALSE(runner.RunFile(path, error));
  // Comment lines count towards the number: the bad command is the third line, after one command
  // and one comment.
  EXPECT_NE(error.find(":3: unknown command \"bogus\""), std::string::npos) << error;
  // What ran before the bad line stays in the scene, and the command after it was not run.
  EXPECT_EQ(host.scene.CurrentObject().FindLayer(1)->polygons.size(), 2u);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace modeler
