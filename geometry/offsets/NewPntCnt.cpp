/*
 * Joins the merge groups of two new points by relabelling entries of the per-point group list.
 * When both points have a group, a's label survives and each entry that held b's label is
 * rewritten.
 */
#include "geometry/offsets/NewPntCnt.h"

void NewPntCnt::MergeGroups(int a, int b) {
  if (groups.count == 0) return;
  const auto groupOf = [&](int p) { return p >= 0 && p < groups.count ? groups.items[p] : -1; };
  const int ga = groupOf(a);
  const int gb = groupOf(b);
  if (ga < 0 && gb < 0) return;
  // Points handed out after the last group was entered have no entry yet.
  while (groups.count < count) groups.Add(-1, count);
  const auto put = [&](int p, int g) {
    if (p >= 0 && p < groups.count) groups.items[p] = g;
  };
  if (ga >= 0) {
    if (gb >= 0) {
      for (int i = 0; i < groups.count; ++i)
        if (groups.items[i] == gb) groups.items[i] = ga;
    } else {
      put(b, ga);
    }
  } else {
    put(a, gb);
  }
}
