/*
 * Splits a polygon that passes through the same point more than once into separate loops, cutting
 * out or bridging the holes this uncovers. fixPolygonH_I projects the points to 2D and works in
 * rounds on one loop at a time: FILL_OPAK_BOD_POLE numbers the groups of repeated points, then
 * FIX_ISLANDS_HOLES cuts the loop at those groups into sub-loops, told apart by orientation as
 * islands and holes. The shared state sits in st_FIXHI; its marks last one round, its sub-loops
 * one cut. Loops that still repeat a point are taken back from the mesh record for a later round.
 * Lists change hands by moving the pointer, and a null sub-loop slot stays as a gap until
 * shrinkSlucky closes it.
 */
#include "geometry/mesh/HoleIslandRepair.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/containers/ElementPool.h"
#include "foundation/legacy/LegacyArrays.h"
#include "foundation/legacy/LegacyPoly2D.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

// With ids given, two different indices that refer to the same vertex pointer count as one point;
// without ids only equal indices do.
bool Same(const st_FIXHI* h, int a, int b) { return h->ids ? h->ids[a] == h->ids[b] : a == b; }

// Group numbers are stored from 1, so 0 means the point is not repeated. A null marks array means
// no point is, as it is allocated on the first repeat.
int Mark(const st_FIXHI* h, int p) { return h->marks ? h->marks[p] : 0; }

// Grows an int array of `room` entries to at least `need`, zero-filling.
int* GrowInts(int* a, int& room, int need) {
  // A null array is allocated even when the room looks sufficient. Otherwise room at least
  // doubles: room 4 and need 5 give 8 entries, with 4 to 7 zeroed.
  if (need <= room && a) return a;
  int cap = std::max(need, room * 2);
  if (cap < 4) cap = 4;
  a = static_cast<int*>(ElementPool::ArrayRealloc(a, sizeof(int) * cap));
  for (int i = room; i < cap; ++i) a[i] = 0;
  room = cap;
  return a;
}

int** GrowPtrs(int** a, int room, int cap) {
  a = static_cast<int**>(ElementPool::ArrayRealloc(a, sizeof(int*) * cap));
  for (int i = room; i < cap; ++i) a[i] = nullptr;
  return a;
}

int* NewList(const int* src, int size, int room) {
  room = std::max({room, size, 1});
  int* l = static_cast<int*>(std::calloc(room, sizeof(int)));
  if (src && size > 0) std::memcpy(l, src, sizeof(int) * size);
  return l;
}

// Room for one more loop.
void LoopSlot(st_FIXHI* h) {
  if (h->loopCount < h->loopRoom) return;
  const int old = h->loopRoom;
  const int cap = std::max(4, old * 2);
  // GrowInts updates the room it is given, so r is set back to the old value before each array.
  // Without that, the second array would look large enough already and stay short. loopRoom itself
  // changes last, once all four arrays have grown.
  int r = old;
  h->loopFinished = GrowInts(h->loopFinished, r, cap);
  r = old;
  h->loopSizes = GrowInts(h->loopSizes, r, cap);
  r = old;
  h->loopRooms = GrowInts(h->loopRooms, r, cap);
  h->loops = GrowPtrs(h->loops, old, cap);
  h->loopRoom = cap;
}

// Appends an owned list as a new loop.
void AddLoopOwned(st_FIXHI* h, int* list, int size, int room, int finished) {
  LoopSlot(h);
  const int k = h->loopCount++;
  h->loops[k] = list;
  h->loopSizes[k] = size;
  h->loopRooms[k] = room;
  h->loopFinished[k] = finished;
}

void SubSlot(st_FIXHI* h) {
  if (h->subCount < h->subRoom) return;
  const int old = h->subRoom;
  const int cap = std::max(4, old * 2);
  int r = old;
  h->subSizes = GrowInts(h->subSizes, r, cap);
  r = old;
  h->subIsland = GrowInts(h->subIsland, r, cap);
  r = old;
  h->subRooms = GrowInts(h->subRooms, r, cap);
  h->subs = GrowPtrs(h->subs, old, cap);
  h->subRoom = cap;
}

int AddSub(st_FIXHI* h, const int* list, int size, int island) {
  SubSlot(h);
  const int k = h->subCount++;
  const int room = std::max(size, h->capacity);
  // The room covers the whole input polygon where that is larger, so later appends seldom
  // reallocate. The recorded room must match what NewList really allocates, including its minimum
  // of 1.
  h->subs[k] = NewList(list, size, room);
  h->subSizes[k] = size;
  h->subRooms[k] = std::max(room, 1);
  h->subIsland[k] = island;
  return k;
}

void SubAppend(st_FIXHI* h, int i, int value) {
  h->subs[i] = GrowInts(h->subs[i], h->subRooms[i], h->subSizes[i] + 1);
  h->subs[i][h->subSizes[i]++] = value;
}

void LoopAppend(st_FIXHI* h, int k, int value) {
  h->loops[k] = GrowInts(h->loops[k], h->loopRooms[k], h->loopSizes[k] + 1);
  h->loops[k][h->loopSizes[k]++] = value;
}

void DropSub(st_FIXHI* h, int i) {
  ElementPool::ArrayFree(h->subs[i]);
  h->subs[i] = nullptr;
  h->subSizes[i] = 0;
}

// Moves sub-loop i into a new loop.
void SubToLoop(st_FIXHI* h, int i) {
  // Ownership of the list passes to the loop, so the slot is nulled rather than freed. subCount
  // stays as it is, which lets callers do this while walking the sub-loops.
  AddLoopOwned(h, h->subs[i], h->subSizes[i], h->subRooms[i], 0);
  h->subs[i] = nullptr;
  h->subSizes[i] = 0;
}

bool IsPresent(const st_FIXHI* h, int i) { return h->subs[i] != nullptr; }

// Whether point p is one of the points of list.
bool InList(const st_FIXHI* h, int p, const int* list, int n) {
  for (int j = 0; j < n; ++j)
    if (Same(h, p, list[j])) return true;
  return false;
}

// The bridge a-b crosses a present sub-loop other than `skip`.
bool CrossesOthers(const st_FIXHI* h, const V2& a, const V2& b, int skip) {
  for (int s = 0; s < h->subCount; ++s) {
    if (s == skip || !IsPresent(h, s) || h->subSizes[s] < 2) continue;
    if (isConectionEdgePoly2D(a, b, h->pos2, h->subs[s], h->subSizes[s])) return true;
  }
  return false;
}

// Appends an owned list to the polygon list record.
void MeshAppendOwned(st_MESH* mesh, int* list, int size, int flag) {
  if (mesh->count >= mesh->capacity) {
    const int cap = std::max(4, mesh->capacity * 2);
    mesh->flags = static_cast<int*>(ElementPool::ArrayRealloc(mesh->flags, sizeof(int) * cap));
    mesh->sizes = static_cast<int*>(ElementPool::ArrayRealloc(mesh->sizes, sizeof(int) * cap));
    mesh->lists = GrowPtrs(mesh->lists, mesh->capacity, cap);
    for (int i = mesh->capacity; i < cap; ++i) mesh->flags[i] = mesh->sizes[i] = 0;
    mesh->capacity = cap;
  }
  const int k = mesh->count++;
  // The slot may lie past the old count but still own a list, so it is released before being
  // overwritten. This relies on unused slots being null.
  ElementPool::ArrayFree(mesh->lists[k]);
  mesh->lists[k] = list;
  mesh->sizes[k] = size;
  mesh->flags[k] = flag;
}

void FreeSubs(st_FIXHI* h) {
  for (int i = 0; i < h->subRoom; ++i) ElementPool::ArrayFree(h->subs ? h->subs[i] : nullptr);
  ElementPool::ArrayFree(h->subs);
  ElementPool::ArrayFree(h->subSizes);
  ElementPool::ArrayFree(h->subIsland);
  ElementPool::ArrayFree(h->subRooms);
  h->subs = nullptr;
  h->subSizes = h->subIsland = h->subRooms = nullptr;
  h->subCount = h->subRoom = 0;
}

}  // namespace

int fixPolygonH_I(st_GCoreVertex* const* ids, const int* idx, const V3* pos, int n, int points, st_MESH* mesh) {
  if (!idx || !pos || !mesh || n < 3 || points <= 0) return 0;
  // The indices address pos, pos2 and marks, which are sized by points and not by n. Together with
  // the repeated point test below, this runs before freemesh, so a return of 0 leaves the record
  // unchanged.
  for (int i = 0; i < n; ++i)
    if (idx[i] < 0 || idx[i] >= points) return 0;
  st_FIXHI h{};
  h.ids = ids;
  if (!checkRepeatedPntInPolygon(ids, idx, n)) return 0;

  h.capacity = n;
  h.normal = mesh->normal;
  h.pos = pos;
  h.points = points;
  h.pos2 = static_cast<V2*>(std::calloc(points, sizeof(V2)));
  V3 A, C;
  polyCornerFrame(pos, idx, n, A, C);
  // pos2 is indexed by point number, like pos, and only the points the polygon uses are filled in.
  for (int i = 0; i < n; ++i) h.pos2[idx[i]] = toCornerFrame(pos[idx[i]], A, C);
  AddLoopOwned(&h, NewList(idx, n, n), n, n, 0);

  // The record receives the loops; what it held before is let go.
  const V3 keepNormal = mesh->normal;
  const st_EDPolygonInfo* keepInfo = mesh->info;
  freemesh(mesh);
  mesh->normal = keepNormal;
  mesh->info = keepInfo;
  mesh->capacity = n;
  mesh->count = 0;
  mesh->flags = static_cast<int*>(std::calloc(n, sizeof(int)));
  mesh->sizes = static_cast<int*>(std::calloc(n, sizeof(int)));
  mesh->lists = static_cast<int**>(std::calloc(n, sizeof(int*)));

  // Each round settles at least one repeated point of the loop it takes;
  // joins may bring new ones, so the rounds are bounded by the entries.
  for (int round = 0;; ++round) {
    FILL_OPAK_BOD_POLE(ids, h.loops[0], h.loopSizes[0], points, &h);
    FIX_ISLANDS_HOLES(&h);
    // Group numbers hold only for the loop just handled, so the marks are dropped and built again
    // in the next round.
    ElementPool::ArrayFree(h.marks);
    h.marks = nullptr;
    for (int k = 0; k < h.loopCount; ++k) {
      MeshAppendOwned(mesh, h.loops[k], h.loopSizes[k], h.loopFinished[k]);
      h.loops[k] = nullptr;
    }
    h.loopCount = 0;
    // With n = 8 there are at most 8 rounds. Loops still unfinished then stay in the record with
    // flag 0.
    if (round + 1 >= n) break;
    int next = -1;
    for (int k = 0; k < mesh->count && next < 0; ++k)
      if (!mesh->flags[k]) next = k;
    if (next < 0) break;
    // The first unfinished list is taken out of the record and the last entry fills its place, so
    // the order of the lists is not kept. The vacated slot must be nulled, since MeshAppendOwned
    // frees whatever it finds there.
    int* list = mesh->lists[next];
    const int size = mesh->sizes[next];
    const int last = --mesh->count;
    mesh->lists[next] = mesh->lists[last];
    mesh->sizes[next] = mesh->sizes[last];
    mesh->flags[next] = mesh->flags[last];
    mesh->lists[last] = nullptr;
    mesh->sizes[last] = 0;
    AddLoopOwned(&h, list, size, size, 0);
  }
  // A degenerate list is kept but given size 0, and count is not lowered, so readers of the record
  // must expect empty entries.
  for (int k = 0; k < mesh->count; ++k)
    if (mesh->sizes[k] < 3 || !fixDegeneratePoly(mesh->lists[k], pos, mesh->sizes[k])) mesh->sizes[k] = 0;

  ElementPool::ArrayFree(h.pos2);
  ElementPool::ArrayFree(h.loops);
  ElementPool::ArrayFree(h.loopSizes);
  ElementPool::ArrayFree(h.loopFinished);
  ElementPool::ArrayFree(h.loopRooms);
  return 1;
}

// Gives the points that occur more than once in the loop a group number and returns the number of
// groups. For the loop 7, 3, 5, 3, 7 without ids, point 7 gets mark 1, point 3 gets mark 2, point
// 5 keeps 0, and the result is 2. Points already marked are skipped, so a group is counted once.
int FILL_OPAK_BOD_POLE(st_GCoreVertex* const* ids, const int* loop, int size, int points, st_FIXHI* h) {
  h->groupCount = 0;
  if (!loop) return 0;
  for (int j = 0; j + 1 < size; ++j) {
    if (Mark(h, loop[j])) continue;
    bool found = false;
    for (int k = j + 1; k < size; ++k) {
      if (ids ? ids[loop[j]] != ids[loop[k]] : loop[j] != loop[k]) continue;
      if (!h->marks) h->marks = static_cast<int*>(std::calloc(points, sizeof(int)));
      h->marks[loop[k]] = h->groupCount + 1;
      found = true;
    }
    if (found) {
      h->marks[loop[j]] = h->groupCount + 1;
      ++h->groupCount;
    }
  }
  return h->groupCount;
}

void FIX_ISLANDS_HOLES(st_FIXHI* h) {
  h->subCount = 0;
  SubSlot(h);
  // Islands are later recognised by this same orientation test, so the outer loop has to pass it
  // first. This is needed in every round, because alignPolyToNormal may have turned the loop at
  // the end of the one before.
  if (h->loopCount > 0 && !check_ORIENTAION_POLY_in2D(h->pos2, h->loops[0], h->loopSizes[0]))
    revArrayInt(h->loops[0], h->loopSizes[0]);
  for (int g = 0; g < h->groupCount; ++g) {
    for (int k = 0; k < h->loopCount; ++k) {
      if (h->loopFinished[k] || !ZAPLN_SLUCKY(h, g, k)) continue;
      // Orientation is taken before the cracks are removed, while the pieces are still as they
      // were cut.
      for (int i = 0; i < h->subCount; ++i)
        h->subIsland[i] = check_ORIENTAION_POLY_in2D(h->pos2, h->subs[i], h->subSizes[i]);
      OCISTA_SLUCIEK(h);
      // This call still reads loop k, so the loop may be freed only afterwards.
      goodIslandToSubpart(h, k);
      OPRAV_DIERY(h, g);
      // Loop k is spent; the last loop takes its slot and is not looked at
      // again for this group.
      ElementPool::ArrayFree(h->loops[k]);
      const int last = --h->loopCount;
      h->loops[k] = h->loops[last];
      h->loopSizes[k] = h->loopSizes[last];
      h->loopRooms[k] = h->loopRooms[last];
      h->loopFinished[k] = h->loopFinished[last];
      h->loops[last] = nullptr;
      // The islands become loops before the holes are placed, because poriesZvysnaDiery looks for
      // a container among the loops.
      for (int i = 0; i < h->subCount; ++i)
        if (IsPresent(h, i) && h->subIsland[i]) SubToLoop(h, i);
      shrinkSlucky(h);
      if (h->subCount > 0) poriesZvysnaDiery(h);
      for (int i = 0; i < h->subCount; ++i) DropSub(h, i);
      h->subCount = 0;
    }
  }
  for (int k = 0; k < h->loopCount; ++k) {
    // A loop is finished when it no longer repeats a point; the others are picked up again by
    // fixPolygonH_I.
    h->loopFinished[k] = !checkRepeatedPntInPolygon(h->ids, h->loops[k], h->loopSizes[k]);
    if (fixDegeneratePoly(h->loops[k], h->pos, h->loopSizes[k]))
      alignPolyToNormal(h->pos, h->loops[k], h->loopSizes[k], h->normal);
  }
  FreeSubs(h);
}

// Cuts loop k at each occurrence of group g. The walk starts at an occurrence and wraps round, so
// no piece is broken at the end of the array and each has its group point at entry 0. For A, b, c,
// A, d, e the start is 3 and the pieces are A, d, e and A, b, c. Returns 0 and adds nothing when
// the group occurs fewer than two times.
int ZAPLN_SLUCKY(st_FIXHI* h, int g, int k) {
  const int* L = h->loops[k];
  const int s = h->loopSizes[k];
  int cnt = 0, start = -1;
  for (int i = 0; i < s; ++i)
    if (Mark(h, L[i]) == g + 1) {
      ++cnt;
      if (start < 0 && i > 0) start = i;
    }
  if (cnt < 2 || start < 0) return 0;
  int* buf = static_cast<int*>(std::calloc(s, sizeof(int)));
  int nb = 0;
  for (int t = 0; t < s; ++t) {
    const int e = L[(start + t) % s];
    if (Mark(h, e) == g + 1 && nb > 0) {
      AddSub(h, buf, nb, 0);
      nb = 0;
    }
    buf[nb++] = e;
  }
  if (nb > 0) AddSub(h, buf, nb, 0);
  ElementPool::ArrayFree(buf);
  return 1;
}

int OCISTA_SLUCIEK(st_FIXHI* h) {
  for (int i = 0; i < h->subCount; ++i)
    if (IsPresent(h, i)) fixPolygonCracks(h->ids, h->subs[i], &h->subSizes[i]);
  return h->subCount;
}

// Turns islands that enclose no other point of loop k into loops at once, as they cannot contain a
// hole from it. Points the island itself passes through do not count as enclosed. L stays valid
// while loops are added, since growing moves the table of pointers and not the lists.
int goodIslandToSubpart(st_FIXHI* h, int k) {
  const int* L = h->loops[k];
  const int s = h->loopSizes[k];
  for (int i = 0; i < h->subCount; ++i) {
    if (!IsPresent(h, i) || !h->subIsland[i]) continue;
    bool encloses = false;
    for (int j = 0; j < s && !encloses; ++j) {
      if (!isPntInsidePoly2D(h->pos2[L[j]], h->pos2, h->subs[i], h->subSizes[i])) continue;
      if (!InList(h, L[j], h->subs[i], h->subSizes[i])) encloses = true;
    }
    if (!encloses) SubToLoop(h, i);
  }
  return shrinkSlucky(h);
}

void OPRAV_DIERY(st_FIXHI* h, int g) {
  int lastIsland = -1;
  bool anyHole = false;
  for (int i = 0; i < h->subCount; ++i) {
    if (!IsPresent(h, i)) continue;
    if (h->subIsland[i]) lastIsland = i;
    else anyHole = true;
  }
  if (lastIsland < 0 || !anyHole) return;

  // Holes that still hold a repeated point go back to their island over a
  // zero-width bridge; a later round settles them.
  int cur = lastIsland;
  bool joined = false;
  const int n0 = h->subCount;
  for (int t = 1; t <= n0; ++t) {
    const int i = (lastIsland + t) % n0;
    if (!IsPresent(h, i)) continue;
    if (h->subIsland[i]) {
      cur = i;
      joined = false;
      continue;
    }
    const int s = h->subSizes[i];
    if (s < 2) continue;
    bool pending = false;
    // Entry 0 is the cut point itself and is left out. Groups below g were handled earlier, so
    // their marks do not hold a hole back.
    for (int j = 1; j < s && !pending; ++j) pending = Mark(h, h->subs[i][j]) > g;
    if (!pending) continue;
    const int* H = h->subs[i];
    if (Same(h, H[0], h->subs[cur][0])) {
      for (int j = 0; j < s; ++j) SubAppend(h, cur, H[j]);
    } else if (joined) {
      for (int j = 1; j < s; ++j) SubAppend(h, cur, H[j]);
      SubAppend(h, cur, H[0]);
    } else {
      // Island 1, 2, 3 and hole 7, 8, 9 become 1, 2, 3, 1, 7, 8, 9, 7. Closing the list back to 1
      // runs the bridge 1-7 a second time, the other way.
      SubAppend(h, cur, h->subs[cur][0]);
      for (int j = 0; j < s; ++j) SubAppend(h, cur, H[j]);
      SubAppend(h, cur, H[0]);
      joined = true;
    }
    DropSub(h, i);
  }
  shrinkSlucky(h);

  // Holes left: cut out of the island that holds them.
  bool holes = false;
  // shrinkSlucky has moved the sub-loops, so the earlier indices no longer hold and the last
  // island is looked up again.
  cur = -1;
  for (int i = 0; i < h->subCount; ++i) {
    if (h->subIsland[i]) cur = i;
    else holes = true;
  }
  if (!holes || cur < 0) return;
  int p = cur;
  // Each successful cut appends an island and so changes subCount during the walk. The guard
  // bounds the number of steps separately: 4 sub-loops allow 32.
  for (int guard = 0; p < h->subCount + cur && guard < 4 * h->subCount + 16; ++guard) {
    const int i = p % h->subCount;
    if (IsPresent(h, i)) {
      if (h->subIsland[i]) {
        cur = i;
      } else if (h->subSizes[i] > 0 && isHoleInIsland(h, cur, i)) {
        fixHoleInIsland(h, cur, i);
        OCISTA_SLUCIEK(h);
        ++p;
      }
    }
    ++p;
  }
  shrinkSlucky(h);
}

// A hole point may lie inside the island or be one of its own points; a single point that is
// neither rules the hole out. An empty hole would pass, so the caller tests the size first.
int isHoleInIsland(st_FIXHI* h, int i, int ho) {
  const int* I = h->subs[i];
  const int nI = h->subSizes[i];
  const int* H = h->subs[ho];
  for (int j = 0; j < h->subSizes[ho]; ++j) {
    if (isPntInsidePoly2D(h->pos2[H[j]], h->pos2, I, nI)) continue;
    if (InList(h, H[j], I, nI)) continue;
    return 0;
  }
  return 1;
}

// Cuts the ring between island i and hole ho along two bridges, which leaves two islands without a
// hole. The first pair that crosses neither the island, nor a present sub-loop, nor each other is
// taken, not the shortest. Returns the index of the added island, or -1 with both lists untouched;
// such a hole is left for poriesZvysnaDiery.
int fixHoleInIsland(st_FIXHI* h, int i, int ho) {
  const int* I = h->subs[i];
  const int nI = h->subSizes[i];
  const int* H = h->subs[ho];
  const int nH = h->subSizes[ho];
  if (nI < 3 || nH < 3) return -1;
  const V2* P = h->pos2;
  int fa = -1, fb = -1, fa2 = -1, fb2 = -1;
  for (int a = 0; a < nI && fa < 0; ++a) {
    for (int bi = 0; bi < nH && fa < 0; ++bi) {
      // Starts at the hole's entry 0 and then goes backwards: for nH = 4 the order is 0, 3, 2, 1.
      const int b = bi == 0 ? 0 : nH - bi;
      const V2& pa = P[I[a]];
      const V2& pb = P[H[b]];
      if (isConectionEdgePoly2D(pa, pb, P, I, nI) || CrossesOthers(h, pa, pb, i)) continue;
      for (int st = 1; st < nI && fa < 0; ++st) {
        const int a2 = (a + st) % nI;
        // The second bridge must not start at a repeated point of the island.
        if (Mark(h, I[a2]) != 0) continue;
        for (int sb = nH - 1; sb >= 1; --sb) {
          const int b2 = (b + sb) % nH;
          const V2& qa = P[I[a2]];
          const V2& qb = P[H[b2]];
          if (isConectionEdgePoly2D(qa, qb, P, I, nI)) continue;
          if (intersectClosedEdges(pa, pb, qa, qb)) continue;
          if (CrossesOthers(h, qa, qb, i)) continue;
          fa = a;
          fb = b;
          fa2 = a2;
          fb2 = b2;
          break;
        }
      }
    }
  }
  if (fa < 0) return -1;

  // The two bridge ends differ on the island and on the hole, so neither list can take more than
  // nI + nH entries.
  const int room = nI + nH;
  int* one = static_cast<int*>(std::calloc(room, sizeof(int)));
  int* two = static_cast<int*>(std::calloc(room, sizeof(int)));
  int n1 = 0, n2 = 0;
  // Both lists follow island and hole in their stored direction; as the hole runs opposite to the
  // island, both keep the island's orientation. With four points each, fa = 0, fa2 = 1, fb = 0 and
  // fb2 = 3, the first is I0, I1, H3, H0 and the second H0, H1, H2, H3, I1, I2, I3, I0.
  for (int a = fa;; a = (a + 1) % nI) {
    one[n1++] = I[a];
    if (a == fa2) break;
  }
  for (int b = fb2;; b = (b + 1) % nH) {
    one[n1++] = H[b];
    if (b == fb) break;
  }
  for (int b = fb;; b = (b + 1) % nH) {
    two[n2++] = H[b];
    if (b == fb2) break;
  }
  for (int a = fa2;; a = (a + 1) % nI) {
    two[n2++] = I[a];
    if (a == fa) break;
  }
  // A bridge of no length (island and hole meeting at the bridge's point)
  // closes each list on its first point: that last entry is dropped.
  if (n1 > 1 && Same(h, one[n1 - 1], one[0])) --n1;
  if (n2 > 1 && Same(h, two[n2 - 1], two[0])) --n2;

  DropSub(h, ho);
  ElementPool::ArrayFree(h->subs[i]);
  h->subs[i] = one;
  h->subSizes[i] = n1;
  h->subRooms[i] = room;
  SubSlot(h);
  const int k = h->subCount++;
  h->subs[k] = two;
  h->subSizes[k] = n2;
  h->subRooms[k] = room;
  h->subIsland[k] = 1;
  return k;
}

// Places the holes that could not be cut out. A hole whose points all lie in a loop or on its
// points is joined to the first such loop by a zero-width bridge, or directly if both start at the
// same point. The join repeats points, so the loop counts as unfinished again.
void poriesZvysnaDiery(st_FIXHI* h) {
  for (int j = 0; j < h->loopCount; ++j) {
    for (int i = 0; i < h->subCount; ++i) {
      if (!IsPresent(h, i) || h->subSizes[i] <= 0) continue;
      const int* H = h->subs[i];
      const int s = h->subSizes[i];
      bool inside = true;
      for (int e = 0; e < s && inside; ++e)
        inside = isPntInsidePoly2D(h->pos2[H[e]], h->pos2, h->loops[j], h->loopSizes[j]) ||
                 InList(h, H[e], h->loops[j], h->loopSizes[j]);
      if (!inside) continue;
      if (!Same(h, H[0], h->loops[j][0])) {
        const int first = h->loops[j][0];
        LoopAppend(h, j, first);
      }
      for (int e = 0; e < s; ++e) LoopAppend(h, j, H[e]);
      if (!Same(h, H[0], h->loops[j][0])) LoopAppend(h, j, H[0]);
      h->loopFinished[j] = 0;
      DropSub(h, i);
    }
  }
  shrinkSlucky(h);
  // Holes that fit in no loop are reversed, which gives them the orientation of an island, and
  // become loops of their own.
  for (int i = 0; i < h->subCount; ++i) {
    if (!IsPresent(h, i)) continue;
    revArrayInt(h->subs[i], h->subSizes[i]);
    SubToLoop(h, i);
  }
  shrinkSlucky(h);
}

// Closes the gaps left by moved or dropped sub-loops and keeps the order of the rest, which the
// ring walk in OPRAV_DIERY depends on. Indices taken before the call may no longer be valid.
// Vacated slots are nulled so that no list has two owners.
int shrinkSlucky(st_FIXHI* h) {
  int m = 0;
  for (int i = 0; i < h->subCount; ++i) {
    if (!IsPresent(h, i)) continue;
    if (m != i) {
      h->subs[m] = h->subs[i];
      h->subSizes[m] = h->subSizes[i];
      h->subIsland[m] = h->subIsland[i];
      h->subRooms[m] = h->subRooms[i];
      h->subs[i] = nullptr;
      h->subSizes[i] = 0;
    }
    ++m;
  }
  h->subCount = m;
  return m;
}
