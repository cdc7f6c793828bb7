#pragma once
// GxElements: a back end of the element model that keeps no mesh of its
// own. Every polygon and curve written into it becomes a display record
// (EPolDat) of coloured triangles and coloured edges, and RenderMesh joins
// the records into one triangle list and one edge list for a graphics mesh.
// A library shape's preview is drawn this way: the shape writes itself in,
// the joined lists go to the preview's mesh.
//
// Colours: a colour of red, green and blue r, g, b is opaque,
// 0xFF000000 | floor(r 255) << 16 | floor(g 255) << 8 | floor(b 255), each
// component first clamped to 0..1 (not-a-number reads as 0). A face takes
// its material's colour when the material index lies in the material list
// and the material has a colour (the host reader leaves all three
// components at -1 when it has none); otherwise 0xFF777777. An edge takes
// the sketch colour of an index 0..12, otherwise 0xFF777777.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/mesh/Elements.h"
#include "ui/gx/MeshGx.h"

class CMaterial;

// The colour a face or an edge gets when it has none.
constexpr std::uint32_t kGxNoColor = 0xFF777777u;

// The opaque colour of r, g, b as stated above.
std::uint32_t GxColorRGB(double r, double g, double b);
// The face colour of a material index into materials.
std::uint32_t GxFaceColor(int material, const Container<CMaterial>& materials);
// The edge colour of a sketch colour index.
std::uint32_t GxEdgeColor(int sketchColor);

class EPolDat {
 public:
  // A polygon's record. Its planar form is made when missing (so the
  // polygon is changed), its outline and holes become the loops (the
  // corner ring itself when the bridges cannot be told apart), the normal
  // is that of its first, second and last corner (zero when they give
  // none), and its triangles are wound anticlockwise in its planar form:
  // a, b, c when the form runs anticlockwise, c, b, a otherwise. A polygon
  // that cannot be triangulated keeps its edges, without triangles. Every
  // loop of n points gives n edges, the last back to the first.
  EPolDat(Pol& pol, const Container<CMaterial>& materials);
  // A curve's record: the iso points of each segment in order (16 per
  // control point, each segment's end left out as the next one starts
  // there), then the curve's end, and one edge between each two
  // consecutive points. No triangles; a curve of fewer than two points has
  // no edges.
  explicit EPolDat(const Cur& cur);
  EPolDat(const EPolDat&) = delete;
  EPolDat& operator=(const EPolDat&) = delete;
  virtual ~EPolDat() = default;

  std::int32_t material = -1;
  std::int32_t sketchColor = -1;
  Container<DynamicArray<int>> loops;
  DynamicArray<s_GxVert_PosNormCol> triangles;
  DynamicArray<s_GxVert_PosCol> edges;
};

class GxElements : public Elements {
 public:
  GxElements() = default;
  ~GxElements() override = default;

  // The input (the base's) and every record.
  void ResetIn() override;
  // The joined triangles and edges emptied.
  void ResetOut() override;
  void BuildBegin(Wrap&) override {}
  void BuildEnd() override {}
  // One record per curve; the points and the selection are not used.
  void WriteCurs(Container<Cur>& curs, Points<double>& pts, DynamicArray<int>* subset) override;
  // One record per polygon, coloured from this model's materials; the UV
  // maps and the selection are not used.
  void WritePolys(Container<Pol>& pols, const PolysUVMaps& uv, const DynamicArray<int>* subset) override;
  void WriteMat(Wrap&) override {}
  void WriteUv(const Container<Pol>&, const PolysUVMaps&, const DynamicArray<int>*) override {}
  void ReadUv(Polys&) override {}
  void ReadMat(DynamicArray<int>&, DynamicArray<int>&) override {}
  void Remove(int) override {}
  void Remove(DynamicArray<int>&) override {}
  void RemoveAll() override {}
  const BBox<double>* OutBox() const override { return nullptr; }
  int SketchColor(int) const override { return -1; }
  int MatI(int) const override { return -1; }
  // Null: no shape instance is written (the element model's "none").
  st_GCorePolygon* WriteShpInst(ShpInst&) override { return nullptr; }
  ShpInst* acquireShpInst(int) override { return nullptr; }
  void drawSketchColor(st_GCorePolygon*, int) override {}
  bool IsPntSel(int) const override { return true; }
  bool IsElemSel(int) const override { return true; }
  bool IsLWCurve(int) const override { return false; }
  bool IsNurbsCurve(int) const override { return false; }
  bool IsNurbsCurve2(int) const override { return false; }
  bool IsFace(int) const override { return false; }
  bool IsPatch(int) const override { return false; }
  bool IsNurbsSurface(int) const override { return false; }
  bool IsShpInst(int) const override { return false; }
  bool IsOutBoxValid() const override { return false; }

  // Appends every record's triangles, then every record's edges, in record
  // order, to the joined lists. A kind with no vertices in any record
  // leaves its joined list as it was: callers empty the lists first
  // (ResetOut).
  void RenderMesh();

  Container<EPolDat> records;
  DynamicArray<s_GxVert_PosNormCol> triangles;
  DynamicArray<s_GxVert_PosCol> edges;
};
