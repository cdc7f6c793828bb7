/*
 * Builds floor or ceiling slabs by cutting a parent object with a plane, filling the outlines
 * found there and stacking copies across the parent's extent. IniObj ties the settings to the
 * shared options, and Refresh collects the parent, the ground frame and the settings for the
 * builder. Within the builders, CalcFloorCurs must run first: it leaves the outlines in the
 * target's curves and returns the box from which AllocFloorInto derives the level spacing. The
 * panel table at the end edits the same settings that Refresh reads.
 */
#include "objects/walls/FloorObj.h"

#include <cmath>
#include <limits>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/math/CSys.h"
#include "foundation/ownership/Index.h"
#include "geometry/cuts/CutCurve.h"
#include "objects/base/AutoParent.h"
#include "objects/base/PanelTable.h"
#include "options/DistCell.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/AutoParentOpt.h"
#include "options/sets/PortAxisOpt.h"
#include "options/sets/objects/base/UVOpt.h"
#include "options/sets/objects/walls/FloorObjOpt.h"
#include "tools/framework/Wrap.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanelMarkers.h"

ZARVO_CELL_CREATE(FloorObj)

namespace {

constexpr FieldDesc kFloorObjFields[] = {
    SubField<PortAxisOpt>("ObjPortAxis"),
    SubField<FloorObjOpt>("Floor"),
    DblField<DistCell>("FreezeErr", 0.05),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

// Trees up to 5.5103 kept the panel as a cell of the retired panel class:
// read and dropped.
constexpr LegacyDesc kFloorObjLegacy[] = {
    {FieldDesc{"Pan", ObjPanel::kCellSKey, &ObjPanel::Create, nullptr}, 5.5103, 0, nullptr},
};

// A null cell, a missing entry and an entry that is not a full Tag all come back as null, which
// lets the helpers below chain lookups without checks of their own.
Tag* TagOf(const HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

// A value of another class counts as missing because of the dynamic_cast. The const_cast lets the
// const getters hand out a cell that can be changed.
template <class V>
V* ValueOf(const HCell* cell, int index) {
  Tag* t = TagOf(cell, index);
  return t ? dynamic_cast<V*>(const_cast<Cell*>(t->Get())) : nullptr;
}

Tag* OptionTag(const char* name) {
  Opt* opt = g_opt.Obj();
  if (!opt) return nullptr;
  int serial = 0;
  return TagOf(opt, Opt::StatTagFind980(name, serial));
}

int IntAt(const HCell* cell, int index, int fallback) {
  const Tag* t = TagOf(cell, index);
  return t ? t->Int() : fallback;
}

double DblAt(const HCell* cell, int index, double fallback) {
  const auto* d = ValueOf<DblCell>(cell, index);
  return d ? d->value : fallback;
}

// Equal bounds pass, so a flat outline still counts. Inverted bounds on one axis are enough to
// fail, which is how a box that took in nothing is told apart.
bool Usable(const BBox<double>& b) { return b.max.x >= b.min.x && b.max.y >= b.min.y && b.max.z >= b.min.z; }

// The cleared flag is how CalcFloorCurs reports failure; AllocFloorInto tests it before it uses
// the box.
BBox<double> Unset() {
  BBox<double> b;
  b.isSet = false;
  return b;
}

// Every curve and point of c gone.
void EmptyCurs(Curs& c) {
  // The contents are cleared but the point object itself stays, since later code goes on adding to
  // it through the same pointer.
  c.curs.Reset();
  c.pnts->pnt.Reset();
  c.pnts->topo.Reset();
  c.pnts->uv.Reset();
}

bool IsCeiling(int mode) { return mode == FloorObj::kModeCeiling; }

}  // namespace

constinit const FieldTable FloorObj::kFields{&GObj::kFields, kFloorObjFields, kFloorObjLegacy};

FloorObj::FloorObj() { AllocTagsOf(kFields); }
FloorObj::FloorObj(Elements& elements) : LwGObj(elements) { AllocTagsOf(kFields); }
FloorObj::~FloorObj() = default;

PortAxisOpt* FloorObj::ObjPortAxis() const { return ValueOf<PortAxisOpt>(this, kObjPortAxis); }
FloorObjOpt* FloorObj::Floor() const { return ValueOf<FloorObjOpt>(this, kFloor); }
// The fallback repeats the default in the field table, so the two numbers should be changed
// together.
double FloorObj::FreezeErr() const { return DblAt(this, kFreezeErr, 0.05); }
NumPanel* FloorObj::PanelM() { return ValueOf<NumPanel>(this, kPan); }

bool FloorObj::CalcObjCSys(CSys<double>& cs) {
  cs = ParentCSys();
  return true;
}

int FloorObj::CalcSuggestSelMethod() const { return AutoParentSuggestMethod(); }

bool FloorObj::IsSuggestValid(SSlave<Wrap>& candidate) const { return AutoParentSuggestValid(candidate); }

void FloorObj::IniObj() {
  GObj::IniObj();
  Opt* opt = g_opt.Obj();
  if (opt) {
    Tag* pick = TagOf(&opt->Global(), GlobalOpt::kPickPortAxis);
    // Each link is made only when both ends exist. Without options the object is still initialised
    // and simply keeps its own values.
    if (Tag* mine = TagOf(this, kObjPortAxis); mine && pick) mine->ConnectOptRecur(*pick);
  }
  if (Tag* mine = TagOf(this, kFloor), *o = OptionTag("Floor"); mine && o) mine->ConnectOptRecur(*o);
  if (Tag* mine = TagOf(this, kFreezeErr), *o = OptionTag("FreezeErr"); mine && o) mine->ConnectOptRecur(*o);
  if (Tag* mine = TagOf(this, kUV), *o = OptionTag("FloorUV"); mine && o) mine->ConnectOptRecur(*o);
  if (NumPanel* panel = PanelM()) AutoParentIniPanel(*panel, *this, FloorObj_GetNumPanel());
}

bool FloorObj::GroundFrame(CSys<double>& cs, int axis) {
  // The remainder of a negative number is negative in C++, so 8 is added before the second
  // remainder. Thus -3 becomes 5 and is accepted, 9 becomes 1, and 6 or 7 is refused because there
  // are only six principal directions.
  const int folded = ((axis % 8) + 8) % 8;
  if (folded > 5) return false;
  cs.AllocPAxisLeft(static_cast<e_PAxis>(folded));
  return true;
}

void FloorObj::Refresh() {
  if (!IsDirty()) return;
  GObj::Refresh();
  Wrap* own = node.Obj();
  if (!own) return;
  // The old geometry goes before the parent is looked up, so a floor that has lost its parent ends
  // up empty and does not keep outdated slabs.
  ResetGeom();
  SObject<GObj> parentGeom;
  double tol = 1e-10;
  own->CalcParentGObjCs_npol(parentGeom, false, tol);
  if (!parentGeom.Obj()) return;
  st_UV_OPTIONS uv;
  FillUvOptions(uv);
  CSys<double> ground;
  if (!GroundFrame(ground, IntAt(ObjPortAxis(), 0, 1))) return;
  CSys<double> frame;
  own->GetPlatfObjCSys().CalcCSysWorldToCs(frame, ground);
  const FloorObjOpt* f = Floor();
  // If the floor settings are missing, every helper returns its fallback, and the result is one
  // reduced ceiling slab 0.2 thick with no offset.
  AllocFloor(*parentGeom, 0, IntAt(f, kMode, kModeCeiling), IntAt(f, kReduce, 1), IntAt(f, kCount, 1),
             DblAt(f, kOffset, 0.0), IntAt(f, kMode2D3D, 1), DblAt(f, kThickness, 0.2), FreezeErr(), 1.0, tol, frame,
             nullptr, uv);
}

void FloorObj::Write() {
  if (Polys* geom = polys.Obj()) {
    geom->elem.WritePolys(geom->pols, geom->uvMaps, nullptr);
    geom->elem.WriteSurfaces(geom->surfs, geom->pnts);
  }
  GObj::Write();
}

// ------------------------------------------------------------ builders

BBox<double> FloorObj::CalcFloorCurs(GObj& target, GObj& source, int mode, const CSys<double>& cs, double tol) {
  // The normal must lie along a principal axis, because the cutting level is set on a single
  // coordinate. Each early exit in this method comes before the target is touched.
  const e_PAxis c = cs.K.RecognizePAxis(tol);
  if (c < PAXIS_PX || c > PAXIS_NZ || !source.polys.Obj() || !target.polys.Obj()) return Unset();
  Polys& from = *source.polys;
  Polys& into = *target.polys;

  BBox<double> polyBox, curBox;
  polyBox.SetEmpty();
  curBox.SetEmpty();
  from.CalcBox(polyBox);
  source.curs.CalcBox(curBox);
  const bool polysUsable = Usable(polyBox), cursUsable = Usable(curBox);
  if (!polysUsable && !cursUsable) return Unset();
  // If only the polygons or only the curves have an extent, that box is used alone, so the
  // unusable one cannot distort the union.
  BBox<double> box = polysUsable ? polyBox : curBox;
  if (polysUsable && cursUsable)
    for (int k = 0; k < 3; ++k) {
      box.min[k] = std::min(box.min[k], curBox.min[k]);
      box.max[k] = std::max(box.max[k], curBox.max[k]);
    }
  box.isSet = true;

  // The cutting level: the lowest point along the plane's normal for a
  // floor over a positive axis (the highest over a negative one), and the
  // other way round for a ceiling.
  const int a = c % 3;
  const bool positive = c < 3;
  CSys<double> plane = cs;
  plane.origin[a] = (positive != IsCeiling(mode)) ? box.min[a] : box.max[a];

  for (int i = 0; i < from.surfs.count; ++i)
    if (Surf<double>* s = from.surfs.items[i]) s->BubbleDEFER(PAXIS_FREE);

  // The target's polygons serve as a workspace here. They hold the exported surfaces only until
  // these have become curves and are then cleared, so whatever the target held before is lost.
  into.Reset();
  from.ExportSurfOnCS(into, plane, tol);
  Curs scratch;
  source.curs.ExportCursOnCS(scratch, plane, tol);
  GObj::CONVERT_Polys_Curs(scratch, into);
  into.Reset();

  Container<Index> cuts;
  // The curves from the surfaces and the source's own curves are in one set by now, so they can
  // cut one another. The cuts must exist before the set is divided into pieces.
  scratch.CutCurs(cuts, tol, c);
  target.groups.groups.Reset();
  EmptyCurs(target.curs);
  scratch.DivideCutCurs(target.curs, false, CutCurFlag_Pieces, tol);

  // The groups are formed from the loose pieces in the target's curves. The same curve set is then
  // emptied and receives the outlines, which is what the caller reads.
  target.groups.set = &target.curs;
  target.groups.Alloc(c, tol);
  EmptyCurs(target.curs);
  target.groups.ExportOloops(target.curs);
  return box;
}

// Fills the outlines in one work object, makes the slab in a second and copies that into the
// target once per level. A false result does not mean an untouched target: once CalcFloorCurs has
// got past its checks, the old polygons and curves are gone.
bool FloorObj::AllocFloorInto(GObj& target, GObj& source, int type, int mode, int reduce, int count, double offset,
                              int mode3d, double thickness, double freezeErr, double offsetTol, double tol,
                              const CSys<double>& cs, const char* uvMapName, st_UV_OPTIONS& uv) {
  if (!target.polys.Obj() || !target.elements || (type != 0 && type != 1)) return false;
  if (!std::isfinite(offset) || !std::isfinite(thickness)) return false;
  const BBox<double> box = CalcFloorCurs(target, source, mode, cs, tol);
  const e_PAxis c = cs.K.RecognizePAxis(tol);
  if (!box.isSet || c < PAXIS_PX || c > PAXIS_NZ) return false;
  const int a = c % 3;
  const double sign = c < 3 ? 1.0 : -1.0;
  const bool ceiling = IsCeiling(mode);
  // Keeps the division by the count further down defined and guarantees at least one level.
  if (count < 1) count = 1;

  // The slab grows below a floor's plane and above a ceiling's, along the
  // principal direction of the plane's normal.
  Vec3<double> e(0, 0, 0);
  // Over positive Y a thickness of 0.2 gives (0, -0.2, 0) for a floor and (0, 0.2, 0) for a
  // ceiling; over negative Y the signs swap.
  e[a] = thickness * sign * (ceiling ? 1.0 : -1.0);

  // An offset at or below the curve engine's own threshold keeps the
  // outlines: it would make none and leave nothing to fill.
  if (std::fabs(offset) > 1e-10) {
    Curs moved;
    target.curs.OffsetCurs(moved, offset, offsetTol, OffsetMode_Signed, false, c, tol);
    if (reduce != 0) moved.ReduceLines(tol);
    // The groups still point to the target's curve set, so they are dropped before the curves they
    // were built from are replaced.
    target.groups.groups.Reset();
    EmptyCurs(target.curs);
    target.curs.AddCurs(*target.curs.pnts, moved);
  }

  CGroups regions(target.curs, c, tol);
  GObj g1(*target.elements);
  Polys& p1 = *g1.polys;
  // Type 1 makes surfaces and uses neither the freezing error nor the extrusion vector at this
  // step; type 0 makes polygons and takes both.
  if (type == 1)
    GObj::CONVERT_Groups_Nurbs(p1, regions, false, cs.K, tol);
  else
    GObj::CONVERT_Groups_Polys(p1, regions, freezeErr, false, e, tol, nullptr);
  p1.polTopo.AllocPntPolI();
  p1.surfTopo.AllocPntSurfI();
  p1.surfTopo.AllocEdges();

  if (uv.Active != 0) {
    // A null or empty name falls back to "1". If no map could be added, mapping is skipped and the
    // floor is still built.
    const int m = p1.uvMaps.AddEmptyMap(uvMapName && *uvMapName ? uvMapName : "1", 0);
    if (m >= 0 && p1.uvMaps.items[m]) {
      auto& map = *p1.uvMaps.items[m];
      map.AddEmptyUVPolys(p1);
      BBox<double> inPlane;
      inPlane.SetEmpty();
      p1.CalcBoxCS(inPlane, cs);
      PlanarUVCS<double> frame;
      // The frame spans the extent of all regions together: if they cover 4 by 3 in the plane, the
      // axes are scaled by 4 and 3. Sharing one frame keeps the mapping continuous across separate
      // polygons.
      frame.pu = cs.I * (inPlane.max.x - inPlane.min.x);
      frame.pv = cs.J * (inPlane.max.y - inPlane.min.y);
      for (int i = 0; i < p1.pols.count; ++i) {
        if (!p1.pols.items[i]) continue;
        frame.pol = i;
        map.MapPlanar(frame, p1, uv);
      }
    }
  }
  for (int i = 0; i < p1.pols.count; ++i)
    if (p1.pols.items[i]) p1.AlignPolygonUV(i, cs.K);
  p1.Join(tol);

  GObj g2(*target.elements);
  Polys& p2 = *g2.polys;
  // The extrusion sets its record's stretch mode: the caller's (often the
  // stored options) is left as it was.
  st_UV_OPTIONS wallUv = uv;
  if (mode3d != 0)
    g2.ExtrudeUV(&p1, e, 0, tol, &wallUv);
  else
    p2.AddPolysNurbsUV(p1, true, true, false);  // flat NURBS floors are surfaces
  if (reduce != 0) p2.ReducePolysUV(true, true, tol);

  // The product is formed in double because the panel allows counts up to 2147483647: 1000 points
  // at that count would overflow an int. On refusal no level has been added yet.
  if (static_cast<double>(p2.pnts.pnt.count) * count > kMaxLevelPoints) return false;
  // For an extent from 0 to 3 along a positive axis and a count of 3 the step is 1. Floors then
  // lie at 0, 1 and 2, and ceilings, with the step negated, at 3, 2 and 1.
  double step = std::fabs(box.max[a] - box.min[a]) / count;
  if (ceiling) step = -step;
  const Vec3<double> move = cs.K * step;
  Polys& out = *target.polys;
  out.AddPolysNurbsUV(p2, true, true, false);
  // The first level is already in place, so the loop starts at 1. The slab is moved in place each
  // time, so the shifts add up and one constant step is enough.
  for (int k = 1; k < count; ++k) {
    p2.Move(move);
    out.AddPolysNurbsUV(p2, true, true, false);
  }
  return out.pols.count > 0 || out.surfs.count > 0;
}

// ---------------------------------------------------------------- panel

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

template <class... Fields>
constexpr auto kFloorPath = &PanPath<"FloorObj", FloorObj, Fields...>;

using FloorF = PanField<"Floor", FloorObjOpt>;

constexpr auto kPathPortAxis = kFloorPath<PanField<"ObjPortAxis", PortAxisOpt>, PanField<"PortAxis", IntCell>>;
constexpr auto kPathMode = kFloorPath<FloorF, PanField<"Mode", ec_FloorMode>>;
constexpr auto kPathReduce = kFloorPath<FloorF, PanField<"Reduce", IntCell>>;
constexpr auto kPathCount = kFloorPath<FloorF, PanField<"Count", IntCell>>;
constexpr auto kPathOffset = kFloorPath<FloorF, PanField<"Offset", DistCell>>;
constexpr auto kPathMode2D3D = kFloorPath<FloorF, PanField<"Mode2D3D", IntCell>>;
constexpr auto kPathThickness = kFloorPath<FloorF, PanField<"Thickness", DistCell>>;

// The position is the stored axis number, which GroundFrame turns into a principal direction.
// "Top" is 1, the fallback in Refresh.
constexpr const char* kPortItems[] = {"Right", "Top", "Front", "Left", "Bottom", "Back"};
constexpr const char* kModeItems[] = {"Floor", "Ceiling"};
constexpr const char* k2D3DItems[] = {"2D", "3D"};

// The thickness is edited only for slabs.
using EnableIfSlab = PanEnableIfIs<kPathMode2D3D, 1>;

// The lower bound of 1 for the count agrees with the builder's own minimum, and the starting
// thickness of 0.2 with the fallback in Refresh.
constexpr PanRow kFloorObjPanel[] = {
    PanSection(&AutoParentOpt::AddPanel_Choice),
    PanEnum(kPathPortAxis, kPortItems, "Ground Viewport"),
    PanGroup("Floor"),
    PanEnum(kPathMode, kModeItems),
    PanBool(kPathReduce, "Reduce"),
    PanInt(kPathCount, "Count", 1, 1, 2147483647),
    PanDbl(kPathOffset, "Offset", e_UnitType_Dist, 0, 0, kMax),
    PanEnum(kPathMode2D3D, k2D3DItems),
    PanDbl(kPathThickness, "Thickness", e_UnitType_Dist, 0.2, 0, kMax, &PanRule<EnableIfSlab>),
};

class LightWavePanel_FloorObj : public LwNumPanel {
 public:
  LightWavePanel_FloorObj() { FloorObj_DeclarePanel(*this); }
};

}  // namespace

void FloorObj_DeclarePanel(NumPanel& panel) { DeclarePanelTable(panel, kFloorObjPanel); }

// The panel is created and declared on the first call and then shared by all floor objects; IniObj
// passes it on when it sets up an object's own panel.
NumPanel& FloorObj_GetNumPanel() {
  static LightWavePanel_FloorObj s_panel_FloorObj;
  return s_panel_FloorObj;
}
