#pragma once
// Vault cases for the vault's tests: a NURBS object of two rational arcs
// meeting end to end (with UV entries and names), the cases that the
// Join, Explode and Topology operations make of it, and a fixture over the
// headless host whose home holds the case folders. The global vault is
// emptied before and after every test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cells/Tag.h"
#include "cells/gates/HddGate.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/nurbs/ExplodeNurbs.h"
#include "geometry/nurbs/JoinNurbs.h"
#include "geometry/nurbs/TopologyNurbs.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/surfaces/PntUv.h"
#include "host/LwSysIO.h"
#include "options/Opt.h"
#include "options/sets/JoinOpt.h"
#include "options/sets/VaultOpt.h"
#include "tools/nurbs/LwPlugin.h"
#include "tools/nurbs/NurbsTool_testutil.h"
#include "tools/nurbs/Vault.h"

namespace vault_test {

// Two quadratic arcs with middle weight 2, (0,0,0) (1,1,0) (2,0,0) and
// (2,0,0) (3,1,0) (4,0,0), each on points of its own; every point has a UV
// entry of set "TXUV"; one material "Default".
inline Nurbs<double>* TwoArcs() {
  auto* n = new Nurbs<double>;
  const Vec3<double> at[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}};
  for (int k = 0; k < 6; ++k) {
    n->points.AddNewPoint(at[k], 8);
    PntUv<double> e;
    e.map = 0;
    e.uv = Vec2<double>(0.125 * k, 0.25 * k);
    n->points.uv.Add(e, 8);
    n->points.pnt.items[k].uv = Interval(k, 1);
  }
  n->uvNames.items = MoveItemToCont(n->uvNames.items, n->uvNames.count, n->uvNames.capacity,
                                    new DynamicString<char>("TXUV"), 1);
  n->surfNames.items = MoveItemToCont(n->surfNames.items, n->surfNames.count, n->surfNames.capacity,
                                      new DynamicString<char>("Default"), 1);
  for (int c = 0; c < 2; ++c) {
    DynamicArray<int> idx;
    DynamicArray<double> w;
    for (int k = 0; k < 3; ++k) {
      idx.Add(3 * c + k, 3);
      w.Add(k == 1 ? 2.0 : 1.0, 3);
    }
    auto* cur = new NurbsCurve<double>(n->points, new NurbsSegment<double>(n->points, idx, w, 2, false), false);
    cur->elemI = c;
    cur->RefreshBox();
    n->elements.items =
        MoveItemToCont(n->elements.items, n->elements.count, n->elements.capacity, static_cast<Element<double>*>(cur), 2);
  }
  n->AllocPntTopo();
  return n;
}

// The Join operation's case of TwoArcs (default options): one curve of two
// segments over five points.
inline VaultObj* JoinCase() {
  std::unique_ptr<Nurbs<double>> n(TwoArcs());
  JoinOpt o;
  JoinNurbs<double> join(*n, o);
  return join.Vault();
}

// The Explode operation's case of TwoArcs: nothing to split, an output of
// its own.
inline VaultObj* ExplodeCase() {
  std::unique_ptr<Nurbs<double>> n(TwoArcs());
  ExplodeOpt o;
  ExplodeNurbs<double> explode(*n, o, kLwPluginTol);
  return explode.Vault();
}

// The Topology analysis's case of TwoArcs: the open curve ends (mode 3) as
// its expected selection, no expected scene.
inline VaultObj* TopologyCase() {
  std::unique_ptr<Nurbs<double>> n(TwoArcs());
  TopologyOpt o;
  *static_cast<Tag*>(o.TagAt(0))->IntM() = 3;
  TopologyNurbs<double> topo;
  topo.Processing(o);
  topo.Processing(*n);
  topo.Alloc();
  return topo.Vault();
}

inline Nurbs<double>& Scene(SObject<Cell>& part) { return *dynamic_cast<Nurbs<double>*>(part.Obj()); }

}  // namespace vault_test

class VaultHostTest : public NurbsToolTest {
 protected:
  void SetUp() override {
    NurbsToolTest::SetUp();
    // The platform services answer through the host from the start, as
    // after any activation.
    globalm = &modeler::Host::Global;
    vault.Reset();
  }
  void TearDown() override {
    vault.Reset();
    NurbsToolTest::TearDown();
  }

  std::string Dir(const std::string& name) const { return home.Home() + "/" + name; }
  Path<char> PathOf(const std::string& name) const { return Path<char>(Dir(name).c_str()); }
  LwSysIO& Io() { return *sys.ObjDefer(); }

  // The vault folder of the options.
  void SetVaultFolder(const std::string& folder) {
    auto* o = dynamic_cast<VaultOpt*>(g_opt->TagAt(g_opt->FindTag("Vault"))->GetM());
    ASSERT_NE(o, nullptr);
    static_cast<StringCell*>(o->TagAt(VaultOpt::kPath)->GetM())->value.SetString(folder.c_str());
  }

  // c saved as the folder name (a new folder: nothing is asked).
  void SaveCase(const VaultObj& c, const std::string& name) { ASSERT_TRUE(c.Save(PathOf(name), Io())) << name; }

  // The case of folder name as the vault loads one: its header, then its
  // parts; null when the header does not read.
  std::unique_ptr<VaultObj> LoadCase(const std::string& name) {
    auto c = std::make_unique<VaultObj>();
    HddGate gate(DynamicString<char>((Dir(name) + "/" + kVaultObjFile).c_str()));
    if (!gate.LoadCell(*c)) return nullptr;
    c->Load(PathOf(name));
    return c;
  }

  // Each piece of the failure text of r.
  static std::string FailText(const VaultTestResult<double>& r) {
    DynamicString<char> s;
    r.PrintfErr(s);
    return s.Text();
  }
};
