/*
 * Cuts an editable wrap's volumes along the curves a subclass supplies, and keeps buttons, panel
 * and outline in step with the shared "Cut" options. The choices live in option tags, not in the
 * object: buttons and panel controls write them, and Refresh, Draw and Modify read them back by
 * name. Modify opens the edit, derives the tolerance, freezes the curves and moves them to object
 * coordinates, refuses bad input, then slices in place or sweeps through a PrimObj. Refresh and
 * Modify may both write back a choice that does not suit the cut.
 */
#include "tools/modify/CutUtil.h"

#include <cmath>
#include <limits>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/Cur.h"
#include "geometry/cuts/CutEdgLeg.h"
#include "geometry/mesh/Curs.h"
#include "options/sets/tools/modify/CutUtilOpt.h"
#include "tools/framework/BTool.h"
#include "tools/framework/But.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/WrapPick.h"
#include "tools/legacy/PrimObj.h"
#include "tools/modify/UtilFrame.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/PanStrItems.h"
#include "ui/panels/PanelCondition.h"

ZARVO_CELL_NO_FACTORY(CutUtil)

namespace {

// What a cut asks its edit object for: the volumes, with their UV maps.
constexpr ObjAllocFlag kCutEditFlag = GObj::kAllocVolumes | GObj::kAllocUv;

// Serves both as the floor of the working tolerance and as the length a segment must exceed to
// count.
constexpr double kMinTol = 1e-10;

SSlave<But> Observe(But* b) {
  SSlave<But> s;
  s = b;
  return s;
}

// A button that was never made is skipped, so Refresh also works when IniUtil found no tool or
// options.
void Show(const SSlave<But>& b, bool on) {
  if (But* p = b.Obj()) p->shown = on;
}

// The volume boolean's mode for "CutMode" 0, 1, 2: a slice sweeps the
// curves and slices with the swept faces (the union slot, read with the
// outline flag), "Sub" subtracts the swept solid, "Int" keeps what lies
// inside it.
e_RTBOOL BooleanOf(int cutMode) {
  switch (cutMode) {
    case CutUtil::kCutSlice:
      return RTBOOL_Union;
    case CutUtil::kCutSub:
      return RTBOOL_Subtract;
    // Modify rejects modes outside 0 to 2 before it asks, so only kCutInt arrives here.
    default:
      return RTBOOL_Intersect;
  }
}

// A set without points passes; CursHaveLength is what refuses it afterwards.
bool CursFinite(const Curs& c) {
  const Points<double>* p = c.pnts;
  for (int i = 0; p && i < p->pnt.count; ++i)
    if (!p->pnt.items[i].pos.IsFinite()) return false;
  return true;
}

// Whether a segment of the frozen curves (lines only) is longer than the
// smallest tolerance.
bool CursHaveLength(const Curs& c) {
  // Measures each segment from its first to its last control point, so the curves must be frozen
  // first: an unfrozen curve that ends where it starts would measure 0.
  for (int i = 0; i < c.curs.count; ++i) {
    const Cur* cur = c.curs.items[i];
    for (int k = 0; cur && k < cur->segs.count; ++k) {
      const BaseSegment<double>* s = cur->segs.items[k];
      if (!s || s->Count() < 2) continue;
      Vec3<double> a, b;
      s->CalcCp(a, 0);
      s->CalcCp(b, s->Count() - 1);
      if ((b - a).Len() > kMinTol) return true;
    }
  }
  return false;
}

// "CurDiv" within what a freeze can hold.
int CutDivisions() {
  // For example 0 gives 1, 12 stays 12 and 5000 gives 1000; the stored option is not changed.
  const int n = CutOptInt("CurDiv");
  return n < 1 ? 1 : n > CutUtil::kMaxCutDiv ? CutUtil::kMaxCutDiv : n;
}

void PathCutMode(TagPath& p) { CutOptPath(p, "CutMode", ec_CutMode::kCellSKey); }
void PathSlcType(TagPath& p) { CutOptPath(p, "SlcType", ec_2D3D::kCellSKey); }
void PathCurDiv(TagPath& p) { CutOptPath(p, "CurDiv", IntCell::kCellSKey); }

// The panel's root of class C, or null.
template <class C>
C* RootOf(NumPanel& panel) {
  // The first match in root order wins; null entries and roots of another class are passed over.
  for (int i = 0; i < panel.roots.count; ++i) {
    const s_RootPathHCell* r = panel.roots.items[i];
    if (auto* c = r ? dynamic_cast<C*>(r->root.Obj()) : nullptr) return c;
  }
  return nullptr;
}

// "Slice Mode": a slice, on a work plane taken from a polygon.
class EnableIfSliceOnPol : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfSliceOnPol; }
  bool Condition(NumPanel& panel) const override {
    const Ucs* ucs = RootOf<Ucs>(panel);
    return ucs && ucs->IsPickPol() && ReadInt(panel.TagPathToCell(PathCutMode)) == CutUtil::kCutSlice;
  }
};

// "Curve Division": the cut has curves to divide.
class EnableIfNotLinear : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfNotLinear; }
  bool Condition(NumPanel& panel) const override {
    const CutUtil* cut = RootOf<CutUtil>(panel);
    return cut && !cut->IsLinear();
  }
};

}  // namespace

// ------------------------------------------------------------------ options

Tag* CutOptTag(const char* name) { return UtilOptMemberTag("Cut", name); }

int CutOptInt(const char* name) { return TagIntOf(CutOptTag(name)); }

double CutOptDbl(const char* name) {
  // A missing option, or one that holds another cell type, reads as 0.0.
  const Tag* t = CutOptTag(name);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

void CutOptPath(TagPath& p, const char* name, unsigned long long valueKey) {
  // The lookup needs somewhere to put the serial; only the index it returns goes into the path.
  int serial = 0;
  UtilOptMemberPath(p, "Cut", CutUtilOpt::kCellSKey, CutUtilOpt::StatTagFind808(name, serial), name, valueKey);
}

// ---------------------------------------------------------------- the base

CutUtil::CutUtil() { AllocTags(); }

CutUtil::~CutUtil() {
  butSlc = SSlave<But>();
  butSub = SSlave<But>();
  butInt = SSlave<But>();
  but2D = SSlave<But>();
  but3D = SSlave<But>();
}

void CutUtil::IniUtil() {
  // butSlc marks the work as done. Group and tags are all checked before the first button is
  // added, so a failed call adds none and can be repeated later.
  if (butSlc.Obj()) return;
  BTool* tool = ToolM();
  ButGroup* group = tool ? tool->buttons.DefaultGrp() : nullptr;
  Tag* mode = CutOptTag("CutMode");
  Tag* type = CutOptTag("SlcType");
  if (!group || !mode || !type) return;
  but2D = Observe(group->AddBut(new ChoiceBut("2D", *type, kSlice2D, 2, 0)));
  but3D = Observe(group->AddBut(new ChoiceBut("3D", *type, kSlice3D, 3, 0)));
  butSlc = Observe(group->AddBut(new ChoiceBut("Slc", *mode, kCutSlice, 1, 2)));
  butSub = Observe(group->AddBut(new ChoiceBut("Sub", *mode, kCutSub, 2, 2)));
  butInt = Observe(group->AddBut(new ChoiceBut("Int", *mode, kCutInt, 3, 2)));
}

const Ucs* CutUtil::WorkUcs() const {
  const auto* tool = dynamic_cast<const CsTool*>(Tool());
  return tool ? tool->WorkUcs() : nullptr;
}

bool CutUtil::IsPickPol() const {
  const Ucs* ucs = WorkUcs();
  return ucs && ucs->IsPickPol();
}

// "CutMode" is only read here. An open cut hides "Sub" and "Int" but keeps a stored 1 or 2 until
// Modify replaces it.
void CutUtil::Refresh() {
  if (!IsDirty()) return;
  const bool flat = IsFlat();
  Show(butSlc, true);
  Show(butSub, IsClosedCut() && flat);
  Show(butInt, IsClosedCut() && flat);
  if (IsPickPol() && flat) {
    const bool slice = CutOptInt("CutMode") == kCutSlice;
    Show(but2D, slice);
    Show(but3D, slice);
  } else {
    Show(but2D, false);
    Show(but3D, false);
    // Without a polygon under the work plane there is nothing to slice
    // along in 2D; a cut off the work plane has no normal to sweep along.
    if (Tag* type = CutOptTag("SlcType")) {
      const int v = type->Int();
      // Written only when the value is wrong, because IntDirt also marks the tag dirty.
      if (flat && v == kSlice2D) {
        *type->IntDirt() = kSlice3D;
      } else if (!flat && v == kSlice3D) {
        *type->IntDirt() = kSlice2D;
      }
    }
  }
  Util::Refresh();
}

void CutUtil::Draw(Viewport& vp, Scene& scene) {
  Util::Draw(vp, scene);
  // IsPickPol comes last and is true only with a work plane, which makes the dereference below
  // valid.
  if (!IsFlat() || CutOptInt("CutMode") != kCutSlice || CutOptInt("SlcType") != kSlice2D || !IsPickPol()) return;
  const Ucs& ucs = *WorkUcs();
  const WrapPick* pick = ucs.pick.Obj();
  const CSys<double> cs = pick && pick->cs.Obj() ? *pick->cs : CSys<double>();
  vp.DRAW_POLYGON(ucs.PickPolC(), cs, static_cast<e_Col>(2));
}

double CutUtil::CutTolerance(const BBox<double>& box) {
  if (!box.isSet) return kMinTol;
  // A diagonal of 20 gives 0.002; one of 1e-7 gives 1e-11 and is raised to 1e-10. A NaN or
  // infinite diagonal also ends at 1e-10.
  const double d = (box.max - box.min).Len() / 10000.0;
  return std::isfinite(d) && d > kMinTol ? d : kMinTol;
}

double CutUtil::CutTolerance(const BBox<double>& box, double shortestEdge) {
  const double t = CutTolerance(box);
  const double fine = shortestEdge / 100.0;
  // With t = 0.002, an edge of 0.1 lowers the result to 0.001, while an edge of 1 gives 0.01 and
  // leaves t. The infinity ShortestEdge returns when it finds no edge stops here too.
  if (!std::isfinite(fine) || fine >= t) return t;
  return fine > kMinTol ? fine : kMinTol;
}

double CutUtil::ShortestEdge(const CVolumes& volumes) {
  double best = std::numeric_limits<double>::infinity();
  for (int v = 0; v < volumes.objects.count; ++v) {
    const CutEdgLeg* o = volumes.objects.items[v];
    for (int i = 0; o && i < o->pols.count; ++i) {
      const Pol* p = o->pols.items[i];
      const int n = p ? p->corners.count : 0;
      for (int k = 0; k < n; ++k) {
        // The modulo adds the closing edge: in a quad, corner 3 pairs with corner 0.
        const int a = p->corners.items[k], b = p->corners.items[(k + 1) % n];
        if (a < 0 || b < 0 || a >= o->pnts.pnt.count || b >= o->pnts.pnt.count) continue;
        const double l = (o->pnts.pnt.items[a].pos - o->pnts.pnt.items[b].pos).Len();
        // Zero lengths from coincident corners are left out, since they would push the tolerance
        // to its floor; a NaN length fails the comparison as well.
        if (l > 0 && l < best) best = l;
      }
    }
  }
  return best;
}

void CutUtil::Modify(Wrap& wrap, int, Scene&) {
  if (!UtilIsEditable(wrap)) {
    if (UtilMode() == kUtilModeMesh)
      UtilMessageOnce("Mesh is not editable!", "Cut tools works only with Editable Mesh or ZARVO Objects!");
    return;
  }
  UtilEdit edit(wrap, kCutEditFlag);
  GObj* obj = edit.Obj();
  if (!obj || !obj->elements) return;
  BBox<double> box;
  obj->volumes.CalcBox(box);
  // Measured in object coordinates, the same space the curves are moved to below, so tolerance and
  // geometry share one scale.
  const double tol = CutTolerance(box, ShortestEdge(obj->volumes));

  Curs curs;
  if (!CalcCutCurs(curs)) return;
  // Must precede the length check, which understands line segments only.
  curs.FreezeCurs(CutDivisions());
  const CSys<double> objCs = wrap.GetPlatfObjCSys();
  curs.TransfPointsWorldToCs(objCs);
  CSys<double> plane;
  // The sweep needs the plane in the same space as the curves; without a work plane the default
  // one stays.
  if (const Ucs* ucs = WorkUcs()) objCs.CalcCSysWorldToCs(plane, ucs->csys);
  if (!UtilAccept(IsFiniteCSys(objCs) && IsFiniteCSys(plane) && CursFinite(curs), "Cut curve is not a number!"))
    return;
  if (!UtilAccept(CursHaveLength(curs), "Cut curve has no length!")) return;
  if (obj->volumes.objects.count == 0) {
    UtilMessageOnce("No polygons in scene!", "Nothing was changed.");
    return;
  }

  Tag* modeTag = CutOptTag("CutMode");
  // The tag itself is kept because the fallback below may have to write to it.
  int mode = modeTag ? modeTag->Int() : kCutSlice;
  if (mode == kCutSlice && CutOptInt("SlcType") == kSlice2D) {
    obj->SlicePolyLine(curs, 1, 1.0, tol);
    return;
  }
  // Only a closed cut encloses a solid to subtract or keep.
  if (!IsClosedCut() && mode != kCutSlice && modeTag) {
    *modeTag->IntDirt() = kCutSlice;
    // The 2D branch is already behind, so a cut that falls back is swept even if "SlcType" says
    // 2D.
    mode = kCutSlice;
  }
  // A closed cut with mode 3 or -1 ends here unchanged; without this test BooleanOf would treat it
  // as an intersection.
  if (mode < kCutSlice || mode > kCutInt) return;
  PrimObj prim(*obj->elements, true);
  prim.curs.AddCurs(*prim.curs.pnts, curs);
  const Tag* freeze = UtilOptTag("FreezeErr");
  const auto* freezeErr = freeze ? dynamic_cast<const DblCell*>(freeze->Get()) : nullptr;
  prim.Draw(true, BooleanOf(mode), freezeErr ? freezeErr->value : 0.0, 0, obj, plane, false, tol, nullptr);
}

// --------------------------------------------------------------- the panel

void CutUtil::AddCutPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  UtilAddGroup(panel, gen, "Cutting", true);
  {
    BuiltPath p(PathCutMode);
    // The control stores the item's index, so the order must match kCutSlice, kCutSub and kCutInt.
    PanStrItems items(3, "Slice", "Sub", "Int");
    panel.AddEnumControl(gen, p, e_EnumControlType_Index, items, "Cut Mode", always);
  }
  {
    BuiltPath p(PathSlcType);
    // The order must match kSlice2D and kSlice3D for the same reason.
    PanStrItems items(2, "2D", "3D");
    ConditionWrapper onPol(new EnableIfSliceOnPol);
    panel.AddEnumControl(gen, p, e_EnumControlType_Index, items, "Slice Mode", onPol);
  }
  BuiltPath p(PathCurDiv);
  // The panel accepts values above kMaxCutDiv; CutDivisions limits them when the cut runs.
  IntParamCell limits(1, 1, std::numeric_limits<int>::max());
  ConditionWrapper curved(new EnableIfNotLinear);
  panel.AddIntControl(gen, p, limits, "Curve Division", curved);
}

void CutUtil::DeclareSnapAndCut(NumPanel& panel, s_PanGenHelper& gen) {
  UtilDeclareSnapPanel(panel, gen);
  AddCutPanel(panel, gen);
}
