#pragma once
// QuadElem: an element model that keeps its geometry as a mesh of triangles
// and quads (PlatfQuad) instead of host polygons. Written polygons are
// triangulated, each triangle remembering which of its edges lie on the
// polygon's outline; turning the output into the next input
// (QuadElemOutToIn) groups the triangles back into their polygons, whose
// outlines become the input elements. Per-face UV maps (QMaps) and material
// indices travel with the faces.
//
// Nothing in the system creates one yet: the operations that would need a
// host of its own (materials, UV and shape writes, selection and kind
// queries) give neutral answers: nothing written, nothing selected, no kind.
//
// Point indices of input faces name input points (inPnts). While a build is
// open, output faces name input-side indices (input points, then points new
// in this build); BuildEnd renumbers them into output points.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/Vec.h"
#include "foundation/text/DynamicString.h"
#include "geometry/mesh/BTopo.h"
#include "geometry/mesh/Elements.h"

// "The wrap's mesh will be modified": the tool framework's undo installs it
// at start-up (null until then); element models call it as a build begins.
using WrapMeshWillBeModifiedFn = void (*)(Wrap& wrap);
extern WrapMeshWillBeModifiedFn wrapMeshWillBeModified;

// State of an input point or face during a build.
enum e_MeshElem : std::int32_t {
  MeshElemUntouched = 0,  // kept (faces), not yet used (points)
  MeshElemUsed = 1,       // a point a written polygon uses
  MeshElemRemoved = 2,
};

// One mesh face: a triangle or a quad.
struct PlatfQuad {
  std::int32_t n = 3;                  // 3 or 4
  std::int32_t p[4] = {-1, -1, -1, -1};
  std::uint8_t edg[4] = {0, 0, 0, 0};  // edge k (p[k] -> p[k+1]) lies on the source outline
  std::int32_t mat = -1;               // material index, -1 none
  std::int32_t attr = -1;              // second attribute, copied through
  std::int32_t elem = -1;              // element (regrouped polygon) of the face
};

template <class T>
struct UvQuad {
  Vec2<T> uv[4];
};

// A named UV map with one entry per face, in face order.
template <class T>
class QuadMap {
 public:
  DynamicString<char> name;
  DynamicArray<UvQuad<T>> quads;

  QuadMap() = default;
  QuadMap(const QuadMap&) = default;
  QuadMap& operator=(const QuadMap&) = default;
  virtual ~QuadMap() = default;
  QuadMap* Clone() const { return new QuadMap(*this); }
  // Appends n zeroed entries.
  void AddEmptyQuads(int n);
};

template <class T>
class QMaps : public Container<QuadMap<T>> {
 public:
  // Index of the first map of that name, -1 when none.
  int FindMap(const char* name) const;
  // Appends an empty map of that name; its index.
  int AddEmpty(const char* name, int step);
  // The map of that name, added when missing (padded with as many zeroed
  // entries as the first map holds); map grows with -1 to the map count and
  // map[that map] = i.
  void Unify(DynamicArray<int>& map, const char* name, int i, int step);
};

// Face topology of a face list: per point its faces, per face four edge ids,
// per edge its faces (the face that made it first). Edge ids of a face sit
// at the position of the edge's first point.
template <class F>
class TriTopo : public BTopo<int> {
 public:
  const DynamicArray<F>* faces = nullptr;  // not owned
  Container<DynamicArray<int>> pntFaces;
  DynamicArray<int> faceEdges;             // 4 per face, -1 none
  Container<DynamicArray<int>> edgeFaces;

  void Reset();
  void CopyFrom(const TriTopo& src, const DynamicArray<F>* over);
  // Brings the topology up to date for faces first .. faces->count - 1.
  void AddFaces(int first, int pointCount);

  int PolCount() const override;
  int PolPntCount(int pol) const override;
  const int* PolPntArray(int pol) const override;
  void TwoPntIncidPolys(int a, int b, DynamicArray<SIEP>& out, bool pairs) const override;
};

class QuadElem : public Elements {
 public:
  DynamicArray<PlatfQuad> inFaces;
  TriTopo<PlatfQuad> topo;
  Container<QuadMap<double>> inMaps;
  Container<DynamicArray<int>> elemFaces;  // per input element its faces
  DynamicArray<std::int32_t> pntState;     // e_MeshElem per input point
  DynamicArray<std::int32_t> faceState;    // e_MeshElem per input face
  DynamicArray<int> outIndex;              // per input-side point its output point, -1 none
  DynamicArray<Vec3<double>> outPnts;
  BBox<double> outBox;
  bool outBoxUsed = false;
  DynamicArray<PlatfQuad> outFaces;
  QMaps<double> outMaps;
  DynamicArray<int> keptFaces;             // input faces the last BuildEnd carried over

  QuadElem();
  ~QuadElem() override;

  void ResetIn() override;
  void ResetOut() override;
  // Another quad model's faces, topology, maps (cloned) and element faces,
  // then the element input; any other model gives its element input only.
  void CopyIn(const Elements& src, bool mat) override;

  void BuildBegin(Wrap& w) override;
  void BuildEnd() override;
  void WriteCurs(Container<Cur>&, Points<double>&, DynamicArray<int>*) override {}
  void WritePolys(Container<Pol>& pols, const PolysUVMaps& uv, const DynamicArray<int>* subset) override;
  void ReadUv(Polys& polys) override;
  void ReadMat(DynamicArray<int>& elemMat, DynamicArray<int>& other) override;
  void Remove(int elem) override;
  void Remove(DynamicArray<int>& elems) override;
  void RemoveAll() override;
  const BBox<double>* OutBox() const override { return &outBox; }
  int SketchColor(int) const override { return -1; }
  int MatI(int elem) const override;
  bool IsOutBoxValid() const override;

  // Neutral answers: nothing written, nothing selected, no kind.
  void WriteMat(Wrap&) override {}
  void WriteUv(const Container<Pol>&, const PolysUVMaps&, const DynamicArray<int>*) override {}
  st_GCorePolygon* WriteShpInst(ShpInst&) override { return nullptr; }
  ShpInst* acquireShpInst(int) override { return nullptr; }
  void drawSketchColor(st_GCorePolygon*, int) override {}
  bool IsPntSel(int) const override { return false; }
  bool IsElemSel(int) const override { return false; }
  bool IsLWCurve(int) const override { return false; }
  bool IsNurbsCurve(int) const override { return false; }
  bool IsNurbsCurve2(int) const override { return false; }
  bool IsFace(int) const override { return false; }
  bool IsPatch(int) const override { return false; }
  bool IsNurbsSurface(int) const override { return false; }
  bool IsShpInst(int) const override { return false; }

  // The output becomes the next input, regrouped into elements.
  void QuadElemOutToIn();
  // Regroups faces first .. first + faceCount - 1 into elements and fills
  // the point element lists from point firstPoint on (pointCount points).
  void AddMeshPlatf_GroupQuads_Step3(int firstFace, int faceCount, int firstPoint, int pointCount);
  // Appends one UV entry per output map for the output face just written,
  // from corners pos[0..2] (positions in polygon pol's corner list); map[m]
  // names the UV map output map m takes values from, -1 none.
  void WritePolTriplesUv(const PolysUVMaps& uv, const DynamicArray<int>& map, int pol, const int* pos);
  // The same for a four-corner face; a corner without UV gets (0, 0).
  void WritePolQuadUv(const PolysUVMaps& uv, const DynamicArray<int>& map, int pol, const int* pos);
  // used[m] = new index of material m used by an output face (in material
  // order), -1 unused; map lists the used old indices. True when some
  // output face has no material.
  bool CalcReducedMat(DynamicArray<int>& used, DynamicArray<int>& map) const;
  bool IsOutQuadValid() const { return true; }

 private:
  int FirstFace(int elem) const;
};
