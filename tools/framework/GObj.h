#pragma once
// GObj: the base of every parametric object, and the scratch geometry
// container the tools' build callbacks make on the fly. It reads its input
// from an element model it does not own, holds its working geometry (curves
// on their own points, a polygon set over the elements, curve groups over the
// curves, closed volumes), all owned by the object, and writes its result
// back into the same elements. A cell: wraps and picks observe it through
// SSlave<GObj> (its embedded master), which reads null once it is gone.
//
// An object made without an element model (GObj()) has no polygon set and
// reads nothing: every allocation step leaves it empty.

#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"
#include "options/sets/tools/snap/SnapMask.h"
#include "geometry/curves/CGroups.h"
#include "geometry/cuts/CVolumes.h"
#include "tools/framework/Choice.h"
#include "tools/framework/WrapBuff.h"

class BEvent;
class CsTool;
template <class T>
class BaseSegment;
template <class T>
class GeomPick;
template <class T>
class CSys;
class Elements;
class Scene;
class Hnd;
class NumPanel;
struct s_PanGenHelper;
class UVOpt;
class Wrap;
template <class T>
class BBox;
template <class T>
class PolPick;
template <class T>
struct Range;
template <class V, class S>
class VectorArray;

class GObj : public Choice {
  ZARVO_CELL_CLASS(GObj, Choice)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after Choice's "SetSuggest").
  enum : int { kUV = 1 };
  // The bits of ObjAllocFlag: which working geometry Alloc builds.
  enum : int {
    kAllocCurs = 0x01,
    kAllocGroups = 0x02,    // only with kAllocCurs
    kAllocPolys = 0x04,
    kAllocVolumes = 0x08,
    kAllocUv = 0x10,        // with kAllocPolys and/or kAllocVolumes
    kAllocTopo = 0x20,      // only with kAllocPolys
  };

  // Without element model: no polygon set, nothing to read.
  GObj();
  // Reads from and writes to elements, which must outlive the object.
  explicit GObj(Elements& elements);
  // Shares other's elements; empty curves, groups and volumes; a copy of
  // other's polygons (asNew: as new points, without element links).
  GObj(GObj& other, bool asNew);
  GObj(const GObj&) = delete;
  GObj& operator=(const GObj&) = delete;
  ~GObj() override;

  // The choice's drawing, then a dotted screen line from the centre of the
  // node's world box to that of its parent node (none without parent).
  void Draw(Viewport& vp, Scene& scene) override;

  // ----------------------------------------------------- life cycle
  virtual void IniObj();
  // Empties all working geometry: volumes, polygon set (with its points and
  // topology), curves, the curves' points and the groups.
  virtual void ResetGeom();
  // Whether the object produces geometry of its own (true), and whether it
  // changes the geometry of its parent node (false).
  virtual bool IsBuild() const;
  virtual bool IsModify() const;
  virtual bool IsLinkMe() const;
  // Writes the object's own geometry into its elements: nothing here.
  virtual void Write();
  // A modifier changes target's output here: nothing in the base.
  virtual void WriteModifier(Wrap& target, double tol);
  // 0: the object's coordinate system is its tool's; anything else: not.
  virtual int CSysOwner() const;
  // False: nothing linked. Called by derived objects during their refresh.
  virtual bool RefreshLinkToParent();
  virtual void RefreshSetSuggest(bool);
  // Offers the object's pivot and geometry near the event to the event's
  // scene snapping pass (BEvent::AddSnapPnt) for the kinds of mask
  // (GObjPick.cpp); nothing without a node.
  virtual void CalcNearSnap(BEvent& ev, const SSlave<Hnd>& hnd, SSlave<Wrap> wrap, f_SnapMask mask) const;
  // The object's coordinate system: its tool's, when CSysOwner() is 0 and it
  // has a construction-plane tool (the Choice's IsTool and ToolM, the one
  // tool the mouse, draw and reset requests reach too); false (cs untouched)
  // otherwise.
  virtual bool CalcObjCSys(CSys<double>& cs);
  // The tool's placement synchronised with cs (CsTool::SyncPlatfCSys, with
  // the scene of the object's node for mode 4); false (nothing done) under
  // the same conditions as CalcObjCSys.
  bool SyncPlatfCSys(const CSys<double>& cs, int mode);
  // The frame the object's node sits in: the parent node's, the node's own
  // placement without parent, and without node the frame that exchanges the
  // second and third axes (not the identity).
  CSys<double> ParentCSys() const;
  // The elements' output box in world coordinates (its corners taken from cs
  // to world); false and the single point at cs's origin when the elements
  // have no valid output box.
  bool CalcOutBoxWorld(BBox<double>& box, const CSys<double>& cs) const;
  // The elements' output box as it is; false and the single point (0,0,0)
  // when there is none.
  bool CalcOutBoxLocal(BBox<double>& box) const;
  // The tool is a CsTool whose "DepthType" is 0.
  virtual bool Is2d() const;
  // No curve, no polygon point, polygon, surface or shape instance, no
  // volume.
  bool IsEmpty() const;

  // ---------------------------------------------- geometry allocation
  // (GObjAlloc.cpp). The curve step replaces the curve set; the polygon step
  // adds to the polygon set without clearing it (callers that rebuild call
  // ResetGeom first). Order: curves (and groups), polygons (and topology),
  // volumes.
  void Alloc(ObjAllocFlag flags);
  // The same steps; its topology step also clears the topology first and
  // builds the surface edges.
  void Alloc(bool curves, bool groups, bool polygons, bool uv, bool topology, bool volumes);
  // Curves, polygons with uv and the full topology; always true.
  bool AllocObjectTopo(bool uv);
  // Detaches the polygons from the input elements: polygons and surfaces
  // lose their element, every point becomes new, and the input is reset, so
  // a later write makes new geometry instead of replacing the input.
  void ResetInElem();
  // A quad element model's triangulated output becomes its input again, so
  // that what reads the input sees what was last written; any other model
  // is left as it is.
  static void QuadOutToIn(Elements& e);
  // The curves first when asked, then the volumes; always true.
  bool AllocVolumesUV(bool uv, bool curves);

  // ------------------------------------------------- build steps
  // (GObjBuild.cpp). The modifier step writes this object's change into
  // target's object's elements; false and nothing written for an empty
  // object, a target holding no object, or one whose object is gone.
  bool BuildModifier(Wrap& target, double tol);
  // The complete build of an object inside a node tree.
  bool Build();
  void Log(const char* text);

  // ------------------------------------------------------ fields
  // Thin names over the field table (AllocTags and DefaultTags are the
  // table's): append "UV" when missing; the index of a field name (id set to
  // the table's serial); the UV options back to their defaults.
  void MoveToDataItems861();
  // The field index of a name (-1 for none); id receives 861, the
  // declaration number, whatever the name.
  static int StatTagFind861(const char* name, int& id) {
    id = 861;
    return StatTagFind(name);
  }
  void UVDefault();
  // The "UV" value; null when the field is missing.
  UVOpt* UV() const;

  // ------------------------------------------------ UV options (GObjUv.cpp)
  // The builders' record from the object's "UV", member by member (the
  // stretch mode starts at -1 and then takes the field's value). Without the
  // field the record is that of a new field: no UV map.
  void FillUvOptions(st_UV_OPTIONS& out) const;
  // Declares the panel section "UV Maps": its group, "Make UV Map", and
  // "Real-World Size" and the two sizes, each enabled only while the
  // switches above it are on. The paths start at the object's "UV".
  static void AddUvPanel(NumPanel& panel, s_PanGenHelper& gen);

  // ------------------------------------------------------ picks of edges
  // The segment a pick names, owned by the object: segment EdgI of curve
  // ItemI for a curve segment pick, edge EdgI of loop Ih of surface ItemI
  // for a surface edge pick; null for any other pick or one naming nothing
  // here.
  const BaseSegment<double>* PickSeg(const GeomPick<double>& p) const;
  // Both picks name the same edge: the same segment of the same curve, or
  // surface edges running through the same points (either way round, so
  // the two sides of a shared edge are one edge).
  bool IsEqualPickEdg(const GeomPick<double>& a, const GeomPick<double>& b) const;
  // A pick of an end point of a curve segment moves to the segment's other
  // end; polygon and surface edge picks as the polygons flip them; others
  // unchanged.
  void FlipEndSegPntI(GeomPick<double>& p) const;
  // A curve segment pick names the segment end nearer its parameter (the
  // first point without one); surface edge picks as the polygons align
  // them; others unchanged.
  void AlignToEndSegPntI(GeomPick<double>& p) const;

  // ---------------------------------------- selection picks (GObjPick.cpp)
  // Picks carry indices only: they go stale when the object rebuilds, and a
  // pick naming nothing here resolves to null or -1.

  // One curve segment pick per segment of every curve whose element is
  // selected, appended; nothing when every curve or none is selected.
  void CalcSelCurSegPics(Container<GeomPick<double>>& out) const;
  // One surface edge pick per outer, non-singular edge of the selected
  // surfaces, each topological edge once (on the first surface reaching
  // it); nothing when every surface or none is selected. Needs the surface
  // topology with its edges (AllocObjectTopo): an edge it does not know
  // yields no pick.
  void CalcSelSurfEdgPics(Container<GeomPick<double>>& out) const;
  // Same kind on the same item: curve picks by segment and point, surface
  // edge picks by loop, edge and point, polygon picks by edge; other kinds
  // never. Surface edge picks on different surfaces: the same edge either
  // way round.
  bool IsEqualPick(const GeomPick<double>& a, const GeomPick<double>& b) const;
  // The point index of a point on a curve segment (into the curves' points)
  // or of a surface control point (into the polygon set's points); -1 for
  // any other pick.
  int PickPnt(const GeomPick<double>& p) const;
  // The point record a point pick names: on a curve segment, a surface
  // control point, or a point of the curves or of the polygon set; null
  // otherwise.
  const Pnt<double>* PickPntPos(const GeomPick<double>& p) const;

  // ------------------------------------------ point insertion (GObjAddPoint.cpp)
  // Inserts a point at position into the curves, polygons and surfaces the
  // picks name and writes the changes into the elements (the caller has
  // opened the write). Each picked curve (a curve pick with a segment and a
  // finite parameter) is cut at all of its picks at once and written as
  // separate pieces that share one point there, then its element removed;
  // then the polygons and surfaces take in the picked points
  // (Polys::IncludePicks), are written, and their old elements removed.
  // (New geometry goes in before the old goes out, so the points they
  // share stay in the host.) With no picks a lone point is written. A
  // position that is not finite, or an object without elements, writes
  // nothing. tol is the working tolerance of the cuts and merges.
  void AddPoint(const Vec3<double>& position, const Container<GeomPick<double>>& picks, double tol);

  // ---------------------------------------- conversions (GObjConvert.cpp)
  // Each appends to its output and leaves what the output held in place;
  // new points are new points without a host vertex. Nothing is reported:
  // empty input makes nothing, polygons collapsing to two points or fewer
  // are dropped.

  // Every surface edge and every polygon edge (hole edges included) becomes
  // a straight one-segment curve on a copy of polys' points, then the
  // curves are joined within 1e-10 (with join false every edge stays a
  // curve of its own). The surfaces' edge segments are re-allocated and
  // the polygons get their planar forms.
  static void CONVERT_Polys_Curs(Curs& out, Polys& polys, bool join = true);
  // One polygon per poly-line of curs with segments (its vertices: the
  // segments' first points, and the last point of an open one), with the
  // curve's sketch colour, merged within tol and repaired. masks, when
  // given, receives per vertex the OR of the ids of the segments meeting
  // there (0 for none), also for a polygon that is dropped.
  static void CONVERT_PolyLines_Polys(Polys& out, Curs& curs, double tol, DynamicArray<int>* masks);
  // Polygons with holes from the groups, frozen with freezeErr: the inner
  // loops fill, outlines and lone open curves are hole loops (masks: the
  // inner loops' and open curves' vertices, then the outlines'). With
  // removeInner a polygon inside an odd number of loops goes. The empty
  // slots of out are removed; only the new polygons take holes, are
  // repaired and face `facing`.
  static void CONVERT_Groups_Polys(Polys& out, CGroups& groups, double freezeErr, bool removeInner,
                                   const Vec3<double>& facing, double tol, DynamicArray<int>* masks);
  // The same as flat surfaces, without freezing; lone open curves are
  // ignored.
  static void CONVERT_Groups_Nurbs(Polys& out, CGroups& groups, bool removeInner, const Vec3<double>& facing,
                                   double tol);
  // One flat surface per closed curve with segments, on new points of out,
  // with the curve's sketch colour; open curves are skipped.
  static void CONVERT_Curs_Nurbs(Polys& out, Curs& curs, double unused);

  // ------------------------------------------ extrusion (GObjExtrude.cpp)
  // Into this object's polygon set (nothing without one); new points are
  // copies moved by the vector, without host vertex. Nothing is reported.

  // The set's polygons and surfaces (after src's are appended, with their
  // UVs, when src is given) become the bases of a solid along v: bases
  // turned against v, top copies along v, and walls along every edge no
  // other base uses, wound so that they face out. removeBase deletes the
  // bases (empty slots stay). With uv given and active, every UV map gives
  // the wall strips UVs (uv's stretch mode is set to 1). Nothing for a v
  // shorter than tol or not finite.
  void ExtrudeUV(Polys* src, const Vec3<double>& v, int removeBase, double tol, st_UV_OPTIONS* uv);
  // The curves, frozen with freezeErr, into side quads along v, and closed
  // ones also into a base cap facing against v and a top cap along it;
  // the curve's sketch colour on all of them.
  void extrudeCurs_Polys(Curs& curs, double freezeErr, const Vec3<double>& v);
  // One ruled NURBS strip along v per segment of every curve, over new
  // points for the curve's control points and their moved copies, with the
  // segment's weights. A closed curve's last strip ends on its first point.
  void ExtrudeOpenCurs_Nurbs(Curs& curs, const Vec3<double>& v);
  // The object's geometry extruded along v, written as polygons (type 0) or
  // NURBS surfaces (type 1) in place of every curve, polygon and surface of
  // the object (removed after the writes): the open curve chains of the
  // groups as side walls (curves frozen with freezeErr), the closed groups
  // as faces (polygons with holes, or flat surfaces on their region loops)
  // extruded into capped solids, and the object's polygons and surfaces
  // extruded likewise (ExtrudeUV with extendMode and uv). Nothing for a v
  // shorter than tol or not finite, or without elements.
  void Extrude(int type, const Vec3<double>& v, double freezeErr, double tol, int extendMode, st_UV_OPTIONS* uv);
  // src (moved; without uv its UV maps dropped) and curves (moved) extruded
  // along plane's third axis from below the lowest to above the highest
  // bounding sphere of vols' volumes; nothing when vols holds none.
  void extrudeCursPolysOnUCStoFitVolumes(Polys* src, Curs* curves, double freezeErr, const CSys<double>& plane,
                                         GObj& vols, double tol, st_UV_OPTIONS* uv);

  // ------------------------------ curve booleans and slicing (GObjBool.cpp)
  // The curve cuts work in the principal plane facing the work plane: the
  // axis of the largest component of its K (y over x, z over both on
  // equal magnitudes).

  // The object's curves (the existing geometry) combined with the new
  // curves newCurs by mode, into result (appended): add and sub keep the
  // outline of the union or difference with the loops of regions, int
  // keeps all pieces of both, cut only the existing curves divided at the
  // new ones. cutList, when given, receives the indices of the object's
  // curves the result replaces; cutPoints, when given, is emptied and
  // receives the cut positions (int and cut). The object's curves keep
  // their geometry; their cut lists are emptied. Mode off or a value
  // outside the five modes does nothing.
  void RT_CURS_bool(Curs& result, DynamicArray<int>* cutList, Curs& regions, Curs& newCurs, e_RTBOOL mode,
                    double tol, const CSys<double>& plane, VectorArray<Vec3<double>, double>* cutPoints);
  // Writes the outcome into the elements: mode off writes newCurs as they
  // are; any other mode writes its result, the pieces that meet end to end
  // joined within tol into one curve (not those of a cut, which stay
  // apart), then removes the host curves the
  // boolean replaces (after the write: the pieces stand on their points).
  // Nothing without elements.
  void AddCurs(Curs& regions, Curs& newCurs, e_RTBOOL mode, const CSys<double>& plane, double unused, double tol,
               VectorArray<Vec3<double>, double>* cutPoints);
  // Imprints the curves (frozen into poly-lines within freezeErr) on the
  // volumes' polygons lying under them within tol: every cut host polygon
  // is removed and its pieces written, as one set (sliceMode 1) or one set
  // per connected piece (other non-zero modes). Mode 0 writes nothing.
  void SlicePolyLine(Curs& curves, int sliceMode, double freezeErr, double tol);
  // Cuts the engine's polygons along every segment of the poly-lines that
  // lies in a polygon's plane within tol at both ends.
  static void CUT_Polys_PolyLines(CutEdgLeg& engine, BBtree<Pol>& tree, Curs& lines, double tol);
  // Cuts the volumes with the polygons of cutters: a volume they meet has
  // its cut host polygons removed and their pieces written; a volume they
  // miss has only its polygons without host element written (those are not
  // in the mesh yet). Nothing for cutters without polygons.
  void SliceWithPolygons(Polys& cutters, double tol);
  // vol (with its box tree) cut by the polygons of knife and split along
  // the cuts into pieces (UVs kept); split lists vol's polygons the pieces
  // replace. Nothing is written. False when knife cuts none of them.
  static bool CutVolumeWith(CutEdgLeg& vol, BBtree<Pol>& tree, CutEdgLeg& knife, Polys& pieces,
                            DynamicArray<int>& split, double tol);

  // ------------------------------------- trimming and rescale (GObjTrim.cpp)
  // The region of the picked polygon's connected group that the other
  // polygons bound and the pick's foot lies in is removed from the host;
  // the rest of the group stays (its uncut polygons left in place, its cut
  // ones replaced by their pieces).
  // Nothing for a pick naming no polygon, or one without a host element;
  // nothing either when the other polygons cut none of the group.
  void TrimPolygon(Wrap& wrap, PolPick<double> pick, double tol);
  // Rescales the polygons and curves axis by axis to the placement's axis
  // lengths, the parts of box inside the intervals (intervals[0..2], one
  // list per axis; null for none) scaled by fixedScale instead and the
  // rest stretched to fill, then places them by the placement's origin and
  // directions. A coordinate outside the box maps to 0 (the box must hold
  // the geometry). Nothing for a box that is not set.
  void TransfShape3D_DimIntervals(CSys<double>& placement, Vec3<double>& fixedScale,
                                  DynamicArray<Range<double>>* intervals, BBox<double>& box);
  // x mapped from the first input part holding it onto the output part of
  // the same index; a zero-length input part maps to its output start; x in
  // no part gives 0.
  static double TransfShape3D_DimIntervals_Evaluate(const DynamicArray<Range<double>>& in,
                                                    const DynamicArray<Range<double>>& out, double x);

  // ------------------------- knife, trim and booleans by a click (GObjCutBool.cpp)
  // The click tools find crossings in a cut plane taken from the view the
  // scene's event was clicked in: the view's own frame for a principal
  // view; for a free view the work plane the scene stores, else the +Z
  // view's frame (also without a scene or a viewport).
  static CSys<double> CutPlane(const Scene* scene);
  // The principal axis curves on plane are cut along (PAxis.h's
  // CrossingAxis of its K).
  static e_PAxis CrossingAxis(const CSys<double>& plane);

  // The knife lines, as pairs of end points appended to ends: a to b, then
  // for j = 1 to n that line moved by j d s and by -j d s, with s the unit
  // vector of normal x (a - b) (zero when a equals b, or a - b lies along
  // the normal). A count below 0 adds no side lines.
  static void KnifeLineEnds(VectorArray<Vec3<double>, double>& ends, const Vec3<double>& a, const Vec3<double>& b,
                            int n, double d, const Vec3<double>& normal);
  // The largest side-blade count a knife takes: the shared cut option may
  // hold more, which would make the blades (and the cuts) without bound.
  static constexpr int kMaxKnifeBlades = 512;
  // Cuts the curves and volumes along the knife from a to b with n side
  // blades d apart on each side (none when tol exceeds d; n is kept within
  // 0 and kMaxKnifeBlades): the curves the lines cross are replaced by
  // their pieces (the lines are not written), and the polygons of every
  // volume whose box the blade reaches by the pieces they split into along
  // the blade (the lines swept along plane's K through the volume's
  // bounding sphere), UVs interpolated. A volume the blade misses is left
  // untouched. Nothing for end points or a plane that are not finite, a
  // line no longer than tol, or without elements.
  void Knife(const Vec3<double>& a, const Vec3<double>& b, int n, double d, double tol, const CSys<double>& plane);
  // The stretch of the picked curve between the crossings (with any curve,
  // itself included, seen along the plane's crossing axis) nearest the
  // pick goes: the picked curve is replaced by what remains of it. False,
  // nothing changed, for a pick that is not a curve pick or names no
  // curve.
  bool TrimCurve(const GeomPick<double>& pick, const CSys<double>& plane, double tol);
  // The picked curve, as the cutter, combined by code (add, sub, int) with
  // the other curves lying on plane, grouped into loops along viewAxis (a
  // principal view) or the plane's crossing axis (a free view): the
  // consumed curves and the picked one are replaced by the result. False,
  // nothing changed, for a pick that is not a curve pick or names no curve.
  bool BoolCurs(const GeomPick<double>& pick, e_RTBOOL code, double tol, const CSys<double>& plane, e_PAxis viewAxis);
  // The picked volume, as the cutter, combined by code with the other
  // volumes (UVs kept): the consumed polygons and the cutter's are replaced
  // by the result; with subtract and keepCut the cutter is written again,
  // as new geometry. The volume no longer takes part in later booleans of
  // this object. Nothing for an index naming no volume with polygons.
  void BoolVolumes(int volume, e_RTBOOL code, bool keepCut, double tol);

  // ------------------------------------------ the point magnet (tools/snap/Magnet.cpp)
  // Pulls the elements' input points lying closer than threshold to the I-J
  // plane of plane onto it: for point j at p, in index order, t = (p - o).K
  // / (K.K) (0 for a zero K); when |t| < threshold, strictly, the point
  // moves to p - t K through Elements::MovePnt and that position is
  // appended to moved, which is emptied first. With a unit K, t is the
  // signed distance to the plane, so a threshold of 0 (or NaN) moves
  // nothing. The object's own working geometry is left as it was. Nothing
  // but emptying moved without elements.
  void Magnet(VectorArray<Vec3<double>, double>& moved, double threshold, const CSys<double>& plane);
  // The pull of the "Line Magnet": the same test and move against the plane
  // through p0 and p1 that holds the K axis of system (its normal n is K x
  // (p1 - p0) made unit, zero for a line along K, when every point is
  // written back in place). moved lists each pulled point where it was
  // before the pull, as the mirror holds it.
  void Magnet(VectorArray<Vec3<double>, double>& moved, const Vec3<double>& p0, const Vec3<double>& p1,
              double threshold, const CSys<double>& system);

  // ------------------------------------------- the jitter (tools/modify/GObjJitter.cpp)
  // The settings of one jitter run; the vectors are along the tool's axes,
  // the angles in radians, the factors 1 for 100 %.
  struct JitterSettings {
    int geomMode = 1;    // 0 points, 1 objects; any other value moves nothing
    int randMode = 0;    // 0 random between min and max, 1 uniform: the max values
    Vec3<double> moveMax, moveMin, rotMax, rotMin;
    double scaleMax = 1.0, scaleMin = 1.0;
    int pivot = 0;       // 0 bottom, 1 centre, 2 top of the object's box
    int scaleRestrict = 0;
    int axis = 2;        // the one axis scaled under scaleRestrict (0-2; others none)
    int seed = 1234;
  };
  // Every input point (points mode), or every volume of the object's
  // volumes about its pivot (objects mode), moved, turned and scaled in
  // system's axes, through Elements::MovePnt. The generator is seeded with
  // seed first, so a run repeats; a range of zero or less gives its maximum
  // and draws nothing. pivots is emptied and, in objects mode, receives
  // each volume's moved pivot in world coordinates.
  void Jitter(const JitterSettings& s, const CSys<double>& system, VectorArray<Vec3<double>, double>& pivots);

  // ------------------------------------------- road markings (GObjRoadLines.cpp)
  // Lane markings along every curve of curves, written as closed outlines
  // of width w through the element model. mode 0 paints line 1 (style 0
  // solid, 1 dash, 2 dot, 3 dash-dot) on the curve; mode 1 line 1 at
  // |(linesSpace + w) / 2| to side 1 of the axis frame and line 2 to side
  // 0, nothing when that distance is not above tol. A dash is len long
  // with dashSpace before it, a dot w long with dotSpace, a dash-dot a dot
  // and a dash each after dashDotSpace; no piece runs past the curve's end.
  // A style whose period is not positive, a width not above tol, or more
  // than kMaxRoadLinePieces pieces on one curve gives nothing for that
  // line. maxOffsetErr is not used. The number of outlines written.
  static constexpr int kMaxRoadLinePieces = 1000000;
  int buildRoadLines(Curs& curves, int mode, double maxOffsetErr, double linesSpace, int line1, int line2, double w,
                     double len, double dashSpace, double dotSpace, double dashDotSpace, e_PAxis axis, double tol);

  // ------------------------------------------ crosswalks (GObjCrossWalk.cpp)
  // The crossing from p0 to p1 (the walking direction), w wide across it,
  // in the pattern mode (0 solid, 1 standard, 2 continental, 3 dashed,
  // 4 zebra, 5 ladder) written as closed four-point curves (geomType 0) or
  // polygons of the material "CrossWalk" facing the plane's K. n0 and n1:
  // the end edges' directions when aligned (a zero one, or align off,
  // gives K x u); written back as used. Bars need positive cw + cs, dashes
  // positive sl + ss, at most kMaxCrossWalkBars of either; an end direction
  // within one degree of the walking direction falls back to K x u. The
  // number of shapes written.
  static constexpr int kMaxCrossWalkBars = 1000000;
  int buildCrossWalk(int geomType, const Vec3<double>& p0, const Vec3<double>& p1, Vec3<double>& n0,
                     Vec3<double>& n1, int mode, int fit, int align, double w, double cw, double cs, double zo,
                     double sl, double sw, double ss, CSys<double>& plane, int colour, double tol);
  // --------------------------------- the scaling of "Scale snap" (tools/modify/GObjScale.cpp)
  // Every input point X of the elements, in order, goes through
  // Elements::MovePnt to its scaled place, r = X - pivot, s = factor, U, V,
  // W the axes of system. Type 0: along the line from pivot to direction
  // only, d = direction - pivot, t = (r.d) / (d.d), X' = pivot + s t d +
  // (r - t d) (every point written back as it was for a zero d). Type 1: in
  // the U-V plane, X' = pivot + s(r.U)U + s(r.V)V + (r.W)W. Type 2: as 1
  // with |s| along W, so a negative factor turns the shape half a turn about
  // W instead of inverting it. Any other type, or a factor that is not
  // finite, moves nothing.
  void Scale(const Vec3<double>& pivot, const Vec3<double>& direction, int type, double factor,
             const CSys<double>& system);

  // ------------------------------------------------ write-back (GObjWrite.cpp)
  // Writes the object's polygons into the host at the positions they hold
  // (plane only gives the extrusion's direction and reference). Mode off: all polygons, then surfaces, as new geometry on new
  // points. Modes add to cut against target's volumes: with extrude, the
  // curves and polygons extruded along plane's K through the volumes are
  // the operand (add slices the volumes with it, or with the curves
  // themselves when sliceLines); without, the polygons themselves. The
  // replaced host polygons are removed, then the result written (with
  // reduce: coplanar neighbours merged, polygons only). Modes add to cut
  // with a null target, and modes outside the five, write nothing. The
  // object is changed (points made new; curves closed and polygons moved
  // by the extrusion): callers hand a scratch copy.
  void WriteLegacy(e_RTBOOL mode, bool extrude, double freezeErr, int reduce, GObj* target,
                   const CSys<double>& plane, bool sliceLines, double tol, st_UV_OPTIONS* uv);
  // The angle (radians) under which WriteLegacy's reduce merges neighbours.
  static constexpr double kWriteLegacyReduceAngle = 0.1;
  // WriteLegacy's body with the two choices its callers make apart: the
  // element model the boolean's result is built on, written into and its
  // replaced polygons removed from (WriteLegacy: target's; the legacy
  // builder: its own), and reduce's merge angle. Modes add to cut with a
  // null `into` write nothing, like a null target; mode off writes into the
  // object's own element model whatever `into` is.
  void WriteLegacyInto(Elements* into, double reduceAngle, e_RTBOOL mode, bool extrude, double freezeErr,
                       int reduce, GObj* target, const CSys<double>& plane, bool sliceLines, double tol,
                       st_UV_OPTIONS* uv);

  // Counts the rebuilds of the working geometry (ResetGeom and the Alloc
  // steps), so that what is kept over it, such as a snapping engine's
  // candidate index, knows when to rebuild. Code that changes the curves,
  // polygons or surfaces in place (the same number of them) calls
  // GeomChanged.
  void GeomChanged() { ++geomSerial; }
  unsigned GeomSerial() const { return geomSerial; }

  bool initialised = false;  // set by IniObj
  SSlave<Wrap> node;         // the build-tree node holding the object, if any
  SSlave<GObj> modifier;     // the modifier that last changed the output
  Elements* elements = nullptr;  // not owned; null for GObj()
  Curs curs;
  SObject<Polys> polys;  // polygons and surfaces, indexed as picks name them
  CGroups groups;        // over curs
  CVolumes volumes;
  SSlave<GObj> parent;   // the parent object; empty when there is none

 private:
  unsigned geomSerial = 0;
};
