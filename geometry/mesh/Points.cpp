/*
 * Holds a mesh's points together with the UV entries and incidences that points refer to by runs
 * of indices into shared arrays. References lacking a point get one from their own computed
 * position, and references into another container are remapped through a table that copies each
 * source point on first use. Other methods merge indices of nearby points, scale or shift
 * positions, and write or read the points and UV entries as a binary record. Runs are cut to the
 * existing entries in the UV search and the arithmetic, while merging and the topology queries
 * index points directly and need valid indices.
 */
#include "geometry/mesh/Points.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "foundation/containers/ElementPool.h"
#include "foundation/math/BBox.h"
#include "foundation/math/VectorArray.h"
#include "foundation/streams/MemBlock.h"

namespace {

// The remap table's mark of a point the remapped elements do not use.
constexpr int kRemapUnused = 0x7FFFFFFF;

}  // namespace

// -------------------------------------------------------------- adding points

template <class T>
int Points<T>::AddNewPoint(const Vec3<T>& pos, int step) {
  Pnt<T> p;
  p.pos = pos;
  return AddItemToArray(pnt.items, pnt.count, pnt.capacity, p, step);
}

template <class T>
int Points<T>::AddPoint(const Pnt<T>& p, int step) {
  return AddItemToArray(pnt.items, pnt.count, pnt.capacity, p, step);
}

template <class T>
void Points<T>::AddPntPos(const VectorArray<Vec3<T>, T>& list) {
  for (int i = 0; i < list.count; ++i) AddNewPoint(list.items[i], list.count);
}

// Entries of order outside the list are skipped, and an index named twice adds two points.
template <class T>
void Points<T>::AddPntPos(const VectorArray<Vec3<T>, T>& list, const DynamicArray<int>& order) {
  for (int k = 0; k < order.count; ++k) {
    const int i = order.items[k];
    if (i >= 0 && i < list.count) AddNewPoint(list.items[i], order.count);
  }
}

template <class T>
void Points<T>::AddPntsAsNew(const Points& src) {
  // The count before the append marks where the copies begin, so points already here keep their
  // state and link.
  const int first = pnt.count;
  pnt.AddArray(src.pnt);
  for (int i = first; i < pnt.count; ++i) {
    pnt.items[i].state = PntStateNew;
    pnt.items[i].link = -1;
  }
}

// The amounts are added to the capacity, not to the count: with room for 100 and 20 points in use,
// nPnt = 50 asks for room for 150.
template <class T>
void Points<T>::EnlargeMem(int nPnt, int nUv) {
  if (nPnt > 0) pnt.ReAllocMem(pnt.capacity + nPnt);
  if (nUv > 0) uv.ReAllocMem(uv.capacity + nUv);
}

// ------------------------------------------------ missing points of references

template <class T>
template <class R>
void Points<T>::RefreshOne(R& r, int step) {
  // Only -1 counts as missing here, whereas the array and grid forms take any negative index.
  if (r.pnt == -1) r.pnt = AddNewPoint(r.CalcCp(), step);
}

// The last wrap references repeat the first ones, as in a closed curve. With 7 references and wrap
// 3, c is 4: references 0 to 3 get points of their own, and 4, 5 and 6 share those of 0, 1 and 2.
// References that already have a point keep it. When wrap reaches n nothing is left to repeat, and
// the array stays as it is.
template <class T>
template <class R>
void Points<T>::RefreshArray(ObjectArray<R>& refs, int wrap) {
  const int n = refs.count;
  const int c = n - wrap;
  if (wrap < n) {
    for (int j = 0; j < c; ++j) {
      if (refs.items[j].pnt < 0) refs.items[j].pnt = AddNewPoint(refs.items[j].CalcCp(), n);
    }
  }
  if (wrap > 0 && c > 0) {
    for (int j = c; j < n; ++j) {
      // The modulo matters when the wrap is longer than the distinct part: with n = 5 and wrap =
      // 3, references 2, 3 and 4 take the points of 0, 1 and 0.
      if (refs.items[j].pnt < 0) refs.items[j].pnt = refs.items[j % c].pnt;
    }
  }
}

// Fills the distinct r by c block first, then copies it outwards. Unlike the array form, wrapped
// cells are overwritten whole, even where they already had a point.
template <class T>
template <class R>
void Points<T>::RefreshGrid(ObjectGrid<R>& net, int wrapRows, int wrapCols) {
  const int rows = net.nU;
  const int cols = net.nV;
  const int r = rows - wrapRows;
  const int c = cols - wrapCols;
  if (r <= 0 || c <= 0) return;
  for (int i = 0; i < r; ++i) {
    for (int j = 0; j < c; ++j) {
      R& ref = net.rows[i][j];
      if (ref.pnt < 0) ref.pnt = AddNewPoint(ref.CalcCp(), rows * cols);
    }
  }
  // Columns go before rows, so that the row copies below carry finished wrap columns and the
  // corner is filled too. In a 5 by 5 net with both wraps 2, cell (4,4) copies (1,4), which has
  // already copied (1,1).
  for (int j = c; j < cols; ++j) {
    for (int i = 0; i < r; ++i) net.rows[i][j] = net.rows[i][j % c];
  }
  for (int i = r; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) net.rows[i][j] = net.rows[i % r][j];
  }
}

template <class T>
void Points<T>::RefreshNoPnt(PntP<T>& r, int step) {
  RefreshOne(r, step);
}
template <class T>
void Points<T>::RefreshNoPnt(PntPw<T>& r, int step) {
  RefreshOne(r, step);
}
template <class T>
void Points<T>::RefreshNoPnt(ObjectArray<PntP<T>>& refs, int wrap) {
  RefreshArray(refs, wrap);
}
template <class T>
void Points<T>::RefreshNoPnt(ObjectArray<PntPw<T>>& refs, int wrap) {
  RefreshArray(refs, wrap);
}
template <class T>
void Points<T>::RefreshNoPnt(ObjectGrid<PntP<T>>& net, int wrapRows, int wrapCols) {
  RefreshGrid(net, wrapRows, wrapCols);
}
template <class T>
void Points<T>::RefreshNoPnt(ObjectGrid<PntPw<T>>& net, int wrapRows, int wrapCols) {
  RefreshGrid(net, wrapRows, wrapCols);
}

// ------------------------------------------------ remapping from another container

template <class T>
void Points<T>::RemapPntLegacy(int& index, DynamicArray<int>& table, const Points& src, int step) {
  if (index < 0) return;
  // An index the table does not cover names no source point.
  if (index >= table.count || index >= src.pnt.count) {
    index = -1;
    return;
  }
  // The slot is a reference, so the new index is stored in the table and later uses of the same
  // source point find it. If source point 7 is first copied to index 12, table[7] becomes 12 and
  // the next reference to 7 also gets 12, without a second copy.
  int& slot = table.items[index];
  // A point left unmarked is still copied on first use rather than handing
  // the marker out as an index.
  if (slot == -1 || slot == kRemapUnused) slot = AddPoint(src.pnt.items[index], step);
  index = slot;
}

// Same table rule as RemapPntLegacy, but the reference's state is also set to -1, whether its
// point was found or not. A reference with a negative index is left entirely alone, state
// included.
template <class T>
template <class R>
void Points<T>::RemapOne(R& r, DynamicArray<int>& table, const Points& src, int step) {
  if (r.pnt < 0) return;
  if (r.pnt >= table.count || r.pnt >= src.pnt.count) {
    r.pnt = -1;
    r.state = -1;
    return;
  }
  int& slot = table.items[r.pnt];
  if (slot == -1 || slot == kRemapUnused) slot = AddPoint(src.pnt.items[r.pnt], step);
  r.pnt = slot;
  r.state = -1;
}

template <class T>
void Points<T>::RemapP(PntP<T>& r, DynamicArray<int>& table, const Points& src, int step) {
  RemapOne(r, table, src, step);
}
template <class T>
void Points<T>::RemapP(PntPw<T>& r, DynamicArray<int>& table, const Points& src, int step) {
  RemapOne(r, table, src, step);
}
template <class T>
void Points<T>::RemapP(ObjectArray<PntP<T>>& refs, DynamicArray<int>& table, const Points& src) {
  for (int i = 0; i < refs.count; ++i) RemapOne(refs.items[i], table, src, refs.count);
}
template <class T>
void Points<T>::RemapP(ObjectArray<PntPw<T>>& refs, DynamicArray<int>& table, const Points& src) {
  for (int i = 0; i < refs.count; ++i) RemapOne(refs.items[i], table, src, refs.count);
}
template <class T>
void Points<T>::RemapP(ObjectGrid<PntP<T>>& net, DynamicArray<int>& table, const Points& src) {
  for (int u = 0; u < net.nU; ++u)
    for (int v = 0; v < net.nV; ++v) RemapOne(net.rows[u][v], table, src, net.nU * net.nV);
}
template <class T>
void Points<T>::RemapP(ObjectGrid<PntPw<T>>& net, DynamicArray<int>& table, const Points& src) {
  for (int u = 0; u < net.nU; ++u)
    for (int v = 0; v < net.nV; ++v) RemapOne(net.rows[u][v], table, src, net.nU * net.nV);
}

// ----------------------------------------------------------------- UV entries

namespace {

// Index of the first entry of set `set` in run, or -1; the run is cut to the
// entries there are, so a stale run reads nothing outside them.
template <class T>
int FindUvInRun(const DynamicArray<PntUv<T>>& uv, const Interval& run, int set) {
  // A run with start -2 and count 5 is read as entries 0 to 2: the start is raised to 0, but the
  // end stays at -2 + 5 = 3.
  const int first = run.start < 0 ? 0 : run.start;
  // In 64 bits: a stored run's start + count may not fit an int.
  const std::int64_t stop = std::int64_t(run.start) + run.count;
  const int end = stop < uv.count ? static_cast<int>(stop) : uv.count;
  for (int k = first; k < end; ++k) {
    if (uv.items[k].map == set) return k;
  }
  return -1;
}

}  // namespace

// The reference's own run takes precedence over the run of its point, so a reference can override
// a UV value shared through the point. A set found in neither gives a default entry. A
// non-negative r.pnt must be below pnt.count.
template <class T>
PntUv<T> Points<T>::FindP_Pnt_Uv(const PRef<T>& r, int set) const {
  int k = FindUvInRun(uv, r.uv, set);
  if (k < 0 && r.pnt >= 0) k = FindUvInRun(uv, pnt.items[r.pnt].uv, set);
  if (k >= 0) return uv.items[k];
  return PntUv<T>();
}

template <class T>
void Points<T>::AddUvToUvIntr(Interval& run, const Vec2<T>& uvValue, int set, int step) {
  const int at = FindUvInRun(uv, run, set);
  if (at >= 0) {
    // The value changes in place, so any other run covering this entry sees it too.
    uv.items[at].uv = uvValue;
    return;
  }
  const int n = run.count > 0 ? run.count : 0;
  // The grown run needs n + 1 free slots, hence <= rather than <.
  if (uv.capacity - uv.count <= n) {
    int want = uv.count + step * (n + 1);
    if (want < uv.count + n + 1) want = uv.count + n + 1;  // a step below 1 still makes room
    uv.ReAllocMem(want);
  }
  const int first = uv.count;
  // A run must stay contiguous, so it is copied to the end of uv and the new entry follows it.
  // With 10 entries, run (3,2) has entries 3 and 4 copied to 10 and 11, the new one goes to 12,
  // and the run becomes (10,3). The old entries stay where they are, so other runs over them still
  // read the same values.
  for (int k = 0; k < n; ++k) uv.items[first + k] = uv.items[run.start + k];
  uv.items[first + n] = PntUv<T>{set, uvValue};
  uv.count = first + n + 1;
  run = Interval(first, n + 1);
}

template <class T>
void Points<T>::RemoveUvFromUvIntr(Interval& run, int set) {
  const int at = FindUvInRun(uv, run, set);
  if (at < 0) return;
  const int last = run.start + run.count - 1;
  // Swapping instead of overwriting keeps the removed entry just past the shortened run, so
  // another run over the whole stretch still finds every set. The order within the run may change:
  // sets 1, 2, 3 without 1 leave 3, 2.
  if (at != last) {
    const PntUv<T> t = uv.items[at];
    uv.items[at] = uv.items[last];
    uv.items[last] = t;
  }
  --run.count;
}

// ------------------------------------------------------------------ topology

template <class T>
int Points<T>::FindPntPtI(int p, const PntTopo& t) const {
  // The result is an index into topo, not a position within the point's run. A negative start ends
  // the loop at once, so such a point has no incidences.
  const Interval run = pnt.items[p].topo;
  for (int k = run.start; k >= 0 && k < run.start + run.count; ++k) {
    const PntTopo& e = topo.items[k];
    if (e.elem == t.elem && e.ih == t.ih && e.edg == t.edg && e.pnt == t.pnt) return k;
  }
  return -1;
}

template <class T>
bool Points<T>::IsPntElemIncid(int p, int elem) const {
  const Interval run = pnt.items[p].topo;
  for (int k = run.start; k >= 0 && k < run.start + run.count; ++k) {
    if (topo.items[k].elem == elem) return true;
  }
  return false;
}

template <class T>
bool Points<T>::IsPntElemIhEdgIncid(int p, int elem, int ih, int edge) const {
  const Interval run = pnt.items[p].topo;
  for (int k = run.start; k >= 0 && k < run.start + run.count; ++k) {
    const PntTopo& e = topo.items[k];
    if (e.elem == elem && e.ih == ih && e.edg == edge) return true;
  }
  return false;
}

// ----------------------------------------------------------------- positions

template <class T>
bool Points<T>::Within(int a, int b, T tol) const {
  const Vec3<T>& p = pnt.items[a].pos;
  const Vec3<T>& q = pnt.items[b].pos;
  // Nearness is tested per axis and strictly, so the region is a cube rather than a ball. A
  // tolerance of 0 matches nothing, not even a point with itself, and a NaN coordinate is near
  // nothing.
  return std::fabs(p.x - q.x) < tol && std::fabs(p.y - q.y) < tol && std::fabs(p.z - q.z) < tol;
}

// Scans in index order, so the lowest matching index wins.
template <class T>
int Points<T>::FindPntPos(const Vec3<T>& pos, T tol) const {
  for (int i = 0; i < pnt.count; ++i) {
    const Vec3<T>& p = pnt.items[i].pos;
    if (std::fabs(p.x - pos.x) < tol && std::fabs(p.y - pos.y) < tol && std::fabs(p.z - pos.z) < tol) return i;
  }
  return -1;
}

namespace {

// Every entry of list other than a that near(a, entry) finds close becomes
// a; whether any did.
template <class Near>
bool PullTo(DynamicArray<int>& list, int a, Near near) {
  bool changed = false;
  for (int k = 0; k < list.count; ++k) {
    if (list.items[k] != a && near(a, list.items[k])) {
      list.items[k] = a;
      changed = true;
    }
  }
  return changed;
}

}  // namespace

// Each reference sees the list as the earlier ones left it, so an entry can be pulled more than
// once. With tol 1, references at x = 0 and 0.8 and an entry at 0.5, the entry first becomes the
// point at 0, which then lies within 1 of the second reference and becomes that one.
template <class T>
bool Points<T>::Merge(const DynamicArray<int>& refs, DynamicArray<int>& list, T tol) const {
  const auto near = [this, tol](int a, int b) { return Within(a, b, tol); };
  bool changed = false;
  for (int r = 0; r < refs.count; ++r) changed |= PullTo(list, refs.items[r], near);
  return changed;
}

template <class T>
bool Points<T>::Merge(const DynamicGrid<int>& refs, DynamicArray<int>& list, T tol) const {
  const auto near = [this, tol](int a, int b) { return Within(a, b, tol); };
  bool changed = false;
  // The compound assignment calls PullTo for every cell, also after a change has been seen.
  for (int u = 0; u < refs.nU; ++u)
    for (int v = 0; v < refs.nV; ++v) changed |= PullTo(list, refs.rows[u][v], near);
  return changed;
}

template <class T>
bool Points<T>::MergeArr(DynamicArray<int>& list, T tol) const {
  const int n = list.count;
  // Written as a negation so that a NaN tolerance is refused together with zero and negative ones.
  if (n < 2 || !(tol > T(0))) return false;
  // The pass over every pair j < k, in order, on the entries `at` names.
  const auto pass = [&](const std::vector<int>& at) {
    bool changed = false;
    for (std::size_t x = 0; x < at.size(); ++x) {
      for (std::size_t y = x + 1; y < at.size(); ++y) {
        // Values are read as already changed by earlier pairs, so nearness does not chain freely.
        // With tol 1 and points A, B, C at x = 0, 0.8 and 1.6, B becomes A; the second entry is
        // then compared from 0, and C stays although it was near B.
        const int j = list.items[at[x]];
        int& k = list.items[at[y]];
        if (j != k && Within(j, k, tol)) {
          k = j;
          changed = true;
        }
      }
    }
    return changed;
  };
  std::vector<int> at;
  if (!std::isfinite(static_cast<double>(tol))) {
    // Every finite point is near every other: the pass over all of them.
    at.resize(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) at[static_cast<std::size_t>(j)] = j;
    return pass(at);
  }
  // Only an entry whose point has another point within tol can change, or
  // change another: such pairs are found by a sweep along the axis of the
  // widest spread (a near pair lies less than tol apart on it), and the pass
  // runs on those entries alone, in list order, so the result is the pass
  // over all pairs at a sort's cost.
  BBox<T> box;
  for (int j = 0; j < n; ++j) {
    const Vec3<T>& p = pnt.items[list.items[j]].pos;
    if (!p.IsFinite()) continue;
    if (box.isSet) {
      box.AddPnt(p);
    } else {
      box.Set2Pnt(p, p);
    }
  }
  if (!box.isSet) return false;
  const Vec3<T> size = box.max - box.min;
  const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
  std::vector<std::pair<T, int>> sweep;
  sweep.reserve(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    const Vec3<T>& p = pnt.items[list.items[j]].pos;
    // A point off every number is near nothing.
    if (p.IsFinite()) sweep.emplace_back(p[axis], j);
  }
  // Leaving out NaN coordinates gives std::sort the strict ordering it requires. Equal coordinates
  // are ordered by list position.
  std::sort(sweep.begin(), sweep.end());
  std::vector<char> near(static_cast<std::size_t>(n), 0);
  bool any = false;
  for (std::size_t x = 0; x < sweep.size(); ++x) {
    // Since the keys ascend, the first gap of tol or more ends the search for this entry. The
    // other two axes are left to Within.
    for (std::size_t y = x + 1; y < sweep.size() && sweep[y].first - sweep[x].first < tol; ++y) {
      const int a = list.items[sweep[x].second], b = list.items[sweep[y].second];
      if (a != b && Within(a, b, tol)) {
        near[static_cast<std::size_t>(sweep[x].second)] = near[static_cast<std::size_t>(sweep[y].second)] = 1;
        any = true;
      }
    }
  }
  if (!any) return false;
  // Positions are collected in list order, not sweep order, because the earlier entry of a near
  // pair is the one whose point is kept.
  for (int j = 0; j < n; ++j)
    if (near[static_cast<std::size_t>(j)]) at.push_back(j);
  return pass(at);
}

namespace {

// The points of run that exist, as [first, end).
inline void CutRun(const Interval& run, int n, int& first, int& end) {
  // For n = 10, start -2 and count 5 give [0, 3). A run wholly past the end gives first >= end, so
  // the callers' loops do nothing.
  first = run.start < 0 ? 0 : run.start;
  const std::int64_t stop = std::int64_t(run.start) + run.count;
  end = stop < n ? static_cast<int>(stop) : n;
}

}  // namespace

template <class T>
void Points<T>::AritmeticMul(const Vec3<T>& f) {
  AritmeticMul(f, Interval(0, pnt.count));
}

template <class T>
void Points<T>::AritmeticMul(const Vec3<T>& f, const Interval& run) {
  int first = 0;
  int end = 0;
  CutRun(run, pnt.count, first, end);
  for (int i = first; i < end; ++i) {
    Vec3<T>& p = pnt.items[i].pos;
    p = {p.x * f.x, p.y * f.y, p.z * f.z};
  }
}

template <class T>
void Points<T>::AritmeticSub(const Vec3<T>& d) {
  AritmeticSub(d, Interval(0, pnt.count));
}

template <class T>
void Points<T>::AritmeticSub(const Vec3<T>& d, const Interval& run) {
  int first = 0;
  int end = 0;
  CutRun(run, pnt.count, first, end);
  for (int i = first; i < end; ++i) pnt.items[i].pos -= d;
}

// ------------------------------------------------------------------ the record

template <class T>
bool Points<T>::Export(MemBlockW& out) const {
  // The record is the point count, then x, y, z, UV start and UV count per point, then the UV
  // count and the entries. State, link and topo are not written. A false return can leave a
  // partial record in out.
  const std::int32_t n = pnt.count;
  if (!out.WriteNext(n)) return false;
  for (int i = 0; i < n; ++i) {
    const Pnt<T>& p = pnt.items[i];
    if (!out.WriteNext(p.pos.x) || !out.WriteNext(p.pos.y) || !out.WriteNext(p.pos.z) ||
        !out.WriteNext(p.uv.start) || !out.WriteNext(p.uv.count)) {
      return false;
    }
  }
  const std::int32_t m = uv.count;
  if (!out.WriteNext(m)) return false;
  for (int i = 0; i < m; ++i) {
    const PntUv<T>& e = uv.items[i];
    if (!e.Export(out)) return false;
  }
  return true;
}

// Points are appended, but the UV entries are replaced, so the runs read from the record hold
// without shifting their starts. A false return does not undo this: points read before the failure
// remain.
template <class T>
bool Points<T>::Import(MemBlockR& in, double /*version*/) {
  constexpr std::uint64_t kPntBytes = 3 * sizeof(T) + 2 * sizeof(std::int32_t);
  constexpr std::uint64_t kUvBytes = 2 * sizeof(T) + sizeof(std::int32_t);
  std::int32_t n = 0;
  // The count is checked against the bytes left before any memory is reserved for it. In double
  // precision a point takes 3 * 8 + 2 * 4 = 32 bytes, so with 100 bytes left a count of 4 is
  // refused. The test for n < 0 must come before the cast, which would turn a negative count into
  // a huge one.
  if (!in.ReadNext(n) || n < 0 || kPntBytes * static_cast<std::uint64_t>(n) > in.Remaining()) return false;
  pnt.ReAllocMem(pnt.count + n);
  const int firstNew = pnt.count;
  for (int i = 0; i < n; ++i) {
    Pnt<T> p;
    if (!in.ReadNext(p.pos.x) || !in.ReadNext(p.pos.y) || !in.ReadNext(p.pos.z) || !in.ReadNext(p.uv.start) ||
        !in.ReadNext(p.uv.count)) {
      return false;
    }
    AddPoint(p, n);
  }
  std::int32_t m = 0;
  if (!in.ReadNext(m) || m < 0 || kUvBytes * static_cast<std::uint64_t>(m) > in.Remaining()) return false;
  // Exactly m entries: a fresh buffer, none for m = 0.
  if (uv.capacity > 0) ElementPool::ArrayFree(static_cast<void*>(uv.items));
  // The fields are cleared before ReAlloc, so it starts from an empty array and does not touch the
  // freed block.
  uv.items = nullptr;
  uv.count = uv.capacity = 0;
  uv.ReAlloc(m);
  for (int i = 0; i < m; ++i) {
    PntUv<T>& e = uv.items[i];
    if (!e.Import(in, 0)) {
      // Cuts the array to the entries that were read completely.
      uv.count = i;
      return false;
    }
  }
  for (int i = firstNew; i < pnt.count; ++i) {
    const Interval r = pnt.items[i].uv;
    if (r.count == 0) continue;
    // Comparing with m - r.count avoids the sum start + count, which could overflow. With m = 10,
    // run (7,3) passes and (8,3) fails because 8 > 7. Empty runs were skipped above, whatever
    // their start.
    if (r.count < 0 || r.start < 0 || r.start > m - r.count) return false;
  }
  return true;
}

template struct Pnt<double>;
template struct Pnt<float>;
template class Points<double>;
template class Points<float>;
