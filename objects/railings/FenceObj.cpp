/*
 * Lays library columns and panels along a chain of points and appends the result to the object's
 * polygon set. A refresh clears the old geometry, exports the chain from the net tool, reads the
 * fence settings and passes both to the layout routine, which places the shapes segment by
 * segment. That routine also writes a step length and offset back into the settings, and because
 * the chain tool was given those same tags at set-up, later drags snap to them. IniObj must
 * therefore have run before the snapping can follow the shapes.
 */
#include "objects/railings/FenceObj.h"

#include <cmath>
#include <cstring>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Polys.h"
#include "options/sets/library/LibOpt.h"
#include "options/sets/library/LibTypeView.h"
#include "options/sets/objects/base/OptFields.h"
#include "options/sets/objects/railings/FenceObjOpt.h"
#include "tools/library/Shape3D.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"
#include "options/Opt.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"
#include "tools/framework/Wrap.h"

ZARVO_CELL_CREATE(FenceObj)

namespace {

// FenceObjOpt's fields.
enum : int {
  // These are positions in FenceObjOpt's field table and must follow its order.
  kStep = 0,
  kStepDist = 1,
  kStepOffset = 2,
  kEnabledFen = 3,
  kHeightFen = 4,
  kFenView = 5,
  kEnabledCol = 6,
  kHeightCol = 7,
  kColView = 8,
};

// The order is fixed by the indices in the class: two base fields come first, so the first entry
// here is field 2, kNetT, and the last is field 6, kPan.
constexpr FieldDesc kFenceObjFields[] = {
    SubField<NetTool>("NetT"),
    SubField<FenceObjOpt>("Data"),
    BoolField("LastSeg", false),
    BoolField("Terrain", false),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

// Older trees: the parent's name, the panel as a cell of the retired panel
// class and an output kind, all read and dropped.
constexpr LegacyDesc kFenceObjLegacy[] = {
    {StringField("ParentName"), 5.5, 0, nullptr},
    {FieldDesc{"Pan", ObjPanel::kCellSKey, &ObjPanel::Create, nullptr}, 5.5103, 0, nullptr},
    {EnumField<ec_PolInst>("ShapeInstances", -1), 5.5103, 0, nullptr},
};

// Null covers a null cell, a missing tag and a value of another type alike, so callers need just
// one test.
template <class V>
V* ValueOf(const HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t ? dynamic_cast<V*>(t->GetM()) : nullptr;
}

Tag* TagOf(HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

bool Usable(const Shape3D* s) { return s && s->isLoaded; }

void SetValue(Tag& t, double v) {
  if (auto* d = dynamic_cast<DblCell*>(t.GetM())) d->value = v;
  // The tag is marked dirty even if the number did not change.
  t.Dirty();
}

// The shape's materials joined to the object's and the polygons from
// `first` on renumbered to them.
void JoinMaterials(Polys& out, int first, const Shape3D& s) {
  // When the shape lives in the same element model its material numbers are already right, and
  // mapping them would corrupt them.
  if (&s.elements == &out.elem) return;
  DynamicArray<int> map;
  out.elem.UnifyMaterials(map, s.elements);
  for (int i = first; i < out.pols.count; ++i) {
    Pol* p = out.pols.items[i];
    // The map goes from the shape's number to the object's. With a map of {4, 7}, material 1
    // becomes 7, material 2 lies beyond the map and becomes -1, and a negative one is left alone.
    // Starting at `first` keeps polygons placed earlier from being mapped a second time.
    if (p && p->material >= 0) p->material = p->material < map.count ? map[p->material] : -1;
  }
}

// The frame at o with I along dir, J up and K = unit(J x I).
CSys<double> Frame(const Vec3<double>& o, const Vec3<double>& dir) {
  // The direction is stored as given, so the caller decides its length; only K is made a unit
  // vector.
  CSys<double> cs;
  cs.origin = o;
  cs.I = dir;
  cs.J = Vec3<double>(0, 0, 1);
  cs.K = CrossRight(cs.J, cs.I).Unit();
  return cs;
}

}  // namespace

constinit const FieldTable FenceObj::kFields{&GObj::kFields, kFenceObjFields, kFenceObjLegacy};

FenceObj::FenceObj() { AllocTagsOf(kFields); }

FenceObj::FenceObj(Elements& e) : LwGObj(e) {
  // The layout routine does nothing without a polygon set, so one is made here if the base has not
  // supplied it. This is what lets a temporary object be used without IniObj.
  if (!polys.Obj()) polys = new Polys(e);
  AllocTagsOf(kFields);
}

FenceObj::~FenceObj() = default;

NetTool* FenceObj::NetT() const { return ValueOf<NetTool>(this, kNetT); }
FenceObjOpt* FenceObj::Data() const { return ValueOf<FenceObjOpt>(this, kData); }
const BTool* FenceObj::Tool() const { return NetT(); }
BTool* FenceObj::ToolM() { return NetT(); }
NumPanel* FenceObj::PanelM() { return ValueOf<NumPanel>(this, kPan); }

void FenceObj::DefaultTags() {
  // Relies on the field indices from kNetT to kPan having no gaps.
  for (int i = kPan; i >= kNetT; --i) TagDefault(i);
  UVDefault();
  SetSuggestDefault();
}

void FenceObj::IniObj() {
  LwGObj::IniObj();
  Opt* opt = g_opt.Obj();
  // Without global options the object is still set up, but its settings stay unlinked.
  if (opt) {
    int serial = 0;
    if (Tag* mine = TagOf(this, kData), *o = TagOf(opt, Opt::StatTagFind980("Fence", serial)); mine && o)
      mine->ConnectOptRecur(*o);
  }
  NetTool* tool = NetT();
  FenceObjOpt* data = Data();
  if (tool) {
    tool->IniMode(1);
    Tag* step = TagOf(data, kStep);
    Tag* dist = TagOf(data, kStepDist);
    Tag* offset = TagOf(data, kStepOffset);
    // The tool receives the tags themselves and not their present values, so what the layout
    // writes into them later reaches the snapping.
    if (step && dist) tool->SetStepSnap(*step, *dist, Vec2<int>(0, 0));
    if (offset) tool->SetStepOffset(*offset);
    tool->IniStartEnd();
    tool->IniTangent();
  }
  if (NumPanel* panel = PanelM()) {
    // The roots are added before the panel is filled, since the declaration's entries are looked
    // up under them.
    panel->AddTagsRootPath(*this, e_RootPathMode_Own);
    if (tool) {
      panel->AddTagsRootPath(*tool, e_RootPathMode_Own);
      if (Ucs* ucs = tool->WorkUcs()) panel->AddTagsRootPath(*ucs, e_RootPathMode_Own);
    }
    if (opt) panel->AddTagsRootPath(*opt, e_RootPathMode_Shared);
    panel->Ini_DynNumPan_from_StatNumPan(FenceObj_GetNumPanel());
  }
}

void FenceObj::Refresh() {
  if (!IsDirty()) return;
  // Handled ahead of the base refresh, while the tag still shows that it changed. Since only a
  // change of the column switch gets here, start and end settings made separately afterwards are
  // not overwritten by each refresh.
  if (Tag* col = TagOf(Data(), kEnabledCol); col && col->IsDirty()) {
    col->Refresh();
    if (NetTool* tool = NetT()) {
      const auto* b = dynamic_cast<const BoolCell*>(col->Get());
      const int on = b ? b->value : col->Int() != 0;
      // The switches may be held as bool or int cells, so both are tried; a null cell fails both
      // casts and is skipped.
      for (Cell* c : {tool->StartDirtSynap(), tool->EndDirtSynap()})
        if (auto* bc = dynamic_cast<BoolCell*>(c))
          bc->value = on;
        else if (auto* n = dynamic_cast<IntCell*>(c))
          n->value = on;
    }
  }
  GObj::Refresh();
  // The layout appends to the polygon set, so without this reset each refresh would add another
  // fence on top of the last.
  ResetGeom();
  AllocFence();
}

void FenceObj::Write() {
  if (Polys* geom = polys.Obj()) {
    geom->elem.WritePolys(geom->pols, geom->uvMaps, nullptr);
    geom->elem.WriteSurfaces(geom->surfs, geom->pnts);
  }
  GObj::Write();
}

bool FenceObj::AllocFence() {
  NetTool* tool = NetT();
  FenceObjOpt* data = Data();
  if (!tool || !data) return false;
  VectorArray<Vec4<double>, double> chain;
  SObject<VectorArray<Vec3<double>, double>> ends;
  if (!tool->ExportChainCS(chain, ends)) return false;
  Tag* locked = TagOf(tool, NetTool::kLocked);
  if (locked && locked->Int() != 0 && chain.count > 0) {
    // A locked chain is closed by repeating its first point: 4 points become 5 and so give 4
    // segments. The point is copied first because growing the array may move its storage.
    const Vec4<double> first = chain[0];
    chain.Add(first, chain.count + 1);
  }
  auto flag = [&](HCell* c, int i) {
    Tag* t = TagOf(c, i);
    if (!t) return false;
    if (const auto* b = dynamic_cast<const BoolCell*>(t->Get())) return b->value;
    return t->Int() != 0;
  };
  auto shapeOf = [&](int view) -> Shape3D* {
    auto* v = dynamic_cast<LibTypeView*>(SubCellAt(*data, view));
    return v ? dynamic_cast<Shape3D*>(v->ShapeDeferMP()) : nullptr;
  };
  const bool fen = flag(data, kEnabledFen), col = flag(data, kEnabledCol);
  if (node.Obj()) {
    // The node is named after the panel's file, or the column's when panels are off. Cutting at
    // the last dot turns "rail.v2.lwo" into "rail.v2"; a name without a dot is used whole.
    auto* v = dynamic_cast<LibTypeView*>(SubCellAt(*data, fen ? kFenView : kColView));
    if ((fen || col) && v && v->Choice()) {
      const char* file = v->Choice()->File().Text();
      const char* dot = std::strrchr(file, '.');
      DynamicString<char> name;
      name.SetString(file, dot ? static_cast<int>(dot - file) : static_cast<int>(std::strlen(file)));
      node->SetNodeName(name);
    }
  }
  // A part that is switched off is passed as null, which the layout leaves out.
  Shape3D* column = col ? shapeOf(kColView) : nullptr;
  Shape3D* panel = fen ? shapeOf(kFenView) : nullptr;
  auto dbl = [&](int i) {
    const auto* d = ValueOf<DblCell>(data, i);
    // A missing height reads as 0, which the layout takes to mean the shape's own height.
    return d ? d->value : 0.0;
  };
  Tag* dist = TagOf(data, kStepDist);
  Tag* offset = TagOf(data, kStepOffset);
  if (!dist || !offset) return false;
  AllocFence(*dist, *offset, chain, ends, column, panel, dbl(kHeightCol), dbl(kHeightFen), flag(tool, NetTool::kStart),
             flag(tool, NetTool::kEnd), flag(this, kLastSeg), 0);
  return true;
}

void FenceObj::AllocFence(Tag& stepDist, Tag& stepOffset, VectorArray<Vec4<double>, double>& chain,
                          SObject<VectorArray<Vec3<double>, double>>& endDirs, Shape3D* column, Shape3D* panel,
                          double columnHeight, double panelHeight, bool start, bool end, bool lastSegment, int mode) {
  const int n = chain.count;
  if (n < 2) return;
  Polys* out = polys.Obj();
  if (!out) return;
  using V3 = Vec3<double>;
  auto P = [&](int k) { return V3(chain[k].x, chain[k].y, chain[k].z); };
  DynamicArray<V3> d;
  for (int k = 0; k + 1 < n; ++k) d.Add((P(k + 1) - P(k)).Unit(), n);
  // The last direction is repeated so that the end point has one too, giving as many directions as
  // points.
  d.Add(d[n - 2], n);
  const VectorArray<V3, double>* ends = endDirs.Obj();
  const bool tangents = ends && ends->count == 2;
  // U x v for U = (0, 0, 1).
  auto across = [](const V3& v) { return V3(-v.y, v.x, 0); };
  const bool useCol = Usable(column), usePan = Usable(panel);
  V3 Sc = useCol ? column->size : V3();
  if (useCol && columnHeight != 0) Sc.y = columnHeight;
  auto placeColumn = [&](const V3& p, const V3& c) {
    // Moves the origin back by half the column's width to centre it on the point: at x = 5 with a
    // width of 0.2 along x, the column starts at 4.9.
    const CSys<double> cs = Frame(p - c.Unit() * (0.5 * Sc.x), c);
    const int first = out->pols.count;
    column->TransfShape(*out, cs, Sc, mode);
    JoinMaterials(*out, first, *column);
  };
  for (int k = 0; k + 1 < n; ++k) {
    if (lastSegment && k != n - 2) continue;
    const double L = (P(k) - P(k + 1)).Len();
    // Written as a negated comparison so that a NaN length is skipped as well.
    if (!(L >= 1e-10)) continue;
    // Each segment places only the column at its own start, so shared points get one column and
    // the chain's last point is left for after the loop.
    if (useCol && (k > 0 || start)) placeColumn(P(k), k == 0 && tangents ? across((*ends)[0]) : d[k]);
    if (usePan) {
      V3 Sp = panel->size;
      // Half a column is taken off at both ends. With points 3 apart and columns 0.2 wide, the
      // panel starts at 0.1 and is 2.8 long.
      Sp.x = useCol ? L - Sc.x : L;
      if (panelHeight != 0) Sp.y = panelHeight;
      const V3 o = useCol ? P(k) + d[k] * (0.5 * Sc.x) : P(k);
      const int first = out->pols.count;
      panel->TransfFence(*out, Frame(o, d[k]), Sp, mode);
      JoinMaterials(*out, first, *panel);
    }
  }
  // Exact comparison works here because a locked chain ends in a copy of its first point; that
  // closed chain already has a column there.
  const bool open = chain[0].x != chain[n - 1].x || chain[0].y != chain[n - 1].y || chain[0].z != chain[n - 1].z ||
                    chain[0].w != chain[n - 1].w;
  if (useCol && end && open) placeColumn(P(n - 1), tangents ? across((*ends)[1]) : d[n - 1]);

  double dist = 0, offset = 0;
  if (column) offset = column->size.x;
  if (panel) {
    const double X = panel->size.x, s = panel->patternRange.lo, e = panel->patternRange.hi;
    // The step is the length of the repeatable middle, and the offset is the column plus the
    // panel's two fixed ends. For a panel 2 long with a range of 0.25 to 0.75 and a 0.2 column,
    // the step is 1 and the offset 0.2 + 0.5 + 0.5 = 1.2. A segment of 3.2 then leaves a 3.0
    // panel, whose middle fits exactly twice.
    dist = X * (e - s);
    offset += X * s + X * (1 - e);
  }
  SetValue(stepDist, dist);
  SetValue(stepOffset, offset);
}
