// Writes the seed trees of fuzz/corpus/cell_tree/: a version byte followed by
// the payload of a TestTree. Run as `fuzz_corpus_gen fuzz/corpus/cell_tree`.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TestTrees_testutil.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/ArrayCells.h"
#include "cells/values/EnumCells.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/mesh/RawMeshCells.h"
#include "objects/base/ZarvoObj.h"
#include "objects/primitives/ArcsecObj.h"
#include "options/sets/objects/primitives/ArcsecObjOpt.h"
#include "objects/primitives/BoxObj.h"
#include "objects/primitives/CylObj.h"
#include "objects/primitives/PipeObj.h"
#include "objects/primitives/SphObj.h"
#include "objects/railings/FenceObj.h"
#include "objects/stairs/LineStairObj.h"
#include "objects/walls/WallObj.h"
#include "options/sets/PortAxisOpt.h"
#include "objects/walls/WindowObj.h"
#include "options/sets/objects/walls/WallObjOpt.h"
#include "objects/walls/FloorObj.h"
#include "options/sets/library/AddLibView.h"
#include "options/sets/library/LibOpt.h"
#include "options/sets/library/LibTypeView.h"
#include "options/sets/objects/primitives/BoxObjOpt.h"
#include "options/sets/objects/primitives/PipeObjOpt.h"
#include "options/sets/objects/stairs/StepsOpt.h"
#include "ui/panels/PanelMarkers.h"
#include "objects/railings/RailingObj.h"
#include "objects/roofs/AutoRoofObj.h"
#include "objects/roofs/NGonRoofObj.h"
#include "objects/roofs/ShinglesObj.h"
#include "objects/roofs/ShinglesPreset.h"
#include "options/sets/objects/railings/RailingOpt.h"
#include "options/DistCell.h"
#include "options/sets/tools/uv/MaterialsCell.h"
#include "options/sets/tools/uv/RandUVOpt.h"
#include "tools/RegisterCellsOfTools.h"
#include "tools/clone/ArrayTool.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/SceneCmd.h"
#include "tools/framework/ValType.h"
#include "tools/modify/AdjustTool.h"
#include "tools/modify/ArcCutUtil.h"
#include "tools/modify/ExplodeUtil.h"
#include "tools/modify/KnifeUtil.h"
#include "tools/modify/LineCutUtil.h"
#include "tools/modify/MirrorUtil.h"
#include "tools/modify/MoveUtil.h"
#include "tools/modify/RectCutUtil.h"
#include "tools/uv/RandUVUtil.h"
#include "tools/uv/RectUVUtil.h"
#include "tools/modify/RotateUtil.h"
#include "tools/modify/ScaleUtil.h"
#include "tools/snap/RegisterCellsOfSnap.h"
#include "tools/sketch/AngleTool.h"
#include "tools/sketch/ArcTool.h"
#include "tools/sketch/CircTool.h"
#include "cells/values/VectorCells.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
#include "tools/sketch/VectorTool.h"
#include "tools/snap/Ucs.h"
#include "options/DistCell.h"
#include "options/sets/objects/walls/PopupWindowSizeOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/sketch/RectCorn.h"
#include "tools/sketch/RectTool.h"

namespace {

void Write(const std::string& dir, const char* name, std::uint8_t versionByte, const Cell& c) {
  MemBlock m;
  MemBlockW w(m);
  c.Export(w);
  std::vector<char> bytes(m.GetSize());
  MemBlockR r(m);
  r.ReadNextRaw(bytes.data(), bytes.size());
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out.put(static_cast<char>(versionByte));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A hand-made payload of stored fields, for trees of older versions.
struct Payload {
  std::vector<char> b;
  void Raw(const void* p, std::size_t n) { b.insert(b.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n); }
  void Str(const std::string& s) {
    const std::int32_t n = static_cast<std::int32_t>(s.size());
    Raw(&n, 4);
    for (char c : s) {
      const std::int16_t u = static_cast<signed char>(c);
      Raw(&u, 2);
    }
  }
  void Field(const std::string& name, unsigned long long key, const std::vector<char>& value, const std::string& ver) {
    Str(name);
    Raw(&key, 8);
    const std::uint64_t size = 4 + 2 * ver.size() + value.size() + 1;
    Raw(&size, 8);
    Str(ver);
    b.insert(b.end(), value.begin(), value.end());
    b.push_back(0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_corpus_gen <folder>\n");
    return 1;
  }
  StartTestRegistry();
  RegisterCellsOfTools();
  RegisterCellsOfSnap();
  const std::string dir = argv[1];

  TestTree plain;
  Write(dir, "default_current", 0, plain);
  Write(dir, "default_unknown_version", 1, plain);

  TestTree filled;
  static_cast<IntCell*>(filled.TagAt(filled.FindTag("Active"))->GetM())->value = 1;
  static_cast<StringCell*>(filled.TagAt(filled.FindTag("Name"))->GetM())->value.SetString("Wall 2");
  auto& path = static_cast<TagPathCell*>(filled.TagAt(filled.FindTag("Path"))->GetM())->path;
  path.AddItem(TestTree::kCellSKey, filled.FindTag("Sub"), TestLeaf::kCellSKey, "Sub");
  path.AddItem(TestLeaf::kCellSKey, 0, IntCell::kCellSKey, "A");
  path.SetStringPath("TestTree", TestTree::kCellSKey, "Sub", TestLeaf::kCellSKey, "A", IntCell::kCellSKey);
  Write(dir, "filled_current", 0, filled);

  // An old tree with legacy fields that drop and forward.
  TestActive active;
  Write(dir, "other_class_old", 2, active);

  // A handle value type as tools store it: three enumeration fields.
  ValType valType;
  *static_cast<Tag*>(valType.TagAt(ValType::kType))->IntM() = ValType::kAngle;
  *static_cast<Tag*>(valType.TagAt(ValType::kAdjust))->IntM() = 1;
  Write(dir, "val_type_current", 0, valType);

  // A tree holding the scene's command cells: one field per command, each
  // value the command's class key and no data (commands store nothing).
  Payload commands;
  const unsigned long long kCommands[] = {AutoUcsCmd::kCellSKey,  FixUcsCmd::kCellSKey,   GridCmd::kCellSKey,
                                          ResetOptCmd::kCellSKey, CleanupCmd::kCellSKey,  CollapseCmd::kCellSKey,
                                          ConvertCmd::kCellSKey,  ScnCmd::kCellSKey};
  const std::int32_t commandCount = sizeof kCommands / sizeof kCommands[0];
  commands.Raw(&commandCount, 4);
  for (unsigned long long key : kCommands) {
    SObject<Cell> cmd;
    cmd = CreateByKey(key);
    commands.Field(cmd.Obj() ? cmd->CellName() : "ScnCmd", key, {}, "");
  }
  std::ofstream cmdOut(dir + "/scene_commands_current", std::ios::binary);
  cmdOut.put(0);
  cmdOut.write(commands.b.data(), static_cast<std::streamsize>(commands.b.size()));
  cmdOut.close();

  // An old tree: a dropped, two forwarded and one current field.
  Payload old;
  const std::int32_t count = 4;
  old.Raw(&count, 4);
  Payload name;
  name.Str("parent");
  old.Field("ParentName", StringCell::kCellSKey, name.b, "5.200000");
  const double ratio = 2.5;
  old.Field("OldRatio", DblCell::kCellSKey, std::vector<char>((const char*)&ratio, (const char*)&ratio + 8), "5.200000");
  const std::int32_t a = 9;
  old.Field("OldA", IntCell::kCellSKey, std::vector<char>((const char*)&a, (const char*)&a + 4), "5.200000");
  old.Field("Active", IntCell::kCellSKey, std::vector<char>((const char*)&a, (const char*)&a + 4), "");
  std::ofstream out(dir + "/legacy_5_2", std::ios::binary);
  out.put(2);
  out.write(old.b.data(), static_cast<std::streamsize>(old.b.size()));
  out.close();

  // A construction-plane tool of an old tree, read by its class key: its
  // retired integer "But2d" lands in "DepthType".
  Payload tool;
  const std::int32_t one = 1;
  tool.Raw(&one, 4);
  tool.Field("But2d", IntCell::kCellSKey, std::vector<char>((const char*)&one, (const char*)&one + 4), "5.200000");
  const unsigned long long toolKey = CsTool::kCellSKey;
  std::ofstream toolOut(dir + "/cs_tool_but2d_5_2", std::ios::binary);
  toolOut.put(2);
  toolOut.write(reinterpret_cast<const char*>(&toolKey), 8);
  toolOut.write(tool.b.data(), static_cast<std::streamsize>(tool.b.size()));
  toolOut.close();

  // An arc input of an old tree, read by its class key: the size values it
  // kept in the tool itself move into its size cell.
  Payload arc;
  const std::int32_t four = 4;
  arc.Raw(&four, 4);
  const auto dbl = [](double v) { return std::vector<char>((const char*)&v, (const char*)&v + 8); };
  arc.Field("Radius", DistCell::kCellSKey, dbl(3.0), "5.200000");
  arc.Field("Angle", DblCell::kCellSKey, dbl(-1.5), "5.200000");
  arc.Field("Spiral", IntCell::kCellSKey, std::vector<char>((const char*)&one, (const char*)&one + 4), "5.200000");
  arc.Field("RadiusEnd", DblCell::kCellSKey, dbl(0.5), "5.200000");
  const unsigned long long arcKey = ArcTool::kCellSKey;
  std::ofstream arcOut(dir + "/arc_tool_size_5_2", std::ios::binary);
  arcOut.put(2);
  arcOut.write(reinterpret_cast<const char*>(&arcKey), 8);
  arcOut.write(arc.b.data(), static_cast<std::streamsize>(arc.b.size()));
  arcOut.close();

  // A circle input of an old tree, read by its class key: its radii move
  // into its size cell, "RadiusC" through the retired "SizeZ" into the
  // depth, and "SizeZ" itself into the depth.
  Payload circ;
  circ.Raw(&four, 4);
  circ.Field("RadiusA", DistCell::kCellSKey, dbl(2.0), "5.200000");
  circ.Field("RadiusB", DistCell::kCellSKey, dbl(1.0), "5.200000");
  circ.Field("RadiusC", DistCell::kCellSKey, dbl(0.5), "5.200000");
  circ.Field("SizeZ", DistCell::kCellSKey, dbl(0.25), "5.200000");
  const unsigned long long circKey = CircTool::kCellSKey;
  std::ofstream circOut(dir + "/circ_tool_retired_5_2", std::ios::binary);
  circOut.put(2);
  circOut.write(reinterpret_cast<const char*>(&circKey), 8);
  circOut.write(circ.b.data(), static_cast<std::streamsize>(circ.b.size()));
  circOut.close();

  // A work plane read by its class key: the polygon outline on, the origin
  // at the left-up corner.
  Ucs ucs;
  *static_cast<Tag*>(ucs.TagAt(Ucs::kUcsPol))->IntM() = 1;
  *static_cast<Tag*>(ucs.TagAt(Ucs::kCorner))->IntM() = 3;
  MemBlock ucsBytes;
  MemBlockW ucsW(ucsBytes);
  ucs.Export(ucsW);
  std::vector<char> payload(ucsBytes.GetSize());
  MemBlockR ucsR(ucsBytes);
  ucsR.ReadNextRaw(payload.data(), payload.size());
  const unsigned long long ucsKey = Ucs::kCellSKey;
  std::ofstream ucsOut(dir + "/ucs_current", std::ios::binary);
  ucsOut.put(0);
  ucsOut.write(reinterpret_cast<const char*>(&ucsKey), 8);
  ucsOut.write(payload.data(), static_cast<std::streamsize>(payload.size()));
  ucsOut.close();

  // The angle and vector inputs read by their class keys, with values a
  // drag leaves: a segmented angle past a half turn, a scaled vector.
  auto writeKeyed = [&](const char* name, unsigned long long key, const Cell& c) {
    MemBlock bytes;
    MemBlockW bw(bytes);
    c.Export(bw);
    std::vector<char> data(bytes.GetSize());
    MemBlockR br(bytes);
    br.ReadNextRaw(data.data(), data.size());
    std::ofstream o(dir + "/" + name, std::ios::binary);
    o.put(0);
    o.write(reinterpret_cast<const char*>(&key), 8);
    o.write(data.data(), static_cast<std::streamsize>(data.size()));
  };
  AngleTool angle;
  *static_cast<Tag*>(angle.TagAt(AngleTool::kMode))->IntM() = 2;
  static_cast<DblCell*>(angle.TagAt(AngleTool::kRadius)->GetM())->value = 2.0;
  static_cast<DblCell*>(angle.TagAt(AngleTool::kAngle)->GetM())->value = 4.71238898038469;
  static_cast<DblCell*>(angle.TagAt(AngleTool::kAngleSeg)->GetM())->value = 2.356194490192345;
  static_cast<DblCell*>(angle.TagAt(AngleTool::kScale)->GetM())->value = 0.5;
  writeKeyed("angle_tool_current", AngleTool::kCellSKey, angle);
  VectorTool vector;
  *static_cast<Tag*>(vector.TagAt(VectorTool::kMode))->IntM() = 3;
  static_cast<DblCell*>(vector.TagAt(VectorTool::kDist)->GetM())->value = 4.0;
  static_cast<DblCell*>(vector.TagAt(VectorTool::kScale)->GetM())->value = 0.25;
  static_cast<DblCell*>(vector.TagAt(VectorTool::kScaleDist)->GetM())->value = 1.0;
  writeKeyed("vector_tool_current", VectorTool::kCellSKey, vector);
  // The array input with the spacings a drag leaves and its size handles
  // off, and the click-recording tool (the construction-plane fields only).
  ArrayTool array;
  static_cast<DblCell*>(array.TagAt(ArrayTool::kSizeX)->GetM())->value = -2.0;
  static_cast<DblCell*>(array.TagAt(ArrayTool::kSizeY)->GetM())->value = 3.5;
  static_cast<BoolCell*>(array.TagAt(ArrayTool::kSizeHnd)->GetM())->value = false;
  writeKeyed("array_tool_current", ArrayTool::kCellSKey, array);
  AdjustTool adjust;
  writeKeyed("adjust_tool_current", AdjustTool::kCellSKey, adjust);

  // A chain input with three points read by its class key.
  NetTool net;
  for (int i = 0; i < 3; ++i) {
    auto* p = new NetPnt;
    static_cast<Vec3DCell*>(p->TagAt(NetPnt::kPos)->GetM())->value = Vec3<double>(i, i * i, 0);
    static_cast<DblCell*>(p->TagAt(NetPnt::kRadius)->GetM())->value = 0.1 * i;
    p->value = Vec3<double>(i, 0, 1);
    net.Points()->MoveDirt(p, 16);
  }
  *static_cast<Tag*>(net.TagAt(NetTool::kLocked))->IntM() = 1;
  writeKeyed("net_tool_three_points", NetTool::kCellSKey, net);

  // An old chain input (5.5) with every field retired at 5.5103 (the band's
  // side and width, an edited point's index and the point itself, the
  // single/all switch), all dropped on reading, beside a current "Radius".
  Payload oldNet;
  const std::int32_t six = 6;
  const auto i32 = [](std::int32_t v) { return std::vector<char>((const char*)&v, (const char*)&v + 4); };
  oldNet.Raw(&six, 4);
  oldNet.Field("Side", ec_LRC::kCellSKey, i32(1), "5.500000");
  oldNet.Field("Width", DistCell::kCellSKey, dbl(0.25), "5.500000");
  oldNet.Field("PointI", IntCell::kCellSKey, i32(2), "5.500000");
  NetPnt oldPnt;
  static_cast<Vec3DCell*>(oldPnt.TagAt(NetPnt::kPos)->GetM())->value = Vec3<double>(1, 2, 3);
  MemBlock pntBytes;
  MemBlockW pntW(pntBytes);
  oldPnt.Export(pntW);
  std::vector<char> pntPayload(pntBytes.GetSize());
  MemBlockR pntR(pntBytes);
  pntR.ReadNextRaw(pntPayload.data(), pntPayload.size());
  oldNet.Field("Point", NetPnt::kCellSKey, pntPayload, "5.500000");
  oldNet.Field("SingleAll", ec_SingleAll::kCellSKey, i32(1), "5.500000");
  oldNet.Field("Radius", DblCell::kCellSKey, dbl(0.2), "5.500000");
  const unsigned long long netKey = NetTool::kCellSKey;
  std::ofstream oldNetOut(dir + "/net_tool_retired_5_5", std::ios::binary);
  oldNetOut.put(3);
  oldNetOut.write(reinterpret_cast<const char*>(&netKey), 8);
  oldNetOut.write(oldNet.b.data(), static_cast<std::streamsize>(oldNet.b.size()));
  oldNetOut.close();

  // A rectangle input read by its class key: the rotated-base mode and its
  // corner switches on (the size link is never stored).
  RectTool rect;
  *static_cast<Tag*>(rect.TagAt(RectTool::kMode))->IntM() = RectTool::kModeRotBase;
  *static_cast<Tag*>(rect.Corn()->TagAt(RectCorn::kEnabled))->IntM() = 1;
  *static_cast<Tag*>(rect.Corn()->TagAt(RectCorn::kRightCorn))->IntM() = 1;
  writeKeyed("rect_tool_current", RectTool::kCellSKey, rect);
  const unsigned long long rectKey = RectTool::kCellSKey;

  // An old rectangle input: its own size (dropped), "SizeZ" (into the
  // depth) and the corner switches under their old names "Left" and "Right".
  Payload oldRect;
  const std::int32_t three = 3;
  oldRect.Raw(&three, 4);
  RectToolSize oldSize;
  MemBlock sizeBytes;
  MemBlockW sizeW(sizeBytes);
  oldSize.Export(sizeW);
  std::vector<char> sizePayload(sizeBytes.GetSize());
  MemBlockR sizeR(sizeBytes);
  sizeR.ReadNextRaw(sizePayload.data(), sizePayload.size());
  oldRect.Field("Size", RectToolSize::kCellSKey, sizePayload, "5.200000");
  const double depth = 0.5;
  oldRect.Field("SizeZ", DistCell::kCellSKey, std::vector<char>((const char*)&depth, (const char*)&depth + 8),
                "5.200000");
  Payload corn;
  const std::int32_t two = 2;
  corn.Raw(&two, 4);
  corn.Field("Left", IntCell::kCellSKey, std::vector<char>((const char*)&one, (const char*)&one + 4), "5.200000");
  corn.Field("Right", IntCell::kCellSKey, std::vector<char>((const char*)&one, (const char*)&one + 4), "5.200000");
  oldRect.Field("Corn", RectCorn::kCellSKey, corn.b, "5.200000");
  std::ofstream oldRectOut(dir + "/rect_tool_retired_5_2", std::ios::binary);
  oldRectOut.put(2);
  oldRectOut.write(reinterpret_cast<const char*>(&rectKey), 8);
  oldRectOut.write(oldRect.b.data(), static_cast<std::streamsize>(oldRect.b.size()));

  // A raw-mesh object read by its class key: a triangle over three of four
  // points, a UV map with one list, one material.
  ZarvoObj raw;
  for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(5, 5, 5)})
    raw.PointsDirtSynap()->value.Add(p, 4);
  DynamicArray<int> corners;
  for (int i : {0, 1, 2}) corners.Add(i, 3);
  PolysCell& pols = *raw.PolysDirtSynap();
  pols.value.items =
      MoveItemToCont(pols.value.items, pols.value.count, pols.value.capacity, new PolygonRawData(corners, 0, -1), 1);
  VectorArray<Vec2<double>, double> uvs;
  for (Vec2<double> v : {Vec2<double>(0, 0), Vec2<double>(1, 0), Vec2<double>(0, 1)}) uvs.Add(v, 3);
  Container<DynamicArray<int>> lists;
  lists.items = MoveItemToCont(lists.items, lists.count, lists.capacity, new DynamicArray<int>(corners), 1);
  UVMapsCell& maps = *raw.UVMapsDirtSynap();
  maps.value.items = MoveItemToCont(maps.value.items, maps.value.count, maps.value.capacity,
                                    new UVMapRawData(DynamicString<char>("UV"), uvs, lists), 1);
  auto* wood = new CMaterial;
  wood->value.SetString("Wood");
  wood->color = Vec3<double>(0.25, 0.5, 0.75);
  MaterialsCell& mats = *raw.MaterialsDirtSynap();
  mats.value.items = MoveItemToCont(mats.value.items, mats.value.count, mats.value.capacity, wood, 1);
  writeKeyed("zarvo_obj_current", ZarvoObj::kCellSKey, raw);

  // A box object read by its class key: a pyramid of 2 x 3, in 3D of depth
  // -0.5.
  BoxObj box;
  *static_cast<Tag*>(box.Data()->TagAt(BoxObj::kPrim))->IntM() = 1;
  static_cast<DblCell*>(box.Size()->TagAt(RectToolSize::kX)->GetM())->value = 2;
  static_cast<DblCell*>(box.Size()->TagAt(RectToolSize::kY)->GetM())->value = 3;
  box.RecT()->SetTagInt(CsTool::kDepthType, 1);
  static_cast<DblCell*>(box.RecT()->TagAt(CsTool::kDepth)->GetM())->value = -0.5;
  writeKeyed("box_obj_current", BoxObj::kCellSKey, box);

  // An old box object (5.5): the retired panel, output kind and
  // tessellation (dropped) and the top-level primitive (into "Data").
  Payload oldBox;
  oldBox.Raw(&four, 4);
  oldBox.Field("Pan", ObjPanel::kCellSKey, {}, "5.500000");
  oldBox.Field("PolygonsNurbs", ec_PolysType::kCellSKey, i32(1), "5.500000");
  const double freeze = 0.25;
  oldBox.Field("FreezeErr", DistCell::kCellSKey, std::vector<char>((const char*)&freeze, (const char*)&freeze + 8),
               "5.500000");
  oldBox.Field("Prim", ec_BoxPrim::kCellSKey, i32(1), "5.500000");
  const unsigned long long boxKey = BoxObj::kCellSKey;
  std::ofstream oldBoxOut(dir + "/box_obj_retired_5_5", std::ios::binary);
  oldBoxOut.put(3);
  oldBoxOut.write(reinterpret_cast<const char*>(&boxKey), 8);
  oldBoxOut.write(oldBox.b.data(), static_cast<std::streamsize>(oldBox.b.size()));

  // A cylinder object read by its class key: a tube of 8 sides per
  // quarter, its wall 0.2 inside, in 3D of depth 1.5.
  CylObj cyl;
  *static_cast<Tag*>(cyl.TagAt(CylObj::kPrim))->IntM() = 2;
  *static_cast<Tag*>(cyl.TagAt(CylObj::kSides))->IntM() = 8;
  static_cast<DblCell*>(cyl.TagAt(CylObj::kOffset)->GetM())->value = -0.2;
  cyl.CirT()->SetTagInt(CsTool::kDepthType, 1);
  static_cast<DblCell*>(cyl.CirT()->TagAt(CsTool::kDepth)->GetM())->value = 1.5;
  writeKeyed("cyl_obj_current", CylObj::kCellSKey, cyl);

  // An old cylinder object (5.5): the parent's name, the retired panel and
  // the output kind (all dropped) before a current field.
  Payload oldCyl;
  oldCyl.Raw(&four, 4);
  oldCyl.Field("ParentName", StringCell::kCellSKey, {}, "5.500000");
  oldCyl.Field("Pan", ObjPanel::kCellSKey, {}, "5.500000");
  oldCyl.Field("PolygonsNurbs", ec_PolysType::kCellSKey, i32(1), "5.500000");
  oldCyl.Field("Prim", ec_CylPrim::kCellSKey, i32(1), "5.500000");
  const unsigned long long cylKey = CylObj::kCellSKey;
  std::ofstream oldCylOut(dir + "/cyl_obj_retired_5_5", std::ios::binary);
  oldCylOut.put(3);
  oldCylOut.write(reinterpret_cast<const char*>(&cylKey), 8);
  oldCylOut.write(oldCyl.b.data(), static_cast<std::streamsize>(oldCyl.b.size()));
  oldCylOut.close();

  // An arc-section object read by its class key: a ring sector of width
  // 0.25 with 2 sides per quarter.
  ArcsecObj arcsec;
  *static_cast<Tag*>(arcsec.Data()->TagAt(ArcsecObj::kSides))->IntM() = 2;
  *static_cast<Tag*>(arcsec.Data()->TagAt(ArcsecObj::kInvert))->IntM() = 1;
  static_cast<DblCell*>(arcsec.Data()->TagAt(ArcsecObj::kInvRad)->GetM())->value = 0.25;
  writeKeyed("arcsec_obj_current", ArcsecObj::kCellSKey, arcsec);

  // An old arc-section object (5.5103): the retired panel and output kind
  // (dropped), and the depth, sides, ring switch and width (forwarded).
  Payload oldArcsec;
  const std::int32_t arcsecFields = 6;
  oldArcsec.Raw(&arcsecFields, 4);
  oldArcsec.Field("Pan", ObjPanel::kCellSKey, {}, "5.510300");
  oldArcsec.Field("PolygonsNurbs", ec_PolysType::kCellSKey, i32(1), "5.510300");
  oldArcsec.Field("PrimDepth", DistCell::kCellSKey, dbl(0.5), "5.510300");
  oldArcsec.Field("Sides", IntCell::kCellSKey, i32(3), "5.510300");
  oldArcsec.Field("Invert", IntCell::kCellSKey, i32(1), "5.510300");
  oldArcsec.Field("InvRad", DistCell::kCellSKey, dbl(0.25), "5.510300");
  const unsigned long long arcsecKey = ArcsecObj::kCellSKey;
  std::ofstream oldArcsecOut(dir + "/arcsec_obj_retired_5_5103", std::ios::binary);
  oldArcsecOut.put(3);
  oldArcsecOut.write(reinterpret_cast<const char*>(&arcsecKey), 8);
  oldArcsecOut.write(oldArcsec.b.data(), static_cast<std::streamsize>(oldArcsec.b.size()));
  oldArcsecOut.close();
  // A sphere object read by its class key: an ellipsoid of 3 sides per
  // quarter over a complete elliptic circle, its depth 2 left in 2D.
  SphObj sph;
  *static_cast<Tag*>(sph.TagAt(SphObj::kSides))->IntM() = 3;
  *static_cast<Tag*>(sph.TagAt(SphObj::kShowRad))->IntM() = 1;
  sph.CirT()->ChangeMode(CircTool::kModeElliptic);
  sph.CirT()->ChangeRadiusA(1.5);
  sph.CirT()->ChangeRadiusB(0.5);
  sph.CirT()->SetTagInt(CsTool::kPhase, 1);
  static_cast<DblCell*>(sph.CirT()->TagAt(CsTool::kDepth)->GetM())->value = 2;
  writeKeyed("sph_obj_current", SphObj::kCellSKey, sph);

  // An old sphere object (5.5): the parent's name, the retired panel and
  // the output kind (all dropped) before a current field.
  Payload oldSph;
  oldSph.Raw(&four, 4);
  oldSph.Field("ParentName", StringCell::kCellSKey, {}, "5.500000");
  oldSph.Field("Pan", ObjPanel::kCellSKey, {}, "5.500000");
  oldSph.Field("PolygonsNurbs", ec_PolysType::kCellSKey, i32(1), "5.500000");
  oldSph.Field("Sides", IntCell::kCellSKey, i32(6), "5.500000");
  const unsigned long long sphKey = SphObj::kCellSKey;
  std::ofstream oldSphOut(dir + "/sph_obj_retired_5_5", std::ios::binary);
  oldSphOut.put(3);
  oldSphOut.write(reinterpret_cast<const char*>(&sphKey), 8);
  oldSphOut.write(oldSph.b.data(), static_cast<std::streamsize>(oldSph.b.size()));
  oldSphOut.close();

  // A line stair object read by its class key: a locked chain of three
  // points, 2.5 high, on the right of the chain.
  LineStairObj lineStair;
  lineStair.NetT()->WorkUcs()->Alloc(CSys<double>());
  lineStair.NetT()->SetTagInt(CsTool::kPhase, 1);
  for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(3, 0, 0), Vec3<double>(3, 2, 0)})
    lineStair.NetT()->AddPnt(p);
  lineStair.NetT()->SetTagInt(NetTool::kLocked, 1);
  static_cast<DblCell*>(lineStair.NetT()->TagAt(CsTool::kDepth)->GetM())->value = 2.5;
  *static_cast<Tag*>(lineStair.TagAt(LineStairObj::kChainSide))->IntM() = 1;
  writeKeyed("line_stair_obj_current", LineStairObj::kCellSKey, lineStair);

  // An old line stair object (5.5): the retired panel (dropped) and the
  // top-level height (into the chain's "Depth").
  Payload oldStair;
  const std::int32_t stairFields = 2;
  oldStair.Raw(&stairFields, 4);
  oldStair.Field("Pan", ObjPanel::kCellSKey, {}, "5.500000");
  oldStair.Field("Height", DistCell::kCellSKey, dbl(2.5), "5.500000");
  const unsigned long long stairKey = LineStairObj::kCellSKey;
  std::ofstream oldStairOut(dir + "/line_stair_obj_retired_5_5", std::ios::binary);
  oldStairOut.put(3);
  oldStairOut.write(reinterpret_cast<const char*>(&stairKey), 8);
  oldStairOut.write(oldStair.b.data(), static_cast<std::streamsize>(oldStair.b.size()));
  oldStairOut.close();
  // A wall object read by its class key: a chain of three points, the
  // side surfaces on, the wall to the right of it.
  WallObj wall;
  wall.NetT()->WorkUcs()->Alloc(CSys<double>());
  wall.NetT()->SetTagInt(CsTool::kPhase, 1);
  for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0), Vec3<double>(4, 3, 0)})
    wall.NetT()->AddPnt(p);
  *static_cast<Tag*>(wall.Data()->TagAt(WallObjOpt::kCustSurf))->IntM() = 1;
  *static_cast<Tag*>(wall.Data()->TagAt(WallObjOpt::kSide))->IntM() = 1;
  writeKeyed("wall_obj_current", WallObj::kCellSKey, wall);
  // A fence object read by its class key: a chain of three points, the last
  // segment only.
  FenceObj fence;
  fence.NetT()->WorkUcs()->Alloc(CSys<double>());
  fence.NetT()->SetTagInt(CsTool::kPhase, 1);
  for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0), Vec3<double>(4, 3, 0)})
    fence.NetT()->AddPnt(p);
  static_cast<BoolCell*>(fence.TagAt(FenceObj::kLastSeg)->GetM())->value = true;
  writeKeyed("fence_obj_current", FenceObj::kCellSKey, fence);

  // A shingles object read by its class key: shingles and ridges on, a
  // drift of a third; its parameter cell alone.
  ShinglesObj shingles;
  static_cast<BoolCell*>(shingles.TagAt(ShinglesObj::kShingle)->GetM())->value = true;
  static_cast<BoolCell*>(shingles.TagAt(ShinglesObj::kTop)->GetM())->value = true;
  static_cast<DblCell*>(shingles.Param()->TagAt(ShinglesPresetCell::kDriftX)->GetM())->value = 1.0 / 3;
  writeKeyed("shingles_obj_current", ShinglesObj::kCellSKey, shingles);
  writeKeyed("shingles_preset_cell_current", ShinglesPresetCell::kCellSKey, *shingles.Param());

  // An old shingles object (5.5): only retired fields, all dropped.
  Payload oldShingles;
  const std::int32_t shinglesFields = 4;
  oldShingles.Raw(&shinglesFields, 4);
  oldShingles.Field("Pan", ObjPanel::kCellSKey, {}, "5.500000");
  oldShingles.Field("ShingleEnabled", IntCell::kCellSKey, i32(1), "5.500000");
  oldShingles.Field("TopShapeLib", IntCell::kCellSKey, i32(3), "5.500000");
  oldShingles.Field("LeftRightSwitch", IntCell::kCellSKey, i32(1), "5.500000");
  const unsigned long long shinglesKey = ShinglesObj::kCellSKey;
  std::ofstream oldShinglesOut(dir + "/shingles_obj_retired_5_5", std::ios::binary);
  oldShinglesOut.put(3);
  oldShinglesOut.write(reinterpret_cast<const char*>(&shinglesKey), 8);
  oldShinglesOut.write(oldShingles.b.data(), static_cast<std::streamsize>(oldShingles.b.size()));
  oldShinglesOut.close();

  // An old wall object (5.51): the retired panel (dropped) and the four
  // values kept on the object then (into "Data").
  Payload oldWall;
  const std::int32_t five = 5;
  oldWall.Raw(&five, 4);
  oldWall.Field("Pan", ObjPanel::kCellSKey, {}, "5.510000");
  oldWall.Field("CustSurf", IntCell::kCellSKey, i32(1), "5.510000");
  const auto text = [](const char* t) {
    std::vector<char> v;
    const std::int32_t n = static_cast<std::int32_t>(std::string(t).size());
    v.insert(v.end(), (const char*)&n, (const char*)&n + 4);
    for (const char* c = t; *c; ++c) {
      v.push_back(*c);
      v.push_back(0);
    }
    return v;
  };
  oldWall.Field("RightSurf", StringCell::kCellSKey, text("Plaster"), "5.510000");
  oldWall.Field("LeftSurf", StringCell::kCellSKey, text("Brick"), "5.510000");
  const double wallHeight = 3.25;
  oldWall.Field("Height", DistCell::kCellSKey,
                std::vector<char>((const char*)&wallHeight, (const char*)&wallHeight + 8), "5.510000");
  const unsigned long long wallKey = WallObj::kCellSKey;
  std::ofstream oldWallOut(dir + "/wall_obj_retired_5_51", std::ios::binary);
  oldWallOut.put(8);  // 5.51
  oldWallOut.write(reinterpret_cast<const char*>(&wallKey), 8);
  oldWallOut.write(oldWall.b.data(), static_cast<std::streamsize>(oldWall.b.size()));
  // An old floor object (5.5): the retired parent name and panel (both
  // dropped) beside a current "FreezeErr".
  Payload oldFloor;
  oldFloor.Raw(&three, 4);
  Payload parentName;
  parentName.Str("house");
  oldFloor.Field("ParentName", StringCell::kCellSKey, parentName.b, "5.500000");
  oldFloor.Field("Pan", ObjPanel::kCellSKey, {}, "5.500000");
  oldFloor.Field("FreezeErr", DistCell::kCellSKey, std::vector<char>((const char*)&freeze, (const char*)&freeze + 8),
                 "5.500000");
  const unsigned long long floorKey = FloorObj::kCellSKey;
  std::ofstream oldFloorOut(dir + "/floor_obj_retired_5_5", std::ios::binary);
  oldFloorOut.put(3);
  oldFloorOut.write(reinterpret_cast<const char*>(&floorKey), 8);
  oldFloorOut.write(oldFloor.b.data(), static_cast<std::streamsize>(oldFloor.b.size()));

  // An old automatic roof (5.51): the retired parent name and panel (both
  // dropped), and the ground axis, slope and step limit it kept on itself,
  // which move into "Data" and "Roof".
  Payload oldRoof;
  oldRoof.Raw(&five, 4);
  oldRoof.Field("ParentName", StringCell::kCellSKey, parentName.b, "5.510000");
  oldRoof.Field("Pan", ObjPanel::kCellSKey, {}, "5.510000");
  {
    PortAxisOpt axis;
    *static_cast<Tag*>(axis.TagAt(0))->IntM() = 4;
    MemBlock bytes;
    MemBlockW bw(bytes);
    axis.Export(bw);
    std::vector<char> axisBytes(bytes.GetSize());
    MemBlockR br(bytes);
    br.ReadNextRaw(axisBytes.data(), axisBytes.size());
    oldRoof.Field("ObjPortAxis", PortAxisOpt::kCellSKey, axisBytes, "5.510000");
  }
  const double roofSlope = 0.5;
  oldRoof.Field("SideSlope", DblCell::kCellSKey,
                std::vector<char>((const char*)&roofSlope, (const char*)&roofSlope + 8), "5.510000");
  oldRoof.Field("MaxIter", IntCell::kCellSKey, i32(500), "5.510000");
  const unsigned long long roofKey = AutoRoofObj::kCellSKey;
  std::ofstream oldRoofOut(dir + "/auto_roof_obj_retired_5_51", std::ios::binary);
  oldRoofOut.put(8);  // 5.51
  oldRoofOut.write(reinterpret_cast<const char*>(&roofKey), 8);
  oldRoofOut.write(oldRoof.b.data(), static_cast<std::streamsize>(oldRoof.b.size()));

  // An old n-gon roof (5.51): the retired panel (dropped), and the tip or
  // edge choice, the sides and the slope it kept on itself, which move into
  // "Data" and "Roof".
  Payload oldNGon;
  oldNGon.Raw(&four, 4);
  oldNGon.Field("Pan", ObjPanel::kCellSKey, {}, "5.510000");
  oldNGon.Field("TipEdge", ec_RoofTipEdge::kCellSKey, i32(1), "5.510000");
  oldNGon.Field("Sides", IntCell::kCellSKey, i32(5), "5.510000");
  oldNGon.Field("SideSlope", DblCell::kCellSKey,
                std::vector<char>((const char*)&roofSlope, (const char*)&roofSlope + 8), "5.510000");
  const unsigned long long ngonKey = NGonRoofObj::kCellSKey;
  std::ofstream oldNGonOut(dir + "/ngon_roof_obj_retired_5_51", std::ios::binary);
  oldNGonOut.put(8);  // 5.51
  oldNGonOut.write(reinterpret_cast<const char*>(&ngonKey), 8);
  oldNGonOut.write(oldNGon.b.data(), static_cast<std::streamsize>(oldNGon.b.size()));

  // A pipe object read by its class key: a round pipe 0.2 across along a
  // locked chain of three points with rounded corners.
  PipeObj pipe;
  pipe.NetT()->WorkUcs()->Alloc(CSys<double>());
  pipe.NetT()->SetTagInt(CsTool::kPhase, 1);
  for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0), Vec3<double>(2, 2, 0)})
    pipe.NetT()->AddPnt(p);
  pipe.NetT()->SetTagInt(NetTool::kLocked, 1);
  *static_cast<Tag*>(pipe.Pipe()->TagAt(PipeObj::kMode))->IntM() = 2;
  *static_cast<Tag*>(pipe.Pipe()->TagAt(PipeObj::kShapeType))->IntM() = 1;
  static_cast<DblCell*>(pipe.Pipe()->TagAt(PipeObj::kWidth)->GetM())->value = 0.2;
  writeKeyed("pipe_obj_current", PipeObj::kCellSKey, pipe);
  writeKeyed("pipe_obj_close", PipeObj_Close::kCellSKey, PipeObj_Close());
  writeKeyed("pipe_obj_delete_last", PipeObj_DeleteLast::kCellSKey, PipeObj_DeleteLast());

  // An old pipe object (5.5): the retired panel and output kind (dropped).
  Payload oldPipe;
  const std::int32_t pipeFields = 2;
  oldPipe.Raw(&pipeFields, 4);
  oldPipe.Field("Pan", ObjPanel::kCellSKey, {}, "5.500000");
  oldPipe.Field("PolygonsNurbs", ec_PolysType::kCellSKey, i32(1), "5.500000");
  const unsigned long long pipeKey = PipeObj::kCellSKey;
  std::ofstream oldPipeOut(dir + "/pipe_obj_retired_5_5", std::ios::binary);
  oldPipeOut.put(3);
  oldPipeOut.write(reinterpret_cast<const char*>(&pipeKey), 8);
  oldPipeOut.write(oldPipe.b.data(), static_cast<std::streamsize>(oldPipe.b.size()));
  oldPipeOut.close();

  // The modify utilities read by their class keys, each with its tool as a
  // drag leaves it: copies of a move, a turn in whole segments, a scale
  // point, a mirror line, the explode vector.
  const auto setDbl = [](HCell& c, int i, double v) { static_cast<DblCell*>(c.TagAt(i)->GetM())->value = v; };
  const auto setInt = [](HCell& c, int i, int v) { *static_cast<Tag*>(c.TagAt(i))->IntM() = v; };
  MoveUtil move;
  setDbl(*move.VecT(), VectorTool::kDist, 3.0);
  setInt(*move.VecT()->Clone(), CsCloned::kCloned, 1);
  setInt(*move.VecT()->Clone(), CsCloned::kCount, 3);
  writeKeyed("move_util_current", MoveUtil::kCellSKey, move);
  RotateUtil rotate;
  setDbl(*rotate.AngT(), AngleTool::kAngle, 1.5707963267948966);
  setInt(*rotate.AngT()->Clone(), CsCloned::kCloned, 1);
  setInt(*rotate.AngT()->Clone(), CsCloned::kCount, 4);
  writeKeyed("rotate_util_current", RotateUtil::kCellSKey, rotate);
  ScaleUtil scale;
  setDbl(*scale.VecT(), VectorTool::kDist, 2.0);
  setDbl(*scale.VecT(), VectorTool::kScale, -1.0);
  writeKeyed("scale_util_current", ScaleUtil::kCellSKey, scale);
  MirrorUtil mirror;
  setDbl(*mirror.VecT(), VectorTool::kDist, 1.5);
  writeKeyed("mirror_util_current", MirrorUtil::kCellSKey, mirror);
  ExplodeUtil explode;
  writeKeyed("explode_util_current", ExplodeUtil::kCellSKey, explode);
  // The line and rectangle cuts read by their class keys: a locked chain
  // of three points, a rectangle size off its default.
  LineCutUtil lineCut;
  lineCut.NetT()->WorkUcs()->Alloc(CSys<double>());
  lineCut.NetT()->SetTagInt(CsTool::kPhase, 1);
  for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0), Vec3<double>(2, 1, 0)})
    lineCut.NetT()->AddPnt(p);
  lineCut.NetT()->SetTagInt(NetTool::kLocked, 1);
  writeKeyed("line_cut_util_current", LineCutUtil::kCellSKey, lineCut);
  RectCutUtil rectCut;
  setDbl(*rectCut.Size(), RectToolSize::kX, 2.5);
  setDbl(*rectCut.Size(), RectToolSize::kY, 0.5);
  writeKeyed("rect_cut_util_current", RectCutUtil::kCellSKey, rectCut);
  // A window size with its preset popup, off its defaults.
  PopupWindowSizeOpt windowSize;
  setDbl(windowSize, RectToolSize::kX, 1.2);
  setDbl(windowSize, RectToolSize::kY, 1.5);
  writeKeyed("popup_window_size_current", PopupWindowSizeOpt::kCellSKey, windowSize);
  // A window object read by its class key: a 1 x 1.2 opening drilled 0.25
  // deep, the definition's sill on.
  WindowObj window;
  auto* windowData = static_cast<HCell*>(window.TagAt(WindowObj::kData)->GetM());
  *static_cast<Tag*>(windowData->TagAt(1))->IntM() = 2;
  setDbl(*windowData, 2, 0.25);
  auto* windowOpening = static_cast<HCell*>(windowData->TagAt(4)->GetM());
  setDbl(*windowOpening, RectToolSize::kX, 1.0);
  setDbl(*windowOpening, RectToolSize::kY, 1.2);
  auto* windowDef = static_cast<HCell*>(windowData->TagAt(6)->GetM());
  *static_cast<Tag*>(windowDef->TagAt(windowDef->FindTag("Sill")))->IntM() = 1;
  writeKeyed("window_obj_current", WindowObj::kCellSKey, window);
  // The knife with the vector of a drag, the arc and circle cuts with the
  // sizes of a drawn quarter arc and ellipse.
  KnifeUtil knife;
  setDbl(*knife.VecT(), VectorTool::kDist, 4.0);
  writeKeyed("knife_util_current", KnifeUtil::kCellSKey, knife);
  ArcCutUtil arcCut;
  setDbl(*static_cast<HCell*>(arcCut.ArcT()->TagAt(ArcTool::kSize)->GetM()), 0, 1.5);
  setDbl(*static_cast<HCell*>(arcCut.ArcT()->TagAt(ArcTool::kSize)->GetM()), 1, 1.5707963267948966);
  writeKeyed("arc_cut_util_current", ArcCutUtil::kCellSKey, arcCut);
  CircCutUtil circCut;
  setInt(*circCut.CircT(), CircTool::kMode, CircTool::kModeElliptic);
  setDbl(*static_cast<HCell*>(circCut.CircT()->TagAt(CircTool::kSize)->GetM()), 0, 0.5);
  setDbl(*static_cast<HCell*>(circCut.CircT()->TagAt(CircTool::kSize)->GetM()), 1, 0.25);
  writeKeyed("circ_cut_util_current", CircCutUtil::kCellSKey, circCut);
  // The UV utilities read by their class keys: a rectangle mapping with its
  // tool in the rotated mode, a named map, a material to apply and a list
  // holding an empty slot; a random scattering with every range set; the
  // two panel messages.
  RectUVUtil rectUv;
  setInt(*rectUv.RecT(), RectTool::kMode, RectTool::kModeRotBase);
  rectUv.UvMapPointerDirtSynap()->value.SetString("Bricks");
  static_cast<BoolCell*>(rectUv.TagAt(UVUtil::kApply)->GetM())->value = true;
  rectUv.ApplyMatDirtSynap()->value.SetString("Wood");
  rectUv.ApplyMatDirtSynap()->color = Vec3<double>(0.5, 0.25, 1);
  {
    MaterialsCell& list = *rectUv.MaterialsDirtSynap();
    auto* wood = new CMaterial;
    wood->value.SetString("Wood");
    wood->color = Vec3<double>(0.5, 0.25, 1);
    list.value.items = MoveItemToCont(list.value.items, list.value.count, list.value.capacity, wood, 2);
    list.value.items = MoveItemToCont(list.value.items, list.value.count, list.value.capacity,
                                      static_cast<CMaterial*>(nullptr), 2);
  }
  writeKeyed("rect_uv_util_current", RectUVUtil::kCellSKey, rectUv);
  RandUVUtil randUv;
  for (int i = 0; i < 4; ++i) setDbl(*randUv.Data(), i, 0.25 * (i + 1));
  writeKeyed("rand_uv_util_current", RandUVUtil::kCellSKey, randUv);
  writeKeyed("uv_util_rescan_materials", UVUtil_RescanMaterials::kCellSKey, UVUtil_RescanMaterials());
  writeKeyed("uv_util_new_uv_map", UVUtil_NewUvMap::kCellSKey, UVUtil_NewUvMap());
  // A railing object read by its class key: a definition with sub-rails,
  // posts and sub-posts on, an enumeration value outside its list.
  RailingObj railing;
  RailingOpt& def = *railing.Railing();
  *static_cast<Tag*>(def.TagAt(RailingOpt::kSubRailProfile))->IntM() = 2;
  *static_cast<Tag*>(def.TagAt(RailingOpt::kSubRailCount))->IntM() = 3;
  *static_cast<Tag*>(def.TagAt(RailingOpt::kPost))->IntM() = 3;
  *static_cast<Tag*>(def.TagAt(RailingOpt::kPostPlace))->IntM() = 7;
  *static_cast<Tag*>(def.TagAt(RailingOpt::kSubPost))->IntM() = 1;
  static_cast<DblCell*>(def.TagAt(RailingOpt::kOffset)->GetM())->value = 0.05;
  writeKeyed("railing_obj_current", RailingObj::kCellSKey, railing);
  oldBoxOut.close();

  // Library choices read by their class keys: a list with empty slots (in
  // the middle and at the end), choices of types outside the library, and
  // the two views that own their choices.
  LibOptContCell choices;
  for (LibOpt* o : {new LibOpt(7, "Roofs", "ridge.s3d"), static_cast<LibOpt*>(nullptr), new LibOpt(10, "", ""),
                    static_cast<LibOpt*>(nullptr)})
    choices.value.items = MoveItemToCont(choices.value.items, choices.value.count, choices.value.capacity, o, 4);
  writeKeyed("lib_opt_cont_empty_slots", LibOptContCell::kCellSKey, choices);
  writeKeyed("lib_opt_type_11", LibOpt::kCellSKey, LibOpt(11, "Arch", "a.s3d"));
  writeKeyed("lib_opt_type_minus_12", LibOpt::kCellSKey, LibOpt(-12, "../Out", "../../x.s3d"));
  LibTypeView typeView;
  typeView.Ini(7, 1, 8);
  typeView.Choice()->SetDir("Edges");
  typeView.Choice()->SetFile("left.s3d");
  writeKeyed("lib_type_view_current", LibTypeView::kCellSKey, typeView);
  AddLibView addView;
  *static_cast<Tag*>(addView.TagAt(addView.FindTag("LibI")))->IntM() = 4;
  if (auto* shingles = dynamic_cast<LibOpt*>(addView.TagAt(addView.FindTag("ShinOpt"))->GetM()))
    shingles->SetDir("Slate");
  writeKeyed("add_lib_view_current", AddLibView::kCellSKey, addView);

  // Old step definitions read by their class key: at 5.5 the crossed
  // railing flags, the old beam fields and a dropped count beside a current
  // depth; at 5.2 the railing height and offset bound for the preset and a
  // dropped orientation.
  const unsigned long long stepsKey = StepsOpt::kCellSKey;
  const auto writeOld = [&](const char* name, std::uint8_t versionByte, const Payload& p) {
    std::ofstream o(dir + "/" + name, std::ios::binary);
    o.put(static_cast<char>(versionByte));
    o.write(reinterpret_cast<const char*>(&stepsKey), 8);
    o.write(p.b.data(), static_cast<std::streamsize>(p.b.size()));
  };
  Payload steps55;
  const std::int32_t seven = 7;
  steps55.Raw(&seven, 4);
  steps55.Field("RailingRight", IntCell::kCellSKey, i32(1), "5.500000");
  steps55.Field("RailingLeft", IntCell::kCellSKey, i32(0), "5.500000");
  steps55.Field("Count", IntCell::kCellSKey, i32(12), "5.500000");
  steps55.Field("BeamsBool", IntCell::kCellSKey, i32(1), "5.500000");
  steps55.Field("BeamsCount", IntCell::kCellSKey, i32(3), "5.500000");
  steps55.Field("BeamsOffset", DistCell::kCellSKey, dbl(0.1), "5.500000");
  steps55.Field("StepDepth", DistCell::kCellSKey, dbl(0.28), "5.500000");
  writeOld("steps_opt_retired_5_5", 3, steps55);
  Payload steps52;
  steps52.Raw(&three, 4);
  steps52.Field("RailingHeight", DistCell::kCellSKey, dbl(1.1), "5.200000");
  steps52.Field("RailingOffset", DistCell::kCellSKey, dbl(0.05), "5.200000");
  steps52.Field("OrientHV", ec_HV::kCellSKey, i32(1), "5.200000");
  writeOld("steps_opt_retired_5_2", 2, steps52);
  return 0;
}
