#pragma once
// Elements: the abstract mirror of one host mesh layer. Tools, commands and
// objects read the host geometry through it (input points, input elements
// as point-index lists, materials), work on it and write their result back
// through its virtual write operations. The base keeps the input data and
// materials and does what needs no host: resets, copying the input, turning
// one input element into a polygon, a unique material list, and moving,
// rotating and array-cloning the input by writing copies.
//
// Handles: st_GCoreVertex* and st_GCorePolygon* are the host's opaque point
// and polygon identifiers; the base answers null for every write, and the
// copy writers pass null handles on unchanged.
// Bad input: an element corner naming no input point is left out of the
// polygon AcquirePolygon makes and written on a null handle by the copy
// writers; NaN positions are written as they are.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/IntLists.h"
#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"
#include "foundation/text/DynamicString.h"
#include "options/sets/tools/uv/CMaterial.h"

struct st_GCoreVertex;
struct st_GCorePolygon;
class Wrap;
class Cur;
class Pol;
class Polys;
class ShpInst;
class ec_SegFull;
template <class T>
class Points;
template <class T>
class Surf;
template <class P, class PL, class T>
class UVMap;
template <class M, class P, class PL>
class UVMaps;

using PolysUVMaps = UVMaps<UVMap<Polys, Pol, double>, Polys, Pol>;

class Elements {
 public:
  VectorArray<Vec3<double>, double> inPnts;   // an input point's index is its position here
  IntLists inElems;                            // corners of each host polygon read, as input point indices
  IntLists pntElems;                           // per input point: the input elements using it
  Container<CMaterial> materials;              // elements name a material by its index here

  Elements() = default;
  Elements(const Elements&) = delete;
  Elements& operator=(const Elements&) = delete;
  virtual ~Elements() = default;

  // ------------------------------------------------------ resets and copies

  // Input points, input elements and point element lists emptied.
  virtual void ResetIn();
  virtual void ResetOut() {}
  // ResetIn and ResetOut (an implementation's tables too); the materials
  // emptied as well when mat is true.
  void Reset(bool mat);
  // The input becomes a deep copy of src's; the materials too when mat.
  virtual void CopyIn(const Elements& src, bool mat);

  // -------------------------------------------------------------- materials

  virtual int AddMatRGBunique(const DynamicString<char>& name, const Vec3<double>& rgb, int step) {
    return AddMatRGB(name, rgb, step);
  }
  // The first material with that name (unset compares as ""); it keeps its
  // colour. Otherwise a new one with name and rgb.
  int AddMatRGB(const DynamicString<char>& name, const Vec3<double>& rgb, int step);
  // A null name finds a material whose name was never set; any other name,
  // "" included, one whose name is set to the same text. A found material
  // takes rgb; otherwise a new one is appended.
  int AddMatNameUniq(const char* name, const Vec3<double>& rgb, int step);
  // The first material equal to m (name and colour), else a clone of m.
  int AddMatUniq(const CMaterial& m, int step);
  // map[j] = the index here of src's material j, cloned in when missing.
  void UnifyMaterials(DynamicArray<int>& map, const Elements& src);

  // ------------------------------------------------------------ the input

  // Input element elem as a new polygon over pts (owned by the caller), or
  // null for an element of fewer than two corners or a bad index. table has
  // one slot per input point: the point's index in pts once copied, else
  // -1; a point shared by several elements is copied once per table.
  Pol* AcquirePolygon(Points<double>& pts, int elem, DynamicArray<int>& table);
  // The box of the input points in cs; the empty box without points.
  BBox<double> CalcPntsBoxCS(const CSys<double>& cs) const;

  // -------------------------------------------- moving and copying the input
  // The mode's value 1 spreads the distance (or angle) over all copies;
  // any other value makes it the step between neighbours. A negative count
  // does nothing.

  // v == 0: nothing. count 0: every input point moved by v. count > 0: the
  // k-th copy written at k x step.
  void Move(const Vec3<double>& v, int count, const ec_SegFull& mode);
  // Anticlockwise about cs's K axis through its origin; copies also shifted
  // along K by k x shift step (count 0 ignores shift).
  void Rotate(const CSys<double>& cs, double angle, double shift, int count, const ec_SegFull& mode);
  // (counts.x + 1)(counts.y + 1)(counts.z + 1) - 1 copies, offset along cs's
  // axes by i, j, k times the spacing. With the spread mode an axis of count
  // 0 adds nothing.
  void ArrayClone(const CSys<double>& cs, const Vec3<double>& spacing, Vec3<int> counts, const ec_SegFull& mode);

  // ------------------------------------------------------------ the writers
  // Operations an implementation must provide.

  virtual void BuildBegin(Wrap& w) = 0;
  virtual void BuildEnd() = 0;
  virtual void WriteCurs(Container<Cur>& curs, Points<double>& pts, DynamicArray<int>* subset) = 0;
  virtual void WritePolys(Container<Pol>& pols, const PolysUVMaps& uv, const DynamicArray<int>* subset) = 0;
  virtual void WriteMat(Wrap& w) = 0;
  virtual void WriteUv(const Container<Pol>& pols, const PolysUVMaps& uv, const DynamicArray<int>* subset) = 0;
  virtual void ReadUv(Polys& polys) = 0;
  virtual void ReadMat(DynamicArray<int>& elemMat, DynamicArray<int>& other) = 0;
  virtual void Remove(int elem) = 0;
  virtual void Remove(DynamicArray<int>& elems) = 0;
  virtual void RemoveAll() = 0;
  virtual const BBox<double>* OutBox() const = 0;
  virtual int SketchColor(int elem) const = 0;
  virtual int MatI(int elem) const = 0;
  virtual void SetElemSelection(int /*elem*/, int /*selected*/) {}
  virtual void MovePnt(int /*pnt*/, Vec3<double>& /*pos*/) {}
  virtual st_GCoreVertex* WritePnt(const Vec3<double>& /*pos*/) { return nullptr; }
  virtual st_GCoreVertex* WritePnt(Points<double>& /*pts*/, int /*pnt*/) { return nullptr; }
  virtual st_GCorePolygon* WriteElem(int /*elem*/, const DynamicArray<st_GCoreVertex*>& /*corners*/) {
    return nullptr;
  }
  virtual void WriteSurfaces(Container<Surf<double>>& /*surfs*/, Points<double>& /*pts*/) {}
  virtual Surf<double>* AcquireSurf(Points<double>& /*pts*/, int /*elem*/, DynamicArray<int>& /*table*/) {
    return nullptr;
  }
  virtual Cur* AcquireNCur2(Points<double>& /*pts*/, int /*elem*/, DynamicArray<int>& /*table*/) const {
    return nullptr;
  }
  virtual Cur* AcquireNCurlegacy(Points<double>& /*pts*/, int /*elem*/, DynamicArray<int>& /*table*/) const {
    return nullptr;
  }
  virtual st_GCorePolygon* WriteShpInst(ShpInst& inst) = 0;
  virtual ShpInst* acquireShpInst(int elem) = 0;
  virtual void WriteOldPntMaps(const DynamicArray<st_GCoreVertex*>& /*pnts*/,
                               const DynamicArray<st_GCorePolygon*>& /*pols*/) {}
  virtual void drawSketchColor(st_GCorePolygon* pol, int colour) = 0;
  virtual bool IsPntSel(int pnt) const = 0;
  virtual bool IsElemSel(int elem) const = 0;
  virtual bool IsLWCurve(int elem) const = 0;
  virtual bool IsNurbsCurve(int elem) const = 0;
  virtual bool IsNurbsCurve2(int elem) const = 0;
  virtual bool IsFace(int elem) const = 0;
  virtual bool IsPatch(int elem) const = 0;
  virtual bool IsNurbsSurface(int elem) const = 0;
  virtual bool IsShpInst(int elem) const = 0;
  virtual bool IsOutBoxValid() const = 0;
};
