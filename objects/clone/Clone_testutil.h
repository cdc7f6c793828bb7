#pragma once
// Test support of the clone objects: an element model that records the
// order of its writes, a clone object on a construction-plane tool placed on
// the world's XY plane, the field setters, a selection of box faces, and a
// library fixture whose store the clone object owns.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/VectorCells.h"
#include "foundation/math/Rand.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/ShpInst.h"
#include "objects/clone/CloneObj.h"
#include "options/OptLeg.h"
#include "options/sets/tools/clone/CloneRailOpt.h"
#include "options/sets/tools/clone/CloneSrcOpt.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/CsTool.h"
#include "tools/library/LibraryStore_testutil.h"
#include "tools/snap/Ucs.h"

namespace clone_test {

using V3 = Vec3<double>;

// Every write in call order: C curves, P polygons, S surfaces, I an
// instance, R a reference element.
class OrderElements : public mesh_test::FakeElements {
 public:
  void WriteCurs(Container<Cur>& curs, Points<double>& pts, DynamicArray<int>* subset) override {
    order += 'C';
    FakeElements::WriteCurs(curs, pts, subset);
  }
  void WritePolys(Container<Pol>& pols, const PolysUVMaps& uv, const DynamicArray<int>* subset) override {
    order += 'P';
    FakeElements::WritePolys(pols, uv, subset);
  }
  void WriteSurfaces(Container<Surf<double>>& surfs, Points<double>& pts) override {
    order += 'S';
    surfaces += surfs.count;
    FakeElements::WriteSurfaces(surfs, pts);
  }
  st_GCorePolygon* WriteShpInst(ShpInst& inst) override {
    order += 'I';
    insts.push_back(inst);
    return nullptr;
  }
  st_GCorePolygon* WriteElem(int elem, const DynamicArray<st_GCoreVertex*>& corners) override {
    order += 'R';
    return FakeElements::WriteElem(elem, corners);
  }
  std::string order;
  int surfaces = 0;
  std::vector<ShpInst> insts;
};

// The tool on the world's XY plane, its origin at o, its X along world X.
inline void PlaceTool(CsTool& tool, const V3& o = V3()) {
  tool.WorkUcs()->Alloc(CSys<double>());
  tool.SetTagInt(CsTool::kPhase, 2);
  tool.SetToolRay(BRay<double>(o, V3(1, 0, 0)));
  tool.RefreshToolCsys();
}

// A clone object with a placed construction-plane tool as its frame.
class TestClone : public CloneObj {
 public:
  explicit TestClone(Elements& e, BShapeLibrary* lib = nullptr) : CloneObj(e, lib) { PlaceTool(tool); }
  bool IsTool() const override { return true; }
  const BTool* Tool() const override { return &tool; }
  BTool* ToolM() override { return &tool; }
  int CSysOwner() const override { return 0; }
  bool IsBoundX() const override { return boundX; }
  CsTool tool;
  bool boundX = false;
};

inline Tag* FieldOf(HCell* c, int i) { return static_cast<Tag*>(c->TagAt(i)); }
inline void SetInt(HCell* c, int i, int v) { *FieldOf(c, i)->IntM() = v; }
inline void SetDbl(HCell* c, int i, double v) { static_cast<DblCell*>(FieldOf(c, i)->GetM())->value = v; }
inline double GetDbl(HCell* c, int i) { return static_cast<DblCell*>(FieldOf(c, i)->GetM())->value; }
inline void SetVec(HCell* c, int i, const V3& v) { static_cast<Vec3DCell*>(FieldOf(c, i)->GetM())->value = v; }
inline V3 GetVec(HCell* c, int i) { return static_cast<Vec3DCell*>(FieldOf(c, i)->GetM())->value; }

// The eight corners of the box [lo, hi] as input points and its six faces
// as input elements, facing out.
inline void AddBoxFaces(mesh_test::FakeElements& el, const V3& lo, const V3& hi) {
  int c[8];
  for (int k = 0; k < 8; ++k)
    c[k] = el.AddPnt(V3((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z));
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) el.AddElem({c[f[0]], c[f[1]], c[f[2]], c[f[3]]});
}

inline void ExpectNear(const V3& a, const V3& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The state RandInt reaches from seed after n draws.
inline std::uint64_t StateAfter(std::uint64_t seed, int n) {
  const std::uint64_t saved = RandInt::state;
  RandInt::Seed(seed);
  for (int k = 0; k < n; ++k) RandInt::Next();
  const std::uint64_t s = RandInt::state;
  RandInt::state = saved;
  return s;
}

// Keeps the placements' generator as it was for the tests around.
struct SeedScope {
  explicit SeedScope(std::uint64_t seed) : saved(RandInt::state) { RandInt::Seed(seed); }
  ~SeedScope() { RandInt::state = saved; }
  std::uint64_t saved;
};

// A library of one type whose folder holds what the test puts there; the
// clone object owns the store.
class CloneLibFixture : public store_test::StoreFixture {
 protected:
  // A clone object over a store of library type `type` ("Type" of "Src"
  // 1), after the files the test wrote.
  TestClone& MakeClone(int type) {
    record = Record(type);
    auto* store = new BShapeLibrary();
    store->IniElemRootPathNotify(&elements, lib.Root().c_str(), SSlave<Cell>());
    store->records.Add(&record, 16);
    store->ChangeLibIndex_LOCK(0, true);
    clone = std::make_unique<TestClone>(elements, store);
    SetInt(clone->Src(), CloneObj::kSrcType, 1);
    return *clone;
  }
  st_LIB_OPTIONS record;
  std::unique_ptr<TestClone> clone;
};

}  // namespace clone_test
