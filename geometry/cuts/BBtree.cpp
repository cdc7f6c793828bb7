#include "geometry/cuts/BBtree.h"

#include <cmath>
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
  const double dx = b.max.x - b.min.x, dy = b.max.y - b.min.y, dz = b.max.z - b.min.z;
  const int axis = dz > (dx > dy ? dx : dy) ? 2 : (dy > dx ? 1 : 0);
  const double lo = b.min[axis], hi = b.max[axis];
  const double mid = (lo + hi) * 0.5;
  const double band = (mid - lo) * 0.2;
  const double lowLimit = mid - band, highLimit = mid + band;

  auto* low = new DynamicArray<int>();
  auto* high = new DynamicArray<int>();
  DynamicArray<int> straddle;
  BBox<double> lowBox, highBox;
  StartInverted(lowBox);
  StartInverted(highBox);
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
      straddle.Add(i, indices->count);
    }
  }
  delete indices;
  AddGroup(pols, lowBox, low);
  AddGroup(pols, highBox, high);
  for (int k = 0; k < straddle.count; ++k) AddLeaf(straddle.items[k], pols.items[straddle.items[k]]->box);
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
