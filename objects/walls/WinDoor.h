#pragma once
// WinDoor: the one-shot builder of a library window or door. Up to three
// library shapes (layers) are fitted into a rectangular wall opening, each
// moved across the wall by its own offset and turned by quarter turns, and a
// drilling body is made from the first layer's outline so that the caller
// can cut the wall open. The wall is measured with rays into the scene's
// volumes; where the opening's left or right side runs along a wall corner
// or wall end the drilling body is bent along the corner's mitre and the
// fitted shapes are narrowed to follow it.
//
// The opening is a frame whose origin is its bottom-left corner and whose X
// and Y axes carry its width and height; Z is the wall's outward normal. A
// point (u, v) of the unit square lies at origin + u X + v Y.
//
// The caller owns everything handed in: the scene object, the corner cell
// (observed only), the shape array and the offset and rotation arrays must
// outlive the builder.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"
#include "options/OptLeg.h"
#include "tools/legacy/PrimObj.h"

class GObj;
class RectCorn;
class Shape3D;

class WinDoor : public PrimObj {
 public:
  static constexpr int kLayers = 3;

  // Over elements (the fitted shapes go into the builder's polygons on
  // them); scene owns the volumes the wall is searched in (null: nothing is
  // measured). shapes holds one entry per layer, null for a layer not in
  // use (entries past its count count as null); offsets and rotations hold
  // three values each (null: all 0).
  WinDoor(Elements& elements, GObj* scene, RectCorn& corn, DynamicArray<Shape3D*>& shapes, double* offsets,
          int* rotations);
  ~WinDoor() override;

  // Measures the wall from the first layer with a shape, builds the
  // drilling body into drill (made on the builder's elements when empty)
  // and fits every layer with a shape. False, nothing built, when no layer
  // has one.
  bool CreateWinDoor(SObject<Polys>& drill, CSys<double>& cs, double tol);

  // The shape's opening outline turned rot quarter turns into the opening,
  // in world and unit coordinates, and the depth, front and back faces
  // found by rays from its points and the opening's centre.
  void CalculateWallDepth(CSys<double>& cs, Shape3D& shape, int rot, double tol);
  // The corner angles and flags, and the drilling body when the drill mode
  // and the measured depth ask for one (a layer offset below 0 gives it an
  // intermediate ring at that depth).
  void CalculateWallDrillCorners(SObject<Polys>& drill, CSys<double>& cs, double offset, double tol);
  // Every layer with a shape fitted into the opening.
  void CalculateWindDoors(CSys<double>& cs, double tol);

  // The angle between the front face and the face beyond its edge on the
  // line a-b (the smallest when several edges lie on it), face receiving
  // that face's polygon index in the front volume; 0 and -1 when there is
  // none, the corner cell is off or the front face is unknown.
  double FindCornerAngle(int& face, CSys<double>& cs, Vec3<double>& a, Vec3<double>& b, double tol);
  // The mitre of the front face and face: its component along each unit
  // face normal is 1. out is left as it is without a front face.
  void FindCornerEdgNorm(Vec3<double>& out, int face);
  // b tan(pi/2 - angle/2) for a valid face and front face, else 0.
  double FindCornerOffset(int face, double b, double angle);

  // The insets of a side: offset tan(pi/2 - angle/2), 0 without a corner.
  double CornerInset(bool corner, double angle, double offset) const;

  // 0 writes the fitted shapes as polygons, 1 as shape instances.
  int polInst = 0;
  // "DrillMode": 0 Off, 1 Wall, 2 User (userDepth).
  std::int32_t drillMode = 0;
  double userDepth = 0;
  st_UV_OPTIONS uvOpt;

  double wallDepth = 0;
  std::int32_t frontFace = -1, backFace = -1;
  std::int32_t frontVolume = -1, frontPolygon = -1, backVolume = -1, backPolygon = -1;
  // The first layer's outline in world coordinates (the drilling profile)
  // and the same points in the turned unit square.
  VectorArray<Vec3<double>, double> outline;
  VectorArray<Vec3<double>, double> outlineUnit;
  // The drilling direction of each outline point: the wall normal, or at a
  // followed corner the corner's mitre.
  VectorArray<Vec3<double>, double> drillDirs;
  double leftAngle = 0, rightAngle = 0;
  // Per layer: its corner insets left no width above tol, so the layer was
  // fitted to the whole opening without them.
  bool insetsDropped[kLayers] = {false, false, false};

 private:
  Shape3D* Layer(int j) const;
  // An offset that is not finite counts as 0.
  double Offset(int j) const;
  int Turns(int j) const;
  Elements& elementsRef;
  GObj* scene;
  SSlave<RectCorn> corn;
  DynamicArray<Shape3D*>& shapes;
  double* offsets;
  int* rotations;
};
