#pragma once
// Build-tree nodes for the tests of objects that build under their parent:
// a node holding the object under test, and a parent node whose mesh a
// function writes into the asking object's elements (the mesh tests' fake).

#include <functional>
#include <utility>

#include "foundation/math/BBox.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "tools/framework/Wrap.h"

namespace node_test {

// A parent node: fill writes its mesh (nothing when it is empty), box is
// its world box.
class MeshParent : public Wrap {
 public:
  MeshParent(Scene& s, std::function<void(mesh_test::FakeElements&)> fill, const BBox<double>& box)
      : Wrap(s, SSlave<GObj>(), kKindGObj), fill(std::move(fill)), box(box) {}
  void ExportPlatfMeshToElemIn(Elements& e) override {
    auto* fake = dynamic_cast<mesh_test::FakeElements*>(&e);
    if (!fake || !fill) return;
    fake->kinds.clear();
    fill(*fake);
  }
  BBox<double> BoxWorld(const CSys<double>*) const override { return box; }
  std::function<void(mesh_test::FakeElements&)> fill;
  BBox<double> box;
};

// The node holding o, under parent (a root node when null).
class ChildNode : public Wrap {
 public:
  ChildNode(Scene& s, GObj& o, Wrap* parent) : Wrap(s, See(o)), parent(parent) {}
  static SSlave<GObj> See(GObj& o) {
    SSlave<GObj> s;
    s = &o;
    return s;
  }
  SSlave<Wrap> ParentSL() const override {
    SSlave<Wrap> s;
    if (parent) s = parent;
    return s;
  }
  bool IsParent() const override { return parent != nullptr; }
  Wrap* parent;
};

inline BBox<double> Box(const Vec3<double>& lo, const Vec3<double>& hi) {
  BBox<double> b;
  b.Set2Pnt(lo, hi);
  return b;
}

}  // namespace node_test
