#pragma once
// Stair: the one-shot builder behind every stair tool and object. A caller
// constructs it over the element model it writes into and the "Steps" field
// of its own cell, calls exactly one layout (a rectangle, a chain, an arc or
// a spiral), then BuildStair, reads the builder's polygons, surfaces or
// curves and destroys it. The builder never writes into the host mesh.
//
// A layout makes the plan: the stair's coordinate system (K up), the cross
// lines (one more than the flights; cross line j runs across the stair from
// its left edge to its right edge where flight j starts) and one left and
// one right side per flight, each running in the climbing direction. A
// negative height is a stair that goes down from the drawn plane: the
// layout works in the plane lowered by the height and climbs back up to the
// drawn one. BuildStair cuts the flights into step records, and gives the
// stair its rise: without force the rise follows from "StepHeight", with
// force "StepHeight" follows from the rise.
//
// Bad input builds nothing: a layout that refuses its input leaves no
// coordinate system, and BuildStair then returns at once without touching
// the height or the step definition.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/math/CSys.h"
#include "foundation/math/CwAcw.h"
#include "foundation/ownership/SObject.h"
#include "geometry/curves/BaseSegment.h"
#include "objects/stairs/Step.h"
#include "tools/legacy/PrimObj.h"

class RailingOpt;
class StepsOpt;
// The railing builder's faults (objects/railings/RailingObj.h).
enum e_RailingFault : std::int32_t;
class Tag;
template <class T, int RowStep, int ItemStep>
class DynamicArray2D;

class Stair : public PrimObj {
  ZARVO_CELL_CLASS(Stair, PrimObj)
  ZARVO_CELL_FIELDS()

 public:
  using Seg = BaseSegment<double>;
  using Chain = Container<Seg>;

  // Field index (after "SetSuggest" and "UV").
  enum : int { kSteps = 2 };
  // The chain layout's arc-length tolerance for every side and cross line.
  static constexpr double kLengthTol = 1e-10;
  // Chain points where the chain turns back by less than this go (5 deg).
  static constexpr double kScratchAngle = 0.08726646259971647;

  // Over elements (which must outlive the builder), "Steps" linked to steps.
  Stair(Elements& elements, Tag& steps);
  ~Stair() override;

  // Links "Steps" to steps, dropping the previous link from its target's
  // partner list first.
  void SetSteps(Tag& steps);
  // Empties the cross lines, sides and steps; the coordinate system stays.
  void Reset() override;

  // ------------------------------------------------ layouts
  // (StairLayouts.cpp). cs is the tool's coordinate system; null lays out
  // in the default one (I = -X, J = Y, K = Z at the origin). Each layout
  // appends to the lists, so a builder takes one layout only.

  // One flight over the rectangle of signed width w and length l (mode and
  // hv are the rectangle tool's "Mode" and "OrientHV"); always lays out.
  void AllocRectangle(int mode, int hv, double w, double l, double height, const CSys<double>* cs);
  // One flight per chain segment, the stair lying on side (ec_LRC: 0 left,
  // 1 right, 2 centred) of the chain, width wide. False, nothing laid out,
  // for a width below tol (or not a number), fewer than two points, or
  // sides that cannot be offset.
  bool AllocChain(const VectorArray<Vec3<double>, double>& pts, int side, double width, double height,
                  const CSys<double>* cs, double tol);
  // Concentric steps from the arc of radius r and angle (radians) towards
  // its centre (outwards from the centre when going down). Nothing for a
  // radius or angle below tol, a full turn, or values that are not finite.
  void AllocArc(double r, double angle, double height, const CSys<double>* cs, double tol);
  // One curved flight between the inner radius r2 and the outer radius r1,
  // turning by angle. Nothing for r1 or angle below tol, radii within tol of
  // each other, or values that are not finite.
  void AllocSpiral(double r1, double r2, double angle, double height, const CSys<double>* cs, double tol);
  // Kept in the interface; does nothing.
  void IniCurToStair(VectorArray<Vec3<double>, double>& pts, DynamicArray2D<int, 1, 1>& rows, Curs& curs,
                     double tol);

  // ------------------------------------------------ steps and build
  // (StairSteps.cpp, Stair.cpp)

  // Fills the step list from the layout; height's sign picks the landing
  // flights of the alternating platform modes.
  void AllocCurveSteps(double height, double tol);
  // One flight with platforms (chain stairs): a whole landing, or a landing
  // filling the turn at each end with steps between. False after emptying
  // the whole builder when a piece cannot be cut into steps; false without
  // change when line or next is missing or both sides are.
  bool AddPlatformSteps(const Seg* left, const Seg* right, const Seg* line, const Seg* next, bool whole,
                        double tol);
  // Builds the steps, the rise, the surfaces (or a flat tool's outlines),
  // the side rails and the beams. height is a field holding the total rise
  // (a DblCell); it and "StepHeight" are updated as described above. Nothing
  // at all for a tolerance above "StepDepth" (or a depth that is not a
  // number) or without a coordinate system. With force and no steps the
  // height and "StepHeight" are left as they are.
  void BuildStair(bool force, Tag& height, e_CwAcw orientation, const RailingOpt& railing, double tol);
  // The side rail of side (ec_LRC: 0 left, 1 right; other values build
  // nothing), by "Rail" (StairRail.cpp). The side's pieces, record by
  // record (the records' lists compacted), offset outwards by the
  // railing's "Offset" in "Curve" and "Surface", each raised over its
  // tread from that tread's height to the next one's (a landing level at
  // its own) plus "High" ("Preset" and "Children": plus nothing). Then
  // "Surface" hangs a balustrade from the line down to "Low" (turned over
  // on the right); "Curve", "Preset" and "Children" keep the line as one
  // curve, gaps bridged by straight pieces, reversed on the left; "Preset"
  // builds a railing on that curve with the railing builder and takes its
  // surfaces and curves. Faults are the railing builder's: Value for a
  // height, offset or step height that is not finite (or a balustrade of
  // no height), Offset when the side cannot be offset, and whatever the
  // railing builder answers; a fault builds nothing of this rail except
  // what the railing builder built before it.
  e_RailingFault BuildRail(int side, const RailingOpt& railing, double tol);
  // The beams under a plate stair (StairBeam.cpp): "BeamCount" beams (1 to
  // kMaxBeams; any other count builds nothing) under the rear edges of the
  // treads, one set per run of flights between landings, as poly-lines
  // ("Beam" 1) or vertical plates on the layout plane (any other value).
  void BuildBeam(double tol);
  static constexpr int kMaxBeams = 1000;
  // The definition is attached to a click-to-place tool whose "DepthType"
  // is 0 (2D); false without a tool.
  static bool IsTool2d(const StepsOpt& steps);

  // The linked step definition; null while "Steps" is unbound.
  StepsOpt* Steps() const;

  // ------------------------------------------------ the plan
  Chain lines;           // cross lines; an entry may be null
  Chain lefts, rights;   // one per flight, in the climbing direction
  Container<Step> steps;
  SObject<CSys<double>> cs;  // none until a layout accepts its input
  // The first fault of the side rails of the last BuildStair (0: none).
  e_RailingFault railFault{};

 private:
  // The stair's frame from the caller's (or the default), lowered by a
  // negative height.
  CSys<double>& NewCs(const CSys<double>* given, double height);
  // One beam through its points: the start (and, ending on a landing, the
  // end) carried one step further down along its direction when it rises.
  void AddBeam(const VectorArray<Vec3<double>, double>& pts, bool endsOnPlatform, bool curve, int growth, double tol);
};
