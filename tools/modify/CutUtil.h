#pragma once
// CutUtil: the base of the cut utilities (line, rectangle, point, knife,
// arc and circle cuts). A subclass turns its input tool's state into cut
// curves; the base holds what the cuts share: the choice of slice, subtract
// or intersect and of a 2D or 3D slice (the options' "Cut" member), the five
// in-viewport buttons with the rules that show them and correct the
// choices, the "Cutting" panel section, the outline of the polygon a 2D
// slice cuts, and the cut of one wrap. Abstract: the registry makes none.
//
// The cut of one wrap (Modify): the curves are frozen into polylines
// ("CurDiv" divisions per span, taken into 1 to kMaxCutDiv), taken from
// world into the wrap's object coordinates and either imprinted on the
// polygons they lie on (2D slice) or swept along the work-plane normal
// through the volumes, where the swept faces slice the polygons or the
// swept solid is subtracted from or intersected with the volumes. The
// working tolerance is a ten-thousandth of the diagonal of the volumes'
// box, but no more than a hundredth of the shortest edge of their polygons
// (a coarser one welds the points of fine meshes and thin walls together,
// and the booleans then keep or drop the wrong parts), and at least 1e-10
// (also when the volumes give no box).
//
// Refusals change nothing and are told once per choice (the platform
// service's message flag): a wrap that cannot be edited; cut curves with a
// point or a work plane that is no number; cut curves without length (no
// segment longer than 1e-10). An edit without volumes is told as "No
// polygons in scene!". A subclass that defines no cut (CalcCutCurs false)
// changes nothing silently.

#include "foundation/ownership/SMaster.h"
#include "tools/framework/Util.h"
#include "tools/modify/UtilFrame.h"

class BTool;
class But;
class CVolumes;
class Curs;
class NumPanel;
class Tag;
class TagPath;
class Ucs;
struct s_PanGenHelper;
template <class T>
class BBox;
template <class T>
class CSys;

class CutUtil : public Util {
  ZARVO_CELL_CLASS(CutUtil, Util)

 public:
  // "CutMode": what the cut does.
  enum : int { kCutSlice = 0, kCutSub = 1, kCutInt = 2 };
  // "SlcType": along the curves on their polygons, or swept through the
  // volumes.
  enum : int { kSlice2D = 0, kSlice3D = 1 };
  // The largest division count the cut freezes curves with: above it the
  // division's point counts overflow and its memory runs out long before a
  // boolean could use the points.
  static constexpr int kMaxCutDiv = 1000;

  CutUtil();
  ~CutUtil() override;

  // The five buttons in the input tool's button group ("2D" (2, 0) and
  // "3D" (3, 0) on "SlcType", "Slc" (1, 2), "Sub" (2, 2) and "Int" (3, 2)
  // on "CutMode"), once; nothing without a tool or options. The subclasses
  // call it at the end of their construction.
  void IniUtil() override;
  // When dirty: "Sub" and "Int" shown only for a closed, flat cut; on a
  // flat cut whose work plane lies on a polygon "2D" and "3D" shown only
  // while "CutMode" is 0; otherwise both hidden and "SlcType" corrected (to
  // 1 for a flat cut, to 0 for one that is not flat); then the base
  // refresh.
  void Refresh() override;
  // The polygon a flat 2D slice cuts (the work plane's picked polygon) in
  // colour 2.
  void Draw(Viewport& vp, Scene& scene) override;
  using Util::Modify;
  // Cuts the wrap's geometry (index is not used). See the file comment.
  void Modify(Wrap& wrap, int index, Scene& scene) override;
  // A cut always rewrites geometry: "Mesh", whatever the options say.
  int UtilMode() const override { return kUtilModeMesh; }

  // Appends the cut curves, in world coordinates, to the empty set given;
  // false when no cut is defined.
  virtual bool CalcCutCurs(Curs& curs) = 0;
  // Whether the curves enclose an area (subtract and intersect need it).
  virtual bool IsClosedCut() const = 0;
  // Every curve is a polyline ("Curve Division" has nothing to divide).
  virtual bool IsLinear() const { return true; }
  // The cut lies in the work plane.
  virtual bool IsFlat() const { return true; }

  // The "Cutting" section of every cut utility's panel: "Cut Mode", "Slice
  // Mode" (enabled while "CutMode" is 0 and the panel's work plane lies on
  // a polygon) and "Curve Division" (enabled while the panel's cut utility
  // is not linear).
  static void AddCutPanel(NumPanel& panel, s_PanGenHelper& gen);
  // The start of every cut panel: the snapping section, then the cutting
  // section.
  static void DeclareSnapAndCut(NumPanel& panel, s_PanGenHelper& gen);

  // The tolerance of a cut through volumes with this box: a ten-thousandth
  // of its diagonal, at least 1e-10; 1e-10 for a box that is not set or not
  // finite. With the shortest edge of the volumes' polygons, also no more
  // than a hundredth of it (an edge that is not finite is not counted).
  static double CutTolerance(const BBox<double>& box);
  static double CutTolerance(const BBox<double>& box, double shortestEdge);
  // The shortest edge between distinct corners of the volumes' polygons;
  // infinity without one.
  static double ShortestEdge(const CVolumes& volumes);
  // The work plane of the input tool; null for a tool without one.
  const Ucs* WorkUcs() const;
  // The work plane lies on a picked polygon.
  bool IsPickPol() const;

  SSlave<But> butSlc;
  SSlave<But> butSub;
  SSlave<But> butInt;
  SSlave<But> but2D;
  SSlave<But> but3D;
};

// The options' "Cut" field `name` (null without options) and its integer
// value (0 when missing).
Tag* CutOptTag(const char* name);
int CutOptInt(const char* name);
double CutOptDbl(const char* name);
// The path "Opt" -> "Cut" -> name for panel declarations.
void CutOptPath(TagPath& p, const char* name, unsigned long long valueKey);

// The frame of the cut utilities.
using CutUtilFrame = UtilFrameOf<CutUtil>;
