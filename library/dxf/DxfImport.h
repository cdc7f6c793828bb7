#pragma once
// DXF import: the drawing model that dxflib's reader fills through its
// creation interface (CdxfBObj: layers, blocks and entities in file order),
// the build of that model into one parametric object per layer (NURBS
// curves and polygons, block inserts expanded), and the mapping between DXF
// colour numbers (the AutoCAD Color Index) and the 13 sketch colours.
//
// What the model keeps of a drawing: lines, arcs, circles, ellipses,
// polylines and splines as curve segments, 3D faces and polyface meshes as
// face points, inserts as a block name with a frame. Everything else
// (points, texts, dimensions, hatches, header variables, units) is dropped;
// coordinates are taken as they stand.
//
// Bad input never reaches the objects: an entity with a coordinate, radius,
// angle, scale or weight that is not finite, an ellipse without axes, a
// spline of fewer than two control points and a polyline of fewer than two
// distinct vertices are dropped; vertices and control points only join the
// polyline or spline opened just before them; an insert that would expand a
// block inside itself is skipped where it recurs, and inserts nest at most
// kMaxInsertDepth deep.

#include <string>
#include <unordered_map>

#include <dxflib/dl_creationinterface.h>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"
#include "foundation/ownership/Index.h"
#include "foundation/ownership/SObject.h"

class Curs;
class Elements;
class GObj;
template <class T>
class BaseSegment;
struct DxfBlock;
struct DxfBuildContext;

// The sketch colour the import gives DXF colour 0 (BYBLOCK): it names no
// sketch colour, and the export maps it back to 0.
constexpr int kDxfByBlockSketchColor = 13;
// The sketch colour of a colour number the ACI table does not hold (above
// 255, or 256 without a layer to resolve it).
constexpr int kDxfUnknownSketchColor = 12;
// How deep inserts may nest before the deeper ones are skipped.
constexpr int kMaxInsertDepth = 64;

struct DxfLyr {
  std::string name;
  int sketchColor = kDxfUnknownSketchColor;
};

// One entity of the drawing. The index (of Index) is the entity's layer,
// its position in the layer list. Each part is absent unless the entity's
// kind has it.
class DxfEntity : public Index {
 public:
  // A curve entity: an empty segment list and the closed flag; a copy of cs
  // when given.
  DxfEntity(int layer, bool closed, const CSys<double>* cs);
  // An insert: the block's name and a copy of cs when given.
  DxfEntity(int layer, const std::string& blockName, const CSys<double>* cs);
  // A face: an empty face-point list.
  explicit DxfEntity(int layer);
  DxfEntity(const DxfEntity&) = delete;
  DxfEntity& operator=(const DxfEntity&) = delete;
  ~DxfEntity() override;

  SObject<CSys<double>> cs;                       // local geometry into world
  SObject<Container<BaseSegment<double>>> segs;   // NURBS segments
  SObject<bool> closed;
  SObject<VectorArray<Vec3<double>, double>> facePnts;
  SObject<std::string> blockName;
  // A spline's knots as the file gives them; used when they suit its degree
  // and control points (clamped, non-decreasing, count = points + degree +
  // 1), else the segment gets the default knots.
  SObject<DynamicArray<double>> knots;

  // Adds the entity's curve or polygon to the object of its layer, or
  // expands the inserted block: local geometry is carried into world by the
  // entity's own frame, then by the frames of chain (the enclosing inserts,
  // outermost first) from the last to the first. The curve or polygon gets
  // sketchColour. An entity whose layer has no object adds nothing; an
  // insert naming no block adds nothing.
  void Build(Container<GObj>& objects, Container<DxfBlock>& blocks, DynamicArray<const CSys<double>*> chain,
             int sketchColour);
  // The same with a context shared by many calls (block lookup, the blocks
  // being expanded); chain is restored before it returns.
  void Build(DxfBuildContext& ctx, DynamicArray<const CSys<double>*>& chain, int sketchColour);
};

struct DxfBlock {
  std::string name;
  Container<DxfEntity> entities;
};

// The receiver of dxflib's reader. It carries the attributes and extrusion
// dxflib sets before each callback.
class CdxfBObj : public DL_CreationInterface {
 public:
  Container<DxfLyr> layers;       // in the order of the LAYER table
  Container<DxfEntity> entities;  // those met outside any block
  Container<DxfBlock> blocks;     // in file order
  Index currentBlock;             // the block being read, -1 outside one

  // The element model is not kept.
  explicit CdxfBObj(Elements& elements);
  CdxfBObj(const CdxfBObj&) = delete;
  CdxfBObj& operator=(const CdxfBObj&) = delete;
  ~CdxfBObj() override;

  // The position of the first layer named `name` exactly (case-sensitive);
  // 0 when none matches. A drawing without layers gets a layer "0" (White)
  // here, on first use.
  int CalcLyrIndex(const std::string& name);
  // The sketch colour of DXF colour number `colour`; layer, when 0 or more,
  // resolves 256 (BYLAYER) to that layer's colour. Negative numbers (a layer
  // switched off) count as their absolute value; 0 gives 13 (BYBLOCK);
  // numbers the ACI table lacks give 12; the others the fixed map or the
  // nearest sketch colour by the sum of the absolute RGB differences.
  int CalcSketchColor(int colour, int layer) const;
  // The axes of the object coordinate system of extrusion direction e by
  // the arbitrary-axis rule; the origin is left alone.
  static void CalcOCS(CSys<double>& cs, const Vec3<double>& e);
  // Axes from the current extrusion, origin = centre carried into world by
  // them (the centre of an arc or circle is given in that system).
  void CalcEntityCS(CSys<double>& cs, const Vec3<double>& centre);

  // objects is emptied and gets one object per layer (made on elements, in
  // layer order), then every top-level entity is built into them in file
  // order with the colour of its layer.
  void Build(Elements& elements, Container<GObj>& objects);

  // ----------------------------------------------- the callbacks that act
  void addLayer(const DL_LayerData& data) override;
  void addBlock(const DL_BlockData& data) override;
  void endBlock() override;
  void addLine(const DL_LineData& data) override;
  void add3dFace(const DL_3dFaceData& data) override;
  void addArc(const DL_ArcData& data) override;
  void addCircle(const DL_CircleData& data) override;
  void addEllipse(const DL_EllipseData& data) override;
  void addPolyline(const DL_PolylineData& data) override;
  void addVertex(const DL_VertexData& data) override;
  void addSpline(const DL_SplineData& data) override;
  void addControlPoint(const DL_ControlPointData& data) override;
  void addKnot(const DL_KnotData& data) override;
  void addInsert(const DL_InsertData& data) override;
  // Ends the polyline or spline that vertices and control points join.
  void endSequence() override;

  // ------------------------------------------------ the callbacks that do nothing
  void processCodeValuePair(unsigned int, const std::string&) override {}
  void endSection() override {}
  void addLinetype(const DL_LinetypeData&) override {}
  void addLinetypeDash(double) override {}
  void addTextStyle(const DL_StyleData&) override {}
  void addPoint(const DL_PointData&) override {}
  void addXLine(const DL_XLineData&) override {}
  void addRay(const DL_RayData&) override {}
  void addFitPoint(const DL_FitPointData&) override {}
  void addTrace(const DL_TraceData&) override {}
  void addSolid(const DL_SolidData&) override {}
  void addMText(const DL_MTextData&) override {}
  void addMTextChunk(const std::string&) override {}
  void addText(const DL_TextData&) override {}
  void addArcAlignedText(const DL_ArcAlignedTextData&) override {}
  void addAttribute(const DL_AttributeData&) override {}
  void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override {}
  void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override {}
  void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override {}
  void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override {}
  void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override {}
  void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override {}
  void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override {}
  void addLeader(const DL_LeaderData&) override {}
  void addLeaderVertex(const DL_LeaderVertexData&) override {}
  void addHatch(const DL_HatchData&) override {}
  void addImage(const DL_ImageData&) override {}
  void linkImage(const DL_ImageDefData&) override {}
  void addHatchLoop(const DL_HatchLoopData&) override {}
  void addHatchEdge(const DL_HatchEdgeData&) override {}
  void addXRecord(const std::string&) override {}
  void addXRecordString(int, const std::string&) override {}
  void addXRecordReal(int, double) override {}
  void addXRecordInt(int, int) override {}
  void addXRecordBool(int, bool) override {}
  void addXDataApp(const std::string&) override {}
  void addXDataString(int, const std::string&) override {}
  void addXDataReal(int, double) override {}
  void addXDataInt(int, int) override {}
  void addDictionary(const DL_DictionaryData&) override {}
  void addDictionaryEntry(const DL_DictionaryEntryData&) override {}
  void endEntity() override {}
  void addComment(const std::string&) override {}
  void setVariableVector(const std::string&, double, double, double, int) override {}
  void setVariableString(const std::string&, const std::string&, int) override {}
  void setVariableInt(const std::string&, int, int) override {}
  void setVariableDouble(const std::string&, double, int) override {}

 private:
  // Appends e to the current list (the current block's, or the top level)
  // and ends any open polyline or spline; answers e.
  DxfEntity* Add(DxfEntity* e);
  // The layer index of the current attributes.
  int CurrentLayer();
  Vec3<double> CurrentExtrusion() const;
  // An arc, circle or ellipse entity on frame cs taking over the pieces
  // (none: no entity).
  void AddPieces(int layer, const CSys<double>& cs, Container<BaseSegment<double>>& pieces);
  // Drops the open polyline or spline (a vertex or control point that is
  // not finite spoils it) with the rest of its records.
  void DropOpen();

  // The entity vertices and control points join; null when none is open.
  DxfEntity* openPolyline = nullptr;
  DxfEntity* openSpline = nullptr;
  // The first vertex of the open curve polyline, until the second makes its
  // first segment.
  Vec3<double> polylineStart;
  bool polylineStarted = false;
  // First position of each layer name, for CalcLyrIndex.
  std::unordered_map<std::string, int> layerIndex;
};

// Every curve's points made from its cached positions, with its closed flag
// from its geometry: a chain whose last control point lies exactly on its
// first is closed and ends on its first point.
void RefreshDxfCurvePoints(Curs& curs);

// dxflib reads the regular file at path into receiver; false when it is not
// a regular file that can be opened, or when dxflib throws (a declared count
// too large to allocate), which leaves receiver with what came before.
bool ReadDxfFile(const char* path, DL_CreationInterface& receiver);
// dxflib reads text into receiver; false when it reports a failure or
// throws.
bool ReadDxfText(const std::string& text, DL_CreationInterface& receiver);
