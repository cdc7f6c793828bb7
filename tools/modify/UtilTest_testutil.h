#pragma once
// Test helpers of the modify utilities: a node that records every placement
// it is given and makes clones like itself; a mesh node (a raw-mesh wrap over
// a fake element model that also records the point states it writes); the
// options and host messages a utility reads and shows; the tools placed by
// hand; and the arithmetic the expectations are written in.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/FSurf.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/Opt.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/But.h"
#include "tools/framework/Buttons.h"
#include "tools/framework/ToolBase_testutil.h"
#include "tools/framework/WrapBuff.h"
#include "tools/modify/UtilFrame.h"
#include "tools/sketch/AngleTool.h"
#include "tools/sketch/VectorTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/PanelCondition.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace util_test {

using Face = std::vector<Vec3<double>>;

// A node that keeps every placement it is given and makes clones of its own
// kind (owned here, as a host would keep them in its scene).
class PlacedWrap : public Wrap {
 public:
  explicit PlacedWrap(Scene& s, int kind = kKindNone) : Wrap(s, kind) {}
  PlacedWrap(Scene& s, const SSlave<GObj>& o, int kind) : Wrap(s, o, kind) {}
  void SetPlatfObjCSys(const CSys<double>& cs, bool) override { placements.push_back(cs); }
  // The node's placement in the host: `placed` (the identity unless a test
  // moves it), which placements do not change.
  CSys<double> GetPlatfObjCSys() const override { return placed; }
  SSlave<Wrap> ClonePlatfNode(int) override {
    made.push_back(std::make_unique<PlacedWrap>(SceneM()));
    SSlave<Wrap> s;
    s = made.back().get();
    return s;
  }
  std::vector<CSys<double>> placements;
  std::vector<std::unique_ptr<PlacedWrap>> made;
  CSys<double> placed;
};

// The fake element model, also noting the state and host link of every
// corner point of every polygon written.
class StateElements : public mesh_test::FakeElements {
 public:
  struct Corner {
    int state, link;
  };
  void WritePolys(Container<Pol>& pols, const PolysUVMaps& uv, const DynamicArray<int>* subset) override {
    for (int i = 0; i < pols.count; ++i) {
      const Pol* p = pols.items[i];
      if (!p || !p->points) continue;
      for (int c = 0; c < p->corners.count; ++c) {
        const Pnt<double>& pnt = p->points->pnt.items[p->corners.items[c]];
        corners.push_back({pnt.state, pnt.link});
      }
    }
    FakeElements::WritePolys(pols, uv, subset);
  }
  std::vector<Corner> corners;
};

// The faces as input elements of elems (one each, input points shared
// where they coincide exactly), with the elements at each point as a host
// mirror lists them: volumes join faces through them.
inline void LoadFaces(mesh_test::FakeElements& elems, const std::vector<Face>& faces) {
  std::vector<Vec3<double>> seen;
  for (const Face& f : faces) {
    std::vector<int> ids;
    for (const Vec3<double>& p : f) {
      int id = -1;
      for (size_t k = 0; k < seen.size(); ++k)
        if (seen[k] == p) id = static_cast<int>(k);
      if (id < 0) {
        id = elems.AddPnt(p);
        seen.push_back(p);
      }
      ids.push_back(id);
    }
    elems.inElems.AddList(ids.data(), static_cast<int>(ids.size()));
    elems.kinds.push_back(mesh_test::FakeElements::kFace);
  }
  std::vector<std::vector<int>> at(seen.size());
  for (int e = 0; e < elems.inElems.count; ++e)
    for (const int p : elems.inElems[e]) at[p].push_back(e);
  for (const std::vector<int>& list : at) elems.pntElems.AddList(list.data(), static_cast<int>(list.size()));
}

// A raw-mesh node (kind 4, or the kind given) over its own element model:
// the faces given (one input element each, input points shared where they
// coincide exactly) and, when asked, one flat surface element after them.
class MeshNode {
 public:
  MeshNode(Scene& s, const std::vector<Face>& faces, bool surface, int kind = Wrap::kKindGObjChild)
      : obj(elems), wrap(s, Observe(obj), kind) {
    LoadFaces(elems, faces);
    if (surface) {
      elems.AddElem({0, 1, 2}, mesh_test::FakeElements::kNurbsSurface);
      elems.makeSurf = [](Points<double>& pts, int elem, DynamicArray<int>&) {
        Surf<double>* f = new FSurf<double>(pts);
        f->elemI = elem;
        return f;
      };
    }
  }
  static SSlave<GObj> Observe(GObj& o) {
    SSlave<GObj> s;
    s = &o;
    return s;
  }
  // The polygons of the k-th polygon write (0 first), as written.
  std::vector<Face> Written(int k) const {
    int n = 0;
    for (const auto& c : elems.calls)
      if (c.kind == 'P' && n++ == k) return c.items;
    return {};
  }
  // The kinds of every write and removal, in order ("R0" a removal of
  // element 0, "P" polygons, "S" surfaces).
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const auto& c : elems.calls)
      out.push_back(c.kind == 'R' ? "R" + std::to_string(c.elem) : std::string(1, c.kind));
    return out;
  }

  StateElements elems;
  GObj obj;
  PlacedWrap wrap;
};

// The unit square in the z = 0 plane and a triangle above it.
inline std::vector<Face> SquareAndTriangle() {
  return {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}, {2, 0, 1}, {0, 3, 2}}};
}

// A frame of unit axes turned about z by a, at origin o.
inline CSys<double> Turned(double a, const Vec3<double>& o) {
  CSys<double> c;
  c.I = Vec3<double>(std::cos(a), std::sin(a), 0);
  c.J = Vec3<double>(-std::sin(a), std::cos(a), 0);
  c.K = Vec3<double>(0, 0, 1);
  c.origin = o;
  return c;
}

// Coordinates of a world point in a frame of unit axes, and back.
inline Vec3<double> Local(const CSys<double>& c, const Vec3<double>& p) {
  const Vec3<double> d = p - c.origin;
  return Vec3<double>(d.Dot(c.I), d.Dot(c.J), d.Dot(c.K));
}
inline Vec3<double> World(const CSys<double>& c, const Vec3<double>& l) {
  return c.origin + c.I * l.x + c.J * l.y + c.K * l.z;
}
// p turned anticlockwise by a about the Z axis of frame t (unit axes).
inline Vec3<double> TurnAbout(const CSys<double>& t, const Vec3<double>& p, double a) {
  const Vec3<double> l = Local(t, p);
  return World(t, Vec3<double>(l.x * std::cos(a) - l.y * std::sin(a), l.x * std::sin(a) + l.y * std::cos(a), l.z));
}

inline double Det(const CSys<double>& c) { return c.I.Dot(Vec3<double>(c.J.y * c.K.z - c.J.z * c.K.y,
                                                                          c.J.z * c.K.x - c.J.x * c.K.z,
                                                                          c.J.x * c.K.y - c.J.y * c.K.x)); }

inline void ExpectNear(const Vec3<double>& a, const Vec3<double>& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
inline void ExpectNear(const CSys<double>& a, const CSys<double>& b, double tol = 1e-12) {
  ExpectNear(a.I, b.I, tol);
  ExpectNear(a.J, b.J, tol);
  ExpectNear(a.K, b.K, tol);
  ExpectNear(a.origin, b.origin, tol);
}
inline void ExpectFaces(const std::vector<Face>& got, const std::vector<Face>& want, double tol = 1e-12) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), want[i].size());
    for (size_t c = 0; c < got[i].size(); ++c) ExpectNear(got[i][c], want[i][c], tol);
  }
}

// Every corner of every face mapped by f.
template <class F>
std::vector<Face> Map(const std::vector<Face>& faces, F f) {
  std::vector<Face> out = faces;
  for (Face& face : out)
    for (Vec3<double>& p : face) p = f(p);
  return out;
}

// --------------------------------------------------------- tool set-ups

// The tool's work plane is `plane`; its frame starts at origin and points
// along dir (world; dir is taken into the plane and made unit).
inline void PlaceFrame(CsTool& tool, const Vec3<double>& origin, const Vec3<double>& dir,
                       const CSys<double>& plane = CSys<double>()) {
  tool.WorkUcs()->Alloc(plane);
  tool.SetTagInt(CsTool::kPhase, 2);
  Vec3<double> o, d;
  plane.CalcPntWorldToCs(o, origin);
  plane.CalcVectorWorldToCs(d, dir);
  d.z = 0;
  d.Normalize();
  tool.SetToolRay(BRay<double>(o, d));
  tool.RefreshToolCsys();
}

// The pivot at p0, the direction end at p1, "Dist" their distance, the
// tool frame from p0 towards p1.
inline void PlaceVector(VectorTool& tool, const Vec3<double>& p0, const Vec3<double>& p1,
                        const CSys<double>& plane = CSys<double>()) {
  PlaceFrame(tool, p0, p1 - p0, plane);
  tool.pivotHnd = new Hnd(p0, 1);
  tool.dirHnd = new Hnd(p1, 2);
  static_cast<DblCell*>(tool.TagAt(VectorTool::kDist)->GetM())->value = (p1 - p0).Len();
}

inline void SetDbl(HCell& c, int field, double v) { static_cast<DblCell*>(c.TagAt(field)->GetM())->value = v; }

// The tool's clone switch and count.
inline void SetClones(CsTool& tool, bool on, int count) {
  *static_cast<Tag*>(tool.Clone()->TagAt(CsCloned::kCloned))->IntM() = on ? 1 : 0;
  *static_cast<Tag*>(tool.Clone()->TagAt(CsCloned::kCount))->IntM() = count;
}

// The placements the clones of list `index` were given last, in order.
inline std::vector<CSys<double>> ClonePlacements(Util& util, int index) {
  std::vector<CSys<double>> out;
  if (index >= util.clones.count || !util.clones.items[index]) return out;
  const Container<SSlave<Wrap>>& list = *util.clones.items[index];
  for (int k = 0; k < list.count; ++k) {
    auto* w = list.items[k] ? dynamic_cast<PlacedWrap*>(list.items[k]->Obj()) : nullptr;
    out.push_back(w && !w->placements.empty() ? w->placements.back() : CSys<double>());
  }
  return out;
}

// Presses the button through the tool's buttons, at its centre.
inline void Press(BTool& tool, But& b) {
  BoxViewport vp;
  BBox2D<double> group, box;
  ASSERT_TRUE(tool.buttons.DefaultGrp()->CalcVptBox(group, vp, tool.buttons.tool, tool.buttons.SizePix()));
  ASSERT_TRUE(b.CalcBox(box, group, vp.PixSize()));
  PlainEvent ev;
  ev.vpt = &vp;
  ev.downVpt = ev.eventVpt = (box.min + box.max) * 0.5;
  EXPECT_EQ(tool.buttons.MouseDown(ev), MOUSE_BUT_DOWN);
  tool.buttons.MouseUp(ev);
}

// A recording panel that keeps the path of every control by its label.
class PathPanel : public RecordingPanel {
 public:
  void AddIntControl(s_PanGenHelper& g, const TagPath& p, const IntParamCell& l, const char* label,
                     const ConditionWrapper& c) override {
    Keep(p, label, c);
    RecordingPanel::AddIntControl(g, p, l, label, c);
  }
  void AddDblControl(s_PanGenHelper& g, const TagPath& p, e_UnitType u, const DblParamCell& l, const char* label,
                     const ConditionWrapper& c) override {
    Keep(p, label, c);
    RecordingPanel::AddDblControl(g, p, u, l, label, c);
  }
  void AddBoolControl(s_PanGenHelper& g, const TagPath& p, const char* label, const ConditionWrapper& c) override {
    Keep(p, label, c);
    RecordingPanel::AddBoolControl(g, p, label, c);
  }
  void AddEnumControl(s_PanGenHelper& g, const TagPath& p, e_EnumControlType k, const PanStrItems& items,
                      const char* label, const ConditionWrapper& c) override {
    Keep(p, label, c);
    RecordingPanel::AddEnumControl(g, p, k, items, label, c);
  }
  // The value cell the labelled control's path names, resolved from the
  // roots of `owner` as a panel does; null when none resolves it.
  const Cell* Resolve(const std::string& label, const NumPanel& owner) const {
    for (const auto& [l, path] : paths) {
      if (l != label) continue;
      for (int i = 0; i < owner.roots.count; ++i) {
        HCell* root = owner.roots.items[i]->root.Obj();
        SSlave<HCell> holder;
        Index index;
        if (root && NumPanel::EvalPath(holder, index, *path, *root) && holder.Obj())
          return holder->TagAt(index.value) ? holder->TagAt(index.value)->Get() : nullptr;
      }
    }
    return nullptr;
  }
  // Whether the labelled control is enabled on `owner` (a control without
  // condition always is; an unknown label never).
  bool Enabled(const std::string& label, NumPanel& owner) const {
    for (const auto& [l, cond] : conditions)
      if (l == label) return !cond || cond->Condition(owner);
    return false;
  }

 private:
  void Keep(const TagPath& p, const char* label, const ConditionWrapper& c) {
    paths.emplace_back(label, std::make_unique<TagPath>(p));
    conditions.emplace_back(label, std::unique_ptr<ConditionBase>(c.CloneCondition()));
  }
  std::vector<std::pair<std::string, std::unique_ptr<TagPath>>> paths;
  std::vector<std::pair<std::string, std::unique_ptr<ConditionBase>>> conditions;
};

// --------------------------------------------------------------- fixture

// The options a utility reads, the headless host that takes its messages,
// and the scene.
class UtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = globalm;
    globalm = &modeler::Host::Global;
    g_opt = new Opt;
    sys.ObjDefer()->messageShown = false;
  }
  void TearDown() override {
    g_opt.ResetObj();
    sys->messageShown = false;
    globalm = saved;
  }
  static void SetOpt(const char* name, int v) { *UtilOptTag(name)->IntM() = v; }
  static void SetModify(const char* name, int v) { *UtilModifyTag(name)->IntM() = v; }
  static void MeshMode(bool on) { SetOpt("UtilMode", on ? 1 : 0); }
  // The first lines of the errors shown so far.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const modeler::Message& m : host.journal.messages)
      if (m.kind == "error") out.push_back(m.line1);
    return out;
  }

  GlobalFunc* saved = nullptr;
  modeler::Host host;
  LwScene scene;
};

}  // namespace util_test
