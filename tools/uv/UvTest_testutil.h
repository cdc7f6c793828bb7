#pragma once
// Test helpers of the UV utilities: an element model that hands out UVs per
// element and map name and records every polygon written with its source
// element, material and UVs; a mesh node over it (a raw-mesh wrap, or any
// kind); and the set-up of the options the utilities read.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/UVMaps.h"
#include "options/sets/SnapOpt.h"
#include "options/sets/tools/uv/CMaterial.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/WrapBuff.h"
#include "tools/modify/UtilFrame.h"
#include "tools/modify/UtilTest_testutil.h"

namespace uv_test {

using Face = std::vector<Vec3<double>>;
using Uvs = std::vector<Vec2<double>>;

// An element model whose faces carry UVs in named maps (one value per
// corner), and which records what is written.
class UvElements : public mesh_test::FakeElements {
 public:
  struct Written {
    int elem = -1;
    int material = -1;
    Face corners;
    // Per map name: one entry per corner, none where the corner has no UV.
    std::map<std::string, std::vector<std::optional<Vec2<double>>>> uv;
  };

  // Map name -> element -> the UVs of its corners, in map order.
  std::vector<std::pair<std::string, std::map<int, Uvs>>> inUv;
  std::vector<Written> written;
  int writes = 0;

  void ReadUv(Polys& polys) override {
    FakeElements::ReadUv(polys);
    for (const auto& [name, byElem] : inUv) {
      const int m = polys.uvMaps.AddEmptyMap(name.c_str(), polys.pols.count);
      auto& map = *polys.uvMaps.items[m];
      for (int i = 0; i < polys.pols.count; ++i) {
        const Pol* p = polys.pols.items[i];
        const auto found = p ? byElem.find(p->elemI) : byElem.end();
        if (found == byElem.end()) continue;
        for (const Vec2<double>& v : found->second) {
          map.values.Add(v, 8);
          map.pols.items[i]->Add(map.values.count - 1, 8);
        }
      }
    }
  }

  void WritePolys(Container<Pol>& pols, const PolysUVMaps& uv, const DynamicArray<int>* subset) override {
    ++writes;
    const int n = subset ? subset->count : pols.count;
    for (int k = 0; k < n; ++k) {
      const int i = subset ? subset->items[k] : k;
      if (i < 0 || i >= pols.count || !pols.items[i]) continue;
      const Pol& p = *pols.items[i];
      Written w;
      w.elem = p.elemI;
      w.material = p.material;
      for (int c = 0; c < p.corners.count; ++c) w.corners.push_back(p.points->pnt.items[p.corners.items[c]].pos);
      for (int m = 0; m < uv.count; ++m) {
        const auto* map = uv.items[m];
        if (!map) continue;
        auto& out = w.uv[map->name.Text()];
        for (int c = 0; c < p.corners.count; ++c) {
          Vec2<double> v;
          out.push_back(map->CornerUv(v, i, c) ? std::optional<Vec2<double>>(v) : std::nullopt);
        }
      }
      written.push_back(std::move(w));
    }
    FakeElements::WritePolys(pols, uv, subset);
  }

  // The last written record of element e, null when none.
  const Written* Of(int e) const {
    for (auto it = written.rbegin(); it != written.rend(); ++it)
      if (it->elem == e) return &*it;
    return nullptr;
  }
  // The source elements written, in order.
  std::vector<int> Elems() const {
    std::vector<int> out;
    for (const Written& w : written) out.push_back(w.elem);
    return out;
  }
};

// A node (a raw-mesh object of this system unless told otherwise) over its
// own element model: one input element per face, points shared where they
// coincide exactly. The node's object holds its polygons, so a work plane
// can be picked on them.
class UvMesh {
 public:
  UvMesh(Scene& s, const std::vector<Face>& faces, int kind = Wrap::kKindGObjChild)
      : obj(elems), wrap(s, Observe(obj), kind) {
    util_test::LoadFaces(elems, faces);
    obj.Alloc(GObj::kAllocPolys);
  }
  static SSlave<GObj> Observe(GObj& o) {
    SSlave<GObj> s;
    s = &o;
    return s;
  }
  // The faces get material index mat (appended to the model's list).
  void SetMaterial(const std::vector<int>& faces, const char* name, const Vec3<double>& rgb) {
    auto* m = new CMaterial;
    m->value.SetString(name);
    m->color = rgb;
    elems.materials.items =
        MoveItemToCont(elems.materials.items, elems.materials.count, elems.materials.capacity, m, 4);
    elems.mat.resize(elems.inElems.count, -1);
    for (int f : faces) elems.mat[f] = elems.materials.count - 1;
  }

  UvElements elems;
  GObj obj;
  util_test::PlacedWrap wrap;
};

// The unit square at height z, facing up (+z) or down.
inline Face Floor(double z, bool up = true, double x = 0) {
  Face f{{x, 0, z}, {x + 1, 0, z}, {x + 1, 1, z}, {x, 1, z}};
  if (!up) std::swap(f[1], f[3]);
  return f;
}

inline void ExpectUv(const std::optional<Vec2<double>>& got, const Vec2<double>& want, double tol = 1e-12) {
  ASSERT_TRUE(got.has_value());
  EXPECT_NEAR(got->x, want.x, tol);
  EXPECT_NEAR(got->y, want.y, tol);
}

// The options, the host taking the messages, the scene (util_test's), and
// the snapping mode that decides whether the work plane counts.
class UvTest : public util_test::UtilTest {
 protected:
  static Tag* UtilUV(const char* name) { return UtilOptMemberTag("UtilUV", name); }
  static Tag* RectUV(const char* name) { return UtilOptMemberTag("RectUV", name); }
  static void SetRectUVInt(const char* name, int v) {
    Tag* t = RectUV(name);
    if (int* p = t ? t->IntM() : nullptr) {
      *p = v;
    } else if (auto* b = t ? dynamic_cast<BoolCell*>(t->GetM()) : nullptr) {
      b->value = v != 0;
    }
  }
  static void SetRectUVDbl(const char* name, double v) {
    Tag* t = RectUV(name);
    if (auto* d = t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr) d->value = v;
  }
  // Work-plane snapping on (mode 1) or off.
  static void WorkPlaneSnapping(bool on) {
    SnapOpt* s = SnapOpt::CurrentM();
    if (int* m = s ? static_cast<Tag*>(s->TagAt(SnapOpt::kMode))->IntM() : nullptr) *m = on ? 1 : 0;
  }
};

}  // namespace uv_test
