/*
 * Checks that the wrapper uses the `editm` in force at each call, by running the same crossing
 * without and then with an open edit.
 */
#include "host/IntersectEdgesPnt2D3D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "host/ModuleGlobals.h"

namespace {

using V3 = Vec3<double>;

int g_added = 0;

st_GCoreVertex* CountAddPoint(st_MeshEditState*, const double*) {
  ++g_added;
  return reinterpret_cast<st_GCoreVertex*>(static_cast<std::uintptr_t>(0x2000));
}

// Two edges crossing inside both: the new point goes to whatever mesh edit
// the module has open, and nowhere when none is.
TEST(IntersectEdgesPnt2D3D, NewPointsGoToTheOpenMeshEdit) {
  // Heap arrays, passed by address, because the routine has to grow them from four to five
  // entries.
  auto* pl = static_cast<V3*>(std::malloc(4 * sizeof(V3)));
  auto* sp = static_cast<V3*>(std::malloc(4 * sizeof(V3)));
  auto** ids = static_cast<st_GCoreVertex**>(std::calloc(4, sizeof(st_GCoreVertex*)));
  // Edge 0-1 and edge 2-3 cross at (1, 0, 0), which is not an existing point.
  const V3 planar[] = {{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 3, 0}};
  for (int i = 0; i < 4; ++i) pl[i] = sp[i] = planar[i];
  int count = 4;
  int a[] = {0, 1};
  int b[] = {2, 3};

  st_MeshEditOp* saved = editm;
  editm = nullptr;
  EXPECT_EQ(intersectEdgesPnt2D3D(&pl, &sp, &ids, &count, a, b), -1);
  EXPECT_EQ(count, 4);

  st_MeshEditOp edit{};
  edit.addPoint = &CountAddPoint;
  editm = &edit;
  g_added = 0;
  // The answer 4 is the index of the added point.
  EXPECT_EQ(intersectEdgesPnt2D3D(&pl, &sp, &ids, &count, a, b), 4);
  EXPECT_EQ(g_added, 1);
  EXPECT_EQ(count, 5);
  // Restores the global so that other tests see the edit they expect.
  editm = saved;
  std::free(pl);
  std::free(sp);
  std::free(ids);
}

}  // namespace
