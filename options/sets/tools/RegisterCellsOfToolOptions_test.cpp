// The option cells of the tool families: every class checked against its
// description (identity, registration, fields, defaults, stored round trip).
#include <gtest/gtest.h>

#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "options/sets/tools/OptionCells_testutil.h"
#include "options/sets/tools/sketch/RectToolSize.h"

namespace {

using optcheck::Class;
using optcheck::Field;

// Pi / 12, that is 15 degrees in radians. CheckClass compares reals with ==, so the digits must
// give exactly the double that the classes declare.
constexpr double kDeg15 = 0.2617993877991494;

// The expected classes, built on the first call and shared afterwards. Each field row gives the
// name, the value class, up to three numbers, a text and whether restoring the defaults resets it;
// whatever is left out is zero, empty or true. Rows must stand in stored order, because CheckClass
// compares them with the tags index by index.
const std::vector<Class>& ToolClasses() {
  // The number closing the RectToolSize entry is its stated key, which CheckClass compares with
  // the CRC of the name; entries without one skip that comparison. "Instance" and "Pos" end in
  // false, so they must keep a changed value when the defaults are restored: 0 becomes 7 and stays
  // 7, and the z of "Pos" stays at 0.5. Their empty text is there only to reach that last member.
  static const std::vector<Class> k = {
      // Sketch tools.
      {"RectToolSize", "HCell",
       {{"X", "DistCell", {1}}, {"Y", "DistCell", {1}}, {"SignX", "DblCell", {1}}, {"SignY", "DblCell", {1}}},
       0xE51A343C738FC65Full},
      {"PopupRectToolSize", "RectToolSize",
       {{"X", "DistCell", {1}}, {"Y", "DistCell", {1}}, {"SignX", "DblCell", {1}}, {"SignY", "DblCell", {1}}}},
      {"ArcToolSize", "HCell",
       {{"Radius", "DistCell"}, {"Angle", "DblCell"}, {"Spiral", "IntCell"}, {"RadiusEnd", "DblCell"}}},
      {"CircToolSize", "HCell", {{"RadiusA", "DistCell"}, {"RadiusB", "DistCell"}}},
      // NURBS tools.
      {"RefineOpt", "HCell",
       {{"Mode", "ec_RefMode"},
        {"Angle", "DblCell", {kDeg15}},
        {"Ratio", "DblCell", {0.5}},
        {"ShowIso", "IntCell"},
        {"ShowCp", "IntCell"},
        {"ShowKnotVal", "IntCell", {1}}}},
      {"FreezeOpt", "HCell",
       {{"Mode", "ec_FreezeMode"},
        {"Div", "IntCell", {8}},
        {"Angle", "DblCell", {kDeg15}},
        {"Ratio", "DblCell", {0.5}},
        {"ShowIso", "IntCell", {1}}}},
      {"OCurOpt", "HCell",
       {{"Axis", "IntCell", {1}},
        {"Side", "ec_OSide"},
        {"ConnectSingle", "IntCell"},
        {"ConnectDouble", "IntCell", {1}},
        {"DeleteSingle", "IntCell"},
        {"DeleteDouble", "IntCell", {1}},
        {"FixTan", "IntCell", {1}},
        {"ShowHnd", "IntCell", {1}},
        {"ShowDim", "IntCell", {1}},
        {"ShowIso", "IntCell", {1}}}},
      // Legacy edit tools.
      {"RoundObjOpt", "HCell",
       {{"Mode", "ec_RoundMode"},
        {"AngleThresh", "DblCell", {0.0349}},
        {"ShowHnd", "IntCell", {1}},
        {"ShowRadius", "IntCell", {1}}}},
      // Modify and cut tools.
      {"ModifyOpt", "HCell",
       {{"DragMode", "ec_SelMode"},
        {"DragRefine", "ec_DragRefine", {1}},
        {"DragCtrl", "ec_DragCtrl"},
        {"DragShowDim", "IntCell"},
        {"MoveShowDist", "IntCell", {1}},
        {"RotShowAng", "IntCell", {1}},
        {"ScaleType", "ec_ScaleType"},
        {"ScaleShowRatio", "IntCell"},
        {"ScaleShowDist", "IntCell", {1}},
        {"MirrorClone", "IntCell", {1}}}},
      {"CutUtilOpt", "HCell",
       {{"CutMode", "ec_CutMode"},
        {"SlcType", "ec_2D3D"},
        {"CurDiv", "IntCell", {4}},
        {"KnifeBlades", "IntCell"},
        {"KnifeBladeCount", "IntCell", {1}},
        {"KnifeBladeDist", "DistCell", {0.1}},
        {"LineMode", "ec_LineType"},
        {"RectMode", "ec_TRectMode", {1}},
        {"CircMode", "ec_TCirMode"},
        {"ArcMode", "ec_TArcMode", {1}},
        {"RectShowDim", "BoolCell"},
        {"LineShowDist", "BoolCell"},
        {"LineShowAng", "BoolCell"},
        {"LineShowWght", "BoolCell"},
        {"CircShowDim", "BoolCell"},
        {"ArcShowDim", "BoolCell"},
        {"ArcShowAng", "BoolCell"}}},
      // Clone tools.
      {"CloneSrcOpt", "HCell",
       {{"Type", "ec_SceneLib"},
        {"Axis", "IntCell"},
        {"Pivot", "Vec3DCell", {0.5, 0.5, 0}},
        {"Scale", "DblCell", {1}},
        {"Instance", "IntCell", {0}, "", false},
        {"NurbsDiv", "IntCell", {16}}}},
      {"CloneRandOpt", "HCell",
       {{"Enabled", "IntCell"},
        {"Pos", "Vec3DCell", {0, 0, 0}, "", false},
        {"Rot", "DblCell"},
        {"Scale", "DblCell"}}},
      {"CloneRailOpt", "HCell",
       {{"Spacing", "ec_CloneSpacing"},
        {"Priority", "ec_ClonePriority"},
        {"Scaling", "IntCell", {1}},
        {"Count", "IntCell", {3}},
        {"Gap", "DistCell"},
        {"Align", "ec_CloneAlign", {1}}}},
      {"CloneCollOpt", "HCell",
       {{"Type", "ec_CollType"},
        {"Ratio", "DblCell", {1}},
        {"Self", "ec_CloneColl"},
        {"Scene", "ec_CloneColl"},
        {"Boolean", "IntCell", {1}}}},
      {"LineCloneOpt", "HCell", {{"Mode", "ec_LineType"}, {"ScaleEnd", "DblCell", {1}}}},
      {"PointCloneOpt", "HCell", {{"RotHnd", "IntCell"}, {"RandRot", "DblCell"}, {"RandScale", "DblCell"}}},
      {"RadialCloneOpt", "HCell",
       {{"Count", "IntCell", {3}},
        {"DepthType", "ec_2D3D"},
        {"Depth", "DistCell"},
        {"Spiral", "IntCell"},
        {"RadiusEnd", "DblCell"},
        {"ScaleEnd", "DblCell", {1}},
        {"ShowRad", "IntCell"},
        {"ShowAng", "IntCell"}}},
      {"ArrayCloneOpt", "HCell",
       {{"Spacing", "ec_CloneSpacing"},
        {"Priority", "ec_ClonePriority"},
        {"Scaling", "IntCell", {1}},
        {"CountX", "IntCell", {3}},
        {"CountY", "IntCell", {3}},
        {"CountZ", "IntCell", {1}},
        {"GapX", "DistCell"},
        {"GapY", "DistCell"},
        {"GapZ", "DistCell"},
        {"DriftX", "DistCell"},
        {"Zipper", "IntCell", {1}},
        {"ShowDim", "IntCell"}}},
      {"SurfaceCloneOpt", "HCell",
       {{"CountMode", "ec_CloneSurCount"},
        {"Count", "IntCell", {16}},
        {"RandRot", "IntCell"},
        {"RandScale", "DblCell"}}},
      // UV tools.
      {"RandUVOpt", "HCell",
       {{"PosU", "DblCell"}, {"PosV", "DblCell"}, {"Rotate", "DblCell"}, {"Scale", "DblCell"}}},
  };
  return k;
}

TEST(ToolOptionCells, EveryClassMatchesItsDescription) {
  // Has to come first, since CheckClass finds and creates the classes through the registry.
  optcheck::StartRegistry();
  // A fatal assertion leaves only the CheckClass call it occurs in, so the remaining classes are
  // still checked, and the trace set there names the class that failed.
  for (const Class& k : ToolClasses()) optcheck::CheckClass(k);
}

// The preset popup of the rectangle size: its own manager on the folder
// "RectSize"; the stored form is exactly the plain size's.
TEST(ToolOptionCells, PopupRectSizeOffersPresetsAndStoresLikeItsBase) {
  // Repeated here so that the test also works when run alone or in another order; the start itself
  // happens once per process.
  optcheck::StartRegistry();
  PopupRectToolSize popup;
  RectToolSize plain;
  EXPECT_TRUE(popup.IsPopupCell());
  EXPECT_FALSE(plain.IsPopupCell());
  EXPECT_EQ(plain.PopupManager(), nullptr);
  // The folder and the owner are read through the concrete manager class, so the cast also checks
  // which kind of manager the popup has.
  const auto* manager = dynamic_cast<const PresetPopupCellManager*>(popup.PopupManager());
  ASSERT_NE(manager, nullptr);
  // The manager must point back at this very cell, not at another one of the same class.
  EXPECT_EQ(manager->Owner(), &popup);
  EXPECT_STREQ(manager->Folder().Text(), "RectSize");
  // The const and the mutable accessor must give the same manager object, not one each.
  EXPECT_EQ(popup.PopupManagerM(), popup.PopupManager());

  // Both cells are freshly built and hold the same initial values, so a difference in the bytes
  // could come only from the way each class stores itself.
  MemBlock a, b;
  MemBlockW wa(a), wb(b);
  ASSERT_TRUE(popup.Export(wa));
  ASSERT_TRUE(plain.Export(wb));
  // Fatal on a mismatch, because comparing the contents makes sense only for equal lengths.
  ASSERT_EQ(a.GetSize(), b.GetSize());
  std::vector<std::uint8_t> pa(a.GetSize()), pb(b.GetSize());
  MemBlockR ra(a), rb(b);
  ra.ReadNextRaw(pa.data(), pa.size());
  rb.ReadNextRaw(pb.data(), pb.size());
  // Equal bytes cover the field names, value classes and values in their order. They also mean
  // that the payload does not say which of the two classes wrote it.
  EXPECT_EQ(pa, pb);
}

}  // namespace
