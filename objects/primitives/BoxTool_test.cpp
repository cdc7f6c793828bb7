// The box tool through the host's callbacks: the older primitive tools'
// protocol, the boolean buttons, what a build writes into the layer (box,
// pyramid, NURBS, library shapes, a boolean over a volume) and the panel.

#include "objects/primitives/BoxTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "host/SurfaceQueries.h"
#include "cells/values/ScalarCells.h"
#include "modeler/SavedSolid_testutil.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/library/OldLibFile.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/GObj.h"
#include "tools/framework/UcsBut.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/library/LibFileFactory.h"
#include "tools/sketch/RectTool.h"
#include "tools/sketch/SketchServer_testutil.h"

namespace {

namespace fs = std::filesystem;

// A unit square in a 2D library file, and a unit cube in a 3D one, as their
// writers save them.
const char* const kSquare2D =
    "shape library 2D version 2\n0\n1.000000 1.000000 0.000000\n1\n2\n4\n"
    "2\n0.000000 0.000000 0.000000 1.000000\n1.000000 0.000000 0.000000 1.000000\n"
    "2\n1.000000 0.000000 0.000000 1.000000\n1.000000 1.000000 0.000000 1.000000\n"
    "2\n1.000000 1.000000 0.000000 1.000000\n0.000000 1.000000 0.000000 1.000000\n"
    "2\n0.000000 1.000000 0.000000 1.000000\n0.000000 0.000000 0.000000 1.000000\n";
// The eight corners run with x fastest, then y, then z, and the faces name them by position, for
// example 0 2 3 1 for the face at z 0.
const char* const kCube3D =
    "shape library 3D version 4\n0\n-1\n1.000000 1.000000 1.000000\n0.000000 1.000000\n0\n6\n8\n"
    "0.000000 0.000000 0.000000\n1.000000 0.000000 0.000000\n0.000000 1.000000 0.000000\n"
    "1.000000 1.000000 0.000000\n0.000000 0.000000 1.000000\n1.000000 0.000000 1.000000\n"
    "0.000000 1.000000 1.000000\n1.000000 1.000000 1.000000\n"
    "-1\n4\n0\n2\n3\n1\n-1\n4\n4\n5\n7\n6\n-1\n4\n0\n1\n5\n4\n-1\n4\n2\n6\n7\n3\n"
    "-1\n4\n0\n4\n6\n2\n-1\n4\n1\n3\n7\n5\n0\n0\n-1 -1\n-1 -1\n-1 -1\n-1 -1\n-1 -1\n-1 -1\n0\n0\n0\n0\n0\n";

// Runs the tool against the test host with a preset folder of its own. The helpers either act as
// the host would, through the callbacks and panel functions, or read back what a build left in
// layer 1.
class BoxToolTest : public SketchHostTest {
 protected:
  void SetUp() override {
    SketchHostTest::SetUp();
    // A fatal failure in the base leaves just the base's SetUp, so it is checked here before home
    // and g_opt are used.
    if (HasFatalFailure()) return;
    // The installed maker is shared by the whole process, so the previous one is kept for TearDown
    // to put back.
    maker = OldLibFile::InstalledMaker();
    OldLibFile::InstallMaker(&MakeLibFile);
    presets = home.Root() + "/presets";
    fs::create_directories(presets);
    // Has to be set before a test activates the tool, because SetupBox hands the preset path to
    // the library while the tool is made.
    g_opt->Global().SetUserPresetPathText(presets.c_str());
  }
  void TearDown() override {
    // The base goes first, so that the test's maker is still installed while the host side is torn
    // down.
    SketchHostTest::TearDown();
    OldLibFile::InstallMaker(maker);
  }

  // Writes one library file into a folder "F" below the folder of its type, such as
  // ShapeLib2D/F/square.s2d. Binary mode keeps the line ends as they are in the text.
  void Put(const char* typeFolder, const char* name, const char* text) {
    const fs::path dir = fs::path(presets) / typeFolder / "F";
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << text;
  }

  // Hides the base's Activate, hence the qualified call. The assertions leave this helper and not
  // the test that called it.
  void Activate() {
    ASSERT_EQ(SketchHostTest::Activate(&Activate_q_BoxTool), 0);
    ASSERT_NE(record.instance, nullptr);
  }
  st_BoxData& Rec() { return SketchHostTest::Rec<st_BoxData>(); }

  // Presses at one corner and moves to the opposite one. That is enough to leave the tool with a
  // complete input, without a release.
  void Drag(double x0, double y0, double x1, double y1) {
    Down(x0, y0);
    Adjust(x1, y1);
  }
  // The 2 x 1 rectangle from the origin, made 3D with depth d.
  void DragBox(double d, double w = 2, double h = 1) {
    Drag(0, 0, w, h);
    // With d 0 the depth type and depth are left as they are stored, and are not set to 2D.
    if (d != 0) {
      ASSERT_EQ(SetInt(kBoxCtlDepthType, 1), XPSET_REDRAW);
      ASSERT_EQ(SetDouble(kBoxCtlDepth, d), XPSET_REDRAW);
    }
  }
  // SetBox gets the address of a local copy, so a value it corrects in place is lost here; a test
  // that wants to see the correction calls SetBox with its own variable.
  int SetInt(unsigned long cid, int v) { return SetBox(record.instance, cid, &v); }
  int SetDouble(unsigned long cid, double v) { return SetBox(record.instance, cid, &v); }
  // Turns the untyped answer into a copy, since the next get may reuse the slot behind the
  // pointer. An empty result means the control has no value, which differs from a value of 0.
  std::optional<int> GetInt(unsigned long cid) {
    const int* v = static_cast<const int*>(GetBox(record.instance, cid));
    return v ? std::optional<int>(*v) : std::nullopt;
  }
  std::optional<double> GetDouble(unsigned long cid) {
    const double* v = static_cast<const double*>(GetBox(record.instance, cid));
    return v ? std::optional<double>(*v) : std::nullopt;
  }

  // Layer 1, or an empty layer while the scene has none.
  const modeler::Layer& Layer() const {
    // Static, so that the returned reference stays valid after the call.
    static const modeler::Layer none;
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(1);
    return l ? *l : none;
  }
  // The live polygons of layer 1 of the given host type.
  std::vector<const modeler::Polygon*> Live(std::uint32_t type) const {
    // The pointers lead into the layer's own list, so they are good until the scene is changed or
    // replaced.
    std::vector<const modeler::Polygon*> out;
    for (const modeler::Polygon& p : Layer().polygons)
      if (!p.removed && p.type == type) out.push_back(&p);
    return out;
  }
  // Layer 1's live faces as a solid to check.
  modeler::Saved Solid() const {
    modeler::Saved s;
    // Polygons name their points by id, so the positions are gathered by id first. The ids are
    // kept beside the positions in the result, so a check can tell shared points from coinciding
    // ones.
    std::map<std::uint64_t, modeler::P3> at;
    for (const modeler::Point& p : Layer().points) at[p.id] = {p.pos[0], p.pos[1], p.pos[2]};
    for (const modeler::Polygon* pol : Live(POLY_FACE)) {
      s.faces.emplace_back();
      s.ids.emplace_back();
      for (const std::uint64_t id : pol->points) {
        s.faces.back().push_back(at[id]);
        s.ids.back().push_back(id);
      }
    }
    return s;
  }
  std::vector<modeler::P3> Points() const {
    std::vector<modeler::P3> out;
    for (const modeler::Point& p : Layer().points)
      if (!p.removed) out.push_back({p.pos[0], p.pos[1], p.pos[2]});
    return out;
  }

  // A selected 4 x 4 x 4 box, x and y from 0 to 4, z from -4 to 0, facing
  // out: the volume the booleans work on.
  void PutBlock() {
    modeler::Scene next;
    std::vector<modeler::Id> ids;
    for (int k = 0; k < 8; ++k) {
      // The bits of k pick the corner: bit 0 is x, bit 1 is y and bit 2 is z, so k 5 gives (4, 0,
      // 0).
      const double p[3] = {k & 1 ? 4.0 : 0.0, k & 2 ? 4.0 : 0.0, k & 4 ? 0.0 : -4.0};
      modeler::Point& pt = next.AddPoint(next.current, 1, p);
      pt.selected = true;
      ids.push_back(pt.id);
    }
    next.SurfaceNamed(next.current, "Default");
    // Neighbouring faces run along their common edge in opposite directions: the first goes from
    // corner 0 to 2, the fifth from 2 back to 0. EdgesOnceEachWay relies on this after a boolean.
    for (const auto& f : {std::vector<int>{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2},
                          {1, 3, 7, 5}}) {
      modeler::Polygon p;
      p.type = POLY_FACE;
      p.surface = "Default";
      p.selected = true;
      for (int i : f) p.points.push_back(ids[i]);
      next.AddPolygon(next.current, 1, p);
    }
    host.ReplaceScene(next);
  }

  // A button that was never made counts as not shown.
  bool Shown(const SSlave<UcsBut>& b) const { return b.Obj() && b->shown; }
  // OFF ADD SLC SUB INT as shown now.
  std::vector<bool> Buttons() {
    const AutoBool_pol& a = Rec().autoBool;
    return {Shown(a.butOff), Shown(a.butAdd), Shown(a.butSlc), Shown(a.butSub), Shown(a.butInt)};
  }

  std::string presets;
  OldLibFile::Maker maker = nullptr;
};

// ---------------------------------------------------------------- protocol

TEST_F(BoxToolTest, ForeignVersionsAreRefusedAndMakeNothing) {
  // A refused version returns 1 and leaves no instance. The normal activation afterwards shows
  // that the failed attempts don't get in its way.
  for (int version : {3, 5}) {
    EXPECT_EQ(SketchHostTest::Activate(&Activate_q_BoxTool, version), 1) << version;
    EXPECT_EQ(record.instance, nullptr) << version;
  }
  Activate();
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
}

TEST_F(BoxToolTest, CallbacksDriveTheTestAnswerAndTheRedraw) {
  Activate();
  void* inst = record.instance;
  const struct {
    int flags;
    int test;
  } downs[] = {{0, TOOLTEST_UPDATE}, {kSketchCloneFlag, TOOLTEST_CLONE}, {kSketchCloneFlag | 1, TOOLTEST_CLONE},
               {1, TOOLTEST_UPDATE}};
  // The clone flag alone decides between clone and update; the other bit, with it or without it,
  // changes nothing.
  for (const auto& d : downs) {
    EXPECT_EQ(Down(0, 0, d.flags), 1);
    EXPECT_EQ(record.test(inst), d.test) << d.flags;
  }
  Adjust(2, 1);
  // The move marks the view dirty and the drawing clears it; the build in turn clears the pending
  // test answer.
  EXPECT_EQ(funcs.dirty(inst), kSketchDirty);
  Draw();
  EXPECT_EQ(funcs.dirty(inst), 0);
  Build();
  EXPECT_EQ(record.test(inst), TOOLTEST_NOTHING);

  // Drop, reset and activate reset the input; a later event is ignored.
  ASSERT_TRUE(Rec().tool->IsPhased());
  // Code 3 is past the known events, so neither the dirty flag nor the input may change.
  funcs.event(inst, 3);
  EXPECT_EQ(funcs.dirty(inst), 0);
  EXPECT_TRUE(Rec().tool->IsPhased());
  for (int code : {0, 1, 2}) {
    Drag(0, 0, 2, 1);
    // Drawing and building first bring the dirty flag and the test answer to rest, so the values
    // expected below can come from the event alone. The drag is repeated for each code because the
    // event before it reset the input.
    Draw();
    Build();
    funcs.event(inst, code);
    EXPECT_EQ(funcs.dirty(inst), kSketchDirty) << code;
    EXPECT_EQ(record.test(inst), TOOLTEST_UPDATE) << code;
    EXPECT_FALSE(Rec().tool->IsPhased()) << code;
  }
}

TEST_F(BoxToolTest, EndStoresTheWorkPlaneAndSavesTheOptions) {
  Activate();
  const auto files = [this]() {
    // Counts the regular files below the test's home, leaving out the preset folder, which the
    // test itself fills.
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(home.Home()))
      n += e.is_regular_file() && e.path().string().find("/presets/") == std::string::npos;
    return n;
  };
  const int before = files();
  DragBox(1);
  Build();
  // Emptied first, so that a work plane found afterwards must have been stored by the end
  // callback.
  lw_scene->prevUcs.ResetObj();
  record.end(record.instance, 1);
  ASSERT_NE(lw_scene->prevUcs.Obj(), nullptr);
  EXPECT_TRUE(lw_scene->prevUcs->csys.origin == Rec().Tool().WorkUcs()->csys.origin);
  EXPECT_GT(files(), before);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  // Ending the tool also releases the volumes it collected and leaves the input unfinished.
  EXPECT_EQ(Rec().volumes->volumes.objects.count, 0);
  EXPECT_FALSE(Rec().tool->IsPhased());
}

// ------------------------------------------------------------ the buttons

TEST_F(BoxToolTest, ButtonsFollowTheVolumesTheOutputAndTheDepth) {
  Activate();
  Tag* mode = SketchSetField("BoolOpt", "BoolMode");
  ASSERT_NE(mode, nullptr);
  // An empty layer: the mode forced to off, no button.
  *mode->IntM() = 2;
  DragBox(0);
  Build();
  // With no volume to combine with, the stored mode itself is changed, not just hidden.
  EXPECT_EQ(mode->Int(), 0);
  EXPECT_EQ(Buttons(), std::vector<bool>(5, false));
}

TEST_F(BoxToolTest, ButtonsOverAVolume) {
  PutBlock();
  Activate();
  Tag* mode = SketchSetField("BoolOpt", "BoolMode");
  *mode->IntM() = 2;
  // Lies within the selected block's top, so there is a volume to combine with and the stored mode
  // can stay.
  Drag(1, 1, 2, 2);
  ASSERT_EQ(SetInt(kBoxCtlDepthType, 1), XPSET_REDRAW);
  // Depth exactly 0: a slice, not an addition.
  ASSERT_EQ(SetDouble(kBoxCtlDepth, 0), XPSET_REDRAW);
  Build();
  // At depth 0 the slice button takes the place of the add button; with the depth of 0.5 set
  // below, the two change places.
  EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, true, true, true}));
  ASSERT_EQ(SetDouble(kBoxCtlDepth, 0.5), XPSET_REDRAW);
  Build();
  EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false, true, true}));
  // Not shown for NURBS output: hidden, the mode kept.
  ASSERT_EQ(SetInt(kLegacyCtlGeomType, 1), XPSET_REDRAW);
  Build();
  EXPECT_EQ(Buttons(), std::vector<bool>(5, false));
  // Unlike the empty layer, NURBS output leaves the stored mode alone, so it is back in force once
  // polygons are chosen again.
  EXPECT_EQ(mode->Int(), 2);
}

// ---------------------------------------------------------------- builds

TEST_F(BoxToolTest, ABoxIsOneClosedSolidOfEightPointsAndSixQuads) {
  Activate();
  // Set before the build, because the colour ends up as a tag on the written faces, which the loop
  // below looks for.
  ASSERT_EQ(SetInt(kSketchCtlColor, 3), XPSET_REDRAW);
  DragBox(1);
  Build();
  const auto faces = Live(POLY_FACE);
  ASSERT_EQ(faces.size(), 6u);
  for (const modeler::Polygon* f : faces) {
    EXPECT_EQ(f->points.size(), 4u);
    const auto tag = f->tags.find(lwcode::kCOLR);
    ASSERT_NE(tag, f->tags.end());
    EXPECT_EQ(tag->second, "DkRed");
  }
  const auto pts = Points();
  // Eight and not twenty-four: the six quads share their corners.
  ASSERT_EQ(pts.size(), 8u);
  for (const modeler::P3& p : pts) {
    EXPECT_TRUE(p[0] == 0 || p[0] == 2) << p[0];
    EXPECT_TRUE(p[1] == 0 || p[1] == 1) << p[1];
    // Accepts z at 0 or one unit to either side of it, so the test doesn't depend on which way the
    // depth runs.
    EXPECT_NEAR(std::fabs(p[2]), p[2] == 0 ? 0 : 1, 1e-12);
  }
  const modeler::Saved s = Solid();
  EXPECT_TRUE(modeler::EdgesOnceEachWay(s));
  // 2 x 1 x 1 gives 2. The volume also proves the faces point outwards, since a solid turned
  // inside out would not give the expected sign.
  EXPECT_NEAR(modeler::Volume(s), 2, 1e-9);
}

TEST_F(BoxToolTest, NothingIsWrittenWithoutAFullInput) {
  Activate();
  const double tol = SketchTolerance();
  // A width of exactly the tolerance (the drag of the top view's 0.01 per
  // pixel gives a tolerance of 1e-4).
  Drag(0, 0, 2, 1);
  // Set through the panel, so that the width is exactly the tolerance; the build asks for more
  // than that, and equal is refused.
  ASSERT_EQ(SetDouble(kBoxCtlWidth, tol), XPSET_REDRAW);
  Build();
  EXPECT_TRUE(Live(POLY_FACE).empty());
  EXPECT_TRUE(Points().empty());

  // An unfinished input: nothing dragged yet.
  funcs.event(record.instance, TOOLEVENT_RESET);
  Build();
  EXPECT_TRUE(Points().empty());

  // No input tool at all.
  Drag(0, 0, 2, 1);
  Rec().Tool().shapeLib = nullptr;
  // Takes the tool out of the record without destroying it, so BuildBox meets a record with no
  // tool while the tool can still be given back.
  std::unique_ptr<BTool> gone(Rec().tool.release());
  EXPECT_EQ(BuildBox(record.instance, nullptr), nullptr);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  // The tool and its link to the library are put back as the setup left them, so that the record
  // can be torn down in the usual way.
  Rec().tool.reset(gone.release());
  static_cast<RectTool&>(*Rec().tool).shapeLib = Rec().library.get();
  EXPECT_TRUE(Points().empty());
}

TEST_F(BoxToolTest, APyramidWritesOnlyItsFivePoints) {
  Activate();
  ASSERT_EQ(SetInt(kBoxCtlPrim, 1), XPSET_REDRAW);
  DragBox(1);
  Build();
  // Four corners of the base and the apex, so a point left over from a box's eight would be
  // noticed.
  EXPECT_EQ(Points().size(), 5u);
  EXPECT_EQ(Live(POLY_FACE).size(), 5u);
  const modeler::Saved s = Solid();
  EXPECT_TRUE(modeler::EdgesOnceEachWay(s));
  // A third of base times height: 2 x 1 x 1 / 3.
  EXPECT_NEAR(modeler::Volume(s), 2.0 / 3.0, 1e-9);
}

TEST_F(BoxToolTest, NurbsOutputWritesSixSurfacesWithoutBooleans) {
  PutBlock();
  Activate();
  *SketchSetField("BoolOpt", "BoolMode")->IntM() = 2;
  ASSERT_EQ(SetInt(kLegacyCtlGeomType, 1), XPSET_REDRAW);
  Drag(1, 1, 2, 2);
  ASSERT_EQ(SetInt(kBoxCtlDepthType, 1), XPSET_REDRAW);
  ASSERT_EQ(SetDouble(kBoxCtlDepth, 1), XPSET_REDRAW);
  Build();
  // The stored "sub" would drop surfaces on the boolean path: they are
  // written as they are, beside the block.
  EXPECT_EQ(Live(lwcode::kQSUR).size(), 6u);
  // These six faces are the block's own, so the count also shows that the new surfaces cut nothing
  // from it.
  EXPECT_EQ(Live(POLY_FACE).size(), 6u);
  EXPECT_EQ(Buttons(), std::vector<bool>(5, false));
  // The boolean choice has no value in the panel while NURBS output is chosen.
  EXPECT_FALSE(GetInt(kLegacyCtlPolBoolean).has_value());
}

TEST_F(BoxToolTest, SubtractionOverABlockLeavesItClosedWithTheVolumesAddingUp) {
  PutBlock();
  Activate();
  ASSERT_EQ(SetInt(kLegacyCtlPolBoolean, 2), XPSET_REDRAW);
  // A 1 x 1 rectangle well inside the 4 x 4 top, so the cut of depth 2 makes a pocket and doesn't
  // reach a side or the bottom.
  Drag(1.5, 1.5, 2.5, 2.5);
  ASSERT_EQ(SetInt(kBoxCtlDepthType, 1), XPSET_REDRAW);
  ASSERT_EQ(SetDouble(kBoxCtlDepth, 2), XPSET_REDRAW);
  Build();
  const modeler::Saved s = Solid();
  EXPECT_TRUE(modeler::EdgesOnceEachWay(s));
  // The block's 4 x 4 x 4 = 64 less the pocket's 2 leaves 62.
  EXPECT_NEAR(modeler::Volume(s), 64 - 1 * 1 * 2, 1e-9);
}

// The library's one shape, the unit square of a 2D library extruded with
// the depth or the unit cube of a 3D library, fitted into a 4 x 2 x 1 box.
TEST_F(BoxToolTest, LibraryShapesArePlacedIntoTheRectangle) {
  Put("ShapeLib2D", "square.s2d", kSquare2D);
  Put("ShapeLib3D", "cube.s3d", kCube3D);
  for (int prim : {2, 3}) {
    SCOPED_TRACE(prim);
    // Starts each round with an empty scene, so that the counts and the volume belong to one
    // primitive.
    host.ReplaceScene(modeler::Scene());
    Activate();
    ASSERT_EQ(SetInt(kBoxCtlPrim, prim), XPSET_REDRAW);
    // Two files were put down and one is seen, since the two primitives look in different type
    // folders.
    ASSERT_EQ(Rec().library->FileCount(), 1);
    DragBox(1, 4, 2);
    Build();
    const modeler::Saved s = Solid();
    EXPECT_EQ(s.faces.size(), 6u);
    EXPECT_TRUE(modeler::EdgesOnceEachWay(s));
    // The unit shape is stretched to 4 x 2 x 1, so the volume has to be 8.
    EXPECT_NEAR(modeler::Volume(s), 8, 1e-6);
    for (const modeler::P3& p : Points()) {
      // The distance to the nearer of the two planes must be 0, which puts the point on one end of
      // the box, at x 0 or x 4. The next lines do the same for y and z, with z allowed on either
      // side.
      EXPECT_NEAR(std::min(std::fabs(p[0]), std::fabs(p[0] - 4)), 0, 1e-9);
      EXPECT_NEAR(std::min(std::fabs(p[1]), std::fabs(p[1] - 2)), 0, 1e-9);
      EXPECT_NEAR(std::min(std::fabs(p[2]), std::fabs(std::fabs(p[2]) - 1)), 0, 1e-9);
    }
    // Gives the instance back to the tool, so the next round activates a new one; the pointer is
    // cleared because the record is gone.
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

TEST_F(BoxToolTest, AnEmptyLibraryWritesNothing) {
  Activate();
  // No file was put down, so BuildLibShape returns false for both library primitives and PrimWrite
  // is never reached, though the drag itself is complete.
  for (int prim : {2, 3}) {
    ASSERT_EQ(SetInt(kBoxCtlPrim, prim), XPSET_REDRAW);
    EXPECT_EQ(Rec().library->FileCount(), 0);
    DragBox(1);
    Build();
    EXPECT_TRUE(Points().empty()) << prim;
  }
}

// ------------------------------------------------------------------ panel

TEST_F(BoxToolTest, ChoicesFoldIntoTheirListsAndSwitchTheLibrary) {
  Activate();
  const struct {
    int value, stored;
  } prims[] = {{5, 1}, {-1, 3}, {-5, 3}, {2, 2}, {0, 0}};
  for (const auto& p : prims) {
    EXPECT_EQ(SetInt(kBoxCtlPrim, p.value), XPSET_REDRAW) << p.value;
    EXPECT_EQ(GetInt(kBoxCtlPrim), p.stored) << p.value;
    // Compares addresses: the library has to stand on the option record of the folded number, for
    // instance BoxLib[1] after a 5.
    EXPECT_EQ(Rec().library->CurRecord(), &options->BoxLib[p.stored]) << p.value;
  }
  const struct {
    unsigned long cid;
    int value, stored;
  } folds[] = {{kLegacyCtlGeomType, -1, 1}, {kLegacyCtlGeomType, 4, 0}, {kBoxCtlDepthType, -5, 1},
               {kBoxCtlDepthType, 2, 0}};
  // The same folding with two choices: -1 and -5 become 1, while 4 and 2 become 0.
  for (const auto& f : folds) {
    EXPECT_EQ(SetInt(f.cid, f.value), XPSET_REDRAW);
    EXPECT_EQ(GetInt(f.cid), f.stored) << f.value;
  }
}

TEST_F(BoxToolTest, ValuesAreKeptInTheirRanges) {
  Activate();
  // "U Size": only with UV maps on real-world sizes; a negative one is 0,
  // also in the panel's value.
  EXPECT_FALSE(GetDouble(kLegacyCtlUvSizeU).has_value());
  ASSERT_EQ(SetInt(kLegacyCtlUvActive, 1), XPSET_REDRAW);
  ASSERT_EQ(SetInt(kLegacyCtlUvRealWorld, 1), XPSET_REDRAW);
  // A named variable, because SetBox writes the corrected value back through the pointer and the
  // check below reads it.
  double u = -2;
  EXPECT_EQ(SetBox(record.instance, kLegacyCtlUvSizeU, &u), XPSET_REDRAW);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(GetDouble(kLegacyCtlUvSizeU), 0.0);
  EXPECT_EQ(options->UvLeg.SizeU, 0);

  // "preview rows" at least 1, on a library record.
  ASSERT_EQ(SetInt(kBoxCtlPrim, 2), XPSET_REDRAW);
  EXPECT_EQ(SetInt(kBoxCtlRows, 0), XPSET_REDRAW);
  // 0 is raised to 1 and still counts as a change.
  EXPECT_EQ(GetInt(kBoxCtlRows), 1);

  // "shape freeze error" (shown for the 2D library only) is raised to a
  // tenth of the pixel size.
  Down(0, 0);
  EXPECT_EQ(SetDouble(kBoxCtlFreezeErr, 1e-9), XPSET_REDRAW);
  // The press above gives the scene an event with a viewport, whose pixel size of 0.01 raises the
  // entered 1e-9 to 0.001.
  EXPECT_NEAR(*GetDouble(kBoxCtlFreezeErr), 0.1 * 0.01, 1e-12);
  ASSERT_EQ(SetInt(kBoxCtlPrim, 0), XPSET_REDRAW);
  // A box has no curves to flatten, so the control loses its value as soon as the primitive
  // changes.
  EXPECT_FALSE(GetDouble(kBoxCtlFreezeErr).has_value());

  // "Size Preset" never shows a choice.
  EXPECT_EQ(GetInt(kBoxCtlPreset), -1);
}

TEST_F(BoxToolTest, CenterMovesTheToolsOrigin) {
  Activate();
  Drag(0, 0, 2, 1);
  const double at[3] = {5, 6, 0};
  // The centre is passed as three doubles through the untyped pointer; the cast is needed because
  // SetBox takes a pointer to non-const.
  EXPECT_EQ(SetBox(record.instance, kBoxCtlCenter, const_cast<double*>(at)), XPSET_REDRAW);
  const double* c = static_cast<const double*>(GetBox(record.instance, kBoxCtlCenter));
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(c[0], 5, 1e-9);
  EXPECT_NEAR(c[1], 6, 1e-9);
  // A single NaN is enough to refuse the whole point, though the other two numbers are good.
  const double bad[3] = {0, std::nan(""), 0};
  EXPECT_EQ(SetBox(record.instance, kBoxCtlCenter, const_cast<double*>(bad)), XPSET_NOTHING);
}

TEST_F(BoxToolTest, SurfaceMakesTheChosenSurfaceCurrent) {
  modeler::Scene next;
  next.SurfaceNamed(next.current, "Default");
  next.SurfaceNamed(next.current, "Brick");
  host.ReplaceScene(next);
  Activate();
  EXPECT_EQ(GetInt(kLegacyCtlSurface), 0);
  EXPECT_EQ(SetInt(kLegacyCtlSurface, 1), XPSET_REDRAW);
  EXPECT_STREQ(get_active_surface_name(), "Brick");
  EXPECT_EQ(GetInt(kLegacyCtlSurface), 1);
  // There are two surfaces, 0 and 1, so 2 is one past the end. It is refused and not folded, and
  // the current surface stays.
  EXPECT_EQ(SetInt(kLegacyCtlSurface, 2), XPSET_NOTHING);
  EXPECT_STREQ(get_active_surface_name(), "Brick");
}

TEST_F(BoxToolTest, RefusedValuesAndUnknownIdsAnswerNothing) {
  Activate();
  // The boolean mode is not folded the way the primitive is, so 7 and -1 are refused; the last id
  // belongs to no control.
  const struct {
    unsigned long cid;
    int value;
  } refused[] = {{kLegacyCtlPolBoolean, 7}, {kLegacyCtlPolBoolean, -1}, {0x8999, 0}};
  for (const auto& r : refused) EXPECT_EQ(SetInt(r.cid, r.value), XPSET_NOTHING) << std::hex << r.cid;
  // A colour past the list is its last item, as every sketch panel keeps it.
  EXPECT_EQ(SetInt(kSketchCtlColor, 13), XPSET_REDRAW);
  EXPECT_EQ(GetInt(kSketchCtlColor), 12);
  // A null value is refused before the id is looked at, even for a control that exists.
  EXPECT_EQ(SetBox(record.instance, kBoxCtlPrim, nullptr), XPSET_NOTHING);
  EXPECT_EQ(SetDouble(kBoxCtlDepth, std::nan("")), XPSET_NOTHING);
  EXPECT_EQ(GetBox(record.instance, 0x8999), nullptr);
}

TEST_F(BoxToolTest, EveryHandledIdRedrawsAndSavesTheOptions) {
  Activate();
  Drag(0, 0, 2, 1);
  // The order helps the doubles that come later: the depth type is set to 3D, and UV maps and
  // real-world sizes are switched on, before depth and the UV sizes are set.
  const unsigned long ints[] = {kSketchCtlColor, kLegacyCtlPolBoolean, kLegacyCtlReduce,   kBoxCtlPrim,
                                kLegacyCtlGeomType, kBoxCtlThumbs,     kBoxCtlShape,        kBoxCtlLibrary,
                                kBoxCtlRows,        kBoxCtlMode,       kBoxCtlDepthType,    kLegacyCtlUvActive,
                                kLegacyCtlUvRealWorld, kBoxCtlShowDim};
  for (unsigned long cid : ints) {
    // Both flags are cleared in each round, so that what is found afterwards was set by this
    // control and not by the one before.
    Rec().testCode = TOOLTEST_NOTHING;
    Rec().dirtyFlag = 0;
    EXPECT_EQ(SetInt(cid, 1), XPSET_REDRAW) << std::hex << cid;
    EXPECT_EQ(Rec().testCode, TOOLTEST_UPDATE) << std::hex << cid;
    EXPECT_EQ(Rec().dirtyFlag, 1) << std::hex << cid;
  }
  const unsigned long dbls[] = {kBoxCtlWidth, kBoxCtlHeight, kBoxCtlDepth, kLegacyCtlUvSizeU, kLegacyCtlUvSizeV};
  for (unsigned long cid : dbls) {
    EXPECT_EQ(SetDouble(cid, 1.5), XPSET_REDRAW) << std::hex << cid;
  }
  EXPECT_EQ(GetDouble(kBoxCtlWidth), 1.5);
  // What was set is in the saved options: a fresh load reads it back.
  SObject<OptLeg> legacy;
  // Loaded into new objects, so that the 1.5 found there comes from the saved file and not from
  // the live options, which hold it anyway.
  SObject<Opt> reread;
  legacy = new OptLeg;
  reread = new Opt;
  ASSERT_TRUE(LoadOptions(legacy, reread));
  EXPECT_EQ(legacy->UvLeg.SizeU, 1.5);
}

}  // namespace
