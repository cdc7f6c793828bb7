// The NURBS surface as an element: construction, copies, the box, the
// stored record, the dump and the reference accessors.

#include "geometry/surfaces/NurbsSurface.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/streams/MemBlock.h"
#include "foundation/text/DebugLog.h"
#include "foundation/text/DynamicString.h"
#include "foundation/text/QSPrintf.h"
#include "geometry/curves/CurvedSegImpl.h"
#include "geometry/curves/StoredScalar.h"
#include "geometry/surfaces/Remap.h"
#include "geometry/surfaces/SurfacePatch.h"

template <class T>
NurbsSurface<T>::NurbsSurface(const Points<T>& pts) : GridSurface<T>(pts) {}

template <class T>
Element<T>* NurbsSurface<T>::Clone(const Points<T>& pts) const {
  auto* s = new NurbsSurface<T>(pts);
  s->Copy(*this);
  return s;
}

template <class T>
void NurbsSurface<T>::Copy(const Element<T>& src) {
  if (src.Type() != ElemType_NurbsSurface || &src == this) return;
  GridSurface<T>::Copy(src);
  net = static_cast<const NurbsSurface<T>&>(src).net;
}

template <class T>
void NurbsSurface<T>::RefreshBox() {
  BBox<T>& b = this->box;
  const T big = std::numeric_limits<T>::max();
  b.min = Vec3<T>(big, big, big);
  b.max = Vec3<T>(-big, -big, -big);
  for (int i = 0; i < net.nU; ++i) {
    for (int j = 0; j < net.nV; ++j) {
      const Vec3<T> p = net.rows[i][j].CalcCp();
      for (int k = 0; k < 3; ++k) {
        if (p[k] < b.min[k]) b.min[k] = p[k];
        if (p[k] > b.max[k]) b.max[k] = p[k];
      }
    }
  }
  b.isSet = true;
  this->bubble.axis = -1;
}

template <class T>
void NurbsSurface<T>::RemapPntLegacy(Remap<T>& remap) {
  if (!remap.dst || !remap.src) return;
  remap.dst->RemapP(net, remap.table, *remap.src);
}

template <class T>
bool NurbsSurface<T>::IsEqual(const Element<T>& o) const {
  if (o.Type() != ElemType_NurbsSurface || !GridSurface<T>::IsEqual(o)) return false;
  return IsEqualGrid(net, static_cast<const NurbsSurface<T>&>(o).net);
}

template <class T>
bool NurbsSurface<T>::Export(MemBlockW& out) const {
  if (!Element<T>::Export(out)) return false;
  if (!out.WriteNext(std::int32_t(net.nU)) || !out.WriteNext(std::int32_t(net.nV))) return false;
  for (int i = 0; i < net.nU; ++i) {
    for (int j = 0; j < net.nV; ++j) {
      const PntPw<T>& r = net.rows[i][j];
      const double w = static_cast<double>(r.pw.w);
      if (!out.WriteNext(std::int32_t(r.pnt)) || !out.WriteNext(w) || !out.WriteNext(std::int32_t(r.uv.start)) ||
          !out.WriteNext(std::int32_t(r.uv.count)))
        return false;
    }
  }
  return this->knotU.Export(out) && this->knotV.Export(out);
}

template <class T>
bool NurbsSurface<T>::Import(MemBlockR& in, double version) {
  const std::int32_t attr = this->attr;
  const std::int32_t sketch = this->sketchColor;
  // A refused record leaves no half-read net behind: the owner may still
  // walk or draw the element before it discards it.
  const auto fail = [&] {
    this->attr = attr;
    this->sketchColor = sketch;
    FreeGridMem(net.rows, net.nU, net.nV, net.capU, net.capV);
    this->knotU.Reset();
    this->knotV.Reset();
    this->closedU = this->closedV = false;
    return false;
  };
  if (!Element<T>::Import(in, version)) return fail();
  constexpr int kEntryBytes = 4 + 8 + 4 + 4;
  std::int32_t nu = 0, nv = 0;
  if (!in.ReadNext(nu) || !in.ReadNext(nv) || nu < 0 || nv < 0) return fail();
  // Bounds the allocation by what the stream can hold before any is made.
  const std::uint64_t cells = static_cast<std::uint64_t>(nu) * static_cast<std::uint64_t>(nv);
  if (cells * kEntryBytes > in.Remaining()) return fail();
  const Points<T>& pts = *this->points;
  // Rows without columns (or the reverse) hold no control point, and a
  // count the empty product does not bound must not size the row table:
  // such a net reads as the empty net, whatever the bytes after the record.
  const bool empty = cells == 0;
  if (empty) nu = nv = 0;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, nu, nv);
  for (int i = 0; i < nu; ++i) {
    for (int j = 0; j < nv; ++j) {
      std::int32_t index = 0, uv[2] = {-1, -1};
      double w = 1;
      if (!in.ReadNext(index) || !in.ReadNext(w) || !in.ReadNext(uv[0]) || !in.ReadNext(uv[1])) return fail();
      // Every position is taken from the container, and so is every UV
      // run a control point names.
      if (index < 0 || index >= pts.pnt.count) return fail();
      if (uv[1] != 0 && (uv[1] < 0 || uv[0] < 0 || uv[1] > pts.uv.count - uv[0])) return fail();
      // A weight of 0 (or one that is not a positive number) would divide
      // the whole span by zero: it reads as 1, as in a NURBS segment, so
      // the rest of the net keeps its geometry.
      // So does a subnormal weight, or one so large that w P overflows,
      // which would lose the point's position.
      const Vec3<T>& p = pts.pnt.items[index].pos;
      T wt = NarrowStored<T>(w);
      if (!(wt > T(0)) || !std::isnormal(wt)) wt = T(1);
      if (!std::isfinite(p.x * wt) || !std::isfinite(p.y * wt) || !std::isfinite(p.z * wt)) wt = T(1);
      PntPw<T>& r = net.rows[i][j];
      r.state = -1;
      r.pnt = index;
      r.uv = Interval(uv[0], uv[1]);
      r.pw = Vec4<T>(p.x * wt, p.y * wt, p.z * wt, wt);
    }
  }
  // The knots of the empty net are read as they stand.
  if (!curvedseg::ReadKnot(in, version, this->knotU, empty ? 0 : nu)) return fail();
  if (!curvedseg::ReadKnot(in, version, this->knotV, empty ? 0 : nv)) return fail();
  this->RefreshClosed();
  RefreshBox();
  this->bubble.SetBox(this->box, e_PAxis(6));
  this->AllocEdg();
  this->AllocIso(1);
  return true;
}

template <class T>
void NurbsSurface<T>::Log(const char* name, int) const {
  DebugLogLine(name, "%s", "----------------------------------------------------------------------");
  DebugLogLine(name, "NSUR Mat:%d closedU %d, closedV %d, Box %d", int(this->attr), int(this->closedU),
               int(this->closedV), int(this->box.isSet));
  DebugLogLine(name, "Pw   countU %d, countV %d ", int(net.nU), int(net.nV));
  if (net.nU != 0) {
    char buf[64];
    for (int j = net.nV - 1; j >= 0; --j) {
      DynamicString<char> text;
      for (int i = 0; i < net.nU; ++i) {
        QSPrintf(buf, sizeof buf, "[%d:<%.2f>]", int(net.rows[i][j].pnt), double(net.rows[i][j].pw.w));
        text.AddString(buf);
      }
      DebugLogLine(name, "%s", text.Text());
    }
  }
  this->knotU.Log(name, "U");
  this->knotV.Log(name, "V");
  DebugLogLine(name, "%s", "");
}

template <class T>
int NurbsSurface<T>::Pnt(const PntTopo& pt) const {
  return net.rows[pt.u][pt.v].pnt;
}

template <class T>
const PRef<T>& NurbsSurface<T>::PC(const PntTopo& pt) const {
  return net.rows[pt.u][pt.v];
}

template <class T>
PRef<T>& NurbsSurface<T>::PM(const PntTopo& pt) {
  return net.rows[pt.u][pt.v];
}

template <class T>
const PRef<T>& NurbsSurface<T>::TpPC(const PntTopo& pt) const {
  return net.rows[pt.u % this->TpCountU()][pt.v % this->TpCountV()];
}

template <class T>
PRef<T>& NurbsSurface<T>::TpPM(const PntTopo& pt) {
  return net.rows[pt.u % this->TpCountU()][pt.v % this->TpCountV()];
}

template <class T>
const Interval& NurbsSurface<T>::Uv(const PntTopo& pt) const {
  return net.rows[pt.u][pt.v].uv;
}

template <class T>
void NurbsSurface<T>::RefreshNoPnt(Points<T>& pts) {
  pts.RefreshNoPnt(net, this->closedU ? this->knotU.degree : 0, this->closedV ? this->knotV.degree : 0);
}

template <class T>
void NurbsSurface<T>::Cp(Vec3<T>& out, const GP& g) const {
  const PntPw<T>& r = net.rows[g.u][g.v];
  const Points<T>* pts = this->points;
  if (pts && r.pnt >= 0 && r.pnt < pts->pnt.count)
    out = pts->pnt.items[r.pnt].pos;
  else
    out = r.CalcCp();
}

template <class T>
void NurbsSurface<T>::AllocPIntr(const GridSurface<T>& src, const Interval& ru, const Interval& rv) {
  if (src.Type() != ElemType_NurbsSurface) return;
  const ObjectGrid<PntPw<T>>& s = static_cast<const NurbsSurface<T>&>(src).net;
  if (ru.start < 0 || ru.count <= 0 || rv.start < 0 || rv.count <= 0) return;
  if (ru.start + ru.count > s.nU || rv.start + rv.count > s.nV) return;
  // Built beside the net, so a block of this surface's own net works too.
  ObjectGrid<PntPw<T>> block;
  AllocObjGridFnc(block.rows, block.nU, block.nV, block.capU, block.capV, ru.count, rv.count);
  for (int i = 0; i < ru.count; ++i) {
    for (int j = 0; j < rv.count; ++j) block.rows[i][j] = s.rows[ru.start + i][rv.start + j];
  }
  net = block;
}

template <class T>
bool NurbsSurface<T>::AllocPatchIso(const Container<BaseSegment<T>>& segU, const Container<BaseSegment<T>>& segV,
                                    const DynamicGrid<Vec3<T>>& cross) {
  if (!Patch_SegU_SegV_isoQ(net, this->knotU, this->knotV, segU, segV, cross)) return false;
  this->RefreshClosed();
  RefreshBox();
  return true;
}

template <class T>
bool NurbsSurface<T>::AllocPatchRefine(const Container<BaseSegment<T>>& segU, const Container<BaseSegment<T>>& segV,
                                       const DynamicGrid<Vec3<T>>& cross, T tol, bool snap) {
  if (!Patch_SegU_SegV(net, this->knotU, this->knotV, segU, segV, cross, tol, snap)) return false;
  this->RefreshClosed();
  RefreshBox();
  return true;
}

template <class T>
GridSurface<T>* NurbsSurface<T>::CloneEmptyGSur() const {
  return new NurbsSurface<T>(*this->points);
}

template <class T>
void NurbsSurface<T>::RefreshP() {
  const Points<T>* pts = this->points;
  if (!pts) return;
  for (int i = 0; i < net.nU; ++i) {
    for (int j = 0; j < net.nV; ++j) {
      PntPw<T>& r = net.rows[i][j];
      if (r.pnt < 0 || r.pnt >= pts->pnt.count) continue;
      const Vec3<T>& p = pts->pnt.items[r.pnt].pos;
      const T w = r.pw.w;
      r.pw = Vec4<T>(p.x * w, p.y * w, p.z * w, w);
    }
  }
}

template <class T>
void NurbsSurface<T>::ExportCP(DynamicArray<Vec3<T>>& out) const {
  const int step = net.nU * net.nV;
  for (int i = 0; i < net.nU; ++i) {
    for (int j = 0; j < net.nV; ++j) out.Add(net.rows[i][j].CalcCp(), step);
  }
}

template class NurbsSurface<double>;
template class NurbsSurface<float>;
