#pragma once
// UVMap and UVMaps: the named UV maps of a polygon set. A map keeps its own
// UV values and, per polygon of the set (in polygon order), a list with one
// value index per corner, -1 for a corner without UV. An empty list means the
// polygon has no UVs in this map; an empty slot (null) marks a removed
// polygon until the set is shrunk. Values are never shared between maps.
//
// The classes are templates over the polygon set P and its polygon PL so that
// they can be built before and tested apart from the set; their members live
// in UVMapsImpl.h and are instantiated for the mesh model's own set in
// Polys.cpp. A set answers three hooks, found by argument-dependent lookup:
//   int UvPolCount(const P&)                     polygon slots
//   int UvPolCorners(const P&, int i)            corners of polygon i, -1 for
//                                                an empty slot or a bad index
//   Vec3<double> UvPolCorner(const P&, int i, int k)  position of corner k
// and keeps its maps in a member `uvMaps`.
//
// Bad indices never reach memory: a polygon, corner or value index outside
// what exists is skipped, or read as "no UV" ((0, 0) and false).

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"
#include "foundation/text/DynamicString.h"

struct st_UV_OPTIONS;
template <class T>
class DynamicGrid;
template <class T>
class Container2D;
template <class T>
class QuadPolygon;

// The frame of a planar mapping: origin, a point on U, a point on V, and the
// polygon it maps (-1 for none).
template <class T>
struct PlanarUVCS {
  Vec3<T> origin;
  Vec3<T> pu;
  Vec3<T> pv;
  int pol = -1;

  // pv moved against the U direction by the projection of pv - origin on
  // pu - origin, so that pv - origin keeps only its part across U and the
  // frame is square; nothing when pu and origin coincide.
  void FixVpnt() {
    const Vec3<T> u = pu - origin;
    const T uu = u.Dot(u);
    if (!(uu > T(0))) return;
    pv = pv - u * ((pv - origin).Dot(u) / uu);
  }
};

template <class P, class PL, class T>
class UVMap {
 public:
  using Scalar = T;
  using Uv = Vec2<T>;
  using UvList = VectorArray<Vec2<T>, T>;

  DynamicString<char> name;  // the host vertex map's name
  UvList values;
  Container<DynamicArray<int>> pols;

  UVMap() = default;
  explicit UVMap(const char* mapName) : name(mapName) {}
  // n empty polygon lists.
  UVMap(const char* mapName, int n);
  UVMap(const UVMap& other) = default;
  UVMap& operator=(const UVMap& other) = default;
  virtual ~UVMap() = default;
  UVMap* Clone() const { return new UVMap(*this); }

  // The list of polygon i, or null for an empty slot or an index beyond the
  // slots.
  const DynamicArray<int>* List(int i) const { return i >= 0 && i < pols.count ? pols.items[i] : nullptr; }
  DynamicArray<int>* List(int i) { return i >= 0 && i < pols.count ? pols.items[i] : nullptr; }
  // The value of corner k of polygon i when it has one.
  bool CornerUv(Uv& out, int i, int k) const;

  // One list of n entries, all -1.
  void AddEmptyUVPol(int n, int step);
  // AddEmptyUVPol with each (listed) polygon's corner count; an empty slot
  // or a bad index of polys gets an empty list, so slots stay aligned.
  void AddEmptyUVPolys(const P& polys);
  void AddEmptyUVPolys(const P& polys, const DynamicArray<int>& indices);
  // Appends other's values, then copies of all its lists with the indices
  // raised by this map's former value count (-1 stays -1, empty slots stay
  // empty).
  void AddUvPolysExt(const UVMap& other);
  // Copies of other's listed lists, copying only the values they use, once
  // each; a listed polygon without a list gets an empty list.
  void AddUvPolysExt(const UVMap& other, const DynamicArray<int>& indices);
  // Keeps entry 0 of every list and reverses the others.
  void FlipPolygons();
  // Removes entry k of polygon i's list when both exist.
  void DeletePolPnt(int i, int k);
  // The distinct value indices the listed polygons use, in order of first
  // use (polygon order, then corner order), -1 left out, appended to used
  // (which the caller passes empty; its capacity is set to the number of
  // non -1 references first). mark is scratch: grown to the value count
  // when shorter, only the entries of used values are touched. Listed
  // polygons without a list, and entries naming no value of the map, are
  // skipped.
  void CalcObjUv(DynamicArray<int>& used, DynamicArray<bool>& mark, const DynamicArray<int>& pols) const;

  // Maps polygon frame.pol onto the plane of the frame: axes unit(pu - origin)
  // and unit(pv - origin), not made perpendicular; scale (U size, V size)
  // with the real-world flag, else the two axis lengths. Every corner gets a
  // fresh value. Maps nothing (false) without a polygon, when the polygon's
  // list does not have one entry per corner, or when a scale is below
  // 1e-5 (single precision) or not a number.
  bool MapPlanar(const PlanarUVCS<T>& frame, const P& polys, const st_UV_OPTIONS& options);
  // value[a] + t (value[b] - value[a]) for edge k (corners k and k + 1) of
  // polygon i; (0, 0) and false when either corner has no value.
  bool InterpolatePolEdgPnt(Uv& out, int i, int k, T t) const;
  // Barycentric UV of p in the 2-D triangle tri[0..2] whose corners carry
  // the values of corners[0..2] of polygon i; (0, 0) and false when a corner
  // has no value or the triangle has no area (its determinant is 0).
  bool InterpolatePolInPnt(Uv& out, int i, const Uv& p, const int* corners, const Uv* tri) const;

  // ---- quad grids (UVMapsQuadGrid.cpp, built for the mesh model's own set)
  // Node (j, k) of the rows x cols point grid gets one new value: (j, k)
  // with real-world size off and stretch mode 1; otherwise u = x(j, k) / x
  // of the column's last row and v = y(j, k) / y of the row's last column
  // (distances: x down column k, y along row j), scaled with real-world
  // size to the longest last line over U size and V size (not in U for
  // modes 3 and 5, not in V for modes 4 and 5); a line of zero length takes
  // the longest one's ratios. Then every cell's polygon (the quad grid's
  // cell when given, else the polygon using the cell's four node points)
  // gets the node's value at each corner on a node point; a polygon list
  // that does not fit its polygon is remade with -1 entries. Nothing for an
  // empty grid or a distance grid smaller than the point grid; cells
  // without a polygon are skipped.
  void MapQuadGrid(const DynamicGrid<int>& points, const DynamicGrid<Vec2<T>>& distances,
                   const Container2D<QuadPolygon<T>>* quads, P& polys, const st_UV_OPTIONS& options);
  // alongEdges: the points between two corners of every quad side get
  // values spaced by the side's accumulated lengths (edgeDistances, the
  // arrays cellEdges names per cell, x..w for sides 0..3) between the
  // corners' values, overwriting what they had. Otherwise every corner of
  // a quad's polygon without a value gets one interpolated in the
  // polygon's plane over the quad's triangle (corners 0, 3, 2) when it lies
  // in it, else over (2, 1, 0). Sides whose ends lack values, arrays that
  // do not fit their side and sides of zero length are passed over.
  void InterpolateQuadGrid(const Container<DynamicArray<T>>& edgeDistances, const DynamicGrid<Vec4<int>>& cellEdges,
                           const Container2D<QuadPolygon<T>>& quads, P& polys, bool alongEdges);
};

template <class M, class P, class PL>
class UVMaps : public Container<M> {
 public:
  using T = typename M::Scalar;
  using Uv = Vec2<T>;
  using UvList = VectorArray<Vec2<T>, T>;
  using Container<M>::items;
  using Container<M>::count;

  UVMaps() = default;
  UVMaps(const UVMaps& other) = default;
  UVMaps& operator=(const UVMaps& other) = default;

  // Appends a map with n empty lists; its index.
  int AddEmptyMap(const char* name, int n);
  // The map named so, or a new one without lists.
  M& AddEmptyMapDefer(const char* name, int n);
  // Index of the first map with that name (empty slots skipped; a map
  // without a name reads as ""), or -1; -1 for a null name.
  int FindMap(const M& map) const { return FindMap(map.name.Text()); }
  int FindMap(const char* name) const;
  // Orders this set as other: for each of other's maps in order, this set's
  // map of the same name, or a new one with n empty lists; this set's other
  // maps follow in their order. False (nothing changes) when other is empty.
  bool Unify(const UVMaps& other, int n);
  // For map j: map j of polys' maps appended (all, or the listed lists), or
  // empty lists when polys has no map j.
  void AddUvPolysExt(const P& polys);
  void AddUvPolysExt(const P& polys, const DynamicArray<int>& indices);
  // Every map appends a copy of polygon i's list (empty when it has none).
  void AddUvPol(int i, int step);
  // Every map appends a list whose entry k is entry positions[k] of polygon
  // i's list (-1 where that does not exist).
  void AddUVPol_oldpolpnt(int i, const int* positions, int n, int step);
  // For map j of other that has a list for polygon i: a copy of it with
  // fresh copies of its values; an empty list where other has none. Maps
  // beyond other's count get -1 entries sized like the first copied list.
  void AddUVPol_pntext(int i, int step, const UVMaps& other);
  // For map j of other: a new list, filled from values[j][indices[k]] when
  // other's polygon i list is not empty; maps beyond other's count get
  // indices.count entries of -1. A missing value gives -1.
  void AddUVPol_pntUVext(const Container<UvList>& values, const DynamicArray<int>& indices, int step, int i,
                         const UVMaps& other);
  // Every map deletes polygon i's list, leaving its slot empty.
  void SetPolNull(int i);
  // Rotates polygon i's lists by s places (entry p moves to p + s).
  void ShiftPolygonUV(int i, int s);
  // Keeps entry 0 of polygon i's lists and reverses the others.
  void FlipPolygonUV(int i);
  // Deletes the listed entries of polygon i's lists, one after the other.
  void DeletePolPntIUV(int i, const DynamicArray<int>& positions);
  // Polygon i's non-empty lists become [old[order[0]], old[order[1]], ...].
  void RepositionUVPolPnt(int i, const DynamicArray<int>& order);
  // Removes the empty list slots of every map, keeping order.
  void ShrinkNullPolys();
  // Deletes every map that holds no UV value (and the empty map slots),
  // keeping the order of the others.
  void ResetUnused();

  // For map j with a list for polygon i: out[j][o] = the value asked for
  // ((0, 0) where it does not exist). A map without out[j][o] is skipped.
  void EvalPnt(Container<UvList>& out, int o, int i, int k) const;
  // t is first rounded to single precision.
  void EvalOnPolEdg(Container<UvList>& out, int o, int i, int k, T t) const;
  // From the triangle of the first three 2-D points (and corners 0, 1, 2).
  void EvalInsidePol(Container<UvList>& out, int o, int i, const UvList& pts2d, const Uv& p) const;

 private:
  static Uv* Slot(Container<UvList>& out, int j, int o);
};
