#pragma once
// LwElements: the element model over the host mesh. It reads the mesh of
// the current mesh edit into the input of Elements (points shared between
// the polygons that use them, each with its host identifier and type) and
// writes a build's result back through the same edit.
//
// Ownership and lifetime: the mesh-edit operation is the host's; identifiers
// are kept only for the edit that handed them out. Writes go through the
// operation of the last read.
// Bad input: an index outside the input answers false, -1 or null and
// writes nothing; host answers are taken as they come (a null record reads
// as a point at the origin or a polygon without corners, never a crash).

#include "geometry/mesh/Elements.h"
#include "geometry/mesh/ShpInst.h"
#include "sdk/MeshEdit.h"

template <class T>
class BaseSegment;
template <class T>
class FSurf;
template <class T>
class NSurf;

// Host types and tags the mirror tells apart.
namespace lwcode {
constexpr unsigned int kCUR2 = SDK_ID4('C', 'U', 'R', '2');
constexpr unsigned int kQCUR = SDK_ID4('Q', 'C', 'U', 'R');
constexpr unsigned int kQSUR = SDK_ID4('Q', 'S', 'U', 'R');
constexpr unsigned int kSHP3 = SDK_ID4('S', 'H', 'P', '3');
constexpr unsigned int kQDIM = SDK_ID4('Q', 'D', 'I', 'M');
constexpr unsigned int kCOLR = SDK_ID4('C', 'O', 'L', 'R');
// The tags of an SHP3 instance polygon.
constexpr unsigned int kSDIR = SDK_ID4('S', 'D', 'I', 'R');
constexpr unsigned int kPART = SDK_ID4('P', 'A', 'R', 'T');
constexpr unsigned int kSLIB = SDK_ID4('S', 'L', 'I', 'B');
constexpr unsigned int kSCOR = SDK_ID4('S', 'C', 'O', 'R');
constexpr unsigned int kSCOT = SDK_ID4('S', 'C', 'O', 'T');

// An SCOR text's four corner angles ("%lf %lf %lf %lf", blanks after them
// only) into out; false, out unchanged, for null or any other text.
bool ReadShpInstCorners(const char* text, Vec4<double>& out);
// An SLIB text's library kind ("%d", blanks after it only) as its
// non-negative remainder by the kind count; kind 0 for null or any other
// text.
e_LibType ReadShpInstLibType(const char* text);
}  // namespace lwcode

class LwElements : public Elements {
 public:
  st_MeshEditOp* op = nullptr;                         // of the last read; not owned
  DynamicArray<st_GCoreVertex*> inPntIds;              // parallel to inPnts
  DynamicArray<st_GCorePolygon*> inPolIds;             // parallel to inElems
  DynamicArray<unsigned int> inPolTypes;               // per input polygon, its host type
  DynamicArray<st_GCoreVertex*> outPntIds;             // of the build: input ids, then written
  DynamicArray<st_GCorePolygon*> outPolIds;
  int selMode = 0;
  int polType = 0;
  int layerMode = 0;
  DynamicArray<bool> layers;  // per 0-based host layer: listed (layer mode 4)

  LwElements() = default;
  ~LwElements() override;

  // ------------------------------------------------------------- reading

  // Reads the mesh of op into the input, emptying the mirror first.
  // selMode 1 keeps selected elements, 3 unselected ones, any other value
  // all; polType 0 reads every polygon type, another code that type only;
  // layerMode is the host's layer selector (4 also filters by the layers of
  // the "selected" layer list). Points used by a kept polygon and not kept
  // by the point scan are read through the polygon, once each, in order of
  // first use. A null op empties the mirror and reads nothing.
  void AddLwMesh(int selMode, int polType, int layerMode, st_MeshEditOp* op);
  // True when the mirror is empty or the host no longer knows one of its
  // points or polygons; asked through the stored operation, or through cur
  // (a build's own operation; the stored one belongs to an earlier edit).
  bool CheckDirty() const { return CheckDirty(op); }
  bool CheckDirty(st_MeshEditOp* cur) const;

  void ResetIn() override;
  // The input of src as this one's, with each element's kind: a host
  // mirror's types as they are, any other model's as its own answers
  // name them. The copy holds no host ids, so what is written from it is
  // new geometry and nothing of src is removed.
  void CopyIn(const Elements& src, bool mat) override;
  void ResetOut() override;

  bool IsPntSel(int pnt) const override;
  bool IsElemSel(int elem) const override;
  bool IsLWCurve(int elem) const override { return TypeIs(elem, POLY_CURV); }
  bool IsNurbsCurve(int elem) const override { return TypeIs(elem, lwcode::kQCUR); }
  bool IsNurbsCurve2(int elem) const override { return TypeIs(elem, lwcode::kCUR2); }
  bool IsFace(int elem) const override { return TypeIs(elem, POLY_FACE); }
  bool IsPatch(int elem) const override { return TypeIs(elem, POLY_PTCH); }
  bool IsNurbsSurface(int elem) const override { return TypeIs(elem, lwcode::kQSUR); }
  bool IsShpInst(int elem) const override { return TypeIs(elem, lwcode::kSHP3); }
  // The host type of input polygon elem; 0 outside the input.
  unsigned int ElemType(int elem) const;

  // The sketch colour named by the polygon's "COLR" tag; -1 for none.
  int SketchColor(int elem) const override;
  int MatI(int) const override { return -1; }
  // Materials from the host surfaces of the input polygons, one per distinct
  // surface (told apart by the host's one text per surface name), coloured
  // by the surface's "BaseColor" ((-1, -1, -1) when the host has none).
  void ReadMat(DynamicArray<int>& elemMat, DynamicArray<int>& other) override;
  int AddMatRGBunique(const DynamicString<char>& name, const Vec3<double>& rgb, int step) override;
  // The set's UV maps from the host's TXUV maps (a map with no value on the
  // set is not kept). Points and polygons naming no input (source -1) have
  // no value.
  void ReadUv(Polys& polys) override;

  // True when a QDIM polygon carrying tag spans the listed polygons: a
  // candidate among the polygons at the first point of the first listed one
  // all of whose points touch a listed polygon.
  bool isDimensionAssignedOnPolygons(DynamicArray<int>& pols, st_MeshEditOp* op, unsigned int tag);
  // Sum of the lengths of the selected two-point QDIM polygons.
  double CalculateTotalDistance();

  // Appends the host curve through input element elem's points, each span
  // cut into n parameter steps ((m - 1) n + 1 points for m points; two
  // points as they are; fewer than two, or n < 1, nothing).
  void CalculateLWCurvePoints(VectorArray<Vec3<double>, double>& out, int elem, int n);
  // The chord-weighted Hermite point between p[1] and p[2] at t; a tangent
  // whose two chords have no length is zero.
  static void CalculateLWCurvePnt(Vec3<double>& out, const Vec3<double>* p, double t);

  // The lookup table of a read; forwards to the legacy helpers.
  static int binstrom(const st_GCoreVertex* id, const struct PNTPNTID* table, int n);
  static struct PNTPNTID* createArray123PNTPNTID(st_GCoreVertex* const* ids, int n, int size);

  // ------------------------------------------------------------- writing

  void BuildBegin(Wrap& w) override;
  void BuildEnd() override {}
  st_GCoreVertex* WritePnt(const Vec3<double>& pos) override;
  // Point i written once per build: new points are added, moved input
  // points moved, the others answered by their output identifier; null for
  // an index outside pts or a point naming no identifier.
  st_GCoreVertex* WritePnt(Points<double>& pts, int i) override;
  void MovePnt(int i, Vec3<double>& pos) override;
  st_GCorePolygon* WriteElem(int elem, const DynamicArray<st_GCoreVertex*>& ids) override;
  // One face over the polygon's written points, with its surface and sketch
  // colour; its element index becomes its output polygon index. Nothing for
  // fewer than two points or a point that could not be written.
  void WriteFace(Pol& pol, int step);
  void WritePolys(Container<Pol>& pols, const PolysUVMaps& uv, const DynamicArray<int>* list) override;
  void WriteUv(const Container<Pol>& pols, const PolysUVMaps& uv, const DynamicArray<int>* list) override;
  bool drawPolElemMaterial(st_GCorePolygon* pol, int elem);
  void drawPolMaterial(st_GCorePolygon* pol, int mat);
  void drawSketchColor(st_GCorePolygon* pol, int colour) override;
  void SetElemSelection(int elem, int value) override;
  void WriteMat(Wrap& w) override;
  void WriteOldPntMaps(const DynamicArray<st_GCoreVertex*>& newPts,
                       const DynamicArray<st_GCorePolygon*>& newPols) override;
  // Removes input polygon elem, then each of its points no other input
  // polygon uses (each once). -1 or an index outside the input: nothing.
  void Remove(int elem) override;
  void Remove(DynamicArray<int>& elems) override;
  void RemoveAll() override;
  const BBox<double>* OutBox() const override { return nullptr; }
  bool IsOutBoxValid() const override { return false; }
  // The positions as new points and one host curve through them.
  st_GCorePolygon* DrawLWCur(VectorArray<Vec3<double>, double>& pts);

  // ------------------------------------------- stored curves and surfaces
  //
  // Readers take input polygon elem's control points through table (one
  // entry per input point, -1 until the point is added to pts, then its
  // index there; grown to the input when short), so curves and surfaces
  // that share a host point share one point of pts. A polygon whose tags
  // are missing or break the packing rules, whose counts run past its
  // corners or its text, whose degrees lie outside 1 to 3 or reach their
  // control-point count, whose knots are not finite or decrease, or whose
  // weights are not finite and positive gives nothing, and leaves pts and
  // table as they were. Every count is checked before anything is sized.

  // The curve of CUR2 polygon elem (sketch colour from its COLR tag, source
  // element elem); null for fewer than two corners or a segment count of 0.
  Cur* AcquireNCur2(Points<double>& pts, int elem, DynamicArray<int>& table) const override;
  // The curve of QCUR polygon elem: cubic segments over the corners, a
  // corner whose "NURBS Weight" value is negative ending one segment and
  // starting the next (a segment needs two corners); weights taken as their
  // absolute value, 0 as 0.0001, a corner without a value as 1. A curve
  // (perhaps without segments) for every input polygon; null outside.
  Cur* AcquireNCurlegacy(Points<double>& pts, int elem, DynamicArray<int>& table) const override;
  // The flat (kind 1) or grid (any other kind) surface of QSUR polygon
  // elem, element index elem, material -1; null as above, and when a CHCK
  // tag does not hold the corner count.
  Surf<double>* AcquireSurf(Points<double>& pts, int elem, DynamicArray<int>& table) override;

  // One curve as a CUR2 polygon (surface "Nurbs Curve") over its written
  // control points, a point two segments share listed twice; null for
  // fewer than two, a control point that cannot be written, or when the
  // host adds nothing.
  st_GCorePolygon* DrawNCur2(Points<double>& pts, Cur& cur);
  // DrawNCur2 of the listed curves (every curve when list is null).
  void WriteCurs(Container<Cur>& curs, Points<double>& pts, DynamicArray<int>* list) override;
  // Every surface present, in order: WriteFSurf or WriteNSurf by its kind.
  void WriteSurfaces(Container<Surf<double>>& surfs, Points<double>& pts) override;
  // One surface as a QSUR polygon with its tags, sketch colour and surface
  // (as a face's). A flat surface needs three control points, a grid one
  // more than two and a surface (IsValid). Neither enters the output list
  // nor changes its element index.
  st_GCorePolygon* WriteFSurf(Points<double>& pts, FSurf<double>& surf);
  st_GCorePolygon* WriteNSurf(Points<double>& pts, NSurf<double>& surf);

  // One instance as an SHP3 polygon: the origin, the ends of the three
  // axes scaled by the size, the extra points; tags SDIR, PART, SLIB, SCOR
  // (window and door kinds) and SCOT (collision type other than 0). Null
  // without a host state or when the host adds nothing.
  st_GCorePolygon* WriteShpInst(ShpInst& inst) override;
  // The instance of SHP3 input polygon elem, owned by the caller; null
  // outside the input. SLIB and SCOT numbers take the non-negative
  // remainder; a tag text that does not read completely gives the defaults.
  ShpInst* acquireShpInst(int elem) override;
  // The SCOR corner angles of elem into out; false without a complete one.
  bool acquireShpInstCornAngles(int elem, Vec4<double>& out) const;
  e_LibType acquireShpInstLibType(int elem) const;
  void acquireShpCollType(ShpInst& inst, int elem) const;

 private:
  bool TypeIs(int elem, unsigned int type) const { return ElemType(elem) == type; }
  // The text of input polygon elem's tag; null for none.
  const char* ElemTag(int elem, unsigned int tag) const;
  bool HasState() const { return op && op->state; }
  // The surface of a written polygon as a face's: the input polygon's for
  // an element index, else the material's, else the current surface.
  void DrawElemSurface(st_GCorePolygon* pol, int elemI, int material);
  // Writes every control point of segs, in order, onto ids (a point two
  // segments share twice); false at a null segment or a point not written.
  bool WriteSegPnts(Points<double>& pts, const Container<BaseSegment<double>>& segs,
                    DynamicArray<st_GCoreVertex*>& ids, int step);
  // Per input point, the input polygons that still use it (any type); made
  // by the first Remove after a read.
  DynamicArray<int> pntUses;
  DynamicArray<bool> removedElems;
};
