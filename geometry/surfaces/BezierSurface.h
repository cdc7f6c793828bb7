#pragma once
// BezierSurface<T>: the non-rational grid surface (element type 6) over plain
// control-point references. Despite the name it carries full B-spline knot
// vectors of degree 1 to 3 per direction; every weight is 1.
//
// Record (little-endian): element header, int32 CountU, int32 CountV, then
// per control point (U outer, V inner) int32 point index, int32 UV start,
// int32 UV count; then the U and V knot records. No weights, no positions:
// the reader takes positions from the shared points. The reader fails on a
// count below 0 or beyond the bytes left, a point index outside the points,
// a UV run outside the UV entries, and, for a non-empty net, a knot vector
// of a degree outside 1..3, of other than count + degree + 1 knots, or with
// a knot that is not finite.
//
// Evaluation reads the net only where the knots fit it: a net whose size
// does not match its knot vectors evaluates to the origin and answers no
// derivatives, rather than reading past its rows.

#include "foundation/containers/StaticArray.h"
#include "geometry/surfaces/GridSurface.h"

template <class T>
class BezierSurface : public GridSurface<T> {
 public:
  ObjectGrid<PntP<T>> net;  // [i][j], CountU() rows of CountV() references

  explicit BezierSurface(const Points<T>& pts, st_GCorePolygon* hostPol = nullptr);

  // Whether both knot vectors are valid and fit the net.
  bool IsNetValid() const;

  // ------------------------------------------------------ builders

  // Flags, knots and net from a grid of point indices (first and last rows
  // equal: closed in U; every row's ends equal: closed in V); the repeat
  // rows refer to the first rows again. False, nothing built, for fewer than
  // 2 rows or columns or an index outside the points.
  bool AllocGrid(const DynamicGrid<int>& idx);
  // The same with every index remapped into the remap's target points and
  // its UV run (uvs, when given, at the same grid place) copied there.
  bool AllocGrid(Remap<T>& remap, const DynamicGrid<int>& idx, const DynamicGrid<Interval>* uvs);
  // The bilinear patch on four corners: (0, 0) c[0], (0, 1) c[1], (1, 1)
  // c[2], (1, 0) c[3].
  void AllocFromQuad(const StaticArray<PntP<T>, 4, 4>& c);
  // The same through the first control points of loop[0..3]; false, nothing
  // changed, for fewer than four curves or an empty one.
  bool AllocFromCur(const Container<BaseSegment<T>>& loop);

  // ------------------------------------------------------ element slots
  Element<T>* Clone(const Points<T>& pts) const override;
  void Copy(const Element<T>& src) override;
  // The box of every stored control point, set; an empty net leaves the
  // inverted box (nothing inside), still set.
  void RefreshBox() override;
  void RemapPntLegacy(Remap<T>& remap) override;
  bool IsEqual(const Element<T>& o) const override;
  // Reads the record (header, CountU, CountV, per control point int32
  // point, UV start and UV count, the U and V knot records). False on a
  // short stream, a negative count, a point index outside the container, a
  // UV run (count not 0) outside its UV entries, or for a non-empty net a
  // knot vector that does not fit it. A count of 0 reads as the empty net
  // (0 x 0, written back so), whatever the other count.
  bool Import(MemBlockR& in, double version) override;
  bool Export(MemBlockW& out) const override;
  void Log(const char* name, int level) const override;
  int Type() const override { return ElemType_BezierSurface; }
  f_Elem Flag() const override { return 0x40; }
  f_SnapMask SurfSNapMask() const override { return 0x180; }
  int Pnt(const PntTopo& pt) const override { return net(pt.u, pt.v).pnt; }
  const PRef<T>& PC(const PntTopo& pt) const override { return net(pt.u, pt.v); }
  PRef<T>& PM(const PntTopo& pt) override { return net(pt.u, pt.v); }
  const PRef<T>& TpPC(const PntTopo& pt) const override;
  PRef<T>& TpPM(const PntTopo& pt) override;
  const Interval& Uv(const PntTopo& pt) const override { return net(pt.u, pt.v).uv; }

  // ------------------------------------------------------ surface slots
  using GridSurface<T>::RefreshNoPnt;
  void RefreshNoPnt(Points<T>& pts) override;

  // ------------------------------------------------- grid-surface slots
  // The sub-net of a Bezier src; nothing for another kind or ranges outside
  // its net. Knots and flags are the caller's.
  void AllocPIntr(const GridSurface<T>& src, const Interval& rangeU, const Interval& rangeV) override;
  // Nothing when b has fewer control points than a.
  void Alloc2SegU(const BaseSegment<T>& a, const BaseSegment<T>& b) override;
  void Alloc2SegV(const BaseSegment<T>& a, const BaseSegment<T>& b) override;
  bool AllocPatchIso(const Container<BaseSegment<T>>& segU, const Container<BaseSegment<T>>& segV,
                     const DynamicGrid<Vec3<T>>& cross) override;
  bool AllocPatchRefine(const Container<BaseSegment<T>>& segU, const Container<BaseSegment<T>>& segV,
                        const DynamicGrid<Vec3<T>>& cross, T tol, bool snap) override;
  GridSurface<T>* CloneEmptyGSur() const override;
  // degree is the new degree (1..3, not below the present one); null
  // otherwise.
  GridSurface<T>* CloneDegElevateU(int degree) const override;
  GridSurface<T>* CloneDegElevateV(int degree) const override;
  GridSurface<T>* CloneInsertKnot(const DynamicArray<T>* u, const DynamicArray<T>* v) const override;
  // Indices that name no removable knot are skipped.
  GridSurface<T>* CloneRemoveKnot(const EdgTopo& e, const DynamicArray<int>& knots) const override;
  // Towards target's knots: snapped within 1e-10, the degree raised first
  // when target's is higher, then the knots still missing inserted. Nothing
  // for a target that is not a valid vector, covers another range, or a net
  // that does not fit its knots.
  void RefineU(const BKnot<T>& target) override;
  void RefineV(const BKnot<T>& target) override;
  // 0, nothing moved, for a foot that is not finite.
  T ReposFP(typename GridSurface<T>::Foot& foot) override;
  // 0, nothing moved, for a record whose basis does not fit this net or
  // whose target is not finite.
  T ReposIsoPnt(const ReposSurfN<T>& rec) override;
  // Closed direction only, s > 0: the old item s of every row (column)
  // becomes item 0, the repeats rewritten from the new leading items.
  void ShiftClosedU(int s) override;
  void ShiftClosedV(int s) override;
  void CalcPnt(Vec3<T>& out, T u, T v) const override;
  void CalcPntGrid(ObjectGrid<PntP<T>>& out, const DynamicArray<T>& us, const DynamicArray<T>& vs) const override;
  bool CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const override;
  // Fills both rays; answers false, as callers expect of it.
  bool CalcAcc(BRay<T>& duu, BRay<T>& dvv, T u, T v) const override;
  // The collapsed-edge normal when there is one, else unit(Sv) x unit(Su)
  // (the ordinary cross product); false when that is shorter than 1e-10.
  bool CalcRayNorm(BRay<T>& out, T u, T v) const override;
  void WangSumF32(std::uint32_t& hash) const override;
  int CountU() const override { return net.nU; }
  int CountV() const override { return net.nV; }
  int operator[](const GP& gp) const override { return net(gp.u, gp.v).pnt; }
  int PntLegacy(int i, int j) const override { return net(i, j).pnt; }
  const PRef<T>& GridPC(int i, int j) const override { return net(i, j); }
  PRef<T>& GridPM(int i, int j) override { return net(i, j); }
  const PRef<T>& CornPC(e_Corn4 c) const override { return *net.Corn(c); }
  PRef<T>& CornPM(e_Corn4 c) override { return *net.CornM(c); }
  const PRef<T>& EdgUvPC(const e_Edg4& e, int a, int b) const override { return *net.EdgUVPnt(e, a, b); }
  void Cp(Vec3<T>& out, const GP& gp) const override { out = net(gp.u, gp.v).cp; }
  void Pw(PntPw<T>& out, const GP& gp) const override { out.Copy(net(gp.u, gp.v)); }
  T Weight(const GP&) const override { return T(1); }
};
