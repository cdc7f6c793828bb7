#include "geometry/nurbs/SliceQuadNurbs.h"

#include <cmath>
#include <numbers>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/PRef.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Remap.h"

namespace {

bool IsPlanarKind(int type) {
  return type == ElemType_Triangle || type == ElemType_Quad || type == ElemType_PolygonIsland;
}

// The calling thread's control-point positions of one face, emptied.
template <class T>
DynamicArray<Vec3<T>>& PosBuffM_Reset() {
  thread_local DynamicArray<Vec3<T>> buffer;
  buffer.Reset();
  return buffer;
}

// Twice the vector area of loop 0 of a planar face (Newell's sum over its
// edges' start points): the normal of the face's winding, whatever the
// turn at its first corner.
template <class T>
Vec3<T> WindingNormal(const Element<T>& e) {
  Vec3<T> sum, first, prev;
  bool started = false;
  EdgTopo et{e.elemI, 0, 0};
  do {
    PntTopo pt;
    e.CalcPT(pt, et.elem, et.ih, et.edg, 0);
    const Vec3<T> p = e.PC(pt).CalcCp();
    if (!started) {
      first = p;
      started = true;
    } else {
      sum += Vec3<T>(prev.y * p.z - prev.z * p.y, prev.z * p.x - prev.x * p.z, prev.x * p.y - prev.y * p.x);
    }
    prev = p;
  } while (e.IterIhEdgFwd(et));
  sum += Vec3<T>(prev.y * first.z - prev.z * first.y, prev.z * first.x - prev.x * first.z,
                 prev.x * first.y - prev.y * first.x);
  return sum;
}

// The index of name in names, appended (growth step 64) when missing.
int NameIndex(Container<DynamicString<char>>& names, const DynamicString<char>& name) {
  for (int i = 0; i < names.count; ++i)
    if (names.items[i] && names.items[i]->IsEqual(name)) return i;
  names.items = MoveItemToCont(names.items, names.count, names.capacity, name.Clone(), 64);
  return names.count - 1;
}

}  // namespace

template <class T>
Cell* SliceQuadNurbs<T>::Create() {
  return new SliceQuadNurbs<T>;
}

template <class T>
SliceQuadNurbs<T>::~SliceQuadNurbs() = default;

template <class T>
SSlave<Cell> SliceQuadNurbs<T>::Processing(const Cell& msg) {
  return EditNurbs<T>::Processing(msg);
}

template <class T>
void SliceQuadNurbs<T>::Alloc() {
  vertFaces.Reset();
  vertIdx.Reset();
  this->elements.Reset();
  this->editElemI.Reset();
  this->surfNames.Reset();
  this->uvNames.Reset();
  this->points.pnt.Reset();
  this->points.topo.Reset();
  this->points.uv.Reset();
  const Nurbs<T>* in = this->In();
  if (!in) return;
  const T tol = static_cast<T>(this->tol);
  const Vec3<T> up(0, 1, 0);
  const int count = in->elements.count;

  // 1 - 2. The vertical faces.
  vertIdx.ReAlloc(count);
  DynamicArray<Vec3<T>> normals;
  DynamicArray<int> source;  // per vertical face: its input element
  for (int i = 0; i < count; ++i) {
    vertIdx.items[i] = -1;
    const Element<T>* el = in->elements.items[i];
    if (!el || !IsPlanarKind(el->Type()) || el->CalcPRefCount() < 3) continue;
    Vec3<T> n;
    if (!static_cast<const Surface<T>*>(el)->CalcSurfNorm(n)) continue;
    const double theta = std::acos(static_cast<double>(Vec3<T>::AngleCos(n, up)));
    const double half = std::numbers::pi / 2;
    if (!(half - angle < theta && theta < half + angle)) continue;
    vertIdx.items[i] = vertFaces.count;
    vertFaces.items = MoveItemToCont(vertFaces.items, vertFaces.count, vertFaces.capacity,
                                     new CutElem<T, Element<T>>(*el), count);
    normals.Add(n, count);
    source.Add(i, count);
  }

  // 3. Each face cut by the vertical plane (containing the up axis and the
  // normal) and the horizontal plane through each of its control points.
  NewPntCnt cnt;
  for (int f = 0; f < vertFaces.count; ++f) {
    CutElem<T, Element<T>>& face = *vertFaces.items[f];
    const Element<T>& el = *face.elem;
    const Vec3<T>& n = normals.items[f];
    PntTopo pt = el.FreshPT();
    // The pieces keep the face's winding only when the frame looks at it
    // from the side its winding faces; the corner normal points the other
    // way on a face whose first corner turns inwards (an L, T or U that
    // starts at an inner corner), and its pieces would come out turned over.
    const Vec3<T> k = n.Dot(WindingNormal(el)) < T(0) ? -n : n;
    CSys<T> cs;
    cs.Alloc2VecJK(el.PC(pt).CalcCp(), up, k);
    face.AllocCSys(cs);
    DynamicArray<Vec3<T>>& pos = PosBuffM_Reset<T>();
    do {
      pos.Add(el.PC(pt).CalcCp(), el.CalcPRefCount());
    } while (el.IterElemPnt(pt));
    Vec3<T> across;
    across.Cross(up, n);  // n x up
    across.Normalize();
    for (const Vec3<T>& p : pos) {
      const BRay<T> vertical(p, across), horizontal(p, up);
      for (int e = 0; e < face.edges.count; ++e) {
        CutEdg<T>* list = face.edges.items[e];
        if (!list) continue;
        list->CutWithPlane(cnt, vertical, tol);
        if (cutAcross) list->CutWithPlane(cnt, horizontal, tol);
      }
    }
  }

  // 4. The pieces, or a whole copy of a face without cuts.
  for (int f = 0; f < vertFaces.count; ++f) {
    const CutElem<T, Element<T>>& face = *vertFaces.items[f];
    const Element<T>& el = *face.elem;
    if (face.CutCount() > 0) {
      face.CalcQuadTriElem(this->points, cnt, this->elements, this->surfNames, cutAcross, tol);
    } else if (Element<T>* copy = el.CloneDirtyPnt(this->points)) {
      copy->pol = nullptr;
      DynamicString<char> name;
      name.Printf(128, "$vert_pol%d", static_cast<int>(el.elemI));
      copy->attr = NameIndex(this->surfNames, name);
      this->elements.items = MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity,
                                            copy, vertFaces.count);
    }
    this->editElemI.Add(source.items[f], vertFaces.count);
  }

  // 5. The points the new elements use, moved into the operation's own.
  if (this->elements.count > 0) {
    Remap<T> remap(this->points, in->points, 2);
    remap.AllocRemapFast(this->elements, 0, in->elements, in->uvNames.count);
    this->uvNames = in->uvNames;
  }
}

template <class T>
VaultObj* SliceQuadNurbs<T>::Vault() const {
  const Nurbs<T>* in = this->In();
  return new VaultObj(this->tol, kCellSKey, nullptr, nullptr, nullptr, in ? in->Clone() : nullptr,
                      new Nurbs<T>(*this));
}

template class SliceQuadNurbs<double>;
template class SliceQuadNurbs<float>;
