/*
 * Maps polygons to UVs from a rectangle drawn on a work plane. The constructor ties the embedded
 * rectangle tool, the mapping buttons and the panel to the same option cells, so a change in one
 * place is what the others read. ModifyUV checks the rectangle, derives a UV frame and a tolerance
 * from it and the work plane, and empties the target map. RectUvChoose then decides which polygons
 * qualify and calls back for each, without changing them itself; the callback aligns and maps.
 * Last, the polygons that were really mapped replace their elements.
 */
#include "tools/uv/RectUVUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/UVMaps.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/PopupUvSize.h"
#include "options/sets/UVUtilOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "options/sets/tools/uv/CMaterial.h"
#include "tools/framework/But.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Wrap.h"
#include "tools/framework/WrapPick.h"
#include "tools/modify/UtilFrame.h"
#include "tools/sketch/RectTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanStrItems.h"

namespace {

// The order of these entries has to agree with the slot constants kRecT and kPan, by which the
// accessors fetch them.
constexpr FieldDesc kRectUVUtilFields[] = {
    SubField<RectTool>("RecT"),
    UtilPanField(),
};

// The size below which a rectangle side counts as none.
constexpr double kMinSide = 1e-10;
// The in-plane tolerance without a polygon-picked work plane.
constexpr double kExactPlane = 1e-10;
// The corner-normal tolerance of the facing test.
constexpr double kNormalTol = 0.001;

Tag* RectUVTag(const char* name) { return UtilOptMemberTag("RectUV", name); }
Tag* UtilUVTag(const char* name) { return UtilOptMemberTag("UtilUV", name); }

// none is returned both for a missing tag and for a cell that is not a DblCell, so a caller's
// fallback covers either case.
double OptDbl(Tag* t, double none) {
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : none;
}

// A cell that is not a BoolCell counts as true when its integer value is not 0.
bool OptBool(Tag* t) {
  const auto* b = t ? dynamic_cast<const BoolCell*>(t->Get()) : nullptr;
  return b ? b->value : TagIntOf(t) != 0;
}

SSlave<But> Observe(But* b) {
  SSlave<But> s;
  s = b;
  return s;
}

// The angle between two directions, acos of their cosine kept in [-1, 1]
// (rounding puts parallel directions a hair beyond it).
double AngleBetween(const Vec3<double>& a, const Vec3<double>& b) {
  return std::acos(std::clamp(Vec3<double>::AngleCos(a, b), -1.0, 1.0));
}

// ---------------------------------------------------------------- panel

int RectUVField(const char* name) {
  int serial = 0;
  return RectUVOpt::StatTagFind830(name, serial);
}

int UtilUVField(const char* name) {
  int serial = 0;
  return UVUtilOpt::StatTagFind817(name, serial);
}

// valueKey has to be the key of the cell type the member holds, which is why "Angle" and
// "DistPerc" pass different ones.
void PathRectUV(TagPath& p, const char* name, unsigned long long valueKey) {
  UtilOptMemberPath(p, "RectUV", RectUVOpt::kCellSKey, RectUVField(name), name, valueKey);
}

void PathUvMode(TagPath& p) { PathRectUV(p, "UvMode", ec_UVRectMode::kCellSKey); }
void PathDistPerc(TagPath& p) { PathRectUV(p, "DistPerc", DblCell::kCellSKey); }
void PathAngle(TagPath& p) { PathRectUV(p, "Angle", AngleCell::kCellSKey); }
void PathBack(TagPath& p) { PathRectUV(p, "Back", BoolCell::kCellSKey); }
void PathAlign(TagPath& p) { PathRectUV(p, "Align", BoolCell::kCellSKey); }
void PathShowDim(TagPath& p) {
  UtilOptMemberPath(p, "UtilUV", UVUtilOpt::kCellSKey, UtilUVField("ShowDim"), "ShowDim", BoolCell::kCellSKey);
}
void PathUvSize(TagPath& p) {
  UtilOptMemberPath(p, "UtilUV", UVUtilOpt::kCellSKey, UtilUVField("UvSize"), "UvSize", PopupUvSize::kCellSKey);
}

// The side lies one level deeper than the other members, under "UtilUV" and then "UvSize", so the
// chain is added item by item. The string path must repeat the same chain. This is the size cell
// the constructor hands to the rectangle tool, so the panel rows and the tool work on one value.
void PathUvSide(TagPath& p, const char* name) {
  int serial = 0;
  p.AddItem(Opt::kCellSKey, Opt::StatTagFind980("UtilUV", serial), UVUtilOpt::kCellSKey, "UtilUV");
  p.AddItem(UVUtilOpt::kCellSKey, UtilUVField("UvSize"), PopupUvSize::kCellSKey, "UvSize");
  p.AddItem(PopupUvSize::kCellSKey, RectToolSize::StatTagFind262(name, serial), DistCell::kCellSKey, name);
  p.finalName = name;
  p.SetStringPath("Opt", Opt::kCellSKey, "UtilUV", UVUtilOpt::kCellSKey, "UvSize", PopupUvSize::kCellSKey, name,
                  DistCell::kCellSKey);
}
void PathSizeU(TagPath& p) { PathUvSide(p, "X"); }
void PathSizeV(TagPath& p) { PathUvSide(p, "Y"); }

// This path leads to the tool's own mode; the constructor links that mode with the "RectMode"
// option.
void PathRectMode(TagPath& p) {
  UtilToolPath(p, RectTool::kCellSKey, "RectTool", RectTool::kMode, "Mode", ec_TRectMode::kCellSKey);
}

// Enabled while the mapping type is (or, with Not, is not) Mode.
template <int Mode, bool Not = false>
class EnableIfMode : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfMode; }
  // Not inverts the comparison. For EnableIfMode<2, true>, type 1 gives false != true, enabled,
  // and type 2 gives true != true, disabled.
  bool Condition(NumPanel& panel) const override { return (ReadInt(panel.TagPathToCell(PathUvMode)) == Mode) != Not; }
};

void Bool(NumPanel& panel, s_PanGenHelper& gen, void (*path)(TagPath&), const char* label, ConditionBase* rule) {
  const BuiltPath p(path);
  const ConditionWrapper c(rule);
  panel.AddBoolControl(gen, p, label, c);
}

void Enum(NumPanel& panel, s_PanGenHelper& gen, void (*path)(TagPath&), const PanStrItems& items, const char* label) {
  const BuiltPath p(path);
  const ConditionWrapper always;
  panel.AddEnumControl(gen, p, e_EnumControlType_Index, items, label, always);
}

class LightWavePanel_RectUVUtil : public LwNumPanel {
 public:
  LightWavePanel_RectUVUtil() { RectUVUtil_DeclarePanel(*this); }
};

}  // namespace

constinit const FieldTable RectUVUtil::kFields{&UVUtil::kFields, kRectUVUtilFields};

ZARVO_CELL_CREATE(RectUVUtil)

RectUVUtil::RectUVUtil() {
  // The tags must exist before RecT can find the tool. Each link below is made only when its
  // option is found, so a missing option leaves that part of the tool unlinked.
  AllocTagsOf(kFields);
  if (RectTool* tool = RecT()) {
    if (Tag* mode = RectUVTag("RectMode")) tool->IniModeSize(*mode, true);
    if (Tag* size = UtilUVTag("UvSize")) tool->SetSize(*size);
    BTag* orient = tool->TagAt(tool->FindTag("OrientHV"));
    if (Tag* option = RectUVTag("OrientHV"); option && orient && orient->IsTag())
      static_cast<Tag*>(orient)->ConnectOptRecur(*option);
    if (Tag* fix = RectUVTag("Fix")) tool->IniFix(*fix);
  }
  IniPanel();
  RectTool* tool = RecT();
  Tag* mode = RectUVTag("UvMode");
  ButGroup* group = tool ? tool->buttons.DefaultGrp() : nullptr;
  // The three buttons choose on the "UvMode" tag itself, which the panel's "Mapping Type" also
  // edits and ModifyUV reads, so there is no second copy of the mode to keep in step.
  if (group && mode) {
    polBut = Observe(group->AddBut(new ChoiceBut("Pol", *mode, kModePolygon, 1, 0)));
    planeBut = Observe(group->AddBut(new ChoiceBut("Plane", *mode, kModePlane, 2, 0)));
    projBut = Observe(group->AddBut(new ChoiceBut("Proj", *mode, kModeProject, 3, 0)));
  }
}

// The observers are emptied first; the buttons they watch were added to the rectangle tool's
// group.
RectUVUtil::~RectUVUtil() {
  polBut = SSlave<But>();
  planeBut = SSlave<But>();
  projBut = SSlave<But>();
}

// The result is null when the slot is missing or holds another type, so test it before use.
RectTool* RectUVUtil::RecT() const {
  BTag* t = TagAt(kRecT);
  return t ? dynamic_cast<RectTool*>(t->GetM()) : nullptr;
}

const BTool* RectUVUtil::Tool() const { return RecT(); }
BTool* RectUVUtil::ToolM() { return RecT(); }

NumPanel* RectUVUtil::PanelM() {
  BTag* t = TagAt(kPan);
  return t ? dynamic_cast<NumPanel*>(t->GetM()) : nullptr;
}

void RectUVUtil::IniPanel() { UtilIniPanelOf(*this, PanelM(), RecT(), RectUVUtil_GetNumPanel()); }

// The mapping buttons show only while the work plane was picked on a polygon. Their state is set
// before the base refresh runs, and a button that no longer exists is skipped.
void RectUVUtil::Refresh() {
  if (!IsDirty()) return;
  const bool on = IsUcsPol();
  for (SSlave<But>* b : {&polBut, &planeBut, &projBut})
    if (But* but = b->Obj()) but->shown = on;
  UVUtil::Refresh();
}

// The helpers come after the base drawing, and "ShowDim" is read at each draw, so switching it
// needs no extra notice to the tool.
void RectUVUtil::Draw(Viewport& vp, Scene& scene) {
  UVUtil::Draw(vp, scene);
  if (RectTool* tool = RecT()) tool->DrawHelpers(vp, true, OptBool(UtilUVTag("ShowDim")));
}

// Runs for one object. The early returns come before the map is emptied or an element removed, so
// an unfinished or refused rectangle leaves the object's UVs alone.
void RectUVUtil::ModifyUV(SSlave<GObj> obj, Wrap& wrap, const char* uvMapName) {
  GObj* o = obj.Obj();
  Polys* polys = o && o->elements ? o->polys.Obj() : nullptr;
  RectTool* tool = RecT();
  const Ucs* ucs = tool ? tool->WorkUcs() : nullptr;
  if (!polys || !tool || !ucs) return;
  // 1. A complete rectangle with both sides, and something to map.
  const double sizeX = tool->X(), sizeY = tool->Y();
  // The negated comparisons also stop a NaN side, since comparing NaN gives false; a plain "<="
  // test would let it through.
  if (!(sizeX > kMinSide) || !(sizeY > kMinSide) || !tool->IsPhased() || polys->pols.count == 0) return;
  // The frame is read from the rectangle's corners: none yet, nothing to do.
  VectorArray<Vec3<double>, double> corners;
  if (!tool->CalcRectangle(corners)) return;

  const CSys<double> w = wrap.CalcWrapCSys();
  const CSys<double>& plane = ucs->csys;
  const Vec3<double> n = plane.K;
  // 2. The plane's normal in the object's coordinates.
  const Vec3<double> facing(w.I.Dot(n), w.J.Dot(n), w.K.Dot(n));

  // 3. and 4. The polygon the work plane was picked on, and the tolerance.
  const bool ucsPol = IsUcsPol();
  int picked = -1;
  bool pickHere = false;
  double tol = kExactPlane;
  if (ucsPol) {
    // The pick is dereferenced only under ucsPol; a work plane not picked on a polygon keeps
    // picked at -1 and the exact tolerance.
    const WrapPick& pick = *ucs->pick;
    picked = pick.gpick.Obj() ? pick.gpick->ItemI() : -1;
    Wrap* on = pick.wrap.Obj();
    // The picked index means something only in the object it was picked on. In another object the
    // same number would name an unrelated polygon, so it is dropped further down unless the wraps
    // match.
    pickHere = on && (on == &wrap || on->IsEqual(wrap));
    const BBox<double>& box = ucs->PickPolC().box;
    // The tolerance grows with the picked polygon: a box of 3 by 4 by 0 has the diagonal 5, and a
    // threshold of 0.01 then allows a distance of 0.05.
    tol = (box.max - box.min).Len() * OptDbl(RectUVTag("DistPerc"), 0.01);
  }
  // In radians, as it is compared with the result of acos.
  const double angle = OptDbl(RectUVTag("Angle"), 0.017453292519943295);
  const int type = TagIntOf(RectUVTag("UvMode"));
  const bool align = OptBool(RectUVTag("Align"));
  const bool back = OptBool(RectUVTag("Back"));

  // 8. The frame, in the object's coordinates: one rectangle side is one
  // UV unit (real-world size off).
  st_UV_OPTIONS options;
  options.Active = 1;
  options.RealWorld = 0;
  options.StretchMode = 1;
  options.SizeU = sizeX;
  options.SizeV = sizeY;
  PlanarUVCS<double> frame;
  // Passing w gives the frame in the object's coordinates, the ones the polygons' points are
  // stored in.
  tool->CalcUvCSys(frame, options, &w);
  const bool finite =
      frame.origin.IsFinite() && frame.pu.IsFinite() && frame.pv.IsFinite() && facing.IsFinite() && std::isfinite(tol);
  // This must stay ahead of the emptying below, so that a refused frame or tolerance does not cost
  // the map its earlier values.
  if (!UtilAccept(finite, "Rectangle is not a number!")) return;

  // 5. The target map, emptied, one empty list per polygon.
  auto& map = polys->uvMaps.AddEmptyMapDefer(uvMapName, polys->pols.count);
  map.values.Reset();
  map.pols.Reset();
  map.AddEmptyUVPolys(*polys);

  // 6. and 7. The material to give and the one to keep to.
  Elements& elems = polys->elem;
  const CMaterial* applyMat = ApplyMat();
  // -1 means that the mapped polygons keep the material they have.
  const int give = IsApply() && applyMat && !applyMat->value.IsEmpty() ? elems.AddMatUniq(*applyMat, 4) : -1;
  const CMaterial* onlyMat = OnlyMat();
  int keep = -1;
  if (IsOnly() && onlyMat && !onlyMat->value.IsEmpty()) {
    for (int i = 0; i < elems.materials.count && keep < 0; ++i)
      if (const CMaterial* m = elems.materials.items[i]; m && m->IsEqual(*onlyMat)) keep = i;
  }

  DynamicArray<int> mapped;
  // Called by RectUvChoose for each chosen polygon. Alignment precedes MapPlanar, so the mapping
  // sees the polygon as aligned; project mode skips it whatever the option says, matching the
  // disabled panel row. A polygon that MapPlanar turns down is left out of mapped, so its element
  // is not replaced.
  auto mapOne = [&](int j, VectorArray<Vec3<double>, double>& outline) {
    if (type != kModeProject && align) polys->AlignPolygonUV(j, facing);
    frame.pol = j;
    if (!map.MapPlanar(frame, *polys, options)) return;
    mapped.Add(j, 8);
    // The outline is copied because the one passed in is a local of RectUvChoose and ends with
    // that polygon's turn.
    outlines.items = MoveItemToCont(outlines.items, outlines.count, outlines.capacity,
                                    new VectorArray<Vec3<double>, double>(outline), 8);
  };

  // 9. Select and map.
  RectUvChoice choice;
  choice.type = type;
  choice.picked = pickHere ? picked : -1;
  choice.tol = tol;
  choice.angle = angle;
  choice.back = back;
  choice.keep = keep;
  RectUvChoose(*polys, w, plane, choice, mapOne);
  // Without a mapped polygon no element is removed or written.
  if (mapped.count == 0) return;

  // 10. The mapped polygons replace their sources, new when they take a
  // material.
  for (int k = 0; k < mapped.count; ++k) {
    Pol* pol = polys->pols.items[mapped[k]];
    // Remove needs the old element index, so it has to come before elemI is set to -1.
    // RectUvChoose visits an index at most once, so no element is removed twice.
    elems.Remove(pol->elemI);
    if (give != -1) {
      pol->elemI = -1;
      pol->material = give;
    }
  }
  // Only the listed polygons are written; the others keep their elements although their lists in
  // the map were emptied.
  elems.WritePolys(polys->pols, polys->uvMaps, &mapped);
}

// Visits the chosen polygons in ascending order with their outline in world coordinates. Polygon
// mode takes the picked one alone, plane mode those lying within the tolerance, project mode those
// whose normal is close enough to the plane's. The last two also take the picked polygon when it
// fails their test, though not when it fails the material filter.
void RectUvChoose(const Polys& polys, const CSys<double>& w, const CSys<double>& plane, const RectUvChoice& c,
                  RectUvVisit visit, void* ctx) {
  const int type = c.type;
  if (type == RectUVUtil::kModePolygon) {
    const int j = c.picked;
    // The range test also covers -1, the value for no pick in this object.
    const Pol* pol = j >= 0 && j < polys.pols.count ? polys.pols.items[j] : nullptr;
    if (!pol || (c.keep != -1 && pol->material != c.keep)) return;
    VectorArray<Vec3<double>, double> outline;
    pol->ExportPolPntChain(outline);
    w.CalcPntsCsToWorld(outline);
    visit(ctx, j, outline);
    return;
  }
  // An unknown mapping type chooses nothing.
  if (type != RectUVUtil::kModePlane && type != RectUVUtil::kModeProject) return;
  const Vec3<double> n = plane.K;
  for (int j = 0; j < polys.pols.count; ++j) {
    const Pol* pol = polys.pols.items[j];
    if (!pol || (c.keep != -1 && pol->material != c.keep)) continue;
    VectorArray<Vec3<double>, double> outline;
    if (!pol->ExportPolPntChain(outline)) continue;
    // The plane is given in world coordinates, so the outline and the normal must be brought there
    // before they are compared with it.
    w.CalcPntsCsToWorld(outline);
    Vec3<double> local, normal;
    // A polygon without a usable normal cannot qualify by facing; its normal is then never read.
    const bool hasNormal = CalcSurfNormFnc<double>(polys.pnts, pol->corners, local, kNormalTol);
    w.CalcVectorCsToWorld(normal, local);
    const bool inPlane = type == RectUVUtil::kModePlane && plane.IsPntsOnPlane(outline, c.tol);
    bool faces = false;
    if (type == RectUVUtil::kModeProject && hasNormal) {
      const double b = AngleBetween(n, normal);
      // With an angle of 0.1, a normal 0.05 off the plane's is taken, and one 3.1 off only with
      // back projection, being above pi - 0.1, about 3.04. Both comparisons are strict, so an
      // angle of 0 leaves just the picked polygon.
      faces = c.back ? (b < c.angle || b > std::numbers::pi - c.angle) : b < c.angle;
    }
    if (inPlane || j == c.picked || faces) visit(ctx, j, outline);
  }
}

void RectUVUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  const double top = std::numeric_limits<double>::max();
  Ucs::AddSnapPanel(panel, gen, true, true);
  UVUtil::AddUvMatPanel(panel, gen, true);
  UtilAddGroup(panel, gen, "Rect UV", true);
  // The item order has to agree with the kMode constants, and the numbers in the EnableIfMode
  // rules below with both.
  Enum(panel, gen, PathUvMode, PanStrItems(3, "Polygon", "Plane", "Project"), "Mapping Type");
  // The threshold is a share of the picked polygon's box diagonal, so it has no effect when the
  // work plane was not picked on a polygon.
  UVUtil::AddDblRow(panel, gen, PathDistPerc, e_UnitType_Factor, 0.0, top, "Plane Thresh", new EnableIfMode<1>);
  UVUtil::AddDblRow(panel, gen, PathAngle, e_UnitType_Angle, 0.0, std::numbers::pi, "Project Angle",
                    new EnableIfMode<2>);
  Bool(panel, gen, PathBack, "Back Projection", new EnableIfMode<2>);
  Bool(panel, gen, PathAlign, "Align Polygons", new EnableIfMode<2, true>);
  panel.AddSeparator(gen);
  Enum(panel, gen, PathRectMode, PanStrItems(3, "Center", "Corner", "Rotate"), "Rect Mode");
  {
    const BuiltPath p(PathUvSize);
    const ConditionWrapper always;
    panel.AddPopupCellControl(gen, p, "", always);
  }
  // These rows edit the X and Y of the size cell that the popup above shows.
  UVUtil::AddDblRow(panel, gen, PathSizeU, e_UnitType_Dist, -top, top, "Size U", nullptr);
  UVUtil::AddDblRow(panel, gen, PathSizeV, e_UnitType_Dist, -top, top, "Size V", nullptr);
  panel.AddSeparator(gen);
  Bool(panel, gen, PathShowDim, "Show Dimension", nullptr);
}

// One declaration serves all utilities of this class; it is built on the first call, when its
// constructor declares the controls.
NumPanel& RectUVUtil_GetNumPanel() {
  static LightWavePanel_RectUVUtil declaration;
  return declaration;
}
