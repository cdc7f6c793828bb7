#pragma once
// Test helpers of the cut utilities: the closed 2 x 2 x 2 box centred at
// the origin as a raw-mesh node over the recording element model, the
// faces it holds once the recorded writes are applied, the measures the
// expectations are written in, the options' "Cut" fields, and tools placed
// by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/mesh/ClosedFaces_testutil.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/But.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/sketch/RectTool.h"
#include "tools/modify/CutUtil.h"
#include "tools/modify/UtilTest_testutil.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"

namespace cut_test {

using util_test::Face;
using V3 = Vec3<double>;

// The six faces of the box from -1 to 1, facing out (elements 0 bottom,
// 1 top, 2 y-, 3 y+, 4 x-, 5 x+).
inline std::vector<Face> BoxFaces() {
  std::vector<Face> out;
  for (const auto& f : cuts_test::kBoxFaces) {
    Face face;
    for (int k : f) face.push_back(V3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1));
    out.push_back(face);
  }
  return out;
}

// The box as a raw-mesh node (or a node of another kind).
struct BoxNode : util_test::MeshNode {
  explicit BoxNode(Scene& s, int kind = Wrap::kKindGObjChild) : MeshNode(s, BoxFaces(), false, kind) {}
  // The node's faces after the recorded writes: the box's faces less the
  // removed ones, plus every written polygon. False when a removal follows
  // a write (the pieces would stand on points already gone).
  bool Apply(std::vector<Face>& faces) const {
    const std::vector<Face> box = BoxFaces();
    std::vector<bool> gone(box.size(), false);
    std::vector<Face> added;
    bool written = false, ordered = true;
    for (const auto& c : elems.calls) {
      if (c.kind == 'R') {
        ordered = ordered && !written;
        if (c.elem >= 0 && c.elem < int(box.size())) gone[c.elem] = true;
        continue;
      }
      written = written || !c.items.empty();
      if (c.kind == 'P') added.insert(added.end(), c.items.begin(), c.items.end());
    }
    for (size_t i = 0; i < box.size(); ++i)
      if (!gone[i]) faces.push_back(box[i]);
    faces.insert(faces.end(), added.begin(), added.end());
    return ordered;
  }
  std::vector<Face> Result() const {
    std::vector<Face> f;
    EXPECT_TRUE(Apply(f));
    return f;
  }
  // The removed elements, in order.
  std::vector<int> Removed() const { return elems.removed; }
};

// The area of a planar face.
inline double Area(const Face& f) {
  V3 a;
  for (size_t k = 1; k + 1 < f.size(); ++k) {
    const V3 u = f[k] - f[0], v = f[k + 1] - f[0];
    a += V3(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
  }
  return a.Len() / 2;
}
inline double TotalArea(const std::vector<Face>& faces) {
  double s = 0;
  for (const Face& f : faces) s += Area(f);
  return s;
}

// The volume a set of faces bounds together with caps in planes of
// constant y that the set leaves open: the divergence of (x, 0, 0), whose
// flux through such a cap is zero.
inline double VolumeOpenInY(const std::vector<Face>& faces) {
  double v = 0;
  for (const Face& f : faces)
    for (size_t k = 1; k + 1 < f.size(); ++k) {
      const V3 u = f[k] - f[0], w = f[k + 1] - f[0];
      const double nx = (u.y * w.z - u.z * w.y) / 2;  // x of the area vector
      v += nx * (f[0].x + f[k].x + f[k + 1].x) / 3;
    }
  return v;
}

// The faces whose corners all lie within [lo, hi] in y (1e-9 slack).
inline std::vector<Face> SlabY(const std::vector<Face>& faces, double lo, double hi) {
  std::vector<Face> out;
  for (const Face& f : faces) {
    bool in = true;
    for (const V3& p : f) in = in && p.y >= lo - 1e-9 && p.y <= hi + 1e-9;
    if (in) out.push_back(f);
  }
  return out;
}

// A field of the options' "Cut" member.
inline void SetCut(const char* name, int v) { *CutOptTag(name)->IntM() = v; }
inline void SetCutDbl(const char* name, double v) {
  static_cast<DblCell*>(CutOptTag(name)->GetM())->value = v;
}
inline void SetSnapMode(int mode) {
  *static_cast<Tag*>(SnapOpt::CurrentM()->TagAt(SnapOpt::kMode))->IntM() = mode;
}

// A phased chain through the world points on the world's XY plane,
// locked when asked, its handles exactly at the points.
inline void PlaceChain(NetTool& tool, const std::vector<V3>& pts, bool locked = false,
                       const CSys<double>& plane = CSys<double>()) {
  tool.WorkUcs()->Alloc(plane);
  tool.SetTagInt(CsTool::kPhase, 1);
  for (const V3& p : pts) tool.AddPnt(p);
  tool.Refresh();
  for (int i = 0; i < tool.PointCount(); ++i) tool.PointAt(i)->PntHnd->pos = pts[i];
  tool.SetTagInt(NetTool::kLocked, locked ? 1 : 0);
}

// Draws a rectangle with the tool in the view from above (world x and y)
// on the ground z = 0: a press at corner a, a drag to corner b (corner
// mode) or to a corner from the centre a (centre mode).
struct RectDrawer {
  RectDrawer() : top(5) {}
  void Draw(RectTool& tool, Scene& scene, const V3& a, const V3& b) {
    Aim(ev, top, a, V3(0, 0, -1), a);
    tool.MouseDown(ev, scene);
    tool.Dirty();
    tool.Refresh();
    Aim(ev, top, b, V3(0, 0, -1), b);
    tool.MouseMove(ev, scene);
    tool.Dirty();
    tool.Refresh();
  }
  ViewOf top;
  PlainEvent ev;
};

// The curves' corner positions, curve by curve: every segment's first
// control point, and the last one's last point for an open curve.
inline std::vector<std::vector<V3>> Polylines(const Curs& c) {
  std::vector<std::vector<V3>> out;
  for (int i = 0; i < c.curs.count; ++i) {
    const Cur* cur = c.curs.items[i];
    out.emplace_back();
    for (int k = 0; cur && k < cur->segs.count; ++k) {
      V3 p;
      cur->segs.items[k]->CalcCp(p, 0);
      out.back().push_back(p);
      if (k + 1 == cur->segs.count && !cur->closed) {
        cur->segs.items[k]->CalcCp(p, cur->segs.items[k]->Count() - 1);
        out.back().push_back(p);
      }
    }
  }
  return out;
}

// The shown flags of the five cut buttons: "Slc", "Sub", "Int", "2D", "3D".
inline std::string Shown(const CutUtil& u) {
  std::string s;
  for (const SSlave<But>* b : {&u.butSlc, &u.butSub, &u.butInt, &u.but2D, &u.but3D})
    s += b->Obj() && b->Obj()->shown ? '1' : '0';
  return s;
}

}  // namespace cut_test
