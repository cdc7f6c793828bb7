#pragma once
// Step: the plan of one step or platform of a stair: the curves that bound
// its tread, on the layout plane, before any rise or thickness is given to
// it. The stair builder cuts each flight of its layout into records
// (AllocSteps), merges neighbouring platform records into landings
// (ReducePlatformSteps), and hands the records to the extrusion, the rails
// and the beams.
//
// A record owns every segment in it. Its front and back run across the
// tread from the left edge to the right edge; its side pieces run from front
// to back. The back extension and the extension pieces are the rear edge
// and the sides carried on by the step offset (plate stairs only).

#include <memory>

#include "foundation/containers/Container.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Edg4.h"

template <class T>
class CSys;
class Curs;
class Polys;
class StepsOpt;

class Step {
 public:
  using Seg = BaseSegment<double>;
  using Chain = Container<Seg>;
  using SegPtr = std::unique_ptr<Seg>;

  // A flight whose step count would pass this is refused: a stored depth
  // far below the flight's size would otherwise allocate without bound.
  static constexpr int kMaxSteps = 100000;

  bool platform = false;
  SegPtr front;    // may be null (a flight starting in a point)
  SegPtr back;     // may be null (a flight ending in a point)
  SegPtr backExt;  // only when both extension lists hold pieces
  Chain left, right;        // front to back; an entry may be null
  Chain leftExt, rightExt;  // the sides carried on by the step offset

  // Takes both pieces (either may be null) as the first entry of its side.
  Step(bool platform, Seg* left, Seg* right);
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;

  // The last control point of the last left (right) piece; without one, the
  // first (last) control point of the front. The Ext forms read the
  // extension lists with the same fall-back. A record with neither answers
  // the zero vector.
  Vec3<double> LeftLastCP() const;
  Vec3<double> RightLastCP() const;
  Vec3<double> LeftExtLastCP() const;
  Vec3<double> RightExtLastCP() const;

  // Appends the steps of one flight, edges {start line, right side, end
  // line, left side}, each possibly null. The flight gets n steps, n the
  // nearest whole number of "StepDepth" along the mean of its two side
  // lengths and at least 1; each present side is cut into n pieces of equal
  // length. False, appending nothing, when fewer than three edges are
  // present, both sides are absent or of zero length (or not finite), the
  // depth is not finite, or n would pass kMaxSteps.
  static bool AllocSteps(Container<Step>& steps, const Edg4<const Seg*>& edges, bool platform, const StepsOpt& def,
                         const Vec3<double>& up, double tol);
  // Merges every run of consecutive platform records into its first record:
  // the front of the first, the back (and back extension) of the last, the
  // side pieces of all in order. The double is not used.
  static void ReducePlatformSteps(Container<Step>& steps, double unused);

  // Appends the front, the back and every side piece that exists as curves
  // (no sketch colour) on new points of curs; extensions are left out.
  void ExportCurs2D(Curs& curs) const;

  // The surfaces of the records (StepExtrude.cpp): treads, bottoms, risers,
  // backs and sides by "Type", h the step height, K of cs the up axis,
  // orientation choosing which patches are turned over.
  static void ExtrudeToPolys(Polys& out, const Container<Step>& steps, StepsOpt& def, const CSys<double>& cs,
                             double h, e_CwAcw orientation, double tol);
};
