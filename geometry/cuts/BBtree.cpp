/*
 * Builds the box hierarchy from the top down and answers queries by walking it. InitializeBBtree
 * gathers the filled slots and their common box, and Branch then sorts the indices into groups
 * that AddGroup turns into leaves or further branches. All branches of one tree reorder a single
 * index array and share one scratch array, each on its own stretch. A query skips a child whose
 * box or sphere misses, along with everything below it, and appends the index of each leaf that
 * passes.
 */
#include "geometry/cuts/BBtree.h"

#include <cmath>
#include <utility>
#include <limits>

#include "geometry/mesh/Pol.h"

namespace {

// The first box added replaces both corners: adding 2..5 on an axis gives 2..5. Without any box it
// stays inverted, so it must not be given to a node in that state.
void StartInverted(BBox<double>& b) {
  constexpr double M = std::numeric_limits<double>::max();
  b.isSet = true;
  b.min = Vec3<double>(M, M, M);
  b.max = Vec3<double>(-M, -M, -M);
}

}  // namespace

template <class P>
BBtree<P>::BBtree(const Container<P>& pols) {
  InitializeBBtree(pols);
}

template <class P>
BBtree<P>::~BBtree() {
  pol = -1;
  children.Reset();
}

template <class P>
void BBtree<P>::InitializeBBtree(const Container<P>& pols) {
  if (pol == -1 && children.count > 0) return;
  auto* list = new DynamicArray<int>(pols.count);
  // The list is made at full size and then filled from the start by Add.
  list->count = 0;
  BBox<double> all;
  StartInverted(all);
  for (int i = 0; i < pols.count; ++i) {
    const P* p = pols.items[i];
    // Empty slots are dropped here, which lets Branch and AddGroup read the box of each listed
    // polygon without a null check. The index kept is the slot number in the container.
    if (!p) continue;
    all.AddBox(p->box);
    list->Add(i, pols.count);
  }
  if (list->count == 0) {
    // AllocBranch deletes the list on the other path; here nothing has taken it over.
    delete list;
    return;
  }
  AllocBranch(pols, all, list);
}

template <class P>
void BBtree<P>::AddLeaf(int index, const BBox<double>& polBox) {
  auto* leaf = new BBtree<P>();
  leaf->pol = index;
  leaf->box = polBox;
  leaf->bubble.SetBoxPersp(polBox);
  children.items = MoveItemToCont(children.items, children.count, children.capacity, leaf, 4);
}

// For n = 0 nothing is added, so the inverted box of an empty group never reaches a node.
template <class P>
void BBtree<P>::AddGroup(const Container<P>& pols, const BBox<double>& groupBox, int* idx, int n, int* scratch) {
  if (n >= 3) {
    auto* child = new BBtree<P>();
    children.items = MoveItemToCont(children.items, children.count, children.capacity, child, 4);
    child->Branch(pols, groupBox, idx, n, scratch);
    return;
  }
  for (int k = 0; k < n; ++k) AddLeaf(idx[k], pols.items[idx[k]]->box);
}

template <class P>
void BBtree<P>::AllocBranch(const Container<P>& pols, const BBox<double>& b, DynamicArray<int>* indices) {
  // The whole subtree is built in indices' own block with one scratch of
  // the same size, instead of three heap lists per branch.
  DynamicArray<int> scratch(indices->count > 0 ? indices->count : 1);
  Branch(pols, b, indices->items, indices->count, scratch.items);
  delete indices;
}

// Needs b to be the exact union of the listed boxes. Some polygon then reaches each end of b, so
// neither the low nor the high group can hold all n, and the straddling group holds fewer than n
// once the axis loop stops early. Each child therefore gets a shorter list and the recursion ends;
// a looser box would break that.
template <class P>
void BBtree<P>::Branch(const Container<P>& pols, const BBox<double>& b, int* idx, int n, int* scratch) {
  box = b;
  bubble.SetBoxPersp(b);
  const double ext[3] = {b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z};
  const int first = ext[2] > (ext[0] > ext[1] ? ext[0] : ext[1]) ? 2 : (ext[1] > ext[0] ? 1 : 0);
  // The other two axes by extent (ties in axis order): tried only when every
  // polygon straddles the band of the longest one, so that long strips
  // spanning the box still split across it.
  int second = first == 0 ? 1 : 0, third = 3 - first - second;
  // The axis numbers add up to 3, so first = 1 gives second = 0 and third = 2. They change places
  // only when the third is strictly longer.
  if (ext[third] > ext[second]) std::swap(second, third);
  const int order[3] = {first, second, third};

  int lowCount = 0, highCount = 0, straddleCount = n;
  double lowLimit = 0, highLimit = 0;
  int axis = first;
  BBox<double> lowBox, highBox, straddleBox;
  for (const int a : order) {
    // The axis, limits, counts and boxes are declared outside the loop because the sorting below
    // uses those of the axis that split.
    axis = a;
    const double lo = b.min[axis], hi = b.max[axis];
    const double mid = (lo + hi) * 0.5;
    // This is half the width of the band: for 0..10 the middle is 5 and the limits are 4 and 6.
    // The tests below are strict, so a box from 6 to 9 still straddles.
    const double band = (mid - lo) * 0.2;
    lowLimit = mid - band;
    highLimit = mid + band;
    lowCount = highCount = straddleCount = 0;
    StartInverted(lowBox);
    StartInverted(highBox);
    StartInverted(straddleBox);
    for (int k = 0; k < n; ++k) {
      const BBox<double>& pb = pols.items[idx[k]]->box;
      if (pb.max[axis] < lowLimit) {
        ++lowCount;
        lowBox.AddBox(pb);
      } else if (pb.min[axis] > highLimit) {
        ++highCount;
        highBox.AddBox(pb);
      } else {
        ++straddleCount;
        straddleBox.AddBox(pb);
      }
    }
    if (straddleCount < n) break;
  }
  // Only when nothing split (every axis tried) do the polygons stay leaves
  // here, which also ends the recursion. The straddling polygons otherwise
  // get a branch of their own as well: on a closed surface a fifth of all
  // polygons meet the middle band, and kept as flat leaves every query
  // would scan them.
  if (straddleCount == n) {
    if (n > children.capacity) children.items = cont_detail::GrowExact(children.items, children.capacity, n);
    for (int k = 0; k < n; ++k) AddLeaf(idx[k], pols.items[idx[k]]->box);
    return;
  }
  // The groups in idx, each in the order the polygons came: low, high,
  // straddling.
  int w[3] = {0, lowCount, lowCount + highCount};
  // The cursors in w begin at the start of each group: with 3 low and 2 high polygons they are 0,
  // 3 and 5. The tests must match those used for counting, or one group would run into the next.
  for (int k = 0; k < n; ++k) {
    const int i = idx[k];
    const BBox<double>& pb = pols.items[i]->box;
    const int g = pb.max[axis] < lowLimit ? 0 : pb.min[axis] > highLimit ? 1 : 2;
    scratch[w[g]++] = i;
  }
  for (int k = 0; k < n; ++k) idx[k] = scratch[k];
  // A large group takes one child slot and a small one a slot per polygon, as in AddGroup: groups
  // of 5, 2 and 0 need 1 + 2 + 0 = 3.
  const auto slots = [](int c) { return c >= 3 ? 1 : c; };
  const int kids = slots(lowCount) + slots(highCount) + slots(straddleCount);
  if (kids > children.capacity) children.items = cont_detail::GrowExact(children.items, children.capacity, kids);
  // Each child may reorder its own stretch freely, since it does not overlap those of its
  // siblings, and this node no longer needs the scratch contents.
  AddGroup(pols, lowBox, idx, lowCount, scratch);
  AddGroup(pols, highBox, idx + lowCount, highCount, scratch + lowCount);
  AddGroup(pols, straddleBox, idx + lowCount + highCount, straddleCount, scratch + lowCount + highCount);
}

template <class P>
void BBtree<P>::CalculateOverlapedBBox(DynamicArray<int>& out, const BBox<double>& q, double tol) const {
  for (int c = 0; c < children.count; ++c) {
    const BBtree* n = children.items[c];
    const BBox<double>& N = n->box;
    // The comparisons are strict, so with tol = 0 boxes that just share a face count as
    // overlapping. The box of the starting node itself is not tested.
    if (N.min.x - tol > q.max.x || q.min.x - tol > N.max.x || N.min.y - tol > q.max.y || q.min.y - tol > N.max.y ||
        N.min.z - tol > q.max.z || q.min.z - tol > N.max.z)
      continue;
    if (n->pol >= 0)
      out.Add(n->pol, 16);
    else
      n->CalculateOverlapedBBox(out, q, tol);
  }
}

template <class P>
void BBtree<P>::CalculateOverlapedBBox2D(DynamicArray<int>& out, const BBox<double>& q, int a, int b,
                                         double tol) const {
  if (a < 0 || a > 2 || b < 0 || b > 2) return;
  for (int c = 0; c < children.count; ++c) {
    const BBtree* n = children.items[c];
    const BBox<double>& N = n->box;
    if (N.min[a] - tol > q.max[a] || q.min[a] - tol > N.max[a] || N.min[b] - tol > q.max[b] ||
        q.min[b] - tol > N.max[b])
      continue;
    if (n->pol >= 0)
      out.Add(n->pol, 16);
    else
      n->CalculateOverlapedBBox2D(out, q, a, b, tol);
  }
}

template <class P>
void BBtree<P>::CalculateOrthoEvent(DynamicArray<int>& out, const BRay<double>& ray, int view, double tol) const {
  // Has to come before the axis tables are indexed by view.
  if (!IsPrincipalAxis(view)) return;
  BBox<double> q;
  // Both corners are the ray origin, so the query box is a single point and the direction of the
  // ray plays no part.
  q.Set2Pnt(ray.origin, ray.origin);
  CalculateOverlapedBBox2D(out, q, xpaxis[view], ypaxis[view], tol);
}

template <class P>
void BBtree<P>::CalculatePerspectiveEvent(DynamicArray<int>& out, const BRay<double>& ray, const Vec3<double>& eye,
                                          double tol) const {
  // For example, tol = 1 at a distance of 100 widens the test by about 0.01 radians.
  const double tolAngle = std::atan(tol / (ray.origin - eye).Len());
  for (int c = 0; c < children.count; ++c) {
    const BBtree* n = children.items[c];
    const Vec3<double> toC = n->bubble.centre - eye;
    const double seen = std::atan(n->bubble.radius / toC.Len());
    // Written as a negated comparison so that a NaN angle skips the child.
    if (!(seen + tolAngle > toC.Angle(ray.dir))) continue;
    if (n->pol >= 0)
      out.Add(n->pol, 16);
    else
      n->CalculatePerspectiveEvent(out, ray, eye, tol);
  }
}

template <class P>
void BBtree<P>::CalculateOverlapedAbscissa(DynamicArray<int>& out, const Vec3<double>& a, const Vec3<double>& b,
                                           double& tol) const {
  for (int c = 0; c < children.count; ++c) {
    const BBtree* n = children.items[c];
    // When a and b coincide there is no edge to measure against, so the distance to the point b is
    // used.
    const double d = (a - b).LenSq() > 0 ? n->bubble.centre.DistEdg(a, b) : (n->bubble.centre - b).Len();
    if (!(d <= n->bubble.radius + tol)) continue;
    if (n->pol >= 0)
      out.Add(n->pol, 1024);
    else
      n->CalculateOverlapedAbscissa(out, a, b, tol);
  }
}

// The member definitions are in this source file, so another polygon type needs its own
// instantiation line here.
template class BBtree<Pol>;
