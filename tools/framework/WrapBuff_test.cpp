#include "tools/framework/WrapBuff.h"

#include <gtest/gtest.h>

#include <memory>

#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/surfaces/FSurf.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"

namespace {

// A node with a parent node, for the buffer's hand-up to the parent.
class ChildWrap : public Wrap {
 public:
  ChildWrap(Scene& s, const SSlave<GObj>& o, Wrap& up) : Wrap(s, o) { parentSL = &up; }
  bool IsParent() const override { return parentSL.Obj() != nullptr; }
  SSlave<Wrap> ParentSL() const override { return parentSL; }
  SSlave<Wrap> parentSL;
};

class ModifiedObj : public GObj {
 public:
  bool IsModify() const override { return modified; }
  bool IsBuild() const override { return built; }
  bool modified = false;
  bool built = true;
};

void Fill(WrapBuff& b) {
  b.SetDownCSys(CSys<double>());
  b.elemIn = new QuadElem;
  b.snapshot = new GObj;
  b.buffObj = new GObj;
}

bool IsEmpty(const WrapBuff& b) {
  return !b.downCSys.Obj() && !b.elemIn.Obj() && !b.snapshot.Obj() && !b.buffObj.Obj();
}

TEST(WrapBuff, ResetAndDeferredMakers) {
  LwScene scene;
  auto obj = std::make_unique<GObj>();
  SSlave<GObj> seen;
  seen = obj.get();
  Wrap node(scene, seen);
  WrapBuff& b = node.Buff();
  EXPECT_EQ(&b.node, &node);
  EXPECT_TRUE(IsEmpty(b));
  EXPECT_EQ(b.ElemInDefer(), nullptr);
  b.ResetWrapBuff();  // on an empty buffer: nothing changes
  EXPECT_TRUE(IsEmpty(b));

  CSys<double> down;
  down.origin = Vec3<double>(1, 2, 3);
  b.SetDownCSys(down);
  const CSys<double>* first = b.DownCSys();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, down);
  down.origin = Vec3<double>(4, 5, 6);
  b.SetDownCSys(down);
  EXPECT_EQ(b.DownCSys()->origin, Vec3<double>(4, 5, 6));

  Fill(b);
  b.source = obj.get();
  EXPECT_NE(b.ElemInDefer(), nullptr);
  b.ResetWrapBuff();
  EXPECT_TRUE(IsEmpty(b));
  EXPECT_EQ(b.source.Obj(), obj.get());  // kept

  // An object without an element model gives no edit object; the source
  // observer is not the edit's business.
  EXPECT_EQ(b.SnapGObjBuff().Obj(), nullptr);
  EXPECT_EQ(b.EditObjDefer(20).Obj(), nullptr);
  EXPECT_EQ(b.BeginEditByUtil(20).Obj(), nullptr);
  b.EndEditByUtil();
  EXPECT_EQ(b.SnapGObjSrc().Obj(), obj.get());
}

TEST(WrapBuff, SnapObjectOfTheNode) {
  LwScene scene;
  ModifiedObj obj;
  GObj parentObj;
  SSlave<GObj> seen;
  seen = &obj;
  Wrap node(scene, seen);
  EXPECT_EQ(node.Buff().SnapGObjDefer().Obj(), &obj);
  obj.built = false;
  EXPECT_EQ(node.Buff().SnapGObjDefer().Obj(), nullptr);
  obj.built = true;
  obj.parent = &parentObj;
  EXPECT_EQ(node.Buff().SnapGObjDefer().Obj(), nullptr);
  Wrap empty(scene);
  EXPECT_EQ(empty.Buff().SnapGObjDefer().Obj(), nullptr);
  EXPECT_EQ(empty.Buff().SnapGObjSrc().Obj(), nullptr);
}

TEST(WrapBuff, EndEditByObjectResetsThisAndAModifiedParent) {
  LwScene scene;
  ModifiedObj obj;
  SSlave<GObj> seen;
  seen = &obj;
  Wrap up(scene);
  ChildWrap child(scene, seen, up);
  struct Case {
    const char* name;
    bool modified;
    bool parentReset;
  } cases[] = {{"unmodified object", false, false}, {"modified object", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    obj.modified = c.modified;
    Fill(child.Buff());
    Fill(up.Buff());
    child.Buff().EndEditByGObj();
    EXPECT_TRUE(IsEmpty(child.Buff()));
    EXPECT_EQ(IsEmpty(up.Buff()), c.parentReset);
  }
  // A node without an object keeps its buffer.
  Fill(up.Buff());
  up.Buff().EndEditByGObj();
  EXPECT_FALSE(IsEmpty(up.Buff()));
}

// The edit object of a utility: read afresh from the object's elements as
// the flag asks, held until the edit ends, a new one for every edit.
TEST(WrapBuff, EditObjectOfAUtility) {
  LwScene scene;
  mesh_test::FakeElements elems;
  for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0), Vec3<double>(0, 1, 0)})
    elems.AddPnt(p);
  elems.AddElem({0, 1, 2, 3});
  elems.AddElem({0, 1, 2}, mesh_test::FakeElements::kNurbsSurface);
  elems.makeSurf = [](Points<double>& pts, int elem, DynamicArray<int>&) {
    Surf<double>* s = new FSurf<double>(pts);
    s->elemI = elem;
    return s;
  };
  GObj obj(elems);
  SSlave<GObj> seen;
  seen = &obj;
  Wrap node(scene, seen, 4);
  WrapBuff& b = node.Buff();

  SSlave<GObj> edit = b.BeginEditByUtil(20);
  ASSERT_NE(edit.Obj(), nullptr);
  EXPECT_NE(edit.Obj(), &obj);
  EXPECT_EQ(edit.Obj(), b.buffObj.Obj());
  EXPECT_EQ(edit->node.Obj(), &node);
  ASSERT_NE(edit->polys.Obj(), nullptr);
  EXPECT_EQ(edit->polys->pols.count, 1);
  EXPECT_EQ(edit->polys->surfs.count, 1);
  EXPECT_EQ(edit->polys->pols.items[0]->elemI, 0);
  EXPECT_EQ(edit->polys->surfs.items[0]->elemI, 1);
  EXPECT_EQ(elems.readUvCalls, 1);
  EXPECT_EQ(edit->volumes.objects.count, 0);
  EXPECT_EQ(obj.polys->pols.count, 0);  // the node's object is not read into
  // While the edit lasts the deferred maker answers the same object.
  EXPECT_EQ(b.EditObjDefer(20).Obj(), edit.Obj());

  // A second edit drops the first; the volume flag reads volumes, not
  // polygons.
  SSlave<GObj> second = b.BeginEditByUtil(24);
  EXPECT_EQ(edit.Obj(), nullptr);
  ASSERT_NE(second.Obj(), nullptr);
  EXPECT_EQ(second->polys->pols.count, 0);
  EXPECT_EQ(second->volumes.objects.count, 1);
  b.EndEditByUtil();
  EXPECT_EQ(second.Obj(), nullptr);
  EXPECT_EQ(b.buffObj.Obj(), nullptr);

  // A node without object, or whose object has no elements, gives none.
  Wrap empty(scene);
  EXPECT_EQ(empty.Buff().BeginEditByUtil(20).Obj(), nullptr);
}

}  // namespace
