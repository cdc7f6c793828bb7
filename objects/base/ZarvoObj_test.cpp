/*
 * Tests ZarvoObj against a host scene loaded from short texts, reading results back as plain
 * values that compare with ==. The main path takes a mesh from a host layer into an object,
 * through a stored byte tree into a second object, and out into an empty layer. Around it stand
 * checks of tag numbers, bad indices, an older tree, linked option fields and object frames. The
 * fixture holds the order a build needs: attach the layer, mark dirty, refresh, BuildBegin, Write,
 * BuildEnd, WriteMat, Done.
 */
#include "objects/base/ZarvoObj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bridge/HostEditFixture_testutil.h"
#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/ArrayCells.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/mesh/RawMeshCells.h"
#include "options/sets/tools/uv/MaterialsCell.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"
#include "ui/panels/PanelMarkers.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

using V3 = Vec3<double>;

// The tests pass objects that live on the stack, so the result may only refer to the object and
// must not own it.
SSlave<GObj> See(GObj& o) {
  SSlave<GObj> s;
  s = &o;
  return s;
}

// "end" is appended directly, so body must finish with a newline and start at the surfaces
// section.
std::string SceneText(const std::string& body) {
  return "ZARVO-SCENE 1\nstate 0 \"Default\" \"UV\"\nobjects 1\nobject \"Unnamed\"\nactive 1 1 1 0\n" + body +
         "end\n";
}

// Two materials, a quad and a triangle sharing an edge, a point no polygon
// uses, and a UV map with a value on every point the polygons use.
const char* kMesh =
    "surfaces 2\nsurface \"Wood\" 0.25 0.5 0.75\nsurface \"Glass\" 0 0 1\nlayers 1\nlayer 1 \"\"\n"
    "points 6\np 0 0 0 0\np 2 0 0 0\np 2 1 0 0\np 0 1 0 0\np 3 0.5 0 0\np 5 5 5 0\n"
    "polygons 2\npoly \"FACE\" \"Wood\" 0 4 0 1 2 3 0\npoly \"FACE\" \"Glass\" 0 3 1 4 2 0\n"
    "vmaps 1\nvmap \"TXUV\" \"UV\" 2 5 0\nv 0 0 0\nv 1 1 0\nv 2 1 1\nv 3 0 1\nv 4 1.5 0.5\n";

const char* kEmpty = "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 0\npolygons 0\nvmaps 0\n";

// A layer's polygons as the user sees them: surface and corner positions
// with their UVs (none where the map has no value), in polygon order.
using Corner = std::tuple<double, double, double, float, float>;
using Face = std::pair<std::string, std::vector<Corner>>;

std::vector<Face> Faces(const modeler::Layer& layer) {
  std::map<modeler::Id, const modeler::Point*> pts;
  // Polygon corners hold point ids, not positions in the list, hence the map. The at() below
  // throws on an id the layer lacks, which fails the test.
  for (const modeler::Point& p : layer.points) pts[p.id] = &p;
  const modeler::VMap* uv = layer.FindVMap(SDK_ID4('T', 'X', 'U', 'V'), "UV");
  std::vector<Face> out;
  for (const modeler::Polygon& pol : layer.polygons) {
    Face f{pol.surface.c_str(), {}};
    for (modeler::Id id : pol.points) {
      const modeler::Point& p = *pts.at(id);
      // -9 lies outside the UVs used here, so it marks a corner with no value.
      float u = -9, v = -9;
      if (uv) {
        // A value stored for this point on this polygon wins over the point's shared value.
        auto pv = uv->polyValues.find({id, pol.id});
        if (pv != uv->polyValues.end()) {
          u = pv->second[0], v = pv->second[1];
        } else if (auto it = uv->values.find(id); it != uv->values.end()) {
          u = it->second[0], v = it->second[1];
        }
      }
      f.second.emplace_back(p.pos[0], p.pos[1], p.pos[2], u, v);
    }
    out.push_back(f);
  }
  return out;
}

std::vector<std::uint8_t> Stored(const Cell& c) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(c.Export(w));
  std::vector<std::uint8_t> out(m.GetSize());
  MemBlockR r(m);
  // With an empty block out.data() may be null, so nothing is read.
  if (!out.empty()) r.ReadNextRaw(out.data(), out.size());
  return out;
}

// The caller owns the returned cell. The version tells the import which layout the bytes follow.
Cell* LoadTree(const std::vector<std::uint8_t>& b, double version) {
  MemBlock m;
  m.SetData(b.data(), b.size());
  MemBlockR r(m);
  return ImportByKey(ZarvoObj::kCellSKey, r, version);
}

class ZarvoObjHost : public HostEditFixture {
 protected:
  // The layer is looked up on each call, so no reference is held across a Load. The scene must
  // contain layer 1.
  modeler::Layer& L1() { return *host.scene.CurrentObject().FindLayer(1); }

  // Writes o into the empty layer of a fresh scene, as a build does.
  std::vector<Face> WriteIntoEmptyLayer(ZarvoObj& o) {
    Load(SceneText(kEmpty));
    LwScene scene;
    Wrap node(scene, See(o));
    o.hostElements.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
    // Write sends out geometry, not fields. Marking the object dirty makes Refresh build that
    // geometry from the fields first.
    o.Dirty();
    o.Refresh();
    o.hostElements.BuildBegin(node);
    o.Write();
    o.hostElements.BuildEnd();
    o.hostElements.WriteMat(node);
    Done();
    op = nullptr;
    return Faces(L1());
  }
};

TEST(ZarvoObj, FieldsAndAnswers) {
  ZarvoObj o;
  EXPECT_STREQ(o.CellName(), "ZarvoObj");
  EXPECT_EQ(o.BaseCellSKey(), GObj::kCellSKey);
  const char* names[] = {"Points", "Polys", "UVMaps", "Materials", "Pan"};
  // "Points" is tag 2 and "Pan" is tag 6. Numbers 0 and 1 belong to other tags, so a field added
  // ahead of these would shift them all.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ZarvoObj::StatTagFind(names[i]), i + 2) << names[i];
  EXPECT_TRUE(o.IsBuild());
  EXPECT_FALSE(o.IsModify());
  EXPECT_FALSE(o.IsLinkMe());
  ASSERT_NE(o.PanelM(), nullptr);
  CSys<double> cs;
  // Without a node the answer is false, yet the frame is still usable: J is z and K is y.
  EXPECT_FALSE(o.CalcObjCSys(cs));
  EXPECT_EQ(cs.J, (V3{0, 0, 1}));
  EXPECT_EQ(cs.K, (V3{0, 1, 0}));
  Cell* made = CreateByKey(ZarvoObj::kCellSKey);
  ASSERT_NE(made, nullptr);
  delete made;
}

TEST(ZarvoObj, PanelHidesTheFourDataFields) {
  RecordingPanel panel;
  ZarvoObj_DeclarePanel(panel);
  // The order of the calls is compared too, not just the set of names.
  EXPECT_EQ(panel.calls,
            (std::vector<std::string>{"Hidden Points", "Hidden Polys", "Hidden UVMaps", "Hidden Materials"}));
  ZarvoObj o;
  o.IniObj();
  EXPECT_TRUE(o.initialised);
  ASSERT_GE(o.PanelM()->roots.count, 1);
  // After IniObj the panel's first root must lead back to the object itself.
  EXPECT_EQ(o.PanelM()->roots.items[0]->root.Obj(), &o);
}

TEST_F(ZarvoObjHost, EmptyFieldsBuildAndWriteNothing) {
  ZarvoObj o;
  EXPECT_TRUE(WriteIntoEmptyLayer(o).empty());
  EXPECT_TRUE(L1().points.empty());
  EXPECT_TRUE(o.IsEmpty());
}

// Host layer -> object -> stored tree -> new object -> empty layer: the same
// mesh, and the same fields.
TEST_F(ZarvoObjHost, MeshSurvivesStoringAndRebuilding) {
  Load(SceneText(kMesh));
  const std::vector<Face> original = Faces(L1());
  ASSERT_EQ(original.size(), 2u);

  ZarvoObj src;
  LwScene scene;
  Wrap node(scene, See(src));
  ASSERT_EQ(node.Kind(), Wrap::kKindGObjChild);
  src.hostElements.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  // The host mirror names no material per polygon; the surfaces it read
  // stand in for a build that binds them.
  DynamicArray<int> mat, other;
  src.hostElements.ReadMat(mat, other);
  // Reads the mesh from the attached layer, so it has to run before Done ends the edit.
  node.AllocZarvoObjMeshFromInElem();
  Done();
  op = nullptr;
  // The loop pairs polygons and materials by index, so unequal counts must stop the test here.
  ASSERT_EQ(src.polys->pols.count, mat.count);
  for (int i = 0; i < mat.count; ++i) src.polys->pols.items[i]->material = mat.items[i];
  // Copies geometry back into the fields. The materials set just above would be missing from the
  // stored tree if this ran earlier.
  src.RefreshTagsFromGeom();

  // The scene has six points, but no polygon uses the one at (5, 5, 5), so five are kept.
  ASSERT_EQ(src.Points()->value.count, 5);
  ASSERT_EQ(src.PolysData()->value.count, 2);
  EXPECT_EQ(src.PolysData()->value.items[1]->indices.count, 3);
  ASSERT_EQ(src.UVMaps()->value.count, 1);
  EXPECT_STREQ(src.UVMaps()->value.items[0]->name.Text(), "UV");
  ASSERT_EQ(src.Materials()->Count(), 2);
  EXPECT_STREQ(src.Materials()->Name(1), "Glass");

  std::unique_ptr<Cell> back(LoadTree(Stored(src), 2020.01));
  ASSERT_NE(back, nullptr);
  auto& dst = static_cast<ZarvoObj&>(*back);
  // Relies on the four data tags having consecutive numbers. The panel comes after them and is not
  // compared.
  for (int i = ZarvoObj::kPoints; i <= ZarvoObj::kMaterials; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(dst.TagAt(i)->Get()->IsEqual(*src.TagAt(i)->Get()));
  }
  dst.IniObj();
  const std::vector<Face> rebuilt = WriteIntoEmptyLayer(dst);
  // Exact comparison works because the coordinates and UVs in kMesh, such as 0.5 and 1.5, have
  // exact binary forms.
  EXPECT_EQ(rebuilt, original);
  EXPECT_EQ(L1().points.size(), 4u + 1u);  // the triangle's own corner; the loose point is not written

  // Storing the rebuilt object again gives the same fields.
  dst.RefreshTagsFromGeom();
  for (int i = ZarvoObj::kPoints; i <= ZarvoObj::kMaterials; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(dst.TagAt(i)->Get()->IsEqual(*src.TagAt(i)->Get()));
  }
  EXPECT_EQ(dst.Materials()->Count(), 2);
  EXPECT_EQ(dst.Points()->value.count, src.Points()->value.count);
}

// Records that name what is not there are kept as read; the geometry skips
// them.
TEST_F(ZarvoObjHost, RecordsNamingMissingDataAreSkippedAndKept) {
  ZarvoObj o;
  DAV3DCell& pts = *o.PointsDirtSynap();
  for (V3 p : {V3{0, 0, 0}, V3{1, 0, 0}, V3{0, 1, 0}}) pts.value.Add(p, 4);
  PolysCell& pols = *o.PolysDirtSynap();
  // There are three points, so index 7 in bad and -1 in negative name nothing. Only good can
  // become a polygon.
  DynamicArray<int> good, bad, negative;
  for (int i : {0, 1, 2}) good.Add(i, 4);
  for (int i : {0, 1, 7}) bad.Add(i, 4);
  for (int i : {0, -1, 2}) negative.Add(i, 4);
  // The container takes ownership of the new record. The array may move as it grows, so the
  // returned pointer must be stored back.
  pols.value.items = MoveItemToCont(pols.value.items, pols.value.count, pols.value.capacity,
                                    new PolygonRawData(bad, 0, -1), 1);
  pols.value.items = MoveItemToCont(pols.value.items, pols.value.count, pols.value.capacity,
                                    new PolygonRawData(good, -1, 0), 1);
  pols.value.items = MoveItemToCont(pols.value.items, pols.value.count, pols.value.capacity,
                                    new PolygonRawData(negative, -1, -1), 1);
  // UV lists: the skipped polygon's first, then one naming a missing value.
  UVMapsCell& uvs = *o.UVMapsDirtSynap();
  VectorArray<Vec2<double>, double> values;
  values.Add(Vec2<double>{0, 0}, 2);
  values.Add(Vec2<double>{1, 0}, 2);
  Container<DynamicArray<int>> lists;
  lists.items = MoveItemToCont(lists.items, lists.count, lists.capacity, new DynamicArray<int>(good), 1);
  // Two UV values exist, so index 5 is out of range. This list comes second and therefore belongs
  // to the polygon built from good.
  DynamicArray<int> overrun;
  for (int i : {0, 1, 5}) overrun.Add(i, 4);
  lists.items = MoveItemToCont(lists.items, lists.count, lists.capacity, new DynamicArray<int>(overrun), 1);
  uvs.value.items = MoveItemToCont(uvs.value.items, uvs.value.count, uvs.value.capacity,
                                   new UVMapRawData(DynamicString<char>("UV"), values, lists), 1);

  o.Dirty();
  o.Refresh();
  ASSERT_EQ(o.polys->pols.count, 1);
  // The record of good ends in 0 and the other two end in -1, so this shows which one survived.
  EXPECT_EQ(o.polys->pols.items[0]->freezeMark, 0);
  ASSERT_EQ(o.polys->uvMaps.count, 1);
  // The list of the skipped polygon is dropped with it. The overrunning list stays as an empty
  // entry, which keeps the UV lists in step with the polygons.
  ASSERT_EQ(o.polys->uvMaps.items[0]->pols.count, 1);
  EXPECT_EQ(o.polys->uvMaps.items[0]->pols.items[0]->count, 0);
  // The fields still hold every record.
  EXPECT_EQ(o.PolysData()->value.count, 3);
  EXPECT_EQ(o.PolysData()->value.items[0]->indices.items[2], 7);

  Load(SceneText(kEmpty));
  LwScene scene;
  Wrap node(scene, See(o));
  o.hostElements.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  o.hostElements.BuildBegin(node);
  o.Write();
  Done();
  op = nullptr;
  EXPECT_EQ(L1().polygons.size(), 1u);
}

// Trees up to 5.5103 kept the panel as a cell of the retired class.
TEST(ZarvoObj, OlderTreeWithRetiredPanelLoadsWithoutIt) {
  std::vector<std::uint8_t> b;
  auto raw = [&b](const void* p, std::size_t n) {
    const auto* c = static_cast<const std::uint8_t*>(p);
    b.insert(b.end(), c, c + n);
  };
  auto i32 = [&raw](std::int32_t v) { raw(&v, 4); };
  // Strings are stored as a character count followed by 16-bit units, with no terminator.
  auto str = [&](const char* s) {
    i32(static_cast<std::int32_t>(std::strlen(s)));
    for (const char* p = s; *p; ++p) {
      const std::int16_t u = *p;
      raw(&u, 2);
    }
  };
  auto field = [&](const char* name, std::uint64_t key, const std::vector<std::uint8_t>& value) {
    const char* version = "5.510300";
    str(name);
    raw(&key, 8);
    // Counts the version's length prefix, its 16-bit characters, the value and the closing byte,
    // but not the name, key or size itself. An empty value gives 4 + 16 + 0 + 1 = 21, the point
    // list below 4 + 16 + 28 + 1 = 49.
    const std::uint64_t size = 4 + 2 * std::strlen(version) + value.size() + 1;
    raw(&size, 8);
    str(version);
    b.insert(b.end(), value.begin(), value.end());
    b.push_back(0);
  };
  // A 4-byte count followed by three doubles. Setting the lowest byte to 1 makes the count one,
  // and x is copied in right behind it.
  std::vector<std::uint8_t> onePoint(4 + 24, 0);
  onePoint[0] = 1;
  const double x = 2.5;
  std::memcpy(onePoint.data() + 4, &x, 8);
  i32(2);
  // The retired panel comes first, so the loader has to step over it correctly to reach Points.
  field("Pan", ObjPanel::kCellSKey, {});
  field("Points", DAV3DCell::kCellSKey, onePoint);

  std::unique_ptr<Cell> c(LoadTree(b, 5.5103));
  ASSERT_NE(c, nullptr);
  auto& o = static_cast<ZarvoObj&>(*c);
  ASSERT_EQ(o.Points()->value.count, 1);
  EXPECT_EQ(o.Points()->value.items[0].x, 2.5);
  ASSERT_NE(o.PanelM(), nullptr);
  EXPECT_EQ(o.PanelM()->CellSKey(), NumPanel::kCellSKey);
}

}  // namespace

namespace {

TEST(ZarvoObj, DirtSynapMarksTheLinkedFieldsNotTheObject) {
  // b stands for an options tree holding the linked field.
  ZarvoObj a, b;
  auto& pa = *static_cast<Tag*>(a.TagAt(ZarvoObj::kPoints));
  auto& pb = *static_cast<Tag*>(b.TagAt(ZarvoObj::kPoints));
  // b's field is flagged as an option before a's field is connected to it.
  pb.SetOptFlagRecur();
  pa.ConnectOptRecur(pb);
  // New objects and tags may start out dirty. All are refreshed first, so that a mark seen later
  // can only come from the call under test.
  a.Refresh();
  b.Refresh();
  pa.Refresh();
  pb.Refresh();
  ASSERT_FALSE(pb.IsDirty());
  DAV3DCell* value = a.PointsDirtSynap();
  // The returned value is still a's own cell, although the dirty mark lands on b's tag.
  ASSERT_EQ(value, pa.GetM());
  EXPECT_TRUE(pb.IsDirty());
  EXPECT_FALSE(pa.IsDirty());
  EXPECT_FALSE(a.IsDirty());
}

TEST(ZarvoObj, FrameIsTheNodesPlacementWhileItHasOne) {
  LwScene scene;
  ZarvoObj o;
  CSys<double> cs;
  {
    // The object has a placement only while this Wrap lives, so the end of the block takes it
    // away.
    Wrap node(scene, See(o));
    // A deliberately wrong origin shows whether the call really overwrites the frame.
    cs.origin = V3{7, 7, 7};
    EXPECT_TRUE(o.CalcObjCSys(cs));
    EXPECT_EQ(cs, node.GetPlatfObjCSys());
  }
  EXPECT_FALSE(o.CalcObjCSys(cs));
  EXPECT_EQ(cs.origin, (V3{0, 0, 0}));
}

TEST(LwGObj, ObjectOnOtherElementsKeepsThemAsItsModel) {
  LwElements other;
  LwGObj o(other);
  EXPECT_EQ(o.elements, &other);
  ASSERT_NE(o.polys.Obj(), nullptr);
  // The geometry must use the same elements as the object, otherwise it would read and write a
  // different model.
  EXPECT_EQ(&o.polys->elem, &other);
  LwGObj own;
  EXPECT_EQ(own.elements, &own.hostElements);
  EXPECT_EQ(&own.polys->elem, &own.hostElements);
}

}  // namespace
