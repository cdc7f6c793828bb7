/*
 * Checks that the mesh statistics of InfoOpt stay outside the field system. FillStats sets
 * statistics by hand and StatsEmpty reads all twelve of them. One test sends a filled object
 * through export, import and copy and expects empty receivers; the other expects ResetStats to
 * empty a filled object.
 */
#include "options/sets/InfoOpt.h"

#include <gtest/gtest.h>

#include "foundation/streams/MemBlock.h"

namespace {

void FillStats(InfoOpt& info) {
  info.polygonCount = 2;
  info.flatSurfaceCount = 1;
  info.nurbsSurfaceCount = 1;
  info.pointCount = 6;
  // The call returns the array that holds the added item, so its result has to be assigned back to
  // items.
  info.surfaceNames.items =
      MoveItemToCont(info.surfaceNames.items, info.surfaceNames.count, info.surfaceNames.capacity,
                     new DynamicString<char>("Wood"), 1);
  info.partPolygons.Add(2, 1);
  info.partPoints.Add(6, 1);
  auto* names = new Container<DynamicString<char>>;
  names->items = MoveItemToCont(names->items, names->count, names->capacity, new DynamicString<char>("Wood"), 1);
  info.partSurfaceNames.items = MoveItemToCont(info.partSurfaceNames.items, info.partSurfaceNames.count,
                                               info.partSurfaceNames.capacity, names, 1);
  info.polygonLabels.Add(InfoLabel{{1, 2, 3}, 4}, 1);
  info.pointLabels.Add(InfoLabel{{0, 0, 0}, 7}, 1);
}

// One non-zero total or one non-empty list is enough to make this false.
bool StatsEmpty(const InfoOpt& info) {
  return info.polygonCount == 0 && info.flatSurfaceCount == 0 && info.nurbsSurfaceCount == 0 &&
         info.pointCount == 0 && info.surfaceNames.count == 0 && info.partPolygons.count == 0 &&
         info.partFlatSurfaces.count == 0 && info.partNurbsSurfaces.count == 0 && info.partPoints.count == 0 &&
         info.partSurfaceNames.count == 0 && info.polygonLabels.count == 0 && info.pointLabels.count == 0;
}

TEST(InfoOpt, StatisticsAreNeitherStoredNorCopied) {
  InfoOpt info;
  EXPECT_TRUE(StatsEmpty(info));
  FillStats(info);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(info.Export(w));
  InfoOpt loaded;
  MemBlockR r(m);
  ASSERT_TRUE(loaded.Import(r, 2020.01));
  EXPECT_TRUE(StatsEmpty(loaded));
  InfoOpt copy;
  copy.Copy(info);
  EXPECT_TRUE(StatsEmpty(copy));
  // The two differ in polygonCount, 0 against 2, so equality here shows that IsEqual looks at the
  // fields alone.
  EXPECT_TRUE(copy.IsEqual(info));
}

TEST(InfoOpt, ResetStatsEmptiesEverything) {
  InfoOpt info;
  FillStats(info);
  EXPECT_FALSE(StatsEmpty(info));
  info.ResetStats();
  EXPECT_TRUE(StatsEmpty(info));
}

}  // namespace
