// Every option class of the object subsystems (and every cell class they hold)
// against one table: name, class key, registered base, fields in stored order
// with their value classes, the values of a new cell and the values
// DefaultTags restores; then the stored form, popup cells, option flags,
// retired fields and the road lane set.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Crc64.h"
#include "cells/FieldTable.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/VectorCells.h"
#include "foundation/streams/MemBlock.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/library/LibTypeView.h"
#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "options/sets/objects/railings/RoadLanesCell.h"

namespace {

// Keeps the expected form of the option classes as data and runs the same checks over each row. A
// row's class name gives the key from which the registry makes a cell, and the checks compare that
// cell with the row index by index, going down into sub-objects through their own rows. Values are
// compared as text from Describe, while Mutate supplies the changed values for the default and
// round trip tests. Later tests write stored bytes by hand to replay older trees. This environment
// must have filled the registry before a test makes a cell.
class ObjectsEnv : public ::testing::Environment {
 public:
  // The cell table is started before the option classes are registered. GoogleTest calls SetUp
  // once per run ahead of the first test, so the tests themselves do no registration.
  void SetUp() override {
    CellTableStart();
    RegisterCellsThroughOptions();
  }
};

// The initializer runs before main, early enough for RUN_ALL_TESTS to see the environment.
// GoogleTest takes ownership of the object, so it must not be deleted here. The pointer exists
// only to have something to initialize, hence maybe_unused.
[[maybe_unused]] ::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new ObjectsEnv);

// Class keys are the CRC-64 of the class name, so a name from a row is enough to look up a
// descriptor, create a cell or check a value's key.
constexpr unsigned long long K(const char* name) { return Crc64Const(name); }

// In `restored`: DefaultTags leaves the field as it is.
constexpr const char* kKeep = "keep";

// The trailing members have defaults, so most rows stop after the initial value. The row {"Width",
// "DistCell", "0", "0.1"} says that a new cell holds 0 and DefaultTags sets 0.1. A row that needs
// subRow but no separate restored value must write nullptr in between.
struct FieldRow {
  const char* name;
  // Class name of the value cell.
  const char* valueClass;
  // Describe() of the value in a new cell.
  const char* initial;
  // Describe() after DefaultTags when it differs from `initial`, or kKeep.
  // A sub-object restores through its own row.
  const char* restored = nullptr;
  // For a sub-object whose owner gives it values of its own: the row (of
  // ContextRows) that describes it in this field instead of its class's row.
  const char* subRow = nullptr;
  // Whether restoring the default marks the field dirty.
  bool restoreMarks = true;
};

// The position of a field in the list is its stored index, so moving a row changes what is
// expected of the stored order. optionFields uses the same indices: {5, 6} for WallObjOpt means
// HeightType and Height.
struct ClassRow {
  const char* name;
  const char* baseName;
  std::vector<FieldRow> fields;
  // Indices of the fields the class itself marks as option fields.
  std::vector<int> optionFields = {};
};

// The shortest text that reads back as exactly d.
std::string Real(double d) {
  // to_chars writes no terminator, so the string is built from the start of the buffer and the
  // returned end pointer. The output does not depend on the locale, and 64 characters is more than
  // the shortest form of a double needs.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, res.ptr);
}

// Values as text: integers and enumerations as numbers, reals in their
// shortest exact form, texts quoted, vectors in parentheses, sub-objects by
// class name.
std::string Describe(const Cell& c) {
  // The first matching cast decides the text. A sub-object yields just its class name, such as
  // {LibOpt}; its fields are compared separately by the recursive checks.
  if (const auto* h = dynamic_cast<const HCell*>(&c)) return std::string("{") + h->CellName() + "}";
  if (const auto* e = dynamic_cast<const EnumICell*>(&c)) return std::to_string(e->Int());
  if (const auto* s = dynamic_cast<const StringCell*>(&c)) return std::string("\"") + s->value.Text() + "\"";
  if (const auto* p = dynamic_cast<const PathCell*>(&c)) return std::string("\"") + p->value.Text() + "\"";
  if (const auto* v = dynamic_cast<const Vec3DCell*>(&c))
    return "(" + Real(v->value.x) + " " + Real(v->value.y) + " " + Real(v->value.z) + ")";
  if (const auto* b = dynamic_cast<const BoolCell*>(&c)) return b->value ? "true" : "false";
  if (const auto* i = dynamic_cast<const IntCell*>(&c)) return std::to_string(i->value);
  // DistCell and AngleCell values end up here as well, since they have no branch of their own and
  // their rows expect plain reals such as 0.08.
  if (const auto* d = dynamic_cast<const DblCell*>(&c)) return Real(d->value);
  if (const auto* l = dynamic_cast<const RoadLanesCell*>(&c)) {
    std::string out = "lanes";
    for (int i = 0; i < l->lanes.count; ++i) {
      const RoadLane* lane = l->lanes.items[i];
      // An empty slot ends the text early instead of being dereferenced, so the comparison fails
      // with a readable message and the run goes on.
      if (!lane) return out + " with an empty slot";
      out += " (" + std::to_string(lane->lane) + " " + Real(lane->sLane) + ")";
    }
    return out;
  }
  // A value class with no branch gives text such as ?Name, which matches no row, so the failure
  // itself names the class that needs a branch.
  return std::string("?") + c.CellName();
}

// The space that ends the first literal separates the twelfth pair from the thirteenth once the
// two literals are joined. Each pair is a lane number and its sLane, in the format Describe
// writes.
const char* const kLanes13 =
    "lanes (1 0.2) (1 0.2) (1 0.2) (1 0.2) (1 0.2) (1 0.2) (1 0.2) (1 0.2) (1 0.2) (1 0.2) (1 0.2) (1 0.2) "
    "(1 0.2)";

// Both WindowOpt and PopupWindowOpt take their rows from here, because the popup class stores the
// same fields as its base. A field added to the base then has to be described only once.
std::vector<FieldRow> WindowFields() {
  return {
      {"GeomType", "ec_WinGeom", "2"},
      {"Sides", "IntCell", "8"},
      {"Materials", "IntCell", "1"},
      {"GlassMat", "Vec3DCell", "(0.7843137254901961 0.8823529411764706 1)"},
      {"FrameMat", "Vec3DCell", "(0.7843137254901961 0.6862745098039216 0.5098039215686274)"},
      {"WindowShape", "WindowShapeOpt", "{WindowShapeOpt}"},
      {"InFrame", "IntCell", "1"},
      {"InFrameSize", "DistCell", "0.08"},
      {"InFrameDepth", "DistCell", "0.08"},
      {"OutFrame", "IntCell", "0"},
      {"OutFrameLeft", "IntCell", "1"},
      {"OutFrameRight", "IntCell", "1"},
      {"OutFrameDown", "IntCell", "1"},
      {"OutFrameUp", "IntCell", "1"},
      {"OutFrameSize", "DistCell", "0.1"},
      {"OutFrameDepth", "DistCell", "0.02"},
      {"OutFrameDepthFrom", "ec_WinAlign", "1"},
      {"Sill", "IntCell", "0"},
      {"SillWall", "IntCell", "0"},
      {"SillHeight", "DistCell", "0.02"},
      {"SillDepth", "DistCell", "0.05"},
      {"SillExtend", "DistCell", "0"},
      {"SillDepthFrom", "ec_WinAlign", "1"},
      {"Glass", "IntCell", "1"},
      {"GlassThick", "DistCell", "0.004"},
  };
}

// The views differ only in what their library choice holds, so the caller names the row for LOpt.
// The nullptr before it fills the restored slot. The empty text of Pointer is not compared,
// because the checks handle an ExTag before they look at values.
std::vector<FieldRow> LibTypeViewFields(const char* choiceRow) {
  return {
      {"OptI", "IntCell", "0"},
      {"SubType", "IntCell", "-1"},
      {"SubType2", "IntCell", "-1"},
      {"Pointer", "ExTag", ""},
      {"LOpt", "LibOpt", "{LibOpt}", nullptr, choiceRow},
  };
}

// Shared by RailingOpt and PopupRailingObjOpt. The old step definitions further down also rely on
// High 0.9, Low 0 and Offset 0 as the values of a railing that the stored tree did not touch.
std::vector<FieldRow> RailingFields() {
  return {
      {"SidesPerSeg", "IntCell", "8"},
      {"High", "DistCell", "0.9"},
      {"Low", "DistCell", "0"},
      {"Offset", "DistCell", "0"},
      {"RailProfile", "ec_RailProfile", "3"},
      {"RailSize", "DistCell", "0.04"},
      {"RailExtend", "DistCell", "0.1"},
      {"SubRailProfile", "ec_RailProfile", "0"},
      {"SubRailSize", "DistCell", "0.03"},
      {"SubRailExtend", "DistCell", "0"},
      {"SubRailHighDrift", "DistCell", "0"},
      {"SubRailLowDrift", "DistCell", "0.3"},
      {"SubRailCount", "IntCell", "1"},
      {"Post", "ec_RailProfile", "0"},
      {"PostLShape", "IntCell", "0"},
      {"PostStep", "IntCell", "0"},
      {"PostSize", "DistCell", "0.05"},
      {"PostPlace", "ec_RailPostPlace", "0"},
      {"SubPost", "ec_RailProfile", "0"},
      {"SubPostLShape", "IntCell", "0"},
      {"SubPostStep", "IntCell", "0"},
      {"SubPostSize", "DistCell", "0.03"},
      {"SubPostPlace", "ec_RailSubPostPlace", "0"},
      {"SubPostHighDrift", "DistCell", "0"},
      {"SubPostLowDrift", "DistCell", "0"},
      {"SubPostStartEndDrift", "DistCell", "0"},
      {"SubPostDivide", "ec_RailSubPostDiv", "1"},
      {"SubPostDistance", "DistCell", "0.1"},
      {"SubPostCount", "IntCell", "3"},
      {"Fill", "IntCell", "0"},
      {"FillThickness", "DistCell", "0.01"},
      {"FillH", "ec_RailFillingH", "2"},
      {"FillV", "ec_RailFillingV", "0"},
      {"FillHighDrift", "DistCell", "-0.02"},
      {"FillLowDrift", "DistCell", "0.02"},
      {"FillStartEndDrift", "DistCell", "0.02"},
  };
}

// These rows are the classes the table-driven tests loop over, so a class is covered once it has a
// row here. Sub-object classes also need one, or a context row, because the check after
// DefaultTags stops at a sub-object without a row. StairRailingOpt has an empty list on purpose: a
// class without fields must still register, be created and round trip.
const std::vector<ClassRow>& Table() {
  static const std::vector<ClassRow> rows = {
      {"UVOpt",
       "HCell",
       {{"Active", "IntCell", "0"},
        {"RealWorld", "IntCell", "0"},
        {"StretchMode", "ec_UVStretchMode", "0"},
        {"SizeU", "DistCell", "1"},
        {"SizeV", "DistCell", "1"},
        {"Ratio", "DblCell", "1"}}},
      {"BoolObjOpt", "HCell", {{"BoolMode", "ec_BoolMode", "0"}, {"Reduce", "IntCell", "1"}}},
      {"BoxObjOpt",
       "HCell",
       {{"Mode", "ec_TRectMode", "1"},
        {"OrientHV", "ec_HV", "0"},
        {"Prim", "ec_BoxPrim", "0"},
        {"ShowDim", "IntCell", "0"}}},
      {"ArcsecObjOpt",
       "HCell",
       {{"Mode", "ec_TArcMode", "2"},
        {"Sides", "IntCell", "4"},
        {"Invert", "IntCell", "0"},
        {"InvRad", "DistCell", "1"},
        {"ShowDim", "IntCell", "0"},
        {"ShowAng", "IntCell", "0"}},
       {0}},
      {"PipeObjOpt",
       "HCell",
       {{"Mode", "ec_PipePrim", "0"},
        {"RailDiv", "IntCell", "4"},
        {"ShapeType", "ec_PipeShape", "0"},
        {"Sides", "IntCell", "4"},
        {"Width", "DistCell", "0", "0.1"},
        {"OfsMode", "ec_PipeOffset", "0"},
        {"Offset", "DblCell", "0.5"},
        {"ShowId", "IntCell", "0"},
        {"ShowDist", "IntCell", "0"},
        {"ShowAng", "IntCell", "0"},
        {"ShowWght", "IntCell", "0"},
        {"ShowRad", "IntCell", "0"}}},
      {"WallObjOpt",
       "HCell",
       {{"CustSurf", "IntCell", "0"},
        {"RightSurf", "StringCell", "\"\"", kKeep},
        {"LeftSurf", "StringCell", "\"\"", kKeep},
        {"Side", "ec_LRC", "2"},
        {"Width", "PopupDistSize1D", "{PopupDistSize1D}", nullptr, "PopupDistSize1D@Width"},
        {"HeightType", "ec_2D3D", "1"},
        {"Height", "DistCell", "2.5"},
        {"ShowId", "IntCell", "0"},
        {"ShowDist", "IntCell", "0"},
        {"ShowAng", "IntCell", "0"}},
       {5, 6}},
      {"PopupDistSize1D", "DistSize1D", {{"Dist", "DistCell", "0"}}},
      {"PopupWindowSizeOpt",
       "RectToolSize",
       {{"X", "DistCell", "1"}, {"Y", "DistCell", "1"}, {"SignX", "DblCell", "1"}, {"SignY", "DblCell", "1"}}},
      {"FloorObjOpt",
       "HCell",
       {{"Mode", "ec_FloorMode", "1"},
        {"Reduce", "IntCell", "1"},
        {"Offset", "DistCell", "0"},
        {"Count", "IntCell", "1"},
        {"Mode2D3D", "IntCell", "1"},
        {"Thickness", "DistCell", "0.2"},
        {"ShowDim", "IntCell", "1"}}},
      {"WindowShapeOpt",
       "HCell",
       {{"HCount", "IntCell", "1"},
        {"VCount", "IntCell", "1"},
        {"TopType", "ec_WindowTopType", "0"},
        {"TopSlope", "AngleCell", "0.7853981633974483"}}},
      {"RoofOpt",
       "HCell",
       {{"Type", "ec_RoofType", "0"},
        {"SideSlope", "DblCell", "0.7853981633974483"},
        {"CustFrontBack", "IntCell", "0"},
        {"FrontSlope", "DblCell", "0.7853981633974483"},
        {"BackSlope", "DblCell", "0.7853981633974483"},
        {"RectShowDim", "IntCell", "0"},
        {"NGonShowDim", "IntCell", "0"},
        {"LineShowId", "IntCell", "0"},
        {"LineShowDist", "IntCell", "0"},
        {"LineShowAng", "IntCell", "0"},
        {"Unify", "IntCell", "0"}}},
      {"WindowOpt", "HCell", WindowFields()},
      {"PopupWindowOpt", "WindowOpt", WindowFields()},
      {"WindowObjOpt",
       "HCell",
       {{"Name", "StringCell", "\"\"", kKeep},
        {"DrillMode", "ec_DrillMode", "1"},
        {"DrillDepth", "DistCell", "0"},
        {"Offset", "DblCell", "0"},
        {"Size", "PopupRectToolSize", "{PopupRectToolSize}"},
        {"ShowDim", "IntCell", "0"},
        {"Preset", "PopupWindowOpt", "{PopupWindowOpt}"}}},
      {"WinDoorView",
       "LibView",
       {{"OptI", "IntCell", "0"},
        {"SubType", "IntCell", "-1"},
        {"SubType2", "IntCell", "-1"},
        {"Pointer", "ExTag", ""},
        {"OptI", "IntCell", "0"},
        {"WinOpt", "LibOpt", "{LibOpt}", nullptr, "LibOpt@WinOpt"},
        {"DoorOpt", "LibOpt", "{LibOpt}", nullptr, "LibOpt@DoorOpt"}}},
      {"WinDoorObjOpt",
       "HCell",
       {{"Mode", "ec_TRectMode", "1"},
        {"OrientHV", "ec_HV", "0"},
        {"DrillMode", "ec_DrillMode", "1"},
        {"DrillDepth", "DistCell", "0"},
        {"Size", "PopupRectToolSize", "{PopupRectToolSize}"},
        {"ShowDim", "IntCell", "0"},
        {"Enabled0", "BoolCell", "true"},
        {"View0", "WinDoorView", "{WinDoorView}"},
        {"Offset0", "DistCell", "0"},
        {"Rot0", "IntCell", "0"},
        {"Enabled1", "BoolCell", "false"},
        {"View1", "WinDoorView", "{WinDoorView}"},
        {"Offset1", "DistCell", "0"},
        {"Rot1", "IntCell", "0"},
        {"Enabled2", "BoolCell", "false"},
        {"View2", "WinDoorView", "{WinDoorView}"},
        {"Offset2", "DistCell", "0"},
        {"Rot2", "IntCell", "0"}}},
      {"AutoRoofObjOpt", "HCell", {{"ObjPortAxis", "PortAxisOpt", "{PortAxisOpt}"}, {"MaxIter", "IntCell", "10000"}}},
      {"ExtendRoofObjOpt",
       "HCell",
       {{"ObjPortAxis", "PortAxisOpt", "{PortAxisOpt}"},
        {"Extend", "DistCell", "0", "0.5"},
        {"Thickness", "DistCell", "0", "0.1"},
        {"Reduce", "IntCell", "1"}}},
      {"LineRoofObjOpt", "HCell", {{"Side", "ec_LRC", "2"}, {"Width", "DistCell", "1"}}},
      {"NGonRoofObjOpt",
       "HCell",
       {{"Mode", "ec_TCirMode", "0"}, {"TipEdge", "ec_RoofTipEdge", "0"}, {"Sides", "IntCell", "8"}},
       {0}},
      {"RectRoofObjOpt",
       "HCell",
       {{"Mode", "ec_TRectMode", "1"},
        {"Size", "PopupRectToolSize", "{PopupRectToolSize}"},
        {"OrientHV", "ec_HV", "0"}},
       {0, 2}},
      {"StepsOpt",
       "HCell",
       {{"Geometry", "ec_PolysType", "0"},
        {"Reduce", "IntCell", "0"},
        {"SidesPerSeg", "IntCell", "4"},
        {"Type", "ec_StepsType", "0"},
        {"Platf", "ec_StairPlatf", "0"},
        {"StepDepth", "DistCell", "0.3"},
        {"StepOffset", "DistCell", "0"},
        {"StepHeight", "DistCell", "0.15"},
        {"Thickness", "DistCell", "0.05"},
        {"Rail", "ec_StairRail", "0"},
        {"LeftRail", "IntCell", "1"},
        {"RightRail", "IntCell", "1"},
        {"RailPreset", "PopupRailingObjOpt", "{PopupRailingObjOpt}"},
        {"Beam", "ec_StairBeam", "0"},
        {"BeamCount", "IntCell", "1"},
        {"BeamOffset", "DistCell", "0"}}},
      {"StairsOpt",
       "HCell",
       {{"Snap", "IntCell", "0"},
        {"OrientHV", "ec_HV", "0"},
        {"HeightType", "ec_2D3D", "1"},
        {"Height", "DistCell", "0"},
        {"RectMode", "ec_TRectMode", "1"},
        {"RectShowDim", "IntCell", "0"},
        {"ChainWidth", "DistCell", "1"},
        {"ChainSide", "ec_LRC", "0"},
        {"ChainShowDist", "IntCell", "0"},
        {"ChainShowAng", "IntCell", "0"},
        {"ChainShowId", "IntCell", "0"},
        {"SpiralShowDim", "IntCell", "0"},
        {"SpiralShowAng", "IntCell", "0"},
        {"ArcMode", "ec_TArcMode", "2"},
        {"ArcShowDim", "IntCell", "0"},
        {"ArcShowAng", "IntCell", "0"},
        {"AutoHeight", "BoolCell", "false"},
        {"ShowHeight", "BoolCell", "true"},
        {"ForceHeight", "BoolCell", "false"}}},
      {"RailingOpt", "HCell", RailingFields()},
      {"PopupRailingObjOpt", "RailingOpt", RailingFields()},
      {"LineRailingOpt",
       "HCell",
       {{"Mode", "ec_LineType", "0"},
        {"ShowDist", "IntCell", "0"},
        {"ShowAng", "IntCell", "0"},
        {"ShowWght", "IntCell", "0"}}},
      {"StairRailingOpt", "HCell", {}},
      {"FenceObjOpt",
       "HCell",
       {{"FenceStep", "IntCell", "0"},
        {"FenceStepDist", "DistCell", "0"},
        {"FenceStepOffset", "DistCell", "0"},
        {"EnabledFen", "BoolCell", "true"},
        {"HeightFen", "DistCell", "1"},
        {"FenView", "LibTypeView", "{LibTypeView}", nullptr, "LibTypeView@FenView"},
        {"EnabledCol", "BoolCell", "true"},
        {"HeightCol", "DistCell", "1.2"},
        {"ColView", "LibTypeView", "{LibTypeView}", nullptr, "LibTypeView@ColView"},
        {"ShowId", "IntCell", "0"},
        {"ShowDist", "IntCell", "0"},
        {"ShowAng", "IntCell", "0"}}},
      {"RoadOpt",
       "HCell",
       {{"Axis", "IntCell", "1"},
        {"EditAllSketch", "IntCell", "0"},
        {"GeomType", "ec_RoadGeomType", "1"},
        {"LanesBool", "IntCell", "0"},
        {"SLanesBool", "IntCell", "0"},
        {"RoadLanes", "RoadLanesCell", kLanes13, kKeep},
        {"ShowZone", "IntCell", "1"},
        {"ShowHnd", "IntCell", "1"},
        {"ShowDim", "IntCell", "1"}}},
      // Option classes of the options subsystem held here as sub-objects.
      {"PortAxisOpt", "HCell", {{"PortAxis", "IntCell", "1"}}},
      {"RectToolSize",
       "HCell",
       {{"X", "DistCell", "1"}, {"Y", "DistCell", "1"}, {"SignX", "DblCell", "1"}, {"SignY", "DblCell", "1"}}},
      {"LibTypeView", "LibView", LibTypeViewFields("LibOpt@LOpt")},
      {"PopupRectToolSize",
       "RectToolSize",
       {{"X", "DistCell", "1"}, {"Y", "DistCell", "1"}, {"SignX", "DblCell", "1"}, {"SignY", "DblCell", "1"}}},
  };
  // The vector is a function-local static, built on the first call and kept until the program
  // ends, so the row pointers that RowOf returns stay valid.
  return rows;
}

// Sub-objects as particular owners set them up; named "Class@Field".
const std::vector<ClassRow>& ContextRows() {
  // These rows are reached only through subRow and are not looped over as classes. For a fence,
  // FenView leads to LibTypeView@FenView, whose LOpt leads to LibOpt@FenView, which expects LType
  // 5. The same path from ColView ends at 6.
  static const std::vector<ClassRow> rows = {
      // The two library choices of a window/door layer keep their folder and
      // file; their library kind is the view's.
      {"LibOpt@WinOpt",
       "HCell",
       {{"LType", "ec_LibType", "3"}, {"Dir", "PathCell", "\"\"", kKeep}, {"File", "PathCell", "\"\"", kKeep}}},
      {"LibOpt@DoorOpt",
       "HCell",
       {{"LType", "ec_LibType", "4"}, {"Dir", "PathCell", "\"\"", kKeep}, {"File", "PathCell", "\"\"", kKeep}}},
      // A new wall starts with width 0; restoring its defaults gives 0.2.
      {"PopupDistSize1D@Width", "DistSize1D", {{"Dist", "DistCell", "0", "0.2"}}},
      {"LibOpt@LOpt",
       "HCell",
       {{"LType", "ec_LibType", "-1", kKeep}, {"Dir", "PathCell", "\"\"", kKeep}, {"File", "PathCell", "\"\"", kKeep}}},
      // The fence options point their two views at the fence and column
      // libraries; the kind is set as a plain value, also when restored.
      {"LibTypeView@FenView", "LibView", LibTypeViewFields("LibOpt@FenView")},
      {"LibTypeView@ColView", "LibView", LibTypeViewFields("LibOpt@ColView")},
      {"LibOpt@FenView",
       "HCell",
       {{"LType", "ec_LibType", "5", nullptr, nullptr, false},
        {"Dir", "PathCell", "\"\"", kKeep},
        {"File", "PathCell", "\"\"", kKeep}}},
      {"LibOpt@ColView",
       "HCell",
       {{"LType", "ec_LibType", "6", nullptr, nullptr, false},
        {"Dir", "PathCell", "\"\"", kKeep},
        {"File", "PathCell", "\"\"", kKeep}}},
  };
  return rows;
}

// Searches the class rows first and the context rows second, and returns null when neither has the
// name. Plain LibOpt has no row of its own, so a field that holds one has to name a context row to
// have its contents checked.
const ClassRow* RowOf(const char* name) {
  for (const ClassRow& r : Table())
    if (std::strcmp(r.name, name) == 0) return &r;
  for (const ClassRow& r : ContextRows())
    if (std::strcmp(r.name, name) == 0) return &r;
  return nullptr;
}

// The owner's row wins over the class's row. Without this, the Width of WallObjOpt would be
// checked against plain PopupDistSize1D, which expects 0 after DefaultTags instead of 0.2.
const ClassRow* SubRowOf(const FieldRow& f, const HCell& sub) {
  return RowOf(f.subRow ? f.subRow : sub.CellName());
}

// Takes ownership of what the registry creates. If the cell is not an HCell it is deleted and null
// is returned; an unknown key that gives null passes through the same path, as deleting null does
// nothing. Callers test the result before they use it.
std::unique_ptr<HCell> Make(const char* name) {
  Cell* c = CreateByKey(K(name));
  auto* h = dynamic_cast<HCell*>(c);
  if (!h) delete c;
  return std::unique_ptr<HCell>(h);
}

// Returns null for a missing field and for an ExTag, which is no Tag and must not be cast to one.
// Loops that may meet an ExTag therefore skip it or test the result.
const Tag* TagOf(const HCell& cell, int i) {
  const BTag* t = cell.TagAt(i);
  return t && t->IsTag() ? static_cast<const Tag*>(t) : nullptr;
}

// Gives every value field a value other than its initial one, recursively.
void Mutate(Cell& c) {
  // The change depends only on the old value, so two new cells of one class are equal after the
  // same call. The DefaultTags test needs that: the second cell shows what a kept field should
  // still hold.
  if (auto* h = dynamic_cast<HCell*>(&c)) {
    // Fields are changed through GetM, the mutable access, so they count as touched until Refresh.
    // A field that gives no value is passed over, and nested sub-objects are changed down to their
    // last value.
    for (int i = 0; i < h->TagCount(); ++i)
      if (Cell* v = h->TagAt(i)->GetM()) Mutate(*v);
  } else if (auto* e = dynamic_cast<EnumICell*>(&c)) {
    *e->IntM() += 1;
  } else if (auto* s = dynamic_cast<StringCell*>(&c)) {
    s->value.SetString("changed");
  } else if (auto* p = dynamic_cast<PathCell*>(&c)) {
    p->value.SetString("changed");
  } else if (auto* v = dynamic_cast<Vec3DCell*>(&c)) {
    v->value.y += 0.5;
  } else if (auto* b = dynamic_cast<BoolCell*>(&c)) {
    b->value = !b->value;
  } else if (auto* n = dynamic_cast<IntCell*>(&c)) {
    n->value += 7;
  } else if (auto* d = dynamic_cast<DblCell*>(&c)) {
    d->value += 1.25;
  } else if (auto* l = dynamic_cast<RoadLanesCell*>(&c)) {
    // The slots are used without a null test, which holds for a newly made set: its description
    // lists thirteen filled lanes.
    for (int i = 0; i < l->lanes.count; ++i) l->lanes.items[i]->lane += 2;
  } else {
    // An unknown value class fails here. Otherwise its field would keep the initial value, and the
    // default and round trip tests would pass without having tested it.
    ADD_FAILURE() << "no change known for " << c.CellName();
  }
}

// A new cell of the row's class: its fields, value classes and values, and
// those of every sub-object that has a row.
void CheckFresh(const ClassRow& row, const HCell& cell) {
  SCOPED_TRACE(row.name);
  // The count has to match before the loop, because row.fields is indexed with the cell's own
  // field numbers. A failed ASSERT leaves only this helper; the calling test carries on with the
  // next row.
  ASSERT_EQ(cell.TagCount(), static_cast<int>(row.fields.size()));
  for (int i = 0; i < cell.TagCount(); ++i) {
    const FieldRow& f = row.fields[i];
    SCOPED_TRACE(f.name);
    // An ExTag has no value cell to compare, so only its kind and name are checked. It must be
    // handled before TagOf, which would return null for it.
    if (std::strcmp(f.valueClass, "ExTag") == 0) {
      const BTag* b = cell.TagAt(i);
      ASSERT_TRUE(b && b->IsExTag());
      EXPECT_STREQ(b->Name().Text(), f.name);
      continue;
    }
    const Tag* t = TagOf(cell, i);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->Name().Text(), f.name);
    ASSERT_NE(t->Get(), nullptr);
    EXPECT_STREQ(t->Get()->CellName(), f.valueClass);
    EXPECT_EQ(t->Get()->CellSKey(), K(f.valueClass));
    EXPECT_EQ(Describe(*t->Get()), f.initial);
    if (const auto* sub = dynamic_cast<const HCell*>(t->Get())) {
      EXPECT_EQ(sub->Parent(), t) << "a sub-object's parent is its field";
      // Goes down with the owner's row if the field names one, otherwise with the class's row. A
      // sub-object without a row is not entered here, while CheckDefaulted treats the same case as
      // a failure.
      if (const ClassRow* subRow = SubRowOf(f, *sub)) CheckFresh(*subRow, *sub);
    }
  }
}

// After Mutate, Refresh and DefaultTags: restored fields hold their defaults
// and are dirty, kept fields hold the changed value and are clean.
void CheckDefaulted(const ClassRow& row, const HCell& cell, const HCell& changed) {
  SCOPED_TRACE(row.name);
  ASSERT_EQ(cell.TagCount(), static_cast<int>(row.fields.size()));
  for (int i = 0; i < cell.TagCount(); ++i) {
    const FieldRow& f = row.fields[i];
    SCOPED_TRACE(f.name);
    if (std::strcmp(f.valueClass, "ExTag") == 0) continue;
    const Tag* t = TagOf(cell, i);
    const Cell* v = t->Get();
    // The value the field had after Mutate, taken from the second cell, since DefaultTags has
    // already overwritten the first one.
    const Cell* was = TagOf(changed, i)->Get();
    if (const auto* sub = dynamic_cast<const HCell*>(v)) {
      const ClassRow* subRow = SubRowOf(f, *sub);
      ASSERT_NE(subRow, nullptr) << "no row for " << sub->CellName();
      // For a sub-object only its inner fields are judged. Whether the field that holds it became
      // dirty is not checked.
      CheckDefaulted(*subRow, *sub, *static_cast<const HCell*>(was));
      continue;
    }
    // A kept field has to match the changed value and not the initial one. The Dir of a library
    // choice, for instance, must still read "changed" and must not be marked.
    if (f.restored && std::strcmp(f.restored, kKeep) == 0) {
      EXPECT_EQ(Describe(*v), Describe(*was));
      EXPECT_FALSE(t->IsDirty());
    } else {
      // For Extend of ExtendRoofObjOpt, a new cell holds 0, Mutate makes it 1.25 and the default
      // must bring it to 0.5, not back to 0. A row without a restored value falls back to initial.
      EXPECT_EQ(Describe(*v), f.restored ? f.restored : f.initial);
      // Restoring normally marks the field. The LType of the two fence views is the exception: it
      // is set as a plain value, so it must be right and still clean.
      EXPECT_EQ(t->IsDirty(), f.restoreMarks);
    }
  }
}

TEST(ObjectOptions, ClassIdentityAndRegistration) {
  for (const ClassRow& row : Table()) {
    SCOPED_TRACE(row.name);
    const s_CellDesc* desc = FindCellDesc(K(row.name));
    ASSERT_NE(desc, nullptr) << "not registered";
    // BaseCellSKeyStat is a function pointer in the descriptor, so it is tested before the next
    // line calls it.
    ASSERT_NE(desc->BaseCellSKeyStat, nullptr);
    EXPECT_EQ(desc->BaseCellSKeyStat(), K(row.baseName));
    std::unique_ptr<HCell> cell = Make(row.name);
    ASSERT_NE(cell, nullptr) << "the registry makes no cell of the class";
    EXPECT_STREQ(cell->CellName(), row.name);
    EXPECT_EQ(cell->CellSKey(), K(row.name));
    EXPECT_EQ(cell->BaseCellSKey(), K(row.baseName));
    // Holds for indirect bases too: PopupWindowOpt names WindowOpt as its base, and the registry
    // has to follow that link on to HCell. This needs the intermediate classes to be registered as
    // well.
    EXPECT_TRUE(IsInheritedKey(K(row.name), HCell::kCellSKey));
  }
}

TEST(ObjectOptions, NewCellsHoldTheirFieldsInStoredOrder) {
  for (const ClassRow& row : Table()) {
    std::unique_ptr<HCell> cell = Make(row.name);
    ASSERT_NE(cell, nullptr) << row.name;
    CheckFresh(row, *cell);
    // Allocating again adds nothing.
    cell->AllocTags();
    EXPECT_EQ(cell->TagCount(), static_cast<int>(row.fields.size())) << row.name;
  }
}

TEST(ObjectOptions, StaticLookupGivesTheStoredIndex) {
  for (const ClassRow& row : Table()) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<HCell> cell = Make(row.name);
    ASSERT_NE(cell, nullptr);
    const FieldTable* table = cell->Fields();
    const int n = static_cast<int>(row.fields.size());
    for (int i = 0; i < n; ++i) {
      const char* name = row.fields[i].name;
      SCOPED_TRACE(name);
      // The test sits inside the loop because a class without fields may have no table at all.
      // Only a row that lists fields requires one.
      ASSERT_NE(table, nullptr);
      // A name a derived class declares again: the static lookup finds the
      // derived field, the object's lookup the first one.
      int first = i;
      int last = i;
      // Finds the first and the last row with the same name. In WinDoorView, OptI stands at 0 and
      // again at 4, so for both positions the table must answer 4 and the object 0. For a name
      // used once, both results equal i.
      for (int j = 0; j < n; ++j) {
        if (std::strcmp(row.fields[j].name, name) != 0) continue;
        if (j < first) first = j;
        if (j > last) last = j;
      }
      EXPECT_EQ(table->Find(name), last);
      EXPECT_EQ(cell->FindTag(name), first);
    }
    if (table) {
      EXPECT_EQ(table->Find("NoSuchField"), -1);
    }
  }
}

TEST(ObjectOptions, DefaultTagsRestoresTheDefaults) {
  for (const ClassRow& row : Table()) {
    std::unique_ptr<HCell> cell = Make(row.name);
    std::unique_ptr<HCell> changed = Make(row.name);
    ASSERT_TRUE(cell && changed) << row.name;
    Mutate(*cell);
    Mutate(*changed);
    // Mutate left the changed fields dirty. Refresh clears those marks, so that a mark seen
    // afterwards can only come from DefaultTags; without it, the clean state expected of kept
    // fields would fail.
    cell->Refresh();
    cell->DefaultTags();
    CheckDefaulted(row, *cell, *changed);
  }
}

TEST(ObjectOptions, ClassesMarkTheirOwnOptionFields) {
  for (const ClassRow& row : Table()) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<HCell> cell = Make(row.name);
    ASSERT_NE(cell, nullptr);
    // Looks only at the cell's own fields, as they are right after creation. Flags inside
    // sub-objects are not examined, which keeps the row limited to what the class itself marks.
    for (int i = 0; i < cell->TagCount(); ++i) {
      const Tag* t = TagOf(*cell, i);
      if (!t) continue;
      const bool expected = std::find(row.optionFields.begin(), row.optionFields.end(), i) != row.optionFields.end();
      EXPECT_EQ((t->flags & Tag::kOptFlag) != 0, expected) << t->Name().Text();
    }
  }
}

// A changed cell written and read back at the current version equals the
// original field by field.
TEST(ObjectOptions, StoredFormTravelsUnchanged) {
  for (const ClassRow& row : Table()) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<HCell> cell = Make(row.name);
    ASSERT_NE(cell, nullptr);
    // Changed values are written because a new cell already holds the initial ones. A field lost
    // on the way would then go unnoticed.
    Mutate(*cell);
    MemBlock m;
    MemBlockW w(m);
    ASSERT_TRUE(cell->Export(w));
    std::unique_ptr<HCell> back = Make(row.name);
    MemBlockR r(m);
    ASSERT_TRUE(back->Import(r, 2020.01));
    // Nothing may be left over: a reader that took fewer bytes than the writer produced could
    // still give equal fields here and lose its place in a longer stream.
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_TRUE(back->IsEqual(*cell));
  }
}

// Hand-made payloads.
struct Bytes {
  // Collects a stored tree byte by byte, so that fields the current classes no longer have can
  // still be fed to Import. The tree starts with its field count, which the caller writes with I32
  // and must keep equal to the number of fields added after it.
  std::vector<std::uint8_t> b;
  void I32(std::int32_t v) { Raw(&v, 4); }
  void U64(std::uint64_t v) { Raw(&v, 8); }
  void F64(double v) { Raw(&v, 8); }
  void U8(std::uint8_t v) { b.push_back(v); }
  // Copies the value's bytes in the order the machine keeps them in memory, with no padding in
  // between.
  void Raw(const void* p, std::size_t n) {
    const auto* c = static_cast<const std::uint8_t*>(p);
    b.insert(b.end(), c, c + n);
  }
  void Str(const char* text) {
    // Text is a 32-bit length in characters followed by one 16-bit unit per character, with no
    // terminator. "High" takes 4 + 4 * 2 = 12 bytes.
    I32(static_cast<std::int32_t>(std::strlen(text)));
    for (const char* p = text; *p; ++p) {
      const std::int16_t u = static_cast<signed char>(*p);
      Raw(&u, 2);
    }
  }
  // One stored field: name, value key, size, version text, value, end byte.
  void Field(const char* name, const char* valueClass, const Bytes& value, const char* version) {
    Str(name);
    U64(K(valueClass));
    // The size covers everything after itself: the version text, the value and the end byte. An
    // IntCell stored with "5.500000" gives 4 + 16 + 4 + 1 = 25, and a DistCell gives 29. A wrong
    // size would make a reader that skips the field land in the wrong place.
    U64(4 + 2 * std::strlen(version) + value.b.size() + 1);
    Str(version);
    b.insert(b.end(), value.b.begin(), value.b.end());
    U8(0);
  }
  void IntField(const char* name, std::int32_t v, const char* version) {
    Bytes value;
    value.I32(v);
    Field(name, "IntCell", value, version);
  }
  void DistField(const char* name, double v, const char* version) {
    Bytes value;
    value.F64(v);
    Field(name, "DistCell", value, version);
  }
  // The version is an argument of its own, separate from the version text inside each field. That
  // lets one payload be read as trees of different ages, as the UV and step tests do.
  bool ReadInto(Cell& cell, double version) const {
    MemBlock m;
    m.SetData(b.data(), b.size());
    MemBlockR r(m);
    return cell.Import(r, version);
  }
};

TEST(RoadLanes, OnlyTheNumberOfLanesIsStored) {
  RoadLanesCell lanes;
  // Gives the lanes values that differ from the defaults, so the checks below can tell whether the
  // stream carried them.
  for (int i = 0; i < lanes.lanes.count; ++i) {
    lanes.lanes.items[i]->lane = i + 3;
    lanes.lanes.items[i]->sLane = 1.5;
  }
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(lanes.Export(w));
  // Count, then one presence byte per lane.
  EXPECT_EQ(m.GetSize(), 4u + 13u);
  RoadLanesCell back;
  // Import has to bring this lane back to its default. If it only adjusted the count, the 9 would
  // survive and the text would differ from kLanes13.
  back.lanes.items[0]->lane = 9;
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2020.01));
  EXPECT_EQ(Describe(back), kLanes13);
  // The two sets count as equal although the source holds lanes from 3 upwards with sLane 1.5 and
  // the copy holds 1 and 0.2. Equality does not look at those values, which is also why a changed
  // RoadOpt passes the stored form test.
  EXPECT_TRUE(back.IsEqual(lanes));
}

TEST(RoadLanes, ImportRefusesImpossibleCountsAndCompletesShortSets) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool ok;
  };
  Bytes negative;
  negative.I32(-1);
  Bytes tooLong;
  // Announces twenty lanes but supplies nineteen presence bytes, so the count is one more than the
  // rest of the stream can hold.
  tooLong.I32(20);
  for (int i = 0; i < 19; ++i) tooLong.U8(1);
  Bytes truncated;
  // Three lanes are announced and a single presence byte follows, so the data ends while the slots
  // are being read.
  truncated.I32(3);
  truncated.U8(1);
  Bytes shortSet;
  shortSet.I32(3);
  shortSet.U8(1);
  // A presence byte of 0 stands for an empty slot. The import is accepted, and the loop below
  // requires that slot to hold a default lane afterwards.
  shortSet.U8(0);
  shortSet.U8(1);
  Bytes longSet;
  longSet.I32(15);
  for (int i = 0; i < 15; ++i) longSet.U8(1);
  const Case cases[] = {
      {"negative count", negative, false},
      {"count beyond the bytes left", tooLong, false},
      {"stream ends at a presence byte", truncated, false},
      {"three slots, one empty", shortSet, true},
      {"fifteen lanes", longSet, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoadLanesCell lanes;
    // The checks after this line apply to refused input as well: a failed import must still leave
    // at least kSketchColors lanes, none of them null and each with default values.
    EXPECT_EQ(c.bytes.ReadInto(lanes, 2020.01), c.ok);
    // Whatever was read, every sketch colour finds a lane.
    ASSERT_GE(lanes.lanes.count, RoadLanesCell::kSketchColors);
    for (int i = 0; i < lanes.lanes.count; ++i) {
      ASSERT_NE(lanes.lanes.items[i], nullptr) << i;
      EXPECT_EQ(lanes.lanes.items[i]->lane, 1);
      EXPECT_EQ(lanes.lanes.items[i]->sLane, 0.2);
    }
  }
  RoadLanesCell fifteen;
  ASSERT_TRUE(longSet.ReadInto(fifteen, 2020.01));
  // A count above the usual thirteen is kept and not cut back.
  EXPECT_EQ(fifteen.lanes.count, 15);
}

TEST(RoadLanes, CopyAndMessagesTakeEveryLane) {
  RoadLanesCell source;
  source.lanes.items[4]->lane = 6;
  source.lanes.items[4]->sLane = 0.75;
  RoadLanesCell target;
  target.Copy(source);
  EXPECT_EQ(target.lanes.items[4]->lane, 6);
  EXPECT_EQ(target.lanes.items[4]->sLane, 0.75);
  // The lanes are held by pointer, so equal values are not enough: the copy must own separate
  // lanes, or a change in one set would appear in the other.
  EXPECT_NE(target.lanes.items[4], source.lanes.items[4]);
  // Changed after the copy was made, so the 2 expected below can only have come through
  // Processing.
  source.lanes.items[5]->lane = 2;
  RoadLanesCell messaged;
  EXPECT_FALSE(messaged.Processing(source).Obj());
  EXPECT_EQ(messaged.lanes.items[5]->lane, 2);
  // Another cell is ignored.
  IntCell other;
  messaged.Processing(other);
  messaged.Copy(other);
  EXPECT_EQ(messaged.lanes.items[5]->lane, 2);
  // Reset returns the number of lanes the set held and leaves it empty. An empty set then differs
  // from one with thirteen lanes, so equality does depend on the count.
  EXPECT_EQ(messaged.Reset(), 13);
  EXPECT_EQ(messaged.lanes.count, 0);
  EXPECT_FALSE(messaged.IsEqual(source));
}

std::string ValueOf(const HCell& cell, const char* name) {
  const int i = cell.FindTag(name);
  // The index is tested first because FindTag gives -1 for an unknown name. The text "missing"
  // then shows up in the failure message instead of a crash.
  const Tag* t = i >= 0 ? TagOf(cell, i) : nullptr;
  return t && t->Get() ? Describe(*t->Get()) : "missing";
}

const HCell& SubOf(const HCell& cell, const char* name) {
  // Nothing is tested here, so the name must be that of a field holding a sub-object. The callers
  // use RailPreset and LOpt, which the rows list as such.
  const Tag* t = TagOf(cell, cell.FindTag(name));
  return *dynamic_cast<const HCell*>(t->Get());
}

TEST(ObjectOptionsLegacy, UVConstraintOfOldTreesIsDropped) {
  Bytes tree;
  tree.I32(2);
  tree.IntField("Constr", 1, "5.400000");
  tree.IntField("Active", 1, "5.400000");
  std::unique_ptr<HCell> uv = Make("UVOpt");
  ASSERT_TRUE(tree.ReadInto(*uv, 5.4));
  // Active is stored after Constr and starts at 0 in a new cell. Reading 1 shows that the old
  // field was passed over by its exact length.
  EXPECT_EQ(ValueOf(*uv, "Active"), "1");
  EXPECT_EQ(uv->TagCount(), 6);
  // Newer trees never held it: the field is unknown there and skipped.
  std::unique_ptr<HCell> newer = Make("UVOpt");
  ASSERT_TRUE(tree.ReadInto(*newer, 5.6));
  EXPECT_EQ(ValueOf(*newer, "Active"), "1");
}

TEST(ObjectOptionsLegacy, OldStepDefinitionsMoveIntoTheCurrentFields) {
  struct Case {
    const char* what;
    double version;
    Bytes tree;
    // Expected values: LeftRail, RightRail, RailPreset/High, RailPreset/Low,
    // RailPreset/Offset, BeamCount, BeamOffset.
    const char* expected[7];
  };
  // Both rails are on in a new cell, so the 0 is the telling value. It is stored as RailingLeft
  // and must arrive in RightRail, while the 1 of RailingRight goes to LeftRail.
  Bytes crossed;
  crossed.I32(2);
  crossed.IntField("RailingRight", 1, "5.500000");
  crossed.IntField("RailingLeft", 0, "5.500000");
  Bytes rails;
  // These three leave the steps and land inside RailPreset, as High 1.25, Low 0.125 and Offset
  // 0.5. The step's own fields keep their defaults.
  rails.I32(3);
  rails.DistField("RailHigh", 1.25, "5.500000");
  rails.DistField("RailLow", 0.125, "5.500000");
  rails.DistField("RailOffset", 0.5, "5.500000");
  Bytes beams;
  beams.I32(2);
  beams.IntField("BeamsCount", 4, "5.500000");
  beams.DistField("BeamsOffset", 0.25, "5.500000");
  // The same bytes serve two cases. Read as 5.2, 1.1 becomes High and 0.3 becomes Offset of the
  // railing; read as 5.3, both fields are skipped and the railing keeps 0.9 and 0.
  Bytes oldest;
  oldest.I32(2);
  oldest.DistField("RailingHeight", 1.1, "5.200000");
  oldest.DistField("RailingOffset", 0.3, "5.200000");
  Bytes dropped;
  // The count includes OrientHV, which is added last, after its enumeration value has been
  // prepared as a 32-bit integer.
  dropped.I32(4);
  dropped.IntField("Snap", 1, "5.500000");
  dropped.IntField("Count", 12, "5.500000");
  dropped.IntField("ForceStepCount", 1, "5.500000");
  Bytes vertical;
  vertical.I32(1);
  dropped.Field("OrientHV", "ec_HV", vertical, "5.500000");
  const Case cases[] = {
      {"railing flags cross over", 5.5, crossed, {"1", "0", "0.9", "0", "0", "1", "0"}},
      {"rail heights go to the railing definition", 5.5, rails, {"1", "1", "1.25", "0.125", "0.5", "1", "0"}},
      {"beam count and offset", 5.5, beams, {"1", "1", "0.9", "0", "0", "4", "0.25"}},
      {"the oldest rail height and offset", 5.2, oldest, {"1", "1", "1.1", "0", "0.3", "1", "0"}},
      {"retired 5.2036, read as 5.3: skipped", 5.3, oldest, {"1", "1", "0.9", "0", "0", "1", "0"}},
      {"dropped values change nothing", 5.5, dropped, {"1", "1", "0.9", "0", "0", "1", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a new cell, so an expected entry that the payload does not mention is
    // simply the default, such as 0.9 for High.
    std::unique_ptr<HCell> steps = Make("StepsOpt");
    ASSERT_TRUE(c.tree.ReadInto(*steps, c.version));
    const HCell& rail = SubOf(*steps, "RailPreset");
    EXPECT_EQ(ValueOf(*steps, "LeftRail"), c.expected[0]);
    EXPECT_EQ(ValueOf(*steps, "RightRail"), c.expected[1]);
    EXPECT_EQ(ValueOf(rail, "High"), c.expected[2]);
    EXPECT_EQ(ValueOf(rail, "Low"), c.expected[3]);
    EXPECT_EQ(ValueOf(rail, "Offset"), c.expected[4]);
    EXPECT_EQ(ValueOf(*steps, "BeamCount"), c.expected[5]);
    EXPECT_EQ(ValueOf(*steps, "BeamOffset"), c.expected[6]);
    // Sixteen is the number of current fields. Old fields may pass their values on but must not
    // stay behind as extra fields, or they would be stored again.
    EXPECT_EQ(steps->TagCount(), 16);
  }
}

TEST(ObjectOptionsPopups, PopupCellsCarryTheirPresetManager) {
  struct Case {
    const char* popup;
    const char* plain;
    const char* folder;
  } cases[] = {
      {"PopupRailingObjOpt", "RailingOpt", "Railing"},
      {"PopupRectToolSize", "RectToolSize", "RectSize"},
      {"PopupWindowOpt", "WindowOpt", "Window"},
      {"PopupDistSize1D", "DistSize1D", "Size1D"},
      {"PopupWindowSizeOpt", "RectToolSize", "Window Size"},
  };
  // Compares each popup class with the plain class it extends. PopupRectToolSize and
  // PopupWindowSizeOpt share one base and differ in the preset folder, so the folder has to come
  // from the popup class.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popup);
    std::unique_ptr<HCell> popup = Make(c.popup);
    std::unique_ptr<HCell> plain = Make(c.plain);
    ASSERT_TRUE(popup && plain);
    EXPECT_TRUE(popup->IsPopupCell());
    EXPECT_FALSE(plain->IsPopupCell());
    EXPECT_EQ(plain->PopupManager(), nullptr);
    const auto* manager = dynamic_cast<const PresetPopupCellManager*>(popup->PopupManager());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(popup->PopupManagerM(), popup->PopupManager());
    // The manager refers back to the very cell that carries it. A copied or shared manager would
    // act on the wrong object.
    EXPECT_EQ(manager->Owner(), popup.get());
    EXPECT_STREQ(manager->Folder().Text(), c.folder);
    // No presets have been loaded for a new cell, so index 0 is already out of range. It must give
    // null, just as the negative index does.
    EXPECT_EQ(manager->PopupCount(), 0);
    EXPECT_EQ(manager->PopupName(0), nullptr);
    EXPECT_EQ(manager->PopupName(-1), nullptr);
    // Stored exactly like the plain class: the manager adds nothing.
    MemBlock a;
    MemBlockW wa(a);
    ASSERT_TRUE(popup->Export(wa));
    MemBlock b;
    MemBlockW wb(b);
    ASSERT_TRUE(plain->Export(wb));
    EXPECT_EQ(a.GetSize(), b.GetSize());
    // Reads the popup's bytes into the plain class. Equal sizes alone would not show that the two
    // forms are interchangeable.
    std::unique_ptr<HCell> back = Make(c.plain);
    MemBlockR r(a);
    EXPECT_TRUE(back->Import(r, 2020.01));
  }
}

TEST(ObjectOptionsPopups, PresetNamesOfferedForNewPresets) {
  struct Case {
    const char* cls;
    const char* name;
  } cases[] = {
      {"RailingOpt", "Railing"},
      {"PopupRailingObjOpt", "Railing"},
      {"WindowOpt", "Window1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    std::unique_ptr<HCell> cell = Make(c.cls);
    // The text starts with "x" to show that the name is appended to what is there: the result for
    // RailingOpt is "xRailing". The plain classes answer too, although they have no popup manager.
    DynamicString<char> text("x");
    EXPECT_TRUE(cell->PopupIniName(text));
    EXPECT_EQ(std::string(text.Text()), std::string("x") + c.name);
  }
}

TEST(ObjectOptionsLibrary, TypeViewPointsAtItsOwnChoice) {
  std::unique_ptr<HCell> view = Make("LibTypeView");
  ASSERT_NE(view, nullptr);
  const BTag* pointer = view->TagAt(view->FindTag("Pointer"));
  ASSERT_TRUE(pointer && pointer->IsExTag());
  // Compares addresses: the pointer must be bound to the LOpt field of this same view, not to an
  // equal field of another one.
  EXPECT_EQ(static_cast<const ExTag*>(pointer)->Bound(), view->TagAt(view->FindTag("LOpt")));
  // Ini sets kind and filters as plain values.
  view->Refresh();
  auto* typed = dynamic_cast<LibTypeView*>(view.get());
  ASSERT_NE(typed, nullptr);
  // The three arguments go to the kind of the library choice, then SubType, then SubType2. Because
  // the view was refreshed just before, the clean state checked at the end tells about Ini alone,
  // both on the view and on the choice inside it.
  typed->Ini(7, 1, 8);
  EXPECT_EQ(ValueOf(SubOf(*view, "LOpt"), "LType"), "7");
  EXPECT_EQ(ValueOf(*view, "SubType"), "1");
  EXPECT_EQ(ValueOf(*view, "SubType2"), "8");
  EXPECT_FALSE(view->IsDirty());
  EXPECT_FALSE(SubOf(*view, "LOpt").IsDirty());
}

}  // namespace
