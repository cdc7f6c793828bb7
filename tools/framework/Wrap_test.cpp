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
