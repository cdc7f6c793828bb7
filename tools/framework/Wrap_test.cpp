#include "tools/framework/Wrap.h"

#include <gtest/gtest.h>

#include <memory>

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
  EXPECT_EQ(w.CalcWrapCSys(), CSys<double>());
}

TEST(Wrap, ObjectNodeTurnsInvalidWhenTheObjectGoes) {
  LwScene scene;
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
    const Wrap* wrap;
    bool operator==(const Note&) const = default;
  };
  std::vector<Note> notes;
};

class TreeScene : public Scene {
 public:
  void ScanMaterials(MaterialsCell&) override {}
  void DropActiveChoice() override {}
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
  TreeWrap(Scene& s, GObj* o, int kind = -1) : Wrap(s, o ? See(*o) : SSlave<GObj>(), kind) {}
  bool IsValid() const override { return valid; }
  bool IsParent() const override { return parent != nullptr; }
  SSlave<Wrap> ParentSL() const override {
    SSlave<Wrap> s;
    if (parent) s = parent;
    return s;
  }
  Container<SSlave<Wrap>> ChildrenSL() const override {
    Container<SSlave<Wrap>> out(static_cast<int>(children.size()));
    for (std::size_t i = 0; i < children.size(); ++i) *out.items[i] = children[i];
    return out;
  }
  bool AttachChild(Wrap& child) override {
    if (!Wrap::AttachChild(child)) return false;
    attached.push_back(&child);
    return true;
  }
  CSys<double> GetPlatfObjCSys() const override { return placement; }
  void SetPlatfObjCSys(const CSys<double>& cs, bool) override { written.push_back(cs); }
  void SelectNodeInScene() override { ++selected; }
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
};

Container<SSlave<Wrap>> ListOf(std::initializer_list<Wrap*> ws) {
  Container<SSlave<Wrap>> out(static_cast<int>(ws.size()));
  int i = 0;
  for (Wrap* w : ws) {
    if (w) *out.items[i] = w;
    ++i;
  }
  return out;
}

std::vector<const Wrap*> Nodes(const Container<SSlave<Wrap>>& list) {
  std::vector<const Wrap*> out;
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
    EXPECT_EQ(obj.node.Obj(), &host);
  }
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
  Container<SSlave<Wrap>> input = ListOf({nullptr, &modifier, &empty});
  Wrap::CalcIncidBuildModif(builds, modifiers, input);
  EXPECT_EQ(Nodes(builds), (std::vector<const Wrap*>{&parent, &both, &grand}));
  EXPECT_EQ(Nodes(modifiers), (std::vector<const Wrap*>{&modifier, &both}));

  // Listing every node changes nothing: none lands twice.
  Container<SSlave<Wrap>> b2, m2;
  Container<SSlave<Wrap>> all = ListOf({&grand, &both, &modifier, &parent});
  Wrap::CalcIncidBuildModif(b2, m2, all);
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
  EXPECT_TRUE(Wrap::DeleteNode(ListOf({&child}).items[0][0]));
  EXPECT_EQ(scene.undo.notes, (std::vector<N>{{'M', &parent}, {'M', &child}, {'M', &child}, {'M', &parent},
                                              {'D', &child}}));

  // An invalid node, a node without parent or an empty observer: no note.
  scene.undo.notes.clear();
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
  fresh.placement.origin = Vec3<double>(1, 2, 3);
  c1.placement.origin = Vec3<double>(4, 0, 0);
  c2.placement.origin = Vec3<double>(0, 5, 0);

  fresh.Reconnect(old, old);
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
  other.Reconnect(host, host);
  EXPECT_TRUE(scene.undo.notes.empty());
  EXPECT_EQ(host.CalcWrapCSys(), CSys<double>());
}

TEST(Wrap, CollapseOfPlainAndRawMeshNodesMakesAndSelectsNothing) {
  TreeScene scene;
  RoleObj rawBuild(true, false);
  TreeWrap none1(scene, nullptr), none2(scene, nullptr, Wrap::kKindNone);
  TreeWrap raw(scene, &rawBuild, Wrap::kKindGObjChild);
  Container<SSlave<Wrap>> list = ListOf({&none1, nullptr, &raw, &none2});
  EXPECT_EQ(Wrap::CollapseToZarvo(list).Obj(), nullptr);
  Wrap::ConvertToMesh(list);
  Wrap::CleanupModifiers(list);
  EXPECT_EQ(none1.selected + none2.selected + raw.selected, 0);
  EXPECT_TRUE(scene.undo.notes.empty());
}

}  // namespace
