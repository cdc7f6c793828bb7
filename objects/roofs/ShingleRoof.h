#pragma once
// The shingle builder: closed roof solids covered with copies of small
// library shapes. Each roof face gets a face frame and a slab-shaped roof
// volume around it, a grid of shingle rows and columns (with verge pieces
// and row drift) whose copies are clipped against the slab, so shingles end
// cleanly at eaves, verges and valleys (ShingleRoof.cpp). The lines where
// faces meet or end then get pieces along them: ridges and hips between two
// faces, barges along the verges of one face, with start and end pieces,
// overhangs, and a connector where several ridges and hips meet
// (ShingleRoofEdges.cpp).
//
// Frames: every placement frame has K along J x I; a shape point (x, y, z)
// of a piece goes to O + x I + y J + z K with the axes carrying the piece's
// size. The up direction is the k axis of the frame the caller passes.
//
// Tolerances: face normals and corner tests 0.001 rad; the roof-face band
// is (0.001, pi/2 - 0.001) from up; tol (the callers pass 1.5873015873e-6)
// for edge flags, point merging and the clip; 1e-10 for the inside test of
// an uncut piece.
//
// Refusals (no message, nothing built, nothing lost from the input): more
// than kMaxInputPolygons input polygons; a face or line whose pitch is not
// positive (shape size at or below its overlay) or whose layout would pass
// kMaxPieces pieces; a face whose offset outline degenerates (zero area,
// coincident or non-finite points). A face whose first corner is reflex is
// turned to start at its first convex corner before anything reads it.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "geometry/cuts/CVolumes.h"
#include "geometry/surfaces/SIEP.h"
#include "objects/base/ParamObj.h"
#include "objects/roofs/ShinglesPreset.h"

class AdjustTool;
class BShapeLibrary;
class Polys;
class Shape3D;
class ShinglesObj;

// The eleven part kinds, numbered like the shingle sub-types of the shape
// library; also the counter indices of RoofStatistic.
enum e_ShinglePart : std::int32_t {
  ShinglePart_Shingle = 0,
  ShinglePart_Left = 1,
  ShinglePart_Right = 2,
  ShinglePart_Top = 3,
  ShinglePart_TopStart = 4,
  ShinglePart_TopEnd = 5,
  ShinglePart_Slope = 6,
  ShinglePart_SlopeEnd = 7,
  ShinglePart_BargeLeft = 8,
  ShinglePart_BargeRight = 9,
  ShinglePart_Connect = 10,
};

// What a build placed: per part kind the pieces placed and how many of them
// the clip cut; per roof face its area and slope angle, in face order.
struct RoofStatistic {
  static constexpr int kParts = 11;
  std::int32_t placed[kParts] = {};
  std::int32_t cut[kParts] = {};
  DynamicArray<double> areas;
  DynamicArray<double> slopes;

  void Reset();
};

// The shapes a build places, one per part kind 0 to 9 (null: the part is
// not used) and the connectors in order. It owns none of them.
class RoofShapes {
 public:
  RoofShapes() = default;
  // From the roof's shape list: each loaded shape goes to the slot of its
  // sub-type (a later one replaces an earlier one; sub-type 10 joins the
  // connectors; others are ignored); then the regular shingle fills the
  // left slot when it is empty or the preset drifts, and the right slot
  // unless it is filled and the preset does not drift.
  explicit RoofShapes(ParamObj* roof);
  // From the object's parts that are switched on, each view's shape loaded
  // on first use with its materials merged into the object's elements; a
  // left shape of the left-barge sub-type moves to the barge slot, a right
  // one likewise; then the connector list's shapes in order. No fallback to
  // the regular shingle here.
  explicit RoofShapes(ShinglesObj& obj);
  RoofShapes(const RoofShapes&) = delete;
  RoofShapes& operator=(const RoofShapes&) = delete;

  Shape3D* Part(int kind) const { return kind >= 0 && kind < kSlots ? shapes[kind] : nullptr; }
  // The slot's shape is there and has geometry (points, polygons, surfaces
  // or instances).
  bool Has(int kind) const;
  static bool IsEmpty(const Shape3D* s);
  // The material numbers of s's polygons as the output's elements know
  // them: the map merging s's materials made, or null to keep them.
  const DynamicArray<int>* MaterialMap(const Shape3D* s) const;

  static constexpr int kSlots = 10;
  Shape3D* shapes[kSlots] = {};
  DynamicArray<Shape3D*> connectors;

 private:
  // Merges s's materials into e (once per shape) and keeps the map.
  void MergeMaterials(Shape3D* s, Elements& e);
  struct MatMap {
    const Shape3D* shape = nullptr;
    DynamicArray<int> map;
  };
  Container<MatMap> matMaps;
};

// The column and row layout of one face, in the face frame: x positions of
// the columns (the left verge column first when there is one) and y of the
// rows, with the scales and overlays they were laid with.
struct ShingleLayout {
  DynamicArray<double> columns;
  DynamicArray<double> rows;
  double s = 1;   // horizontal scale
  double o = 0;   // overlay between columns
  double t = 1;   // vertical scale
  double oy = 0;  // overlay between rows
  // False: no pieces (a pitch that is not positive, or past the limit).
  bool ok = false;
};

// One roof face of a volume.
class RoofPolygon {
 public:
  // Edge flag bits.
  enum : int { kOpen = 1, kValley = 2, kLeft = 4, kRight = 8, kBottom = 16, kTop = 32 };

  // Face `face` of src, one of the volume's roof faces `roofFaces`: the face
  // frame (k the normal at the first corner, i horizontal, j up the slope),
  // the outer loop turned anticlockwise in the frame and its edge flags.
  RoofPolygon(Polys& src, const DynamicArray<int>& roofFaces, int face, const CSys<double>& sys, double tol);
  RoofPolygon(const RoofPolygon&) = delete;
  RoofPolygon& operator=(const RoofPolygon&) = delete;

  // The roof volume and the regular, left and right shingles of the face.
  void CreateRegLeftRighShingles(Polys& out, const ShinglesPreset& preset, RoofShapes& shapes, double tol,
                                 RoofStatistic* stat);
  // The slab around the face's offset outline; false (no volume, W = H = 0)
  // when the outline degenerates.
  bool CreateRoofVolume(const ShinglesPreset& preset, RoofShapes& shapes, double tol);

  // The layout of a face W x H for the preset and the shapes' sizes (w0, h0
  // the regular shingle; wl, wr the verge shingles, 0 when absent) with or
  // without open left and right verges.
  static ShingleLayout Layout(double W, double H, const ShinglesPreset& preset, double w0, double h0, double wl,
                              double wr, bool openLeft, bool openRight);

  // Whether the face has an open left (right) edge: an edge of its left
  // (right) list carrying kOpen.
  bool OpenLeft() const;
  bool OpenRight() const;
  // Whether edge a-b (either way round) is one of the listed edges.
  bool HasEdge(const DynamicArray<int>& list, int a, int b) const;

  Polys* src;
  int pol;
  CSys<double> frame;   // moved to the offset outline's box corner by the volume
  double slope = 0;     // angle between k and up
  bool acwOwn = false;  // the face's own vertex order is anticlockwise in the frame
  DynamicArray<int> loop;   // outer loop, point indices, anticlockwise in the frame
  DynamicArray<int> flags;  // per edge of loop
  DynamicArray<int> bottom, right, top, left;
  double W = 0, H = 0;
  CVolumes volume;  // the slab, once built
  // The offset outline in the frame (after the origin moved), for callers
  // that check coverage.
  DynamicArray<Vec2<double>> outline;
};

// One line between two points of a volume.
class RoofEdge {
 public:
  enum : int { kNone = 0, kRidge = 1, kHip = 2, kBargeLeft = 3, kBargeRight = 4, kValley = 5 };

  // The line a-b of src: its kind from the roof faces that hold both points
  // (faces[k] is the RoofPolygon of roofFaces[k]); hips and sloping verges
  // are turned to run downward.
  RoofEdge(Polys& src, const DynamicArray<int>& roofFaces, const Container<RoofPolygon>& faces, int a, int b,
           const Vec3<double>& up);

  // The start and end pieces and overhang at point P; registeredAtP is the
  // number of lines registered at P.
  void CreateRidgeStartEndShingle(Polys& out, int P, int registeredAtP, const ShinglesPreset& preset,
                                  RoofShapes& shapes, RoofStatistic* stat);
  // The pieces along the line, from B back towards A.
  void CreateRidgeShingle(Polys& out, const ShinglesPreset& preset, RoofShapes& shapes, RoofStatistic* stat);
  // The connector at point P of the lines edges[registered[k]], chosen from
  // the shapes' connectors by the cost of matching their arms; E gives N.
  // Answers the candidate placed (its index in the connectors), or -1.
  static int CreateConnectShingle(Polys& out, int P, const RoofEdge& E, const Container<RoofEdge>& edges,
                                  const DynamicArray<int>& registered, const ShinglesPreset& preset,
                                  RoofShapes& shapes, RoofStatistic* stat);

  // The lines of one volume (after its faces): every outer-loop edge of
  // the roof faces once as a line in edges (the caller's, emptied first),
  // then the connectors, the start and end pieces and the pieces along the
  // lines, in that order.
  static void CreateEdgeShingles(Polys& out, Container<RoofEdge>& edges, Polys& src,
                                 const DynamicArray<int>& roofFaces, const Container<RoofPolygon>& faces,
                                 const Vec3<double>& up, const ShinglesPreset& preset, RoofShapes& shapes,
                                 RoofStatistic* stat);

  // The piece count and scale along a line of length L for a shape of
  // height H, overlay d: false (no pieces) for H <= d or past the limit.
  static bool LinePieces(double L, double H, double d, bool scaling, int& n, double& s, double& overlay);

  Polys* src;
  Vec3<double> N;
  Vec3<double> up;
  int kind = kNone;
  DynamicArray<SIEP> faces;
  int a, b;
  Vec3<double> A, B;
  Vec3<double> dir;
};

// piece becomes a copy of shape s's polygons (normalised shape space),
// moved by shift in shape space when given, placed by frame, its materials
// renumbered by shapes' map for s.
void MakeShinglePiece(Polys& piece, const Shape3D& s, const CSys<double>& frame, const RoofShapes& shapes,
                      const Vec3<double>* shift = nullptr);

class ShingleRoof : public ParamObj {
 public:
  static constexpr int kMaxInputPolygons = 4096;
  static constexpr int kMaxPieces = 1000000;

  // The elements and an empty preset.
  explicit ShingleRoof(Elements& elements);
  // The same, keeping the Shingles tool's two libraries and its tool (not
  // owned).
  ShingleRoof(Elements& elements, BShapeLibrary* presetLibrary, BShapeLibrary* shapeLibrary, AdjustTool* tool);
  ~ShingleRoof() override;

  // No frame of its own.
  bool CalcObjCSys(CSys<double>& cs) override;

  // Appends the pieces of every volume to out; up is sys's k axis.
  void BuildShingles(Polys& out, const CSys<double>& sys, ShinglesPreset& preset, RoofShapes& shapes, double tol,
                     RoofStatistic* stat);

  ShinglesPreset preset;
  BShapeLibrary* presetLibrary = nullptr;
  BShapeLibrary* shapeLibrary = nullptr;
  AdjustTool* tool = nullptr;
};
