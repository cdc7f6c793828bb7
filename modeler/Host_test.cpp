/*
 * Drives a Host from outside, through a test plug-in's servers, command strings and the service
 * tables it hands to plug-ins, and checks what ends up in the scene and the journal. The fixture
 * loads the plug-in into a new host for each test, so tests share no state, while steps inside one
 * test often build on each other. Dialog answers and settings have to be in place before the
 * command that uses them runs. A second fixture adds a small fixed scene for picking by click,
 * whose point and polygon numbers the expectations rely on. The last test works without a fixture,
 * as it is about which of two hosts answers.
 */
#include "modeler/Host.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "modeler/SceneFile.h"
#include "sdk/Command.h"
#include "sdk/Globals.h"

namespace modeler {
namespace {

constexpr unsigned int kColr = SDK_ID4('C', 'O', 'L', 'R');
constexpr unsigned int kNote = SDK_ID4('N', 'O', 'T', 'E');

// The process id keeps test processes that run side by side from writing over each other's files.
// Within one process the names must differ, and each test removes its own file.
std::string TempPath(const std::string& name) {
  return testing::TempDir() + "/" + std::to_string(::getpid()) + "_" + name;
}

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure here makes the framework skip the test body, so the tests can count on the
    // plug-in being loaded.
    ASSERT_TRUE(host.LoadPlugin(ZARVO_TEST_PLUGIN, error)) << error;
  }
  // Runs a server that is meant to succeed: a negative result fails the test with the host's error
  // text, but the test goes on. Tests that expect a refusal call RunCommand themselves.
  int Run(const std::string& server, const std::string& argument = "") {
    std::string error;
    const int r = host.RunCommand(server, argument, error);
    EXPECT_GE(r, 0) << error;
    return r;
  }
  // The journal must already hold a message, since back() of an empty list is undefined.
  const Message& LastMessage() { return host.journal.messages.back(); }
  // The layer must exist, as the pointer is followed unchecked. A new scene has no layer 1 until
  // something is added to it, which is why the undo checks call FindLayer instead.
  Layer& L(int n) { return *host.scene.CurrentObject().FindLayer(n); }

  Host host;
};

TEST_F(HostTest, ACommandAddsAndTagsPolygonsAndTheSceneReadsBackEqual) {
  EXPECT_EQ(Run("TEST_AddQuad", "2"), 0);
  const Layer& l = L(1);
  // Four points serve both polygons: the curve uses corners of the quad and brings none of its
  // own.
  ASSERT_EQ(l.points.size(), 4u);
  ASSERT_EQ(l.polygons.size(), 2u);
  const Polygon& quad = l.polygons[0];
  EXPECT_EQ(quad.type, POLY_FACE);
  EXPECT_EQ(quad.surface, "Test");
  EXPECT_EQ(quad.tags.at(kColr), "Red");
  EXPECT_EQ(l.points[2].pos[0], 2.0);
  // The curve was made with the quad as template: its tags came along.
  const Polygon& curve = l.polygons[1];
  EXPECT_EQ(curve.type, SDK_ID4('C', 'U', 'R', '2'));
  EXPECT_EQ(curve.surface, "Nurbs Curve");
  EXPECT_EQ(curve.tags.at(kColr), "Red");
  EXPECT_EQ(curve.tags.at(kNote), "two\npoints");
  EXPECT_EQ(LastMessage().line1, "quad added");
  EXPECT_EQ(LastMessage().line2, "curve colour Red");
  const VMap* uv = l.FindVMap(VMAP_TXUV, "UV");
  ASSERT_NE(uv, nullptr);
  EXPECT_EQ(uv->dim, 2);
  // These values are kept per pair of point and polygon, so the quad's four corners give four
  // entries. The weight map below holds its value per point, in a separate table.
  EXPECT_EQ(uv->polyValues.size(), 4u);
  EXPECT_EQ(uv->polyValues.at({l.points[2].id, quad.id}), (std::vector<float>{1, 1}));
  EXPECT_EQ(l.FindVMap(VMAP_WGHT, "NURBS Weight")->values.size(), 1u);

  const std::string path = TempPath("quad.scene");
  std::string error;
  ASSERT_TRUE(host.SaveScene(path, error)) << error;
  Scene back;
  ASSERT_TRUE(LoadSceneFile(path, back, error)) << error;
  std::string why;
  // Comparing the whole scene after a save and a load covers tags, maps and the line break inside
  // the note in one go; why names the first thing to look at when it fails.
  EXPECT_TRUE(SameScene(host.scene, back, &why)) << why;
  std::remove(path.c_str());

  // The edit is one undo step.
  EXPECT_TRUE(host.Undo());
  // Undo takes away the layer too, since the command had brought it into being. With that single
  // step used up, a second Undo has to fail.
  EXPECT_EQ(host.scene.CurrentObject().FindLayer(1), nullptr);
  EXPECT_FALSE(host.Undo());
}

TEST_F(HostTest, RemovingPolygonsKeepsPointsOthersUse) {
  Run("TEST_AddQuad");
  // The flag is set straight in the scene, standing in for a person's selection.
  L(1).polygons[0].selected = true;
  Run("TEST_Remove");
  EXPECT_EQ(LastMessage().line1, "removed 1, 0 still known, 2 points left");
  const Layer& l = L(1);
  ASSERT_EQ(l.polygons.size(), 1u);
  EXPECT_EQ(l.polygons[0].surface, "Nurbs Curve");
  // Of the quad's four points, the two that the curve also uses stay and the other two go with the
  // quad.
  EXPECT_EQ(l.points.size(), 2u);
  EXPECT_EQ(l.points[1].pos[0], 1.0);
  // The removed quad's per-polygon UVs went with it; the plain weight stays.
  EXPECT_TRUE(l.FindVMap(VMAP_TXUV, "UV")->polyValues.empty());
  EXPECT_EQ(l.FindVMap(VMAP_WGHT, "NURBS Weight")->values.size(), 1u);
}

TEST_F(HostTest, DialogsAreAnsweredFromTheScript) {
  host.settings.directories["Content"] = "/content";
  host.settings.keys = kKeyShift;
  // The answers are queued before the command runs, because the dialogs take them from the script
  // while it is running.
  host.script.AnswerFile("/tmp/some folder/y.txt");
  host.script.AnswerColor(0.5f, 0.25f, 1.0f);
  host.script.AnswerOkCancel(true);
  PanelAnswer panel;
  // One action names its control by number and the other by its text, so both ways of finding a
  // control are tried.
  panel.actions = {{PanelAction::kSet, "0x8000", "named"}, {PanelAction::kSet, "Count", "3"}};
  host.script.AnswerPanel(panel);
  Run("TEST_Dialogs");
  std::vector<std::string> infos;
  for (const Message& m : host.journal.messages) infos.push_back(m.line1);
  // Five of the six are reports from the command; the one at index 2 is the ok/cancel question
  // itself, which the journal records as well.
  ASSERT_EQ(infos.size(), 6u);
  EXPECT_EQ(infos[0], "file 0 1 /tmp/some folder/y.txt | /tmp/some folder | y.txt");
  EXPECT_EQ(infos[1], "colour 0 1 0.50 0.25 1.00");
  EXPECT_EQ(host.journal.messages[2].kind, "okcancel");
  EXPECT_EQ(host.journal.messages[2].title, "ZARVO");
  EXPECT_EQ(infos[3], "okcancel 1");
  EXPECT_EQ(infos[4], "panel 1 named 3 changed named");
  EXPECT_EQ(infos[5], "values 268436690 48000 0 dir /content shift 1");
  // Nothing may be left over: an unused answer would mean that a dialog was not asked.
  EXPECT_TRUE(host.script.Empty());
}

TEST_F(HostTest, UnansweredDialogsAreCancelled) {
  host.script.AnswerFile(std::string(300, 'a'));  // longer than the 260-byte buffers
  Run("TEST_Dialogs");
  std::vector<std::string> infos;
  for (const Message& m : host.journal.messages) infos.push_back(m.line1);
  ASSERT_EQ(infos.size(), 6u);
  // The overlong name is turned down as a whole, not cut to fit: the result is -1 and the path and
  // directory come back empty.
  EXPECT_EQ(infos[0], "file 0 -1  |  | *.txt");
  EXPECT_EQ(infos[1], "colour 0 0 0.10 0.00 0.00");
  EXPECT_EQ(infos[3], "okcancel 0");
  EXPECT_EQ(infos[4], "panel 0 start 0 changed ");
  EXPECT_EQ(infos[5], "values 268436690 48000 0 dir (none) shift 0");
  int notes = 0;
  for (const std::string& line : host.journal.lines)
    if (line.find("no scripted answer") != std::string::npos) ++notes;
  // Colour, ok/cancel and panel had no answer, which makes three notes. The file dialog adds none,
  // because it had an answer, though one that didn't fit.
  EXPECT_EQ(notes, 3);
}

TEST_F(HostTest, RefusesServersOfTheWrongClassOrName) {
  std::string error;
  // The host compares the server's class before running it, and the message names the class it
  // found, so a wrong call can be understood from the text alone.
  EXPECT_EQ(host.RunCommand("TEST_Box", "", error), -1);
  EXPECT_NE(error.find("is a MeshEditTool"), std::string::npos) << error;
  EXPECT_EQ(host.RunCommand("nothing", "", error), -1);
  EXPECT_FALSE(host.StartTool("TEST_AddQuad", error));
  EXPECT_NE(error.find("not a MeshEditTool"), std::string::npos) << error;
  // Every server refuses an interface version it does not speak.
  st_LWModCommand cmd{};
  // ActivateRaw passes the version on as given. The two calls below hand over a null record, so
  // the server has to turn the version down before it reads the record.
  EXPECT_EQ(host.ActivateRaw("TEST_AddQuad", 4, &cmd, error), ACTIVATE_BAD_VERSION);
  EXPECT_EQ(host.ActivateRaw("TEST_Box", 3, nullptr, error), ACTIVATE_BAD_VERSION);
  EXPECT_EQ(host.ActivateRaw("TEST_Type", 4, nullptr, error), ACTIVATE_BAD_VERSION);
}

TEST_F(HostTest, HostCommands) {
  // The cases run in order on one host, and the checks after the loop see what is left: layer 3
  // named by the second case and the surface set by the last. UNDO fails here because the commands
  // before it, though some succeeded, leave no undo step.
  struct Case {
    const char* command;
    int result;
  } cases[] = {
      {"SETALAYER \"3\"", CMDERR_NONE},   {"SETLAYERNAME \"walls\"", CMDERR_NONE},
      {"SETALAYER 0", CMDERR_BADARGS},    {"SETALAYER \"x\"", CMDERR_BADARGS},
      {"SEL_POINT CLEAR", CMDERR_NONE},   {"SEL_POLYGON CLEAR", CMDERR_NONE},
      {"SEL_POINT ALL", CMDERR_BADARGS},  {"FLY", CMDERR_UNKNOWN},
      {"SAVE\"\"", CMDERR_BADARGS},       {"UNDO", CMDERR_FAILED},
      {"SETLAYERNAME \"open", CMDERR_BADARGS}, {"SURFACE", CMDERR_BADARGS},
      {"SURFACE \"\"", CMDERR_BADARGS},      {"SURFACE \"Brick Red\"", CMDERR_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(host.Evaluate(c.command), c.result);
  }
  const Object& o = host.scene.CurrentObject();
  EXPECT_EQ(o.primary, 3);
  EXPECT_EQ(o.foreground, std::vector<int>{3});
  EXPECT_EQ(o.FindLayer(3)->name, "walls");
  EXPECT_EQ(host.CurrentSurface(), std::string("Brick Red"));
  // The same command for any server, through the host's global.
  auto* evaluate = reinterpret_cast<st_LWCommandEvaluateFunc*>(Host::Global(GLOBAL_COMMAND_EVALUATE, 0));
  ASSERT_NE(evaluate, nullptr);
  EXPECT_EQ(evaluate("SURFACE Stone"), CMDERR_NONE);
  EXPECT_EQ(host.CurrentSurface(), std::string("Stone"));
  EXPECT_EQ(evaluate(nullptr), CMDERR_BADARGS);

  // Several layers at once: all active, the first primary, a repeat once;
  // one bad word refuses the whole list and changes nothing.
  EXPECT_EQ(host.Evaluate("SETALAYER \"2 5 2 \""), CMDERR_NONE);
  EXPECT_EQ(o.primary, 2);
  EXPECT_EQ(o.foreground, (std::vector<int>{2, 5}));
  EXPECT_EQ(host.Evaluate("SETALAYER \"1 x\""), CMDERR_BADARGS);
  EXPECT_EQ(host.Evaluate("SETALAYER \" \""), CMDERR_BADARGS);
  EXPECT_EQ(o.foreground, (std::vector<int>{2, 5}));

  // NEW makes another object current, so o, taken before it, no longer stands for the current one;
  // the checks from here on ask the scene again.
  EXPECT_EQ(host.Evaluate("NEW"), CMDERR_NONE);
  EXPECT_EQ(host.scene.objects.size(), 2u);
  EXPECT_EQ(host.scene.current, 1);
  Run("TEST_AddQuad");
  const std::string path = TempPath("saved object.txt");
  // The quote may follow the command word directly, and it keeps the blank in the file name from
  // splitting the argument.
  EXPECT_EQ(host.Evaluate("SAVE\"" + path + "\""), CMDERR_NONE);
  Scene saved;
  std::string error;
  ASSERT_TRUE(LoadSceneFile(path, saved, error)) << error;
  // The scene holds two objects by now, but SAVE writes just the current one.
  EXPECT_EQ(saved.objects.size(), 1u);
  EXPECT_EQ(saved.objects[0].FindLayer(1)->polygons.size(), 2u);
  std::remove(path.c_str());
  EXPECT_EQ(host.Evaluate("UNDO"), CMDERR_NONE);
  EXPECT_EQ(host.scene.CurrentObject().FindLayer(1), nullptr);
}

TEST_F(HostTest, EditsLeftOpenByACommandAreDropped) {
  // Begin an edit through the command record's begin, as a command would,
  // and leave it open: the host drops it when the activation returns.
  st_MeshEditOp* op = host.BeginEdit(OPSEL_USER, EditKind::kCommand);
  const double p[3] = {1, 2, 3};
  op->addPoint(op->state, p);
  std::string error;
  // The refusal leaves the open edit alone, so op is still valid for the done call that follows.
  // Once done has closed the edit, the same command runs.
  EXPECT_EQ(host.RunCommand("TEST_AddQuad", "", error), -1);  // an edit is open
  op->done(op->state, EDERR_NONE, 0);
  EXPECT_EQ(host.RunCommand("TEST_AddQuad", "", error), 0);
}

TEST_F(HostTest, StateQueryAndSurfaceAndObjectServices) {
  auto* query = static_cast<st_LWStateQueryFuncs*>(Host::Global(GLOBAL_STATE_QUERY, 0));
  auto* surfaces = static_cast<st_LWSurfaceFuncs*>(Host::Global(GLOBAL_SURFACE_FUNCS, 0));
  auto* objects = static_cast<st_LWObjectFuncs*>(Host::Global(GLOBAL_SCENE_OBJECTS, 0));
  ASSERT_TRUE(query && surfaces && objects);
  EXPECT_EQ(Host::Global("No Such Service", 0), nullptr);
  EXPECT_EQ(Host::Global(nullptr, 0), nullptr);

  Object& o = host.scene.CurrentObject();
  o.foreground = {1, 3};
  o.background = {2};
  EXPECT_STREQ(query->layerList(OPLYR_FG, nullptr), "1 3");
  // The selected layers are foreground and background together in number order, not one list after
  // the other: {1, 3} and {2} give 1 2 3.
  EXPECT_STREQ(query->layerList(OPLYR_SELECT, nullptr), "1 2 3");
  EXPECT_STREQ(query->layerList(OPLYR_PRIMARY, query->object()), "1");
  EXPECT_STREQ(query->layerList(OPLYR_FG, "another object"), "");
  EXPECT_STREQ(query->object(), "Unnamed");
  // Starts at 1 so that the check below can tell a type set to 0 from one that was left untouched.
  unsigned int type = 1;
  EXPECT_EQ(query->vmap(1, &type), nullptr);
  EXPECT_EQ(type, 0u);
  host.scene.currentTexture = "UV";
  EXPECT_STREQ(query->vmap(1, &type), "UV");
  EXPECT_EQ(type, VMAP_TXUV);

  // The surface name lives in a buffer the plug-in may write into.
  EXPECT_STREQ(query->surface(), "Default");
  // Writes as a plug-in would, with the buffer's size as the limit; the host must then read the
  // name back from that same buffer.
  std::snprintf(const_cast<char*>(query->surface()), SURFACE_NAME_BUFFER, "Chosen");
  EXPECT_EQ(host.CurrentSurface(), "Chosen");

  Run("TEST_AddQuad");
  // A null name asks for the current object. The list ends with a null entry, and an unknown
  // object gives an empty list rather than a null one.
  st_LWSurface** list = surfaces->byObject(nullptr);
  ASSERT_NE(list[0], nullptr);
  EXPECT_STREQ(surfaces->name(list[0]), "Test");
  EXPECT_STREQ(surfaces->name(list[1]), "Nurbs Curve");
  EXPECT_EQ(list[2], nullptr);
  // Kept before byObject is called again, so the comparison below doesn't depend on what list
  // points to after that call.
  st_LWSurface* first = list[0];
  EXPECT_EQ(surfaces->byObject("another object")[0], nullptr);
  st_LWSurface* test = surfaces->byName("Test", "Unnamed");
  EXPECT_EQ(test, first);
  EXPECT_EQ(surfaces->byName("Missing", nullptr), nullptr);
  double* colour = surfaces->getFlt(test, "BaseColor");
  ASSERT_NE(colour, nullptr);
  // The pointer leads into the surface's own colour, so writing through it changes the scene. A
  // null surface gives other storage, which must not be the same.
  colour[0] = 0.125;
  EXPECT_EQ(host.scene.CurrentObject().FindSurface("Test")->color[0], 0.125);
  double* shared = surfaces->getFlt(nullptr, "BaseColor");
  EXPECT_NE(shared, nullptr);
  EXPECT_NE(shared, colour);
  EXPECT_EQ(surfaces->getFlt(test, "Specularity"), nullptr);

  ASSERT_EQ(objects->numVMaps(0), 2);
  EXPECT_EQ(objects->numVMaps(VMAP_TXUV), 1);
  EXPECT_STREQ(objects->vmapName(0, 0), "UV");
  EXPECT_EQ(objects->vmapType(0), VMAP_TXUV);
  EXPECT_EQ(objects->vmapType(1), VMAP_WGHT);
  // With a type given, the index counts maps of that type alone: the weight map is number 1 of all
  // maps but number 0 of its own type. Type 0 counts them all.
  EXPECT_EQ(objects->vmapDim(VMAP_WGHT, 0), 1);
  EXPECT_STREQ(objects->vmapName(VMAP_WGHT, 0), "NURBS Weight");
  EXPECT_EQ(objects->vmapName(0, 2), nullptr);
  EXPECT_EQ(objects->vmapType(-1), 0u);
}

TEST_F(HostTest, ValuesAreSettings) {
  host.settings.systemId = 0x1000ABCD;
  host.settings.productInfo = 2284u << 4;
  host.settings.localeInfo = 7;
  auto value = [](const char* name) {
    // These globals carry a number in the pointer itself, so the result is turned back into an
    // integer and must not be followed.
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(Host::Global(name, 0)));
  };
  EXPECT_EQ(value(GLOBAL_SYSTEM_ID), 0x1000ABCDu);
  // 2284 << 4 is 36544, which fits the low 16 bits, so the mask keeps it whole and the shift gives
  // 2284 back.
  EXPECT_EQ((value(GLOBAL_PRODUCT_INFO) & 0xFFFF) >> 4, 2284u);
  EXPECT_EQ(value(GLOBAL_LOCALE_INFO), 7u);
}

// A scene for the click select in the top view (looking along +Z, so a
// smaller z is nearer the eye): two unit squares over each other, the
// nearer one second; a two-point line; a CURV spline; lone points.
class ClickTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    auto face = [&](std::uint32_t type, std::vector<std::array<double, 3>> corners) {
      Polygon p;
      p.type = type;
      p.surface = "Default";
      // Each corner becomes a new point, even where squares meet in the view, so the points are
      // numbered in order: 0-3 and 4-7 for the squares, 8-9 for the line, 10-12 for the spline and
      // 13 for the lone point.
      for (const auto& c : corners) p.points.push_back(host.scene.AddPoint(0, 1, c.data()).id);
      host.scene.AddPolygon(0, 1, p);
    };
    face(POLY_FACE, {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}});
    face(POLY_FACE, {{{0, 0, -1}}, {{1, 0, -1}}, {{1, 1, -1}}, {{0, 1, -1}}});
    face(POLY_FACE, {{{5, 0, 0}}, {{6, 0, 0}}});
    // Through (10,0), (11,1), (12,0): its drawn curve bulges above the
    // chords' middles.
    face(POLY_CURV, {{{10, 0, 0}}, {{11, 1, 0}}, {{12, 0, 0}}});
    const double lone[3] = {3, 3, 0};
    host.scene.AddPoint(0, 1, lone);
    host.settings.view = View{};
    // One unit is then 100 pixels, so 0.04 units beside something means 4 pixels.
    host.settings.view.pixel = 0.01;
  }
  // The pixel a world position shows at in the view.
  std::pair<double, double> At(double x, double y, double z) {
    const double pos[3] = {x, y, z};
    double px = 0, py = 0, depth = 0;
    EXPECT_TRUE(host.ViewPosition(pos, px, py, depth));
    return {px, py};
  }
  // The numbers of the selected polygons (or points) of layer 1.
  std::vector<int> Selected(bool polygons) {
    std::vector<int> out;
    const Layer& l = L(1);
    const std::size_t n = polygons ? l.polygons.size() : l.points.size();
    for (std::size_t i = 0; i < n; ++i)
      if (polygons ? l.polygons[i].selected : l.points[i].selected) out.push_back(static_cast<int>(i));
    return out;
  }
  // Takes a world position and goes through the same ViewPosition that SelectAt uses, so the cases
  // don't depend on which way the view's axes point.
  bool Click(bool polygons, double x, double y, double z, bool select = true) {
    const auto [px, py] = At(x, y, z);
    std::string error;
    return host.SelectAt(polygons, px, py, select, error);
  }
};

TEST_F(ClickTest, AClickSelectsWhatLiesUnderIt) {
  // The corner case lies 2 and 1 pixels off, about 2.2, from points 2 and 6 alike, so depth
  // decides for 6. The spline is hit at y = 0.7, which is 20 pixels above the middle of its chord
  // at 0.5.
  struct Case {
    const char* what;
    bool polygons;
    double x, y;
    std::vector<int> selected;  // empty: nothing lies there, the click fails
  } cases[] = {
      // Inside both squares: the nearer one.
      {"inside the squares", true, 0.5, 0.5, {1}},
      // On the line, and 4 pixels beside it (pixel 0.01); not 8 pixels off.
      {"on the line", true, 5.5, 0, {2}},
      {"beside the line", true, 5.5, 0.04, {2}},
      {"off the line", true, 5.5, 0.08, {}},
      // The spline as drawn: above its chord's middle, not on the chord.
      {"on the drawn spline", true, 10.5, 0.7, {3}},
      {"on the chord only", true, 10.5, 0.5, {}},
      {"in empty space", true, 3, 3, {}},
      // Points: the nearest within 6 pixels, lone ones too.
      {"a lone point", false, 3.03, 3, {13}},
      {"a corner of both squares", false, 1.02, 1.01, {6}},
      {"the spline's end", false, 12.02, 0.01, {12}},
      {"between points", false, 2, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clicks add to the selection, so each case starts from an empty one. After a failed click the
    // selection must still be empty.
    host.SelectAll(c.polygons, false);
    EXPECT_EQ(Click(c.polygons, c.x, c.y, 0), !c.selected.empty());
    EXPECT_EQ(Selected(c.polygons), c.selected);
  }
  // A second click deselects; a click on nothing says where it was.
  ASSERT_TRUE(Click(true, 0.5, 0.5, 0));
  EXPECT_TRUE(Click(true, 0.5, 0.5, 0, false));
  EXPECT_TRUE(Selected(true).empty());
  std::string error;
  EXPECT_FALSE(host.SelectAt(true, 300, 300, true, error));
  EXPECT_EQ(error, "no polygon of the foreground layers lies under a click at pixel 300 300 of the view");
}

TEST_F(ClickTest, PerspectiveViewsPickThroughTheEye) {
  View& v = host.settings.view;
  // An axis outside 0..2 makes ViewPosition take its perspective branch.
  v.axis = -1;
  v.eye[0] = 0.5, v.eye[1] = 0.5, v.eye[2] = -10;
  v.target[0] = 0.5, v.target[1] = 0.5, v.target[2] = 0;
  // The view's centre is its target: both squares lie under it, the nearer
  // one is taken.
  std::string error;
  ASSERT_TRUE(host.SelectAt(true, 0, 0, true, error)) << error;
  EXPECT_EQ(Selected(true), std::vector<int>{1});
  // A corner 10 units away shows 0.5 units off the centre, scaled to the
  // target's distance: 50 pixels; the nearer square's corner shows further
  // out, 50 * 10 / 9.
  const auto [px, py] = At(0, 0, 0);
  // The sizes are compared without sign, because the test doesn't fix which way right and up
  // point.
  EXPECT_NEAR(std::fabs(px), 50, 1e-9);
  EXPECT_NEAR(std::fabs(py), 50, 1e-9);
  const auto [qx, qy] = At(0, 0, -1);
  EXPECT_NEAR(std::fabs(qx), 500.0 / 9, 1e-9);
  // The farther square's corner shows at 50 pixels on each axis against 55.6 here, some 7.9 pixels
  // away, so it is out of reach and point 4 is the one hit.
  ASSERT_TRUE(host.SelectAt(false, qx, qy, true, error)) << error;
  EXPECT_EQ(Selected(false), std::vector<int>{4});
  // Behind the eye nothing shows.
  const double behind[3] = {0, 0, -20};
  double bx, by, depth;
  EXPECT_FALSE(host.ViewPosition(behind, bx, by, depth));
}

TEST(HostCurrent, TheLatestLivingHostAnswers) {
  Host outer;
  outer.settings.localeInfo = 1;
  {
    // Global is static and has to find a host by itself: while inner lives it answers, and its end
    // at the closing brace must hand the role back to outer.
    Host inner;
    inner.settings.localeInfo = 2;
    EXPECT_EQ(Host::Current(), &inner);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Host::Global(GLOBAL_LOCALE_INFO, 0)), 2u);
  }
  EXPECT_EQ(Host::Current(), &outer);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Host::Global(GLOBAL_LOCALE_INFO, 0)), 1u);
}

}  // namespace
}  // namespace modeler
