/*
 * Repairs polygons given as index lists over point positions and hands them to the host's open
 * edit. A list is cleaned first (coincident points share an index, repeats and spikes go, a corner
 * with a normal comes first), then split where it touches itself, triangulated or cut into smaller
 * pieces, and turned to the wanted normal before it is added. Lists of pieces travel in st_MESH
 * records, which own copies. The passes at the end walk the rows of the global elements, which
 * they only read, and change the model through editm; a replaced polygon is removed only after a
 * new one was added.
 */
#include "geometry/mesh/PolygonRepair.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "foundation/containers/ElementPool.h"
#include "foundation/legacy/LegacyArrays.h"
#include "foundation/legacy/LegacyPoly2D.h"
#include "foundation/math/PlanarPredicates.h"
#include "geometry/mesh/HoleIslandRepair.h"
#include "host/IntersectEdgesPnt2D3D.h"
#include "host/ModuleGlobals.h"
#include "host/SketchColors.h"

// The record the row passes work on: polID, polPntCount and polPntID run in parallel by row, and
// pntPos holds the points checkMergePnt compares. It starts zeroed, so until it is filled the
// passes see no rows.
st_ELEMENTS elements{};

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

constexpr double kPi = std::numbers::pi;
constexpr unsigned int kColrTag = SDK_ID4('C', 'O', 'L', 'R');
// 1e-5 as the older code held it, in single precision.
constexpr double kEarTol = 9.999999747378752e-6;
// The largest corner count of a piece addFace1024 adds; a longer one is split again.
constexpr int kMaxPiece = 1024;

// a x b as mathematics writes it.
V3 CrossM(const V3& a, const V3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Written as l > 0 so that a zero vector and one holding NaN both give zero, which later reads as
// no direction.
V3 UnitOrZero(const V3& v) {
  const double l = v.Len();
  return l > 0.0 ? v / l : V3{0, 0, 0};
}

// Every listed position is a number.
bool AllFinite(const V3* pos, const int* idx, int n) {
  for (int i = 0; i < n; ++i)
    if (!pos[idx[i]].IsFinite()) return false;
  return true;
}

// With ids, two indices are one point when they name the same vertex; without, only when the
// indices are equal. Positions are not compared, so coincident points have to be merged first.
bool SamePnt(st_GCoreVertex* const* ids, int a, int b) { return ids ? ids[a] == ids[b] : a == b; }

// Entry `places` stands first afterwards; alignPolyToNormal relies on that to bring its chosen
// corner to position 0.
void RotateLeft(int* idx, int n, int places) {
  if (n > 1) shiftArrayInt(idx, n, -places);
}

// The edit's add-polygon entry, or null when no edit is open.
bool CanAdd() { return editm && editm->addFace; }

// Functions that have passed this check go on to use editm and addFace without testing them again.
void TagColour(st_GCorePolygon* pol, int colour) {
  // A negative colour, as addFaceFix passes, leaves the polygon untagged.
  if (pol && colour >= 0 && colour < kSketchColorCount && editm && editm->polTag)
    editm->polTag(editm->state, pol, kColrTag, sketchCOLOR[colour]);
}

// Every listed position finite and every index within 0..points-1 (points
// < 0: not checked).
bool ListUsable(const V3* pos, const int* idx, int n, int points) {
  if (!pos || !idx) return false;
  for (int i = 0; i < n; ++i) {
    if (idx[i] < 0 || (points >= 0 && idx[i] >= points)) return false;
    if (!pos[idx[i]].IsFinite()) return false;
  }
  return true;
}

// The corner normal at list position 0, between the last and the second
// entry; zero when degenerate.
V3 FirstCornerNormal(const V3* pos, const int* idx, int n) {
  // Preset because checkPolygonNormal does not write its output when the angle test fails.
  V3 nrm{0, 0, 0};
  if (n >= 3 && !checkPolygonNormal(pos[idx[n - 1]], pos[idx[0]], pos[idx[1]], nrm)) nrm = {0, 0, 0};
  return nrm;
}

int* CopyList(const int* list, int n) {
  // At least one entry is asked for, so an empty list also gets a block of its own. The caller
  // owns it.
  int* out = static_cast<int*>(std::calloc(n > 0 ? n : 1, sizeof(int)));
  if (list && n > 0) std::memcpy(out, list, sizeof(int) * n);
  return out;
}

}  // namespace

// ----------------------------------------------------------- corner frame

bool polyCornerFrame(const V3* pos, const int* idx, int n, V3& A, V3& C) {
  // A points from the first corner to the last one; C is A x N with N = unit(leg to the second
  // corner x A). The unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0) gives A = (0,1,0), N =
  // (0,0,1), C = (1,0,0). The first corner itself turns clockwise in this frame, which clipping
  // and splitting build on. A collinear first corner still answers true, with C zero, so
  // fixDegeneratePoly has to run first where that matters.
  A = C = {0, 0, 0};
  if (!pos || !idx || n < 3) return false;
  const V3& p0 = pos[idx[0]];
  const V3 a = UnitOrZero(pos[idx[n - 1]] - p0);
  const V3 b = UnitOrZero(pos[idx[1]] - p0);
  const V3 nrm = UnitOrZero(CrossM(b, a));
  A = a;
  C = UnitOrZero(CrossM(a, nrm));
  return true;
}

// ---------------------------------------------------------------- tests

int checkPolygonNormal(const V3& a, const V3& b, const V3& c, V3& out) {
  // The normal at b is unit((c - b) x (a - b)): a = (0,1,0), b = (0,0,0), c = (1,0,0) gives
  // (0,0,1). A straight corner (angle pi) and a spike (angle 0) both answer 0.
  const V3 e1 = a - b;
  const V3 e2 = c - b;
  const double ang = e1.Angle(e2);
  // A zero leg answers -1 and a position that is not a number NaN: no
  // corner there either.
  if (!(ang > 0.0 && ang < kPi)) return 0;
  const V3 cr = CrossM(e2, e1);
  const double l = cr.Len();
  if (!(l > 0.0)) {
    out = {0, 0, 0};
    return 0;
  }
  out = cr / l;
  return 1;
}

// Sums the turning angles between successive edges, clockwise ones positive, and answers 1 for a
// clockwise loop. The clockwise unit square gives 4 x pi/2 = 2 pi. A reflex corner takes away what
// the others add in excess, so the sign of the total holds for non-convex loops too.
int check_ORIENTAION_POLY_in2D(const V2* pos, const int* idx, int n) {
  if (!pos || !idx || n <= 0) return 0;
  double sum = 0.0;
  for (int j = 0; j < n; ++j) {
    const V2 e1 = pos[idx[(j + 1) % n]] - pos[idx[j]];
    const V2 e2 = pos[idx[(j + 2) % n]] - pos[idx[(j + 1) % n]];
    const double cr = e1.Cross2D(e2);
    const double ang = e1.Angle(e2);
    // Angle is negative for a zero-length edge, which has no turn to add.
    if (ang < 0.0) continue;
    if (cr < 0.0) sum += ang;
    else if (cr > 0.0) sum -= ang;
  }
  return sum > 0.0 ? 1 : 0;
}

// The frame is made from the first corner, which turns clockwise in it. So 1 means that the loop
// as a whole turns the way its first corner does, and 0 that this corner is reflex. Unusable input
// answers 0 as well.
int check_ORIENTAION_POLY_in3D(const V3* pos, const int* idx, int n) {
  V3 A, C;
  if (!polyCornerFrame(pos, idx, n, A, C) || !AllFinite(pos, idx, n)) return 0;
  std::vector<V2> p2(n);
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) {
    p2[i] = toCornerFrame(pos[idx[i]], A, C);
    order[i] = i;
  }
  return check_ORIENTAION_POLY_in2D(p2.data(), order.data(), n);
}

// Compares each corner's normal with the first one that exists; tol is in radians. A list that is
// collinear throughout has no such normal and answers 0.
int isplanar(const V3* pos, const int* idx, int n, double tol) {
  if (!pos || !idx || n < 3 || !AllFinite(pos, idx, n)) return 0;
  std::vector<V3> nrm(n, V3{0, 0, 0});
  int ref = -1;
  for (int j = 0; j < n; ++j) {
    V3 out{0, 0, 0};
    if (checkPolygonNormal(pos[idx[j]], pos[idx[(j + 1) % n]], pos[idx[(j + 2) % n]], out)) nrm[j] = out;
    if (ref < 0 && nrm[j].LenSq() > 0.0) ref = j;
  }
  if (ref < 0) return 0;
  for (int j = 0; j < n; ++j) {
    // A straight corner has a zero normal, for which Angle is negative, and is passed over. A
    // reflex corner's normal points the other way, so the angle is folded: pi becomes min(pi, 0) =
    // 0 and passes.
    const double a = nrm[j].Angle(nrm[ref]);
    if (a < 0.0) continue;
    // A NaN angle fails the test as well.
    if (!(std::min(a, kPi - a) <= tol)) return 0;
  }
  return 1;
}

// Finds a repeat anywhere in the list, not just between neighbours, so a loop that touches itself
// at a distant corner answers 1 even after fixPolygonCracks.
int checkRepeatedPntInPolygon(st_GCoreVertex* const* ids, const int* idx, int n) {
  if (!idx || n <= 1) return 0;
  for (int j = 0; j < n; ++j)
    for (int k = j + 1; k < n; ++k)
      if (SamePnt(ids, idx[j], idx[k])) return 1;
  return 0;
}

// Exact equality, unlike the 1e-10 band of the merging functions, over all pairs: the time grows
// with the square of pntCount.
int checkMergePnt() {
  if (!elements.pntPos) return 0;
  for (int j = 0; j < elements.pntCount; ++j)
    for (int k = j + 1; k < elements.pntCount; ++k)
      if (elements.pntPos[j] == elements.pntPos[k]) return 1;
  return 0;
}

// ------------------------------------------------------------- cleaning

int alignPolyToNormal(const V3* pos, int* idx, int n, const V3& normal) {
  // Works in two steps: a corner with a usable normal is rotated to the front, then the list is
  // reversed if the loop turns against `normal`. A zero normal answers 0 and leaves the list
  // untouched, so callers may pass zero for no preference.
  if (!pos || !idx || n < 3 || !(normal.LenSq() > 0.0) || !AllFinite(pos, idx, n)) return 0;
  double best = kPi / 2;
  int bestRot = 0;
  for (int r = 0; r < n; ++r) {
    const V3& p0 = pos[idx[r]];
    const V3 c = CrossM(pos[idx[(r + 1) % n]] - p0, pos[idx[(r + n - 1) % n]] - p0);
    if (c.Len() < 1e-10) continue;
    double u = c.Angle(normal);
    if (u > kPi / 2) u -= kPi / 2;
    if (u < best) {
      best = u;
      bestRot = r;
    }
  }
  RotateLeft(idx, n, bestRot);
  const V3& p0 = pos[idx[0]];
  const V3 c = CrossM(pos[idx[1]] - p0, pos[idx[n - 1]] - p0);
  if (!(c.Len() > 0.0)) return 0;
  // The turn of the whole loop decides: the corner nearest the normal is a
  // reflex one when the loop runs the wrong way, so its normal alone would
  // keep a non-convex loop reversed. Newell's area vector, relative to the
  // first point; the corner's normal only when the loop encloses no area.
  V3 area{0, 0, 0};
  // A fan from the first point: the unit square adds (1,0,0) x (1,1,0) and (1,1,0) x (0,1,0), each
  // (0,0,1). The sum is twice the enclosed area along the normal, and triangles outside a reflex
  // corner subtract themselves.
  for (int i = 1; i + 1 < n; ++i) area += CrossM(pos[idx[i]] - p0, pos[idx[i + 1]] - p0);
  const V3& turn = area.LenSq() > 0.0 ? area : c;
  if (turn.Angle(normal) > kPi / 2) flipnormArrayInt(idx, n);
  return 1;
}

namespace {
// A band per axis, not a distance. NaN compares false, so a position that is not a number never
// merges.
bool Coincident(const V3& a, const V3& b) {
  return std::fabs(a.x - b.x) < 1e-10 && std::fabs(a.y - b.y) < 1e-10 && std::fabs(a.z - b.z) < 1e-10;
}
}  // namespace

// Only indices change, and the earlier entry wins: with points 7 and 9 in one place, 4, 7, 9
// becomes 4, 7, 7. The list keeps its length; removing the repeat is left to fixPolygonCracks.
void mergePolyPoints(const V3* pos, int* idx, int n) {
  if (!pos || !idx) return;
  for (int j = 0; j < n; ++j)
    for (int k = j + 1; k < n; ++k)
      if (Coincident(pos[idx[j]], pos[idx[k]])) idx[k] = idx[j];
}

// Merges only pairs that are different vertices. ids is read by list position and pos through idx,
// so the two agree when idx starts as 0 .. n - 1, the way mergePolygonsPoints passes it.
int mergePolyPointspntID(st_GCoreVertex* const* ids, const V3* pos, int* idx, int n) {
  if (!ids || !pos || !idx) return 0;
  int changed = 0;
  for (int j = 0; j < n; ++j)
    for (int k = j + 1; k < n; ++k)
      if (ids[j] != ids[k] && idx[k] != idx[j] && Coincident(pos[idx[j]], pos[idx[k]])) {
        idx[k] = idx[j];
        changed = 1;
      }
  return changed;
}

// Edits idx in place and writes the new length to count. The result is the number of repairs, so 0
// means an untouched list. If fewer than three corners survive, the length becomes 0.
int fixPolygonCracks(st_GCoreVertex* const* ids, int* idx, int* count) {
  if (!idx || !count) return 0;
  int n = *count;
  if (n < 3) return 0;
  int repairs = 0;
  // Repeats, from the back: the first entry follows the last.
  for (int i = n - 1; i >= 0 && n > 1; --i) {
    if (i >= n) continue;
    if (SamePnt(ids, idx[i], idx[(i + 1) % n])) {
      n = remitempint(idx, n, i);
      ++repairs;
    }
  }
  // Zero-width spikes: a tip whose two neighbours are one point, widened
  // while the next outer pair is one point too.
  bool found = n >= 3;
  bool first = true;
  std::vector<char> drop;
  // Cutting a spike can bring another equal pair around a corner, so rounds repeat until one finds
  // nothing or fewer than four corners remain.
  while (found && (first || n >= 4)) {
    first = false;
    found = false;
    drop.assign(n, 0);
    // Wraps positions below 0 and past the end, so a spike lying across the end of the list is
    // found like any other.
    auto at = [&](int i) { return idx[((i % n) + n) % n]; };
    for (int tip = 0; tip < n;) {
      int l = tip - 1, r = tip + 1;
      if (!SamePnt(ids, at(l), at(r))) {
        ++tip;
        continue;
      }
      ++repairs;
      found = true;
      int span = 3;
      // In 0, 1, 2, 3, 2, 1, 4 the tip 3 has 2 on both sides, then 1, then 0 and 4, which differ:
      // l = 1, r = 5. span counts the covered entries and stops the run before it laps the ring.
      while (span + 2 <= n && SamePnt(ids, at(l - 1), at(r + 1))) {
        --l;
        ++r;
        span += 2;
      }
      // The end r is kept, so the example leaves 0, 1, 4. Entries are only marked here, since
      // removing them now would shift the positions the scan still uses.
      for (int i = l; i < r; ++i) drop[((i % n) + n) % n] = 1;
      tip = r + 1;
    }
    if (found) {
      int m = 0;
      for (int i = 0; i < n; ++i)
        if (!drop[i]) idx[m++] = idx[i];
      n = m;
    }
  }
  if (n <= 2) n = 0;
  *count = n;
  return repairs;
}

// Rotates the list in place until its first corner has a normal, because polyCornerFrame and
// FirstCornerNormal read that corner alone. A square listed from an extra point in the middle of
// an edge needs one rotation.
int fixDegeneratePoly(int* idx, const V3* pos, int n) {
  if (!idx || !pos || n < 3) return 0;
  // A position that is not a number makes no polygon.
  if (!AllFinite(pos, idx, n)) {
    RotateLeft(idx, n, 1);
    return 0;
  }
  V3 nrm;
  if (checkPolygonNormal(pos[idx[n - 1]], pos[idx[0]], pos[idx[1]], nrm)) return 1;
  // n + 1 rotations try every corner and leave a collinear list one place on, the same state as
  // the exit for non-finite positions.
  for (int t = 0; t <= n; ++t) {
    RotateLeft(idx, n, 1);
    if (checkPolygonNormal(pos[idx[n - 1]], pos[idx[0]], pos[idx[1]], nrm)) return 1;
  }
  return 0;
}

// ---------------------------------------------------------------- adding

st_GCorePolygon* addFace(st_GCoreVertex* const* ids, const int* idx, const char* surface, int n) {
  // A null idx takes ids in their own order. The host may refuse the face, so callers count the
  // non-null answers.
  if (n < 3 || !ids || !CanAdd()) return nullptr;
  std::vector<st_GCoreVertex*> v(n);
  for (int i = 0; i < n; ++i) v[i] = ids[idx ? idx[i] : i];
  return editm->addFace(editm->state, surface, n, v.data());
}

st_GCorePolygon* addFaceLite(const V3* pos, const st_EDPolygonInfo* info, int n) {
  if (n < 3 || !pos || !CanAdd() || !editm->addPoint) return nullptr;
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  if (!ListUsable(pos, order.data(), n, -1)) return nullptr;
  // Only the probe is rotated; the face keeps the given order. All checks on the list come before
  // addPoint, so a collinear or non-finite one puts no points into the model.
  std::vector<int> probe(order);
  if (!fixDegeneratePoly(probe.data(), pos, n)) return nullptr;
  std::vector<st_GCoreVertex*> v(n);
  for (int i = 0; i < n; ++i) {
    const double p[3] = {pos[i].x, pos[i].y, pos[i].z};
    v[i] = editm->addPoint(editm->state, p);
    if (!v[i]) return nullptr;
  }
  return editm->addFace(editm->state, info ? info->surface : nullptr, n, v.data());
}

namespace {

// One face over ids[idx[0..n-1]]; with a template its tags come along.
st_GCorePolygon* AddFaceFrom(st_GCoreVertex* const* ids, const int* idx, const char* surface, int n,
                             st_GCorePolygon* templ) {
  // editm is used untested here: AddFaceRepaired has already asked CanAdd.
  if (!templ || !editm->addPoly) return addFace(ids, idx, surface, n);
  if (n < 3 || !ids) return nullptr;
  std::vector<st_GCoreVertex*> v(n);
  for (int i = 0; i < n; ++i) v[i] = ids[idx ? idx[i] : i];
  return editm->addPoly(editm->state, POLY_FACE, templ, surface, n, v.data());
}

// addFaceNonIntersectFix that also says how many polygons it added.
int AddFaceRepaired(st_GCoreVertex* const* ids, int* idx, const V3* pos, const st_EDPolygonInfo* info, int n,
                    int points, int colour, V3 normal, int& added, st_GCorePolygon* templ = nullptr) {
  // The result only says whether the polygon was split; a refusal is 0 too, so success has to be
  // read from `added`. A given idx is merged, shortened, rotated and perhaps reversed in place,
  // while a null one is replaced by a local list 0 .. n - 1.
  added = 0;
  if (n < 3 || !ids || !pos || points <= 0 || !CanAdd()) return 0;
  std::vector<int> own;
  if (!idx) {
    own.resize(n);
    for (int i = 0; i < n; ++i) own[i] = i;
    idx = own.data();
  }
  if (!ListUsable(pos, idx, n, points)) return 0;
  st_MESH work{};
  // Taken before cleaning, which may drop the first corner or rotate it away.
  work.normal = FirstCornerNormal(pos, idx, n);
  // Merging comes first because it gives coincident points one index, and only then does the crack
  // repair see them as repeats.
  mergePolyPoints(pos, idx, n);
  int c = n;
  fixPolygonCracks(ids, idx, &c);
  if (c <= 2) return 0;
  // A list that is collinear throughout has no polygon to add.
  if (!fixDegeneratePoly(idx, pos, c)) return 0;
  const char* surface = info ? info->surface : nullptr;
  if (fixPolygonH_I(ids, idx, pos, c, points, &work)) {
    for (int k = 0; k < work.count; ++k) {
      if (work.sizes[k] < 3) continue;
      alignPolyToNormal(pos, work.lists[k], work.sizes[k], normal);
      st_GCorePolygon* pol = AddFaceFrom(ids, work.lists[k], surface, work.sizes[k], templ);
      if (pol) {
        ++added;
        TagColour(pol, colour);
      }
    }
    // work is on the stack, so only its arrays are released.
    freemesh(&work);
    return 1;
  }
  alignPolyToNormal(pos, idx, c, normal);
  st_GCorePolygon* pol = AddFaceFrom(ids, idx, surface, c, templ);
  if (pol) {
    ++added;
    TagColour(pol, colour);
  }
  return 0;
}

}  // namespace

int addFaceNonIntersectFix(st_GCoreVertex* const* ids, int* idx, const V3* pos, const st_EDPolygonInfo* info,
                           int n, int points, int colour, V3 normal) {
  int added = 0;
  return AddFaceRepaired(ids, idx, pos, info, n, points, colour, normal, added);
}

int addFaceNonIntersectFix(st_GCoreVertex* const* ids, int* idx, const V3* pos, const st_EDPolygonInfo* info,
                           int n, int points, int colour, V3 normal, st_GCorePolygon* templ, int* added) {
  int made = 0;
  const int split = AddFaceRepaired(ids, idx, pos, info, n, points, colour, normal, made, templ);
  if (added) *added = made;
  return split;
}

// ------------------------------------------------- the polygon list record

st_MESH* allocmesh(int capacity) {
  // Capacity 0 still allocates one entry per array but is recorded as 0, so the first add grows
  // them. A record from here is ended with freemesh and then ArrayFree on the record itself.
  if (capacity < 0) capacity = 0;
  auto* m = static_cast<st_MESH*>(std::calloc(1, sizeof(st_MESH)));
  const int room = capacity > 0 ? capacity : 1;
  m->capacity = capacity;
  m->flags = static_cast<int*>(std::calloc(room, sizeof(int)));
  m->sizes = static_cast<int*>(std::calloc(room, sizeof(int)));
  m->lists = static_cast<int**>(std::calloc(room, sizeof(int*)));
  return m;
}

void addpolytomesh(st_MESH* mesh, const int* list, int size, int flag, int step) {
  // Stores a copy, so the caller keeps its list and may change it at once. A zeroed st_MESH serves
  // as an empty record: lists is null, and the first add allocates.
  if (!mesh) return;
  if (size < 0) size = 0;
  if (mesh->count >= mesh->capacity || !mesh->lists) {
    const int grow = step > 0 ? step : 1;
    const int cap = mesh->count + grow > mesh->capacity ? mesh->capacity + grow : mesh->capacity;
    mesh->flags = static_cast<int*>(ElementPool::ArrayRealloc(mesh->flags, sizeof(int) * cap));
    mesh->sizes = static_cast<int*>(ElementPool::ArrayRealloc(mesh->sizes, sizeof(int) * cap));
    mesh->lists = static_cast<int**>(ElementPool::ArrayRealloc(mesh->lists, sizeof(int*) * cap));
    // New slots are cleared because the ArrayFree below reads lists[k] before it is written.
    for (int i = mesh->capacity; i < cap; ++i) {
      mesh->flags[i] = mesh->sizes[i] = 0;
      mesh->lists[i] = nullptr;
    }
    mesh->capacity = cap;
  }
  const int k = mesh->count++;
  ElementPool::ArrayFree(mesh->lists[k]);
  mesh->lists[k] = CopyList(list, size);
  mesh->sizes[k] = size;
  mesh->flags[k] = flag;
}

void addstacktomesh(st_MESH* mesh, st_StackInt* node, int flag, int step) {
  int n = 0;
  // addpolytomesh copies the buffer, so it is freed here.
  int* buf = releaseStackInt(node, nullptr, &n);
  addpolytomesh(mesh, buf, n, flag, step);
  ElementPool::ArrayFree(buf);
}

void freemesh(st_MESH* mesh) {
  if (!mesh) return;
  // Takes the larger number so that lists in slots beyond count go too. The record itself is not
  // freed, but it is reset and can be filled again.
  const int n = mesh->capacity > mesh->count ? mesh->capacity : mesh->count;
  if (mesh->lists)
    for (int i = 0; i < n; ++i) ElementPool::ArrayFree(mesh->lists[i]);
  ElementPool::ArrayFree(mesh->lists);
  ElementPool::ArrayFree(mesh->flags);
  ElementPool::ArrayFree(mesh->sizes);
  mesh->lists = nullptr;
  mesh->flags = nullptr;
  mesh->sizes = nullptr;
  mesh->capacity = mesh->count = 0;
}

// -------------------------------------------------- triangulate and split

int triangleIntersectWithRestPolygon(const V2* pos2, const int* idx, st_StackInt* b) {
  // Ring nodes hold list positions: pos2 is read by position, and idx turns a position into a
  // point index. Two visits to one point are therefore separate nodes that compare equal through
  // idx. The ring must run clockwise. The answer 1 means the ear at b may not be cut.
  if (!pos2 || !idx || !b) return 0;
  st_StackInt* a = b->prev;
  st_StackInt* c = b->next;
  const V2& pa = pos2[a->value];
  const V2& pb = pos2[b->value];
  const V2& pc = pos2[c->value];
  // Strictly on the inner side of both edges at the tip.
  auto inner = [&](const V2& p) { return (pb - pa).Cross2D(p - pa) < 0.0 && (pc - pb).Cross2D(p - pb) < 0.0; };
  for (st_StackInt* o = c->next; o != a; o = o->next) {
    const int pi = idx[o->value];
    // Another visit to an end of the diagonal touches the triangle only at its corner, so it does
    // not block by itself.
    if (pi == idx[a->value] || pi == idx[c->value]) continue;
    if (pi == idx[b->value]) {
      // The tip's point is visited again. The ear is blocked when an edge at that other visit runs
      // into the wedge at the tip, which testing the point itself would not show.
      if (inner(pos2[o->prev->value]) || inner(pos2[o->next->value])) return 1;
      continue;
    }
    if (IsPntInTriangleFncCw(pos2[o->value], pa, pb, pc)) return 1;
  }
  return 0;
}

namespace {

// The common start of both ear clippings: cleaned list, positions in the
// corner frame by list position, the ring made clockwise there. Null when
// nothing can be triangulated.
struct EarWork {
  // list, p2 and the node values of ring share one numbering, the position in the cleaned list.
  std::vector<int> list;
  std::vector<V2> p2;
  bool reversed = false;
  st_StackInt* ring = nullptr;
  int n = 0;
};

bool EarStart(EarWork& w, const V3* pos, const int* idx, int n) {
  // Three corners or fewer are turned away on entry, though cleaning may still bring a longer list
  // down to three. The work is done on a copy, so the caller's idx stays as it was.
  if (!pos || !idx || n <= 3 || !ListUsable(pos, idx, n, -1)) return false;
  w.list.assign(idx, idx + n);
  mergePolyPoints(pos, w.list.data(), n);
  fixPolygonCracks(nullptr, w.list.data(), &n);
  if (n < 3 || !fixDegeneratePoly(w.list.data(), pos, n)) return false;
  w.list.resize(n);
  V3 A, C;
  polyCornerFrame(pos, w.list.data(), n, A, C);
  std::vector<int> order(n);
  w.p2.resize(n);
  for (int i = 0; i < n; ++i) {
    w.p2[i] = toCornerFrame(pos[w.list[i]], A, C);
    order[i] = i;
  }
  if (!check_ORIENTAION_POLY_in2D(w.p2.data(), order.data(), n)) {
    revArrayInt(w.list.data(), n);
    // p2 is reversed along with list; otherwise a position would pair one point's index with
    // another's coordinates.
    for (int i = 0; i < n / 2; ++i) std::swap(w.p2[i], w.p2[n - 1 - i]);
    w.reversed = true;
  }
  w.ring = createStackInt123(n);
  w.n = n;
  return true;
}

void AddTriangle(st_MESH* m, const EarWork& w, int a, int b, int c) {
  // Positions become point indices again here, so the triangles can be used with the caller's pos.
  int t[3] = {w.list[a], w.list[b], w.list[c]};
  // Triangles turn the way the polygon given did.
  if (w.reversed) std::swap(t[1], t[2]);
  addpolytomesh(m, t, 3, 0, w.n);
}

// Twice the signed area of the ear, positive at a convex corner of the clockwise ring: (0,0),
// (0,1), (1,1) give (0,-1) x (1,0) = 1. kEarTol is thus a bound on area, not on length or angle.
double EarCross(const EarWork& w, st_StackInt* b) {
  const V2 e1 = w.p2[b->prev->value] - w.p2[b->value];
  const V2 e2 = w.p2[b->next->value] - w.p2[b->value];
  return e1.Cross2D(e2);
}

}  // namespace

// Cuts the first ear it meets and goes on from the next corner, without comparing ears. Null means
// that no triangle came out; otherwise the caller owns the record.
st_MESH* triplePolygon(const V3* pos, int* idx, int n) {
  EarWork w;
  if (!EarStart(w, pos, idx, n)) return nullptr;
  // Each cut adds at most one triangle and the last three corners one more, so n - 2 is never
  // exceeded.
  st_MESH* m = allocmesh(w.n - 2);
  st_StackInt* node = w.ring;
  int remaining = w.n;
  int steps = 0;
  // steps counts the corners passed since the last cut. More than `remaining` of them is a full
  // round without progress, and the loop ends with the triangles found so far.
  while (remaining >= 3 && steps <= remaining) {
    st_StackInt* a = node->prev;
    st_StackInt* c = node->next;
    const double cr = EarCross(w, node);
    if (remaining == 3) {
      if (cr >= kEarTol) AddTriangle(m, w, a->value, node->value, c->value);
      break;
    }
    if (cr < -kEarTol) {
      node = c;
      ++steps;
      continue;
    }
    if (std::fabs(cr) < kEarTol) {
      const V2 e1 = w.p2[a->value] - w.p2[node->value];
      const V2 e2 = w.p2[c->value] - w.p2[node->value];
      const double ang = e1.Angle(e2);
      // There is no area at this corner. Legs folded back on each other are a spike, cut without a
      // triangle; a straight corner stays, as it may still belong to a later ear.
      if (ang >= 0.0 && ang < kPi / 2) {
        deleteStackInt(node);
        node = c;
        --remaining;
        steps = 0;
      } else {
        node = c;
        ++steps;
      }
      continue;
    }
    if (!triangleIntersectWithRestPolygon(w.p2.data(), w.list.data(), node)) {
      AddTriangle(m, w, a->value, node->value, c->value);
      deleteStackInt(node);
      node = c;
      --remaining;
      steps = 0;
    } else {
      node = c;
      ++steps;
    }
  }
  freeStackInt(node);
  if (m->count == 0) {
    freemesh(m);
    ElementPool::ArrayFree(m);
    return nullptr;
  }
  return m;
}

// Starts and ends like triplePolygon, but each round looks at the whole ring and cuts the ear
// whose closing diagonal is shortest in 3-D. Each ear test may walk the ring as well, so the time
// can grow with the cube of n.
st_MESH* triplePolygonMaxEdg(const V3* pos, int* idx, int n) {
  EarWork w;
  if (!EarStart(w, pos, idx, n)) return nullptr;
  st_MESH* m = allocmesh(w.n - 2);
  st_StackInt* node = w.ring;
  int remaining = w.n;
  int steps = 0;
  while (remaining >= 3 && steps <= 2 * remaining) {
    if (remaining == 3) {
      if (EarCross(w, node) >= kEarTol) AddTriangle(m, w, node->prev->value, node->value, node->next->value);
      break;
    }
    // One full round: remember the ear with the shortest closing diagonal.
    st_StackInt* best = nullptr;
    double bestLen = std::numeric_limits<double>::max();
    st_StackInt* spike = nullptr;
    st_StackInt* it = node;
    for (int k = 0; k < remaining; ++k, it = it->next) {
      const double cr = EarCross(w, it);
      if (std::fabs(cr) < kEarTol) {
        const double ang = (w.p2[it->prev->value] - w.p2[it->value]).Angle(w.p2[it->next->value] - w.p2[it->value]);
        // The first spike found is cut before any ear.
        if (ang >= 0.0 && ang < kPi / 2 && !spike) spike = it;
        continue;
      }
      if (cr < kEarTol || triangleIntersectWithRestPolygon(w.p2.data(), w.list.data(), it)) continue;
      const double len = (pos[w.list[it->prev->value]] - pos[w.list[it->next->value]]).Len();
      if (len <= bestLen) {
        bestLen = len;
        best = it;
      }
    }
    // A round without a cut leaves the ring as it was, so after three of them steps passes 2 *
    // remaining and the loop ends.
    steps += remaining;
    st_StackInt* cut = spike ? spike : best;
    if (!cut) continue;
    if (!spike) AddTriangle(m, w, cut->prev->value, cut->value, cut->next->value);
    // Moved on before the deletion, so node stays a live entry for the next round and for
    // freeStackInt.
    node = cut->next;
    deleteStackInt(cut);
    --remaining;
    steps = 0;
  }
  freeStackInt(node);
  if (m->count == 0) {
    freemesh(m);
    ElementPool::ArrayFree(m);
    return nullptr;
  }
  return m;
}

namespace {

// Convex at b in a clockwise frame: the turn a -> b -> c goes right or
// straight on.
bool ConvexCw(const V2& a, const V2& b, const V2& c) { return (b - a).Cross2D(c - b) < 1e-10; }

}  // namespace

st_MESH* makePolyConvex(const V3* pos, const st_MESH* tris) {
  // Each triangle not yet used starts a ring, which takes in neighbours for as long as it stays
  // convex. For triangles 0, 1, 2 and 0, 2, 3 of a square, ring edge 2 -> 0 meets 0 -> 2 of the
  // second, and its third point goes in between: 0, 1, 2, 3. The caller owns the result; tris is
  // left alone.
  if (!pos || !tris || tris->count <= 0) return nullptr;
  const int nt = tris->count;
  std::vector<char> used(nt, 0);
  // The frame of the first usable triangle: every triangle turns clockwise.
  V3 A{0, 0, 0}, C{0, 0, 0};
  for (int t = 0; t < nt; ++t)
    if (tris->sizes[t] == 3 && polyCornerFrame(pos, tris->lists[t], 3, A, C) && A.LenSq() > 0 && C.LenSq() > 0)
      break;
  auto p2 = [&](int p) { return toCornerFrame(pos[p], A, C); };
  st_MESH* out = allocmesh(nt);
  for (int s = 0; s < nt; ++s) {
    if (used[s] || tris->sizes[s] != 3) continue;
    used[s] = 1;
    std::vector<int> ring(tris->lists[s], tris->lists[s] + 3);
    bool grew = true;
    while (grew) {
      grew = false;
      for (std::size_t i = 0; i < ring.size() && !grew; ++i) {
        const int r0 = ring[i], r1 = ring[(i + 1) % ring.size()];
        for (int t = 0; t < nt && !grew; ++t) {
          if (used[t] || tris->sizes[t] != 3) continue;
          const int* tl = tris->lists[t];
          for (int k = 0; k < 3; ++k) {
            // Neighbours that turn the same way run along their common edge in opposite
            // directions, so r1 -> r0 is looked for.
            if (tl[k] != r1 || tl[(k + 1) % 3] != r0) continue;
            const int x = tl[(k + 2) % 3];
            const int sz = static_cast<int>(ring.size());
            const int prev = ring[(i + sz - 1) % sz];
            const int next = ring[(i + 2) % sz];
            // Joining widens only the corners at r0 and r1, so testing these two is enough; the
            // corner at x is the triangle's own.
            if (ConvexCw(p2(prev), p2(r0), p2(x)) && ConvexCw(p2(x), p2(r1), p2(next))) {
              ring.insert(ring.begin() + static_cast<long>(i) + 1, x);
              used[t] = 1;
              // Ends both scans: the insertion moved the ring's positions, so the search starts
              // again from edge 0.
              grew = true;
            }
            break;
          }
        }
      }
    }
    int sz = static_cast<int>(ring.size());
    // A joined ring can start at a straight corner; the rotation puts one with a normal first.
    fixDegeneratePoly(ring.data(), pos, sz);
    addpolytomesh(out, ring.data(), sz, 0, nt);
  }
  return out;
}

int splitPoly(const V2* pos2, int* idx, int* n, st_MESH* mesh) {
  // Cuts the ring in two along a diagonal from its first corner only; the caller rotates the list
  // to try the others. The ring must be clockwise. On success both pieces are appended and *n
  // becomes 0 to mark the list as used up; on failure list, count and mesh stay as they were.
  if (!pos2 || !idx || !n || !mesh || *n < 4) return 0;
  const int cnt = *n;
  for (int i = 0; i < cnt; ++i)
    if (!std::isfinite(pos2[idx[i]].x) || !std::isfinite(pos2[idx[i]].y)) return 0;
  std::vector<double> val(cnt, std::numeric_limits<double>::max());
  std::vector<int> order(cnt);
  const V2& p0 = pos2[idx[0]];
  for (int e = 0; e < cnt; ++e) {
    order[e] = e;
    // Short diagonals that cut near the middle score low. With 8 corners, one of length 4 to
    // corner 4 gives 4 / 4 = 1 and beats one of length 3 to corner 2, 3 / 2 = 1.5. Corner 0 and
    // its two neighbours keep the largest double, as they make no diagonal.
    if (e >= 2 && e <= cnt - 2) val[e] = (pos2[idx[e]] - p0).Len() / std::min(e, cnt - e);
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return val[a] < val[b]; });
  const V2 d1 = pos2[idx[1]] - p0;
  const V2 dl = pos2[idx[cnt - 1]] - p0;
  // The cnt - 3 real diagonals are sorted to the front, so the loop stops before the other three.
  for (int k = 0; k < cnt - 3; ++k) {
    const int e = order[k];
    const V2 pe = pos2[idx[e]] - p0;
    // The diagonal must leave between the two edges at corner 0. For the clockwise square (0,0),
    // (0,1), (1,1), (1,0) and e = 2 the products are -1 and 1.
    if (!(d1.Cross2D(pe) < 0.0 && dl.Cross2D(pe) > 0.0)) continue;
    if (isConectionEdgePoly2D(pos2[idx[0]], pos2[idx[e]], pos2, idx, cnt)) continue;
    // Both pieces keep corners 0 and e, so they have e + 1 and cnt - e + 1 entries, each at least
    // three.
    std::vector<int> b(idx + e, idx + cnt);
    b.push_back(idx[0]);
    addpolytomesh(mesh, idx, e + 1, 0, 2);
    addpolytomesh(mesh, b.data(), static_cast<int>(b.size()), 0, 2);
    *n = 0;
    return 1;
  }
  return 0;
}

int addFace1024(st_GCoreVertex* const* ids, int* idx, const V3* pos, int n, const char* surface, V3 normal) {
  // The piece list doubles as a work queue: halves are appended and visited later by the same
  // loop. The polygon given is split whenever it has four corners or more, even within kMaxPiece;
  // only the pieces after it are kept at that size.
  if (!ids || !idx || !pos || n < 3 || !CanAdd() || !ListUsable(pos, idx, n, -1)) return 0;
  {
    std::vector<int> probe(idx, idx + n);
    if (!fixDegeneratePoly(probe.data(), pos, n)) return 0;
  }
  int maxIdx = 0;
  for (int i = 0; i < n; ++i) maxIdx = std::max(maxIdx, idx[i]);
  // Indexed by point index, not by list position as in the ear clipping, because splitPoly reads
  // pos2 through idx. Each piece writes the entries of its own points before they are read.
  std::vector<V2> p2(maxIdx + 1);
  st_MESH* pieces = allocmesh(4);
  addpolytomesh(pieces, idx, n, 0, 4);
  std::vector<int> rot;
  for (int k = 0; k < pieces->count; ++k) {
    const int sz = pieces->sizes[k];
    if (sz < 4 || (k > 0 && sz <= kMaxPiece)) continue;
    // Each piece in its own corner frame, turned clockwise there.
    rot.assign(pieces->lists[k], pieces->lists[k] + sz);
    V3 A, C;
    fixDegeneratePoly(rot.data(), pos, sz);
    polyCornerFrame(pos, rot.data(), sz, A, C);
    for (int i = 0; i < sz; ++i) p2[rot[i]] = toCornerFrame(pos[rot[i]], A, C);
    if (!check_ORIENTAION_POLY_in2D(p2.data(), rot.data(), sz)) flipnormArrayInt(rot.data(), sz);
    const int before = pieces->count;
    bool split = false;
    // One full turn at most; then the middle entry, so every piece shrinks.
    for (int r = 0; r < sz && !split; ++r) {
      // splitPoly clears its count on success, so it gets a copy.
      int m = sz;
      if (splitPoly(p2.data(), rot.data(), &m, pieces)) split = true;
      else RotateLeft(rot.data(), sz, 1);
    }
    if (!split) {
      // 3000 corners give pieces of 1501 and 1501, and 1501 gives 751 and 752. From four corners
      // up both parts are shorter than the whole, so the queue runs dry.
      const int mid = sz / 2;
      std::vector<int> b(rot.begin() + mid, rot.end());
      b.push_back(rot[0]);
      addpolytomesh(pieces, rot.data(), mid + 1, 0, 4);
      addpolytomesh(pieces, b.data(), static_cast<int>(b.size()), 0, 4);
    }
    // Size 0 marks a piece replaced by its parts, and the loop that adds faces skips it.
    if (pieces->count > before) pieces->sizes[k] = 0;
  }
  int added = 0;
  for (int k = 0; k < pieces->count; ++k) {
    int sz = pieces->sizes[k];
    if (sz < 3 || sz > kMaxPiece) continue;
    fixDegeneratePoly(pieces->lists[k], pos, sz);
    alignPolyToNormal(pos, pieces->lists[k], sz, normal);
    if (addFace(ids, pieces->lists[k], surface, sz)) ++added;
  }
  freemesh(pieces);
  ElementPool::ArrayFree(pieces);
  return added;
}

// --------------------------------- passes over the legacy selection record

namespace {

// Covers the three arrays that the row helpers below read without a test, so it has to be asked
// before them.
bool RowOk(int row) {
  return row >= 0 && row < elements.polCount && elements.polID && elements.polPntCount && elements.polPntID;
}

// The positions of polygon row's vertices, by vertex position; false when
// the edit cannot tell a point's position.
bool RowPositions(int row, std::vector<V3>& out) {
  // out[k] belongs to polPntID[row][k], so one index list that starts as 0 .. n - 1 addresses
  // positions and vertex ids alike.
  const int n = elements.polPntCount[row];
  out.assign(n > 0 ? n : 0, V3{0, 0, 0});
  if (!editm || !editm->pointInfo) return false;
  for (int k = 0; k < n; ++k) {
    const st_EDPointInfo* pi = editm->pointInfo(editm->state, elements.polPntID[row][k]);
    if (!pi) return false;
    out[k] = {pi->position[0], pi->position[1], pi->position[2]};
  }
  return true;
}

const char* RowSurface(int row) {
  if (!editm || !editm->polyInfo) return nullptr;
  const st_EDPolygonInfo* info = editm->polyInfo(editm->state, elements.polID[row]);
  return info ? info->surface : nullptr;
}

V3 RowNormal(int row) {
  // Zero when the host has no normal to give; ReplaceRow then leaves the pieces' own turn alone.
  double n[3] = {0, 0, 0};
  if (editm && editm->polyNormal && editm->polyNormal(editm->state, elements.polID[row], n)) return {n[0], n[1], n[2]};
  return {0, 0, 0};
}

void RemoveRowPolygon(int row) {
  if (editm && editm->remPoly) editm->remPoly(editm->state, elements.polID[row]);
}

// The points of row that `keep` (ids, by list) does not use are removed; the
// host keeps those another polygon still uses.
void RemoveRowPointsBut(int row, st_GCoreVertex* const* keep, int nKeep) {
  if (!editm || !editm->remPoint) return;
  for (int k = 0; k < elements.polPntCount[row]; ++k) {
    st_GCoreVertex* p = elements.polPntID[row][k];
    bool kept = false;
    for (int i = 0; i < nKeep && !kept; ++i) kept = keep[i] == p;
    if (!kept) editm->remPoint(editm->state, p);
  }
}

// Polygon row replaced by the pieces (lists into the row's vertex ids),
// each oriented to normal (when not zero), with the row's surface. The old
// polygon goes only when a piece was added, so nothing is lost when the host
// refuses them.
int ReplaceRow(int row, const st_MESH& pieces, const V3* pos, const V3& normal) {
  st_GCoreVertex* const* ids = elements.polPntID[row];
  const char* surface = RowSurface(row);
  std::vector<st_GCoreVertex*> used;
  int added = 0;
  for (int k = 0; k < pieces.count; ++k) {
    const int sz = pieces.sizes[k];
    if (sz < 3) continue;
    if (normal.LenSq() > 0.0) alignPolyToNormal(pos, pieces.lists[k], sz, normal);
    if (addFace(ids, pieces.lists[k], surface, sz)) {
      ++added;
      for (int i = 0; i < sz; ++i) used.push_back(ids[pieces.lists[k][i]]);
    }
  }
  if (added == 0) return 0;
  // The polygon goes before its points: the host keeps points still in use, and the old polygon
  // uses all of these.
  RemoveRowPolygon(row);
  RemoveRowPointsBut(row, used.data(), static_cast<int>(used.size()));
  return added;
}

int RemNPntPolygons(int points) {
  if (!editm) return 0;
  int changed = 0;
  for (int row = 0; row < elements.polCount; ++row) {
    if (!RowOk(row) || elements.polPntCount[row] != points) continue;
    remPoly(row);
    ++changed;
  }
  return changed;
}

}  // namespace

void remPoly(int row) {
  // The empty keep list spares no point, which leaves it to the host to hold those that other
  // polygons use.
  if (!RowOk(row) || !editm) return;
  RemoveRowPolygon(row);
  RemoveRowPointsBut(row, nullptr, 0);
}

int rem0PntPolygons() { return RemNPntPolygons(0); }
int rem1PntPolygons() { return RemNPntPolygons(1); }
int rem2PntPolygons() { return RemNPntPolygons(2); }

// Works within one polygon at a time, so vertices of different polygons that lie in one place stay
// apart. Merging touches only idx; the model changes through ReplaceRow, which then asks the host
// to remove the vertices no piece uses.
int mergePolygonsPoints() {
  if (!CanAdd()) return 0;
  int changed = 0;
  std::vector<V3> pos;
  for (int row = 0; row < elements.polCount; ++row) {
    if (!RowOk(row) || !RowPositions(row, pos) || pos.size() < 3) continue;
    int n = static_cast<int>(pos.size());
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = i;
    if (!ListUsable(pos.data(), idx.data(), n, n)) continue;
    if (!mergePolyPointspntID(elements.polPntID[row], pos.data(), idx.data(), n)) continue;
    // Merged neighbours leave repeats; they go before the polygon returns.
    fixPolygonCracks(nullptr, idx.data(), &n);
    const V3 nrm = RowNormal(row);
    st_MESH one{};
    addpolytomesh(&one, idx.data(), n, 0, 1);
    // Merging left no polygon, so the old one goes without a replacement.
    if (n < 3) {
      RemoveRowPolygon(row);
      ++changed;
    } else if (ReplaceRow(row, one, pos.data(), nrm)) {
      ++changed;
    }
    freemesh(&one);
  }
  return changed;
}

// Repeats are judged by vertex here, so corners that merely coincide in position are a matter for
// mergePolygonsPoints.
int fixPolygonsCracks() {
  if (!CanAdd()) return 0;
  int changed = 0;
  std::vector<V3> pos;
  for (int row = 0; row < elements.polCount; ++row) {
    if (!RowOk(row) || elements.polPntCount[row] <= 3 || !RowPositions(row, pos)) continue;
    int n = static_cast<int>(pos.size());
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = i;
    if (!fixPolygonCracks(elements.polPntID[row], idx.data(), &n)) continue;
    const V3 nrm = RowNormal(row);
    st_MESH one{};
    addpolytomesh(&one, idx.data(), n, 0, 1);
    if (n >= 3 && ListUsable(pos.data(), idx.data(), n, -1) && ReplaceRow(row, one, pos.data(), nrm)) ++changed;
    freemesh(&one);
  }
  return changed;
}

int fixDegeneratePolygons() {
  if (!editm || !editm->polyNormal) return 0;
  int changed = 0;
  std::vector<V3> pos;
  for (int row = 0; row < elements.polCount; ++row) {
    if (!RowOk(row) || elements.polPntCount[row] < 3) continue;
    double nn[3];
    // A polygon the host can give a normal for needs nothing. The others are added again with a
    // corner that has a normal in front, or removed if there is none.
    if (editm->polyNormal(editm->state, elements.polID[row], nn)) continue;
    if (!RowPositions(row, pos)) continue;
    const int n = static_cast<int>(pos.size());
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = i;
    ++changed;
    if (ListUsable(pos.data(), idx.data(), n, -1) && fixDegeneratePoly(idx.data(), pos.data(), n)) {
      st_MESH one{};
      addpolytomesh(&one, idx.data(), n, 0, 1);
      // The zero normal skips the alignment, since the old polygon had no normal to align to.
      ReplaceRow(row, one, pos.data(), V3{0, 0, 0});
      freemesh(&one);
    } else {
      // Collinear throughout: nothing to show, the polygon goes.
      remPoly(row);
    }
  }
  return changed;
}

int addFaceFix(int row, st_GCoreVertex* const* ids, int* idx, const V3* pos, int n, int points) {
  // Puts the repaired list in place of polygon row: 0 means nothing was added and the old polygon
  // stays, 1 that it was replaced unsplit, 2 that it was split. The turn comes from the old
  // polygon's first corner, not from the given list. Unlike ReplaceRow it removes no points.
  if (!RowOk(row) || n < 3) return 0;
  std::vector<V3> old;
  if (!RowPositions(row, old) || old.size() < 3) return 0;
  std::vector<int> oidx(old.size());
  for (std::size_t i = 0; i < old.size(); ++i) oidx[i] = static_cast<int>(i);
  const V3 nrm = FirstCornerNormal(old.data(), oidx.data(), static_cast<int>(old.size()));
  const st_EDPolygonInfo* info = editm && editm->polyInfo ? editm->polyInfo(editm->state, elements.polID[row]) : nullptr;
  int added = 0;
  const int split = AddFaceRepaired(ids, idx, pos, info, n, points, -1, nrm, added);
  if (added == 0) return 0;
  RemoveRowPolygon(row);
  return split ? 2 : 1;
}

int refreshFaceFix(int row) {
  // Makes each self-crossing a shared corner, so that the repair can split there. If edges 0-1 and
  // 2-3 of 0, 1, 2, 3 cross at a new point 4, the outline becomes 0, 4, 1, 2, 4, 3, with 4 in it
  // twice. With no crossing and no repeated point the polygon is left alone.
  if (!RowOk(row) || !CanAdd()) return 0;
  std::vector<V3> pos;
  if (!RowPositions(row, pos) || pos.size() < 4) return 0;
  int count = static_cast<int>(pos.size());
  {
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i) order[i] = i;
    if (!ListUsable(pos.data(), order.data(), count, -1)) return 0;
  }
  // Planar positions in the corner frame, in the x and y of a Vec3 as the
  // crossing routine wants them; the arrays grow as crossings are added.
  std::vector<int> outline(count);
  for (int i = 0; i < count; ++i) outline[i] = i;
  V3 A, C;
  polyCornerFrame(pos.data(), outline.data(), count, A, C);
  // The three arrays go to intersectEdgesPnt2D3D by address together with count, so it can replace
  // them as they grow; read them through these pointers after each call.
  auto* planar = static_cast<V3*>(std::malloc(sizeof(V3) * count));
  auto* spatial = static_cast<V3*>(std::malloc(sizeof(V3) * count));
  auto* ids = static_cast<st_GCoreVertex**>(std::malloc(sizeof(st_GCoreVertex*) * count));
  for (int i = 0; i < count; ++i) {
    const V2 q = toCornerFrame(pos[i], A, C);
    planar[i] = {q.x, q.y, 0.0};
    spatial[i] = pos[i];
    ids[i] = elements.polPntID[row][i];
  }
  bool inserted = false;
  // Every insertion splits both edges at the crossing, which then answers
  // as an end point; the bound only guards against a host that misbehaves.
  const int bound = count * count + 16;
  for (int guard = 0; guard < bound; ++guard) {
    bool any = false;
    const int m = static_cast<int>(outline.size());
    for (int i = 0; i < m && !any; ++i)
      for (int j = i + 2; j < m && !any; ++j) {
        // Starting j at i + 2 leaves out the next edge, which shares a corner with edge i; the
        // first and last edge share corner 0.
        if (i == 0 && j == m - 1) continue;
        int ea[2] = {outline[i], outline[i + 1]};
        int eb[2] = {outline[j], outline[(j + 1) % m]};
        const int r = intersectEdgesPnt2D3D(&planar, &spatial, &ids, &count, ea, eb);
        if (r < 0) continue;
        const bool inA = r == ea[0] || r == ea[1];
        const bool inB = r == eb[0] || r == eb[1];
        if (inA && inB) continue;
        // Insert into the later edge first, so the earlier position holds.
        if (!inB) outline.insert(outline.begin() + j + 1, r);
        if (!inA) outline.insert(outline.begin() + i + 1, r);
        any = inserted = true;
      }
    // An insertion shifts positions, so the scan starts over after each one and stops at a round
    // that adds none.
    if (!any) break;
  }
  int result = 0;
  const int m = static_cast<int>(outline.size());
  if (inserted || checkRepeatedPntInPolygon(ids, outline.data(), m))
    result = addFaceFix(row, ids, outline.data(), spatial, m, count) ? 1 : 0;
  ElementPool::ArrayFree(planar);
  ElementPool::ArrayFree(spatial);
  ElementPool::ArrayFree(ids);
  return result;
}

int fixPolygonsSelfIntersect() {
  int changed = 0;
  for (int row = 0; row < elements.polCount; ++row) changed += refreshFaceFix(row);
  return changed;
}

// Replaces a polygon with triangles when a corner's normal leans more than five degrees from that
// of the first usable corner. Three corners are flat by nature and skipped.
int tripleNonplanar(double /*tol*/) {
  if (!CanAdd()) return 0;
  constexpr double kFiveDegrees = 0.08726646259971647;
  int changed = 0;
  std::vector<V3> pos;
  for (int row = 0; row < elements.polCount; ++row) {
    if (!RowOk(row) || elements.polPntCount[row] <= 3 || !RowPositions(row, pos)) continue;
    const int n = static_cast<int>(pos.size());
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = i;
    if (!ListUsable(pos.data(), idx.data(), n, -1) || isplanar(pos.data(), idx.data(), n, kFiveDegrees)) continue;
    st_MESH* tris = triplePolygon(pos.data(), idx.data(), n);
    if (!tris) continue;
    // No normal is given because the triangles already turn like the polygon; on a strongly bent
    // one, aligning each to a single normal could flip some.
    if (ReplaceRow(row, *tris, pos.data(), V3{0, 0, 0})) ++changed;
    freemesh(tris);
    ElementPool::ArrayFree(tris);
  }
  return changed;
}

int makeConvex() {
  if (!CanAdd()) return 0;
  int changed = 0;
  std::vector<V3> pos;
  for (int row = 0; row < elements.polCount; ++row) {
    if (!RowOk(row) || elements.polPntCount[row] <= 3 || !RowPositions(row, pos)) continue;
    const int n = static_cast<int>(pos.size());
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = i;
    if (!ListUsable(pos.data(), idx.data(), n, -1)) continue;
    st_MESH* tris = triplePolygonMaxEdg(pos.data(), idx.data(), n);
    if (!tris) {
      // A polygon that yields not one triangle is removed together with its points.
      remPoly(row);
      ++changed;
      continue;
    }
    st_MESH* convex = makePolyConvex(pos.data(), tris);
    // makePolyConvex has copied the indices it needs, so the triangles can go: the arrays first,
    // then the record.
    freemesh(tris);
    ElementPool::ArrayFree(tris);
    if (!convex) continue;
    int pts = 0;
    for (int k = 0; k < convex->count; ++k) pts = std::max(pts, convex->sizes[k]);
    // One piece with all n corners means the polygon was convex already, and the row is left
    // alone. One piece with fewer means that cleaning dropped corners, so it is replaced.
    if ((convex->count > 1 || pts < n) && ReplaceRow(row, *convex, pos.data(), RowNormal(row))) ++changed;
    freemesh(convex);
    ElementPool::ArrayFree(convex);
  }
  return changed;
}
