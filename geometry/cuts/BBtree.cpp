#include "geometry/cuts/BBtree.h"

#include <cmath>
#include <utility>
#include <limits>

#include "geometry/mesh/Pol.h"

namespace {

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
  list->count = 0;
  BBox<double> all;
  StartInverted(all);
  for (int i = 0; i < pols.count; ++i) {
    const P* p = pols.items[i];
    if (!p) continue;
    all.AddBox(p->box);
    list->Add(i, pols.count);
  }
  if (list->count == 0) {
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

template <class P>
void BBtree<P>::AddGroup(const Container<P>& pols, const BBox<double>& groupBox, DynamicArray<int>* list) {
  if (list->count >= 3) {
    auto* child = new BBtree<P>();
    children.items = MoveItemToCont(children.items, children.count, children.capacity, child, 4);
    child->AllocBranch(pols, groupBox, list);
    return;
  }
  for (int k = 0; k < list->count; ++k) AddLeaf(list->items[k], pols.items[list->items[k]]->box);
  delete list;
}

template <class P>
void BBtree<P>::AllocBranch(const Container<P>& pols, const BBox<double>& b, DynamicArray<int>* indices) {
  box = b;
  bubble.SetBoxPersp(b);
  const double ext[3] = {b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z};
  const int first = ext[2] > (ext[0] > ext[1] ? ext[0] : ext[1]) ? 2 : (ext[1] > ext[0] ? 1 : 0);
  // The other two axes by extent (ties in axis order): tried only when every
  // polygon straddles the band of the longest one, so that long strips
  // spanning the box still split across it.
  int second = first == 0 ? 1 : 0, third = 3 - first - second;
  if (ext[third] > ext[second]) std::swap(second, third);
  const int order[3] = {first, second, third};

  auto* low = new DynamicArray<int>();
  auto* high = new DynamicArray<int>();
  auto* straddle = new DynamicArray<int>();
  BBox<double> lowBox, highBox, straddleBox;
  for (const int axis : order) {
    const double lo = b.min[axis], hi = b.max[axis];
    const double mid = (lo + hi) * 0.5;
    const double band = (mid - lo) * 0.2;
    const double lowLimit = mid - band, highLimit = mid + band;
    low->count = high->count = straddle->count = 0;
    StartInverted(lowBox);
    StartInverted(highBox);
    StartInverted(straddleBox);
    for (int k = 0; k < indices->count; ++k) {
      const int i = indices->items[k];
      const BBox<double>& pb = pols.items[i]->box;
      if (pb.max[axis] < lowLimit) {
        low->Add(i, indices->count);
        lowBox.AddBox(pb);
      } else if (pb.min[axis] > highLimit) {
        high->Add(i, indices->count);
        highBox.AddBox(pb);
      } else {
        straddle->Add(i, indices->count);
        straddleBox.AddBox(pb);
      }
    }
    if (straddle->count < indices->count) break;
  }
  const bool split = straddle->count < indices->count;
  delete indices;
  AddGroup(pols, lowBox, low);
  AddGroup(pols, highBox, high);
  // The straddling polygons get a branch of their own as well: on a closed
  // surface a fifth of all polygons meet the middle band, and kept as flat
  // leaves every query would scan them. Only when nothing split (every axis
  // tried) do they stay leaves here, which also ends the recursion.
  if (!split) {
    for (int k = 0; k < straddle->count; ++k) AddLeaf(straddle->items[k], pols.items[straddle->items[k]]->box);
    delete straddle;
  } else {
    AddGroup(pols, straddleBox, straddle);
  }
}

template <class P>
void BBtree<P>::CalculateOverlapedBBox(DynamicArray<int>& out, const BBox<double>& q, double tol) const {
  for (int c = 0; c < children.count; ++c) {
    const BBtree* n = children.items[c];
    const BBox<double>& N = n->box;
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
  if (!IsPrincipalAxis(view)) return;
  BBox<double> q;
  q.Set2Pnt(ray.origin, ray.origin);
  CalculateOverlapedBBox2D(out, q, xpaxis[view], ypaxis[view], tol);
}

template <class P>
void BBtree<P>::CalculatePerspectiveEvent(DynamicArray<int>& out, const BRay<double>& ray, const Vec3<double>& eye,
                                          double tol) const {
  const double tolAngle = std::atan(tol / (ray.origin - eye).Len());
  for (int c = 0; c < children.count; ++c) {
    const BBtree* n = children.items[c];
    const Vec3<double> toC = n->bubble.centre - eye;
    const double seen = std::atan(n->bubble.radius / toC.Len());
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
    const double d = (a - b).LenSq() > 0 ? n->bubble.centre.DistEdg(a, b) : (n->bubble.centre - b).Len();
    if (!(d <= n->bubble.radius + tol)) continue;
    if (n->pol >= 0)
      out.Add(n->pol, 1024);
    else
      n->CalculateOverlapedAbscissa(out, a, b, tol);
  }
}

template class BBtree<Pol>;
