/*
 * Exercises build-tree nodes: their kind, links, edits, and the geometry they pass between parent
 * and child. The first tests use plain nodes; after them come small doubles that give a node a
 * parent, children and a placement, and record what is done to it. Undo notes, attached nodes,
 * written placements and refresh calls are then compared with expected lists, order included.
 * Later tests feed a unit cube or square into an object's input elements and check where its
 * volumes or polygons land. Elements are declared before the object reading them, and objects
 * before their nodes, so that they are destroyed last.
 */
#include "tools/framework/Wrap.h"

#include <gtest/gtest.h>

#include <memory>

#include "bridge/LwElements.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"

namespace {

TEST(Wrap, NodeWithoutObject) {
  LwScene scene;
  Wrap w(scene);
  EXPECT_EQ(w.Kind(), Wrap::kKindNone);
  EXPECT_EQ(&w.SceneM(), &scene);
  EXPECT_FALSE(w.IsValid());
  EXPECT_FALSE(w.IsGObj());
  EXPECT_EQ(w.GObjP(), nullptr);
  EXPECT_FALSE(w.IsParent());
  EXPECT_EQ(w.ParentSL().Obj(), nullptr);
  EXPECT_STREQ(w.Name(), "");
  EXPECT_FALSE(w.BoxWorld(nullptr).isSet);
  // A node with nothing to place answers with the default coordinate system.
  EXPECT_EQ(w.CalcWrapCSys(), CSys<double>());
}

TEST(Wrap, ObjectNodeTurnsInvalidWhenTheObjectGoes) {
  LwScene scene;
  // Held by pointer so that the object can be destroyed while its node lives on.
  auto obj = std::make_unique<GObj>();
  SSlave<GObj> seen;
  seen = obj.get();
  Wrap w(scene, seen);
  EXPECT_EQ(w.Kind(), Wrap::kKindGObj);
  EXPECT_TRUE(w.IsValid());
  EXPECT_TRUE(w.IsGObj());
  EXPECT_EQ(w.GObjM(), obj.get());
  EXPECT_EQ(w.GObjC(), obj.get());
  obj.reset();
  EXPECT_FALSE(w.IsValid());
  EXPECT_EQ(w.GObjP(), nullptr);
}

TEST(Wrap, ObserversReadNullOnceTheNodeIsGone) {
  LwScene scene;
  SSlave<Wrap> seen;
  {
    // A kind given by the caller stands, even with no object to derive one from.
    Wrap w(scene, SSlave<GObj>(), Wrap::kKindGObjChild);
    seen = &w;
    EXPECT_EQ(seen.Obj(), &w);
    EXPECT_EQ(seen->Kind(), 4);
  }
  EXPECT_EQ(seen.Obj(), nullptr);
}

}  // namespace

// ------------------------------------------------------- the build tree

#include <vector>

#include "geometry/cuts/CVolumes.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadElem.h"
#include "tools/framework/BUndo.h"
#include "tools/framework/LwWrap.h"

namespace {

// An undo that records the notes it is given, in order.
class RecUndo : public BUndo {
 public:
  void WrapWillBeDeleted(Wrap& w) override { notes.push_back({'D', &w}); }
  void WrapNodeWillBeModified(Wrap& w) override { notes.push_back({'M', &w}); }
  struct Note {
    char what;
    // Kept for comparing addresses only, so a note may outlive its node.
    const Wrap* wrap;
    bool operator==(const Note&) const = default;
  };
  std::vector<Note> notes;
};

class TreeScene : public Scene {
 public:
  void ScanMaterials(MaterialsCell&) override {}
  void DropActiveChoice() override {}
  // Both accessors return the same recorder, so a note is seen whichever way the code reaches the
  // undo.
  const BUndo& UndoC() const override { return undo; }
  BUndo& UndoM() override { return undo; }
  RecUndo undo;
};

// An object that builds and/or modifies as told.
class RoleObj : public GObj {
 public:
  RoleObj(bool b, bool m) : build(b), modify(m) {}
  bool IsBuild() const override { return build; }
  bool IsModify() const override { return modify; }
  bool build, modify;
};

// A raw-mesh object, as the node tells it: by its class key.
class RawObj : public GObj {
 public:
  using GObj::GObj;
  // The one difference from a plain GObj, and enough for a node to report kKindGObjChild when it
  // is given no kind.
  unsigned long long CellSKey() const override { return Crc64Const("ZarvoObj"); }
};

SSlave<GObj> See(GObj& o) {
  SSlave<GObj> s;
  s = &o;
  return s;
}

// A node of a platform with a tree: a parent, children and a placement,
// recording attaches, placements written and selections.
class TreeWrap : public Wrap {
 public:
  // The kind -1 leaves the choice to Wrap, which derives it from the object.
  TreeWrap(Scene& s, GObj* o, int kind = -1) : Wrap(s, o ? See(*o) : SSlave<GObj>(), kind) {}
  // A switch for the tests, independent of the object: a node without one counts as valid here
  // until told otherwise.
  bool IsValid() const override { return valid; }
  bool IsParent() const override { return parent != nullptr; }
  SSlave<Wrap> ParentSL() const override {
    SSlave<Wrap> s;
    if (parent) s = parent;
    return s;
  }
  Container<SSlave<Wrap>> ChildrenSL() const override {
    Container<SSlave<Wrap>> out(static_cast<int>(children.size()));
    // The container is made with one empty link per child, and the links are filled in place.
    for (std::size_t i = 0; i < children.size(); ++i) *out.items[i] = children[i];
    return out;
  }
  bool AttachChild(Wrap& child) override {
    // The base class decides first, so a refused attach leaves no record.
    if (!Wrap::AttachChild(child)) return false;
    attached.push_back(&child);
    return true;
  }
  CSys<double> GetPlatfObjCSys() const override { return placement; }
  // Records the placement without applying it, so tests can compare what was written with the
  // placement set at the start.
  void SetPlatfObjCSys(const CSys<double>& cs, bool) override { written.push_back(cs); }
  void SelectNodeInScene() override { ++selected; }
  // The platform mesh: the points and faces given to the node.
  void ExportPlatfMeshToElemIn(Elements& e) override;
  BBox<double> BoxWorld(const CSys<double>*) const override { return box; }
  // Links both directions without AttachChild, so building a tree leaves no undo notes and no
  // attach records. A previous parent is not told.
  void Adopt(TreeWrap& c) {
    children.push_back(&c);
    c.parent = this;
  }
  bool valid = true;
  TreeWrap* parent = nullptr;
  std::vector<Wrap*> children;
  std::vector<Wrap*> attached;
  std::vector<CSys<double>> written;
  CSys<double> placement;
  int selected = 0;
  std::vector<Vec3<double>> meshPts;
  std::vector<std::vector<int>> meshFaces;
  BBox<double> box;
};

using V3 = Vec3<double>;

// An element model whose every element is a face.
class FaceElems : public QuadElem {
 public:
  // Lets the plain cube and square input be read as faces.
  bool IsFace(int) const override { return true; }
};

// Replaces e's input by the points and faces, with the point-to-element
// lists a read leaves.
void FillIn(Elements& e, const std::vector<V3>& pts, const std::vector<std::vector<int>>& faces) {
  e.ResetIn();
  for (const V3& p : pts) e.inPnts.Add(p, 8);
  // The reverse table: for each point, the elements that use it. In the cube, point 0 belongs to
  // faces 0, 2 and 4.
  std::vector<std::vector<int>> around(pts.size());
  for (const auto& f : faces) {
    e.inElems.AddList(f.data(), static_cast<int>(f.size()));
    // count - 1 is the index of the element just added.
    for (int c : f) around[static_cast<std::size_t>(c)].push_back(e.inElems.count - 1);
  }
  // One list per point, empty ones too, so that list i belongs to point i.
  for (const auto& a : around) e.pntElems.AddList(a.data(), static_cast<int>(a.size()));
}

void TreeWrap::ExportPlatfMeshToElemIn(Elements& e) { FillIn(e, meshPts, meshFaces); }

// The unit cube, its faces turned outwards.
const std::vector<V3> kCubePts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
// Corner order sets the side a face looks to: 0, 2, 3, 1 in the plane z = 0 turns the normal to
// -z, away from the cube.
const std::vector<std::vector<int>> kCubeFaces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
const std::vector<V3> kSquarePts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const std::vector<std::vector<int>> kSquareFaces = {{0, 1, 2, 3}};

// A pure shift: the axes keep their defaults.
CSys<double> At(double x, double y, double z) {
  CSys<double> cs;
  cs.origin = V3{x, y, z};
  return cs;
}

// The volume the polygons enclose, positive when they face outwards.
double SignedVolume(const Polys& s) {
  // Sums a . (b x c) over triangles fanned out from corner 0, six times the signed volume of the
  // tetrahedron each forms with the origin. Where the origin lies makes no difference as long as
  // the polygons close.
  double v = 0;
  for (int i = 0; i < s.pols.count; ++i) {
    const Pol* p = s.pols.items[i];
    if (!p) continue;
    const V3 a = s.pnts.pnt.items[p->corners.items[0]].pos;
    for (int k = 1; k + 1 < p->corners.count; ++k) {
      const V3 b = s.pnts.pnt.items[p->corners.items[k]].pos;
      const V3 c = s.pnts.pnt.items[p->corners.items[k + 1]].pos;
      v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
    }
  }
  // For the unit cube at the origin, the three faces through the origin add 0 and the others 2
  // each: 6 / 6 = 1. Turned inside out it gives -1.
  return v / 6;
}

// The smallest and largest coordinates of the set's points.
std::pair<V3, V3> Extent(const Polys& s) {
  // Starts from point 0, so the set must not be empty. Points that no polygon uses count as well.
  V3 lo = s.pnts.pnt.items[0].pos, hi = lo;
  for (int i = 1; i < s.pnts.pnt.count; ++i) {
    const V3 p = s.pnts.pnt.items[i].pos;
    lo = V3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = V3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  return {lo, hi};
}

Container<SSlave<Wrap>> ListOf(std::initializer_list<Wrap*> ws) {
  Container<SSlave<Wrap>> out(static_cast<int>(ws.size()));
  int i = 0;
  for (Wrap* w : ws) {
    // A null entry leaves its link empty, which lets a test put gaps into a list.
    if (w) *out.items[i] = w;
    ++i;
  }
  return out;
}

std::vector<const Wrap*> Nodes(const Container<SSlave<Wrap>>& list) {
  std::vector<const Wrap*> out;
  // An empty slot and a link whose node is gone both read as null.
  for (int i = 0; i < list.count; ++i) out.push_back(list.items[i] ? list.items[i]->Obj() : nullptr);
  return out;
}

TEST(Wrap, KindFollowsTheObjectsClass) {
  LwScene scene;
  RoleObj plain(true, false);
  RawObj raw;
  EXPECT_EQ(Wrap(scene, SSlave<GObj>()).Kind(), Wrap::kKindNone);
  EXPECT_EQ(Wrap(scene, See(plain)).Kind(), Wrap::kKindGObj);
  EXPECT_EQ(Wrap(scene, See(raw)).Kind(), Wrap::kKindGObjChild);
}

TEST(Wrap, TheObjectsNodeLinkFollowsTheLastNodeMade) {
  LwScene scene;
  RoleObj obj(true, false);
  {
    Wrap first(scene, See(obj));
    EXPECT_EQ(obj.node.Obj(), &first);
    LwWrap host(scene, obj);
    // The object keeps a single link: the newer node replaces the older one.
    EXPECT_EQ(obj.node.Obj(), &host);
  }
  // Both nodes are gone. The host went first, being made last, and the link did not return to the
  // first node.
  EXPECT_EQ(obj.node.Obj(), nullptr);
}

TEST(Wrap, ClosurePullsBuildingParentsAndWalksChildrenOnce) {
  TreeScene scene;
  RoleObj buildObj(true, false), modObj(false, true), bothObj(true, true), grandObj(true, false);
  TreeWrap parent(scene, &buildObj), modifier(scene, &modObj), both(scene, &bothObj), grand(scene, &grandObj);
  TreeWrap empty(scene, nullptr);
  parent.Adopt(modifier);
  parent.Adopt(both);
  parent.Adopt(empty);
  both.Adopt(grand);

  // Only the modifier is listed: its building parent comes in, then the
  // parent's children, then theirs.
  Container<SSlave<Wrap>> builds, modifiers;
  // The empty link and the node without object must be passed over.
  Container<SSlave<Wrap>> input = ListOf({nullptr, &modifier, &empty});
  Wrap::CalcIncidBuildModif(builds, modifiers, input);
  // The modifier brings in parent, parent's children bring in both, and its child grand follows.
  // The node both builds and modifies, so it appears in either list.
  EXPECT_EQ(Nodes(builds), (std::vector<const Wrap*>{&parent, &both, &grand}));
  EXPECT_EQ(Nodes(modifiers), (std::vector<const Wrap*>{&modifier, &both}));

  // Listing every node changes nothing: none lands twice.
  Container<SSlave<Wrap>> b2, m2;
  Container<SSlave<Wrap>> all = ListOf({&grand, &both, &modifier, &parent});
  Wrap::CalcIncidBuildModif(b2, m2, all);
  // The order follows the input: grand and both stand as listed, and parent enters when modifier
  // pulls it in, before its own turn comes.
  EXPECT_EQ(Nodes(b2), (std::vector<const Wrap*>{&grand, &both, &parent}));
  EXPECT_EQ(Nodes(m2), (std::vector<const Wrap*>{&both, &modifier}));
}

TEST(Wrap, ModifierWithoutBuildingParentPullsNothing) {
  TreeScene scene;
  RoleObj modObj(false, true), parentObj(false, false);
  TreeWrap parent(scene, &parentObj), modifier(scene, &modObj);
  parent.Adopt(modifier);
  Container<SSlave<Wrap>> builds, modifiers;
  Container<SSlave<Wrap>> input = ListOf({&modifier});
  Wrap::CalcIncidBuildModif(builds, modifiers, input);
  // The parent exists but does not build, so it stays out.
  EXPECT_EQ(builds.count, 0);
  EXPECT_EQ(Nodes(modifiers), (std::vector<const Wrap*>{&modifier}));
}

TEST(Wrap, TreeEditsTellTheUndoInOrder) {
  TreeScene scene;
  RoleObj a(true, false), b(true, false);
  TreeWrap parent(scene, &a), child(scene, &b);
  parent.Adopt(child);
  using N = RecUndo::Note;

  EXPECT_TRUE(parent.AttachChild(child));
  EXPECT_TRUE(child.DetachFromParent());
  // Each slot holds a pointer to a link; the second index reaches the link itself.
  EXPECT_TRUE(Wrap::DeleteNode(ListOf({&child}).items[0][0]));
  // Attaching notes the new parent, then the child; detaching notes the child, then its parent;
  // deleting notes the node alone.
  EXPECT_EQ(scene.undo.notes, (std::vector<N>{{'M', &parent}, {'M', &child}, {'M', &child}, {'M', &parent},
                                              {'D', &child}}));

  // An invalid node, a node without parent or an empty observer: no note.
  scene.undo.notes.clear();
  // The child still has its parent, so the refusals that follow come from validity and not from a
  // missing link.
  child.valid = false;
  EXPECT_FALSE(parent.AttachChild(child));
  EXPECT_FALSE(child.DetachFromParent());
  EXPECT_FALSE(Wrap::DeleteNode(ListOf({&child}).items[0][0]));
  EXPECT_FALSE(parent.DetachFromParent());
  EXPECT_FALSE(Wrap::DeleteNode(SSlave<Wrap>()));
  EXPECT_TRUE(scene.undo.notes.empty());
}

TEST(Wrap, ReconnectTakesTheOldNodesPlaceKeepingPlacements) {
  TreeScene scene;
  RoleObj o1(true, false), o2(true, false), o3(true, false), o4(true, false), o5(true, false);
  TreeWrap parent(scene, &o1), old(scene, &o2), c1(scene, &o3), c2(scene, &o4), fresh(scene, &o5);
  parent.Adopt(old);
  old.Adopt(c1);
  old.Adopt(c2);
  // Three different origins, so a placement written to the wrong node would show.
  fresh.placement.origin = Vec3<double>(1, 2, 3);
  c1.placement.origin = Vec3<double>(4, 0, 0);
  c2.placement.origin = Vec3<double>(0, 5, 0);

  fresh.Reconnect(old, old);
  // fresh goes under the parent of old, then takes the children of old in their order. Each moved
  // node has the placement it had before written back, once.
  EXPECT_EQ(parent.attached, (std::vector<Wrap*>{&fresh}));
  EXPECT_EQ(fresh.attached, (std::vector<Wrap*>{&c1, &c2}));
  ASSERT_EQ(fresh.written.size(), 1u);
  EXPECT_EQ(fresh.written[0].origin, fresh.placement.origin);
  ASSERT_EQ(c1.written.size(), 1u);
  EXPECT_EQ(c1.written[0].origin, c1.placement.origin);
  ASSERT_EQ(c2.written.size(), 1u);
  EXPECT_EQ(c2.written[0].origin, c2.placement.origin);

  // An invalid old node: nothing happens.
  TreeWrap other(scene, &o5);
  old.valid = false;
  other.Reconnect(old, old);
  EXPECT_TRUE(other.written.empty());
  // The count is still that of the first reconnect.
  EXPECT_EQ(parent.attached.size(), 1u);
}

TEST(Wrap, HostNodeHasNoParentAndReconnectAttachesNothing) {
  TreeScene scene;
  RoleObj a(true, false), b(true, false);
  LwWrap host(scene, a), other(scene, b);
  EXPECT_FALSE(host.IsParent());
  EXPECT_EQ(host.ParentSL().Obj(), nullptr);
  EXPECT_EQ(host.ChildrenSL().count, 0);
  EXPECT_FALSE(host.DetachFromParent());
  // The host node has no parent to take over and no children to move, so no edit reaches the undo.
  other.Reconnect(host, host);
  EXPECT_TRUE(scene.undo.notes.empty());
  EXPECT_EQ(host.CalcWrapCSys(), CSys<double>());
}

TEST(Wrap, CollapseOfPlainAndRawMeshNodesMakesAndSelectsNothing) {
  TreeScene scene;
  RoleObj rawBuild(true, false);
  TreeWrap none1(scene, nullptr), none2(scene, nullptr, Wrap::kKindNone);
  // The kind is forced by the argument; the object itself is not of the raw-mesh class.
  TreeWrap raw(scene, &rawBuild, Wrap::kKindGObjChild);
  // The empty link in the middle must not stop the walk.
  Container<SSlave<Wrap>> list = ListOf({&none1, nullptr, &raw, &none2});
  EXPECT_EQ(Wrap::CollapseToZarvo(list).Obj(), nullptr);
  Wrap::ConvertToMesh(list);
  Wrap::CleanupModifiers(list);
  EXPECT_EQ(none1.selected + none2.selected + raw.selected, 0);
  EXPECT_TRUE(scene.undo.notes.empty());
}

TEST(WrapParent, HostNodeHasNoParentGeometry) {
  TreeScene scene;
  FaceElems own;
  FillIn(own, kCubePts, kCubeFaces);
  GObj obj(own);
  obj.AllocVolumesUV(false, false);
  // The closed cube gives one volume, something that could be lost if the calls below touched the
  // object.
  ASSERT_EQ(obj.volumes.objects.count, 1);
  LwWrap host(scene, obj);

  for (e_WrapExportType source : {WrapExportType_PlatfMesh, WrapExportType_GObjSrc, WrapExportType_GObjDefer}) {
    SCOPED_TRACE(static_cast<int>(source));
    EXPECT_FALSE(host.CalcParent_nvol(obj, false, WrapTransf_This, source));
    // obj untouched: its input and its volumes stay.
    EXPECT_EQ(own.inElems.count, 6);
    EXPECT_EQ(obj.volumes.objects.count, 1);
  }

  SObject<GObj> out;
  GObj* before = new GObj;
  out = before;
  // An arbitrary value: finding it unchanged shows that no threshold was written.
  double thresh = 42;
  host.CalcParentGObjCs_npol(out, false, thresh);
  EXPECT_EQ(out.Obj(), before);
  EXPECT_EQ(thresh, 42);
  EXPECT_EQ(own.inElems.count, 6);

  // Reconnecting in place of the host node attaches nothing.
  RoleObj o2(true, false);
  TreeWrap fresh(scene, &o2);
  fresh.Reconnect(host, host);
  EXPECT_TRUE(fresh.written.empty());
  EXPECT_TRUE(scene.undo.notes.empty());
}

TEST(WrapParent, VolumesOfTheParentInTheAskedFrame) {
  struct Case {
    const char* name;
    e_WrapTransf transf;
    V3 shift;     // where the cube's corner (0, 0, 0) lands
    double sign;  // +1 facing outwards, -1 turned inside out
  };
  // The parent sits at (10, 0, 0), the asking node at (0, 0, 5).
  const Case cases[] = {
      {"world, inside out", WrapTransf_WorldFlipped, V3{10, 0, 0}, -1},
      {"world, facing out", WrapTransf_World, V3{10, 0, 0}, 1},
      {"as the parent has it", WrapTransf_Parent, V3{0, 0, 0}, 1},
      {"in this node's frame", WrapTransf_This, V3{10, 0, -5}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeScene scene;
    RoleObj po(true, false), co(true, false);
    TreeWrap parent(scene, &po), child(scene, &co);
    parent.Adopt(child);
    parent.placement = At(10, 0, 0);
    // The cube's corner (0,0,0) is at (10,0,0) in world; seen from the child's frame, 5 is taken
    // off z, which gives (10,0,-5).
    child.placement = At(0, 0, 5);
    parent.meshPts = kCubePts;
    parent.meshFaces = kCubeFaces;
    FaceElems e;
    FillIn(e, kSquarePts, kSquareFaces);  // replaced by the parent's mesh
    GObj obj(e);
    ASSERT_TRUE(child.CalcParent_nvol(obj, false, c.transf, WrapExportType_PlatfMesh));
    EXPECT_EQ(e.inElems.count, 6);
    ASSERT_EQ(obj.volumes.objects.count, 1);
    const CutEdgLeg& v = *obj.volumes.objects.items[0];
    const auto [lo, hi] = Extent(v);
    EXPECT_EQ(lo, c.shift);
    EXPECT_EQ(hi, c.shift + V3(1, 1, 1));
    // The size stays 1 in every frame; the sign tells whether the faces were turned over.
    EXPECT_NEAR(SignedVolume(v), c.sign, 1e-12);
    EXPECT_TRUE(v.IsPolTopoCurrent());
    // The box tree and the planar forms follow the moved polygons: the
    // inside test answers at the new place.
    EXPECT_EQ(obj.volumes.trees.items[0]->box.min, c.shift);
    EXPECT_TRUE(obj.volumes.CalcPointInside(0, c.shift + V3(0.5, 0.5, 0.5), 1e-9));
    // Half a unit beyond the cube in x, so it must be outside.
    EXPECT_FALSE(obj.volumes.CalcPointInside(0, c.shift + V3(1.5, 0.5, 0.5), 1e-9));
  }
}

TEST(WrapParent, SourceOfTheParentsVolumes) {
  TreeScene scene;
  FaceElems parentElems;
  FillIn(parentElems, kCubePts, kCubeFaces);
  GObj po(parentElems);
  // The node bare has no object but still counts as a valid parent, which separates "no parent"
  // from "a parent with nothing to give".
  TreeWrap parent(scene, &po), bare(scene, nullptr);
  RoleObj co(true, false);
  TreeWrap child(scene, &co), orphan(scene, &co);
  parent.Adopt(child);
  bare.Adopt(orphan);

  struct Case {
    const char* name;
    TreeWrap* node;
    // Held as int so that the table can name values outside the known sources.
    int source;
    // True says that the source was accepted, not that it held volumes: an empty mesh gives true
    // with 0.
    bool ok;
    int volumes;
  };
  const Case cases[] = {
      {"the parent's object", &child, WrapExportType_GObjSrc, true, 1},
      {"the parent's snapshot object", &child, WrapExportType_GObjDefer, true, 1},
      {"the parent's empty host mesh", &child, WrapExportType_PlatfMesh, true, 0},
      {"a parent without object", &orphan, WrapExportType_GObjSrc, true, 0},
      {"a parent without snapshot", &orphan, WrapExportType_GObjDefer, true, 0},
      {"an unknown source", &child, 3, false, 0},
      {"a negative source", &child, -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaceElems e;
    FillIn(e, kSquarePts, kSquareFaces);
    GObj obj(e);
    EXPECT_EQ(c.node->CalcParent_nvol(obj, false, WrapTransf_Parent, static_cast<e_WrapExportType>(c.source)), c.ok);
    EXPECT_EQ(obj.volumes.objects.count, c.volumes);
    // The input is reset in every case that has a parent; a copied source
    // brings its own.
    EXPECT_EQ(e.inElems.count, c.volumes ? 6 : 0);
  }
  // The parent's object keeps its own input.
  EXPECT_EQ(parentElems.inElems.count, 6);
}

// A node reading into host elements (as a host's object does) copies the
// parent's faces as faces: the parent still has its volume.
TEST(WrapParent, ParentCopiedIntoHostElementsKeepsItsFaces) {
  TreeScene scene;
  FaceElems parentElems;
  FillIn(parentElems, kCubePts, kCubeFaces);
  GObj po(parentElems);
  RoleObj co(true, false);
  TreeWrap parent(scene, &po), child(scene, &co);
  parent.Adopt(child);
  LwElements host;
  GObj obj(host);
  ASSERT_TRUE(child.CalcParent_nvol(obj, false, WrapTransf_World, WrapExportType_GObjSrc));
  ASSERT_EQ(host.inElems.count, 6);
  // This element model gives its own answer about faces, unlike FaceElems, which says yes to
  // everything; the first and last elements are asked.
  EXPECT_TRUE(host.IsFace(0));
  EXPECT_TRUE(host.IsFace(5));
  EXPECT_EQ(obj.volumes.objects.count, 1);
  EXPECT_EQ(host.inPolIds.count, 0);
}

TEST(WrapParent, PolygonsOfTheParentInThisNodesFrame) {
  TreeScene scene;
  RoleObj po(true, false);
  TreeWrap parent(scene, &po);
  parent.placement = At(10, 0, 0);
  parent.meshPts = kSquarePts;
  parent.meshFaces = kSquareFaces;
  parent.box.Set2Pnt(V3{0, 0, 0}, V3{3, 4, 0});
  FaceElems own;
  GObj co(own);
  TreeWrap child(scene, &co);
  child.placement = At(0, 0, 5);
  parent.Adopt(child);

  SObject<GObj> out;
  double thresh = -1;
  child.CalcParentGObjCs_npol(out, false, thresh);
  // The box measures 3 by 4 by 0, so its diagonal is 5, and the threshold is that divided by
  // 10000.
  EXPECT_DOUBLE_EQ(thresh, 5.0 / 10000);
  ASSERT_NE(out.Obj(), nullptr);
  const Polys& got = *out->polys;
  ASSERT_EQ(got.pols.count, 1);
  EXPECT_EQ(out->elements, &own);  // read through the node's own object
  const auto [lo, hi] = Extent(got);
  // Parent at x = 10, child at z = 5: the square's first corner lies at (10, 0, -5) in the child's
  // frame.
  EXPECT_EQ(lo, (V3{10, 0, -5}));
  EXPECT_EQ(hi, (V3{11, 1, -5}));

  // A parent whose box is one point gives the least threshold.
  parent.box.Set2Pnt(V3{2, 2, 2}, V3{2, 2, 2});
  child.CalcParentGObjCs_npol(out, false, thresh);
  // A diagonal of 0 would give a threshold of 0; the lower bound applies instead.
  EXPECT_EQ(thresh, 1e-10);

  // A node without object has nowhere to read the parent's mesh into.
  TreeWrap empty(scene, nullptr);
  parent.Adopt(empty);
  GObj* kept = out.Obj();
  thresh = 42;
  empty.CalcParentGObjCs_npol(out, false, thresh);
  EXPECT_EQ(out.Obj(), kept);
  EXPECT_EQ(thresh, 42);
}

// Records the raw-mesh refreshes; installed for the life of the guard.
struct HookGuard {
  static inline std::vector<GObj*> calls;
  // Static, so that its address fits the plain function pointer of the hook; the list it fills is
  // therefore shared by all guards.
  static void Rec(GObj& o) { calls.push_back(&o); }
  explicit HookGuard(bool install) {
    // Cleared on construction, so that calls from an earlier case are not counted.
    calls.clear();
    zarvoObjRefreshTagsFromGeom = install ? &Rec : nullptr;
  }
  // Runs on an early return from a failed assertion too, so the global hook does not leak into
  // later tests.
  ~HookGuard() { zarvoObjRefreshTagsFromGeom = nullptr; }
};

TEST(WrapRawMesh, RebuildFromInputDetachesAndRefreshes) {
  struct Case {
    const char* name;
    bool raw, hook;
  };
  const Case cases[] = {
      {"raw-mesh object, refresh installed", true, true},
      {"raw-mesh object, no refresh installed", true, false},
      {"another object", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HookGuard guard(c.hook);
    TreeScene scene;
    FaceElems e;
    FillIn(e, kSquarePts, kSquareFaces);
    std::unique_ptr<GObj> obj = c.raw ? std::make_unique<RawObj>(e) : std::make_unique<GObj>(e);
    // Gives the object polygons beforehand, so the rebuild has something to replace.
    obj->AllocObjectTopo(false);  // the old geometry, to be replaced
    TreeWrap node(scene, obj.get());
    node.AllocZarvoObjMeshFromInElem();
    const Polys& got = *obj->polys;
    ASSERT_EQ(got.pols.count, 1);
    if (!c.raw) {
      // Left as it was: input kept, polygons still on their elements.
      EXPECT_EQ(e.inElems.count, 1);
      EXPECT_EQ(got.pols.items[0]->elemI, 0);
      EXPECT_TRUE(HookGuard::calls.empty());
      continue;
    }
    // The polygon is no longer tied to an input element, as that input is emptied below.
    EXPECT_EQ(got.pols.items[0]->elemI, -1);
    for (int i = 0; i < got.pnts.pnt.count; ++i) {
      // The points are marked new and linked to nothing, so they too stand without the input.
      EXPECT_EQ(got.pnts.pnt.items[i].state, PntStateNew);
      EXPECT_EQ(got.pnts.pnt.items[i].link, -1);
    }
    EXPECT_EQ(e.inElems.count, 0);
    EXPECT_EQ(e.inPnts.count, 0);
    EXPECT_EQ(HookGuard::calls, c.hook ? std::vector<GObj*>{obj.get()} : std::vector<GObj*>{});
  }
}

TEST(WrapRawMesh, CollapseRebuildsARawMeshNodeFromItsLastOutput) {
  HookGuard guard(true);
  TreeScene scene;
  FaceElems e;
  RawObj obj(e);
  TreeWrap node(scene, &obj);
  ASSERT_EQ(node.Kind(), Wrap::kKindGObjChild);
  // The object's last write: one square in the output, nothing in the input.
  {
    Points<double> pts;
    int c[4];
    // Collects the indices the points were given, which the polygon then uses as its corners.
    for (int k = 0; k < 4; ++k) c[k] = pts.AddNewPoint(kSquarePts[static_cast<std::size_t>(k)], 4);
    Container<Pol> pols;
    pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, new Pol(pts, c, 4), 1);
    PolysUVMaps uv;
    // The write is bracketed by BuildBegin and BuildEnd, and goes to the output side.
    e.BuildBegin(node);
    e.WritePolys(pols, uv, nullptr);
    e.BuildEnd();
  }
  // With the input empty, any polygon found after the collapse must have come from the output.
  ASSERT_EQ(e.inElems.count, 0);
  Container<SSlave<Wrap>> list = ListOf({&node});
  // The node is a raw mesh already: it is rebuilt in place, so no new node is returned or
  // selected.
  EXPECT_EQ(Wrap::CollapseToZarvo(list).Obj(), nullptr);
  EXPECT_EQ(node.selected, 0);
  // The output came back as input, was read as one polygon, and the
  // object holds it detached.
  ASSERT_EQ(obj.polys->pols.count, 1);
  EXPECT_EQ(obj.polys->pols.items[0]->corners.count, 4);
  EXPECT_EQ(obj.polys->pols.items[0]->elemI, -1);
  EXPECT_EQ(e.inElems.count, 0);
  EXPECT_EQ(e.outFaces.count, 0);
  EXPECT_EQ(HookGuard::calls, std::vector<GObj*>{&obj});
}

}  // namespace
