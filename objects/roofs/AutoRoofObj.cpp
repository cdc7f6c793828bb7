/*
 * Builds a hip roof as polygons from the outlines found at the top of a parent object, and
 * declares the stored fields and panel that control it. Refresh reads those fields, expresses the
 * ground frame in the object's frame and hands both to AllocAutoRoof. There the outlines pass from
 * curves to polygons to flat surfaces, RoofOutline adds the faces surface by surface, and the
 * result is turned back into polygons whose facing is corrected last. Draw and Write use what the
 * last build left behind, the curves for Draw and the polygons and surfaces for Write.
 */
#include "objects/roofs/AutoRoofObj.h"

#include <numbers>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/CSys.h"
#include "geometry/surfaces/FSurf.h"
#include "objects/base/AutoParent.h"
#include "objects/base/FieldLinks.h"
#include "objects/base/PanelTable.h"
#include "objects/roofs/RoofSlope.h"
#include "objects/walls/FloorObj.h"
#include "options/Opt.h"
#include "options/sets/AutoParentOpt.h"
#include "options/sets/PortAxisOpt.h"
#include "options/sets/objects/roofs/AutoRoofObjOpt.h"
#include "options/sets/objects/roofs/RoofOpt.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/Wrap.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanelMarkers.h"

ZARVO_CELL_CREATE(AutoRoofObj)

namespace {

// The order is tied to the indices in the class: the base fields take 0 and 1, so these land on
// kData = 2, kRoof = 3 and kPan = 4. A field inserted ahead of them would make Data(), Roof() and
// PanelM() read the wrong tag.
constexpr FieldDesc kAutoRoofObjFields[] = {
    SubField<AutoRoofObjOpt>("Data"),
    SubField<RoofOpt>("Roof"),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

// A string literal cannot be a template argument, so the names given to ForwardIntoSet are arrays
// with static storage. Inside member functions the class's integer indices of the same names hide
// them.
constexpr char kData[] = "Data";
constexpr char kRoof[] = "Roof";
constexpr char kObjPortAxis[] = "ObjPortAxis";
constexpr char kSideSlope[] = "SideSlope";
constexpr char kMaxIter[] = "MaxIter";

// Trees up to 5.5103 kept the panel as a cell of the retired panel class
// (read and dropped) and the three roof values on the object itself.
constexpr LegacyDesc kAutoRoofObjLegacy[] = {
    {FieldDesc{"Pan", ObjPanel::kCellSKey, &ObjPanel::Create, nullptr}, 5.5103, 0, nullptr},
    {SubField<PortAxisOpt>("ObjPortAxis"), 5.5103, 2018.1,
     &ForwardIntoSet<AutoRoofObj, AutoRoofObjOpt, kData, kObjPortAxis>},
    {DblField("SideSlope", std::numbers::pi / 4), 5.5103, 2018.1,
     &ForwardIntoSet<AutoRoofObj, RoofOpt, kRoof, kSideSlope>},
    {IntField("MaxIter", 10000), 5.5103, 2018.1, &ForwardIntoSet<AutoRoofObj, AutoRoofObjOpt, kData, kMaxIter>},
};

// Null for a null cell, a null entry or an entry that is not a Tag, so lookups can be nested
// without checks between them.
Tag* TagOf(const HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

// The dynamic cast also turns a stored cell of another type into null, which callers treat like a
// missing field.
template <class V>
V* ValueOf(const HCell* cell, int index) {
  Tag* t = TagOf(cell, index);
  return t ? dynamic_cast<V*>(const_cast<Cell*>(t->Get())) : nullptr;
}


// The options' "FreezeErr" (its default without options).
double OptionFreezeErr() {
  const Tag* t = AutoParentOptionTag("FreezeErr");
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.05;
}

}  // namespace

// Shoelace sum over the corners in cs coordinates, which is twice the signed area; only its sign
// is used, so it is not halved. For (0,0), (4,0), (4,2), (0,2) the terms are 0, 8, 8 and 0, giving
// 16 and the answer 1.
int AutoRoofObj::OutlineWinding(const FSurf<double>& base, const CSys<double>& cs) {
  if (base.loops.count == 0 || !base.loops.items[0]) return -1;
  const Container<BaseSegment<double>>& segs = base.loops.items[0]->segs;
  double area = 0;
  Vec2<double> first, prev;
  for (int j = 0; j < segs.count; ++j) {
    const BaseSegment<double>* s = segs.items[j];
    if (!s || s->Count() < 1) return -1;
    Vec2<double> q;
    cs.CalcPntWorldToCs(q, s->PC(0).CalcCp());
    if (j == 0)
      first = q;
    else
      area += prev.Cross2D(q);
    prev = q;
  }
  // The closing edge from the last corner back to the first, which the loop does not reach.
  area += prev.Cross2D(first);
  // A sum that is not a number fails both comparisons and so gives -1, like an area of zero.
  return area > 0 ? 1 : (area < 0 ? 0 : -1);
}

namespace {

// The conversion to polygons turns each one by the normal of its first
// corner, which points the wrong way at a reflex corner: every polygon is
// turned again by its area-weighted normal, the bases (only outline points)
// to face -Z, the roof faces (rising to a node the solver made) to face Z.
void FaceBasesDownRoofUp(Polys& p, int firstNode, const CSys<double>& cs) {
  for (int i = 0; i < p.pols.count; ++i) {
    const Pol* pol = p.pols.items[i];
    if (!pol || pol->corners.count < 3) continue;
    Vec3<double> n(0, 0, 0);
    bool roofFace = false;
    const int m = pol->corners.count;
    for (int k = 0; k < m; ++k) {
      // One corner at or above firstNode is enough to mark a roof face, so points must not be
      // renumbered between taking firstNode and this call.
      roofFace = roofFace || pol->corners[k] >= firstNode;
      const Vec3<double>& a = p.pnts.pnt[pol->corners[k]].pos;
      const Vec3<double>& b = p.pnts.pnt[pol->corners[(k + 1) % m]].pos;
      // Over a closed polygon these products add up to twice the area vector wherever the origin
      // lies, so a reflex corner cannot reverse the result.
      n += CrossRight(a, b);
    }
    const double along = n.Dot(cs.K);
    if (roofFace ? along < 0 : along > 0) p.FlipPolygonUV(i);
  }
}

}  // namespace

// Constant initialisation makes the table ready before any dynamic initialiser runs, so an object
// constructed during start-up can already allocate its tags from it.
constinit const FieldTable AutoRoofObj::kFields{&GObj::kFields, kAutoRoofObjFields, kAutoRoofObjLegacy};

AutoRoofObj::AutoRoofObj() { AllocTagsOf(kFields); }
AutoRoofObj::AutoRoofObj(Elements& elements) : LwGObj(elements) { AllocTagsOf(kFields); }
AutoRoofObj::~AutoRoofObj() = default;

AutoRoofObjOpt* AutoRoofObj::Data() const { return ValueOf<AutoRoofObjOpt>(this, kData); }
RoofOpt* AutoRoofObj::Roof() const { return ValueOf<RoofOpt>(this, kRoof); }
NumPanel* AutoRoofObj::PanelM() { return ValueOf<NumPanel>(this, kPan); }

double AutoRoofObj::SideSlope() const {
  const auto* d = ValueOf<DblCell>(Roof(), kSideSlope);
  return d ? d->value : std::numbers::pi / 4;
}

int AutoRoofObj::MaxIter() const {
  const Tag* t = TagOf(Data(), kMaxIter);
  return t ? t->Int() : 10000;
}

// Returned as stored, without folding: a stored 9 comes back as 9, and it is GroundFrame that
// treats it as 1.
int AutoRoofObj::PortAxis() const {
  const Tag* t = TagOf(ValueOf<PortAxisOpt>(Data(), kObjPortAxis), 0);
  return t ? t->Int() : 1;
}

bool AutoRoofObj::CalcObjCSys(CSys<double>& cs) {
  cs = ParentCSys();
  return true;
}

int AutoRoofObj::CalcSuggestSelMethod() const { return AutoParentSuggestMethod(); }

bool AutoRoofObj::IsSuggestValid(SSlave<Wrap>& candidate) const { return AutoParentSuggestValid(candidate); }

void AutoRoofObj::IniObj() {
  GObj::IniObj();
  // Linked only when both tags exist; without options the fields keep the values they were
  // constructed with.
  if (Tag* mine = TagOf(this, kData), *o = AutoParentOptionTag("AutoRoof"); mine && o) mine->ConnectOptRecur(*o);
  if (Tag* mine = TagOf(this, kRoof), *o = AutoParentOptionTag("Roof"); mine && o) mine->ConnectOptRecur(*o);
  if (NumPanel* panel = PanelM()) AutoParentIniPanel(*panel, *this, AutoRoofObj_GetNumPanel());
}

void AutoRoofObj::Refresh() {
  if (!IsDirty()) return;
  // Runs ahead of the early returns, so an object without a node is no longer dirty afterwards
  // either.
  GObj::Refresh();
  Wrap* own = node.Obj();
  if (!own) return;
  RefreshSetSuggest(true);
  // Cleared before the parent is looked up, so that a lost parent or an undefined ground axis
  // leaves no roof from an earlier build.
  ResetGeom();
  SObject<GObj> parentGeom;
  double tol = 1e-10;
  own->CalcParentGObjCs_npol(parentGeom, false, tol);
  if (!parentGeom.Obj()) return;
  CSys<double> ground;
  if (!FloorObj::GroundFrame(ground, PortAxis())) return;
  CSys<double> frame;
  own->GetPlatfObjCSys().CalcCSysWorldToCs(frame, ground);
  ec_PolysType anyType;
  // The answer is ignored on purpose of keeping partial results: with MaxIter 0 the base alone
  // stays as the object's geometry.
  AllocAutoRoof(*parentGeom, anyType, SideSlope(), MaxIter(), OptionFreezeErr(), tol, frame);
}

void AutoRoofObj::Draw(Viewport& vp, Scene& scene) {
  GObj::Draw(vp, scene);
  CSys<double> cs;
  if (!CalcObjCSys(cs)) return;
  for (int i = 0; i < curs.curs.count; ++i)
    if (const Cur* c = curs.curs.items[i]) vp.DRAW_CUR(c->segs, c->closed, cs, 1);
}

void AutoRoofObj::Write() {
  if (Polys* geom = polys.Obj()) {
    geom->elem.WritePolys(geom->pols, geom->uvMaps, nullptr);
    geom->elem.WriteSurfaces(geom->surfs, geom->pnts);
  }
  GObj::Write();
}

bool AutoRoofObj::RoofOutline(Polys& polys, FSurf<double>& base, double slope, int maxIter, double tol,
                              const CSys<double>& cs) {
  const int o = OutlineWinding(base, cs);
  if (o == -1) return false;
  RoofSkeleton skeleton;
  const bool complete =
      skeleton.Solve(polys, base.loops.items[0]->segs, slope, o == 1 ? CwAcw_Acw : CwAcw_Cw, cs, tol, maxIter);
  // An anticlockwise loop faces I x J, which is -Z in a left-handed frame.
  const bool facesUp = (o == 1) == (CrossRight(cs.I, cs.J).Dot(cs.K) > 0);
  // Flipped only after the solve, because o describes the loop as the solver reads it. In a
  // left-handed frame an anticlockwise loop already faces down and a clockwise one is flipped; in
  // a right-handed frame it is the other way round.
  if (facesUp) base.FlipSurf();
  return complete;
}

bool AutoRoofObj::AllocAutoRoof(GObj& parent, const ec_PolysType&, double slope, int maxIter, double freezeErr,
                                double tol, const CSys<double>& cs) {
  if (!polys.Obj()) return false;
  const BBox<double> box = FloorObj::CalcFloorCurs(*this, parent, FloorObj::kModeCeiling, cs, tol);
  if (!box.isSet) return false;
  Polys& p = *polys;

  GObj::CONVERT_Groups_Polys(p, groups, freezeErr, true, cs.K, tol, nullptr);
  p.Join(1e-10);
  p.ReducePolysUV(true, true, 1e-10);
  // The bases as flat surfaces: the outer boundary first, the holes after.
  p.PolysToFSurf(nullptr);
  // The surfaces now carry the outlines, so the polygons go, along with the UV maps and topology
  // that refer to them; FSurfToPolys makes polygons again at the end.
  Pol::DeleteMany(p.pols.items, p.pols.count);
  p.pols.count = 0;
  p.uvMaps.Reset();
  p.ResetTopo();
  p.polTopo.AllocPntPolI();
  p.surfTopo.AllocPntSurfI();
  p.surfTopo.AllocEdges();

  // Starts false without surfaces, as the loop below would otherwise report success for an empty
  // result.
  bool complete = p.surfs.count > 0;
  // Every point from here on is a node the solver made.
  const int firstNode = p.pnts.pnt.count;
  // The roof faces are appended as surfaces too: only the bases counted
  // here are visited.
  const int bases = p.surfs.count;
  for (int i = 0; i < bases; ++i) {
    auto* base = dynamic_cast<FSurf<double>*>(p.surfs.items[i]);
    if (!base) continue;
    // The call stands left of && so that an outline that fails does not keep the remaining ones
    // from being roofed.
    complete = RoofOutline(p, *base, slope, maxIter, tol, cs) && complete;
  }
  p.FSurfToPolys();
  FaceBasesDownRoofUp(p, firstNode, cs);
  return complete;
}

// ---------------------------------------------------------------- panel

namespace {

template <class... Fields>
constexpr auto kRoofPath = &PanPath<"AutoRoofObj", AutoRoofObj, Fields...>;

using DataF = PanField<"Data", AutoRoofObjOpt>;

constexpr auto kPathPortAxis = kRoofPath<DataF, PanField<"ObjPortAxis", PortAxisOpt>, PanField<"PortAxis", IntCell>>;
constexpr auto kPathSlope = kRoofPath<PanField<"Roof", RoofOpt>, PanField<"SideSlope", DblCell>>;
constexpr auto kPathMaxIter = kRoofPath<DataF, PanField<"MaxIter", IntCell>>;

// The position is the stored axis value, for example 1 for Top and 4 for Bottom, so the order must
// not change.
constexpr const char* kPortItems[] = {"Right", "Top", "Front", "Left", "Bottom", "Back"};

// The defaults pi/4 and 10000 also appear in SideSlope(), MaxIter() and the legacy table and have
// to agree with them. At either end of the slope range the driver builds bases without faces.
constexpr PanRow kAutoRoofObjPanel[] = {
    PanSection(&AutoParentOpt::AddPanel_Choice),
    PanEnum(kPathPortAxis, kPortItems, "Ground Viewport"),
    PanGroup("Auto Roof"),
    PanDbl(kPathSlope, "Slope", e_UnitType_Angle, std::numbers::pi / 4, 0, std::numbers::pi / 2),
    PanInt(kPathMaxIter, "Max. Cycles", 10000, 1, 2147483647),
};

class LightWavePanel_AutoRoofObj : public LwNumPanel {
 public:
  LightWavePanel_AutoRoofObj() { AutoRoofObj_DeclarePanel(*this); }
};

}  // namespace

void AutoRoofObj_DeclarePanel(NumPanel& panel) { DeclarePanelTable(panel, kAutoRoofObjPanel); }

NumPanel& AutoRoofObj_GetNumPanel() {
  // Constructed on the first call and shared from then on; IniObj passes it on as the source for
  // an object's own panel.
  static LightWavePanel_AutoRoofObj s_panel_AutoRoofObj;
  return s_panel_AutoRoofObj;
}
