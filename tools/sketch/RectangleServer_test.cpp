// The rectangle sketch server through the host's callbacks: the plain
// rectangle written as one closed curve, library shapes scaled into the
// rectangle (from a test library of its own), and the panel's values.

#include "tools/sketch/RectangleServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Curs.h"
#include "options/GlobalOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/sketch/LibPanelFuncs.h"
#include "tools/sketch/RectSizePopup.h"
#include "tools/sketch/RectTool.h"
#include "tools/sketch/SketchServer_testutil.h"

namespace {

using V3 = Vec3<double>;

// A library of `files` shapes, each the unit square in its own
// coordinates; file `broken` does not load. It remembers the shape the
// build took.
class TestShapes : public BShapeLibrary {
 public:
  static inline int files = 3;
  static inline int broken = -1;
  static inline int used = -1;

  TestShapes() {
    VectorArray<V3, double> sq;
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}) sq.Add(p, 4);
    square.AddPolyLine(sq, true, 0, 4);
  }
  void ChangeLibIndex_LOCK(int index, bool rescan) override {
    BShapeLibrary::ChangeLibIndex_LOCK(index, rescan);
    ++rescans;
  }
  int FileCount() const override { return files; }
  bool IsPresetValid(int i) const override { return i >= 0 && i < files && i != broken; }
  const Cell* ShapeM() override { return IsPresetValid(CurrentIndex()) ? &cell : nullptr; }
  const Curs* ShapeCurs() override {
    used = CurrentIndex();
    return IsPresetValid(used) ? &square : nullptr;
  }
  Vec3<double> ShapeSize() override { return V3(1, 1, 0); }

  Curs square;
  IntCell cell;
  int rescans = 0;
};

class RectServerTest : public SketchHostTest {
 protected:
  void SetUp() override {
    SketchHostTest::SetUp();
    if (HasFatalFailure()) return;
    TestShapes::files = 3;
    TestShapes::broken = -1;
    TestShapes::used = -1;
    BShapeLibrary::InstallFactory([]() -> BShapeLibrary* { return new TestShapes; });
  }
  void TearDown() override {
    SketchHostTest::TearDown();
    BShapeLibrary::InstallFactory(nullptr);
  }

  void Activate() {
    ASSERT_EQ(SketchHostTest::Activate(&Activate_q_RectangleTool), 0);
    ASSERT_NE(record.instance, nullptr);
  }
  st_RectangleData& Rec() { return SketchHostTest::Rec<st_RectangleData>(); }
  TestShapes& Lib() { return static_cast<TestShapes&>(*Rec().lib); }

  void Drag(double x0, double y0, double x1, double y1) {
    st_LWToolEvent down = At(x0, y0), to = At(x1, y1);
    funcs.down(record.instance, &down);
    funcs.adjust(record.instance, &to, 0);
  }
  // The texts one draw writes.
  std::vector<std::string> DrawnTexts() { return Draw().texts; }
  int SetInt(unsigned long cid, int v) { return SetRectangle(record.instance, cid, &v); }
  int SetDouble(unsigned long cid, double v) { return SetRectangle(record.instance, cid, &v); }
  std::optional<int> GetInt(unsigned long cid) {
    const int* v = static_cast<const int*>(GetRectangle(record.instance, cid));
    return v ? std::optional<int>(*v) : std::nullopt;
  }
  std::optional<double> GetDouble(unsigned long cid) {
    const double* v = static_cast<const double*>(GetRectangle(record.instance, cid));
    return v ? std::optional<double>(*v) : std::nullopt;
  }

  // The live polygons of layer 1 as lists of their distinct points.
  std::vector<std::vector<V3>> Written() {
    std::vector<std::vector<V3>> out;
    const modeler::Layer* layer = host.scene.CurrentObject().FindLayer(1);
    if (!layer) return out;
    for (const modeler::Polygon& pol : layer->polygons) {
      if (pol.removed) continue;
      // A curve lists each segment's two ends: every corner once.
      std::vector<modeler::Id> ids;
      for (modeler::Id id : pol.points)
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
      std::vector<V3> pts;
      for (modeler::Id id : ids) {
        for (const modeler::Point& p : layer->points)
          if (p.id == id) pts.emplace_back(p.pos[0], p.pos[1], p.pos[2]);
      }
      out.push_back(pts);
    }
    return out;
  }
};

// The corners of a written curve, sorted, for comparing without caring
// where the curve starts.
std::vector<V3> Sorted(std::vector<V3> pts) {
  std::sort(pts.begin(), pts.end(), [](const V3& a, const V3& b) {
    return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
  });
  return pts;
}

void ExpectCorners(const std::vector<V3>& got, std::vector<V3> want) {
  ASSERT_EQ(got.size(), want.size());
  const std::vector<V3> g = Sorted(got), w = Sorted(want);
  for (std::size_t i = 0; i < g.size(); ++i) {
    EXPECT_NEAR(g[i].x, w[i].x, 1e-9);
    EXPECT_NEAR(g[i].y, w[i].y, 1e-9);
    EXPECT_NEAR(g[i].z, w[i].z, 1e-9);
  }
}

TEST_F(RectServerTest, PlainRectangleIsOneClosedCurve) {
  Activate();
  Build();  // no rectangle yet: nothing
  EXPECT_TRUE(Written().empty());
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  Drag(0, 0, 3, -2);
  Build();
  const auto w = Written();
  ASSERT_EQ(w.size(), 1u);
  ExpectCorners(w[0], {V3(0, 0, 0), V3(3, 0, 0), V3(3, -2, 0), V3(0, -2, 0)});
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
}

// "Width" and "Height" write through the size's links: the rectangle keeps
// its fixed corner, and a second tool on the same size hears of it.
TEST_F(RectServerTest, WidthAndHeightReachEveryToolOnTheSize) {
  Activate();
  Drag(0, 0, 3, -2);
  RectTool other;
  Tag* size = SketchOptField("RectSize");
  ASSERT_NE(size, nullptr);
  other.SetSize(*size);
  other.Refresh();
  ASSERT_FALSE(other.IsDirty());

  EXPECT_EQ(SetDouble(kRectCtlWidth, 5), XPSET_REDRAW);
  EXPECT_TRUE(other.IsDirty());
  EXPECT_EQ(GetDouble(kRectCtlWidth), 5.0);
  EXPECT_DOUBLE_EQ(other.X(), 5.0);
  Build();
  auto w = Written();
  ASSERT_EQ(w.size(), 1u);
  ExpectCorners(w[0], {V3(0, 0, 0), V3(5, 0, 0), V3(5, -2, 0), V3(0, -2, 0)});

  // A negative or not-a-number size is refused and changes nothing.
  other.Refresh();
  for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(SetDouble(kRectCtlHeight, bad), XPSET_NOTHING);
    EXPECT_EQ(GetDouble(kRectCtlHeight), 2.0);
    EXPECT_FALSE(other.IsDirty());
  }
}

// "Show Dimension" adds the rectangle's two side lengths to what the tool
// draws; the draw clears the pending redraw.
TEST_F(RectServerTest, ShowDimensionDrawsTheSides) {
  Activate();
  Drag(0, 0, 3, -2);
  const std::vector<std::string> plain = DrawnTexts();
  EXPECT_EQ(funcs.dirty(record.instance), 0);
  ASSERT_EQ(SetInt(kRectCtlShowDim, 1), XPSET_REDRAW);
  EXPECT_EQ(GetInt(kRectCtlShowDim), 1);
  EXPECT_NE(funcs.dirty(record.instance), 0);
  const std::vector<std::string> dims = DrawnTexts();
  EXPECT_EQ(funcs.dirty(record.instance), 0);
  EXPECT_EQ(dims.size(), plain.size() + 2);
}

TEST_F(RectServerTest, CentreModeFromThePanel) {
  Activate();
  EXPECT_EQ(GetInt(kRectCtlMode), 1);
  EXPECT_EQ(SetInt(kRectCtlMode, 0), XPSET_REDRAW);
  EXPECT_EQ(GetInt(kRectCtlMode), 0);
  Drag(0, 0, 3, -2);
  Build();
  const auto w = Written();
  ASSERT_EQ(w.size(), 1u);
  ExpectCorners(w[0], {V3(-3, 2, 0), V3(3, 2, 0), V3(3, -2, 0), V3(-3, -2, 0)});
  // "Center" in work-plane coordinates: the first click is the plane's
  // origin. Moved from the panel, the whole rectangle follows.
  const double* c = static_cast<const double*>(GetRectangle(record.instance, kRectCtlCenter));
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(c[0], 0, 1e-9);
  EXPECT_NEAR(c[1], 0, 1e-9);
  EXPECT_NEAR(c[2], 0, 1e-9);
  double to[3] = {1, 0.5, 0};
  EXPECT_EQ(SetRectangle(record.instance, kRectCtlCenter, to), XPSET_REDRAW);
  c = static_cast<const double*>(GetRectangle(record.instance, kRectCtlCenter));
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(c[0], 1, 1e-9);
  EXPECT_NEAR(c[1], 0.5, 1e-9);
  const double* lw = Rec().Tool().ConvHndPosUCStoLW(to);
  const V3 centre(lw[0], lw[1], lw[2]);
  Build();
  const auto moved = Written();
  ASSERT_EQ(moved.size(), 2u);
  ExpectCorners(moved[1], {centre + V3(-3, 2, 0), centre + V3(3, 2, 0), centre + V3(3, -2, 0),
                           centre + V3(-3, -2, 0)});
  // Not a point: refused.
  double bad[3] = {std::numeric_limits<double>::quiet_NaN(), 0, 0};
  EXPECT_EQ(SetRectangle(record.instance, kRectCtlCenter, bad), XPSET_NOTHING);
}

struct LibCase {
  const char* name;
  int files, broken, stored;
  int used;    // the shape the build takes (-1: none)
  int stored2; // the shape index stored after the build
};

// "LIB1D" and "LIB2D": the stored shape index brought into range (and
// stored back), the unit square scaled onto the rectangle; an empty folder
// or a shape that does not load writes nothing, not even the rectangle.
TEST_F(RectServerTest, LibraryShapeScaledIntoTheRectangle) {
  const LibCase cases[] = {
      {"old negative index", 4, -1, -2, 2, 2},
      {"index beyond the files", 3, -1, 7, 1, 1},
      {"empty folder", 0, -1, 1, -1, 1},
      {"broken shape", 3, 1, 1, -1, 1},
  };
  for (int prim : {1, 2}) {
    for (const LibCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " prim " << prim);
      if (record.instance) funcs.done(record.instance);
      record.instance = nullptr;
      TestShapes::files = c.files;
      TestShapes::broken = c.broken;
      TestShapes::used = -1;
      Activate();
      ASSERT_EQ(SetInt(kRectCtlPrim, prim), XPSET_REDRAW);
      EXPECT_EQ(Lib().recordIndex, prim);
      st_LIB_OPTIONS& rec = options->RectLib[prim];
      rec.FileI = c.stored;
      Drag(0, 0, 3, -2);
      const std::size_t before = Written().size();
      Build();
      EXPECT_EQ(TestShapes::used, c.used);
      EXPECT_EQ(rec.FileI, c.stored2);
      const auto w = Written();
      if (c.used < 0) {
        EXPECT_EQ(w.size(), before);
        continue;
      }
      ASSERT_EQ(w.size(), before + 1);
      ExpectCorners(w.back(), {V3(0, 0, 0), V3(3, 0, 0), V3(3, -2, 0), V3(0, -2, 0)});
    }
  }
}

TEST_F(RectServerTest, PrimitiveSelectsItsLibraryRecord) {
  Activate();
  EXPECT_EQ(Lib().recordIndex, 0);
  EXPECT_EQ(Lib().records.count, 3);
  EXPECT_EQ(Lib().records[2], &options->RectLib[2]);
  const int before = Lib().rescans;
  EXPECT_EQ(SetInt(kRectCtlPrim, 2), XPSET_REDRAW);
  EXPECT_EQ(GetInt(kRectCtlPrim), 2);
  EXPECT_EQ(Lib().recordIndex, 2);
  EXPECT_EQ(Lib().rescans, before + 1);
  // Past the list: its last choice; below it: the first.
  EXPECT_EQ(SetInt(kRectCtlPrim, 3), XPSET_REDRAW);
  EXPECT_EQ(GetInt(kRectCtlPrim), 2);
  EXPECT_EQ(SetInt(kRectCtlPrim, -4), XPSET_REDRAW);
  EXPECT_EQ(GetInt(kRectCtlPrim), 0);
}

TEST_F(RectServerTest, ShapeLibraryAndPreviewRows) {
  Activate();
  ASSERT_EQ(SetInt(kRectCtlPrim, 1), XPSET_REDRAW);
  st_LIB_OPTIONS& rec = options->RectLib[1];
  rec.LibType = 1;
  rec.FileI = 1;
  EXPECT_EQ(GetInt(kRectCtlShape), 1);

  struct Case {
    int value, record, field;
  } cases[] = {
      {2, 2, 2},  // in range: both
      {5, 2, 5},  // beyond the files: only the library's own field
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(SetInt(kRectCtlShape, c.value), XPSET_REDRAW);
    EXPECT_EQ(rec.FileI, c.record);
    EXPECT_EQ(Lib().CurrentIndex(), c.field);
  }

  EXPECT_EQ(SetInt(kRectCtlRows, 0), XPSET_REDRAW);
  EXPECT_EQ(rec.Rows, 1);
  EXPECT_EQ(SetInt(kRectCtlRows, 4), XPSET_REDRAW);
  EXPECT_EQ(GetInt(kRectCtlRows), 4);
  EXPECT_EQ(SetInt(kRectCtlLibrary, 1), XPSET_REDRAW);
  EXPECT_EQ(Lib().DirIndex(), 1);

  // The plain rectangle's record names no library: no rows and no freeze
  // error to show.
  ASSERT_EQ(SetInt(kRectCtlPrim, 0), XPSET_REDRAW);
  EXPECT_EQ(GetInt(kRectCtlRows), std::nullopt);
  *SketchPrimField("CurBoolean")->IntM() = 1;
  *SketchPrimField("CurPolBoolean")->IntM() = 1;
  EXPECT_EQ(GetDouble(kSketchCtlFreezeErr), std::nullopt);
  ASSERT_EQ(SetInt(kRectCtlPrim, 1), XPSET_REDRAW);
  EXPECT_TRUE(GetDouble(kSketchCtlFreezeErr).has_value());
}

// The shared boolean controls through this panel: polygons have no "cut".
TEST_F(RectServerTest, BooleanModeCutWithPolygonsIsOff) {
  Activate();
  struct Case {
    int geometry, mode, stored;
  } cases[] = {{1, 4, 0}, {1, 2, 2}, {0, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.geometry << " " << c.mode);
    *SketchPrimField("CurPolBoolean")->IntM() = c.geometry;
    EXPECT_EQ(SetInt(kSketchCtlBoolMode, c.mode), XPSET_REDRAW);
    EXPECT_EQ(SketchPrimField("CurBoolean")->Int(), c.stored);
    EXPECT_EQ(GetInt(kSketchCtlBoolMode), c.stored);
  }
  // An id no control of the panel has.
  EXPECT_EQ(SetInt(0x8999, 1), XPSET_NOTHING);
  EXPECT_EQ(GetRectangle(record.instance, 0x8999), nullptr);
}

// Regression: a negative "Shape" must not reach the library, which takes
// its field modulo the file count and would index before its list.
TEST_F(RectServerTest, RectShapeNegative) {
  Activate();
  ASSERT_EQ(SetInt(kRectCtlPrim, 1), XPSET_REDRAW);
  st_LIB_OPTIONS& rec = options->RectLib[1];
  rec.FileI = 2;
  Lib().SetCurrentIndex(2);
  EXPECT_EQ(SetInt(kRectCtlShape, -1), XPSET_NOTHING);
  EXPECT_EQ(rec.FileI, 2);
  EXPECT_EQ(Lib().CurrentIndex(), 2);
}

TEST_F(RectServerTest, SizePresetSavedThenLoaded) {
  namespace fs = std::filesystem;
  globalm = &modeler::Host::Global;
  Activate();
  const fs::path root = fs::path(home.Root()) / "presets";
  g_opt->Global().SetUserPresetPathText(root.string().c_str());
  Drag(0, 0, 3, -2);
  ASSERT_NE(PanelRectangle(record.instance), nullptr);
  ASSERT_EQ(rect_sizeSL.Obj(), Rec().Tool().SizeP());

  // "<Save Preset>" comes second to last; the host answers the name.
  const int count = rectsize_popupcount(nullptr);
  ASSERT_GE(count, 2);
  modeler::PanelAnswer a;
  a.actions.push_back({modeler::PanelAction::kSet, "Enter Name", "Three"});
  a.ok = true;
  host.script.AnswerPanel(a);
  EXPECT_EQ(SetInt(kRectCtlPreset, count - 2), XPSET_REDRAW);
  ASSERT_TRUE(fs::is_regular_file(root / "RectSize" / "Three.zarvo"));
  EXPECT_EQ(GetInt(kRectCtlPreset), -1);

  SetDouble(kRectCtlWidth, 7);
  SetDouble(kRectCtlHeight, 1);
  ASSERT_EQ(rectsize_popupcount(nullptr), count + 1);
  EXPECT_STREQ(rectsize_popupname(nullptr, 0), "Three.zarvo");
  EXPECT_EQ(SetInt(kRectCtlPreset, 0), XPSET_REDRAW);
  EXPECT_EQ(GetDouble(kRectCtlWidth), 3.0);
  EXPECT_EQ(GetDouble(kRectCtlHeight), 2.0);
  EXPECT_EQ(GetInt(kRectCtlPreset), -1);
}

TEST_F(RectServerTest, PanelPutsTheLibraryInGlv) {
  globalm = &modeler::Host::Global;
  Activate();
  glv.aux[0] = &glv;
  ASSERT_NE(PanelRectangle(record.instance), nullptr);
  EXPECT_EQ(glv.lib, Rec().lib.get());
  EXPECT_NE(glv.xpanf, nullptr);
  EXPECT_EQ(glv.aux[0], nullptr);
  EXPECT_EQ(PopCnt_preset_F(nullptr), 3);
  EXPECT_EQ(SetInt(kRectCtlShowDim, 1), XPSET_REDRAW);
  EXPECT_EQ(GetInt(kRectCtlShowDim), 1);
  // Done clears the library from glv with the record.
  funcs.done(record.instance);
  record.instance = nullptr;
  EXPECT_EQ(glv.lib, nullptr);
}

}  // namespace
